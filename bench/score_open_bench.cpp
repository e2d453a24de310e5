// Opening a score of many notes, as the score window opens one: its score
// file and its text form, each read into a new score.  An opened score
// takes its parts' margins and hidden parts once it is read; that must not
// cost another walk over the music: compare the 1,000-, 10,000- and
// 100,000-note runs (each ten times the notes, at most eleven times the
// time).  The last row adds what the score window does with an opened score
// before its first paint, the native part of what bench/first_paint.sh
// times.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_scores.h"

namespace {

using bench::NewScore;
using bench::PathOf;
using bench::PrepareScores;

// Writes the score `made` makes once (a score file, or its text form for a
// ".txt" name) and opens it into a new score per iteration, timing the
// opening alone.
template <class Make>
void OpenWritten(benchmark::State &state, const char16_t *name, Make made) {
    PrepareScores();
    const std::u16string path = PathOf(name);
    {
        std::unique_ptr<ScoreObject> written = made();
        const tStatus saved = std::u16string(name).find(u".txt") != std::u16string::npos
                                  ? written->ExportTextFile(path.c_str(), nullptr)
                                  : cPObjPoint::SaveFile(written.get(), path.c_str(), nullptr);
        if (saved < 0) {
            state.SkipWithError("not written");
            return;
        }
    }
    tStatus loaded = kFailed;
    for (auto _ : state) {
        state.PauseTiming();
        auto score = std::make_unique<ScoreObject>();
        state.ResumeTiming();
        loaded = score->LoadFile(path.c_str());
        state.PauseTiming();
        score.reset();
        state.ResumeTiming();
    }
    if (loaded < 0) state.SkipWithError("not opened");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

void BM_OpenScoreFile(benchmark::State &state) {
    OpenWritten(state, u"bench_score_open.pmr", [&] { return NewScore(state.range(0)); });
}
BENCHMARK(BM_OpenScoreFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_OpenTextForm(benchmark::State &state) {
    OpenWritten(state, u"bench_score_open.txt", [&] { return NewScore(state.range(0)); });
}
BENCHMARK(BM_OpenTextForm)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The piano score of that many notes the start-up benchmark opens
// (bench/write_score.cpp): systems of two short staffs, four measures of
// quarters each, so that nearly every list a load fills is a short one.
void BM_OpenPianoScore(benchmark::State &state) {
    const int64_t notes = state.range(0);
    OpenWritten(state, u"bench_piano_open.pmr", [&] { return bench::NewPianoScore(notes + notes / 4, 4); });
}
BENCHMARK(BM_OpenPianoScore)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The same piano score opened as the score window opens a score up to its
// first paint: read, its bars numbered, every symbol measured for the
// scroll extent and its pages laid out.
void BM_OpenPianoScoreForItsWindow(benchmark::State &state) {
    const int64_t notes = state.range(0);
    PrepareScores();
    const std::u16string path = PathOf(u"bench_piano_window.pmr");
    if (cPObjPoint::SaveFile(bench::NewPianoScore(notes + notes / 4, 4).get(), path.c_str(), nullptr) < 0) {
        state.SkipWithError("not written");
        return;
    }
    tStatus loaded = kFailed;
    int32_t bottom = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto score = std::make_unique<ScoreObject>();
        state.ResumeTiming();
        loaded = score->LoadFile(path.c_str());
        score->UpdateBarNumbers();
        bottom = score->GetBounds()->Bottom();
        score->Paginate();
        state.PauseTiming();
        score.reset();
        state.ResumeTiming();
    }
    if (loaded < 0 || bottom <= 0) state.SkipWithError("not opened");
    state.SetItemsProcessed(state.iterations() * notes);
    state.SetComplexityN(notes);
}
BENCHMARK(BM_OpenPianoScoreForItsWindow)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
