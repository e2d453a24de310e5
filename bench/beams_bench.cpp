// Format > Beams over one staff of many eighths, eight to a 4/4 measure,
// beamed by halves of the measure.  Each beamable note needs its start time;
// the staff's context must go on from the note before, not run from the
// staff's start for every note: compare the 2,000- and 20,000-note runs (ten
// times the notes, at most about twelve times the time).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/bench_scores.h"
#include "document/music_commands.h"

namespace {

std::unique_ptr<ScoreObject> NewEighths(int64_t notes) {
    auto score = std::make_unique<ScoreObject>();
    auto *staff = new StaffObject;
    staff->SetPosition(0, 40);
    score->InsertChild(staff);
    int32_t x = 40;
    for (int64_t i = 0; i < notes; ++i) {
        bench::PutOn(*staff, Note18::kClassId, x += 30, int32_t(2 + i % 10));
        if (i % 8 == 7) bench::PutOn(*staff, Bar::kClassId, x += 20, 0);
    }
    return score;
}

// The beams and end links the staff holds after beaming.
int64_t CountBeamed(ScoreObject &score) {
    auto *staff = dynamic_cast<cPObjOwnBase *>(score.GetChild(0));
    int64_t beamed = 0;
    for (uint16_t i = 0; staff && i < staff->GetChildSlots(); ++i)
        if (cPObjPoint *c = staff->GetChild(i))
            beamed += c->GetTypeId() == cMusicBase::kBeamTypeId || c->GetTypeId() == cMusicBase::kBeamEndTypeId;
    return beamed;
}

void BM_BeamOneStaff(benchmark::State &state) {
    bench::PrepareScores();
    int64_t beamed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<ScoreObject> score = NewEighths(state.range(0));
        state.ResumeTiming();
        cMusicBase::MakeBeams(score.get(), 479, 2, 960, nullptr);
        state.PauseTiming();
        beamed = CountBeamed(*score);
        score.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
    state.counters["beamed"] = double(beamed);
}
BENCHMARK(BM_BeamOneStaff)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
