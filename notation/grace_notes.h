// Grace-note groups: a two-ended symbol that makes its own small note (a
// GraceNoteHead) and holds it, and one end link standing in the main note's
// place in the main note's owner.  The grace note takes no time: it sounds
// for 60 ticks just before the main note, which keeps its start and length.
// The begin draws a small slur from the grace note to the main note.  The
// single grace-note mark of older files is an articulation
// (articulations.h) that turns itself into a group when a score is loaded.
#pragma once

#include <cstdint>

#include "midi/pitch.h"
#include "notation/attachments.h"
#include "notation/symbol_class_template.h"
#include "notation/two_ended.h"

class cCircleArc;

// The class data of grace-note groups: stored, read and written, not used.
extern float gGraceArcFactor;

PELMORA_SYMBOL_CLASS_BODY(cGraceNote, 36, cDblEnd) {
public:
    static constexpr float kDefaultArcFactor = 1.25f;
    // What the grace note sounds for, and how far before the main note.
    static constexpr int32_t kGraceTicks = 60;
    static constexpr int32_t kSlurHeight = 3;
    static constexpr int32_t kSlurLineWidth = 1;
    // The slur's length while the group has no main note.
    static constexpr int32_t kLooseSlurLength = 8;

    cGraceNote();

    // Sends the grace note 60 ticks before the time, or at the time itself
    // when that is below 60: its pitch as the walk took it at the group, or,
    // when the walk did not pass the group (the main note played alone, a
    // link walked first), as it stands now.  The pitch taken is used once.
    virtual void ExportGrace(sCommandPrm *record, int32_t time);
    // A walk starts with no pitch taken: one that an earlier walk took and
    // no link used (the group walked after its link, the walk stopped
    // between them) would sound in this walk and in no file reopened.
    void ForgetWalk() override;

    // A new grace head (a GraceNoteHead), not yet anyone's child.
    static cPObjPoint *NewGraceHead();
    // The grace head and the main note; null when there is none.
    cMusicBase *GraceHead() const { return Held(); }
    cMusicBase *MainNote();
    int16_t GetGracePitch() const { return gracePitch; }
    // The slur's arc, prepared for the group as it stands.
    const cCircleArc &PrepareSlur();
    // Where the grace note is drawn: left of the group's place as far as
    // it takes to clear the main note.
    int32_t DrawnX();

    int32_t ResetClassData() override;
    int32_t FreeClassData() override;
    int16_t GetClassDataSize() override { return 4; }
    int32_t LoadClassData(cBinaryFileBase *file, int32_t size) override;
    void SaveClassData(cBinaryFileBase *file) override;
    void ExportClassData(std::ostream &stream) override;
    tStatus ImportClassData(cAsciiFile &in, const sClassLineNumbers &numbers) override;

    // Its own grace head only (a note, not a chord, not a group).
    cPObjPoint *AcceptsChild(cPObjBase *obj, uint32_t flags) override;
    // The note clicked, unless it belongs to a grace group already.
    cPObjPoint *ResolveAttachTarget(cPObjPoint *obj) override;
    // The begin goes into the main note's staff, its link into the main
    // note's place; refused without a staff.
    bool AttachChild(cPObjPoint *candidate) override;
    // Takes the main note: makes the grace head when there is none and
    // the group's one link.
    bool InsertChild(cPObjPoint *mainNote) override;
    tStatus CheckNotEmpty() override;
    // The head it holds is its own, not a note of the staff that could
    // stand in its place: cut from its main note, the group stays.
    bool StandsWithoutLinks() override { return true; }
    cPObjPoint *HitTestChildren(int32_t px, int32_t py, int16_t typeId, uint32_t flags, uint32_t excludeFlags,
                                const cPObjBase *excluded) override;
    uint32_t GetHitTestFlags() override { return 8; }
    // A block keeps the group by its place and size, as a chord: its head
    // and link go with it, not as members of their own.
    using AttachedMusicBitMap::SaveToBlockPoint;
    cBlockPoint *SaveToBlockPoint(cBlockPoint *node) override { return ScaledObject::SaveToBlockPoint(node); }

    int32_t GetLeft() override;
    int32_t GetTop() override;
    int32_t GetRight() override;
    int32_t GetBottom() override;
    int32_t GetTimeX() override;
    int32_t GetHeadY() override { return y; }
    cRectangl *GetSpacingRect() override;
    void MoveX(int32_t dx) override;
    void MoveY(int32_t dy) override;
    // Sideways with its head; up and down the staff only in resize mode,
    // sounding when the step changed.
    void MoveInMode(int32_t dx, int32_t dy, uint32_t mode) override;
    bool Recalculate() override;
    // Standing where its main note stands, the begin comes before its
    // link: a file read back joins the link to a begin read before it.
    bool SortsBefore(const cPObjBase &other, int32_t order) const override;
    // Undone moves put the begin back where it stood, up and down too, and
    // its grace head with it.
    int32_t RestoreFrom(const cPObjBase &copy) override;
    int32_t GetHandleX() override { return x; }
    int32_t GetHandleY() override { return y; }

    // The links go as the two-ended symbols' do; the begin leaves with its
    // grace head.
    cPObjPoint *Detach(uint8_t deleteIt) override;
    int32_t AttachTo(cPObjOwnBase *newOwner) override;
    // The links go; the grace head stays the begin's and goes with it.
    int32_t DeleteDependents() override;

    // Half the main note's length, at most 60 and never 0.
    int32_t GetDurationTicks() override;
    int32_t GetBaseDuration() override;
    int32_t GetTimeStep() override { return 0; }
    int32_t AssignTime(int32_t) override { return 0; }
    void LayoutTime(cPObjBase *, int32_t, uint8_t) override {}

    tStatus OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) override;
    // A group stored without its head gets a new one.
    tStatus OnLoaded(sCmdLoaded *record) override;
    // Takes the grace note's pitch for its link; sends nothing.
    tStatus OnExport(sCmdExport *record) override;
    void DrawGroupParts() override;

private:
    // The grace head stands where the begin stands.
    void KeepHeadAtBegin();
    // Makes a grace head and holds it at the begin's place.
    bool TakeNewHead();

    int16_t gracePitch = kNoPitch;
    // The link sent the grace note before the walk reached the group: the
    // group, walked after it, takes no pitch for a link of a later pass.
    bool sentBeforeGroup = false;
};

// The end link of a grace-note group: holds the main note, which plays as
// it would alone, and sends the grace note before it.
PELMORA_SYMBOL_CLASS_BODY(cGraceNoteEnd, 71, cDblEndLink) {
public:
    cPObjPoint *ResolveAttachTarget(cPObjPoint *obj) override;
    tStatus CheckNotEmpty() override;
    // A click on the main note selects the link standing in its place: a
    // deletion of it takes the main note, and the grace note with it.
    cPObjBase *GetEditTarget() override;
    tStatus OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) override;
    tStatus OnExport(sCmdExport *record) override;
    void ExportInGroup(sCommandPrm *record, int32_t time) override;
};
