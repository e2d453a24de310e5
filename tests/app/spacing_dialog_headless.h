// Format > Spacing's dialog answered by a script: only the builds without
// Windows script their dialogs.
#pragma once

#include <cstdint>

#include "app/menu_commands.h"
#include "app/music_window.h"
#include "tests/support/dialog_script.h"
#include "ui/dialog_box.h"

namespace test {

// Format > Spacing answered as the user does: the notes box checked with
// its gap typed, and the staves box with its own (none: that box left as
// it is), then OK.
inline void RunSpacing(MusicWin &win, const char16_t *noteGap, const char16_t *staffGap) {
    constexpr uint32_t kNoteGapInput = 102, kStaffGapInput = 103;
    ScriptScope scope([noteGap, staffGap](cDialogBox &d) {
        if (noteGap) {
            d.Command(kSpacingNotesBox);
            d.SetControlText(kNoteGapInput, noteGap);
        }
        if (staffGap) {
            d.Command(kSpacingStavesBox);
            d.SetControlText(kStaffGapInput, staffGap);
        }
        d.Command(kDialogOk);
    });
    win.OnSpacing();
}

}  // namespace test
