// The undo list as a musician meets it: a cut or a paste is still taken
// back after a save, a block marked elsewhere, Edit > Remove Blocks or a
// click; a click that only selects is no step; the steps before a cut, a
// paste or a bar line's drag that moves measures between lines come back
// one Ctrl+Z each, in order; and a Shift + drag started inside a marked
// block marks a new block rather than carry the music along.  Each on one
// staff and over a system, scores built with the tools.
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/menu_commands.h"
#include "notation/symbol_classes.h"
#include "tests/app/music_input_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/tool_built_scores.h"

namespace undo_kept {

using test::MusicInputTest;

enum class eHolder { kStaff, kSystem };
const eHolder kHolders[] = {eHolder::kStaff, eHolder::kSystem};
const char *HolderName(eHolder holder) { return holder == eHolder::kStaff ? "one staff" : "a system"; }

class UndoKept : public MusicInputTest {
protected:
    // ---- building ----

    cPObjPoint *Put(cStaffBase *on, int16_t tool, int32_t dx, int32_t step) {
        return Place(tool, on->GetContentLeft() + dx, on->GetY() + step * on->LineSpacing() / 2);
    }
    // Measure 1: a sharp, a dotted quarter made a chord, beamed eighths and
    // a quarter tied over the bar line at 190; measure 2: the tied quarter
    // and a half note.  Answers the half note.
    cPObjPoint *Measures(cStaffBase *on) {
        std::vector<cPObjPoint *> n;
        n.push_back(Put(on, Note14::kClassId, 30, 5));
        Place(AccidSharpObject::kClassId, n.back()->GetX() + 2, n.back()->GetY());
        n.push_back(Put(on, Note14::kClassId, 70, 4));
        Place(ArticDotObject::kClassId, n.back()->GetX() + 2, n.back()->GetY());
        Place(Note14::kClassId, n.back()->GetX(), n.back()->GetY() - on->LineSpacing());
        win->OnChords();
        Deselect();
        n.push_back(Put(on, Note18::kClassId, 110, 6));
        n.push_back(Put(on, Note18::kClassId, 135, 5));
        test::cScoreHand(*score, *win).Drag(cBeam::kClassId, {n[2], n[3]});
        Deselect();
        n.push_back(Put(on, Note14::kClassId, 160, 3));
        Put(on, Bar::kClassId, 190, 4);
        n.push_back(Put(on, Note14::kClassId, 215, 3));
        test::cScoreHand(*score, *win).Drag(cTieBeg::kClassId, {n[4], n[5]});
        Deselect();
        n.push_back(Put(on, Note12::kClassId, 250, 4));
        if (on == lines.front()) top = n;
        return n.back();
    }
    // The staffs the music stands on: the window's own, or a system of it
    // and a staff joined by a brace clicked below it.  Each gets the two
    // measures; the score is saved under a name of its own.
    void Build(eHolder holder) {
        Fresh();
        lines.clear();
        halves.clear();
        if (holder == eHolder::kSystem) {
            Place(cMObjBrace::kClassId, staff->GetX() + 40, staff->GetBounds()->Bottom() + 60);
            for (uint16_t i = 0; i < score->GetChildSlots(); ++i)
                if (auto *brace = dynamic_cast<cMObjBrace *>(score->GetChild(i)))
                    for (uint16_t k = 0; k < brace->GetChildSlots(); ++k)
                        if (auto *s = dynamic_cast<cStaffBase *>(brace->GetChild(k))) lines.push_back(s);
            ASSERT_GE(lines.size(), 2u) << "no system";
        } else {
            lines.push_back(staff);
        }
        for (cStaffBase *s : lines) halves.push_back(Measures(s));
        // Each line closed by a bar line after the half note.
        for (cStaffBase *s : lines) Put(s, Bar::kClassId, 300, 4);
        gOpSys->SetScriptedFileAnswers({folder + u"kept.pmr"});
        ASSERT_EQ(Command(kCmdSaveAs), RC_OK);
    }
    // A block over the holder's staffs from dx0 to dx1.
    void MarkOver(int32_t dx0, int32_t dx1) {
        const int32_t left = lines.front()->GetContentLeft();
        MarkBlock(left + dx0, lines.front()->GetY() - 5, left + dx1,
                  lines.back()->GetY() + 5 * lines.back()->LineSpacing());
        ASSERT_NE(EditSession().blockMark, nullptr) << "no block was marked";
    }

    // ---- what the score holds ----

    // Every symbol but the block marks, one line each in the tree's order:
    // its depth, class and place, and a symbol that holds none its extent.
    // The marks are where the user works, not what the score holds (a save
    // ends them), and a holder's extent takes in the marks it holds.
    std::string Symbols() {
        std::ostringstream out;
        auto walk = [&](auto &&self, cPObjOwnBase &owner, int depth) -> void {
            for (uint16_t i = 0; i < owner.GetChildSlots(); ++i) {
                cPObjPoint *c = owner.GetChild(i);
                if (!c || (c->GetTypeFlags(0) & kTypeBlockMark)) continue;
                out << std::string(size_t(depth), ' ') << NarrowAscii(c->GetTypeName()) << " @" << c->GetX() << ","
                    << c->GetY();
                cPObjOwnBase *inner = AsOwner(c);
                if (!inner) {
                    const cRectangl bounds = *c->GetBounds();
                    out << " [" << bounds.Left() << "," << bounds.Top() << "," << bounds.Right() << ","
                        << bounds.Bottom() << "]";
                }
                out << '\n';
                if (inner) self(self, *inner, depth + 1);
            }
        };
        walk(walk, *score, 0);
        return out.str();
    }
    struct sState {
        std::string csv, symbols;
    };
    sState Now() { return {Csv(), Symbols()}; }
    // The staffs of the score's first system; with `holdingNotes` only
    // those that hold notes (not a line of lyrics).
    std::vector<cStaffBase *> SystemStaffs(bool holdingNotes = false) {
        std::vector<cStaffBase *> found;
        for (uint16_t i = 0; i < score->GetChildSlots() && found.empty(); ++i)
            if (auto *brace = dynamic_cast<cMObjBrace *>(score->GetChild(i)))
                for (uint16_t k = 0; k < brace->GetChildSlots(); ++k)
                    if (auto *s = dynamic_cast<cStaffBase *>(brace->GetChild(k));
                        s && (!holdingNotes || s->FirstChildOfKind(0, kTypeNote)))
                        found.push_back(s);
        return found;
    }
    // The text form from its symbols on: the configuration names the file.
    std::string SymbolsText() {
        const std::string text = TextExport();
        const size_t at = text.find("[symbols]");
        return at == std::string::npos ? text : text.substr(at);
    }
    void ExpectNow(const sState &state, const char *when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(Csv(), state.csv);
        EXPECT_EQ(Symbols(), state.symbols);
    }

    // The symbol clicked without a tool: a bar line at its staff's middle
    // line, anything else on its head.
    void ClickOn(cPObjPoint *symbol) {
        if (!(symbol->GetTypeFlags(0) & kTypeBar)) {
            if (Picked(symbol)) return;
            // A sign stands left of the head it holds.
            const cRectangl bounds = *symbol->GetBounds();
            for (int32_t px = bounds.Left() + 1; px < bounds.Right(); ++px) {
                Deselect();
                Click(px, symbol->GetY());
                if (EditSession().selected == symbol) return;
            }
            FAIL() << "the symbol could not be picked";
        }
        cStaffBase *on = lines.front();
        for (int32_t py = on->GetY() + 2 * on->LineSpacing(); py <= on->GetY() + 4 * on->LineSpacing(); ++py) {
            Deselect();
            Click(symbol->GetX(), py);
            if (EditSession().selected == symbol) return;
        }
        FAIL() << "the bar line could not be selected";
    }
    // The bar lines of the top staff, or of its system where it holds them.
    std::vector<cPObjPoint *> TopBars() {
        std::vector<cPObjPoint *> bars = BarsOf(lines.front());
        if (cPObjOwnBase *up = bars.empty() ? lines.front()->FindOwner(0, 0) : nullptr) bars = BarsOf(up);
        return bars;
    }
    // A drag with Shift held, nothing let go before it: what it presses
    // keeps the focus it had.
    void ShiftDrag(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        gOpSys->SetTestModifiers(cOpSysBase::kTestShift);
        Drag(x0, y0, x1, y1);
        gOpSys->SetTestModifiers(0);
    }
    int32_t BlockMarks() {
        int32_t marks = 0;
        auto walk = [&](auto &&self, cPObjOwnBase &owner) -> void {
            for (uint16_t i = 0; i < owner.GetChildSlots(); ++i) {
                cPObjPoint *c = owner.GetChild(i);
                if (c && (c->GetTypeFlags(0) & kTypeBlockMark)) ++marks;
                else if (cPObjOwnBase *inner = c ? AsOwner(c) : nullptr) self(self, *inner);
            }
        };
        walk(walk, *score);
        return marks;
    }

    // ---- the commands ----

    enum class eCommand { kCut, kPaste };
    static const char *CommandName(eCommand c) { return c == eCommand::kCut ? "Ctrl+X" : "Ctrl+V"; }
    // Ctrl+X of a block over measure 1, or measure 1 copied and pasted with
    // Ctrl+V into a block marked after the music.
    void Run(eCommand command) {
        MarkOver(10, 180);
        if (command == eCommand::kCut) {
            Key(24);
            return;
        }
        Key(3);
        ASSERT_NE(gBlockClipboard, nullptr);
        MarkOver(320, 470);
        Key(22);
    }

    std::vector<cStaffBase *> lines;
    std::vector<cPObjPoint *> halves;
    // The notes of the top staff, left to right.
    std::vector<cPObjPoint *> top;
};

// ---- What comes between the command and Ctrl+Z ----------------------------------------

enum class eBetween { kSave, kSaveAs, kTextForm, kBlockCopied, kRemoveBlocks, kBarLineClicked, kNoteClicked };
const struct {
    const char *name;
    eBetween what;
} kBetween[] = {
    {"File > Save", eBetween::kSave},
    {"File > Save As", eBetween::kSaveAs},
    {"the text form written", eBetween::kTextForm},
    {"another block marked and copied", eBetween::kBlockCopied},
    {"Edit > Remove Blocks", eBetween::kRemoveBlocks},
    {"a bar line clicked", eBetween::kBarLineClicked},
    {"a note clicked", eBetween::kNoteClicked},
};

// A cut or a paste, then a save of either form, another block, Remove Blocks
// or a click: Edit > Undo is still offered, one Ctrl+Z gives the score back
// as it stood before the command, and the steps before it are still there.
// A save ended every block mark, and ending the cut's mark emptied the list.
TEST_F(UndoKept, ACutOrPasteIsTakenBackAfterASaveAnotherBlockOrAClick) {
    for (const eHolder holder : kHolders)
        for (const eCommand command : {eCommand::kCut, eCommand::kPaste})
            for (const auto &between : kBetween) {
                SCOPED_TRACE(std::string(CommandName(command)) + " on " + HolderName(holder) + ", then " + between.name);
                ASSERT_NO_FATAL_FAILURE(Build(holder));
                const int32_t records = UndoRecords();
                ASSERT_GT(records, 0) << "the building left no steps";
                const sState before = Now();
                ASSERT_NO_FATAL_FAILURE(Run(command));
                ASSERT_NE(Csv(), before.csv) << "the command did nothing";
                const std::vector<cPObjPoint *> bars = TopBars();
                ASSERT_FALSE(bars.empty()) << "no bar line";
                cPObjPoint *bar = bars.front();
                switch (between.what) {
                case eBetween::kSave: ASSERT_EQ(Command(kCmdSave), RC_OK); break;
                case eBetween::kSaveAs:
                    gOpSys->SetScriptedFileAnswers({folder + u"kept as.pmr"});
                    ASSERT_EQ(Command(kCmdSaveAs), RC_OK);
                    break;
                case eBetween::kTextForm:
                    gOpSys->SetScriptedFileAnswers({folder + u"kept.txt"});
                    ASSERT_EQ(Command(kCmdExportAscii), RC_OK);
                    break;
                case eBetween::kBlockCopied:
                    MarkOver(200, 280);
                    Key(3);
                    break;
                case eBetween::kRemoveBlocks: ASSERT_EQ(Command(kCmdRemoveBlocks), RC_OK); break;
                case eBetween::kBarLineClicked:
                    ClickOn(bar);
                    break;
                case eBetween::kNoteClicked: ClickOn(halves.front()); break;
                }
                Paint();
                EXPECT_TRUE(Enabled(kCmdUndo)) << "Edit > Undo is greyed";
                Key(kKeyUndo);
                ExpectNow(before, "after one Ctrl+Z");
                EXPECT_EQ(UndoRecords(), records) << "the steps before the command";
            }
}

// ---- A click that selects ------------------------------------------------------------

// A note deleted, then another symbol clicked to select it: one Ctrl+Z
// gives the note back.  The click was a step of its own, which the first
// Ctrl+Z took back without anything to see.
TEST_F(UndoKept, AClickThatSelectsIsNoStepAndOneCtrlZGivesTheDeletionBack) {
    enum eClicked { kHalf, kChord, kSharp, kBeamed, kTied, kBar, kRest, kHalfTwice };
    const struct {
        const char *name;
        eClicked what;
    } clicked[] = {{"a note", kHalf},          {"a note of a chord", kChord},   {"a sharp", kSharp},
                   {"a beamed eighth", kBeamed}, {"a tied note", kTied},        {"a bar line", kBar},
                   {"a rest", kRest},           {"a note clicked twice", kHalfTwice}};
    for (const eHolder holder : kHolders)
        for (const auto &c : clicked) {
            SCOPED_TRACE(std::string(c.name) + " clicked on " + HolderName(holder));
            ASSERT_NO_FATAL_FAILURE(Build(holder));
            cPObjPoint *rest = Put(lines.front(), Rest14::kClassId, 360, 4);
            cPObjPoint *doomed = Put(lines.front(), Note14::kClassId, 400, 5);
            ASSERT_NE(rest, nullptr);
            ASSERT_NE(doomed, nullptr);
            cPObjPoint *sharp = top[0]->FindOwner(0, 0);
            ASSERT_NE(sharp, nullptr);
            ASSERT_FALSE(sharp->GetTypeFlags(0) & kTypeStaff) << "the note holds no sharp";
            ASSERT_FALSE(TopBars().empty());
            cPObjPoint *targets[] = {halves.front(), top[1], sharp, top[2], top[5], TopBars().front(), rest,
                                     halves.front()};
            ClickOn(doomed);
            const sState before = Now();
            const int32_t records = UndoRecords();
            ASSERT_EQ(Command(kCmdDelete), RC_OK);
            ASSERT_NE(Csv(), before.csv) << "nothing was deleted";
            ClickOn(targets[c.what]);
            if (c.what == kHalfTwice) Click(halves.front()->GetX(), halves.front()->GetY());
            EXPECT_EQ(UndoRecords(), records + 1) << "the click left a step";
            Key(kKeyUndo);
            ExpectNow(before, "after one Ctrl+Z");
        }
}

// ---- A system cut whole ---------------------------------------------------------------

// What a system's measure holds besides its notes, on every staff.
enum class eHeld { kNotesAlone, kTieInside, kTieOut, kTieIn, kTiedHighNotes, kBeam, kTuplet, kGrace,
                   kLyrics, kDrums, kAccidentals };
const struct {
    const char *name;
    eHeld what;
} kHeld[] = {
    {"notes alone", eHeld::kNotesAlone},
    {"a tie inside the block", eHeld::kTieInside},
    {"a tie out of the block", eHeld::kTieOut},
    {"a tie into the block", eHeld::kTieIn},
    {"a tie over notes high above the staff", eHeld::kTiedHighNotes},
    {"beamed eighths", eHeld::kBeam},
    {"a triplet", eHeld::kTuplet},
    {"a grace note", eHeld::kGrace},
    {"lyrics", eHeld::kLyrics},
    {"drums on the lower staff, one below the block", eHeld::kDrums},
    {"a sharp, a flat and a natural", eHeld::kAccidentals},
};

// A system of two staffs; in measure 1 of each (to x 190) quarters at 30
// and 70 on the same step, eighths at 110, 135 and 160, in measure 2 a
// quarter at 215 and a half at 250; what the case adds.  A block over the
// whole system's measure 1 (measure 2 where the tie goes into it) cut
// with Ctrl+X is done:
// nothing says it was not, and no note or rest the block took stays on
// any staff.  Then a save, a click or another block, and one Ctrl+Z gives
// the system back as it stood, to the size of each accidental in the text
// form.  The cut walked each staff's list from the first symbol taken and
// stopped at the first one outside the block: a drum below the block
// stopped it, and the rest of the staff was copied but not cut, which the
// guard took back.
TEST_F(UndoKept, ASystemCutWholeIsDoneWhateverItsMeasuresHoldAndCtrlZGivesItBack) {
    // What comes between the cut and Ctrl+Z goes round the cases.
    const eBetween kSteps[] = {eBetween::kSave, eBetween::kNoteClicked, eBetween::kBlockCopied};
    for (size_t k = 0; k < std::size(kHeld); ++k) {
        const auto &held = kHeld[k];
        const eBetween between = kSteps[k % std::size(kSteps)];
        SCOPED_TRACE(std::string(held.name) + ", then " +
                     (between == eBetween::kSave ? "a save" : between == eBetween::kNoteClicked ? "a click"
                                                                                              : "another block"));
        Fresh();
        Place(cMObjBrace::kClassId, staff->GetX() + 40, staff->GetBounds()->Bottom() + 60);
        lines = SystemStaffs();
        ASSERT_EQ(lines.size(), 2u) << "no system";
        if (held.what == eHeld::kDrums) {
            auto *drums = dynamic_cast<StaffObject *>(lines.back());
            ASSERT_NE(drums, nullptr);
            auto *part = new cStaffBase::sTemplate(u"Drums");
            part->channel = 9;
            gStaffTemplates->Append(part);
            drums->SetTemplateIndex(uint16_t(gStaffTemplates->Count() - 1));
            drums->SetStartClef(drums->ClefForPart(ClefG::kClassId));
        }
        std::vector<std::vector<cPObjPoint *>> notes;
        for (cStaffBase *on : lines) {
            std::vector<cPObjPoint *> n;
            // Tied high notes stand three spaces above the top staff, in
            // the room a block keeps over it; a drum stands far below the
            // lower staff, beyond that room, after the first note the block
            // takes.
            const bool top = on == lines.front(), bottomStaff = on == lines.back();
            const int32_t firstStep = held.what == eHeld::kTiedHighNotes && top ? -6 : 5;
            int32_t secondStep = firstStep;
            if (held.what == eHeld::kDrums && bottomStaff) secondStep = 24;
            n.push_back(Put(on, Note14::kClassId, 30, firstStep));
            n.push_back(Put(on, Note14::kClassId, 70, secondStep));
            for (const int32_t dx : {110, 135, 160}) n.push_back(Put(on, Note18::kClassId, dx, 3 + dx % 4));
            Put(on, Bar::kClassId, 190, 4);
            n.push_back(Put(on, Note14::kClassId, 215, 3));
            n.push_back(Put(on, Note12::kClassId, 250, 4));
            Put(on, Bar::kClassId, 300, 4);
            for (cPObjPoint *note : n) ASSERT_NE(note, nullptr);
            notes.push_back(n);
        }
        test::cScoreHand hand(*score, *win);
        for (std::vector<cPObjPoint *> &n : notes) {
            switch (held.what) {
            case eHeld::kTieInside:
            case eHeld::kTiedHighNotes: hand.Drag(cTieBeg::kClassId, {n[0], n[1]}); break;
            case eHeld::kTieOut:
            case eHeld::kTieIn: hand.Drag(cTieBeg::kClassId, {n[4], n[5]}); break;
            case eHeld::kBeam: hand.Drag(cBeam::kClassId, {n[2], n[3], n[4]}); break;
            case eHeld::kTuplet: hand.Drag(cTupletBeg::kClassId, {n[2], n[3], n[4]}); break;
            case eHeld::kGrace: hand.ClickOn(cGraceNote::kClassId, n[1]); break;
            case eHeld::kAccidentals:
                for (const auto &[tool, note] : {std::pair{AccidSharpObject::kClassId, n[0]},
                                                 std::pair{AccidFlatObject::kClassId, n[2]},
                                                 std::pair{AccidNaturalObject::kClassId, n[3]}})
                    ASSERT_NE(Place(tool, note->GetX() + 2, note->GetY()), nullptr);
                break;
            default: break;
            }
            Deselect();
        }
        if (held.what == eHeld::kLyrics) score->EnterLyrics(u"a b c d e f g\nla li lo lu le lay low");
        // Opened again, the lists stand in the order a reading gives
        // them, which Ctrl+Z's reading back gives too.
        ASSERT_EQ(win->SaveScore((folder + u"system.pmr").c_str()), RC_OK);
        ASSERT_NO_FATAL_FAILURE(OpenAgain(folder + u"system.pmr"));
        lines = SystemStaffs(true);
        ASSERT_EQ(lines.size(), 2u);
        const std::string csv = Csv(), text = SymbolsText();
        const int32_t topY = lines.front()->GetY() - 5;
        const int32_t left = lines.front()->GetContentLeft();
        const int32_t bottom = lines.back()->GetY() + 5 * lines.back()->LineSpacing();
        const int32_t from = held.what == eHeld::kTieIn ? 200 : 10, to = held.what == eHeld::kTieIn ? 290 : 180;
        MarkBlock(left + from, topY, left + to, bottom);
        ASSERT_NE(EditSession().blockMark, nullptr) << "no block was marked";
        ASSERT_GE(EditSession().blockMark->GetChildCount(), 2) << "the block covers the system's staffs";
        {
            test::LogCapture log("system_cut");
            Key(24);
            EXPECT_EQ(test::Occurrences(log.Text(), "Box: Music kept:"), 0u) << "the cut was taken back";
        }
        ASSERT_NE(Csv(), csv) << "nothing was cut";
        for (cStaffBase *on : lines)
            for (uint16_t i = 0; i < on->GetChildSlots(); ++i) {
                cPObjPoint *c = on->GetChild(i);
                if (!c || !(c->GetTypeFlags(0) & (kTypeNote | kTypeRest)) || c->GetY() < topY || c->GetY() > bottom)
                    continue;
                EXPECT_FALSE(c->GetX() > left + from && c->GetX() < left + to)
                    << NarrowAscii(c->GetTypeName()) << " at " << c->GetX() - left << " was copied but not cut";
            }
        switch (between) {
        case eBetween::kSave:
            gOpSys->SetScriptedFileAnswers({folder + u"cut.pmr"});
            ASSERT_EQ(Command(kCmdSaveAs), RC_OK);
            break;
        case eBetween::kNoteClicked: {
            // A note the block left: the first of the top staff, or its last.
            cPObjPoint *kept = nullptr;
            for (uint16_t i = 0; i < lines.front()->GetChildSlots(); ++i)
                if (cPObjPoint *c = lines.front()->GetChild(i); c && (c->GetTypeFlags(0) & kTypeNote))
                    if (!kept || held.what != eHeld::kTieIn) kept = c;
            ASSERT_NE(kept, nullptr);
            ClickOn(kept);
            break;
        }
        default:
            MarkBlock(left + 240, topY, left + 290, bottom);
            Key(3);
            break;
        }
        Key(kKeyUndo);
        EXPECT_EQ(Csv(), csv) << "after one Ctrl+Z";
        // The cut's mark is current again; the score holds it no longer
        // once it is ended.
        ASSERT_EQ(Command(kCmdRemoveBlocks), RC_OK);
        EXPECT_EQ(Tree(SymbolsText()), Tree(text)) << "after one Ctrl+Z";
    }
}

// ---- The steps before ------------------------------------------------------------------

// A note placed, dragged or deleted; then a cut, a paste or a bar line's
// drag in Resize All that sends a measure on to the next line.  One Ctrl+Z
// takes the command back, the next the step before it.  The command had
// emptied the list: the step before was gone.
TEST_F(UndoKept, TheStepBeforeACutPasteOrMeasureMovedComesBackWithTheNextCtrlZ) {
    enum class eStep { kPlaced, kDragged, kDeleted };
    const struct {
        const char *name;
        eStep what;
    } steps[] = {{"a note placed", eStep::kPlaced}, {"a note dragged", eStep::kDragged},
                 {"a note deleted", eStep::kDeleted}};
    enum class eLater { kCut, kPaste, kMeasurePushedOn };
    const struct {
        const char *name;
        eLater what;
    } laters[] = {{"Ctrl+X", eLater::kCut}, {"Ctrl+V", eLater::kPaste},
                  {"the last bar line dragged past the end", eLater::kMeasurePushedOn}};
    for (const eHolder holder : kHolders)
        for (const auto &step : steps)
            for (const auto &later : laters) {
                // On a system the drag past the end stretches the measures
                // and sends none on: that drag is a step of its own kind.
                if (holder == eHolder::kSystem && later.what == eLater::kMeasurePushedOn) continue;
                SCOPED_TRACE(std::string(step.name) + ", then " + later.name + " on " + HolderName(holder));
                ASSERT_NO_FATAL_FAILURE(Build(holder));
                const sState built = Now();
                cPObjPoint *half = halves.front();
                switch (step.what) {
                case eStep::kPlaced: Put(lines.front(), Note14::kClassId, 285, 6); break;
                case eStep::kDragged:
                    // Selected, then in Edit > Resize pressed again and
                    // dragged a line up: another pitch.
                    ClickOn(half);
                    ASSERT_EQ(Command(kCmdResize), RC_OK);
                    Drag(half->GetX(), half->GetY(), half->GetX(), half->GetY() - lines.front()->LineSpacing());
                    Deselect();
                    break;
                case eStep::kDeleted:
                    ClickOn(half);
                    ASSERT_EQ(Command(kCmdDelete), RC_OK);
                    break;
                }
                const sState stepped = Now();
                ASSERT_NE(stepped.symbols, built.symbols) << "the step did nothing";
                switch (later.what) {
                case eLater::kCut: ASSERT_NO_FATAL_FAILURE(Run(eCommand::kCut)); break;
                case eLater::kPaste: ASSERT_NO_FATAL_FAILURE(Run(eCommand::kPaste)); break;
                case eLater::kMeasurePushedOn: {
                    ASSERT_FALSE(TopBars().empty());
                    cPObjPoint *last = TopBars().back();
                    DragBar(last, lines.front()->GetRight() - last->GetX() + 300, eBarDrag::kResizeAll);
                    break;
                }
                }
                ASSERT_NE(Symbols(), stepped.symbols) << "the command did nothing";
                Key(kKeyUndo);
                ExpectNow(stepped, "after the first Ctrl+Z");
                Key(kKeyUndo);
                ExpectNow(built, "after the second Ctrl+Z");
            }
}

// ---- A Shift + drag inside a block --------------------------------------------------------

// A block over measure 1; a Shift + drag pressed inside it, anywhere, marks
// a new block from there and moves no music; that block cut and Ctrl+Z
// pressed again and again gives back the score as it was opened and takes
// nothing further.  The drag carried the block with its music onto the next
// measure, and the Ctrl+Z after the cut took every note away.
TEST_F(UndoKept, AShiftDragInsideABlockMarksANewBlockAndCtrlZNeverTakesTheOpenedMusic) {
    enum ePress { kLeftEdge, kBetweenNotes, kFarCorner, kOnANote };
    const struct {
        const char *name;
        ePress where;
    } presses[] = {{"by its left edge", kLeftEdge},
                   {"between its notes", kBetweenNotes},
                   {"by its far corner", kFarCorner},
                   {"on a note inside it", kOnANote}};
    for (const eHolder holder : kHolders)
        for (const auto &press : presses) {
            SCOPED_TRACE(std::string("pressed ") + press.name + " on " + HolderName(holder));
            ASSERT_NO_FATAL_FAILURE(Build(holder));
            ASSERT_NO_FATAL_FAILURE(OpenAgain(folder + u"kept.pmr"));
            ASSERT_EQ(UndoRecords(), 0);
            lines.clear();
            if (holder == eHolder::kSystem) {
                for (uint16_t i = 0; i < score->GetChildSlots(); ++i)
                    if (auto *brace = dynamic_cast<cMObjBrace *>(score->GetChild(i)))
                        for (uint16_t k = 0; k < brace->GetChildSlots(); ++k)
                            if (auto *s = dynamic_cast<cStaffBase *>(brace->GetChild(k))) lines.push_back(s);
                ASSERT_GE(lines.size(), 2u);
            } else {
                lines.push_back(staff);
            }
            const sState opened = Now();
            const int32_t left = lines.front()->GetContentLeft(), topY = lines.front()->GetY();
            const int32_t bottom = lines.back()->GetY() + 4 * lines.back()->LineSpacing();
            Deselect();
            ShiftDrag(left + 10, topY - 5, left + 180, bottom + 5);
            ASSERT_NE(EditSession().blockMark, nullptr) << "no block";
            cPObjPoint *first = lines.front()->FirstChildOfKind(0, kTypeNote);
            ASSERT_NE(first, nullptr);
            int32_t px = 0, py = 0;
            switch (press.where) {
            case kLeftEdge: px = left + 12, py = topY - 3; break;
            case kBetweenNotes: px = left + 90, py = topY + lines.front()->LineSpacing(); break;
            case kFarCorner: px = left + 178, py = bottom + 4; break;
            case kOnANote: px = first->GetX(), py = first->GetY(); break;
            }
            ShiftDrag(px, py, left + 290, bottom + 5);
            ExpectNow(opened, "after the Shift + drag");
            ASSERT_NE(EditSession().blockMark, nullptr) << "no block";
            EXPECT_NEAR(EditSession().blockMark->GetX(), px, 3) << "the block does not start at the press";
            EXPECT_EQ(BlockMarks(), 1) << "the first block stays beside the new one";
            Key(24);
            ASSERT_NE(Csv(), opened.csv) << "the new block cut nothing";
            for (int32_t i = 0; i < 6; ++i) {
                Key(kKeyUndo);
                ExpectNow(opened, ("after Ctrl+Z number " + std::to_string(i + 1)).c_str());
            }
            EXPECT_EQ(UndoRecords(), 0);
        }
}

}  // namespace undo_kept
