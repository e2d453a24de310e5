// Repeats and endings: the replay of a stretch of the score during the
// export walk, the export steps of the repeat bars and of the navigation
// marks that start and stop the replays, and the ending brackets: their
// layout by the bar numbering, drawing, moving and records.
#include "notation/repeats.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "document/music_commands.h"
#include "document/symbol_tags.h"
#include "foundation/ascii_file.h"
#include "foundation/binary_file.h"
#include "midi/music_track.h"
#include "notation/bar_lines.h"
#include "notation/staff_services.h"
#include "ui/graph_dvc.h"

namespace {

using sCmdExport = cMusicBase::sCmdExport;

// The device's background mode that leaves what lies behind a text.
constexpr int32_t kTransparentBackground = 2;

// The object the walk was sent to: the score, whose whole tree a replay
// walks again.
cPObjBase *WalkRoot(sCmdExport &record, cPObjBase &from) {
    if (record.target) return record.target;
    cPObjBase *top = &from;
    while (cPObjBase *above = top->FindOwner(0, 0)) top = above;
    return top;
}

// A right repeat's step, also the first half of a double repeat's: the
// stretch from the last repeat start is replayed up to this bar line, or
// up to the bar line holding a first-ending mark met on the way, so that
// the first ending is played once only.
tStatus CloseRepeat(BaseBar &bar, sCmdExport *record) {
    bar.BaseBar::OnExport(record);
    if (!record) return 0;
    cPObjBase *ending = record->stopObject != &bar ? record->stopObject : nullptr;
    cPObjBase *stop = ending ? ending : &bar;
    const bool played = record->playRepeats != 0;
    const tStatus result = bar.ReplayRepeat(record, record->states[sCmdExport::kAtRepeatStart], record->repeatStart, stop);
    if (played && ending) record->firstEndings.push_back({ending, &bar, gMusicState});
    record->stopObject = nullptr;
    return result;
}

}  // namespace

// ---- Replays ---------------------------------------------------------------------------

tStatus BaseBar::ReplayRepeat(sCmdExport *record, const sMusicState &saved, cPObjBase *start, cPObjBase *stop) {
    if (!record || !record->playRepeats) return 0;
    // Standing right of its measure's notes, the bar line starts the time
    // step where they end.
    AssignTime(0);
    cPObjBase *root = WalkRoot(*record, *this);
    if (start == root) start = nullptr;

    // The stretch is played now, with the clef, key, meter and accidentals
    // that held where it began.  The saved state may be the running one.
    sMusicState kept = gMusicState;
    gMusicState = saved;
    gMusicState.SetCurrentTime(kept.currentTime);

    sCommandMask mask(root, 0);
    if (start) {
        mask.startObject = start;
        mask.flags |= kMaskFromStart;
    }
    if (stop) {
        mask.stopObject = stop;
        mask.flags |= kMaskUntilStop;
    }
    // Replays never nest: the marks met again in the stretch only record.
    record->playRepeats = 0;
    cPObjBase *startOwner = start ? start->FindOwner(0, 0) : nullptr;
    if (startOwner && record->sink)
        record->sink->PutPositionMark(TagOfSymbol(startOwner), uint32_t(kept.currentTime));

    // The staffs walked again pick their part's track; the walk that
    // replays goes on with its own.  In a system, the replay walks the
    // staff that replays, in every system it passes.
    cMusicTrack *sink = record->sink;
    const int32_t walking = record->walkingStaff, replaying = record->replayStaff;
    // Each system the replay passes names the marks over it.
    std::vector<sCmdExport::sSystemMark> systemMarks = record->systemMarks;
    record->replayStaff = walking;
    // The replay walks the system's bar lines again and ends with none left
    // to pass; the staff that replays still has the bar lines after this
    // one to pass, with their repeats, jumps and marks.
    cPObjPoint *const pendingBar = gPendingBar;
    const tStatus result = SendCommand(root, kCmdExport, &mask, record, nullptr);
    gPendingBar = pendingBar;
    record->sink = sink;
    record->walkingStaff = walking;
    record->replayStaff = replaying;
    record->systemMarks = std::move(systemMarks);
    record->target = root;

    // On after the replay, in the context from before it.
    kept.currentTime = gMusicState.currentTime;
    kept.measureStart = gMusicState.measureStart;
    kept.markTime = gMusicState.markTime;
    gMusicState = kept;
    // The bar line's step, taken before the replay, now starts where the
    // replayed stretch ends: a symbol standing close after the bar line
    // sounds with it, not with the last step of the replay.
    SetCurrentTime(GetNextEndTime(), 0);
    record->playRepeats = 1;
    return result;
}

tStatus BarLeftRepeat::OnExport(sCmdExport *record) {
    const tStatus result = BaseBar::OnExport(record);
    if (record && record->playRepeats) {
        AssignTime(0);
        record->states[sCmdExport::kAtRepeatStart] = gMusicState;
        record->repeatStart = this;
    }
    return result;
}

tStatus BarRightRepeat::OnExport(sCmdExport *record) { return CloseRepeat(*this, record); }

tStatus BarDoubleRepeat::OnExport(sCmdExport *record) {
    const tStatus result = CloseRepeat(*this, record);
    if (record) {
        record->states[sCmdExport::kAtRepeatStart] = gMusicState;
        record->repeatStart = this;
    }
    return result;
}

// ---- Navigation marks ------------------------------------------------------------------

BaseBar *Sign1::MarkBar() const { return dynamic_cast<BaseBar *>(FindOwner(0, kTypeBar)); }

tStatus Sign1::OnExport(sCmdExport *record) {
    const tStatus own = MusicBitMap::OnExport(record);
    BaseBar *bar = MarkBar();
    if (!record || !bar) return own;
    return ActOn(GetTypeId(), *bar, record);
}

bool Sign1::IsNavigationClass(int16_t classId) {
    return classId >= Sign1::kClassId && classId <= TextDCCoda::kClassId;
}

tStatus Sign1::ActOn(int16_t classId, BaseBar &bar, sCmdExport *record) {
    if (!record) return 0;
    switch (classId) {
    case Sign1::kClassId:
    case Sign2::kClassId:
        record->segno = &bar;
        record->states[sCmdExport::kAtSegno] = gMusicState;
        if (record->playRepeats) record->endingsBeforeSegno = record->firstEndings.size();
        return 0;
    case Coda::kClassId:
        // Only the first coda met stops the al Coda jumps.
        if (!record->coda) {
            record->coda = &bar;
            record->states[sCmdExport::kAtCoda] = gMusicState;
            record->endingsBeforeCoda = record->firstEndings.size();
        }
        return 0;
    case TextFine::kClassId:
        record->fine = &bar;
        if (record->playRepeats) record->endingsBeforeFine = record->firstEndings.size();
        return 0;
    case TextDS::kClassId: return JumpBack(bar, record, true, kToEnd);
    case TextDC::kClassId: return JumpBack(bar, record, false, kToEnd);
    case TextDSFine::kClassId: return JumpBack(bar, record, true, kToFine);
    case TextDCFine::kClassId: return JumpBack(bar, record, false, kToFine);
    case TextDSCoda::kClassId: return JumpBack(bar, record, true, kToCoda);
    case TextDCCoda::kClassId: return JumpBack(bar, record, false, kToCoda);
    default: return 0;
    }
}

cPObjPoint *Sign1::BeginDrag(int32_t px, int32_t py, int32_t hitKind) {
    MusicBitMap::BeginDrag(px, py, hitKind);
    EditSession().editMode = (EditSession().editMode & ~kEditModeMask) | kEditResize;
    return this;
}

tStatus Sign1::JumpBack(BaseBar &bar, sCmdExport *record, bool fromSegno, eJumpStop stop) {
    if (!record) return 0;
    const sMusicState &saved = record->states[fromSegno ? sCmdExport::kAtSegno : sCmdExport::kAtStart];
    cPObjBase *start = fromSegno ? record->segno : nullptr;
    // A Fine or coda not met yet stops nothing: the replay runs to the end.
    cPObjBase *until = stop == kToFine ? record->fine : stop == kToCoda ? record->coda : nullptr;
    // First and second endings are alternatives: the replay plays up to
    // each first ending on its way, then on from the repeat bar closing it,
    // so that it takes the ending of the last pass.
    const size_t count = record->firstEndings.size();
    size_t first = fromSegno && start ? record->endingsBeforeSegno : 0;
    const size_t last = stop == kToFine && until ? record->endingsBeforeFine
                        : stop == kToCoda && until ? record->endingsBeforeCoda
                                                   : count;
    const sMusicState *from = &saved;
    // A copy: its references hold whatever the replays record.
    const std::vector<sCmdExport::sFirstEnding> endings = record->firstEndings;
    for (; first < std::min(last, count); ++first) {
        const sCmdExport::sFirstEnding &skipped = endings[first];
        bar.ReplayRepeat(record, *from, start, skipped.begin);
        start = skipped.close;
        from = &skipped.after;
    }
    bar.ReplayRepeat(record, *from, start, until);
    // Only the walk that replayed has played the rest.
    if (!record->playRepeats) return 0;
    // A jump that ran to the end of the score has played what follows the
    // mark already: played again, it would sound twice.
    if (!until) return 1;
    if (stop != kToCoda) return 0;
    // The coda section: what follows this bar line, played after the jump;
    // the rest of the walk has then been played.
    bar.ReplayRepeat(record, gMusicState, &bar, nullptr);
    return 1;
}

// ---- Ending brackets -------------------------------------------------------------------

RepeatEnding12::RepeatEnding12(int32_t kind) : kind(kind) { gDocumentFlags |= kDocumentBarsChanged; }

RepeatEnding12::~RepeatEnding12() { gDocumentFlags |= kDocumentBarsChanged; }

cPObjPoint *RepeatEnding12::OnSelect(cPObjPoint *previous) {
    gDocumentFlags |= kDocumentBarsChanged;
    return cLineObject::OnSelect(previous);
}

int32_t RepeatEnding12::OnDeselect() {
    gDocumentFlags |= kDocumentBarsChanged;
    return cLineObject::OnDeselect();
}

cRectangl *RepeatEnding12::GetSpacingRect() {
    cRectangl *bounds = cPObjBase::GetBounds();
    bounds->SetSize(3, bounds->Height());
    return bounds;
}

void RepeatEnding12::MoveBy(int32_t, int32_t dy) {
    if (cPObjOwnBase *staff = FindOwner(0, kTypeStaff)) staff->InvalidateBefore();
    cPObjBase::MoveBy(0, dy);
    gDocumentFlags |= kDocumentBarsChanged;
}

cPObjPoint *RepeatEnding12::Draw() {
    DrawEnding(this);
    return this;
}

void RepeatEnding12::DrawEnding(RepeatEnding12 *object) {
    cGraphDvc *w = gCurrentScoreWindow;
    if (!w || !object) return;
    cPObjOwnBase *bar = object->FindOwner(0, kTypeBar);
    auto *staff = bar ? dynamic_cast<cStaffServices *>(bar->FindOwner(0, kTypeStaff)) : nullptr;
    if (!staff) return;
    const int32_t penX = w->GetPenX(), penY = w->GetPenY();
    const int32_t bx = object->x, by = object->y, bw = object->width, bh = object->height;
    const uint16_t font = staff->GetPartNameFont();
    // The number is drawn over what lies behind it, never blanking it out.
    const int32_t background = w->SetBackgroundMode(kTransparentBackground);
    switch (object->kind) {
    case kEndingFirstOpen:
        w->DrawTextAt(u"1.", bx + 3, by + bh - 1, font);
        w->DrawLine(bx, by, bx, by + bh - 1);
        w->DrawLine(bx, by, bx + bw - 1, by);
        break;
    case kEndingFirstMiddle: w->DrawLine(bx, by, bx + bw - 1, by); break;
    case kEndingFirstOnly:
        w->DrawTextAt(u"1.", bx + 3, by + bh - 1, font);
        w->DrawLine(bx, by, bx, by + bh - 1);
        w->DrawLine(bx, by, bx + bw - 3, by);
        w->DrawLine(bx + bw - 3, by, bx + bw - 3, by + bh - 1);
        break;
    case kEndingFirstLast:
        w->DrawLine(bx, by, bx + bw - 3, by);
        w->DrawLine(bx + bw - 3, by, bx + bw - 3, by + bh - 1);
        break;
    case kEndingSecond:
        w->DrawTextAt(u"2.", bx + 6, by + bh - 1, font);
        w->DrawLine(bx + 3, by, bx + 3, by + bh - 1);
        w->DrawLine(bx + 3, by, bx + bw - 4, by);
        break;
    default: break;
    }
    w->SetBackgroundMode(background);
    w->MoveTo(penX, penY);
}

tStatus RepeatEnding12::SaveBinary(sCmdFileSave *record) {
    if (cLineObject::SaveBinary(record) < 0) return kFailed;
    return record->file->WriteU32(uint32_t(kind)) < 0 ? kFailed : 0;
}

tStatus RepeatEnding12::LoadBinary(cBinaryFileBase *file, uint16_t size) {
    if (!file) return kFailed;
    const uint32_t start = file->GetPosition();
    const tStatus result = cLineObject::LoadBinary(file, size);
    if (result < 0) return result;
    uint32_t value = 0;
    if (file->ReadU32(value) < 0) return kFailed;
    // The kind must lie inside the record: a shorter record would have it
    // taken from the next one.
    if (file->GetPosition() - start > size) {
        ErrorInvalidStream();
        return kFailed;
    }
    kind = int32_t(value);
    return 0;
}

tStatus RepeatEnding12::ExportText(sCmdExpAsc *record) {
    const tStatus result = cLineObject::ExportText(record);
    if (result < 0) return result;
    *record->output << ", " << kind;
    return 0;
}

tStatus RepeatEnding12::ImportText(sCmdImpAsc *record) {
    const tStatus result = cLineObject::ImportText(record);
    if (result != 0 || !record) return result;
    cAsciiFile &in = *record->input;
    if (in.PeekAfterWhiteSpace() == ',' && in.Expect(u",") == 0) {
        const int32_t value = in.ReadInt();
        if (in.GetErrorLatch() == 0) kind = value;
    }
    return in.GetErrorLatch();
}

RepeatEnding12 *RepeatDrawEnding::GetPartner() const {
    return partnerTag ? dynamic_cast<RepeatEnding12 *>(SymbolOfTag(partnerTag)) : nullptr;
}

void RepeatDrawEnding::SetPartner(RepeatEnding12 *mark) { partnerTag = TagOfSymbol(mark); }

cPObjPoint *RepeatDrawEnding::Draw() {
    if (RepeatEnding12 *partner = GetPartner()) partner->DrawEnding(this);
    return this;
}

cPObjBase *RepeatDrawEnding::GetEditTarget() {
    RepeatEnding12 *partner = GetPartner();
    return partner ? static_cast<cPObjBase *>(partner) : this;
}

void RepeatDrawEnding::MoveBy(int32_t dx, int32_t dy) {
    RepeatEnding12::MoveBy(dx, dy);
    if (RepeatEnding12 *partner = GetPartner()) partner->MoveBy(0, dy);
}

int32_t RepeatDrawEnding::RestoreFrom(const cPObjBase &copy) {
    const int32_t y0 = y;
    const int32_t result = RepeatEnding12::RestoreFrom(copy);
    if (RepeatEnding12 *partner = GetPartner(); partner && y != y0) partner->MoveBy(0, y - y0);
    return result;
}

tStatus RepeatDrawEnding::ExportText(sCmdExpAsc *record) {
    const tStatus result = RepeatEnding12::ExportText(record);
    if (result < 0) return result;
    // Partners are not kept: the number only tells whether it had one.
    *record->output << ", " << (GetPartner() ? 1 : 0);
    return 0;
}

tStatus RepeatDrawEnding::ImportText(sCmdImpAsc *record) {
    const tStatus result = RepeatEnding12::ImportText(record);
    if (result != 0 || !record) return result;
    cAsciiFile &in = *record->input;
    if (in.PeekAfterWhiteSpace() == ',' && in.Expect(u",") == 0) in.ReadInt();
    return in.GetErrorLatch();
}

// ---- Ending layout -----------------------------------------------------------------------

namespace {

// The state of the sequence after a drawn bracket over the measure that
// ends at a bar line, by whether that bar line closes a repeat.
int32_t NextEndingState(int32_t state, bool closesRepeat) {
    switch (state) {
    case kEndingMark: return closesRepeat ? kEndingFirstOnly : kEndingFirstOpen;
    case kEndingFirstOpen:
    case kEndingFirstMiddle: return closesRepeat ? kEndingFirstLast : kEndingFirstMiddle;
    default: return kEndingSecond;
    }
}

bool EndsSequence(int32_t state) { return state == kEndingNone || state == kEndingSecond; }

// Between a bracket and what stands under it.
constexpr int32_t kEndingClearance = 3;

// Whether an ending bracket stands anywhere under the symbol.
bool HoldsEnding(cPObjPoint &symbol) {
    auto *owner = symbol.IsOwner() ? dynamic_cast<cPObjOwnBase *>(&symbol) : nullptr;
    const uint16_t slots = owner ? owner->GetChildSlots() : 0;
    for (uint16_t i = 0; i < slots; ++i)
        if (cPObjPoint *c = owner->GetChild(i))
            if ((c->GetTypeFlags(0) & kTypeEnding) || HoldsEnding(*c)) return true;
    return false;
}

// The box of the symbol and what it holds, the ending brackets under it
// aside: what stands under a bracket never counts the brackets laid out
// before, so that laying out again puts each where it stood.  (A damaged
// file can have a bar line hold bar lines with brackets of their own,
// whose places an earlier layout, or the file, had set.)
cRectangl BoxBesideEndings(cPObjPoint &symbol) {
    if (!HoldsEnding(symbol)) return *symbol.GetBounds();
    cRectangl box = *symbol.cPObjBase::GetBounds();
    auto *owner = dynamic_cast<cPObjOwnBase *>(&symbol);
    const uint16_t slots = owner ? owner->GetChildSlots() : 0;
    for (uint16_t i = 0; i < slots; ++i)
        if (cPObjPoint *c = owner->GetChild(i); c && !(c->GetTypeFlags(0) & kTypeEnding)) box.Union(BoxBesideEndings(*c));
    return box;
}

// The top of what the bar line holds over x0..x1: its marks (a Fine, a
// segno, a coda text) stand under the bracket as much as the notes do; the
// brackets it holds do not count.
int64_t BarMarksTop(cPObjPoint &bar, int32_t x0, int32_t x1, int64_t floor) {
    auto *owner = dynamic_cast<cPObjOwnBase *>(&bar);
    const uint16_t slots = owner ? owner->GetChildSlots() : 0;
    for (uint16_t i = 0; i < slots; ++i) {
        cPObjPoint *m = owner->GetChild(i);
        if (!m || !m->IsVisible() || (m->GetTypeFlags(0) & kTypeEnding)) continue;
        const cRectangl box = BoxBesideEndings(*m);
        if (box.Right() < x0 || box.Left() > x1) continue;
        floor = std::min<int64_t>(floor, box.Top());
    }
    return floor;
}

// The highest a bracket over the measure from x0 to x1 may reach down to:
// above the staff's top line and above every symbol of the measure, a
// stem or a ledger-line note as much as a head, and a mark on its bar lines.
int32_t EndingFloor(cPObjOwnBase &staff, int32_t x0, int32_t x1) {
    int64_t floor = staff.GetY();
    const uint16_t slots = staff.GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i) {
        cPObjPoint *c = staff.GetChild(i);
        if (!c || !c->IsVisible()) continue;
        if (c->GetTypeFlags(0) & kTypeBar) {
            floor = BarMarksTop(*c, x0, x1, floor);
            continue;
        }
        if (c->GetX() < x0 || c->GetX() > x1) continue;
        floor = std::min<int64_t>(floor, BoxBesideEndings(*c).Top());
    }
    return int32_t(std::max<int64_t>(floor - kEndingClearance, INT32_MIN));
}

}  // namespace

void BaseBar::LayOutEnding(sCmdBarNum *record) {
    if (!record) return;
    auto *ending = dynamic_cast<RepeatEnding12 *>(FirstChildOfKind(0, kTypeEnding));
    cPObjOwnBase *staff = FindStaff();
    const int32_t state = record->endingState;
    if (ending && ending->GetTypeId() == RepeatDrawEnding::kClassId && EndsSequence(state)) {
        delete ending->Detach(0);
        ending = nullptr;
    }
    if (!ending && !EndsSequence(state)) ending = Adopt(std::make_unique<RepeatDrawEnding>(state));
    if (!ending) return;
    // The bracket is as high as its number.  Measured only here: numbering
    // the bars lays out every bar line, and few of them carry an ending.
    cPObjOwnBase *barOwner = FindOwner(0, 0);
    cPObjPoint *previous = barOwner ? PrevSibling(this, 0, kTypeBar, 0) : nullptr;
    int32_t h = 8, x0 = x;
    if (staff) {
        x0 = staff->GetContentLeft();
        cStaffServices *services = Staff();
        cRectangl *box = gCurrentScoreWindow && services
                             ? gCurrentScoreWindow->GetGlyphBox(u'1', services->GetPartNameFont())
                             : nullptr;
        if (box) h = box->Height() + 3;
    }
    if (ending->GetTypeId() == RepeatEnding12::kClassId) {
        record->endingStart = ending;
        record->endingState = kEndingMark;
        ending->SetKind(kEndingMark);
        ending->SetX(x);
        ending->SetSize(1, h);
        return;
    }
    auto *drawn = dynamic_cast<RepeatDrawEnding *>(ending);
    if (!drawn) return;
    const int32_t next = NextEndingState(state, IsRepeatEnd());
    record->endingState = next;
    auto *mark = dynamic_cast<RepeatEnding12 *>(record->endingStart);
    drawn->SetPartner(mark);
    drawn->SetKind(next);
    if (staff && mark) {
        // Every bracket keeps the height above its staff that the mark has
        // above its own.
        cPObjOwnBase *markStaff = mark->FindOwner(0, kTypeStaff);
        // Saturated: a damaged file may place the mark anywhere.
        drawn->SetY(Saturate(markStaff ? int64_t(staff->GetY()) + mark->GetY() - markStaff->GetY()
                                       : int64_t(staff->GetY()) - mark->GetHeight()));
    }
    drawn->SetX(previous ? previous->GetX() : x0);
    drawn->SetSize(Saturate(int64_t(x) - drawn->GetX() + 1), h);
    // A mark dropped on the staff would put the bracket and its number over
    // the lines and the notes: the bracket stands above them.
    if (staff) {
        const int32_t floor = EndingFloor(*staff, drawn->GetX(), x);
        if (int64_t(drawn->GetY()) + h > floor) drawn->SetY(Saturate(int64_t(floor) - h));
    }
}
