// Keeping the music: what the score plays is judged in the page's order, as
// the file plays after a save and reopen (and as the score plays after the
// next key, which puts the lists in order); a command under the guard that
// changes what the score plays is taken back whole, with the undo history,
// and the user is told; one that keeps it is done and left in page order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/block_mark.h"
#include "document/guarded_edit.h"
#include "document/music_base.h"
#include "document/undo_list.h"
#include "notation/symbol_classes.h"
#include "notation/time_signatures.h"
#include "tests/staves/staff_fixture.h"

namespace {

class GuardedEdit : public test::TrebleStaffTest {
protected:
    void TearDown() override {
        EditSession().commandTakenBack = false;
        TrebleStaffTest::TearDown();
    }
    // Four quarters on the steps given, 45 apart from x 120, and a bar line.
    std::vector<cPObjPoint *> Quarters(std::vector<int32_t> steps) {
        std::vector<cPObjPoint *> notes;
        for (size_t i = 0; i < steps.size(); ++i)
            notes.push_back(Note(Note14::kClassId, 120 + int32_t(i) * 45, steps[i]));
        PutOn(staff, Bar::kClassId, 120 + int32_t(steps.size()) * 45, kTop);
        return notes;
    }
    // A chord of C6, C5 and C4 at x 120 whose C6 carries a sharp, clicked
    // on as the user does (a sharp holds for the measure in every octave),
    // and a C5 after it; answers the sharp, which holds its note.
    cPObjPoint *SharpChord() {
        cPObjPoint *sharp = ClickOn(AccidSharpObject::kClassId, Note(Note14::kClassId, 120, -4));
        // The chord's notes at one x stand from the top down in the list.
        Note(Note14::kClassId, 120, 3);
        Note(Note14::kClassId, 120, 10);
        Note(Note14::kClassId, 165, 3);
        return sharp;
    }
    std::vector<cPObjPoint *> List() {
        std::vector<cPObjPoint *> list;
        for (uint16_t i = 0; i < staff->GetChildSlots(); ++i) list.push_back(staff->GetChild(i));
        return list;
    }
    int32_t IndexOf(cPObjPoint *obj) { return staff->FindChildIndex(obj); }

    std::vector<cPObjPoint *> notes;
    cPObjPoint *sharp = nullptr;
};

// Symbols standing out of their place in the list: the list plays one way
// and the page another.  What the fingerprint hears is the page, which is
// what the file plays once read back in either form; the fingerprint
// leaves the lists as it found them.
TEST_F(GuardedEdit, TheMusicIsHeardInThePagesOrderAsAReopenedFileHearsIt) {
    const struct {
        const char *name;
        std::function<void()> build;
    } kCases[] = {
        {"the first quarter moved past the last without its place in the list",
         [this] {
             notes = Quarters({10, 9, 8, 7});
             notes[0]->SetX(notes[3]->GetX() + 20);
         }},
        {"a sharp's note one unit right of its chord's notes, listed before them",
         [this] {
             sharp = SharpChord();
             ASSERT_NE(sharp, nullptr);
             staff->PutListsInOrder();
             // The sharp stands first in the list at its chord's column.
             for (cPObjPoint *c : List())
                 if (c && c != sharp && c->GetX() == sharp->GetX() && (c->GetTypeFlags(0) & kTypeNote)) {
                     ASSERT_LT(IndexOf(sharp), IndexOf(c));
                 }
             sharp->MoveXY(1, 0);
         }},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        staff->Clear(0);
        ASSERT_NO_FATAL_FAILURE(c.build());
        const std::vector<cPObjPoint *> list = List();
        const cPlayedMusic heard = cPlayedMusic::Of(*root);
        EXPECT_EQ(List(), list) << "the lists are left as they were";
        EXPECT_NE(heard, cPlayedMusic::InListOrder(*root)) << "the list plays otherwise than the page";
        // Read back from its file or its text form, the score plays what
        // was heard.
        ASSERT_EQ(root->RestoreScoreFile(root->ComposeScoreFile()), 0);
        staff = dynamic_cast<StaffObject *>(root->GetChild(0));
        ASSERT_NE(staff, nullptr);
        EXPECT_EQ(cPlayedMusic::InListOrder(*root), heard) << "read back from the score file";
        ASSERT_EQ(root->RestoreTextForm(root->ComposeTextForm()), 0);
        staff = dynamic_cast<StaffObject *>(root->GetChild(0));
        ASSERT_NE(staff, nullptr);
        EXPECT_EQ(cPlayedMusic::InListOrder(*root), heard) << "read back from the text form";
    }
}

TEST_F(GuardedEdit, ACommandThatChangesTheMusicIsTakenBackWholeAndTold) {
    const struct {
        const char *name;
        std::function<void()> prepare, spoil;
    } kBroken[] = {
        {"a note a step lower", {}, [this] { notes[1]->MoveXY(0, half); }},
        {"a note moved onto the one before it", {}, [this] { notes[3]->MoveXY(-44, 0); }},
        {"a note gone", {}, [this] { delete notes[2]->Detach(0); }},
        {"a note added", {}, [this] { Note(Note14::kClassId, 300, 5); }},
        // The list still plays it as before; the page, and the file, not.
        {"a sharp's note moved one unit right of its chord, its place in the list kept",
         [this] {
             sharp = SharpChord();
             staff->PutListsInOrder();
         },
         [this] { sharp->MoveXY(1, 0); }},
    };
    for (const auto &c : kBroken) {
        SCOPED_TRACE(c.name);
        staff->Clear(0);
        EditSession().undo->Clear();
        notes = Quarters({10, 9, 8, 7});
        if (c.prepare) {
            ASSERT_NO_FATAL_FAILURE(c.prepare());
        }
        // The last change before the command, which Ctrl+Z undoes after it.
        ASSERT_NE(Click(Note14::kClassId, 400, StepY(6)), nullptr);
        const int32_t records = EditSession().undo->GetRecordCount();
        ASSERT_GT(records, 0);
        const std::string before = Symbols();
        const cPlayedMusic played = cPlayedMusic::Of(*root);
        EXPECT_EQ(cGuardedEdit::Run(*root, cMusicRule::Same(), [&] { c.spoil(); }), eEditEnd::kTakenBack);
        EXPECT_EQ(Symbols(), before) << "the score as it was";
        EXPECT_EQ(cPlayedMusic::Of(*root), played);
        EXPECT_TRUE(EditSession().commandTakenBack) << "the user is told";
        EditSession().commandTakenBack = false;
        ASSERT_EQ(EditSession().undo->GetRecordCount(), records) << "the history stays";
        EXPECT_EQ(EditSession().undo->Undo(), 0);
        staff = dynamic_cast<StaffObject *>(root->GetChild(0));
        ASSERT_NE(staff, nullptr);
        for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
            EXPECT_NE(staff->GetChild(i)->GetX(), 400) << "the click before the command undone";
    }
}

// The same guard lets good work through: a command that keeps the music by
// its rule is done, and its lists are left in page order.
TEST_F(GuardedEdit, ACommandThatKeepsTheMusicByItsRuleIsDone) {
    const struct {
        const char *name;
        cMusicRule rule;
        std::function<void()> command;
        bool changesSymbols;
    } kGood[] = {
        {"nothing", cMusicRule::Same(), [] {}, false},
        {"every stem up", cMusicRule::Same(), [this] { cMusicBase::SetStems(root.get(), 0, nullptr); },
         true},
        // The quarters were placed with the stem-down tool: down is what
        // they are already.
        {"every stem down", cMusicRule::Same(),
         [this] { cMusicBase::SetStems(root.get(), 2, nullptr); }, false},
        {"up a tone", cMusicRule::Transposed(2),
         [this] { cMusicBase::Transpose(root.get(), 2, 0, nullptr); }, true},
        {"down an octave", cMusicRule::Transposed(-12),
         [this] { cMusicBase::Transpose(root.get(), -12, 0, nullptr); }, true},
        {"a note moved within its own time step", cMusicRule::Same(),
         [this] { notes[2]->MoveXY(1, 0); }, true},
        // Two quarters of one pitch change places: the list then plays the
        // second with the first, the page (and the file) as before.
        {"two like quarters swapped on the page, not in the list", cMusicRule::Same(),
         [this] {
             const int32_t first = notes[0]->GetX(), second = notes[1]->GetX();
             notes[0]->SetX(second);
             notes[1]->SetX(first);
             EXPECT_NE(cPlayedMusic::InListOrder(*root), cPlayedMusic::Of(*root));
         },
         // Put in page order, the two read as they did.
         false},
    };
    for (const auto &c : kGood) {
        SCOPED_TRACE(c.name);
        staff->Clear(0);
        notes = Quarters({10, 10, 8, 7});
        const std::string before = Symbols();
        EXPECT_NE(cGuardedEdit::Run(*root, c.rule, [&] { c.command(); }), eEditEnd::kTakenBack);
        EXPECT_FALSE(EditSession().commandTakenBack);
        EXPECT_EQ(Symbols() != before, c.changesSymbols);
        EXPECT_EQ(cPlayedMusic::InListOrder(*root), cPlayedMusic::Of(*root)) << "left in page order";
    }
}

// A transposition whose rule names another interval, or a pitch that the
// transposition did not move as it moved the others, is refused.
TEST_F(GuardedEdit, ATranspositionIsJudgedByItsOwnInterval) {
    notes = Quarters({10, 9, 8, 7});
    const std::string before = Symbols();
    EXPECT_EQ(cGuardedEdit::Run(*root, cMusicRule::Transposed(3),
                                [&] { cMusicBase::Transpose(root.get(), 2, 0, nullptr); }),
              eEditEnd::kTakenBack);
    EXPECT_EQ(Symbols(), before);
    EditSession().commandTakenBack = false;
    EXPECT_EQ(cGuardedEdit::Run(*root, cMusicRule::Transposed(2),
                                [&] {
                                    cMusicBase::Transpose(root.get(), 2, 0, nullptr);
                                    // The score was read back: its notes are new ones.
                                    auto *line = dynamic_cast<StaffObject *>(root->GetChild(0));
                                    ASSERT_NE(line, nullptr);
                                    line->FirstChildOfKind(0, kTypeNote)->MoveXY(0, half);
                                }),
              eEditEnd::kTakenBack);
    EXPECT_EQ(Symbols(), before);
}

}  // namespace

namespace {

// Through the reflow's seam, a spacing pass that leaves the sharp of a chord
// it brought up one unit right of its column, still first in the list: as
// the pass over real music did.  The list plays the chord sharp, the page
// (and the file once reopened, or the score after the next key) plays its
// other notes natural.
struct sSharpNudgeSeam {
    sSharpNudgeSeam() { cStaffBase::measuresMoved = &Nudge; }
    ~sSharpNudgeSeam() { cStaffBase::measuresMoved = nullptr; }
    static void Nudge(cStaffBase &into) {
        for (uint16_t i = 0; i < into.GetChildSlots(); ++i)
            if (cPObjPoint *c = into.GetChild(i); c && c->GetTypeId() == AccidSharpObject::kClassId) {
                c->MoveXY(1, 0);
                return;
            }
    }
};

// Format > Spacing brings the second line's measure up; the first pass,
// which plays otherwise in the page's order, is taken back and run again,
// and what is left plays as before, also when saved and read back.
TEST_F(GuardedEdit, SpacingThatLeavesASharpRightOfItsChordButFirstInTheListIsNotKept) {
    // Two measures of quarters on the first line of the part, one with the
    // chord on the second.
    PutOn(staff, Time44::kClassId, 80, StepY(4));
    for (int32_t m = 0; m < 2; ++m) {
        for (int32_t n = 0; n < 4; ++n) Note(Note14::kClassId, 120 + m * 200 + n * 45, 10 - n - 4 * m);
        PutOn(staff, Bar::kClassId, 120 + m * 200 + 185, kTop);
    }
    StaffObject *line = AddTrebleStaffAt(kTop + 80);
    PutOn(line, Time44::kClassId, 80, line->GetY() + 4 * half);
    cPObjPoint *top = PutOn(line, Note14::kClassId, 120, line->GetY() - 4 * half);
    ASSERT_NE(ClickOn(AccidSharpObject::kClassId, top), top);
    PutOn(line, Note14::kClassId, 120, line->GetY() + 3 * half);
    PutOn(line, Note14::kClassId, 120, line->GetY() + 10 * half);
    for (int n = 1; n < 4; ++n) PutOn(line, Note14::kClassId, 120 + 45 * n, line->GetY() + 3 * half);
    PutOn(line, Bar::kClassId, 305, line->GetY());
    root->PutListsInOrder();
    const cPlayedMusic before = cPlayedMusic::Of(*root);
    {
        sSharpNudgeSeam seam;
        root->SendCondense(3, kFailed, nullptr);
    }
    EXPECT_GT(root->RunsTakenBack(), 0) << "the pass that plays otherwise on the page was taken back";
    EXPECT_EQ(cPlayedMusic::Of(*root), before);
    EXPECT_EQ(cPlayedMusic::InListOrder(*root), before) << "as the score plays after the next key";
    ASSERT_EQ(root->RestoreScoreFile(root->ComposeScoreFile()), 0);
    EXPECT_EQ(cPlayedMusic::InListOrder(*root), before) << "saved and read back";
}

}  // namespace

namespace {

// A block mark over the staff's first two quarters, selected as the user
// selects it.
cPObjBlockMark *MarkOverFirstQuarters(cPObjOwnBase &staff) {
    auto *mark = new cPObjBlockMark;
    mark->PlaceIn(&staff, 100, staff.GetY() - 20);
    staff.AddChild(mark);
    mark->Open(&staff, 100, staff.GetY() - 20, 100, 80);
    EditSession().selected = mark;
    return mark;
}

bool OwnerHoldsChild(cPObjOwnBase &owner, const cPObjPoint *symbol) {
    for (uint16_t i = 0; i < owner.GetChildSlots(); ++i)
        if (owner.GetChild(i) == symbol) return true;
    return false;
}

}  // namespace

// Keeping the score for a command must leave it as it stands: a block mark
// (which a saved file does not keep) stays, and stays selected, whether the
// command is done or taken back; the command itself may use it.
TEST_F(GuardedEdit, ABlockMarkStandsThroughAGuardedCommandDoneOrTakenBack) {
    const struct {
        const char *name;
        cMusicRule rule;
        std::function<void()> command;
        bool done;
    } kCases[] = {
        {"done", cMusicRule::Same(), [] {}, true},
        {"taken back", cMusicRule::Same(), [this] { notes[1]->MoveXY(0, -staff->LineSpacing()); }, false},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        staff->Clear(0);
        notes = Quarters({10, 10, 8, 7});
        cPObjBlockMark *mark = MarkOverFirstQuarters(*staff);
        const cRectangl area = *mark->GetBounds();
        bool markSeen = false;
        EXPECT_EQ(cGuardedEdit::Run(*root, c.rule,
                                    [&] {
                                        markSeen = OwnerHoldsChild(*staff, mark) && EditSession().selected == mark;
                                        c.command();
                                    }) != eEditEnd::kTakenBack,
                  c.done);
        EXPECT_TRUE(markSeen) << "the command found the mark it was given";
        // Taken back, the score is read anew: its staff too.
        staff = dynamic_cast<StaffObject *>(root->GetChild(0));
        ASSERT_NE(staff, nullptr);
        cPObjPoint *selected = EditSession().selected;
        ASSERT_NE(selected, nullptr);
        EXPECT_NE(selected->GetTypeFlags(0) & kTypeBlockMark, 0u);
        EXPECT_TRUE(OwnerHoldsChild(*staff, selected));
        const cRectangl now = *selected->GetBounds();
        EXPECT_EQ(std::vector<int32_t>({now.Left(), now.Top(), now.Width(), now.Height()}),
                  std::vector<int32_t>({area.Left(), area.Top(), area.Width(), area.Height()}));
        EditSession().commandTakenBack = false;
    }
}
