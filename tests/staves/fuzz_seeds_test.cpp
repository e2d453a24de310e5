// The seeds of the fuzz targets that read scores: every file of the binary
// and text score corpora opens without an error, read as its target reads
// it, so that no fuzzer starts from files the reader refuses.
//
// The score seeds that hold staffs are written by the program's own
// writers, in the score round-trip tests.  After the records or the text
// form change, write them again from the top of the tree with
//   scripts/make-fuzz-seeds
// which builds natively and runs those tests with PELMORA_FUZZ_SEEDS naming
// tests/fuzz/corpus; then run this test.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ascii_file.h"
#include "foundation/text_util.h"
#include "midi/music_track_csv.h"
#include "tests/foundation/raised_errors.h"
#include "tests/staves/staff_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/test_support.h"
#include "ui/font_table.h"

namespace {

// The seeds of one corpus: names and bytes.
std::vector<std::pair<std::string, std::string>> Seeds(const char *corpus) {
    const std::u16string folder = test::SourcePath((std::string("tests/fuzz/corpus/") + corpus).c_str()) + u"\\";
    std::vector<std::pair<std::string, std::string>> seeds;
    for (const std::u16string &name : test::FolderEntries(folder))
        seeds.emplace_back(test::Narrow(name), test::ReadFileBytes(folder + name));
    return seeds;
}

// What Export > csv writes of the score, its rows sorted: a measure moved
// to another line lists its notes with the staff it now stands on.
std::vector<std::string> SortedCsvOf(ScoreObject &score) {
    std::ostringstream out;
    {
        cMusicTrackCsv list(&out, 480, 1024, nullptr);
        cMusicBase::ExportMidi(&score, &list, nullptr, nullptr);
    }
    std::vector<std::string> rows = test::SplitLines(out.str());
    std::sort(rows.begin(), rows.end());
    return rows;
}

class FuzzSeeds : public test::StaffTest {
protected:
    void SetUp() override {
        StaffTest::SetUp();
        folder = test::MakeTempFolder("fuzz_seeds");
        log = std::make_unique<test::LogCapture>("fuzz_seeds_log");
    }
    void TearDown() override {
        log.reset();
        StaffTest::TearDown();
    }

    // Loads the bytes into the document as a binary file or, as text, from
    // memory (as the targets do): it opens without an error.  Strictly, also
    // without a message or a skipped line (a plain registry lacks the music
    // classes, whose lines a text then passes over).
    void ExpectOpens(PointWindowObject &doc, const std::string &name, const std::string &bytes, bool text,
                     bool strict) {
        SCOPED_TRACE(name);
        cFontTable::ResetToStockFont();
        gFileVersion = 0x1000000;
        test::RaisedErrors errors;
        const std::string logBefore = log->Text();
        tStatus result;
        if (text) {
            cAsciiFile reader(bytes.data(), bytes.size());
            result = doc.LoadText(reader, (folder + u"seed.txt").c_str());
            if (strict) {
                EXPECT_EQ(reader.GetSkippedLines(), 0u);
            }
        } else {
            test::WriteFileBytes(folder + u"seed.pmr", bytes);
            result = doc.LoadFile((folder + u"seed.pmr").c_str());
        }
        EXPECT_EQ(result, 0);
        EXPECT_EQ(errors.Count(), 0) << test::Narrow(errors.LastText());
        if (strict) {
            EXPECT_EQ(log->Text(), logBefore);
        }
        doc.Clear(0);
        doc.FreeClassData();
    }

    std::u16string folder;
    std::unique_ptr<test::LogCapture> log;
};

// The plain-symbol targets: the base classes and plain symbols for the
// range of the catalogue, as the unit tests build the registry; binary files
// into a document root, texts into a score.
TEST_F(FuzzSeeds, TheBinaryAndTextSeedsOfThePlainRegistryOpen) {
    ASSERT_GE(test::BuildTestRegistry(), 0);
    const auto binary = Seeds("score_file");
    const auto text = Seeds("text_form");
    EXPECT_FALSE(binary.empty());
    EXPECT_FALSE(text.empty());
    {
        std::unique_ptr<PointWindowObject> doc(new PointWindowObject);
        for (const auto &[name, bytes] : binary) ExpectOpens(*doc, "score_file/" + name, bytes, false, false);
    }
    std::unique_ptr<ScoreObject> doc(new ScoreObject);
    for (const auto &[name, bytes] : text) ExpectOpens(*doc, "text_form/" + name, bytes, true, false);
}

// The score target: the score's own registry; a first byte even for a
// binary file, odd for the text form.
TEST_F(FuzzSeeds, TheSeedsOfTheScoreTargetOpen) {
    Build();
    const auto seeds = Seeds("music_score");
    EXPECT_FALSE(seeds.empty());
    for (const auto &[name, bytes] : seeds) {
        ASSERT_FALSE(bytes.empty()) << name;
        ExpectOpens(*root, "music_score/" + name, bytes.substr(1), bytes[0] % 2 != 0, true);
    }
}

// The seeds of the Spacing target, several of them scores it found the pass
// changing: each is spaced as the target spaces it (byte 0 the boxes, 0
// notes, 1 staves, 2 both; bytes 1 and 2 the note and staff gaps, -9..99;
// then the text form) and plays what it played, right after the pass and
// once saved and opened again, where it kept its music through a save
// before the pass.
TEST_F(FuzzSeeds, EverySpacingSeedPlaysTheSameSpacedAndReopened) {
    Build();
    const auto seeds = Seeds("spacing");
    EXPECT_FALSE(seeds.empty());
    auto gap = [](char byte) { return int32_t(uint8_t(byte) % 109) - 9; };
    const std::u16string saved = folder + u"spaced.pmr";
    auto reopened = [&]() {
        std::vector<std::string> rows;
        if (cPObjPoint::SaveFile(root.get(), saved.c_str(), nullptr) != 0) return rows;
        auto again = std::make_unique<ScoreObject>(window.get());
        if (again->LoadFile(saved.c_str()) == 0) rows = SortedCsvOf(*again);
        return rows;
    };
    int spaced = 0;
    for (const auto &[name, bytes] : seeds) {
        SCOPED_TRACE(name);
        ASSERT_GE(bytes.size(), 3u);
        EditSession().StartFresh();
        cFontTable::ResetToStockFont();
        gFileVersion = 0x1000000;
        root = std::make_unique<ScoreObject>(window.get());
        cAsciiFile reader(bytes.data() + 3, bytes.size() - 3);
        // A few seeds are damaged on purpose and refused whole.
        if (root->LoadText(reader, (folder + u"seed.txt").c_str()) < 0) continue;
        const int boxes = uint8_t(bytes[0]) % 3;
        const int32_t gapX = boxes == 1 ? int32_t(kFailed) : gap(bytes[1]);
        const int32_t gapY = boxes == 0 ? int32_t(kFailed) : gap(bytes[2]);
        const std::vector<std::string> played = SortedCsvOf(*root);
        const bool keepsThroughSave = reopened() == played;
        root->SendCondense(gapX, gapY, nullptr);
        EXPECT_EQ(SortedCsvOf(*root), played) << "spaced";
        if (keepsThroughSave) {
            EXPECT_EQ(reopened(), played) << "spaced, saved and opened";
        }
        ++spaced;
    }
    EXPECT_GT(spaced, int(seeds.size()) / 2);
}

}  // namespace
