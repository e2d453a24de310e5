// The settings file at exit, a written language file and the backup copy
// of a score, on a disk that fills while they are saved.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

#include "platform/op_sys.h"
#include "tests/platform/failing_saves.h"
#include "tests/support/log_capture.h"
#include "tests/support/file_size_limit_posix.h"

TEST(FullDisk, SavesKeepThePreviousFile) {
    // 400 keys make files of some 30 KB.
    test::ExpectFailedSavesKeepThePreviousFiles(
        "full_disk", 400, [](const std::u16string &) { return std::make_shared<test::cFileSizeLimit>(8192); },
        "Error: code " + std::to_string(EFBIG));
}

TEST(FullDisk, ABackupCopyThatCannotBeFinishedKeepsTheOlderBackup) {
    const std::u16string folder = test::MakeTempFolder("full_disk_backup");
    const std::u16string score = folder + u"song.pmr";
    const std::u16string backup = folder + u"song.bak";
    std::string bytes;
    for (int i = 0; bytes.size() < 20000; ++i) bytes += "state " + std::to_string(i) + " of the score\n";
    const std::string older = "the backup of an earlier save";
    test::WriteFileBytes(score, bytes);
    test::WriteFileBytes(backup, older);
    test::LogCapture log("full_disk_backup_log");
    const uint32_t mode = gOpSys->SetErrorMode(2);
    {
        test::cFileSizeLimit limit(4096);
        EXPECT_EQ(gOpSys->CopyToBackup(score.c_str()), RC_FAIL);
    }
    EXPECT_EQ(test::ReadFileBytes(backup), older);
    EXPECT_EQ(test::ReadFileBytes(score), bytes);
    EXPECT_EQ(test::FolderEntries(folder), (std::vector<std::u16string>{u"song.bak", u"song.pmr"}));
    EXPECT_NE(log.Text().find("Error: code " + std::to_string(EFBIG)), std::string::npos) << log.Text();

    // With room again the backup is the whole file.
    EXPECT_EQ(gOpSys->CopyToBackup(score.c_str()), RC_OK);
    EXPECT_EQ(test::ReadFileBytes(backup), bytes);
    EXPECT_EQ(test::FolderEntries(folder).size(), 2u);
    gOpSys->SetErrorMode(mode);
    test::RemoveTree(folder);
}
