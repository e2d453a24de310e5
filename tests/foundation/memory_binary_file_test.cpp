/*
 * Puts an in-memory file through the same reads, writes and seeks that a disk file takes. A small
 * file is written to disk and copied by ReadWhole, and the reads after that go to the copy. The
 * write tests start from an empty buffer in write mode and compare the collected bytes. Position,
 * size, end state and error state belong to one file object, so the order of calls within a test
 * matters.
 */
#include "foundation/memory_binary_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/op_sys_base.h"
#include "tests/test_support.h"

namespace {

TEST(MemoryBinaryFile, ReadsLikeTheFileItCameFrom) {
    const std::u16string path = test::MakeTempFolder("memory_binary_file") + u"bytes.bin";
    test::WriteFileBytes(path, std::string("\x01\x02\x03", 3));
    std::unique_ptr<cBinaryFileBase> disk(gOpSys->NewBinaryFile(path.c_str(), cBinaryFileBase::kRead));
    ASSERT_TRUE(disk->IsOpen());
    disk->Seek(2);  // read from the start whatever the position
    std::unique_ptr<cMemoryBinaryFile> file = cMemoryBinaryFile::ReadWhole(*disk);
    // The disk file is closed before the copy is looked at, so the reads below must be served from
    // memory.
    disk->Close();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetName(), path);
    EXPECT_EQ(file->GetSize(), 3u);
    EXPECT_TRUE(file->IsOpen());
    uint16_t value = 0;
    EXPECT_EQ(file->ReadU16(value), 2);
    // The low byte comes first: 01 02 reads as 0x0201, which leaves one byte unread.
    EXPECT_EQ(value, 0x0201);
    EXPECT_FALSE(file->AtEnd());
    // A short read: what is there, the position at the end, then the end bit.
    uint8_t bytes[4] = {};
    // One byte is left at position 2, yet the call answers the 4 asked for. The return value
    // therefore does not tell how much arrived; the position does.
    EXPECT_EQ(file->Read(bytes, 4), 4);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(file->GetPosition(), 3u);
    EXPECT_EQ(file->Read(bytes, 1), 1);
    EXPECT_TRUE(file->AtEnd());
    EXPECT_EQ(file->GetPosition(), 3u);
    EXPECT_EQ(file->Write("x", 1), RC_FAIL);
    EXPECT_TRUE(file->HasIoError());
}

TEST(MemoryBinaryFile, AFileThatIsNotOpenGivesNothing) {
    // The folder is made but none.bin is not, so opening it for reading fails.
    std::unique_ptr<cBinaryFileBase> missing(
        gOpSys->NewBinaryFile((test::MakeTempFolder("memory_binary_missing") + u"none.bin").c_str(),
                              cBinaryFileBase::kRead));
    EXPECT_EQ(cMemoryBinaryFile::ReadWhole(*missing), nullptr);
    cMemoryBinaryFile empty(u"empty", std::string());
    EXPECT_EQ(empty.GetSize(), 0u);
    // An open file of no bytes gives an empty copy, while an unopened one gives null; callers can
    // tell the two apart.
    std::unique_ptr<cMemoryBinaryFile> copy = cMemoryBinaryFile::ReadWhole(empty);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSize(), 0u);
}

}  // namespace

namespace {

TEST(MemoryBinaryFile, WritesCollectTheBytes) {
    cMemoryBinaryFile file(u"new", std::string(), cBinaryFileBase::kWrite);
    EXPECT_EQ(file.WriteU16(0x0201), 2);
    EXPECT_GE(file.WriteString(u"ab"), 0);
    // The explicit length 8 is needed because the literal holds zero bytes, where a plain C string
    // would end. WriteString puts a 16-bit 4 ahead of the four bytes of "ab".
    EXPECT_EQ(file.Bytes(), std::string("\x01\x02\x04\x00\x61\x00\x62\x00", 8));
    EXPECT_EQ(file.GetSize(), 8u);
    file.Seek(1);
    EXPECT_EQ(file.Write("\x09", 1), 1);
    EXPECT_EQ(file.Bytes().substr(0, 3), std::string("\x01\x09\x04", 3));
    EXPECT_FALSE(file.HasIoError());
}

// Room made ahead changes nothing written; a write from inside runs on past
// the end; the bytes taken leave the file empty.
TEST(MemoryBinaryFile, RoomMadeAheadAndBytesTakenKeepWhatWasWritten) {
    for (size_t room : {size_t(0), size_t(3), size_t(1000)}) {
        cMemoryBinaryFile file(u"new", std::string(), cBinaryFileBase::kWrite);
        file.Reserve(room);
        EXPECT_EQ(file.Write("abcd", 4), 4) << room;
        // The content goes abcd, abXYZ, abXYZ!, then a-XYZ!, so the size ends at 6 whatever room
        // was reserved.
        file.Seek(2);
        EXPECT_EQ(file.Write("XYZ", 3), 3) << room;
        EXPECT_EQ(file.Write("!", 1), 1) << room;
        file.Seek(1);
        EXPECT_EQ(file.Write("-", 1), 1) << room;
        EXPECT_EQ(file.GetSize(), 6u) << room;
        EXPECT_EQ(file.TakeBytes(), "a-XYZ!") << room;
        EXPECT_EQ(file.GetSize(), 0u) << room;
        // The position stood at 2 before the bytes were taken. That "q" is the whole content shows
        // it went back to the start.
        EXPECT_EQ(file.Write("q", 1), 1) << room;
        EXPECT_EQ(file.Bytes(), "q") << room;
        EXPECT_FALSE(file.HasIoError()) << room;
    }
}

}  // namespace
