// The Edit menu of the score window, natively: the block commands against
// the current mark, Delete, Undo and Remove Blocks while printing and not,
// Paste Lyrics and Paste Text from the clipboard, and the edit modes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/guarded_edit.h"
#include "foundation/clipboard_text.h"
#include "tests/app/music_input_fixture.h"
#include "tests/support/log_capture.h"
#include "ui/font_table.h"
#include "ui/music_font_metrics.h"

namespace {

using test::kQuarterId;
using test::MusicInputTest;
using test::sNote;

// C5, B4 and A4 as the fixture clicks them.
const std::vector<sNote> kPlaced = {{35, 12, 0, 480}, {30, 11, 480, 480}, {25, 9, 960, 480}};

class MusicEditTest : public test::MusicClipboardTest {
protected:
    // A block drawn with Shift held from x0 to x1 over the whole staff.
    void MarkBlock(int32_t x0, int32_t x1) {
        gOpSys->SetTestModifiers(cOpSysBase::kTestShift);
        Drag(StaffX(x0), StaffY(-2), StaffX(x1), StaffY(12));
        gOpSys->SetTestModifiers(0);
    }
    void PutClipboardRtf(const std::string &rtf) {
        ASSERT_EQ(ClipboardPutBytesForTest(ClipboardRegisterFormat(u"Rich Text Format"), rtf, true), RC_OK);
    }
    // A music text on the staff, selected.
    TextObject *SelectedMusicText(const char16_t *text) {
        auto *symbol = dynamic_cast<TextObject *>(PutOn(staff, MusicText::kClassId, StaffX(60), StaffY(-8)));
        if (!symbol) return nullptr;
        symbol->SetText(text);
        symbol->Select();
        return symbol;
    }
    std::vector<std::u16string> Syllables() {
        std::vector<std::u16string> texts;
        for (uint16_t i = 0; i < staff->GetChildCount(); ++i)
            if (auto *syllable = dynamic_cast<MusicSing *>(staff->GetChild(i)))
                texts.push_back(syllable->GetText() ? syllable->GetText() : u"");
        return texts;
    }
};

TEST_F(MusicEditTest, CopyWithoutAMarkDoesNothingAndLeavesPasteAsItWas) {
    ClickThreeNotes();
    ASSERT_EQ(EditSession().blockMark, nullptr);
    // Whichever state Paste had, Copy and Cut without a mark keep it.
    for (bool enabled : {true, false}) {
        enabled ? gMainMenu->EnableCommand(kCmdPaste) : gMainMenu->DisableCommand(kCmdPaste);
        for (uint32_t id : {kCmdCopy, kCmdCut}) {
            EXPECT_EQ(Command(id), RC_OK) << id;
            EXPECT_EQ(Enabled(kCmdPaste), enabled) << id;
            EXPECT_EQ(gBlockClipboard, nullptr) << id;
        }
    }
    // A block on the clipboard is not pasted anywhere without a mark.
    MarkTheFirstTwoOfThree();
    ASSERT_EQ(Command(kCmdCopy), RC_OK);
    cPObjBlockGroup *copied = gBlockClipboard;
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(Enabled(kCmdPaste));
    ASSERT_EQ(Command(kCmdRemoveBlocks), RC_OK);
    ASSERT_EQ(EditSession().blockMark, nullptr);
    const std::vector<sNote> before = Notes();
    EXPECT_EQ(Command(kCmdPaste), RC_OK);
    EXPECT_EQ(Notes(), before);
    EXPECT_EQ(Command(kCmdCopy), RC_OK);
    EXPECT_EQ(gBlockClipboard, copied) << "the block clipboard stays as it was";
}

TEST_F(MusicEditTest, CutThenPasteAtANewMarkRestoresTheSymbolsAndASecondPastePastesAgain) {
    MarkTheFirstTwoOfThree();
    ASSERT_EQ(Notes(), kPlaced);
    ASSERT_EQ(Command(kCmdCut), RC_OK);
    ASSERT_NE(gBlockClipboard, nullptr);
    EXPECT_TRUE(Enabled(kCmdPaste));
    const std::vector<sNote> left = {{25, 9, 0, 480}};
    ASSERT_EQ(Notes(), left);

    // The C and the B come back right of the A.
    MarkBlock(220, 300);
    ASSERT_NE(EditSession().blockMark, nullptr);
    ASSERT_EQ(Command(kCmdPaste), RC_OK);
    const std::vector<sNote> moved = {{25, 9, 0, 480}, {35, 12, 480, 480}, {30, 11, 960, 480}};
    EXPECT_EQ(Notes(), moved);
    const int32_t once = score->CountDescendants();
    const std::string text = Tree(TextExport());
    ASSERT_EQ(Command(kCmdPaste), RC_OK);
    // The second copy goes in where the mark starts, and the first moves
    // on after it: each note sounds on its own.
    EXPECT_EQ(score->CountDescendants(), once + 2);
    const std::vector<sNote> twice = {
        {25, 9, 0, 480}, {35, 12, 480, 480}, {30, 11, 960, 480}, {35, 12, 1440, 480}, {30, 11, 1920, 480}};
    EXPECT_EQ(Notes(), twice);
    // Undo from the menu takes the second paste out again, and the first
    // comes back where it stood.
    ASSERT_EQ(Command(kCmdUndo), RC_OK);
    EXPECT_EQ(Notes(), moved);
    EXPECT_EQ(Tree(TextExport()), text);
}

// A measure of four beamed eighths (the first two tied), a triplet of
// eighths with its bracket below the staff, and a quarter, copied by a block
// over the staff's height and pasted into the empty next measure: the
// pasted measure holds every symbol, its groups whole, and plays as the
// first at once, before the window paints.
TEST_F(MusicEditTest, APastedMeasureOfTiedBeamedAndTupletNotesHoldsAllOfThemAndPlaysAtOnce) {
    const auto span = [](int16_t id, const std::vector<cPObjPoint *> &notes) {
        auto *begin = dynamic_cast<cDblEnd *>(cPObjBase::NewById(id));
        ASSERT_NE(begin, nullptr);
        begin->SetPosition(notes[0]->GetX(), notes[0]->GetY());
        ASSERT_TRUE(begin->AttachChild(notes[0]));
        for (size_t i = 1; i < notes.size(); ++i) ASSERT_TRUE(begin->InsertChild(notes[i])) << i;
    };
    std::vector<cPObjPoint *> beamed, triplet;
    for (int32_t i = 0; i < 4; ++i) beamed.push_back(PutOn(staff, Note18::kClassId, StaffX(100 + 30 * i), StaffY(6)));
    for (int32_t i = 0; i < 3; ++i) triplet.push_back(PutOn(staff, Note18::kClassId, StaffX(220 + 30 * i), StaffY(5)));
    PutOn(staff, kQuarterId, StaffX(310), StaffY(4));
    PutOn(staff, Bar::kClassId, StaffX(340), StaffY(0));
    span(cTieBeg::kClassId, {beamed[0], beamed[1]});
    span(cBeam::kClassId, beamed);
    span(cTupletBeg::kClassId, triplet);
    auto *tuplet = dynamic_cast<cTupletBeg *>(triplet[0]->FindOwner(cTupletBeg::kClassId, 0));
    ASSERT_NE(tuplet, nullptr);
    ASSERT_GT(tuplet->GetLink(1)->GetY(), StaffY(12)) << "the bracket should lie below the block";
    const std::vector<sNote> first = Notes();
    ASSERT_FALSE(first.empty());
    // The symbols standing in an x range of the staff, at any depth.
    std::function<uint32_t(cPObjOwnBase *, int32_t, int32_t)> count = [&](cPObjOwnBase *o, int32_t from, int32_t to) {
        uint32_t n = 0;
        for (uint16_t i = 0; i < o->GetChildSlots(); ++i) {
            cPObjPoint *c = o->GetChild(i);
            if (!c || (c->GetTypeFlags(0) & kTypeBlockMark)) continue;
            if (c->GetX() >= from && c->GetX() < to) ++n;
            if (c->IsOwner()) n += count(static_cast<cPObjOwnBase *>(c), from, to);
        }
        return n;
    };
    const uint32_t symbolsInFirst = count(staff, StaffX(80), StaffX(330));
    // Four eighths with a beam and its three links and a tie with its link,
    // the triplet with its two links, and the quarter.
    ASSERT_EQ(symbolsInFirst, 10u + 6u + 1u);

    MarkBlock(80, 330);
    ASSERT_EQ(Command(kCmdCopy), RC_OK);
    MarkBlock(350, 600);
    ASSERT_EQ(Command(kCmdPaste), RC_OK);
    EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
    cPObjBlockMark::SetCurrent(nullptr);

    // The notes of the pasted measure play as the first one's, a measure
    // later.
    const std::vector<sNote> both = Notes();
    ASSERT_EQ(both.size(), 2 * first.size());
    const int32_t measure = both[first.size()].start - first[0].start;
    EXPECT_EQ(measure, 1920);
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(i);
        const sNote &pasted = both[first.size() + i];
        EXPECT_EQ(pasted.pitch, first[i].pitch);
        EXPECT_EQ(pasted.duration, first[i].duration);
        EXPECT_EQ(pasted.start, first[i].start + measure);
    }
    // Every symbol of the block in the pasted measure; the tuplet whole.
    EXPECT_EQ(count(staff, StaffX(345), StaffX(700)), symbolsInFirst);
    cTupletBeg *pastedTuplet = nullptr;
    for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
        if (auto *t = dynamic_cast<cTupletBeg *>(staff->GetChild(i)); t && t != tuplet) pastedTuplet = t;
    ASSERT_NE(pastedTuplet, nullptr);
    EXPECT_EQ(pastedTuplet->GetLinkCount(), 2);
}

TEST_F(MusicEditTest, DeleteUndoAndRemoveBlocksWaitForThePrintDeselectDoesNot) {
    MarkTheFirstTwoOfThree();
    // The mark has the focus; the A is clicked so that it has it instead,
    // and a new mark is drawn over the C and the B.
    host.tool.reset();
    Click(StaffX(180), StaffY(5));
    ASSERT_NE(EditSession().selected, nullptr);
    ASSERT_EQ(EditSession().selected->GetTypeId(), kQuarterId);
    ASSERT_EQ(Notes(), kPlaced);
    const uint32_t symbols = score->CountDescendants();

    win->SetBusy(true);
    for (uint32_t id : {kCmdDelete, kCmdRemoveBlocks, kCmdUndo}) {
        EXPECT_EQ(Command(id), RC_OK) << id;
        EXPECT_EQ(score->CountDescendants(), symbols) << id;
        EXPECT_EQ(Notes(), kPlaced) << id;
    }
    // Deselect works while printing too, and forgets the right click.
    win->SetRightClicked(staff);
    EXPECT_EQ(Command(kCmdDeselect), RC_OK);
    EXPECT_EQ(EditSession().selected, nullptr);
    EXPECT_EQ(win->GetRightClicked(), nullptr);
    win->SetBusy(false);

    // Delete takes the focused A out, and Undo from the menu brings it back.
    host.tool.reset();
    Click(StaffX(180), StaffY(5));
    ASSERT_EQ(EditSession().focus, EditSession().selected);
    ASSERT_EQ(Command(kCmdDelete), RC_OK);
    const std::vector<sNote> withoutA = {{35, 12, 0, 480}, {30, 11, 480, 480}};
    EXPECT_EQ(Notes(), withoutA);
    ASSERT_EQ(Command(kCmdUndo), RC_OK);
    EXPECT_EQ(Notes(), kPlaced);

    // Remove Blocks takes every mark and leaves what it covered.
    MarkBlock(80, 160);
    ASSERT_NE(EditSession().blockMark, nullptr);
    ASSERT_EQ(Command(kCmdRemoveBlocks), RC_OK);
    EXPECT_EQ(EditSession().blockMark, nullptr);
    EXPECT_EQ(Notes(), kPlaced);
    EXPECT_EQ(score->CountDescendants(), symbols);
}

TEST_F(MusicEditTest, PasteLyricsLaysTheClipboardTextUnderTheNotes) {
    ClickThreeNotes();
    Click(StaffX(220), StaffY(7));
    const uint32_t symbols = score->CountDescendants();
    const uint32_t flags = gDocumentFlags;
    // Nothing on the clipboard: nothing is laid out.
    EXPECT_EQ(Command(kCmdPasteLyrics), RC_OK);
    EXPECT_EQ(score->CountDescendants(), symbols);
    EXPECT_EQ(gDocumentFlags, flags);

    PutClipboardText(u"Hap-py birth-day");
    EXPECT_EQ(Command(kCmdPasteLyrics), RC_OK);
    const std::vector<std::u16string> expected = {u"Hap-", u"py", u"birth-", u"day"};
    EXPECT_EQ(Syllables(), expected);
}

// Edit > Paste Lyrics is one step, whatever it made: syllables under the
// notes, syllables on past them, a staff below for a second line or for
// words beyond the staff's end.  A save, a click on a note or nothing
// between, Ctrl+Z gives the score back as it stood before the paste, and
// the next Ctrl+Z takes back the note placed before it.
TEST_F(MusicEditTest, CtrlZTakesPastedLyricsBackWholeAfterASaveOrAClick) {
    std::u16string many;
    for (int i = 0; i < 40; ++i) many += u"la-la ";
    const struct {
        const char *name;
        std::u16string text;
    } texts[] = {{"a word a note", u"Hap-py birth-day"}, {"two lines", u"one two\nthree four"},
                 {"more words than the staff holds", many}};
    enum class eBetween { kNothing, kSave, kNoteClicked };
    for (const auto &t : texts)
        for (const eBetween between : {eBetween::kNothing, eBetween::kSave, eBetween::kNoteClicked}) {
            SCOPED_TRACE(std::string(t.name) + (between == eBetween::kSave          ? ", saved"
                                                : between == eBetween::kNoteClicked ? ", a note clicked"
                                                                                    : ""));
            ASSERT_NO_FATAL_FAILURE(Fresh());
            ClickThreeNotes();
            Deselect();
            const std::string before = Tree(TextExport());
            const std::vector<sNote> played = Notes();
            ASSERT_EQ(played.size(), 3u);
            PutClipboardText(t.text);
            ASSERT_EQ(Command(kCmdPasteLyrics), RC_OK);
            ASSERT_GT(test::Occurrences(TextExport(), "MusicSing"), 0u) << "nothing was pasted";
            EXPECT_EQ(Notes(), played);
            host.tool.reset();
            if (between == eBetween::kSave) {
                gOpSys->SetScriptedFileAnswers({folder + u"lyrics.pmr"});
                ASSERT_EQ(Command(kCmdSaveAs), RC_OK);
            } else if (between == eBetween::kNoteClicked) {
                cPObjPoint *note = staff->FirstChildOfKind(0, kTypeNote);
                ASSERT_NE(note, nullptr);
                ASSERT_NO_FATAL_FAILURE(Pick(note));
            }
            Undo();
            EXPECT_EQ(Tree(TextExport()), before) << "after one Ctrl+Z";
            Undo();
            EXPECT_EQ(Notes().size(), 2u) << "the note placed before the paste stays after one Ctrl+Z, not two";
        }
}

TEST_F(MusicEditTest, PasteTextFillsASelectedMusicTextOnly) {
    ClickThreeNotes();
    ASSERT_NE(EditSession().selected, nullptr);
    cPObjPoint *note = EditSession().selected;
    PutClipboardText(u"Allegro");
    const uint32_t symbols = score->CountDescendants();
    EXPECT_EQ(Command(kCmdPasteText), RC_OK);
    EXPECT_EQ(score->CountDescendants(), symbols);
    EXPECT_EQ(EditSession().selected, note);

    // Plain text replaces the words.
    TextObject *text = SelectedMusicText(u"Andante");
    ASSERT_NE(text, nullptr);
    const int16_t font = text->GetFontIndex();
    EXPECT_EQ(Command(kCmdPasteText), RC_OK);
    EXPECT_EQ(test::S(text->GetText()), u"Allegro");
    EXPECT_EQ(text->GetFontIndex(), font);

    // Rich text brings its face at its size along.  The music font is
    // installed wherever the program runs.
    PutClipboardRtf("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset0 PelmoraMusic5a;}}\r\n\\f0\\fs22 Presto\\par\r\n}");
    EXPECT_EQ(Command(kCmdPasteText), RC_OK);
    EXPECT_EQ(test::S(text->GetText()), u"Presto");
    sFontInfo info;
    ASSERT_NE(cFontTable::GetInfo(uint16_t(text->GetFontIndex()), info), kFontNone);
    EXPECT_EQ(test::S(info.face), kMusicFontFace);
    EXPECT_EQ(info.height, -22);

    // A size beyond what a font height holds is cut, not wrapped round.
    PutClipboardRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 PelmoraMusic5a;}}\r\n\\f0\\fs70000 Largo\\par\r\n}");
    EXPECT_EQ(Command(kCmdPasteText), RC_OK);
    EXPECT_EQ(test::S(text->GetText()), u"Largo");
    ASSERT_NE(cFontTable::GetInfo(uint16_t(text->GetFontIndex()), info), kFontNone);
    EXPECT_EQ(info.height, -32767);

    // Rich text without a line of text still replaces it, with nothing.
    PutClipboardRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Calibri;}}}");
    EXPECT_EQ(Command(kCmdPasteText), RC_OK);
    EXPECT_TRUE(text->GetText() == nullptr || text->GetText()[0] == 0);
}

// The focus symbol hears of the new mode: a staff held for Move All is
// only ever moved, so Resize leaves it in the move mode.
TEST_F(MusicEditTest, MoveAndResizeTellTheFocusSymbol) {
    EditSession().focus = staff;
    const uint32_t flags = EditSession().editFlags;
    EditSession().editFlags |= kEditMoveAll;
    EXPECT_EQ(Command(kCmdResize), RC_OK);
    EXPECT_EQ(EditSession().editMode & kEditModeMask, uint32_t(kEditMove));
    EXPECT_EQ(frame->Part(0).substr(0, 10), u"Edit: Move");
    EditSession().editFlags = flags;
    EXPECT_EQ(Command(kCmdResize), RC_OK);
    EXPECT_EQ(EditSession().editMode, uint32_t(kEditResize));
    EditSession().focus = nullptr;
}

}  // namespace

namespace {

constexpr const char *kEditToldNotDone =
    "Box: Music kept: The command was not done: it would have changed what the score plays.";

// The guard's seam: the last note of the staff a step lower once the
// command has run, a change no deletion, cut or paste of other notes makes.
void LowerLastNote(PointWindowObject &document) {
    for (uint16_t i = 0; i < document.GetChildSlots(); ++i)
        if (auto *on = dynamic_cast<StaffObject *>(document.GetChild(i)))
            for (uint16_t j = on->GetChildSlots(); j-- > 0;)
                if (cPObjPoint *c = on->GetChild(j); c && (c->GetTypeFlags(0) & kTypeNote)) {
                    c->MoveXY(0, on->LineSpacing() / 2);
                    return;
                }
}

// Edit > Delete, Ctrl+X and Ctrl+V run under the guard: only what the
// symbols they take out or put in played may change.  Spoiled through the
// seam, each is taken back whole (the score and its notes as they were, the
// mark current again) and the window says so once; as it is, each is done,
// nothing is said, and Ctrl+Z gives the score back.
TEST_F(MusicEditTest, DeleteCutAndPasteThatWouldChangeOtherMusicAreTakenBackAndTold) {
    const struct {
        const char *name;
        std::function<void()> prepare;
        uint32_t command;
    } kCommands[] = {
        {"Edit > Delete of the middle note",
         [this] {
             ClickThreeNotes();
             EditSession().focus = staff->NthChildOfKind(1, 0, kTypeNote);
             ASSERT_NE(EditSession().focus, nullptr);
         },
         kCmdDelete},
        {"Ctrl+X of the first two notes", [this] { MarkTheFirstTwoOfThree(); }, kCmdCut},
        {"Ctrl+V of the first two notes right of the third",
         [this] {
             MarkTheFirstTwoOfThree();
             ASSERT_EQ(Command(kCmdCopy), RC_OK);
             MarkBlock(220, 300);
         },
         kCmdPaste},
    };
    for (const auto &c : kCommands)
        for (const bool spoiled : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (spoiled ? ", spoiled" : ", as it is"));
            staff->Clear(0);
            EditSession().blockMark = nullptr;
            EditSession().undo->Clear();
            ASSERT_NO_FATAL_FAILURE(c.prepare());
            const bool marked = EditSession().blockMark != nullptr;
            const std::vector<sNote> before = Notes();
            test::LogCapture log("edit_kept");
            cGuardedEdit::commandRan = spoiled ? &LowerLastNote : nullptr;
            EXPECT_EQ(Command(c.command), RC_OK);
            cGuardedEdit::commandRan = nullptr;
            staff = dynamic_cast<StaffObject *>(score->FirstChildOfKind(0, kTypeStaff));
            ASSERT_NE(staff, nullptr);
            EXPECT_FALSE(win->GetSession().commandTakenBack) << "told and forgotten";
            EXPECT_EQ(EditSession().blockMark != nullptr, marked) << "the mark stays current";
            if (spoiled) {
                EXPECT_EQ(Notes(), before) << "the score as it was";
                EXPECT_EQ(test::Occurrences(log.Text(), kEditToldNotDone), 1u) << log.Text();
            } else {
                EXPECT_NE(Notes(), before) << "the command was done";
                EXPECT_EQ(test::Occurrences(log.Text(), kEditToldNotDone), 0u) << log.Text();
                Key(kKeyUndo);
                // The undo of a cut reads the score back.
                staff = dynamic_cast<StaffObject *>(score->FirstChildOfKind(0, kTypeStaff));
                ASSERT_NE(staff, nullptr);
                EXPECT_EQ(Notes(), before) << "Ctrl+Z gives the score back";
            }
        }
    EditSession().blockMark = nullptr;
}

}  // namespace
