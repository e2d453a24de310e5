#include "app/product_window.h"

#include "app/music_window.h"
#include "platform/op_sys_base.h"

PelmoraWin::PelmoraWin(cMessageDvcBase *owner) : cViewPort(owner, kStyle, u"Pelmora") {}

PelmoraWin::~PelmoraWin() = default;

tStatus PelmoraWin::OnPaint(sWinMessage &) {
    if (tBitmapHandle picture = LoadBitmapResource(u"PlayerBMap")) {
        DrawBitmap(picture, 0, 0, kPictureWidth, kPictureHeight);
        FreeBitmap(picture);
    }
    const char16_t *text = gOpSys ? gOpSys->LoadString(kTextId) : nullptr;
    const int32_t width = GetWidth() - kTextMargin;
    if (text && width > 0) DrawTextLines(kTextX, 0, width, kPictureHeight, text);
    return RC_OK;
}

cPelmoraButton::cPelmoraButton(cMessageDvcBase *dialog, uint32_t id, MusicWin *window)
    : cPushButton(dialog, id), scoreWindow(window) {}

cPelmoraButton::~cPelmoraButton() = default;

tStatus cPelmoraButton::OnPress() {
    if (scoreWindow) scoreWindow->ShowPelmoraWin();
    return RC_OK;
}
