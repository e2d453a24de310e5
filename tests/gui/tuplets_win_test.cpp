// Tuplets in the running program, on the melody of tests/app/data: three
// eighths placed after it and joined with the tuplet tool (a click on the
// first, a drag over the second to the third) play as a triplet in the CSV
// export, and the ASCII export lists the tuplet's begin and its two links.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/menu_commands.h"
#include "foundation/text_util.h"
#include "tests/gui/score_session_win.h"
#include "tests/test_support.h"

using namespace gui;

namespace {

class TupletsInProgram : public cScoreSession {};

TEST_F(TupletsInProgram, ATripletMadeWithTheToolExportsItsScaledTimes) {
    OpenScore("tuplets_tool", "tests/app/data/melody.pmr", u"melody.pmr");
    PressTool("Note18");
    const std::vector<sPlaced> melody = Notes(Export(kCmdExportAscii));
    ASSERT_EQ(melody.size(), 3u) << "the melody's three notes";
    // Three C eighths after the melody, 40 apart.
    const int32_t x0 = melody.back().x + 60, y = melody[0].y;
    for (int32_t i = 0; i < 3; ++i) PostClick(score, x0 + 40 * i, y);
    Settled();
    std::vector<sRow> plain = kMelody;
    plain.insert(plain.end(), {{0, 1920, 240}, {0, 2160, 240}, {0, 2400, 240}});
    ASSERT_EQ(CsvRows(), plain) << "the three eighths before the tuplet";

    // The drag counts from where it is pressed, on the first note's head:
    // the far end goes as far as the mouse, over the second note's head on
    // its way to the third's.
    PressTool("Tuplet1");
    PostDrag(score, x0 + 2, y, x0 + 80 - 1, y - 1, 8);
    Settled();
    Screenshot(u"triplet.png");
    const std::string ascii = Export(kCmdExportAscii);
    EXPECT_EQ(CountNamed(StaffSymbols(ascii), "Tuplet1"), 1u) << ascii;
    EXPECT_EQ(CountNamed(StaffSymbols(ascii), "Tuplet2"), 2u) << ascii;
    std::vector<sRow> triplet = kMelody;
    triplet.insert(triplet.end(), {{0, 1920, 160}, {0, 2080, 160}, {0, 2240, 160}});
    const std::vector<sRow> rows = CsvRows();
    EXPECT_EQ(rows, triplet) << Show(rows);
}

}  // namespace
