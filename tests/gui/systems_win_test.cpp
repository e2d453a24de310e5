// Systems in the running program: a brace placed from the Staff page on a
// new score builds a treble and a bass staff, which the ASCII export lists
// inside the brace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/menu_commands.h"
#include "foundation/text_util.h"
#include "tests/gui/score_session_win.h"
#include "tests/test_support.h"

using namespace gui;

namespace {

class SystemsInProgram : public cScoreSession {
protected:
    // The export's lines with their depth in tabs.
    static std::vector<std::pair<int, std::string>> Lines(const std::string &ascii) {
        std::vector<std::pair<int, std::string>> out;
        size_t at = 0;
        while (at < ascii.size()) {
            size_t end = ascii.find('\n', at);
            if (end == std::string::npos) end = ascii.size();
            std::string line = ascii.substr(at, end - at);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const size_t first = line.find_first_not_of('\t');
            if (first != std::string::npos) out.emplace_back(int(first), line.substr(first));
            at = end + 1;
        }
        return out;
    }
};

TEST_F(SystemsInProgram, ABracePlacedOnANewScoreHoldsATrebleAndABassStaff) {
    StartNewScore("systems_brace");
    PostCommand(frame, kCmdDrawStaff);
    Settled();
    PressTool("Brace");
    const sStaffBox first = FirstStaff(Export(kCmdExportAscii));
    ASSERT_GT(first.height, 4);
    // Well below the new score's staff.
    PostClick(score, first.x + 100, first.y + first.height + 120);
    Settled();
    Screenshot(u"brace.png");
    const std::string ascii = Export(kCmdExportAscii);
    const auto lines = Lines(ascii);
    // The brace's line, then its staffs one level deeper.
    size_t brace = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].second.compare(0, 6, "Brace ") == 0) brace = i;
    ASSERT_LT(brace, lines.size()) << ascii;
    const int depth = lines[brace].first;
    std::vector<std::string> staffs;
    for (size_t i = brace + 1; i < lines.size() && lines[i].first > depth; ++i)
        if (lines[i].first == depth + 1 && lines[i].second.compare(0, 6, "Staff ") == 0) staffs.push_back(lines[i].second);
    ASSERT_EQ(staffs.size(), 2u) << ascii;
    EXPECT_NE(staffs[0].find("\"ClefG\""), std::string::npos) << staffs[0];
    EXPECT_NE(staffs[1].find("\"ClefF\""), std::string::npos) << staffs[1];
}

}  // namespace
