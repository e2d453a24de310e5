// Format > Spacing with the notes box leaves a page an engraver accepts, on
// real music: MIDI files this machine has (the mma package's examples) and
// scores spaced by users, at gaps from none to the widest.  Every line but
// the last reaches its right edge within a column's distance, the last
// line's columns stand at least 0.6 as far apart as those of the line
// before, the first notes of every line stand a note head's width clear of
// the clef, key and time signature, no line stands across a printed page's
// end, and the score plays as before, also after a save and a reopening.
// The files and gaps are a sample, so that the table runs in seconds.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/text_util.h"
#include "staves/midi_import.h"
#include "tests/midi/real_files.h"
#include "tests/staves/page_quality.h"
#include "tests/staves/staff_fixture.h"
#include "tests/test_support.h"

namespace spacing_page_quality {

namespace fs = std::filesystem;

struct sQualityRow {
    std::string file;  // a MIDI file of the machine's, or a score of tests/data
    int32_t gap;
    std::string Name() const { return fs::path(file).filename().string() + ", gap " + std::to_string(gap); }
};

std::vector<sQualityRow> QualityRows() {
    const std::string mma = test::kMmaExamples;
    const std::string data = "tests/data/staves/spacing/";
    return {
        // Three basses in held notes, each a few ticks off the beat: the
        // pass's first tries played otherwise, and the lines it kept were
        // left short.
        {mma + "/misc/cascade.mid", 3},
        {mma + "/misc/cascade.mid", 0},
        {mma + "/misc/cascade.mid", 20},
        {mma + "/misc/cascade.mid", 99},
        {mma + "/lyrics/twinkle.mid", 3},
        {mma + "/aria/bossa.mid", 3},
        {mma + "/ornament/chord.mid", 20},
        // A score spaced by a user whose last line came out crammed.
        {data + "spacing_last_line_crammed_piece.pmr", 3},
    };
}

class SpacingPageQuality : public test::PrintedSpacedScoreTest {
protected:
    SpacingPageQuality() : PrintedSpacedScoreTest("spacing_quality") {}
    // The pages of a stand-in printer, 1100 units high, made before the
    // score window: without them no page ends, and no line could be found
    // across one.
    static constexpr int32_t kPage = 1100;
    void SetUp() override {
        PrintedSpacedScoreTest::SetUp();
        test::PrintOn(*printer, kPage);
    }
    // False where the machine lacks the file.
    bool Open(const sQualityRow &row) {
        if (row.file.ends_with(".mid")) {
            if (!fs::exists(row.file)) return false;
            cMidiImport import(FromUtf8(row.file).c_str());
            EXPECT_EQ(root->LoadMidi(import, import.Proposal()).result, 0);
            return true;
        }
        EXPECT_EQ(root->LoadFile(test::SourcePath(row.file.c_str()).c_str()), 0);
        return true;
    }
    void Reopen() {
        const std::u16string path = folder + u"spaced.pmr";
        ASSERT_EQ(cPObjPoint::SaveFile(root.get(), path.c_str(), nullptr), 0);
        ASSERT_EQ(root->LoadFile(path.c_str()), 0);
    }
};

void ExpectEngraved(const test::sPageQuality &page) {
    const std::vector<test::sLineQuality> &lines = page.lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        const test::sLineQuality &line = lines[i];
        SCOPED_TRACE("line " + std::to_string(i + 1) + " of " + std::to_string(lines.size()) + ": " + line.Text());
        if (!line.notes) continue;
        // A unit of rounding on either side.
        EXPECT_GE(line.headRoom, line.headWidth - 1) << "first notes on the signs";
        if (i + 1 < lines.size()) {
            const double column = std::max<double>(line.step, 2 * line.headWidth);
            EXPECT_LE(line.right - line.reach, column) << "line left short";
        } else if (i > 0 && lines[i - 1].notes && line.step > 0 && line.right - line.reach > line.step) {
            EXPECT_GE(line.step, 0.6 * lines[i - 1].step) << "last line crammed";
        }
    }
    EXPECT_TRUE(page.AcrossBreaks().empty()) << "a line across a page's end";
}

// The last line's columns stand at least 0.6 as far apart as the line
// before's, at no gap as at the widest: scores spaced by users whose last
// line came out crammed, one of them a line whose short notes crowd both
// lines' usual distance alike, so that only the columns themselves show
// how close the last line stands.  The score plays as before, also after
// a save and a reopening.
TEST_F(SpacingPageQuality, TheLastLineStandsAsFarApartAsTheLineBefore) {
    const std::string data = "tests/data/staves/spacing/";
    for (const char *file : {"spacing_last_line_crammed_gap0.pmr", "spacing_last_line_crammed_piece.pmr"})
        for (const int32_t gap : {0, 3, 20, 99}) {
            const sQualityRow row{data + file, gap};
            SCOPED_TRACE(row.Name());
            root->Clear(0);
            ASSERT_TRUE(Open(row));
            root->Paginate();
            const std::vector<std::string> played = SortedCsvRows();
            ASSERT_GT(played.size(), 2u) << "the score plays notes";
            root->SendCondense(gap, kFailed, nullptr);
            EXPECT_EQ(SortedCsvRows(), played) << "spaced";
            const std::vector<test::sLineQuality> lines = test::MeasurePage(*root).lines;
            ASSERT_GE(lines.size(), 2u);
            const test::sLineQuality &last = lines.back(), &before = lines[lines.size() - 2];
            SCOPED_TRACE("last line: " + last.Text() + "; the line before: " + before.Text());
            ASSERT_TRUE(last.notes && before.notes);
            EXPECT_GT(before.step, 0);
            EXPECT_GE(last.step, 0.6 * before.step) << "last line crammed";
            ASSERT_NO_FATAL_FAILURE(Reopen());
            EXPECT_EQ(SortedCsvRows(), played) << "spaced, saved and opened";
        }
}

TEST_F(SpacingPageQuality, SpacedLinesAreFullAndClearAndKeepTheMusic) {
    size_t opened = 0;
    for (const sQualityRow &row : QualityRows()) {
        SCOPED_TRACE(row.Name());
        root->Clear(0);
        if (!Open(row)) continue;
        ++opened;
        root->Paginate();
        const std::vector<std::string> played = SortedCsvRows();
        ASSERT_GT(played.size(), 2u) << "the score plays notes";
        root->SendCondense(row.gap, kFailed, nullptr);
        EXPECT_EQ(SortedCsvRows(), played) << "spaced";
        ExpectEngraved(test::MeasurePage(*root));
        ASSERT_NO_FATAL_FAILURE(Reopen());
        EXPECT_EQ(SortedCsvRows(), played) << "spaced, saved and opened";
    }
    if (opened == 0) GTEST_SKIP() << "none of the files is on this machine (package mma)";
}

}  // namespace spacing_page_quality
