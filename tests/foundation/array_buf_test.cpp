/*
 * Checks a growable byte array, the search and position wrapping of a circular buffer, and the
 * big-endian integer helpers. Writes go in at the write position and raise the count, and a full
 * array grows by at least 512 bytes unless an exact size is reserved. The tests compare the count,
 * positions and capacity with the stored bytes, since growing or inserting a gap has to keep them
 * in step. A size that cannot be held has to leave the old contents usable.
 */
#include "foundation/array_buf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/foundation/raised_errors.h"

namespace {

// Takes the length from Count(), so zero bytes inside the contents stay in the string. It starts
// at the front of the buffer, not at the read position.
std::string StoredBytes(const cArrayBuf &a) {
    return std::string(reinterpret_cast<const char *>(a.Bytes()), a.Count());
}

// A circular buffer whose positions a test can place.
class TestRing : public cCircBuf {
public:
    explicit TestRing(uint32_t n) : cCircBuf(n, 1) {}
    // Sets the state directly, with no check that positions and count agree. Copying stops at the
    // terminator or the capacity, so an empty string leaves the buffer as it was.
    void Place(const char *bytes, uint32_t read, uint32_t write, uint32_t n) {
        for (uint32_t i = 0; i < capacity && bytes[i]; ++i) buffer[i] = uint8_t(bytes[i]);
        readPos = read;
        writePos = write;
        count = n;
    }
    // Counts the calls and keeps the last argument, which lets a test see whether a search went
    // past the physical end of the buffer.
    uint32_t MakeRoom(uint32_t n) override {
        ++wraps;
        lastWrap = n;
        return cCircBuf::MakeRoom(n);
    }
    int wraps = 0;
    uint32_t lastWrap = 0;
};

}  // namespace

TEST(ArrayBuf, ByteWritesGrowBy512WhenCapacityIsReached) {
    cArrayBuf a(16);
    EXPECT_EQ(a.Capacity(), 16u);
    for (int i = 0; i < 16; ++i) a.PutByte(uint8_t('a' + i));
    EXPECT_EQ(a.Capacity(), 16u);
    a.PutByte('q');
    EXPECT_EQ(a.Capacity(), 528u);
    EXPECT_EQ(a.Count(), 17u);
    EXPECT_EQ(a.WritePos(), 17u);
    EXPECT_EQ(StoredBytes(a), "abcdefghijklmnopq");
}

// The block needs 984 bytes more than the 16 there are. That is above the minimum step of 512, so
// the capacity becomes exactly 1000.
TEST(ArrayBuf, LargeBlockGrowsOnceToWhatItNeeds) {
    cArrayBuf a(16);
    std::vector<uint8_t> block(1000);
    for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i * 7);
    EXPECT_EQ(a.PutBlock(block.data(), 1000), 1000u);
    EXPECT_EQ(a.Capacity(), 1000u);
    EXPECT_EQ(a.Count(), 1000u);
    EXPECT_EQ(a.WritePos(), 1000u);
    EXPECT_EQ(std::vector<uint8_t>(a.Bytes(), a.Bytes() + 1000), block);

    // A small block past the capacity grows by the minimum step.
    EXPECT_EQ(a.PutBlock("xyz", 3), 3u);
    EXPECT_EQ(a.Capacity(), 1512u);
    EXPECT_EQ(StoredBytes(a).substr(1000), "xyz");
}

TEST(ArrayBuf, StringsAndBlocksAppendAtTheWritePosition) {
    cArrayBuf a(4);
    EXPECT_EQ(a.PutString("MThd"), 4u);
    EXPECT_EQ(a.PutString(""), 0u);
    EXPECT_EQ(a.PutString(nullptr), 0u);
    a.PutByte(0);
    EXPECT_EQ(a.PutBlock("\x01\x02", 2), 2u);
    EXPECT_EQ(StoredBytes(a), std::string("MThd\0\x01\x02", 7));
}

TEST(ArrayBuf, MakeRoomZeroChangesNothing) {
    cArrayBuf a(16);
    const uint8_t *before = a.Bytes();
    EXPECT_EQ(a.MakeRoom(0), 16u);
    EXPECT_EQ(a.Bytes(), before);
    EXPECT_EQ(a.Capacity(), 16u);
}

TEST(ArrayBuf, GrowthKeepsTheOldBytes) {
    cArrayBuf a(8);
    a.PutString("abcdefgh");
    // The argument is the room to add, not the total wanted: 8 + 600 gives 608.
    EXPECT_EQ(a.MakeRoom(600), 608u);
    EXPECT_EQ(StoredBytes(a), "abcdefgh");
}

TEST(ArrayBuf, ClearKeepsTheAllocatedBytes) {
    cArrayBuf a(16);
    a.PutBlock(std::string(100, 'x').data(), 100);
    uint32_t capacity = a.Capacity();
    a.Clear();
    EXPECT_EQ(a.Count(), 0u);
    EXPECT_EQ(a.WritePos(), 0u);
    EXPECT_EQ(a.ReadPos(), 0u);
    EXPECT_EQ(a.Capacity(), capacity);
    a.PutString("new");
    EXPECT_EQ(StoredBytes(a), "new");
}

TEST(ArrayBuf, AZeroCapacityArrayGrowsOnFirstWrite) {
    test::RaisedErrors errors;
    cArrayBuf a(0);
    EXPECT_EQ(errors.Count(), 0);
    a.PutByte(9);
    EXPECT_EQ(a.Capacity(), 512u);
    EXPECT_EQ(StoredBytes(a), "\x09");
}

// An array filled once to a known size grows to that size and no
// further; one that holds enough already keeps its buffer.
TEST(ArrayBuf, ReserveExactlyGrowsToTheSizeAskedAndNoFurther) {
    // The argument of ReserveExactly is a total, unlike that of MakeRoom: a buffer of 8 asked for
    // 9 ends at 9, not at 17 or 520.
    struct sCase {
        uint32_t initial;
        const char *stored;
        uint32_t asked;
        uint32_t capacity;
    };
    const sCase cases[] = {
        {0, "", 20, 20},          // nothing allocated yet
        {16, "abcd", 40, 40},     // grows, keeping its bytes
        {8, "abcdefgh", 9, 9},    // one byte more than a full array holds
        {64, "abcd", 10, 64},     // room enough: nothing moves
        {16, "", 16, 16},         // exactly what it holds
        {16, "abcd", 0, 16},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.initial) + " " + c.stored + " " + std::to_string(c.asked));
        test::RaisedErrors errors;
        cArrayBuf a(c.initial);
        a.PutString(c.stored);
        const uint8_t *before = a.Bytes();
        EXPECT_TRUE(a.ReserveExactly(c.asked));
        EXPECT_EQ(a.Capacity(), c.capacity);
        EXPECT_EQ(StoredBytes(a), c.stored);
        // Growing may move the buffer, so the address is compared just where the capacity stays
        // the same.
        if (c.capacity == c.initial) { EXPECT_EQ(a.Bytes(), before); }
        EXPECT_EQ(errors.Count(), 0);
    }
    // A size that cannot be held raises "Null buffer" and keeps the bytes.
    cArrayBuf a(16);
    a.PutString("keep");
    test::RaisedErrors errors;
    EXPECT_FALSE(a.ReserveExactly(0xFFFFFFF0u));
    EXPECT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.LastText(), u"Error in ArrayBuf: Null buffer");
    EXPECT_EQ(a.Capacity(), 16u);
    EXPECT_EQ(StoredBytes(a), "keep");
}

TEST(ArrayBuf, GrowthThatCannotBeAllocatedRaisesNullBufferAndKeepsTheBuffer) {
    cArrayBuf a(16);
    a.PutString("keep");
    test::RaisedErrors errors;
    // 16 + 0xFFFFFFF0 is exactly 2^32, which wraps to 0 in 32 bits, so the size has to be refused
    // and not wrapped. The answer is the unchanged capacity, which a caller must compare with what
    // it needs to notice the failure.
    EXPECT_EQ(a.MakeRoom(0xFFFFFFF0u), 16u);
    EXPECT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.LastText(), u"Error in ArrayBuf: Null buffer");
    EXPECT_EQ(StoredBytes(a), "keep");
    // A gap that cannot be held changes nothing.
    EXPECT_EQ(a.InsertGap(0x7FFFFFF0u, nullptr, 0), -1);
    EXPECT_EQ(StoredBytes(a), "keep");
    EXPECT_EQ(a.WritePos(), 4u);
}

TEST(ArrayBuf, InsertGapOnAnEmptyArrayGivesZeros) {
    cArrayBuf a(16);
    EXPECT_EQ(a.InsertGap(4, nullptr, 0), 0);
    EXPECT_EQ(StoredBytes(a), std::string(4, '\0'));
    EXPECT_EQ(a.WritePos(), 4u);
}

// The answer is the position of the gap. The write position stands at 6, at or after the tested
// positions, so it moves by 4 to 10. The array is full, so the gap also brings one step of growth,
// to 518.
TEST(ArrayBuf, InsertGapMovesTheFollowingBytesAndTheWritePosition) {
    struct Case {
        const char *name;
        uint32_t position;
        const char *source;
        std::string bytes;
    };
    const std::string z4(4, '\0');
    const Case cases[] = {
        {"start, zeros", 0, nullptr, z4 + "abcdef"},
        {"middle, zeros", 2, nullptr, "ab" + z4 + "cdef"},
        {"end, zeros", 6, nullptr, "abcdef" + z4},
        {"middle, from source", 3, "WXYZ", "abcWXYZdef"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cArrayBuf a(6);
        a.PutString("abcdef");
        EXPECT_EQ(a.InsertGap(4, c.source, c.position), int32_t(c.position));
        EXPECT_EQ(StoredBytes(a), c.bytes);
        EXPECT_EQ(a.Count(), 10u);
        EXPECT_EQ(a.WritePos(), 10u);
        EXPECT_EQ(a.Capacity(), 6u + 512u);
    }
}

TEST(ArrayBuf, InsertGapAfterTheWritePositionLeavesIt) {
    // The write position went back to patch earlier bytes (a chunk length).
    class Patched : public cArrayBuf {
    public:
        using cArrayBuf::cArrayBuf;
        void SetWritePos(uint32_t p) { writePos = p; }
    };
    Patched a(64);
    a.PutString("abcdef");
    a.SetWritePos(2);
    // The gap at 4 lies past the write position 2, which therefore still points at the same byte.
    EXPECT_EQ(a.InsertGap(3, nullptr, 4), 4);
    EXPECT_EQ(a.WritePos(), 2u);
    EXPECT_EQ(StoredBytes(a), std::string("abcd\0\0\0ef", 9));
    // At exactly the position it moves with the gap.
    EXPECT_EQ(a.InsertGap(1, "!", 2), 2);
    EXPECT_EQ(a.WritePos(), 3u);
    EXPECT_EQ(StoredBytes(a), std::string("ab!cd\0\0\0ef", 10));
    // Writing there overwrites, and the count still grows, within the buffer.
    a.PutByte('C');
    EXPECT_EQ(StoredBytes(a).substr(0, 4), "ab!C");
    EXPECT_EQ(a.Count(), 11u);
}

TEST(ArrayBuf, InsertGapBeyondTheStoredBytesExtendsWithZeros) {
    cArrayBuf a(8);
    a.PutString("ab");
    // Two bytes are stored and the gap starts at 5, so offsets 2 to 4 are zeroed along with the
    // gap itself at 5 and 6, and the count becomes 7.
    EXPECT_EQ(a.InsertGap(2, nullptr, 5), 5);
    EXPECT_EQ(StoredBytes(a), std::string("ab\0\0\0\0\0", 7));
    EXPECT_EQ(a.WritePos(), 2u);  // before the gap: stays
    // Beyond the capacity the array grows first.
    EXPECT_EQ(a.InsertGap(4, nullptr, 20), 20);
    EXPECT_EQ(a.Count(), 24u);
    EXPECT_GE(a.Capacity(), 24u);
    EXPECT_EQ(StoredBytes(a), "ab" + std::string(22, '\0'));
}

TEST(ArrayBuf, GapThenWriteFillsAPlaceholder) {
    // A chunk length made room for, then the events, then the length.
    cArrayBuf a(16);
    a.PutString("MTrk");
    // The gap sits at the write position, which therefore moves behind it, and the next block
    // lands at offset 8 instead of in the placeholder.
    EXPECT_EQ(a.InsertGap(4, nullptr, a.Count()), 4);
    a.PutBlock("\x00\xFF\x2F\x00", 4);
    // Bytes() is asked for after the last write, since growing may move the buffer. The count of
    // 12 less 8 bytes of tag and length gives 4.
    WriteBigEndian32(a.Bytes() + 4, a.Count() - 8);
    EXPECT_EQ(StoredBytes(a), std::string("MTrk\0\0\0\x04\0\xFF\x2F\0", 12));
}

// One is added to the index so that 0 can mean not found. The search ends at the smaller of limit
// and count, so e is missed though it is in the buffer.
TEST(CircBuf, FindByteAnswersIndexPlusOneWithinTheCount) {
    TestRing r(8);
    r.Place("xbcdefgh", 0, 4, 4);
    EXPECT_EQ(r.FindByte('x', 100), 1u);   // index 0 answers 1
    EXPECT_EQ(r.FindByte('d', 100), 4u);
    EXPECT_EQ(r.FindByte('e', 100), 0u);   // beyond the count
    EXPECT_EQ(r.FindByte('d', 3), 0u);     // beyond the limit
    EXPECT_EQ(r.FindByte('z', 100), 0u);
    EXPECT_EQ(r.wraps, 0);
}

TEST(CircBuf, FindByteWrapsPastTheEnd) {
    TestRing r(8);
    r.Place("abcdefgh", 6, 2, 4);  // stored: g h a b
    EXPECT_EQ(r.FindByte('h', 100), 8u);
    EXPECT_EQ(r.wraps, 0);
    EXPECT_EQ(r.FindByte('b', 100), 2u);
    EXPECT_EQ(r.wraps, 1);
    // g and h are passed before the physical end, which leaves two of the four stored bytes, and
    // that is the number handed to MakeRoom.
    EXPECT_EQ(r.lastWrap, 2u);
    EXPECT_EQ(r.FindByte('c', 100), 0u);  // past the stored bytes
}

TEST(CircBuf, MakeRoomWrapsPositionsAtTheCapacity) {
    TestRing r(8);
    r.Place("", 8, 9, 0);
    // The qualified call goes past the counting override. The argument does not change the answer,
    // which is the fixed capacity; positions 8 and 9 become 0 and 1.
    EXPECT_EQ(r.cCircBuf::MakeRoom(123), 8u);
    EXPECT_EQ(r.ReadPos(), 0u);
    EXPECT_EQ(r.WritePos(), 1u);
}

TEST(ArrayBuf, FindByteOfAnArrayDoesNotWrap) {
    cArrayBuf a(4);
    a.PutString("abcd");
    EXPECT_EQ(a.FindByte('c', 10), 3u);
    EXPECT_EQ(a.WrapAround(5), 4u);
    EXPECT_EQ(a.ToByteOffset(77), 77u);
}

TEST(BigEndian, ReadsAndWritesMostSignificantFirst) {
    const uint8_t fffe[] = {0xFF, 0xFE};
    const uint8_t tpq[] = {0x00, 0x00, 0x01, 0xE0};
    const uint8_t big[] = {0x89, 0xAB, 0xCD, 0xEF};
    EXPECT_EQ(ReadBigEndian16(fffe), 65534u);
    EXPECT_EQ(ReadBigEndian32(tpq), 480u);
    EXPECT_EQ(ReadBigEndian32(big), 0x89ABCDEFu);

    // The filler makes sure that the leading zero bytes of the value 6 are really written.
    uint8_t out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    WriteBigEndian32(out, 6);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0, 0, 0, 6}));
    WriteBigEndian32(out, 0x89ABCDEF);
    EXPECT_EQ(ReadBigEndian32(out), 0x89ABCDEFu);
    WriteBigEndian16(out, 0x1234);
    EXPECT_EQ(out[0], 0x12);
    EXPECT_EQ(out[1], 0x34);
    WriteBigEndian16(out, 0xABCDE);  // only the low 16 bits
    EXPECT_EQ(ReadBigEndian16(out), 0xBCDEu);
}
