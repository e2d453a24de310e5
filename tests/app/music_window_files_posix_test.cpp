// File > Save on a disk that fills while the previous file is copied to its
// backup: the older backup and the file stay byte for byte, the score is not
// written, the failure is shown and the score still counts as changed.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "app/menu_commands.h"
#include "app/music_window.h"
#include "staves/score_object.h"
#include "tests/app/music_window_fixture.h"
#include "tests/support/file_size_limit_posix.h"

namespace {

class MusicWinFullDisk : public test::MusicWinTest {
protected:
    void SetUp() override {
        MusicWinTest::SetUp();
        log = std::make_unique<test::LogCapture>("music_win_full_disk_log");
        folder = test::MakeTempFolder("music_win_full_disk");
        win->Open();
    }
    void TearDown() override {
        log.reset();
        test::RemoveTree(folder);
        MusicWinTest::TearDown();
    }

    std::unique_ptr<test::LogCapture> log;
    std::u16string folder;
};

TEST_F(MusicWinFullDisk, ABackupThatFillsTheDiskStopsTheSave) {
    const std::u16string path = folder + u"song.pmr";
    const std::u16string backup = folder + u"song.bak";
    // The file as an earlier save left it, larger than the disk has room
    // for, and the backup of the save before that.
    std::string previous;
    for (int i = 0; previous.size() < 20000; ++i) previous += "saved state " + std::to_string(i) + "\n";
    const std::string older = "the backup of an earlier save";
    test::WriteFileBytes(path, previous);
    test::WriteFileBytes(backup, older);
    ScoreObject *score = win->GetScore();
    score->SetFileName(path.c_str());
    gDocumentFlags = 0x4;
    {
        test::cFileSizeLimit limit(4096);
        EXPECT_EQ(Command(kCmdSave), RC_OK);
    }
    EXPECT_EQ(test::ReadFileBytes(backup), older);
    EXPECT_EQ(test::ReadFileBytes(path), previous);
    EXPECT_EQ(test::FolderEntries(folder), (std::vector<std::u16string>{u"song.bak", u"song.pmr"}));
    const std::string shown = log->Text();
    EXPECT_NE(shown.find("Box: Error code " + std::to_string(EFBIG)), std::string::npos) << shown;
    EXPECT_NE(score->GetChangeFlags(), 0u) << "closing still asks";

    // With room again the save keeps the previous file whole in the backup.
    EXPECT_EQ(Command(kCmdSave), RC_OK);
    EXPECT_EQ(test::ReadFileBytes(backup), previous);
    EXPECT_NE(test::ReadFileBytes(path), previous);
    EXPECT_EQ(score->GetChangeFlags(), 0u);
}

}  // namespace
