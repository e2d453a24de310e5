// What keeping the music costs a command: taking what the score plays in
// the page's order, and a transposition with and without its guard (the
// fingerprint before and after, and the score kept to read back).  The guard
// should cost a fraction of the command it guards: compare the two
// transposition runs, and the fingerprint with the plain walk into the CSV
// list (export_walk_bench).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_scores.h"
#include "document/guarded_edit.h"

namespace {

using bench::NewScore;

void BM_PlayedMusicInPageOrder(benchmark::State &state) {
    bench::PrepareScores();
    std::unique_ptr<ScoreObject> score = NewScore(state.range(0));
    size_t rows = 0;
    for (auto _ : state) rows = cPlayedMusic::Of(*score).Size();
    if (rows != size_t(state.range(0))) state.SkipWithError("a note's row is missing");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PlayedMusicInPageOrder)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The same walk with the lists as they stand: what page order adds.
void BM_PlayedMusicInListOrder(benchmark::State &state) {
    bench::PrepareScores();
    std::unique_ptr<ScoreObject> score = NewScore(state.range(0));
    size_t rows = 0;
    for (auto _ : state) rows = cPlayedMusic::InListOrder(*score).Size();
    if (rows != size_t(state.range(0))) state.SkipWithError("a note's row is missing");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlayedMusicInListOrder)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The score kept to be read back, which every guarded command takes too.
void BM_KeptScore(benchmark::State &state) {
    bench::PrepareScores();
    std::unique_ptr<ScoreObject> score = NewScore(state.range(0));
    size_t bytes = 0;
    for (auto _ : state) bytes = cKeptScore(*score, size_t(state.range(0)) * 32).Size();
    if (bytes == 0) state.SkipWithError("nothing kept");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_KeptScore)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// A transposition up and down again, so that every run starts from the
// same score.
void Transpose(ScoreObject &score, bool guarded) {
    for (const int32_t semitones : {2, -2}) {
        auto command = [&] { cMusicBase::Transpose(&score, semitones, 0, nullptr); };
        if (guarded)
            cGuardedEdit::Run(score, cMusicRule::Transposed(semitones), command);
        else
            command();
    }
}

void BM_Transpose(benchmark::State &state) {
    bench::PrepareScores();
    std::unique_ptr<ScoreObject> score = NewScore(state.range(0));
    for (auto _ : state) Transpose(*score, false);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Transpose)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_TransposeGuarded(benchmark::State &state) {
    bench::PrepareScores();
    std::unique_ptr<ScoreObject> score = NewScore(state.range(0));
    const cPlayedMusic before = cPlayedMusic::Of(*score);
    for (auto _ : state) Transpose(*score, true);
    if (!(cPlayedMusic::Of(*score) == before)) state.SkipWithError("the transpositions did not go back");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TransposeGuarded)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
