// The Edit menu of the score window.  The document layer does the work
// (blocks, undo list, selection) and the score lays out lyrics; the window
// checks what each command needs, calls it, and brings the display, the
// status bar and the menu up to date.  A command whose precondition is
// missing does nothing and says nothing.
#include "app/music_window.h"

#include <string>

#include "document/block_mark.h"
#include "document/guarded_edit.h"
#include "document/text_symbols.h"
#include "foundation/clipboard_text.h"
#include "foundation/rtf_file.h"
#include "notation/symbol_classes.h"
#include "staves/score_object.h"
#include "ui/font_table.h"
#include "ui/menu_item.h"

namespace {

// Edit > Paste follows the block clipboard at once, not at the next paint.
void EnablePasteForBlock() {
    if (!gMainMenu) return;
    if (gBlockClipboard)
        gMainMenu->EnableCommand(kCmdPaste);
    else
        gMainMenu->DisableCommand(kCmdPaste);
}

// The font height of a rich-text size as the font table takes it (negative:
// the character height).  The size comes from outside: one beyond what a
// height holds is cut, rather than wrapped round to some other height.
int16_t RtfFontHeight(int32_t size) {
    constexpr int32_t kLargest = 32767;
    if (size <= 0) return -1;
    return int16_t(-(size < kLargest ? size : kLargest));
}
}  // namespace

void MusicWin::OnCopy() {
    if (!session.blockMark) return;
    cPObjBlockMark::CopyBlock(nullptr);
    UpdateStatusText();
    EnablePasteForBlock();
}

void MusicWin::OnCut() {
    if (!session.blockMark) return;
    cPObjBlockMark::CutBlock(nullptr, 0);
    TellIfTakenBack();
    InvalidateAll();
    UpdateStatusText();
    EnablePasteForBlock();
}

// The user marks the place first: a block on the clipboard alone is not
// pasted anywhere.
void MusicWin::OnPaste() {
    if (!session.blockMark || !gBlockClipboard) return;
    cPObjBlockMark::PasteBlock(nullptr, nullptr, nullptr);
    TellIfTakenBack();
    InvalidateAll();
    UpdateStatusText();
}

void MusicWin::OnDelete() {
    if (busy || !score) return;
    score->DeleteFocused();
    TellIfTakenBack();
    // The deleted symbol lives on only in the undo list.
    session.hover = nullptr;
    InvalidateAll();
    UpdateStatusText();
}

// The same path as Ctrl+Z, which also greys Undo once the list is empty.
void MusicWin::OnUndo() {
    if (busy) return;
    OnKey(kKeyUndo, nullptr);
}

// Only the marks go; what they covered stays.
void MusicWin::OnRemoveBlocks() {
    if (busy || !score) return;
    score->DeleteBlockMarks();
    InvalidateAll();
    UpdateStatusText();
}

void MusicWin::OnPasteLyrics() {
    if (!busy && score && ClipboardTextLength(kClipUnicodeText) != 0) {
        const auto *text = static_cast<const char16_t *>(ClipboardGetData(kClipUnicodeText));
        // The clipboard's text is a temporary: the layout works on a copy.
        // The syllables and the systems a text makes are one step: Ctrl+Z
        // reads the score back as it stood, the steps before it kept.
        if (text) {
            const std::u16string copy(text);
            RunKeepingMusic(cMusicRule::Same(), [&] { score->EnterLyrics(copy.c_str()); }, eUndoStep::kWholeScore);
            InvalidateAll();
        }
    }
    UpdateScrollExtent();
}

// Rich text brings its font along when the face is installed; plain text
// replaces only the words.  Empty rich text still empties the symbol.
void MusicWin::OnPasteText() {
    cPObjPoint *selected = session.selected;
    if (!selected || selected->GetTypeId() != MusicText::kClassId) return;
    auto *target = dynamic_cast<TextObject *>(selected);
    if (!target) return;
    std::u16string text;
    bool found = false;
    if (ClipboardRtfLength() != 0) {
        cRtfFile rtf(ClipboardGetRtf());
        const char16_t *plain = rtf.PlainText();
        text = plain ? plain : u"";
        found = true;
        const std::u16string face = rtf.FontName() ? rtf.FontName() : u"";
        if (!face.empty()) {
            // A text in a face that is not installed keeps its own font rather
            // than take some other family.
            const uint16_t font = FindInstalledFont(face.c_str(), RtfFontHeight(rtf.FontSize()), 0);
            if (font != kFontNone) target->SetFontIndex(int16_t(font));
        }
    } else if (ClipboardTextLength(kClipUnicodeText) != 0) {
        const auto *plain = static_cast<const char16_t *>(ClipboardGetData(kClipUnicodeText));
        text = plain ? plain : u"";
        found = plain != nullptr;
    }
    if (!found) return;
    text.empty() ? target->ClearText() : target->SetText(text.c_str());
    UpdateScrollExtent();
}

// The focus symbol hears of the change: a symbol being dragged follows the
// new mode at once.
void MusicWin::SetEditMode(uint32_t mode) {
    cPObjBase::SetEditMode(mode);
    UpdateStatusText();
}
