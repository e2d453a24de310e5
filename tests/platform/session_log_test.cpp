// Opening the session log, the system-information block and the language
// names, in both builds.
#include <gtest/gtest.h>

#include "foundation/clock.h"
#include "foundation/time_stamp.h"
#include "platform/language_names.h"
#include "platform/op_sys.h"
#include "platform/version_word.h"
#include "tests/support/log_capture.h"
#include "tests/test_support.h"

namespace {

// Puts the data folder somewhere else for one test.
class DataFolderScope {
public:
    // The old folder is copied by the initialiser, before the body replaces it.
    explicit DataFolderScope(const std::u16string &folder) : saved(test::OpSys().GetDataFolder()) {
        test::OpSys().SetDataFolderForTest(folder);
    }
    ~DataFolderScope() {
        test::OpSys().SetDataFolderForTest(saved);
        // Opening a log changes its file name as well as the folder, so both go back; otherwise
        // later tests would keep writing into this test's folder.
        test::OpSys().Log().SetFileName(logName.c_str());
    }
    // Read while the scope is being built, so the scope has to be made before the test opens its
    // log.
    std::u16string logName = test::OpSys().Log().GetFileName();

private:
    std::u16string saved;
};

#if !defined(_WIN32)
// The last line gets its line break too, as in the block this is compared with.
std::u16string JoinedLines(std::initializer_list<const char16_t *> lines) {
    std::u16string text;
    for (const char16_t *line : lines) text += std::u16string(line) + u"\n";
    return text;
}
#endif

}  // namespace

TEST(LanguageNames, FirstPairOfAnIdentifierElseTheNumber) {
    const struct {
        // The same number is looked up in two separate lists: 3 is CATALAN in one and ARABIC_EGYPT
        // in the other. A number missing from a list comes back in decimal, so 21 is POLISH but
        // has the sub-language "21", and -1 is written unsigned as 4294967295.
        int32_t id;
        const char16_t *primary, *sub;
    } cases[] = {
        {0, u"NEUTRAL", u"NEUTRAL"},     {1, u"ARABIC", u"DEFAULT"},
        {2, u"BULGARIAN", u"SYS_DEFAULT"}, {3, u"CATALAN", u"ARABIC_EGYPT"},
        {7, u"GERMAN", u"ARABIC_TUNISIA"}, {9, u"ENGLISH", u"ARABIC_YEMEN"},
        {16, u"ITALIAN", u"ARABIC_QATAR"}, {17, u"JAPANESE", u"SPANISH_EL_SALVADOR"},
        {20, u"NORWEGIAN", u"SPANISH_PUERTO_RICO"}, {21, u"POLISH", u"21"},
        {0x20, u"URDU", u"32"},
        {26, u"CROATIAN", u"26"},        {0x2A, u"VIETNAMESE", u"42"},
        {1023, u"1023", u"1023"},        {-1, u"4294967295", u"4294967295"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(std::u16string(GetLanguageName(c.id)), c.primary) << c.id;
        EXPECT_EQ(std::u16string(GetSubLanguageName(c.id)), c.sub) << c.id;
    }
}

TEST(SystemInfo, VersionTextTakesTheBuildAndServicePack) {
    sOsVersion saved = test::OpSys().GetOsVersion();
    sOsVersion v;
    v.major = 6;
    v.minor = 1;
    v.build = 7601;
    v.platformId = 2;
    v.servicePack = u"Service Pack 1";
    test::OpSys().SetOsVersionForTest(v);
    EXPECT_EQ(std::u16string(test::OpSys().GetOsVersionText()), u"Windows Ver. 6.1(Build 7601, Service Pack 1)");
    v.platformId = 1;  // the older family keeps only the low 16 bits of the build
    // The low half is 0x0BB8 = 3000; the high half, 0x040A, must not show up in the text.
    v.build = 0x040A0BB8;
    // Without a service pack the comma in front of it has to go as well.
    v.servicePack.clear();
    test::OpSys().SetOsVersionForTest(v);
    EXPECT_EQ(std::u16string(test::OpSys().GetOsVersionText()), u"Windows Ver. 6.1(Build 3000)");
    test::OpSys().SetOsVersionForTest(saved);
}

#if !defined(_WIN32)
TEST(SystemInfo, BlockLinesWithAndWithoutCommandLine) {
    sOsVersion v;
    v.major = 6;
    v.minor = 1;
    v.build = 7601;
    v.platformId = 2;
    // The program's version and path are asked for, not written out, so the expected block stays
    // right when they change.
    std::u16string version = gProgramStatus.GetVersionText();
    cOpSysBase *saved = gOpSys;
    {
        cOpSysVirtual other(nullptr, nullptr, u"C:\\a.pmr");
        other.SetOsVersionForTest(v);
        // The low 10 bits name the language and the bits above them the sub-language: 0x0407
        // splits into 7, GERMAN, and 1, DEFAULT.
        other.SetLanguageIdForTest(0x0407);
        std::u16string program = other.GetProgramPath();
        EXPECT_EQ(std::u16string(other.GetSystemInfo()),
                  JoinedLines({u"Windows Ver. 6.1(Build 7601)", u"Default language = GERMAN, DEFAULT",
                         (program + u" version " + version).c_str(), u"Command line \\u\"C:\\005ca.pmr\""}));
        // A text for the user gives the command line as it was typed.
        EXPECT_EQ(std::u16string(other.GetSystemInfo(cOpSysBase::eCommandLineForm::kAsTyped)),
                  JoinedLines({u"Windows Ver. 6.1(Build 7601)", u"Default language = GERMAN, DEFAULT",
                         (program + u" version " + version).c_str(), u"Command line C:\\a.pmr"}));
    }
    gOpSys = saved;
    // Here 0x0809 splits into 9, ENGLISH, and 2, SYS_DEFAULT.
    test::OpSys().SetLanguageIdForTest(0x0809);
    std::u16string block = test::OpSys().GetSystemInfo();
    EXPECT_NE(block.find(u"\nDefault language = ENGLISH, SYS_DEFAULT\n"), std::u16string::npos);
    // The shared test object has no command line, and then the whole line is left out, not written
    // with an empty value.
    EXPECT_EQ(block.find(u"Command line"), std::u16string::npos);
    test::OpSys().SetLanguageIdForTest(0x409);
}
#endif

TEST(SessionLog, OpenNamesTheDayFileWritesTheStartAndTheBlock) {
    // A folder name outside every 8-bit code page: the log is opened by its
    // wide path, so logging still works.
    std::u16string folder = test::MakeTempFolder("log_open") + u"Journ\u00e9e \u65e5\u672c \u0141\u00f3d\u017a\\";
    // The inner folder is not created by the test itself, yet it has to exist by the time the log
    // file is read back.
    DataFolderScope scope(folder);
    cDebugLog &log = test::OpSys().OpenDebugLog(u"PelmoraLog", u"txt", 3);
    // The expected name is built by the same dated-name function from the current time, so the
    // test holds on any day.
    std::u16string expected = folder + cTimeStamp().MakeDatedName(u"PelmoraLog", u"txt", nullptr);
    EXPECT_EQ(std::u16string(log.GetFileName()), expected);
    log.WriteText(u"after", 1);
    std::string bytes = test::ReadFileBytes(expected);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the file begins with the session line.
    EXPECT_EQ(bytes.rfind("** Starting new session: ", 0), 0u);
    EXPECT_NE(bytes.find("Windows Ver. "), std::string::npos);
    EXPECT_NE(bytes.find("Default language = "), std::string::npos);
    EXPECT_NE(bytes.find(" version "), std::string::npos);
    EXPECT_NE(bytes.find("after"), std::string::npos);
    // A second opening the same day appends a second session to the same file.
    test::OpSys().OpenDebugLog(u"PelmoraLog", u"txt", 3);
    bytes = test::ReadFileBytes(expected);
    // The first session line stands at 0, so a search from 1 can find only a later one. A log that
    // was overwritten instead of extended would fail here.
    EXPECT_EQ(bytes.find("** Starting new session: ", 1) != std::string::npos, true);
}
