// Format > Spacing keeps the lines of a score apart and on their pages: no
// line reaches over another (a line made for the measures that no longer
// fit stands below everything the line above reaches, whatever its own notes
// reach above its staff, and the lines below it move down to make room),
// and every system that fits a page stands on one page, also where the
// staves box stacks a system's own staffs so far apart that the system with
// the gap above it is taller than a page.  The scores are MIDI files the
// tests write in the shapes real files have (notes high above the staff or
// low below it, chords of sharps over three octaves, systems of one to nine
// staffs), opened as File > Open opens them and spaced at every gap with
// every box; what they play is the same after the pass and after a save and
// a reopening.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "document/page_breaks.h"
#include "foundation/text_util.h"
#include "midi/midi_file.h"
#include "midi/pitch.h"
#include "notation/bar_lines.h"
#include "notation/symbol_classes.h"
#include "staves/midi_import.h"
#include "staves/staff.h"
#include "tests/midi/real_files.h"
#include "tests/staves/note_values.h"
#include "tests/staves/staff_fixture.h"
#include "tests/staves/system_room.h"
#include "tests/test_support.h"

namespace line_room {

using namespace test::notes;

// Written pitches: five units a step from middle C, plus the alteration.
constexpr int32_t kLowE1 = -95, kMiddleC = 0, kA5 = 60, kHighC7 = 105;
constexpr int32_t kSharp = 1;

// What the parts of a file play.
enum class eShape {
    kHigh,         // runs of eighths two octaves above the treble staff
    kLow,          // runs of eighths below the bass staff
    kSharpChords,  // chords of C sharp over three octaves, a quarter each
    kHighAndLow,   // a measure high above, a measure low below, in turn
};
struct sShapeName {
    eShape shape;
    const char *name;
};
constexpr sShapeName kShapes[] = {
    {eShape::kHigh, "high notes"},
    {eShape::kLow, "low notes"},
    {eShape::kSharpChords, "chords of sharps"},
    {eShape::kHighAndLow, "high and low in turn"},
};
constexpr int kStaffCounts[] = {1, 2, 4, 8, 9};

enum class eBoxes { kNotes, kStaves, kBoth };
constexpr const char *kBoxNames[] = {"notes box", "staves box", "both boxes"};
constexpr int32_t kLeastGap = -9, kMostGap = 99;

struct sRoomCase {
    const sShapeName *shape;
    int staffs;
    eBoxes boxes;
    int32_t gap;
    std::string Name() const {
        return std::string(shape->name) + ", " + std::to_string(staffs) + " staff(s) a system, " +
               kBoxNames[int(boxes)] + ", gap " + std::to_string(gap);
    }
};

// Every gap in every box, the shapes and numbers of staffs in turn, so that
// each box meets every gap and every kind of score.
std::vector<sRoomCase> AllCases() {
    std::vector<sRoomCase> cases;
    constexpr int kinds = int(std::size(kShapes) * std::size(kStaffCounts));
    for (int box = 0; box < 3; ++box)
        for (int32_t gap = kLeastGap; gap <= kMostGap; ++gap) {
            const int kind = int((gap - kLeastGap) * 7 + box) % kinds;
            cases.push_back({&kShapes[kind % std::size(kShapes)], kStaffCounts[kind / std::size(kShapes)], eBoxes(box), gap});
        }
    return cases;
}

TEST(SpacingLineRoomTable, EachBoxMeetsEveryGapAndEveryKindOfScore) {
    std::set<std::pair<int, int32_t>> gaps;
    std::set<std::tuple<int, int, int>> kinds;
    for (const sRoomCase &c : AllCases()) {
        gaps.insert({int(c.boxes), c.gap});
        kinds.insert({int(c.boxes), int(c.shape->shape), c.staffs});
    }
    EXPECT_EQ(gaps.size(), size_t(3 * (kMostGap - kLeastGap + 1)));
    EXPECT_EQ(kinds.size(), 3 * std::size(kShapes) * std::size(kStaffCounts));
}

struct sFileNote {
    int32_t pitch;
    uint32_t start, length;
};
using tPart = std::vector<sFileNote>;
// A part's name in the file, and whether it plays on the drum channel.
struct sNamedPart {
    const char16_t *name;
    bool drums;
};
constexpr uint8_t kDrumChannel = 9;

// `measures` measures of 4/4 in the shape, for one part.
tPart PartOf(eShape shape, int measures) {
    tPart part;
    for (uint32_t m = 0; m < uint32_t(measures); ++m) {
        const uint32_t at = m * 1920;
        const bool high = shape == eShape::kHigh || (shape == eShape::kHighAndLow && m % 2 == 0);
        if (shape == eShape::kSharpChords) {
            for (uint32_t q = 0; q < 4; ++q)
                for (int32_t octave : {kMiddleC, kMiddleC + 35, kMiddleC + 70})
                    part.push_back({octave + kSharp + 5 * int32_t(q), at + q * 480, 480});
            continue;
        }
        // Steps up and down from the top (or the bottom) of the range.
        for (uint32_t e = 0; e < 8; ++e) {
            const int32_t step = 5 * int32_t(e % 4);
            part.push_back({high ? kHighC7 - step - 5 * int32_t(m % 3) : kLowE1 + step + 5 * int32_t(m % 3), at + e * 240,
                            240});
        }
    }
    return part;
}

class SpacingLineRoom : public test::StaffTest {
protected:
    static constexpr int32_t kPage = 1100;
    void SetUp() override {
        // A stand-in printer of a page 1100 units high.
        printer = std::make_unique<test::cTestScoreWindow>();
        StaffTest::SetUp();
        Build();
        cStaffBase::MakeDefaultTemplates();
        test::PrintOn(*printer, kPage);
        folder = test::MakeTempFolder("spacing_line_room");
    }
    void TearDown() override {
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
        gOutputWindow = nullptr;
        test::RemoveTree(folder);
        StaffTest::TearDown();
        printer.reset();
    }
    std::unique_ptr<test::cTestScoreWindow> printer;
    std::u16string folder;

    // A file of one track a part, each on a channel of its own (the drum
    // channel left out, but for the parts `named` puts on it), at 480 ticks
    // a quarter in 4/4; the parts `named` names are named so.
    std::u16string WriteFile(const char *name, const std::vector<tPart> &parts, const std::vector<sNamedPart> &named = {}) {
        const std::u16string path = folder + WidenAscii(name);
        cMidiFile file(path.c_str(), 480);
        for (size_t k = 0; k < parts.size(); ++k) {
            cMusicTrack *track = file.NewTrack();
            if (k == 0) track->PutTimeSignature(4, 4, 24, 8);
            const sNamedPart *setting = k < named.size() ? &named[k] : nullptr;
            if (setting && setting->name) track->PutTrackName(setting->name);
            track->SetChannel(setting && setting->drums ? kDrumChannel : uint8_t(k < 9 ? k : k + 1));
            for (const sFileNote &n : parts[k]) track->PutNote(n.pitch, n.start, n.length);
            track->PutEndOfTrack();
        }
        EXPECT_GT(file.Write(), 0);
        return path;
    }
    // Opened as File > Open opens it, the import's proposal taken.
    void Open(const std::u16string &path) {
        root->Clear(0);
        EditSession().StartFresh();
        cMidiImport import(path.c_str());
        ASSERT_TRUE(import.HasMusic());
        ASSERT_EQ(root->LoadMidi(import, import.Proposal()).result, 0);
        root->Paginate();
    }
    void Reopen() {
        const std::u16string path = folder + u"spaced.pmr";
        ASSERT_EQ(cPObjPoint::SaveFile(root.get(), path.c_str(), nullptr), 0);
        ASSERT_EQ(root->LoadFile(path.c_str()), 0);
    }
    void Space(eBoxes boxes, int32_t gap) {
        root->SendCondense(boxes != eBoxes::kStaves ? gap : int32_t(kFailed),
                           boxes != eBoxes::kNotes ? gap : int32_t(kFailed), nullptr);
    }

    std::vector<cPObjPoint *> Lines() {
        std::vector<cPObjPoint *> lines;
        for (uint16_t i = 0; i < root->GetChildSlots(); ++i)
            if (cPObjPoint *c = root->GetChild(i); IsStaffFamily(c)) lines.push_back(c);
        return lines;
    }
    static bool Over(const cRectangl &a, const cRectangl &b) {
        return a.Top() <= b.Bottom() && b.Top() <= a.Bottom() && a.Left() <= b.Right() && b.Left() <= a.Right();
    }
    static std::string Span(const cRectangl &r) {
        return "y " + std::to_string(r.Top()) + ".." + std::to_string(r.Bottom());
    }
    // The lines whose bounds reach over another's, and the lines no taller
    // than a page that stand across a page's end; empty for none.
    std::string Misplaced() {
        std::string out;
        const std::vector<cPObjPoint *> lines = Lines();
        std::vector<cRectangl> bounds;
        for (cPObjPoint *line : lines) bounds.push_back(*line->GetBounds());
        for (size_t i = 0; i < bounds.size(); ++i) {
            for (size_t k = i + 1; k < bounds.size(); ++k)
                if (Over(bounds[i], bounds[k]))
                    out += "line " + std::to_string(k + 1) + " (" + Span(bounds[k]) + ") over line " +
                           std::to_string(i + 1) + " (" + Span(bounds[i]) + "); ";
            if (bounds[i].Height() <= kPage && bounds[i].Top() / kPage != bounds[i].Bottom() / kPage)
                out += "line " + std::to_string(i + 1) + " (" + Span(bounds[i]) + ") across a page's end; ";
        }
        return out;
    }
    int32_t CountLines() { return int32_t(Lines().size()); }
    static StaffObject *StaffOf(cPObjPoint *line) { return dynamic_cast<StaffObject *>(line); }
};

// The file of the first report: one line of high notes that the notes box
// at gap 20 no longer holds.  The line made for its last measures reaches
// as high above its staff as the first: it stood over the first line's
// staff, set a fixed distance below the first line's bounds by its staff.
TEST_F(SpacingLineRoom, ALineMadeForMeasuresStandsBelowAllTheLineAboveReaches) {
    Open(WriteFile("high.mid", {PartOf(eShape::kHigh, 3)}));
    ASSERT_EQ(CountLines(), 1);
    ASSERT_EQ(Misplaced(), "");
    const std::vector<std::string> played = SortedCsvRows();
    Space(eBoxes::kNotes, 20);
    ASSERT_GE(CountLines(), 2) << "the pass made a line";
    EXPECT_EQ(Misplaced(), "");
    EXPECT_EQ(SortedCsvRows(), played);
}

// A line made between two lines: the one below moves down by all the new
// line takes, whatever its notes reach above its staff.
TEST_F(SpacingLineRoom, TheLinesBelowAMadeLineMoveDownToMakeRoom) {
    // Two lines of high notes; the first no longer holds its measures at
    // the gap and hands them on to a line made after it.
    Open(WriteFile("two.mid", {PartOf(eShape::kHigh, 4)}));
    ASSERT_EQ(CountLines(), 2);
    ASSERT_EQ(Misplaced(), "");
    const int32_t before = CountLines();
    const std::vector<std::string> played = SortedCsvRows();
    Space(eBoxes::kNotes, 20);
    ASSERT_GT(CountLines(), before) << "the pass made a line";
    EXPECT_EQ(Misplaced(), "");
    EXPECT_EQ(SortedCsvRows(), played);
}

// Measures brought back to the line before bring what they reach: a line
// whose notes come to reach over the line above it moves down, and the
// lines below it with it.  Four treble staffs: the first takes the second's
// measures at the gap, the second then the third's, whose notes stand four
// ledger lines above its staff; the second stands close below the first,
// the third far enough below the second for its notes.
TEST_F(SpacingLineRoom, ALineWhoseNewMeasuresReachOverTheLineAboveMovesDown) {
    const struct {
        int32_t y;
        int measures;
        bool high;
    } lines[] = {{100, 6, false}, {170, 3, false}, {300, 1, true}, {380, 1, false}};
    for (const auto &line : lines) {
        StaffObject *s = AddTrebleStaffAt(line.y);
        const int32_t half = s->LineSpacing() / 2;
        PutOn(s, Time44::kClassId, 80, s->GetY() + 4 * half);
        for (int32_t m = 0; m < line.measures; ++m) {
            for (int32_t n = 0; n < 4; ++n) {
                const int32_t step = line.high ? -9 - n % 2 : 5 + n % 3;
                PutOn(s, kQuarter, 120 + m * 100 + n * 20, s->GetY() + step * half);
            }
            PutOn(s, Bar::kClassId, 120 + m * 100 + 90, s->GetY());
        }
    }
    ASSERT_EQ(Misplaced(), "");
    const std::vector<std::string> played = SortedCsvRows();
    Space(eBoxes::kNotes, 3);
    ASSERT_GE(CountLines(), 2);
    // The high notes came to the second line, which stayed below the first.
    EXPECT_LT(Lines()[1]->GetBounds()->Top(), StaffOf(Lines()[1])->GetY() - 4 * StaffOf(Lines()[1])->LineSpacing());
    EXPECT_EQ(Misplaced(), "");
    EXPECT_EQ(SortedCsvRows(), played);
}

// The file of the second report: seven parts, whose system the staves box
// at gap 99 makes a little less tall than a page.  With the gap above it, it
// counted as taller than a page and was left across the first page's end.
TEST_F(SpacingLineRoom, ASystemThatFitsAPageOnlyWithoutTheGapStandsOnOnePage) {
    tPart chords;
    for (uint32_t q = 0; q < 16; ++q)
        for (int32_t pitch : {kMiddleC + kSharp, kMiddleC + 35 + kSharp, kA5}) chords.push_back({pitch, q * 480, 480});
    Open(WriteFile("seven.mid", std::vector<tPart>(7, chords)));
    const std::vector<std::string> played = SortedCsvRows();
    Space(eBoxes::kStaves, 99);
    const cRectangl first = *Lines().front()->GetBounds();
    ASSERT_LT(first.Height(), kPage);
    ASSERT_GT(first.Height() + 99, kPage) << "a system as tall as the case needs";
    EXPECT_EQ(Misplaced(), "");
    // It starts the first page, which it would otherwise leave empty.
    EXPECT_LT(first.Top(), 99);
    EXPECT_EQ(SortedCsvRows(), played);
}

// What is wrong with the pages of a score printed on pages `page` units
// high, or empty: the breaks numbered in order and counted, no page taller
// than a page, pages to the end of the score, every line that fits a page
// on one page and one taller than a page at the top of its page (within
// the gap the pass keeps there).
std::string PagesWrong(cPObjOwnBase &score, int64_t page, int64_t gap) {
    std::string out;
    std::vector<int64_t> ends;
    std::vector<cRectangl> lines;
    for (uint16_t i = 0; i < score.GetChildSlots(); ++i) {
        cPObjPoint *c = score.GetChild(i);
        if (auto *b = dynamic_cast<cPObjBreak *>(c)) {
            ends.push_back(b->GetY());
            if (b->GetPageNumber() != ends.size())
                out += "the break at y " + std::to_string(b->GetY()) + " ends page " + std::to_string(b->GetPageNumber()) +
                       "; ";
        } else if (IsStaffFamily(c)) {
            lines.push_back(*c->GetBounds());
        }
    }
    if (!std::is_sorted(ends.begin(), ends.end())) out += "breaks out of order; ";
    if (cPObjBreak::GetPageTotal() != int32_t(ends.size() + 1))
        out += "page total " + std::to_string(cPObjBreak::GetPageTotal()) + "; ";
    int64_t start = 0, bottom = 0;
    for (const int64_t end : ends) {
        if (end - start > page) out += "a page from y " + std::to_string(start) + " to " + std::to_string(end) + "; ";
        start = end;
    }
    for (const cRectangl &line : lines) {
        bottom = std::max<int64_t>(bottom, line.Bottom());
        const auto after = std::upper_bound(ends.begin(), ends.end(), int64_t(line.Top()));
        const int64_t pageTop = after == ends.begin() ? 0 : *(after - 1);
        const int64_t pageEnd = after == ends.end() ? pageTop + page : *after;
        if (line.Height() < page && line.Bottom() >= pageEnd)
            out += "a line at y " + std::to_string(line.Top()) + ".." + std::to_string(line.Bottom()) +
                   " across the page end at " + std::to_string(pageEnd) + "; ";
        if (line.Height() >= page && line.Top() - pageTop > gap)
            out += "a line taller than a page at y " + std::to_string(line.Top()) + ", below its page's top at " +
                   std::to_string(pageTop) + "; ";
    }
    if (bottom >= start + page) out += "the score runs to y " + std::to_string(bottom) + " past the last page; ";
    return out;
}

// Imported files of 2 to 12 parts, 24 measures, at every gap of the staves
// box alone and with the notes box, printed on pages shorter than a system
// of eight staffs 99 apart: pagination went on one break per line and
// stopped short, pages cut through the lines, and the staves box made
// systems taller than a page that would fit one at a smaller gap.  A system
// of notes far above and below its staffs is taller than a page at any
// gap: it starts a page, and stands closed up as at the least gap, so that
// it takes the least of the next page (at a greater gap its staffs stood
// that gap apart, across two or three pages).
TEST_F(SpacingLineRoom, StackedSystemsStandOnTheirPagesAndThePagesRunToTheEndOfTheScore) {
    constexpr int32_t kShortPage = 750;
    // The printer's page grows to the height asked for.
    printer->SetSize(800, 1);
    test::PrintOn(*printer, kShortPage);
    ASSERT_EQ(cPObjBreak::PageHeight(), kShortPage);
    tPart plain;
    for (uint32_t q = 0; q < 24 * 4; ++q) plain.push_back({kMiddleC + 5 * int32_t(q % 5), q * 480, 480});
    const struct {
        const char *shape;
        tPart part;
        std::vector<int> staffs;
        bool fits;  // every system fits a page at the least gap
    } kinds[] = {{"plain", plain, {2, 4, 8, 12}, true}, {"high and low", PartOf(eShape::kHighAndLow, 24), {8, 12}, false}};
    // The heights of the lines at gap 0 with the staves box, by staffs: the
    // gaps are tried from the least, and the staves box alone leaves each
    // line its measures.
    std::map<int, std::vector<int32_t>> leastGapHeights;
    for (const auto &kind : kinds)
        for (const int staffs : kind.staffs)
            for (const int32_t gap : {0, 20, 99})
                for (const eBoxes boxes : {eBoxes::kStaves, eBoxes::kBoth}) {
                    SCOPED_TRACE(std::string(kind.shape) + ", " + std::to_string(staffs) + " staffs, gap " +
                                 std::to_string(gap) + (boxes == eBoxes::kBoth ? ", both boxes" : ", staves box"));
                    Open(WriteFile("pages.mid", std::vector<tPart>(size_t(staffs), kind.part)));
                    if (HasFatalFailure()) return;
                    const std::vector<std::string> played = SortedCsvRows();
                    Space(boxes, gap);
                    EXPECT_EQ(PagesWrong(*root, kShortPage, std::max(gap, 1)), "");
                    std::vector<int32_t> heights;
                    for (cPObjPoint *line : Lines()) {
                        heights.push_back(line->GetBounds()->Height());
                        if (kind.fits) {
                            EXPECT_LT(line->GetBounds()->Height(), kShortPage) << "line at y " << line->GetY();
                        }
                    }
                    if (!kind.fits && boxes == eBoxes::kStaves) {
                        std::vector<int32_t> &least = leastGapHeights[staffs];
                        if (gap == 0) least = heights;
                        ASSERT_EQ(heights.size(), least.size());
                        for (size_t i = 0; i < heights.size(); ++i)
                            if (least[i] >= kShortPage) {
                                EXPECT_LE(heights[i], least[i]) << "line " << i + 1 << ", taller than a page";
                            }
                    }
                    EXPECT_EQ(SortedCsvRows(), played);
                }
}

TEST_F(SpacingLineRoom, EveryKindOfScoreAtEveryGapInEveryBoxKeepsItsLinesApartAndOnTheirPages) {
    for (const sRoomCase &c : AllCases()) {
        SCOPED_TRACE(c.Name());
        Open(WriteFile("case.mid", std::vector<tPart>(size_t(c.staffs), PartOf(c.shape->shape, 6))));
        if (HasFatalFailure()) return;
        const std::vector<std::string> played = SortedCsvRows();
        Space(c.boxes, c.gap);
        EXPECT_EQ(Misplaced(), "");
        EXPECT_EQ(SortedCsvRows(), played);
        Reopen();
        if (HasFatalFailure()) return;
        EXPECT_EQ(Misplaced(), "") << "after reopening";
        EXPECT_EQ(SortedCsvRows(), played) << "after reopening";
    }
}

// Pieces of many parts (brass, reeds and drums, as game tunes have them)
// opened as File > Open opens them without a printer, on its page of 750
// units, and spaced with the staves box: every system whose staffs, closed
// up as far as what each draws allows, fit a page stands on one page, no
// staff stands over what the staff above it draws, and the piece plays as
// it did, also saved in either form and opened again.  The closing up was
// left out where the first staff's notes reach high above its lines: the
// system was told by its first staff's top line to fit already, and stood
// across a page's end.
class SpacingManyParts : public SpacingLineRoom {
protected:
    static constexpr int32_t kNoPrinterPage = 750;
    // What the columns of the staves box may leave over what the staffs
    // draw, a few units a system.
    static constexpr int64_t kColumnSlack = 16;
    void SetUp() override {
        SpacingLineRoom::SetUp();
        printer->SetSize(1000, 1);
        test::PrintOn(*printer, kNoPrinterPage);
    }
    // As opened (kFailed), then with the staves box at each gap.
    static constexpr int32_t kGaps[] = {kFailed, 0, 3, 20, 99};
    // The gap the import stacks the staffs of its systems at.
    static constexpr int32_t kImportGap = 10;
    // The file opened and spaced with the staves box at the gap (kFailed:
    // as opened): its systems and pages as they should stand, and what it
    // plays as it played opened; with `reopen`, saved in both forms and
    // opened again too.  Under ASSERT_NO_FATAL_FAILURE.
    void OpenSpaceAndCheck(const std::u16string &path, int32_t gap, bool reopen) {
        SCOPED_TRACE(gap == kFailed ? std::string("as opened") : "staves box, gap " + std::to_string(gap));
        Open(path);
        if (HasFatalFailure()) return;
        const std::vector<std::string> played = SortedCsvRows();
        if (gap != kFailed) Space(eBoxes::kStaves, gap);
        EXPECT_EQ(SystemsWrong(), "");
        EXPECT_EQ(PagesWrong(*root, kNoPrinterPage, std::max(gap == kFailed ? kImportGap : gap, 1)), "");
        EXPECT_EQ(SortedCsvRows(), played);
        if (!reopen) return;
        SavedScore saved;
        ASSERT_NO_FATAL_FAILURE(SaveInBothForms(folder, u"spaced", &saved));
        ASSERT_NO_FATAL_FAILURE(ExpectOpensAsSaved(saved, played));
        EXPECT_EQ(SystemsWrong(), "") << "opened again";
    }
    // The systems that a closing up would fit on a page but stand taller
    // than one (a system as high as a page fills one), and staffs over
    // another's music; empty for none.
    std::string SystemsWrong() {
        std::string out;
        int line = 0;
        for (cPObjPoint *c : Lines()) {
            ++line;
            auto *system = dynamic_cast<cMObjBrace *>(c);
            if (!system) continue;
            const int64_t closed = test::ClosedUpHeight(*system), height = c->GetBounds()->Height();
            if (closed + kColumnSlack < kNoPrinterPage && height > kNoPrinterPage)
                out += "system " + std::to_string(line) + " " + std::to_string(height) + " high, " +
                       std::to_string(closed) + " closed up; ";
            if (const std::string over = test::StaffsOverOthers(*system); !over.empty())
                out += "system " + std::to_string(line) + ": " + over;
        }
        return out;
    }
};

int32_t DrumPitch(int32_t key) { return SemitoneToPitch(key - 60, 0); }

enum class ePartKind {
    kMiddle,   // quarters about the treble staff's middle line
    kLedgers,  // ledger lines far above the staff on the first beat, below it on the third
    kHighest,  // the same, five ledger lines above
    kDrums,    // kick or snare with the hi-hat, every beat
    kSilent,   // silent for the first line's measures, then as kMiddle
    kMild,     // a ledger line above the staff on the first beat, one below it on the third
};

tPart PartOfKind(ePartKind kind, uint32_t measures) {
    constexpr int32_t kKick = 36, kSnare = 38, kHiHat = 42, kSilentMeasures = 6;
    constexpr int32_t kB4 = 30, kE6 = 80, kG3 = -15, kD5 = 40;
    tPart part;
    for (uint32_t m = 0; m < measures; ++m)
        for (uint32_t beat = 0; beat < 4; ++beat) {
            const uint32_t at = (m * 4 + beat) * 480;
            switch (kind) {
            case ePartKind::kDrums:
                part.push_back({DrumPitch(beat % 2 ? kSnare : kKick), at, 240});
                part.push_back({DrumPitch(kHiHat), at, 240});
                break;
            case ePartKind::kLedgers:
            case ePartKind::kHighest: {
                const int32_t high = kind == ePartKind::kHighest ? kHighC7 : kE6;
                const int32_t pitches[] = {high, kB4, kG3, kD5};
                part.push_back({pitches[beat], at, 480});
                break;
            }
            case ePartKind::kMild: {
                const int32_t pitches[] = {kA5, kB4, kMiddleC, kD5};
                part.push_back({pitches[beat], at, 480});
                break;
            }
            case ePartKind::kSilent:
                if (m < uint32_t(kSilentMeasures)) break;
                [[fallthrough]];
            case ePartKind::kMiddle: part.push_back({kB4 + 5 * int32_t((m + beat) % 3) - 5, at, 480}); break;
            }
        }
    return part;
}

TEST_F(SpacingManyParts, ASystemWhoseStaffsFitAPageClosedUpStandsOnOnePageAtEveryGap) {
    constexpr uint32_t kMeasures = 12;
    const char16_t *const kNames[] = {u"Trumpet 1", u"Trumpet 2", u"Trombone", u"Tuba", u"Horn", u"Alto Sax",
                                      u"Tenor Sax", u"Clarinet", u"Flute", u"Oboe", u"Bassoon", u"Bari Sax"};
    const struct {
        const char *what;
        ePartKind first, second, others, between;
    } kinds[] = {
        {"a ledger line out, the first part five", ePartKind::kHighest, ePartKind::kMild, ePartKind::kMiddle, ePartKind::kMild},
        {"drums first", ePartKind::kDrums, ePartKind::kHighest, ePartKind::kMiddle, ePartKind::kMild},
        {"a part silent for a line", ePartKind::kHighest, ePartKind::kSilent, ePartKind::kMiddle, ePartKind::kMild},
        {"ledger lines far out on every staff", ePartKind::kHighest, ePartKind::kLedgers, ePartKind::kLedgers, ePartKind::kLedgers},
    };
    for (const auto &kind : kinds)
        for (const size_t count : {8u, 13u, 16u}) {
            std::vector<tPart> parts;
            std::vector<sNamedPart> named;
            for (size_t k = 0; k < count; ++k) {
                const ePartKind part = k == 0 ? kind.first : k == 1 ? kind.second : k % 2 ? kind.between : kind.others;
                parts.push_back(PartOfKind(part, kMeasures));
                named.push_back({part == ePartKind::kDrums ? u"Drums" : kNames[k % std::size(kNames)],
                                 part == ePartKind::kDrums});
            }
            const std::u16string path = WriteFile("many.mid", parts, named);
            for (const int32_t gap : kGaps) {
                SCOPED_TRACE(std::string(kind.what) + ", " + std::to_string(count) + " parts");
                ASSERT_NO_FATAL_FAILURE(OpenSpaceAndCheck(path, gap, gap != kFailed));
            }
        }
}

// A real piece of thirteen parts (an example the mma package installs):
// opened, and spaced with the staves box at each gap, every system whose
// staffs fit a page closed up stands on one page; 44 of its 95 systems
// stood across a page's end as opened.
TEST_F(SpacingManyParts, ARealPieceOfThirteenPartsStandsASystemAPageWhereClosedUpItFits) {
    const std::u16string path = WidenAscii(test::kMmaExamples) + u"/midi-inc/mid2seq/countme.mid";
    if (!test::FileExists(path)) GTEST_SKIP() << "the mma examples are not installed (package mma): skipped";
    // Saved and opened again at the default gap: a long piece.
    for (const int32_t gap : kGaps) ASSERT_NO_FATAL_FAILURE(OpenSpaceAndCheck(path, gap, gap == 3));
}

}  // namespace line_room
