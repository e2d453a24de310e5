// The tuplet and tie tools dragged by hand in the running program, with the
// system's pointer and button and small uneven steps, at the zoom a score
// opens at and at larger ones.  The tuplet tool pressed on the first of
// three eighths E5 F5 G5, the F carrying a natural or a sharp, and dragged
// over the F to the G makes a triplet of all three; the tie tool pressed on
// an eighth D5 and dragged along the heads to a quarter D5 ties them.  No
// note moves, and Ctrl+Z gives back the score as it was before the drag.
// Results are read from the ASCII and CSV exports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/menu_commands.h"
#include "tests/gui/score_session_win.h"

using namespace gui;

namespace {

std::string DescribePlaced(const std::vector<sPlaced> &symbols) {
    std::string text;
    for (const sPlaced &p : symbols)
        text += p.name + "@" + std::to_string(p.x) + "," + std::to_string(p.y) + " ";
    return text;
}

// The notes wherever they stand (a group's links own theirs).
std::vector<sPlaced> NotesIn(const std::vector<sPlaced> &symbols) {
    std::vector<sPlaced> notes;
    for (const sPlaced &p : symbols)
        if (p.name.compare(0, 4, "Note") == 0) notes.push_back({p.name, p.x, p.y, 0});
    return notes;
}

bool SamePlaces(const std::vector<sPlaced> &a, const std::vector<sPlaced> &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].x != b[i].x || a[i].y != b[i].y || a[i].depth != b[i].depth) return false;
    return true;
}

class FarEndDragInProgram : public cMelodySession {
protected:
    // The score as the exports give it: every symbol of the staff and what
    // sounds.
    struct sScore {
        std::vector<sPlaced> symbols;
        std::vector<sRow> rows;
    };
    sScore Read() {
        sScore now;
        now.symbols = StaffSymbols(Export(kCmdExportAscii));
        now.rows = CsvRows();
        return now;
    }
    // Ctrl+Z after the drag gives back every symbol where it was and what
    // the score played.
    void ExpectUndoRestores(const sScore &before) {
        Ctrl('Z');
        const sScore after = Read();
        EXPECT_TRUE(SamePlaces(after.symbols, before.symbols))
            << "before: " << DescribePlaced(before.symbols) << "\nafter Ctrl+Z: " << DescribePlaced(after.symbols);
        EXPECT_EQ(after.rows, before.rows) << Show(after.rows);
    }
    // The y of a pitch: steps of half a line spacing down from the staff's
    // top line, F5.
    int32_t StepY(int32_t steps) const { return staff.Line(0) + steps * (staff.Line(1) - staff.Line(0)) / 2; }

    // The zoom the score opens at and a larger one (the slider's value is
    // the line spacing drawn).
    static constexpr int32_t kZooms[] = {kLineSpacing, 8};
};

// With a natural or a sharp on the F, the three eighths become a triplet.
class TupletOverAnAccidental : public FarEndDragInProgram, public ::testing::WithParamInterface<const char *> {};

TEST_P(TupletOverAnAccidental, MakesATripletOfTheThreeEighthsAndCtrlZTakesItAway) {
    const std::string accidental = GetParam();
    OpenMelody(("tuplet_over_" + accidental).c_str(), "Note18");
    // E5, F5 and G5 after the melody's bar line, 40 apart.
    const int32_t x0 = melody.back().x + 80;
    const int32_t heights[] = {StepY(1), StepY(0), StepY(-1)};
    for (int32_t i = 0; i < 3; ++i) PostClick(score, x0 + 40 * i, heights[i]);
    Settled();
    // The accidental from its page onto the F; back to the notes' page.
    PostKey(frame, VK_F5);
    Settled();
    PressTool(accidental.c_str());
    PostClick(score, x0 + 40 + 2, heights[1]);
    Settled();
    PostKey(frame, VK_F2);
    Settled();
    PressTool("Tuplet1");
    const sScore before = Read();
    ASSERT_EQ(CountNamed(before.symbols, accidental), 1u) << DescribePlaced(before.symbols);
    ASSERT_EQ(before.rows.size(), kMelody.size() + 3) << Show(before.rows);

    for (int32_t value : kZooms) {
        SCOPED_TRACE("zoom slider " + std::to_string(value));
        ASSERT_NO_FATAL_FAILURE(SetZoom(value));
        // Pressed on the E's head, over the F's to the G's.
        ASSERT_NO_FATAL_FAILURE(
            HandDrag(x0 + 2, heights[0], {{x0 + 40 + 2, heights[1]}, {x0 + 80 + 2, heights[2]}}));
        if (value != kLineSpacing) Screenshot(u"triplet.bmp");
        const sScore made = Read();
        EXPECT_EQ(CountNamed(made.symbols, "Tuplet1"), 1u) << DescribePlaced(made.symbols);
        EXPECT_EQ(CountNamed(made.symbols, "Tuplet2"), 2u) << DescribePlaced(made.symbols);
        EXPECT_EQ(CountNamed(made.symbols, accidental), 1u) << DescribePlaced(made.symbols);
        EXPECT_TRUE(SamePlaces(NotesIn(made.symbols), NotesIn(before.symbols))) << "a note moved: "
                                                                         << DescribePlaced(made.symbols);
        // Each eighth plays on its key for two thirds of an eighth, one
        // after the other.
        std::vector<sRow> triplet = before.rows;
        const int32_t start = triplet[kMelody.size()].start;
        for (size_t i = 0; i < 3; ++i) {
            triplet[kMelody.size() + i].start = start + 160 * int32_t(i);
            triplet[kMelody.size() + i].duration = 160;
        }
        EXPECT_EQ(made.rows, triplet) << Show(made.rows);
        ExpectUndoRestores(before);
    }
}

INSTANTIATE_TEST_SUITE_P(NaturalAndSharp, TupletOverAnAccidental, ::testing::Values("Natural", "Sharp"));

// The tie joins the eighth and the quarter; neither note moves.
TEST_F(FarEndDragInProgram, ATieDraggedByHandToTheNextNoteTiesItWithoutMovingEitherNote) {
    OpenMelody("tie_by_hand", "Note18");
    // After the melody's bar line.
    const int32_t x0 = melody.back().x + 80, d5 = StepY(2);
    PostClick(score, x0, d5);
    PressTool("Note14");
    PostClick(score, x0 + 40, d5);
    Settled();
    PressTool("TieSlur");
    const sScore before = Read();
    ASSERT_EQ(before.rows.size(), kMelody.size() + 2) << Show(before.rows);

    // The zooms of the tuplet and the largest the slider has.
    for (int32_t value : {kLineSpacing, 8, 3 * kLineSpacing}) {
        SCOPED_TRACE("zoom slider " + std::to_string(value));
        ASSERT_NO_FATAL_FAILURE(SetZoom(value));
        ASSERT_NO_FATAL_FAILURE(HandDrag(x0 + 2, d5, {{x0 + 40 + 2, d5}}));
        const sScore tied = Read();
        EXPECT_EQ(CountNamed(tied.symbols, "TieSlur"), 1u) << DescribePlaced(tied.symbols);
        EXPECT_EQ(CountNamed(tied.symbols, "Tied"), 1u) << DescribePlaced(tied.symbols);
        EXPECT_TRUE(SamePlaces(NotesIn(tied.symbols), NotesIn(before.symbols))) << "a note moved: "
                                                                         << DescribePlaced(tied.symbols);
        // One note of both lengths, on the eighth's key.
        std::vector<sRow> one(before.rows.begin(), before.rows.end() - 1);
        one.back().duration = 240 + 480;
        EXPECT_EQ(tied.rows, one) << Show(tied.rows);
        ExpectUndoRestores(before);
    }
}

}  // namespace
