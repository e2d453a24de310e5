/*
 * Checks that a file is replaced by writing a new one beside it and moving that into place. Begin
 * creates the new file, the caller writes to the path GetPath gives, and Commit moves it over the
 * target; Abandon or the destructor removes it instead. Each test works in a temporary folder of
 * its own and compares the full folder listing, so a leftover file shows up as a failure.
 */
#include "foundation/file_replacement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/op_sys.h"
#include "tests/test_support.h"

namespace {

using test::Names;

TEST(FileReplacement, BeginMakesANewFileBesideAndCommitPutsItInPlace) {
    std::u16string folder = test::MakeTempFolder("replace_commit");
    std::u16string target = folder + u"score.pmr";
    test::WriteFileBytes(target, "old score");
    cFileReplacement r(target.c_str());
    ASSERT_TRUE(r.Begin());
    EXPECT_FALSE(r.IsInPlace());
    // The new name is the target's full name plus ~, a number and .tmp. It stays in the same
    // folder as the target.
    EXPECT_EQ(r.GetPath(), target + u"~0.tmp");
    // Begin has already created the file, empty, so the name is taken before the caller writes
    // anything.
    EXPECT_EQ(test::ReadFileBytes(r.GetPath()), "");
    EXPECT_EQ(test::FolderEntries(folder), (Names{u"score.pmr", u"score.pmr~0.tmp"}));

    test::WriteFileBytes(r.GetPath(), "new score");
    // Until Commit, readers of the target still see the old content.
    EXPECT_EQ(test::ReadFileBytes(target), "old score");
    EXPECT_TRUE(r.Commit());
    // An empty path means that no new file is pending; the same holds after Abandon and after a
    // failure.
    EXPECT_TRUE(r.GetPath().empty());
    EXPECT_EQ(test::ReadFileBytes(target), "new score");
    EXPECT_EQ(test::FolderEntries(folder), Names{u"score.pmr"});
}

TEST(FileReplacement, ANewTargetIsMadeByTheCommit) {
    std::u16string folder = test::MakeTempFolder("replace_new");
    cFileReplacement r((folder + u"first.ini").c_str());
    ASSERT_TRUE(r.Begin());
    test::WriteFileBytes(r.GetPath(), "x=1\n");
    EXPECT_TRUE(r.Commit());
    EXPECT_EQ(test::FolderEntries(folder), Names{u"first.ini"});
    EXPECT_EQ(test::ReadFileBytes(folder + u"first.ini"), "x=1\n");
}

// Every way of not committing leaves the target as it was and nothing beside it.
TEST(FileReplacement, AbandonAndDestructionRemoveTheNewFile) {
    std::u16string folder = test::MakeTempFolder("replace_abandon");
    std::u16string target = folder + u"notes.csv";
    test::WriteFileBytes(target, "a,b\n");
    {
        // The inner scope makes the destructor run before the checks that follow it.
        cFileReplacement r(target.c_str());
        ASSERT_TRUE(r.Begin());
        test::WriteFileBytes(r.GetPath(), "half");
        r.Abandon();
        EXPECT_TRUE(r.GetPath().empty());
        EXPECT_FALSE(r.Commit());  // nothing left to commit
        EXPECT_EQ(test::FolderEntries(folder), Names{u"notes.csv"});
        // The same object can begin again after Abandon. This attempt is neither committed nor
        // abandoned, so the end of the scope has to remove its file.
        ASSERT_TRUE(r.Begin());  // a second attempt
        test::WriteFileBytes(r.GetPath(), "half again");
    }
    EXPECT_EQ(test::ReadFileBytes(target), "a,b\n");
    EXPECT_EQ(test::FolderEntries(folder), Names{u"notes.csv"});
}

// Files left by a crashed save, or another save under way, are not touched.
TEST(FileReplacement, TakenNamesAreSkipped) {
    std::u16string folder = test::MakeTempFolder("replace_taken");
    std::u16string target = folder + u"a.mid";
    test::WriteFileBytes(target + u"~0.tmp", "crash");
    test::WriteFileBytes(target + u"~1.tmp", "other");
    cFileReplacement r(target.c_str());
    ASSERT_TRUE(r.Begin());
    // Numbers are tried upwards from 0; with 0 and 1 present, the first free one is 2.
    EXPECT_EQ(r.GetPath(), target + u"~2.tmp");
    test::WriteFileBytes(r.GetPath(), "song");
    EXPECT_TRUE(r.Commit());
    EXPECT_EQ(test::FolderEntries(folder), (Names{u"a.mid", u"a.mid~0.tmp", u"a.mid~1.tmp"}));
    EXPECT_EQ(test::ReadFileBytes(target + u"~0.tmp"), "crash");
    EXPECT_EQ(test::ReadFileBytes(target), "song");
}

// Both targets fail in Begin, before there is anything to write. Commit must then refuse as well,
// so a caller that overlooks the first failure still gets false at the end.
TEST(FileReplacement, TargetsThatCannotBeWritten) {
    std::u16string folder = test::MakeTempFolder("replace_fail");
    struct Case {
        const char *what;
        std::u16string target;
    } cases[] = {
        {"no name", u""},
        {"a missing folder", folder + u"missing\\file.ini"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        cFileReplacement r(c.target.c_str());
        EXPECT_FALSE(r.Begin());
        EXPECT_TRUE(r.GetPath().empty());
        EXPECT_FALSE(r.Commit());
    }
    cFileReplacement missing((folder + u"missing\\file.ini").c_str());
    missing.Begin();
    EXPECT_NE(missing.GetSystemError(), 0);
    // Begin does not create the missing folder on the way.
    EXPECT_TRUE(test::FolderEntries(folder).empty());
}

// A move that fails (a folder stands where the file should go) removes the
// new file and leaves what stood there.
TEST(FileReplacement, AFailedMoveRemovesTheNewFile) {
    std::u16string folder = test::MakeTempFolder("replace_move");
    std::u16string target = folder + u"taken";
    ASSERT_EQ(test::OpSys().CreateFolder(target), RC_OK);
    // A file inside the folder lets the last check show that the failed move left its content
    // alone.
    test::WriteFileBytes(target + u"\\inside.txt", "kept");
    cFileReplacement r(target.c_str());
    // Begin succeeds although a folder has the target's name, because the new file is called
    // taken~0.tmp. The clash only comes out in Commit, so callers must check both results.
    ASSERT_TRUE(r.Begin());
    test::WriteFileBytes(r.GetPath(), "new");
    EXPECT_FALSE(r.Commit());
    // The error code of the move is still readable after the new file has been cleaned up.
    EXPECT_NE(r.GetSystemError(), 0);
    EXPECT_TRUE(r.GetPath().empty());
    EXPECT_EQ(test::FolderEntries(folder), Names{u"taken"});
    EXPECT_EQ(test::ReadFileBytes(target + u"\\inside.txt"), "kept");
}

}  // namespace
