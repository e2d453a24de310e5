// The user's part in a dialog, set for one test: the script answers every
// dialog that opens while the scope lives (natively no dialog opens
// without one).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "ui/dialog_box.h"
#include "ui/message_ids.h"
#include "ui/win_message.h"

namespace test {

class ScriptScope {
public:
    explicit ScriptScope(cDialogBox::tScript script) : previous(cDialogBox::SetScript(std::move(script))) {}
    ~ScriptScope() { cDialogBox::SetScript(previous); }

private:
    cDialogBox::tScript previous;
};

// Drags the dialog's horizontal scroll bar `id` to the value, as the user
// drags its thumb; `minimum` is the bar's lowest value.
inline void SlideTo(cDialogBox &d, uint32_t id, int32_t value, int32_t minimum) {
    cGuiControl *slider = d.FindControl(id);
    ASSERT_NE(slider, nullptr);
    constexpr uint32_t kThumbPosition = 4;
    sWinMessage record(kMsgHScroll, tWParam(uint32_t(value - minimum) << 16 | kThumbPosition),
                       reinterpret_cast<tLParam>(slider->GetWindowHandle()));
    slider->OnMessage(kMsgHScroll, record);
}

// Format > Transpose's dialog answered: the slider moved to the step, the
// clefs kept, OK pressed.
inline void TransposeBy(cDialogBox &d, int32_t semitones) {
    SlideTo(d, 102, semitones, -12);
    d.Command(kDialogOk);
}

}  // namespace test
