// The Format menu in the running program, on the melody of tests/app/data
// (C, D and E: a quarter, a quarter and a half) and on the two-staff score
// of tests/gui/data: each dialog filled in as a user fills it, the result
// read back from the ASCII and CSV exports and from the state channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/menu_commands.h"
#include "foundation/text_util.h"
#include "tests/gui/format_dialogs_win.h"
#include "tests/gui/score_session_win.h"
#include "tests/test_support.h"

using namespace gui;

namespace {

class FormatInProgram : public cFormatDialogSession {
protected:
    // The names of the symbols the export lists inside the staffs whose
    // names hold the text.
    static std::vector<std::string> NamesWith(const std::string &ascii, const std::string &text) {
        std::vector<std::string> names;
        for (const sPlaced &s : StaffSymbols(ascii))
            if (s.name.find(text) != std::string::npos) names.push_back(s.name);
        return names;
    }
    // The y of every staff the ASCII export lists, at any depth
    // ("\t\tStaff   @  25,  140 size 700,  25 ...").
    static std::vector<int32_t> StaffYs(const std::string &ascii) {
        std::vector<int32_t> ys;
        for (const std::string &line : test::SplitLines(ascii)) {
            const size_t first = line.find_first_not_of('\t');
            int32_t x = 0, y = 0;
            if (first != std::string::npos && first > 0 && line.compare(first, 6, "Staff ") == 0 &&
                std::sscanf(line.c_str() + line.find('@') + 1, "%d , %d", &x, &y) == 2)
                ys.push_back(y);
        }
        return ys;
    }
    // The x of every note the export lists inside the staffs.
    static std::vector<int32_t> NoteXs(const std::string &ascii) {
        std::vector<int32_t> xs;
        for (const sPlaced &s : StaffSymbols(ascii))
            if (s.name.compare(0, 4, "Note") == 0) xs.push_back(s.x);
        return xs;
    }
    // The equal-tempered column of the CSV export (semitones from middle C),
    // beside the rows' own "pitch" of five per staff step.
    std::vector<int32_t> Semitones() {
        PostCommand(frame, kCmdDeselect);
        const std::string csv = Export(kCmdExportCsv);
        std::vector<int32_t> out;
        const std::vector<std::string> lines = test::SplitLines(csv);
        for (size_t i = 2; i < lines.size(); ++i) {
            size_t a = lines[i].find(',');
            a = a == std::string::npos ? a : lines[i].find(',', a + 1);
            a = a == std::string::npos ? a : lines[i].find(',', a + 1);
            if (a != std::string::npos) out.push_back(std::atoi(lines[i].c_str() + a + 1));
        }
        return out;
    }
    std::string MenuChecked(uint32_t id) {
        const tStateDump dump = Settled();
        const sStateLine *item = MenuItem(dump, id);
        return item && item->fields.size() > 4 ? item->fields[4] : "<none>";
    }
};

// Slider at -12 and "Keep the same clef": every note an octave down, the
// staff's clef as it was.
TEST_F(FormatInProgram, TransposingAnOctaveDownKeepsTheClef) {
    OpenMelody("format_transpose");
    ASSERT_EQ(CsvRows(), kMelody);
    ASSERT_EQ(Semitones(), (std::vector<int32_t>{0, 2, 4}));
    const std::string before = Export(kCmdExportAscii);
    ASSERT_NE(before.find("\"ClefG\""), std::string::npos) << before;
    HWND dialog = OpenDialog(kCmdFormatTranspose, u"Transpose or Change Clef");
    ASSERT_NE(dialog, nullptr) << "no transpose dialog";
    // The scroll bar counts from -12.
    ASSERT_TRUE(SetScrollPosition(dialog, 102, 0));
    EXPECT_TRUE(WaitUntil([&] { return ItemText(dialog, 101) == u"-12"; })) << ToUtf8(ItemText(dialog, 101));
    ASSERT_TRUE(SetCheck(dialog, 103, true));
    SaveScreenshot(dialog, folder + u"transpose_dialog.bmp");
    Ok(dialog);
    EXPECT_EQ(Semitones(), (std::vector<int32_t>{-12, -10, -8}));
    // An octave is seven staff steps of five.
    std::vector<sRow> lowered = kMelody;
    for (sRow &row : lowered) row.pitch -= 35;
    const std::vector<sRow> rows = CsvRows();
    EXPECT_EQ(rows, lowered) << Show(rows);
    const std::string after = Export(kCmdExportAscii);
    EXPECT_EQ(FirstStaff(after).y, FirstStaff(before).y);
    EXPECT_NE(after.find("\"ClefG\""), std::string::npos) << after;
    EXPECT_EQ(CountOf(after, "Clef"), CountOf(before, "Clef")) << after;
}

// Stems up on the selected E; F10 on the C afterwards turns the C's stem up
// too, and the D, never selected, keeps its own.
TEST_F(FormatInProgram, StemsUpRepeatedWithF10OnAnotherSelection) {
    OpenMelody("format_stems");
    PressTool("Note14");
    const sPlaced &c = melody[0], &e = melody[2];
    PostClick(score, e.x + 2, e.y);
    Settled();
    HWND dialog = OpenDialog(kCmdFormatStems, u"Note Stems");
    ASSERT_NE(dialog, nullptr) << "no stems dialog";
    ASSERT_TRUE(SetCheck(dialog, 103, true));
    SaveScreenshot(dialog, folder + u"stems_dialog.bmp");
    Ok(dialog);
    std::vector<std::string> names;
    for (const sPlaced &n : Notes(Export(kCmdExportAscii))) names.push_back(n.name);
    ASSERT_EQ(names, (std::vector<std::string>{"Note14", "Note14", "Note12Up"}));

    PostClick(score, c.x + 2, c.y);
    Settled();
    ASSERT_TRUE(PostKey(score, VK_F10));
    Settled();
    names.clear();
    const std::string ascii = Export(kCmdExportAscii);
    for (const sPlaced &n : Notes(ascii)) names.push_back(n.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Note14Up", "Note14", "Note12Up"})) << ascii;
    EXPECT_EQ(CsvRows(), kMelody) << "the stems change no pitch or time";
}

// Two notes placed at one x become one chord.
TEST_F(FormatInProgram, ChordsJoinTwoNotesAtOneX) {
    OpenMelody("format_chords");
    PressTool("Note14");
    const int32_t x = melody.back().x + 100;
    PostClick(score, x, melody[0].y);
    PostClick(score, x, melody[2].y);
    Settled();
    ASSERT_EQ(Notes(Export(kCmdExportAscii)).size(), 5u);
    // The note placed last is selected, and a note takes no chords: the
    // whole score is meant.
    ASSERT_TRUE(PostCommand(frame, kCmdDeselect));
    ASSERT_TRUE(PostCommand(frame, kCmdFormatChords));
    Settled();
    Screenshot(u"chord.bmp");
    const std::string ascii = Export(kCmdExportAscii);
    EXPECT_EQ(NamesWith(ascii, "Chord").size(), 1u) << ascii;
    EXPECT_EQ(Notes(ascii).size(), 3u) << "the two notes are the chord's" << ascii;
    std::vector<sRow> rows = CsvRows();
    std::vector<sRow> expected = kMelody;
    expected.insert(expected.end(), {{0, 1920, 480}, {10, 1920, 480}});
    EXPECT_EQ(Sorted(rows), Sorted(expected)) << Show(rows);
}

// Eight eighths of a 4/4 measure, beamed with the proposal ("2" beats):
// two beams of four.
TEST_F(FormatInProgram, BeamsWithTheProposalMakeTwoBeamsOfFour) {
    OpenMelody("format_beams");
    PressTool("Note18");
    const int32_t x0 = melody.back().x + 90;
    for (int32_t i = 0; i < 8; ++i) PostClick(score, x0 + 25 * i, melody[1].y);
    Settled();
    ASSERT_EQ(Notes(Export(kCmdExportAscii)).size(), 11u);
    ASSERT_TRUE(PostCommand(frame, kCmdDeselect));
    HWND dialog = OpenDialog(kCmdFormatBeams, u"Beam Notes");
    ASSERT_NE(dialog, nullptr) << "no beams dialog";
    EXPECT_EQ(ToUtf8(ItemText(dialog, 101)), "2");
    SaveScreenshot(dialog, folder + u"beams_dialog.bmp");
    Ok(dialog);
    Screenshot(u"beamed.bmp");
    const std::string ascii = Export(kCmdExportAscii);
    EXPECT_EQ(NamesWith(ascii, "NoteBeam").size(), 2u) << ascii;
    EXPECT_EQ(NamesWith(ascii, "Beamed").size(), 6u) << ascii;
    EXPECT_EQ(NamesWith(ascii, "Note18").size(), 8u) << ascii;
}

// Only the notes box checked: the notes are spaced again, every staff (a
// free one and the two of a brace) stays where it was.
TEST_F(FormatInProgram, SpacingOnlyTheNotesLeavesEveryStaffsY) {
    OpenMelody("format_spacing");
    PostCommand(frame, kCmdDrawStaff);
    Settled();
    PressTool("Brace");
    PostClick(score, staff.x + 100, staff.y + staff.height + 120);
    Settled();
    const std::vector<int32_t> ys = StaffYs(Export(kCmdExportAscii));
    ASSERT_EQ(ys.size(), 3u);
    // A few notes on each staff of the brace: a staff without music is
    // dropped by the re-spacing.
    ASSERT_TRUE(PostCommand(frame, kCmdDeselect));
    ASSERT_TRUE(PostCommand(frame, kCmdFirstPalettePage));
    Settled();
    PressTool("Note14");
    for (size_t i = 1; i < ys.size(); ++i)
        for (int32_t k = 0; k < 3; ++k) PostClick(score, staff.x + 100 + 40 * k, ys[i] + 12);
    Settled();
    const std::string before = Export(kCmdExportAscii);
    ASSERT_EQ(NoteXs(before).size(), 9u) << before;
    ASSERT_EQ(StaffYs(before), ys) << before;
    const std::vector<sRow> played = CsvRows();
    HWND dialog = OpenDialog(kCmdFormatSpacing, u"Format Spacing");
    ASSERT_NE(dialog, nullptr) << "no spacing dialog";
    EXPECT_EQ(ToUtf8(ItemText(dialog, 102)), "3");
    EXPECT_EQ(ToUtf8(ItemText(dialog, 103)), "3");
    ASSERT_TRUE(SetCheck(dialog, kSpacingNotesBox, true));
    SaveScreenshot(dialog, folder + u"spacing_dialog.bmp");
    const size_t from = Log().size();
    Ok(dialog);
    const std::string log = Log().substr(from);
    EXPECT_NE(log.find("Checkbox<" + std::to_string(kSpacingNotesBox) + ">=1"), std::string::npos) << log;
    EXPECT_NE(log.find("Checkbox<" + std::to_string(kSpacingStavesBox) + ">=0"), std::string::npos) << log;
    Screenshot(u"spaced.bmp");
    const std::string after = Export(kCmdExportAscii);
    EXPECT_EQ(StaffYs(after), ys) << after;
    // The notes did move: the command ran.
    EXPECT_NE(NoteXs(after), NoteXs(before)) << after;
    EXPECT_EQ(CsvRows(), played) << "spacing changes what is seen, not what plays";
}

// Move All twice leaves the status as it was; Relocate checks its item and
// unchecks it again.
TEST_F(FormatInProgram, MoveAllAndRelocateToggleAndComeBack) {
    Start("format_toggles");
    const std::string status = HelpPart();
    ASSERT_EQ(status.find("Move All"), std::string::npos) << status;
    ASSERT_TRUE(PostCommand(frame, kCmdMoveAll));
    EXPECT_NE(HelpPart().find("-Move All"), std::string::npos) << HelpPart();
    ASSERT_TRUE(PostCommand(frame, kCmdMoveAll));
    EXPECT_EQ(HelpPart(), status);

    EXPECT_EQ(MenuChecked(kCmdRelocate), "0");
    ASSERT_TRUE(PostCommand(frame, kCmdRelocate));
    EXPECT_EQ(MenuChecked(kCmdRelocate), "1");
    ASSERT_TRUE(PostCommand(frame, kCmdRelocate));
    EXPECT_EQ(MenuChecked(kCmdRelocate), "0");
}

}  // namespace
