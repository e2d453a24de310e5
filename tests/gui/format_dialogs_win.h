// A Format command's dialog on the melody, as a user meets it: the command
// given from the menu, the dialog waited for by its title, its fields set
// with the driver's setters, then OK and the dialog gone.  The tests of the
// Format menu and of the engraving the musician sees share it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/gui/score_session_win.h"

namespace gui {

class cFormatDialogSession : public cMelodySession {
protected:
    // The command's dialog, once it shows; null after the driver's wait.
    HWND OpenDialog(uint32_t command, const char16_t *title) {
        PostCommand(frame, command);
        return program.WaitForWindowOf(u"#32770", title);
    }
    // OK pressed, the dialog closed and what it set going done.
    void Ok(HWND dialog) {
        ASSERT_TRUE(PressButton(dialog, kOk));
        ASSERT_TRUE(WaitUntilClosed(dialog));
        Settled();
    }

    static constexpr uint32_t kOk = 1;
};

}  // namespace gui
