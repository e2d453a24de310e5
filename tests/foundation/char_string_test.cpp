/*
 * Exercises the text layer from the bottom up: rings of reusable slots, the global temporaries
 * built on them, the number and assignment calls of cCharString, the cursor of SubString, the
 * growing buffer of cStringBuf, and loose text and bit helpers. The scans share one protocol: a
 * scan puts the mark where it began, moves the position and sets flags saying whether it moved and
 * whether something stopped it; TakeMarked then cuts out the text between. cStringBuf offers the
 * same cursor over memory of its own. The temporary rings are global and keep their index from
 * test to test, so those tests compare with the index they found.
 */
#include "foundation/char_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/op_sys_base.h"
#include "tests/test_support.h"

namespace {
using test::S;
}  // namespace

// ---- rings ----

TEST(CircBuf, SlotCountIsRoundedDownToAPowerOfTwo) {
    // A request between two powers gets the lower one, so 63 yields 32 slots and not 64; code that
    // relies on a temporary's lifetime has to count with the rounded number.
    const struct { int32_t requested; uint32_t slots; } cases[] = {
        {1, 1}, {2, 2}, {3, 2}, {32, 32}, {33, 32}, {40, 32}, {63, 32}, {64, 64}};
    for (const auto &c : cases) {
        CircBuf<cCharString> ring(c.requested);
        EXPECT_EQ(ring.SlotCount(), c.slots) << c.requested;
    }
}

TEST(CircBuf, IndexMovesBeforeTheSlotIsUsedAndWrapsBothWays) {
    CircBuf<cCharString> ring(33);
    // A new ring stands at index 0, so stepping back first wraps to 31, the last of the 32 slots
    // that a request for 33 gives.
    cCharString *last = ring.Previous();
    EXPECT_EQ(ring.Index(), 31);
    cCharString *first = ring.Next();  // back to 0
    EXPECT_EQ(ring.Index(), 0);
    EXPECT_NE(first, last);
    cCharString *one = ring.Next();
    EXPECT_EQ(ring.Index(), 1);
    // From index 1, 31 steps reach 32, which wraps to 0.
    for (int i = 0; i < 31; ++i) ring.Next();
    EXPECT_EQ(ring.Index(), 0);
    EXPECT_EQ(ring.Next(), one);  // the 32nd use after slot 1 is slot 1 again
    // Index 1 steps back to 0, the slot that the first Next returned.
    EXPECT_EQ(ring.Previous(), first);
}

TEST(CircBuf, PutCopiesTextAndCursorIntoTheSlotsOwnBuffer) {
    CircBuf<cStringBuf> ring(4);
    cStringBuf source(u"name=value");
    // Gives the source a position and flags that differ from those of a new buffer; otherwise a
    // Put that reset the cursor would pass as one that copied it.
    source.ScanTo(u'=');
    cStringBuf *slot = ring.Put(source);
    // Different addresses show that the slot holds the characters itself and doesn't point into
    // the source.
    EXPECT_NE(slot->Text(), source.Text());
    EXPECT_EQ(S(slot->Text()), u"name=value");
    EXPECT_EQ(slot->Length(), 10u);
    EXPECT_EQ(slot->Pos(), 4u);
    EXPECT_EQ(slot->Mark(), 0u);
    EXPECT_EQ(slot->Flags(), uint32_t(SubString::kMoved | SubString::kStopped));
}

TEST(TempStrings, ATemporarySurvives31FurtherTakesOfItsRing) {
    const char16_t *kept = TempString(u"kept");
    // Read after the take: the index moves before the slot is used, so it now names the slot that
    // holds "kept".
    int32_t slot = gTempStrings.Index();
    for (int i = 0; i < 31; ++i) {
        // Each text differs from "kept", so a take that landed on its slot too early would show in
        // the comparison below.
        std::u16string other = u"other" + std::u16string(1, char16_t(u'A' + i));
        TempString(other.c_str());
        EXPECT_NE(gTempStrings.Index(), slot);
    }
    // Still the text it was (AddressSanitizer would object to a freed buffer).
    EXPECT_EQ(S(kept), u"kept");
    // With this take the ring has moved 32 steps and is back at the first slot; the pointer in
    // kept must not be read from here on.
    const char16_t *next = TempString(u"reused");
    EXPECT_EQ(gTempStrings.Index(), slot);  // the 32nd take reuses the slot
    EXPECT_EQ(S(next), u"reused");
}

TEST(TempStrings, TheTwoRingsAreIndependent) {
    int32_t strings = gTempStrings.Index();
    int32_t chars = gTempCharStrings.Index();
    cCharString *c = TempCharString();
    cCharString *copy = TempCharStringCopy(cCharString(u"copy"));
    EXPECT_TRUE(c->empty());
    EXPECT_EQ(*copy, u"copy");
    EXPECT_EQ(gTempStrings.Index(), strings);
    // Two takes move the index by two, and the mask wraps it: from 31 it goes to 33 & 31 = 1.
    EXPECT_EQ(gTempCharStrings.Index(), (chars + 2) & 31);

    // Each of these four helpers uses one slot, TempConcat included, although it joins two texts.
    TempString(u"a");
    TempStringN(u"ab", 1);
    TempStringOf(u"c");
    TempConcat(u"d", u"e");
    EXPECT_EQ(gTempStrings.Index(), (strings + 4) & 31);
    EXPECT_EQ(gTempCharStrings.Index(), (chars + 2) & 31);
}

TEST(TempStrings, TempCharStringEmptiesARecycledSlot) {
    *TempCharString() = u"left over";
    // These 31 takes and the one in the check make 32, which brings back the slot holding "left
    // over"; it has to be emptied when taken, not when its user is done.
    for (int i = 0; i < 31; ++i) TempCharString();
    EXPECT_TRUE(TempCharString()->empty());
}

TEST(TempStrings, HelpersFillTheirSlot) {
    const char16_t withZeros[] = {u'a', 0, 0, 0, u'z'};
    // Copies by count, not up to a zero. S stops at the first zero and sees just "a", so the
    // memcmp is what proves that the two zeros after it were copied too.
    const char16_t *n = TempStringN(withZeros, 3);
    EXPECT_EQ(S(n), u"a");
    EXPECT_EQ(std::memcmp(n, withZeros, 3 * sizeof(char16_t)), 0);
    EXPECT_EQ(n[3], 0);

    EXPECT_EQ(S(TempConcat(u"ab", u"cd")), u"abcd");
    EXPECT_EQ(S(TempConcat(u"", u"")), u"");
    // TempStringOf stops at the first zero of the wide string.
    EXPECT_EQ(S(TempStringOf(std::u16string(u"ab\0cd", 5))), u"ab");
}

TEST(TempStrings, TempNarrowCopyTakesTwoSlots) {
    int32_t before = gTempStrings.Index();
    const char *copy = TempNarrowCopy("abc");
    EXPECT_STREQ(copy, "abc");
    EXPECT_EQ(gTempStrings.Index(), (before + 2) & 31);

    // Null comes back as an empty string, so the result can go straight to functions that need a
    // valid pointer.
    EXPECT_STREQ(TempNarrowCopy(nullptr), "");
    // Characters of the 8-bit code page come back as they went.
    EXPECT_STREQ(TempNarrowCopy("caf\xE9"), "caf\xE9");
}

// ---- cCharString ----

TEST(CharString, NullSafeConstructionAndAssignment) {
    // The cast selects the constructor taking a pointer to characters.
    EXPECT_TRUE(cCharString(static_cast<const char16_t *>(nullptr)).empty());
    cCharString s(u"text");
    EXPECT_TRUE(s.Assign(nullptr).empty());
    s = u"abcdef";
    // The source lies in the string being assigned, so its characters must survive until they are
    // copied to the front.
    EXPECT_EQ(s.Assign(s.c_str() + 2), u"cdef");  // a text inside the string itself
    cCharString fromWide(std::u16string(u"wide"));
    EXPECT_EQ(fromWide, u"wide");
}

TEST(CharString, NumbersAppendAndChain) {
    cCharString s(u"x");
    EXPECT_EQ(s.AppendInt(-5), u"x-5");
    EXPECT_EQ(cCharString().AppendUnsigned(4294967295u), u"4294967295");
    // INT32_MIN has no positive counterpart in 32 bits, so negating it first would overflow. The
    // last 0 of the expected text is the chained AppendUnsigned.
    EXPECT_EQ(cCharString().AppendInt(INT32_MIN).AppendUnsigned(0), u"-21474836480");
}

TEST(CharString, ToIntReadsTheLeadingInteger) {
    // White space is skipped, then a sign counts only if a digit follows directly, which is why "-
    // 3" gives 0. Reading ends at the first other character, and values out of range are held at
    // the int32_t limits. A result of 0 doesn't tell a zero from a text without a number.
    const struct { const char16_t *text; int32_t value; } cases[] = {
        {u" 12abc", 12}, {u"abc", 0}, {u"", 0}, {u"-7", -7}, {u"+8x", 8}, {u"\t\n 42", 42},
        {u"- 3", 0}, {u"99999999999", INT32_MAX}, {u"-99999999999", INT32_MIN}};
    for (const auto &c : cases) EXPECT_EQ(cCharString(c.text).ToInt(), c.value) << test::Narrow(c.text);
}

// ---- SubString ----

TEST(SubString, ScanToTakeMarkedAndTakeRestSplitAKeyLine) {
    SubString s(u"name=value");
    // The scan leaves the mark at 0 and the position on '=' at 4. TakeMarked returns 0 to 4 and
    // brings the mark up to 4, NextChar steps over '=', and TakeRest returns 5 to 10. Without the
    // NextChar the value would begin with '='.
    EXPECT_EQ(s.ScanTo(u'='), 4u);
    EXPECT_EQ(s.Flags(), uint32_t(SubString::kMoved | SubString::kStopped));
    EXPECT_EQ(S(s.TakeMarked()), u"name");
    EXPECT_EQ(s.Mark(), 4u);
    EXPECT_EQ(s.NextChar(), u'=');
    EXPECT_EQ(S(s.TakeRest()), u"value");
    EXPECT_TRUE(s.AtEnd());
    // At the end NextChar returns 0 and stays where it is, so the position doesn't run past the
    // length.
    EXPECT_EQ(s.NextChar(), 0);
    EXPECT_EQ(s.Pos(), 10u);
}

TEST(SubString, ScansTable) {
    // text, start position, scan, passed, position after, flags after
    enum Scan { kScanToX, kSkipSpace, kSkipSeparators, kScanToken };
    // In the flags column 1 is kMoved and 2 is kStopped, so 3 means that the scan passed something
    // and then met its stop. Empty text gives 0, as there is neither a step nor a stop. Spaces and
    // commas both count as separators, and either ends a token.
    const struct {
        const char16_t *text;
        uint32_t start;
        Scan scan;
        uint32_t passed, pos, flags;
    } cases[] = {
        {u"abxcd", 0, kScanToX, 2, 2, 3},
        {u"xab", 0, kScanToX, 0, 0, 2},   // stops at once: no step
        {u"abc", 0, kScanToX, 3, 3, 1},   // absent: to the end, flag 1 only
        {u"", 0, kScanToX, 0, 0, 0},
        {u"  \t\r\nab", 0, kSkipSpace, 5, 5, 3},
        {u"ab", 0, kSkipSpace, 0, 0, 2},
        {u"   ", 0, kSkipSpace, 3, 3, 1},
        {u"\v\f1", 0, kSkipSpace, 2, 2, 3},
        {u" , 12", 0, kSkipSeparators, 3, 3, 3},
        {u",,", 0, kSkipSeparators, 2, 2, 1},
        {u"token rest", 0, kScanToken, 5, 5, 3},
        {u"a,b", 0, kScanToken, 1, 1, 3},
        {u"abc", 1, kScanToken, 2, 3, 1},
    };
    for (const auto &c : cases) {
        SubString s(c.text);
        // SetPos leaves the mark alone; it is the scan that sets the mark to its starting point,
        // which the check against c.start relies on.
        s.SetPos(c.start);
        uint32_t passed = 0;
        switch (c.scan) {
        case kScanToX: passed = s.ScanTo(u'x'); break;
        case kSkipSpace: passed = s.SkipSpace(); break;
        case kSkipSeparators: passed = s.SkipSeparators(); break;
        case kScanToken: passed = s.ScanToken(); break;
        }
        SCOPED_TRACE(test::Narrow(c.text));
        EXPECT_EQ(passed, c.passed);
        EXPECT_EQ(s.Pos(), c.pos);
        EXPECT_EQ(s.Mark(), c.start);
        EXPECT_EQ(s.Flags(), c.flags);
    }
}

TEST(SubString, AbsentStopCharacterLeavesEverythingFromTheMark) {
    SubString s(u"ab cd");
    s.SetPos(3);
    EXPECT_EQ(s.ScanTo(u'='), 2u);
    // The count of 2 would be the same had a stop been found at 5; the missing kStopped is what
    // tells a caller that the character was absent.
    EXPECT_EQ(s.Flags(), uint32_t(SubString::kMoved));
    EXPECT_EQ(S(s.TakeMarked()), u"cd");
}

TEST(SubString, TakeMarkedWithTheMarkAtOrAfterThePositionRunsToTheEnd) {
    SubString s(u"abcdef");
    s.SetPos(2);
    // The view already stands on 'c', so nothing is passed and mark and position are equal.
    // TakeMarked reads that as "to the end" and not as an empty text, so a caller that expects
    // empty fields must look at the count from ScanTo first.
    s.ScanTo(u'c');  // mark 2, position 2
    EXPECT_EQ(S(s.TakeMarked()), u"cdef");
    EXPECT_EQ(s.Pos(), 2u);
    // A mark at or past the end of the view: the rest from the position.
    s.SetPos(6);
    s.ScanTo(u'x');  // mark 6
    s.SetPos(4);
    EXPECT_EQ(S(s.TakeMarked()), u"ef");
    EXPECT_EQ(s.Pos(), 6u);
    EXPECT_EQ(s.Mark(), 6u);
}

TEST(SubString, SkipSeparatorsThenParseInt) {
    SubString s(u" , 12");
    EXPECT_EQ(s.SkipSeparators(), 3u);
    // Peeking doesn't move the position, so ParseInt still starts on the '1'.
    EXPECT_EQ(s.PeekChar(0), u'1');
    EXPECT_EQ(s.ParseInt(10), 12);
    EXPECT_TRUE(s.AtEnd());
}

TEST(SubString, ParseIntTable) {
    // The position after the call counts everything consumed, leading spaces and sign included: "
    // +7" ends at 4. For "0x" without digits just the 0 is read, leaving the position on the x.
    // Where no number is found the value is 0 and the position stays, which is how to tell "abc"
    // from a real 0.
    const struct {
        const char16_t *text;
        int base;
        int32_t value;
        uint32_t pos;
    } cases[] = {
        {u"-12,3", 10, -12, 3}, {u"  +7", 10, 7, 4},  {u"0x1F;", 16, 31, 4}, {u"ff", 16, 255, 2},
        {u"0x", 16, 0, 1},      {u"abc", 10, 0, 0},   {u"", 10, 0, 0},      {u"12 34", 10, 12, 2},
    };
    for (const auto &c : cases) {
        SubString s(c.text);
        // Parsing isn't a scan: the flags of the last scan must outlive it.
        uint32_t flagsBefore = s.Flags();
        EXPECT_EQ(s.ParseInt(c.base), c.value) << test::Narrow(c.text);
        EXPECT_EQ(s.Pos(), c.pos) << test::Narrow(c.text);
        EXPECT_EQ(s.Flags(), flagsBefore);
    }
}

TEST(SubString, ParseIntReadsNoFurtherThanTheView) {
    const char16_t text[] = u"1234";
    // The view covers "12" while the memory goes on with more digits, so a parser that looked only
    // for the terminator would end at 4.
    SubString s(text, 2);
    s.ParseInt(10);
    EXPECT_EQ(s.Pos(), 2u);
}

TEST(SubString, TrimBackTable) {
    // Trimming walks back over the white space before the position and uses the scan flags in
    // reverse: "ab  " from 4 stops at the b (3), " x" from 1 reaches the start with nothing to
    // stop it (1), and "ab" from 2 is stopped at once (2). The mark isn't touched.
    const struct {
        const char16_t *text;
        uint32_t start, pos, flags;
    } cases[] = {
        {u"ab  ", 4, 2, 3}, {u" x", 1, 0, 1}, {u"a ", 2, 1, 3}, {u"abc", 0, 0, 0}, {u"ab", 2, 2, 2},
    };
    for (const auto &c : cases) {
        SubString s(c.text);
        s.SetPos(c.start);
        s.TrimBack();
        SCOPED_TRACE(test::Narrow(c.text));
        EXPECT_EQ(s.Pos(), c.pos);
        EXPECT_EQ(s.Flags(), c.flags);
        EXPECT_EQ(s.Mark(), 0u);
    }
    // The distance from the mark is signed: trimming behind the mark is negative.
    SubString s(u"ab  cd");
    s.SetPos(4);
    s.ScanTo(u'c');  // mark 4
    // The two spaces take the position from 4 back to 2, and 2 - 4 = -2.
    EXPECT_EQ(s.TrimBack(), -2);
}

TEST(SubString, PositionsClampToTheView) {
    SubString s(u"abc");
    EXPECT_EQ(s.SetPos(2), 2u);
    EXPECT_EQ(s.SetPos(7), 3u);
    // Out of range on either side means the end of the view, so -1 gives 3 and not 0.
    EXPECT_EQ(s.SetPos(-1), 3u);
    s.SetPos(1);
    EXPECT_EQ(s.Advance(-1), 0u);
    EXPECT_EQ(s.Advance(-1), 3u);  // a negative position becomes the length
    // Offsets for PeekChar count from the position: from 1, an offset of 2 is index 3, the length,
    // and yields 0.
    s.SetPos(1);
    EXPECT_EQ(s.PeekChar(1), u'c');
    EXPECT_EQ(s.PeekChar(2), 0);
    EXPECT_EQ(s.PeekChar(-1), u'a');
}

TEST(SubString, SetTextKeepsMarkAndFlagsAndRewindRecounts) {
    char16_t text[] = u"abc=def";
    SubString s(text);
    s.ScanTo(u'=');
    // A new text resets the position only. The flags still describe the scan of the old text, so
    // they mean nothing until the next scan.
    s.SetTextN(text, 2);
    EXPECT_EQ(s.Length(), 2u);
    EXPECT_EQ(s.Pos(), 0u);
    EXPECT_EQ(s.Mark(), 0u);
    EXPECT_EQ(s.Flags(), uint32_t(SubString::kMoved | SubString::kStopped));
    s.SetPos(1);
    text[3] = 0;
    // Rewind counts up to the terminator again and drops the limit of 2 set by SetTextN. The zero
    // just written over '=' makes the length 3.
    s.Rewind();
    EXPECT_EQ(s.Length(), 3u);
    EXPECT_EQ(s.Pos(), 0u);
}

// ---- cStringBuf ----

TEST(StringBuf, NewBuffersAreSizedAsDocumented) {
    cStringBuf empty;
    EXPECT_EQ(empty.Capacity(), 150u);
    EXPECT_EQ(empty.Length(), 0u);
    EXPECT_EQ(S(empty.Text()), u"");

    cStringBuf text(u"abc");
    // Capacity leaves out the terminator: three characters fill a capacity of 3, and the text is
    // still zero-ended.
    EXPECT_EQ(text.Capacity(), 3u);
    EXPECT_EQ(S(text.Text()), u"abc");

    text.SetText(u"hello");  // always n + 1, whatever the buffer was
    EXPECT_EQ(text.Capacity(), 6u);
    text.SetText(u"");
    EXPECT_EQ(text.Capacity(), 1u);
    EXPECT_EQ(text.Text()[0], 0);
}

TEST(StringBuf, PushGrowsByTenOnlyWhenFull) {
    cStringBuf b;
    for (int i = 0; i < 150; ++i) b.Push(u'x');
    EXPECT_EQ(b.Capacity(), 150u);
    b.Push(u'y');
    EXPECT_EQ(b.Capacity(), 160u);
    EXPECT_EQ(b.Length(), 151u);
    EXPECT_EQ(b.Text()[150], u'y');
    EXPECT_EQ(b.Text()[151], 0);

    // TempConcat's pattern: one spare character, then growth every ten.
    cStringBuf c;
    // SetText gives 2 + 1 = 3, which "c" fills. "d" needs a fourth place, so 3 + 10 = 13; the next
    // nine characters fill that exactly, and "n" makes it 23.
    c.SetText(u"ab");
    c.Append(u"c");
    EXPECT_EQ(c.Capacity(), 3u);
    c.Append(u"d");
    EXPECT_EQ(c.Capacity(), 13u);
    c.Append(u"efghijklm");
    EXPECT_EQ(c.Capacity(), 13u);
    c.Append(u"n");
    EXPECT_EQ(c.Capacity(), 23u);
    EXPECT_EQ(S(c.Text()), u"abcdefghijklmn");
}

TEST(StringBuf, GrowTable) {
    // A nonzero first is an earlier Grow that makes spare room. In the first row 3 + 3 - 5 leaves
    // a capacity of 1, yet the length drops to 0: a negative amount is taken off the text as well
    // (3 - 5, held at 0), even where a character would still fit.
    const struct {
        const char16_t *text;
        int32_t first, grow;
        uint32_t capacity, length;
        const char16_t *after;
    } cases[] = {
        {u"abc", 3, -5, 1, 0, u""},        // capacity 6, length 3 → cut to nothing
        {u"abcdef", 0, -2, 4, 4, u"abcd"}, // the kept text is cut by |n|
        {u"abc", 0, 4, 7, 3, u"abc"},
        {u"abc", 0, -3, 3, 3, u"abc"},     // a new capacity of 0 changes nothing
        {u"abc", 0, -9, 3, 3, u"abc"},
    };
    for (const auto &c : cases) {
        cStringBuf b(c.text);
        if (c.first) b.Grow(c.first);
        EXPECT_EQ(b.Grow(c.grow), c.capacity) << test::Narrow(c.text) << " " << c.grow;
        EXPECT_EQ(b.Capacity(), c.capacity);
        EXPECT_EQ(b.Length(), c.length);
        EXPECT_EQ(S(b.Text()), c.after);
    }
}

TEST(StringBuf, SetTextNAcceptsItsOwnCharacters) {
    cStringBuf b(u"abcdef");
    b.ScanTo(u'c');
    // The source is part of the buffer being refitted from 6 to 3 + 1 characters, so it has to be
    // read before that memory is replaced or overwritten.
    b.SetTextN(b.Text() + 1, 3);
    EXPECT_EQ(S(b.Text()), u"bcd");
    EXPECT_EQ(b.Capacity(), 4u);
    EXPECT_EQ(b.Pos(), 0u);
    EXPECT_EQ(b.Mark(), 0u);
    EXPECT_EQ(b.Flags(), uint32_t(SubString::kMoved | SubString::kStopped));

    b.SetText(b.Text() + 2);
    EXPECT_EQ(S(b.Text()), u"d");
}

TEST(StringBuf, RewindFitsTheBufferToItsText) {
    cStringBuf b;
    b.Append(u"abc");
    b.SetPos(2);
    // Rewind also gives up spare room here: the capacity falls from 150 to the length plus one.
    b.Rewind();
    EXPECT_EQ(S(b.Text()), u"abc");
    EXPECT_EQ(b.Capacity(), 4u);
    EXPECT_EQ(b.Pos(), 0u);
    b.SetString(std::u16string(u"x\0y", 3));
    EXPECT_EQ(S(b.Text()), u"x");
}

TEST(StringBuf, ToNarrowLeavesAZeroEndedTextReadableBothWays) {
    // Each case: the wide text and its 8-bit form.  The wide zero goes at the
    // first even byte at or after the 8-bit terminator.
    // Read as wide text, the bytes give half as many characters, rounded up.
    const struct { const char16_t *wide; const char *narrow; uint32_t wideLength; } cases[] = {
        {u"", "", 0},
        {u"a", "a", 1},
        {u"ab", "ab", 1},
        {u"abc", "abc", 2},
        // Code units with a high byte: the old characters must not show through.
        {u"\u20AC\u20AC\u20AC\u20AC", "\x80\x80\x80\x80", 2},
        {u"\u20AC\u20AC\u20AC", "\x80\x80\x80", 2},
    };
    // The conversion happens in place, so afterwards the wide text is gone while Length and
    // Capacity keep their values. For "abc" the 8-bit terminator is byte 3 and the wide zero
    // starts at byte 4, so TextLength finds 2 where Length still says 3.
    for (const auto &c : cases) {
        cStringBuf b(c.wide);
        uint32_t length = b.Length(), capacity = b.Capacity();
        const char *narrow = b.ToNarrow();
        SCOPED_TRACE(c.narrow);
        EXPECT_STREQ(narrow, c.narrow);
        EXPECT_EQ(static_cast<const void *>(narrow), static_cast<const void *>(b.Text()));
        EXPECT_EQ(TextLength(b.Text()), c.wideLength);
        EXPECT_EQ(b.Length(), length);
        EXPECT_EQ(b.Capacity(), capacity);
    }
}

// ---- other helpers ----

TEST(TextHelpers, TrimWhiteSpaceTable) {
    // Only spaces, tabs, carriage returns and line feeds are trimmed; \f and \v stay, unlike in
    // SkipSpace. A text of nothing but white space is left whole and reports 0. In the first row
    // two characters go in front and three behind, 5 in all.
    const struct { const char16_t *before; const char16_t *after; int32_t removed; } cases[] = {
        {u" \tab \r\n", u"ab", 5},
        {u"   ", u"   ", 0},
        {u"", u"", 0},
        {u"\fab\v", u"\fab\v", 0},
        {u"a b", u"a b", 0},
        {u"\n\na", u"a", 2},
    };
    for (const auto &c : cases) {
        std::u16string s = c.before;
        EXPECT_EQ(TrimWhiteSpace(s), c.removed) << test::Narrow(c.before);
        EXPECT_EQ(s, c.after);
    }
}

TEST(TextHelpers, HexDumpAppendsTwoLowerCaseDigitsPerByte) {
    const uint8_t bytes[] = {0x00, 0x0A, 0xFF};
    std::u16string s = u">";
    EXPECT_EQ(HexDumpText(s, bytes, 3), u">000aff");
    const uint8_t mthd[] = {'M', 'T', 'h', 'd'};
    std::u16string m;
    EXPECT_EQ(HexDumpText(m, mthd, 4), u"4d546864");
    // A null source appends nothing, whatever the count says.
    EXPECT_EQ(HexDumpText(m, nullptr, 4), u"4d546864");
}

TEST(TextHelpers, NewTextCopyPadsWithZeros) {
    char16_t *out = nullptr;
    // The count excludes the terminator, so 4 makes five units: two letters, two zeros of padding
    // and the final zero. The block belongs to the caller, who releases it with delete[].
    char16_t *copy = NewTextCopy(&out, u"ab", 4);
    EXPECT_EQ(out, copy);
    const char16_t expected[] = {u'a', u'b', 0, 0, 0};
    EXPECT_EQ(std::memcmp(copy, expected, sizeof expected), 0);
    delete[] copy;

    // A count below the text's length cuts the text and still ends it with a zero.
    copy = NewTextCopy(&out, u"abcdef", 3);
    EXPECT_EQ(S(copy), u"abc");
    delete[] copy;
}

TEST(TextHelpers, BitHelpersTable) {
    // For 12, binary 1100, the highest bit is 8, the width 4 and the lowest index 2; the masks are
    // everything from bit 2 up and the two bits below it. The masks are complements in every row,
    // zero included, where no bit is set and the index is -1.
    const struct {
        uint32_t x;
        uint32_t highest;
        int32_t width, lowestIndex;
        uint32_t fromLowest, belowLowest;
    } cases[] = {
        {0, 0, 0, -1, 0, 0xFFFFFFFFu},
        {1, 1, 1, 0, 0xFFFFFFFFu, 0},
        {12, 8, 4, 2, 0xFFFFFFFCu, 3},
        {40, 32, 6, 3, 0xFFFFFFF8u, 7},
        {0x80000000u, 0x80000000u, 32, 31, 0x80000000u, 0x7FFFFFFFu},
        {0xFFFFFFFFu, 0x80000000u, 32, 0, 0xFFFFFFFFu, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(HighestBit(c.x), c.highest);
        EXPECT_EQ(BitWidth(c.x), c.width);
        EXPECT_EQ(LowestBitIndex(c.x), c.lowestIndex);
        EXPECT_EQ(MaskFromLowestBit(c.x), c.fromLowest);
        EXPECT_EQ(MaskBelowLowestBit(c.x), c.belowLowest);
    }
}
