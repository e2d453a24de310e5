// The "Slurs and Ties" dialog under the window system, built from the
// program's template on a hidden window.  At the init event of its last
// control the test plays the user: it reads what the dialog shows, clicks a
// placement and an edit mode, then presses OK or Cancel (a thread timer
// cancels a dialog that never ends, so a failure cannot hang).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/win32_win.h"
#include "tests/notation/catalogue_fixture.h"
#include "tests/support/hidden_score_top_win.h"
#include "ui/dialog_box.h"

namespace {

constexpr int kMoveButton = 26729;

// What the user does in the dialog and what it showed.
struct sTiesUser {
    int place = 0;  // a placement button, 0: none
    int mode = 0;   // an edit-mode button, 0: none
    bool cancel = false;
    // Seen at the start.
    int checkedPlace = 0, checkedMode = 0;
    std::wstring title, above, opposite, below, resize, move;
    int opened = 0;
};
sTiesUser gTiesUser;

int CheckedButton(HWND window, std::initializer_list<int> ids) {
    for (int id : ids)
        if (SendDlgItemMessageW(window, id, BM_GETCHECK, 0, 0) == BST_CHECKED) return id;
    return 0;
}

int32_t PlayTiesUser(uint32_t id, int32_t code, cMessageDvcBase *device, uint32_t) {
    auto *dialog = dynamic_cast<cDialogBoxBase *>(device);
    if (!dialog || code != kDialogEventInit) return code == kDialogEventClose ? RC_OK : RC_FAIL;
    HWND window = dialog->GetWindowHandle();
    if (dialog->GetTemplateId() == 1016 && id == kMoveButton) {
        ++gTiesUser.opened;
        test::cDialogSafety::Watch(window);
        wchar_t title[64] = {};
        GetWindowTextW(window, title, 64);
        gTiesUser.title = title;
        gTiesUser.above = test::DialogItemText(window, 26730);
        gTiesUser.opposite = test::DialogItemText(window, 26732);
        gTiesUser.below = test::DialogItemText(window, 26731);
        gTiesUser.resize = test::DialogItemText(window, 26728);
        gTiesUser.move = test::DialogItemText(window, kMoveButton);
        gTiesUser.checkedPlace = CheckedButton(window, {101, 102, 103});
        gTiesUser.checkedMode = CheckedButton(window, {26728, kMoveButton});
        // Posted in this order, so they run in it.
        if (gTiesUser.place) PostMessageW(GetDlgItem(window, gTiesUser.place), BM_CLICK, 0, 0);
        if (gTiesUser.mode) PostMessageW(GetDlgItem(window, gTiesUser.mode), BM_CLICK, 0, 0);
        PostMessageW(GetDlgItem(window, gTiesUser.cancel ? IDCANCEL : IDOK), BM_CLICK, 0, 0);
    }
    return RC_FAIL;
}

class TieDialogWin : public test::CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        gTiesUser = sTiesUser();
        Build();
        cPObjBase::SetCurrentWindow(&top);
    }
    void TearDown() override {
        cTieBeg::SetPlacementDefault(cTieBeg::kDefaultPlacement);
        EditSession().editMode = kEditMove;
        CatalogueTest::TearDown();
    }
    test::cHiddenScoreTop top{u"TieTop", PlayTiesUser};
    test::cDialogSafety safety;
};

TEST_F(TieDialogWin, OkStoresThePlacementAndTheEditModeCancelStoresNothing) {
    struct sCase {
        uint8_t placement;
        uint32_t mode;
        int place, modeButton;
        bool cancel;
        int checkedPlace, checkedMode;
        uint8_t placementAfter;
        uint32_t modeAfter;
    };
    const sCase cases[] = {
        {1, 3, 101, kMoveButton, false, 103, 26728, 0, 2},
        {0, 2, 102, 26728, false, 101, kMoveButton, 2, 3},
        {2, 3, 103, 0, false, 102, 26728, 1, 3},
        {2, 3, 101, kMoveButton, true, 102, 26728, 2, 3},
    };
    for (const sCase &c : cases) {
        gTiesUser = sTiesUser();
        gTiesUser.place = c.place;
        gTiesUser.mode = c.modeButton;
        gTiesUser.cancel = c.cancel;
        cTieBeg::SetPlacementDefault(c.placement);
        EditSession().editMode = c.mode;
        std::unique_ptr<cTieBeg> tie(dynamic_cast<cTieBeg *>(cPObjBase::NewById(cTieBeg::kClassId)));
        ASSERT_TRUE(tie);
        const std::string label = std::to_string(c.placement) + " click " + std::to_string(c.place) + "/" +
                                  std::to_string(c.modeButton) + (c.cancel ? " cancel" : " ok");
        EXPECT_EQ(tie->RunObjectSetup(nullptr) == 0, !c.cancel) << label;
        EXPECT_EQ(gTiesUser.opened, 1) << label;
        EXPECT_EQ(top.lastTemplate, 1016u);
        EXPECT_EQ(gTiesUser.title, L"Slurs and Ties");
        EXPECT_EQ(gTiesUser.above, L"Always above");
        EXPECT_EQ(gTiesUser.opposite, L"Opposite stem");
        EXPECT_EQ(gTiesUser.below, L"Always below");
        EXPECT_EQ(gTiesUser.resize, L"Resize (F7)");
        EXPECT_EQ(gTiesUser.move, L"Move   (F8)");
        EXPECT_EQ(gTiesUser.checkedPlace, c.checkedPlace) << label;
        EXPECT_EQ(gTiesUser.checkedMode, c.checkedMode) << label;
        EXPECT_EQ(tie->GetPlacement(), c.placementAfter) << label;
        EXPECT_EQ(EditSession().editMode & kEditModeMask, c.modeAfter) << label;
    }
}

}  // namespace
