// Format > Spacing moves symbols and whole measures, never what they play.
// Scores users spaced and heard play otherwise: a rest left inside the
// distance at which it sounds with the note before, a staff's music pulled
// by staff index into another part's staff, a bass pulled back into a
// system where it starts earlier, a one-measure line parted inside its
// measure.  Each plays the same after the pass and after a save and a
// reopening; and the pass's own check takes back a move that would change
// what a part plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "document/commands.h"
#include "document/page_breaks.h"
#include "document/undo_list.h"
#include "foundation/text_util.h"
#include "notation/symbol_classes.h"
#include "staves/part_templates.h"
#include "staves/staff.h"
#include "tests/staves/note_values.h"
#include "tests/staves/page_quality.h"
#include "tests/staves/staff_fixture.h"
#include "tests/support/score_files.h"
#include "tests/test_support.h"

namespace {

using namespace test::notes;

class SpacingKeepsMusic : public test::StaffTest {
protected:
    void SetUp() override {
        StaffTest::SetUp();
        Build();
        // The text font a score window starts with: the pass measures with
        // it, and the score's text form lists it, whatever ran before.
        window->SetDefaultTextFont();
        cStaffBase::MakeDefaultTemplates();
        folder = test::MakeTempFolder("spacing_music");
    }
    void TearDown() override {
        test::RemoveTree(folder);
        StaffTest::TearDown();
    }
    void Open(const std::u16string &path) { ASSERT_EQ(root->LoadFile(path.c_str()), 0); }
    // Saved and opened again.
    void Reopen() {
        const std::u16string path = folder + u"spaced.pmr";
        ASSERT_EQ(cPObjPoint::SaveFile(root.get(), path.c_str(), nullptr), 0);
        Open(path);
    }
    // The score's text form without its configuration lines (which name
    // the time of the writing).
    std::string Layout() {
        const std::string text = root->ComposeTextForm();
        const size_t at = text.find("[file]");
        return at == std::string::npos ? text : text.substr(at);
    }
    // Pairs of lines, each pair a part of its own, so that no measure goes
    // from one pair to another: two measures of quarters, then one, which
    // Spacing brings up behind them.  Answers the parts' names.
    std::vector<std::u16string> PutPairsOfLines(int pairs) {
        std::vector<std::u16string> parts;
        for (int pair = 0; pair < pairs; ++pair) {
            parts.push_back(u"Part " + std::u16string(1, char16_t(u'A' + pair)));
            auto *t = new cStaffBase::sTemplate(parts.back().c_str());
            t->channel = uint16_t(pair);
            gStaffTemplates->Append(t);
            for (int line = 0; line < 2; ++line) {
                StaffObject *s = AddTrebleStaffAt(100 + 160 * pair + 80 * line);
                s->SetTemplateIndex(uint16_t(gStaffTemplates->Count() - 1));
                PutOn(s, Time44::kClassId, 80, s->GetY() + 2 * s->LineSpacing());
                for (int m = 0; m < (line == 0 ? 2 : 1); ++m) {
                    for (int n = 0; n < 4; ++n)
                        PutOn(s, kQuarter, 120 + m * 200 + n * 45,
                              s->GetY() + (5 + (n + pair) % 3) * (s->LineSpacing() / 2));
                    PutOn(s, Bar::kClassId, 120 + m * 200 + 185, s->GetY());
                }
            }
        }
        return parts;
    }
    std::u16string folder;
};

// Lowers the first note of every line measures are moved into, through the
// reflow's seam: a move that changes what a part plays.  Counts the moves.
struct sLoweringSeam {
    sLoweringSeam() {
        moves = 0;
        cStaffBase::measuresMoved = &LowerTheFirstNote;
    }
    ~sLoweringSeam() { cStaffBase::measuresMoved = nullptr; }
    static void LowerTheFirstNote(cStaffBase &into) {
        ++moves;
        Lower(into);
    }
    static void Lower(cStaffBase &into) {
        for (uint16_t i = 0; i < into.GetChildSlots(); ++i)
            if (cPObjPoint *c = into.GetChild(i); c && (c->GetTypeFlags(0) & kTypeNote)) {
                c->MoveXY(0, into.LineSpacing() / 2);
                return;
            }
    }
    static inline int moves = 0;
};

// The stacking's seam: the first note of each line stacked goes a step
// lower, in every pass of the staves box, whether measures move or not.
struct sLoweringStack {
    sLoweringStack() { ScoreObject::memberStacked = &Lower; }
    ~sLoweringStack() { ScoreObject::memberStacked = nullptr; }
    static void Lower(cPObjPoint &member) {
        if (auto *line = dynamic_cast<cStaffBase *>(&member)) sLoweringSeam::Lower(*line);
    }
};

// The scores, each spaced with the notes box and the gap it was spaced
// with: the CSV export is the same after the pass, and after the spaced
// score was saved and opened again.
TEST_F(SpacingKeepsMusic, SpacedScoresPlayAsBeforeAlsoAfterReopening) {
    const struct {
        const char *file;
        int32_t gap;
    } kScores[] = {
        // A quarter rest left 12 units after an eighth, inside the distance
        // at which the walk hears one time step: the whole note under a
        // fermata with a trill and a grace note after it played early.  Its
        // first line gives no measure away and is spaced closer to fit,
        // never pressed in over the rest's step.
        {"spacing_gap3_whole_note_under_fermata_plays_early.pmr", 3},
        // The second system's third part pulled into the first system's
        // drum staff, by index.
        {"spacing_note_pulled_into_drum_staff.txt", 3},
        // A bass pulled into a system whose bass is empty: it would start
        // with the system, not when the treble before it ended.
        {"spacing_bass_pulled_back_plays_earlier.txt", 3},
        // A line of one measure parted inside it.
        {"spacing_gap80_bass_plays_later.pmr", 80},
    };
    for (const auto &score : kScores) {
        SCOPED_TRACE(score.file);
        Open(test::SourcePath((std::string("tests/data/staves/spacing/") + score.file).c_str()));
        // Measures moved on into a system made for them list their notes
        // with the staffs they now stand on: the rows are compared sorted.
        const std::vector<std::string> played = SortedCsvRows();
        const std::string before = Layout();
        ASSERT_GT(played.size(), 2u) << "the score plays notes";
        root->SendCondense(score.gap, kFailed, nullptr);
        EXPECT_EQ(SortedCsvRows(), played) << "spaced";
        EXPECT_NE(Layout(), before) << "the pass spaced the score, not only took itself back";
        Reopen();
        EXPECT_EQ(SortedCsvRows(), played) << "spaced, saved and opened";
    }
}

// Members a damaged file put loose in a system, besides its staffs, play on
// from where the staff before them ended.  Stacking the staffs keeps each
// after its staff, a member loose in the score after the one before it, and
// a system holding nothing else is no empty system: the staves box alone,
// at each end of its gaps, and both boxes play as before, also after a save
// and a reopening.
TEST_F(SpacingKeepsMusic, StackingKeepsWhatStandsLooseInASystem) {
    const char *const kScores[] = {
        // A note below the lower staff, which the first staff's long tie
        // pushes down past it.
        "spacing_staves_note_loose_below_the_lower_staff.txt",
        // A system without staffs.
        "spacing_staves_system_holding_a_loose_note_only.txt",
        // Members loose in the score whose bounds stand away from their
        // point: a pair after the staff, its rest above the staff, and a
        // tie after a note, its note far below; stacked by their bounds,
        // each would go in front of the member before it and play first.
        "spacing_staves_loose_pair_whose_rest_stands_above_it.txt",
        "spacing_staves_loose_tie_whose_note_stands_below_it.txt",
        // A grace group and a tie loose in the score before the staff,
        // each stacked with the note it holds and then moved by as much
        // again: past the staff, whose note then played first.
        "spacing_staves_loose_grace_group_above_the_staff.txt",
        "spacing_staves_loose_tie_above_the_staff.txt",
    };
    const struct {
        int32_t gapX, gapY;
    } kPasses[] = {{kFailed, -9}, {kFailed, 0}, {kFailed, 99}, {3, 99}};
    for (const char *file : kScores) {
        for (const auto &pass : kPasses) {
            SCOPED_TRACE(std::string(file) +
                         (pass.gapX == kFailed ? " staves box" : " both boxes, notes gap " + std::to_string(pass.gapX)) +
                         ", staves gap " + std::to_string(pass.gapY));
            Open(test::SourcePath((std::string("tests/data/staves/spacing/") + file).c_str()));
            const std::string played = CsvList();
            ASSERT_NE(played.find("\n0,"), std::string::npos) << "the score plays notes";
            root->SendCondense(pass.gapX, pass.gapY, nullptr);
            EXPECT_EQ(CsvList(), played) << "spaced";
            Reopen();
            EXPECT_EQ(CsvList(), played) << "spaced, saved and opened";
        }
    }
}

// Music a damaged file puts where no staff holds it: under a system's bar
// line beside an empty staff (the system was taken for empty and went, its
// music with it), under a system's bar lines beside a staff's music,
// directly in a system, under a bar line loose in the score, repeat endings
// loose in the score, and a tie's end loose in the score whose tie an old
// tuplet group takes into the staff as the score is read (the end stayed
// loose, and joined the staff only when the saved score was read again),
// and a staff inside a bar line loose in the score (read as a staff, its
// notes traded places once the score was spaced and saved).  Each plays as read once saved and opened again in either form, and after
// Spacing with the staves box alone and with both boxes, at gaps 0, 3 and
// 99, also saved and opened again.
TEST_F(SpacingKeepsMusic, MusicWhereNoStaffHoldsItPlaysAsReadThroughSavesAndSpacing) {
    const char *const kScores[] = {
        "spacing_system_bar_line_holding_music_beside_an_empty_staff.txt",
        "spacing_system_bar_lines_holding_music_and_endings.txt",
        "spacing_music_loose_in_a_system.txt",
        "spacing_bar_line_loose_in_the_score_holding_music.txt",
        "spacing_repeat_endings_loose_in_the_score.txt",
        "spacing_loose_tie_end_whose_tie_an_old_tuplet_takes_into_the_staff.txt",
        "spacing_staff_inside_a_bar_line_in_the_score.txt",
    };
    const struct {
        int32_t gapX, gapY;
    } kPasses[] = {{kFailed, 0}, {kFailed, 3}, {kFailed, 99}, {0, 0}, {3, 3}, {99, 99}};
    auto played = [this] {
        std::string rows;
        for (const std::string &row : SortedCsvRows()) rows += "\n" + row;
        return rows;
    };
    // Saved in the form and opened again.
    auto reopenIn = [this](bool text) {
        test::SaveScore(*root, folder, text);
        test::OpenScore(*root, folder, text);
    };
    for (const char *file : kScores)
        for (const bool text : {false, true})
            for (const auto &pass : kPasses) {
                SCOPED_TRACE(std::string(file) + (text ? ", text form" : ", score file") +
                             (pass.gapX == kFailed ? ", staves box" : ", both boxes, notes gap " + std::to_string(pass.gapX)) +
                             ", staves gap " + std::to_string(pass.gapY));
                Open(test::SourcePath((std::string("tests/data/staves/spacing/") + file).c_str()));
                const std::string read = played();
                ASSERT_NE(read.find("\n0,"), std::string::npos) << "the score plays notes";
                reopenIn(text);
                EXPECT_EQ(played(), read) << "saved and opened";
                root->SendCondense(pass.gapX, pass.gapY, nullptr);
                EXPECT_EQ(played(), read) << "spaced";
                reopenIn(text);
                EXPECT_EQ(played(), read) << "spaced, saved and opened";
            }
}

// A piano system five times too full whose staffs end at different times
// (the other staff holds a measure, a measure and two eighths, or nothing),
// with and without beams: its measures go on into lines of their own, where
// the shorter staff has nothing to give.  Such a system was never parted, so
// the pass pressed its twenty measures into one line, the net took the pass
// back and the score stayed past its staffs' end.
TEST_F(SpacingKeepsMusic, APianoSystemWhoseStaffsEndApartGivesItsMeasuresToLinesOfTheirOwn) {
    const struct {
        const char *name;
        int longer;       // the staff that holds twenty measures
        int otherEighths;  // what the other holds: eighths and a bar line after each eight
    } kSystems[] = {
        {"bass of one measure", 0, 8},
        {"bass of a measure and two eighths", 0, 10},
        {"bass of three measures", 0, 24},
        {"treble of one measure", 1, 8},
        {"empty bass", 0, 0},
    };
    auto sorted = [](const std::string &text) {
        std::vector<std::string> lines = test::SplitLines(text);
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    for (const auto &system : kSystems)
        for (const bool beamed : {false, true}) {
            SCOPED_TRACE(std::string(system.name) + (beamed ? ", beamed" : ""));
            root->Clear(0);
            auto *brace = new cMObjBrace;
            brace->SetPosition(0, 40);
            for (int k = 0; k < 2; ++k) {
                auto *staff = new StaffObject;
                staff->SetPosition(0, 40 + k * 50);
                brace->InsertChild(staff);
            }
            ASSERT_TRUE(root->InsertChild(brace));
            for (int k = 0; k < 2; ++k) {
                auto *staff = dynamic_cast<StaffObject *>(brace->NthChildOfKind(uint16_t(k), StaffObject::kClassId, 0));
                ASSERT_NE(staff, nullptr);
                const int eighths = k == system.longer ? 160 : system.otherEighths;
                int32_t x = staff->GetContentLeft() + 10;
                for (int n = 0; n < eighths; ++n) {
                    PutOn(staff, kEighth, x += 15, staff->GetY() + (2 + (n + k) % 8) * (staff->LineSpacing() / 2));
                    if (n % 8 == 7) PutOn(staff, Bar::kClassId, x += 20, staff->GetY());
                }
            }
            if (beamed) cMusicBase::MakeBeams(root.get(), 479, 2, 960, nullptr);
            const std::vector<std::string> played = sorted(CsvList());
            root->SendCondense(3, 3, nullptr);
            EXPECT_EQ(sorted(CsvList()), played);
            EXPECT_GT(root->GetChildSlots(), 3) << "the measures went on into lines of their own";
            for (uint16_t i = 0; i < root->GetChildSlots(); ++i) {
                auto *line = dynamic_cast<cStaffBase *>(root->GetChild(i));
                ASSERT_NE(line, nullptr);
                for (uint16_t k = 0; k < line->GetChildSlots(); ++k) {
                    auto *staff = dynamic_cast<cStaffBase *>(line->GetChild(k));
                    cPObjPoint *last = staff ? staff->FindLastOfKind(0, 0) : nullptr;
                    if (last) {
                        EXPECT_LE(last->GetBounds()->Right(), staff->GetRight()) << "line " << i << ", staff " << k;
                    }
                }
            }
        }
}

// A move that changes what a part plays, made through the reflow's seam
// (the first note of the line the measures went to is put a step lower):
// the pass takes it back and spaces the score with its measures where they
// stand, so the score plays as before and the second line keeps its
// measure, which the same pass without the change pulls back up.
TEST_F(SpacingKeepsMusic, TheNetTakesBackAMoveThatChangesTheMusic) {
    static int moves = 0;
    struct sSeam {
        explicit sSeam(bool change) {
            moves = 0;
            cStaffBase::measuresMoved = change ? &LowerTheFirstNote : &Count;
        }
        ~sSeam() { cStaffBase::measuresMoved = nullptr; }
        static void Count(cStaffBase &) { ++moves; }
        static void LowerTheFirstNote(cStaffBase &into) {
            ++moves;
            sLoweringSeam::Lower(into);
        }
    };
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change ? "a move that changes the music" : "the moves as made");
        root->Clear(0);
        // Two lines: two measures of quarters, then one, which fits behind
        // them once they are spaced closer.
        for (int line = 0; line < 2; ++line) {
            StaffObject *s = AddTrebleStaffAt(100 + 80 * line);
            PutOn(s, Time44::kClassId, 80, s->GetY() + 2 * s->LineSpacing());
            const int measures = line == 0 ? 2 : 1;
            for (int m = 0; m < measures; ++m) {
                for (int n = 0; n < 4; ++n)
                    PutOn(s, kQuarter, 120 + m * 200 + n * 45, s->GetY() + (5 + n % 3) * (s->LineSpacing() / 2));
                PutOn(s, Bar::kClassId, 120 + m * 200 + 185, s->GetY());
            }
        }
        const std::string played = CsvList();
        sSeam seam(change);
        root->SendCondense(3, kFailed, nullptr);
        EXPECT_GT(moves, 0) << "the pass moved measures";
        EXPECT_EQ(CsvList(), played);
        auto *second = dynamic_cast<StaffObject *>(root->GetChild(1));
        if (change) {
            ASSERT_NE(second, nullptr) << "the second line stays";
            EXPECT_GE(second->GetChildSlots(), 5) << "with its measure";
        } else {
            EXPECT_TRUE(!second || second->FindLastOfKind(0, kTypeNote) == nullptr)
                << "the second line's measure went up";
        }
    }
}

// Stacking the lines moves no measure, yet the members loose among them
// play in the score's order: a stacking that changes what a part plays
// (through the stacking's seam, the first note of each line stacked is put
// a step lower) is taken back whole, with the staves box alone at each end
// of its gaps and with both boxes, and the line stays where it stood.  The
// same pass without the change stacks the line.
TEST_F(SpacingKeepsMusic, TheNetTakesBackAStackingThatChangesTheMusic) {
    static int stacked = 0;
    struct sSeam {
        explicit sSeam(bool change) {
            stacked = 0;
            ScoreObject::memberStacked = change ? &Lower : &Count;
        }
        ~sSeam() { ScoreObject::memberStacked = nullptr; }
        static void Count(cPObjPoint &) { ++stacked; }
        static void Lower(cPObjPoint &member) {
            ++stacked;
            if (auto *line = dynamic_cast<cStaffBase *>(&member)) sLoweringSeam::Lower(*line);
        }
    };
    // Where the symbols stand (a score read back keeps only the fonts it
    // uses).
    auto symbols = [this] {
        const std::string layout = Layout();
        return layout.substr(0, layout.find("[fonts]"));
    };
    const struct {
        int32_t gapX, gapY;
    } kPasses[] = {{kFailed, -9}, {kFailed, 0}, {kFailed, 99}, {3, 3}};
    for (const auto &pass : kPasses)
        for (const bool change : {false, true}) {
            SCOPED_TRACE((pass.gapX == kFailed ? std::string("staves box") : "both boxes") + ", staves gap " +
                         std::to_string(pass.gapY) + (change ? ", a stacking that changes the music" : ""));
            // A line and a member loose in the score after it (a damaged
            // file's): only a score that holds one is checked.
            Open(test::SourcePath("tests/data/staves/spacing/"
                                  "spacing_staves_loose_pair_whose_rest_stands_above_it.txt"));
            const std::string played = CsvList(), before = symbols();
            {
                sSeam seam(change);
                root->SendCondense(pass.gapX, pass.gapY, nullptr);
                EXPECT_GT(stacked, 0) << "the pass stacked the line";
            }
            EXPECT_EQ(CsvList(), played);
            if (change)
                EXPECT_EQ(symbols(), before) << "the line stays where it stood";
            else
                EXPECT_NE(symbols(), before) << "the line is stacked";
        }
}

// Spoils, through the reflow's seam, every move into a line of the parts
// named: lowers its first note, or puts a quarter rest after its last
// member (the music of every later line then starts later).  Counts the
// moves.
struct sPartSeam {
    enum eSpoil { kLowerFirstNote, kRestAtTheEnd };
    sPartSeam(std::set<std::u16string> parts, eSpoil how) {
        bad = std::move(parts);
        spoil = how;
        moves = 0;
        cStaffBase::measuresMoved = &Spoil;
    }
    ~sPartSeam() {
        cStaffBase::measuresMoved = nullptr;
        bad.clear();
    }
    static void Spoil(cStaffBase &into) {
        ++moves;
        const cStaffBase::sTemplate *t = into.TemplateOf();
        if (!t || !bad.count(t->name)) return;
        if (spoil == kLowerFirstNote) {
            sLoweringSeam::Lower(into);
        } else if (cPObjPoint *last = into.FindLastOfKind(0, 0)) {
            auto *rest = dynamic_cast<cPObjPoint *>(cPObjBase::NewById(Rest14::kClassId));
            ASSERT_NE(rest, nullptr);
            rest->SetPosition(last->GetBounds()->Right() + 40, into.GetY() + 2 * into.LineSpacing());
            ASSERT_TRUE(into.InsertChild(rest));
        }
    }
    static inline std::set<std::u16string> bad;
    static inline eSpoil spoil = kLowerFirstNote;
    static inline int moves = 0;
};

// How many lines of the part hold notes.
int LinesWithNotes(ScoreObject &score, const std::u16string &part) {
    int lines = 0;
    for (uint16_t i = 0; i < score.GetChildSlots(); ++i)
        if (auto *line = dynamic_cast<cStaffBase *>(score.GetChild(i)))
            if (line->TemplateOf() && line->TemplateOf()->name == part && line->FindLastOfKind(0, kTypeNote)) ++lines;
    return lines;
}

// A move that changes what a part plays takes back the moves of its own
// line only: the other lines are spaced and their measures move as they
// would with no such move (their second line's measure comes up), and the
// pass kept starts the undo list afresh as every pass kept does.
TEST_F(SpacingKeepsMusic, TheNetTakesBackTheMovesOfTheLinesThatChangeTheMusicOnly) {
    const struct {
        const char *shape;
        int pairs;
        std::vector<int> bad;
    } kShapes[] = {
        {"no move changes the music", 4, {}},
        {"in the first pair", 4, {0}},
        {"in a middle pair", 4, {2}},
        {"in the last pair", 4, {3}},
        {"in two pairs", 4, {1, 3}},
        {"in every pair", 4, {0, 1, 2, 3}},
        {"in every pair of more than the net tries", 7, {0, 1, 2, 3, 4, 5, 6}},
    };
    for (const auto &c : kShapes) {
        SCOPED_TRACE(c.shape);
        root->Clear(0);
        cStaffBase::MakeDefaultTemplates();
        const std::vector<std::u16string> parts = PutPairsOfLines(c.pairs);
        std::set<std::u16string> bad;
        for (int pair : c.bad) bad.insert(parts[size_t(pair)]);
        const std::string played = CsvList();
        EditSession().undo->Clear();
        EditSession().undo->RecordCreate(root->GetChild(0));
        {
            sPartSeam seam(bad, sPartSeam::kLowerFirstNote);
            root->SendCondense(3, kFailed, nullptr);
            EXPECT_GE(sPartSeam::moves, c.pairs) << "the pass moved measures in every pair";
        }
        EXPECT_EQ(CsvList(), played);
        // One line where the second line's measure came up, two where the
        // move was taken back.
        for (int pair = 0; pair < c.pairs; ++pair)
            EXPECT_EQ(LinesWithNotes(*root, parts[size_t(pair)]), bad.count(parts[size_t(pair)]) ? 2 : 1)
                << "pair " << pair;
        ASSERT_NE(EditSession().undo, nullptr);
        EXPECT_EQ(EditSession().undo->GetRecordCount(), 0);
    }
}

// A move that makes its line play longer changes the music only where the
// next line starts, whose own measures the net then keeps to no avail: it
// goes on to the line before that one.  The pair whose move it was keeps
// its two lines, and so does the next pair, whose first line was kept on
// the way; the other pairs are spaced.
TEST_F(SpacingKeepsMusic, AChangeHeardOnlyInTheNextLineIsTakenBackInTheLineBefore) {
    const std::vector<std::u16string> parts = PutPairsOfLines(4);
    const std::string played = CsvList();
    {
        sPartSeam seam({parts[1]}, sPartSeam::kRestAtTheEnd);
        root->SendCondense(3, kFailed, nullptr);
        EXPECT_GE(sPartSeam::moves, 4) << "the pass moved measures in every pair";
    }
    EXPECT_EQ(CsvList(), played);
    const int kLines[] = {1, 2, 2, 1};
    for (size_t pair = 0; pair < parts.size(); ++pair)
        EXPECT_EQ(LinesWithNotes(*root, parts[pair]), kLines[pair]) << "pair " << pair;
}

// A pass taken back leaves the score as it stood, and with it the undo
// list: each kind of record made before the pass still undoes its edit, and
// Format > Repeat sends the re-spacing again, not the reading back.
TEST_F(SpacingKeepsMusic, APassTakenBackLeavesTheUndoListAsItWas) {
    enum eEdit { kDragged, kDeleted, kPlaced };
    const struct {
        eEdit edit;
        const char16_t *record;
    } kEdits[] = {{kDragged, u"UnMove"}, {kDeleted, u"Undelete"}, {kPlaced, u"UnCreate"}};
    for (const auto &c : kEdits) {
        SCOPED_TRACE(NarrowAscii(c.record));
        // A line of fourteen measures, past its end whichever gap it gets, over
        // a line of one: every pass but the one kept on its lines sends
        // measures on into the line below, and the seam makes each such
        // move change the music; the stacking's seam changes it in every
        // pass, the one kept on its lines too, so the pass is taken back
        // whole.
        root->Clear(0);
        StaffObject *below = AddTrebleStaffAt(180);
        PutOn(below, Time44::kClassId, 80, below->GetY() + 2 * below->LineSpacing());
        for (int n = 0; n < 4; ++n)
            PutOn(below, kQuarter, 120 + n * 45, below->GetY() + (5 + n % 3) * (below->LineSpacing() / 2));
        PutOn(below, Bar::kClassId, 305, below->GetY());
        StaffObject *s = AddTrebleStaffAt(100);
        PutOn(s, Time44::kClassId, 80, s->GetY() + 2 * s->LineSpacing());
        std::vector<cPObjPoint *> notes;
        for (int m = 0; m < 14; ++m) {
            for (int n = 0; n < 4; ++n) {
                cPObjPoint *note =
                    PutOn(s, kQuarter, 120 + m * 200 + n * 45, s->GetY() + (5 + n % 3) * (s->LineSpacing() / 2));
                if (m == 0) notes.push_back(note);
            }
            PutOn(s, Bar::kClassId, 120 + m * 200 + 185, s->GetY());
        }
        sLoweringSeam seam;
        sLoweringStack stack;
        cPointUndo &undo = *EditSession().undo;
        undo.Clear();
        const std::string unedited = CsvList();
        switch (c.edit) {
        case kDragged:
            notes[1]->Select();
            notes[1]->MoveXY(0, s->LineSpacing());
            // Spacing with a symbol selected spaces only its line.
            notes[1]->ClearSelection(0, 0);
            break;
        case kDeleted: notes[2]->Detach(1); break;
        case kPlaced:
            undo.RecordCreate(PutOn(s, kQuarter, 120 + 4 * 45, s->GetY() + 3 * s->LineSpacing()));
            break;
        }
        const int32_t records = undo.GetRecordCount();
        ASSERT_GT(records, 0);
        ASSERT_NE(CsvList(), unedited) << "the edit changed what plays";
        const std::string edited = CsvList(), before = Layout();
        root->SendCondense(3, 3, nullptr);
        ASSERT_GT(sLoweringSeam::moves, 0) << "the pass moved measures";
        ASSERT_NE(cPObjBase::GetLastCommand(), nullptr);
        EXPECT_EQ(cPObjBase::GetLastCommand()->commandId, kCmdCondense) << "Format > Repeat spaces again";
        ASSERT_EQ(Layout(), before) << "the pass was taken back";
        ASSERT_EQ(CsvList(), edited);
        ASSERT_NE(EditSession().undo, nullptr);
        EXPECT_EQ(EditSession().undo->GetRecordCount(), records);
        EXPECT_EQ(EditSession().undo->GetRecord(records - 1)->TypeName(), std::u16string(c.record));
        EditSession().undo->Undo();
        EXPECT_EQ(CsvList(), unedited) << "Ctrl+Z undid the edit made before the pass";
    }
}

// Format > Repeat of a re-spacing goes through the same check as the
// command: a repeated pass whose move would change the music is taken back
// as the first one was.
TEST_F(SpacingKeepsMusic, FormatRepeatOfSpacingKeepsTheMusicToo) {
    // Two lines: two measures of quarters, then one, which fits behind them
    // once they are spaced closer.
    for (int line = 0; line < 2; ++line) {
        StaffObject *s = AddTrebleStaffAt(100 + 80 * line);
        PutOn(s, Time44::kClassId, 80, s->GetY() + 2 * s->LineSpacing());
        for (int m = 0; m < (line == 0 ? 2 : 1); ++m) {
            for (int n = 0; n < 4; ++n)
                PutOn(s, kQuarter, 120 + m * 200 + n * 45, s->GetY() + (5 + n % 3) * (s->LineSpacing() / 2));
            PutOn(s, Bar::kClassId, 120 + m * 200 + 185, s->GetY());
        }
    }
    const std::string played = CsvList();
    sLoweringSeam seam;
    root->SendCondense(3, kFailed, nullptr);
    // As the window keeps the command it sent for Format > Repeat.
    cPObjBase::SetRepeatCommand(cPObjBase::GetLastCommand());
    ASSERT_NE(cPObjBase::GetRepeatCommand(), nullptr);
    ASSERT_EQ(cPObjBase::GetRepeatCommand()->commandId, kCmdCondense);
    ASSERT_EQ(CsvList(), played);
    sLoweringSeam::moves = 0;
    root->RepeatCommand(EditSession());
    EXPECT_GT(sLoweringSeam::moves, 0) << "the repeat moved measures";
    EXPECT_EQ(CsvList(), played);
}

// Where every move of measures would play otherwise, the pass keeps each
// measure on its line; the lines it keeps are spread all the same: each but
// the last reaches its right edge, the last stands as far apart as the line
// before, and every line's first notes stand a note head's width clear of
// its time signature, whatever the gap.  Before, the kept lines were left
// as the pass spaced them, short of their edge, their first notes on the
// signs at a gap narrower than a head.
TEST_F(SpacingKeepsMusic, LinesKeptWhereMovingMeasuresWouldPlayOtherwiseAreSpread) {
    const struct {
        const char *name;
        std::vector<int> measures;  // on each line
        int32_t gap;
    } kCases[] = {
        {"2, 1, 2 measures, gap 0", {2, 1, 2}, 0},
        {"2, 1, 2 measures, gap 3", {2, 1, 2}, 3},
        {"1, 1, 1, 1 measures, gap 3", {1, 1, 1, 1}, 3},
        {"3, 2, 1 measures, gap 20", {3, 2, 1}, 20},
        {"2, 2 measures, gap 99", {2, 2}, 99},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        root->Clear(0);
        cPObjBase::ResetPrototypes();
        for (size_t line = 0; line < c.measures.size(); ++line) {
            StaffObject *s = AddTrebleStaffAt(100 + 80 * int32_t(line));
            PutOn(s, Time44::kClassId, 80, s->GetY() + 2 * s->LineSpacing());
            for (int m = 0; m < c.measures[line]; ++m) {
                for (int n = 0; n < 4; ++n)
                    PutOn(s, n % 2 ? kEighth : kQuarter, 120 + m * 200 + n * 45,
                          s->GetY() + (5 + n % 3) * (s->LineSpacing() / 2));
                PutOn(s, kEighth, 120 + m * 200 + 3 * 45 + 22, s->GetY() + 3 * s->LineSpacing());
                PutOn(s, Bar::kClassId, 120 + m * 200 + 185, s->GetY());
            }
        }
        root->Paginate();
        const std::string played = CsvList();
        sLoweringSeam seam;
        root->SendCondense(c.gap, kFailed, nullptr);
        ASSERT_EQ(CsvList(), played);
        EXPECT_GT(root->RunsTakenBack(), 0) << "the pass kept the measures on their lines";
        const test::sPageQuality page = test::MeasurePage(*root);
        ASSERT_EQ(page.lines.size(), c.measures.size()) << "every measure stayed on its line";
        for (size_t i = 0; i < page.lines.size(); ++i) {
            const test::sLineQuality &line = page.lines[i];
            SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + line.Text());
            EXPECT_GE(line.headRoom, line.headWidth - 1) << "first notes on the time signature";
            const bool full = line.right - line.reach <= std::max<double>(line.step, 2 * line.headWidth);
            if (i + 1 < page.lines.size()) {
                EXPECT_TRUE(full) << "left short";
            } else if (!full) {
                EXPECT_GE(line.step, 0.6 * page.lines[i - 1].step) << "the last line crammed";
            }
        }
        Reopen();
        EXPECT_EQ(CsvList(), played) << "spaced, saved and opened";
    }
}

}  // namespace
