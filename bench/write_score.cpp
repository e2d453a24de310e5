// Writes the piano score the start-up benchmark opens (bench/first_paint.sh):
//
//   write_score NOTES PATH
//
// systems of a treble and a bass staff, four measures of quarters to a
// staff, NOTES notes in all, saved as a score file at PATH.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "bench/bench_scores.h"

int main(int argc, char **argv) {
    if (argc != 3) {
        std::cerr << "usage: write_score NOTES PATH\n";
        return 2;
    }
    const int64_t notes = std::strtoll(argv[1], nullptr, 10);
    if (notes <= 0) {
        std::cerr << "write_score: NOTES must be a positive count\n";
        return 2;
    }
    bench::PrepareScores();
    // Four notes and a bar line to a measure.
    std::unique_ptr<ScoreObject> score = bench::NewPianoScore(notes + notes / 4, 4);
    const std::string name = argv[2];
    const std::u16string path(name.begin(), name.end());
    if (cPObjPoint::SaveFile(score.get(), path.c_str(), nullptr) < 0) {
        std::cerr << "write_score: " << name << " was not written\n";
        return 1;
    }
    return 0;
}
