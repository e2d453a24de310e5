// The MIDI files that other programs wrote (tests/midi/real_files.h) opened
// as scores: each imports without an error, the score exported again reads
// in midicsv, a single melodic line sounds its notes at the starts the
// import quantised them to, and the score saves the same bytes after it is
// saved and opened again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "document/music_base.h"
#include "foundation/error_msg.h"
#include "foundation/text_util.h"
#include "midi/midi_file.h"
#include "midi/music_track_csv.h"
#include "staves/midi_import.h"
#include "tests/midi/real_files.h"
#include "tests/staves/midi_import_check.h"
#include "tests/staves/staff_fixture.h"
#include "tests/support/dialog_script.h"
#include "tests/support/log_capture.h"
#include "tests/support/run_tool_posix.h"
#include "tests/support/recording_music_track.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

using test::FilesIn;
using test::kAbcExamples;
using test::kMmaExamples;
using test::TempFolder;

// A note as heard: start at 480 ticks a quarter and semitone.
using tHeard = std::pair<uint32_t, int32_t>;

class RealFilesImported : public test::StaffTest {
protected:
    void SetUp() override {
        StaffTest::SetUp();
        if (!test::HasTool("midicsv")) GTEST_SKIP() << "midicsv is not installed (package midicsv): skipped";
        Build();
        cStaffBase::MakeDefaultTemplates();
        work = TempFolder("real_files_imported");
        log = std::make_unique<test::LogCapture>("real_files_log");
    }
    void TearDown() override {
        log.reset();
        StaffTest::TearDown();
    }

    // The notes of a melodic line as the import reads them (quantised at the
    // resolution it proposed); empty when the file is no single line.
    static std::vector<tHeard> SingleLine(const fs::path &path, int32_t resolution) {
        cMidiFile file(FromUtf8(path.string()).c_str(), 480);
        std::vector<tHeard> heard;
        if (file.Read(nullptr) <= 0) return heard;
        const uint32_t division = file.GetTicksPerQuarter();
        int32_t lines = 0;
        for (int32_t i = 0; i < file.GetTrackCount(); ++i) {
            auto &t = *static_cast<cMidiTrackBase *>(file.GetTrack(i));
            t.SetQuantum(uint16_t(division >> 2));
            t.Dump(nullptr);
            if (t.LowestSummary().pitch == kNoPitch) continue;
            if (++lines > 1 || t.ScanSummary().mostSimultaneous > 1) return {};
            t.SetQuantum(uint16_t(division >> resolution));
            cMusicTrack::cEvent ev;
            uint32_t end = 0;
            while (t.ReadNextEvent(&ev) == RC_OK && ev.type != cMusicTrack::kTypeTrackEnd) {
                ev.Rescale(480, nullptr);
                if (ev.type != cMusicTrack::kTypeNote || ev.duration == 0) continue;
                // Overlapping notes are no single line either.
                if (ev.start < end) return {};
                end = ev.start + ev.duration;
                heard.push_back({ev.start, PitchToSemitone(ev.pitch)});
            }
        }
        return heard;
    }

    std::vector<tHeard> Exported() {
        std::ostringstream out;
        {
            cMusicTrackCsv list(&out, 480, 1024, nullptr);
            list.WriteHeader();
            cMusicBase::ExportMidi(root.get(), &list, nullptr, nullptr);
        }
        std::vector<tHeard> heard;
        std::istringstream in(out.str());
        std::string line;
        for (int n = 0; std::getline(in, line); ++n) {
            if (n < 2) continue;
            std::vector<std::string> f;
            std::stringstream cells(line);
            for (std::string cell; std::getline(cells, cell, ',');) f.push_back(cell);
            if (f.size() >= 6) heard.push_back({uint32_t(std::stoul(f[4])), std::stoi(f[3])});
        }
        std::sort(heard.begin(), heard.end());
        return heard;
    }

    // The notes the score's walk hands on, at 480 ticks a quarter (the CSV
    // list makes one line of notes that start together on one key, which
    // the quantised import may make of two close ones).
    std::vector<test::sHeardNote> Sounded() {
        test::cRecordingMusicTrack walked;
        cMusicBase::ExportMidi(root.get(), &walked, nullptr, nullptr);
        std::vector<test::sHeardNote> notes;
        for (const std::string &n : walked.Notes()) {
            int32_t pitch = 0;
            unsigned long long start = 0, duration = 0;
            if (std::sscanf(n.c_str(), "%d %llu %llu", &pitch, &start, &duration) == 3 && IsWrittenPitch(pitch))
                notes.push_back({PitchToSemitone(pitch) + 60, start, duration});
        }
        return notes;
    }

    // Imports the file, exports the score for midicsv; answers whether the
    // file was a melodic line that was compared.  The measure of the import
    // goes into the totals.
    bool Check(const fs::path &path) {
        SCOPED_TRACE(path.string());
        root = std::make_unique<ScoreObject>(window.get());
        const int32_t errorsBefore = gErrorMsg->ErrorCount();
        // Opened as File > Open does, the user taking the proposed value.
        cMidiImport import(FromUtf8(path.string()).c_str());
        const sMidiAnswer answer = import.Proposal();
        const int32_t proposal = import.HasMusic() ? answer.resolution : -1;
        const sMidiImportReport report = root->LoadMidi(import, answer);
        EXPECT_EQ(report.result, 0);
        EXPECT_EQ(gErrorMsg->ErrorCount(), errorsBefore) << "the import raised errors";
        EXPECT_GT(root->GetChildCount(), 0);

        const test::sFileMusic music = test::ReadFileMusic(test::ReadFileBytes(FromUtf8(path.string())));
        if (music.read && proposal >= 0) {
            test::sImportTotals measured = test::CompareNotes(music.notes, Sounded(), 480u >> proposal);
            // Notes the import told it made one with another of their key
            // (twins, repeats closer than the chosen value) are not looked for.
            measured.notesIn -= std::min<uint64_t>(measured.notesIn, report.notesMerged);
            measured.filesAt95 = measured.rightKeyTime * 20 >= measured.notesIn * 19 ? 1 : 0;
            if (std::getenv("PELMORA_MEASURE_IMPORT"))
                std::printf("[ measured ] %s: %s\n", path.filename().string().c_str(), measured.Text().c_str());
            totals.Add(measured);
        }

        const fs::path exported = work / (path.stem().string() + "_imported.mid");
        {
            cMidiFile file(FromUtf8(exported.string()).c_str(), 480);
            cMusicBase::ExportMidi(root.get(), nullptr, &file, nullptr);
            EXPECT_GT(file.Write(), 0);
        }
        // Every note of the file comes out in the exported file too, but
        // those the import said would sound as one with another.
        if (music.read) {
            const test::sFileMusic back = test::ReadFileMusic(test::ReadFileBytes(FromUtf8(exported.string())));
            const size_t told = size_t(report.notesMerged) + report.drumNotesJoined;
            if (std::getenv("PELMORA_MEASURE_IMPORT"))
                std::printf("[ exported ] %s: %zu notes in, %zu exported, %zu told joined\n",
                            path.filename().string().c_str(), music.notes.size(), back.notes.size(), told);
            EXPECT_EQ(back.notes.size() + told, music.notes.size()) << "notes of the file lost in its export";
        }
        fs::path csv = work / "midicsv.csv";
        EXPECT_EQ(test::RunTool({"midicsv", exported.string()}, csv.string()), 0) << "midicsv cannot read the export";

        const std::vector<tHeard> line = proposal >= 0 ? SingleLine(path, proposal) : std::vector<tHeard>();
        if (!line.empty()) {
            EXPECT_EQ(Exported(), line) << "a melodic line sounds as the import quantised it";
        }
        ExpectSavedAsReopened(path);
        return !line.empty();
    }

    // The imported score saved, opened and saved again: the first save is
    // the one every later save repeats.
    void ExpectSavedAsReopened(const fs::path &path) {
        const std::u16string saved = FromUtf8((work / (path.stem().string() + ".pmr")).string());
        const std::u16string again = FromUtf8((work / (path.stem().string() + "_again.pmr")).string());
        ASSERT_EQ(cPObjPoint::SaveFile(root.get(), saved.c_str(), nullptr), 0);
        const std::string first = test::ReadFileBytes(saved);
        ASSERT_EQ(root->LoadFile(saved.c_str()), 0);
        ASSERT_EQ(cPObjPoint::SaveFile(root.get(), again.c_str(), nullptr), 0);
        EXPECT_TRUE(test::ReadFileBytes(again) == first) << "the save after reopening differs from the first";
    }

    // The notes the import's messages say sound as one with another.
    fs::path work;
    test::sImportTotals totals;
    std::unique_ptr<test::LogCapture> log;
};

TEST_F(RealFilesImported, MmaExamplesBecomeScores) {
    std::vector<fs::path> files = FilesIn(kMmaExamples, {".mid", ".kar"});
    if (files.empty()) GTEST_SKIP() << "no MIDI files under " << kMmaExamples << " (package mma): skipped";
    size_t lines = 0;
    for (const fs::path &f : files) lines += Check(f);
    std::printf("[ imported ] %zu files of mma, %zu melodic lines compared\n", files.size(), lines);
    std::printf("[ measured ] mma: %s\n", totals.Text().c_str());
    // Every note comes out, at its key, and nearly all at their time within
    // the quantum (99.6 % measured since no line is squeezed to hold a
    // measure that does not fit; before the import was read against the
    // file's own times it was far less).
    EXPECT_EQ(totals.notesOut, totals.notesIn);
    EXPECT_GE(totals.KeyShare(), 0.999) << totals.Text();
    EXPECT_GE(totals.KeyTimeShare(), 0.995) << totals.Text();
    EXPECT_GE(totals.filesAt95 + 1, totals.files) << totals.Text();
    // Lengths: 88.1 % measured with notes tied over the bar line (85.7 %
    // when they were cut there, 84.3 % before ties and tuplets).
    EXPECT_GE(totals.LengthShare(), 0.88) << totals.Text();
}

TEST_F(RealFilesImported, Abc2midiOutputBecomesScores) {
    if (!test::HasTool("abc2midi")) GTEST_SKIP() << "abc2midi is not installed (package abcmidi): skipped";
    std::vector<fs::path> sources = FilesIn(kAbcExamples, {".abc"});
    if (sources.empty()) GTEST_SKIP() << "no ABC examples under " << kAbcExamples << ": skipped";
    const fs::path made = TempFolder("abc_imported");
    for (const fs::path &src : sources) {
        fs::copy_file(src, made / src.filename(), fs::copy_options::overwrite_existing);
        test::RunTool({"abc2midi", src.filename().string(), "-silent"}, "/dev/null", made.c_str());
    }
    std::vector<fs::path> files = FilesIn(made, {".mid"});
    ASSERT_GE(files.size(), sources.size()) << "abc2midi made fewer files than there are examples";
    size_t lines = 0;
    for (const fs::path &f : files) lines += Check(f);
    std::printf("[ imported ] %zu files made by abc2midi, %zu melodic lines compared\n", files.size(), lines);
    std::printf("[ measured ] abc2midi: %s\n", totals.Text().c_str());
    EXPECT_EQ(totals.notesOut, totals.notesIn);
    EXPECT_GE(totals.KeyShare(), 0.999) << totals.Text();
    EXPECT_GE(totals.KeyTimeShare(), 0.999) << totals.Text();
    EXPECT_EQ(totals.filesAt95, totals.files) << totals.Text();
    // Lengths: all measured with notes tied over the bar line (95.6 % when
    // they were cut there, 95 % before ties and tuplets).
    EXPECT_GE(totals.LengthShare(), 0.999) << totals.Text();
}

}  // namespace
