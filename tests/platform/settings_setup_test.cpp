// Finding or making the settings file, the recent-file list kept in it, the
// shutdown that writes it back, and the pruning of old logs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "foundation/file_io.h"
#include "foundation/text_util.h"
#include "platform/op_sys.h"
#include "tests/test_support.h"

namespace {

// The mark goes in front as one 16-bit unit, so WriteSettings can split it into bytes by the same
// loop as the text.
std::u16string WithByteOrderMark(const std::u16string &text) {
    std::u16string s;
    s.push_back(u'\xFEFF');
    s += text;
    return s;
}

void WriteSettings(const std::u16string &path, const std::u16string &text) {
    std::u16string marked = WithByteOrderMark(text);
    std::string bytes;
    // The low byte goes first, so the mark U+FEFF lands on disk as FF FE and "L" (0x004C) as 4C
    // 00. This is the byte order the shutdown test below expects of a file the program wrote
    // itself.
    for (char16_t c : marked) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    test::WriteFileBytes(path, bytes);
}

// Moves the write time back from its present value, not from now, so a second call on the same
// file would add to the first. The file must exist already, because these filesystem calls throw
// on failure.
void Age(const std::u16string &path, int hours) {
    auto fp = test::FsPath(path);
    std::filesystem::last_write_time(fp, std::filesystem::last_write_time(fp) - std::chrono::hours(hours));
}

// A run of the program: its own operating-system object with a program
// folder and a data folder of the test.  The test object comes back after.
class ProgramRunScope {
public:
    ProgramRunScope(const std::u16string &programFolder, const std::u16string &dataFolder)
        : saved(gOpSys), sys(nullptr, nullptr, u"") {
        // The tests below find an older settings file called app.ini; that base name comes from
        // the app.exe given here.
        sys.SetProgramPathForTest(programFolder + u"app.exe");
        sys.SetDataFolderForTest(dataFolder);
        sys.SetScriptedBoxAnswer(1);
    }
    // The body runs before the members are destroyed, so gOpSys already points at the earlier
    // object again when sys goes away.
    ~ProgramRunScope() { gOpSys = saved; }
    // Has to stay declared ahead of sys: members are initialised in declaration order, so gOpSys
    // is read before the constructor of sys runs.
    cOpSysBase *saved;
    cOpSysVirtual sys;
};

// Two separate folders per test, so that a test can tell which one a file was found in or written
// to. File names are appended to these strings directly, so each must end in a separator.
struct Folders {
    explicit Folders(const char *name)
        : program(test::MakeTempFolder((std::string(name) + "_prog").c_str())),
          data(test::MakeTempFolder((std::string(name) + "_data").c_str())) {}
    std::u16string program, data;
};

}  // namespace

// RC_FAIL here means that no file was found, and it still leaves usable settings behind: they
// carry the data folder's file name and one key. Nothing reaches the disk at this point; writing
// is left to Shutdown.
TEST(SettingsSetup, WithoutAnyFileTheFirstRunPreparesOneInTheDataFolder) {
    Folders f("setup_none");
    ProgramRunScope run(f.program, f.data);
    // Set before the setup, because the prepared settings take over the current language: the 3
    // comes back as their only key.
    run.sys.SetLanguageId(3);
    EXPECT_EQ(run.sys.SetupIniFileInDataFolder(u"PelmoraSetup.ini"), RC_FAIL);
    EXPECT_EQ(run.sys.Settings().GetFileName(), f.data + u"PelmoraSetup.ini");
    ASSERT_EQ(run.sys.Settings().Keys().size(), 1u);
    EXPECT_EQ(run.sys.Settings().GetInt(u"Language"), 3);
    EXPECT_FALSE(test::FileExists(f.data + u"PelmoraSetup.ini"));
    EXPECT_EQ(run.sys.GetRecentFileCount(), 0);
}

// Both files are present and differ in both keys, so 7 and "program" can only come from the
// program folder and show that the two files are not merged.
TEST(SettingsSetup, TheProgramFolderWinsOverTheDataFolder) {
    Folders f("setup_both");
    WriteSettings(f.program + u"PelmoraSetup.ini", u"Language=7\nWhere=program\n");
    WriteSettings(f.data + u"PelmoraSetup.ini", u"Language=5\nWhere=data\n");
    ProgramRunScope run(f.program, f.data);
    EXPECT_EQ(run.sys.SetupIniFileInDataFolder(u"PelmoraSetup.ini"), RC_OK);
    EXPECT_EQ(std::u16string(run.sys.Settings().GetValue(u"Where")), u"program");
    EXPECT_EQ(run.sys.GetLanguageId(), 7);
}

// With only app.ini there, its content is copied to the data folder under the new name and the
// original stays. The settings then carry the copy's name, so later writes go to the data folder
// and not beside the program.
TEST(SettingsSetup, TheOlderProgramNamedFileIsTakenOver) {
    Folders f("setup_older");
    WriteSettings(f.program + u"app.ini", u"Language=2\nRecentOpenedFiles[0]=C:\\a.pmr\n");
    ProgramRunScope run(f.program, f.data);
    EXPECT_EQ(run.sys.SetupIniFileInDataFolder(u"PelmoraSetup.ini"), RC_OK);
    EXPECT_TRUE(test::FileExists(f.data + u"PelmoraSetup.ini"));
    EXPECT_TRUE(test::FileExists(f.program + u"app.ini"));
    EXPECT_EQ(run.sys.Settings().GetFileName(), f.data + u"PelmoraSetup.ini");
    EXPECT_EQ(run.sys.GetLanguageId(), 2);
    EXPECT_EQ(std::u16string(run.sys.GetRecentFile(0)), u"C:\\a.pmr");
}

// Here the file name is derived from the program's own: app.exe gives app.ini, found in the data
// folder because the program folder has none.
TEST(SettingsSetup, AnEmptyNameUsesTheProgramNamedFile) {
    Folders f("setup_default");
    WriteSettings(f.data + u"app.ini", u"Language=4\n");
    ProgramRunScope run(f.program, f.data);
    EXPECT_EQ(run.sys.SetupDefaultIniFile(), RC_OK);
    EXPECT_EQ(run.sys.Settings().GetFileName(), f.data + u"app.ini");
    EXPECT_EQ(run.sys.GetLanguageId(), 4);
}

// A negative number, a missing key and a text that is no number all leave the id at 0. Each case
// gets a new run object, so the 7 of the first cannot carry over into the ones that expect 0.
TEST(SettingsSetup, OnlyANonNegativeLanguageIsTaken) {
    const struct {
        const char16_t *file;
        int32_t id;
    } cases[] = {{u"Language=7\n", 7}, {u"Language=-1\n", 0}, {u"Other=1\n", 0}, {u"Language=abc\n", 0}};
    for (const auto &c : cases) {
        Folders f("setup_language");
        WriteSettings(f.data + u"PelmoraSetup.ini", c.file);
        ProgramRunScope run(f.program, f.data);
        run.sys.SetupIniFileInDataFolder(u"PelmoraSetup.ini");
        EXPECT_EQ(run.sys.GetLanguageId(), c.id) << test::Narrow(c.file);
    }
}

// Reading counts up from index 0 and stops at the first one missing. With 0, 1 and 3 in the file
// it stops at 2, so d.pmr is never taken in, and its stale key 3 must be gone from the settings
// after the shutdown.
TEST(RecentFiles, AGapInTheIndexesEndsTheListAndShutdownRenumbers) {
    Folders f("recent_gap");
    WriteSettings(f.data + u"PelmoraSetup.ini",
                  u"RecentOpenedFiles[0]=C:\\a.pmr\nRecentOpenedFiles[1]=C:\\b.pmr\nRecentOpenedFiles[3]=C:\\d.pmr\n");
    ProgramRunScope run(f.program, f.data);
    run.sys.SetupIniFileInDataFolder(u"PelmoraSetup.ini");
    ASSERT_EQ(run.sys.GetRecentFileCount(), 2);
    // With two entries, 2 is the first index past the end. Both it and a negative index give null
    // instead of reading outside the list.
    EXPECT_EQ(run.sys.GetRecentFile(2), nullptr);
    EXPECT_EQ(run.sys.GetRecentFile(-1), nullptr);
    // The list goes back into the settings only here, so the keys are looked at afterwards.
    run.sys.Shutdown();
    const cIniFile &s = run.sys.Settings();
    EXPECT_EQ(std::u16string(s.GetValue(u"RecentOpenedFiles[0]")), u"C:\\a.pmr");
    EXPECT_EQ(std::u16string(s.GetValue(u"RecentOpenedFiles[1]")), u"C:\\b.pmr");
    EXPECT_EQ(s.GetValue(u"RecentOpenedFiles[3]"), nullptr);
}

// Traced with a limit of 4: a, b gives [a b]; a again moves it to the end, [b a]; A counts as
// another file because case matters, [b a A]; c makes [b a A c]; d would be the fifth, so b, the
// oldest, drops out and [a A c d] is left. Index 0 is therefore the oldest entry.
TEST(RecentFiles, AddingMovesToTheEndAndKeepsTheNewestFour) {
    Folders f("recent_add");
    ProgramRunScope run(f.program, f.data);
    for (const char16_t *p : {u"C:\\a.pmr", u"C:\\b.pmr", u"C:\\a.pmr", u"C:\\A.pmr", u"C:\\c.pmr", u"C:\\d.pmr"})
        run.sys.AddRecentFile(p, 4);
    const char16_t *expected[] = {u"C:\\a.pmr", u"C:\\A.pmr", u"C:\\c.pmr", u"C:\\d.pmr"};
    ASSERT_EQ(run.sys.GetRecentFileCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(std::u16string(run.sys.GetRecentFile(i)), expected[i]);
    EXPECT_EQ(run.sys.GetRecentFile(4), nullptr);
}

TEST(RecentFiles, FilesAddedInOneRunAreReadBackInTheNext) {
    Folders f("recent_runs");
    {
        // The inner block ends this run before the second begins, so the second can know the list
        // only from the file.
        ProgramRunScope first(f.program, f.data);
        EXPECT_EQ(first.sys.SetupIniFileInDataFolder(u"PelmoraSetup.ini"), RC_FAIL);
        first.sys.AddRecentFile(u"C:\\Scores\\Waltz.pmr", 4);
        // U+65E5 does not fit into one byte, so this name survives only if the file is written and
        // read in 16-bit units.
        first.sys.AddRecentFile(u"D:\\Lied \u00e4\u65e5.pmr", 4);
        first.sys.Shutdown();
    }
    std::string bytes = test::ReadFileBytes(f.data + u"PelmoraSetup.ini");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2));
    ProgramRunScope second(f.program, f.data);
    EXPECT_EQ(second.sys.SetupIniFileInDataFolder(u"PelmoraSetup.ini"), RC_OK);
    ASSERT_EQ(second.sys.GetRecentFileCount(), 2);
    EXPECT_EQ(std::u16string(second.sys.GetRecentFile(0)), u"C:\\Scores\\Waltz.pmr");
    EXPECT_EQ(std::u16string(second.sys.GetRecentFile(1)), u"D:\\Lied \u00e4\u65e5.pmr");
}

// RC_OK means here that something of that name exists, not that it was read. SettingsUnreadable
// keeps the difference, and Shutdown relies on it to leave the file alone, so that settings which
// could not be read are not overwritten with nearly empty ones.
TEST(SettingsSetup, AFileThatCannotBeReadIsNotReplacedAtShutdown) {
    Folders f("setup_unreadable");
    // A folder of that name exists but cannot be read as a file.
    std::u16string path = f.data + u"PelmoraSetup.ini";
    ASSERT_EQ(test::OpSys().CreateFolder(path), RC_OK);
    ProgramRunScope run(f.program, f.data);
    run.sys.SetErrorMode(2);
    EXPECT_EQ(run.sys.SetupIniFileInDataFolder(u"PelmoraSetup.ini"), RC_OK);  // not a first run
    EXPECT_TRUE(run.sys.SettingsUnreadable());
    std::u16string logPath = f.data + u"log.txt";
    // Named before the shutdown, so that an error from writing the settings would end up where the
    // test can read it.
    run.sys.Log().SetFileName(logPath.c_str());
    run.sys.AddRecentFile(u"C:\\x.pmr", 4);
    run.sys.Shutdown();
    // No attempt to write: no failure to open the settings file is logged.
    std::string log = test::ReadFileBytes(logPath);
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    // Shows that the log was really written; otherwise an empty log would pass the check for
    // "Error" as well.
    EXPECT_NE(log.find("Status: Ending session @ "), std::string::npos);
}

// The ages contradict the dates in the names: 09 is 400 hours old, 08 is 300, 07 is 200 and 06 is
// 100. Keeping two must leave 06 and 07, while an order by name would have kept 08 and 09.
TEST(PruneFiles, TheOldestByWriteTimeGoWhateverTheirNames) {
    Folders f("prune");
    const char16_t *names[] = {u"PelmoraLog_26_12_09.txt", u"PelmoraLog_26_12_06.txt", u"PelmoraLog_26_12_08.txt",
                               u"PelmoraLog_26_12_07.txt"};
    int hours[] = {400, 100, 300, 200};  // the name dated 06 is the newest
    for (int i = 0; i < 4; ++i) {
        test::WriteFileBytes(f.data + names[i], "x");
        Age(f.data + names[i], hours[i]);
    }
    // Older than all the logs but outside the pattern, so it must neither be deleted nor count
    // towards the limit.
    test::WriteFileBytes(f.data + u"Other.txt", "x");
    Age(f.data + u"Other.txt", 1000);
    std::u16string pattern = f.data + u"PelmoraLog*.txt";
    // A limit above the four matching files deletes nothing and is still a success.
    EXPECT_EQ(test::OpSys().PruneFiles(pattern.c_str(), 10), RC_OK);
    for (const char16_t *n : names) EXPECT_TRUE(test::FileExists(f.data + n));
    EXPECT_EQ(test::OpSys().PruneFiles(pattern.c_str(), 2), RC_OK);
    EXPECT_FALSE(test::FileExists(f.data + names[0]));
    EXPECT_FALSE(test::FileExists(f.data + names[2]));
    EXPECT_TRUE(test::FileExists(f.data + names[1]));
    EXPECT_TRUE(test::FileExists(f.data + names[3]));
    EXPECT_TRUE(test::FileExists(f.data + u"Other.txt"));
}
