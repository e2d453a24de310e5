// Bar lines: edges and lines of each class, the measure step of the time
// layout, the export and transposition steps, bar numbering, the measure's
// members and the records of old and new files.
#include "notation/bar_lines.h"

#include <algorithm>
#include <cstdint>

#include "document/music_commands.h"
#include "foundation/ascii_file.h"
#include "foundation/binary_file.h"
#include "notation/repeats.h"
#include "platform/version_word.h"
#include "ui/graph_dvc.h"

int16_t gBarClassWord = int16_t(0x8000);
cPObjPoint *gPendingBar = nullptr;

namespace {

// Files from this version keep a bar line's members with it; older files
// hold the plain record of a sized symbol.
constexpr uint32_t kVersionBarMembers = 0x20A0F00;
// Files from this version carry the bar lines' class word.
constexpr uint32_t kVersionBarClassWord = 0x2010200;

// The controls of the spacing dialog that do not apply to bar lines.
constexpr uint32_t kExtraSpaceControl1 = 26730, kExtraSpaceControl2 = 26731;

constexpr int32_t kThickLineWidth = 3;
// Between two marks of one bar line, one lifted above the other.
constexpr int32_t kMarkGap = 2;

// One line of a bar line, from the staff's top line to its bottom line.
struct sBarStroke {
    int8_t dx;  // from the bar line's x
    bool thick;
};

enum : uint8_t { kNoDots = 0, kDotsAfter = 1, kDotsBefore = 2 };

// What a class draws and where its edges lie, relative to x.  The repeat
// dots are the staff's: after dotsAfterX, before dotsBeforeX.
struct sBarShape {
    int16_t id;
    int8_t left, right;
    bool repeatStart, repeatEnd;
    uint8_t strokeCount;
    sBarStroke strokes[2];
    uint8_t dots;
    int8_t dotsAfterX, dotsBeforeX;
};

constexpr sBarShape kBarShapes[] = {
    {Bar::kClassId, 0, 1, false, false, 1, {{0, false}, {0, false}}, kNoDots, 0, 0},
    {BarDouble::kClassId, 0, 3, false, false, 2, {{0, false}, {3, false}}, kNoDots, 0, 0},
    {BarLeftDouble::kClassId, 0, 5, false, false, 2, {{1, true}, {5, false}}, kNoDots, 0, 0},
    {BarRightDouble::kClassId, 0, 5, false, false, 2, {{0, false}, {4, true}}, kNoDots, 0, 0},
    {BarLeftRepeat::kClassId, 0, 9, true, false, 2, {{1, true}, {5, false}}, kDotsAfter, 5, 0},
    {BarRightRepeat::kClassId, -4, 5, false, true, 2, {{0, false}, {4, true}}, kDotsBefore, 0, 0},
    {BarDoubleRepeat::kClassId, -10, 9, true, true, 2, {{-3, true}, {2, true}}, kDotsAfter | kDotsBefore, 5, -6},
};

// The single bar's shape stands in for an id outside the family.
const sBarShape &ShapeOf(int16_t id) {
    for (const sBarShape &shape : kBarShapes)
        if (shape.id == id) return shape;
    return kBarShapes[0];
}

// What makes a measure of what stands before a bar line: anything but the
// staff's header (clef, key, time signature).
constexpr uint32_t kMeasureContent = ~uint32_t(kTypeClef | kTypeKey | kTypeTime);

// The first member that is an ending bracket; null without one.
cPObjPoint *EndingOf(cPObjOwnBase &bar) { return bar.FirstChildOfKind(0, kTypeEnding); }

// Whether the mark and everything it holds still stand within the range of
// a position once moved down by dy: a damaged file may put a member of a
// mark far from it.
bool MovesWithinRange(cPObjPoint &mark, int64_t dy) {
    const int64_t y = int64_t(mark.GetY()) + dy;
    if (y < INT32_MIN || y > INT32_MAX) return false;
    cPObjOwnBase *owner = AsOwner(&mark);
    const uint16_t slots = owner ? owner->GetChildSlots() : 0;
    for (uint16_t i = 0; i < slots; ++i)
        if (cPObjPoint *c = owner->GetChild(i); c && !MovesWithinRange(*c, dy)) return false;
    return true;
}

}  // namespace

BaseBar::BaseBar() {
    SetSize(2, GetHeight());
    gDocumentFlags |= kDocumentBarsChanged;
}

BaseBar::~BaseBar() {
    gDocumentFlags |= kDocumentBarsChanged;
    gPendingBar = nullptr;
    DeleteMeasureBlocks();
}

bool BaseBar::IsRepeatStart() { return ShapeOf(GetTypeId()).repeatStart; }
bool BaseBar::IsRepeatEnd() { return ShapeOf(GetTypeId()).repeatEnd; }

bool BaseBar::HoldsEndingMark() {
    cPObjPoint *ending = EndingOf(*this);
    return ending && ending->GetTypeId() == RepeatEnding12::kClassId;
}

std::vector<int16_t> BaseBar::MarksHeld() {
    std::vector<int16_t> held;
    if (HoldsEndingMark()) held.push_back(RepeatEnding12::kClassId);
    const uint16_t slots = GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i)
        if (const cPObjPoint *c = GetChild(i); c && Sign1::IsNavigationClass(c->GetTypeId()))
            held.push_back(c->GetTypeId());
    return held;
}

BaseBar::eReplayFrom BaseBar::ReplayFrom() {
    eReplayFrom from = IsRepeatEnd() ? eReplayFrom::kRepeatStart : eReplayFrom::kNone;
    const uint16_t slots = GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i) {
        const cPObjPoint *c = GetChild(i);
        const int16_t id = c ? c->GetTypeId() : int16_t(0);
        if (id == TextDC::kClassId || id == TextDCFine::kClassId || id == TextDCCoda::kClassId)
            return eReplayFrom::kScoreStart;
        if (id == TextDS::kClassId || id == TextDSFine::kClassId || id == TextDSCoda::kClassId)
            from = eReplayFrom::kSegno;
    }
    return from;
}

bool BaseBar::StartsReplayFrom(eReplayFrom from) {
    if (from == eReplayFrom::kRepeatStart) return IsRepeatStart();
    return from == eReplayFrom::kSegno && (FirstChildOfKind(Sign1::kClassId, 0) || FirstChildOfKind(Sign2::kClassId, 0));
}

cPObjOwnBase *BaseBar::FindStaff() const { return FindOwner(0, kTypeStaff); }

cStaffServices *BaseBar::Staff() const { return ServicesOfStaff(FindStaff()); }

// ---- Geometry ----------------------------------------------------------------------

int32_t BaseBar::GetLeft() {
    const sBarShape &shape = ShapeOf(GetTypeId());
    // The scaled left edge, x itself for the width of 2.
    return ScaledObject::GetLeft() + shape.left;
}

int32_t BaseBar::GetRight() { return x + ShapeOf(GetTypeId()).right; }

int32_t BaseBar::GetTop() {
    cStaffServices *staff = Staff();
    int32_t other = staff ? staff->GetTopLineY() : y;
    if (staff && barNumber != kNoBarNumber)
        if (cRectangl *rect = staff->GetBarNumberRect(barNumber, x)) other = rect->Top();
    return std::min(ScaledObject::GetTop(), other);
}

int32_t BaseBar::GetBottom() {
    cStaffServices *staff = Staff();
    return staff ? staff->GetBottomLineY() : y;
}

int32_t BaseBar::GetHandleY() {
    cStaffServices *staff = Staff();
    return staff ? staff->GetTopLineY() : y;
}

cRectangl *BaseBar::GetBounds() {
    cRectangl bounds = *cPObjGroup::GetBounds();
    cStaffServices *staff = barNumber != kNoBarNumber ? Staff() : nullptr;
    if (cRectangl *number = staff ? staff->GetBarNumberRect(barNumber, x) : nullptr) bounds.Union(*number);
    return cRectangl::TempCopy(bounds);
}

int32_t BaseBar::HitTest(int32_t px, int32_t py) {
    return GetLeft() - 2 <= px && px <= GetRight() + 2 && GetTop() <= py && py <= GetBottom() ? 1 : 0;
}

// ---- Editing ---------------------------------------------------------------------

bool BaseBar::OnInsert() {
    cStaffServices *staff = Staff();
    if (!staff) return false;
    y = staff->GetTopLineY();
    gDocumentFlags |= kDocumentBarsChanged;
    return true;
}

bool BaseBar::AddToMeasureAt(cPObjPoint *symbol, cPObjOwnBase *staff) {
    if (!symbol || !staff) return false;
    // A bracket is made and deleted by the bar numbering alone, from the
    // mark that opens its ending: one placed on its own would be deleted by
    // the next numbering under whoever placed it (in a system, before the
    // placing returns).
    if (symbol->GetTypeId() == RepeatDrawEnding::kClassId) return false;
    cPObjPoint *found = staff->FindInsertPosition(symbol->GetX(), symbol->GetY(), 0, kTypeBar, kInsertByX);
    auto *bar = dynamic_cast<BaseBar *>(found);
    if (!bar) return false;
    const bool inserted = bar->InsertChild(symbol);
    if (inserted) bar->StandClearOfMarks(*symbol);
    gDocumentFlags |= kDocumentBarsChanged;
    return inserted;
}

void BaseBar::StandClearOfMarks(cPObjPoint &mark) {
    // Only what is drawn meets: the ending's anchor and its brackets are
    // laid out by the bar numbering.
    if (mark.GetTypeFlags(0) & kTypeEnding) return;
    const uint16_t slots = GetChildSlots();
    // Each step moves the mark off one it meets, to the side of it where
    // the mark was put; a bar line's marks are few, so as many steps as it
    // has marks find a place clear of them all.
    for (uint16_t step = 0; step <= slots; ++step) {
        const cRectangl box = *mark.GetBounds();
        int64_t dy = 0;
        for (uint16_t i = 0; i < slots && dy == 0; ++i) {
            cPObjPoint *other = GetChild(i);
            if (!other || other == &mark || (other->GetTypeFlags(0) & kTypeEnding) || !other->IsVisible()) continue;
            const cRectangl held = *other->GetBounds();
            if (box.Right() < held.Left() || held.Right() < box.Left() || box.Bottom() < held.Top() ||
                held.Bottom() < box.Top())
                continue;
            // The side of the point where it was put (its hot spot), not of
            // its box: a glyph hangs above or below that point.
            const bool below = 2 * int64_t(mark.GetY()) > int64_t(held.Top()) + held.Bottom();
            dy = below ? int64_t(held.Bottom()) + kMarkGap - box.Top() : int64_t(held.Top()) - kMarkGap - box.Bottom();
        }
        if (dy == 0 || dy < INT32_MIN || dy > INT32_MAX || !MovesWithinRange(mark, dy)) return;
        mark.MoveXY(0, int32_t(dy));
    }
}

void BaseBar::KeepMarksLeftOf(int32_t right) {
    // Gathered first: a mark moved is put back in the order by x.
    std::vector<std::pair<cPObjPoint *, int64_t>> over;
    const uint16_t slots = GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i) {
        cPObjPoint *mark = GetChild(i);
        // An ending's bracket is laid out by the bar numbering.
        if (!mark || (mark->GetTypeFlags(0) & kTypeEnding) || !mark->IsVisible()) continue;
        if (const int64_t by = int64_t(mark->GetBounds()->Right()) - right; by > 0) over.emplace_back(mark, by);
    }
    for (auto [mark, by] : over) {
        mark->MoveXY(Saturate(-by), 0);
        SetInsertHint(FindChildIndex(mark));
        mark->ReinsertInOwner();
        SetInsertHint(-1);
        StandClearOfMarks(*mark);
    }
}

tStatus BaseBar::SupportsControl(uint32_t controlId) {
    return controlId == kExtraSpaceControl1 || controlId == kExtraSpaceControl2 ? 0 : kFailed;
}

// ---- Commands ----------------------------------------------------------------------

tStatus BaseBar::OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) {
    switch (commandId) {
    case kCmdImportText:
        if (MaskVersion(gFileVersion) >= kVersionBarMembers) break;
        return MatchesMask(mask) >= 0 ? ImportText(static_cast<sCmdImpAsc *>(record)) : 0;
    case kCmdCondense:
        // The members keep their places: only the bar line is re-spaced.
        return cPObjBase::OnCommand(commandId, mask, record);
    case kCmdExport:
    case kCmdTranspose:
    case kCmdBarNumbers:
        // The bar line's own step comes first (at a bar line the measure's
        // accidentals end before its signs are exported); its answer is not
        // the command's.
        if (MatchesMask(mask) < 0) break;
        if (commandId == kCmdExport) {
            OnExport(static_cast<sCmdExport *>(record));
            const tStatus members = cPObjGroup::OnCommand(commandId, mask, record);
            return ActForSystemMarks(mask, static_cast<sCmdExport *>(record)) == 1 ? 1 : members;
        }
        if (commandId == kCmdTranspose)
            OnTranspose(static_cast<sCmdTranspose *>(record));
        else
            OnNumberBars(static_cast<sCmdBarNum *>(record));
        break;
    default: break;
    }
    return cPObjGroup::OnCommand(commandId, mask, record);
}

tStatus BaseBar::Condense(sCmdCondense *record) {
    if (cPObjPoint *ending = EndingOf(*this)) {
        ending->SetX(x);
        if (auto *scaled = dynamic_cast<ScaledObject *>(ending)) scaled->SetSize(1, 8);
        gDocumentFlags |= kDocumentBarsChanged;
    }
    const bool along = record && record->gapX != kFailed;
    // The bar lines of one column close one measure in every staff of a
    // system (and the system's own): each stands where the one placed
    // before it stands, not the room that one keeps after it further on.
    if (along && JoinsLastColumn(*record)) record->lastX -= record->roomAfter;
    const tStatus result = cPObjBase::Condense(record);
    if (along) {
        record->lastX += kSpaceAfter;
        record->roomAfter = kSpaceAfter;
    }
    return result;
}

// ---- Music layer -------------------------------------------------------------------

void BaseBar::LayoutTime(cPObjBase *, int32_t, uint8_t advance) {
    if (advance) {
        // The next end is absolute: an upbeat shorter than a measure gives
        // the next measure its true start, and from then on every bar line
        // moves on by one measure, whatever its measure's notes add up to.
        const uint32_t next = uint32_t(GetNextEndTime());
        const uint32_t length = uint32_t(gMusicState.measureLength);
        gMusicState.SetMeasureStart(int32_t(uint32_t(gMusicState.measureStart) + std::min(next, length)));
    }
    gMusicState.accidentals.Clear();
}

tStatus BaseBar::OnExport(sCmdExport *record) {
    gMusicState.accidentals.Clear();
    if (record && OpensEnding(*record)) {
        record->stopObject = this;
        sMusicState end = gMusicState;
        // The end of the measure: a time on a measure boundary moves on by
        // a whole measure.  A measure of no length has no end to move to.
        const uint32_t t = uint32_t(end.currentTime), length = uint32_t(end.measureLength);
        if (length != 0) end.SetCurrentTime(int32_t(t + length - t % length));
        record->states[sCmdExport::kAtEndingEnd] = end;
    }
    return 0;
}

int32_t BaseBar::MeasureClosed() {
    cPObjOwnBase *owner = FindOwner(0, 0);
    if (!owner) return 0;
    int32_t measure = 0;
    bool music = false;
    const uint16_t slots = owner->GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i) {
        cPObjPoint *c = owner->GetChild(i);
        if (!c) continue;
        if (music && IsBarLine(c)) ++measure;
        if (c == this) return music ? measure : 0;
        if (c->GetTypeFlags(0) & kMeasureContent) music = true;
    }
    return 0;
}

namespace {

// Whether the bar line stands in a staff of a system, where the marks
// over the system reach it.  The system's own bar lines are passed by
// every staff: their marks are their own.
bool ReachedBySystemMarks(BaseBar &bar, const cMusicBase::sCmdExport &record) {
    if (record.systemMarks.empty()) return false;
    cPObjOwnBase *staff = bar.FindOwner(0, 0);
    return staff && staff->FindOwner(0, kTypeStaff);
}

}  // namespace

bool BaseBar::OpensEnding(const sCmdExport &record) {
    if (HoldsEndingMark()) return true;
    if (!ReachedBySystemMarks(*this, record)) return false;
    // A mark on another staff of the system, on the bar line that closes
    // the same measure there.
    const int32_t measure = MeasureClosed();
    return std::any_of(record.systemMarks.begin(), record.systemMarks.end(), [&](const sCmdExport::sSystemMark &m) {
        return m.measure == measure && m.classId == RepeatEnding12::kClassId;
    });
}

tStatus BaseBar::ActForSystemMarks(sCommandMask *mask, sCmdExport *record) {
    if (!record || !ReachedBySystemMarks(*this, *record)) return 0;
    const int32_t measure = MeasureClosed();
    // Each class acts once here, and not at all where the bar line holds
    // it: its own mark has acted already.
    std::vector<int16_t> acted = MarksHeld();
    for (const sCmdExport::sSystemMark &mark : record->systemMarks) {
        // A walk ended or stopped at this bar line meets none of its marks.
        if (mask && mask->flags == kMaskPassOver) return 0;
        if (mark.measure != measure || !Sign1::IsNavigationClass(mark.classId) ||
            std::find(acted.begin(), acted.end(), mark.classId) != acted.end())
            continue;
        acted.push_back(mark.classId);
        if (Sign1::ActOn(mark.classId, *this, record) == 1) {
            if (mask) mask->SetFlags(kMaskPassOver);
            return 1;
        }
    }
    return 0;
}

tStatus BaseBar::OnTranspose(sCmdTranspose *record) {
    if (record) record->NewMeasure();
    return 0;
}

tStatus BaseBar::OnNumberBars(sCmdBarNum *record) {
    if (!record) return 0;
    // Only a bar line after music counts: the staff's header (clef, key,
    // time signature) and unmarked symbols before it do not make a measure.
    if (PrevSibling(this, 0, kMeasureContent, 0)) {
        ++record->first;
        barNumber = kNoBarNumber;
        if (record->staffShown == 0) {
            barNumber = int16_t(record->first);
            record->staffShown = record->first;
        }
    }
    LayOutEnding(record);
    return 0;
}

// ---- Drawing -------------------------------------------------------------------------

cPObjPoint *BaseBar::Draw() {
    cGraphDvc *w = gCurrentScoreWindow;
    if (!w) {
        ErrorInvalidDevice();
        return this;
    }
    if (gDrawBudget == 0) return this;
    --gDrawBudget;
    cStaffServices *staff = Staff();
    if (staff && barNumber != kNoBarNumber) staff->DrawBarNumber(barNumber, x);
    cPObjGroup::Draw();
    const sBarShape &shape = ShapeOf(GetTypeId());
    const int32_t top = staff ? staff->GetTopLineY() : y;
    const int32_t bottom = GetBottom();
    for (int32_t i = 0; i < shape.strokeCount; ++i) {
        const sBarStroke &stroke = shape.strokes[i];
        const int32_t lx = x + stroke.dx;
        if (stroke.thick) {
            const int32_t previous = w->SetLineWidth(kThickLineWidth);
            w->DrawLine(lx, top, lx, bottom);
            w->SetLineWidth(previous);
        } else {
            w->DrawLine(lx, top, lx, bottom);
        }
    }
    if (staff && (shape.dots & kDotsAfter)) staff->DrawRepeatDotsAfter(x + shape.dotsAfterX);
    if (staff && (shape.dots & kDotsBefore)) staff->DrawRepeatDotsBefore(x + shape.dotsBeforeX);
    return this;
}

// ---- Storage ------------------------------------------------------------------------

tStatus BaseBar::ImportText(sCmdImpAsc *record) {
    if (MaskVersion(gFileVersion) < kVersionBarMembers) return ScaledObject::ImportText(record);
    return cPObjGroup::ImportText(record);
}

tStatus BaseBar::LoadBinary(cBinaryFileBase *file, uint16_t size) {
    if (MaskVersion(gFileVersion) >= kVersionBarMembers) return cPObjGroup::LoadBinary(file, size);
    if (!file) return kFailed;
    // The plain record of an older file: its reader (expecting an owner)
    // does not move past what this one leaves, so the record ends here.
    const uint32_t start = file->GetPosition();
    const tStatus result = ScaledObject::LoadBinary(file, size);
    if (result < 0) return result;
    if (MaskVersion(gFileVersion) >= kVersionPositions32) {
        if (file->GetPosition() - start > size) {
            ErrorInvalidStream();
            return kFailed;
        }
        file->Seek(start + size);
    }
    return 0;
}

int32_t BaseBar::LoadClassData(cBinaryFileBase *file, int32_t size) {
    if (MaskVersion(gFileVersion) < kVersionBarClassWord) return 0;
    uint16_t word = 0;
    if (!file || size < 2 || file->ReadU16(word) < 0) return kFailed;
    gBarClassWord = int16_t(word);
    return 0;
}

void BaseBar::SaveClassData(cBinaryFileBase *file) {
    if (file) file->WriteU16(uint16_t(gBarClassWord));
}

void BaseBar::ExportClassData(std::ostream &stream) { stream << " = " << gBarClassWord; }

tStatus BaseBar::ImportClassData(cAsciiFile &in, const sClassLineNumbers &) {
    in.Expect(u"=");
    // Written signed; a word written by hand as its unsigned value is the same word.
    const int32_t word = in.ReadIntWithin(INT16_MIN, UINT16_MAX);
    if (in.GetErrorLatch() != 0) return in.GetErrorLatch();
    gBarClassWord = int16_t(uint16_t(word));
    return 0;
}
