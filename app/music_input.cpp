// Score input: how the score window turns mouse buttons, mouse moves and
// keys into edits of the score, and the small popup menu of a right click.
// The window decides little itself: it picks the class to place, hands the
// point to the score, then repaints what the score marked as changed and
// refreshes the status bar.
#include "app/music_window.h"

#include <string>

#include "document/block_mark.h"
#include "document/undo_list.h"
#include "foundation/text_util.h"
#include "notation/palette.h"
#include "notation/symbol_classes.h"
#include "platform/op_sys_base.h"
#include "staves/score_object.h"
#include "staves/staff.h"
#include "ui/menu_item.h"
#include "ui/message_ids.h"

namespace {

// The right click looks for the deepest symbol that concerns the point.
constexpr uint32_t kRightClickHitMode = kHitSkipsHidden | kHitOwnerItself;
// The popup opens a little right of and below the click.
constexpr int32_t kPopupOffset = 10;

// An edit that ends on a staff or a page break changes the score's size.
constexpr uint32_t kResizingTypes = kTypeStaff | kTypePageBreak;


// "Setup Draw": the menu holding the command, a blank, the command.
std::u16string MenuAndCommandLabel(uint32_t id) { return TopMenuLabel(id) + u" " + CommandLabel(id); }

// The window's copy of a main-menu command; nothing when the menu lacks it.
void AddCopyOf(cSubMenuBase &popup, uint32_t id) {
    if (cMenuItemBase *item = gMainMenu ? gMainMenu->FindById(id) : nullptr) popup.AddItemFrom(item);
}

// The deepest symbol under the point, a staff only when nothing else lies
// there.
cPObjPoint *DeepestAt(ScoreObject &score, int32_t x, int32_t y) {
    if (cPObjPoint *hit = score.HitTestChildren(x, y, 0, kRightClickHitMode, kTypeStaff, nullptr)) return hit;
    return score.HitTestChildren(x, y, 0, kRightClickHitMode, 0, nullptr);
}

// The selected symbol when the click is on it; otherwise the selection goes
// and the deepest symbol under the point is taken.  A selected staff or
// system covers what lies on it: a click on one of its symbols, or on a
// staff of the system, takes that one instead (a just placed brace would
// otherwise answer every click on its staffs, and its staffs could never be
// picked).
cPObjPoint *PickRightClicked(const cEditSession &session, ScoreObject &score, int32_t x, int32_t y) {
    cPObjPoint *picked = session.selected;
    // A missed hit test answers 0.
    if (picked && picked->HitTest(x, y) == 0) picked = nullptr;
    if (picked && (picked->GetTypeFlags(0) & kTypeStaff)) {
        cPObjPoint *deepest = DeepestAt(score, x, y);
        if (deepest && deepest != picked) picked = nullptr;
    }
    if (picked) return picked;
    score.ClearSelection(0, 0);
    return DeepestAt(score, x, y);
}

void FillObjectPopup(const cEditSession &session, cSubMenuBase &popup, cPObjPoint &picked) {
    if (session.selected) AddCopyOf(popup, kCmdDeselect);
    if (picked.HasClassSetup() == 0)
        popup.AddItem(MenuAndCommandLabel(kCmdSetupDraw).c_str(), kCmdSetupDraw | kWindowCommandBit, 0);
    if (picked.HasObjectSetup() == 0 && &picked == session.selected) AddCopyOf(popup, kCmdProperties);
    const std::u16string staffLabel = CommandLabel(kCmdDrawStaff);
    if (cMenuItemBase *staff = popup.AddItem(staffLabel.c_str(), kCmdSelectStaff | kWindowCommandBit, 0))
        staff->SetHint(u"Select the staff");
    if (cStaffBase::GetScoreStaffFlags() != 0)
        if (cMenuItemBase *brace = popup.AddItem(u"Brace", kCmdSelectBrace | kWindowCommandBit, 0))
            brace->SetHint(u"Select the brace");
    const std::u16string helpLabel = CommandLabel(kCmdHelp);
    popup.AddItem(helpLabel.c_str(), kCmdHelpDraw | kWindowCommandBit, 0);
}
}  // namespace

tStatus MusicWin::OnLeftDown(int32_t x, int32_t y, sWinMessage &) {
    rightClicked = nullptr;
    if (busy || !score) return RC_OK;
    TakeFocus();
    int16_t tool = 0;
    if (gOpSys && gOpSys->IsShiftDown()) {
        // Shift + click starts a block whatever tool is current.
        tool = cMusicBlock::kClassId;
    } else if (cMusicToolBarItem *current = GetCurrentTool()) {
        tool = current->GetClassId();
    }
    SetStatusNote(nullptr);
    score->OnMouseDown(session, tool, x, y);
    if (!GetStatusNote().empty()) {
        if (gOpSys) gOpSys->Log().WriteString(u"Status: (" + GetStatusNote() + u")");
        UpdateStatusText();
    }
    InvalidateAll();
    return RC_OK;
}

tStatus MusicWin::OnMouseMove(int32_t x, int32_t y, sWinMessage &) {
    mouseX = x;
    mouseY = y;
    if (busy || !score) return RC_OK;
    score->OnMouseMove(session, x, y);
    RepaintPendingArea(true);
    UpdateStatusText();
    return RC_OK;
}

tStatus MusicWin::OnLeftUp(int32_t, int32_t, sWinMessage &) {
    if (busy || !score) return RC_OK;
    cPObjPoint *edited = score->OnMouseUp(session);
    InvalidateAll();
    UpdateStatusText();
    // A bar line's drag that would have changed the music was taken back.
    TellIfTakenBack();
    if (edited && (edited->GetTypeFlags(0) & kResizingTypes)) UpdateScrollExtent();
    return RC_OK;
}

// A print in progress leaves the score as it is: no deletion and no popup
// (which would clear the selection).
tStatus MusicWin::OnRightDown(int32_t x, int32_t y, sWinMessage &record) {
    if (busy || !score) return RC_OK;
    if (record.key & kMouseLeftButtonBit) {
        score->DeleteHilighted();
        TellIfTakenBack();
        // The deleted symbol lives on only in the undo list: the rest of the
        // drag and the release must not edit it there.
        session.hover = nullptr;
        InvalidateAll();
        UpdateStatusText();
        return RC_OK;
    }
    auto *frameView = dynamic_cast<cViewPortBase *>(frame);
    cSubMenuBase *popup = frameView ? frameView->CreatePopupMenu(u"ObjectRBtn", 0, 0) : nullptr;
    if (!popup) return RC_OK;
    rightClicked = PickRightClicked(session, *score, x, y);
    if (rightClicked) FillObjectPopup(session, *popup, *rightClicked);
    const int32_t clientX = int16_t(uint32_t(record.lParam) & 0xFFFF);
    const int32_t clientY = int16_t((uint32_t(record.lParam) >> 16) & 0xFFFF);
    frameView->TrackPopupMenu(clientX + kPopupOffset, clientY + kPopupOffset, this);
    return RC_OK;
}

tStatus MusicWin::OnKey(uint16_t key, sWinMessage &record) { return OnKey(key, &record); }

tStatus MusicWin::OnKey(uint16_t key, const sWinMessage *record) {
    rightClicked = nullptr;
    const uint32_t flags = record ? record->flags : 0;
    if (!(flags & kKeyFlagSpecial) && score) {
        // The block keys work on the current block mark (a Shift + drag);
        // without one they change nothing.
        switch (key) {
            case kKeyCopy: OnCopy(); key = 0; break;
            case kKeyCut: OnCut(); key = 0; break;
            case kKeyPaste: OnPaste(); key = 0; break;
            default: break;
        }
    }
    if (key != 0 && score) {
        cMusicToolBarItem *tool = GetCurrentTool();
        score->SetKeyTool(tool ? tool->GetClassId() : 0);
        score->OnDocumentKey(session, int16_t(key));
        // The Delete key goes through the guard as Edit > Delete does.
        TellIfTakenBack();
    }
    // Arrow keys may have moved the pointer.
    mouseX = GetMouseX();
    mouseY = GetMouseY();
    RepaintPendingArea(false);
    UpdateStatusText();
    // Undo is greyed at once, not at the next paint.
    if (key == kKeyUndo && gMainMenu && !(session.undo && session.undo->GetRecordCount() > 0))
        gMainMenu->DisableCommand(kCmdUndo);
    return RC_OK;
}

// The pointer follows the selection to the symbol's handle (selecting moves
// it there), so it needs no point of its own here.
cPObjPoint *MusicWin::SelectObjectOfType(int16_t classId) {
    if (!score) {
        rightClicked = nullptr;
        return nullptr;
    }
    score->ClearSelection(0, 0);
    cPObjPoint *symbol = TakeCurrentSymbol();
    if (symbol && symbol->GetTypeId() != classId) symbol = symbol->FindOwner(classId, 0);
    if (!symbol) return nullptr;
    symbol->Select();
    return symbol;
}

tStatus MusicWin::OnInputCommand(uint32_t id) {
    switch (id & kCommandIdMask & ~kWindowCommandBit) {
        case kCmdSelectStaff: SelectObjectOfType(ScoreObject::kStaffId); break;
        case kCmdSelectBrace: SelectObjectOfType(ScoreObject::kBraceId); break;
        default: return RC_FAIL;
    }
    RepaintPendingArea(false);
    return RC_OK;
}
