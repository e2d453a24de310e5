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

}  // namespace spacing_lyrics
