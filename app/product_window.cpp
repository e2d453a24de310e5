#include "app/product_window.h"

#include "app/music_window.h"
#include "platform/op_sys_base.h"
#include "ui/font_table.h"

PelmoraWin::PelmoraWin(cMessageDvcBase *owner) : cViewPort(owner, kStyle, u"Pelmora") {}

PelmoraWin::~PelmoraWin() = default;

tStatus PelmoraWin::OnPaint(sWinMessage &) {
    if (tBitmapHandle picture = LoadBitmapResource(u"PlayerBMap")) {
        DrawBitmap(picture, 0, 0, kPictureWidth, kPictureHeight);
        FreeBitmap(picture);
    }
    const char16_t *text = gOpSys ? gOpSys->LoadString(kTextId) : nullptr;
    const int32_t width = GetWidth() - kTextMargin;
    if (!text || !*text || width <= 0) return RC_OK;
    // A text's y is where its line ends: the first line goes one line down,
    // or it would stand above the window's top edge.
    const int32_t firstLine = GetTextHeightN(text, 1, kFontKeep);
    DrawTextLines(kTextX, firstLine, width, kPictureHeight, text);
    return RC_OK;
}

cPelmoraButton::cPelmoraButton(cMessageDvcBase *dialog, uint32_t id, MusicWin *window)
    : cPushButton(dialog, id), scoreWindow(window) {}

cPelmoraButton::~cPelmoraButton() = default;

tStatus cPelmoraButton::OnPress() {
    if (scoreWindow) scoreWindow->ShowPelmoraWin();
    return RC_OK;
}
