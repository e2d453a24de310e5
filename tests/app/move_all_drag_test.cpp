// Format > Move All and the drags it changes: what a drag leaves on the
// screen is what a save gives back, in either form, and the score itself
// stays where every score stands.  A score opened after another starts as
// that score did, whatever the first one's file said of the score.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/page_breaks.h"
#include "staves/score_object.h"
#include "staves/staff.h"
#include "tests/app/music_input_fixture.h"

namespace {

using test::kQuarterId;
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

// A piece on two pages as a user has it: a staff with a text, notes and a
// bar line, a system of two staffs, the user's page break and two staffs
// just above the end of the page it starts.  Saved and opened again, as a
// user opens a score to work on it.
class MoveAllPiece : public MoveAllDrag {
protected:
    void SetUp() override {
        MoveAllDrag::SetUp();
        page = cPObjBreak::PageHeight();
        ASSERT_GT(page, 400) << "the window's printer gives a page";
        auto notesOn = [](StaffObject *on, int16_t clef) {
            on->SetStartClef(clef);
            on->SetStartKey(KeySigC::kClassId);
            const int32_t left = on->GetX(), top = on->GetY(), half = on->LineSpacing() / 2;
            PutOn(on, Time44::kClassId, left + 60, top + 4 * half);
            PutOn(on, Note14::kClassId, left + 100, top + 10 * half);
            PutOn(on, Note14::kClassId, left + 130, top + 9 * half);
            PutOn(on, Note12::kClassId, left + 160, top + 8 * half);
            PutOn(on, Bar::kClassId, left + 220, top);
            PutOn(on, Note11::kClassId, left + 260, top + 7 * half);
            PutOn(on, Bar::kClassId, left + 340, top);
        };
        notesOn(staff, ClefG::kClassId);
        auto *text = dynamic_cast<TextObject *>(PutOn(staff, MusicText::kClassId, StaffX(60), StaffY(-8)));
        ASSERT_NE(text, nullptr);
        text->SetText(u"Allegro");
        auto *system = new cMObjBrace;
        system->SetPosition(0, 260);
        ASSERT_TRUE(score->InsertChild(system));
        while (StaffsOf(system).size() < 2u) {
            auto *lower = new StaffObject;
            lower->SetPosition(0, StaffsOf(system).back()->GetY() + 75);
            ASSERT_TRUE(system->Adopt(std::unique_ptr<StaffObject>(lower)));
        }
        for (StaffObject *on : StaffsOf(system)) notesOn(on, on == StaffsOf(system).front() ? ClefG::kClassId : ClefF::kClassId);
        auto *userBreak = dynamic_cast<cPObjPoint *>(cPObjBase::NewById(cMusicPageBreak::kClassId));
        ASSERT_NE(userBreak, nullptr);
        userBreak->SetPosition(0, 500);
        ASSERT_TRUE(score->InsertChild(userBreak));
        // The last two staffs end just above the end of the break's page.
        for (const int32_t top : {500 + page - 200, 500 + page - 110}) {
            auto *lower = new StaffObject;
            lower->SetPosition(0, top);
            ASSERT_TRUE(score->InsertChild(lower));
            notesOn(lower, ClefG::kClassId);
        }
        score->Paginate();
        piece = folder + u"piece.pmr";
        ASSERT_EQ(win->SaveScore(piece.c_str()), RC_OK);
    }

    // The piece as saved, opened again.
    void OpenPiece() {
        OpenAgain(piece);
        ASSERT_NE(score, nullptr);
        host.tool.reset();
    }
    // The page breaks of the score, the user's and the automatic ones, by
    // class and place.
    std::vector<std::string> Breaks() {
        std::vector<std::string> breaks;
        for (uint16_t i = 0; i < score->GetChildSlots(); ++i)
            if (cPObjPoint *c = score->GetChild(i); c && (c->GetTypeFlags(0) & kTypePageBreak))
                breaks.push_back(ToUtf8(c->GetTypeName()) + " at " + std::to_string(c->GetY()));
        return breaks;
    }
    std::vector<cPObjPoint *> Children(int16_t id) {
        std::vector<cPObjPoint *> found;
        for (uint16_t i = 0; i < score->GetChildSlots(); ++i)
            if (cPObjPoint *c = score->GetChild(i); c && c->GetTypeId() == id) found.push_back(c);
        return found;
    }
    cPObjPoint *Child(StaffObject *on, int16_t id) {
        for (uint16_t i = 0; on && i < on->GetChildSlots(); ++i)
            if (cPObjPoint *c = on->GetChild(i); c && c->GetTypeId() == id) return c;
        return nullptr;
    }

    int32_t page = 0;
    std::u16string piece;
};

// What a Move All drag can grab, pressed where a user presses it: the
// staff tool on a staff, the brace on a system, no tool on a text, a bar
// line, a page break, a note or empty paper.  In either mode, each dragged
// down across the end of a page and to the right: the score stays at the
// top left; saved and opened again in either form, the score has the same
// page breaks, every symbol where the drag left it and the same notes; and
// Ctrl+Z after the save and a click gives back the piece as it was.
TEST_F(MoveAllPiece, ADragSavedInEitherFormOpensAsItWasLeftAndCtrlZGivesThePieceBack) {
    // Where the grab is pressed, and how far the drag takes it: a bar line
    // goes along its staff, the rest down past the end of the page and to
    // the right.
    struct sGrab {
        int16_t tool;
        int32_t x, y;
        int32_t dx = 30, dy = 150;
    };
    const struct {
        const char *name;
        std::function<sGrab()> grab;
    } grabs[] = {
        {"a staff, by the staff tool",
         [&] {
             cPObjPoint *lower = Children(kStaffClassId).at(1);
             return sGrab{kStaffClassId, lower->GetX() + 300, lower->GetY() + 2 * staff->LineSpacing()};
         }},
        {"a system, by the brace",
         [&] {
             cPObjPoint *system = Children(kBraceClassId).at(0);
             return sGrab{kBraceClassId, system->GetX() + 300, system->GetY() + 2 * staff->LineSpacing()};
         }},
        {"a text",
         [&] {
             cPObjPoint *text = Child(staff, MusicText::kClassId);
             const cRectangl *box = text->GetBounds();
             return sGrab{0, (box->Left() + box->Right()) / 2, (box->Top() + box->Bottom()) / 2};
         }},
        {"a bar line",
         [&] {
             cPObjPoint *bar = Child(staff, Bar::kClassId);
             return sGrab{0, bar->GetX(), staff->GetY() + 2 * staff->LineSpacing(), 40, 0};
         }},
        {"the user's page break",
         [&] {
             cPObjPoint *pageBreak = Children(cMusicPageBreak::kClassId).at(0);
             return sGrab{0, pageBreak->GetX() + 2, pageBreak->GetY()};
         }},
        {"a note",
         [&] {
             cPObjPoint *note = Child(staff, Note14::kClassId);
             return sGrab{0, note->GetX(), note->GetY()};
         }},
        {"empty paper", [&] { return sGrab{0, 600, 420}; }},
    };
    const struct {
        const char *name;
        uint32_t command;
    } modes[] = {{"Edit: Move", kCmdMove}, {"Edit: Resize", kCmdResize}};
    for (const auto &grab : grabs)
        for (const auto &mode : modes) {
            SCOPED_TRACE(std::string(grab.name) + ", " + mode.name);
            ASSERT_NO_FATAL_FAILURE(OpenPiece());
            const std::string before = Tree(TextExport());
            const std::vector<std::string> breaksBefore = Breaks();
            const sGrab at = grab.grab();
            // Pressed once to take it, then Move All and the mode, and the
            // drag.
            Deselect();
            if (at.tool) UseTool(at.tool);
            Click(at.x, at.y);
            ASSERT_EQ(Command(mode.command), RC_OK);
            ASSERT_EQ(Command(kCmdMoveAll), RC_OK);
            Drag(at.x, at.y, at.x + at.dx, at.y + at.dy);
            ASSERT_EQ(Command(kCmdMoveAll), RC_OK);
            host.tool.reset();
            EXPECT_EQ(score->GetX(), 0) << "the score stays at the top left";
            EXPECT_EQ(score->GetY(), 0) << "the score stays at the top left";
            const std::string dragged = Tree(TextExport());
            if (at.x != 600) {
                EXPECT_NE(dragged, before) << "the drag moved what it grabbed";
            }
            const std::vector<std::string> breaks = Breaks();
            const std::string played = Csv();
            ASSERT_FALSE(played.empty());

            // Saved in both forms; a click elsewhere, then Ctrl+Z.
            const std::u16string file = folder + u"dragged.pmr", text = folder + u"dragged.txt";
            score->SetFileName(file.c_str());
            win->OnFileSave();
            ASSERT_TRUE(test::FileExists(file));
            gOpSys->SetScriptedFileAnswers({text});
            win->OnExportText();
            ASSERT_TRUE(test::FileExists(text));
            Click(20, 20);
            Undo();
            EXPECT_EQ(Tree(TextExport()), before) << "Ctrl+Z after a save and a click";
            EXPECT_EQ(Breaks(), breaksBefore);

            for (const std::u16string &path : {file, text}) {
                SCOPED_TRACE(ToUtf8(path));
                OpenAgain(path);
                EXPECT_EQ(score->GetX(), 0);
                EXPECT_EQ(score->GetY(), 0);
                EXPECT_EQ(Breaks(), breaks);
                EXPECT_EQ(Tree(TextExport()), dragged);
                EXPECT_EQ(Csv(), played);
            }
        }
}

}  // namespace
