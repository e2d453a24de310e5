// Grace notes in the running program, on the melody of tests/app/data: the
// grace tool clicked on a quarter placed after the melody and dragged to the
// left and up puts a grace note before it, which the CSV export lists 60
// ticks before the quarter, at its own pitch, while the quarter keeps its
// time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/menu_commands.h"
#include "tests/gui/score_session_win.h"
#include "tests/test_support.h"

using namespace gui;

namespace {


class GraceNotesInProgram : public cScoreSession {};

TEST_F(GraceNotesInProgram, AGraceNoteMadeWithTheToolSoundsJustBeforeItsMainNote) {
    OpenScore("grace_tool", "tests/app/data/melody.pmr", u"melody.pmr");
    PressTool("Note14");
    const std::vector<sPlaced> melody = Notes(Export(kCmdExportAscii));
    ASSERT_EQ(melody.size(), 3u) << "the melody's three notes";
    const int32_t x0 = melody.back().x + 60, y = melody[0].y;
    PostClick(score, x0, y);
    Settled();
    std::vector<sRow> plain = kMelody;
    plain.push_back({0, 1920, 480});
    ASSERT_EQ(CsvRows(), plain) << "the quarter before the grace note";

    // The new group follows the drag: 14 units to the left, two steps up.
    PressTool("GraceNote1");
    PostDrag(score, x0, y, x0 - 14, y - 6);
    Settled();
    Screenshot(u"grace.png");
    size_t begins = 0, links = 0;
    for (const sPlaced &p : StaffSymbols(Export(kCmdExportAscii))) {
        begins += p.name == "GraceNote1";
        links += p.name == "GraceNote2";
    }
    EXPECT_EQ(begins, 1u);
    EXPECT_EQ(links, 1u);
    const std::vector<sRow> rows = CsvRows();
    ASSERT_EQ(rows.size(), 5u) << Show(rows);
    // The melody's half note is on the grace note's key: it ends where the
    // grace note sounds.
    for (sRow r : kMelody) {
        if (r.start == 960) r.duration = 900;
        EXPECT_NE(std::find(rows.begin(), rows.end(), r), rows.end()) << Show(rows);
    }
    EXPECT_NE(std::find(rows.begin(), rows.end(), sRow{0, 1920, 480}), rows.end()) << Show(rows);
    auto grace = std::find_if(rows.begin(), rows.end(), [](const sRow &r) { return r.start == 1860; });
    ASSERT_NE(grace, rows.end()) << Show(rows);
    EXPECT_EQ(grace->duration, 60);
    EXPECT_NE(grace->pitch, 0) << "the grace note sounds its own pitch";
}

}  // namespace
