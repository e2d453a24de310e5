// Setup > Properties on one symbol in the running program: a metronome mark
// placed with its tool and a tie drawn with the tie tool are selected with a
// click (Draw > None), the command opens the symbol's own dialog, and the
// values chosen there are what the ASCII export lists for the symbol.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/menu_commands.h"
#include "foundation/text_util.h"
#include "tests/gui/score_session_win.h"
#include "tests/test_support.h"
#include "ui/dialog_box.h"

using namespace gui;

namespace {

constexpr uint32_t kPaletteTime = kPalettePageTime;

// The lines of the ASCII export whose symbol has the name.
std::vector<std::string> SymbolLines(const std::string &ascii, const std::string &name) {
    std::vector<std::string> out;
    for (const std::string &line : test::SplitLines(ascii)) {
        const size_t first = line.find_first_not_of('\t');
        if (first != std::string::npos && line.compare(first, name.size() + 1, name + " ") == 0) out.push_back(line);
    }
    return out;
}

// The point after the '@' of an export line.
bool PointOf(const std::string &line, int32_t &x, int32_t &y) {
    const size_t at = line.find('@');
    return at != std::string::npos && std::sscanf(line.c_str() + at + 1, "%d , %d", &x, &y) == 2;
}

// The last numbers of a line, before any " owns ..." tail.
std::vector<int> TrailingNumbers(const std::string &line, size_t count) {
    const std::string head = line.substr(0, line.find(" owns "));
    std::vector<int> numbers;
    size_t end = head.size();
    while (numbers.size() < count) {
        const size_t comma = head.rfind(',', end - 1);
        if (comma == std::string::npos) break;
        numbers.insert(numbers.begin(), std::atoi(head.c_str() + comma + 1));
        end = comma;
    }
    return numbers;
}

class SymbolProperties : public cScoreSession {
protected:
    // Draw > None: a click then selects what lies under it.
    void SelectAt(int32_t x, int32_t y) {
        PostCommand(frame, kCmdPaletteNone);
        Settled();
        PostClick(score, x, y);
        Settled();
    }
    HWND OpenProperties(const char16_t *title) {
        PostCommand(frame, kCmdProperties);
        return program.WaitForWindowOf(u"#32770", title, 20000);
    }
    void CloseWithOk(HWND dialog) {
        ASSERT_TRUE(PressButton(dialog, kDialogOk));
        ASSERT_TRUE(WaitUntilClosed(dialog));
        Settled();
    }
};

TEST_F(SymbolProperties, AMetronomeMarksDialogStoresItsBeatAndTempo) {
    OpenScore("props_metronome", "tests/app/data/melody.pmr", u"melody.pmr");
    const std::string plain = Export(kCmdExportAscii);
    const sStaffBox staff = FirstStaff(plain);
    const std::vector<sPlaced> melody = Notes(plain);
    ASSERT_EQ(melody.size(), 3u) << plain;
    ASSERT_TRUE(SymbolLines(plain, "MMSym").empty()) << plain;

    // The mark placed with the last tool of the time page, above the staff
    // over the second note.
    PostCommand(frame, kPaletteTime);
    Settled();
    PressTool("MMSym");
    PostClick(score, melody[1].x, staff.y - 12);
    Settled();
    const std::string placed = Export(kCmdExportAscii);
    std::vector<std::string> marks = SymbolLines(placed, "MMSym");
    ASSERT_EQ(marks.size(), 1u) << placed;
    EXPECT_EQ(TrailingNumbers(marks[0], 2), (std::vector<int>{120, 480})) << marks[0];
    int32_t x = 0, y = 0;
    ASSERT_TRUE(PointOf(marks[0], x, y)) << marks[0];

    SelectAt(x + 2, y - 2);
    HWND dialog = OpenProperties(u"Metronome Mark");
    ASSERT_NE(dialog, nullptr) << "no Metronome Mark dialog for the selected mark";
    EXPECT_EQ(ToUtf8(ItemText(dialog, 106)), "120") << "the dialog opens on the mark's tempo";
    // Eighth notes, 150 a minute (the slider's positions count from its
    // lowest tempo, 40); the number above the slider follows it.
    ASSERT_TRUE(SetCheck(dialog, 104, true));
    ASSERT_TRUE(SetScrollPosition(dialog, 105, 150 - 40));
    EXPECT_TRUE(WaitUntil([&] { return ItemText(dialog, 106) == u"150"; }, 30000)) << ToUtf8(ItemText(dialog, 106));
    SaveScreenshot(dialog, folder + u"metronome_mark.bmp");
    CloseWithOk(dialog);

    const std::string after = Export(kCmdExportAscii);
    marks = SymbolLines(after, "MMSym");
    ASSERT_EQ(marks.size(), 1u) << after;
    EXPECT_EQ(TrailingNumbers(marks[0], 2), (std::vector<int>{150, 240})) << marks[0];
}

TEST_F(SymbolProperties, ATiesDialogStoresItsPlacement) {
    OpenScore("props_tie", "tests/app/data/melody.pmr", u"melody.pmr");
    PressTool("Note14");
    const std::vector<sPlaced> melody = Notes(Export(kCmdExportAscii));
    ASSERT_EQ(melody.size(), 3u);
    // Two C quarters after the melody, tied with the tool (the drag holds
    // the tie by its handle, a unit left of and above the far corner).
    const int32_t x0 = melody.back().x + 60, noteY = melody[0].y;
    PostClick(score, x0, noteY);
    PostClick(score, x0 + 40, noteY);
    Settled();
    PressTool("TieSlur");
    PostDrag(score, x0 + 2, noteY, x0 + 41, noteY - 1);
    Settled();
    const std::string tied = Export(kCmdExportAscii);
    std::vector<std::string> ties = SymbolLines(tied, "TieSlur");
    ASSERT_EQ(ties.size(), 1u) << tied;
    // One link, placed opposite the stem.
    EXPECT_EQ(TrailingNumbers(ties[0], 2), (std::vector<int>{1, 1})) << ties[0];
    int32_t x = 0, y = 0;
    ASSERT_TRUE(PointOf(ties[0], x, y)) << ties[0];

    SelectAt(x, y);
    HWND dialog = OpenProperties(u"Slurs and Ties");
    ASSERT_NE(dialog, nullptr) << "no Slurs and Ties dialog for the selected tie";
    ASSERT_TRUE(SetCheck(dialog, 102, true));  // always below
    SaveScreenshot(dialog, folder + u"slurs_and_ties.bmp");
    CloseWithOk(dialog);
    Screenshot(u"tie_below.bmp");

    const std::string after = Export(kCmdExportAscii);
    ties = SymbolLines(after, "TieSlur");
    ASSERT_EQ(ties.size(), 1u) << after;
    EXPECT_EQ(TrailingNumbers(ties[0], 2), (std::vector<int>{1, 2})) << ties[0];
    // The arc went from above the heads (opposite their stems, which point
    // down) to below them.
    int32_t xBelow = 0, yBelow = 0;
    ASSERT_TRUE(PointOf(ties[0], xBelow, yBelow)) << ties[0];
    EXPECT_GT(yBelow, y) << ties[0];
    // Still one tied note in the sound.
    EXPECT_EQ(SymbolLines(after, "Tied").size(), 1u) << after;
}

}  // namespace
