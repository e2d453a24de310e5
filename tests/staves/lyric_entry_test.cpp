// Lyrics entered as a whole text: syllables under the notes of each
// system's first staff, a further system for each further line, and a line
// lined up again after one syllable was dragged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/text_util.h"
#include "tests/staves/staff_fixture.h"

namespace {

struct sSyllable {
    std::u16string text;
    int32_t x, y;
};

class LyricEntryTest : public test::StaffTest {
protected:
    static constexpr int32_t kTop = 100;

    void SetUp() override {
        StaffTest::SetUp();
        Build();
    }

    // Quarter notes on the middle line at the offsets from the staff's
    // content left.
    std::vector<cMusicBase *> Notes(StaffObject *staff, std::initializer_list<int32_t> offsets) {
        std::vector<cMusicBase *> notes;
        for (int32_t dx : offsets)
            notes.push_back(dynamic_cast<cMusicBase *>(
                PutOn(staff, Note14::kClassId, staff->GetContentLeft() + dx, staff->GetY() + 2 * staff->LineSpacing())));
        return notes;
    }
    // Where a syllable under the note starts.
    static int32_t Under(cMusicBase *note) { return note->GetTimeX() - note->GetHeadWidth() / 2; }

    // The syllables among the owner's children, in child order.
    static std::vector<sSyllable> Syllables(cPObjOwnBase *owner) {
        std::vector<sSyllable> found;
        for (uint16_t i = 0; i < owner->GetChildCount(); ++i)
            if (auto *s = dynamic_cast<MusicSing *>(owner->GetChild(i)))
                found.push_back({s->GetText() ? s->GetText() : u"", s->GetX(), s->GetY()});
        return found;
    }
    static std::vector<std::u16string> Texts(cPObjOwnBase *owner) {
        std::vector<std::u16string> texts;
        for (const sSyllable &s : Syllables(owner)) texts.push_back(s.text);
        return texts;
    }
    std::vector<cPObjPoint *> ScoreChildren(int16_t classId) {
        std::vector<cPObjPoint *> children;
        for (uint16_t i = 0; i < root->GetChildCount(); ++i)
            if (root->GetChild(i)->GetTypeId() == classId) children.push_back(root->GetChild(i));
        return children;
    }
};

TEST_F(LyricEntryTest, EachSyllableGoesUnderItsNoteOnOneLineBelowTheStaff) {
    StaffObject *staff = AddStaffAt(kTop);
    const std::vector<cMusicBase *> notes = Notes(staff, {20, 80, 140, 200});
    root->EnterLyrics(u"Hap-py birth-day");
    const std::vector<sSyllable> made = Syllables(staff);
    ASSERT_EQ(made.size(), 4u);
    const std::vector<std::u16string> texts = {u"Hap-", u"py", u"birth-", u"day"};
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i].text, texts[i]) << i;
        EXPECT_EQ(made[i].x, Under(notes[i])) << i;
        EXPECT_EQ(made[i].y, made[0].y) << i;
    }
    // Below the staff's bottom line (its bounds take the syllables in).
    EXPECT_GT(made[0].y, staff->GetY() + 4 * staff->LineSpacing());
    EXPECT_NE(gDocumentFlags & kDocumentModified, 0u);
}

TEST_F(LyricEntryTest, ALongSyllableCoversNotesAndTheRestStepOnByTheirOwnWidth) {
    StaffObject *staff = AddStaffAt(kTop);
    // The first syllable reaches over the second note: the second syllable
    // takes the third note, and the ones after it follow each other.
    const std::vector<cMusicBase *> notes = Notes(staff, {20, 30, 200});
    root->EnterLyrics(u"Looooong-word  and more");
    const std::vector<sSyllable> made = Syllables(staff);
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[0].text, u"Looooong-");
    EXPECT_EQ(made[0].x, Under(notes[0]));
    EXPECT_EQ(made[1].text, u"word");
    EXPECT_EQ(made[1].x, Under(notes[2]));
    // Past the last note: twice the average character width further on.
    std::vector<MusicSing *> symbols;
    for (uint16_t i = 0; i < staff->GetChildCount(); ++i)
        if (auto *s = dynamic_cast<MusicSing *>(staff->GetChild(i))) symbols.push_back(s);
    ASSERT_EQ(symbols.size(), 4u);
    for (size_t i = 2; i < 4; ++i) {
        MusicSing *before = symbols[i - 1];
        const int32_t width = before->GetRight() - before->GetLeft();
        const int32_t chars = int32_t(std::u16string(before->GetText()).size());
        ASSERT_GT(chars, 0);
        EXPECT_EQ(symbols[i]->GetX(), before->GetRight() + 2 * width / chars) << i;
    }
}

// Eighth notes closer together than their syllables are wide, and notes
// far enough apart: no two syllables overlap or touch, and a syllable that
// has the room still starts under its note.
TEST_F(LyricEntryTest, SyllablesUnderNotesCloserThanTheyAreWideStayApart) {
    const struct {
        const char *what;
        std::initializer_list<int32_t> offsets;
        const char16_t *text;
        bool roomy;
    } cases[] = {
        {"eighths 8 apart", {20, 28, 36, 44, 52, 60}, u"hear the an-gels sing now", false},
        {"eighths 12 apart", {20, 32, 44, 56}, u"hear the words clear", false},
        {"one note each, narrow words", {20, 60, 100}, u"a b c", true},
        {"quarters 60 apart", {20, 80, 140, 200}, u"Hap-py birth-day", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        root->Clear(0);
        StaffObject *staff = AddStaffAt(kTop);
        std::vector<cMusicBase *> notes;
        for (int32_t dx : c.offsets)
            notes.push_back(dynamic_cast<cMusicBase *>(
                PutOn(staff, Note18::kClassId, staff->GetContentLeft() + dx, staff->GetY() + 2 * staff->LineSpacing())));
        root->EnterLyrics(c.text);
        std::vector<MusicSing *> symbols;
        for (uint16_t i = 0; i < staff->GetChildCount(); ++i)
            if (auto *s = dynamic_cast<MusicSing *>(staff->GetChild(i))) symbols.push_back(s);
        ASSERT_GE(symbols.size(), 3u);
        for (size_t i = 0; i < symbols.size(); ++i)
            for (size_t k = i + 1; k < symbols.size(); ++k) {
                const cRectangl a = *symbols[i]->GetBounds(), b = *symbols[k]->GetBounds();
                EXPECT_TRUE(a.Right() < b.Left() || b.Right() < a.Left())
                    << "syllables " << i << " and " << k << " overlap";
            }
        if (c.roomy) {
            for (size_t i = 0; i < symbols.size() && i < notes.size(); ++i)
                EXPECT_EQ(symbols[i]->GetX(), Under(notes[i])) << i;
        }
    }
}

TEST_F(LyricEntryTest, WithoutNotesTheLineStartsAtTheStaffsMusic) {
    StaffObject *staff = AddStaffAt(kTop);
    root->EnterLyrics(u"\t la  la");
    const std::vector<sSyllable> made = Syllables(staff);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].text, u"la");
    EXPECT_EQ(made[0].x, staff->GetContentLeft());
    EXPECT_GT(made[1].x, made[0].x);
}

TEST_F(LyricEntryTest, LeadingBlankLinesStayOnTheFirstStaffAndASecondLineMakesAStaffBelow) {
    StaffObject *staff = AddStaffAt(kTop);
    Notes(staff, {20, 80});
    root->EnterLyrics(u"\r\n\r\n  \r\none two\r\n\r\nthree");
    std::vector<cPObjPoint *> staffs = ScoreChildren(ScoreObject::kStaffId);
    ASSERT_EQ(staffs.size(), 2u);
    EXPECT_EQ(staffs[0], staff);
    EXPECT_EQ(Texts(staff), (std::vector<std::u16string>{u"one", u"two"}));
    auto *second = dynamic_cast<StaffObject *>(staffs[1]);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Texts(second), std::vector<std::u16string>{u"three"});
    EXPECT_EQ(second->GetX(), staff->GetX());
    const std::vector<sSyllable> first = Syllables(staff);
    EXPECT_GE(second->GetY(), first[0].y + 20) << "below the first line's syllables";

    // A further text fills the staffs there are before it makes new ones.
    root->EnterLyrics(u"a\nb\nc");
    EXPECT_EQ(ScoreChildren(ScoreObject::kStaffId).size(), 3u);
}

TEST_F(LyricEntryTest, ASecondLineUnderASystemMakesASystemOfTheSameStaffs) {
    auto *brace = new cMObjBrace;
    brace->SetPosition(0, kTop);
    ASSERT_TRUE(root->InsertChild(brace));
    ASSERT_EQ(brace->CountStaffs(), 2);
    auto *treble = dynamic_cast<StaffObject *>(brace->FirstChildOfKind(0, kTypeStaff));
    ASSERT_NE(treble, nullptr);
    Notes(treble, {20, 80});
    root->EnterLyrics(u"one two\nthree");
    EXPECT_EQ(Texts(treble), (std::vector<std::u16string>{u"one", u"two"}));
    const std::vector<cPObjPoint *> systems = ScoreChildren(ScoreObject::kBraceId);
    ASSERT_EQ(systems.size(), 2u);
    auto *next = dynamic_cast<cMObjBrace *>(systems[1]);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->CountStaffs(), 2);
    EXPECT_GT(next->GetY(), brace->GetBounds()->Bottom());
    auto *nextTreble = dynamic_cast<StaffObject *>(next->FirstChildOfKind(0, kTypeStaff));
    ASSERT_NE(nextTreble, nullptr);
    EXPECT_EQ(Texts(nextTreble), std::vector<std::u16string>{u"three"});
    // Nothing went to the bass staffs.
    for (cMObjBrace *system : {brace, next}) {
        auto *bass = dynamic_cast<cPObjOwnBase *>(system->LastChildOfKind(0, kTypeStaff));
        ASSERT_NE(bass, nullptr);
        EXPECT_TRUE(Texts(bass).empty());
    }
}

// More syllables than a system has notes: the rest go on under the notes
// of the systems after it, each under its note, in staffs of their own and
// in piano systems alike; the next line of the text takes the system after
// the one its line before ended on, and no system is made.
TEST_F(LyricEntryTest, SyllablesBeyondASystemsNotesGoOnUnderTheNextSystemsNotes) {
    for (const bool piano : {false, true}) {
        SCOPED_TRACE(piano ? "piano systems" : "staffs of their own");
        root->Clear(0);
        // The staff of each system that takes the words.
        std::vector<StaffObject *> lines;
        for (int32_t i = 0; i < 3; ++i) {
            if (!piano) {
                lines.push_back(AddStaffAt(kTop + 120 * i));
                continue;
            }
            auto *brace = new cMObjBrace;
            brace->SetPosition(0, kTop + 200 * i);
            ASSERT_TRUE(root->InsertChild(brace));
            lines.push_back(dynamic_cast<StaffObject *>(brace->FirstChildOfKind(0, kTypeStaff)));
            ASSERT_NE(lines.back(), nullptr);
        }
        const std::vector<std::vector<cMusicBase *>> notes = {
            Notes(lines[0], {20, 80, 140}), Notes(lines[1], {20, 80}), Notes(lines[2], {20, 80})};
        const size_t systems = ScoreChildren(piano ? ScoreObject::kBraceId : ScoreObject::kStaffId).size();
        root->EnterLyrics(u"one two three four five\nsix");
        const std::vector<std::vector<std::u16string>> texts = {
            {u"one", u"two", u"three"}, {u"four", u"five"}, {u"six"}};
        for (size_t line = 0; line < lines.size(); ++line) {
            SCOPED_TRACE("system " + std::to_string(line + 1));
            EXPECT_EQ(Texts(lines[line]), texts[line]);
            const std::vector<sSyllable> made = Syllables(lines[line]);
            for (size_t i = 0; i < made.size() && i < notes[line].size(); ++i)
                EXPECT_EQ(made[i].x, Under(notes[line][i])) << i;
        }
        EXPECT_EQ(ScoreChildren(piano ? ScoreObject::kBraceId : ScoreObject::kStaffId).size(), systems);
    }
}

// However many syllables there are, none stands past the right edge of
// its staff: under a staff of few notes, on a staff without notes, and a
// word wider than a whole staff (which takes a staff of its own).  Every
// syllable is made, in the order of the text, and each staff takes one.
TEST_F(LyricEntryTest, NoSyllableRunsPastItsStaffsEnd) {
    std::u16string many;
    for (int i = 0; i < 60; ++i) many += u"word-y ";
    const std::u16string wide = u"a " + std::u16string(400, u'W') + u" b c";
    const struct {
        const char *what;
        std::vector<int32_t> notes;
        std::u16string text;
    } cases[] = {
        {"two notes, many words", {20, 80}, many},
        {"no notes, many words", {}, many},
        {"a word wider than the staff", {20}, wide},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        root->Clear(0);
        StaffObject *first = AddStaffAt(kTop);
        for (int32_t dx : c.notes) Notes(first, {dx});
        root->EnterLyrics(c.text.c_str());
        std::u16string read;
        const std::vector<cPObjPoint *> staffs = ScoreChildren(ScoreObject::kStaffId);
        ASSERT_GT(staffs.size(), 1u) << "the words go on below";
        for (cPObjPoint *line : staffs) {
            auto *staff = dynamic_cast<StaffObject *>(line);
            ASSERT_NE(staff, nullptr);
            std::vector<MusicSing *> symbols;
            for (uint16_t i = 0; i < staff->GetChildCount(); ++i)
                if (auto *s = dynamic_cast<MusicSing *>(staff->GetChild(i))) symbols.push_back(s);
            ASSERT_FALSE(symbols.empty()) << "a staff without words";
            for (size_t i = 0; i < symbols.size(); ++i) {
                read += std::u16string(symbols[i]->GetText()) + u" ";
                // A staff's first word may be wider than the staff.
                if (i > 0) { EXPECT_LE(symbols[i]->GetRight(), staff->GetRight()) << i; }
                EXPECT_LT(symbols[i]->GetLeft(), staff->GetRight()) << i;
            }
        }
        std::u16string expected;
        for (size_t at = 0; at < c.text.size();) {
            if (c.text[at] == u' ') {
                ++at;
                continue;
            }
            size_t end = at;
            while (end < c.text.size() && c.text[end] != u' ')
                if (c.text[end++] == u'-') break;
            expected += c.text.substr(at, end - at) + u" ";
            at = end;
        }
        EXPECT_EQ(ToUtf8(read), ToUtf8(expected));
    }
}

TEST_F(LyricEntryTest, AnEmptyTextOrAScoreWithoutStaffsMakesNothing) {
    root->EnterLyrics(u"la la");
    EXPECT_EQ(root->GetChildCount(), 0);
    StaffObject *staff = AddStaffAt(kTop);
    root->EnterLyrics(u"");
    root->EnterLyrics(u" \r\n\t");
    root->EnterLyrics(nullptr);
    EXPECT_EQ(staff->GetChildCount(), 0);
    EXPECT_EQ(ScoreChildren(ScoreObject::kStaffId).size(), 1u);
}

TEST_F(LyricEntryTest, AligningMovesTheLaterSyllablesOfTheStaffToTheSelectedOnesHeight) {
    StaffObject *staff = AddStaffAt(kTop);
    Notes(staff, {20, 80, 140, 200, 260});
    root->EnterLyrics(u"one two three four five");
    std::vector<MusicSing *> symbols;
    for (uint16_t i = 0; i < staff->GetChildCount(); ++i)
        if (auto *s = dynamic_cast<MusicSing *>(staff->GetChild(i))) symbols.push_back(s);
    ASSERT_EQ(symbols.size(), 5u);
    const int32_t line = symbols[0]->GetY();
    symbols[2]->SetY(line + 30);
    symbols[4]->SetY(line - 7);

    // Without a selected syllable nothing moves.
    EditSession().selected = staff;
    root->AlignLyricLine();
    EXPECT_EQ(symbols[3]->GetY(), line);

    EditSession().selected = symbols[2];
    root->AlignLyricLine();
    EditSession().selected = nullptr;
    const std::vector<int32_t> expected = {line, line, line + 30, line + 30, line + 30};
    for (size_t i = 0; i < symbols.size(); ++i) EXPECT_EQ(symbols[i]->GetY(), expected[i]) << i;
}

}  // namespace
