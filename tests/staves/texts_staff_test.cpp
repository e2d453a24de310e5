// Texts and lyrics on a real staff: the songbook on the clipboard, Tab from
// a syllable to the next note, the playback marks of sung syllables, music
// texts aligned by their staff, and chord names transposed with the score.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/music_commands.h"
#include "document/symbol_tags.h"
#include "foundation/ascii_file.h"
#include "foundation/clipboard_text.h"
#include "tests/staves/staff_fixture.h"
#include "tests/support/recording_music_track.h"

namespace {

// Runs document-wide operations and the Tab key on texts placed on one staff, then reads the
// outcome back from the clipboard, the edit session, a recording player or the symbols themselves.
// SetUp has to build the score before it adds the staff, because the helpers measure and insert
// through that staff pointer. Tests give horizontal offsets and let X() turn them into score
// coordinates, so the expected values follow the staff's real layout. Widths depend on the text,
// so several tests first assert the geometry they rely on.
class TextsStaffTest : public test::StaffTest {
protected:
    static constexpr int32_t kTop = 100;

    void SetUp() override {
        StaffTest::SetUp();
        Build();
        staff = AddStaffAt(kTop);
        // Text left on the clipboard by an earlier test could otherwise pass for this test's
        // songbook.
        ClipboardEmptyForTest();
    }

    // A note on the middle line, dx right of where the staff's music starts.
    cPObjPoint *Note(int16_t id, int32_t dx) { return PutOn(staff, id, X(dx), kTop + 12); }

    // The default height puts all syllables of a test on one line, 50 below the staff's top. The
    // result is null if the symbol put on the staff is not a MusicSing.
    MusicSing *Syllable(const char16_t *text, int32_t dx, int32_t py = kTop + 50) {
        auto *syllable = dynamic_cast<MusicSing *>(PutOn(staff, MusicSing::kClassId, X(dx), py));
        if (syllable) syllable->SetText(text);
        return syllable;
    }

    int32_t X(int32_t dx) const { return staff->GetContentLeft() + dx; }

    std::u16string Songbook() {
        cMusicBase::MakeSongbook(root.get(), nullptr);
        const auto *pasted = static_cast<const char16_t *>(ClipboardGetData(kClipUnicodeText));
        // A null pointer must not reach the string constructor; the placeholder makes a missing
        // songbook fail as a readable mismatch.
        return pasted ? pasted : u"(nothing)";
    }

    // The times of the playback marks of the symbol.
    std::vector<std::string> MarksOf(const std::vector<std::string> &events, cPObjBase *symbol) {
        // The space at the end keeps tag 1 from matching "mark 12 0". What follows the prefix is
        // the time, so "mark 7 480" gives "480" for tag 7.
        const std::string prefix = "mark " + std::to_string(TagOfSymbol(symbol)) + " ";
        std::vector<std::string> times;
        for (const std::string &e : events)
            if (e.rfind(prefix, 0) == 0) times.push_back(e.substr(prefix.size()));
        return times;
    }

    StaffObject *staff = nullptr;  // owned by the score
};

// ---- Songbook -------------------------------------------------------------------

TEST_F(TextsStaffTest, TheSongbookJoinsTheSyllablesIntoWords) {
    int32_t dx = 20;
    // The offset grows before each use, so the syllables stand at 50, 80, 110, 140 and 170. A
    // hyphen joins a syllable to the next; "jah" has none, so a space follows it.
    for (const char16_t *text : {u"Hal-", u"le-", u"lu-", u"jah", u"praise"}) ASSERT_NE(Syllable(text, dx += 30), nullptr);
    EXPECT_EQ(Songbook(), u"Hallelujah praise\r\n");
    // A text line above the syllables comes first, one below after them.
    auto *title = new MusicText;
    title->SetText(u"Psalm");
    title->SetPosition(X(10), kTop - 40);
    ASSERT_TRUE(staff->InsertChild(title));
    auto *verse = new MusicText;
    verse->SetText(u"Verse 2");
    // The verse stands further left than the title, 5 against 10, yet is expected last: height
    // orders the lines, not the horizontal position.
    verse->SetPosition(X(5), kTop + 90);
    ASSERT_TRUE(staff->InsertChild(verse));
    EXPECT_EQ(Songbook(), u"Psalm\r\nHallelujah praise\r\nVerse 2\r\n");
}

// Far more than the 800 characters a line once held.
TEST_F(TextsStaffTest, ASongbookOfThreeThousandSyllablesIsWhole) {
    std::u16string expected;
    for (int32_t i = 0; i < 3000; ++i) {
        // The syllables repeat as "la-", "la", "ju", which reads "lala ju". Each round adds 8
        // characters with its spaces, so 1000 rounds give 7999 without a final space.
        const std::u16string word = (i % 3 == 2 ? u"ju" : u"la") + std::u16string(i % 3 == 0 ? u"-" : u"");
        ASSERT_NE(Syllable(word.c_str(), 10 + 4 * i), nullptr);
        // A hyphen at the end of the text so far is dropped and the next syllable joins directly;
        // otherwise a space separates the words.
        if (!expected.empty() && expected.back() == u'-')
            expected.pop_back();
        else if (!expected.empty())
            expected += u' ';
        expected += word;
    }
    ASSERT_GT(expected.size(), 6000u);
    EXPECT_EQ(Songbook(), expected + u"\r\n");
}

// ---- Tab ------------------------------------------------------------------------

TEST_F(TextsStaffTest, TabPutsTheNextSyllableUnderTheNextNoteOrTwentyFurther) {
    Note(Note14::kClassId, 20);
    cPObjPoint *next = Note(Note14::kClassId, 120);
    MusicSing *first = Syllable(u"Ky-", 18);
    ASSERT_NE(first, nullptr);
    // The second note must begin right of the syllable's edge, or it would not count as a next
    // note and the test would check the wrong case.
    ASSERT_LT(first->GetRight(), next->GetLeft());
    ASSERT_EQ(gCurrentDocument, root.get());

    EXPECT_EQ(first->OnKey(9, 0, 0), 0);
    auto *second = dynamic_cast<MusicSing *>(EditSession().selected);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->x, next->GetLeft() + 2);
    EXPECT_EQ(second->y, first->y);
    EXPECT_EQ(std::u16string(second->GetText()), u"_");
    EXPECT_EQ(EditSession().focus, second);
    EXPECT_EQ(second->FindOwner(0, 0), staff);

    // No note to the right: 20 past the syllable's right edge.
    second->SetText(u"ri-");
    EXPECT_EQ(second->OnKey(9, 0, 0), 0);
    auto *third = dynamic_cast<MusicSing *>(EditSession().selected);
    ASSERT_NE(third, nullptr);
    ASSERT_NE(third, second);
    EXPECT_EQ(third->x, second->GetRight() + 20);
    EXPECT_EQ(third->y, first->y);
    // Two notes and three syllables: each Tab added exactly one symbol.
    EXPECT_EQ(staff->GetChildCount(), 5);
}

TEST_F(TextsStaffTest, TabCentresTheNextCharacterOnTheNextNote) {
    cPObjPoint *before = Note(Note14::kClassId, 10);
    auto *c = dynamic_cast<MusicChar *>(PutOn(staff, MusicChar::kClassId, X(20), kTop - 20));
    ASSERT_NE(c, nullptr);
    // The earlier note has to lie left of the character, so that the first check below shows it
    // being ignored.
    ASSERT_LT(before->x, c->x);
    const int32_t width = c->GetWidth();
    // With a width of 1, half the width would round to 0 and centring could not be told from
    // placing at the note's own position.
    ASSERT_GT(width, 1);
    // No note after it: two widths right of its right edge.
    EXPECT_EQ(c->GetNextCharX(), c->GetRight() + 2 * width);
    cPObjPoint *next = Note(Note14::kClassId, 90);
    EXPECT_EQ(c->GetNextCharX(), next->GetTimeX() - width / 2);
    EXPECT_EQ(c->OnKey(9, 0, 0), 0);
    auto *placed = dynamic_cast<MusicChar *>(EditSession().selected);
    ASSERT_NE(placed, nullptr);
    ASSERT_NE(placed, c);
    EXPECT_EQ(placed->x, next->GetTimeX() - width / 2);
    EXPECT_EQ(placed->y, c->y);
}

// ---- Playback marks -----------------------------------------------------------------

TEST_F(TextsStaffTest, ASyllableBetweenFarNotesIsSungWhenTheNotesBeforeItEnd) {
    Note(Note14::kClassId, 40);
    Note(Note14::kClassId, 200);
    MusicSing *under = Syllable(u"one", 40);
    MusicSing *between = Syllable(u"and", 120);
    MusicSing *second = Syllable(u"two", 200);
    // The middle syllable is 80 from either note. Within the tolerance it could count as standing
    // under one of them, and the test would prove nothing.
    ASSERT_GT(120 - 40, under->GetSpacingToleranceX());
    test::cRecordingMusicTrack player;
    cMusicBase::ExportMidi(root.get(), &player, nullptr, nullptr);
    EXPECT_EQ(MarksOf(player.events, under), std::vector<std::string>{"0"});
    // The first quarter lasts 480 ticks, so the syllable after it is marked at 480, together with
    // the one under the second note.
    EXPECT_EQ(MarksOf(player.events, between), std::vector<std::string>{"480"});
    EXPECT_EQ(MarksOf(player.events, second), std::vector<std::string>{"480"});
}

TEST_F(TextsStaffTest, AnEmptySyllableMarksNothing) {
    Note(Note14::kClassId, 40);
    MusicSing *sung = Syllable(u"la", 40);
    // A syllable whose text line holds no text.
    auto *empty = new MusicSing;
    const std::string line = " @ " + std::to_string(X(60)) + ", " + std::to_string(kTop + 50) + " = 4, \"\"\n";
    cAsciiFile in(line.data(), line.size());
    cPObjBase::sCmdImpAsc record(&in);
    ASSERT_EQ(empty->ImportText(&record), 0);
    ASSERT_EQ(std::u16string(empty->GetText()), u"");
    ASSERT_TRUE(staff->InsertChild(empty));
    test::cRecordingMusicTrack player;
    cMusicBase::ExportMidi(root.get(), &player, nullptr, nullptr);
    // This mark is the control: it shows that the export records marks at all, so the empty list
    // below means something.
    EXPECT_EQ(MarksOf(player.events, sung), std::vector<std::string>{"0"});
    EXPECT_TRUE(MarksOf(player.events, empty).empty());
}

// ---- Music texts ------------------------------------------------------------------

TEST_F(TextsStaffTest, AlignedTextsAreCentredOrFlushRightOverTheirStaff) {
    const int32_t left = staff->GetX(), width = staff->GetSizeWidth();
    struct sCase {
        uint8_t alignment;
        int32_t expectedLeft;  // -1: where it was dropped
    };
    auto *probe = new MusicText;
    probe->SetText(u"Andante con moto");
    // The probe only measures the text and never joins the staff, so it needs an owner here.
    std::unique_ptr<MusicText> owned(probe);
    const int32_t textWidth = probe->GetWidth();
    // With a staff at 50, 600 wide, and a text 101 wide, centred gives 50 + (600 - 100) / 2 = 300
    // and flush right gives 50 + 600 - 101 = 549. The right edge is then 649, the staff's last
    // column.
    for (const sCase c : {sCase{MusicText::kFree, -1}, sCase{MusicText::kCentred, left + (width - (textWidth - 1)) / 2},
                          sCase{MusicText::kFlushRight, left + width - textWidth}}) {
        SCOPED_TRACE(int(c.alignment));
        auto *text = new MusicText;
        text->SetText(u"Andante con moto");
        text->SetAlignment(c.alignment);
        text->SetPosition(X(33), kTop - 30);
        ASSERT_TRUE(staff->InsertChild(text));
        EXPECT_EQ(text->x, c.expectedLeft == -1 ? X(33) : c.expectedLeft);
        EXPECT_EQ(text->y, kTop - 30);
        if (c.alignment == MusicText::kFlushRight) {
            EXPECT_EQ(text->GetRight(), left + width - 1);
        }
    }
}

// ---- Transposition ------------------------------------------------------------------

TEST_F(TextsStaffTest, ChordNamesMoveWithTheScore) {
    auto chord = [&](const char16_t *name, int32_t dx) {
        auto *c = dynamic_cast<ChordText *>(PutOn(staff, ChordText::kClassId, X(dx), kTop - 20));
        if (c) c->SetText(name);
        return c;
    };
    ChordText *a = chord(u"Am7", 20), *b = chord(u"Bb7", 60), *none = chord(u"N.C.", 100);
    ASSERT_TRUE(a && b && none);
    // Two semitones up take A to B and B flat to C, while the rest of the name stays. "N.C." names
    // no chord, so its C must not become D.
    cMusicBase::Transpose(root.get(), 2, 0, nullptr);
    EXPECT_EQ(std::u16string(a->GetText()), u"Bm7");
    EXPECT_EQ(std::u16string(b->GetText()), u"C7");
    EXPECT_EQ(std::u16string(none->GetText()), u"N.C.");
}

}  // namespace
