// Format > Chords then Format > Beams on a real piano piece opened with
// File > Open, as a musician goes on from there: a save, a click on a note,
// and Ctrl+Z twice.  The two commands start the undo list afresh, so the
// score stays as they left it (its text form and what it plays), and the
// undo list is as it was; the guard never takes either command back.  The
// piece is from a public collection whose licence keeps it out of the
// project: it is read from the folder PELMORA_PIANO_FILES names, else the
// shared fixtures of this machine.  The same holds for Chords, Beams and
// Stems "Reverse all stems" in every order on the project's cuts of real
// pieces that hold ties into beams and chords of two voices.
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
    // The first note of the owner, held in a staff, a system, a chord or a
    // group's holder.
    static cPObjPoint *FirstNoteDeep(cPObjOwnBase &owner) {
        for (uint16_t i = 0; i < owner.GetChildSlots(); ++i) {
            cPObjPoint *child = owner.GetChild(i);
            cPObjOwnBase *inner = child ? AsOwner(child) : nullptr;
            if (cPObjPoint *found = inner ? FirstNoteDeep(*inner) : nullptr) return found;
            if (child && !inner && (child->GetTypeFlags(0) & kTypeNote)) return child;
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

// Cuts of real pieces (tests/data/staves) where a tie runs into a beam or
// into a chord of two voices: Chords, Beams and Stems reversed, in each of
// their six orders, each sent from the menu through the guard, then a save,
// a click on a note and a Ctrl+Z for each command and one more.  No
// command is taken back, what the cut plays is kept, and Ctrl+Z, which has
// nothing of the chain to take back, leaves the score as the chain left it
// and the undo list as it was.
TEST_F(ChordsBeamsUndo, EveryOrderOfChordsBeamsAndStemsReversedThenASaveAClickAndCtrlZLeaveWhatTheyMade) {
    const char *const cuts[] = {"chain-cut-voice-inside-chord.mid", "chain-cut-voice-inside-chord-2.mid",
                                "chain-cut-rock-groove-tied-into-beam.mid",
                                "chain-cut-jazz-guitar-tie-into-beamed-chord.mid"};
    enum eFormat { kChords, kBeams, kStems };
    const char *const names[] = {"Chords", "Beams", "Stems reversed"};
    const auto send = [this](int format) {
        if (format == kChords) return win->OnChords();
        // Each dialog with what it offers: the proposed beats, and "Reverse
        // all stems".
        test::ScriptScope ok([](cDialogBox &dialog) { dialog.Command(kDialogOk); });
        if (format == kBeams) return win->OnBeams();
        win->OnStems();
    };
    test::LogCapture log("chords_beams_stems_undo");
    for (const char *cut : cuts) {
        std::vector<int> order{kChords, kBeams, kStems};
        do {
            testing::Message trace;
            trace << cut << ":";
            for (int format : order) trace << " " << names[format];
            SCOPED_TRACE(trace);
            [&] {
                {
                    test::ScriptScope resolution([](cDialogBox &dialog) { dialog.Command(kDialogOk); });
                    gOpSys->SetScriptedBoxAnswer(test::kNo);
                    const std::u16string path = test::SourcePath((std::string("tests/data/staves/") + cut).c_str());
                    ASSERT_EQ(win->OnFileOpen(path.c_str()), RC_OK);
                    gOpSys->SetScriptedBoxAnswer(test::kOk);
                }
                score = win->GetScore();
                const std::vector<std::string> opened = Rows();
                ASSERT_GT(opened.size(), 2u) << "the cut's notes";
                const size_t notices = test::Occurrences(log.Text(), "Box: Music kept:");
                for (int format : order) {
                    send(format);
                    EXPECT_EQ(test::Occurrences(log.Text(), "Box: Music kept:"), notices)
                        << "the guard took " << names[format] << " back";
                    EXPECT_EQ(Rows(), opened) << "what the cut plays after " << names[format];
                }
                // The symbol tree: the class data before it keeps the
                // session's next serial of the two-ended symbols, which the
                // save's reading passes.
                const std::string made = Tree(TextExport());
                const int32_t records = UndoRecords();

                gOpSys->SetScriptedFileAnswers({folder + u"cut.pmr"});
                ASSERT_EQ(Command(kCmdSaveAs), RC_OK);
                cPObjPoint *note = FirstNoteDeep(*score);
                ASSERT_NE(note, nullptr);
                Click(note->GetX(), note->GetY());
                Paint();
                for (size_t i = 0; i <= order.size(); ++i) Undo();
                EXPECT_EQ(Tree(TextExport()), made) << "the text form after Ctrl+Z";
                EXPECT_EQ(Rows(), opened) << "what the cut plays after Ctrl+Z";
                EXPECT_EQ(UndoRecords(), records) << "the undo list";
            }();
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

}  // namespace chords_beams_undo
