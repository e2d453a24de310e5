// The footer a page break prints ("name page 2 of 6") sits at the foot of
// its page: no line's music may reach into its box.  A line whose lowest
// reach falls between the top of the footer and the page's end starts the
// next page instead, whether Format > Spacing stacks the lines (either box,
// any gap) or a MIDI file is opened onto the page; the score plays as
// before, and a save and reopen in either form keeps both.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/page_breaks.h"
#include "midi/midi_file.h"
#include "midi/pitch.h"
#include "notation/bar_lines.h"
#include "notation/symbol_classes.h"
#include "staves/midi_import.h"
#include "tests/staves/note_values.h"
#include "tests/staves/staff_fixture.h"
#include "tests/test_support.h"
#include "ui/font_table.h"

namespace spacing_footer {

// A score of the table, typed line by line: `staffs` staffs a line, notes
// far above the first staff and below the last (their ledger lines), or a
// word under each note of the last staff.
struct sFooterScore {
    const char *name;
    int staffs;
    bool reach;
    bool lyrics;
};

constexpr sFooterScore kScores[] = {
    {"one staff", 1, false, false},
    {"a piano system", 2, false, false},
    {"many parts reaching high and low", 4, true, false},
    {"lyrics under the last staff", 2, false, true},
};

constexpr int32_t kGaps[] = {0, 3, 20, 99};
constexpr int kLines = 8;
// Far enough for every line of the table to stand on one page.
constexpr int32_t kTallPage = 30000;

// A footer's box, and a line's.
struct sBox {
    int64_t left, top, right, bottom;
    bool Meets(const sBox &o) const { return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom; }
    std::string Text() const {
        return "x " + std::to_string(left) + ".." + std::to_string(right) + ", y " + std::to_string(top) + ".." +
               std::to_string(bottom);
    }
};

class FooterClearOfMusic : public test::PrintedSpacedScoreTest {
protected:
    FooterClearOfMusic() : PrintedSpacedScoreTest("spacing_footer") {}

    void Type(const sFooterScore &score) {
        root->Clear(0);
        cPObjBase::ResetPrototypes();
        for (int line = 0; line < kLines; ++line) {
            std::vector<StaffObject *> held;
            ASSERT_NO_FATAL_FAILURE(AddLineOfStaffs(score.staffs, line, &held));
            for (StaffObject *s : held)
                ASSERT_NE(PutOn(s, Time44::kClassId, s->GetContentLeft() + 10, s->GetY() + 2 * s->LineSpacing()),
                          nullptr);
            ASSERT_NO_FATAL_FAILURE(WriteQuarterMeasures(held, 4, 4, [&](int, int32_t barX) {
                for (StaffObject *s : held) ASSERT_NE(PutOn(s, Bar::kClassId, barX, s->GetY()), nullptr);
            }));
            StaffObject *first = held.front(), *last = held.back();
            const int32_t half = last->LineSpacing() / 2;
            auto notesOf = [](StaffObject *s) {
                std::vector<cPObjPoint *> notes;
                for (uint16_t i = 0; i < s->GetChildSlots(); ++i)
                    if (cPObjPoint *c = s->GetChild(i); c && (c->GetTypeFlags(0) & kTypeNote)) notes.push_back(c);
                return notes;
            };
            const std::vector<cPObjPoint *> notes = notesOf(last);
            if (score.reach) {
                // An octave and more above the first staff and below the
                // last, on each measure's first beat.
                const std::vector<cPObjPoint *> high = notesOf(first);
                for (size_t n = 0; n < notes.size() && n < high.size(); n += 4) {
                    high[n]->MoveXY(0, first->GetY() - 8 * half - high[n]->GetY());
                    notes[n]->MoveXY(0, last->GetY() + 20 * half - notes[n]->GetY());
                }
            }
            if (score.lyrics)
                for (cPObjPoint *note : notes) {
                    auto *music = dynamic_cast<cMusicBase *>(note);
                    auto *word = dynamic_cast<MusicSing *>(PutOn(last, MusicSing::kClassId,
                                                                 music->GetTimeX() - music->GetHeadWidth() / 2,
                                                                 last->GetY() + 7 * last->LineSpacing()));
                    ASSERT_NE(word, nullptr);
                    word->SetText(u"la");
                }
        }
    }

    // How far above a page's end the footer reaches: its font's box, its
    // offset, and the unit between its box and its break's line.
    int64_t FooterDepth() {
        int32_t font = cPObjBreak::GetFooterFont();
        if (font == -1) font = window->GetDefaultFont();
        return 1 + cFontTable::GetCharBox(uint16_t(font))->Height() - cPObjBreak::GetFooterOffsetY();
    }

    // A page that ends a little below the bottom of a line the stacking on
    // a tall page put below a page and more of music: that line's bottom
    // lies within the footer's box at the end of the page, and every line
    // still fits a page with its footer.  0 when the score has no such line.
    int32_t PageEndingInAFooter() {
        int64_t tallest = 0, first = -1;
        std::vector<int64_t> bottoms;
        for (uint16_t i = 0; i < root->GetChildSlots(); ++i) {
            cPObjPoint *c = root->GetChild(i);
            if (!IsStaffFamily(c)) continue;
            const cRectangl b = *c->GetTotalBounds();
            if (first < 0) first = b.Top();
            tallest = std::max<int64_t>(tallest, b.Height());
            bottoms.push_back(b.Bottom());
        }
        const int64_t depth = FooterDepth();
        for (size_t k = 1; k + 1 < bottoms.size(); ++k)
            if (bottoms[k] - first >= tallest + 2 * depth + 20) return int32_t(bottoms[k] + 1 + depth / 2);
        ADD_FAILURE() << bottoms.size() << " lines, the tallest " << tallest << ", from " << first << " to "
                      << (bottoms.empty() ? 0 : bottoms.back());
        return 0;
    }

    // The printer's zoom gives the page asked for or a unit or two more:
    // still within the footer's reach of the line's bottom.
    void ExpectPageNear(int32_t page) {
        ASSERT_GE(cPObjBreak::PageHeight(), page);
        ASSERT_LT(cPObjBreak::PageHeight(), page + FooterDepth() / 2);
    }

    // Every footer the printed score shows against every line: the lines
    // that meet one, each with its box and the footer's; empty for none.
    std::string LinesMeetingFooters() {
        const int64_t page = cPObjBreak::PageHeight();
        std::vector<int64_t> ends;
        for (uint16_t i = 0; i < root->GetChildSlots(); ++i)
            if (cPObjPoint *c = root->GetChild(i); c && (c->GetTypeFlags(0) & kTypePageBreak)) ends.push_back(c->GetY());
        if (ends.empty()) return "no page break";
        std::vector<sBox> footers;
        const int32_t font = cPObjBreak::GetFooterFont();
        const cRectangl glyphs = *cFontTable::GetCharBox(uint16_t(font));
        auto footerAt = [&](int64_t baseline, int32_t n) {
            const std::u16string text = cPObjBreak::ExpandFooter(n);
            const int64_t left = cPObjBreak::GetFooterOffsetX();
            footers.push_back({left, baseline - glyphs.Height(),
                               left + window->GetTextWidthN(text.c_str(), uint32_t(text.size()), uint16_t(font)),
                               baseline});
        };
        for (size_t n = 0; n < ends.size(); ++n) footerAt(ends[n] + cPObjBreak::GetFooterOffsetY(), int32_t(n + 1));
        // The last page's footer, which no break draws, at its page's foot.
        footerAt(ends.back() + page + cPObjBreak::GetFooterOffsetY() - 1, int32_t(ends.size() + 1));
        std::string out;
        int line = 0;
        for (uint16_t i = 0; i < root->GetChildSlots(); ++i) {
            cPObjPoint *c = root->GetChild(i);
            if (!IsStaffFamily(c)) continue;
            ++line;
            const cRectangl b = *c->GetTotalBounds();
            const sBox drawn{b.Left(), b.Top(), b.Right(), b.Bottom()};
            for (const sBox &footer : footers)
                if (drawn.Meets(footer))
                    out += "line " + std::to_string(line) + " (" + drawn.Text() + ") meets the footer at " +
                           footer.Text() + "; ";
        }
        return out;
    }

    // The pass of the row, the printed page as it stands.
    void Space(bool stavesBox, int32_t gap) {
        if (stavesBox)
            root->SendCondense(kFailed, gap, nullptr);
        else
            root->SendCondense(gap, kFailed, nullptr);
    }

    // Spaced on the page, no line meets a footer, the score plays as
    // typed, and saved and opened in either form it still does both.
    void ExpectFootersClear(const std::vector<std::string> &played, const char16_t *name) {
        EXPECT_EQ(SortedCsvRows(), played) << "spaced";
        EXPECT_EQ(LinesMeetingFooters(), "") << "spaced";
        SavedScore saved;
        ASSERT_NO_FATAL_FAILURE(SaveInBothForms(folder, name, &saved));
        ASSERT_NO_FATAL_FAILURE(ExpectOpensAsSaved(saved, played));
        EXPECT_EQ(LinesMeetingFooters(), "") << "saved and opened";
    }

};

TEST_F(FooterClearOfMusic, SpacingLeavesNoLineInAPagesFooter) {
    printer->SetSize(800, 1);
    for (const sFooterScore &score : kScores)
        for (const bool stavesBox : {true, false})
            for (const int32_t gap : kGaps) {
                SCOPED_TRACE(std::string(score.name) + (stavesBox ? ", staves box" : ", notes box") + ", gap " +
                             std::to_string(gap));
                // Where the lines stand spaced on a page they all fit.
                printer->SetSize(800, 1);
                test::PrintOn(*printer, kTallPage);
                ASSERT_NO_FATAL_FAILURE(Type(score));
                Space(stavesBox, gap);
                const int32_t page = PageEndingInAFooter();
                ASSERT_GT(page, 0) << "no line a page down";
                // The same score on a page whose end falls within that line.
                printer->SetSize(800, 1);
                test::PrintOn(*printer, page);
                ASSERT_NO_FATAL_FAILURE(ExpectPageNear(page));
                ASSERT_NO_FATAL_FAILURE(Type(score));
                root->Paginate();
                const std::vector<std::string> played = SortedCsvRows();
                ASSERT_GT(played.size(), 2u) << "the score plays notes";
                Space(stavesBox, gap);
                ASSERT_NO_FATAL_FAILURE(ExpectFootersClear(played, u"spaced"));
            }
}

// A file of parts with notes an octave and more above and below their
// staffs opened onto the page, then spaced again with the staves box.
TEST_F(FooterClearOfMusic, AnOpenedMidiFileLeavesNoLineInAPagesFooter) {
    printer->SetSize(800, 1);
    const std::u16string path = folder + u"parts.mid";
    {
        cMidiFile file(path.c_str(), 480);
        const int32_t centres[] = {72, 67, 55, 43};
        for (const int32_t centre : centres) {
            cMusicTrack *track = file.NewTrack();
            for (uint32_t beat = 0; beat < 4 * 24; ++beat) {
                const int32_t keys[] = {centre + 14, centre, centre - 14, centre + 2};
                track->PutNote(SemitoneToPitch(keys[beat % 4] - 60, 0), beat * 480, 480);
            }
            track->PutEndOfTrack();
        }
        ASSERT_GT(file.Write(), 0);
    }
    auto open = [&] {
        root->Clear(0);
        cMidiImport import(path.c_str());
        const sMidiAnswer answer = import.Proposal();
        ASSERT_GE(root->LoadMidi(import, answer).result, 0);
    };
    test::PrintOn(*printer, kTallPage);
    ASSERT_NO_FATAL_FAILURE(open());
    const int32_t page = PageEndingInAFooter();
    ASSERT_GT(page, 0) << "no line a page down";
    printer->SetSize(800, 1);
    test::PrintOn(*printer, page);
    ASSERT_NO_FATAL_FAILURE(ExpectPageNear(page));
    ASSERT_NO_FATAL_FAILURE(open());
    const std::vector<std::string> played = SortedCsvRows();
    ASSERT_GT(played.size(), 2u) << "the file plays notes";
    {
        SCOPED_TRACE("as opened");
        ASSERT_NO_FATAL_FAILURE(ExpectFootersClear(played, u"opened"));
    }
    for (const int32_t gap : kGaps) {
        SCOPED_TRACE("staves box, gap " + std::to_string(gap));
        Space(true, gap);
        ASSERT_NO_FATAL_FAILURE(ExpectFootersClear(played, u"spaced"));
    }
}

}  // namespace spacing_footer
