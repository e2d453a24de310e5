// The compiled help file "pelmora.chm" against the topics the program asks
// for: every help topic of the symbol catalogue and of the dialogs, and 0
// for the start page; and against a reader who opens it without asking for
// a topic: its contents tree and its index name every page.  The file is
// read back with chmls of Debian's Free Pascal utilities: its context map
// (the topic ids and their pages), the names it holds, its system record
// (default topic, contents and index file) and the contents and index
// themselves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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
    std::string contentsFile, indexFile;    // as the system record names them
    std::string defaultWindow;              // the window type the viewer opens
    std::string windowType, windowContents, windowIndex;  // the file's window type
    std::string contents, index;            // their text
};

// A value of chmls's print of the system record:
// "(2)  Default topic from [options]  :index.html ".
std::string SystemValue(const std::string &system, const char *label) {
    const size_t at = system.find(label);
    if (at == std::string::npos) return "";
    const size_t colon = system.find(':', at), end = system.find('\n', at);
    if (colon == std::string::npos || colon > end) return "";
    std::istringstream text(system.substr(colon + 1, end - colon - 1));
    std::string value;
    text >> value;
    // chmls prints the stored string with its terminating zero.
    value.erase(std::min(value.find('\0'), value.size()));
    return value;
}

// The values a sitemap (contents or index) gives one parameter of its
// entries, in order: <param name="Local" value="notes.html">.
std::vector<std::string> SitemapValues(const std::string &sitemap, const char *param) {
    std::vector<std::string> values;
    const std::string start = std::string("name=\"") + param + "\" value=\"";
    for (size_t at = sitemap.find(start); at != std::string::npos; at = sitemap.find(start, at)) {
        at += start.size();
        values.push_back(sitemap.substr(at, sitemap.find('"', at) - at));
    }
    return values;
}

// The pages a sitemap points at, each as often as it does.
std::multiset<std::string> SitemapPages(const std::string &sitemap) {
    const std::vector<std::string> pages = SitemapValues(sitemap, "Local");
    return std::multiset<std::string>(pages.begin(), pages.end());
}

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
        // A file without window types has nothing to print: its test fails, not every test.
        test::RunTool({PELMORA_CHMLS, "printwindows", "help.chm"}, (folder / "windows.txt").string(), folder.c_str());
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
        const std::string system = ReadText(folder / "system.txt");
        file.defaultTopic = SystemValue(system, "Default topic");
        file.contentsFile = SystemValue(system, "Contents file");
        file.indexFile = SystemValue(system, "Index file");
        file.defaultWindow = SystemValue(system, "Default Window");
        // "08 WindowType      : main (index value = 748)", "60 TOC File  : pelmora.hhc ..."
        const std::string windows = ReadText(folder / "windows.txt");
        file.windowType = SystemValue(windows, "WindowType");
        file.windowContents = SystemValue(windows, "TOC File");
        file.windowIndex = SystemValue(windows, "Index File");
        file.contents = Extract(file.contentsFile);
        file.index = Extract(file.indexFile);
    }
    // The text of a file inside the help file; empty when it holds none.
    std::string Extract(const std::string &name) {
        if (name.empty() || !Holds(name)) return "";
        const fs::path out = folder / ("extracted_" + name);
        if (test::RunTool({PELMORA_CHMLS, "extract", "help.chm", "/" + name, out.string()}, "/dev/null",
                          folder.c_str()) != 0)
            return "";
        return ReadText(out);
    }
    // Every page of the file.
    std::set<std::string> Pages() const {
        std::set<std::string> pages;
        for (const std::string &name : file.names)
            if (name.size() > 5 && name.compare(name.size() - 5, 5, ".html") == 0) pages.insert(name.substr(1));
        return pages;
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

// A reader who opens the help without asking for a topic finds every page
// from the Contents tab, once each, and finds it again by a word from the
// Index tab; neither points at a page the file lacks.  The viewer's window
// type names both too: a viewer that takes its tabs from the window type
// (Wine's) shows no Index tab otherwise.
TEST_F(HelpFile, ItsContentsAndIndexNameEveryPageAndTheSystemRecordNamesThem) {
    EXPECT_EQ(file.contentsFile, "pelmora.hhc");
    EXPECT_EQ(file.indexFile, "pelmora.hhk");
    EXPECT_FALSE(file.defaultWindow.empty()) << "no default window type";
    EXPECT_EQ(file.windowType, file.defaultWindow);
    EXPECT_EQ(file.windowContents, file.contentsFile);
    EXPECT_EQ(file.windowIndex, file.indexFile);
    ASSERT_TRUE(Holds(file.contentsFile)) << "the file holds no contents";
    ASSERT_TRUE(Holds(file.indexFile)) << "the file holds no index";
    const std::set<std::string> pages = Pages();
    // The start page, the symbol families, the dialogs and the menus.
    ASSERT_GE(pages.size(), 37u);
    const std::multiset<std::string> listed = SitemapPages(file.contents);
    const std::multiset<std::string> indexed = SitemapPages(file.index);
    for (const std::string &page : pages) {
        SCOPED_TRACE(page);
        EXPECT_EQ(listed.count(page), 1u) << "the contents should list the page once";
        EXPECT_GE(indexed.count(page), 1u) << "no word of the index leads to the page";
    }
    for (const std::string &page : listed) EXPECT_EQ(pages.count(page), 1u) << "contents: " << page;
    for (const std::string &page : indexed) EXPECT_EQ(pages.count(page), 1u) << "index: " << page;
    // The start page comes first, the page the file opens on.
    const std::vector<std::string> entries = SitemapValues(file.contents, "Name");
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(file.contents.find("name=\"Local\" value=\"" + file.defaultTopic + "\""),
              file.contents.find("name=\"Local\" value=\""));
    // The books group the pages: symbols, menus, dialogs.
    for (const char *book : {"The palette's symbols", "The menus", "Dialogs"})
        EXPECT_NE(std::find(entries.begin(), entries.end(), book), entries.end()) << book;
}

// The words a musician looks up, each leading to the page that explains it.
TEST_F(HelpFile, ItsIndexLeadsFromAMusiciansWordToItsPage) {
    struct sWord {
        const char *word;
        const char *page;
    } const words[] = {
        {"accent", "accidentals.html"},    {"bar lines", "bars.html"},
        {"clefs", "clefs_keys.html"},      {"crescendo", "dynamics.html"},
        {"fermata", "accidentals.html"},   {"grace notes", "notes.html"},
        {"key signatures", "clefs_keys.html"}, {"lyrics", "lyrics.html"},
        {"metronome mark", "tempo.html"},  {"repeats", "bars.html"},
        {"slurs", "ties_slurs.html"},      {"tempo", "tempo.html"},
        {"time signatures", "time.html"},  {"transposing", "transpose.html"},
        {"tuplets", "notes.html"},         {"percussion staff", "percussion.html"},
    };
    const std::vector<std::string> names = SitemapValues(file.index, "Name");
    ASSERT_FALSE(names.empty()) << "the index is empty";
    // Each entry is a word and its page, in the order of the words.
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end(), [](const std::string &a, const std::string &b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
    });
    EXPECT_EQ(names, sorted) << "the index is not in alphabetical order";
    for (const sWord &w : words) {
        SCOPED_TRACE(w.word);
        const std::string entry = std::string("name=\"Name\" value=\"") + w.word + "\"";
        const size_t at = file.index.find(entry);
        ASSERT_NE(at, std::string::npos) << "not in the index";
        const size_t next = file.index.find("</OBJECT>", at);
        const std::string local = std::string("name=\"Local\" value=\"") + w.page + "\"";
        EXPECT_LT(file.index.find(local, at), next) << "leads elsewhere";
    }
}

}  // namespace
