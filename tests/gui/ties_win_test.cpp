// Ties in the running program, on the melody of tests/app/data: two notes
// of one pitch placed after it and tied with the tie tool (a click on the
// first, a drag to the second) sound as one note in the CSV export, and
// the ASCII export lists the tie's begin and end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/menu_commands.h"
#include "foundation/text_util.h"
#include "tests/gui/score_session_win.h"
#include "tests/test_support.h"

using namespace gui;

namespace {


class TiesInProgram : public cScoreSession {
protected:
    // The lines of the ASCII export that name the class.
    static std::vector<std::string> LinesOf(const std::string &ascii, const std::string &name) {
        std::vector<std::string> out;
        size_t at = 0;
        while (at < ascii.size()) {
            size_t end = ascii.find('\n', at);
            if (end == std::string::npos) end = ascii.size();
            const std::string line = ascii.substr(at, end - at);
            const size_t first = line.find_first_not_of('\t');
            if (first != std::string::npos && line.compare(first, name.size() + 1, name + " ") == 0)
                out.push_back(line);
            at = end + 1;
        }
        return out;
    }
};

TEST_F(TiesInProgram, TwoNotesOfOnePitchTiedWithTheToolExportOneNote) {
    OpenScore("ties_tool", "tests/app/data/melody.pmr", u"melody.pmr");
    PressTool("Note14");
    const std::vector<sPlaced> melody = Notes(Export(kCmdExportAscii));
    ASSERT_EQ(melody.size(), 3u) << "the melody's three notes";
    // Two C quarters after the melody, 40 apart.
    const int32_t x0 = melody.back().x + 60, y = melody[0].y;
    PostClick(score, x0, y);
    PostClick(score, x0 + 40, y);
    Settled();
    std::vector<sRow> untied = kMelody;
    untied.insert(untied.end(), {{0, 1920, 480}, {0, 2400, 480}});
    ASSERT_EQ(CsvRows(), untied) << "the two notes before the tie";

    // The drag counts from where it is pressed, on the first note's head:
    // the far end goes as far as the mouse, onto the second note's head.
    PressTool("TieSlur");
    PostDrag(score, x0 + 2, y, x0 + 41, y - 1);
    Settled();
    Screenshot(u"tied.png");
    const std::string ascii = Export(kCmdExportAscii);
    EXPECT_EQ(LinesOf(ascii, "TieSlur").size(), 1u) << ascii;
    EXPECT_EQ(LinesOf(ascii, "Tied").size(), 1u) << ascii;
    std::vector<sRow> tied = kMelody;
    tied.push_back({0, 1920, 960});
    const std::vector<sRow> rows = CsvRows();
    EXPECT_EQ(rows, tied) << Show(rows);

    // The begin's line ends with its link count and its placement, the
    // class default: opposite the stem.
    const std::vector<std::string> ties = LinesOf(ascii, "TieSlur");
    ASSERT_EQ(ties.size(), 1u);
    EXPECT_NE(ties[0].find(", 1, 1 owns 1"), std::string::npos) << ties[0];
}

}  // namespace
