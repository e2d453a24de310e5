// Moving bar lines: the measure marks a selected bar line keeps over its
// neighbouring measures, the drag that moves it alone or stretches and
// squeezes those measures, measures sent on to the next staff or pulled
// back at the staff's end, and the move-mode set-up with its dialog.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "document/block_mark.h"
#include "document/commands.h"
#include "document/document_root.h"
#include "document/layout_undo.h"
#include "document/music_state.h"
#include "midi/music_track_csv.h"
#include "notation/bar_lines.h"
#include "notation/page_marks.h"
#include "ui/button_controls.h"
#include "ui/dialog_box.h"
#include "ui/view_port.h"


namespace {

uint32_t MoveMode() { return EditSession().editMode & kEditModeMask; }

void DeleteBlock(cMusicBlock *&block) {
    cMusicBlock *gone = block;
    block = nullptr;
    if (gone) delete gone->Detach(0);
}

// Opens the mark (made when missing) over the staff from x on, w wide;
// the user's selection opens it as the user opens a mark, in Resize mode.
void OpenMark(cMusicBlock *&block, cPObjOwnBase *staff, int32_t from, int32_t top, int32_t w, int32_t h,
              bool bySelection) {
    if (!block) block = new cMusicBlock;
    if (bySelection)
        block->Open(staff, from, top, w, h);
    else
        block->Place(staff, from, top, w, h);
}

// The left edge of whatever of the staff begins furthest left, its
// members' members included; the staff's own x without any.
int32_t LeftmostEdge(cPObjOwnBase &staff) {
    int32_t left = staff.GetX();
    bool found = false;
    for (uint16_t i = 0; i < staff.GetChildSlots(); ++i) {
        cPObjPoint *c = staff.GetChild(i);
        if (!c) continue;
        const int32_t edge = c->GetBounds()->Left();
        if (!found || edge < left) left = edge;
        found = true;
        if (auto *owner = dynamic_cast<cPObjOwnBase *>(c))
            for (uint16_t j = 0; j < owner->GetChildSlots(); ++j)
                if (cPObjPoint *m = owner->GetChild(j)) left = std::min(left, m->GetBounds()->Left());
    }
    return left;
}

constexpr uint32_t kListBufferSize = 0x1000;

// The bar line the mouse is dragging now: only its steps are checked
// against what the score plays.  Moves made by other commands (spacing,
// measures sent to the next staff) may run inside a walk of their own.
const BaseBar *gDraggedBar = nullptr;
// Where the dragged bar line started, and the pitches the score played
// then (PitchesByChannel).
int32_t gDragStartX = 0;
std::string gDragStartPitches;
// The score as it stood when a drag with Resize All began, and what it
// played then, row by row in order (SortedRows): measures the drag sends on
// to the next line or pulls back from it are one undo step, which gives
// that score back.
std::unique_ptr<cUnLayout> gDragStartLayout;
std::string gDragStartRows;

// What the whole score plays, as the CSV note list gives it, whatever the
// user has selected.
std::string PlayedNotes(cPObjBase *root) {
    std::ostringstream list;
    {
        cMusicTrackCsv track(&list, kTicksPerQuarter, kListBufferSize, nullptr);
        cMusicBase::ExportMidi(root, &track, nullptr, nullptr);
        track.Close();
    }
    return list.str();
}

// The pitches each channel plays in the order its notes start, read from
// the note list (channel, instrument, pitch, semitone, start, ...).  A
// bar line moved alone takes the notes it passes over into the other
// measure, where they may start at another time; what must stay is the
// pitch of each, and a tied note that came apart shows as two.
std::string PitchesByChannel(const std::string &list) {
    std::map<int32_t, std::vector<std::pair<int64_t, int32_t>>> byChannel;
    std::istringstream lines(list);
    std::string line;
    for (int row = 0; std::getline(lines, line); ++row) {
        if (row < 2) continue;  // the two heading lines
        std::vector<int64_t> fields;
        std::istringstream in(line);
        for (std::string field; fields.size() < 5 && std::getline(in, field, ',');)
            fields.push_back(std::strtoll(field.c_str(), nullptr, 10));
        if (fields.size() < 5) continue;
        byChannel[int32_t(fields[0])].push_back({fields[4], int32_t(fields[3])});
    }
    std::string out;
    for (auto &[channel, notes] : byChannel) {
        std::sort(notes.begin(), notes.end());
        out += std::to_string(channel) + ":";
        for (const auto &note : notes) out += " " + std::to_string(note.second);
        out += "\n";
    }
    return out;
}

// The rows of the note list in order: measures moved between systems list
// their notes with the system they now stand on, at the same times.
std::string SortedRows(const std::string &list) {
    std::vector<std::string> rows;
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    std::sort(rows.begin(), rows.end());
    std::string out;
    for (const std::string &row : rows) out += row + "\n";
    return out;
}

// Measures moved at the staff's end keep what the piece plays: they become
// the newest undo step, and the only one, since the records before it name
// symbols that reading the score back replaces.  Where the piece would play
// otherwise (a line whose start shows another clef or key than the line
// before it ends in), the score goes back to how it stood when the drag
// began; false then, and nothing of the drag's symbols is left.
bool KeepOrTakeBack(std::unique_ptr<cUnLayout> layout, cPObjBase *root, const std::string &startRows) {
    auto &undo = EditSession().undo;
    if (!layout || !root) return true;
    if (SortedRows(PlayedNotes(root)) != startRows) {
        layout->Apply();
        if (undo) undo->Clear();
        return false;
    }
    if (undo) {
        undo->Clear();
        undo->Push(layout.release());
    }
    return true;
}

}  // namespace

void BaseBar::DeleteMeasureBlocks() {
    DeleteBlock(EditSession().barBlockBefore);
    DeleteBlock(EditSession().barBlockAfter);
}

void BaseBar::ForgetMeasureBlock(const cPObjBase *block) {
    if (block == EditSession().barBlockBefore) EditSession().barBlockBefore = nullptr;
    if (block == EditSession().barBlockAfter) EditSession().barBlockAfter = nullptr;
}

void BaseBar::BuildMeasureBlocks(bool bySelection) {
    cPObjOwnBase *staff = FindStaff();
    if (MoveMode() == kBarMoveOnly) {
        DeleteMeasureBlocks();
        return;
    }
    if (!staff) return;
    DeleteMeasureBlocks();
    staff->DeleteBlockMarks();
    const cRectangl bounds = *staff->GetBounds();
    const int32_t top = bounds.Top() - 1, height = bounds.Height() + 2;
    const bool all = (EditSession().editFlags & kBarResizeAll) != 0;

    const int32_t contentStart = staff->GetContentLeft();
    if (GetLeft() > contentStart - 1) {
        cPObjPoint *previous = all ? nullptr : PrevSibling(this, 0, kTypeBar, 0);
        const int32_t from = previous ? previous->GetRight() + 1 : contentStart - 1;
        OpenMark(EditSession().barBlockBefore, staff, from, top, GetLeft() - from, height, bySelection);
    }
    cPObjPoint *next = all ? staff->LastChildOfKind(0, kTypeBar) : NextSibling(this, 0, kTypeBar, 0);
    if (next == this) next = nullptr;
    if (next)
        OpenMark(EditSession().barBlockAfter, staff, GetRight(), top, next->GetLeft() - GetRight(), height,
                 bySelection);
}

cPObjPoint *BaseBar::OnSelect(cPObjPoint *previous) {
    gDocumentFlags |= kDocumentBarsChanged;
    BuildMeasureBlocks(true);
    return cPObjGroup::OnSelect(previous);
}

int32_t BaseBar::OnDeselect() {
    if (gDraggedBar == this) gDraggedBar = nullptr;
    DeleteMeasureBlocks();
    gDocumentFlags |= kDocumentBarsChanged;
    return cPObjGroup::OnDeselect();
}

cPObjPoint *BaseBar::BeginDrag(int32_t px, int32_t py, int32_t hitKind) {
    // A bar line is never wide enough to be moved by its left half: the
    // drag start makes the mode a resize.  The word is written directly,
    // so the marks made at selection stay as they are.
    cPObjGroup::BeginDrag(px, py, 0);
    gDraggedBar = this;
    if (hitKind == kHitResize) EditSession().editMode = (EditSession().editMode & ~kEditModeMask) | kBarMoveOnly;
    gDragStartX = x;
    const std::string played = GetRoot() ? PlayedNotes(GetRoot()) : std::string();
    gDragStartPitches = PitchesByChannel(played);
    gDragStartLayout.reset();
    gDragStartRows.clear();
    auto *document = dynamic_cast<PointWindowObject *>(GetRoot());
    if (document && (EditSession().editFlags & kBarResizeAll)) {
        gDragStartLayout = std::make_unique<cUnLayout>(*document);
        gDragStartRows = SortedRows(played);
    }
    return this;
}

void BaseBar::MoveBy(int32_t dx, int32_t) {
    // Only the selected bar line's marks are its measures.  A bar line
    // selected while it moved alone has none, and then moves alone.
    const bool stretches = gDraggedBar == this && MoveMode() != kBarMoveOnly && IsSelected() &&
                           (EditSession().barBlockBefore || EditSession().barBlockAfter) && dx != 0;
    if (!stretches) {
        MoveWithMeasures(dx);
        return;
    }
    // The symbols of a measure are scaled one by one: squeezed, two notes
    // of successive beats can come so close that they sound together, and
    // stretched, the notes of one beat can part.  Stretching is about the
    // look only, so a step that would change what the score plays is taken
    // back, and the bar line stays where the music still sounds as written.
    cPObjBase *root = GetRoot();
    const std::string before = PlayedNotes(root);
    MoveWithMeasures(dx);
    if (PlayedNotes(root) != before) MoveWithMeasures(-dx);
}

void BaseBar::MoveWithMeasures(int32_t dx) {
    cPObjGroup::MoveBy(dx, 0);
    if (MoveMode() != kBarMoveOnly && IsSelected()) {
        // Before: stretched with its left end fixed; after: moved, then its
        // right end moved back, so that its right end stays.
        if (EditSession().barBlockBefore) EditSession().barBlockBefore->MoveBy(dx, 0);
        if (EditSession().barBlockAfter) EditSession().barBlockAfter->MoveBlock(dx, 0, kBarResize);
    }
    gDocumentFlags |= kDocumentBarsChanged;
}

void BaseBar::KeepPitchesOfNotesPassed() {
    cPObjBase *root = GetRoot();
    if (!root || PitchesByChannel(PlayedNotes(root)) == gDragStartPitches) return;
    // Back towards the start, a unit at a time; the score is walked again
    // only where the bar line passed a member of its owner.
    const int32_t step = x > gDragStartX ? -1 : 1;
    cPObjOwnBase *up = FindOwner(0, 0);
    int32_t at = up ? up->FindChildIndex(this) : -1;
    while (x != gDragStartX) {
        const int32_t was = x;
        MoveWithMeasures(step);
        if (x == was) break;  // held where it is: nowhere further back to go
        ReinsertInOwner();
        up = FindOwner(0, 0);
        const int32_t now = up ? up->FindChildIndex(this) : -1;
        if (now == at && x != gDragStartX) continue;
        at = now;
        if (PitchesByChannel(PlayedNotes(root)) == gDragStartPitches) break;
    }
}

cPObjPoint *BaseBar::EndDrag() {
    // Moved alone, the bar line re-bars the notes it passed (the score put
    // it in its new place among its owner's members on the release): a
    // note goes over into the other measure, where the accidentals written
    // earlier in its old measure no longer reach it, or those of its new
    // one do.  That a note then starts elsewhere is what the move means; a
    // note sounding another pitch (a tied note split into two pitches) is
    // not: the bar line goes back to the last place where every note keeps
    // its pitch.
    const bool alone = gDraggedBar == this && (MoveMode() == kBarMoveOnly || !IsSelected() ||
                                                !(EditSession().barBlockBefore || EditSession().barBlockAfter));
    gDraggedBar = nullptr;
    std::unique_ptr<cUnLayout> layout = std::move(gDragStartLayout);
    const std::string startRows = std::exchange(gDragStartRows, std::string());
    cPObjBase *root = GetRoot();
    if (alone) KeepPitchesOfNotesPassed();
    gDragStartPitches.clear();
    cPObjPoint *result = cPObjGroup::EndDrag();
    cPObjOwnBase *staffOwner = FindStaff();
    // Measures move between whole lines: a staff's own bar line in a system
    // moves the system's.
    cPObjOwnBase *line = staffOwner;
    if (cPObjOwnBase *system = staffOwner ? staffOwner->FindOwner(0, kTypeStaff) : nullptr) line = system;
    cStaffServices *staff = ServicesOfStaff(line);
    if (!(EditSession().editFlags & kBarResizeAll) || !staffOwner || !staff) return result;
    const int32_t right = staffOwner->GetRight();
    if (right < x) {
        // Past the staff's end by more than a quarter of its measure.
        cPObjPoint *previous = PrevSibling(this, 0, kTypeBar, 0);
        if (previous && right + (x - previous->GetX()) / 4 < x) {
            OnDeselect();
            if (staff->PushOverflowToNext(true) == 0) KeepOrTakeBack(std::move(layout), root, startRows);
            // The bar line went on with its measure: the one here is gone,
            // and nothing of this one may be touched.
            return nullptr;
        }
    } else if (staffOwner->LastChildOfKind(0, 0) == this) {
        // Back far enough that three quarters of the next line's first
        // measure fit behind the bar line; in a system, that of the staff
        // in the same place.
        auto *next = dynamic_cast<cPObjOwnBase *>(line->NextOfSameKind(0));
        cPObjOwnBase *measured = next;
        if (next && line != staffOwner) {
            const int32_t at = line->FindChildIndex(staffOwner);
            cPObjPoint *same = at >= 0 && at < next->GetChildSlots() ? next->GetChild(uint16_t(at)) : nullptr;
            measured = same && (same->GetTypeFlags(0) & kTypeStaff) ? dynamic_cast<cPObjOwnBase *>(same) : nullptr;
        }
        cPObjPoint *firstBar = measured ? measured->FirstChildOfKind(0, kTypeBar) : nullptr;
        cStaffServices *nextStaff = ServicesOfStaff(next);
        if (firstBar && nextStaff &&
            measured->GetRight() - 3 * (firstBar->GetRight() - LeftmostEdge(*measured)) / 4 > x) {
            OnDeselect();
            // Taken back, the score was read again: this bar line is gone.
            if (nextStaff->PullBackToPrevious(true, true) == 0 &&
                !KeepOrTakeBack(std::move(layout), root, startRows))
                return nullptr;
        }
    }
    return result;
}

int32_t BaseBar::OnEditModeChanged(int32_t change) {
    cEditSession &session = EditSession();
    if ((uint32_t(change) & kEditModeMask) == kBarMoveOnly) session.editFlags &= ~kBarResizeAll;
    if (session.editFlags & kBarResizeAll) session.editMode = (session.editMode & ~kEditModeMask) | kBarResize;
    // The marks follow the mode chosen, which stays.
    BuildMeasureBlocks(false);
    return cPObjGroup::OnEditModeChanged(change);
}

// ---- Set-up ------------------------------------------------------------------------------

namespace {

BaseBar::sCmdSetupBar *AsBarRecord(sCommandPrm *record) {
    auto *bar = dynamic_cast<BaseBar::sCmdSetupBar *>(record);
    return bar && bar->commandId == kCmdSetupBar ? bar : nullptr;
}

}  // namespace

sCommandPrm *BaseBar::GetClassSetup(sCommandPrm *record) {
    std::unique_ptr<sCmdSetupBar> made;
    if (!record) made = std::make_unique<sCmdSetupBar>();
    auto *bar = made ? made.get() : dynamic_cast<sCmdSetupBar *>(record);
    if (!bar) return nullptr;
    bar->moveMode = int32_t(EditSession().editMode);
    bar->moveFlags = int32_t(EditSession().editFlags);
    made.release();
    return bar;
}

sCommandPrm *BaseBar::GetObjectSetup(sCommandPrm *record) { return GetClassSetup(record); }

tStatus BaseBar::SetClassSetup(sCommandPrm *record) {
    sCmdSetupBar *bar = AsBarRecord(record);
    if (!bar) return kFailed;
    SetEditMode(uint32_t(bar->moveMode) & kEditModeMask);
    ChangeEditFlags(uint32_t(bar->moveFlags), kBarResizeAll);
    return 0;
}

int32_t BaseBar::Setup(sCommandPrm *record) {
    sCmdSetupBar *bar = AsBarRecord(record);
    if (!bar || !gCurrentScoreWindow) return 0;
    std::unique_ptr<cDialogBox> dialog(gCurrentScoreWindow->NewDialogBox(kSetupDialog, kSetupHelpTopic));
    if (!dialog) return 0;
    int32_t value = int32_t(bar->moveMode == int32_t(kBarMoveOnly) ? kBarMoveOnly : kBarResize) |
                    (bar->moveFlags & int32_t(kBarResizeAll));
    dialog->NewRadioButton(kResizeButton, &value, kBarResize)->SetHint(u"Resize measures before and after the bar line");
    dialog->NewRadioButton(kMoveButton, &value, kBarMoveOnly)->SetHint(u"Just move the bar line");
    dialog->NewRadioButton(kResizeAllButton, &value, kBarResize | kBarResizeAll)
        ->SetHint(u"Resize the entire staff or brace");
    if (dialog->Open() != RC_OK) return 0;
    bar->moveMode = value & int32_t(kEditModeMask);
    bar->moveFlags = value & int32_t(kBarResizeAll);
    return 1;
}
