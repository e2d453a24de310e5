// Scaled symbols: dragging by grab point and mode, resizing within limits,
// normalizing, proportional scaling, their records in both file forms and
// their set-up.  Also the position integers of the binary score file.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "document/commands.h"
#include "foundation/ascii_file.h"
#include "tests/document/symbol_fixture.h"
#include "tests/midi/memory_file.h"
#include "tests/test_support.h"

namespace {

using test::cListOwner;
using test::cMemoryFile;
using test::RaisedErrors;
using test::SymbolTest;

class ScaledTest : public SymbolTest {};

// Returns an object that no owner holds, so the caller has to delete it or, as the tests below do,
// wrap it in a unique_ptr.
ScaledObject *NewScaled(int32_t x, int32_t y, int32_t w, int32_t h) {
    auto *s = new ScaledObject;
    s->SetPosition(x, y);
    s->SetSize(w, h);
    return s;
}

// At width 10 the border is half the width: a grab at +4 moves and one at +5 resizes. Width 5
// resizes even at +0, while width 6 still moves at +2, so the cases also pin the width below which
// a symbol offers no move by its body.
TEST_F(ScaledTest, WhereItIsGrabbedDecidesMoveOrResize) {
    test::cTestScoreWindow window;
    struct sCase {
        int32_t width, grabAt, hitKind;
        uint32_t mode;
    };
    const sCase cases[] = {
        {10, 4, 1, kEditMove}, {10, 5, 1, kEditResize}, {10, 0, 3, kEditMove},
        {5, 0, 1, kEditResize}, {5, 1, 3, kEditResize}, {6, 2, 1, kEditMove},
        {10, 0, kHitResize, kEditResize},  // a resize grab stays a resize
    };
    for (const sCase &c : cases) {
        std::unique_ptr<ScaledObject> s(NewScaled(100, 50, c.width, 8));
        // The mode lives in the shared session and BeginDrag changes it, so it is set again for
        // each case. The 0x20 bit has to survive: the drag may replace the low mode bits only.
        EditSession().editMode = 0x20;
        s->BeginDrag(100 + c.grabAt, 52, c.hitKind);
        EXPECT_EQ(EditSession().editMode, 0x20 | c.mode) << c.width << " at +" << c.grabAt;
    }
}

// An extent counts both of its end places, so the far edge is the position plus the extent less
// one: 100 + 10 - 1 = 109, and downwards 50 + 4 - 1 = 53.
TEST_F(ScaledTest, EdgesFollowTheSignOfTheExtents) {
    std::unique_ptr<ScaledObject> s(NewScaled(100, 50, 10, 4));
    EXPECT_EQ(s->GetLeft(), 100);
    EXPECT_EQ(s->GetRight(), 109);
    EXPECT_EQ(s->GetBottom(), 53);
    // The width becomes 10 - 20 = -10 and x stays at 100. The symbol now reaches leftwards from x,
    // so its left edge is 100 - 10 + 1 = 91.
    s->ResizeBy(-20, 0);
    EXPECT_EQ(s->GetSizeWidth(), -10);
    EXPECT_EQ(s->GetLeft(), 91);
    EXPECT_EQ(s->GetRight(), 100);
    // Normalizing moves x to the left edge and turns the width positive. The edges read 91 and 100
    // before and after, so the symbol covers the same places.
    s->Normalize();
    EXPECT_EQ(s->x, 91);
    EXPECT_EQ(s->GetSizeWidth(), 10);
    EXPECT_EQ(s->GetLeft(), 91);
    EXPECT_EQ(s->GetRight(), 100);
    // The same on the other axis: the height becomes 4 - 9 = -5, which puts the top at 50 - 5 + 1
    // = 46 and leaves the bottom at 50.
    s->ResizeBy(0, -9);
    EXPECT_EQ(s->GetTop(), 46);
    EXPECT_EQ(s->GetBottom(), 50);
    s->Normalize();
    EXPECT_EQ(s->y, 46);
    EXPECT_EQ(s->GetSizeHeight(), 5);
    EXPECT_EQ(s->GetBottom(), 50);
    EXPECT_EQ(s->GetWidth(), 10);
}

// Overrides one upper and one lower limit, on different axes, so that a single resize can break
// one limit while the other axis stays within its own.
class cLimited : public ScaledObject {
public:
    int32_t GetMaxWidth() override { return 15; }
    int32_t GetMinHeight() override { return 2; }
};

TEST_F(ScaledTest, AResizeBeyondALimitKeepsThatExtent) {
    cLimited *s = new cLimited;
    s->SetSize(10, 10);
    // A width of 10 + 10 = 20 passes the limit of 15, so it stays 10 and is not cut down to 15.
    // The height is judged on its own and grows to 15.
    s->ResizeBy(10, 5);
    EXPECT_EQ(s->GetSizeWidth(), 10);
    EXPECT_EQ(s->GetSizeHeight(), 15);
    // Now the width reaches 15, the limit itself, which is allowed. The height would be 15 - 14 =
    // 1, below the least height of 2, and so it is kept.
    s->ResizeBy(5, -14);
    EXPECT_EQ(s->GetSizeWidth(), 15);
    EXPECT_EQ(s->GetSizeHeight(), 15);
    delete s;
}

TEST_F(ScaledTest, ABlockResizeScalesTheRecordedSize) {
    std::unique_ptr<ScaledObject> s(NewScaled(120, 0, 7, 3));
    // The node takes down the symbol's size and position as they are now. Later scaling starts
    // from these values and not from the symbol's current ones.
    cPObjPoint::cBlockPoint node(nullptr, s.get(), true);
    EXPECT_EQ(node.factorX, 7);
    EXPECT_EQ(node.factorY, 3);
    // The block grows from 100 to 150 wide: 7 * 150 / 100 = 10.5 is rounded up to 11. The distance
    // of 20 between x and the origin 100 becomes 30, which gives 130. The height ratio is 10 / 10,
    // so 3 stays.
    s->ScaleTo(&node, 100, 0, 0, 0, 100, 10, 150, 10);
    EXPECT_EQ(s->GetSizeWidth(), 11);
    EXPECT_EQ(s->GetSizeHeight(), 3);
    EXPECT_EQ(s->x, 130);
    // The width is 7 * 2 / 1 = 14, from the recorded 7; starting from the current 11 would give
    // 22. The height is 3 * 20 / 10 = 6.
    s->ScaleTo(&node, 100, 0, 0, 0, 0, 10, 2, 20);  // old extents of 0 divide by 1
    EXPECT_EQ(s->GetSizeWidth(), 14);
    EXPECT_EQ(s->GetSizeHeight(), 6);
    // Without a node there is no recorded size to scale, so the call answers null and leaves the
    // symbol as it was.
    EXPECT_EQ(s->ScaleTo(nullptr, 0, 0, 0, 0, 1, 1, 2, 2), nullptr);
    EXPECT_EQ(s->GetSizeWidth(), 14);
    // A large width keeps its exact result.
    std::unique_ptr<ScaledObject> big(NewScaled(0, 0, 100000000, 1));
    cPObjPoint::cBlockPoint bigNode(nullptr, big.get(), true);
    // The product 100,000,000 * 150 is 15,000,000,000, far beyond 32 bits, although the result
    // after dividing by 100 fits again. An intermediate value held in an int32_t would spoil it.
    big->ScaleTo(&bigNode, 0, 0, 0, 0, 100, 1, 150, 1);
    EXPECT_EQ(big->GetSizeWidth(), 150000000);

    // A different size is set first, to show that loading from the node brings back the recorded 7
    // and x 120. The scalings above have not changed what the node holds.
    s->SetSize(1, 1);
    s->LoadFromBlockPoint(&node);
    EXPECT_EQ(s->GetSizeWidth(), 7);
    EXPECT_EQ(s->x, 120);
}

TEST_F(ScaledTest, TheHandleIsThePositionWhenMovingAndTheFarCornerOtherwise) {
    std::unique_ptr<ScaledObject> s(NewScaled(100, 50, 10, -4));
    struct sCase {
        uint32_t mode;
        int32_t hx, hy;
    };
    // The far corner counts inclusively and follows the sign: 100 + 10 - 1 = 109 across and 50 - 4
    // + 1 = 47 up. The 0x20 bit has no influence on the choice.
    for (const sCase &c : {sCase{2, 100, 50}, sCase{3, 109, 47}, sCase{0x22, 100, 50}, sCase{0x23, 109, 47}}) {
        EditSession().editMode = c.mode;
        EXPECT_EQ(s->GetHandleX(), c.hx) << c.mode;
        EXPECT_EQ(s->GetHandleY(), c.hy) << c.mode;
    }
}

TEST_F(ScaledTest, AMoveByMovesInMoveModeAndResizesOtherwise) {
    cListOwner owner(40, 0, 1);  // a unit follows its child's moves
    ScaledObject *s = owner.Add<ScaledObject>(100, 50);
    s->SetSize(10, 10);
    EditSession().editMode = kEditMove;
    s->MoveBy(5, 6);
    EXPECT_EQ(s->x, 105);
    EXPECT_EQ(s->GetSizeWidth(), 10);
    EXPECT_EQ(owner.x, 5);
    EditSession().editMode = kEditResize;
    // The same call now adds to the extents, 10 + 5 and 10 + 6, because the session is in resize
    // mode.
    s->MoveBy(5, 6);
    EXPECT_EQ(s->x, 105);
    EXPECT_EQ(s->GetSizeWidth(), 15);
    EXPECT_EQ(s->GetSizeHeight(), 16);
    EXPECT_EQ(owner.x, 5);  // the position did not change

    ScaledObject copy;
    copy.SetPosition(100, 50);
    copy.SetSize(10, 10);
    // The session is still in resize mode, yet both the position and the size come back, so
    // restoring does not depend on the mode.
    s->RestoreFrom(copy);
    EXPECT_EQ(s->x, 100);
    EXPECT_EQ(s->GetSizeWidth(), 10);
    EXPECT_EQ(s->GetSizeHeight(), 10);
}

TEST_F(ScaledTest, CopiesNeedTheSameClass) {
    std::unique_ptr<ScaledObject> a(NewScaled(1, 2, 3, 4)), b(NewScaled(0, 0, 1, 1));
    b->CopyFrom(*a);
    EXPECT_EQ(b->x, 1);
    EXPECT_EQ(b->GetSizeHeight(), 4);
    std::unique_ptr<cLineObject> line(new cLineObject);
    RaisedErrors errors;
    // The line is a scaled symbol too, but a copy from a plain ScaledObject is refused: it is
    // reported and the width stays at the 1 that a new line has.
    line->CopyFrom(*a);
    EXPECT_EQ(errors.LastText(), u"Error in PointObj: Invalid object");
    EXPECT_EQ(line->GetSizeWidth(), 1);
}

// ---- Position integers ----------------------------------------------------

std::string WrittenVarInt(int32_t value) {
    // The form written depends on gFileVersion, so a test has to set that before it calls this
    // helper.
    cMemoryFile file({}, cBinaryFileBase::kWrite);
    cPObjBase::WriteVarInt(&file, value);
    return file.Bytes();
}

TEST_F(ScaledTest, VarIntsTakeTheFewestBytesOfTheirRange) {
    gFileVersion = 0x1060000;
    struct sCase {
        int32_t value;
        std::string bytes;
    };
    // The cases lie on both sides of the borders between lengths. Each byte carries 7 bits, with
    // the top bit set on all but the last, and the highest carried bit is the sign: 63 fits one
    // byte, but 64 would read as negative there and takes two, 80 40. Strings with a zero byte are
    // given a length, since a plain literal would end at that byte.
    const sCase cases[] = {
        {0, std::string(1, '\0')},
        {63, "\x3F"},
        {64, "\x80\x40"},
        {-64, "\x40"},
        {-65, "\xFF\x3F"},
        {100, "\x80\x64"},
        {-1, "\x7F"},
        {8191, "\xBF\x7F"},
        {8192, std::string("\x80\xC0\x00", 3)},
        {-8192, std::string("\xC0\x00", 2)},
        {-8193, "\xFF\xBF\x7F"},
        {0xFFFFF, "\xBF\xFF\x7F"},
        {0x100000, std::string("\x80\xC0\x80\x00", 4)},
        {-0x100000, std::string("\xC0\x80\x00", 3)},
        {0x7FFFFFF, "\xBF\xFF\xFF\x7F"},
        {-0x8000000, std::string("\xC0\x80\x80\x00", 4)},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.value);
        RaisedErrors errors;
        EXPECT_EQ(cPObjBase::VarIntSize(c.value), c.bytes.size());
        EXPECT_EQ(WrittenVarInt(c.value), c.bytes);
        cMemoryFile in(c.bytes);
        // The start value is none of the cases, so a read that left its output untouched would
        // show.
        int32_t back = 12345;
        EXPECT_EQ(cPObjBase::ReadPosition(&in, back), 0);
        EXPECT_EQ(back, c.value);
        EXPECT_EQ(in.GetPosition(), c.bytes.size());
        EXPECT_EQ(errors.Count(), 0);
    }
}

TEST_F(ScaledTest, BeforeVersion16EveryVarIntTakesFourBytes) {
    // Only the upper three bytes are compared, so this word counts as 1.5.0 and not as something
    // later.
    gFileVersion = 0x10500FF;  // the low byte does not count
    EXPECT_EQ(cPObjBase::VarIntSize(1), 4);
    EXPECT_EQ(WrittenVarInt(1), std::string("\x80\x80\x80\x01", 4));
    // The four groups of 7 bits are all ones, and the continuation bit turns the first three into
    // FF.
    EXPECT_EQ(WrittenVarInt(-1), "\xFF\xFF\xFF\x7F");
}

TEST_F(ScaledTest, AValueBeyondFourBytesIsReported) {
    gFileVersion = 0x1060000;
    // The first two are the nearest values outside the 28-bit range on either side, and the others
    // are the ends of int32_t. The size is still answered as 4, so a caller that adds up sizes
    // gets a usable number along with the error.
    for (int32_t value : {0x8000000, -0x8000001, INT32_MAX, INT32_MIN}) {
        RaisedErrors errors;
        EXPECT_EQ(cPObjBase::VarIntSize(value), 4);
        EXPECT_EQ(errors.Count(), 1);
        EXPECT_EQ(errors.LastText(), u"Error in PointObj: Data size");
    }
}

// A place too far out for the form is stored as the nearest place it
// holds, so that it reads back on the same side of every other place.
TEST_F(ScaledTest, AValueBeyondFourBytesIsWrittenAsTheNearestItHolds) {
    gFileVersion = 0x1060000;
    // Cutting a value down to its low 28 bits would throw it to another place: 0x8000000 would
    // read back as -0x8000000, and 0x10000000 as 0. The stored column therefore holds the nearer
    // end of the range.
    const struct {
        int32_t value, stored;
    } cases[] = {
        {0x8000000, 0x7FFFFFF},          {0x10000000, 0x7FFFFFF},         {2036681529, 0x7FFFFFF},
        {INT32_MAX, 0x7FFFFFF},          {-0x8000001, -0x8000000},        {-2036680942, -0x8000000},
        {INT32_MIN, -0x8000000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        RaisedErrors errors;
        const std::string bytes = WrittenVarInt(c.value);
        EXPECT_EQ(bytes.size(), 4u);
        cMemoryFile in(bytes);
        int32_t back = 0;
        EXPECT_EQ(cPObjBase::ReadPosition(&in, back), 0);
        EXPECT_EQ(back, c.stored);
    }
}

TEST_F(ScaledTest, ReadingTrustsNoLengthAndStopsAtTheEnd) {
    gFileVersion = 0x1060000;
    struct sCase {
        std::string bytes;
        tStatus status;
        int32_t value;
        uint32_t consumed;
    };
    // Reads that run out of bytes have still consumed what was there. In the last case the first
    // byte carries a 1, which three further groups of 7 bits shift up to 1 << 21; the 0x05 is left
    // for the next read.
    const sCase cases[] = {
        {"", kFailed, 0, 0},
        {"\x80", kFailed, 0, 1},
        {"\x81\x82\x83", kFailed, 0, 3},
        // Continuation bits past four bytes: four are taken, the rest stays.
        {"\x81\x80\x80\x80\x05", 0, int32_t(0x1u << 21), 4},
    };
    for (const sCase &c : cases) {
        cMemoryFile in(c.bytes);
        // A failed read stores 0 instead of leaving the old value, which the -7 makes visible.
        int32_t value = -7;
        EXPECT_EQ(cPObjBase::ReadPosition(&in, value), c.status);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(in.GetPosition(), c.consumed);
    }
    int32_t value = 0;
    RaisedErrors errors;
    EXPECT_EQ(cPObjBase::ReadPosition(nullptr, value), kFailed);
    EXPECT_EQ(errors.LastText(), u"Error in PointObj: Invalid stream");
}

// ---- Records --------------------------------------------------------------

struct sVersionCase {
    uint32_t version;
    std::string bytes;  // x 100, y -1, width 7, height 300
};

// The same four values in three layouts: 16-bit, then 32-bit integers with the low byte first,
// then variable-length ones. In the last, 300 is 2 * 128 + 44 and becomes 82 2C, while -1 and 7
// take one byte each, which makes 6 bytes in total.
const sVersionCase kScaledRecords[] = {
    {0x1040000, std::string("\x64\x00\xFF\xFF\x07\x00\x2C\x01", 8)},
    {0x1050000, std::string("\x64\x00\x00\x00\xFF\xFF\xFF\xFF\x07\x00\x00\x00\x2C\x01\x00\x00", 16)},
    {0x1060000, std::string("\x80\x64\x7F\x07\x82\x2C", 6)},
};

TEST_F(ScaledTest, WidthsAreStoredAsTheFileVersionSays) {
    for (const sVersionCase &c : kScaledRecords) {
        SCOPED_TRACE(c.version);
        gFileVersion = c.version;
        std::unique_ptr<ScaledObject> s(NewScaled(100, -1, 7, 300));
        std::unique_ptr<ScaledObject> back(new ScaledObject);
        cMemoryFile in(c.bytes);
        EXPECT_EQ(back->LoadBinary(&in, uint16_t(c.bytes.size())), 0);
        EXPECT_EQ(back->x, 100);
        EXPECT_EQ(back->y, -1);
        EXPECT_EQ(back->GetSizeWidth(), 7);
        EXPECT_EQ(back->GetSizeHeight(), 300);
        EXPECT_EQ(std::u16string(back->GetClassName()), u"Scaled");
        // A record cut anywhere fails.
        for (size_t cut = 0; cut < c.bytes.size(); ++cut) {
            cMemoryFile shortIn(c.bytes.substr(0, cut));
            EXPECT_EQ(back->LoadBinary(&shortIn, 0), kFailed) << cut;
        }
    }
    // The writer writes variable-length integers, four bytes each before 1.6.
    gFileVersion = 0x1060000;
    std::unique_ptr<ScaledObject> s(NewScaled(100, -1, 7, 300));
    cMemoryFile out({}, cBinaryFileBase::kWrite);
    cPObjBase::sCmdFileSave save(&out);
    EXPECT_EQ(s->SaveBinary(&save), 0);
    EXPECT_EQ(out.Bytes(), kScaledRecords[2].bytes);
    EXPECT_EQ(s->DataSize(), 6);
    gFileVersion = 0x1000000;
    EXPECT_EQ(s->DataSize(), 16);
    RaisedErrors errors;
    EXPECT_EQ(s->LoadBinary(nullptr, 0), kFailed);
    EXPECT_EQ(errors.LastText(), u"Error in PointObj: Invalid stream");
}

TEST_F(ScaledTest, TheTextLineCarriesTheSize) {
    std::unique_ptr<ScaledObject> s(NewScaled(12, -3, 7, 300));
    std::ostringstream out;
    cPObjBase::sCmdExpAsc record(&out);
    // The depth becomes leading tabs, two here. The numbers are padded with spaces, and no line
    // end is written by the symbol itself.
    record.depth = 2;
    EXPECT_EQ(s->OnCommand(kCmdExportText, nullptr, &record), 0);
    EXPECT_EQ(out.str(), "\t\tScaled          @  12,   -3 size   7, 300");

    const std::u16string folder = test::MakeTempFolder("scaled_text");
    const std::u16string path = folder + u"line.txt";
    // The text starts at the "@", without the tabs and the class name that an exported line has
    // before it.
    test::WriteFileBytes(path, "@  40,   50 size  -9,  11\n@ 1,2\n");
    cAsciiFile in(path.c_str());
    cPObjBase::sCmdImpAsc imp(&in);
    std::unique_ptr<ScaledObject> back(new ScaledObject);
    EXPECT_EQ(back->ImportText(&imp), 0);
    EXPECT_EQ(back->x, 40);
    EXPECT_EQ(back->y, 50);
    EXPECT_EQ(back->GetSizeWidth(), -9);
    EXPECT_EQ(back->GetSizeHeight(), 11);
    // The import leaves the reader on the line it has read, so the test has to move on to the
    // second line itself.
    in.SkipLine();
    EXPECT_EQ(back->ImportText(&imp), 0);  // no size: the size stays
    EXPECT_EQ(back->x, 1);
    EXPECT_EQ(back->GetSizeWidth(), -9);
}

// ---- Set-up ---------------------------------------------------------------

TEST_F(ScaledTest, TheClassSetUpRecordsTheEditModeOnly) {
    std::unique_ptr<ScaledObject> s(new ScaledObject);
    EditSession().editMode = 0x23;
    EditSession().editFlags = 0x10;
    EXPECT_EQ(s->GetClassSetup(nullptr), nullptr);
    // A scaled symbol has a set-up for the single object but none for its class, although the
    // class calls below share the same record type.
    EXPECT_EQ(s->HasClassSetup(), kFailed);
    EXPECT_EQ(s->HasObjectSetup(), 0);
    ScaledObject::sCmdSetupScaled record;
    EXPECT_EQ(s->GetClassSetup(&record), &record);
    EXPECT_EQ(record.editMode, 0x23);
    EXPECT_EQ(record.editFlags, 0x10);
    // The way back: giving the record to the symbol puts its mode into the shared session.
    record.editMode = 2;
    EXPECT_EQ(s->SetObjectSetup(&record), 0);
    EXPECT_EQ(EditSession().editMode, 2u);
    record.size = 20;  // shorter than a scaled record
    EXPECT_EQ(s->SetClassSetup(&record), kFailed);
    EXPECT_EQ(s->SetClassSetup(nullptr), kFailed);
    // A command record of another type is refused as well, so the record's kind is checked and not
    // just the pointer.
    cPObjBase::sCmdLoaded other;
    EXPECT_EQ(s->SetClassSetup(&other), kFailed);
}

}  // namespace
