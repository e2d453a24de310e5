// Ties: where the arc starts and how it bows, the halves of a tie across
// staffs, the stems command, the set-up dialog and records, the class data
// and stored forms, and the merging of tied notes in the export walk.
#include "notation/ties.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

#include "document/owner_base.h"
#include "foundation/ascii_file.h"
#include "foundation/binary_file.h"
#include "foundation/circle_arc.h"
#include "foundation/text_util.h"
#include "midi/music_track.h"
#include "notation/arc_groups.h"
#include "notation/notes.h"
#include "platform/version_word.h"
#include "ui/button_controls.h"
#include "ui/dialog_box.h"
#include "ui/graph_dvc.h"

namespace {

// The one arc of every tie, made by the first tie and deleted with the
// class data.
std::unique_ptr<cCircleArc> gTieArc;

// The ties that remember a note for their end, in the order they took it:
// what the walk still owes when it ends.
std::vector<cTieBeg *> gHoldingTies;

// The staff a symbol stands on; null outside one.
cPObjOwnBase *StaffUnder(const cPObjBase *obj) { return obj ? obj->FindOwner(cMusicBase::kStaffTypeId, 0) : nullptr; }


// The first child of a symbol as a music symbol; null without one.
cMusicBase *HeldMusic(cPObjOwnBase *holder) {
    return holder ? dynamic_cast<cMusicBase *>(holder->GetChild(0)) : nullptr;
}

// The arc from a part's position to its far corner, and back.
struct sEnds {
    int32_t x0, y0, x1, y1;
};
sEnds EndsOf(ScaledObject *part) {
    const int32_t x = part->GetX(), y = part->GetY();
    return {x, y, Saturate(int64_t(x) + part->GetSizeWidth()), Saturate(int64_t(y) + part->GetSizeHeight())};
}

void Forget(cTieBeg *tie) { gHoldingTies.erase(std::remove(gHoldingTies.begin(), gHoldingTies.end(), tie), gHoldingTies.end()); }

}  // namespace

// ---- remembered notes -------------------------------------------------------------

void sTiedNote::SendTo(cMusicTrack *sink) const {
    cMusicTrack *out = track ? track : sink;
    if (duration == 0 || pitch == kNoPitch || !out) return;
    out->PutNote(pitch, uint32_t(time), uint32_t(duration));
}

bool sTiedNote::ContinuesInto(const sTiedNote &next) const {
    return duration != 0 && pitch != kNoPitch && pitch == next.pitch && int64_t(time) + duration == next.time;
}

// ---- the tie begin ----------------------------------------------------------------

float cTieBeg::gArcFactor = cTieBeg::kDefaultArcFactor;
uint8_t cTieBeg::gPlacement = cTieBeg::kDefaultPlacement;

cTieBeg::cTieBeg() : arcFactor(gArcFactor), placement(gPlacement) {
    if (!gTieArc) {
        gTieArc = std::make_unique<cCircleArc>();
        gTieArc->SetHeight(kArcHeight);
    }
}

cTieBeg::~cTieBeg() { Forget(this); }

void cTieBeg::CopyFrom(const cPObjBase &other) {
    cDblEnd::CopyFrom(other);
    if (auto *tie = dynamic_cast<const cTieBeg *>(&other)) {
        arcFactor = tie->arcFactor;
        placement = tie->placement;
    }
}

int32_t cTieBeg::ResetClassData() {
    gArcFactor = kDefaultArcFactor;
    return cDblEnd::ResetClassData();
}

int32_t cTieBeg::FreeClassData() {
    gTieArc.reset();
    return cDblEnd::FreeClassData();
}

int32_t cTieBeg::LoadClassData(cBinaryFileBase *file, int32_t size) {
    return arc_groups::LoadFactor(file, size, gArcFactor);
}

void cTieBeg::SaveClassData(cBinaryFileBase *file) { arc_groups::SaveFactor(file, gArcFactor); }

// The serial counter of the two-ended symbols, then the factor with nine
// significant digits, which give back the same float when read.
void cTieBeg::ExportClassData(std::ostream &stream) { arc_groups::ExportFactor(stream, gArcFactor); }

// The counter is not taken: the begins read raise it above their serials.
tStatus cTieBeg::ImportClassData(cAsciiFile &in, const sClassLineNumbers &) {
    return arc_groups::ImportFactor(in, gArcFactor);
}

cPObjPoint *cTieBeg::AcceptsChild(cPObjBase *obj, uint32_t) {
    if (!obj || obj == this || obj == FirstNote()) return nullptr;
    const uint32_t flags = obj->GetTypeFlags(kClassId);
    return (flags & (kTypeNote | kTypeTie)) ? dynamic_cast<cPObjPoint *>(obj) : nullptr;
}

int32_t cTieBeg::GetStartY() {
    cPObjPoint *note = InnermostNote(FirstNote());
    if (!note) return y;
    switch (KnownPlacement(placement)) {
    case kAbove: return note->GetAttachY(-1);
    case kBelow: return note->GetAttachY(1);
    default: return note->GetAttachY(0);
    }
}

bool cTieBeg::EndsOnOtherStaff() {
    const uint16_t count = GetLinkCount();
    cDblEndLink *last = count ? GetLink(int16_t(count - 1)) : nullptr;
    return last && StaffUnder(last) != StaffUnder(this);
}

namespace {

// The begin and its link each a stub of the fixed length, towards the
// other.
void MakeStubs(cTieBeg &begin, cDblEndLink &link) {
    link.InvalidateBefore();
    begin.ScaledObject::SetSize(cTieBeg::kStubLength, 0);
    link.ScaledObject::SetSize(-cTieBeg::kStubLength, 0);
    link.InvalidateAfter();
}

}  // namespace

tStatus cTieBeg::AddLinkFor(cDblEndLink *link) {
    const tStatus result = cDblEnd::AddLink(link);
    if (!link || StaffUnder(link) == StaffUnder(this)) return result;
    MakeStubs(*this, *link);
    return result;
}

bool cTieBeg::PartAcrossStaffs() {
    const uint16_t count = GetLinkCount();
    cDblEndLink *last = count ? GetLink(int16_t(count - 1)) : nullptr;
    if (!last || !EndsOnOtherStaff()) return false;
    if (width == kStubLength && height == 0 && last->GetSizeWidth() == -kStubLength && last->GetSizeHeight() == 0)
        return false;
    MakeStubs(*this, *last);
    return true;
}

bool cTieBeg::EndAt(cPObjPoint *note) {
    if (!FirstNote() || !note || AcceptsChild(note, kAcceptMember) != note) return false;
    if (!LinkNote(note, true)) return false;
    Recalculate();
    return true;
}

bool cTieBeg::Recalculate() {
    if (!EndsOnOtherStaff()) return cDblEnd::Recalculate();
    const int32_t w = width, h = height;
    const bool result = cDblEnd::Recalculate();
    width = w;
    height = h;
    return result;
}

const cCircleArc &cTieBeg::PrepareArc(ScaledObject *part) {
    if (!gTieArc) {
        gTieArc = std::make_unique<cCircleArc>();
        gTieArc->SetHeight(kArcHeight);
    }
    // The arc bows away from the note: a begin below its note's head, or an
    // end above its note's head, runs from its position to its far corner.
    auto *holder = dynamic_cast<cPObjOwnBase *>(part);
    cMusicBase *note = HeldMusic(holder);
    const bool isBegin = part && part->GetTypeId() == kClassId;
    bool forward = true;
    if (note) forward = part->GetY() > note->GetHeadY() ? isBegin : !isBegin;
    const sEnds e = EndsOf(part);
    if (forward) {
        gTieArc->SetStart(e.x0, e.y0);
        gTieArc->SetEnd(e.x1, e.y1);
    } else {
        gTieArc->SetStart(e.x1, e.y1);
        gTieArc->SetEnd(e.x0, e.y0);
    }
    return *gTieArc;
}

int32_t cTieBeg::GetLeft() { return Saturate(int64_t(PrepareArc(this).Left()) - 1); }
int32_t cTieBeg::GetTop() { return Saturate(int64_t(PrepareArc(this).Top()) - 2); }
int32_t cTieBeg::GetRight() { return Saturate(int64_t(PrepareArc(this).Right()) + 1); }
int32_t cTieBeg::GetBottom() { return Saturate(int64_t(PrepareArc(this).Bottom()) + 2); }

cRectangl *cTieBeg::GetBounds() { return EndsOnOtherStaff() ? cPObjBase::GetBounds() : cDblEnd::GetBounds(); }

void cTieBeg::InvalidateBefore() { AddRedrawArea(*GetBounds()); }
void cTieBeg::InvalidateAfter() { EditSession().ownerRedrawArea.Union(*GetBounds()); }

void cTieBeg::MoveInMode(int32_t dx, int32_t dy, uint32_t mode) {
    if (!EndsOnOtherStaff()) {
        cDblEnd::MoveInMode(dx, dy, mode);
        return;
    }
    if (mode != kEditMove) {
        MoveOrResize(dx, dy, mode);
        return;
    }
    const int32_t x0 = x, y0 = y;
    InvalidateBefore();
    MoveX(dx);
    MoveY(dy);
    InvalidateAfter();
    if (owner) owner->OnChildMoved(this, x - x0, y - y0);
}

namespace {

// Draws the prepared arc, line width 2, from its start counter-clockwise
// to its end.
void DrawPreparedArc(const cCircleArc &arc) {
    cGraphDvc *w = gCurrentScoreWindow;
    const int64_t r = arc.radius;
    const int32_t kept = w->SetLineWidth(2);
    w->DrawArc(Saturate(arc.x - r), Saturate(arc.y - r), Saturate(2 * r), Saturate(2 * r), arc.StartX(), arc.StartY(),
               arc.EndX(), arc.EndY());
    w->SetLineWidth(kept);
}

}  // namespace

void cTieBeg::DrawGroupParts() {
    if (!arc_groups::TakeDrawStep()) return;
    DrawPreparedArc(PrepareArc(this));
}

// ---- set-up ----

namespace {

cTieBeg::sCmdSetupTieBeg *AsTieRecord(sCommandPrm *record) {
    auto *tie = dynamic_cast<cTieBeg::sCmdSetupTieBeg *>(record);
    // Only the tie's own command: another set-up record is not laid out as
    // this one, whatever type carries it.
    return tie && tie->commandId == kCmdSetupTieBeg ? tie : nullptr;
}

}  // namespace

int32_t cTieBeg::Setup(sCommandPrm *record) {
    sCmdSetupTieBeg *tie = AsTieRecord(record);
    if (!tie) return 0;
    if (!gCurrentScoreWindow) return cPObjBase::Setup(record);
    std::unique_ptr<cDialogBox> dialog(gCurrentScoreWindow->NewDialogBox(kSetupDialog, kSetupHelpTopic));
    if (!dialog) return 0;
    int32_t where = KnownPlacement(tie->placement);
    int32_t mode = tie->editMode;
    dialog->NewRadioButton(kAboveButton, &where, kAbove)->SetHint(u"Ties are always above the note");
    dialog->NewRadioButton(kOppositeButton, &where, kOppositeStem)->SetHint(u"Ties are opposite the note stem");
    dialog->NewRadioButton(kBelowButton, &where, kBelow)->SetHint(u"Ties are always below the note");
    dialog->NewRadioButton(kResizeButton, &mode, kEditResize)->SetHint(u"Resize the slur or tie");
    dialog->NewRadioButton(kMoveButton, &mode, kEditMove)->SetHint(u"Move the tied note group");
    if (dialog->Open() != RC_OK) return 0;
    tie->placement = uint8_t(where);
    tie->editMode = mode;
    return 1;
}

sCommandPrm *cTieBeg::GetClassSetup(sCommandPrm *record) {
    std::unique_ptr<sCmdSetupTieBeg> made;
    if (!record) made = std::make_unique<sCmdSetupTieBeg>();
    auto *tie = made ? made.get() : dynamic_cast<sCmdSetupTieBeg *>(record);
    if (!tie || !cDblEnd::GetClassSetup(tie)) return nullptr;
    tie->placement = gPlacement;
    made.release();
    return tie;
}

sCommandPrm *cTieBeg::GetObjectSetup(sCommandPrm *record) {
    auto *tie = static_cast<sCmdSetupTieBeg *>(GetClassSetup(record));
    if (tie) tie->placement = placement;
    return tie;
}

tStatus cTieBeg::SetClassSetup(sCommandPrm *record) {
    sCmdSetupTieBeg *tie = AsTieRecord(record);
    if (!tie || cDblEnd::SetClassSetup(tie) < 0) return kFailed;
    gPlacement = KnownPlacement(tie->placement);
    return 0;
}

tStatus cTieBeg::SetObjectSetup(sCommandPrm *record) {
    sCmdSetupTieBeg *tie = AsTieRecord(record);
    if (!tie || SetClassSetup(tie) < 0) return kFailed;
    placement = KnownPlacement(tie->placement);
    RedrawWholeWindow();
    y = GetStartY();
    RedrawWholeWindow();
    return 0;
}

int32_t cTieBeg::ApplyClassDefaults() {
    placement = gPlacement;
    Recalculate();
    return cDblEnd::ApplyClassDefaults();
}

// ---- stems ----

tStatus cTieBeg::OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) {
    // Stems take the music layer's way, so that the tie itself answers.
    if (commandId == kCmdStems) return cMusicBase::OnCommand(commandId, mask, record);
    return cDblEnd::OnCommand(commandId, mask, record);
}

namespace {

// The tie begun at the note a tie's end holds, up the units around the end,
// where the command would turn it in its own place anyway: standing on the
// staff, or a member of a chord there that holds no beam's note (such a
// chord reads its members as they stand, two voices once the end's note
// turned, and keeps them).  Null otherwise.
cTieBeg *TieTurnedAlong(cDblEndLink &end) {
    cTieBeg *tie = nullptr;
    for (cPObjOwnBase *around = end.FindOwner(0, 0); around && around->IsUnit() && !tie; around = around->FindOwner(0, 0))
        tie = dynamic_cast<cTieBeg *>(around);
    cPObjOwnBase *holder = tie ? tie->FindOwner(0, 0) : nullptr;
    if (!holder || holder->GetTypeId() == cMusicBase::kStaffTypeId) return tie;
    cPObjOwnBase *staff = holder->GetTypeId() == cMusicBase::kChordTypeId ? holder->FindOwner(0, 0) : nullptr;
    if (!staff || staff->GetTypeId() != cMusicBase::kStaffTypeId) return nullptr;
    for (uint16_t i = 0; i < holder->GetChildSlots(); ++i)
        if (cPObjPoint *member = holder->GetChild(i); member && (member->GetTypeFlags(0) & kTypeBeam)) return nullptr;
    return tie;
}

// Whether a tie's chain is being walked, by the tie the command met
// first: the ties it turns along leave the walk to it.
bool gWalkingChain = false;

}  // namespace

tStatus cTieBeg::OnSetStem(sCmdStem *record) {
    // Every held note turns; the tie stays where it is meanwhile.  Where one
    // group turns alone, a start whose note the end of a tie begun outside
    // the group holds cannot turn, and its far notes stay with it.
    if (record && MusicBitMapNote::StuckOnLink(this, *record)) return 0;
    const bool reversing = record && record->direction == 1 && !record->oneGroup;
    if (reversing && reversedInPass == record->pass) return 0;
    if (reversing) reversedInPass = record->pass;
    const uint16_t count = GetLinkCount();
    const int32_t keptY = y;
    tStatus result = 0;
    // A note that ends a tie as well turns here too.  The tie it ends may
    // begin later in the staff's list (at a chord beside a beam's first
    // note, whose stem stands a little right of the beam's): turned only
    // then, this tie's far note would have turned alone in the meantime,
    // and the chord holding it would read its members as two voices, turn
    // them back and be left half turned.  A note turns once in a pass, so
    // the tie it ends leaves it as it is.
    cPObjPoint *first = FirstNote();
    if (auto *end = dynamic_cast<cTieEnd *>(first)) first = end->Note();
    if (first) result = std::min(result, first->OnCommand(kCmdStems, nullptr, record));
    for (int16_t i = 0; i < int16_t(count); ++i)
        if (cDblEndLink *link = GetLink(i))
            if (cPObjPoint *note = link->Note()) result = std::min(result, note->OnCommand(kCmdStems, nullptr, record));
    y = keptY;
    // Reversing every stem moves the tie to the other side of its notes.
    if (record && record->direction == 1)
        TurnArcSide();
    else
        Recalculate();
    // Reversed, a far note that begins a tie of its own turns that tie's
    // far notes with it, down the chain.  The tie begins at a chord that may
    // stand later in the staff's list (right of a beam's first note), while
    // its far note is a member of a chord under that beam: turned only
    // then, the chord stood half turned when the beam laid its line, and
    // turned whole afterwards its heads came to lie beyond the line, where
    // the walk times them as held notes.  The next tie turns after this
    // one's arc, which it mirrors its own across.
    // The first tie walks the whole chain, depth first, so that a note held
    // through many ties (a file's long drone) nests no call for each tie.
    if (reversing && !gWalkingChain) {
        struct cWalking {
            cWalking() { gWalkingChain = true; }
            ~cWalking() { gWalkingChain = false; }
        } walking;
        struct sAt {
            cTieBeg *tie;
            int16_t link;
        };
        std::vector<sAt> path{{this, 0}};
        while (!path.empty()) {
            sAt &at = path.back();
            if (at.link >= int16_t(at.tie->GetLinkCount())) {
                path.pop_back();
                continue;
            }
            cDblEndLink *link = at.tie->GetLink(at.link++);
            cTieBeg *next = link ? TieTurnedAlong(*link) : nullptr;
            if (!next || next == at.tie || next->reversedInPass == record->pass) continue;
            result = std::min(result, next->OnCommand(kCmdStems, nullptr, record));
            if (next->reversedInPass == record->pass) path.push_back({next, 0});
        }
    }
    return result;
}

void cTieBeg::TurnArcSide() {
    const uint16_t count = GetLinkCount();
    cDblEndLink *last = count ? GetLink(int16_t(count - 1)) : nullptr;
    if (cPObjPoint *first = FirstNote()) y = Saturate(2 * int64_t(first->GetY()) - y);
    // Only the link's own y: its note keeps its head where it stands (the
    // begin's own y without links).
    if (last) {
        cPObjPoint *lastNote = last->Note();
        last->cPObjBase::SetY(Saturate(2 * int64_t(lastNote ? lastNote->GetY() : last->GetY()) - last->GetY()));
    }
    Recalculate();
}

// ---- the time walk ----

int32_t cTieBeg::AssignTime(int32_t step) { return Held() ? Held()->AssignTime(step) : cDblEnd::AssignTime(step); }
int32_t cTieBeg::GetCurrentTime() { return Held() ? Held()->GetCurrentTime() : cDblEnd::GetCurrentTime(); }
int32_t cTieBeg::GetNextEndTime() { return Held() ? Held()->GetNextEndTime() : cDblEnd::GetNextEndTime(); }
int32_t cTieBeg::GetLastX() { return Held() ? Held()->GetLastX() : cDblEnd::GetLastX(); }
int32_t cTieBeg::SetCurrentTime(int32_t time, int32_t duration) {
    return Held() ? Held()->SetCurrentTime(time, duration) : cDblEnd::SetCurrentTime(time, duration);
}
void cTieBeg::SetLastX(int32_t value) {
    if (Held())
        Held()->SetLastX(value);
    else
        cDblEnd::SetLastX(value);
}

// ---- the export walk ----

namespace {

// The tie end or begin of the class inside a tie's note, when the note also
// ends or starts another tie.
template <class T>
T *InnerOfKind(cPObjOwnBase *tie) {
    return dynamic_cast<T *>(tie ? tie->FindRightmostOfKind(T::kClassId, 0) : nullptr);
}

}  // namespace

void cTieBeg::SetPlayed(const sTiedNote &note) {
    // A note still held is complete: its end was not reached before the
    // walk came back here (a replay).
    if (!played.IsEmpty()) {
        played.SendTo(nullptr);
        ClearCopies();
    }
    played = note;
    Forget(this);
    if (!played.IsEmpty()) gHoldingTies.push_back(this);
}

void cTieBeg::ClearPlayed() {
    played = sTiedNote();
    Forget(this);
    ClearCopies();
}

void cTieBeg::ClearCopies() {
    for (cTieBeg *other : {InnerOfKind<cTieBeg>(this), dynamic_cast<cTieBeg *>(FindOwner(kClassId, 0))})
        if (other) {
            other->played = sTiedNote();
            Forget(other);
        }
}

void cTieBeg::EmitPlayed(sCmdExport *record) {
    if (played.IsEmpty()) return;
    played.SendTo(record ? record->sink : nullptr);
    ClearCopies();
}

void cTieBeg::ForgetHeldNotes() {
    while (!gHoldingTies.empty()) gHoldingTies.front()->ClearPlayed();
}

void cTieBeg::SendHeldNotes() {
    while (!gHoldingTies.empty()) {
        cTieBeg *tie = gHoldingTies.front();
        tie->played.SendTo(nullptr);
        tie->ClearPlayed();
    }
}

tStatus cTieBeg::OnExport(sCmdExport *record) {
    if (!record) return 0;
    AssignTime(record->timeStep);
    // A replay reaches the begin again before its end: the note of the
    // first pass is complete.
    if (!played.IsEmpty()) {
        EmitPlayed(record);
        ClearPlayed();
    }
    sTiedNote note;
    note.duration = GetDurationTicks();
    note.time = GetCurrentTime();
    note.pitch = GetMidiPitch().value;
    note.track = record->sink;
    if (cTieEnd *end = InnerOfKind<cTieEnd>(this)) {
        // The note also ends an earlier tie: it starts where that one's
        // notes started when they continue into it.
        end->OnExportTied(record);
        note.duration = end->GetPlayed().duration;
        note.time = end->GetPlayed().time;
        end->ClearPlayed();
    }
    SetPlayed(note);
    if (cTieBeg *inner = InnerOfKind<cTieBeg>(this)) inner->SetPlayed(note);
    // The tie holds the note on; a group inside the tie (a grace note)
    // still plays its part at the note's own time.
    ExportInGroup(record, GetCurrentTime());
    return 0;
}

// ---- stored forms ----

uint16_t cTieBeg::DataSize() { return uint16_t(cDblEnd::DataSize() + 5); }

tStatus cTieBeg::SaveBinary(sCmdFileSave *record) {
    if (!record || !record->file) return kFailed;
    uint32_t bits = 0;
    std::memcpy(&bits, &arcFactor, sizeof bits);
    if (record->file->WriteU32(bits) < 0 || record->file->Write(&placement, 1) < 0) return kFailed;
    return cDblEnd::SaveBinary(record);
}

tStatus cTieBeg::LoadBinary(cBinaryFileBase *file, uint16_t size) {
    const bool hasPlacement = MaskVersion(gFileVersion) >= kVersionPlacement;
    const uint16_t own = hasPlacement ? 5 : 4;
    if (!file || size < own) return kFailed;
    uint32_t bits = 0;
    if (file->ReadU32(bits) < 0) return kFailed;
    std::memcpy(&arcFactor, &bits, sizeof arcFactor);
    uint8_t stored = kOppositeStem;
    if (hasPlacement && !ReadBytes(file, &stored, 1)) return kFailed;
    placement = KnownPlacement(stored);
    // The size is the whole record's, as the owner compares it.
    return cDblEnd::LoadBinary(file, size);
}

tStatus cTieBeg::ExportText(sCmdExpAsc *record) {
    const tStatus result = cDblEnd::ExportText(record);
    if (result < 0) return result;
    *record->output << ", " << int32_t(placement);
    return 0;
}

tStatus cTieBeg::ImportText(sCmdImpAsc *record) {
    const tStatus result = cDblEnd::ImportText(record);
    if (result != 0 || !record) return result;
    cAsciiFile &in = *record->input;
    if (in.PeekAfterWhiteSpace() == ',' && in.Expect(u",") == 0) {
        const int32_t value = in.ReadInt();
        if (in.GetErrorLatch() == 0) placement = KnownPlacement(uint8_t(value & 0xFF));
    }
    return in.GetErrorLatch();
}

// ---- the tie end ------------------------------------------------------------------

cTieBeg *cTieEnd::TieBegin() const { return dynamic_cast<cTieBeg *>(GetBegin()); }

bool cTieEnd::BeginOnOtherStaff() {
    cDblEnd *b = GetBegin();
    return b && StaffUnder(b) != StaffUnder(this);
}

cPObjPoint *cTieEnd::AcceptsChild(cPObjBase *obj, uint32_t) {
    if (!obj || Note()) return nullptr;
    const uint32_t flags = obj->GetTypeFlags(kClassId);
    return (flags & kTypeNote) && !(flags & kTypeChord) ? dynamic_cast<cPObjPoint *>(obj) : nullptr;
}

cPObjBase *cTieEnd::GetEditTarget() {
    if (BeginOnOtherStaff()) return GetBegin();
    return this;
}

tStatus cTieEnd::CheckTypeId(int16_t typeId) const {
    if (typeId == kClassId) return 0;
    if (typeId == cTieBeg::kClassId && const_cast<cTieEnd *>(this)->BeginOnOtherStaff()) return 0;
    return kFailed;
}

bool cTieEnd::IsSelected() const {
    if (const_cast<cTieEnd *>(this)->BeginOnOtherStaff()) return cPObjPoint::IsSelected();
    return cDblEndLink::IsSelected();
}

int32_t cTieEnd::GetTop() {
    const int32_t own = cDblEndLink::GetTop();
    cDblEnd *b = GetBegin();
    return b ? Saturate(int64_t(own) + b->GetTop() - b->GetY()) : own;
}

int32_t cTieEnd::GetBottom() {
    const int32_t own = cDblEndLink::GetBottom();
    cDblEnd *b = GetBegin();
    return b ? Saturate(int64_t(own) + b->GetBottom() - b->GetY()) : own;
}

void cTieEnd::InvalidateBefore() {
    if (!GetBegin())
        cDblEndLink::InvalidateBefore();
    else if (BeginOnOtherStaff())
        AddRedrawArea(*cPObjBase::GetBounds());
}

void cTieEnd::InvalidateAfter() {
    if (!GetBegin())
        cDblEndLink::InvalidateAfter();
    else if (BeginOnOtherStaff())
        EditSession().ownerRedrawArea.Union(*cPObjBase::GetBounds());
}

void cTieEnd::MoveInMode(int32_t dx, int32_t dy, uint32_t mode) {
    if (!BeginOnOtherStaff()) {
        cDblEndLink::MoveInMode(dx, dy, mode);
        return;
    }
    AddRedrawArea(*cPObjBase::GetBounds());
    if (mode == kEditMove) {
        MoveX(dx);
        MoveY(dy);
    } else {
        ResizeBy(dx, dy);
    }
    EditSession().ownerRedrawArea.Union(*cPObjBase::GetBounds());
}

void cTieEnd::DrawGroupParts() {
    cTieBeg *b = TieBegin();
    if (!b || !BeginOnOtherStaff() || !arc_groups::TakeDrawStep()) return;
    DrawPreparedArc(b->PrepareArc(this));
}

tStatus cTieEnd::OnLoaded(sCmdLoaded *record) {
    cDblEnd *b = GetBegin();
    if (b && MaskVersion(gFileVersion) < cTieBeg::kVersionStubs && BeginOnOtherStaff()) {
        ScaledObject::SetSize(-cTieBeg::kStubLength, 0);
        b->ScaledObject::SetSize(cTieBeg::kStubLength, 0);
    }
    return cDblEndLink::OnLoaded(record);
}

int32_t cTieEnd::AssignTime(int32_t step) { return Held() ? Held()->AssignTime(step) : cDblEndLink::AssignTime(step); }
int32_t cTieEnd::GetCurrentTime() { return Held() ? Held()->GetCurrentTime() : cDblEndLink::GetCurrentTime(); }
int32_t cTieEnd::GetNextEndTime() { return Held() ? Held()->GetNextEndTime() : cDblEndLink::GetNextEndTime(); }
int32_t cTieEnd::GetLastX() { return Held() ? Held()->GetLastX() : cDblEndLink::GetLastX(); }
int32_t cTieEnd::SetCurrentTime(int32_t time, int32_t duration) {
    return Held() ? Held()->SetCurrentTime(time, duration) : cDblEndLink::SetCurrentTime(time, duration);
}
void cTieEnd::SetLastX(int32_t value) {
    if (Held())
        Held()->SetLastX(value);
    else
        cDblEndLink::SetLastX(value);
}

sTiedNote cTieEnd::NoteNow(sCmdExport *record) {
    sTiedNote note;
    note.duration = GetDurationTicks();
    note.time = GetCurrentTime();
    note.pitch = GetMidiPitch().value;
    note.track = record ? record->sink : nullptr;
    return note;
}

void cTieEnd::EmitPlayed(sCmdExport *record) { played.SendTo(record ? record->sink : nullptr); }

tStatus cTieEnd::OnExportTied(sCmdExport *record) {
    played = NoteNow(record);
    cTieBeg *b = TieBegin();
    if (!b) return 0;
    if (b->GetPlayed().ContinuesInto(played)) {
        played.time = b->GetPlayed().time;
        played.duration += b->GetPlayed().duration;
    } else {
        b->EmitPlayed(record);
    }
    // Either way the begin's note is taken care of: kept on it, it would
    // go out a second time.
    b->ClearPlayed();
    return 0;
}

tStatus cTieEnd::OnExport(sCmdExport *record) {
    if (!record) return 0;
    AssignTime(record->timeStep);
    played = NoteNow(record);
    // An end without its begin (which never came, or was copied alone)
    // sounds its own note.
    if (cTieBeg *b = TieBegin()) {
        // A note that ends two ties continues the one whose note runs on
        // into it.
        cTieEnd *innerEnd = InnerOfKind<cTieEnd>(this);
        cTieBeg *other = innerEnd ? innerEnd->TieBegin() : nullptr;
        if (other && !other->GetPlayed().ContinuesInto(played)) other = nullptr;
        cTieBeg *candidate = other ? other : b;
        if (candidate->GetPlayed().ContinuesInto(played)) {
            played.time = candidate->GetPlayed().time;
            played.duration += candidate->GetPlayed().duration;
            candidate->ClearPlayed();
        }
        b->EmitPlayed(record);
        b->ClearPlayed();
        if (other) {
            other->EmitPlayed(record);
            other->ClearPlayed();
        }
        if (innerEnd) innerEnd->ClearPlayed();
    }
    const int32_t noteTime = GetCurrentTime();
    if (cTieBeg *next = InnerOfKind<cTieBeg>(this))
        next->SetPlayed(played);
    else
        played.SendTo(record->sink);
    ClearPlayed();
    ExportInGroup(record, noteTime);
    return 0;
}
