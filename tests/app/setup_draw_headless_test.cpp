// Setup > Draw and Setup > Properties in the score window, the dialogs
// played by scripts: Draw edits the class defaults of the selected symbol's
// class, Properties the selected symbol itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/music_window.h"
#include "staves/part_templates.h"
#include "staves/score_object.h"
#include "tests/app/music_window_fixture.h"
#include "tests/support/dialog_script.h"
#include "tests/support/log_capture.h"
#include "ui/dialog_box.h"
#include "ui/gui_control.h"

namespace {

class SetupCommandsTest : public test::MusicWinTest {
protected:
    void SetUp() override {
        MusicWinTest::SetUp();
        ASSERT_EQ(win->Open(), RC_OK);
    }
};

TEST_F(SetupCommandsTest, PropertiesOfTheSelectedStaffGiveItTheChosenPart) {
    cStaffBase::AddTemplatesUpTo(nullptr, 1);
    auto *staff = dynamic_cast<cStaffBase *>(FirstStaff());
    ASSERT_NE(staff, nullptr);
    staff->Select();
    std::vector<uint32_t> opened;
    {
        test::ScriptScope scope([&](cDialogBox &d) {
            opened.push_back(d.GetTemplateId());
            cGuiControl *parts = d.FindControl(106);
            parts->Item().selection = 1;
            d.Command(106, 1);
            d.Command(1);
        });
        EXPECT_EQ(Command(kCmdProperties), RC_OK);
    }
    EXPECT_EQ(opened, std::vector<uint32_t>{1009});
    EXPECT_EQ(staff->GetTemplateIndex(), 1);
}

TEST_F(SetupCommandsTest, DrawWithoutSymbolOrToolOpensNothing) {
    EditSession().selected = nullptr;
    bool opened = false;
    test::ScriptScope scope([&](cDialogBox &d) {
        opened = true;
        d.Command(2);
    });
    EXPECT_EQ(Command(kCmdSetupDraw), RC_OK);
    EXPECT_FALSE(opened);
}

TEST_F(SetupCommandsTest, DrawOnTheSelectedStaffEditsThePartsNotTheStaff) {
    auto *staff = dynamic_cast<cStaffBase *>(FirstStaff());
    ASSERT_NE(staff, nullptr);
    staff->Select();
    test::ScriptScope scope([&](cDialogBox &d) {
        d.FindControl(102)->Item().text = u"Horn";
        d.Command(26731);
        d.Command(1);
    });
    EXPECT_EQ(Command(kCmdSetupDraw), RC_OK);
    ASSERT_EQ(gStaffTemplates->Count(), 2);
    EXPECT_EQ(gStaffTemplates->At(1)->name, u"Horn");
    // The class set-up gives no staff a part.
    EXPECT_EQ(staff->GetTemplateIndex(), 0);
}

// A symbol without a set-up dialog opens none; the window says so.
TEST_F(SetupCommandsTest, DrawOnASymbolWithoutASetUpIsToldByTheWindow) {
    test::LogCapture log("no_setup_box");
    bool opened = false;
    test::ScriptScope scope([&](cDialogBox &d) {
        opened = true;
        d.Command(2);
    });
    std::unique_ptr<cPObjPoint> plain(new cPObjPoint);
    win->SetupObject(plain.get());
    EXPECT_FALSE(opened);
    EXPECT_NE(log.Text().find("Box: Drawing Setup: No setup for this item."), std::string::npos) << log.Text();
}

}  // namespace

