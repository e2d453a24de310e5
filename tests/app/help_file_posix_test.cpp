// The compiled help file "pelmora.chm" against the topics the program asks
// for: every help topic of the symbol catalogue and of the dialogs, and 0
// for the contents.  The file is read back with chmls of Debian's Free
// Pascal utilities: its context map (the topic ids and their pages), the
// names it holds and its default topic.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "notation/symbol_catalogue.h"
#include "platform/help_topics.h"
#include "tests/support/run_tool_posix.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every topic the program can ask for, each with who asks for it.
std::map<uint32_t, std::string> TopicsAskedFor() {
    std::map<uint32_t, std::string> topics;
    topics[kHelpTopicContents] = "F1";
    for (int32_t i = 0; i < kSymbolClassCount; ++i) {
        const sSymbolClassInfo &info = kSymbolClassTable[i];
        if (info.helpTopic > 0) topics.emplace(uint32_t(info.helpTopic), "class " + std::to_string(kFirstSymbolClassId + i));
    }
    for (const sDialogHelp &dialog : kDialogHelpTopics)
        topics.emplace(dialog.topic, "dialog template " + std::to_string(dialog.templateId));
    return topics;
}

// What chmls reads of the file.
struct sHelpFile {
    std::map<uint32_t, std::string> pages;  // topic id -> page name
    std::set<std::string> names;            // "/index.html", ...
    std::string defaultTopic;
};

class HelpFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(PELMORA_HELP_FILE)) << PELMORA_HELP_FILE << " was not built";
        folder = fs::temp_directory_path() / ("pelmora_help_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        // chmls writes the context map beside the file it reads, named after it.
        fs::copy_file(PELMORA_HELP_FILE, folder / "help.chm");
        ASSERT_EQ(test::RunTool({PELMORA_CHMLS, "extractalias", "help.chm"}, "/dev/null", folder.c_str()), 0);
        ASSERT_EQ(test::RunTool({PELMORA_CHMLS, "-n", "list", "help.chm"}, (folder / "list.txt").string(),
                                folder.c_str()),
                  0);
        ASSERT_EQ(test::RunTool({PELMORA_CHMLS, "printsystem", "help.chm"}, (folder / "system.txt").string(),
                                folder.c_str()),
                  0);
        Read();
    }
    void TearDown() override { fs::remove_all(folder); }

    void Read() {
        // help.h: "#define helpid1025 1025"; help.ali: "helpid1025=notes.html".
        std::map<std::string, uint32_t> ids;
        std::istringstream defines(ReadText(folder / "help.h"));
        for (std::string word, name, number; defines >> word >> name >> number;)
            if (word == "#define") ids[name] = uint32_t(std::stoul(number));
        std::istringstream aliases(ReadText(folder / "help.ali"));
        for (std::string line; std::getline(aliases, line);) {
            const size_t equals = line.find('=');
            if (equals == std::string::npos) continue;
            auto id = ids.find(line.substr(0, equals));
            if (id != ids.end()) file.pages[id->second] = line.substr(equals + 1);
        }
        std::istringstream list(ReadText(folder / "list.txt"));
        for (std::string line; std::getline(list, line);)
            if (!line.empty() && line[0] == '/') file.names.insert(line);
        // "(2)  Default topic from [options]  :index.html "
        const std::string system = ReadText(folder / "system.txt");
        const size_t at = system.find("Default topic");
        if (at != std::string::npos) {
            const size_t colon = system.find(':', at), end = system.find('\n', at);
            std::istringstream value(system.substr(colon + 1, end - colon - 1));
            value >> file.defaultTopic;
            // chmls prints the stored string with its terminating zero.
            file.defaultTopic.erase(std::min(file.defaultTopic.find('\0'), file.defaultTopic.size()));
        }
    }
    bool Holds(const std::string &page) const { return file.names.count("/" + page) > 0; }

    fs::path folder;
    sHelpFile file;
};

TEST_F(HelpFile, EveryTopicTheProgramAsksForHasAPageInTheFile) {
    const std::map<uint32_t, std::string> topics = TopicsAskedFor();
    // The catalogue and the dialogs name many topics; a table that lost its
    // rows would prove nothing.
    ASSERT_GE(topics.size(), 25u);
    for (const auto &[topic, asker] : topics) {
        SCOPED_TRACE("topic " + std::to_string(topic) + " (" + asker + ")");
        // Topic 0 shows the default topic; HTML Help maps the others.
        const std::string page = topic == kHelpTopicContents ? file.defaultTopic : file.pages[topic];
        ASSERT_FALSE(page.empty()) << "the help file maps no page to this topic";
        EXPECT_TRUE(Holds(page)) << page << " is mapped but not in the file";
    }
}

TEST_F(HelpFile, ItsMapNamesPagesInsideTheFileAndNothingTheProgramNeverAsksFor) {
    const std::map<uint32_t, std::string> topics = TopicsAskedFor();
    ASSERT_FALSE(file.pages.empty());
    for (const auto &[topic, page] : file.pages) {
        SCOPED_TRACE("topic " + std::to_string(topic));
        // A page's name inside the file, never a path of the machine that built it.
        EXPECT_EQ(page.find('/'), std::string::npos) << page;
        EXPECT_TRUE(Holds(page)) << page;
        EXPECT_EQ(topics.count(topic), 1u) << "no symbol or dialog asks for it";
    }
    EXPECT_EQ(file.defaultTopic, "index.html");
}

TEST_F(HelpFile, EachPaletteFamilyDialogAndMenuHasItsPage) {
    for (const char *page : {"notes.html", "rests.html", "bars.html", "accidentals.html", "text.html", "dynamics.html",
                             "clefs_keys.html", "time.html", "staffs.html", "midi_resolution.html", "tempo.html",
                             "menu_file.html", "menu_edit.html", "menu_draw.html", "menu_score.html",
                             "menu_format.html", "menu_setup.html", "menu_help.html"})
        EXPECT_TRUE(Holds(page)) << page;
}

}  // namespace
