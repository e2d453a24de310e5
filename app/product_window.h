// The product window: a small window beside the about box with the picture
// of the program's namesake and a few sentences about the name, and the
// about box's logo button that opens it.
#pragma once

#include <cstdint>

#include "ui/button_controls.h"
#include "ui/view_port.h"

class MusicWin;

class PelmoraWin : public cViewPort {
public:
    // Popup, visible, captioned, with a system menu and a sizing frame.
    static constexpr uint32_t kStyle = 0x94CC0000;
    static constexpr int32_t kWidth = 400;
    static constexpr int32_t kHeight = 482;
    // The picture's size, and where the text starts: right of the picture
    // with a gap of 10, keeping 10 free on the right.
    static constexpr int32_t kPictureWidth = 241;
    static constexpr int32_t kPictureHeight = 454;
    static constexpr int32_t kTextX = kPictureWidth + 10;
    static constexpr int32_t kTextMargin = kTextX + 10;
    static constexpr uint32_t kTextId = 1001;

    // Owned by the score window, which places and opens it.
    explicit PelmoraWin(cMessageDvcBase *owner);
    ~PelmoraWin() override;

    // The picture at the left, the text wrapped in the width right of it,
    // so a wider window gives longer lines.
    tStatus OnPaint(sWinMessage &record) override;
};

// The about box's logo button: a press (re)opens the product window of the
// score window it was made for.
class cPelmoraButton : public cPushButton {
public:
    cPelmoraButton(cMessageDvcBase *dialog, uint32_t id, MusicWin *scoreWindow);
    ~cPelmoraButton() override;

    tStatus OnPress() override;

private:
    MusicWin *scoreWindow;
};
