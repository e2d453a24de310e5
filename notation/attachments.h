// Attachments and accidentals: a symbol that decorates one note owns the
// note and stands in its place.  The accidentals are its first family; the
// articulations, dots, two-ended symbols and grace notes build on the same
// base.
#pragma once

#include <cstdint>

#include "document/base_classes.h"
#include "notation/symbol_class_template.h"

class cStaffServices;

class cShapeImg;

// The symbol an attachment holds, through every attachment around the
// note; the note itself (an empty attachment answers itself).
cPObjPoint *InnermostNote(cPObjPoint *obj);

// A symbol that decorates one note: it owns the note and stands in its
// place, answering for it (pitch, duration, stems, time) towards the walks,
// the chord and beam builders and the export, which take it as one symbol.
// Its scaled extents are the offset of its glyph from the note: width the
// horizontal offset, height the vertical one (positive: below the note).
class AttachedMusicBitMap : public SingleOwnerObject {
public:
    // Left of the note, level with its head; a unit, moved, selected and
    // hit as one with its note.
    AttachedMusicBitMap();

    const char16_t *GetTypeName() const override { return u"Owner"; }
    int16_t GetTypeId() const override { return kFirstSymbolClassId; }
    int32_t GetHelpTopic() override { return 0; }
    // What the held note (or the attachment around it) answers when asked
    // for its family bits with the class id; 0 without one.
    uint32_t HeldNoteFlags(int16_t typeId) const;

    // The re-spacing, export, chord and beam commands take the attachment as
    // one symbol; every other command reaches its fields and then its note.
    tStatus OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) override;
    tStatus OnLoaded(sCmdLoaded *record) override;
    // At the held note, and so is every attachment it holds.
    void StandAtHeldNote();
    // The edges of the class's glyph where it is drawn.
    int32_t GetLeft() override;
    int32_t GetTop() override;
    int32_t GetRight() override;
    int32_t GetBottom() override;
    // Follows the held note: its x and its head's y.
    bool Recalculate() override;
    // Its recalculation only follows the note, and MoveY does it again.
    bool ZeroMoveXActs() override { return MemberZeroMoveXActs(); }
    // In the move mode the attachment and its note move sideways together;
    // otherwise a vertical drag moves the note onto another step and a
    // horizontal one shifts the glyph against the note.
    void MoveBy(int32_t dx, int32_t dy) override;

    sPitch GetMidiPitch() override;
    int32_t GetDurationTicks() override;
    int32_t GetBaseDuration() override;
    int32_t GetTimeStep() override;
    // The held note's: the walk joins or parts the note's time steps as it
    // does while the note stands alone.
    int32_t GetSpacingToleranceX() override;
    void ExportInGroup(sCommandPrm *record, int32_t time) override;
    int32_t GetStemX(int32_t targetY) override;
    int16_t GetHeadTypeId() override;
    int32_t GetStemFlipY() override;
    void DrawStem(int32_t toY, int32_t direction) override;
    void LayoutTime(cPObjBase *staff, int32_t limitX, uint8_t advance) override;

    cPObjPoint *OnSelect(cPObjPoint *previous) override;
    bool OnInsert() override;
    int32_t GetKeyStepUp() override;
    int32_t GetKeyStepDown() override;
    cPObjPoint *BeginDrag(int32_t px, int32_t py, int32_t hitKind) override;

    // Notes only, one at a time; never a chord as a whole, and never a
    // symbol of its own class directly.
    cPObjPoint *AcceptsChild(cPObjBase *obj, uint32_t flags) override;
    // A new attachment goes around the dots and accidentals of the note and
    // inside its articulations, ornaments, beams, ties and chords.
    cPObjPoint *ResolveAttachTarget(cPObjPoint *obj) override;
    // Takes the note when it accepts it and puts its glyph on the side away
    // from the note's stem.
    bool InsertChild(cPObjPoint *child) override;
    bool ResizesWhenTakingMember() const override { return true; }
    // The glyph at its offset from the note.
    void DrawGroupParts() override;
    // A block that covers the held note covers the attachment too, wherever
    // its glyph lies (a tuplet's bracket below the staff): the block then
    // carries the note with everything around it.
    tStatus TestRect(const cRectangl &rect, int16_t flags) override;

    int32_t OffsetX() const { return width; }
    int32_t OffsetY() const { return height; }

protected:
    // The type flags of the object, asked with this class's id.
    uint32_t FlagsAsSeenBy(const cPObjBase *obj) const;
    // Null unless the attachment is empty and the object answers, masked,
    // exactly the wanted bits (the mouse test: exactly a note).
    cPObjPoint *AcceptMasked(cPObjBase *obj, uint32_t flags, uint32_t mask, uint32_t wanted) const;
    // Null unless the attachment is empty and the object is a note or a
    // rest: to the mouse test exactly that, otherwise with none of the
    // refused bits.
    cPObjPoint *AcceptNoteOrRest(cPObjBase *obj, uint32_t flags, uint32_t refused) const;
    // The held child as a music symbol; null when empty.
    cMusicBase *Held() const { return attached; }
    // The glyph of a class drawn at the offset from the note.
    void DrawGlyph(int16_t classId);
    cShapeImg *OwnGlyph() const;
};

// The dots, accidentals, articulations and ornaments: hit on their own
// glyph, dragged by it only sideways (the drag changes the offset, not the
// note).
class AttachedNoteBitMap : public AttachedMusicBitMap {
public:
    int32_t HitTest(int32_t px, int32_t py) override;
    int32_t HitTest(int32_t px, int32_t py, int32_t flags) override;
    void MoveBy(int32_t dx, int32_t dy) override;
    int32_t GetHandleX() override;
    int32_t GetHandleY() override;
    cPObjPoint *BeginDrag(int32_t px, int32_t py, int32_t hitKind) override;
    uint32_t GetHitTestFlags() override { return kHitOwnerItself; }

protected:
    // The glyph's box at its offset, moved down by dy, widened to at least
    // 6 x 6 so that a small glyph can still be hit.
    bool HitsGlyph(int32_t px, int32_t py, int32_t dy);
};

// The accidentals: the note they hold sounds with their alteration, and so
// does every later note of the same letter in the measure.  A transposition
// exchanges an accidental for the one that spells the moved note against the
// new key.  The sharp is the family's base; the classes differ only in their
// row of the family's table (alteration and respelling, attachments.cpp).
PELMORA_SYMBOL_CLASS_BODY(AccidSharpObject, 80, AttachedNoteBitMap) {
public:
    // In pitch units (semitones).
    virtual int32_t GetAlteration();
    // The class of the accidental that spells a transposed note, from the
    // new key's alteration at it (-1, 0, +1; anything else keeps the class
    // unless it is a double one).
    virtual int16_t GetRespelledTypeId(int32_t keyAlteration);

    // One accidental per note: a note holding one anywhere inside is
    // refused.
    cPObjPoint *AcceptsChild(cPObjBase *obj, uint32_t flags) override;
    // The held note's step with the accidental's own alteration, which goes
    // into the measure's memory for the note's letter.
    sPitch GetMidiPitch() override;
    // The attachment's layout, then the pitch, so that every layout walk
    // leaves the alteration in the measure's memory.
    void LayoutTime(cPObjBase *staff, int32_t limitX, uint8_t advance) override;
    tStatus OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) override;
    tStatus OnTranspose(sCmdTranspose *record) override;

    // A transposed note without an accidental that the new key and the
    // measure's alterations (as the transposition respells them) do not
    // bring to the semitone gets the accidental that does, stored among
    // the respelled alterations; a note no sign brings there moves to the
    // letter that spells it first.
    static void SpellPlainNote(cPObjPoint &note, cStaffServices &staff, int32_t semitone, sCmdTranspose &record);
    // A tie's halves spelled alike before the step stay alike: the far
    // end's note, moved by the step, goes on to the letter the first note
    // took (`moved` is what moves with it), so that the spelling that
    // follows gives it the first note's sign.  `was` is its pitch before.
    static void FollowTieBegin(cPObjPoint &moved, cMusicBase &note, cStaffServices &staff, int32_t was,
                               sCmdTranspose &record);
    // A tie's first note, spelled by the step, leaves its pitch before
    // (`was`) and now for the far end.
    static void LeaveTiedSpelling(cMusicBase &note, cStaffServices &staff, int32_t was, sCmdTranspose &record);
    // The accidental that makes a note without one sound the semitone at
    // its height, put around it where the accidental tool puts it (around
    // the units that keep it a note, in their place in their holder).
    // Null when no sign of at most two semitones does, or the holder takes
    // only a plain note.
    static AccidSharpObject *PutSignAround(cPObjPoint &note, cStaffServices &staff, int32_t semitone);

private:
    // Puts a new accidental of the class in this one's place around the
    // note; the owner deletes this one.  False when nothing changed.
    bool ExchangeFor(int16_t classId);
    // The class that makes the moved note sound the semitone, `spelled`
    // when that one does; a note no sign can bring there moves on to the
    // letter that spells it.
    int16_t SoundingClass(cStaffServices &staff, int32_t semitone, int16_t spelled, const sCmdTranspose *record);
};
PELMORA_SYMBOL_CLASS(AccidNaturalObject, 79, AccidSharpObject);
PELMORA_SYMBOL_CLASS(AccidFlatObject, 81, AccidSharpObject);
PELMORA_SYMBOL_CLASS(AccidDblSharpObject, 82, AccidSharpObject);
PELMORA_SYMBOL_CLASS(AccidDblFlatObject, 83, AccidSharpObject);
