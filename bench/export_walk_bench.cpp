// The export-and-play walk over a score of many notes, into a Standard MIDI
// File and into the CSV note list.  Every note is one step of the walk and
// one insertion into its part's track, which must stay linear inside a real
// walk: compare the 2,000- and 20,000-note runs (ten times the notes, at
// most about twelve times the time) and the fitted O(N).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/bench_scores.h"
#include "document/music_commands.h"
#include "midi/midi_file.h"

namespace {

using bench::NewScore;

void BM_ExportMidiFile(benchmark::State &state) {
    bench::PrepareScores();
    std::unique_ptr<ScoreObject> score = NewScore(state.range(0));
    const std::u16string path = bench::PathOf(u"bench_export.mid");
    size_t bytes = 0;
    for (auto _ : state) {
        cMidiFile file(path.c_str(), 480);
        // The walk answers the least answer of its symbols (an empty bar
        // line answers a failure): the tracks tell what was written.
        cMusicBase::ExportMidi(score.get(), nullptr, &file, nullptr);
        bytes = file.GetTrackCount() > 1 ? file.GetTrack(1)->Count() : 0;
    }
    // A note-on and a note-off per note: at least seven bytes.
    if (bytes < size_t(state.range(0)) * 7) state.SkipWithError("notes missing from the track");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
    state.counters["track_bytes"] = double(bytes);
}
BENCHMARK(BM_ExportMidiFile)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_ExportCsvList(benchmark::State &state) {
    bench::PrepareScores();
    std::unique_ptr<ScoreObject> score = NewScore(state.range(0));
    size_t lines = 0;
    for (auto _ : state) lines = bench::CsvNotes(*score);
    if (lines != size_t(state.range(0))) state.SkipWithError("a note line is missing");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ExportCsvList)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
