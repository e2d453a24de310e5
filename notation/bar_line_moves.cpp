// Moving bar lines: the measure marks a selected bar line keeps over its
// neighbouring measures, the drag that moves it alone or stretches and
// squeezes those measures, measures sent on to the next staff or pulled
// back at the staff's end, and the move-mode set-up with its dialog.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/block_mark.h"
#include "document/commands.h"
#include "document/document_root.h"
#include "document/guarded_edit.h"
#include "document/music_state.h"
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

// What the score plays, judged in the page's order; nothing where the bar
// line stands in no document.
cPlayedMusic PlayedBy(cPObjBase *root) {
    auto *document = dynamic_cast<cPObjGroup *>(root);
    return document ? cPlayedMusic::Of(*document) : cPlayedMusic();
}

// A drag in Resize All (measures moved at the staff's end, or the staff
// only stretched) is one edit transaction, judged whole when it ends: kept,
// it is the newest undo step, which reads the score back as the drag found
// it, the steps before it waiting in it.  Where the piece would play
// otherwise (a line whose start shows another clef or key than the line
// before it ends in), the score goes back to how it stood when the drag
// began, and the user is told; false then, and nothing of the drag's
// symbols is left.  Either way the press's record of the bar line goes: the
// score read back has the bar line where the press found it, and a drag
// that moved nothing leaves the list as it stood.
bool KeepOrTakeBack(std::unique_ptr<cGuardedEdit> lines, const cPObjBase *bar) {
    if (!lines) return true;
    auto &undo = EditSession().undo;
    if (undo) undo->DropNewestAbout(bar);
    // A drag held where it began (a press on the bar line let go where it
    // stands) changed nothing and is no step: Ctrl+Z after it takes back
    // the step before it, as after a click that only selects.
    return lines->Finish(false) != eEditEnd::kTakenBack;
}

// Measures moved between lines by `move` (0 when it moved them).  The move
// cuts and pastes them, which ends every step that names their symbols:
// the steps so far wait aside meanwhile.  False when the move was taken
// back.
bool MoveMeasures(const std::function<tStatus()> &move, std::unique_ptr<cGuardedEdit> lines, const cPObjBase *bar) {
    cEditSession &session = EditSession();
    std::unique_ptr<cPointUndo> history;
    if (session.undo) history = std::exchange(session.undo, std::make_unique<cPointUndo>());
    const bool moved = move() == 0;
    if (history) session.undo = std::move(history);
    return !moved || KeepOrTakeBack(std::move(lines), bar);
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
    // A drag under way goes on, but no longer stretches through this one.
    if (sBarDrag *drag = EditSession().barDrag.get(); drag && drag->bar == this) drag->bar = nullptr;
    DeleteMeasureBlocks();
    gDocumentFlags |= kDocumentBarsChanged;
    return cPObjGroup::OnDeselect();
}

cPObjPoint *BaseBar::BeginDrag(int32_t px, int32_t py, int32_t hitKind) {
    // A bar line is never wide enough to be moved by its left half: the
    // drag start makes the mode a resize.  The word is written directly,
    // so the marks made at selection stay as they are.
    cPObjGroup::BeginDrag(px, py, 0);
    cEditSession &session = EditSession();
    if (hitKind == kHitResize) session.editMode = (session.editMode & ~kEditModeMask) | kBarMoveOnly;
    auto drag = std::make_unique<sBarDrag>();
    drag->bar = this;
    drag->startX = x;
    // With Resize All the drag may move measures between lines: the whole
    // drag is one guarded edit.
    auto *document = dynamic_cast<PointWindowObject *>(GetRoot());
    if (document && (session.editFlags & kBarResizeAll)) {
        drag->lines = std::make_unique<cGuardedEdit>(session, *document, cMusicRule::Same(), eUndoStep::kWholeScore);
        drag->startMusic = drag->lines->Before();
    } else {
        drag->startMusic = PlayedBy(GetRoot());
    }
    session.barDrag = std::move(drag);
    return this;
}

void BaseBar::MoveBy(int32_t dx, int32_t) {
    // Only the selected bar line's marks are its measures.  A bar line
    // selected while it moved alone has none, and then moves alone.
    const sBarDrag *drag = EditSession().barDrag.get();
    const bool stretches = drag && drag->bar == this && MoveMode() != kBarMoveOnly && IsSelected() &&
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
    const cPlayedMusic before = PlayedBy(root);
    MoveWithMeasures(dx);
    if (!cMusicRule::Same().Keeps(before, PlayedBy(root))) MoveWithMeasures(-dx);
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

void BaseBar::KeepPitchesOfNotesPassed(const sBarDrag &drag) {
    cPObjBase *root = GetRoot();
    const cMusicRule samePitches = cMusicRule::PitchesInTurn();
    if (!root || samePitches.Keeps(drag.startMusic, PlayedBy(root))) return;
    // Back towards the start, a unit at a time; the score is walked again
    // only where the bar line passed a member of its owner.
    const int32_t step = x > drag.startX ? -1 : 1;
    cPObjOwnBase *up = FindOwner(0, 0);
    int32_t at = up ? up->FindChildIndex(this) : -1;
    while (x != drag.startX) {
        const int32_t was = x;
        MoveWithMeasures(step);
        if (x == was) break;  // held where it is: nowhere further back to go
        ReinsertInOwner();
        up = FindOwner(0, 0);
        const int32_t now = up ? up->FindChildIndex(this) : -1;
        if (now == at && x != drag.startX) continue;
        at = now;
        if (samePitches.Keeps(drag.startMusic, PlayedBy(root))) break;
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
    std::unique_ptr<sBarDrag> drag = std::move(EditSession().barDrag);
    const bool alone = drag && drag->bar == this &&
                       (MoveMode() == kBarMoveOnly || !IsSelected() ||
                        !(EditSession().barBlockBefore || EditSession().barBlockAfter));
    std::unique_ptr<cGuardedEdit> lines = drag ? std::move(drag->lines) : nullptr;
    if (alone) KeepPitchesOfNotesPassed(*drag);
    drag.reset();
    cPObjPoint *result = cPObjGroup::EndDrag();
    cPObjOwnBase *staffOwner = FindStaff();
    // Measures move between whole lines: a staff's own bar line in a system
    // moves the system's.
    cPObjOwnBase *line = staffOwner;
    if (cPObjOwnBase *system = staffOwner ? staffOwner->FindOwner(0, kTypeStaff) : nullptr) line = system;
    cStaffServices *staff = ServicesOfStaff(line);
    if (!(EditSession().editFlags & kBarResizeAll) || !staffOwner || !staff)
        return KeepOrTakeBack(std::move(lines), this) ? result : nullptr;
    const int32_t right = staffOwner->GetRight();
    if (right < x) {
        // Past the staff's end by more than a quarter of its measure.
        cPObjPoint *previous = PrevSibling(this, 0, kTypeBar, 0);
        if (previous && right + (x - previous->GetX()) / 4 < x) {
            OnDeselect();
            MoveMeasures([&] { return staff->PushOverflowToNext(true); }, std::move(lines), this);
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
            if (!MoveMeasures([&] { return nextStaff->PullBackToPrevious(true, true); }, std::move(lines), this))
                return nullptr;
        }
    }
    // A stretch that moved no measure between lines is judged whole as
    // well (each step was judged alone), and is one step that Ctrl+Z takes
    // back whole: the stretched measures with the bar line.
    return KeepOrTakeBack(std::move(lines), this) ? result : nullptr;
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
