// Loading a score of many two-ended symbols: every end link finds its begin
// through the table of pending ends while the file is read, one indexed
// lookup each, so that the load stays near linear in the symbols.  Compare
// the 2,000- and 20,000-pair runs (ten times the pairs, about ten times the
// time; at most about twelve) and the fitted O(N).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_scores.h"

namespace {

using bench::PathOf;
using bench::PrepareScores;

// Pairs per staff: two beamed eighths each, 30 units apart.
constexpr int64_t kPairsPerStaff = 50;

cPObjPoint *PutNote(StaffObject &staff, int32_t x, int32_t steps) {
    auto *note = dynamic_cast<cPObjPoint *>(cPObjBase::NewById(Note18::kClassId));
    if (!note) return nullptr;
    note->SetPosition(x, staff.GetY() + steps * staff.LineSpacing() / 2);
    if (staff.InsertChild(note)) return note;
    delete note;
    return nullptr;
}

// A score of free staffs, each holding pairs of eighths joined by a beam.
std::unique_ptr<ScoreObject> NewPairedScore(int64_t pairs) {
    auto score = std::make_unique<ScoreObject>();
    for (int64_t made = 0, s = 0; made < pairs; ++s) {
        auto *staff = new StaffObject;
        staff->SetPosition(0, int32_t(40 + s * bench::kStaffHeight));
        score->InsertChild(staff);
        int32_t x = 40;
        for (int64_t i = 0; i < kPairsPerStaff && made < pairs; ++i, ++made) {
            cPObjPoint *first = PutNote(*staff, x += 30, int32_t(2 + made % 8));
            cPObjPoint *second = PutNote(*staff, x += 30, int32_t(3 + made % 8));
            auto *beam = dynamic_cast<cDblEnd *>(cPObjBase::NewById(cBeam::kClassId));
            if (!first || !second || !beam) continue;
            beam->SetPosition(first->GetX(), first->GetY());
            if (!beam->AttachChild(first)) {
                delete beam;
                continue;
            }
            beam->InsertChild(second);
        }
    }
    return score;
}

// Whether every begin of the score holds exactly one joined link.
int64_t gJoined = 0, gBegins = 0;
bool AllJoined(ScoreObject &score, int64_t pairs) {
    gBegins = 0;
    int64_t joined = 0;
    for (uint16_t s = 0; s < score.GetChildSlots(); ++s) {
        auto *staff = dynamic_cast<cPObjOwnBase *>(score.GetChild(s));
        if (!staff) continue;
        for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
            if (auto *begin = dynamic_cast<cDblEnd *>(staff->GetChild(i))) {
                ++gBegins;
                if (begin->GetLinkCount() == 1 && begin->GetLink(0)->GetBegin() == begin) ++joined;
            }
    }
    gJoined = joined;
    return joined == pairs;
}

void BM_LoadTwoEndedPairs(benchmark::State &state) {
    PrepareScores();
    const std::u16string path = PathOf(u"bench_two_ended_load.pmr");
    {
        std::unique_ptr<ScoreObject> source = NewPairedScore(state.range(0));
        if (!AllJoined(*source, state.range(0))) state.SkipWithError("not built");
        if (cPObjPoint::SaveFile(source.get(), path.c_str(), nullptr) < 0) state.SkipWithError("not saved");
    }
    auto doc = std::make_unique<ScoreObject>();
    for (auto _ : state)
        if (doc->LoadFile(path.c_str()) < 0) state.SkipWithError("not loaded");
    if (!AllJoined(*doc, state.range(0))) state.SkipWithError(("ends not joined " + std::to_string(gJoined) + " of " + std::to_string(gBegins) + " staffs " + std::to_string(doc->GetChildCount())).c_str());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadTwoEndedPairs)
    ->Arg(2000)
    ->Arg(20000)
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
