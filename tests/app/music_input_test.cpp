// Score input in the score window: clicks place the palette's tool (the
// block tool while Shift is held), moves drag and show the position, the
// release ends the edit, a right click with the left button held deletes
// the held symbol, keys copy, cut and paste blocks or go to the score, and
// the right-click popup "ObjectRBtn" with its staff and brace items.  What
// the clicks make is read back as the CSV export lists it.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/menu_commands.h"
#include "document/block_mark.h"
#include "document/undo_list.h"
#include "notation/palette.h"
#include "notation/symbol_classes.h"
#include "platform/key_names.h"
#include "staves/staff.h"
#include "tests/app/music_input_fixture.h"
#if !defined(_WIN32)
#include "tests/support/dialog_script.h"
#endif
#include "ui/menu_item.h"

namespace {

using test::cPopupFrame;
using test::kBlockId;
using test::kQuarterId;
using test::kWindowBit;
using test::MusicInputTest;
using test::PosText;
using test::S;
using test::sItem;
using test::sNote;

const std::vector<sNote> kThreeNotes = {{0, 0, 0, 480}, {5, 2, 480, 480}, {10, 4, 960, 480}};

// The ending tool clicked on a staff without a bar line places nothing,
// and the status bar says why until the next click; clicked on the bar line
// at the staff's middle line, it places the ending on that bar line, as a
// click just above the staff does.
TEST_F(MusicInputTest, TheEndingToolPlacesTheEndingOnTheBarLineClickedAndElsewhereSaysWhyNot) {
    constexpr int16_t kEndingId = RepeatEnding12::kClassId;
    auto endings = [&] {
        int n = 0;
        for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
            if (auto *bar = dynamic_cast<cPObjOwnBase *>(staff->GetChild(i)))
                n += bar->CountOfKind(kEndingId, 0);
        return n;
    };
    UseTool(kEndingId);
    Click(StaffX(150), StaffY(4));
    EXPECT_EQ(endings(), 0);
    EXPECT_EQ(frame->Part(0), u"An ending goes on a bar line of a staff");
    // The note stays while the pointer moves on.
    MoveTo(StaffX(160), StaffY(5), false);
    EXPECT_EQ(frame->Part(0), u"An ending goes on a bar line of a staff");

    UseTool(Bar::kClassId);
    Click(StaffX(150), StaffY(4));
    cPObjPoint *bar = staff->FirstChildOfKind(0, kTypeBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(frame->Part(0).substr(0, 5), u"Edit:") << "the next click takes the note away";
    const int32_t barX = bar->GetX();
    UseTool(kEndingId);
    Click(barX, StaffY(4));
    EXPECT_EQ(dynamic_cast<cPObjOwnBase *>(bar)->CountOfKind(kEndingId, 0), 1);
    EXPECT_EQ(endings(), 1);
    EXPECT_EQ(bar->GetX(), barX) << "the bar line stays";
    EXPECT_EQ(frame->Part(0).substr(0, 5), u"Edit:");
}

TEST_F(MusicInputTest, ClicksWithTheQuarterNoteToolPlaceNotesAtThePointsPitches) {
    ASSERT_TRUE(Notes().empty());
    const int32_t undoBefore = UndoRecords();
    ClickThreeNotes();
    EXPECT_EQ(Notes(), kThreeNotes);
    EXPECT_GT(UndoRecords(), undoBefore) << "the placing can be undone";
    ASSERT_NE(EditSession().selected, nullptr) << "the last note placed is selected";
    EXPECT_EQ(EditSession().selected->GetTypeId(), kQuarterId);
    EXPECT_EQ(EditSession().hover, nullptr) << "the release ends the edit";
    EXPECT_EQ(frame->Part(0).substr(0, 5), u"Edit:") << "the release writes the status";
}

// A quarter clicked onto a placed quarter is a note of its own in that
// column, no chord yet; Format > Chords makes the column's notes one chord
// that plays both at once.
TEST_F(MusicInputTest, ANoteClickedOntoAPlacedNoteStandsBesideItUntilFormatChordsJoinsThem) {
    UseTool(kQuarterId);
    Click(StaffX(100), StaffY(8));
    cPObjPoint *placed = EditSession().selected;
    ASSERT_NE(placed, nullptr);
    Click(placed->GetX(), StaffY(4));
    cPObjPoint *added = EditSession().selected;
    ASSERT_NE(added, nullptr);
    ASSERT_NE(added, placed);
    EXPECT_EQ(added->FindOwner(0, 0), staff);
    EXPECT_EQ(placed->FindOwner(0, 0), staff);
    EXPECT_EQ(staff->CountOfKind(NoteChordObject::kClassId, 0), 0);

    EditSession().selected = EditSession().focus = nullptr;
    ASSERT_EQ(Command(kCmdFormatChords), RC_OK);
    cPObjOwnBase *chord = placed->FindOwner(NoteChordObject::kClassId, 0);
    ASSERT_NE(chord, nullptr);
    EXPECT_EQ(added->FindOwner(NoteChordObject::kClassId, 0), chord);
    const std::vector<sNote> notes = Notes();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].start, notes[1].start);
    EXPECT_EQ(notes[0].duration, 480);
    EXPECT_EQ(notes[1].duration, 480);
}

TEST_F(MusicInputTest, WithoutAToolAClickPicksAndADragMovesTheNote) {
    ClickThreeNotes();
    host.tool.reset();
    const uint32_t symbols = score->CountDescendants();
    // On empty paper nothing is placed.
    Click(StaffX(100), StaffY(-12));
    EXPECT_EQ(score->CountDescendants(), symbols);
    EXPECT_EQ(Notes(), kThreeNotes);

    // The D, grabbed by its left half, is dragged past the E: it now
    // comes last, and the status shows where the mouse is.
    Drag(StaffX(140), StaffY(9), StaffX(210), StaffY(9));
    EXPECT_EQ(score->CountDescendants(), symbols);
    const std::vector<sNote> moved = {{0, 0, 0, 480}, {10, 4, 480, 480}, {5, 2, 960, 480}};
    EXPECT_EQ(Notes(), moved);
    EXPECT_EQ(frame->Part(1), PosText(StaffX(210), StaffY(9)));
    // Ctrl+Z puts it back where it was, and back between the C and the E.
    cPObjPoint *d = EditSession().selected;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetX(), StaffX(210));
    Undo();
    EXPECT_EQ(d->GetX(), StaffX(140));
    EXPECT_EQ(d->GetY(), StaffY(9));
    EXPECT_EQ(Notes(), kThreeNotes);
}

// The exports walk the staff's symbols in their order, which the end of a
// drag re-sorts: Ctrl+Z gives back the order the staff had, and so the same
// CSV and ASCII exports as before the drag.
TEST_F(MusicInputTest, UndoingADragGivesBackTheStaffsOrderAndTheSameExports) {
    struct sCase {
        const char *name;
        int32_t fromX, toX, halfLines;
        std::vector<int32_t> pitchesAfterDrag;
    };
    const sCase cases[] = {
        {"the D past the E", 140, 210, 9, {0, 10, 5}},
        {"the E before the C", 180, 70, 8, {10, 0, 5}},
        {"the C past both", 100, 230, 10, {5, 10, 0}},
    };
    ClickThreeNotes();
    host.tool.reset();
    const std::vector<cPObjPoint *> order = StaffOrder();
    const std::string text = TextExport();
    ASSERT_NE(text.find("[file]"), std::string::npos) << text;
    ASSERT_EQ(Notes(), kThreeNotes);
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.name);
        Drag(StaffX(c.fromX), StaffY(c.halfLines), StaffX(c.toX), StaffY(c.halfLines));
        std::vector<int32_t> pitches;
        for (const sNote &n : Notes()) pitches.push_back(n.pitch);
        ASSERT_EQ(pitches, c.pitchesAfterDrag) << "the drag reorders the staff";
        EXPECT_NE(TextExport(), text) << "the text shows the drag";
        Undo();
        EXPECT_EQ(StaffOrder(), order);
        EXPECT_EQ(Notes(), kThreeNotes);
        EXPECT_EQ(TextExport(), text);
    }
}

TEST_F(MusicInputTest, ARightClickWhileTheLeftButtonHoldsANoteDeletesItUndoably) {
    ClickThreeNotes();
    host.tool.reset();
    LeftDown(StaffX(140), StaffY(9));
    ASSERT_NE(EditSession().hover, nullptr);
    RightDown(StaffX(140), StaffY(9), true);
    EXPECT_EQ(popupFrame->shown, 0) << "no popup";
    // The rest of the drag and the release leave the deleted note alone.
    MoveTo(StaffX(150), StaffY(6));
    LeftUp(StaffX(150), StaffY(6));
    const std::vector<sNote> twoNotes = {{0, 0, 0, 480}, {10, 4, 480, 480}};
    EXPECT_EQ(Notes(), twoNotes);
    Undo();
    EXPECT_EQ(Notes(), kThreeNotes);

    // A note just placed and still held goes the same way.
    UseTool(kQuarterId);
    LeftDown(StaffX(220), StaffY(7));
    RightDown(StaffX(220), StaffY(7), true);
    LeftUp(StaffX(220), StaffY(7));
    EXPECT_EQ(Notes(), kThreeNotes);
}

// The CSV list plays from the selected symbol: with the last placed note
// selected it lists that note alone, after Edit > Deselect the whole score.
TEST_F(MusicInputTest, DeselectLeavesNothingSelectedSoTheListCoversTheScore) {
    auto listedNotes = [this] {
        const std::u16string path = folder + u"as_is" + FormatInt(++exports) + u".csv";
        gOpSys->SetScriptedFileAnswers({path});
        win->OnExportCsv();
        return test::SplitLines(test::ReadFileBytes(path)).size() - 2;
    };
    ClickThreeNotes();
    ASSERT_NE(EditSession().selected, nullptr);
    EXPECT_EQ(listedNotes(), 1u);
    win->SetRightClicked(staff);
    Paint();
    EXPECT_TRUE(Enabled(kCmdDeselect));

    EXPECT_EQ(Command(kCmdDeselect), RC_OK);
    EXPECT_EQ(EditSession().selected, nullptr);
    EXPECT_EQ(EditSession().focus, nullptr);
    EXPECT_EQ(EditSession().hover, nullptr);
    EXPECT_EQ(win->GetRightClicked(), nullptr);
    EXPECT_EQ(listedNotes(), 3u);
    EXPECT_EQ(Notes(), kThreeNotes) << "the notes stay";
    Paint();
    EXPECT_FALSE(Enabled(kCmdDeselect));
    // With nothing selected, and as the popup's copy of the item, it only
    // forgets the right click.
    win->SetRightClicked(staff);
    EXPECT_EQ(Command(kCmdDeselect | kWindowBit), RC_OK);
    EXPECT_EQ(EditSession().selected, nullptr);
    EXPECT_EQ(win->GetRightClicked(), nullptr);
}

TEST_F(MusicInputTest, UndoThatEmptiesTheListGreysEditUndoAtOnce) {
    ClickThreeNotes();
    Paint();
    EXPECT_TRUE(Enabled(kCmdUndo));
    for (int32_t guard = 0; UndoRecords() > 1 && guard < 50; ++guard) {
        Undo();
        EXPECT_TRUE(Enabled(kCmdUndo)) << "records are left";
    }
    ASSERT_EQ(UndoRecords(), 1);
    Undo();
    EXPECT_FALSE(Enabled(kCmdUndo));
    EXPECT_TRUE(Notes().empty());
    // With the special-key flag the code is the same and the path too.
    Paint();
    Key(kKeyUndo, KEY_SPECIAL);
    EXPECT_FALSE(Enabled(kCmdUndo));
}

TEST_F(MusicInputTest, ShiftDragMakesABlockThatTheKeysCopyPasteAndCut) {
    // C5, B4 and A4: a block spans the staff's height, so these lie in it.
    UseTool(kQuarterId);
    Click(StaffX(100), StaffY(3));
    Click(StaffX(140), StaffY(4));
    Click(StaffX(180), StaffY(5));
    const std::vector<sNote> placed = {{35, 12, 0, 480}, {30, 11, 480, 480}, {25, 9, 960, 480}};
    ASSERT_EQ(Notes(), placed);

    // Shift: the block tool whatever tool is current; nothing is placed.
    gOpSys->SetTestModifiers(cOpSysBase::kTestShift);
    LeftDown(StaffX(80), StaffY(-2));
    ASSERT_NE(EditSession().hover, nullptr);
    EXPECT_EQ(EditSession().hover->GetTypeId(), kBlockId);
    MoveTo(StaffX(120), StaffY(4));
    MoveTo(StaffX(160), StaffY(12));
    LeftUp(StaffX(160), StaffY(12));
    gOpSys->SetTestModifiers(0);
    ASSERT_NE(EditSession().blockMark, nullptr);
    EXPECT_EQ(Notes(), placed);

    // With the special-key flag, 3 and 22 are cursor keys for the score.
    Key(3, KEY_SPECIAL);
    EXPECT_EQ(gBlockClipboard, nullptr);
    Key(22, KEY_SPECIAL);
    EXPECT_EQ(Notes(), placed);

    // Ctrl+C copies the C and the B, and Edit > Paste is offered at once;
    // Ctrl+V adds copies where the mark starts.
    EXPECT_FALSE(Enabled(kCmdPaste));
    Key(3);
    ASSERT_NE(gBlockClipboard, nullptr);
    EXPECT_TRUE(Enabled(kCmdPaste));
    EXPECT_EQ(gBlockClipboard->GetChildCount(), 2);
    const int32_t before = score->CountDescendants();
    Key(22);
    // The copies go in where the mark starts, and the notes they were
    // taken from move on after them.
    EXPECT_EQ(score->CountDescendants(), before + 2);
    const std::vector<sNote> pasted = {
        {35, 12, 0, 480}, {30, 11, 480, 480}, {35, 12, 960, 480}, {30, 11, 1440, 480}, {25, 9, 1920, 480}};
    EXPECT_EQ(Notes(), pasted);

    // Ctrl+X takes everything the mark covers out, the copies; the notes
    // placed are left.
    Key(24);
    EXPECT_EQ(Notes(), placed);
}

// Ctrl+Z right after Ctrl+V takes every pasted symbol out in one step and
// leaves the rest of the score and the block as they were; a second paste
// is undone on its own, newest first.
TEST_F(MusicInputTest, CtrlZAfterAPasteTakesThePastedSymbolsOutAgain) {
    const std::vector<sNote> placed = {{35, 12, 0, 480}, {30, 11, 480, 480}, {25, 9, 960, 480}};
    MarkTheFirstTwoOfThree();
    ASSERT_EQ(Notes(), placed);
    ASSERT_NE(EditSession().blockMark, nullptr);
    const int32_t markX = EditSession().blockMark->GetX(), markY = EditSession().blockMark->GetY();
    const int32_t markWidth = EditSession().blockMark->GetSizeWidth();
    Key(3);
    ASSERT_NE(gBlockClipboard, nullptr);
    ASSERT_EQ(gBlockClipboard->GetChildCount(), 2);
    const uint32_t symbols = score->CountDescendants();

    const int32_t undoBefore = UndoRecords();
    Key(22);
    ASSERT_EQ(score->CountDescendants(), symbols + 2);
    EXPECT_EQ(UndoRecords(), undoBefore + 1) << "the paste is one step";
    Key(kKeyUndo);
    EXPECT_EQ(score->CountDescendants(), symbols);
    EXPECT_EQ(Notes(), placed);
    EXPECT_EQ(UndoRecords(), undoBefore);
    ASSERT_NE(EditSession().blockMark, nullptr);
    EXPECT_EQ(EditSession().blockMark->GetX(), markX);
    EXPECT_EQ(EditSession().blockMark->GetY(), markY);
    EXPECT_EQ(EditSession().blockMark->GetSizeWidth(), markWidth);

    // The block still covers the C and the B: copied again, they are two
    // (nothing of the clones is left in it).
    Key(3);
    ASSERT_NE(gBlockClipboard, nullptr);
    EXPECT_EQ(gBlockClipboard->GetChildCount(), 2);

    // Two pastes, two steps.
    Key(22);
    Key(22);
    ASSERT_EQ(score->CountDescendants(), symbols + 4);
    Key(kKeyUndo);
    EXPECT_EQ(score->CountDescendants(), symbols + 2);
    // The first paste's copies, then the notes placed.
    const std::vector<sNote> pastedOnce = {
        {35, 12, 0, 480}, {30, 11, 480, 480}, {35, 12, 960, 480}, {30, 11, 1440, 480}, {25, 9, 1920, 480}};
    EXPECT_EQ(Notes(), pastedOnce);
    Key(kKeyUndo);
    EXPECT_EQ(Notes(), placed);
}

// A pasted block cut again: Ctrl+Z gives back the score as the cut found
// it, the pasted copies with it; the next Ctrl+Z takes the paste back, and
// the three after it the three notes, one each.  The cut had emptied the
// list: the paste and the notes could no longer be taken back.
TEST_F(MusicInputTest, CuttingAPastedBlockKeepsTheStepsBeforeIt) {
    const std::vector<sNote> placed = {{35, 12, 0, 480}, {30, 11, 480, 480}, {25, 9, 960, 480}};
    MarkTheFirstTwoOfThree();
    ASSERT_NE(EditSession().blockMark, nullptr);
    const uint32_t marked = score->CountDescendants();
    Key(3);
    const int32_t undoBefore = UndoRecords();
    EXPECT_EQ(undoBefore, 3) << "a note a step; marking the block is none";
    Key(22);
    ASSERT_EQ(UndoRecords(), undoBefore + 1);
    const uint32_t pasted = score->CountDescendants();
    const std::vector<sNote> copiesFirst = Notes();
    ASSERT_EQ(copiesFirst.size(), 5u) << "the copies, then the notes placed";
    Key(24);
    ASSERT_EQ(Notes(), placed);
    Key(kKeyUndo);
    EXPECT_EQ(Notes(), copiesFirst);
    EXPECT_EQ(score->CountDescendants(), pasted);
    EXPECT_EQ(UndoRecords(), undoBefore + 1);
    Key(kKeyUndo);
    EXPECT_EQ(score->CountDescendants(), marked) << "the paste is taken back";
    EXPECT_EQ(Notes(), placed);
    for (size_t i = placed.size(); i-- > 0;) {
        Key(kKeyUndo);
        EXPECT_EQ(Notes(), std::vector<sNote>(placed.begin(), placed.begin() + std::ptrdiff_t(i)));
    }
    EXPECT_EQ(UndoRecords(), 0);
}

TEST_F(MusicInputTest, ABlockOverAStaffTakesTheNotesOnEveryLineAndTheSpacesBeyond) {
    // G5 in the space above the top line, the five lines F5 to E4, D4 in the
    // space below the bottom line.
    UseTool(kQuarterId);
    const int32_t halfLines[] = {-1, 0, 2, 4, 6, 8, 9};
    int32_t x = 100;
    for (int32_t h : halfLines) {
        Click(StaffX(x), StaffY(h));
        x += 40;
    }
    const std::vector<sNote> placed = Notes();
    ASSERT_EQ(placed.size(), std::size(halfLines));

    // The block is dragged over the middle of the staff only: it takes the
    // staff's whole height all the same.
    gOpSys->SetTestModifiers(cOpSysBase::kTestShift);
    LeftDown(StaffX(80), StaffY(3));
    MoveTo(StaffX(200), StaffY(4));
    MoveTo(StaffX(x), StaffY(5));
    LeftUp(StaffX(x), StaffY(5));
    gOpSys->SetTestModifiers(0);
    ASSERT_NE(EditSession().blockMark, nullptr);
    EXPECT_LE(EditSession().blockMark->GetY(), staff->GetTop() - 1);
    EXPECT_GE(EditSession().blockMark->GetY() + EditSession().blockMark->GetSizeHeight() - 1, staff->GetBottom() + 1);

    Key(3);
    ASSERT_NE(gBlockClipboard, nullptr);
    EXPECT_EQ(gBlockClipboard->GetChildCount(), std::size(halfLines));
    Key(24);
    EXPECT_TRUE(Notes().empty());
    Key(22);
    EXPECT_EQ(Notes(), placed);
}

TEST_F(MusicInputTest, TheBlockKeysWithoutABlockChangeNothing) {
    ClickThreeNotes();
    ASSERT_EQ(EditSession().blockMark, nullptr);
    for (uint16_t key : {3, 22, 24}) Key(key);
    EXPECT_EQ(gBlockClipboard, nullptr);
    EXPECT_EQ(Notes(), kThreeNotes);
}

TEST_F(MusicInputTest, WhileBusyTheMouseOnlyMovesThePosition) {
    UseTool(kQuarterId);
    const uint32_t before = score->CountDescendants();
    const int32_t undoBefore = UndoRecords();
    win->SetBusy(true);
    LeftDown(StaffX(100), StaffY(10));
    MoveTo(StaffX(105), StaffY(8));
    RightDown(StaffX(105), StaffY(8), true);
    LeftUp(StaffX(105), StaffY(8));
    RightDown(StaffX(105), StaffY(8), false);
    EXPECT_EQ(score->CountDescendants(), before);
    EXPECT_EQ(UndoRecords(), undoBefore);
    EXPECT_EQ(EditSession().hover, nullptr);
    EXPECT_EQ(popupFrame->shown, 0);
    EXPECT_EQ(win->GetRightClicked(), nullptr);
    // The position is kept, and shown once the window is free again.
    win->SetBusy(false);
    MoveTo(StaffX(105), StaffY(8), false);
    EXPECT_EQ(frame->Part(1), PosText(StaffX(105), StaffY(8)));
    Click(StaffX(100), StaffY(10));
    EXPECT_EQ(Notes().size(), 1u);
}

TEST_F(MusicInputTest, ThePopupOffersWhatThePickedSymbolAllows) {
    ClickThreeNotes();
    cPObjPoint *e = EditSession().selected;
    ASSERT_NE(e, nullptr);
    const bool classSetup = e->HasClassSetup() == 0;
    const bool objectSetup = e->HasObjectSetup() == 0;
    // Items of main-menu commands take the command's hint; the popup's own
    // commands have their own.
    gMainMenu->FindById(205)->SetHint(u"Deselect (unhighlight) everything");
    gMainMenu->FindById(701)->SetHint(u"Display help for the selected symbol");
    const sItem deselect{u"Deselect", 205 | kWindowBit, u"Deselect (unhighlight) everything"};
    const sItem setupDraw{u"Setup Draw", 600 | kWindowBit, S(gMainMenu->FindById(600)->GetHint())};
    const sItem properties{u"Properties", 601 | kWindowBit, S(gMainMenu->FindById(601)->GetHint())};
    const sItem staffItem{u"Staff", 40 | kWindowBit, u"Select the staff"};
    const sItem brace{u"Brace", 41 | kWindowBit, u"Select the brace"};
    const sItem help{u"Help", 701 | kWindowBit, u"Display help for the selected symbol"};

    // On the selected note: Deselect, and Properties when it has them.
    RightDown(StaffX(180), StaffY(8), false, 300, 40);
    std::vector<sItem> want = {deselect};
    if (classSetup) want.push_back(setupDraw);
    if (objectSetup) want.push_back(properties);
    want.insert(want.end(), {staffItem, help});
    EXPECT_EQ(PopupItems(), want);
    EXPECT_EQ(S(frame->GetPopupMenu()->GetPlainLabel()), u"ObjectRBtn");
    EXPECT_EQ(win->GetRightClicked(), e);
    EXPECT_EQ(EditSession().selected, e) << "the selection stays";
    EXPECT_EQ(popupFrame->shown, 1);
    EXPECT_EQ(popupFrame->shownX, 310);
    EXPECT_EQ(popupFrame->shownY, 50);
    EXPECT_EQ(popupFrame->shownOver, win.get());

    // On another note: the selection goes first, so no Deselect and no
    // Properties; in a score with a brace the Brace item comes too.
    gScoreStaffFlags = 1;
    RightDown(StaffX(100), StaffY(10), false);
    EXPECT_EQ(EditSession().selected, nullptr);
    ASSERT_NE(win->GetRightClicked(), nullptr);
    EXPECT_EQ(win->GetRightClicked()->GetTypeId(), kQuarterId);
    want.clear();
    if (classSetup) want.push_back(setupDraw);
    want.insert(want.end(), {staffItem, brace, help});
    EXPECT_EQ(PopupItems(), want);
    gScoreStaffFlags = 0;

    // On empty paper: an empty popup, still shown.
    RightDown(StaffX(100), StaffY(-30), false);
    EXPECT_TRUE(PopupItems().empty());
    EXPECT_EQ(win->GetRightClicked(), nullptr);
    EXPECT_EQ(popupFrame->shown, 3);
}

TEST_F(MusicInputTest, ThePopupsStaffItemSelectsTheStaffOfTheNoteOrTheStaffItself) {
    ClickThreeNotes();
    // From the popup of a note: the note's staff.
    RightDown(StaffX(140), StaffY(9), false);
    ASSERT_NE(win->GetRightClicked(), nullptr);
    EXPECT_EQ(win->OnInputCommand(kCmdSelectStaff | kWindowBit), RC_OK);
    EXPECT_EQ(EditSession().selected, staff);
    EXPECT_EQ(win->GetRightClicked(), nullptr) << "the right click serves one command";

    // From the popup of the staff (a click on its lines, off the notes):
    // the staff itself.
    RightDown(StaffX(400), StaffY(4), false);
    ASSERT_EQ(win->GetRightClicked(), staff);
    EXPECT_EQ(win->OnInputCommand(kCmdSelectStaff), RC_OK);
    EXPECT_EQ(EditSession().selected, staff);

    // Brace on a note without one: the selection is cleared, nothing taken.
    RightDown(StaffX(140), StaffY(9), false);
    EXPECT_EQ(win->OnInputCommand(kCmdSelectBrace | kWindowBit), RC_OK);
    EXPECT_EQ(EditSession().selected, nullptr);

    // Other ids are not the popup's; a key forgets the right click.
    EXPECT_EQ(win->OnInputCommand(42), RC_FAIL);
    EXPECT_EQ(win->OnInputCommand(205 | kWindowBit), RC_FAIL);
    RightDown(StaffX(140), StaffY(9), false);
    Key(u'a');
    EXPECT_EQ(win->GetRightClicked(), nullptr);
    // And so does a left click.
    RightDown(StaffX(140), StaffY(9), false);
    host.tool.reset();
    Click(StaffX(140), StaffY(9));
    EXPECT_EQ(win->GetRightClicked(), nullptr);
}

// In a system the popup's Staff item selects the staff that was clicked,
// from its lines or from a note on it, and Brace the system around it.
TEST_F(MusicInputTest, ThePopupsStaffItemSelectsTheClickedStaffOfASystem) {
    UseTool(kBraceClassId);
    Click(StaffX(100), StaffY(60));
    host.tool.reset();
    auto *brace = dynamic_cast<cMObjBrace *>(score->GetChild(score->GetChildCount() - 1));
    ASSERT_NE(brace, nullptr) << "the tool placed a brace";
    std::vector<cStaffBase *> staffs;
    for (uint16_t i = 0; i < brace->GetChildCount(); ++i)
        if (auto *s = dynamic_cast<cStaffBase *>(brace->GetChild(i))) staffs.push_back(s);
    ASSERT_EQ(staffs.size(), 2u);
    for (cStaffBase *s : staffs) {
        SCOPED_TRACE(s == staffs[0] ? "upper staff" : "lower staff");
        const int32_t lineY = s->GetY() + s->LineSpacing();
        RightDown(s->GetX() + 300, lineY, false);
        EXPECT_EQ(win->GetRightClicked(), s) << "the click on the lines picks the staff";
        EXPECT_EQ(win->OnInputCommand(kCmdSelectStaff | kWindowBit), RC_OK);
        EXPECT_EQ(EditSession().selected, s);
        RightDown(s->GetX() + 300, lineY, false);
        EXPECT_EQ(win->OnInputCommand(kCmdSelectBrace | kWindowBit), RC_OK);
        EXPECT_EQ(EditSession().selected, brace);
    }
    // The note tool places onto a staff of the selected system (the
    // system does not take the click), and with the staff tool the click
    // still takes the system.
    ASSERT_EQ(EditSession().selected, brace);
    const int32_t noteX = staffs[1]->GetX() + 120, noteY = staffs[1]->GetY() + 2 * staffs[1]->LineSpacing();
    UseTool(kQuarterId);
    Click(noteX, noteY);
    cPObjPoint *note = EditSession().selected;
    ASSERT_NE(note, nullptr);
    ASSERT_EQ(note->GetTypeId(), kQuarterId);
    EXPECT_EQ(note->FindOwner(0, 0), staffs[1]);
    // The system selected again: a click of the brace tool on it takes it.
    RightDown(staffs[1]->GetX() + 300, staffs[1]->GetY() + staffs[1]->LineSpacing(), false);
    ASSERT_EQ(win->OnInputCommand(kCmdSelectBrace | kWindowBit), RC_OK);
    const uint32_t symbols = score->CountDescendants();
    UseTool(kBraceClassId);
    Click(staffs[1]->GetX() + 300, staffs[1]->GetY() + staffs[1]->LineSpacing());
    EXPECT_EQ(score->CountDescendants(), symbols) << "the staff tool takes the selected system";
    EXPECT_EQ(EditSession().selected, brace);
    host.tool.reset();

    // The note right-clicked while the system is selected: the note is
    // picked and the selection goes; its Staff item gives the lower staff.
    RightDown(note->GetX() + 2, note->GetY(), false);
    EXPECT_EQ(win->GetRightClicked(), note);
    EXPECT_EQ(EditSession().selected, nullptr);
    EXPECT_EQ(win->OnInputCommand(kCmdSelectStaff | kWindowBit), RC_OK);
    EXPECT_EQ(EditSession().selected, staffs[1]);
}

// The MIDI import asks for its resolution in a dialog, which a test plays
// through a script only where no window system shows it.
#if !defined(_WIN32)
TEST_F(MusicInputTest, AfterAPianoScoreNewAndTheStaffToolGiveANewScoresStaff) {
    // A piano system with a tune in its bass staff, kept as a score file,
    // as text and as MIDI: each leaves the bass staff's defaults behind.
    UseTool(kBraceClassId);
    Click(StaffX(100), StaffY(60));
    auto *brace = dynamic_cast<cMObjBrace *>(score->GetChild(score->GetChildCount() - 1));
    ASSERT_NE(brace, nullptr);
    auto *bass = dynamic_cast<cStaffBase *>(brace->GetChild(brace->GetChildCount() - 1));
    ASSERT_NE(bass, nullptr);
    UseTool(kQuarterId);
    for (int32_t i = 0; i < 3; ++i) Click(bass->GetX() + 120 + 40 * i, bass->GetY() + (4 - i) * bass->LineSpacing() / 2);
    const std::u16string saved = folder + u"piano.pmr", text = folder + u"piano.txt", midi = folder + u"low.mid";
    gOpSys->SetScriptedFileAnswers({saved});
    win->OnFileSaveAs();
    gOpSys->SetScriptedFileAnswers({text});
    ASSERT_EQ(Command(kCmdExportAscii), RC_OK);
    gOpSys->SetScriptedFileAnswers({midi});
    ASSERT_EQ(Command(kCmdExportMidi), RC_OK);

    gOpSys->SetScriptedBoxAnswer(test::kNo);
    // The MIDI import's dialog taken as it opens.
    test::ScriptScope resolution([](cDialogBox &dialog) { dialog.Command(1); });
    for (const std::u16string &path : {saved, text, midi}) {
        SCOPED_TRACE(test::Narrow(path));
        ASSERT_EQ(win->OnFileOpen(path.c_str()), RC_OK);
        ASSERT_GT(win->GetScore()->GetChildCount(), 0) << "the file was read";
        ASSERT_EQ(gStaffDefaultClef, ClefF::kClassId) << "the file left its bass staff's clef";
        ASSERT_EQ(Command(kCmdNew), RC_OK);
        UseTool(StaffObject::kClassId);
        Click(200, 200);
        auto *made = dynamic_cast<StaffObject *>(FirstStaff());
        ASSERT_NE(made, nullptr) << "the staff tool placed a staff";
        EXPECT_EQ(made->GetStartClef(), ClefG::kClassId);
        EXPECT_EQ(made->GetStartKey(), KeySigC::kClassId);
        EXPECT_EQ(made->GetStartTimeWord(), kDefaultTimeWord);
        ASSERT_NE(gStaffTemplates, nullptr);
        EXPECT_EQ(gStaffTemplates->Count(), 1);
        EXPECT_EQ(made->TemplateOf(), gStaffTemplates->At(0));
    }
}
#endif

}  // namespace
