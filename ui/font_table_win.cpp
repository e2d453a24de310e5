// The GDI half of the font classes: font handles and their metrics.
#include "foundation/win32_win.h"
#include "ui/log_font_win.h"

namespace {

// The cell, character range and pitch of the font, selected into the context.
void TakeMetrics(HDC dc, cGraphDvcFont &font) {
    TEXTMETRICW tm{};
    if (!TableFontMetrics(dc, static_cast<HFONT>(font.GetHandle()), tm)) return;
    font.SetCharBox(tm.tmHeight, tm.tmMaxCharWidth, -tm.tmAscent);
    font.SetCharRange(tm.tmFirstChar, tm.tmLastChar);
    font.SetPitchAndFamily(tm.tmPitchAndFamily);
}

}  // namespace

// A new handle is measured at once: a font then describes itself the same
// whether a window, a text form or a score file put it in the table.
tStatus cGraphDvcFont::Realize() {
    if (!handle) {
        LOGFONTW lf = ToLogFontW(logFont);
        handle = CreateFontIndirectW(&lf);
        ownsHandle = handle != nullptr;
        HDC dc = handle ? CreateCompatibleDC(nullptr) : nullptr;
        if (dc) {
            HGDIOBJ previous = SelectObject(dc, handle);
            TakeMetrics(dc, *this);
            SelectObject(dc, previous);
            DeleteDC(dc);
        }
    }
    return RC_OK;
}

void cGraphDvcFont::ReleaseHandle() {
    if (handle && ownsHandle) {
        ForgetScreenMeasures();
        DeleteObject(handle);
    }
    handle = nullptr;
    ownsHandle = false;
}

cGraphDvcFont *NewStockFont() {
    auto *font = new cGraphDvcFont();
    HFONT stock = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
    LOGFONTW lf{};
    if (stock) GetObjectW(stock, sizeof lf, &lf);
    font->SetFromLogFont(nullptr, FromLogFontW(lf));
    font->AdoptStockHandle(stock);
    return font;
}

HFONT cFontTable::SelectIntoDC(HDC dc, uint16_t index) {
    if (index == kFontNone) return nullptr;
    auto *font = dynamic_cast<cGraphDvcFont *>(GetFont(index));
    if (!font || !dc) return nullptr;
    font->Realize();
    // Selecting the font the context already has changes nothing, yet the
    // system may match the font anew (Wine reads the display's settings
    // again each time): a context that measures many glyphs in one font
    // keeps it selected.
    const HFONT handle = static_cast<HFONT>(font->GetHandle());
    HFONT previous = GetCurrentObject(dc, OBJ_FONT) == handle ? handle : static_cast<HFONT>(SelectObject(dc, handle));
    TakeMetrics(dc, *font);
    return previous;
}
