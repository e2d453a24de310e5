/*
 * Checks functions that take a path apart as plain text and that replace one of its parts. The
 * split point found by FindPathSeparator decides what counts as directory and what as file name,
 * and the first dot of the file name then parts name from extension. The queries leave their
 * argument alone, while the edits change the string they are given and also return a separate copy
 * of the result. The tables hold expected texts for both kinds, including null and empty
 * arguments.
 */
#include "foundation/path_names.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"

namespace {
using test::S;
}  // namespace

TEST(PathNames, QueriesTable) {
    const struct {
        const char16_t *path;
        // Index of the last backslash, or of the first colon when there is no backslash, or -1
        // with neither. In "a\b:c\d" that is 5, in "a:b:c.txt" it is 1. A forward slash does not
        // count, so "C:/Scores/song.pmr" splits at the colon.
        int32_t separator;
        const char16_t *directory, *fileName, *name, *extension;
    } cases[] = {
        {u"C:\\Scores\\song.old.pmr", 9, u"C:\\Scores\\", u"song.old.pmr", u"song", u"old.pmr"},
        {u"song.pmr", -1, u".\\", u"song.pmr", u"song", u"pmr"},
        {u"C:song.pmr", 1, u"C:", u"song.pmr", u"song", u"pmr"},
        {u"a:b:c.txt", 1, u"a:", u"b:c.txt", u"b:c", u"txt"},
        {u"C:/Scores/song.pmr", 1, u"C:", u"/Scores/song.pmr", u"/Scores/song", u"pmr"},
        {u"C:\\my.dir\\readme", 9, u"C:\\my.dir\\", u"readme", u"readme", u""},
        {u"C:\\Scores\\", 9, u"C:\\Scores\\", u"", u"", u""},
        {u".profile", -1, u".\\", u".profile", u"", u"profile"},
        {u"", -1, u".\\", u"", u"", u""},
        {u"a\\b:c\\d", 5, u"a\\b:c\\", u"d", u"d", u""},
    };
    for (const auto &c : cases) {
        std::u16string path = c.path;
        SCOPED_TRACE(test::Narrow(path));
        EXPECT_EQ(FindPathSeparator(path), c.separator);
        EXPECT_EQ(HasDirectory(path), c.separator != -1);
        // The directory keeps its separator at the end, and a path without one answers ".\"
        // instead of an empty text.
        EXPECT_EQ(S(GetDirectory(path)), c.directory);
        EXPECT_EQ(S(GetFileName(path)), c.fileName);
        EXPECT_EQ(S(GetNameWithoutExtension(path)), c.name);
        // The extension runs from the first dot of the file name: "song.old.pmr" gives "old.pmr".
        // Dots in the directory are passed over, so "C:\my.dir\readme" has none.
        EXPECT_EQ(S(GetExtension(path)), c.extension);
        EXPECT_EQ(path, c.path);  // queries leave the path alone
    }
}

TEST(PathNames, HasDirectoryNeedsASeparator) {
    EXPECT_FALSE(HasDirectory(u"song.pmr"));
    EXPECT_FALSE(HasDirectory(u""));
    EXPECT_TRUE(HasDirectory(u"C:"));
    EXPECT_TRUE(HasDirectory(u"C:\\"));
}

TEST(PathNames, GetDirectoryWithoutSeparatorIsAFixedText) {
    const char16_t *a = GetDirectory(u"a.txt");
    const char16_t *b = GetDirectory(u"b.txt");
    // The addresses are compared here, not the characters, so two equal copies would fail.
    EXPECT_EQ(a, b);  // not a temporary
}

TEST(PathNames, PrefixTable) {
    const struct {
        const char16_t *text;
        // Unlike GetDirectory, the prefix is empty when the path has no separator. Null is
        // accepted too: its prefix is empty and stripping it gives null back.
        const char16_t *prefix;
        const char16_t *stripped;
    } cases[] = {
        {u"song.pmr", u"", u"song.pmr"},
        {nullptr, u"", nullptr},
        {u"C:\\Scores\\*.txt", u"C:\\Scores\\", u"*.txt"},
        {u"C:", u"C:", u""},
        {u"a:b\\c", u"a:b\\", u"c"},
    };
    for (const auto &c : cases) {
        // Narrow is passed over for the null row, which is traced by a fixed word.
        SCOPED_TRACE(c.text ? test::Narrow(c.text) : "null");
        EXPECT_EQ(S(GetPathPrefix(c.text)), c.prefix);
        const char16_t *stripped = StripPathPrefix(c.text);
        EXPECT_EQ(S(stripped), S(c.stripped));
        // Without a prefix the very pointer comes back; with one, a copy.
        if (std::u16string(c.prefix).empty())
            EXPECT_EQ(stripped, c.text);
        else
            EXPECT_NE(stripped, c.text);
    }
}

// The whole extension has to match, counted from the first dot: "a.tar.gz" matches "tar.gz" but
// not "gz". An empty extension matches a path that has none.
TEST(PathNames, HasExtensionComparesWithoutTheDotCaseSensitively) {
    const struct { const char16_t *path, *extension; tStatus result; } cases[] = {
        {u"song.PMR", u"pmr", RC_FAIL}, {u"song.pmr", u"pmr", RC_OK},      {u"a.tar.gz", u"gz", RC_FAIL},
        {u"a.tar.gz", u"tar.gz", RC_OK}, {u"song.txt", u".txt", RC_FAIL},  {u"song", u"", RC_OK},
        {u"C:\\my.dir\\song", u"dir\\song", RC_FAIL},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HasExtension(c.path, c.extension), c.result) << test::Narrow(c.path) << " " << test::Narrow(c.extension);
}

TEST(PathNames, EditsTable) {
    // Selects which of the three edit functions a row goes through.
    enum Edit { kSetFileName, kSetExtension, kSetDirectory };
    const struct {
        const char16_t *before;
        Edit edit;
        const char16_t *argument;
        const char16_t *after;
    } cases[] = {
        {u"C:\\Scores\\old.pmr", kSetFileName, u"new.pmr", u"C:\\Scores\\new.pmr"},
        {u"C:\\Scores\\old.pmr", kSetFileName, nullptr, u"C:\\Scores\\"},
        {u"old.pmr", kSetFileName, u"new.pmr", u"new.pmr"},
        {u"old.pmr", kSetFileName, nullptr, u""},
        {u"C:\\Scores\\", kSetFileName, u"a.txt", u"C:\\Scores\\a.txt"},
        {u"C:old.pmr", kSetFileName, u"new.pmr", u"C:new.pmr"},
        {u"C:\\Scores\\song.pmr", kSetExtension, u"bak", u"C:\\Scores\\song.bak"},
        {u"C:\\Scores\\song", kSetExtension, u"bak", u"C:\\Scores\\song.bak"},
        {u"C:\\my.dir\\song", kSetExtension, u"ini", u"C:\\my.dir\\song.ini"},
        {u"a.tar.gz", kSetExtension, u"zip", u"a.zip"},
        {u"song.pmr", kSetExtension, nullptr, u"song"},
        {u"song.pmr", kSetExtension, u"", u"song."},
        {u"my.song.pmr", kSetExtension, u"bak", u"my.bak"},
        {u"C:\\Old\\song.pmr", kSetDirectory, u"D:\\New", u"D:\\New\\song.pmr"},
        {u"C:\\Old\\song.pmr", kSetDirectory, u"D:\\New\\", u"D:\\New\\song.pmr"},
        {u"song.pmr", kSetDirectory, u"D:\\New", u"D:\\New\\song.pmr"},
        {u"C:\\Old\\song.pmr", kSetDirectory, nullptr, u"song.pmr"},
        {u"a.txt", kSetDirectory, u"C:", u"C:\\a.txt"},
        {u"a.txt", kSetDirectory, u"C:/x/", u"C:/x/\\a.txt"},
        {u"a.txt", kSetDirectory, u"", u"a.txt"},
    };
    for (const auto &c : cases) {
        std::u16string path = c.before;
        const char16_t *result = nullptr;
        switch (c.edit) {
        // A null name removes the file name and keeps the directory, so "C:\Scores\old.pmr"
        // becomes "C:\Scores\".
        case kSetFileName: result = SetFileName(path, c.argument); break;
        // Everything from the first dot of the file name is replaced: "a.tar.gz" with "zip" gives
        // "a.zip". Null takes the dot away as well, while an empty text leaves it: "song" against
        // "song.".
        case kSetExtension: result = SetExtension(path, c.argument); break;
        // A backslash is put in between unless the directory already ends in one. "C:/x/"
        // therefore gives "C:/x/\a.txt", since a forward slash does not count as that ending. Null
        // or empty leaves the bare file name.
        case kSetDirectory: result = SetDirectory(path, c.argument); break;
        }
        SCOPED_TRACE(test::Narrow(c.before) + " " + std::to_string(int(c.edit)));
        EXPECT_EQ(path, c.after);
        EXPECT_EQ(S(result), c.after);
        // Same text, different address: the result must not point into the edited string.
        EXPECT_NE(result, path.c_str());
    }
}

TEST(PathNames, AnEditsResultIsACopy) {
    std::u16string path = u"C:\\a.pmr";
    const char16_t *result = SetExtension(path, u"bak");
    // If the result pointed into path, this assignment would change or invalidate the text read
    // next.
    path = u"changed";
    EXPECT_EQ(S(result), u"C:\\a.bak");
}

TEST(PathNames, FilenameStringIsAPathString) {
    cFilenameString name(std::u16string(u"C:\\Data\\PelmoraSetup.ini"));
    EXPECT_EQ(S(GetFileName(name)), u"PelmoraSetup.ini");
    // Edits the cFilenameString in place, just as it does a plain string.
    SetExtension(name, u"bak");
    EXPECT_EQ(name, u"C:\\Data\\PelmoraSetup.bak");
    EXPECT_EQ(name.ToInt(), 0);  // still a cCharString
}
