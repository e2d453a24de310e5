// Repeats in the running program, after the melody of tests/app/data: a
// left repeat, two notes, a right repeat and a note clicked in with the bar
// and note tools make |: C D :| E, which the CSV export lists in
// performance order, C D C D E.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/menu_commands.h"
#include "tests/gui/score_session_win.h"
#include "tests/test_support.h"

using namespace gui;

namespace {

class RepeatsInProgram : public cScoreSession {};

TEST_F(RepeatsInProgram, ARepeatWrittenWithTheBarToolsIsPlayedTwiceInTheCsvList) {
    OpenScore("repeats_tool", "tests/app/data/melody.pmr", u"melody.pmr");
    const std::string ascii = Export(kCmdExportAscii);
    const std::vector<sPlaced> melody = Notes(ascii);
    ASSERT_EQ(melody.size(), 3u) << "the melody's three notes";
    const std::vector<sRow> once = {{0, 0, 480}, {5, 480, 480}, {10, 960, 960}};
    ASSERT_EQ(CsvRows(), once) << "the melody before the repeat";

    // After the melody's closing bar line: |: C D :| E, 30 apart, the bar
    // lines clicked on the middle line.
    const int32_t x0 = melody.back().x + 90, c = melody[0].y, d = melody[1].y, e = melody[2].y;
    const int32_t middle = FirstStaff(ascii).Line(2);
    ASSERT_TRUE(PostCommand(frame, kPalettePageBars));
    Settled();
    PressTool("LeftRepeatBar");
    PostClick(score, x0, middle);
    Settled();
    ASSERT_TRUE(PostCommand(frame, kCmdFirstPalettePage));
    Settled();
    PressTool("Note14");
    PostClick(score, x0 + 30, c);
    PostClick(score, x0 + 60, d);
    Settled();
    ASSERT_TRUE(PostCommand(frame, kPalettePageBars));
    Settled();
    PressTool("RightRepeatBar");
    PostClick(score, x0 + 90, middle);
    Settled();
    ASSERT_TRUE(PostCommand(frame, kCmdFirstPalettePage));
    Settled();
    PressTool("Note14");
    PostClick(score, x0 + 120, e);
    Settled();
    Screenshot(u"repeats.png");

    const std::string placed = Export(kCmdExportAscii);
    std::vector<std::string> order;
    for (const sPlaced &s : StaffSymbols(placed))
        if (s.depth == 2 && s.x >= x0) order.push_back(s.name);
    EXPECT_EQ(order, (std::vector<std::string>{"LeftRepeatBar", "Note14", "Note14", "RightRepeatBar", "Note14"}))
        << placed;

    std::vector<sRow> performed = once;
    performed.insert(performed.end(),
                     {{0, 1920, 480}, {5, 2400, 480}, {0, 2880, 480}, {5, 3360, 480}, {10, 3840, 480}});
    const std::vector<sRow> rows = CsvRows();
    EXPECT_EQ(rows, performed) << Show(rows);
}

}  // namespace
