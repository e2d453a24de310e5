// Importing a generated Standard MIDI File of many notes into a score, and
// exporting the score built into a MIDI file again.  The walk writes every
// note after running its staff's context up to its place, which must not
// start from the staff's beginning each time: compare the 10,000- and
// 100,000-note runs (ten times the notes, at most about twelve times the
// time), with note-offs and with note-ons alone (their lengths then come
// from the next onset), and a two-handed piano piece split into chords and
// written again.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_scores.h"
#include "document/music_commands.h"
#include "foundation/text_util.h"
#include "midi/midi_file.h"
#include "ui/dialog_box.h"
#include "tests/midi/midi_bytes.h"

namespace {

void Put32(std::string &s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xFF);
}

using test::PutDelta;

// A melody of eighths climbing and falling over a tenth, in 4/4 at 100
// beats a minute; each note ends before the next begins, or has no
// note-off at all.
std::string MelodyFile(int64_t notes, bool noteOffs) {
    std::string track;
    track += std::string("\x00\xFF\x51\x03\x09\x27\xC0", 7);
    track += std::string("\x00\xFF\x58\x04\x04\x02\x18\x08", 8);
    const uint8_t keys[] = {60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 74, 72, 71, 69, 67, 65, 64, 62};
    uint32_t pending = 0;
    for (int64_t i = 0; i < notes; ++i) {
        const uint8_t key = keys[i % sizeof keys];
        PutDelta(track, pending);
        track += char(0x90);
        track += char(key);
        track += char(80);
        if (noteOffs) {
            PutDelta(track, 230);
            track += char(0x80);
            track += char(key);
            track += char(0);
            pending = 10;
        } else {
            pending = 240;
        }
    }
    track += std::string("\x00\xFF\x2F\x00", 4);
    std::string file("MThd\0\0\0\6\0\0\0\1\x01\xE0", 14);
    file += "MTrk";
    Put32(file, uint32_t(track.size()));
    return file + track;
}

// A piano piece in one track: right-hand eighths over left-hand quarter
// triads, each note held to the next of its hand, so that the import splits
// it into a treble and a bass staff and writes chords.
std::string TwoHandsFile(int64_t notes) {
    struct sOn {
        uint32_t time;
        uint8_t key;
        bool on;
    };
    std::vector<sOn> events;
    const uint8_t right[] = {72, 74, 76, 77, 79, 77, 76, 74};
    const uint8_t left[][3] = {{48, 52, 55}, {43, 47, 50}, {45, 48, 52}, {41, 45, 48}};
    for (int64_t quarter = 0, made = 0; made < notes; ++quarter) {
        const uint32_t t = uint32_t(quarter) * 480;
        for (int e = 0; e < 2 && made < notes; ++e, ++made) {
            const uint8_t key = right[(quarter * 2 + e) % 8];
            events.push_back({t + 240u * uint32_t(e), key, true});
            events.push_back({t + 240u * uint32_t(e) + 230, key, false});
        }
        for (int n = 0; n < 3 && made < notes; ++n, ++made) {
            const uint8_t key = left[(quarter / 4) % 4][n];
            events.push_back({t, key, true});
            events.push_back({t + 470, key, false});
        }
    }
    std::stable_sort(events.begin(), events.end(), [](const sOn &a, const sOn &b) { return a.time < b.time; });
    std::string track;
    uint32_t last = 0;
    for (const sOn &e : events) {
        PutDelta(track, e.time - last);
        last = e.time;
        track += char(e.on ? 0x90 : 0x80);
        track += char(e.key);
        track += char(e.on ? 80 : 0);
    }
    track += std::string("\x00\xFF\x2F\x00", 4);
    std::string file("MThd\0\0\0\6\0\0\0\1\x01\xE0", 14);
    file += "MTrk";
    Put32(file, uint32_t(track.size()));
    return file + track;
}

// `tracks` tracks of one quarter note each, every track a part of its own:
// the import makes a staff for each and stacks them all.
std::string OneNoteTracksFile(int64_t tracks) {
    std::string file("MThd\0\0\0\6\0\1", 10);
    file += char((tracks >> 8) & 0xFF);
    file += char(tracks & 0xFF);
    file += std::string("\x01\xE0", 2);
    for (int64_t i = 0; i < tracks; ++i) {
        const char key = char(48 + i % 36);
        std::string track;
        track += std::string("\x00\x90", 2) + key + char(80);
        PutDelta(track, 480);
        track += std::string("\x80", 1) + key + char(0);
        track += std::string("\x00\xFF\x2F\x00", 4);
        file += "MTrk";
        Put32(file, uint32_t(track.size()));
        file += track;
    }
    return file;
}

// The folder this run writes its files into: a folder of its own, so two
// runs at once (two people measuring on one machine) never open each
// other's files.  It goes with the run.
const std::filesystem::path &RunFolder() {
    struct sFolder {
        std::filesystem::path path;
        sFolder() {
            std::random_device seed;
            for (int tries = 0; tries < 100 && path.empty(); ++tries) {
                char name[40];
                std::snprintf(name, sizeof name, "pelmora_bench_import_%08x%08x", unsigned(seed()), unsigned(seed()));
                std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
                std::error_code failed;
                if (std::filesystem::create_directory(folder, failed)) path = std::move(folder);
            }
            if (path.empty()) {
                std::fprintf(stderr, "no folder of its own for the benchmark's files in the temp folder\n");
                std::exit(1);
            }
        }
        ~sFolder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const sFolder folder;
    return folder.path;
}

std::u16string WriteFile(const char *fileName, const std::string &bytes) {
    const std::string name = (RunFolder() / fileName).string();
    const std::u16string path = FromUtf8(name);
    // A row timed on a file written short would measure another file.
    FILE *f = std::fopen(name.c_str(), "wb");
    const bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if ((f && std::fclose(f) != 0) || !written) {
        std::fprintf(stderr, "the benchmark could not write %s\n", name.c_str());
        std::exit(1);
    }
    return path;
}

std::u16string WriteMelody(int64_t notes, bool noteOffs) {
    return WriteFile(noteOffs ? "pelmora_bench_import_offs.mid" : "pelmora_bench_import_ons.mid",
                     MelodyFile(notes, noteOffs));
}

// The score window's dialog is answered with its proposal.
void Prepare() {
    bench::PrepareScores();
    static bool scripted = [] {
        cDialogBox::SetScript([](cDialogBox &dialog) { dialog.Command(1); });
        return true;
    }();
    (void)scripted;
}

// Opens the file into a new score once per iteration, timing the opening
// alone; the score last opened (the run is marked failed unless it opened).
std::unique_ptr<ScoreObject> OpenTimed(benchmark::State &state, const std::u16string &path) {
    std::unique_ptr<ScoreObject> score;
    tStatus loaded = kFailed;
    for (auto _ : state) {
        state.PauseTiming();
        score.reset();
        score = std::make_unique<ScoreObject>();
        state.ResumeTiming();
        loaded = score->LoadFile(path.c_str());
    }
    if (loaded != 0) state.SkipWithError(("the file did not open: " + std::to_string(loaded)).c_str());
    return score;
}

// Both sizes, with note-offs and without; one run each, as a file is opened
// once.
void BothSizesWithAndWithoutNoteOffs(benchmark::internal::Benchmark *b) {
    b->Args({10000, 1})
        ->Args({100000, 1})
        ->Args({10000, 0})
        ->Args({100000, 0})
        ->ArgNames({"notes", "note_offs"})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

void BM_ImportMidi(benchmark::State &state) {
    Prepare();
    const bool noteOffs = state.range(1) != 0;
    const std::u16string path = WriteMelody(state.range(0), noteOffs);
    std::unique_ptr<ScoreObject> score = OpenTimed(state, path);
    // Without note-offs the last note lasts one grid step: every note is written.
    const size_t written = bench::CsvNotes(*score);
    if (written != size_t(state.range(0))) state.SkipWithError("notes missing from the score");
    state.counters["notes_written"] = double(written);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ImportMidi)->Apply(BothSizesWithAndWithoutNoteOffs);

// The two-handed piece, split into two staffs of chords.
void BM_ImportTwoHands(benchmark::State &state) {
    Prepare();
    const std::u16string path = WriteFile("pelmora_bench_import_hands.mid", TwoHandsFile(state.range(0)));
    std::unique_ptr<ScoreObject> score = OpenTimed(state, path);
    const size_t written = bench::CsvNotes(*score);
    if (written != size_t(state.range(0))) state.SkipWithError("notes missing from the score");
    state.counters["notes_written"] = double(written);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ImportTwoHands)->Arg(10000)->Arg(100000)->ArgName("notes")->Unit(benchmark::kMillisecond)->Iterations(1);

// Opens the file and exports the score into a MIDI file once per
// iteration; at least `bytesPerNote` bytes a note must reach the first
// track.
void ExportOpened(benchmark::State &state, const std::u16string &path, size_t bytesPerNote) {
    auto score = std::make_unique<ScoreObject>();
    if (score->LoadFile(path.c_str()) != 0) state.SkipWithError("the file did not open");
    const std::u16string out = FromUtf8((RunFolder() / "pelmora_bench_import_export.mid").string());
    size_t bytes = 0;
    for (auto _ : state) {
        cMidiFile file(out.c_str(), 480);
        cMusicBase::ExportMidi(score.get(), nullptr, &file, nullptr);
        bytes = file.GetTrackCount() > 1 ? file.GetTrack(1)->Count() : 0;
    }
    if (bytes < size_t(state.range(0)) * bytesPerNote) state.SkipWithError("notes missing from the track");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

void BM_ExportImported(benchmark::State &state) {
    Prepare();
    ExportOpened(state, WriteMelody(state.range(0), state.range(1) != 0), 7);
}
BENCHMARK(BM_ExportImported)->Apply(BothSizesWithAndWithoutNoteOffs);

// The two-handed piece exported again: one track, its staffs written one
// after the other a system at a time, so that each staff goes back to the
// start of its system among the notes of the staff above.
void BM_ExportTwoHands(benchmark::State &state) {
    Prepare();
    ExportOpened(state, WriteFile("pelmora_bench_import_hands.mid", TwoHandsFile(state.range(0))), 6);
}
BENCHMARK(BM_ExportTwoHands)->Arg(10000)->Arg(100000)->ArgName("notes")->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Opening a file of many one-note tracks: each becomes a staff, and the
// staffs are stacked once, not once for every staff above.
void BM_ImportOneNoteTracks(benchmark::State &state) {
    Prepare();
    const std::u16string path = WriteFile("pelmora_bench_import_tracks.mid", OneNoteTracksFile(state.range(0)));
    std::unique_ptr<ScoreObject> score = OpenTimed(state, path);
    if (bench::CsvNotes(*score) != size_t(state.range(0))) state.SkipWithError("notes missing from the score");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ImportOneNoteTracks)->Arg(1000)->Arg(10000)->ArgName("tracks")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
