// A message handed to a window object as the window system hands it, for
// the tests that drive a window without one.
#pragma once

#include <cstdint>

#include "ui/message_dvc.h"
#include "ui/win_message.h"

namespace test {

inline tStatus Send(cMessageDvcBase &window, uint32_t message, tWParam wParam, tLParam lParam = 0) {
    sWinMessage record(message, wParam, lParam);
    return window.OnMessage(message, record);
}

}  // namespace test
