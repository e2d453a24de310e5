// Articulations and dots: the dots that lengthen a note, the accents,
// bowings, ornaments and fermatas, each attached to the note it marks.
#pragma once

#include <cstdint>

#include "notation/attachments.h"
#include "notation/symbol_class_template.h"

// A dot lengthens what it holds by half (the double dot by three quarters);
// it takes notes and rests, and a note carries at most one dot attachment.
// It is drawn beside the head, off a staff line into the space above.
PELMORA_SYMBOL_CLASS_BODY(ArticDotObject, 30, AttachedNoteBitMap) {
public:
    ArticDotObject();

    cPObjPoint *AcceptsChild(cPObjBase *obj, uint32_t flags) override;
    // Clicked onto a note of a chord, the dot dots the chord: every other
    // note of that voice (its value) gets a dot of the same class, each a
    // creation of the undo step the click opened.  A chord plays as long as
    // its shortest note, so one dotted head on a shared stem would play
    // otherwise than it reads.
    bool AttachChild(cPObjPoint *child) override;
    // The catalogue's fixed duration of the class is 0: the dotted length is
    // worked out here, for the double dot too.
    int32_t GetDurationTicks() override;
    int32_t GetTimeStep() override;
    // The held note's own, undotted length.
    int32_t GetBaseDuration() override;
    // Only the dot takes a time step: the dotted length is the one end that
    // the time walk waits for.
    void LayoutTime(cPObjBase *staff, int32_t limitX, uint8_t advance) override;
    void DrawGroupParts() override;
    int32_t HitTest(int32_t px, int32_t py) override;

protected:
    // The dotted length of an undotted one.
    virtual int32_t Dotted(int32_t ticks) { return ticks * 3 / 2; }

private:
    // How far the glyph is drawn above its offset: on a staff line it moves
    // into the space above.
    int32_t LineShift();
    // The dots the other notes of the held note's voice in its chord take.
    void DotTheRestOfTheChord();
};
PELMORA_SYMBOL_CLASS_BODY(ArticDblDotObject, 31, ArticDotObject) {
public:
    int32_t GetDurationTicks() override { return ArticDotObject::GetDurationTicks(); }

protected:
    int32_t Dotted(int32_t ticks) override { return ticks * 7 / 4; }
};

// Accents, bowings and ornaments: a picture above or below the note, which
// sounds as it would without it.  A vertical drag takes the sign further
// from the note or to its other side; a sideways one moves both.
PELMORA_SYMBOL_CLASS_BODY(ArticAccentObject, 86, AttachedNoteBitMap) {
public:
    // Clear of the head by this much.
    static constexpr int32_t kHeadGap = 1;

    ArticAccentObject();

    void MoveBy(int32_t dx, int32_t dy) override;
    // Placed or let go on its staff, the sign stands clear of the head and
    // off the lines.
    cPObjPoint *EndDrag() override;

private:
    // Moves the sign away from the note, on its side, until its glyph
    // neither meets the head nor crosses a staff line.
    void KeepClear();
};
PELMORA_SYMBOL_CLASS(ArticStacattoObject, 84, ArticAccentObject);
PELMORA_SYMBOL_CLASS(ArticDashObject, 85, ArticAccentObject);
PELMORA_SYMBOL_CLASS(ArticUpBowObject, 87, ArticAccentObject);
PELMORA_SYMBOL_CLASS(ArticDownBowObject, 88, ArticAccentObject);
PELMORA_SYMBOL_CLASS(OrnmTrillObject, 89, ArticAccentObject);
PELMORA_SYMBOL_CLASS(OrnmMordent1Object, 90, OrnmTrillObject);
PELMORA_SYMBOL_CLASS(OrnmMordent2Object, 91, OrnmTrillObject);
PELMORA_SYMBOL_CLASS(OrnmTurnUpObject, 92, OrnmTrillObject);
PELMORA_SYMBOL_CLASS(OrnmTurnDownObject, 93, OrnmTrillObject);
// A fermata holds rests too; below the note it shows the glyph turned over,
// whichever of the two classes it is.
PELMORA_SYMBOL_CLASS_BODY(ArticFermataObject, 94, ArticAccentObject) {
public:
    cPObjPoint *AcceptsChild(cPObjBase *obj, uint32_t flags) override;
    void DrawGroupParts() override;
};
PELMORA_SYMBOL_CLASS(ArticFermataUpObject, 95, ArticFermataObject);

// The grace-note mark of older files: a small note glyph over the note it
// makes a grace note.  Files keep one arc factor for the class in their
// class dictionary, which nothing reads; the mark keeps the bits it was
// read with, so that a file saved again carries them unchanged.
PELMORA_SYMBOL_CLASS_BODY(cNoteGrace, 42, AttachedMusicBitMap) {
public:
    cNoteGrace();

    int32_t ResetClassData() override;
    int16_t GetClassDataSize() override { return 4; }
    int32_t LoadClassData(cBinaryFileBase *file, int32_t size) override;
    void SaveClassData(cBinaryFileBase *file) override;

    // 1.25 until a file brings another.
    static float GetArcFactor();

    // A loaded mark turns into a grace-note group holding its note, the
    // group's begin in the mark's staff and its link in the mark's place.
    // A mark with no staff above it stays a mark.
    tStatus OnLoaded(sCmdLoaded *record) override;
    // The loaded command goes to OnLoaded alone: the mark may be gone
    // after it, its note with the group.
    tStatus OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) override;
};
