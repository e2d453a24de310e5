// The metronome mark's set-up dialog under the window system, built from
// the program's template on a hidden window.  At the init event of its
// last control the test plays the user: it clicks a unit button, drags the
// slider, then presses OK or Cancel (a thread timer cancels a dialog that
// never ends, so a failure cannot hang).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/win32_win.h"
#include "tests/notation/catalogue_fixture.h"
#include "tests/support/hidden_score_top_win.h"
#include "ui/dialog_box.h"

namespace {

constexpr int kSlider = 105, kShown = 106;

// What the user does in the dialog and what it showed.
struct sMarkDialogUser {
    int click = 0;        // a unit button, 0: none
    int32_t slideTo = 0;  // 0: leave the slider
    bool cancel = false;
    // Seen at the start.
    std::wstring text;
    int checked = 0;
    int32_t opened = 0;
};
sMarkDialogUser gMarkDialogUser;

int32_t PlayMarkDialogUser(uint32_t id, int32_t code, cMessageDvcBase *device, uint32_t) {
    auto *dialog = dynamic_cast<cDialogBoxBase *>(device);
    if (!dialog || code != kDialogEventInit) return code == kDialogEventClose ? RC_OK : RC_FAIL;
    HWND window = dialog->GetWindowHandle();
    if (dialog->GetTemplateId() == 1022 && id == kSlider) {
        ++gMarkDialogUser.opened;
        test::cDialogSafety::Watch(window);
        gMarkDialogUser.text = test::DialogItemText(window, kShown);
        for (int button = 101; button <= 104; ++button)
            if (SendDlgItemMessageW(window, button, BM_GETCHECK, 0, 0) == BST_CHECKED) gMarkDialogUser.checked = button;
        // Posted in this order, so they run in it.
        if (gMarkDialogUser.click) PostMessageW(GetDlgItem(window, gMarkDialogUser.click), BM_CLICK, 0, 0);
        if (gMarkDialogUser.slideTo)
            PostMessageW(window, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, gMarkDialogUser.slideTo - 40),
                         LPARAM(GetDlgItem(window, kSlider)));
        PostMessageW(GetDlgItem(window, gMarkDialogUser.cancel ? IDCANCEL : IDOK), BM_CLICK, 0, 0);
    }
    return RC_FAIL;
}

class MetronomeMarkDialogWin : public test::CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        gMarkDialogUser = sMarkDialogUser();
        Build();
        cPObjBase::SetCurrentWindow(&top);
    }
    test::cHiddenScoreTop top{u"MarkTop", PlayMarkDialogUser};
    test::cDialogSafety safety;
};

TEST_F(MetronomeMarkDialogWin, OkStoresTheUnitAndTheSliderCancelStoresNothing) {
    struct sCase {
        int32_t tempo, unit;
        int click;
        int32_t slideTo;
        bool cancel;
        int checked;
        int32_t tempoAfter, unitAfter;
    };
    const sCase cases[] = {
        {120, 480, 102, 90, false, 103, 90, 720},
        {120, 480, 102, 90, true, 103, 120, 480},
        {60, 960, 104, 0, false, 101, 60, 240},
        {100, 720, 0, 200, false, 102, 200, 720},
    };
    for (const sCase &c : cases) {
        gMarkDialogUser = sMarkDialogUser();
        gMarkDialogUser.click = c.click;
        gMarkDialogUser.slideTo = c.slideTo;
        gMarkDialogUser.cancel = c.cancel;
        std::unique_ptr<MMSym> mark(dynamic_cast<MMSym *>(cPObjBase::NewById(MMSym::kClassId)));
        ASSERT_TRUE(mark);
        mark->SetTempo(c.tempo, c.unit);
        const std::string label = std::to_string(c.tempo) + "/" + std::to_string(c.unit) + " click " +
                                  std::to_string(c.click) + " slide " + std::to_string(c.slideTo);
        EXPECT_EQ(mark->RunObjectSetup(nullptr) == 0, !c.cancel) << label;
        EXPECT_EQ(gMarkDialogUser.opened, 1) << label;
        EXPECT_EQ(top.lastTemplate, 1022u);
        EXPECT_EQ(gMarkDialogUser.text, std::to_wstring(c.tempo)) << label;
        EXPECT_EQ(gMarkDialogUser.checked, c.checked) << label;
        EXPECT_EQ(mark->GetTempo(), c.tempoAfter) << label;
        EXPECT_EQ(mark->GetUnit(), c.unitAfter) << label;
    }
}

}  // namespace
