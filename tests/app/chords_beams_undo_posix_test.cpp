// Format > Chords then Format > Beams on a real piano piece opened with
// File > Open, as a musician goes on from there: a save, a click on a note,
// and Ctrl+Z twice.  The two commands start the undo list afresh, so the
// score stays as they left it (its text form and what it plays), and the
// undo list is as it was; the guard never takes either command back.  The
// piece is from a public collection whose licence keeps it out of the
// project: it is read from the folder PELMORA_PIANO_FILES names, else the
// shared fixtures of this machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/menu_commands.h"
#include "foundation/text_util.h"
#include "tests/app/music_input_fixture.h"
#include "tests/support/dialog_script.h"
#include "tests/support/log_capture.h"
#include "ui/dialog_box.h"

namespace chords_beams_undo {

namespace fs = std::filesystem;

class ChordsBeamsUndo : public test::MusicInputTest {
protected:
    // The text form from its symbols on: the configuration names the file.
    std::string SymbolsText() {
        const std::string text = TextExport();
        const size_t at = text.find("[symbols]");
        return at == std::string::npos ? text : text.substr(at);
    }
    // The CSV's rows in order: a layout may list the notes of one time in
    // another turn.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows = test::SplitLines(Csv());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // The first staff of the score, standing alone or in a system.
    StaffObject *FirstStaffDeep() {
        for (uint16_t i = 0; i < score->GetChildSlots(); ++i) {
            cPObjPoint *child = score->GetChild(i);
            if (auto *found = dynamic_cast<StaffObject *>(child)) return found;
            if (cPObjOwnBase *system = child ? AsOwner(child) : nullptr)
                for (uint16_t k = 0; k < system->GetChildSlots(); ++k)
                    if (auto *found = dynamic_cast<StaffObject *>(system->GetChild(k))) return found;
        }
        return nullptr;
    }
};

TEST_F(ChordsBeamsUndo, ChordsThenBeamsOnAPianoPieceThenASaveAClickAndCtrlZTwiceLeaveWhatTheyMade) {
    const char *setting = std::getenv("PELMORA_PIANO_FILES");
    const fs::path shelf = setting && *setting ? setting : "/work/shared/fixtures/wave8";
    const fs::path piece = shelf / "real-piano-claire_de_lune.mid";
    std::error_code ec;
    if (!fs::exists(piece, ec)) GTEST_SKIP() << "no piano piece at " << piece.string();
    test::LogCapture log("chords_beams_undo");
    {
        // MIDI Resolution with its proposal.
        test::ScriptScope resolution([](cDialogBox &dialog) { dialog.Command(kDialogOk); });
        ASSERT_EQ(win->OnFileOpen(FromUtf8(piece.string()).c_str()), RC_OK);
    }
    score = win->GetScore();
    staff = FirstStaffDeep();
    ASSERT_NE(staff, nullptr) << "the piece opened as no staff";
    const std::vector<std::string> opened = Rows();
    ASSERT_GT(opened.size(), 1000u) << "the piece's notes";

    win->OnChords();
    {
        test::ScriptScope beams([](cDialogBox &dialog) { dialog.Command(kDialogOk); });
        win->OnBeams();
    }
    EXPECT_EQ(test::Occurrences(log.Text(), "Box: Music kept:"), 0u) << "the guard took a command back";
    EXPECT_EQ(Rows(), opened) << "the commands changed what the piece plays";
    ASSERT_NE(staff->FirstChildOfKind(cMusicBase::kChordTypeId, 0), nullptr) << "no chord was made";
    const std::string made = SymbolsText();
    const std::string played = Csv();
    const int32_t records = UndoRecords();

    gOpSys->SetScriptedFileAnswers({folder + u"piece.pmr"});
    ASSERT_EQ(Command(kCmdSaveAs), RC_OK);
    cPObjPoint *note = staff->FirstChildOfKind(0, kTypeNote);
    ASSERT_NE(note, nullptr);
    Click(note->GetX(), note->GetY());
    Paint();
    Undo();
    Undo();
    EXPECT_EQ(SymbolsText(), made) << "the text form after two Ctrl+Z";
    EXPECT_EQ(Csv(), played) << "what the piece plays after two Ctrl+Z";
    EXPECT_EQ(UndoRecords(), records) << "the undo list";
}

}  // namespace chords_beams_undo
