// The first rest of a triplet opened from a MIDI file, deleted: the note
// after it moves up and stays a triplet eighth.  The MIDI Resolution box is
// answered by a script, which only the headless window takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/menu_commands.h"
#include "notation/symbol_classes.h"
#include "tests/app/music_input_fixture.h"
#include "tests/support/dialog_script.h"

namespace tuplet_first_rest {

using sRow = test::sCsvRow;

class TupletFirstRest : public test::MusicInputTest {
protected:
    std::vector<sRow> Rows() { return test::CsvRows(Csv()); }
    std::string TreeNow() { return Tree(TextExport()); }
};

// Two notes a triplet eighth apart, the first low, the second high, each a
// triplet eighth long, at 96 ticks a quarter: opened, the high note's staff
// writes it in a triplet after a rest.  The first rest deleted, the high note
// plays from the start, still a triplet eighth; Ctrl+Z after a save gives
// back the score.
TEST_F(TupletFirstRest, TheFirstRestOfAnOpenedTripletGoesAndTheNoteAfterItMovesUp) {
    const std::string midi = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0x60,
        'M', 'T', 'r', 'k', 0, 0, 0, 0x1b,
        0, char(0xff), 0x51, 3, 0x07, char(0xa1), 0x20,
        0, char(0x90), 0x30, 0x64, 0x20, char(0x80), 0x30, 0x40,
        0, char(0x90), 0x48, 0x64, 0x20, char(0x80), 0x48, 0x40,
        0, char(0xff), 0x2f, 0};
    const std::u16string path = folder + u"two.mid";
    test::WriteFileBytes(path, midi);
    test::LogCapture log("tuplet_first_rest");
    {
        test::ScriptScope resolution([](cDialogBox &dialog) { dialog.Command(kDialogOk); });
        ASSERT_EQ(win->OnFileOpen(path.c_str()), RC_OK);
    }
    score = win->GetScore();
    EditSession().undo->Clear();
    // The first rest held by a tuplet's beginning, page order.
    cPObjPoint *rest = nullptr;
    const auto find = [&](auto &&self, cPObjOwnBase *o) -> void {
        for (uint16_t i = 0; !rest && i < o->GetChildSlots(); ++i) {
            cPObjPoint *c = o->GetChild(i);
            if (c && (c->GetTypeFlags(0) & kTypeRest) && o->GetTypeId() == cTupletBeg::kClassId) rest = c;
            else if (cPObjOwnBase *inner = c ? AsOwner(c) : nullptr) self(self, inner);
        }
    };
    find(find, score);
    ASSERT_NE(rest, nullptr) << "no triplet opens with a rest";
    const std::vector<sRow> before = Rows();
    ASSERT_EQ(before.size(), 2u);
    const std::string text = TreeNow();
    EXPECT_EQ(before[1].start, 160);
    EXPECT_EQ(before[1].duration, 160);

    Pick(rest);
    ASSERT_EQ(Command(kCmdDelete), RC_OK);
    EXPECT_EQ(test::Occurrences(log.Text(), "Box: Music kept:"), 0u) << "the guard took the deletion back";
    const std::vector<sRow> expected = {before[0], {before[1].channel, before[1].pitch, 0, 160}};
    std::vector<sRow> after = Rows();
    EXPECT_EQ(after, expected);

    ASSERT_EQ(win->SaveScore((folder + u"deleted.pmr").c_str()), RC_OK);
    Undo();
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(TreeNow(), text);
}

}  // namespace tuplet_first_rest
