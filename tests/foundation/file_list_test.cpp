/*
 * Checks a file list against a real folder on disk and against records made up in memory. Scan
 * fills the list from a path with a wildcard and also sets the list's folder, which IndexOf later
 * uses to resolve full paths. Flag 1 switches the order from names to write times, and the tests
 * set it before the entries go in. The scan tests share one folder that is built on first use, so
 * a test that changed it would disturb the others. Comparing whole name lists checks order and
 * count at once.
 */
#include "foundation/file_list.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/file_io.h"
#include "platform/op_sys_base.h"
#include "tests/test_support.h"

namespace {

using test::Names;

Names NamesOf(const cFileListBase &list) {
    Names names;
    for (int32_t i = 0; i < list.GetCount(); ++i) names.push_back(list.GetEntry(i)->GetName());
    return names;
}

// A folder of three logs whose write times run against their names, and a
// file and a folder that the log pattern does not match.
std::u16string LogFolder() {
    // The static initializer runs once per process, so later callers get the same folder with the
    // same file times.
    static std::u16string folder = [] {
        std::u16string f = test::MakeTempFolder("file_list");
        const char16_t *logs[] = {u"Log_13_10_12.txt", u"Log_13_10_10.txt", u"Log_13_10_11.txt"};
        auto now = std::filesystem::file_time_type::clock::now();
        // The hours pair up with logs by index: Log_13_10_12 is 30 hours old, Log_13_10_10 only
        // 10. Time order is thus the exact reverse of name order, and a scan that ignored the flag
        // could not pass by chance.
        int hoursAgo[] = {30, 10, 20};  // 12 oldest, then 11, then 10
        for (int i = 0; i < 3; ++i) {
            test::WriteFileBytes(f + logs[i], "log");
            std::filesystem::last_write_time(test::FsPath(f + logs[i]), now - std::chrono::hours(hoursAgo[i]));
        }
        test::WriteFileBytes(f + u"Other.txt", "x");
        gOpSys->CreateFolder(f + u"Sub");
        return f;
    }();
    return folder;
}

TEST(FileList, ScanInNameAndTimeOrder) {
    std::u16string folder = LogFolder();
    std::u16string pattern = folder + u"Log*.txt";
    cFileList list;
    EXPECT_EQ(list.Scan(pattern.c_str()), RC_OK);
    EXPECT_EQ(list.GetFolder(), folder);
    EXPECT_EQ(NamesOf(list), (Names{u"Log_13_10_10.txt", u"Log_13_10_11.txt", u"Log_13_10_12.txt"}));

    EXPECT_EQ(list.SetFlags(1), 0u);
    // The list is scanned again after the flag is set, and only then is the order checked.
    list.Scan(pattern.c_str());
    EXPECT_EQ(NamesOf(list), (Names{u"Log_13_10_12.txt", u"Log_13_10_11.txt", u"Log_13_10_10.txt"}));
    // GetEntry hands out a base type without the find data, so the cast is needed to reach the
    // record behind the entry.
    auto *oldest = dynamic_cast<const lcFileData<sFindData> *>(list.GetEntry(0));
    ASSERT_NE(oldest, nullptr);
    int64_t age = int64_t(std::time(nullptr)) - list.GetWriteTime(oldest->GetFindData());
    // The age is in seconds: 30 * 3600 = 108000. The margin of 120 covers the time between
    // building the folder and reaching this line.
    EXPECT_NEAR(double(age), 30 * 3600.0, 120.0);
    EXPECT_EQ(oldest->GetFindData().fileSize, 3u);
}

TEST(FileList, ScanReplacesAndEmpties) {
    std::u16string folder = LogFolder();
    cFileList list;
    list.Scan((folder + u"*").c_str());
    Names all = NamesOf(list);
    // A bare star also brings in the two dot entries and the subfolder, so callers that want only
    // files must filter them out.
    EXPECT_EQ(all, (Names{u".", u"..", u"Log_13_10_10.txt", u"Log_13_10_11.txt", u"Log_13_10_12.txt", u"Other.txt", u"Sub"}));

    list.Scan((folder + u"other.*").c_str());  // letters in either case
    EXPECT_EQ(NamesOf(list), (Names{u"Other.txt"}));

    list.Scan((folder + u"*.none").c_str());
    EXPECT_EQ(list.GetCount(), 0);
    // A scan that finds nothing still records the folder it looked in, whereas the null scan below
    // clears the folder too.
    EXPECT_EQ(list.GetFolder(), folder);

    list.Scan((folder + u"*").c_str());
    EXPECT_EQ(list.Scan(nullptr), RC_OK);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetFolder(), u"");

    list.Scan((folder + u"no such folder\\*").c_str());
    EXPECT_EQ(list.GetCount(), 0);
}

sFindData FoundRecord(const char16_t *name, uint64_t time) {
    sFindData r;
    r.fileName = name;
    r.lastWriteTime = time;
    return r;
}

TEST(FileList, NameOrderByCodeUnits) {
    cFileList list;
    for (const char16_t *name : {u"a_1.txt", u"a.txt", u"a", u"B.txt", u"a.txt"}) list.AddFindDataIn(name, FoundRecord(name, 0));
    // Capitals sort before small letters, and the dot (0x2E) before the underscore (0x5F), so
    // a.txt precedes a_1.txt. The repeated a.txt stays as a second entry.
    EXPECT_EQ(NamesOf(list), (Names{u"B.txt", u"a", u"a.txt", u"a.txt", u"a_1.txt"}));
}

// Entries are placed by time as they arrive. The second one with time 200 goes behind the first,
// so the list reads 100, 200, 200, 300.
TEST(FileList, TimeOrderKeepsArrivalOrderOfTies) {
    cFileList list;
    list.SetFlags(1);
    list.AddFindDataIn(u"second", FoundRecord(u"second", 200));
    list.AddFindDataIn(u"first", FoundRecord(u"first", 100));
    list.AddFindDataIn(u"tie", FoundRecord(u"tie", 200));
    list.AddFindDataIn(u"last", FoundRecord(u"last", 300));
    EXPECT_EQ(NamesOf(list), (Names{u"first", u"second", u"tie", u"last"}));
    sFindData r = FoundRecord(u"x", 200);
    lcFileData<sFindData> probe(u"x", r);
    EXPECT_TRUE(list.SameWriteTime(probe, 1));
    // The comparison is strict: 200 is before the 300 at index 3, but not before the 200 at index
    // 2.
    EXPECT_TRUE(list.WrittenBefore(probe, 3));
    EXPECT_FALSE(list.WrittenBefore(probe, 2));
    // The record's time counts 10000000 ticks to the second. The large constant is the point that
    // GetWriteTime maps to 0, so one day after it gives 86400.
    EXPECT_EQ(list.GetWriteTime(FoundRecord(u"y", 116444736000000000ull + 86400ull * 10000000ull)), 86400);
}

TEST(FileList, IndexOfLooksInTheListsFolder) {
    cFileList list;
    EXPECT_EQ(std::u16string(list.SetFolder(u"C:\\Logs\\*.txt")), u"");
    list.AddName(u"x.txt");
    EXPECT_EQ(list.IndexOf(u"C:\\Logs\\x.txt"), 0);
    EXPECT_EQ(list.IndexOf(u"x.txt"), 0);
    EXPECT_EQ(list.IndexOf(u"D:\\x.txt"), -1);
    EXPECT_EQ(list.IndexOf(u"X.txt"), -1);
    EXPECT_EQ(std::u16string(list.SetFolder(nullptr)), u"C:\\Logs\\");

    // With no folder set, entries hold full paths and are compared whole, so neither another case
    // nor the bare name is found.
    cFileList recent;
    recent.AddName(u"C:\\a.pmr");
    EXPECT_EQ(recent.IndexOf(u"C:\\a.pmr"), 0);
    EXPECT_EQ(recent.IndexOf(u"c:\\A.pmr"), -1);
    EXPECT_EQ(recent.IndexOf(u"a.pmr"), -1);
}

// AddRecent puts the name last, moving it there if it is already listed, and then drops entries
// from the front until n remain. With four names and n = 4, a fifth pushes out "1". A null name
// only trims, and n = 0 means no limit.
TEST(FileList, RecentNames) {
    struct Case {
        Names before;
        const char16_t *name;
        int32_t n;
        Names after;
    } cases[] = {
        {{u"C:\\a.pmr", u"C:\\b.pmr"}, u"C:\\a.pmr", 4, {u"C:\\b.pmr", u"C:\\a.pmr"}},
        {{u"1", u"2", u"3", u"4"}, u"C:\\a.pmr", 4, {u"2", u"3", u"4", u"C:\\a.pmr"}},
        {{u"1", u"2", u"3", u"4"}, nullptr, 2, {u"3", u"4"}},
        {{u"1", u"2", u"3", u"4"}, u"5", 0, {u"1", u"2", u"3", u"4", u"5"}},
        {{}, u"x", 1, {u"x"}},
    };
    for (const Case &c : cases) {
        cFileList list;
        for (const std::u16string &n : c.before) list.AddName(n.c_str());
        EXPECT_EQ(list.AddRecent(c.name, c.n), RC_OK);
        EXPECT_EQ(NamesOf(list), c.after);
    }
    cFileList list;
    for (const char16_t *n : {u"1", u"2", u"3"}) list.AddName(n);
    list.KeepLast(3);
    EXPECT_EQ(list.GetCount(), 3);
    // Zero empties the list here, unlike the n = 0 of AddRecent, which trims nothing.
    list.KeepLast(0);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetEntry(0), nullptr);
}

// The pattern has to cover the whole name, letter case is ignored, and a question mark needs
// exactly one character. *.* also takes names without a dot. In the last case the final b of the
// pattern must not settle for the first b of xaybzb, or zb would be left over.
TEST(FileList, WildcardsMatchAsTheSystemSearch) {
    struct Case {
        const char16_t *pattern, *name;
        bool match;
    } cases[] = {
        {u"*.*", u"abc", true},       {u"*.*", u"a.b", true},          {u"Log*.txt", u"log_1.TXT", true},
        {u"a?c", u"abc", true},       {u"a?c", u"ac", false},          {u"*", u".", true},
        {u"*.txt", u"a.txt.bak", false}, {u"x", u"xy", false},         {u"*.PmrLang", u"Deutsch.PmrLang", true},
        {u"PelmoraLog_*.txt", u"PelmoraLog_13_10_10.txt", true},       {u"*a*b", u"xaybzb", true},
    };
    for (const Case &c : cases) EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.match) << test::Narrow(c.pattern) << " " << test::Narrow(c.name);
}

}  // namespace
