#include "foundation/windowed_binary_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/memory_binary_file.h"
#include "platform/op_sys_base.h"
#include "tests/test_support.h"

namespace {

// Bytes 0, 1, 2, ... and a string record in the middle, so that a field
// read in the wrong place shows.
std::string SampleBytes(size_t n) {
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i) bytes[i] = char(i * 7 + 3);
    const char record[] = {6, 0, 'a', 0, 'b', 0, 'c', 0};
    if (n > 40) std::memcpy(&bytes[30], record, sizeof record);
    return bytes;
}

// What one step of a reader gave: its answer, the bytes, where the file
// stands and its end and error bits.
struct sStep {
    int64_t answer;
    std::string bytes;
    uint32_t position;
    bool atEnd;
    bool ioError;
    bool operator==(const sStep &o) const {
        return answer == o.answer && bytes == o.bytes && position == o.position && atEnd == o.atEnd &&
               ioError == o.ioError;
    }
};

// The same walk over any reader of the bytes: single bytes, fields of 2
// and 4 bytes across any boundary, long reads, a string record, seeks back
// to the start, into the middle and past the end.
std::vector<sStep> Walk(cBinaryFileBase &file) {
    std::vector<sStep> steps;
    auto note = [&](int64_t answer, std::string bytes) {
        steps.push_back({answer, std::move(bytes), file.GetPosition(), file.AtEnd(), file.HasIoError()});
    };
    for (int round = 0; round < 2; ++round) {
        file.Seek(0);
        for (int i = 0; i < 5; ++i) {
            uint8_t b = 0;
            note(file.ReadFieldByte(b), std::string(1, char(b)));
        }
        uint16_t u16 = 0;
        uint32_t u32 = 0;
        note(file.ReadU16(u16), std::to_string(u16));
        note(file.ReadU32(u32), std::to_string(u32));
        char field[3] = {};
        note(file.ReadField(field, 3), std::string(field, 3));
        file.Seek(30);
        const char16_t *text = file.ReadStringTemp(cBinaryFileBase::kNoLimit);
        note(0, text ? std::string(text, text + std::char_traits<char16_t>::length(text)) : "null");
        std::string run(70, '\0');
        note(file.Read(run.data(), 70), run);
        file.Seek(file.GetSize() - 3);
        std::string tail(6, '\0');
        note(file.ReadField(tail.data(), 6), tail);
        uint8_t b = 0;
        note(file.ReadFieldByte(b), std::string(1, char(b)));
        file.Seek(file.GetSize() + 5);
        note(file.ReadFieldByte(b), "");
    }
    return steps;
}

TEST(WindowedBinaryFile, ReadsAsTheWholeFileInMemoryDoesThroughAnyWindow) {
    const std::string bytes = SampleBytes(200);
    cMemoryBinaryFile whole(u"whole", bytes);
    const std::vector<sStep> expected = Walk(whole);
    for (uint32_t window : {1u, 2u, 3u, 7u, 64u, 199u, 200u, cWindowedBinaryFile::kWindowBytes}) {
        SCOPED_TRACE(window);
        cMemoryBinaryFile disk(u"disk", bytes);
        cWindowedBinaryFile file(disk, window);
        EXPECT_EQ(file.GetName(), u"disk");
        EXPECT_EQ(file.GetSize(), 200u);
        const std::vector<sStep> got = Walk(file);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i] == expected[i]) << "step " << i;
    }
}

TEST(WindowedBinaryFile, ReadsAFileOnDiskAndNeverWrites) {
    const std::u16string path = test::MakeTempFolder("windowed_binary_file") + u"bytes.bin";
    const std::string bytes = SampleBytes(1000);
    test::WriteFileBytes(path, bytes);
    std::unique_ptr<cBinaryFileBase> disk(gOpSys->NewBinaryFile(path.c_str(), cBinaryFileBase::kRead));
    ASSERT_TRUE(disk->IsOpen());
    cWindowedBinaryFile file(*disk, 64);
    EXPECT_TRUE(file.IsOpen());
    std::string all(1000, '\0');
    EXPECT_EQ(file.Read(all.data(), 1000), 1000);
    EXPECT_EQ(all, bytes);
    EXPECT_FALSE(file.HasIoError());
    EXPECT_EQ(file.Write("x", 1), RC_FAIL);
    EXPECT_TRUE(file.HasIoError());
    disk->Close();
    EXPECT_EQ(test::ReadFileBytes(path), bytes);
}

// A file that states more bytes than it gives, as one cut short by another
// program while it is read, or whose read fails part way.
class cShortFile : public cBinaryFileBase {
public:
    cShortFile(std::string bytes, uint32_t stated) : cBinaryFileBase(u"short", kRead | kOpened), bytes(std::move(bytes)) {
        size = stated;
    }
    tStatus Close() override { return RC_OK; }
    tStatus Write(const void *, uint32_t) override { return RC_FAIL; }
    tStatus Read(void *buffer, uint32_t count) override {
        const uint32_t got = position < bytes.size() ? std::min<uint32_t>(count, uint32_t(bytes.size()) - position) : 0;
        if (got) std::memcpy(buffer, bytes.data() + position, got);
        AfterRead(count, got);
        return tStatus(count);
    }

private:
    std::string bytes;
};

TEST(WindowedBinaryFile, AFileThatGivesFewerBytesThanItStatesIsAnErrorNotData) {
    for (uint32_t window : {1u, 16u, 64u}) {
        SCOPED_TRACE(window);
        cShortFile disk(SampleBytes(40), 100);
        cWindowedBinaryFile file(disk, window);
        std::string got(100, '\x55');
        EXPECT_EQ(file.Read(got.data(), 100), RC_FAIL);
        EXPECT_TRUE(file.HasIoError());
        // Once failed, it stays failed, as a file on disk does.
        uint8_t b = 0;
        EXPECT_FALSE(file.ReadFieldByte(b));
        uint16_t u16 = 0;
        EXPECT_LT(file.ReadU16(u16), 0);
    }
}

TEST(WindowedBinaryFile, AFileNotOpenReadsNothing) {
    std::unique_ptr<cBinaryFileBase> missing(gOpSys->NewBinaryFile(
        (test::MakeTempFolder("windowed_binary_missing") + u"none.bin").c_str(), cBinaryFileBase::kRead));
    cWindowedBinaryFile file(*missing);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetSize(), 0u);
    uint8_t b = 0;
    EXPECT_FALSE(file.ReadFieldByte(b));
    cMemoryBinaryFile empty(u"empty", std::string());
    cWindowedBinaryFile none(empty);
    EXPECT_TRUE(none.IsOpen());
    EXPECT_FALSE(none.ReadFieldByte(b));
    EXPECT_TRUE(none.AtEnd());
    EXPECT_FALSE(none.HasIoError());
}

}  // namespace
