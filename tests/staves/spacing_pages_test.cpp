// Format > Spacing with the notes box makes a new line where measures no
// longer fit, and the lines below move down to make room: each line that
// fits a printed page still stands on one page afterwards, as the staves
// box stacks them, and the score plays as before, also once saved and
// opened again in either form.  A score a user spaced, whose second system
// stood across the end of its page, and small scores typed with the tools
// whose lines the pass cuts, on a long page and a short one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/page_breaks.h"
#include "notation/bar_lines.h"
#include "notation/symbol_classes.h"
#include "tests/staves/note_values.h"
#include "tests/staves/page_quality.h"
#include "tests/staves/staff_fixture.h"
#include "tests/test_support.h"

namespace spacing_pages {

// A score of the table: a file of tests/data, or lines typed with the tools.
struct sPagedScore {
    const char *name;
    const char *file;  // null: typed
    bool piano;        // typed: a treble and a bass staff a line, else a melody
};

constexpr sPagedScore kScores[] = {
    {"a user's score whose second system crossed a page's end", "spacing_last_line_crammed_gap0.pmr", false},
    {"a user's longer score", "spacing_last_line_crammed_piece.pmr", false},
    {"melody typed crammed", nullptr, false},
    {"piano typed crammed", nullptr, true},
};

class SpacingKeepsLinesOnPages : public test::PrintedSpacedScoreTest {
protected:
    SpacingKeepsLinesOnPages() : PrintedSpacedScoreTest("spacing_pages") {}

    // Lines of ten measures of quarters (halves in the bass) typed close
    // together, each line 60 below the one before reaches, a page of them
    // and one more: spaced, every line is cut in two or three.
    void Type(bool piano, int32_t page) {
        root->Clear(0);
        cPObjBase::ResetPrototypes();
        const int32_t apart = piano ? 210 : 100;
        const int lines = int(page / apart) + 1;
        for (int line = 0; line < lines; ++line) {
            if (piano)
                Click(cMObjBrace::kClassId, 40, 100 + line * apart);
            else
                AddTrebleStaffAt(100 + line * apart);
        }
        for (uint16_t i = 0; i < root->GetChildSlots(); ++i) {
            cPObjPoint *c = root->GetChild(i);
            std::vector<StaffObject *> staffs;
            if (auto *brace = dynamic_cast<cMObjBrace *>(c)) staffs = StaffsOf(brace);
            if (auto *staff = dynamic_cast<StaffObject *>(c)) staffs = {staff};
            for (StaffObject *s : staffs) {
                const int32_t half = s->LineSpacing() / 2;
                const bool bass = s != staffs.front();
                Click(Time44::kClassId, s->GetContentLeft() + 10, s->GetY() + 4 * half);
                constexpr int kMeasures = 10;
                const int notes = bass ? 2 : 4;
                const int32_t from = s->GetContentLeft() + 40;
                const int32_t unit = (s->GetRight() - 10 - from) / (5 * kMeasures);
                for (int m = 0; m < kMeasures; ++m) {
                    const int32_t opens = from + m * 5 * unit;
                    for (int n = 0; n < notes; ++n)
                        Click(bass ? kHalf : kQuarter, opens + n * unit * (4 / notes), s->GetY() + (6 + n % 3) * half);
                    if (!bass) Click(Bar::kClassId, opens + 4 * unit, s->GetY());
                }
            }
        }
    }
    void Open(const sPagedScore &score, int32_t page) {
        if (!score.file) return Type(score.piano, page);
        root->Clear(0);
        const std::string path = std::string("tests/data/staves/spacing/") + score.file;
        ASSERT_EQ(root->LoadFile(test::SourcePath(path.c_str()).c_str()), 0);
    }

};

// The lines that stand across a page's end, each with where it reaches;
// empty for none.
std::string LinesAcrossPageEnds(ScoreObject &score) {
    const test::sPageQuality page = test::MeasurePage(score);
    std::string out;
    for (size_t i : page.AcrossBreaks()) out += "line " + std::to_string(i + 1) + ": " + page.lines[i].Text() + "; ";
    return out;
}

TEST_F(SpacingKeepsLinesOnPages, NotesBoxLeavesNoLineThatFitsAPageAcrossAPagesEnd) {
    for (const int32_t page : {1100, 750}) {
        printer->SetSize(800, 1);
        test::PrintOn(*printer, page);
        ASSERT_EQ(cPObjBreak::PageHeight(), page);
        for (const sPagedScore &score : kScores)
            for (const int32_t gap : {0, 3, 20, 99}) {
                SCOPED_TRACE(std::string(score.name) + ", page " + std::to_string(page) + ", gap " +
                             std::to_string(gap));
                ASSERT_NO_FATAL_FAILURE(Open(score, page));
                root->Paginate();
                const std::vector<std::string> played = SortedCsvRows();
                ASSERT_GT(played.size(), 2u) << "the score plays notes";
                root->SendCondense(gap, kFailed, nullptr);
                EXPECT_EQ(SortedCsvRows(), played) << "spaced";
                // The score runs onto a second page: there is an end to cross.
                const test::sPageQuality spaced = test::MeasurePage(*root);
                ASSERT_FALSE(spaced.breaks.empty()) << "the score fits one page";
                for (const test::sLineQuality &line : spaced.lines) ASSERT_LT(line.bottom - line.top, page);
                EXPECT_EQ(LinesAcrossPageEnds(*root), "") << "spaced";
                SavedScore saved;
                ASSERT_NO_FATAL_FAILURE(SaveInBothForms(folder, u"spaced", &saved));
                ASSERT_NO_FATAL_FAILURE(ExpectOpensAsSaved(saved, played));
                EXPECT_EQ(LinesAcrossPageEnds(*root), "") << "spaced, saved and opened";
            }
    }
}

}  // namespace spacing_pages
