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
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/menu_commands.h"
#include "document/page_breaks.h"
#include "notation/bar_lines.h"
#include "notation/page_marks.h"
#include "notation/symbol_classes.h"
#include "staves/staff.h"
#include "tests/app/music_input_fixture.h"
#include "tests/app/spacing_dialog_headless.h"
#include "tests/support/dialog_script.h"

namespace {

using test::MusicInputTest;
using test::ScriptScope;
using test::sNote;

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
    void Spacing(const char16_t *staffGap) { Spacing(u"3", staffGap); }
    // The same with the gap between notes typed too (none: the notes box
    // left as it is).
    void Spacing(const char16_t *noteGap, const char16_t *staffGap) { test::RunSpacing(*win, noteGap, staffGap); }
    // Where the lines stand after a pass: every member of a staff (and of a
    // system) within its right edge (after the notes were spaced), each
    // line's staffs below the last staff line of the line before, and each
    // line no higher than a page on one page.
    void ExpectLinesInPlace(const std::string &what, bool notesSpaced) {
        SCOPED_TRACE(what);
        const int32_t page = cPObjBreak::PageHeight();
        const auto lines = Lines();
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE("line " + std::to_string(i));
            const auto &[line, staffs] = lines[i];
            auto *owner = dynamic_cast<cStaffBase *>(line);
            ASSERT_NE(owner, nullptr);
            for (cStaffBase *s : staffs)
                for (uint16_t k = 0; notesSpaced && k < s->GetChildSlots(); ++k) {
                    if (cPObjPoint *c = s->GetChild(k)) {
                        EXPECT_LE(c->GetBounds()->Right(), s->GetRight())
                            << "class " << c->GetTypeId() << " at x " << c->GetX() << " past the right edge";
                    }
                }
            if (notesSpaced && (staffs.size() > 1 || staffs.front() != owner))
                for (uint16_t k = 0; k < owner->GetChildSlots(); ++k) {
                    if (cPObjPoint *c = owner->GetChild(k); c && !IsStaffFamily(c)) {
                        EXPECT_LE(c->GetBounds()->Right(), owner->GetRight())
                            << "class " << c->GetTypeId() << " of the system past the right edge";
                    }
                }
            const cRectangl bounds = *line->GetBounds();
            if (page > 0 && bounds.Height() < page) {
                EXPECT_EQ(bounds.Top() / page, bounds.Bottom() / page)
                    << "straddles a page's end: " << bounds.Top() << ".." << bounds.Bottom();
            }
            if (i == 0) continue;
            auto *before = dynamic_cast<cStaffBase *>(lines[i - 1].first);
            ASSERT_NE(before, nullptr);
            EXPECT_GT(owner->GetTopLineY(), before->GetBottomLineY())
                << "stands on the line before: " << owner->GetTopLineY() << " against " << before->GetBottomLineY();
        }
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
                            if (cPObjPoint *c = s->GetChild(k)) {
                                EXPECT_LE(c->GetBounds()->Right(), s->GetRight())
                                    << "class " << c->GetTypeId() << " past the right edge";
                            }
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
        // Lines enough to fill three pages where they stand: spaced, the
        // lines take each other's measures where they fit and become fewer.
        const int32_t count = 3 * page / apart + 1;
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

// Pieces built with the tools, spaced with every box and gaps from none to
// the widest the dialog takes: what does not fit a line moves on, and the
// lines stand below each other, each on one page.
TEST_F(SpacingInWindow, EveryBoxAndGapKeepsTheMusicInsideItsLinesAndTheLinesApart) {
    struct sBoxes {
        const char *name;
        const char16_t *noteGap, *staffGap;
    };
    const sBoxes boxes[] = {
        {"notes 0", u"0", nullptr},      {"notes 3", u"3", nullptr},      {"notes 50", u"50", nullptr},
        {"notes 99", u"99", nullptr},    {"staves 0", nullptr, u"0"},    {"staves 50", nullptr, u"50"},
        {"staves 99", nullptr, u"99"},   {"both 0", u"0", u"0"},         {"both 50", u"50", u"50"},
        {"both 99", u"99", u"99"},       {"notes 99, staves 3", u"99", u"3"},
    };
    for (const bool piano : {false, true})
        for (const int32_t count : {1, 2, 4})
            for (const int perLine : {4, 8, 16})
                for (const sBoxes &b : boxes) {
                    const std::string what = std::string(piano ? "piano, " : "melody, ") + std::to_string(count) +
                                             " lines of " + std::to_string(perLine) + ", " + b.name;
                    BuildPiece(piano, count, piano ? 150 : 80, perLine);
                    Spacing(b.noteGap, b.staffGap);
                    ExpectLinesInPlace(what, b.noteGap != nullptr);
                }
}

// Whether the symbol stands anywhere in the owner's tree (a pointer
// compared, never followed: a freed one is named, not read).
bool StandsIn(cPObjOwnBase &owner, const cPObjPoint *symbol) {
    for (uint16_t i = 0; i < owner.GetChildSlots(); ++i) {
        cPObjPoint *c = owner.GetChild(i);
        if (!c) continue;
        if (c == symbol) return true;
        if (auto *inner = dynamic_cast<cPObjOwnBase *>(c); inner && StandsIn(*inner, symbol)) return true;
    }
    return false;
}

// The symbols a mark, and each mark nested in it, names as covered.
void NamedByMark(cPObjBlockMark &mark, std::vector<const cPObjPoint *> &into) {
    const std::function<void(const cPObjPoint::cBlockPoint &)> walk = [&](const cPObjPoint::cBlockPoint &node) {
        for (const cPObjPoint::cBlockPoint *child : node.children) {
            if (child->object) into.push_back(child->object);
            walk(*child);
        }
    };
    walk(mark.GetSelection());
    for (uint16_t i = 0; i < mark.GetChildSlots(); ++i)
        if (auto *nested = dynamic_cast<cPObjBlockMark *>(mark.GetChild(i))) NamedByMark(*nested, into);
}

// Every symbol the mark names stands in the score, and a copy of the block
// succeeds (the sanitizer build stops at a freed symbol the copy reaches).
void ExpectMarkNamesOnlySymbolsOf(cPObjOwnBase &score, cPObjBlockMark &mark, const std::function<tStatus()> &copy) {
    std::vector<const cPObjPoint *> named;
    NamedByMark(mark, named);
    for (const cPObjPoint *symbol : named) EXPECT_TRUE(StandsIn(score, symbol)) << "a symbol gone";
    EXPECT_EQ(copy(), RC_OK);
}

// A block marked over each measure of a melody and of a piano system whose
// lines Spacing cuts (measures move on to new lines and come back), then
// Spacing from no gap to the widest: the mark names only symbols that
// stand in the score, and copying and moving it reaches no other (the
// sanitizer build would stop at a freed one).
TEST_F(SpacingInWindow, ABlockMarkThroughSpacingNamesOnlySymbolsOfTheScore) {
    for (const bool piano : {false, true})
        for (int32_t measure = 0; measure < 4; ++measure)
            for (const char16_t *gap : {u"0", u"9", u"99"}) {
                SCOPED_TRACE(std::string(piano ? "piano" : "melody") + ", measure " + std::to_string(measure) +
                             ", gap " + test::Narrow(gap));
                BuildPiece(piano, 2, piano ? 150 : 80, 6);
                const auto lines = Lines();
                ASSERT_FALSE(lines.empty());
                const std::vector<cStaffBase *> &staffs = lines.front().second;
                auto *holder = dynamic_cast<cPObjOwnBase *>(lines.front().first);
                ASSERT_NE(holder, nullptr);
                const std::vector<cPObjPoint *> bars = BarsOf(holder);
                ASSERT_GT(bars.size(), size_t(measure));
                const int32_t left = measure == 0 ? staffs.front()->GetContentLeft() + 30 : bars[size_t(measure - 1)]->GetX() + 3;
                const int32_t right = bars[size_t(measure)]->GetX() - 3;
                const int32_t top = staffs.front()->GetY() - 10;
                const int32_t bottom = staffs.back()->GetY() + 4 * staffs.back()->LineSpacing() + 10;
                MarkBlock(left, top, right, bottom);
                ASSERT_NE(EditSession().blockMark, nullptr) << "no block was marked";
                const std::vector<sNote> before = SortedNotes();
                Spacing(gap, nullptr);
                EXPECT_EQ(SortedNotes(), before);
                if (cPObjBlockMark *mark = EditSession().blockMark) {
                    ExpectMarkNamesOnlySymbolsOf(*score, *mark, [&] { return Command(kCmdCopy); });
                    mark->MoveOrStretch(5, 0, true);
                }
                Deselect();
            }
}

// Two scores as the program wrote them: a block over a note of the second
// system, Spacing cutting its measures to a new line; the same after the
// crescendo of its second system was dragged 110 units up with Edit > Move.
TEST_F(SpacingInWindow, ABlockMarkOverANoteOfAScoreThatSpacingCutsNamesOnlyItsSymbols) {
    const struct {
        const char *file;
        bool dragCrescendo;
        int32_t fromX, toX, atY;
        const char16_t *gap;
    } cases[] = {
        {"tests/app/data/block_mark_then_spacing.pmr", false, 192, 227, 315, u"9"},
        {"tests/app/data/block_mark_then_spacing_after_drag.pmr", true, 290, 325, 293, u"99"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_GE(win->LoadFile(test::SourcePath(c.file).c_str()), 0);
        if (c.dragCrescendo) {
            std::vector<cPObjPoint *> crescendos;
            const std::function<void(cPObjOwnBase &)> collect = [&](cPObjOwnBase &owner) {
                for (uint16_t i = 0; i < owner.GetChildSlots(); ++i) {
                    cPObjPoint *ch = owner.GetChild(i);
                    if (ch && ch->GetTypeId() == DynamicCres::kClassId) crescendos.push_back(ch);
                    if (auto *inner = dynamic_cast<cPObjOwnBase *>(ch)) collect(*inner);
                }
            };
            collect(*score);
            ASSERT_EQ(crescendos.size(), 1u);
            ASSERT_EQ(Command(kCmdMove), RC_OK);
            crescendos.front()->MoveBy(0, -110);
            Deselect();
        }
        MarkBlock(c.fromX, c.atY, c.toX, c.atY);
        ASSERT_NE(EditSession().blockMark, nullptr);
        const std::vector<sNote> before = SortedNotes();
        Spacing(c.gap, nullptr);
        EXPECT_EQ(SortedNotes(), before);
        if (cPObjBlockMark *mark = EditSession().blockMark)
            ExpectMarkNamesOnlySymbolsOf(*score, *mark, [&] { return Command(kCmdCopy); });
        Deselect();
    }
}

}  // namespace

namespace {

// Scores read from files, spaced as the file's note says: the lines end up
// in place, and the music stays as it was, also once saved and opened again.
TEST_F(SpacingInWindow, ScoresFromFilesKeepTheirLinesInPlaceAndTheirMusic) {
    // A damaged file's pass whose music would change is taken back whole:
    // its lines keep the lengths the file gave them.
    struct sCase {
        const char *file;
        const char16_t *noteGap, *staffGap;
        bool damaged;
    };
    const sCase cases[] = {
        {"tests/app/data/spacing_wide_staff_gap.pmr", nullptr, u"99", false},
        {"tests/app/data/spacing_damaged_far_systems.pmr", u"99", nullptr, true},
        {"tests/app/data/spacing_damaged_far_systems.pmr", u"99", u"99", true},
        {"tests/app/data/two_pages.pmr", u"99", u"99", false},
        // A damaged footer offset puts its page break's footer 134 million
        // units above it: stacked by that footer, the break and every
        // system after it went as far down.
        {"tests/app/data/tie_drag_from_grace_in_ornament.pmr", nullptr, u"0", true},
        {"tests/app/data/tie_drag_from_grace_in_ornament.pmr", nullptr, u"99", true},
        {"tests/app/data/tie_drag_from_grace_in_ornament.pmr", u"3", u"3", true},
    };
    for (const sCase &c : cases) {
        const std::string what = std::string(c.file) + (c.noteGap ? ", notes box" : "") + (c.staffGap ? ", staves box" : "");
        SCOPED_TRACE(what);
        ASSERT_GE(win->LoadFile(test::SourcePath(c.file).c_str()), 0);
        score = win->GetScore();
        const std::vector<sNote> played = SortedNotes();
        ASSERT_FALSE(played.empty());
        const int32_t page = cPObjBreak::PageHeight();
        ASSERT_GT(page, 0);
        Spacing(c.noteGap, c.staffGap);
        ExpectLinesInPlace(what, c.noteGap != nullptr && !c.damaged);
        // Every line on the pages the score has, below the one before.
        const auto lines = Lines();
        ASSERT_FALSE(lines.empty());
        // A line takes a page, or the pages it is taller than (a damaged
        // symbol can make a system taller than a page), and one more page
        // may open for the stacking's gaps.
        int64_t pages = 1;
        for (const auto &[line, staffs] : lines)
            pages += std::max<int64_t>(1, (int64_t(line->GetBounds()->Height()) + page - 1) / page);
        int32_t above = 0;
        for (const auto &[line, staffs] : lines) {
            EXPECT_GE(line->GetY(), above);
            EXPECT_LT(line->GetY(), pages * page) << "a line sent far below the pages";
            above = line->GetY();
        }
        // Every note kept at its pitch (when each plays is the reflow's
        // own test's to check).
        const std::vector<sNote> spaced = SortedNotes();
        auto pitches = [](const std::vector<sNote> &notes) {
            std::vector<int32_t> p;
            for (const sNote &n : notes) p.push_back(n.pitch);
            std::sort(p.begin(), p.end());
            return p;
        };
        EXPECT_EQ(pitches(spaced), pitches(played));
        const std::u16string saved = folder + u"spaced.pmr";
        ASSERT_EQ(win->SaveScore(saved.c_str()), RC_OK);
        ASSERT_GE(win->LoadFile(saved.c_str()), 0);
        score = win->GetScore();
        EXPECT_EQ(SortedNotes(), spaced) << "saved and opened again";
    }
}

}  // namespace

namespace {

// A page break between the first two lines of a melody, of each class a
// user places, whose footer stands where the program puts it or where a
// damaged file put it, pages above or below the break: Spacing with the
// staves box, alone or with the notes box, and with the notes box alone
// keeps every line on the pages, below the one before, and the music as it
// was, also once saved and opened again.  Stacked by a footer far above
// it, the break and every line after it went as far down, past what a
// saved file holds, and came back from the file with other pitches.
TEST_F(SpacingInWindow, APageBreaksFarFooterSendsNoLineOffThePages) {
    struct sBoxes {
        const char *name;
        const char16_t *noteGap, *staffGap;
    };
    const sBoxes boxes[] = {{"staves -9", nullptr, u"-9"}, {"staves 0", nullptr, u"0"}, {"staves 99", nullptr, u"99"},
                            {"both 3", u"3", u"3"},        {"both 99", u"99", u"99"},   {"notes 3", u"3", nullptr}};
    const struct {
        const char *name;
        int16_t id;
    } breaks[] = {{"format break", cPObjFmtBreak::kClassId}, {"music page break", cMusicPageBreak::kClassId}};
    const int32_t offsets[] = {cPObjBreak::kDefaultOffsetY, -134217000, -5000, 5000, 134217000};
    struct sFooterBack {
        ~sFooterBack() {
            cPObjBreak::SetFooterText(nullptr);
            cPObjBreak::SetFooterOffsets(cPObjBreak::kDefaultOffsetX, cPObjBreak::kDefaultOffsetY);
        }
    } footerBack;
    const int32_t page = cPObjBreak::PageHeight();
    ASSERT_GT(page, 0) << "the window's printer gives a page";
    for (const auto &kind : breaks)
        for (const int32_t offset : offsets)
            for (const sBoxes &b : boxes) {
                SCOPED_TRACE(std::string(kind.name) + ", footer at " + std::to_string(offset) + ", " + b.name);
                BuildPiece(false, 3, 80, 4);
                auto *pageBreak = dynamic_cast<cPObjPoint *>(cPObjBase::NewById(kind.id));
                ASSERT_NE(pageBreak, nullptr);
                pageBreak->SetPosition(0, Lines()[1].first->GetY() - 20);
                score->InsertChild(pageBreak);
                cPObjBreak::SetFooterText(u"Melody, page # of ##");
                cPObjBreak::SetFooterOffsets(cPObjBreak::kDefaultOffsetX, offset);
                score->Paginate();
                const std::vector<sNote> played = SortedNotes();
                ASSERT_FALSE(played.empty());
                Spacing(b.noteGap, b.staffGap);
                auto expectOnThePages = [&](const char *when) {
                    const auto lines = Lines();
                    ASSERT_FALSE(lines.empty()) << when;
                    int32_t above = 0;
                    for (const auto &[line, staffs] : lines) {
                        EXPECT_GT(line->GetY(), above) << when << ": a line not below the one before";
                        EXPECT_LT(line->GetY(), int64_t(lines.size() + 1) * page) << when << ": a line sent far below the pages";
                        above = line->GetY();
                    }
                    EXPECT_EQ(SortedNotes(), played) << when;
                };
                expectOnThePages("spaced");
                const std::u16string saved = folder + u"spaced.pmr";
                ASSERT_EQ(win->SaveScore(saved.c_str()), RC_OK);
                ASSERT_GE(win->LoadFile(saved.c_str()), 0);
                score = win->GetScore();
                expectOnThePages("saved and opened again");
            }
}

}  // namespace

namespace {

// A piano score as a generator writes it, without the tools: systems of a
// treble and a bass staff 200 units apart, each staff holding `perLine`
// measures of four quarters 30 units apart and a bar line, far more than a
// staff takes.
void WritePianoScore(ScoreObject &score, int32_t systems, int32_t perLine) {
    score.Clear(0);
    cPObjBase::ResetPrototypes();
    for (int32_t s = 0; s < systems; ++s) {
        auto *brace = new cMObjBrace;
        const int32_t top = 40 + s * 200;
        brace->SetPosition(0, top);
        for (int32_t k = 0; k < 2; ++k) {
            auto *staff = new StaffObject;
            staff->SetPosition(0, top + k * 50);
            brace->InsertChild(staff);
        }
        score.InsertChild(brace);
        for (uint16_t k = 0; k < 2; ++k) {
            auto *staff = dynamic_cast<StaffObject *>(brace->NthChildOfKind(k, StaffObject::kClassId, 0));
            ASSERT_NE(staff, nullptr);
            auto put = [staff](int16_t id, int32_t px, int32_t steps) {
                auto *obj = dynamic_cast<cPObjPoint *>(cPObjBase::NewById(id));
                ASSERT_NE(obj, nullptr);
                obj->SetPosition(px, staff->GetY() + steps * staff->LineSpacing() / 2);
                staff->Adopt(std::unique_ptr<cPObjPoint>(obj));
            };
            int32_t px = staff->GetContentLeft() + 10;
            for (int32_t m = 0, n = 0; m < perLine; ++m) {
                for (int32_t q = 0; q < 4; ++q, ++n) put(Note14::kClassId, px += 30, 2 + (n + k) % 8);
                put(Bar::kClassId, px += 20, 0);
            }
        }
    }
    score.Paginate();
}

// Generated piano scores whose lines run far past their staffs, spaced with
// the notes box and with both: every measure that does not fit moves on,
// and the lines stand apart, each on one page.
TEST_F(SpacingInWindow, GeneratedPianoLinesFarTooLongEndInsideTheirStaffs) {
    struct sBoxes {
        const char *name;
        const char16_t *noteGap, *staffGap;
    };
    const sBoxes boxes[] = {{"notes 3", u"3", nullptr},   {"notes 50", u"50", nullptr}, {"notes 99", u"99", nullptr},
                            {"both 3", u"3", u"3"},       {"both 99", u"99", u"99"},    {"notes 0", u"0", nullptr}};
    for (const int32_t perLine : {5, 20})
        for (const sBoxes &b : boxes) {
            const std::string what = std::to_string(perLine) + " measures a line, " + b.name;
            WritePianoScore(*score, 6, perLine);
            const std::vector<sNote> played = SortedNotes();
            Spacing(b.noteGap, b.staffGap);
            ExpectLinesInPlace(what, b.noteGap != nullptr);
            EXPECT_EQ(SortedNotes(), played) << what;
        }
}

// The 16 measures of a piano piece on four lines, spaced: the last line,
// with room to spare, keeps its notes at least as far apart as the lines
// before, which the measures fill.
TEST_F(SpacingInWindow, TheLastLineKeepsItsNotesAsFarApartAsTheFullLines) {
    for (const char16_t *gap : {u"0", u"3", u"20"}) {
        SCOPED_TRACE("gap " + test::Narrow(gap));
        BuildPiece(true, 4, 150, 4);
        Spacing(gap, nullptr);
        const auto lines = Lines();
        ASSERT_GE(lines.size(), 2u);
        // The least step from one quarter of the upper staff to the next in
        // the same measure.
        auto meanStep = [](const std::pair<cPObjPoint *, std::vector<cStaffBase *>> &line) {
            std::vector<std::pair<int32_t, bool>> xs;
            for (auto *owner : {dynamic_cast<cPObjOwnBase *>(line.first), static_cast<cPObjOwnBase *>(line.second.front())})
                for (uint16_t k = 0; owner && k < owner->GetChildSlots(); ++k)
                    if (cPObjPoint *c = owner->GetChild(k);
                        c && (c->GetTypeId() == Note14::kClassId || IsBarLine(c)) && (owner != line.first || IsBarLine(c)))
                        xs.push_back({c->GetX(), IsBarLine(c)});
            std::sort(xs.begin(), xs.end());
            double least = 0;
            for (size_t i = 1; i < xs.size(); ++i)
                if (!xs[i].second && !xs[i - 1].second && xs[i].first > xs[i - 1].first &&
                    (least == 0 || xs[i].first - xs[i - 1].first < least))
                    least = xs[i].first - xs[i - 1].first;
            return least;
        };
        double fullest = 0;
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            const double step = meanStep(lines[i]);
            if (fullest == 0 || step < fullest) fullest = step;
        }
        const double last = meanStep(lines.back());
        EXPECT_GT(fullest, 0);
        EXPECT_GE(last, fullest * 0.95) << "the last line's notes stand closer than those of the full lines";
    }
}

}  // namespace

namespace {

// Damaged text forms whose staffs hold nothing the reflow can keep on a
// line: the pass comes to an end with a line for each measure at most, on
// the pages, and every symbol kept.
TEST_F(SpacingInWindow, APassOverAStaffTooNarrowForAnyMeasureEnds) {
    for (const char16_t *gap : {u"3", u"99"}) {
        SCOPED_TRACE(gap[0] == u'3' ? "gap 3" : "gap 99");
        ASSERT_GE(win->LoadFile(test::SourcePath("tests/app/data/spacing_narrow_staff_of_bars.txt").c_str()), 0);
        score = win->GetScore();
        auto members = [this] {
            size_t n = 0;
            for (const auto &[line, staffs] : Lines())
                for (cStaffBase *s : staffs) n += s->GetChildCount();
            return n;
        };
        // As the file says: the staff's part would otherwise give it its
        // width again.
        for (const auto &[line, staffs] : Lines())
            for (cStaffBase *s : staffs) s->SetSize(10, s->GetSizeHeight());
        const size_t before = members();
        ASSERT_GT(before, 0u);
        Spacing(gap, nullptr);
        const auto lines = Lines();
        EXPECT_LE(lines.size(), before) << "more lines than symbols";
        EXPECT_EQ(members(), before);
        const int32_t page = cPObjBreak::PageHeight();
        for (const auto &[line, staffs] : lines)
            EXPECT_LT(line->GetY(), int64_t(lines.size() + 1) * page) << "a line sent far below the pages";
    }
}

}  // namespace

namespace {

// A quarter that notes the edit mode whenever a block places it.
class cModeProbeNote : public Note14 {
public:
    cBlockPoint *ScaleTo(cBlockPoint *node, int32_t x0, int32_t y0, int32_t dx, int32_t dy, int32_t oldW,
                         int32_t oldH, int32_t newW, int32_t newH) override {
        modes.push_back(EditSession().editMode & kEditModeMask);
        return Note14::ScaleTo(node, x0, y0, dx, dy, oldW, oldH, newW, newH);
    }
    static inline std::vector<uint32_t> modes;
};

// Spacing moves measures on and stretches what stays to the staff's end;
// the edit mode the user left is the one in force all along, and the one
// left afterwards.
TEST_F(SpacingInWindow, SpacingLeavesTheEditModeAsTheUserLeftIt) {
    for (const uint32_t mode : {uint32_t(kEditMove), uint32_t(kEditResize)}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        WritePianoScore(*score, 1, 20);
        auto *first = dynamic_cast<StaffObject *>(
            dynamic_cast<cMObjBrace *>(Lines().front().first)->NthChildOfKind(0, StaffObject::kClassId, 0));
        ASSERT_NE(first, nullptr);
        auto probe = std::make_unique<cModeProbeNote>();
        probe->SetPosition(first->GetContentLeft() + 55, first->GetY() + 3 * first->LineSpacing());
        first->Adopt(std::move(probe));
        cModeProbeNote::modes.clear();
        EditSession().editMode = mode;
        Spacing(u"3", nullptr);
        EXPECT_EQ(EditSession().editMode, mode);
        EXPECT_FALSE(cModeProbeNote::modes.empty()) << "no block took the quarter along";
        for (uint32_t seen : cModeProbeNote::modes) EXPECT_EQ(seen, mode) << "the mode changed while measures moved";
    }
}

}  // namespace
