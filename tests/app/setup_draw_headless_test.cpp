// Setup > Draw and Setup > Properties in the score window, the dialogs
// played by scripts: Draw edits the class defaults of the selected symbol's
// class, Properties the selected symbol itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/music_window.h"
#include "staves/part_templates.h"
#include "staves/staff.h"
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

// Every door to Staff Setup opens it on the part of the staff it was
// opened from: the staff's right-click menu "Setup Draw" as Setup >
// Properties does, for a staff standing alone and for each staff of a
// system.  The class set-up still gives no staff another part.
TEST_F(SetupCommandsTest, StaffSetupOpensOnThePartOfTheStaffItWasOpenedFrom) {
    cStaffBase::AddTemplatesUpTo(nullptr, 3);
    auto *alone = dynamic_cast<cStaffBase *>(FirstStaff());
    ASSERT_NE(alone, nullptr);
    alone->SetTemplateIndex(1);
    auto *brace = new cMObjBrace;
    brace->SetPosition(alone->GetX(), alone->GetY() + 200);
    ASSERT_TRUE(win->GetScore()->InsertChild(brace));
    ASSERT_EQ(brace->GetChildCount(), 2);
    auto *upper = dynamic_cast<cStaffBase *>(brace->GetChild(0));
    auto *lower = dynamic_cast<cStaffBase *>(brace->GetChild(1));
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    upper->SetTemplateIndex(3);
    lower->SetTemplateIndex(2);
    const struct {
        const char *name;
        cStaffBase *staff;
        uint32_t command;
        bool rightClicked;
    } kDoors[] = {
        {"right-click Setup Draw on the staff alone", alone, kCmdSetupDraw, true},
        {"right-click Setup Draw on a system's upper staff", upper, kCmdSetupDraw, true},
        {"right-click Setup Draw on a system's lower staff", lower, kCmdSetupDraw, true},
        {"Setup > Draw with the lower staff selected", lower, kCmdSetupDraw, false},
        {"Setup > Properties of the upper staff", upper, kCmdProperties, false},
        {"Setup > Properties of the staff alone", alone, kCmdProperties, false},
    };
    for (const auto &door : kDoors) {
        SCOPED_TRACE(door.name);
        const int32_t part = door.staff->GetTemplateIndex();
        EditSession().selected = nullptr;
        if (door.rightClicked)
            win->SetRightClicked(door.staff);
        else
            door.staff->Select();
        int32_t shown = -1;
        {
            test::ScriptScope scope([&](cDialogBox &d) {
                shown = d.FindControl(106)->Item().selection;
                d.Command(1);
            });
            EXPECT_EQ(Command(door.command), RC_OK);
        }
        EditSession().selected = nullptr;
        EXPECT_EQ(shown, part) << "the dialog shows the staff's part";
        EXPECT_EQ(door.staff->GetTemplateIndex(), part) << "OK keeps the staff's part";
    }
}

}  // namespace

