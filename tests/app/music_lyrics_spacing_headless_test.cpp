// Format > Spacing after Edit > Paste Lyrics, in the score window as the
// user gives the commands (the Spacing dialog answered by a script, so
// natively only).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/menu_commands.h"
#include "foundation/clipboard_text.h"
#include "notation/texts.h"
#include "tests/app/music_input_fixture.h"
#include "tests/support/dialog_script.h"

namespace {

using test::sNote;

using LyricsSpacing = test::MusicClipboardTest;

// Format > Spacing after Edit > Paste Lyrics laid more syllables than
// there are notes onto staffs made for them: no line is left holding
// syllables without a note, the notes play as before and every syllable
// stays.  Spacing starts the undo list afresh: with a save, a click on a
// note or nothing between, Ctrl+Z then takes nothing back, and the score's
// text form stays as the spacing left it.
TEST_F(LyricsSpacing, SpacingTakesPastedSyllablesOffLinesWithoutNotes) {
    std::u16string many;
    for (int i = 0; i < 12; ++i) many += u"won-der-ful star-light ";
    // The top-level lines of the score (staffs of their own and systems)
    // that hold syllables but no note.
    auto wordsAlone = [this] {
        int lines = 0;
        for (uint16_t i = 0; i < score->GetChildSlots(); ++i) {
            cPObjPoint *line = score->GetChild(i);
            if (!IsStaffFamily(line)) continue;
            bool words = false, notes = false;
            std::function<void(cPObjPoint &)> look = [&](cPObjPoint &c) {
                if (dynamic_cast<MusicSing *>(&c)) words = true;
                if (c.GetTypeFlags(0) & kTypeNote) notes = true;
                if (auto *owner = dynamic_cast<cPObjOwnBase *>(&c))
                    for (uint16_t k = 0; k < owner->GetChildSlots(); ++k)
                        if (cPObjPoint *member = owner->GetChild(k)) look(*member);
            };
            look(*line);
            lines += words && !notes;
        }
        return lines;
    };
    enum class eBetween { kNothing, kSave, kNoteClicked };
    for (const eBetween between : {eBetween::kNothing, eBetween::kSave, eBetween::kNoteClicked}) {
        SCOPED_TRACE(between == eBetween::kSave ? "saved" : between == eBetween::kNoteClicked ? "a note clicked" : "");
        ASSERT_NO_FATAL_FAILURE(Fresh());
        ClickThreeNotes();
        Deselect();
        PutClipboardText(many);
        ASSERT_EQ(Command(kCmdPasteLyrics), RC_OK);
        ASSERT_GT(wordsAlone(), 0) << "the paste made a staff for the syllables past the notes";
        const size_t syllables = test::Occurrences(Tree(TextExport()), "MusicSing");
        const std::vector<sNote> played = Notes();
        host.tool.reset();
        {
            test::ScriptScope scope([](cDialogBox &d) {
                d.Command(kSpacingNotesBox);
                d.Command(kDialogOk);
            });
            ASSERT_EQ(Command(kCmdFormatSpacing), RC_OK);
        }
        EXPECT_EQ(wordsAlone(), 0);
        EXPECT_EQ(Notes(), played);
        const std::string spaced = Tree(TextExport());
        EXPECT_EQ(test::Occurrences(spaced, "MusicSing"), syllables);
        if (between == eBetween::kSave) {
            gOpSys->SetScriptedFileAnswers({folder + u"spaced.pmr"});
            ASSERT_EQ(Command(kCmdSaveAs), RC_OK);
        } else if (between == eBetween::kNoteClicked) {
            cPObjPoint *note = staff->FirstChildOfKind(0, kTypeNote);
            ASSERT_NE(note, nullptr);
            ASSERT_NO_FATAL_FAILURE(Pick(note));
            Deselect();
        }
        Undo();
        EXPECT_EQ(Tree(TextExport()), spaced) << "after Ctrl+Z";
        EXPECT_EQ(Notes(), played);
    }
}

}  // namespace
