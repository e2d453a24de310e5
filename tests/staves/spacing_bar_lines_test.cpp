// Format > Spacing and the bar lines of a system: the bar lines that close
// one measure in the staffs of a system (and the system's own) stand at one
// x after the pass, whatever clef each staff starts with, and nothing of a
// staff, as stored or as drawn, stands past the staff's right edge.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "notation/bar_lines.h"
#include "notation/clefs.h"
#include "notation/key_signatures.h"
#include "notation/repeats.h"
#include "tests/staves/staff_fixture.h"
#include "tests/test_support.h"

#if !defined(_WIN32)
namespace {

class SpacingBarLinesTest : public test::SpacedScoreTest {
protected:
    // The x of the bar lines the owner holds itself, in order.
    static std::vector<int32_t> BarXs(cPObjOwnBase *owner) {
        std::vector<int32_t> xs;
        for (uint16_t i = 0; i < owner->GetChildSlots(); ++i)
            if (cPObjPoint *c = owner->GetChild(i); IsBarLine(c)) xs.push_back(c->GetX());
        return xs;
    }
    // Nothing the owner holds reaches past x `right`, as stored or as
    // drawn; what does, named.
    std::string PastTheEdge(cPObjOwnBase *owner, int32_t right) {
        std::string out;
        for (uint16_t i = 0; i < owner->GetChildSlots(); ++i) {
            cPObjPoint *c = owner->GetChild(i);
            if (!c || IsStaffFamily(c)) continue;
            if (c->GetBounds()->Right() > right)
                out += "class " + std::to_string(c->GetTypeId()) + " stored to " +
                       std::to_string(c->GetBounds()->Right()) + "; ";
            if (const test::sInk ink = MemberInk(c); !ink.Empty() && ink.right > right)
                out += "class " + std::to_string(c->GetTypeId()) + " drawn to " + std::to_string(ink.right) + "; ";
        }
        return out;
    }
};

struct sBarRow {
    std::vector<int16_t> clefs;  // each staff's, top to bottom
    bool systemBars;             // the bar lines the system's own, or each staff's
    int32_t gap;
    bool bothBoxes;
};

std::string RowText(const sBarRow &row) {
    std::ostringstream text;
    text << row.clefs.size() << " staffs, clefs";
    for (const int16_t clef : row.clefs) text << " " << clef;
    text << (row.systemBars ? ", bar lines of the system" : ", bar lines on every staff") << ", gap " << row.gap
         << (row.bothBoxes ? ", both boxes" : ", notes box");
    return text.str();
}

// Every clef on every staff of a piano system and of a system of three:
// each clef on all the staffs, and on one staff with the others in treble
// and bass clefs.
std::vector<sBarRow> BarRows() {
    std::vector<sBarRow> rows;
    for (const size_t staffs : {size_t(2), size_t(3)})
        for (const int16_t clef : test::kPaletteClefs)
            for (size_t only = 0; only <= staffs; ++only) {
                // `only` == staffs: the clef on every staff.
                std::vector<int16_t> clefs(staffs);
                for (size_t k = 0; k < staffs; ++k)
                    clefs[k] = only == staffs || k == only ? clef : k == 0 ? ClefG::kClassId : ClefF::kClassId;
                for (const bool systemBars : {false, true})
                    for (const int32_t gap : {0, 3, 50, 99})
                        for (const bool bothBoxes : {false, true}) rows.push_back({clefs, systemBars, gap, bothBoxes});
            }
    return rows;
}

// A system of six measures of quarters, typed one above the other in every
// staff with the bar lines at one x, spaced with the notes box or both: in
// every system the pass leaves, the bar lines that close one measure stand
// at one x in every staff, nothing stands or is drawn past its staff's
// right edge, and the piece plays as before.
TEST_F(SpacingBarLinesTest, TheBarLinesOfAMeasureStandTogetherWithinTheStaffsWhateverTheClefs) {
    constexpr int kMeasures = 6, kPerMeasure = 4;
    const std::vector<sBarRow> rows = BarRows();
    for (const sBarRow &row : rows) {
        SCOPED_TRACE(RowText(row));
        root->Clear(0);
        cPObjBase::ResetPrototypes();
        auto *system = new cMObjBrace;
        system->SetPosition(0, 100);
        ASSERT_TRUE(root->InsertChild(system));
        while (StaffsOf(system).size() < row.clefs.size()) {
            auto *staff = new StaffObject;
            staff->SetPosition(0, StaffsOf(system).back()->GetY() + 75);
            ASSERT_TRUE(system->Adopt(std::unique_ptr<StaffObject>(staff)));
        }
        const std::vector<StaffObject *> staffs = StaffsOf(system);
        ASSERT_EQ(staffs.size(), row.clefs.size());
        int32_t left = 0;
        for (size_t k = 0; k < staffs.size(); ++k) {
            staffs[k]->SetStartClef(row.clefs[k]);
            staffs[k]->SetStartKey(KeySigC::kClassId);
            left = std::max(left, staffs[k]->GetContentLeft() + 40);
        }
        const int32_t step = (staffs[0]->GetRight() - 20 - left) / (kMeasures * kPerMeasure);
        for (int i = 0; i < kMeasures * kPerMeasure; ++i) {
            const int32_t px = left + i * step;
            for (StaffObject *staff : staffs) {
                ASSERT_NE(PutOn(staff, Note14::kClassId, px, staff->GetY() + (6 + i % 4) * staff->LineSpacing() / 2),
                          nullptr);
            }
            if ((i + 1) % kPerMeasure != 0) continue;
            const int32_t bar = px + step - 6;
            if (row.systemBars) {
                auto *line = new Bar;
                line->SetPosition(bar, system->GetY());
                ASSERT_TRUE(system->InsertChild(line));
            } else {
                for (StaffObject *staff : staffs) { ASSERT_NE(PutOn(staff, Bar::kClassId, bar, staff->GetY()), nullptr); }
            }
        }
        const std::vector<std::string> played = SortedCsvRows();
        root->SendCondense(row.gap, row.bothBoxes ? row.gap : kFailed, nullptr);
        EXPECT_EQ(SortedCsvRows(), played);
        int measures = 0;
        for (uint16_t i = 0; i < root->GetChildSlots(); ++i) {
            auto *spaced = dynamic_cast<cMObjBrace *>(root->GetChild(i));
            if (!spaced) continue;
            SCOPED_TRACE("system " + std::to_string(i));
            const std::vector<StaffObject *> now = StaffsOf(spaced);
            ASSERT_EQ(now.size(), row.clefs.size());
            const std::vector<int32_t> bars = BarXs(row.systemBars ? static_cast<cPObjOwnBase *>(spaced) : now[0]);
            measures += int(bars.size());
            for (size_t k = 1; !row.systemBars && k < now.size(); ++k) EXPECT_EQ(BarXs(now[k]), bars) << "staff " << k;
            EXPECT_EQ(PastTheEdge(spaced, now[0]->GetRight()), "");
            for (size_t k = 0; k < now.size(); ++k) EXPECT_EQ(PastTheEdge(now[k], now[k]->GetRight()), "") << "staff " << k;
        }
        EXPECT_EQ(measures, kMeasures);
    }
}

// Ending marks one after the other over the measures, so that whichever
// bar line ends a line is likely to hold a bracket with its number: a mark
// on every second bar line (short) or every third (long), the first ending
// opened after it, or closed there where the bar line closes a repeat (the
// measure after it the second ending).  The bar lines after a mark are of
// the row's class.
enum class eEndings { kShort, kLong };
struct sEndingRow {
    int16_t barClass;
    eEndings endings;
    int staffs;  // a staff of its own, a piano system, a system of three
    int32_t gap;
    bool bothBoxes;
    // The bar line's class and whether it takes the mark, by its number in
    // the score from 0.
    int Period() const { return endings == eEndings::kShort ? 2 : 3; }
    bool TakesMark(int bar) const { return bar % Period() == 0; }
    int16_t ClassOf(int bar) const { return bar % Period() == 1 ? barClass : int16_t(Bar::kClassId); }
};

std::string EndingRowText(const sEndingRow &row) {
    std::ostringstream text;
    text << "bar class " << row.barClass << (row.endings == eEndings::kShort ? ", short endings" : ", long endings")
         << ", " << row.staffs << " staff(s), gap " << row.gap << (row.bothBoxes ? ", both boxes" : ", notes box");
    return text.str();
}

// Every bar class with both sequences in every holder; the gaps and boxes
// in turn, so that each meets every holder.
std::vector<sEndingRow> EndingRows() {
    constexpr int16_t kBarClasses[] = {Bar::kClassId,           BarDouble::kClassId,     BarLeftDouble::kClassId,
                                       BarRightDouble::kClassId, BarLeftRepeat::kClassId, BarRightRepeat::kClassId,
                                       BarDoubleRepeat::kClassId};
    constexpr int32_t kGaps[] = {0, 3, 50, 64, 99};
    std::vector<sEndingRow> rows;
    int i = 0;
    for (const int16_t bar : kBarClasses)
        for (const eEndings endings : {eEndings::kShort, eEndings::kLong})
            for (int staffs = 1; staffs <= 3; ++staffs, ++i)
                rows.push_back({bar, endings, staffs, kGaps[i % 5], (i / 5) % 2 == 1});
    return rows;
}

// Three full lines of measures of quarters, each staff with bar lines of
// its own, and ending sequences over every measure.  Spaced with the notes
// box or both, nothing of any staff or system stands or is drawn past its
// staff's right edge (a bracket at a line's last bar line is laid out over
// its measure, not left standing on its bar line with its number past the
// edge), and the piece plays as before.
TEST_F(SpacingBarLinesTest, AnEndingAtTheLastBarLineOfALineIsDrawnWithinTheStaff) {
    constexpr int kMeasures = 6, kPerMeasure = 4, kLines = 3;
    for (const sEndingRow &row : EndingRows()) {
        SCOPED_TRACE(EndingRowText(row));
        root->Clear(0);
        cPObjBase::ResetPrototypes();
        std::vector<std::vector<StaffObject *>> lines(kLines);
        for (int line = 0; line < kLines; ++line)
            ASSERT_NO_FATAL_FAILURE(AddLineOfStaffs(row.staffs, line, &lines[size_t(line)]));
        int bars = 0;
        for (const std::vector<StaffObject *> &staffs : lines) {
            StaffObject *first = staffs[0];
            ASSERT_NO_FATAL_FAILURE(WriteQuarterMeasures(staffs, kMeasures, kPerMeasure, [&](int, int32_t bar) {
                for (StaffObject *staff : staffs) ASSERT_NE(PutOn(staff, row.ClassOf(bars), bar, staff->GetY()), nullptr);
                if (row.TakesMark(bars)) {
                    ASSERT_NE(PutOn(first, RepeatEnding12::kClassId, bar, first->GetY() - 10), nullptr);
                }
                ++bars;
            }));
        }
        root->UpdateBarNumbers();
        const std::vector<std::string> played = SortedCsvRows();
        root->SendCondense(row.gap, row.bothBoxes ? row.gap : kFailed, nullptr);
        EXPECT_EQ(SortedCsvRows(), played);
        // The pass itself kept the music: the safety net took nothing back.
        EXPECT_EQ(root->RunsTakenBack(), 0) << "the pass was taken back";
        for (uint16_t i = 0; i < root->GetChildSlots(); ++i)
            if (auto *spaced = dynamic_cast<cMObjBrace *>(root->GetChild(i)); spaced && spaced->GetFirstStaff()) {
                EXPECT_EQ(PastTheEdge(spaced, spaced->GetFirstStaff()->GetRight()), "") << "system " << i;
            }
        for (StaffObject *staff : AllStaffs())
            EXPECT_EQ(PastTheEdge(staff, staff->GetRight()), "") << "staff at y " << staff->GetY();
    }
}

// Systems whose staffs reach their bar lines at other times: one staff
// plays five quarters in each measure of 4/4 where the others play four,
// every staff with bar lines of its own at one x, three full lines.  No
// bar line is a time all the staffs reach together, so no measure moves
// between the systems; the pass still spaces each line (it is never taken
// back whole), and the piece plays as before.
TEST_F(SpacingBarLinesTest, SystemsWhoseStaffsDriftApartAreSpacedInPlace) {
    constexpr int kMeasures = 6, kPerMeasure = 4, kLines = 3;
    struct sDriftRow {
        int staffs;
        int drifting;  // the staff of five quarters a measure
        int32_t gap;
        bool bothBoxes;
    };
    constexpr sDriftRow kRows[] = {{2, 1, 0, false}, {2, 0, 50, true}, {3, 1, 3, true}, {3, 2, 99, false}};
    for (const sDriftRow &row : kRows) {
        SCOPED_TRACE(std::to_string(row.staffs) + " staffs, staff " + std::to_string(row.drifting) +
                     " drifting, gap " + std::to_string(row.gap) + (row.bothBoxes ? ", both boxes" : ", notes box"));
        root->Clear(0);
        cPObjBase::ResetPrototypes();
        std::vector<std::vector<StaffObject *>> lines(kLines);
        for (int line = 0; line < kLines; ++line)
            ASSERT_NO_FATAL_FAILURE(AddLineOfStaffs(row.staffs, line, &lines[size_t(line)]));
        for (const std::vector<StaffObject *> &staffs : lines) {
            StaffObject *drifting = staffs[size_t(row.drifting)];
            std::vector<StaffObject *> steady;
            for (StaffObject *staff : staffs)
                if (staff != drifting) steady.push_back(staff);
            int32_t measureLeft = drifting->GetContentLeft() + 40;
            ASSERT_NO_FATAL_FAILURE(WriteQuarterMeasures(steady, kMeasures, kPerMeasure, [&](int, int32_t bar) {
                // Five quarters spread over the measure the others fill with four.
                const int32_t width = bar + 6 - measureLeft;
                for (int k = 0; k < 5; ++k)
                    ASSERT_NE(PutOn(drifting, Note14::kClassId, measureLeft + k * width / 5,
                                    drifting->GetY() + (6 + k % 4) * drifting->LineSpacing() / 2),
                              nullptr);
                for (StaffObject *staff : staffs) ASSERT_NE(PutOn(staff, Bar::kClassId, bar, staff->GetY()), nullptr);
                measureLeft = bar + 6;
            }));
        }
        const std::vector<std::string> played = SortedCsvRows();
        const int32_t secondNoteX = lines[0][0]->GetChild(2) ? lines[0][0]->GetChild(2)->GetX() : 0;
        cPObjPoint *secondNote = lines[0][0]->GetChild(2);
        root->SendCondense(row.gap, row.bothBoxes ? row.gap : kFailed, nullptr);
        EXPECT_EQ(SortedCsvRows(), played);
        EXPECT_EQ(root->RunsTakenBack(), 0) << "the pass was taken back";
        // The first line was spaced: its notes stand elsewhere.
        ASSERT_TRUE(lines[0][0]->HoldsChild(secondNote));
        EXPECT_NE(secondNote->GetX(), secondNoteX);
        for (StaffObject *staff : AllStaffs())
            EXPECT_EQ(PastTheEdge(staff, staff->GetRight()), "") << "staff at y " << staff->GetY();
    }
}

}  // namespace
#endif
