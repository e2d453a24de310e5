// Format > Spacing with the notes box fills its lines: every line but the
// last ends on its bar line at the staff's right edge, the last is spread
// like the full ones rather than pressed, and the pass keeps the music
// without its check taking a run back, whatever bar lines part the
// measures and whether one of them was overfilled; and it keeps the music
// of piano systems with a D.C. or D.S. jump back over an overfilled one.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "notation/bar_lines.h"
#include "notation/repeats.h"
#include "notation/symbol_classes.h"
#include "staves/staff.h"
#include "tests/staves/note_values.h"
#include "tests/staves/staff_fixture.h"
#include "tests/test_support.h"

namespace spacing_full_lines {

using namespace test::notes;

enum class eHolder { kStaff, kPiano };

// The lines of the pieces whose lines are filled.
constexpr int kFillLines = 2;

struct sFillRow {
    const char *bars;
    int leftAfter, rightAfter;  // the measure (from 0) a repeat bar closes, or -1
    int overfull;               // the measure (from 0) with an eighth too many, or -1
    eHolder holder;
    int32_t gap;
    bool staves = false;      // the staves box checked as well
    int lines = kFillLines;
    // The navigation marks clicked over the bar line that closes the
    // measure (from 0) each names.
    std::vector<std::pair<int, int16_t>> marks = {};
    // -1: the bar lines are the system's own (clicked onto the upper staff
    // of a piano system); else every staff holds its own bar lines and the
    // marks stand over this staff's only.
    int markedStaff = -1;
    // The measures typed on each line, and the notes of each measure of the
    // upper staff (halves, quarters or eighths; the lower staff holds
    // halves).
    int perLine = 4;
    int perMeasure = 4;
    std::string Name() const {
        return std::string(bars) + (overfull >= 0 ? ", measure " + std::to_string(overfull + 1) + " overfull" : "") +
               (holder == eHolder::kPiano ? ", piano" : ", 1 staff") +
               (lines != kFillLines ? ", " + std::to_string(lines) + " lines" : "") + ", gap " +
               std::to_string(gap) + (staves ? ", both boxes" : "") +
               (markedStaff >= 0 ? ", bar lines on each staff, marks on staff " + std::to_string(markedStaff + 1) : "") +
               (perLine != 4 || perMeasure != 4
                    ? ", " + std::to_string(perLine) + " measures a line of " + std::to_string(perMeasure) + " notes"
                    : "");
    }
};

// The bar lines that part the measures: the measure (from 0) each repeat
// bar closes, or -1.
struct sBars {
    const char *name;
    int left, right;
};
constexpr sBars kBars[] = {{"single bars", -1, -1},
                           {"left repeat after measure 5", 4, -1},
                           {"right repeat after measure 7", -1, 6},
                           {"left after 5, right after 7", 4, 6}};

std::vector<sFillRow> FillRows() {
    std::vector<sFillRow> rows;
    for (const sBars &b : kBars)
        for (const bool overfull : {false, true})
            for (const eHolder holder : {eHolder::kStaff, eHolder::kPiano})
                for (const int32_t gap : {3, 50, 99})
                    rows.push_back({b.name, b.left, b.right, overfull ? 1 : -1, holder, gap});
    return rows;
}

class SpacingFillsLines : public test::SpacedScoreTest {
protected:
    static constexpr int kLines = kFillLines, kMeasuresALine = 4;

    // The row's piece built and spaced with the notes box at its gap (and
    // the staves box at 3 where the row asks): the music is kept and the
    // pass's check took no run back.  Fatal where the piece is not built.
    void BuildAndSpace(const sFillRow &row) {
        BuildPiece(row);
        if (HasFatalFailure()) return;
        const std::vector<std::string> played = SortedCsvRows();
        root->SendCondense(row.gap, row.staves ? 3 : int32_t(kFailed), nullptr);
        EXPECT_EQ(SortedCsvRows(), played);
        EXPECT_EQ(root->RunsTakenBack(), 0) << "the pass was taken back";
    }

    // The staffs of each line, top to bottom.
    std::vector<std::vector<StaffObject *>> Lines() {
        std::vector<std::vector<StaffObject *>> lines;
        for (uint16_t i = 0; i < root->GetChildSlots(); ++i) {
            cPObjPoint *c = root->GetChild(i);
            if (auto *staff = dynamic_cast<StaffObject *>(c)) lines.push_back({staff});
            if (auto *brace = dynamic_cast<cMObjBrace *>(c)) lines.push_back(StaffsOf(brace));
        }
        return lines;
    }
    // The row's lines of four measures typed with the tools: quarters in
    // the upper staff, halves in the lower, a bar line after each measure
    // clicked onto the upper staff (a system's tool gives it to the
    // system) with the row's marks over it, spread as a user types them, a
    // step apart.
    void BuildPiece(const sFillRow &row) {
        root->Clear(0);
        cPObjBase::ResetPrototypes();
        for (int line = 0; line < row.lines; ++line) {
            if (row.holder == eHolder::kPiano)
                Click(cMObjBrace::kClassId, 40, 100 + line * 150);
            else
                AddTrebleStaffAt(100 + line * 150);
        }
        const std::vector<std::vector<StaffObject *>> lines = Lines();
        ASSERT_EQ(lines.size(), size_t(row.lines));
        int measure = 0;
        for (const std::vector<StaffObject *> &staffs : lines) {
            ASSERT_EQ(staffs.size(), row.holder == eHolder::kPiano ? 2u : 1u);
            for (StaffObject *s : staffs) {
                const int32_t half = s->LineSpacing() / 2;
                const bool lower = s != staffs.front();
                Click(Time44::kClassId, s->GetContentLeft() + 10, s->GetY() + 4 * half);
                const int notes = lower ? 2 : row.perMeasure;
                // A unit for each note of the upper staff and one for the
                // bar line, spread as a user types them.
                const int32_t from = s->GetContentLeft() + 40;
                const int32_t unit = (s->GetRight() - 10 - from) / ((row.perMeasure + 1) * row.perLine);
                const int16_t value = lower || row.perMeasure == 2 ? kHalf : row.perMeasure == 4 ? kQuarter : kEighth;
                for (int m = 0; m < row.perLine; ++m) {
                    const int32_t opens = from + m * (row.perMeasure + 1) * unit;
                    const int32_t px = opens + row.perMeasure * unit;
                    for (int n = 0; n < notes; ++n) {
                        const int32_t nx = opens + n * unit * (row.perMeasure / notes);
                        Click(value, nx, s->GetY() + (6 + n % 3) * half);
                        if (!lower && measure + m == row.overfull && n == 1)
                            Click(kEighth, nx + unit / 2, s->GetY() + 7 * half);
                    }
                    const bool own = row.markedStaff >= 0;
                    if (lower && !own) continue;
                    const int at = measure + m;
                    const int16_t bar = at == row.leftAfter    ? BarLeftRepeat::kClassId
                                        : at == row.rightAfter ? BarRightRepeat::kClassId
                                                               : Bar::kClassId;
                    if (own) {
                        ASSERT_NE(PutOn(s, bar, px, s->GetY()), nullptr);
                    } else {
                        Click(bar, px, s->GetY());
                    }
                    if (own && s != staffs[size_t(row.markedStaff)]) continue;
                    for (const auto &[mark, markClass] : row.marks)
                        if (mark == at) {
                            if (own) {
                                ASSERT_NE(PutOn(s, markClass, px, s->GetY() - 12), nullptr);
                            } else {
                                Click(markClass, px, s->GetY() - 12);
                            }
                        }
                }
            }
            measure += row.perLine;
        }
        root->Paginate();
    }
    // The right edge of the line's last bar line: the upper staff's own or
    // the system's; INT32_MIN without one.
    static int32_t LastBarRight(const std::vector<StaffObject *> &staffs) {
        int32_t lastX = INT32_MIN, right = INT32_MIN;
        auto take = [&](cPObjOwnBase *owner) {
            for (uint16_t k = 0; owner && k < owner->GetChildSlots(); ++k)
                if (cPObjPoint *m = owner->GetChild(k); IsBarLine(m) && m->GetX() > lastX) {
                    lastX = m->GetX();
                    right = m->GetBounds()->Right();
                }
        };
        take(staffs.front());
        take(dynamic_cast<cMObjBrace *>(staffs.front()->FindOwner(0, 0)));
        return right;
    }
    // The usual distance between the upper staff's notes: the median step
    // between their distinct x.
    static int32_t NoteStep(StaffObject *staff) {
        std::vector<int32_t> xs;
        for (uint16_t k = 0; k < staff->GetChildSlots(); ++k)
            if (cPObjPoint *m = staff->GetChild(k); m && (m->GetTypeFlags(0) & kTypeNote)) xs.push_back(m->GetX());
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        std::vector<int32_t> steps;
        for (size_t i = 1; i < xs.size(); ++i) steps.push_back(xs[i] - xs[i - 1]);
        if (steps.empty()) return 0;
        std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(steps.size() / 2), steps.end());
        return steps[steps.size() / 2];
    }
    // The x of the notes and rests of the line's staffs, in order.
    static std::vector<int32_t> NoteXs(const std::vector<StaffObject *> &staffs) {
        std::vector<int32_t> xs;
        for (StaffObject *s : staffs)
            for (uint16_t k = 0; k < s->GetChildSlots(); ++k)
                if (cPObjPoint *m = s->GetChild(k); m && (m->GetTypeFlags(0) & (kTypeNote | kTypeRest)))
                    xs.push_back(m->GetX());
        std::sort(xs.begin(), xs.end());
        return xs;
    }
};

// The pieces spaced with the notes box: the CSV export is the same, the
// pass's check took no run back, every line but the last ends on its bar
// line at the right edge (the closing bar line stands there as the pass
// justifies a full line), and the last line's notes stand no closer than
// those of the closest full line, by a unit or two of rounding.
TEST_F(SpacingFillsLines, EveryLineButTheLastEndsAtTheEdgeAndTheLastIsNotPressed) {
    constexpr int32_t kRounding = 2;
    for (const sFillRow &row : FillRows()) {
        SCOPED_TRACE(row.Name());
        BuildAndSpace(row);
        if (HasFatalFailure()) return;
        const std::vector<std::vector<StaffObject *>> lines = Lines();
        int32_t closest = INT32_MAX;
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            StaffObject *upper = lines[i].front();
            EXPECT_NEAR(LastBarRight(lines[i]), upper->GetRight(), 1) << "line " << i << " of " << lines.size();
            closest = std::min(closest, NoteStep(upper));
        }
        if (lines.size() > 1) {
            EXPECT_GE(NoteStep(lines.back().front()), closest - kRounding) << "the last line is pressed";
        }
    }
}

// Run with every measure kept on its line (as the pass's check runs it
// last), the lines of four measures do not fit at the gap and are spaced
// closer: each is full, and ends on its bar line at the right edge.
TEST_F(SpacingFillsLines, LinesKeptWholeAndSpacedCloserEndAtTheEdge) {
    for (const sFillRow &row : FillRows()) {
        if (row.gap < 50) continue;
        SCOPED_TRACE(row.Name());
        BuildPiece(row);
        if (HasFatalFailure()) return;
        const std::vector<std::string> played = SortedCsvRows();
        root->SendCondense(row.gap, kFailed, nullptr, false, true);
        EXPECT_EQ(SortedCsvRows(), played);
        const std::vector<std::vector<StaffObject *>> lines = Lines();
        ASSERT_EQ(lines.size(), size_t(kLines));
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_NEAR(LastBarRight(lines[i]), lines[i].front()->GetRight(), 1) << "line " << i;
    }
}

// A measure with an eighth too many, first, second or last on its line,
// whatever bar lines part the measures, spaced with the notes box alone
// and with the staves box as well.
std::vector<sFillRow> OverfullRows() {
    std::vector<sFillRow> rows;
    for (const sBars &b : kBars)
        for (const int overfull : {0, 1, 3})
            for (const eHolder holder : {eHolder::kStaff, eHolder::kPiano})
                for (const int32_t gap : {3, 50, 99})
                    for (const bool staves : {false, true})
                        rows.push_back({b.name, b.left, b.right, overfull, holder, gap, staves});
    return rows;
}

class SpacingJoinsWhatFits : public SpacingFillsLines {
protected:
    // The x of the line's bar lines (the upper staff's and the system's)
    // and of its notes and rests (of every staff), each in order.
    static std::vector<int32_t> BarXs(const std::vector<StaffObject *> &staffs) {
        std::vector<int32_t> xs;
        auto take = [&](cPObjOwnBase *owner) {
            for (uint16_t k = 0; owner && k < owner->GetChildSlots(); ++k)
                if (cPObjPoint *m = owner->GetChild(k); IsBarLine(m)) xs.push_back(m->GetX());
        };
        take(staffs.front());
        take(dynamic_cast<cMObjBrace *>(staffs.front()->FindOwner(0, 0)));
        std::sort(xs.begin(), xs.end());
        return xs;
    }
    // How far after a bar line the first note of the measure it opens
    // stands: the least of the line's; INT32_MAX without such a measure.
    static int32_t Opening(const std::vector<StaffObject *> &staffs) {
        const std::vector<int32_t> bars = BarXs(staffs), notes = NoteXs(staffs);
        int32_t least = INT32_MAX;
        for (const int32_t bar : bars)
            if (auto after = std::upper_bound(notes.begin(), notes.end(), bar); after != notes.end())
                least = std::min(least, *after - bar);
        return least;
    }
    static cPObjOwnBase *LineOf(const std::vector<StaffObject *> &staffs) {
        if (auto *system = dynamic_cast<cMObjBrace *>(staffs.front()->FindOwner(0, 0))) return system;
        return staffs.front();
    }
    // The line's members spaced at the gap where they stand, as a pass
    // spaces a line before it is spread to the edge.
    static void SpaceAgainKeeping(cPObjOwnBase *line, int32_t gap) {
        cPObjBase::sCmdCondense again;
        again.gapX = gap;
        again.keepMeasures = true;
        again.keepEmptySystems = true;
        again.respacing = true;
        line->OnCommand(kCmdCondense, nullptr, &again);
    }
};

// Where a system's staffs play apart in time, from which measure of the
// line (from 0) on; past the line's measures where they never do.  The
// staff with the eighth too many runs an eighth ahead of the other from
// that measure to the end of its line; the next line starts them together
// again.  A replay plays each staff alone without that wait: after a right
// repeat whose stretch passed a line that ended apart, the staffs go on
// apart to the end of the line of the repeat.  Such a line neither parts
// where they are apart nor takes measures at its end: the music after it
// would start otherwise.  A staff of its own never waits for another.
int ApartFrom(const sFillRow &row, const std::vector<int> &firstMeasures, size_t line, int held) {
    if (row.holder != eHolder::kPiano || row.overfull < 0) return held;
    const int first = firstMeasures[line];
    int apart = held;
    if (row.overfull >= first && row.overfull < first + held) apart = row.overfull - first;
    if (row.rightAfter >= first && row.rightAfter < first + held) {
        // The line holding the overfull measure ends apart: the stretch
        // passes it where it starts on or before that line's last measure.
        const auto overfullLine = std::upper_bound(firstMeasures.begin(), firstMeasures.end(), row.overfull);
        const int overfullLineEnd = overfullLine == firstMeasures.end() ? INT32_MAX : *overfullLine - 1;
        const bool passed = size_t(overfullLine - firstMeasures.begin()) <= line && row.leftAfter + 1 <= overfullLineEnd;
        if (passed) apart = std::min(apart, row.rightAfter - first);
    }
    return apart;
}

// After the pass, each line spaced again at the gap with its measures kept
// (as the pass spaces a line before it spreads it to the edge): every
// measure but a line's first ends within the right edge, and the first
// measure of the next line, from its first note to its bar line, put after
// the line's closing bar line as measures open after bar lines, would
// reach past it; except where the staffs of a system play apart.  The
// music is kept and no run is taken back.
TEST_F(SpacingJoinsWhatFits, LinesHoldTheMeasuresThatFitAtTheGapAndNoMore) {
    for (const sFillRow &row : OverfullRows()) {
        SCOPED_TRACE(row.Name());
        BuildAndSpace(row);
        if (HasFatalFailure()) return;
        const std::vector<std::vector<StaffObject *>> lines = Lines();
        for (const std::vector<StaffObject *> &staffs : lines) SpaceAgainKeeping(LineOf(staffs), row.gap);
        // Each measure closes on a bar line: the measure (from 0) each
        // line opens with.
        std::vector<int> firstMeasures;
        for (size_t i = 0, count = 0; i < lines.size(); count += BarXs(lines[i]).size(), ++i)
            firstMeasures.push_back(int(count));
        // Measures open alike after every bar line at one gap: the least
        // opening of any line's, or where none opens after a bar line, the
        // next line's first note from its left edge.
        int32_t opening = INT32_MAX;
        for (const std::vector<StaffObject *> &staffs : lines) opening = std::min(opening, Opening(staffs));
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::vector<int32_t> bars = BarXs(lines[i]);
            if (bars.empty()) {
                ADD_FAILURE() << "line " << i << " holds no measure";
                continue;
            }
            const int held = int(bars.size());
            const int32_t right = lines[i].front()->GetRight();
            // How far right of its x a bar line reaches.
            const int32_t barReach = LastBarRight(lines[i]) - bars.back();
            const int apart = ApartFrom(row, firstMeasures, i, held);
            for (int m = 1; m <= std::min(held - 1, apart); ++m)
                EXPECT_LE(bars[size_t(m)] + barReach, right)
                    << "measure " << m + 1 << " of line " << i << " does not fit and stays";
            if (i + 1 == lines.size() || apart < held) continue;
            const std::vector<int32_t> nextBars = BarXs(lines[i + 1]), nextNotes = NoteXs(lines[i + 1]);
            if (nextBars.empty() || nextNotes.empty()) {
                ADD_FAILURE() << "line " << i + 1 << " holds no measure";
                continue;
            }
            const int32_t opens =
                opening != INT32_MAX ? opening : nextNotes.front() - lines[i + 1].front()->GetContentLeft();
            const int32_t width = nextBars.front() - nextNotes.front();
            EXPECT_GT(bars.back() + barReach + opens + width, right)
                << "line " << i << " of " << lines.size() << " ends at bar x " << bars.back()
                << " and the next line's first measure, " << width << " wide, fits after it";
        }
    }
}

// A jump back replays each staff alone from the start of the score or
// from the segno, never waiting at a system's start for the longest staff
// as the first walk does.  Piano systems whose second measure is an eighth
// too full (the first system ends with its staffs apart), a jump after
// measure 7, over two and three systems, the bar lines the system's own or
// each staff's own with the marks over one staff (the upper staff's bar
// lines then stand left of the lower's, and a cut after a jump over the
// lower staff comes at the upper staff's bar line first): the piece plays
// as before and the pass's check took no run back.
TEST_F(SpacingFillsLines, AJumpBackOverASystemEndingApartKeepsTheMusic) {
    struct sJump {
        const char *name;
        std::vector<std::pair<int, int16_t>> marks;
    };
    const sJump jumps[] = {
        {"D.C.", {{6, TextDC::kClassId}}},
        {"D.C. al Fine, Fine after measure 4", {{3, TextFine::kClassId}, {6, TextDCFine::kClassId}}},
        {"D.C. al Coda, coda after measure 2", {{1, Coda::kClassId}, {6, TextDCCoda::kClassId}}},
        {"D.S., segno after measure 1", {{0, Sign1::kClassId}, {6, TextDS::kClassId}}},
        {"D.S. al Fine, segno after 1, Fine after 4",
         {{0, Sign1::kClassId}, {3, TextFine::kClassId}, {6, TextDSFine::kClassId}}},
        {"D.S. al Coda, segno after 1, coda after 3",
         {{0, Sign1::kClassId}, {2, Coda::kClassId}, {6, TextDSCoda::kClassId}}},
    };
    for (const sJump &jump : jumps)
        for (const int lines : {2, 3})
            for (const int32_t gap : {3, 50, 99})
                for (const int marked : {-1, 0, 1}) {
                    const sFillRow row{jump.name, -1, -1, 1, eHolder::kPiano, gap, false, lines, jump.marks, marked};
                    SCOPED_TRACE(row.Name());
                    BuildAndSpace(row);
                    if (HasFatalFailure()) return;
                }
}

// Pieces of 12 to 32 measures typed four a line with the tools, on a staff
// of its own and on piano systems, in halves, quarters and eighths, spaced
// at the dialog's gap of 3: the pass fills the lines, and the last line
// holds no more measures than fit at the density of the full lines before
// it.
std::vector<sFillRow> LongPieceRows() {
    // The notes of a measure and the measures typed on a line: eighths
    // typed eight measures a line would stand closer than the distance
    // that parts two times.
    constexpr std::pair<int, int> kShapes[] = {{2, 4}, {4, 4}, {8, 4}, {2, 8}, {4, 8}};
    std::vector<sFillRow> rows;
    // Each holder meets two of the lengths: the piano 16 and 32 measures,
    // the staff 12 and 24.
    for (const eHolder holder : {eHolder::kPiano, eHolder::kStaff})
        for (const int twice : {1, 2})
            for (const auto &[notes, typed] : kShapes) {
                const int measures = twice * (holder == eHolder::kPiano ? 16 : 12);
                sFillRow row{"single bars", -1, -1, -1, holder, 3};
                row.lines = measures / typed;
                row.perLine = typed;
                row.perMeasure = notes;
                rows.push_back(row);
            }
    return rows;
}

class SpacingLastLine : public SpacingFillsLines {
protected:
    // The staffs of a piano system stand a unit apart, and their notes of
    // one time with them.
    static constexpr int32_t kOneColumn = 2;
    // The x of the line's columns of notes and rests, of every staff, in
    // order, each once.
    static std::vector<int32_t> Columns(const std::vector<StaffObject *> &staffs) {
        std::vector<int32_t> xs = NoteXs(staffs);
        xs.erase(std::unique(xs.begin(), xs.end(), [](int32_t a, int32_t b) { return b - a <= kOneColumn; }), xs.end());
        return xs;
    }
    // The x of the line's bar lines (the upper staff's and the system's).
    static std::vector<int32_t> Bars(const std::vector<StaffObject *> &staffs) {
        std::vector<int32_t> xs;
        for (cPObjOwnBase *owner : {static_cast<cPObjOwnBase *>(staffs.front()), staffs.front()->FindOwner(0, 0)})
            for (uint16_t k = 0; owner && IsStaffFamily(owner) && k < owner->GetChildSlots(); ++k)
                if (cPObjPoint *m = owner->GetChild(k); IsBarLine(m)) xs.push_back(m->GetX());
        std::sort(xs.begin(), xs.end());
        return xs;
    }
    // The mean step between the line's columns within a measure (no bar
    // line between them); 0 for none.
    static double MeanStep(const std::vector<StaffObject *> &staffs) {
        const std::vector<int32_t> xs = Columns(staffs), bars = Bars(staffs);
        int64_t sum = 0, count = 0;
        for (size_t i = 1; i < xs.size(); ++i) {
            const auto bar = std::upper_bound(bars.begin(), bars.end(), xs[i - 1]);
            if (bar != bars.end() && *bar < xs[i]) continue;
            sum += xs[i] - xs[i - 1];
            ++count;
        }
        return count ? double(sum) / double(count) : 0;
    }
    // The first pair of the staff's notes, rests and bar lines (the
    // system's bar lines with the first staff's) whose bounds touch or
    // overlap, where they stand in different columns; and the first note
    // or rest where it stands on the header the clef opens; empty for none.
    static std::string Crowded(const std::vector<StaffObject *> &staffs) {
        std::string out;
        auto *system = dynamic_cast<cMObjBrace *>(staffs.front()->FindOwner(0, 0));
        for (StaffObject *s : staffs) {
            std::vector<cPObjPoint *> members;
            auto take = [&](cPObjOwnBase *owner) {
                for (uint16_t k = 0; owner && k < owner->GetChildSlots(); ++k)
                    if (cPObjPoint *m = owner->GetChild(k);
                        m && ((m->GetTypeFlags(0) & (kTypeNote | kTypeRest)) || IsBarLine(m)))
                        members.push_back(m);
            };
            take(s);
            if (s == staffs.front()) take(system);
            std::stable_sort(members.begin(), members.end(),
                             [](cPObjPoint *a, cPObjPoint *b) { return a->GetX() < b->GetX(); });
            for (cPObjPoint *m : members)
                if (!IsBarLine(m)) {
                    if (m->GetBounds()->Left() <= s->GetContentLeft())
                        out += "a note at x " + std::to_string(m->GetX()) + " on the header ending at " +
                               std::to_string(s->GetContentLeft()) + "; ";
                    break;
                }
            for (size_t i = 1; i < members.size(); ++i)
                for (size_t j = i; j-- > 0;) {
                    if (members[j]->GetX() == members[i]->GetX()) continue;
                    if (members[j]->GetBounds()->Right() >= members[i]->GetBounds()->Left())
                        out += "class " + std::to_string(members[j]->GetTypeId()) + " at x " +
                               std::to_string(members[j]->GetX()) + " touches class " +
                               std::to_string(members[i]->GetTypeId()) + " at x " + std::to_string(members[i]->GetX()) +
                               "; ";
                    break;
                }
        }
        return out;
    }
};

// Every line's notes stand at least nine tenths as far apart as those of
// the full lines on the mean: a full line is its measures at the gap
// stretched to the edge, and holds as many as fit, so that the full lines
// differ from one another by less than one measure's share of a line (a
// fourth of the measures of a line at most at four measures a line);
// spread like them the last line comes within a unit of their steps.  A
// last line pressed to take measures that did not fit at that density
// stands much closer (a fourth and more).  No two notes, rests or bar
// lines of a staff touch where they stand apart, nor does the first note
// touch the clef; the music is kept right after the pass, after a key
// and after a save and a reopening in both forms.
TEST_F(SpacingLastLine, NoLineIsDenserThanTheFullLinesBeforeIt) {
    constexpr double kShare = 0.9;
    const std::u16string folder = test::MakeTempFolder("spacing_last_line");
    for (const sFillRow &row : LongPieceRows()) {
        SCOPED_TRACE(row.Name());
        BuildPiece(row);
        if (HasFatalFailure()) break;
        const std::vector<std::string> played = SortedCsvRows();
        root->SendCondense(row.gap, kFailed, nullptr);
        EXPECT_EQ(SortedCsvRows(), played) << "right after the pass";
        EXPECT_EQ(root->RunsTakenBack(), 0) << "the pass was taken back";
        const std::vector<std::vector<StaffObject *>> lines = Lines();
        std::vector<double> steps;
        for (const std::vector<StaffObject *> &staffs : lines) steps.push_back(MeanStep(staffs));
        if (lines.size() > 1) {
            const double full = std::accumulate(steps.begin(), steps.end() - 1, 0.0) / double(lines.size() - 1);
            for (size_t i = 0; i < lines.size(); ++i)
                EXPECT_GE(steps[i], full * kShare) << "line " << i + 1 << " of " << lines.size() << ", full lines' mean " << full;
        }
        for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(Crowded(lines[i]), "") << "line " << i + 1;
        root->PutListsInOrder();
        EXPECT_EQ(SortedCsvRows(), played) << "after a key";
        SavedScore saved;
        ASSERT_NO_FATAL_FAILURE(SaveInBothForms(folder, u"long", &saved));
        ASSERT_NO_FATAL_FAILURE(ExpectOpensAsSaved(saved, played));
    }
    test::RemoveTree(folder);
}

}  // namespace spacing_full_lines
