// The "Slurs and Ties" dialog without a window system: a script plays the
// user while the dialog is "open", and the set-up records of ties carry
// the choice into the class and the tie.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/music_commands.h"
#include "tests/notation/catalogue_fixture.h"
#include "tests/support/dialog_script.h"
#include "ui/dialog_box.h"

namespace {

class TieDialog : public test::CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        Build();
    }
    void TearDown() override {
        cTieBeg::SetPlacementDefault(cTieBeg::kDefaultPlacement);
        EditSession().editMode = kEditMove;
        CatalogueTest::TearDown();
    }
    static std::unique_ptr<cTieBeg> NewTie() {
        return std::unique_ptr<cTieBeg>(dynamic_cast<cTieBeg *>(cPObjBase::NewById(cTieBeg::kClassId)));
    }
};

// Placement buttons 101, 103, 102 stand for above, opposite the stem and
// below; the edit-mode buttons for resize (3) and move (2).
TEST_F(TieDialog, TheButtonsChosenGoIntoTheRecordAndCancelKeepsIt) {
    struct sCase {
        uint8_t placement;
        int32_t mode;
        uint32_t clickPlace, clickMode, end;
        uint32_t checkedPlace, checkedMode;
        int32_t answer;
        uint8_t placementAfter;
        int32_t modeAfter;
    };
    const sCase cases[] = {
        {1, 3, 101, 26729, kDialogOk, 103, 26728, 1, 0, 2},
        {0, 2, 102, 26728, kDialogOk, 101, 26729, 1, 2, 3},
        {2, 3, 103, 0, kDialogOk, 102, 26728, 1, 1, 3},
        {2, 2, 0, 0, kDialogOk, 102, 26729, 1, 2, 2},
        {1, 3, 101, 26729, kDialogCancel, 103, 26728, 0, 1, 3},
        // A placement the arc does not know shows as opposite the stem.
        {7, 3, 0, 0, kDialogOk, 103, 26728, 1, 1, 3},
    };
    auto tie = NewTie();
    for (const sCase &c : cases) {
        const std::string label = std::to_string(c.placement) + "/" + std::to_string(c.clickPlace) + "/" +
                                  std::to_string(c.clickMode) + "/" + std::to_string(c.end);
        uint32_t templateId = 0, checkedPlace = 0, checkedMode = 0;
        std::u16string hints[5];
        test::ScriptScope scope([&](cDialogBox &d) {
            templateId = d.GetTemplateId();
            const uint32_t ids[] = {101, 103, 102, 26728, 26729};
            for (int i = 0; i < 5; ++i) {
                cGuiControl *control = d.FindControl(ids[i]);
                if (!control) continue;
                if (const char16_t *hint = control->GetHint()) hints[i] = hint;
                if (control->Item().checked == 1) (i < 3 ? checkedPlace : checkedMode) = ids[i];
            }
            if (c.clickPlace) d.Command(c.clickPlace);
            if (c.clickMode) d.Command(c.clickMode);
            d.Command(c.end);
        });
        cTieBeg::sCmdSetupTieBeg record;
        record.placement = c.placement;
        record.editMode = c.mode;
        EXPECT_EQ(tie->Setup(&record), c.answer) << label;
        EXPECT_EQ(templateId, 1016u);
        EXPECT_EQ(checkedPlace, c.checkedPlace) << label;
        EXPECT_EQ(checkedMode, c.checkedMode) << label;
        EXPECT_EQ(record.placement, c.placementAfter) << label;
        EXPECT_EQ(record.editMode, c.modeAfter) << label;
        EXPECT_EQ(hints[0], u"Ties are always above the note");
        EXPECT_EQ(hints[1], u"Ties are opposite the note stem");
        EXPECT_EQ(hints[2], u"Ties are always below the note");
        EXPECT_EQ(hints[3], u"Resize the slur or tie");
        EXPECT_EQ(hints[4], u"Move the tied note group");
    }
}

TEST_F(TieDialog, TheObjectSetupRunsTheDialogAndStoresPlacementAndMode) {
    auto tie = NewTie();
    test::ScriptScope scope([](cDialogBox &d) {
        d.Command(102);
        d.Command(26729);
        d.Command(kDialogOk);
    });
    EditSession().editMode = kEditResize;
    EXPECT_EQ(tie->RunObjectSetup(nullptr), 0);
    EXPECT_EQ(tie->GetPlacement(), cTieBeg::kBelow);
    // The object set-up goes through the class set-up too.
    EXPECT_EQ(cTieBeg::GetPlacementDefault(), cTieBeg::kBelow);
    EXPECT_EQ(EditSession().editMode, uint32_t(kEditMove));
}

// Only command 29 is a tie record: the free time signature's record (26) is
// smaller and laid out otherwise, and is refused whatever carries it.
TEST_F(TieDialog, OnlyTheTieCommandIsTakenBySetupAndTheStores) {
    auto tie = NewTie();
    int opened = 0;
    test::ScriptScope scope([&](cDialogBox &d) {
        ++opened;
        d.Command(kDialogOk);
    });
    cTieBeg::sCmdSetupTieBeg renamed;
    renamed.commandId = kCmdSetupTimeAny;
    renamed.placement = cTieBeg::kAbove;
    ScaledObject::sCmdSetupScaled scaled;
    cMusicBase::sCmdStem stem;
    for (sCommandPrm *record : {static_cast<sCommandPrm *>(&renamed), static_cast<sCommandPrm *>(&scaled),
                                static_cast<sCommandPrm *>(&stem)}) {
        EXPECT_EQ(tie->Setup(record), 0) << record->commandId;
        EXPECT_EQ(tie->SetClassSetup(record), kFailed) << record->commandId;
        EXPECT_EQ(tie->SetObjectSetup(record), kFailed) << record->commandId;
    }
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(cTieBeg::GetPlacementDefault(), cTieBeg::kOppositeStem);
    EXPECT_EQ(tie->GetPlacement(), cTieBeg::kOppositeStem);

    cTieBeg::sCmdSetupTieBeg own;
    own.placement = cTieBeg::kAbove;
    own.editMode = kEditResize;
    EXPECT_EQ(tie->SetClassSetup(&own), 0);
    EXPECT_EQ(cTieBeg::GetPlacementDefault(), cTieBeg::kAbove);
    EXPECT_EQ(EditSession().editMode, uint32_t(kEditResize));
    // A stored placement the arc does not know reads as opposite the stem.
    own.placement = 9;
    EXPECT_EQ(tie->SetObjectSetup(&own), 0);
    EXPECT_EQ(tie->GetPlacement(), cTieBeg::kOppositeStem);
}

TEST_F(TieDialog, TheRecordsCarryTheClassDefaultOrTheTiesOwnPlacement) {
    cTieBeg::SetPlacementDefault(cTieBeg::kBelow);
    auto tie = NewTie();
    EXPECT_EQ(tie->GetPlacement(), cTieBeg::kBelow);
    cTieBeg::SetPlacementDefault(cTieBeg::kAbove);
    EditSession().editMode = kEditResize;
    std::unique_ptr<sCommandPrm> classRecord = tie->NewClassSetup();
    auto *forClass = dynamic_cast<cTieBeg::sCmdSetupTieBeg *>(classRecord.get());
    ASSERT_NE(forClass, nullptr);
    EXPECT_EQ(forClass->commandId, kCmdSetupTieBeg);
    EXPECT_EQ(forClass->GetSize(), 25);
    EXPECT_EQ(forClass->placement, cTieBeg::kAbove);
    EXPECT_EQ(forClass->editMode, kEditResize);
    std::unique_ptr<sCommandPrm> objectRecord = tie->NewObjectSetup();
    auto *forObject = dynamic_cast<cTieBeg::sCmdSetupTieBeg *>(objectRecord.get());
    ASSERT_NE(forObject, nullptr);
    EXPECT_EQ(forObject->placement, cTieBeg::kBelow);
    // Class defaults bring the tie to the class's placement.
    EXPECT_EQ(tie->ApplyClassDefaults(), 0);
    EXPECT_EQ(tie->GetPlacement(), cTieBeg::kAbove);
    // A record of another kind is not filled.
    cMusicBase::sCmdStem stem;
    EXPECT_EQ(tie->GetClassSetup(&stem), nullptr);
}

}  // namespace
