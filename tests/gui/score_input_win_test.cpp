// Score input in the running program, on the melody of tests/app/data:
// clicks with the quarter-note tool place notes at the pitches of the
// points, Delete and a right click while the left button holds a note
// remove it, Ctrl+Z brings it back and greys Edit > Undo once the list is
// empty, Shift + drag makes a block that Ctrl+C and Ctrl+V copy, and a
// right click opens "ObjectRBtn", whose Staff item selects the note's staff;
// a sharp and a dot clicked onto notes change what they play.
// Positions come from the ASCII export, the result from the CSV export.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/menu_commands.h"
#include "foundation/text_util.h"
#include "tests/gui/score_session_win.h"
#include "tests/test_support.h"
#include "ui/menu_item.h"

using namespace gui;

namespace {

class ScoreInput : public cMelodySession {
protected:
    // The melody opened with the quarter-note tool pressed.
    void OpenMelody(const char *name) { cMelodySession::OpenMelody(name, "Note14"); }

    bool UndoEnabled() {
        const tStateDump dump = Settled();
        const sStateLine *undo = MenuItem(dump, kCmdUndo);
        EXPECT_NE(undo, nullptr);
        return undo && undo->fields[3] == "1";
    }

    // The popup's items as the state dump lists them: (id, label).
    std::vector<std::pair<uint32_t, std::string>> Popup() {
        std::vector<std::pair<uint32_t, std::string>> items;
        for (const sStateLine &line : LinesOf(Settled(), "popup"))
            if (line.fields.size() >= 3 && line.fields[0] == "ObjectRBtn")
                items.emplace_back(uint32_t(std::stoul(line.fields[1])), line.fields[2]);
        return items;
    }
    // A right click opens the popup, which runs its own loop: the state
    // channel is not answered until the keys have closed it.
    HWND RightClickMenu(int32_t x, int32_t y) {
        PostRightClick(score, x, y);
        return program.WaitForWindowOf(u"#32768", nullptr, 30000);
    }
    void CloseMenu(HWND menu, const std::vector<uint32_t> &keys) {
        for (uint32_t key : keys) PostKey(menu, key);
        EXPECT_TRUE(WaitUntil([menu] { return !IsWindowVisible(menu); }, 30000)) << "the popup stayed open";
    }
};

TEST_F(ScoreInput, ClicksPlaceNotesThatDeleteAndBothButtonsRemoveAndCtrlZRestores) {
    OpenMelody("input_clicks");
    EXPECT_EQ(CsvRows(), kMelody);
    // Three clicks right of the melody, at the heights of its C, D and E.
    const int32_t x0 = melody.back().x + 40;
    for (int32_t i = 0; i < 3; ++i) PostClick(score, x0 + 30 * i, melody[size_t(i)].y);
    Settled();
    Screenshot(u"three_notes.bmp");
    const std::vector<sPlaced> placed = Notes(Export(kCmdExportAscii));
    ASSERT_EQ(placed.size(), 6u);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(placed[size_t(3 + i)].name, "Note14") << i;
        EXPECT_EQ(placed[size_t(3 + i)].x, x0 + 30 * i) << i;
        EXPECT_EQ(placed[size_t(3 + i)].y, melody[size_t(i)].y) << i;
    }
    std::vector<sRow> six = kMelody;
    six.insert(six.end(), {{0, 1920, 480}, {5, 2400, 480}, {10, 2880, 480}});
    const std::vector<sRow> rows = CsvRows();
    ASSERT_EQ(rows, six) << Show(rows);

    // A click on the middle one takes it; Delete removes it, Ctrl+Z brings
    // it back.
    const sPlaced &d = placed[4];
    PostClick(score, d.x + 2, d.y);
    PostKey(score, VK_DELETE);
    // The notes follow one another: the E now starts where the D did.
    const std::vector<sRow> five = {{0, 0, 480}, {5, 480, 480}, {10, 960, 960}, {0, 1920, 480}, {10, 2400, 480}};
    EXPECT_EQ(CsvRows(), five) << "Delete";
    Ctrl('Z');
    EXPECT_EQ(CsvRows(), six) << "Delete, Ctrl+Z";

    // A right click while the left button holds the last note deletes it;
    // the rest of the drag leaves it alone.  Ctrl+Z brings it back.
    const sPlaced &e = placed[5];
    PostMessageW(score, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(e.x + 2, e.y));
    PostMessageW(score, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(e.x + 2, e.y));
    PostMessageW(score, WM_RBUTTONUP, MK_LBUTTON, MAKELPARAM(e.x + 2, e.y));
    PostMessageW(score, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(e.x + 12, e.y - 6));
    PostMessageW(score, WM_LBUTTONUP, 0, MAKELPARAM(e.x + 12, e.y - 6));
    Settled();
    EXPECT_EQ(program.WaitForWindowOf(u"#32768", nullptr, 0), nullptr) << "no popup while the left button is held";
    std::vector<sRow> withoutE = six;
    withoutE.pop_back();
    EXPECT_EQ(CsvRows(), withoutE) << "both buttons";
    Ctrl('Z');
    EXPECT_EQ(CsvRows(), six) << "both buttons, Ctrl+Z";
}

// A sign clicked onto a placed note attaches to it: a sharp from the
// Accidentals page raises the C by a semitone, a dot from the Notes page
// makes the D a dotted quarter, and the E starts that much later.
TEST_F(ScoreInput, ASharpAndADotClickedOntoNotesChangeWhatTheyPlay) {
    OpenMelody("attach_signs");
    // The page's key, the tool, a click on the note.
    auto attach = [this](uint32_t pageKey, const char *tool, const sPlaced &note) {
        EXPECT_TRUE(PostKey(frame, pageKey));
        Settled();
        PressTool(tool);
        PostClick(score, note.x + 2, note.y);
        Settled();
    };
    attach(VK_F5, "Sharp", melody[0]);
    EXPECT_EQ(Show(CsvRows()), Show({{1, 0, 480}, {5, 480, 480}, {10, 960, 960}})) << "the sharp on C";
    attach(VK_F2, "Dot", melody[1]);
    EXPECT_EQ(Show(CsvRows()), Show({{1, 0, 480}, {5, 480, 720}, {10, 1200, 960}})) << "the dot on D";
    Screenshot(u"signs.png");
}

// Each click is a record of the undo list; the Ctrl+Z that takes the last
// one greys Edit > Undo.  (A click enables it with the next paint, which
// comes once the program has nothing else to do.)
TEST_F(ScoreInput, CtrlZThatEmptiesTheUndoListGreysEditUndo) {
    OpenMelody("input_undo");
    EXPECT_FALSE(UndoEnabled()) << "a score just opened has nothing to undo";
    const int32_t x = melody.back().x + 40;
    PostClick(score, x, melody[0].y);
    PostClick(score, x + 30, melody[1].y);
    EXPECT_TRUE(WaitUntil([this] { return UndoEnabled(); }, 30000));
    Ctrl('Z');
    EXPECT_TRUE(UndoEnabled()) << "one record is left";
    Ctrl('Z');
    EXPECT_FALSE(UndoEnabled());
    EXPECT_EQ(CsvRows(), kMelody);
}

// A block spans the staff's height: three notes are placed on its lines
// right of the melody (D, B and G), and Shift + drag across the first two
// marks them.  Ctrl+C copies them and Ctrl+V puts the copies in where the
// mark starts, the notes that stood there moving on after them; Ctrl+Z
// takes the copies out again and the notes back.
TEST_F(ScoreInput, ShiftDragMakesABlockThatCtrlCAndCtrlVCopyAndCtrlZTakesThePasteBack) {
    OpenMelody("input_block");
    const int32_t x0 = melody.back().x + 40;
    for (int32_t i = 0; i < 3; ++i) PostClick(score, x0 + 30 * i, staff.Line(i + 1));
    std::vector<sRow> placed = kMelody;
    placed.insert(placed.end(), {{40, 1920, 480}, {30, 2400, 480}, {20, 2880, 480}});
    ASSERT_EQ(CsvRows(), placed);

    program.SetModifiers(frame, cProgram::kShift);
    PostDrag(score, x0 - 10, staff.Line(0) - 4, x0 + 45, staff.Line(4) + 4);
    program.SetModifiers(frame, 0);
    Settled();
    Screenshot(u"block.bmp");
    Ctrl('C');
    Ctrl('V');
    Settled();
    Screenshot(u"pasted.bmp");
    // The copies play first, D and B again, and the three notes placed
    // follow them: the score holds two notes more.
    const size_t notesBefore = placed.size();
    EXPECT_EQ(Notes(Export(kCmdExportAscii)).size(), notesBefore + 2);
    std::vector<sRow> pasted = kMelody;
    pasted.insert(pasted.end(), {{40, 1920, 480}, {30, 2400, 480}, {40, 2880, 480}, {30, 3360, 480}, {20, 3840, 480}});
    const std::vector<sRow> rows = CsvRows();
    EXPECT_EQ(Sorted(rows), Sorted(pasted)) << Show(rows);

    // Ctrl+Z takes both copies out again, in one step.
    Ctrl('Z');
    Settled();
    EXPECT_EQ(Notes(Export(kCmdExportAscii)).size(), notesBefore);
    EXPECT_EQ(Sorted(CsvRows()), Sorted(placed));
}

// On the selected note the popup offers Deselect; elsewhere (where the
// right click ends the selection) it does not.  Its Staff item selects the
// note's staff.
TEST_F(ScoreInput, TheRightClickPopupOffersDeselectOnTheSelectedNoteAndSelectsItsStaff) {
    OpenMelody("input_popup");
    const sPlaced &e = melody[2];
    const std::pair<uint32_t, std::string> deselect{kWindowCommandBit | kCmdDeselect, "Deselect"};
    const std::pair<uint32_t, std::string> staff{kWindowCommandBit | kCmdSelectStaff, "Staff"};

    PostClick(score, e.x + 2, e.y);  // takes the E, which stays selected
    EXPECT_EQ(CsvFromSelection(), std::vector<sRow>({{10, 0, 960}})) << "the export starts at the E";
    HWND menu = RightClickMenu(e.x + 2, e.y);
    ASSERT_NE(menu, nullptr);
    Screenshot(u"popup.bmp");
    CloseMenu(menu, {VK_ESCAPE});
    const auto onSelected = Popup();
    ASSERT_FALSE(onSelected.empty());
    EXPECT_EQ(onSelected.front(), deselect);
    const auto staffItem = std::find(onSelected.begin(), onSelected.end(), staff);
    ASSERT_NE(staffItem, onSelected.end());

    // On the C, which is not selected: no Deselect, the Staff item still.
    menu = RightClickMenu(melody[0].x + 2, melody[0].y);
    ASSERT_NE(menu, nullptr);
    CloseMenu(menu, {VK_ESCAPE});
    const auto elsewhere = Popup();
    EXPECT_EQ(std::count(elsewhere.begin(), elsewhere.end(), deselect), 0);
    EXPECT_EQ(std::count(elsewhere.begin(), elsewhere.end(), staff), 1);

    // The E again, and its Staff item chosen by the keys: the staff is
    // selected, and the export starts at it.
    PostClick(score, e.x + 2, e.y);
    menu = RightClickMenu(e.x + 2, e.y);
    ASSERT_NE(menu, nullptr);
    const size_t from = Log().size();
    std::vector<uint32_t> keys(size_t(staffItem - onSelected.begin() + 1), VK_DOWN);
    keys.push_back(VK_RETURN);
    CloseMenu(menu, keys);
    EXPECT_NE(WaitForLogAfter("Select Staff", from), std::string::npos) << Log().substr(from);
    Screenshot(u"staff_selected.bmp");
    EXPECT_EQ(CsvFromSelection(), kMelody);
}

}  // namespace
