#include "app/music_window.h"

#include "app/menu_texts.h"

#include <cmath>

#include "document/block_mark.h"
#include "document/undo_list.h"
#include "foundation/clipboard_text.h"
#include "foundation/text_util.h"
#include "midi/midi_track.h"
#include "notation/symbol_classes.h"
#include "platform/op_sys_base.h"
#include "platform/version_word.h"
#include "staves/score_object.h"
#include "staves/score_registry.h"
#include "staves/staff.h"
#include "ui/menu_item.h"
#include "ui/message_ids.h"
#include "ui/status_bar.h"
#include "ui/status_slider.h"
#include "ui/win_print.h"

namespace {
// Status-bar parts of the score window; the frame makes them.
constexpr int32_t kModePart = 0;
constexpr int32_t kPositionPart = 1;
constexpr int32_t kVolumePart = 2;
constexpr int32_t kZoomPart = 3;
constexpr int32_t kCountPart = 4;

constexpr uint32_t kUnicodeTextFormat = 13;  // CF_UNICODETEXT
constexpr int16_t kRedrawVisiblePages = 128;
constexpr uint32_t kMessageUser = 0x400;
// Posted to measure an opened score for its scroll extent after its first paint.
constexpr uint32_t kMsgMeasureExtent = kMessageUser + 0x20;

// Appends the piece, cut so that the text stays within the status length.
void AppendLimited(std::u16string &text, const std::u16string &piece) {
    if (text.size() >= MusicWin::kStatusTextLength) return;
    text.append(piece, 0, MusicWin::kStatusTextLength - text.size());
}


std::u16string PadLeft(const std::u16string &text, size_t width) {
    return text.size() >= width ? text : std::u16string(width - text.size(), u' ') + text;
}

cStatusBarBase *StatusBarOf(cMessageDvcBase &window) {
    return dynamic_cast<cStatusBarBase *>(window.GetStatusBar());
}
}  // namespace

uint32_t EditModeMenuId(uint32_t editMode) {
    switch (editMode) {
        case kEditMove: return kCmdMove;
        case kEditResize: return kCmdResize;
        default: return 0;
    }
}

std::u16string ZoomLogText(int32_t sliderValue, int32_t lineSpacing) {
    const float zoom = float(sliderValue) / float(lineSpacing ? lineSpacing : 1);
    const double scaled = std::floor(double(zoom * zoom * 100.0f) + 0.5);
    const uint32_t percent = scaled <= 0 ? 0u : scaled >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(scaled);
    return u"Status: Zoom=" + FormatUnsigned(percent) + u"%";
}

MusicWin::MusicWin(cMessageDvcBase *owningFrame)
    : cViewPort(owningFrame, kScoreWindowStyle, u"MusicWin"), frame(owningFrame) {
    player = gOpSys ? gOpSys->NewMidiTrack(kPlayerTicksPerQuarter, kPlayerBufferSize) : nullptr;
}

MusicWin::~MusicWin() {
    zoomSlider = nullptr;
    volumeSlider = nullptr;
    if (score) {
        delete score;
        score = nullptr;
        cPObjBase::ShutDown();
    }
    if (gCurrentScoreWindow == this) cPObjBase::SetCurrentWindow(nullptr);
    if (gOutputWindow == printer) cPObjBase::SetOutputWindow(nullptr);
    delete printer;
    delete player;
    delete productWin;
}

tStatus MusicWin::Open() {
    cViewPort::Open();
    SetDefaultTextFont();
    cPObjBase::SetCurrentWindow(this);
    cEditSession::Use(&session);
    printer = new cWinPrint();
    printer->Attach();
    cPObjBase::SetOutputWindow(printer);
    CreateScoreRegistry();
    score = new ScoreObject(this);
    score->AddStaff(new StaffObject());
    score->SetFileName(kNoNameScore);
    SetFrameTitle(kNoNameScore);
    score->Paginate();
    score->SetSoundOutput(player);
    MakeSliders();
    // The items are right before the first paint comes.
    if (!gOpSys || !gOpSys->IsTranslateMode()) UpdateMenuStates();
    return RC_OK;
}

void MusicWin::MakeSliders() {
    cStatusBarBase *bar = StatusBarOf(*this);
    if (!bar) return;
    volumeSlider = new cStatusVolume(bar, kVolumePart, player, this);
    const int32_t spacing = cStaffBase::CurrentLineSpacing();
    zoomSlider = new cStatusZoom(bar, kZoomPart, this, spacing, spacing / 2, 3 * spacing);
}

tStatus MusicWin::OnMessage(uint32_t message, sWinMessage &record) {
    if (message == kMsgHScroll && zoomSlider) {
        tWindowHandle handle = zoomSlider->GetWindowHandle();
        if (handle && record.lParam == reinterpret_cast<tLParam>(handle)) {
            ApplyZoomSlider();
            return RC_OK;
        }
    }
    if (message == kMessageUser) return OnPlayerNotice(uint32_t(record.key), record.lParam);
    if (message == kMsgMeasureExtent) {
        if (extentPending && score) SetScoreExtent();
        return RC_OK;
    }
    return cViewPort::OnMessage(message, record);
}

void MusicWin::ApplyZoomSlider() {
    if (!zoomSlider || !zoomSlider->IsEnabled()) return;
    const int32_t spacing = cStaffBase::CurrentLineSpacing();
    const int32_t value = zoomSlider->GetValueInt();
    const float zoom = float(value) / float(spacing ? spacing : 1);
    SetZoomX(zoom);
    SetZoomY(zoom);
    ApplyOrigin();
    UpdateScrollExtent();
    if (gOpSys) gOpSys->Log().WriteString(ZoomLogText(value, spacing));
}

tStatus MusicWin::OnPaint(sWinMessage &) {
    if (busy || !score) return RC_OK;
    {
        cPObjBase::cCurrentWindowScope painting(this);
        score->Redraw(session, kRedrawVisiblePages);
    }
    // Translate mode enables every item so that each can be translated.
    if (gOpSys && gOpSys->IsTranslateMode()) return RC_OK;
    UpdateMenuStates();
    return RC_OK;
}

void MusicWin::UpdateMenuStates() {
    if (!gMainMenu) return;
    auto set = [](uint32_t id, bool on) { on ? gMainMenu->EnableCommand(id) : gMainMenu->DisableCommand(id); };
    cPObjPoint *selected = session.selected;
    set(kCmdProperties, selected && selected->HasObjectSetup() == 0);
    set(kCmdDelete, selected != nullptr);
    set(kCmdDeselect, selected != nullptr);
    set(kCmdUndo, session.undo && session.undo->GetRecordCount() > 0);
    set(kCmdPaste, gBlockClipboard != nullptr);
    set(kCmdCopy, session.blockMark != nullptr);
    set(kCmdCut, session.blockMark != nullptr);
    UpdatePasteStates();
}

void MusicWin::UpdatePasteStates() {
    if (!gMainMenu) return;
    const bool unicodeText = ClipboardTextLength(kUnicodeTextFormat) != 0;
    unicodeText ? gMainMenu->EnableCommand(kCmdPasteLyrics) : gMainMenu->DisableCommand(kCmdPasteLyrics);
    gMainMenu->DisableCommand(kCmdPasteText);
    cPObjPoint *selected = EditSession().selected;
    if (selected && selected->GetTypeId() == MusicText::kClassId && (unicodeText || ClipboardRtfLength() != 0))
        gMainMenu->EnableCommand(kCmdPasteText);
}

tStatus MusicWin::OnSize(int32_t width, int32_t height, sWinMessage &record) {
    cViewPortBase::OnSize(width, height, record);
    if (score) SetScoreExtent();
    return RC_OK;
}

void MusicWin::SetScoreExtent() {
    extentPending = false;
    const bool measuring = !extentBounds;
    if (measuring) extentBounds = *score->GetBounds();
    SetExtentFrom(*extentBounds);
    if (measuring) extentBounds.reset();
}

void MusicWin::SetExtentFrom(const cRectangl &bounds) {
    const int32_t right = bounds.Right();
    const int32_t bottom = bounds.Bottom();
    int32_t page = right;
    if (printer) {
        const float zoom = printer->GetZoomX();
        page = zoom != 0 ? int32_t(float(printer->GetWidth()) / zoom) : right;
    }
    SetScrollExtent((right > page ? right : page) + 25, bottom + 3 * GetHeight() / 4);
}

// Measuring a large score for its extent walks every symbol, which the
// first paint does not need.  The score's bounds hold those of its first
// and last lines, so an extent from these alone that already shows both
// scroll bars gives the window the size and the bars that the exact extent
// gives it; the exact extent follows from the message loop, which at the
// start begins after the score's first paint.  An extent from the ends that
// would hide a bar is no guide: the score is measured at once.
void MusicWin::SetOpenedScoreExtent() {
    // The page breaks are left out: the pagination that follows makes them
    // anew.
    auto line = [this](uint16_t i) {
        cPObjPoint *c = score->GetChild(i);
        return c && !(c->GetTypeFlags(0) & kTypePageBreak) ? c : nullptr;
    };
    const uint16_t slots = score->GetChildSlots();
    cPObjPoint *first = nullptr, *last = nullptr;
    for (uint16_t i = 0; i < slots && !first; ++i) first = line(i);
    for (uint16_t i = slots; i > 0 && !last; --i) last = line(uint16_t(i - 1));
    if (!first) {
        SetScoreExtent();
        return;
    }
    cRectangl ends = *score->cPObjBase::GetBounds();
    ends.Union(*first->GetBounds());
    if (last != first) ends.Union(*last->GetBounds());
    extentBounds = ends;
    SetExtentFrom(ends);
    extentBounds.reset();
    // A scroll bar shows while its thumb is less than the whole range.
    constexpr int32_t kWholeRange = 100;
    if (GetHorzPagePercent() >= kWholeRange || GetVertPagePercent() >= kWholeRange) {
        SetScoreExtent();
        return;
    }
    extentPending = true;
    PostToSelf(kMsgMeasureExtent);
}

void MusicWin::UpdateScrollExtent(bool opened) {
    if (!score) return;
    score->UpdateBarNumbers();
    opened ? SetOpenedScoreExtent() : SetScoreExtent();
    score->Paginate();
    InvalidateAll();
}

tStatus MusicWin::OnSetFocus(sWinMessage &) {
    if (zoomSlider && zoomSlider->IsEnabled()) {
        zoomSlider->InvalidateAll();
        zoomSlider->PrepareDraw();
    }
    if (volumeSlider) {
        volumeSlider->InvalidateAll();
        volumeSlider->PrepareDraw();
    }
    return RC_OK;
}

tStatus MusicWin::MoveWindowTo(int32_t x, int32_t y, int32_t width, int32_t height) {
    return cViewPort::MoveWindowTo(x, y, width, height);
}

void MusicWin::UpdateStatusText() {
    cStatusBarBase *bar = StatusBarOf(*this);
    if (!bar) return;
    std::u16string mode;
    if (score && score->GetInsertMode()) AppendLimited(mode, u"INS, ");
    std::u16string editMenu, modeLabel, moveAll;
    if (gMainMenu) {
        if (cMenuItemBase *copy = gMainMenu->FindById(kCmdCopy))
            if (cMenuItemBase *top = copy->GetTopLevelMenu()) editMenu = OrEmpty(top->GetPlainLabel());
        if (uint32_t id = EditModeMenuId(session.editMode)) modeLabel = OrEmpty(gMainMenu->GetCommandPlainLabel(id));
        moveAll = OrEmpty(gMainMenu->GetCommandPlainLabel(kCmdMoveAll));
    }
    AppendLimited(mode, editMenu + u": " + modeLabel);
    if (session.editFlags & kEditMoveAll) AppendLimited(mode, u"-" + moveAll);
    // A note on the last click stands in the mode's place until the next.
    if (!GetStatusNote().empty()) mode = GetStatusNote().substr(0, kStatusTextLength);
    bar->SetPartText(kModePart, mode.c_str());

    std::u16string position = u"Pos " + PadLeft(FormatInt(mouseX), 4) + u"," + PadLeft(FormatInt(mouseY), 5);
    bar->SetPartText(kPositionPart, position.substr(0, kStatusTextLength).c_str());

    if (gProgramStatus.IsDebugMode()) {
        const uint16_t symbols = score ? uint16_t(score->CountDescendants()) : 0;
        std::u16string counts = u"Obj " + FormatUnsigned(symbols) + u", " + FormatUnsigned(gLiveSymbolCount);
        bar->SetPartText(kCountPart, counts.c_str());
    }
}

cPObjPoint *MusicWin::TakeCurrentSymbol() {
    cPObjPoint *symbol = session.selected ? session.selected : rightClicked;
    rightClicked = nullptr;
    return symbol;
}

bool MusicWin::RepaintPendingArea(bool clear) {
    const cRectangl *area = cRectangl::TempUnion(*cPObjBase::GetRedrawArea(), *cPObjBase::GetOwnerRedrawArea());
    const bool pending = !area->IsEmpty();
    if (pending) InvalidateArea(area->Left(), area->Top(), area->Width(), area->Height());
    if (clear) {
        cPObjBase::ClearRedrawArea();
        cPObjBase::ClearOwnerRedrawArea();
    }
    return pending;
}

cMusicToolBarItem *MusicWin::GetCurrentTool() { return paletteHost ? paletteHost->GetCurrentTool() : nullptr; }

void MusicWin::OnDeselect() {
    rightClicked = nullptr;
    if (!score) return;
    score->ClearSelection(0, 0);
    InvalidateAll();
}

// The previous file is copied, not moved, to its backup: the write replaces
// it only once complete, so a failed write leaves it where it was.  When the
// backup cannot be made (the disk is full) the score is not written either:
// the file would take the new state while the backup still held an older
// one, and the state before this save would be gone.  The copy has shown why.
tStatus MusicWin::SaveScore(const char16_t *path) {
    if (!score || !path || !*path) return RC_FAIL;
    if (gOpSys && gOpSys->CopyToBackup(path) != RC_OK) return RC_FAIL;
    return cPObjPoint::SaveFile(score, path, nullptr);
}

// Esc answers the question Cancel (the box has no Cancel button, but Esc
// still closes it), and a box that could not be shown answers 0 or less:
// neither is an answer, so the score stays open as it is and nothing is
// written.  No drops the changes; Yes writes the file.
tStatus MusicWin::CanClose() {
    OnStop();
    tStatus result = RC_OK;
    if (score && score->GetChangeFlags() != 0) {
        constexpr int32_t kAnswerCancel = 2, kAnswerNo = 7;
        const int32_t answer = AskYesNo(u"Do you want to save?", u"Score has changed");
        if (answer == kAnswerNo) {
            score->ClearChangeFlags();
        } else if (answer == kAnswerCancel || answer <= 0) {
            result = RC_FAIL;
        } else if (SaveUnderItsName() != RC_OK) {
            // The write's failure was shown, or no name was chosen; closing
            // now would lose the work.
            result = RC_FAIL;
        }
    }
    TakeFocus();
    return result;
}

tStatus MusicWin::OnClose(sWinMessage &record) {
    rightClicked = nullptr;
    zoomSlider = nullptr;
    volumeSlider = nullptr;
    return cMessageDvc::OnClose(record);
}

tStatus MusicWin::OnCommand(sWinMessage &record) {
    if (cMessageDvcBase::OnCommand(record) >= 0) return RC_OK;
    const uint32_t id = record.key & kCommandIdMask & ~kWindowCommandBit;
    // The symbol popup's own items.
    if (OnInputCommand(id) >= 0) return RC_OK;
    if (id >= kFirstRecentFileId && id <= kLastRecentFileId) {
        const char16_t *recent = gOpSys ? gOpSys->GetRecentFile(int32_t(id - kFirstRecentFileId)) : nullptr;
        // A number beyond the list opens nothing (never the dialog).
        if (recent && *recent) OnFileOpen(std::u16string(recent).c_str());
        return RC_OK;
    }
    switch (id) {
        case kCmdNew:
            OnFileNew();
            // The first click on a new score places a staff.
            if (paletteHost && !paletteHost->IsPopupPaletteActive()) paletteHost->SelectPalettePage(kCmdDrawStaff);
            return RC_OK;
        case kCmdOpen: OnFileOpen(nullptr); return RC_OK;
        case kCmdSave: OnFileSave(); return RC_OK;
        case kCmdSaveAs: OnFileSaveAs(); return RC_OK;
        case kCmdExportSongbook: OnSongbook(); return RC_OK;
        case kCmdExportMidi: OnExportMidi(); return RC_OK;
        case kCmdExportAscii: OnExportText(); return RC_OK;
        case kCmdExportCsv: OnExportCsv(); return RC_OK;
        case kCmdPrint: OnPrint(); return RC_OK;
        case kCmdPrinterSetup: OnPrinterSetup(nullptr); return RC_OK;
        case kCmdExampleFiles: OnExampleFiles(); return RC_OK;
        case kCmdMove: SetEditMode(kEditMove); return RC_OK;
        case kCmdResize: SetEditMode(kEditResize); return RC_OK;
        case kCmdDeselect: OnDeselect(); return RC_OK;
        case kCmdCopy: OnCopy(); return RC_OK;
        case kCmdCut: OnCut(); return RC_OK;
        case kCmdPaste: OnPaste(); return RC_OK;
        case kCmdDelete: OnDelete(); return RC_OK;
        case kCmdUndo: OnUndo(); return RC_OK;
        case kCmdRemoveBlocks: OnRemoveBlocks(); return RC_OK;
        case kCmdPasteLyrics: OnPasteLyrics(); return RC_OK;
        case kCmdPasteText: OnPasteText(); return RC_OK;
        case kCmdPlay: OnPlay(); return RC_OK;
        case kCmdStop: OnStop(); return RC_OK;
        case kCmdPlayConfig: OnPlayConfig(); return RC_OK;
        case kCmdFormatLyrics: OnAlignLyrics(); return RC_OK;
        case kCmdFormatStems: OnStems(); return RC_OK;
        case kCmdFormatChords: OnChords(); return RC_OK;
        case kCmdFormatBeams: OnBeams(); return RC_OK;
        case kCmdFormatTranspose: OnTranspose(); return RC_OK;
        case kCmdFormatSpacing: OnSpacing(); return RC_OK;
        case kCmdRelocate: OnRelocate(); return RC_OK;
        case kCmdRepeat: OnRepeat(); return RC_OK;
        case kCmdMoveAll: OnMoveAll(); return RC_OK;
        case kCmdSetupSound: OnSound(); return RC_OK;
        case kCmdNoteGrid: OnNoteGrid(); return RC_OK;
        case kCmdPercussion: OnPercussion(); return RC_OK;
        case kCmdLoadLanguage: OnLoadLanguage(); return RC_OK;
        case kCmdPitchFromText: OnPitchFromText(); return RC_OK;
        case kCmdHelp: OnHelp((record.key & kWindowCommandBit) != 0); return RC_OK;
        case kCmdAbout: ShowAbout(); return RC_OK;
        case kCmdProgramUpdates:
        case kCmdWebSite: OnWebPage(id); return RC_OK;
        case kCmdSetupDraw: SetupObject(nullptr); return RC_OK;
        case kCmdProperties: SetupObjectAlt(); return RC_OK;
        // The frame's own commands (the Draw pages, the palette windows,
        // Exit and the like) are not the score window's.
        default: return RC_FAIL;
    }
}
