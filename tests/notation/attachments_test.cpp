// Attachments and accidentals on their own, without a staff: which symbols
// each family takes and how it answers for what it holds, what an empty one
// answers, where its glyph is hit and how a drag changes its offset, the
// alteration and respelling of the accidentals and the pitch they leave in
// the measure.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/notation/catalogue_fixture.h"
#include "ui/graph_dvc.h"

namespace {

class Attachments : public test::CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        Build();
        gMusicState = sMusicState();
    }
    void TearDown() override {
        gMusicState = sMusicState();
        EditSession().editMode = kEditMove;
        CatalogueTest::TearDown();
    }

    template <class T = cPObjPoint>
    static std::unique_ptr<T> Make(int16_t id, int32_t px = 100, int32_t py = 60) {
        cPObjPoint *made = cPObjBase::NewById(id);
        made->SetPosition(px, py);
        return std::unique_ptr<T>(dynamic_cast<T *>(made));
    }

    // A new attachment of the class around the object; it owns it.
    static std::unique_ptr<AttachedMusicBitMap> Around(int16_t id, std::unique_ptr<cPObjPoint> held) {
        auto unit = Make<AttachedMusicBitMap>(id, 0, 0);
        EXPECT_TRUE(unit->InsertChild(held.get())) << id;
        held.release();
        return unit;
    }
};

TEST_F(Attachments, EveryAttachmentIsAUnitWithItsGlyphOffset) {
    const struct {
        int16_t id;
        int32_t offsetX, offsetY;
        uint32_t hitFlags;
    } cases[] = {
        {ArticDotObject::kClassId, 10, 0, 8},     {ArticDblDotObject::kClassId, 10, 0, 8},
        {AccidNaturalObject::kClassId, -10, 0, 8}, {AccidSharpObject::kClassId, -10, 0, 8},
        {AccidDblFlatObject::kClassId, -10, 0, 8}, {ArticAccentObject::kClassId, 0, 5, 8},
        {ArticStacattoObject::kClassId, 0, 5, 8},  {OrnmTurnDownObject::kClassId, 0, 5, 8},
        {ArticFermataUpObject::kClassId, 0, 5, 8},
    };
    for (const auto &c : cases) {
        auto unit = Make<AttachedMusicBitMap>(c.id);
        ASSERT_NE(unit, nullptr) << c.id;
        EXPECT_TRUE(unit->IsUnit()) << c.id;
        EXPECT_EQ(unit->OffsetX(), c.offsetX) << c.id;
        EXPECT_EQ(unit->OffsetY(), c.offsetY) << c.id;
        EXPECT_EQ(unit->GetHitTestFlags(), c.hitFlags) << c.id;
    }
    // The double dot is a dot.
    EXPECT_NE(dynamic_cast<ArticDotObject *>(Make(ArticDblDotObject::kClassId).get()), nullptr);
}

TEST_F(Attachments, AnAttachmentAnswersItsFamilyWithEverythingItHolds) {
    auto sharp = Around(AccidSharpObject::kClassId, Make(Note14::kClassId));
    EXPECT_EQ(sharp->GetTypeFlags(0), uint32_t(kTypeAccidental | kTypeNote));
    EXPECT_EQ(sharp->GetTypeFlags(AccidSharpObject::kClassId), uint32_t(kTypeIdMatch | kTypeAccidental | kTypeNote));
    auto accent = Around(ArticAccentObject::kClassId, std::unique_ptr<cPObjPoint>(sharp.release()));
    EXPECT_EQ(accent->GetTypeFlags(0), uint32_t(kTypeOrnament | kTypeAccidental | kTypeNote));
    // Asked for the sharp's class, the accent answers that it holds one.
    EXPECT_EQ(accent->GetTypeFlags(AccidSharpObject::kClassId) & kTypeIdMatch, uint32_t(kTypeIdMatch));
    // Outwards it stands for the note: its duration, its head, its stem.
    EXPECT_EQ(accent->GetDurationTicks(), 480);
    EXPECT_EQ(accent->GetTimeStep(), 480);
    EXPECT_EQ(accent->GetBaseDuration(), 480);
    auto *inner = dynamic_cast<cPObjOwnBase *>(accent->GetChild(0));
    ASSERT_NE(inner, nullptr);
    auto *note = dynamic_cast<MusicBitMapNote *>(inner->GetChild(0));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(accent->GetHeadTypeId(), note->GetHeadTypeId());
    EXPECT_EQ(accent->GetStemFlipY(), note->GetStemFlipY());
    EXPECT_EQ(accent->GetStemX(0), note->GetStemX(0));
}

// Per prototype and offered symbol: what the mouse test (a tool clicked on
// the symbol) and the insertion test take.
TEST_F(Attachments, EachFamilyTakesItsOwnKindOfSymbol) {
    auto note = Make(Note14::kClassId);
    auto rest = Make(Rest14::kClassId);
    auto chord = Make(NoteChordObject::kClassId);
    auto flatNote = Around(AccidFlatObject::kClassId, Make(Note14::kClassId));
    auto dottedNote = Around(ArticDotObject::kClassId, Make(Note14::kClassId));
    auto accentedNote = Around(ArticAccentObject::kClassId, Make(Note14::kClassId));
    auto dottedRest = Around(ArticDotObject::kClassId, Make(Rest14::kClassId));
    const struct {
        const char *offered;
        cPObjPoint *obj;
        // Taken by sharp, accent, dot, fermata; by tool click, then inserted.
        const char *byTool;
        const char *inserted;
    } cases[] = {
        {"note", note.get(), "SADF", "SADF"},
        {"rest", rest.get(), "--DF", "--DF"},
        {"chord", chord.get(), "----", "----"},
        {"flat around a note", flatNote.get(), "----", "-ADF"},
        {"dot around a note", dottedNote.get(), "----", "SA-F"},
        {"accent around a note", accentedNote.get(), "----", "S-DF"},
        {"dot around a rest", dottedRest.get(), "----", "---F"},
    };
    const int16_t tools[] = {AccidSharpObject::kClassId, ArticAccentObject::kClassId, ArticDotObject::kClassId,
                             ArticFermataObject::kClassId};
    for (const auto &c : cases) {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(std::string(c.offered) + " offered to " + std::to_string(tools[i]));
            auto *prototype = dynamic_cast<cPObjOwnBase *>(cPObjBase::PrototypeById(tools[i]));
            ASSERT_NE(prototype, nullptr);
            EXPECT_EQ(prototype->AcceptsChild(c.obj, kAcceptByTool) == c.obj, c.byTool[i] != '-');
            EXPECT_EQ(prototype->AcceptsChild(c.obj, kAcceptMember) == c.obj, c.inserted[i] != '-');
            EXPECT_EQ(prototype->AcceptsChild(nullptr, kAcceptMember), nullptr);
        }
    }
    // The same class is never put directly around itself; a full one takes
    // nothing more.
    auto sharp = Around(AccidSharpObject::kClassId, Make(Note14::kClassId));
    EXPECT_EQ(sharp->AcceptsChild(note.get(), kAcceptMember), nullptr);
    auto accent = Make<AttachedMusicBitMap>(ArticAccentObject::kClassId);
    EXPECT_EQ(accent->AcceptsChild(accentedNote.get(), kAcceptMember), nullptr);
}

TEST_F(Attachments, ARefusedChildChangesNeitherPositionNorOffsets) {
    auto dot = Make<AttachedMusicBitMap>(ArticDotObject::kClassId, 40, 50);
    auto held = Around(ArticDotObject::kClassId, Make(Note14::kClassId, 70, 80));
    EXPECT_FALSE(dot->InsertChild(held.get()));
    EXPECT_EQ(dot->GetX(), 40);
    EXPECT_EQ(dot->GetY(), 50);
    EXPECT_EQ(dot->OffsetX(), 10);
    EXPECT_EQ(dot->OffsetY(), 0);
    EXPECT_EQ(dot->GetChildCount(), 0);
    EXPECT_EQ(held->FindOwner(0, 0), nullptr);
    // Taken, it moves onto its note.
    auto note = Make(Note14Up::kClassId, 70, 80);
    auto accent = Make<AttachedMusicBitMap>(ArticAccentObject::kClassId, 5, 5);
    EditSession().editMode = kEditMove;
    ASSERT_TRUE(accent->InsertChild(note.get()));
    cPObjPoint *inside = note.release();
    // Taking the note leaves the user's mode: the score window's own tool
    // click asks the attachment and puts the user in Resize mode.
    EXPECT_EQ(EditSession().editMode, uint32_t(kEditMove));
    EXPECT_TRUE(accent->ResizesWhenTakingMember());
    EXPECT_EQ(accent->GetX(), 70);
    EXPECT_EQ(accent->GetY(), 80);
    EXPECT_EQ(accent->OffsetY(), 5);
    EXPECT_EQ(inside->FindOwner(0, 0), accent.get());
}

TEST_F(Attachments, AnEmptyAttachmentAnswersNoPitchAndNoTimeAndDrawsItsGlyph) {
    for (int16_t id : {AccidSharpObject::kClassId, ArticDotObject::kClassId, ArticDblDotObject::kClassId,
                       ArticAccentObject::kClassId, ArticFermataObject::kClassId}) {
        SCOPED_TRACE(id);
        auto empty = Make<AttachedMusicBitMap>(id, 100, 60);
        gMusicState.accidentals.Clear();
        EXPECT_TRUE(empty->GetMidiPitch().IsNone());
        EXPECT_EQ(gMusicState.accidentals.Get(0), sKeyAccidentals::kUnset) << "no alteration remembered";
        EXPECT_EQ(empty->GetDurationTicks(), 0);
        EXPECT_EQ(empty->GetBaseDuration(), 0);
        EXPECT_EQ(empty->GetTimeStep(), 0);
        EXPECT_EQ(empty->GetStemX(0), 100);
        EXPECT_EQ(empty->GetStemFlipY(), 60);
#if !defined(_WIN32)
        window->ClearRecords();
        empty->Draw();
        const std::vector<sDrawRecord> drawn = window->Records();
        // A fermata starts below its place, where it shows the turned glyph.
        const int16_t shown = id == ArticFermataObject::kClassId ? ArticFermataUpObject::kClassId : id;
        auto *glyph = dynamic_cast<cShapeBmpFont *>(cShapeImg::ForClass(shown));
        ASSERT_NE(glyph, nullptr);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].op, "DrawChars");
        EXPECT_EQ(drawn[0].text, std::u16string(1, glyph->GetGlyph()));
        EXPECT_EQ(drawn[0].args[0], 100 + empty->OffsetX());
        EXPECT_EQ(drawn[0].args[1], 60 + empty->OffsetY());
#endif
    }
}

// ---- Hits and drags --------------------------------------------------------------

TEST_F(Attachments, AGlyphIsHitOnItsBoxWidenedToSixUnits) {
    for (int16_t id : {ArticStacattoObject::kClassId, AccidSharpObject::kClassId, ArticDotObject::kClassId}) {
        SCOPED_TRACE(id);
        auto sign = Around(id, Make(Note14::kClassId, 100, 60));
        const int32_t left = sign->GetLeft(), right = sign->GetRight();
        const int32_t top = sign->GetTop(), bottom = sign->GetBottom();
        const int32_t w = right - left + 1, h = bottom - top + 1;
        const int32_t padX = w < 6 ? ((7 - w) & ~1) / 2 : 0, padY = h < 6 ? ((7 - h) & ~1) / 2 : 0;
        const int32_t midX = (left + right) / 2, midY = (top + bottom) / 2;
        EXPECT_NE(sign->HitTest(left - padX, midY), 0);
        EXPECT_EQ(sign->HitTest(left - padX - 1, midY), 0);
        EXPECT_NE(sign->HitTest(midX, bottom + padY), 0);
        EXPECT_EQ(sign->HitTest(midX, bottom + padY + 1), 0);
        // Its note is not the sign; asked for a unit's children, it is.
        const int32_t noteX = 100, noteY = 60;
        if (sign->HitTest(noteX, noteY) == 0) {
            EXPECT_NE(sign->HitTest(noteX, noteY, kHitUnitChildren), 0);
        }
    }
}

TEST_F(Attachments, ADotOrAccidentalIsDraggedOnlySideways) {
    auto dot = Around(ArticDotObject::kClassId, Make(Note14::kClassId, 100, 60));
    cPObjPoint *note = dot->GetChild(0);
    dot->BeginDrag(dot->GetHandleX(), dot->GetHandleY(), PointWindowObject::kDragFirst);
    EXPECT_EQ(EditSession().editMode & kEditModeMask, uint32_t(kEditResize));
    EXPECT_EQ(dot->GetHandleX(), 100 + 10 - 1);
    dot->MoveBy(4, 9);
    EXPECT_EQ(dot->OffsetX(), 14);
    EXPECT_EQ(dot->OffsetY(), 0);
    EXPECT_EQ(note->GetX(), 100);
    EXPECT_EQ(note->GetY(), 60);
    EXPECT_EQ(dot->GetY(), 60);
    // In the move mode note and dot go sideways together.
    EditSession().editMode = kEditMove;
    dot->MoveBy(5, 7);
    EXPECT_EQ(note->GetX(), 105);
    EXPECT_EQ(dot->GetX(), 105);
    EXPECT_EQ(note->GetY(), 60);
    EXPECT_EQ(dot->OffsetX(), 14);

    auto sharp = Around(AccidSharpObject::kClassId, Make(Note14::kClassId, 100, 60));
    EXPECT_EQ(sharp->GetHandleX(), 100 - 10 + 1);
}

TEST_F(Attachments, AnArticulationIsDraggedAwayFromItsNoteOrAlongWithIt) {
    auto staccato = Around(ArticStacattoObject::kClassId, Make(Note14Up::kClassId, 100, 60));
    cPObjPoint *note = staccato->GetChild(0);
    ASSERT_EQ(staccato->OffsetY(), 5);
    staccato->BeginDrag(staccato->GetHandleX(), staccato->GetHandleY(), PointWindowObject::kDragFirst);
    staccato->MoveBy(3, 6);
    EXPECT_EQ(staccato->OffsetY(), 11);
    EXPECT_EQ(staccato->OffsetX(), 0);
    EXPECT_EQ(note->GetX(), 103);
    EXPECT_EQ(staccato->GetX(), 103);
    EXPECT_EQ(note->GetY(), 60);
    EditSession().editMode = kEditMove;
    staccato->MoveBy(-3, 6);
    EXPECT_EQ(note->GetX(), 100);
    EXPECT_EQ(staccato->GetX(), 100);
    EXPECT_EQ(staccato->OffsetY(), 11);
}

// ---- Accidentals -------------------------------------------------------------------

TEST_F(Attachments, AccidentalsAlterAndRespellAsTheirTableSays) {
    const struct {
        int16_t id;
        int32_t alteration;
        int16_t respelled[4];  // for a new key alteration of -1, 0, +1 and 2
    } cases[] = {
        {AccidNaturalObject::kClassId, 0, {79, 79, 82, 79}},
        {AccidSharpObject::kClassId, 1, {79, 80, 82, 80}},
        {AccidFlatObject::kClassId, -1, {83, 81, 79, 81}},
        {AccidDblSharpObject::kClassId, 2, {79, 80, 82, 82}},
        {AccidDblFlatObject::kClassId, -2, {83, 81, 79, 83}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        auto accidental = Make<AccidSharpObject>(c.id);
        ASSERT_NE(accidental, nullptr);
        EXPECT_EQ(accidental->GetAlteration(), c.alteration);
        for (int f = -1; f <= 2; ++f) EXPECT_EQ(accidental->GetRespelledTypeId(f), c.respelled[f + 1]) << f;
        // A note outside a staff is middle C: the accidental's alteration
        // replaces whatever it had, and the measure remembers it for C.
        gMusicState.accidentals.Clear();
        auto around = Around(c.id, Make(Note14::kClassId));
        EXPECT_EQ(around->GetMidiPitch().value, c.alteration);
        EXPECT_EQ(gMusicState.accidentals.Get(35), c.alteration) << "every C of the measure";
    }
}

}  // namespace
