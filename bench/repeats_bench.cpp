// The export walk over a score with a repeated stretch every 8 measures:
// each replay walks only the stretch it plays again, not the score before
// and after it, so the walk stays near linear.  Compare the 2,000- and
// 20,000-note runs (ten times the notes, at most about twelve times the
// time) and the fitted O(N); the notes counted must be the performance's.
#include <benchmark/benchmark.h>

#include <memory>
#include <ostream>

#include "bench/bench_scores.h"
#include "document/music_commands.h"
#include "midi/music_track_csv.h"

namespace {

constexpr int64_t kNotesPerMeasure = 5;
constexpr int64_t kMeasuresPerRepeat = 8;

// Free staffs of one part as in bench::NewScore, a right repeat closing
// every 8 measures and a left repeat opening the next 8 after it.
std::unique_ptr<ScoreObject> NewRepeatedScore(int64_t notes) {
    auto score = std::make_unique<ScoreObject>();
    score->SetPlayRepeats(1);
    int64_t measure = 0;
    for (int64_t made = 0, s = 0; made < notes; ++s) {
        auto *staff = new StaffObject;
        staff->SetPosition(0, int32_t(40 + s * bench::kStaffHeight));
        score->InsertChild(staff);
        int32_t x = 40;
        for (int64_t i = 0; i < bench::kNotesPerStaff && made < notes; ++i, ++made) {
            const int16_t id = i % 5 < 3 ? Note14::kClassId : Note18::kClassId;
            bench::PutOn(*staff, id, x += 30, int32_t(2 + made % 10));
            if (i % kNotesPerMeasure != kNotesPerMeasure - 1) continue;
            if (++measure % kMeasuresPerRepeat != 0) {
                bench::PutOn(*staff, Bar::kClassId, x += 20, 0);
                continue;
            }
            bench::PutOn(*staff, BarRightRepeat::kClassId, x += 20, 0);
            bench::PutOn(*staff, BarLeftRepeat::kClassId, x += 20, 0);
        }
    }
    return score;
}

// Every stretch closed by a right repeat sounds twice, the rest once.
size_t PerformedNotes(int64_t notes) {
    const int64_t perRepeat = kNotesPerMeasure * kMeasuresPerRepeat;
    return size_t(notes + notes / perRepeat * perRepeat);
}


void BM_ExportWithRepeats(benchmark::State &state) {
    bench::PrepareScores();
    std::unique_ptr<ScoreObject> score = NewRepeatedScore(state.range(0));
    size_t lines = 0;
    for (auto _ : state) {
        bench::cLineCounter counter;
        std::ostream out(&counter);
        cMusicTrackCsv list(&out, 480, 1024, nullptr);
        cMusicBase::ExportMidi(score.get(), &list, nullptr, nullptr);
        lines = counter.lines;
    }
    if (lines != PerformedNotes(state.range(0))) state.SkipWithError("the performance lost or gained notes");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
    state.counters["notes_played"] = double(lines);
}
BENCHMARK(BM_ExportWithRepeats)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
