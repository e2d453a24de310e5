// Tuplets: the ratio from the members' written values, which members a
// tuplet takes, the bracket and number it draws, how the whole group and
// each member are timed in the export walk, and the class data and stored
// forms.
#include "notation/tuplets.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <ostream>
#include <utility>

#include "document/music_commands.h"
#include "document/owner_base.h"
#include "document/shape_images.h"
#include "foundation/ascii_file.h"
#include "foundation/binary_file.h"
#include "foundation/circle_arc.h"
#include "foundation/text_util.h"
#include "midi/music_track.h"
#include "notation/arc_groups.h"
#include "notation/chords.h"
#include "notation/two_ended_shared.h"
#include "ui/graph_dvc.h"

float gTupletArcFactor = cTupletBeg::kDefaultArcFactor;

namespace {

// The one bracket arc of every tuplet, made by the first tuplet and deleted
// with the class data.
std::unique_ptr<cCircleArc> gTupletArc;

cCircleArc &TupletArc() {
    if (!gTupletArc) {
        gTupletArc = std::make_unique<cCircleArc>();
        gTupletArc->SetHeight(cTupletBeg::kFirstArcHeight);
    }
    return *gTupletArc;
}

// A member is a note or a rest; what the bracket spans.
constexpr uint32_t kMemberBits = kTypeNote | kTypeRest;
// A new tuplet goes around the note, its dots and its ornaments, and inside
// its ties and beams.
constexpr int32_t kTupletWant = kTypeOrnament | kTypeRest | kTypeNote;
constexpr uint32_t kTupletStops = kTypeTie | kTypeBeam;
// The recalculated bracket factor never falls below this.
constexpr float kLeastArcFactor = 0.55f;
constexpr float kArcFactorWidth = 90.0f;

uint32_t BaseOf(cPObjBase *obj) {
    cMusicBase *music = AsMusic(obj);
    const int32_t base = music ? music->GetBaseDuration() : 0;
    return base > 0 ? uint32_t(base) : 0;
}

// One member's export step, for the begin and for each link (the holder):
// the holder's timing answers from the tuplet's own time for links.  A
// chord sends each of its notes at the member's time with the scaled
// length; otherwise the holder sends its note as any timed symbol.  A
// group inside the member (a grace note) then plays its part.
tStatus ExportMember(cMusicBase &holder, cMusicBase &note, cMusicBase::sCmdExport *record) {
    const int32_t step = holder.GetTimeStep();
    if (record) record->timeStep = step;
    if (note.GetTypeId() == cMusicBase::kChordTypeId) {
        const int32_t d = holder.GetDurationTicks();
        if (d != 0) {
            holder.AssignTime(step);
            auto *chord = dynamic_cast<cPObjOwnBase *>(&note);
            const uint16_t count = chord ? chord->GetChildSlots() : 0;
            for (uint16_t i = 0; i < count; ++i) {
                cMusicBase *member = AsMusic(chord->GetChild(i));
                const sPitch pitch = member ? member->GetMidiPitch() : sPitch(kNoPitch);
                if (!pitch.IsNone() && record && record->sink)
                    record->sink->PutNote(pitch.value, uint32_t(holder.GetCurrentTime()), uint32_t(d));
            }
        }
    } else {
        holder.cMusicBase::OnExport(record);
    }
    note.ExportInGroup(record, holder.GetCurrentTime());
    return 0;
}

}  // namespace

// ---- the begin --------------------------------------------------------------------

cTupletBeg::cTupletBeg() : arcFactor(gTupletArcFactor), groupLastX(x) { TupletArc(); }

int32_t cTupletBeg::SetGroupLastX(int32_t value) {
    const int32_t old = groupLastX;
    groupLastX = value;
    return old;
}

int32_t cTupletBeg::SetGroupTime(int32_t time, int32_t duration) {
    const int32_t old = groupEndTime;
    groupTime = time;
    groupEndTime = Saturate(int64_t(time) + duration);
    return old;
}

uint32_t cTupletBeg::ScaleTime(uint32_t ticks) {
    // Summed afresh: the links of a pasted or loaded tuplet join after the
    // last sum, and a stale one would scale every member to nothing.
    SumDurations();
    const uint32_t n = Number();
    if (n == 0) return ticks;
    if (n % 2 == 1) return ticks * (n - 1) / n;
    return ticks + ticks / 2;
}

tStatus cTupletBeg::SumDurations() {
    total = shortest = longest = 0;
    hasRest = 0;
    bool first = true;
    auto add = [&](cPObjBase *member) {
        if (!member) return;
        const uint32_t d = BaseOf(member);
        total += d;
        shortest = first ? d : std::min(shortest, d);
        longest = first ? d : std::max(longest, d);
        first = false;
        if (member->GetTypeFlags(0) & kTypeRest) hasRest = 1;
    };
    add(Held());
    for (cDblEndLink *link : LinksCopy()) add(link->Note());
    return hasRest || longest >= kLongestBeamed ? kFailed : 0;
}

void cTupletBeg::KeepNumber() {
    if (keptNumber) return;
    SumDurations();
    SetKeptNumber(WrittenNumber());
}

uint32_t cTupletBeg::StoredNumber() {
    if (!keptNumber) return 0;
    SumDurations();
    return keptNumber != WrittenNumber() ? keptNumber : 0;
}

std::u16string cTupletBeg::NumberText(uint32_t n) {
    // Only files bring numbers of 10 or more: their decimal digits.
    std::u16string text;
    do {
        text.insert(text.begin(), char16_t(kDigitBase + n % 10));
        n /= 10;
    } while (n != 0);
    return text;
}

// ---- class data ----

int32_t cTupletBeg::ResetClassData() {
    gTupletArcFactor = kDefaultArcFactor;
    return cDblEnd::ResetClassData();
}

int32_t cTupletBeg::FreeClassData() {
    gTupletArc.reset();
    return cDblEnd::FreeClassData();
}

int32_t cTupletBeg::LoadClassData(cBinaryFileBase *file, int32_t size) {
    return arc_groups::LoadFactor(file, size, gTupletArcFactor);
}

void cTupletBeg::SaveClassData(cBinaryFileBase *file) { arc_groups::SaveFactor(file, gTupletArcFactor); }

void cTupletBeg::ExportClassData(std::ostream &stream) { arc_groups::ExportFactor(stream, gTupletArcFactor); }

tStatus cTupletBeg::ImportClassData(cAsciiFile &in, const sClassLineNumbers &) {
    return arc_groups::ImportFactor(in, gTupletArcFactor);
}

// ---- taking members ----

cPObjPoint *cTupletBeg::AcceptsChild(cPObjBase *obj, uint32_t flags) {
    if (!obj || obj == this || obj == FirstNote()) return nullptr;
    // Every member after the first has a time step of its own: the walk
    // plays one standing in the first's column as a chord tone of it.
    if (Held() && !group_building::FollowsColumnOf(AsMusic(obj), Held())) return nullptr;
    if (!(obj->GetTypeFlags(kClassId) & kMemberBits)) return nullptr;
    if (obj->GetInheritedTypeFlags() & kTypeBeam) return nullptr;
    if (CountMember(obj, flags) != 0) return nullptr;
    // A member of no written value (the picture notes of files) would leave
    // the ratio undefined.
    const uint32_t base = BaseOf(obj);
    if (base == 0) return nullptr;
    SumDurations();
    if (total != 0 && shortest != 0 && (uint64_t(base) + total) / std::min(shortest, base) >= kNumberLimit)
        return nullptr;
    return dynamic_cast<cPObjPoint *>(obj);
}

cPObjPoint *cTupletBeg::ResolveAttachTarget(cPObjPoint *obj) {
    return obj ? dynamic_cast<cPObjPoint *>(obj->GetOuterUnit(kTupletWant, kTupletStops)) : nullptr;
}

bool cTupletBeg::TakesAtFarEnd(cPObjPoint *obj) {
    return (obj->GetTypeFlags(0) & kMemberBits) != 0 || obj->GetTypeId() == kClassId;
}

bool cTupletBeg::InsertChild(cPObjPoint *child) {
    if (!child || AcceptsChild(child, 0) != child) return false;
    // The first member: placed at it, 5 wide and flat (the two-ended
    // insertion), the bracket on its stem side.
    if (!cDblEnd::InsertChild(child)) return false;
    keptNumber = 0;
    Recalculate();
    return true;
}

void cTupletBeg::RemoveLink(cDblEndLink *link) {
    if (IndexOfLink(link) != two_ended_shared::kNotListed) KeepNumber();
    cBeam::RemoveLink(link);
}

cPObjPoint *cTupletBeg::GetRemovalTarget(cPObjPoint *child) {
    auto *link = dynamic_cast<cDblEndLink *>(child);
    if (link && IndexOfLink(link) != two_ended_shared::kNotListed) return link;
    return cBeam::GetRemovalTarget(child);
}

void cTupletBeg::GiveWayToDeletion(uint8_t deleteIt) {
    // Without a later member the tuplet has nothing left to time.  One
    // whose next member stands on another staff (a file can join staffs so)
    // comes apart, as cutting away the staff that holds its first member
    // lets the others go.
    using two_ended_shared::StaffOf;
    cDblEndLink *next = GetLink(0);
    if (!deleteIt || !next || StaffOf(next->FindOwner(0, 0)) != StaffOf(FindOwner(0, 0))) {
        Detach(deleteIt);
        return;
    }
    KeepNumber();
    if (!StepOntoFirstLink()) Detach(deleteIt);
}

tStatus cTupletBeg::CheckNotEmpty() {
    if (!Held()) return kFailed;
    return GetLinkCount() > 0 || keptNumber != 0 ? 0 : kFailed;
}

cPObjPoint *cTupletBeg::PastedInPlace() {
    if (keptNumber != 0 && Held()) return this;
    return cBeam::PastedInPlace();
}

int32_t cTupletBeg::GetStartY() {
    cPObjPoint *note = FirstNote();
    if (!note) return y;
    if (Held()->IsStemUp()) return Saturate(int64_t(note->GetAttachY(-1)) - kBracketDistance);
    return Saturate(int64_t(note->GetAttachY(1)) + kBracketDistance);
}

bool cTupletBeg::Recalculate() {
    SumDurations();
    const bool result = cBeam::Recalculate();
    // One member alone: the begin stands at it (its reach is kept for the
    // links an undo gives back; the bracket drawn over it alone is short).
    if (GetLinkCount() == 0 && Held()) x = Held()->GetX();
    const float stretched = float(width) / kArcFactorWidth;
    arcFactor = stretched > kLeastArcFactor ? stretched : kLeastArcFactor;
    return result;
}

// ---- the bracket ----

std::pair<int32_t, int32_t> cTupletBeg::BracketEnd() const {
    if (GetLinkCount() == 0) return {Saturate(int64_t(x) + kLoneBracketWidth), y};
    return {Saturate(int64_t(x) + width), Saturate(int64_t(y) + height)};
}

const cCircleArc &cTupletBeg::PrepareBracket() {
    cCircleArc &arc = TupletArc();
    arc.SetHeight(kBracketHeight);
    const auto [x1, y1] = BracketEnd();
    if (Held() && Held()->GetHeadY() < y) {
        arc.SetStart(x, y);
        arc.SetEnd(x1, y1);
    } else {
        arc.SetStart(x1, y1);
        arc.SetEnd(x, y);
    }
    return arc;
}

int32_t cTupletBeg::GetLeft() { return Saturate(int64_t(PrepareBracket().Left()) - 1); }
int32_t cTupletBeg::GetTop() { return Saturate(int64_t(PrepareBracket().Top()) - 2); }
int32_t cTupletBeg::GetRight() { return Saturate(int64_t(PrepareBracket().Right()) + 1); }
int32_t cTupletBeg::GetBottom() { return Saturate(int64_t(PrepareBracket().Bottom()) + 2); }

void cTupletBeg::CopyFrom(const cPObjBase &other) {
    cBeam::CopyFrom(other);
    if (auto *from = dynamic_cast<const cTupletBeg *>(&other)) {
        arcFactor = from->arcFactor;
        keptNumber = from->keptNumber;
    }
}

cPObjPoint *cTupletBeg::Draw() {
    // A member alone has no beam to share.
    if (SumDurations() != 0 || GetLinkCount() == 0) return cDblEnd::Draw();
    drawingBeam = true;
    cBeam::Draw();
    drawingBeam = false;
    DrawGroupParts();
    return this;
}

void cTupletBeg::DrawGroupParts() {
    if (drawingBeam || !arc_groups::TakeDrawStep()) return;
    cGraphDvc *w = gCurrentScoreWindow;
    const cCircleArc &arc = PrepareBracket();
    const auto [x1, y1] = BracketEnd();
    const bool above = !Held() || y < Held()->GetHeadY();
    if (above)
        arc_groups::DrawArcBetween(*w, arc, x1, y1, x, y, kBracketLineWidth);
    else
        arc_groups::DrawArcBetween(*w, arc, x, y, x1, y1, kBracketLineWidth);
    const uint32_t n = Number();
    if (n == 0) return;
    const int32_t kept = w->SetBackgroundMode(2);
    const int32_t tx = Saturate(int64_t(x) + (x1 - x) / 2 - 5);
    const int32_t ty = Saturate(int64_t(y) + (y1 - y) / 2 + (above ? 2 : 10));
    const std::u16string text = NumberText(n);
    if (text.size() == 1)
        w->DrawChar(text[0], tx, ty, gMusicFontIndex);
    else
        w->DrawChars(text.data(), uint32_t(text.size()), tx, ty, gMusicFontIndex);
    w->SetBackgroundMode(kept);
}

// ---- timing ----

int32_t cTupletBeg::AssignTime(int32_t) {
    SumDurations();
    const int32_t t = cMusicBase::AssignTime(int32_t(ScaleTime(total)));
    groupTime = GetCurrentTime();
    groupEndTime = Saturate(int64_t(groupTime) + GetDurationTicks());
    groupLastX = GetLastX();
    groupWalked = true;
    return t;
}

int32_t cTupletBeg::GetDurationTicks() { return Held() ? int32_t(ScaleTime(uint32_t(Held()->GetDurationTicks()))) : 0; }

int32_t cTupletBeg::GetTimeStep() { return Held() ? int32_t(ScaleTime(uint32_t(Held()->GetTimeStep()))) : 0; }

void cTupletBeg::LayoutTime(cPObjBase *, int32_t, uint8_t advance) {
    if (!advance) return;
    if (Held())
        AssignTime(0);
    else
        StartGroupWithoutNote();
}

tStatus cTupletBeg::OnExport(sCmdExport *record) {
    if (record) record->lastTuplet = this;
    cMusicBase *note = Held();
    if (!note) {
        StartGroupWithoutNote();
        return cMusicBase::OnExport(record);
    }
    return ExportMember(*this, *note, record);
}

// A begin without a note (a file can bring one) plays nothing, but its
// links run on the group's time: the group starts where the begin stands,
// at the time the walk has reached, not where an earlier walk left it.
void cTupletBeg::StartGroupWithoutNote() {
    groupTime = groupEndTime = StepTime();
    groupLastX = GetTimeX();
    groupWalked = true;
}

int32_t StepTimeAmongMembers(cMusicBase &symbol, const cMusicBase::sCmdExport *record) {
    auto *tuplet = record ? dynamic_cast<cTupletBeg *>(record->lastTuplet) : nullptr;
    if (!tuplet || !tuplet->GroupWalked() || tuplet->FindOwner(0, 0) != symbol.FindOwner(0, 0))
        return symbol.StepTime();
    const int32_t x = symbol.GetTimeX(), tolerance = symbol.GetSpacingToleranceX();
    cMusicBase *last = AsMusic(tuplet->GetLastNote());
    const int32_t lastX = last ? last->GetTimeX() : tuplet->GetTimeX();
    // Left of the first member, or a step of its own past the last, it
    // stands with the staff's notes.
    if (x < tuplet->GetTimeX() || cMusicBase::StartsTimeStep(x, lastX, tolerance)) return symbol.StepTime();
    return cMusicBase::StartsTimeStep(x, tuplet->GetGroupLastX(), tolerance) ? tuplet->GetGroupEndTime()
                                                                              : tuplet->GetGroupTime();
}

// ---- stored forms ----

uint16_t cTupletBeg::DataSize() { return uint16_t(cBeam::DataSize() + 4 + (StoredNumber() ? 1 : 0)); }

tStatus cTupletBeg::SaveBinary(sCmdFileSave *record) {
    if (!record || !record->file) return kFailed;
    uint32_t bits = 0;
    std::memcpy(&bits, &arcFactor, sizeof bits);
    if (record->file->WriteU32(bits) < 0) return kFailed;
    if (cBeam::SaveBinary(record) < 0) return kFailed;
    // After the child count, which the owner writes last.
    const uint32_t stored = StoredNumber();
    const uint8_t number = uint8_t(stored);
    return stored && record->file->Write(&number, 1) < 0 ? kFailed : 0;
}

tStatus cTupletBeg::LoadFieldsAfterCount(cBinaryFileBase *file) {
    keptNumber = 0;
    // The number is there when the record reaches past the fields read.
    if (!file || file->GetPosition() - loadFrom >= loadSize) return 0;
    uint8_t number = 0;
    if (!file->ReadFieldByte(number)) return kFailed;
    SetKeptNumber(number);
    return 0;
}

tStatus cTupletBeg::LoadBinary(cBinaryFileBase *file, uint16_t size) {
    if (!file || size < 4) return kFailed;
    loadFrom = file->GetPosition();
    loadSize = size;
    uint32_t bits = 0;
    if (file->ReadU32(bits) < 0) return kFailed;
    std::memcpy(&arcFactor, &bits, sizeof arcFactor);
    // The size is the whole record's, as the owner compares it.
    return cBeam::LoadBinary(file, size);
}

tStatus cTupletBeg::ExportText(sCmdExpAsc *record) {
    const tStatus result = cBeam::ExportText(record);
    if (result < 0 || !record || !record->output) return result;
    *record->output << ", " << FormatFloatNarrow(arcFactor, 9);
    if (const uint32_t stored = StoredNumber()) *record->output << ", " << stored;
    return 0;
}

tStatus cTupletBeg::ImportText(sCmdImpAsc *record) {
    const tStatus result = cBeam::ImportText(record);
    if (result != 0 || !record || !record->input) return result;
    cAsciiFile &in = *record->input;
    if (in.PeekOnLine() == ',' && in.Expect(u",") == 0) {
        float factor = 0;
        if (arc_groups::ReadFloat(in, factor)) arcFactor = factor;
    }
    keptNumber = 0;
    if (in.GetErrorLatch() >= 0 && in.PeekOnLine() == ',' && in.Expect(u",") == 0) {
        const uint16_t number = in.ReadUnsigned16();
        if (in.GetErrorLatch() >= 0) SetKeptNumber(number);
    }
    return in.GetErrorLatch();
}

// ---- the end link -----------------------------------------------------------------

cTupletBeg *cTupletEnd::Begin() const { return dynamic_cast<cTupletBeg *>(GetBegin()); }

cTupletBeg *cTupletEnd::WalkedBegin() const {
    cTupletBeg *b = Begin();
    return b && b->GroupWalked() ? b : nullptr;
}

cPObjPoint *cTupletEnd::AcceptsChild(cPObjBase *obj, uint32_t flags) {
    if (!obj || obj == this || Note()) return nullptr;
    if (!(obj->GetTypeFlags(kClassId) & kMemberBits)) return nullptr;
    if (obj->GetInheritedTypeFlags() & kTypeBeam) return nullptr;
    if (CountMember(obj, flags) != 0) return nullptr;
    return dynamic_cast<cPObjPoint *>(obj);
}

cPObjPoint *cTupletEnd::Draw() {
    cTupletBeg *b = Begin();
    if (!b || b->SumDurations() != 0) return cDblEndLink::Draw();
    return this;
}

int32_t cTupletEnd::GetDurationTicks() {
    const int32_t own = cBeamEnd::GetDurationTicks();
    cTupletBeg *b = Begin();
    return b ? int32_t(b->ScaleTime(uint32_t(own))) : own;
}

int32_t cTupletEnd::GetTimeStep() {
    const int32_t own = Held() ? Held()->GetTimeStep() : 0;
    cTupletBeg *b = Begin();
    return b ? int32_t(b->ScaleTime(uint32_t(own))) : own;
}

int32_t cTupletEnd::GetCurrentTime() {
    cTupletBeg *b = WalkedBegin();
    return b ? b->GetGroupTime() : cBeamEnd::GetCurrentTime();
}

int32_t cTupletEnd::GetLastX() {
    cTupletBeg *b = WalkedBegin();
    return b ? b->GetGroupLastX() : cBeamEnd::GetLastX();
}

void cTupletEnd::SetLastX(int32_t value) {
    if (cTupletBeg *b = WalkedBegin())
        b->SetGroupLastX(value);
    else
        cBeamEnd::SetLastX(value);
}

int32_t cTupletEnd::GetNextEndTime() {
    cTupletBeg *b = WalkedBegin();
    return b ? b->GetGroupEndTime() : cBeamEnd::GetNextEndTime();
}

int32_t cTupletEnd::SetCurrentTime(int32_t time, int32_t duration) {
    cTupletBeg *b = WalkedBegin();
    if (!b) return cBeamEnd::SetCurrentTime(time, duration);
    b->SetGroupTime(time, duration);
    return duration;
}

void cTupletEnd::LayoutTime(cPObjBase *, int32_t, uint8_t advance) {
    if (advance && GetTimeStep() != 0) AssignTime(GetTimeStep());
}

tStatus cTupletEnd::OnExport(sCmdExport *record) {
    cMusicBase *note = Held();
    if (!note) return cMusicBase::OnExport(record);
    return ExportMember(*this, *note, record);
}
