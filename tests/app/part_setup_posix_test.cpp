// The MIDI files that the part set-up GUI tests exported under Wine
// (tests/gui/part_setup_win_test.cpp: a free staff and the lower staff of a
// brace given the part Flute, program 73), read by an independent reader:
// midicsv must find in each a track named Flute whose channel takes
// program 73.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_tool_posix.h"
#include "tests/test_support.h"

namespace {

// The comma-separated fields of a midicsv line, blanks trimmed.
std::vector<std::string> Fields(const std::string &line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t comma = line.find(',', start);
        std::string field = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const size_t first = field.find_first_not_of(' ');
        fields.push_back(first == std::string::npos ? "" : field.substr(first));
        if (comma == std::string::npos) return fields;
        start = comma + 1;
    }
}

// Run by scripts/run-tests after the Windows tests (label after_windows).
TEST(PartSetupAfterWindows, MidicsvFindsTheFluteTrackWithItsProgram) {
    const char *folder = std::getenv("PELMORA_CHECK_EXPORTS");
    if (!folder || !*folder) GTEST_SKIP() << "run by scripts/run-tests after the Windows tests";
    ASSERT_TRUE(test::HasTool("midicsv")) << "midicsv is not installed (package midicsv)";
    for (const char *name : {"part_setup.mid", "part_setup_brace.mid"}) {
        SCOPED_TRACE(name);
        const std::string written = std::string(folder) + "/" + name;
        ASSERT_TRUE(std::filesystem::exists(written)) << "the Windows tests left no " << written;
        const std::u16string work = test::MakeTempFolder("part_setup_midicsv");
        const std::string out = test::FsPath(work + u"list.csv").string();
        ASSERT_EQ(test::RunTool({"midicsv", written}, out), 0) << "midicsv could not read " << written;
        const std::string listed = test::ReadFileBytes(work + u"list.csv");
        test::RemoveTree(work);

        std::string fluteTrack;
        std::vector<std::string> programs;  // "track/program"
        for (const std::string &line : test::SplitLines(listed)) {
            const std::vector<std::string> f = Fields(line);
            if (f.size() >= 4 && f[2] == "Title_t" && f[3] == "\"Flute\"") fluteTrack = f[0];
            if (f.size() >= 5 && f[2] == "Program_c") programs.push_back(f[0] + "/" + f[4]);
        }
        ASSERT_FALSE(fluteTrack.empty()) << "no track named Flute\n" << listed;
        EXPECT_NE(std::find(programs.begin(), programs.end(), fluteTrack + "/73"), programs.end()) << listed;
    }
}

}  // namespace
