// Bar lines dragged with the mouse on a real staff: the measure marks made
// at selection, the resize drag that stretches the measure before and
// squeezes the one after, the bar line moved alone, the modes changed while
// a bar line has the focus, and the move-mode set-up with its dialog.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/music_commands.h"
#include "tests/staves/staff_fixture.h"
#include "ui/dialog_box.h"
#if !defined(_WIN32)
#include "tests/support/dialog_script.h"
#endif

namespace {

class BarLineMoves : public test::BarDragTest {
protected:
    void SetUp() override {
        BarDragTest::SetUp();
        Build();
        staff = AddStaffAt(kTop);
        // Two measures of two quarters: notes at 100 and 130, the bar line
        // at 160, notes at 190 and 220, the closing bar line at 250.
        for (int32_t px : {100, 130}) before.push_back(PutOn(staff, Note14::kClassId, px, kTop + 15));
        bar = dynamic_cast<BaseBar *>(PutOn(staff, Bar::kClassId, 160, kTop));
        for (int32_t px : {190, 220}) after.push_back(PutOn(staff, Note14::kClassId, px, kTop + 15));
        closing = dynamic_cast<BaseBar *>(PutOn(staff, Bar::kClassId, 250, kTop));
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(closing, nullptr);
        EditSession().editMode = kBarResize;
        EditSession().editFlags = 0;
    }
    // Clicks the bar line without a tool (selecting it) and lets go.
    void Click(cPObjPoint *obj) {
        window->StoreMousePos(obj->GetX(), kTop + 2);
        ASSERT_EQ(root->OnMouseDown(EditSession(), 0, obj->GetX(), kTop + 2), obj);
    }
    // Drags the symbol taken by the click dx units sideways and lets go;
    // what the release answers (the score window asks it whether the page
    // grew) is nothing or a symbol still in the score.
    void DragBy(int32_t dx) {
        root->OnMouseMove(EditSession(), window->GetMouseX() + dx, window->GetMouseY());
        if (cPObjPoint *edited = root->OnMouseUp(EditSession())) {
            EXPECT_NE(edited->FindOwner(0, 0), nullptr) << "the release answered a symbol out of the score";
        }
    }

    static std::vector<int32_t> Xs(const std::vector<cPObjPoint *> &symbols) {
        std::vector<int32_t> xs;
        for (cPObjPoint *s : symbols) xs.push_back(s->GetX());
        return xs;
    }

    static constexpr int32_t kTop = 40;
    StaffObject *staff = nullptr;
    BaseBar *bar = nullptr;
    BaseBar *closing = nullptr;
    std::vector<cPObjPoint *> before, after;
};

// The measure before keeps its start and stretches in proportion; the one
// after keeps its end and is squeezed.
TEST_F(BarLineMoves, AResizeDragStretchesTheMeasureBeforeAndSqueezesTheOneAfter) {
    Click(bar);
    ASSERT_NE(EditSession().barBlockBefore, nullptr);
    ASSERT_NE(EditSession().barBlockAfter, nullptr);
    const int32_t from = staff->GetContentLeft() - 1;
    EXPECT_EQ(EditSession().barBlockBefore->GetX(), from);
    EXPECT_EQ(EditSession().barBlockAfter->GetX(), bar->GetRight());
    DragBy(20);
    EXPECT_EQ(bar->GetX(), 180);
    EXPECT_EQ(closing->GetX(), 250);
    // Before: from + (x - from) x (w + 20) / w, w = 160 - from.
    const int32_t w = 160 - from;
    std::vector<int32_t> stretched;
    for (int32_t px : {100, 130}) stretched.push_back(from + ((px - from) * (w + 20) + w / 2) / w);
    EXPECT_EQ(Xs(before), stretched);
    EXPECT_GT(stretched[1] - stretched[0], 30);
    // After: every note moves right, the first more than the last.
    const std::vector<int32_t> squeezed = Xs(after);
    EXPECT_GT(squeezed[0], 190);
    EXPECT_GT(squeezed[1], 220);
    EXPECT_LT(squeezed[1] - squeezed[0], 30);
    EXPECT_LT(squeezed[1], 250);
}

// Dragging by the resize handle moves the bar line alone, whatever marks
// the selection made.
TEST_F(BarLineMoves, InMoveModeOnlyTheBarLineMoves) {
    Click(bar);
    ASSERT_NE(EditSession().barBlockBefore, nullptr);
    bar->BeginDrag(bar->GetX(), kTop + 2, kHitResize);
    EXPECT_EQ(EditSession().editMode & kEditModeMask, kBarMoveOnly);
    DragBy(20);
    EXPECT_EQ(bar->GetX(), 180);
    EXPECT_EQ(Xs(before), (std::vector<int32_t>{100, 130}));
    EXPECT_EQ(Xs(after), (std::vector<int32_t>{190, 220}));
}

// Selected while the mode is move-only, the bar line gets no marks; the
// drag start then turns the mode into a resize, and the drag must move the
// bar line alone rather than reach for marks that are not there.
TEST_F(BarLineMoves, SelectedInMoveOnlyModeTheBarLineIsDraggedAlone) {
    EditSession().editMode = kBarMoveOnly;
    Click(bar);
    EXPECT_EQ(EditSession().barBlockBefore, nullptr);
    EXPECT_EQ(EditSession().barBlockAfter, nullptr);
    EXPECT_EQ(EditSession().editMode & kEditModeMask, kBarResize);
    DragBy(20);
    EXPECT_EQ(bar->GetX(), 180);
    EXPECT_EQ(Xs(before), (std::vector<int32_t>{100, 130}));
    EXPECT_EQ(Xs(after), (std::vector<int32_t>{190, 220}));
}

// The marks go with the selection and with a deleted bar line.
TEST_F(BarLineMoves, TheMeasureMarksGoWithTheSelectionAndWithTheirBarLine) {
    Click(bar);
    ASSERT_NE(EditSession().barBlockAfter, nullptr);
    bar->OnDeselect();
    EXPECT_EQ(EditSession().barBlockBefore, nullptr);
    EXPECT_EQ(EditSession().barBlockAfter, nullptr);

    // A mark destroyed by anyone else is forgotten.
    bar->OnSelect(nullptr);
    ASSERT_NE(EditSession().barBlockBefore, nullptr);
    delete EditSession().barBlockBefore->Detach(0);
    EXPECT_EQ(EditSession().barBlockBefore, nullptr);
    ASSERT_NE(EditSession().barBlockAfter, nullptr);
    bar->OnDeselect();
    EXPECT_EQ(EditSession().barBlockAfter, nullptr);

    EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
    closing->OnSelect(nullptr);
    ASSERT_NE(EditSession().barBlockBefore, nullptr);
    EXPECT_EQ(EditSession().barBlockAfter, nullptr);  // no bar line after the last
    delete closing->Detach(0);
    closing = nullptr;
    EXPECT_EQ(EditSession().barBlockBefore, nullptr);
}

// A mode chosen while the bar line has the focus rebuilds the marks: none
// when it moves alone, the whole staff with Resize All; choosing Move
// clears Resize All.
TEST_F(BarLineMoves, ANewModeRebuildsTheMarksOfTheFocusedBarLine) {
    EditSession().editMode = kBarMoveOnly;
    Click(bar);
    root->OnMouseUp(EditSession());
    ASSERT_EQ(EditSession().focus, bar);
    ASSERT_EQ(EditSession().barBlockBefore, nullptr);

    cPObjBase::SetEditMode(kBarResize);
    ASSERT_NE(EditSession().barBlockBefore, nullptr);
    EXPECT_EQ(EditSession().editMode & kEditModeMask, kBarResize);
    EXPECT_EQ(EditSession().barBlockAfter->GetX() + EditSession().barBlockAfter->GetSizeWidth(), closing->GetLeft());

    cPObjBase::ChangeEditFlags(kBarResizeAll, 0);
    EXPECT_EQ(EditSession().editFlags & kBarResizeAll, kBarResizeAll);
    EXPECT_EQ(EditSession().editMode & kEditModeMask, kBarResize);
    ASSERT_NE(EditSession().barBlockBefore, nullptr);
    EXPECT_EQ(EditSession().barBlockBefore->GetX(), staff->GetContentLeft() - 1);

    cPObjBase::SetEditMode(kBarMoveOnly);
    EXPECT_EQ(EditSession().editFlags & kBarResizeAll, 0u);
    EXPECT_EQ(EditSession().editMode & kEditModeMask, kBarMoveOnly);
    EXPECT_EQ(EditSession().barBlockBefore, nullptr);
    EXPECT_EQ(EditSession().barBlockAfter, nullptr);
}

// With Resize All the whole staff stretches; its last bar line dragged
// well past the staff's end sends the measures that overflow on to the
// next staff, made below it.  (The bar line went on with its measure, and
// the release answered the one cut here.)
TEST_F(BarLineMoves, WithResizeAllTheLastBarLineDraggedPastTheEndSendsTheOverflowOn) {
    EditSession().editFlags = kBarResizeAll;
    Click(closing);
    ASSERT_NE(EditSession().barBlockBefore, nullptr);
    EXPECT_EQ(EditSession().barBlockBefore->GetX(), staff->GetContentLeft() - 1);
    EXPECT_EQ(EditSession().barBlockAfter, nullptr);
    const int32_t right = staff->GetRight();
    DragBy(right - closing->GetX() + 300);
    auto *next = dynamic_cast<StaffObject *>(staff->NextOfSameKind(0));
    ASSERT_NE(next, nullptr);
    EXPECT_GT(next->GetY(), staff->GetY());
    EXPECT_GT(next->CountOfKind(0, kTypeNote), 0);
    EXPECT_EQ(staff->CountOfKind(0, kTypeNote) + next->CountOfKind(0, kTypeNote), 4);
    EXPECT_LT(staff->CountOfKind(0, kTypeNote), 4);
}

// Dragged back far enough, the last bar line makes room for the next
// staff's first measure, which comes up.
TEST_F(BarLineMoves, WithResizeAllTheLastBarLineDraggedBackPullsAMeasureUp) {
    StaffObject *lower = AddStaffAt(200);
    const int32_t left = lower->GetContentLeft() + 10;
    PutOn(lower, Note14::kClassId, left, 215);
    PutOn(lower, Bar::kClassId, left + 30, 200);
    PutOn(lower, Note14::kClassId, left + 60, 215);
    PutOn(lower, Note14::kClassId, left + 90, 215);
    EditSession().editFlags = kBarResizeAll;
    Click(closing);
    DragBy(-10);
    EXPECT_EQ(staff->CountOfKind(0, kTypeNote), 5);
    EXPECT_EQ(lower->CountOfKind(0, kTypeNote), 2);
}

// Without Resize All the end of the staff is no border.
TEST_F(BarLineMoves, WithoutResizeAllNoMeasureChangesStaff) {
    StaffObject *lower = AddStaffAt(200);
    PutOn(lower, Note14::kClassId, lower->GetContentLeft() + 10, 215);
    PutOn(lower, Bar::kClassId, lower->GetContentLeft() + 40, 200);
    Click(closing);
    DragBy(-10);
    EXPECT_EQ(staff->CountOfKind(0, kTypeNote), 4);
    Click(closing);
    DragBy(staff->GetRight() - closing->GetX() + 300);
    EXPECT_EQ(staff->CountOfKind(0, kTypeNote), 4);
    EXPECT_EQ(lower->CountOfKind(0, kTypeNote), 1);
}

// ---- Set-up ------------------------------------------------------------------------------

TEST_F(BarLineMoves, TheClassSetupReadsAndWritesTheModeAndRefusesOtherRecords) {
    EditSession().editMode = kBarMoveOnly;
    EditSession().editFlags = 0x20;
    std::unique_ptr<sCommandPrm> made(bar->GetObjectSetup(nullptr));
    auto *record = dynamic_cast<BaseBar::sCmdSetupBar *>(made.get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->commandId, kCmdSetupBar);
    EXPECT_EQ(record->GetSize(), BaseBar::sCmdSetupBar::kSize);
    EXPECT_EQ(record->moveMode, int32_t(kBarMoveOnly));
    EXPECT_EQ(record->moveFlags, 0x20);

    record->moveMode = kBarResize;
    record->moveFlags = kBarResizeAll;
    EXPECT_EQ(bar->SetClassSetup(record), 0);
    EXPECT_EQ(EditSession().editMode & kEditModeMask, kBarResize);
    // Only Resize All is taken from the flags; the others stay.
    EXPECT_EQ(EditSession().editFlags, 0x20u | kBarResizeAll);
    record->moveMode = kBarMoveOnly;
    record->moveFlags = 0;
    EXPECT_EQ(bar->SetObjectSetup(record), 0);
    EXPECT_EQ(EditSession().editFlags, 0x20u);

    ScaledObject::sCmdSetupScaled other;
    EXPECT_EQ(bar->SetClassSetup(&other), kFailed);
    BaseBar::sCmdSetupBar renamed;
    renamed.commandId = kCmdSetupTieBeg;
    EXPECT_EQ(bar->SetClassSetup(&renamed), kFailed);
    EXPECT_EQ(bar->SetClassSetup(nullptr), kFailed);
    EXPECT_EQ(EditSession().editMode & kEditModeMask, kBarMoveOnly);
}

#if !defined(_WIN32)
TEST_F(BarLineMoves, TheDialogGivesTheModeOfEachButton) {
    struct sCase {
        int32_t mode, flags;
        uint32_t button;  // 0: none pressed
        uint32_t end;
        int32_t answer, wantMode, wantFlags;
    };
    const sCase cases[] = {
        {kBarResize, 0, BaseBar::kResizeButton, 1, 1, kBarResize, 0},
        {kBarResize, 0, BaseBar::kMoveButton, 1, 1, kBarMoveOnly, 0},
        {kBarResize, 0, BaseBar::kResizeAllButton, 1, 1, kBarResize, kBarResizeAll},
        // Move clears Resize All; Resize keeps the mode without it.
        {kBarResize, kBarResizeAll, BaseBar::kMoveButton, 1, 1, kBarMoveOnly, 0},
        {kBarResize, kBarResizeAll, BaseBar::kResizeButton, 1, 1, kBarResize, 0},
        // Nothing pressed: the mode as it was; any mode but 2 is a resize.
        {kBarMoveOnly, 0, 0, 1, 1, kBarMoveOnly, 0},
        {7, kBarResizeAll | 0x20, 0, 1, 1, kBarResize, kBarResizeAll},
        // Cancel leaves the record.
        {kBarResize, 0, BaseBar::kMoveButton, 2, 0, kBarResize, 0},
    };
    for (const sCase &c : cases) {
        uint32_t templateId = 0, helpTopic = 0;
        test::ScriptScope script([&](cDialogBox &d) {
            templateId = d.GetTemplateId();
            helpTopic = d.GetHelpTopic();
            if (c.button) d.Command(c.button);
            d.Command(c.end);
        });
        BaseBar::sCmdSetupBar record;
        record.moveMode = c.mode;
        record.moveFlags = c.flags;
        EXPECT_EQ(bar->Setup(&record), c.answer) << c.button;
        EXPECT_EQ(templateId, BaseBar::kSetupDialog);
        EXPECT_EQ(helpTopic, BaseBar::kSetupHelpTopic);
        EXPECT_EQ(record.moveMode, c.wantMode) << c.mode << " " << c.button;
        EXPECT_EQ(record.moveFlags, c.wantFlags) << c.mode << " " << c.button;
    }

    // A record of another command opens no dialog.
    bool opened = false;
    test::ScriptScope script([&](cDialogBox &d) {
        opened = true;
        d.Command(1);
    });
    ScaledObject::sCmdSetupScaled other;
    EXPECT_EQ(bar->Setup(&other), 0);
    EXPECT_EQ(bar->Setup(nullptr), 0);
    EXPECT_FALSE(opened);
}
#endif

}  // namespace
