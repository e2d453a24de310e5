// Format > Spacing over long words sung to eighths: the words of a line
// stand apart (a blank between two, and the gap asked for), each under the
// note it was written under, no word is left on a line without notes, and
// the music plays as before, also once saved and opened again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "notation/bar_lines.h"
#include "notation/notes.h"
#include "notation/texts.h"
#include "notation/time_signatures.h"
#include "tests/staves/staff_fixture.h"

namespace spacing_lyrics {

// Words far wider than the room their eighths were typed in.
constexpr const char16_t *kWords[] = {u"wonderful", u"gleaming", u"starlight", u"wandering", u"shimmering",
                                      u"evermore", u"beautiful", u"nightingale"};

class SpacingLyrics : public test::SpacedScoreTest {
protected:
    static constexpr int kLines = 2, kMeasures = 4, kPerMeasure = 3;

    // Lines of 3/8 measures of eighths typed 24 apart, a word under each
    // eighth of the upper staff (the lower staff of a system plays the same
    // eighths without words), a bar line after each measure.
    void BuildSong(int staffs) {
        root->Clear(0);
        cPObjBase::ResetPrototypes();
        writtenWords.clear();
        size_t next = 0;
        for (int line = 0; line < kLines; ++line) {
            std::vector<StaffObject *> held;
            ASSERT_NO_FATAL_FAILURE(AddLineOfStaffs(staffs, line, &held));
            for (StaffObject *staff : held)
                ASSERT_NE(PutOn(staff, Time38::kClassId, staff->GetContentLeft() + 10, staff->GetY() + 2 * staff->LineSpacing()),
                          nullptr);
            int32_t px = held[0]->GetContentLeft() + 40;
            for (int m = 0; m < kMeasures; ++m) {
                for (int n = 0; n < kPerMeasure; ++n, px += 24) {
                    for (StaffObject *staff : held) {
                        auto *note = dynamic_cast<cMusicBase *>(
                            PutOn(staff, Note18::kClassId, px, staff->GetY() + (4 + n) * staff->LineSpacing() / 2));
                        ASSERT_NE(note, nullptr);
                        if (staff != held[0]) continue;
                        auto *word = dynamic_cast<MusicSing *>(PutOn(staff, MusicSing::kClassId,
                                                                     note->GetTimeX() - note->GetHeadWidth() / 2,
                                                                     staff->GetY() + 6 * staff->LineSpacing()));
                        ASSERT_NE(word, nullptr);
                        writtenWords.push_back(kWords[next++ % std::size(kWords)]);
                        word->SetText(writtenWords.back());
                    }
                }
                for (StaffObject *staff : held) ASSERT_NE(PutOn(staff, Bar::kClassId, px, staff->GetY()), nullptr);
                px += 16;
            }
        }
    }

    // Every word of a staff after the one before it, clear of it by more
    // than `apart` (a unit at the least), within the staff, and under its
    // own note: the staffs that hold words hold a note for each, the n-th
    // word under the n-th note, and the words read in the order written.
    // The pass moves measures by cutting and pasting them: the symbols are
    // found again, not kept.
    void ExpectWordsApartUnderTheirNotes(int32_t apart) {
        std::u16string read, written;
        for (const char16_t *w : writtenWords) written += std::u16string(w) + u" ";
        for (StaffObject *staff : AllStaffs()) {
            std::vector<MusicSing *> held;
            std::vector<cMusicBase *> notes;
            for (uint16_t i = 0; i < staff->GetChildSlots(); ++i) {
                cPObjPoint *c = staff->GetChild(i);
                if (auto *word = dynamic_cast<MusicSing *>(c)) held.push_back(word);
                if (c && (c->GetTypeFlags(0) & kTypeNote)) notes.push_back(dynamic_cast<cMusicBase *>(c));
            }
            if (held.empty()) continue;
            EXPECT_EQ(held.size(), notes.size()) << "words and notes of the staff at y " << staff->GetY();
            auto byX = [](auto *a, auto *b) { return a->GetX() < b->GetX(); };
            std::sort(held.begin(), held.end(), byX);
            std::sort(notes.begin(), notes.end(), byX);
            for (size_t i = 0; i < held.size(); ++i) {
                read += std::u16string(held[i]->GetText()) + u" ";
                const cRectangl box = *held[i]->GetBounds();
                EXPECT_LE(box.Right(), staff->GetRight()) << "a word past the staff's end";
                if (i < notes.size() && notes[i]) {
                    EXPECT_NEAR(held[i]->GetX(), notes[i]->GetTimeX() - notes[i]->GetHeadWidth() / 2, 2)
                        << test::Narrow(held[i]->GetText()) << " not under its note";
                }
                if (i + 1 < held.size()) {
                    EXPECT_GT(held[i + 1]->GetBounds()->Left() - box.Right(), std::max(apart, 1))
                        << test::Narrow(held[i]->GetText()) << " and " << test::Narrow(held[i + 1]->GetText())
                        << " at y " << staff->GetY();
                }
            }
        }
        EXPECT_EQ(test::Narrow(read), test::Narrow(written));
    }

    std::vector<const char16_t *> writtenWords;
};

// ---- Syllables standing past the music ---------------------------------------------

// The staffs of a line of the score: a system's, or the staff itself.
std::vector<StaffObject *> StaffsOfLine(cPObjPoint *line) {
    if (auto *staff = dynamic_cast<StaffObject *>(line)) return {staff};
    std::vector<StaffObject *> staffs;
    if (auto *brace = dynamic_cast<cMObjBrace *>(line))
        for (uint16_t k = 0; k < brace->GetChildSlots(); ++k)
            if (auto *s = dynamic_cast<StaffObject *>(brace->GetChild(k))) staffs.push_back(s);
    return staffs;
}

std::vector<MusicSing *> SyllablesByX(StaffObject &staff) {
    std::vector<MusicSing *> held;
    for (uint16_t i = 0; i < staff.GetChildSlots(); ++i)
        if (auto *word = dynamic_cast<MusicSing *>(staff.GetChild(i))) held.push_back(word);
    std::stable_sort(held.begin(), held.end(), [](MusicSing *a, MusicSing *b) { return a->GetX() < b->GetX(); });
    return held;
}

bool HoldsMusic(StaffObject &staff) {
    for (uint16_t i = 0; i < staff.GetChildSlots(); ++i)
        if (cPObjPoint *c = staff.GetChild(i); c && (c->GetTypeFlags(0) & (kTypeNote | kTypeRest | kTypeChord)))
            return true;
    return false;
}

class SpacingTrailingSyllables : public SpacingLyrics {
protected:
    // The syllables of each part (the n-th staff of every line) in the
    // order the page reads them: line after line, left to right.
    std::vector<std::string> SyllablesByPart() {
        std::vector<std::string> parts;
        for (uint16_t i = 0; i < root->GetChildSlots(); ++i) {
            const std::vector<StaffObject *> staffs = StaffsOfLine(root->GetChild(i));
            for (size_t k = 0; k < staffs.size(); ++k) {
                if (parts.size() <= k) parts.resize(k + 1);
                for (MusicSing *word : SyllablesByX(*staffs[k])) parts[k] += test::Narrow(word->GetText()) + " ";
            }
        }
        return parts;
    }

    // No line holds syllables without a note or rest in one of its staffs;
    // every syllable stands within its staff's right edge; and the
    // syllables of a staff whose room holds them all, each with a blank
    // after it, stand apart.
    void ExpectSyllablesOnLinesOfMusic() {
        for (uint16_t i = 0; i < root->GetChildSlots(); ++i) {
            const std::vector<StaffObject *> staffs = StaffsOfLine(root->GetChild(i));
            size_t words = 0;
            bool music = false;
            for (StaffObject *staff : staffs) {
                words += SyllablesByX(*staff).size();
                music = music || HoldsMusic(*staff);
            }
            EXPECT_TRUE(words == 0 || music) << words << " syllables on the line at y " << root->GetChild(i)->GetY()
                                             << ", which holds no note";
            for (StaffObject *staff : staffs) {
                const std::vector<MusicSing *> held = SyllablesByX(*staff);
                int64_t wanted = 0;
                for (MusicSing *word : held) {
                    EXPECT_LE(word->GetBounds()->Right(), staff->GetRight())
                        << test::Narrow(word->GetText()) << " past the staff's end at y " << staff->GetY();
                    wanted += word->GetSpacingRect()->Width();
                }
                if (wanted >= staff->GetRight() - staff->GetContentLeft()) continue;
                for (size_t k = 0; k + 1 < held.size(); ++k)
                    EXPECT_GT(held[k + 1]->GetBounds()->Left(), held[k]->GetBounds()->Right())
                        << test::Narrow(held[k]->GetText()) << " and " << test::Narrow(held[k + 1]->GetText())
                        << " at y " << staff->GetY();
            }
        }
    }

    // Opened from either form, the score plays as `played` did and its
    // parts sing `words`, and no line holds syllables alone.
    void ExpectReopened(const SavedScore &saved, const std::vector<std::string> &played,
                        const std::vector<std::string> &words) {
        for (const std::u16string &path : {saved.text, saved.file}) {
            root->Clear(0);
            ASSERT_EQ(root->LoadFile(path.c_str()), 0);
            EXPECT_EQ(SortedCsvRows(), played) << "saved and opened";
            EXPECT_EQ(SyllablesByPart(), words) << "saved and opened";
            ExpectSyllablesOnLinesOfMusic();
        }
    }

public:
    // The table's ways of leaving syllables past the music.
    // Syllables of the upper staff after the last note of the song, the
    // first few on the staff, the rest past its end.
    void SyllablesAfterTheLastNote() {
        StaffObject *staff = StaffsOfLine(LastLine()).front();
        int32_t px = staff->FindLastOfKind(0, 0)->GetBounds()->Right() + 20;
        for (const char16_t *word : {u"ever", u"after", u"singing", u"softly", u"homeward", u"tonight"}) {
            ASSERT_NO_FATAL_FAILURE(AddWord(staff, px, word));
            px += 90;
        }
    }
    // A syllable dragged beyond the first line's right edge.
    void SyllableBeyondTheFirstLinesEdge() {
        StaffObject *staff = StaffsOfLine(FirstLine()).front();
        ASSERT_NO_FATAL_FAILURE(AddWord(staff, staff->GetRight() + 60, u"astray"));
    }
    // The song without words, and Edit > Paste Lyrics of twice as many
    // syllables as the upper staffs hold notes: the rest go under staffs
    // made for them.
    void PastedPastTheNotes() {
        for (StaffObject *staff : AllStaffs())
            for (MusicSing *word : SyllablesByX(*staff)) delete word->Detach(0);
        std::u16string text;
        for (int i = 0; i < 2 * kLines * kMeasures * kPerMeasure; ++i)
            text += std::u16string(kWords[i % std::size(kWords)]).substr(0, size_t(3 + i % 5)) + u"- ";
        root->EnterLyrics(text.c_str());
    }

protected:
    void AddWord(StaffObject *staff, int32_t px, const char16_t *text) {
        auto *word = dynamic_cast<MusicSing *>(PutOn(staff, MusicSing::kClassId, px, staff->GetY() + 6 * staff->LineSpacing()));
        ASSERT_NE(word, nullptr);
        word->SetText(text);
    }
    cPObjPoint *FirstLine() { return root->FirstChildOfKind(0, kTypeStaff); }
    cPObjPoint *LastLine() {
        cPObjPoint *last = nullptr;
        for (uint16_t i = 0; i < root->GetChildSlots(); ++i)
            if (cPObjPoint *c = root->GetChild(i); c && !StaffsOfLine(c).empty()) last = c;
        return last;
    }
};

TEST_F(SpacingLyrics, LongWordsUnderEighthsStandApartUnderTheirNotes) {
    const std::u16string folder = test::MakeTempFolder("spacing_lyrics");
    for (const int staffs : {1, 2}) {
        for (const int32_t gap : {0, 3, 20, 99}) {
            SCOPED_TRACE((staffs == 1 ? std::string("a staff") : std::string("a system")) + ", gap " +
                         std::to_string(gap));
            ASSERT_NO_FATAL_FAILURE(BuildSong(staffs));
            const std::vector<std::string> played = SortedCsvRows();
            root->SendCondense(gap, int32_t(kFailed), nullptr);
            EXPECT_EQ(root->RunsTakenBack(), 0);
            EXPECT_EQ(SortedCsvRows(), played);
            // A measure of three words is narrower than a line at each gap
            // but the widest, where the pass presses two measures onto a
            // line: there the words keep a unit apart at the least.
            const int32_t apart = gap < 99 ? gap : 1;
            ExpectWordsApartUnderTheirNotes(apart);
            SavedScore saved;
            ASSERT_NO_FATAL_FAILURE(SaveInBothForms(folder, u"song", &saved));
            for (const std::u16string &path : {saved.text, saved.file}) {
                root->Clear(0);
                ASSERT_EQ(root->LoadFile(path.c_str()), 0);
                EXPECT_EQ(SortedCsvRows(), played) << "saved and opened";
                ExpectWordsApartUnderTheirNotes(apart);
            }
        }
    }
}

// Syllables that stand past a staff's last note (typed or dragged there,
// past the staff's end, or pasted beyond the notes onto staffs made for
// them) stay on a line with notes after Spacing: no line is left holding
// syllables alone, none stands past a staff's end, the syllables of each
// part read in their order, and the music plays as before, also once saved
// and opened again.  A lone staff and a system, at every gap.
TEST_F(SpacingTrailingSyllables, StayOnALineWithNotes) {
    const std::u16string folder = test::MakeTempFolder("spacing_trailing_syllables");
    const struct {
        const char *name;
        void (SpacingTrailingSyllables::*add)();
    } cases[] = {
        {"syllables after the last note", &SpacingTrailingSyllables::SyllablesAfterTheLastNote},
        {"a syllable beyond the first line's edge", &SpacingTrailingSyllables::SyllableBeyondTheFirstLinesEdge},
        {"more syllables pasted than notes", &SpacingTrailingSyllables::PastedPastTheNotes},
    };
    for (const auto &c : cases)
        for (const int staffs : {1, 2})
            for (const int32_t gap : {0, 3, 20, 99}) {
                SCOPED_TRACE(std::string(c.name) + (staffs == 1 ? ", a staff" : ", a system") + ", gap " +
                             std::to_string(gap));
                ASSERT_NO_FATAL_FAILURE(BuildSong(staffs));
                ASSERT_NO_FATAL_FAILURE((this->*c.add)());
                const std::vector<std::string> played = SortedCsvRows();
                const std::vector<std::string> words = SyllablesByPart();
                root->SendCondense(gap, int32_t(kFailed), nullptr);
                EXPECT_EQ(root->RunsTakenBack(), 0);
                EXPECT_EQ(SortedCsvRows(), played);
                EXPECT_EQ(SyllablesByPart(), words);
                ExpectSyllablesOnLinesOfMusic();
                SavedScore saved;
                ASSERT_NO_FATAL_FAILURE(SaveInBothForms(folder, u"song", &saved));
                ASSERT_NO_FATAL_FAILURE(ExpectReopened(saved, played, words));
            }
}

// A song of long words under eighths whose upper staff's syllables run on
// past its last note and past the staff's end: after Spacing no line holds
// syllables alone, and every syllable stands within its staff.
TEST_F(SpacingTrailingSyllables, LongLyricsPastTheNotesOfASongStayOnItsLines) {
    const std::u16string folder = test::MakeTempFolder("spacing_long_lyrics");
    for (const int32_t gap : {0, 3, 20, 99}) {
        SCOPED_TRACE("gap " + std::to_string(gap));
        root->Clear(0);
        ASSERT_EQ(root->LoadFile(test::SourcePath("tests/data/staves/spacing/spacing_long_lyrics.pmr").c_str()), 0);
        const std::vector<std::string> played = SortedCsvRows();
        ASSERT_GT(played.size(), 2u);
        const std::vector<std::string> words = SyllablesByPart();
        root->SendCondense(gap, int32_t(kFailed), nullptr);
        EXPECT_EQ(SortedCsvRows(), played);
        EXPECT_EQ(SyllablesByPart(), words);
        ExpectSyllablesOnLinesOfMusic();
        SavedScore saved;
        ASSERT_NO_FATAL_FAILURE(SaveInBothForms(folder, u"long", &saved));
        ASSERT_NO_FATAL_FAILURE(ExpectReopened(saved, played, words));
    }
}

}  // namespace spacing_lyrics
