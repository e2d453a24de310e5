// Ending brackets and bar numbers of lines of several staffs: the measures
// of one system are the same measures in each of its staffs, so the staffs
// that hold bar lines of their own are numbered alike and their brackets
// stand over the same measures, whichever line an ending starts or ends on.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "notation/bar_lines.h"
#include "notation/repeats.h"
#include "tests/staves/staff_fixture.h"
#include "tests/test_support.h"

namespace {

constexpr int kLines = 3, kMeasures = 4, kPerMeasure = 4;

// Where the first ending (one measure, closed by a right repeat, the next
// measure the second ending) stands on the middle line: its first measure,
// its second, or its last, the second ending then opening the next line.
enum class eWhere { kStart, kMiddle, kEnd };

struct sSystemEndingRow {
    int staffs;       // a staff of its own, a piano system, a system of three
    bool systemBars;  // the bar lines (and marks) the system's own, or each staff's
    eWhere where;
    // The measure of the first ending, counted over the score from 0.
    int FirstEnding() const {
        return kMeasures + (where == eWhere::kStart ? 0 : where == eWhere::kMiddle ? 1 : kMeasures - 1);
    }
};

std::string SystemEndingRowText(const sSystemEndingRow &row) {
    std::ostringstream text;
    text << row.staffs << " staff(s), " << (row.systemBars ? "bar lines of the system" : "bar lines on every staff")
         << ", first ending at the "
         << (row.where == eWhere::kStart ? "start" : row.where == eWhere::kMiddle ? "middle" : "end") << " of a line";
    return text.str();
}

std::vector<sSystemEndingRow> SystemEndingRows() {
    std::vector<sSystemEndingRow> rows;
    for (int staffs = 1; staffs <= 3; ++staffs)
        for (const bool systemBars : {false, true})
            for (const eWhere where : {eWhere::kStart, eWhere::kMiddle, eWhere::kEnd})
                if (staffs > 1 || !systemBars) rows.push_back({staffs, systemBars, where});
    return rows;
}

class SystemEndingsTest : public test::SpacedScoreTest {
protected:
    // One line of the score: its staffs and what holds its bar lines.
    struct sLine {
        std::vector<StaffObject *> staffs;
        std::vector<cPObjOwnBase *> holders;
    };

    void AddLine(const sSystemEndingRow &row, int line, sLine *made) {
        ASSERT_NO_FATAL_FAILURE(AddLineOfStaffs(row.staffs, line, &made->staffs));
        if (row.systemBars)
            made->holders = {made->staffs[0]->FindOwner(0, 0)};
        else
            made->holders.assign(made->staffs.begin(), made->staffs.end());
    }

    // A symbol of the class given to the holder at (x, y).
    static bool Give(cPObjOwnBase *holder, int16_t classId, int32_t px, int32_t py) {
        auto *symbol = dynamic_cast<cPObjPoint *>(cPObjBase::NewById(classId));
        if (!symbol) return false;
        symbol->SetPosition(px, py);
        if (holder->InsertChild(symbol)) return true;
        delete symbol;
        return false;
    }

    // The line's measures of quarters in every staff, each closed by a bar
    // line in every holder; the mark on the bar line before the first
    // ending, a right repeat closing it.
    void WriteLine(const sSystemEndingRow &row, const sLine &line, int firstMeasure) {
        WriteQuarterMeasures(line.staffs, kMeasures, kPerMeasure, [&](int inLine, int32_t bar) {
            const int measure = firstMeasure + inLine;
            const int16_t barClass = measure == row.FirstEnding() ? BarRightRepeat::kClassId : Bar::kClassId;
            for (cPObjOwnBase *holder : line.holders) {
                ASSERT_TRUE(Give(holder, barClass, bar, holder->GetY()));
                if (measure == row.FirstEnding() - 1) {
                    ASSERT_TRUE(Give(holder, RepeatEnding12::kClassId, bar, holder->GetY() - 10));
                }
            }
        });
    }

    // A fresh score of the row's lines, every line's measures written.
    void WriteScore(const sSystemEndingRow &row, std::vector<sLine> *lines) {
        root->Clear(0);
        cPObjBase::ResetPrototypes();
        lines->assign(kLines, sLine{});
        for (int line = 0; line < kLines; ++line) ASSERT_NO_FATAL_FAILURE(AddLine(row, line, &(*lines)[size_t(line)]));
        for (int line = 0; line < kLines; ++line) {
            ASSERT_EQ((*lines)[size_t(line)].staffs.size(), size_t(row.staffs));
            ASSERT_NO_FATAL_FAILURE(WriteLine(row, (*lines)[size_t(line)], line * kMeasures));
        }
    }

    // The bar lines the holder holds, in order.
    static std::vector<BaseBar *> BarsOf(cPObjOwnBase *holder) {
        std::vector<BaseBar *> bars;
        for (uint16_t i = 0; i < holder->GetChildSlots(); ++i)
            if (auto *bar = IsBarLine(holder->GetChild(i)) ? dynamic_cast<BaseBar *>(holder->GetChild(i)) : nullptr)
                bars.push_back(bar);
        return bars;
    }

    // What the holder's bar lines carry, one word a bar line: its number,
    // its bracket's kind and the x it spans, and its mark.
    static std::string Endings(cPObjOwnBase *holder) {
        std::ostringstream out;
        for (BaseBar *bar : BarsOf(holder)) {
            out << "[" << bar->GetBarNumber();
            for (uint16_t i = 0; i < bar->GetChildSlots(); ++i) {
                auto *ending = dynamic_cast<RepeatEnding12 *>(bar->GetChild(i));
                if (!ending) continue;
                out << " kind " << ending->GetKind();
                if (ending->GetTypeId() == RepeatDrawEnding::kClassId)
                    out << " x " << ending->GetX() << ".." << ending->GetX() + ending->GetSizeWidth() - 1;
            }
            out << "]";
        }
        return out.str();
    }

    // What the holder's bar lines should carry when the first ending is
    // the measure given and the line's first measure is `firstMeasure`.
    static std::string ExpectedEndings(cPObjOwnBase *holder, int firstMeasure, int firstEnding, int16_t firstNumber) {
        std::ostringstream out;
        const std::vector<BaseBar *> bars = BarsOf(holder);
        for (size_t j = 0; j < bars.size(); ++j) {
            const int measure = firstMeasure + int(j);
            out << "[" << (j == 0 ? firstNumber : kNoBarNumber);
            const int32_t from = j == 0 ? holder->GetContentLeft() : bars[j - 1]->GetX();
            if (measure == firstEnding - 1) out << " kind " << kEndingMark;
            if (measure == firstEnding || measure == firstEnding + 1)
                out << " kind " << (measure == firstEnding ? kEndingFirstOnly : kEndingSecond) << " x " << from
                    << ".." << bars[j]->GetX();
            out << "]";
        }
        return out.str();
    }
};

// Three lines of four measures of quarters, in a staff of its own, a piano
// system or a system of three, the bar lines and marks on every staff or
// the system's own; a one-measure first ending at the start, in the middle
// or at the end of the middle line.  After numbering, every holder of a
// line carries the same numbers as the first, numbered on from the line
// before, and brackets only over the two measures of the endings, each
// spanning its measure; numbering again changes nothing, and the piece
// plays as before.
TEST_F(SystemEndingsTest, EveryStaffOfALineNumbersItsMeasuresAndLaysOutItsEndingsAlike) {
    for (const sSystemEndingRow &row : SystemEndingRows()) {
        SCOPED_TRACE(SystemEndingRowText(row));
        std::vector<sLine> lines;
        ASSERT_NO_FATAL_FAILURE(WriteScore(row, &lines));
        const std::vector<std::string> played = SortedCsvRows();
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "numbered" : "numbered again");
            gDocumentFlags |= kDocumentBarsChanged;
            root->UpdateBarNumbers();
            int16_t lineNumber = 0;
            for (int line = 0; line < kLines; ++line) {
                const sLine &l = lines[size_t(line)];
                const std::vector<BaseBar *> bars = BarsOf(l.holders[0]);
                ASSERT_EQ(bars.size(), size_t(kMeasures)) << "line " << line;
                if (line > 0) {
                    EXPECT_EQ(bars[0]->GetBarNumber(), lineNumber + kMeasures) << "line " << line;
                }
                lineNumber = bars[0]->GetBarNumber();
                for (size_t h = 0; h < l.holders.size(); ++h)
                    EXPECT_EQ(Endings(l.holders[h]),
                              ExpectedEndings(l.holders[h], line * kMeasures, row.FirstEnding(), lineNumber))
                        << "line " << line << ", holder " << h;
            }
            // Each bracket belongs to the mark of its own staff (or of its
            // system), in the line above when the ending began there.
            const size_t markLine = size_t((row.FirstEnding() - 1) / kMeasures);
            for (const sLine &l : lines)
                for (size_t h = 0; h < l.holders.size(); ++h)
                    for (BaseBar *bar : BarsOf(l.holders[h]))
                        if (auto *drawn = dynamic_cast<RepeatDrawEnding *>(
                                bar->FirstChildOfKind(RepeatDrawEnding::kClassId, 0))) {
                            RepeatEnding12 *mark = drawn->GetPartner();
                            ASSERT_NE(mark, nullptr) << "holder " << h;
                            EXPECT_EQ(mark->FindOwner(0, 0)->FindOwner(0, 0), lines[markLine].holders[h])
                                << "holder " << h;
                        }
            EXPECT_EQ(SortedCsvRows(), played);
        }
    }
}

// A bracket is the bar numbering's own: placed on its own (a tool or a
// paste handing one to a staff or a system) it is refused, wherever it
// would stand, and the endings and the music stay as they were.  (In a
// system the numbering that the placing started deleted the bracket before
// the placing returned, and the window went on with the freed symbol.)
TEST_F(SystemEndingsTest, ABracketPlacedOnItsOwnIsRefused) {
    for (const sSystemEndingRow &row : SystemEndingRows()) {
        SCOPED_TRACE(SystemEndingRowText(row));
        std::vector<sLine> lines;
        ASSERT_NO_FATAL_FAILURE(WriteScore(row, &lines));
        gDocumentFlags |= kDocumentBarsChanged;
        root->UpdateBarNumbers();
        const std::vector<std::string> played = SortedCsvRows();
        auto endings = [&lines] {
            std::string all;
            for (const sLine &l : lines)
                for (cPObjOwnBase *holder : l.holders) all += Endings(holder) + "\n";
            return all;
        };
        const std::string before = endings();
        // Every bar line of every holder: outside the endings, the mark's,
        // under a bracket.
        for (const sLine &l : lines)
            for (size_t h = 0; h < l.holders.size(); ++h)
                for (BaseBar *bar : BarsOf(l.holders[h])) {
                    SCOPED_TRACE("holder " + std::to_string(h) + ", bar line at " + std::to_string(bar->GetX()));
                    const int32_t px = bar->GetX(), py = l.holders[h]->GetY() - 10;
                    auto *bracket = new RepeatDrawEnding;
                    bracket->SetPosition(px, py);
                    const bool taken = l.holders[h]->InsertChild(bracket);
                    EXPECT_FALSE(taken) << "handed to the holder";
                    if (!taken) delete bracket;
                    // A press of the tool there: what it hits is selected,
                    // nothing is added.
                    window->StoreMousePos(px, py);
                    root->OnMouseDown(EditSession(), RepeatDrawEnding::kClassId, px, py);
                    root->OnMouseUp(EditSession());
                    EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
                    EXPECT_EQ(endings(), before) << "placed with a tool";
                    gDocumentFlags |= kDocumentBarsChanged;
                    root->UpdateBarNumbers();
                    EXPECT_EQ(endings(), before);
                }
        EXPECT_EQ(SortedCsvRows(), played);
    }
}

}  // namespace
