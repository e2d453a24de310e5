// Pagination and the condense pass over a score of many notes.  Pagination
// runs after every edit, after File > Open and after a text import; the
// condense pass re-spaces every symbol and stacks the staffs.  Both must stay
// linear or close: compare the 20,000- and 200,000-symbol runs (ten times
// the symbols, at most about twelve times the time) and the fitted O(N).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_scores.h"
#include "document/page_breaks.h"
#include "notation/two_ended.h"

namespace {

constexpr int32_t kPage = 1100;

// The printer whose page the score is cut into.
cViewPort &Printer() {
    static cViewPort *printer = [] {
        auto *p = new cViewPort(nullptr, 0x50000000, u"Printer");
        p->Open();
        p->Attach();
        p->PrepareDraw();
        return p;
    }();
    return *printer;
}

// The score with its pages, and the printer made the output device.
std::unique_ptr<ScoreObject> PagedScore(int64_t symbols) {
    bench::PrepareScores();
    std::unique_ptr<ScoreObject> score = bench::NewScore(symbols);
    Printer().SetSize(800, kPage);
    gOutputWindow = &Printer();
    score->Paginate();
    return score;
}

int64_t CountBreaks(ScoreObject &score) {
    int64_t n = 0;
    for (uint16_t i = 0; i < score.GetChildSlots(); ++i)
        if (cPObjPoint *c = score.GetChild(i); c && c->GetTypeId() == cPObjBreak::kClassId) ++n;
    return n;
}

// Pagination of a score whose pages are already right, as after an edit
// that moved nothing across a page end.
void BM_PaginateAgain(benchmark::State &state) {
    std::unique_ptr<ScoreObject> score = PagedScore(state.range(0));
    const int64_t pages = CountBreaks(*score);
    for (auto _ : state) score->Paginate();
    if (pages < 2 || CountBreaks(*score) != pages) state.SkipWithError("the pages changed");
    state.counters["pages"] = double(pages + 1);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
    gOutputWindow = nullptr;
}
BENCHMARK(BM_PaginateAgain)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Pagination where every page end moves: the page height changes at every
// pass, as a new printer or paper size does and as a loaded file's breaks
// from another printer do.
void BM_PaginateNewPages(benchmark::State &state) {
    std::unique_ptr<ScoreObject> score = PagedScore(state.range(0));
    bool shorter = false;
    for (auto _ : state) {
        shorter = !shorter;
        Printer().SetSize(800, shorter ? kPage - 100 : kPage);
        score->Paginate();
    }
    if (CountBreaks(*score) < 2) state.SkipWithError("no pages");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
    gOutputWindow = nullptr;
}
BENCHMARK(BM_PaginateNewPages)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The condense pass over the whole score: every symbol spaced along its
// staff, the staffs stacked and moved onto the next page where they would
// cross a page end, every moved object put back in its owner's order.
void BM_Condense(benchmark::State &state) {
    std::unique_ptr<ScoreObject> score = PagedScore(state.range(0));
    // The pass stacks the staffs closer: the pages, and with them the
    // breaks, change, and measures moved on make new staffs; the notes
    // stay.
    const size_t notes = bench::CsvNotes(*score);
    for (auto _ : state) score->SendCondense(12, 10, nullptr);
    if (bench::CsvNotes(*score) != notes) state.SkipWithError("notes lost or made");
    state.counters["pages"] = double(CountBreaks(*score) + 1);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
    gOutputWindow = nullptr;
}
// The bench's staffs are some five times too wide, so that the pass moves
// measures on to new staffs.  One pass each: a second pass over the same
// score has nothing left to move, and a mean of both would hide the first.
BENCHMARK(BM_Condense)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Format > Spacing on a piano score as typed in, once: the notes box alone
// (gap 3), both boxes (3 and 3) and the staves box alone (3), on staffs
// whose measures fit and on staffs five times too full, whose measures move
// on to the next systems.
void BM_Spacing(benchmark::State &state) {
    bench::PrepareScores();
    const int64_t symbols = state.range(0);
    const int32_t perLine = state.range(1) ? 20 : 4;
    const int32_t gapX = state.range(2) == 2 ? kFailed : 3;
    const int32_t gapY = state.range(2) ? 3 : kFailed;
    std::unique_ptr<ScoreObject> score;
    size_t notes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        score.reset();
        score = bench::NewPianoScore(symbols, perLine);
        notes = bench::CsvNotes(*score);
        state.ResumeTiming();
        score->SendCondense(gapX, gapY, nullptr);
    }
    if (bench::CsvNotes(*score) != notes) state.SkipWithError("notes lost or made");
    state.SetItemsProcessed(state.iterations() * symbols);
    state.SetComplexityN(symbols);
}
// Staffs that fit and staffs that overflow, at 20,000 and 200,000 symbols.
// What does not fit goes to systems made right after the one it leaves, so
// that a measure moves once however many systems follow; the systems a pass
// empties close up once, at its end.  "both" 2 is the staves box alone.
BENCHMARK(BM_Spacing)
    ->ArgsProduct({{20000, 200000}, {0, 1}, {0, 1, 2}})
    ->ArgNames({"symbols", "overflow", "both"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Format > Spacing on a beamed piano score whose lines run five times past
// their staffs: Format > Beams first makes a beam of every two eighths, and
// Spacing copies those of every measure it moves on, so that the session
// makes far more than 65,536 groups.  Every note keeps its time and key (the
// CSV list, sorted, the same before and after) and every beam a serial of
// its own, which its links carry.
std::vector<std::string> SortedCsvRows(ScoreObject &score) {
    std::ostringstream out;
    {
        cMusicTrackCsv list(&out, 480, 1024, nullptr);
        cMusicBase::ExportMidi(&score, &list, nullptr, nullptr);
    }
    std::vector<std::string> rows;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Whether every begin of a two-ended group under the owner has a serial no
// other begin has, carried by each of its links.
bool SerialsOwnAndCarried(cPObjOwnBase &top) {
    std::map<tDblEndSerial, int> serials;
    std::vector<cPObjOwnBase *> owners{&top};
    bool carried = true;
    while (!owners.empty()) {
        cPObjOwnBase *o = owners.back();
        owners.pop_back();
        for (uint16_t i = 0; i < o->GetChildSlots(); ++i) {
            cPObjPoint *child = o->GetChild(i);
            if (auto *begin = dynamic_cast<cDblEnd *>(child)) {
                ++serials[begin->GetSerial()];
                for (int16_t l = 0; l < begin->GetLinkCount(); ++l)
                    carried = carried && begin->GetLink(l)->GetSerial() == begin->GetSerial();
            } else if (auto *owner = dynamic_cast<cPObjOwnBase *>(child)) {
                owners.push_back(owner);
            }
        }
    }
    return carried && std::all_of(serials.begin(), serials.end(), [](const auto &s) { return s.second == 1; });
}

void BM_SpacingBeamedPiano(benchmark::State &state) {
    bench::PrepareScores();
    const int64_t symbols = state.range(0);
    std::unique_ptr<ScoreObject> score;
    std::vector<std::string> played;
    for (auto _ : state) {
        state.PauseTiming();
        score.reset();
        cPObjBase::ResetPrototypes();
        score = bench::NewPianoScore(symbols, 20, Note18::kClassId);
        cMusicBase::MakeBeams(score.get(), 479, 2, 960, nullptr);
        played = SortedCsvRows(*score);
        state.ResumeTiming();
        score->SendCondense(3, 3, nullptr);
    }
    state.counters["serials"] = double(gDblEndSerial);
    if (SortedCsvRows(*score) != played) state.SkipWithError("notes moved, lost or made");
    else if (!SerialsOwnAndCarried(*score)) state.SkipWithError("two beams share a serial");
    state.SetItemsProcessed(state.iterations() * symbols);
}
BENCHMARK(BM_SpacingBeamedPiano)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
