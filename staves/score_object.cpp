#include "staves/score_object.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "document/commands.h"
#include "document/guarded_edit.h"
#include "document/music_commands.h"
#include "document/page_breaks.h"
#include "document/shape_images.h"
#include "document/symbol_tags.h"
#include "document/undo_list.h"
#include "foundation/ascii_file.h"
#include "foundation/binary_file.h"
#include "foundation/path_names.h"
#include "midi/midi_file.h"
#include "midi/music_track_csv.h"
#include "notation/bar_lines.h"
#include "notation/clefs.h"
#include "notation/two_ended.h"
#include "platform/crash_report.h"
#include "platform/version_word.h"
#include "staves/part_templates.h"
#include "staves/spacing_run.h"
#include "staves/staff.h"
#include "ui/disp_dvc.h"
#include "ui/graph_dvc.h"
#include "ui/music_font_metrics.h"

namespace {

// The score's record by the version word of the file: the tempo was added
// behind the document's record, then moved in front of it, and the
// play-repeats switch came last.
constexpr uint32_t kVersionTempoBehind = 0x1040000;
constexpr uint32_t kVersionTempoInFront = 0x1050000;
constexpr uint32_t kVersionPlayRepeats = 0x20A0C00;

// Files of the "Vesterin" format begin with this line.  They come from a
// newer program than any version word of ours says.
constexpr char kForeignHeader[] = "Vesterin\r\n";
constexpr uint32_t kForeignHeaderLength = sizeof kForeignHeader - 1;
constexpr uint32_t kNewerThanAnyVersion = 0xFFFFFF00;


bool ReadTempo(cBinaryFileBase *file, uint16_t &tempo) {
    uint8_t b[2] = {};
    if (!cPObjBase::ReadBytes(file, b, 2)) return false;
    const uint16_t value = uint16_t(b[0] | b[1] << 8);
    // A tempo of 0 would stop the music (and divide the beat length by zero).
    tempo = value ? value : ScoreObject::kDefaultTempo;
    return true;
}

bool ReadRepeats(cBinaryFileBase *file, int32_t &repeats) {
    uint8_t b[4] = {};
    if (!cPObjBase::ReadBytes(file, b, 4)) return false;
    repeats = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return true;
}

// A system made to continue another goes in where it is put: it is no staff
// dropped over a system, and the systems need not be looked at.
bool ContinuesASystem(cPObjPoint *child) {
    auto *staff = dynamic_cast<cStaffBase *>(child);
    return staff && staff->Continues();
}

}  // namespace

ScoreObject::ScoreObject(cViewPortBase *window) : lcSymbolClass<ScoreObject, cMusicBase::kScoreTypeId, PointWindowObject>(window) {
    gScoreStaffFlags = 0;
}

ScoreObject::~ScoreObject() {
    BaseBar::DeleteMeasureBlocks();
    DeleteBlockMarks();
    endTimes.Clear();
}

ScoreObject *ScoreObject::Current() { return dynamic_cast<ScoreObject *>(gCurrentDocument); }

std::unique_ptr<PointWindowObject::sWalkKept> ScoreObject::KeepForWalk() {
    struct sNewStaffDefaults : sWalkKept {
        int16_t clef = gStaffDefaultClef;
        int16_t key = gStaffDefaultKey;
        uint16_t time = gStaffDefaultTime;
        ~sNewStaffDefaults() override {
            gStaffDefaultClef = clef;
            gStaffDefaultKey = key;
            gStaffDefaultTime = time;
        }
    };
    return std::make_unique<sNewStaffDefaults>();
}

// The lines are kept from the top down: each staff continues one settled
// before it, so one pass settles them all.  The walk only reads: the
// running context and the defaults of new staffs stay as they were.
void ScoreObject::SettleStaffStarts() {
    const auto kept = KeepForWalk();
    const sMusicState running = gMusicState;
    for (uint16_t i = 0; i < GetChildSlots(); ++i) {
        cPObjPoint *line = GetChild(i);
        if (auto *staff = dynamic_cast<StaffObject *>(line)) staff->ContinueMeterOfMusicBefore();
        auto *system = dynamic_cast<cMObjBrace *>(line);
        for (uint16_t k = 0; system && k < system->GetChildSlots(); ++k)
            if (auto *staff = dynamic_cast<StaffObject *>(system->GetChild(k))) staff->ContinueMeterOfMusicBefore();
    }
    gMusicState = running;
}

// ---- Files -----------------------------------------------------------------------

tStatus ScoreObject::LoadFile(const char16_t *path) {
    if (cMidiImport::IsMidiPath(path)) {
        // A Standard MIDI File is built into a score at the resolution its
        // notes need; the score window asks the user instead and shows what
        // the import reports.
        cMidiImport import(path);
        return LoadMidi(import, import.Proposal()).result;
    }
    const tStatus result = PointWindowObject::LoadFile(path);
    // The work brought back from an error report after a crash is in no
    // score file yet: New, Open and Exit must ask before they drop it.  It
    // goes back under the name it had, so that Save writes where the user's
    // score lives, never beside the report in the data folder.
    if (result >= 0 && NamesErrorReport(path)) {
        gDocumentFlags |= kDocumentModified;
        SetFileName(GetWrittenName().empty() ? kNewScoreName : GetWrittenName().c_str());
    }
    // Numbering the bars walks the staffs: it leaves the class settings as
    // the file stated them.
    const auto kept = KeepForWalk();
    RenumberBars();
    return result;
}

tStatus ScoreObject::CheckHeader(const uint8_t *header, uint32_t length) {
    if (header && length >= kForeignHeaderLength && std::memcmp(header, kForeignHeader, kForeignHeaderLength) == 0) {
        // The reader puts the version back when the header is refused.
        gFileVersion = kNewerThanAnyVersion;
        VersionAlert();
        return kFailed;
    }
    return PointWindowObject::CheckHeader(header, length);
}

namespace {

// Farther than any place the score file holds: only a damaged file (or a
// hand-edited text form) puts a staff this far from its own music.
constexpr int64_t kFarFromItsMusic = 0x8000000;

// A staff stored that far from every one of its members goes to its
// highest member.  Left where it was, re-spacing would carry its music
// along by the distance when measures move to another staff, past the end
// of the coordinates.
void PutStaffAtItsMusic(cStaffBase &staff) {
    int64_t top = INT64_MAX, bottom = INT64_MIN;
    const int64_t at = staff.GetY();
    const uint16_t slots = staff.GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i) {
        cPObjPoint *c = staff.GetChild(i);
        if (!c || IsStaffFamily(c)) continue;
        top = std::min<int64_t>(top, c->GetY());
        bottom = std::max<int64_t>(bottom, c->GetY());
        // Near its music once one member stands no farther below it and one
        // no farther above it: the staff stays, whatever the others say.
        // An opened score asks this of every staff: the walk ends at the
        // first member, not at the last.
        if (top <= at + kFarFromItsMusic && bottom >= at - kFarFromItsMusic) return;
    }
    if (top > bottom) return;
    // The staff alone moves: its members stay where the file put them.
    staff.cPObjBase::SetY(int32_t(top));
    // What the members drew from the old place (ledger lines up to the
    // staff) is worked out again.
    for (uint16_t i = 0; i < slots; ++i)
        if (cPObjPoint *c = staff.GetChild(i)) c->Recalculate();
    staff.Recalculate();
    staff.ReinsertInOwner();
}

// Every staff of the score, of its systems too, stands at its music.  Done
// before the loaded score hears of it, while no list is being walked: a
// staff put back sorts into its place among the others.
void PutStaffsAtTheirMusic(cPObjOwnBase &score) {
    std::vector<cStaffBase *> staffs;
    for (uint16_t i = 0; i < score.GetChildSlots(); ++i) {
        auto *staff = dynamic_cast<cStaffBase *>(score.GetChild(i));
        if (!staff || !IsStaffFamily(staff)) continue;
        staffs.push_back(staff);
        for (uint16_t k = 0; k < staff->GetChildSlots(); ++k)
            if (auto *inner = AsStaffFamily(staff->GetChild(k)))
                staffs.push_back(inner);
    }
    for (cStaffBase *staff : staffs) PutStaffAtItsMusic(*staff);
}

}  // namespace

tStatus ScoreObject::OnLoaded(sCmdLoaded *record) {
    // The ends of ties, beams, tuplets and grace-note groups find each other
    // once the whole file is read, whatever order it stored them in, and
    // before any symbol hears that the score is loaded.
    cDblEnd::JoinFileEnds();
    PutStaffsAtTheirMusic(*this);
    // The staffs go to their parts' margins once the groups are joined: a
    // link the file placed apart from its group moves with it.
    if (templatesPending) {
        templatesPending = false;
        ApplyStaffVisibility();
    }
    PointWindowObject::OnLoaded(record);
    cGraphDvc *window = Window();
    if (!window) return 0;
    const uint16_t font = window->FindFont(kMusicFontFace, kMusicFontHeight, 0);
    // The G clef's picture hands the font on to every glyph picture.
    if (auto *clef = dynamic_cast<cShapeBmpFont *>(cShapeImg::FindForClass(kDefaultClefId)))
        clef->SetMusicFont(font, window);
    return 0;
}

tStatus ScoreObject::OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) {
    const tStatus result = PointWindowObject::OnCommand(commandId, mask, record);
    if (commandId == kCmdLoaded) cDblEnd::PlaceLinksOutsideStaffs(*this);
    return result;
}

uint16_t ScoreObject::DataSize() { return uint16_t(PointWindowObject::DataSize() + 6); }

tStatus ScoreObject::SaveBinary(sCmdFileSave *record) {
    cBinaryFileBase *file = record ? record->file : nullptr;
    if (file && (file->WriteU32(uint32_t(playRepeats)) < 0 || file->WriteU16(tempo) < 0)) return kFailed;
    return PointWindowObject::SaveBinary(record);
}

tStatus ScoreObject::LoadBinary(cBinaryFileBase *file, uint16_t size) {
    templatesPending = false;
    tempo = kDefaultTempo;
    playRepeats = 1;
    const uint32_t version = MaskVersion(gFileVersion);
    if (version >= kVersionPlayRepeats && !ReadRepeats(file, playRepeats)) return kFailed;
    if (version >= kVersionTempoInFront && !ReadTempo(file, tempo)) return kFailed;
    const tStatus result = PointWindowObject::LoadBinary(file, size);
    if (result < 0) return result;
    if (version >= kVersionTempoBehind && version < kVersionTempoInFront && !ReadTempo(file, tempo)) return kFailed;
    templatesPending = true;
    return result;
}

tStatus ScoreObject::ExportText(sCmdExpAsc *record) {
    const tStatus result = PointWindowObject::ExportText(record);
    if (result < 0 || !record || !record->output) return result;
    *record->output << " = " << tempo << ", " << playRepeats;
    return result;
}

tStatus ScoreObject::ImportText(sCmdImpAsc *record) {
    templatesPending = false;
    tempo = kDefaultTempo;
    playRepeats = 1;
    const tStatus result = PointWindowObject::ImportText(record);
    if (result < 0 || !record || !record->input) return result;
    // A text form's staffs take their parts' margins as a score file's do:
    // saved in either form, the score opens with its staffs where the first
    // opening put them.
    templatesPending = true;
    cAsciiFile &in = *record->input;
    if (in.GetErrorLatch() != 0 || in.PeekAfterWhiteSpace() != '=' || in.Expect(u"=") != 0)
        return in.GetErrorLatch();
    const int32_t readTempo = in.ReadInt();
    if (in.GetErrorLatch() == 0) tempo = readTempo > 0 && readTempo <= 0xFFFF ? uint16_t(readTempo) : kDefaultTempo;
    if (MaskVersion(gFileVersion) >= kVersionPlayRepeats && in.GetErrorLatch() == 0 && in.Expect(u",") == 0) {
        const int32_t repeats = in.ReadInt();
        if (in.GetErrorLatch() == 0) playRepeats = repeats;
    }
    return in.GetErrorLatch();
}

// ---- The staffs -------------------------------------------------------------------

int32_t ScoreObject::AddStaff(cStaffBase *staff) {
    if (!staff) return 0;
    staff->ClearStaffs();
    staff->PlaceIn(this, staff->GetX(), kFirstStaffY);
    InsertChild(staff);
    gDocumentFlags = 0;
    return 0;
}

void ScoreObject::ApplyStaffVisibility() {
    cStaffBase::ApplyTemplateZoom();
    // Every staff that moves or takes its part's width is drawn again with
    // the window as a whole: each one's own area is a walk over its music,
    // and an opened score has all its staffs take their parts' margins.
    const cRedrawHold hold(this);
    SendStaffHide(this, cMusicBase::sCmdStfHide::kApplyTemplate);
}

void ScoreObject::HilightObject(cPObjPoint *symbol) {
    if (symbol) symbol->Hilight();
}

int32_t ScoreObject::UpdateBarNumbers() {
    if (gDocumentFlags & kDocumentBarsChanged) RenumberBars();
    return 0;
}

void ScoreObject::RenumberBars() { cMusicBase::NumberBars(this, nullptr); }

// ---- Owner operations -----------------------------------------------------------

bool ScoreObject::HasBrace() { return FirstChildOfKind(kBraceId, 0) != nullptr; }

cPObjPoint *ScoreObject::FindAt(int32_t px, int32_t py, int16_t classId) {
    return FindInsertPosition(px, py, classId, 0, 0);
}

bool ScoreObject::InsertChild(cPObjPoint *child) {
    if (!child || child == this) return false;
    if (ContinuesASystem(child)) return PointWindowObject::InsertChild(child);
    if (GetChildCount() == 0) gScoreStaffFlags = 0;
    const int16_t id = child->GetTypeId();
    if (id == kBraceId) gScoreStaffFlags |= kScoreHasBrace;
    const bool isStaff = id == kStaffId;
    const bool hasBrace = HasBrace();
    if (id == kBraceId || (child->GetTypeFlags(0) & kTypePageBreak) || (isStaff && !hasBrace))
        return PointWindowObject::InsertChild(child);

    const int32_t px = child->GetX(), py = child->GetY();
    if (isStaff) {
        cPObjPoint *brace = hasBrace ? FindAt(px, py, kBraceId) : nullptr;
        // A staff let go above a system, its lines reaching over the
        // system's top staff, is over the system its bottom reaches.
        if (brace == nullptr ? hasBrace : child->TestRect(*brace->GetBounds(), kRectOverlaps) != 0)
            if (cPObjPoint *under = FindAt(px, child->GetBottom(), kBraceId)) brace = under;
        // A staff dropped over a system becomes one of its staffs, and the
        // systems below make room for it.
        if (brace) {
            const cRectangl braceBounds = *brace->GetBounds();
            if (child->TestRect(braceBounds, kRectOverlaps) == 0)
                if (auto *system = dynamic_cast<cMObjBrace *>(brace)) {
                    std::vector<std::pair<cPObjPoint *, int32_t>> movedDown;
                    if (!system->InsertDroppedStaff(dynamic_cast<cStaffBase *>(child), &movedDown)) return false;
                    MakeRoomBelow(*system, braceBounds.Bottom());
                    // Ctrl+Z puts the system's own staffs back up as well.
                    roomMade.insert(roomMade.end(), movedDown.begin(), movedDown.end());
                    return true;
                }
        }
        return PointWindowObject::InsertChild(child);
    }
    auto *owner = dynamic_cast<cPObjOwnBase *>(HolderAt(px, py));
    return owner && owner->InsertChild(child);
}

cPObjPoint *ScoreObject::HolderAt(int32_t px, int32_t py) {
    cPObjPoint *target = FindAt(px, py, kStaffId);
    cPObjPoint *brace = HasBrace() ? FindAt(px, py, kBraceId) : nullptr;
    if (brace) {
        // Between a system's bottom staff and the next system's top staff
        // the nearer one in y takes the symbol: the system is measured from
        // its bottom when the staff lies below its top.
        const int32_t reference = target && target->GetY() > brace->GetY() ? brace->GetY() + brace->GetHeight()
                                                                            : brace->GetY();
        if (!target || std::abs(int64_t(reference) - py) < std::abs(int64_t(target->GetY()) - py)) target = brace;
    }
    return target;
}

void ScoreObject::MakeRoomBelow(cPObjPoint &system, int32_t oldBottom) {
    roomMade.clear();
    const int64_t grown = int64_t(system.GetBounds()->Bottom()) - oldBottom;
    if (grown <= 0 || grown > INT32_MAX) return;
    // What stood below the system keeps its distance from the system's new
    // bottom, as the staves box of Format > Spacing stacks them.
    const int32_t from = FindChildIndex(&system);
    for (uint16_t i = uint16_t(std::max(from + 1, 0)); from >= 0 && i < GetChildSlots(); ++i) {
        cPObjPoint *c = GetChild(i);
        if (!c || c->GetTop() <= oldBottom) continue;
        c->InvalidateBefore();
        c->MoveXY(0, int32_t(grown));
        c->InvalidateAfter();
        roomMade.push_back({c, int32_t(grown)});
    }
    if (!roomMade.empty()) gDocumentFlags |= kDocumentNeedsPagination;
}

cPObjPoint *ScoreObject::AddObject(cEditSession &session, cPObjPoint *obj, int32_t px, int32_t py,
                                   int32_t dragKind) {
    auto *made = dragKind == kDragNew && obj && obj->GetTypeId() == kStaffId ? dynamic_cast<StaffObject *>(obj) : nullptr;
    if (made && made->GetChildCount() == 0) {
        // The children are kept by y: the last staff of the part above the
        // new staff's place is the one it continues.
        StaffObject *same = nullptr;
        auto consider = [&](cPObjPoint *c) {
            auto *staff = c && c->GetTypeId() == kStaffId ? dynamic_cast<StaffObject *>(c) : nullptr;
            if (staff && staff->GetTemplateIndex() == made->GetTemplateIndex()) same = staff;
        };
        for (uint16_t i = 0; i < GetChildSlots(); ++i) {
            cPObjPoint *c = GetChild(i);
            if (!c || c->GetY() > py) continue;
            consider(c);
            if (auto *system = c->GetTypeId() == kBraceId ? dynamic_cast<cMObjBrace *>(c) : nullptr)
                for (uint16_t k = 0; k < system->GetChildSlots(); ++k) consider(system->GetChild(k));
        }
        int16_t clef = kDefaultClefId;
        if (same) {
            same->RunContext(0x7FFFFFFF, -1, nullptr);
            if (gMusicState.clef) clef = gMusicState.clef;
        }
        made->SetStartClef(made->ClefForPart(clef));
    }
    roomMade.clear();
    cPObjPoint *placed = PointWindowObject::AddObject(session, obj, px, py, dragKind);
    // Ctrl+Z takes the staff out and puts the systems below back up.
    if (auto &undo = session.undo; placed && placed == obj && undo)
        for (const auto &[moved, dy] : roomMade) undo->RecordMovedAlong(obj, moved, dy);
    roomMade.clear();
    // New staffs take the clef and key of the staff the user last placed a
    // symbol on; looking along a staff leaves them (StartContext).
    if (placed && placed->GetTypeId() != kStaffId)
        if (auto *on = dynamic_cast<StaffObject *>(placed->FindOwner(kStaffId, 0))) {
            on->SetDefaultClef(on->GetStartClef());
            on->SetDefaultKey(on->GetStartKey());
        }
    return placed;
}

bool ScoreObject::AddChild(cPObjPoint *child) {
    if (!child) return false;
    if (child->GetTypeId() == kBraceId) gScoreStaffFlags |= kScoreHasBrace;
    auto *staff = child->GetTypeId() == kStaffId ? dynamic_cast<cPObjOwnBase *>(child) : nullptr;
    if (staff && staff->GetChildCount() == 0 && !ContinuesASystem(child) && HasBrace()) {
        auto *brace = dynamic_cast<cPObjOwnBase *>(FindAt(child->GetX(), child->GetY(), kBraceId));
        if (brace) {
            const cRectangl braceBounds = *brace->GetBounds();
            if (child->TestRect(braceBounds, kRectOverlaps) == 0) {
                brace->InvalidateBefore();
                child->InvalidateBefore();
                child->SetOwner(brace);
                const bool added = brace->AddChild(child);
                brace->Recalculate();
                brace->InvalidateAfter();
                return added;
            }
        }
    }
    return PointWindowObject::AddChild(child);
}

void ScoreObject::Clear(int32_t mode) {
    ClearSelection(0, 0);
    // The marks a selected bar line keeps over its measures go first, while
    // what they mark is still there: a system's bar line would otherwise
    // take its marks along after the staffs they name had gone.
    BaseBar::DeleteMeasureBlocks();
    PointWindowObject::Clear(mode);
    gScoreStaffFlags = 0;
}

cPObjPoint *ScoreObject::RemoveChild(cPObjPoint *child) {
    cPObjPoint *removed = PointWindowObject::RemoveChild(child);
    if (child && child->GetTypeId() == kBraceId && !HasBrace()) gScoreStaffFlags = 0;
    return removed;
}

tStatus ScoreObject::CondenseChild(int16_t commandId, sCommandMask *mask, sCmdCondense *record, cPObjPoint *child,
                                   cPObjPoint *previous, void **state, bool vertical) {
    // A gap below nothing would lay a system over the one before it (and a
    // staff over the one above it in its system): they stay clear of each
    // other.
    const int32_t gapY = record->gapY == kFailed ? kFailed : std::max(record->gapY, kLeastStackGap);
    return record->InPhase(vertical ? kFailed : record->gapX, vertical ? gapY : kFailed, [&](sCmdCondense &phase) {
        return PointWindowObject::CommandToChild(commandId, mask, &phase, child, previous, state);
    });
}

tStatus ScoreObject::CommandToChild(int16_t commandId, sCommandMask *mask, sCommandPrm *record, cPObjPoint *child,
                                    cPObjPoint *previous, void **state) {
    if (!child || !record) return PointWindowObject::CommandToChild(commandId, mask, record, child, previous, state);
    if (commandId != kCmdCondense)
        return PointWindowObject::CommandToChild(commandId, mask, record, child, previous, state);

    // The marks a selected bar line keeps over its measures would cover
    // other music once measures move: they are made again when it is
    // selected next.
    if (!previous) BaseBar::DeleteMeasureBlocks();
    // Inside a system only the horizontal pass runs; the systems are
    // stacked afterwards (AfterChildCommand).
    auto *r = static_cast<sCmdCondense *>(record);
    const cSpacingRunHeld held(*r);
    const tStatus result = SpaceSystem(commandId, mask, r, child, previous, state);
    return std::min(result, SpaceMadeSystems(commandId, mask, r, HoldsChild(child) ? child : previous, state));
}

tStatus ScoreObject::SpaceSystem(int16_t commandId, sCommandMask *mask, sCmdCondense *r, cPObjPoint *child,
                                 cPObjPoint *previous, void **state) {
    const int32_t lastY = r->lastY, lastOldY = r->lastOldY, maxBottom = r->maxBottom;
    const tStatus result = CondenseChild(commandId, mask, r, child, previous, state, false);
    auto *system = HoldsChild(child) ? AsStaffFamily(child) : nullptr;
    auto *brace = dynamic_cast<cMObjBrace *>(system);
    if (system && !r->keepEmptySystems && !system->HoldsSymbol() && !(brace && brace->HoldsLooseMembers())) {
        // An empty system goes, and the next one is placed as if it had
        // never been there.
        r->spacing->madeSystems.erase(child);
        r->spacing->placedSystems.erase(child);
        // Without the staves box nothing stacks the systems again.
        if (r->gapY == kFailed) NoteBandOf(child, *r);
        delete child->Detach(0);
        gDocumentFlags |= kDocumentRemoved;
        r->lastY = lastY;
        r->lastOldY = lastOldY;
        r->maxBottom = maxBottom;
    }
    return result;
}

// Measures moved on went into a system made right after the one they
// left; spaced in turn, it may hand measures on to one more.
tStatus ScoreObject::SpaceMadeSystems(int16_t commandId, sCommandMask *mask, sCmdCondense *r, cPObjPoint *after,
                                      void **state) {
    tStatus least = 0;
    while (cPObjPoint *made = std::exchange(r->spacing->unspacedSystem, nullptr)) {
        if (!HoldsChild(made)) break;
        least = std::min(least, SpaceSystem(commandId, mask, r, made, after, state));
        if (HoldsChild(made)) after = made;
    }
    return least;
}

namespace {

// How far a line reaches up and down for stacking: its bounds, but no
// further than a page (or kStackReach without pages) from its staff lines,
// so that a symbol a damaged file put far away does not send the lines
// after it away with it.
constexpr int64_t kStackReach = 2000;
struct sExtent {
    int64_t top, bottom;
};
sExtent StackExtent(cPObjPoint &c, int64_t page) {
    const cRectangl bounds = *c.GetBounds();
    sExtent extent{bounds.Top(), bounds.Bottom()};
    if (cStaffBase *line = AsStaffFamily(&c)) {
        const int64_t reach = page > 0 ? page : kStackReach;
        extent.top = std::max(extent.top, int64_t(line->GetTopLineY()) - reach);
        extent.bottom = std::min(extent.bottom, int64_t(line->GetBottomLineY()) + reach);
        extent.bottom = std::max(extent.bottom, extent.top);
    }
    return extent;
}

// How far a line reaching up to `top` moves down to stand clear below what
// reaches down to `above`: not at all where it does, else to the gap below.
int64_t DownToClear(int64_t top, int64_t above, int64_t gap) { return top <= above ? above + gap - top : 0; }

}  // namespace

void ScoreObject::NoteBandOf(cPObjPoint *system, sCmdCondense &r) {
    const int32_t at = FindChildIndex(system);
    if (at < 0) return;
    // Nothing below has moved yet: the band is where the next line stands.
    for (uint16_t i = uint16_t(at + 1); i < GetChildSlots(); ++i)
        if (cPObjPoint *c = GetChild(i); c && IsStaffFamily(c)) {
            const int64_t band = int64_t(c->GetY()) - system->GetY();
            if (band > 0) r.spacing->closedBands.push_back({system->GetY(), system->GetX(), band});
            return;
        }
}

void ScoreObject::CloseBands(sCmdCondense &r) {
    if (r.spacing->closedBands.empty()) return;
    std::vector<sSpacingRun::sClosedBand> bands = std::move(r.spacing->closedBands);
    r.spacing->closedBands.clear();
    // In the score's order, by y then x: each child rises by the bands of
    // the systems that stood before it.
    std::stable_sort(bands.begin(), bands.end(),
                     [](const auto &a, const auto &b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
    size_t next = 0;
    int64_t rise = 0;
    for (uint16_t i = 0; i < GetChildSlots(); ++i) {
        cPObjPoint *c = GetChild(i);
        if (!c) continue;
        for (; next < bands.size(); ++next) {
            const auto &band = bands[next];
            if (band.y > c->GetY() || (band.y == c->GetY() && band.x >= c->GetX())) break;
            rise += band.height;
        }
        // From the first: a child moved up never passes one not yet moved.
        if (rise) c->MoveXY(0, Saturate(-rise));
    }
    gDocumentFlags |= kDocumentBarsChanged;
}

// The systems made while the pass ran stood beside the ones they continue;
// each goes under its predecessor, and everything below moves down by the
// room they take, every child once.
void ScoreObject::PlaceMadeSystems(sCmdCondense &r) {
    if (r.spacing->madeSystems.empty()) return;
    struct sMove {
        cPObjPoint *child;
        int32_t dx, dy;
    };
    std::vector<sMove> moves;
    const int64_t page = r.pageHeight == kFailed ? 0 : r.pageHeight;
    int64_t shift = 0, bottom = 0;
    bool above = false;
    for (uint16_t i = 0; i < GetChildSlots(); ++i) {
        cPObjPoint *c = GetChild(i);
        if (!c) continue;
        const auto made = r.spacing->madeSystems.find(c);
        if (made != r.spacing->madeSystems.end() && above) {
            // Its staff the gap below what the line above reaches down to,
            // and further where its own notes reach that far up.
            const sExtent extent = StackExtent(*c, page);
            int64_t down = bottom + cStaffBase::kNewStaffGap - c->GetY();
            down += DownToClear(extent.top + down, bottom, cStaffBase::kNewStaffGap);
            const int32_t dy = Saturate(down);
            moves.push_back({c, made->second - c->GetX(), dy});
            const int64_t madeBottom = extent.bottom + dy;
            shift += madeBottom - bottom;
            bottom = madeBottom;
            continue;
        }
        if (shift) moves.push_back({c, 0, Saturate(shift)});
        if (IsStaffFamily(c)) {
            bottom = StackExtent(*c, page).bottom + shift;
            above = true;
        }
    }
    for (const auto &made : r.spacing->madeSystems) r.spacing->placedSystems.insert(made.first);
    r.spacing->madeSystems.clear();
    // From the last: a child moved down never passes one not yet moved, so
    // that the list stays in order at every step.
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) it->child->MoveXY(it->dx, it->dy);
    gDocumentFlags |= kDocumentBarsChanged;
}

void (*ScoreObject::memberStacked)(cPObjPoint &member) = nullptr;

tStatus ScoreObject::AfterChildCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record, cPObjPoint *child,
                                       cPObjPoint *previous, void **state) {
    auto *r = commandId == kCmdCondense ? static_cast<sCmdCondense *>(record) : nullptr;
    std::optional<cSpacingRunHeld> held;
    if (r) {
        held.emplace(*r);
        CloseBands(*r);
        PlaceMadeSystems(*r);
    }
    if (!r || r->gapY == kFailed) {
        if (r) {
            FinishLines(*r);
            // The pass stood each ending bracket on its bar line; laid out
            // over its measure again before anything draws it, as after the
            // staves box, or the number of a bracket at a line's last bar
            // line would be drawn past the line's end.
            UpdateBarNumbers();
            // Lines made and moved down for the measures moved on: the
            // pages are cut again.
            Paginate();
        }
        return PointWindowObject::AfterChildCommand(commandId, mask, record, child, previous, state);
    }

    // The systems stacked one below the other.
    tStatus least = 0;
    cStaffBase *last = nullptr;
    std::vector<cPObjPoint *> snapshot;
    for (uint16_t i = 0; i < GetChildSlots(); ++i)
        if (cPObjPoint *c = GetChild(i)) snapshot.push_back(c);
    cPObjPoint *before = nullptr;
    int32_t beforeDy = 0;
    for (cPObjPoint *c : snapshot) {
        if (!HoldsChild(c)) continue;
        const int32_t y0 = c->GetY();
        least = std::min(least, CondenseChild(commandId, mask, r, c, before, state, true));
        if (!HoldsChild(c)) continue;
        // The score plays its members in their order: a loose member whose
        // bounds a damaged file put away from its point would be stacked in
        // front of the member before it.  It moves with that member instead.
        // Lines and page breaks are placed by the pages and keep their place.
        const bool placedByPages = IsStaffFamily(c) || dynamic_cast<cMObjBrace *>(c) || dynamic_cast<cPObjBreak *>(c);
        if (before && !placedByPages && c->SortsBefore(*before, 0)) {
            c->MoveXY(0, Saturate(int64_t(y0) + beforeDy - c->GetY()));
            SetInsertHint(FindChildIndex(c));
            c->ReinsertInOwner();
            SetInsertHint(-1);
        }
        beforeDy = Saturate(int64_t(c->GetY()) - y0);
        if (memberStacked) memberStacked(*c);
        if (IsStaffFamily(c))
            if (auto *staff = dynamic_cast<cStaffBase *>(c)) last = staff;
        before = c;
    }

    // The last system's music that runs past its right edge goes on into
    // the systems after it.
    while (last) {
        cPObjPoint *lastSymbol = last->FindLastOfKind(0, 0);
        if (!lastSymbol || last->GetRight() >= lastSymbol->GetRight()) break;
        CondenseChild(commandId, mask, r, last, nullptr, state, false);
        SpaceMadeSystems(commandId, mask, r, last, state);
        PlaceMadeSystems(*r);
        cStaffBase *next = dynamic_cast<cStaffBase *>(last->NextOfSameKind(0));
        if (next) CondenseChild(commandId, mask, r, next, last, state, true);
        last = next;
    }

    FinishLines(*r);
    if (gDocumentFlags & kDocumentBarsChanged) UpdateBarNumbers();
    // The lines stacked anew: the pages are cut again where they stand.
    Paginate();
    return std::min(least, PointWindowObject::AfterChildCommand(commandId, mask, record, child, previous, state));
}

void ScoreObject::FinishLines(const sCmdCondense &r) {
    cStaffBase *last = nullptr;
    for (uint16_t i = GetChildSlots(); i-- > 0 && !last;)
        if (cPObjPoint *c = GetChild(i); IsStaffFamily(c)) last = dynamic_cast<cStaffBase *>(c);
    // A line still waiting for more music when the lines ran out is full
    // unless it is the last one, which is spread as the last below.
    if (cStaffBase *waiting = AsStaffFamily(std::exchange(r.spacing->waitingLine, nullptr)); waiting && waiting != last)
        waiting->AutoArrange();
    // The last line, which the measures need not fill, keeps them as far
    // apart as the line before, which they do, and its first notes clear
    // of the signs as every spread line's; a line the pass left as it
    // stood (below the line chosen) stays so.
    if (last && r.gapX != kFailed && SpacesLine(r, last)) last->SpreadLike(last->PrevOfKind());
    // Words on a bar line near a line's end may reach past it, however the
    // measures after them were spaced.
    for (uint16_t i = 0; i < GetChildSlots(); ++i)
        if (cStaffBase *line = AsStaffFamily(GetChild(i))) line->KeepBarMarksWithinEdge();
    KeepLinesOnPages(r);
}

namespace {

// What keeping the lines apart and on their pages knows at a child: the
// page's height (0 for none), the gap between lines, whether the pass
// stacked the lines by what they reach (the staves box), where the current
// page ends, where what stands above the child ends, and the line before
// with where it reaches (measured when a rule asks), all as moved so far.
struct sLineKeeping {
    sLineKeeping(int64_t page, int64_t gap, bool stacked) : page(page), gap(gap), stacked(stacked), limit(page) {}
    int64_t page, gap;
    bool stacked;
    int64_t limit;
    int64_t above = std::numeric_limits<int64_t>::min();
    cStaffBase *before = nullptr;
    std::optional<sExtent> beforeReach;
    const sExtent &BeforeReach() {
        if (!beforeReach) beforeReach = StackExtent(*before, page);
        return *beforeReach;
    }
};

// How far a line moves down below the line before, and onto one page when
// it fits one; `extent` is where the line reaches once moved by `move`.
int64_t PlaceLine(cStaffBase &line, int64_t move, sLineKeeping &keep, std::optional<sExtent> &extent) {
    // Measured only where a rule below asks: a system's bounds are a walk
    // over every symbol of every staff, and one line alone without pages
    // asks nothing.
    auto reach = [&]() -> sExtent & {
        if (!extent) {
            extent = StackExtent(line, keep.page);
            extent->top += move;
            extent->bottom += move;
        }
        return *extent;
    };
    auto down = [&](int64_t by) {
        move += by;
        reach().top += by;
        reach().bottom += by;
    };
    // Its staff lines below those of the line before, and nothing of it
    // over what that line reaches (which the staves box saw to already):
    // else stacked the gap below it.
    const bool linesOver = keep.before && int64_t(line.GetTopLineY()) + move <= keep.before->GetBottomLineY();
    if (linesOver || (keep.before && !keep.stacked)) {
        const int64_t above = keep.BeforeReach().bottom;
        const int64_t by = linesOver ? above + keep.gap - reach().top : DownToClear(reach().top, above, keep.gap);
        if (by > 0) down(by);
    }
    if (keep.page <= 0) return move;
    const int64_t top = reach().top, bottom = reach().bottom;
    if (top >= keep.limit) keep.limit += ((top - keep.limit) / keep.page + 1) * keep.page;
    // On one page when it fits one, clear above the footer at its foot
    // when it fits there.  One taller than a page crosses page ends
    // wherever it stands: it starts a page, the next one unless nothing
    // stands before it on its own.
    const bool fits = bottom - top < keep.page;
    const int64_t foot = cPObjBreak::FooterRoomFor(bottom - top, keep.page);
    if (fits ? bottom >= keep.limit - foot : keep.above > keep.limit - keep.page) {
        const int64_t to = cPObjBreak::TopOnOnePage(top, bottom, keep.limit, keep.page, keep.gap, keep.above, foot);
        down(to - top);
        if (to >= keep.limit) keep.limit += keep.page;
    }
    return move;
}

}  // namespace

void ScoreObject::KeepLinesOnPages(const sCmdCondense &r) {
    const int64_t page = r.pageHeight == kFailed || r.pageHeight <= 0 ? 0 : r.pageHeight;
    const int64_t gap = r.gapY == kFailed ? cStaffBase::kNewStaffGap : std::max(r.gapY, kLeastStackGap);
    sLineKeeping keep{page, gap, r.gapY != kFailed};
    int64_t shift = 0;
    for (uint16_t i = 0; i < GetChildSlots(); ++i) {
        cPObjPoint *c = GetChild(i);
        // The automatic breaks are made again after the pass.
        if (!c || c->GetTypeId() == cPObjBreak::kClassId) continue;
        int64_t move = shift;
        cStaffBase *line = AsStaffFamily(c);
        std::optional<sExtent> reach;
        const bool pageBreak = (c->GetTypeFlags(0) & kTypePageBreak) != 0;
        if (line) move = PlaceLine(*line, move, keep, reach);
        // A page break of the user's goes to the end of its page, as the
        // staves box puts it, below what stands above it, and what follows
        // goes with it: left where the lines moved it, it could stand
        // within the line above, which would then be printed across the
        // end of its page.
        if (pageBreak && page > 0) {
            const int64_t below = std::max(int64_t(c->GetY()) + move, keep.above + 1);
            move = cPObjBreak::BreakAtPageEnd(below, keep.limit, page) - c->GetY();
        }
        if (move) c->MoveXY(0, Saturate(move));
        shift = move;
        if (pageBreak) {
            keep.limit = int64_t(c->GetY()) + page;
            keep.above = int64_t(c->GetY());
        } else if (line) {
            keep.before = line;
            keep.beforeReach = reach;
            if (reach) keep.above = reach->bottom;
        } else if (page > 0) {
            keep.above = std::max<int64_t>(keep.above, c->GetBounds()->Bottom());
        }
    }
    if (shift) gDocumentFlags |= kDocumentBarsChanged;
}

// ---- Edits, pages, printing ------------------------------------------------------

void ScoreObject::KeepUp(bool paginate) {
    if (gDocumentFlags & kDocumentBarsChanged) UpdateBarNumbers();
    if (paginate && (gDocumentFlags & kDocumentNeedsPagination)) Paginate();
}

void ScoreObject::DeleteHilighted() {
    PointWindowObject::DeleteHilighted();
    KeepUp(true);
}

tStatus ScoreObject::OnKey(int16_t key, int32_t px, int32_t py) {
    const tStatus result = PointWindowObject::OnKey(key, px, py);
    KeepUp(true);
    return result;
}

cPObjPoint *ScoreObject::OnMouseUp(cEditSession &session) {
    const cSessionInUse inUse(session);
    cPObjPoint *result = PointWindowObject::OnMouseUp(session);
    // A drag may have moved more than the symbol it took (what a block or
    // a group holds): the score plays and saves in the order of the page,
    // as opening it again would list it.
    PutListsInOrder();
    KeepUp(true);
    return result;
}

void ScoreObject::OnMouseMove(cEditSession &session, int32_t px, int32_t py) {
    const cSessionInUse inUse(session);
    PointWindowObject::OnMouseMove(session, px, py);
    KeepUp(false);
}

void ScoreObject::Paginate() {
    if (!FirstChildOfKind(0, kTypeStaff)) return;
    cStaffBase::ApplyTemplateZoom();
    PointWindowObject::Paginate();
}

void ScoreObject::DrawPages() { PrintPages(); }

tStatus ScoreObject::PrintPages() {
    cGraphDvc *out = gOutputWindow;
    if (!out) return 0;
    const tStatus opened = out->Open();
    if (opened != 0) return opened;
    cStaffBase::ApplyTemplateZoom();
    PointWindowObject::DrawPages();
    return out->Close();
}
