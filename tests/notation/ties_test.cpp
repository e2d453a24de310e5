// Ties on their own: the class's naming, what a new tie takes from the
// class, the arc factor as class data of both file forms, the tie's own
// fields at the head of its record and at the end of its text line
// (placements the arc does not know read as opposite the stem, files from
// before the placement was stored get that one), and the shared arc that
// the class data frees.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "document/music_commands.h"
#include "foundation/ascii_file.h"
#include "foundation/circle_arc.h"
#include "foundation/memory_binary_file.h"
#include "platform/version_word.h"
#include "tests/notation/catalogue_fixture.h"

namespace {

class Ties : public test::CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        Build();
        keptVersion = gFileVersion;
    }
    void TearDown() override {
        gFileVersion = keptVersion;
        cTieBeg::SetPlacementDefault(cTieBeg::kDefaultPlacement);
        Prototype()->ResetClassData();
        CatalogueTest::TearDown();
    }
    static cPObjPoint *Prototype() { return cPObjBase::PrototypeById(cTieBeg::kClassId); }
    static std::unique_ptr<cTieBeg> NewTie() {
        return std::unique_ptr<cTieBeg>(dynamic_cast<cTieBeg *>(cPObjBase::NewById(cTieBeg::kClassId)));
    }
    // A lone tie's record, written under the version word.
    static std::string Record(cTieBeg &tie, uint32_t version) {
        gFileVersion = version;
        cMemoryBinaryFile out(u"out", "", cBinaryFileBase::kWrite);
        cPObjBase::sCmdFileSave save(&out);
        EXPECT_EQ(tie.SaveBinary(&save), 0);
        return out.Bytes();
    }
    static tStatus Load(cTieBeg &tie, const std::string &bytes, uint32_t version, uint16_t size) {
        gFileVersion = version;
        cMemoryBinaryFile in(u"in", bytes);
        return tie.LoadBinary(&in, size);
    }
    uint32_t keptVersion = 0;
};

TEST_F(Ties, TheBeginAndTheEndAreNamedAndAnswerForTies) {
    auto tie = NewTie();
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(std::u16string(tie->GetTypeName()), u"TieSlur");
    EXPECT_EQ(tie->GetHelpTopic(), 1051);
    EXPECT_EQ(tie->GetTypeFlags(0), uint32_t(kTypeTie));
    EXPECT_EQ(tie->GetLinkTypeId(), cTieEnd::kClassId);
    std::unique_ptr<cDblEndLink> end(tie->NewLink());
    ASSERT_NE(dynamic_cast<cTieEnd *>(end.get()), nullptr);
    EXPECT_EQ(std::u16string(end->GetTypeName()), u"Tied");
    EXPECT_EQ(end->GetHelpTopic(), 1051);
    EXPECT_EQ(end->GetTypeFlags(0), uint32_t(kTypeTie));
    // Without a note neither sounds nor takes time.
    EXPECT_EQ(tie->GetDurationTicks(), 0);
    EXPECT_EQ(tie->GetTimeStep(), 0);
    EXPECT_EQ(end->GetTimeStep(), 0);
}

TEST_F(Ties, ANewTieTakesTheClassPlacementAndFactor) {
    for (uint8_t placement : {cTieBeg::kAbove, cTieBeg::kOppositeStem, cTieBeg::kBelow}) {
        cTieBeg::SetPlacementDefault(placement);
        EXPECT_EQ(NewTie()->GetPlacement(), placement);
    }
    cTieBeg::SetPlacementDefault(5);
    EXPECT_EQ(cTieBeg::GetPlacementDefault(), cTieBeg::kOppositeStem);
    EXPECT_EQ(NewTie()->GetArcFactor(), 1.25f);
    // A copy keeps the placement of the tie it was made from.
    cTieBeg::SetPlacementDefault(cTieBeg::kBelow);
    auto tie = NewTie();
    cTieBeg::SetPlacementDefault(cTieBeg::kAbove);
    auto copy = NewTie();
    copy->CopyFrom(*tie);
    EXPECT_EQ(copy->GetPlacement(), cTieBeg::kBelow);
}

TEST_F(Ties, TheArcFactorIsTheClassDataOfBothForms) {
    cPObjPoint *prototype = Prototype();
    EXPECT_EQ(prototype->GetClassDataSize(), 4);
    cMemoryBinaryFile out(u"out", "", cBinaryFileBase::kWrite);
    prototype->SaveClassData(&out);
    EXPECT_EQ(out.Bytes(), std::string("\x00\x00\xA0\x3F", 4));  // 1.25f, little-endian
    // The text line carries the serial counter first.
    std::ostringstream line;
    prototype->ExportClassData(line);
    EXPECT_EQ(line.str(), " = " + std::to_string(gDblEndSerial) + ", 1.25");

    cMemoryBinaryFile in(u"in", std::string("\x00\x00\xE0\x3F", 4));
    EXPECT_EQ(prototype->LoadClassData(&in, 4), 0);
    EXPECT_EQ(cTieBeg::GetArcFactorDefault(), 1.75f);
    EXPECT_EQ(NewTie()->GetArcFactor(), 1.75f);
    // Short data leaves it.
    cMemoryBinaryFile shortData(u"short", std::string("\x00\x00", 2));
    EXPECT_EQ(prototype->LoadClassData(&shortData, 2), 0);
    EXPECT_EQ(cTieBeg::GetArcFactorDefault(), 1.75f);

    const std::string text = "= 12, 2.5\n";
    cAsciiFile reader(text.data(), text.size());
    EXPECT_EQ(prototype->ImportClassData(reader, sClassLineNumbers()), 0);
    EXPECT_EQ(cTieBeg::GetArcFactorDefault(), 2.5f);
    const std::string bad = "= 12, wide\n";
    cAsciiFile badReader(bad.data(), bad.size());
    EXPECT_LT(prototype->ImportClassData(badReader, sClassLineNumbers()), 0);
    EXPECT_EQ(cTieBeg::GetArcFactorDefault(), 2.5f);
    // A new score starts from the default.
    prototype->ResetClassData();
    EXPECT_EQ(cTieBeg::GetArcFactorDefault(), 1.25f);
}

// The tie's factor and placement lead its record; older files have no
// placement byte, and a placement the arc does not know reads as opposite
// the stem.
TEST_F(Ties, TheRecordStartsWithFactorAndPlacement) {
    const uint32_t now = 0x20C0500;
    cTieBeg::SetPlacementDefault(cTieBeg::kBelow);
    auto tie = NewTie();
    const std::string bytes = Record(*tie, now);
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(bytes.substr(0, 5), std::string("\x00\x00\xA0\x3F\x02", 5));
    EXPECT_EQ(tie->DataSize(), bytes.size());

    struct sCase {
        const char *what;
        uint32_t version;
        char stored;  // 0: no placement byte
        uint8_t placement;
    } cases[] = {
        {"above", now, 0, cTieBeg::kAbove},
        {"below", now, 2, cTieBeg::kBelow},
        {"unknown", now, 7, cTieBeg::kOppositeStem},
        {"before the placement", cTieBeg::kVersionPlacement - 0x100, -1, cTieBeg::kOppositeStem},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::string record = Record(*tie, c.version);
        if (c.stored < 0)
            record.erase(4, 1);
        else
            record[4] = c.stored;
        cTieBeg::SetPlacementDefault(cTieBeg::kBelow);
        auto loaded = NewTie();
        ASSERT_EQ(Load(*loaded, record, c.version, uint16_t(record.size())), 0);
        EXPECT_EQ(loaded->GetPlacement(), c.placement);
        EXPECT_EQ(loaded->GetArcFactor(), 1.25f);
    }
    // A record too short for the tie's own fields is refused.
    auto cut = NewTie();
    EXPECT_LT(Load(*cut, bytes.substr(0, 3), now, 3), 0);
}

TEST_F(Ties, TheTextLineEndsWithThePlacement) {
    cTieBeg::SetPlacementDefault(cTieBeg::kAbove);
    auto tie = NewTie();
    std::ostringstream line;
    cPObjBase::sCmdExpAsc out(&line);
    ASSERT_EQ(tie->ExportText(&out), 0);
    const std::string text = line.str();
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.substr(text.size() - 3), ", 0") << text;
}

TEST_F(Ties, TheSharedArcComesBackAfterTheClassDataIsFreed) {
    auto tie = NewTie();
    tie->SetPosition(100, 50);
    tie->ScaledObject::SetSize(40, 0);
    const int32_t right = tie->GetRight();
    EXPECT_EQ(tie->PrepareArc(tie.get()).ArcHeight(), cTieBeg::kArcHeight);
    EXPECT_EQ(Prototype()->FreeClassData(), 0);
    EXPECT_EQ(tie->GetRight(), right);
    EXPECT_EQ(tie->PrepareArc(tie.get()).ArcHeight(), cTieBeg::kArcHeight);
    // Without a note the arc runs from the position to the far corner and
    // bows below, widened for the pen.
    const cCircleArc &arc = tie->PrepareArc(tie.get());
    EXPECT_EQ(arc.StartX(), 100);
    EXPECT_EQ(arc.EndX(), 140);
    EXPECT_EQ(tie->GetLeft(), 99);
    EXPECT_EQ(tie->GetRight(), 141);
    EXPECT_EQ(tie->GetTop(), 48);
    EXPECT_EQ(tie->GetBottom(), 50 + cTieBeg::kArcHeight + 2);
}

}  // namespace
