// Format > Move All and the drags it changes: what a drag leaves on the
// screen is what a save gives back, in either form, and the score itself
// stays where every score stands.  A score opened after another starts as
// that score did, whatever the first one's file said of the score.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "staves/score_object.h"
#include "staves/staff.h"
#include "tests/app/music_input_fixture.h"

namespace {

using test::MusicInputTest;

class MoveAllDrag : public MusicInputTest {
protected:
    void TearDown() override {
        EditSession().editFlags &= ~uint32_t(kEditMoveAll);
        MusicInputTest::TearDown();
    }

    // Three quarters on the window's first staff, as clicks put them.
    void ClickNotes() {
        UseTool(kQuarterId);
        Click(StaffX(100), StaffY(10));
        Click(StaffX(140), StaffY(9));
        Click(StaffX(180), StaffY(8));
        Deselect();
    }
    std::vector<cPObjPoint *> Notes(StaffObject *on) {
        std::vector<cPObjPoint *> notes;
        for (uint16_t i = 0; on && i < on->GetChildSlots(); ++i)
            if (cPObjPoint *c = on->GetChild(i); c && (c->GetTypeFlags(0) & kTypeNote)) notes.push_back(c);
        return notes;
    }
    std::string Saved(const std::u16string &name, bool text) {
        const std::u16string path = folder + name;
        if (text) {
            gOpSys->SetScriptedFileAnswers({path});
            win->OnExportText();
        } else {
            EXPECT_EQ(win->SaveScore(path.c_str()), RC_OK);
        }
        return test::ReadFileBytes(path);
    }
};

// A score file may say that the score itself is a unit (a damaged file, or
// one written over such a score): the score opened from it, and every score
// opened after it in the same window, takes a click on a note as the note
// and leaves the score where it stands when that note is dragged.
TEST_F(MoveAllDrag, AScoreOpenedAfterOneWhoseFileMadeTheScoreAUnitTakesItsClicksAsAlone) {
    ClickNotes();
    const int32_t staffTop = staff->GetY();
    const std::string alone = Tree(Saved(u"notes.txt", true));
    ASSERT_FALSE(Saved(u"notes.pmr", false).empty());
    // The same notes, the score's own record saying it is a unit.
    score->SetUnitFlag(1);
    ASSERT_FALSE(Saved(u"unit.pmr", false).empty());
    score->SetUnitFlag(0);

    const struct {
        const char *name;
        std::function<void()> second;
    } cases[] = {
        {"the score file itself", [&] { OpenAgain(folder + u"unit.pmr"); }},
        {"File > Open of the text form after it",
         [&] {
             OpenAgain(folder + u"unit.pmr");
             OpenAgain(folder + u"notes.txt");
         }},
        {"File > Open of a score file after it",
         [&] {
             OpenAgain(folder + u"unit.pmr");
             OpenAgain(folder + u"notes.pmr");
         }},
        {"File > New after it, the notes clicked again",
         [&] {
             OpenAgain(folder + u"unit.pmr");
             ASSERT_EQ(Command(kCmdNew), RC_OK);
             score = win->GetScore();
             // A new score is empty: its staff comes from the staff tool.
             UseTool(kStaffClassId);
             Click(100, staffTop);
             Deselect();
             staff = dynamic_cast<StaffObject *>(FirstStaff());
             ASSERT_NE(staff, nullptr) << "a new score has its staff";
             ClickNotes();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.second());
        ASSERT_NE(staff, nullptr);
        EXPECT_FALSE(score->IsUnit());
        const std::vector<cPObjPoint *> notes = Notes(staff);
        ASSERT_EQ(notes.size(), 3u);
        Deselect();
        Click(notes[1]->GetX(), notes[1]->GetY());
        EXPECT_EQ(EditSession().selected, notes[1]) << "the click takes the note";
        // Dragged, the note moves and the score stays at the top left.
        Drag(notes[1]->GetX(), notes[1]->GetY(), notes[1]->GetX() + 5, notes[1]->GetY() + 40);
        EXPECT_EQ(score->GetX(), 0);
        EXPECT_EQ(score->GetY(), 0);
        Undo();
        Deselect();
        EXPECT_EQ(Tree(Saved(u"second.txt", true)), alone);
    }
}

}  // namespace
