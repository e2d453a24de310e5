// Chord names (their transposition, their drawing with the music font's
// accidentals, the shared font), the music texts' need of a staff and the
// room texts and lines take in the re-spacing pass.  What the texts do on a
// real staff (songbook, Tab, playback marks, alignment) is
// tests/staves/texts_staff_test.cpp's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/music_commands.h"
#include "foundation/ascii_file.h"
#include "tests/notation/catalogue_fixture.h"
#include "tests/test_support.h"
#include "ui/font_table.h"
#include "ui/graph_dvc.h"

namespace {

class TextsTest : public test::CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        Build();
    }

    template <class T>
    std::unique_ptr<T> Make(const char16_t *text, int32_t px = 40, int32_t py = 60) {
        auto obj = std::make_unique<T>();
        obj->SetPosition(px, py);
        obj->SetText(text);
        return obj;
    }

    // A text line of the score's text form read into the symbol.
    static tStatus Import(cPObjBase &obj, const std::string &fields) {
        const std::string line = fields + "\n";
        cAsciiFile in(line.data(), line.size());
        cPObjBase::sCmdImpAsc record(&in);
        return obj.ImportText(&record);
    }
};

// ---- Transposition ------------------------------------------------------------

TEST_F(TextsTest, ChordNamesSpellTheirNewRootAsTheTonicOfItsMajorKey) {
    struct sCase {
        const char16_t *name;
        int32_t semitones;
        const char16_t *moved;
    };
    const sCase cases[] = {
        {u"Am7", 2, u"Bm7"},
        // Five flats up a semitone: seven flats, not B.
        {u"Bb7", 1, u"Cb7"},
        {u"d", 2, u"e"},
        {u"F#m", -1, u"Fm"},
        {u"C", 12, u"C"},
        {u"Ebmaj7", -3, u"Cmaj7"},
        {u"g#dim", 1, u"a" u"dim"},
        // Leading blanks are taken with the root.
        {u"  Dsus4", 2, u"Esus4"},
        // No root: nothing moves.
        {u"N.C.", 2, u"N.C."},
        {u"  .x", 5, u"  .x"},
        {u"", 3, u""},
        {u"H7", 2, u"H7"},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(test::Narrow(c.name));
        EXPECT_EQ(ChordText::Transposed(c.name, c.semitones), c.moved);
        // The command does the same to the symbol and leaves the record's
        // clef and key running.
        auto chord = Make<ChordText>(u"x");
        chord->SetText(c.name);
        const std::u16string before = chord->GetText();
        cMusicBase::sCmdTranspose record(c.semitones);
        record.clef = 102;
        record.key = 105;
        EXPECT_EQ(chord->OnCommand(kCmdTranspose, nullptr, &record), 0);
        EXPECT_EQ(std::u16string(chord->GetText()), *c.name ? std::u16string(c.moved) : before);
        EXPECT_EQ(gMusicState.clef, 102);
        EXPECT_EQ(gMusicState.key, 105);
    }
}

// A chord name read with room for exactly its own text grows as its root is
// spelled longer.
TEST_F(TextsTest, AChordNameReadWithItsOwnLengthKeepsItsWholeNewName) {
    ChordText chord;
    ASSERT_EQ(Import(chord, " @ 10, 20 = 2, \"A7\""), 0);
    ASSERT_EQ(chord.GetCapacity(), 2);
    cMusicBase::sCmdTranspose record(1);
    EXPECT_EQ(chord.OnTranspose(&record), 0);
    EXPECT_EQ(std::u16string(chord.GetText()), u"Bb7");
}

// ---- Drawing --------------------------------------------------------------------

TEST_F(TextsTest, ChordNamesShareOneFontOfTheirOwn) {
    auto a = Make<ChordText>(u"C");
    auto b = Make<ChordText>(u"G7");
    const int16_t font = a->GetFontIndex();
    ASSERT_GE(cFontTable::CheckIndex(uint16_t(font)), 0);
    EXPECT_EQ(window->FindFont(u"Arial", -19, 0), uint16_t(font));
    EXPECT_EQ(b->GetFontIndex(), font);
    EXPECT_EQ(a->GetFontIndexRef(), b->GetFontIndexRef());
    // Not the plain texts' font.
    TextObject plain;
    EXPECT_NE(plain.GetFontIndexRef(), a->GetFontIndexRef());
    const uint16_t other = window->FindFont(u"Courier", -12, 0);
    a->SetFontIndex(int16_t(other));
    EXPECT_EQ(b->GetFontIndex(), int16_t(other));
    EXPECT_NE(plain.GetFontIndex(), int16_t(other));
    // A new score looks it up again.
    a->ResetClassData();
    EXPECT_EQ(b->GetFontIndex(), font);

    // The class's font dialog shows and sets the chord names' font.
    const int16_t plainFont = plain.GetFontIndex();
    std::unique_ptr<sCommandPrm> setup(a->GetClassSetup(nullptr));
    auto *chosen = dynamic_cast<TextObject::sCmdSetupText *>(setup.get());
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->fontIndex, font);
    chosen->fontIndex = int16_t(other);
    EXPECT_EQ(a->SetClassSetup(chosen), 0);
    EXPECT_EQ(b->GetFontIndex(), int16_t(other));
    EXPECT_EQ(plain.GetFontIndex(), plainFont);
    cMusicBase::sCmdTranspose wrong;
    EXPECT_LT(a->SetClassSetup(&wrong), 0);
    EXPECT_EQ(b->GetFontIndex(), int16_t(other));
}

#if !defined(_WIN32)
TEST_F(TextsTest, ARootWithASharpOrFlatDrawsTheMusicFontsAccidental) {
    struct sCase {
        const char16_t *name;
        int16_t accidental;  // class id of the glyph drawn, 0 none
        const char16_t *rest;
    };
    const sCase cases[] = {
        {u"F#m", AccidSharpObject::kClassId, u"m"},
        {u"Bb7", AccidFlatObject::kClassId, u"7"},
        {u"Eb", AccidFlatObject::kClassId, nullptr},
        {u"Am7", 0, u"Am7"},
        {u"N.C.", 0, u"N.C."},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(test::Narrow(c.name));
        auto chord = Make<ChordText>(c.name, 40, 60);
        const uint16_t font = uint16_t(chord->GetFontIndex());
        window->ClearRecords();
        gDrawBudget = 100;
        chord->Draw();
        std::vector<sDrawRecord> chars;
        for (const sDrawRecord &r : window->Records())
            if (r.op == "DrawChars") chars.push_back(r);
        if (!c.accidental) {
            ASSERT_EQ(chars.size(), 1u);
            EXPECT_EQ(chars[0].text, c.rest);
            EXPECT_EQ(chars[0].font, font);
            EXPECT_EQ(chars[0].args, (std::vector<int32_t>{40, 60}));
            continue;
        }
        cShapeImg *picture = cShapeImg::FindForClass(c.accidental);
        auto *glyph = dynamic_cast<cShapeBmpFont *>(picture);
        ASSERT_NE(glyph, nullptr);
        ASSERT_EQ(chars.size(), c.rest ? 3u : 2u);
        // The root letter in the chord font.
        EXPECT_EQ(chars[0].text, std::u16string(1, c.name[0]));
        EXPECT_EQ(chars[0].font, font);
        EXPECT_EQ(chars[0].args, (std::vector<int32_t>{40, 60}));
        // The glyph 2 right of the letter, at half the cell's top (above
        // the baseline) and 2 lower.
        const int32_t w = window->GetTextWidthN(c.name, 1, font);
        const int32_t cellTop = cFontTable::GetCharBox(font)->y;
        EXPECT_EQ(chars[1].text, std::u16string(1, glyph->GetGlyph()));
        EXPECT_EQ(chars[1].font, gMusicFontIndex);
        EXPECT_EQ(chars[1].args, (std::vector<int32_t>{40 + w + 2, 60 + cellTop / 2 + 2}));
        // The rest after the glyph's right edge and 4 more.
        if (c.rest) {
            EXPECT_EQ(chars[2].text, c.rest);
            EXPECT_EQ(chars[2].font, font);
            EXPECT_EQ(chars[2].args, (std::vector<int32_t>{40 + w + glyph->RightAt(0) + 4, 60}));
        }
    }
}

TEST_F(TextsTest, AnEmptyChordNameOrASpentBudgetDrawsNothing) {
    auto chord = Make<ChordText>(u"C");
    window->ClearRecords();
    gDrawBudget = 0;
    chord->Draw();
    EXPECT_TRUE(window->Records().empty());
    gDrawBudget = 5;
    chord->Draw();
    EXPECT_FALSE(window->Records().empty());
    EXPECT_EQ(gDrawBudget, 4u);
    // An empty name takes no draw of the budget.
    ChordText empty;
    ASSERT_EQ(Import(empty, " @ 0, 0 = 4, \"\""), 0);
    ASSERT_EQ(std::u16string(empty.GetText()), u"");
    window->ClearRecords();
    empty.Draw();
    EXPECT_TRUE(window->Records().empty());
    EXPECT_EQ(gDrawBudget, 4u);
}
#endif

// ---- Songbook ----------------------------------------------------------------------

TEST_F(TextsTest, SyllablesEndingInAHyphenRunOnIntoTheNextOne) {
    cMusicBase::sCmdSongbook record;
    const char16_t *line[] = {u"Hal-", u"le-", u"lu-", u"jah", u"praise"};
    int32_t y = 80;
    std::vector<std::unique_ptr<MusicSing>> syllables;
    for (const char16_t *text : line) syllables.push_back(Make<MusicSing>(text, 10, y++));
    for (auto &syllable : syllables) EXPECT_EQ(syllable->OnCommand(kCmdSongbook, nullptr, &record), 0);
    EXPECT_EQ(record.text, u"Hallelujah praise");
    // The line stands where its first syllable does.
    EXPECT_EQ(record.lineY, 80);
    // An empty syllable adds a blank.
    MusicSing empty;
    ASSERT_EQ(Import(empty, " @ 0, 90 = 4, \"\""), 0);
    empty.OnSongbook(&record);
    syllables.front()->OnSongbook(&record);
    EXPECT_EQ(record.text, u"Hallelujah praise  Hal-");
    EXPECT_EQ(record.lineY, 80);
}

TEST_F(TextsTest, TextLinesJoinTheSongbookTopToBottom) {
    cMusicBase::sCmdSongbook record;
    auto low = Make<MusicText>(u"low", 0, 90);
    auto high = Make<MusicText>(u"high", 0, 10);
    auto middle = Make<MusicText>(u"middle", 0, 50);
    auto alsoHigh = Make<MusicText>(u"also high", 0, 10);
    for (MusicText *text : {low.get(), high.get(), middle.get(), alsoHigh.get()}) text->OnSongbook(&record);
    EXPECT_EQ(record.texts, (std::vector<cPObjBase *>{high.get(), alsoHigh.get(), middle.get(), low.get()}));
    EXPECT_TRUE(record.text.empty());
}

// ---- Music texts -----------------------------------------------------------------

TEST_F(TextsTest, AMusicTextIsTakenOnlyInsideAStaff) {
    test::cListOwner page(3, 0);
    auto *loose = new MusicText;
    loose->SetPosition(10, 10);
    EXPECT_FALSE(page.InsertChild(loose));
    delete loose;
    EXPECT_EQ(page.GetChildCount(), 0);

    test::cListOwner staff;
    test::cListOwner *group = new test::cListOwner(34, 0);
    ASSERT_TRUE(staff.InsertChild(group));
    // Inside a group of the staff too: the staff is found above it.
    for (test::cListOwner *owner : {&staff, group}) {
        auto *text = new MusicText;
        text->SetPosition(10, 10);
        EXPECT_TRUE(owner->InsertChild(text));
    }
    // A syllable or a chord name needs no staff.
    EXPECT_TRUE(page.InsertChild(new MusicSing));
    EXPECT_TRUE(page.InsertChild(new ChordText));
}

TEST_F(TextsTest, AnAlignedTextOnlyMovesUpAndDown) {
    for (uint8_t alignment : {MusicText::kFree, MusicText::kCentred, MusicText::kFlushRight}) {
        SCOPED_TRACE(int(alignment));
        auto text = Make<MusicText>(u"Refrain", 100, 50);
        text->SetAlignment(alignment);
        text->MoveBy(7, -5);
        EXPECT_EQ(text->x, alignment == MusicText::kFree ? 107 : 100);
        EXPECT_EQ(text->y, 45);
    }
}

TEST_F(TextsTest, SyllablesMoveSidewaysUnlessTheEditModeIsThree) {
    auto syllable = Make<MusicSing>(u"la", 100, 50);
    EditSession().editMode = 0x12;
    syllable->MoveBy(6, 9);
    EXPECT_EQ(syllable->x, 106);
    EXPECT_EQ(syllable->y, 50);
    EditSession().editMode = 0x23;
    syllable->MoveBy(-6, 9);
    EXPECT_EQ(syllable->x, 100);
    EXPECT_EQ(syllable->y, 59);
    // A syllable takes a syllable, a chord name a chord name, nothing else.
    MusicSing other;
    ChordText chord, otherChord;
    EXPECT_EQ(syllable->AcceptsObject(&other), 0);
    EXPECT_LT(syllable->AcceptsObject(&chord), 0);
    EXPECT_EQ(chord.AcceptsObject(&otherChord), 0);
    EXPECT_LT(chord.AcceptsObject(&other), 0);
}

TEST_F(TextsTest, TextsLinesAndFixedTextsTakeThreeUnitsInTheSpacing) {
    auto text = Make<MusicText>(u"A long line of text", 100, 50);
    auto fixed = std::make_unique<MusicStaticText>();
    fixed->SetText(u"q = 120");
    fixed->SetPosition(100, 50);
    MusicLine line;
    line.SetPosition(100, 50);
    line.SetSize(80, 4);
    for (cPObjBase *obj : std::vector<cPObjBase *>{text.get(), fixed.get(), &line}) {
        SCOPED_TRACE(test::Narrow(obj->GetTypeName()));
        const cRectangl bounds = *obj->GetBounds();
        ASSERT_GT(bounds.Width(), 3);
        const cRectangl spacing = *obj->GetSpacingRect();
        EXPECT_EQ(spacing.Width(), 3);
        EXPECT_EQ(spacing.Left(), bounds.Left());
        EXPECT_EQ(spacing.Top(), bounds.Top());
        EXPECT_EQ(spacing.Height(), bounds.Height());
    }
    EXPECT_EQ(fixed->GetHandleY(), 50);
}

TEST_F(TextsTest, FixedTextsTakeTheMusicFontWhenLoaded) {
    MusicStaticText fixed;
    const int16_t plain = int16_t(window->FindFont(u"arial", -13, 0));
    fixed.SetFontIndex(plain);
    cPObjBase::sCmdLoaded loaded;
    EXPECT_EQ(fixed.OnLoaded(&loaded), 0);
    EXPECT_EQ(fixed.GetFontIndex(), int16_t(window->FindFont(gMusicFontName.c_str(), -24, 0)));
}

}  // namespace
