// Dynamics and slurs on their own: the glyph marks' naming, glyphs and
// drag; the hairpins' minimum size, handles and lines; the free slur's
// height limits, its shared arc as moved, resized and drawn, and its arc
// factor as class data of both file forms, damaged factors included.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "foundation/ascii_file.h"
#include "foundation/circle_arc.h"
#include "foundation/memory_binary_file.h"
#include "tests/notation/catalogue_fixture.h"
#include "ui/graph_dvc.h"

namespace {

class Dynamics : public test::CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        Build();
        ArticSlur::SetArcFactor(ArticSlur::kDefaultArcFactor);
        savedMode = EditSession().editMode;
    }
    void TearDown() override {
        EditSession().editMode = savedMode;
        ArticSlur::SetArcFactor(ArticSlur::kDefaultArcFactor);
        CatalogueTest::TearDown();
    }

    template <class T>
    static std::unique_ptr<T> Make(int16_t id, int32_t px = 100, int32_t py = 50) {
        std::unique_ptr<T> made(dynamic_cast<T *>(cPObjBase::NewById(id)));
        if (made) made->SetPosition(px, py);
        return made;
    }

    // A slur from (100, 50) of the given size.
    static std::unique_ptr<ArticSlur> Slur(int32_t w, int32_t h) {
        auto slur = Make<ArticSlur>(ArticSlur::kClassId);
        slur->SetSize(w, h);
        return slur;
    }

    // The slur's class data as a file would hold it: the four bytes of the
    // float, stated as `size` bytes.
    static void LoadFactorBits(uint32_t bits, int32_t size = 4) {
        std::string bytes(4, '\0');
        for (int i = 0; i < 4; ++i) bytes[i] = char(uint8_t(bits >> (8 * i)));
        cMemoryBinaryFile file(u"factor", bytes);
        EXPECT_EQ(cPObjBase::PrototypeById(ArticSlur::kClassId)->LoadClassData(&file, size), 0);
    }
    static void LoadFactor(float factor) {
        uint32_t bits = 0;
        std::memcpy(&bits, &factor, 4);
        LoadFactorBits(bits);
    }
    static tStatus ImportFactor(const std::string &line) {
        cAsciiFile in(line.data(), line.size());
        return cPObjBase::PrototypeById(ArticSlur::kClassId)->ImportClassData(in, sClassLineNumbers());
    }

    // The heights a slur of the width takes: the lowest and highest that a
    // resize from 0 reaches, one step past each refused.
    struct sReach {
        int32_t lowest, highest;
    };
    static sReach HeightReach(int32_t w) {
        auto slur = Slur(w, 0);
        const int32_t top = slur->GetMaxHeight(), bottom = slur->GetMinHeight();
        slur->ResizeBy(0, top);
        EXPECT_EQ(slur->GetSizeHeight(), top);
        slur->ResizeBy(0, 1);
        EXPECT_EQ(slur->GetSizeHeight(), top) << "a height past the limit is refused";
        slur->ResizeBy(0, -top);
        slur->ResizeBy(0, bottom);
        EXPECT_EQ(slur->GetSizeHeight(), bottom);
        slur->ResizeBy(0, -1);
        EXPECT_EQ(slur->GetSizeHeight(), bottom);
        return {bottom, top};
    }

    uint32_t savedMode = 0;
};

// ---- glyph marks ---------------------------------------------------------------

struct sDynamicGlyphCase {
    int16_t id;
    const char16_t *name;
    char16_t glyph;
};
const sDynamicGlyphCase kGlyphMarks[] = {
    {DynamicMF::kClassId, u"DynamicMF", 0xD1B8},   {DynamicF::kClassId, u"DynamicF", 0xD1B9},
    {DynamicFF::kClassId, u"DynamicFF", 0xD1BA},   {DynamicFFF::kClassId, u"DynamicFFF", 0xD1BB},
    {DynamicMP::kClassId, u"DynamicMP", 0xD1B7},   {DynamicP::kClassId, u"DynamicP", 0xD1B6},
    {DynamicPP::kClassId, u"DynamicPP", 0xD1B5},   {DynamicPPP::kClassId, u"DynamicPPP", 0xD1B4},
    {DynamicSf::kClassId, u"DynamicSf", 0xD1BE},   {DynamicFz::kClassId, u"DynamicFz", 0xD1BF},
    {Simile1::kClassId, u"Simile1", 0xD16C},       {TextPedal::kClassId, u"TextPedal", 0xD1FC},
    {TextPedalUp::kClassId, u"TextPedalUp", 0xD1FD}, {Text8va::kClassId, u"Text8va", 0xD184},
    {Text8vb::kClassId, u"Text8vb", 0xD185},
};

TEST_F(Dynamics, MarksHaveNoDurationPitchOrTypeBits) {
    struct sCase {
        int16_t id;
        const char16_t *name;
        int32_t helpTopic;
    };
    std::vector<sCase> cases;
    for (const sDynamicGlyphCase &g : kGlyphMarks) cases.push_back({g.id, g.name, 1021});
    cases.push_back({DynamicCres::kClassId, u"Crescendo", 1021});
    cases.push_back({DynamicDim::kClassId, u"Diminuendo", 1021});
    cases.push_back({ArticSlur::kClassId, u"Slur", 0});
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.id);
        auto mark = Make<cPObjPoint>(c.id);
        ASSERT_TRUE(mark);
        EXPECT_EQ(std::u16string(mark->GetTypeName()), c.name);
        EXPECT_EQ(mark->GetTypeFlags(c.id), uint32_t(kTypeIdMatch));
        EXPECT_EQ(mark->GetHelpTopic(), c.helpTopic);
        EXPECT_EQ(mark->GetDurationTicks(), 0);
        EXPECT_TRUE(mark->GetMidiPitch().IsNone());
        std::unique_ptr<cPObjPoint> copy(mark->NewSameClass());
        EXPECT_EQ(copy->GetTypeId(), c.id);
    }
}

#if !defined(_WIN32)
TEST_F(Dynamics, EachMarkDrawsTheGlyphOfItsClass) {
    for (const sDynamicGlyphCase &c : kGlyphMarks) {
        SCOPED_TRACE(c.id);
        auto mark = Make<cPObjPoint>(c.id, 140, 60);
        window->ClearRecords();
        mark->Draw();
        ASSERT_EQ(window->Records().size(), 1u);
        const sDrawRecord &drawn = window->Records()[0];
        EXPECT_EQ(drawn.op, "DrawChars");
        EXPECT_EQ(drawn.text, std::u16string(1, c.glyph));
        EXPECT_EQ(drawn.args[0], 140);
        EXPECT_EQ(drawn.args[1], 60);
    }
}
#endif

// A rest moves only sideways outside the resize mode; a dynamic mark turns
// the mode to resize when it is taken, so it follows the mouse both ways,
// and the mode stays so after the drag.
TEST_F(Dynamics, ADraggedMarkFollowsTheMouseUpAndDown) {
    auto rest = Make<cPObjPoint>(Rest14::kClassId, 100, 50);
    EditSession().editMode = kEditMove | 0x100;
    rest->BeginDrag(102, 52, kHitMove);
    rest->MoveBy(10, -20);
    EXPECT_EQ(rest->GetY(), 50);

    for (int16_t id : {DynamicPP::kClassId, DynamicF::kClassId, Text8va::kClassId}) {
        SCOPED_TRACE(id);
        auto mark = Make<cPObjPoint>(id, 100, 50);
        EditSession().editMode = kEditMove | 0x100;
        mark->BeginDrag(102, 52, kHitMove);
        EXPECT_EQ(EditSession().editMode, uint32_t(kEditResize | 0x100)) << "only the low four bits change";
        mark->MoveBy(10, -20);
        EXPECT_EQ(mark->GetX(), 110);
        EXPECT_EQ(mark->GetY(), 30);
        mark->EndDrag();
        EXPECT_EQ(EditSession().editMode & kEditModeMask, uint32_t(kEditResize));
    }
}

// ---- hairpins ------------------------------------------------------------------

TEST_F(Dynamics, AHairpinIsNeverSmallerThanTenByFive) {
    for (int16_t id : {DynamicCres::kClassId, DynamicDim::kClassId}) {
        SCOPED_TRACE(id);
        auto pin = Make<DynamicCres>(id);
        ASSERT_TRUE(pin);
        EXPECT_EQ(pin->GetSizeWidth(), 10);
        EXPECT_EQ(pin->GetSizeHeight(), 5);
        // Resizing below the minimum is refused; above it is taken.
        pin->ResizeBy(-1, -1);
        EXPECT_EQ(pin->GetSizeWidth(), 10);
        EXPECT_EQ(pin->GetSizeHeight(), 5);
        pin->ResizeBy(-30, 0);
        EXPECT_EQ(pin->GetSizeWidth(), 10);
        pin->ResizeBy(25, 3);
        EXPECT_EQ(pin->GetSizeWidth(), 35);
        EXPECT_EQ(pin->GetSizeHeight(), 8);
        pin->ResizeBy(-25, -3);
        EXPECT_EQ(pin->GetSizeWidth(), 10);
        EXPECT_EQ(pin->GetSizeHeight(), 5);
        // A size read from a file, or a block scaled small, keeps it too.
        pin->SetSize(3, -40);
        EXPECT_EQ(pin->GetSizeWidth(), 10);
        EXPECT_EQ(pin->GetSizeHeight(), 5);
        pin->SetSize(40, 12);
        cPObjPoint::cBlockPoint node(nullptr, pin.get(), true);
        pin->ScaleTo(&node, 0, 0, 0, 0, 100, 100, 10, 10);
        EXPECT_EQ(pin->GetSizeWidth(), 10);
        EXPECT_EQ(pin->GetSizeHeight(), 5);
    }
}

TEST_F(Dynamics, AHairpinIsTakenAtItsPointWhenMovedAndAtItsFarEdgeOtherwise) {
    auto cres = Make<DynamicCres>(DynamicCres::kClassId, 100, 50);
    auto dim = Make<DynamicCres>(DynamicDim::kClassId, 100, 50);
    cres->SetSize(30, 9);
    dim->SetSize(30, 9);
    struct sCase {
        uint32_t mode;
        int32_t cresX, cresY, dimY;
    };
    // The crescendo asks for the whole word 2; the handle x is the scaled
    // object's.
    const sCase cases[] = {{kEditMove, 100, 54, 54},
                           {kEditMove | 0x100, 100, 58, 54},
                           {kEditResize, 129, 58, 54},
                           {kEditResize | 0x20, 129, 58, 54}};
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.mode);
        EditSession().editMode = c.mode;
        EXPECT_EQ(cres->GetHandleX(), c.cresX);
        EXPECT_EQ(cres->GetHandleY(), c.cresY);
        EXPECT_EQ(dim->GetHandleY(), c.dimY);
    }
}

#if !defined(_WIN32)
// The lines as recorded: the crescendo's meet at its left, the
// diminuendo's at its right, both at the middle row (half the height).
TEST_F(Dynamics, HairpinsDrawTwoLinesMeetingAtTheirPoint) {
    auto lines = [this](cPObjPoint &pin) {
        window->ClearRecords();
        pin.Draw();
        std::ostringstream out;
        for (const sDrawRecord &r : window->Records()) {
            out << r.op;
            for (int32_t a : r.args) out << " " << a;
            out << ";";
        }
        return out.str();
    };
    auto cres = Make<DynamicCres>(DynamicCres::kClassId, 100, 50);
    EXPECT_EQ(lines(*cres), "DrawLine 100 52 109 50;DrawLine 100 52 109 54;");
    // Dragging its right edge further lengthens both lines from the point,
    // and opens them as the length asks, the point staying on its line.
    EditSession().editMode = kEditResize;
    cres->MoveBy(20, 0);
    EXPECT_EQ(lines(*cres), "DrawLine 100 52 129 49;DrawLine 100 52 129 55;");

    auto dim = Make<DynamicCres>(DynamicDim::kClassId, 100, 50);
    dim->SetSize(40, 11);
    EXPECT_EQ(lines(*dim), "DrawLine 100 50 139 55;DrawLine 100 60 139 55;");

    // A spent draw budget draws nothing.
    gDrawBudget = 0;
    EXPECT_EQ(lines(*dim), "");
    gDrawBudget = 0xFFFFFFFF;
}
// Pulled out flat to 110 units, a hairpin opens to its full width: two
// straight lines from the point to the open end's corners, whichever way
// it opens, and in steps of any size.
TEST_F(Dynamics, AHairpinPulledOutLongOpensToItsFullWidth) {
    EditSession().editMode = kEditResize;
    for (int16_t id : {DynamicCres::kClassId, DynamicDim::kClassId})
        for (int32_t steps : {1, 4, 100}) {
            SCOPED_TRACE(std::to_string(id) + " in " + std::to_string(steps));
            auto pin = Make<DynamicCres>(id, 100, 50);
            const int32_t point = 50 + pin->GetSizeHeight() / 2;
            for (int32_t i = 0; i < steps; ++i) pin->MoveBy(100 / steps, 0);
            EXPECT_EQ(pin->GetSizeWidth(), 110);
            EXPECT_EQ(pin->GetSizeHeight(), DynamicCres::kFullOpening);
            window->ClearRecords();
            pin->Draw();
            std::vector<std::vector<int32_t>> drawn;
            for (const sDrawRecord &r : window->Records()) {
                EXPECT_EQ(r.op, "DrawLine");
                drawn.push_back(r.args);
            }
            ASSERT_EQ(drawn.size(), 2u) << "two straight lines";
            const bool cres = id == DynamicCres::kClassId;
            const int32_t pointX = cres ? 100 : 209, openX = cres ? 209 : 100;
            for (const std::vector<int32_t> &l : drawn) {
                // Each line joins the point to a corner of the open end.
                const bool fromPoint = l[0] == pointX;
                const int32_t px = fromPoint ? l[0] : l[2], py = fromPoint ? l[1] : l[3];
                const int32_t ox = fromPoint ? l[2] : l[0], oy = fromPoint ? l[3] : l[1];
                EXPECT_EQ(px, pointX);
                EXPECT_LE(std::abs(py - point), 1);
                EXPECT_EQ(ox, openX);
                EXPECT_GE(std::abs(oy - py), DynamicCres::kFullOpening / 2 - 1);
            }
            // The open end spans the full opening.
            const int32_t a = drawn[0][drawn[0][0] == openX ? 1 : 3], b = drawn[1][drawn[1][0] == openX ? 1 : 3];
            EXPECT_EQ(std::abs(a - b), DynamicCres::kFullOpening - 1);
        }
    // Shortened again it keeps its opening: only pulling out opens it.
    auto pin = Make<DynamicCres>(DynamicCres::kClassId, 100, 50);
    pin->MoveBy(100, 0);
    pin->MoveBy(-60, 0);
    EXPECT_EQ(pin->GetSizeHeight(), DynamicCres::kFullOpening);
}

#endif

// ---- the free slur ---------------------------------------------------------------

TEST_F(Dynamics, ANinetyWideSlurRisesOrFallsBySeventyFiveAtMost) {
    auto slur = Make<ArticSlur>(ArticSlur::kClassId);
    EXPECT_EQ(slur->GetSizeWidth(), 5);
    EXPECT_EQ(slur->GetSizeHeight(), 0);
    struct sCase {
        int32_t width;
        float factor;
        int32_t lowest, highest;
    };
    const sCase cases[] = {
        {90, 1.25f, -75, 75},  {10, 1.25f, -8, 8},  {7, 1.25f, -5, 5},  // 5.83 truncates toward zero
        {90, 2.0f, -120, 120}, {90, 0.5f, -30, 30}, {5, 1.25f, -4, 4},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.width);
        SCOPED_TRACE(c.factor);
        ArticSlur::SetArcFactor(c.factor);
        const sReach reach = HeightReach(c.width);
        EXPECT_EQ(reach.lowest, c.lowest);
        EXPECT_EQ(reach.highest, c.highest);
    }
    // No slur is narrower than 5.
    auto narrow = Slur(6, 0);
    narrow->ResizeBy(-1, 0);
    EXPECT_EQ(narrow->GetSizeWidth(), 5);
    narrow->ResizeBy(-1, 0);
    EXPECT_EQ(narrow->GetSizeWidth(), 5);
}

// The arc follows the slur whenever it is asked: moved, the whole arc
// shifts and keeps its radius; resized, only the end point moves.
TEST_F(Dynamics, MovingASlurKeepsItsShapeAndResizingMovesOnlyItsEnd) {
    auto slur = Slur(90, 20);
    const cCircleArc before = slur->PrepareArc();
    const int32_t left = slur->GetLeft(), top = slur->GetTop(), right = slur->GetRight(), bottom = slur->GetBottom();
    ASSERT_GT(before.radius, 0);

    EditSession().editMode = kEditMove;
    slur->MoveBy(37, -12);
    EXPECT_EQ(slur->GetX(), 137);
    EXPECT_EQ(slur->GetY(), 38);
    EXPECT_EQ(slur->GetSizeWidth(), 90);
    EXPECT_EQ(slur->GetSizeHeight(), 20);
    const cCircleArc moved = slur->PrepareArc();
    EXPECT_EQ(moved.radius, before.radius);
    EXPECT_EQ(moved.x, before.x + 37);
    EXPECT_EQ(moved.y, before.y - 12);
    EXPECT_EQ(slur->GetLeft(), left + 37);
    EXPECT_EQ(slur->GetTop(), top - 12);
    EXPECT_EQ(slur->GetRight(), right + 37);
    EXPECT_EQ(slur->GetBottom(), bottom - 12);
    EXPECT_EQ(slur->GetHandleX(), 137 + 90);
    EXPECT_EQ(slur->GetHandleY(), 38 + 20);

    EditSession().editMode = kEditResize;
    slur->MoveBy(10, 5);
    EXPECT_EQ(slur->GetX(), 137);
    EXPECT_EQ(slur->GetY(), 38);
    const cCircleArc resized = slur->PrepareArc();
    EXPECT_EQ(resized.StartX(), 137);
    EXPECT_EQ(resized.StartY(), 38);
    EXPECT_EQ(resized.EndX(), 137 + 100);
    EXPECT_EQ(resized.EndY(), 38 + 25);
}

// The bounds are the arc's own extremes with room for the pen: a flat slur
// bows below its chord (counter-clockwise from the start on the left).
TEST_F(Dynamics, ASlursBoundsHoldItsArc) {
    auto slur = Slur(90, 0);
    const cCircleArc &arc = slur->PrepareArc();
    EXPECT_EQ(arc.radius, 113);  // 90 x 1.25 rounded
    EXPECT_EQ(slur->GetLeft(), 99);
    EXPECT_EQ(slur->GetRight(), 191);
    EXPECT_EQ(slur->GetTop(), 48);
    EXPECT_EQ(slur->GetBottom(), arc.y + arc.radius + 2);
    EXPECT_GT(slur->GetBottom(), 52);
}

#if !defined(_WIN32)
TEST_F(Dynamics, ASlurDrawsThePartOfItsCircleBetweenItsEnds) {
    auto slur = Slur(90, 30);
    const cCircleArc arc = slur->PrepareArc();
    window->ClearRecords();
    slur->Draw();
    ASSERT_EQ(window->Records().size(), 1u);
    const sDrawRecord &drawn = window->Records()[0];
    EXPECT_EQ(drawn.op, "DrawArc");
    const int32_t r = arc.radius;
    EXPECT_EQ(drawn.args, (std::vector<int32_t>{arc.x - r, arc.y - r, 2 * r, 2 * r, 100, 50, 190, 80}));
    // The radius is the factor times the chord: sqrt(90^2 + 30^2) x 1.25.
    EXPECT_EQ(r, int32_t(std::sqrt(90.0 * 90 + 30 * 30) * 1.25 + 0.5));

    gDrawBudget = 0;
    window->ClearRecords();
    slur->Draw();
    EXPECT_TRUE(window->Records().empty());
    gDrawBudget = 0xFFFFFFFF;
}
#endif

// ---- the arc factor as class data ------------------------------------------------

TEST_F(Dynamics, TheArcFactorIsStoredAsFourBytesAndAsANumber) {
    cPObjPoint *prototype = cPObjBase::PrototypeById(ArticSlur::kClassId);
    ArticSlur::SetArcFactor(1.75f);
    EXPECT_EQ(prototype->GetClassDataSize(), 4);
    cMemoryBinaryFile out(u"out", "", cBinaryFileBase::kWrite);
    prototype->SaveClassData(&out);
    EXPECT_EQ(out.Bytes(), std::string("\x00\x00\xE0\x3F", 4));  // 1.75f, little-endian
    std::ostringstream line;
    prototype->ExportClassData(line);
    EXPECT_EQ(line.str(), " = 1.75");

    ArticSlur::SetArcFactor(1.25f);
    LoadFactorBits(0x3FE00000u);
    EXPECT_EQ(ArticSlur::GetArcFactor(), 1.75f);
    ArticSlur::SetArcFactor(1.25f);
    EXPECT_EQ(ImportFactor("= 1.75\n"), 0);
    EXPECT_EQ(ArticSlur::GetArcFactor(), 1.75f);
    // A factor that does not print short comes back the same.
    ArticSlur::SetArcFactor(1.1f);
    line.str("");
    prototype->ExportClassData(line);
    ArticSlur::SetArcFactor(2.0f);
    EXPECT_EQ(ImportFactor(line.str().substr(1) + "\n"), 0);
    EXPECT_EQ(ArticSlur::GetArcFactor(), 1.1f);

    // Fewer bytes than a float, or no number, leave the factor as it was.
    LoadFactorBits(0x40000000u, 2);
    EXPECT_EQ(ArticSlur::GetArcFactor(), 1.1f);
    EXPECT_LT(ImportFactor("= wide\n"), 0);
    EXPECT_EQ(ArticSlur::GetArcFactor(), 1.1f);
    // A new score starts from the default.
    EXPECT_EQ(prototype->ResetClassData(), 0);
    EXPECT_EQ(ArticSlur::GetArcFactor(), 1.25f);
}

// A factor that is not finite or below 0.5 takes the default 1.25, so a
// 90-wide slur keeps the limits -75..75 and draws with 1.25; a huge one
// holds the limits to the 32-bit range.
TEST_F(Dynamics, ADamagedArcFactorReadFromAFileTakesTheDefault) {
    const float kInf = std::numeric_limits<float>::infinity();
    const float damaged[] = {0.0f, std::nanf(""), kInf, -kInf, 0.49f, -1.25f, -0.0f};
    for (float factor : damaged) {
        SCOPED_TRACE(factor);
        ArticSlur::SetArcFactor(2.0f);
        LoadFactor(factor);
        EXPECT_EQ(ArticSlur::GetArcFactor(), 1.25f);
        const sReach reach = HeightReach(90);
        EXPECT_EQ(reach.lowest, -75);
        EXPECT_EQ(reach.highest, 75);
        EXPECT_EQ(Slur(90, 0)->PrepareArc().radius, 113);
    }
    for (const char *text : {"= nan\n", "= inf\n", "= 0\n", "= -3\n", "= 0.25\n"}) {
        SCOPED_TRACE(text);
        ArticSlur::SetArcFactor(2.0f);
        EXPECT_EQ(ImportFactor(text), 0);
        EXPECT_EQ(ArticSlur::GetArcFactor(), 1.25f);
    }
    // 0.5 itself is whole.
    LoadFactor(0.5f);
    EXPECT_EQ(ArticSlur::GetArcFactor(), 0.5f);

    LoadFactor(1e30f);
    EXPECT_EQ(ArticSlur::GetArcFactor(), 1e30f);
    auto wide = Slur(90, 0);
    EXPECT_EQ(wide->GetMaxHeight(), INT32_MAX);
    EXPECT_EQ(wide->GetMinHeight(), INT32_MIN);
    LoadFactor(std::numeric_limits<float>::max());
    auto widest = Slur(INT32_MAX, 0);
    EXPECT_EQ(widest->GetMaxHeight(), INT32_MAX);
    EXPECT_EQ(widest->GetMinHeight(), INT32_MIN);
}

// Freeing the class data deletes the shared arc; the next slur asked makes
// it again.
TEST_F(Dynamics, TheSharedArcComesBackAfterTheClassDataIsFreed) {
    auto slur = Slur(90, 0);
    EXPECT_EQ(slur->PrepareArc().radius, 113);
    EXPECT_EQ(cPObjBase::PrototypeById(ArticSlur::kClassId)->FreeClassData(), 0);
    EXPECT_EQ(slur->GetRight(), 191);
    EXPECT_EQ(slur->PrepareArc().radius, 113);
}

}  // namespace
