// Dots, articulations and the grace-note mark on their own: the dotted
// lengths of notes and rests, the dotted rests and notes that spell a
// length, and the arc factor the grace-note mark keeps for the score file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/memory_binary_file.h"
#include "notation/duration_spelling.h"
#include "tests/notation/catalogue_fixture.h"

namespace {

class Articulations : public test::CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        Build();
    }
    void TearDown() override {
        if (cPObjPoint *mark = cPObjBase::PrototypeById(cNoteGrace::kClassId)) mark->ResetClassData();
        CatalogueTest::TearDown();
    }

    // A new attachment of the class around a new symbol of the other class.
    static std::unique_ptr<AttachedMusicBitMap> Around(int16_t id, int16_t heldId) {
        std::unique_ptr<AttachedMusicBitMap> unit(dynamic_cast<AttachedMusicBitMap *>(cPObjBase::NewById(id)));
        cPObjPoint *held = cPObjBase::NewById(heldId);
        EXPECT_TRUE(unit && unit->InsertChild(held)) << id << " around " << heldId;
        if (!unit || unit->GetChildCount() == 0) delete held;
        return unit;
    }
};

TEST_F(Articulations, DotsLengthenWhatTheyHoldByHalfOrThreeQuarters) {
    const struct {
        int16_t dot, held;
        int32_t duration;
    } cases[] = {
        {ArticDotObject::kClassId, Note14::kClassId, 720},     {ArticDblDotObject::kClassId, Note14::kClassId, 840},
        {ArticDotObject::kClassId, Note12Up::kClassId, 1440},  {ArticDblDotObject::kClassId, Note11::kClassId, 3360},
        {ArticDotObject::kClassId, Note164::kClassId, 45},     {ArticDblDotObject::kClassId, Note164Up::kClassId, 52},
        {ArticDotObject::kClassId, Rest18::kClassId, 360},     {ArticDblDotObject::kClassId, Rest12::kClassId, 1680},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.dot) + " around " + std::to_string(c.held));
        auto dot = Around(c.dot, c.held);
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->GetDurationTicks(), c.duration);
        EXPECT_EQ(dot->GetTimeStep(), c.duration);
        // The undotted length of what it holds.
        EXPECT_EQ(dot->GetBaseDuration(), dot->GetChild(0)->GetDurationTicks());
        // An articulation around the dot answers the dotted length.
        auto accent = std::unique_ptr<AttachedMusicBitMap>(
            dynamic_cast<AttachedMusicBitMap *>(cPObjBase::NewById(ArticFermataObject::kClassId)));
        ASSERT_TRUE(accent->InsertChild(dot.get()));
        cPObjPoint *inside = dot.release();
        EXPECT_EQ(accent->GetDurationTicks(), c.duration);
        EXPECT_EQ(inside->FindOwner(0, 0), accent.get());
    }
}

TEST_F(Articulations, TheSpelledLengthsComeBackWhole) {
    for (int32_t ticks : {720, 840, 1440, 1680, 2880, 360, 90, 105}) {
        SCOPED_TRACE(ticks);
        std::unique_ptr<cPObjPoint> rest(cMusicBase::RestForDuration(ticks));
        std::unique_ptr<cPObjPoint> note(cMusicBase::NoteForDuration(ticks));
        ASSERT_NE(rest, nullptr);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(rest->GetDurationTicks(), ticks);
        EXPECT_EQ(note->GetDurationTicks(), ticks);
        EXPECT_TRUE(rest->GetTypeFlags(0) & kTypeDot);
        EXPECT_TRUE(rest->GetTypeFlags(0) & kTypeRest);
    }
}

TEST_F(Articulations, TheGraceNoteMarkKeepsTheArcFactorItWasReadWith) {
    cPObjPoint *prototype = cPObjBase::PrototypeById(cNoteGrace::kClassId);
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->GetClassDataSize(), 4);
    EXPECT_EQ(cNoteGrace::GetArcFactor(), 1.25f);
    // 1.25 as a little-endian float.
    {
        cMemoryBinaryFile out(u"mem", "", cBinaryFileBase::kWrite);
        prototype->SaveClassData(&out);
        EXPECT_EQ(out.Bytes(), std::string("\x00\x00\xA0\x3F", 4));
    }
    // Whatever a file brings, even no number, is written back as read.
    const std::string nan("\x01\x00\xC0\x7F", 4);
    cMemoryBinaryFile in(u"mem", nan);
    EXPECT_EQ(prototype->LoadClassData(&in, 4), 0);
    EXPECT_NE(cNoteGrace::GetArcFactor(), cNoteGrace::GetArcFactor());
    cMemoryBinaryFile again(u"mem", "", cBinaryFileBase::kWrite);
    prototype->SaveClassData(&again);
    EXPECT_EQ(again.Bytes(), nan);
    // Too short a record is not read; a new score starts from 1.25 again.
    cMemoryBinaryFile shortRecord(u"mem", std::string("\x00\x00", 2));
    EXPECT_LT(prototype->LoadClassData(&shortRecord, 2), 0);
    EXPECT_EQ(shortRecord.GetPosition(), 0u);
    prototype->ResetClassData();
    EXPECT_EQ(cNoteGrace::GetArcFactor(), 1.25f);

    // The mark takes notes only and sits on them.
    auto mark = Around(cNoteGrace::kClassId, Note18::kClassId);
    EXPECT_EQ(mark->OffsetX(), 0);
    EXPECT_EQ(mark->OffsetY(), 0);
    EXPECT_EQ(mark->GetTypeFlags(0), uint32_t(kTypeOrnament | kTypeNote));
    EXPECT_EQ(mark->GetHitTestFlags(), 2u);
    EXPECT_EQ(mark->GetDurationTicks(), 240);
    std::unique_ptr<cPObjPoint> rest(cPObjBase::NewById(Rest14::kClassId));
    auto *markPrototype = dynamic_cast<cPObjOwnBase *>(prototype);
    EXPECT_EQ(markPrototype->AcceptsChild(rest.get(), kAcceptByTool), nullptr);
}

}  // namespace
