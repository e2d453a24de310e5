// Tie and slur groups of older files: a group that owns the notes it
// connects and draws one circular arc from the first to the last.  Current
// scores tie with the two-ended tie (ties.h); the group stays in the scores
// that hold it and is drawn, edited, saved and played there.  Notes of one
// pitch play as one note of their summed length (a tie), notes of
// different pitches each by itself (a slur).
#pragma once

#include <cstdint>
#include <iosfwd>

#include "notation/chords.h"
#include "notation/symbol_class_template.h"

class cCircleArc;

// The arc runs from (x, y) to the end point (x + width, y + height), or
// the other way round when the reference stem points down, so that it bows
// away from the stems.  Members are notes (not chords) and other tie groups,
// in x order; a group keeps at least two.
PELMORA_SYMBOL_CLASS_BODY(TieSlur, 38, cMusicGroup) {
public:
    static constexpr float kDefaultArcFactor = 1.25f;
    // The sagitta of every group's arc.
    static constexpr int32_t kArcHeight = 4;
    static constexpr int32_t kMinWidth = 5;

    // Unit; the first group makes the shared arc.
    TieSlur();

    // The class data: the factor that limits the arc's height.  A factor
    // read that is not finite or below 0.5 gives the default.
    static float GetArcFactor() { return gArcFactor; }
    static float SetArcFactor(float factor);
    int32_t ResetClassData() override;
    int32_t FreeClassData() override;
    int16_t GetClassDataSize() override { return 4; }
    int32_t LoadClassData(cBinaryFileBase *file, int32_t size) override;
    void SaveClassData(cBinaryFileBase *file) override;
    void ExportClassData(std::ostream &stream) override;
    tStatus ImportClassData(cAsciiFile &in, const sClassLineNumbers &numbers) override;

    // The shared arc set up for this group: by the reference stem (the
    // first member's, or the second's when the first is a whole note) from
    // the start to the end point or back.
    const cCircleArc &PrepareArc();
    // Whether the reference stem points up; up with fewer than two members.
    bool ReferenceStemUp();

    // The extremes of the arc, with room for the pen.
    int32_t GetLeft() override;
    int32_t GetTop() override;
    int32_t GetRight() override;
    int32_t GetBottom() override;
    // Start at the first note (the inner group's note at this group's depth
    // when it chains), end at the last one's head on the stem side.
    bool Recalculate() override;
    // Opened, the group stands where its notes put it, as every move lays
    // it out, whatever place the file gave it.
    tStatus OnLoaded(sCmdLoaded *record) override;
    // In move mode the group and its members move sideways only; else the
    // end point moves, and dragged onto a free note it takes that note.
    void MoveBy(int32_t dx, int32_t dy) override;
    cPObjPoint *Draw() override;
    bool OnInsert() override { return true; }
    int32_t GetHandleX() override;
    int32_t GetHandleY() override;
    int32_t GetMinWidth() override { return kMinWidth; }
    // The end point lies above or below the start by at most two thirds of
    // the factor times the width (a drag is not stopped at the top one).
    int32_t GetMaxHeight() override;
    int32_t GetMinHeight() override;

    // The pitch of the members when they all share it, else none.
    sPitch GetMidiPitch() override;
    // With one pitch the summed steps of the members; else 0.
    int32_t GetDurationTicks() override;
    int32_t GetStemFlipY() override;

    // The export: one note of the summed length for one pitch, else each
    // member by itself.
    tStatus CommandToChild(int16_t commandId, sCommandMask *mask, sCommandPrm *record, cPObjPoint *child,
                           cPObjPoint *previous, void **state) override;
    // Notes (not chords); InsertChild also chains tie groups.
    cPObjPoint *AcceptsChild(cPObjBase *obj, uint32_t flags) override;
    tStatus CheckNotEmpty() override { return GetChildCount() > 1 ? 0 : kFailed; }
    cPObjPoint *ResolveAttachTarget(cPObjPoint *obj) override;
    // The first member sets the start point.
    bool InsertChild(cPObjPoint *child) override;
    bool ResizesWhenTakingMember() const override { return true; }

private:
    // In resize mode: the note or tie group under the end point joins.
    void TakeSymbolAtEnd();

    static float gArcFactor;
};
