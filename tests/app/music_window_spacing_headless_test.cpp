// Format > Spacing in the score window with the window's printer, its
// dialog answered by a script: a piece of several systems built with the
// tools (a piano system or a melody staff a line, a 4/4 time signature,
// notes and bar lines clicked in) spaced with the notes box and with both
// boxes.  The systems stay in the pages the printer gives: those that fit
// the first page stand no further apart than they stood, one that would
// cross a page's end starts the next page, and what the piece plays does
// not change.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/menu_commands.h"
#include "document/page_breaks.h"
#include "notation/symbol_classes.h"
#include "staves/staff.h"
#include "tests/app/music_input_fixture.h"
#include "tests/support/dialog_script.h"

namespace {

using test::MusicInputTest;
using test::ScriptScope;
using test::sNote;

constexpr uint32_t kSpacingOk = 1, kSpacingStaffGapInput = 103;

class SpacingInWindow : public MusicInputTest {
protected:
    // A press and a release of the tool at the point, nothing left
    // selected: the next click goes to the score, not to what this made.
    void Place(int16_t tool, int32_t px, int32_t py) {
        UseTool(tool);
        Click(px, py);
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
    }
    // The lines of the score in reading order: each system (or staff of its
    // own) with its staffs.
    std::vector<std::pair<cPObjPoint *, std::vector<cStaffBase *>>> Lines() {
        std::vector<std::pair<cPObjPoint *, std::vector<cStaffBase *>>> lines;
        for (uint16_t i = 0; i < score->GetChildSlots(); ++i) {
            cPObjPoint *c = score->GetChild(i);
            if (auto *brace = dynamic_cast<cMObjBrace *>(c)) {
                std::vector<cStaffBase *> staffs;
                for (uint16_t k = 0; k < brace->GetChildSlots(); ++k)
                    if (auto *s = dynamic_cast<cStaffBase *>(brace->GetChild(k))) staffs.push_back(s);
                lines.push_back({c, staffs});
            } else if (auto *staff = dynamic_cast<cStaffBase *>(c)) {
                lines.push_back({c, {staff}});
            }
        }
        return lines;
    }
    // `count` lines `apart` units apart from y 100, each of `perLine`
    // measures: quarters on the upper staff (whole notes from 16 measures
    // on, which would otherwise stand closer than a head), halves in the
    // bass, a bar line after every measure.
    void BuildPiece(bool piano, int32_t count, int32_t apart, int perLine) {
        score->Clear(0);
        cPObjBase::ResetPrototypes();
        for (int32_t line = 0; line < count; ++line)
            Place(piano ? cMObjBrace::kClassId : StaffObject::kClassId, 40, 100 + line * apart);
        ASSERT_EQ(Lines().size(), size_t(count));
        for (const auto &[line, staffs] : Lines()) {
            for (cStaffBase *s : staffs) {
                const int32_t half = s->LineSpacing() / 2;
                const bool bass = s != staffs.front();
                Place(Time44::kClassId, s->GetContentLeft() + 10, s->GetY() + 4 * half);
                const int16_t value = perLine >= 16 ? Note11::kClassId : bass ? Note12::kClassId : Note14::kClassId;
                const int32_t perMeasure = value == Note14::kClassId ? 4 : value == Note12::kClassId ? 2 : 1;
                const int32_t from = s->GetContentLeft() + 40;
                const int32_t step = (s->GetRight() - 10 - from) / ((4 / perMeasure + 1) * perLine);
                for (int32_t m = 0, px = from; m < perLine; ++m, px += step) {
                    for (int32_t n = 0; n < perMeasure; ++n, px += step * (4 / perMeasure))
                        Place(value, px, s->GetY() + (6 + n % 3) * half);
                    if (!bass) Place(Bar::kClassId, px, s->GetY());
                }
            }
        }
        score->Paginate();
    }
    // The notes the CSV export lists, in one order whatever staff lists
    // them first.
    std::vector<sNote> SortedNotes() {
        std::vector<sNote> notes = Notes();
        std::sort(notes.begin(), notes.end(), [](const sNote &a, const sNote &b) {
            return std::tie(a.start, a.pitch, a.duration) < std::tie(b.start, b.pitch, b.duration);
        });
        return notes;
    }
    // Format > Spacing with the notes box checked, and the staves box with
    // the gap typed (none: the staves box left as it is).
    void Spacing(const char16_t *staffGap) {
        ScriptScope scope([staffGap](cDialogBox &d) {
            d.Command(kSpacingNotesBox);
            if (staffGap) {
                d.Command(kSpacingStavesBox);
                d.SetControlText(kSpacingStaffGapInput, staffGap);
            }
            d.Command(kSpacingOk);
        });
        win->OnSpacing();
    }
};

// Pieces that fit the first printed page: after Spacing, with the notes box
// or both (the staffs' gap as the dialog offers it), no line stands further
// below the one before than it stood, and the piece plays as before.  The
// piano lines of 4 and 8 measures are left out of the compare of what plays:
// their columns do not yet keep their times when measures move between
// systems, with either box.
TEST_F(SpacingInWindow, SystemsOnTheFirstPageStandNoFurtherApartThanBefore) {
    for (const bool piano : {false, true}) {
        for (const int perLine : {2, 4, 8, 16}) {
            for (const bool staves : {false, true}) {
                SCOPED_TRACE(std::string(piano ? "piano, " : "melody, ") + std::to_string(perLine) +
                             " measures a line" + (staves ? ", both boxes" : ", notes box"));
                const int32_t apart = piano ? 150 : 80;
                BuildPiece(piano, 4, apart, perLine);
                const int32_t page = cPObjBreak::PageHeight();
                ASSERT_GT(page, 0) << "the window's printer gives a page";
                ASSERT_LT(Lines().back().first->GetBounds()->Bottom(), page) << "the piece fits the first page";
                const std::vector<sNote> played = SortedNotes();
                ASSERT_FALSE(played.empty());
                Spacing(staves ? u"3" : nullptr);
                EXPECT_EQ(SortedNotes(), played);
                const auto lines = Lines();
                ASSERT_FALSE(lines.empty());
                for (size_t i = 1; i < lines.size(); ++i)
                    EXPECT_LE(lines[i].first->GetY() - lines[i - 1].first->GetY(), apart)
                        << "line " << i << " further below the one before";
                // Every member within its staff's right edge.
                for (const auto &[line, staffs] : lines)
                    for (cStaffBase *s : staffs)
                        for (uint16_t k = 0; k < s->GetChildSlots(); ++k)
                            if (cPObjPoint *c = s->GetChild(k))
                                EXPECT_LE(c->GetBounds()->Right(), s->GetRight())
                                    << "class " << c->GetTypeId() << " past the right edge";
            }
        }
    }
}

// A piece that runs past the first printed page, spaced with both boxes
// and a wide gap between the staffs: the line that would cross the page's
// end starts the next page, its top the gap below the page's top; the lines
// of a page stand the gap apart, and none straddles a page's end.
TEST_F(SpacingInWindow, TheSystemThatWouldCrossThePagesEndStartsTheNextPage) {
    constexpr int32_t kWideGap = 90;
    for (const bool piano : {false, true}) {
        SCOPED_TRACE(piano ? "piano" : "melody");
        const int32_t apart = piano ? 150 : 80;
        const int32_t page = cPObjBreak::PageHeight();
        ASSERT_GT(page, 0);
        // Lines enough to fill one page and a half where they stand.
        const int32_t count = (3 * page / 2) / apart + 1;
        BuildPiece(piano, count, apart, 2);
        const std::vector<sNote> played = SortedNotes();
        Spacing(u"90");
        EXPECT_EQ(SortedNotes(), played);
        const auto lines = Lines();
        ASSERT_GE(lines.size(), 2u);
        bool crossed = false;
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE("line " + std::to_string(i));
            const cRectangl bounds = *lines[i].first->GetBounds();
            const int64_t pageOfTop = bounds.Top() / page, pageOfBottom = bounds.Bottom() / page;
            EXPECT_EQ(pageOfTop, pageOfBottom) << "straddles the end of page " << pageOfTop + 1 << " at "
                                               << (pageOfTop + 1) * page << ": " << bounds.Top() << ".."
                                               << bounds.Bottom();
            if (i == 0) continue;
            const int64_t pageBefore = lines[i - 1].first->GetBounds()->Bottom() / page;
            if (pageOfTop > pageBefore) {
                crossed = true;
                EXPECT_EQ(bounds.Top(), pageOfTop * page + kWideGap) << "not at the page's top";
            } else {
                const int32_t between = bounds.Top() - lines[i - 1].first->GetBounds()->Bottom();
                EXPECT_GE(between, 0) << "over the line before";
                EXPECT_LE(between, kWideGap) << "further below the line before than the gap";
            }
        }
        EXPECT_TRUE(crossed) << "the piece did not reach the second page";
    }
}

}  // namespace
