// What the musician sees, in the running program on the melody of
// tests/app/data: groups made with the beam and tuplet tools, a hairpin
// pulled out long, and an accent, a flag and Format > Beams on notes above
// the middle line.  Each test reads the geometry back from the
// ASCII export and leaves a screenshot of the window; under scripts/run-tests
// the screenshots are kept with the exports (build/exports) to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/menu_commands.h"
#include "foundation/text_util.h"
#include "notation/palette.h"
#include "tests/gui/format_dialogs_win.h"
#include "tests/gui/score_session_win.h"
#include "tests/test_support.h"

using namespace gui;

namespace {

// A symbol line of the export with its size: "\t\tCrescendo @ 300, 80 size 110, 12".
struct sSized {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool found = false;
};

// Every symbol of the name the export lists, at any depth, in its order.
std::vector<sSized> AllSized(const std::string &ascii, const std::string &name) {
    std::vector<sSized> all;
    for (const std::string &line : test::SplitLines(ascii)) {
        const size_t first = line.find_first_not_of('\t');
        if (first == std::string::npos || line.compare(first, name.size() + 1, name + " ") != 0) continue;
        const size_t at = line.find('@');
        sSized s;
        if (at != std::string::npos &&
            std::sscanf(line.c_str() + at + 1, "%d , %d size %d , %d", &s.x, &s.y, &s.width, &s.height) == 4) {
            s.found = true;
            all.push_back(s);
        }
    }
    return all;
}

sSized FirstSized(const std::string &ascii, const std::string &name) {
    const std::vector<sSized> all = AllSized(ascii, name);
    return all.empty() ? sSized{} : all.front();
}

class EngravingInProgram : public cFormatDialogSession {
protected:
    // The y of a step on the melody's staff: 0 its top line (F5), 4 the
    // middle line, 8 the bottom line; negative above the staff.
    int32_t StepY(int32_t step) const { return staff.y + step * (staff.Line(1) - staff.Line(0)) / 2; }
    void Page(uint32_t page) {
        PostCommand(frame, page);
        Settled();
    }
    // The screenshot in the test's folder, and kept with the exports.
    void Keep(const char16_t *name) {
        Screenshot(name);
        test::KeepForCheck(folder + name, ("engraving_" + ToUtf8(name)).c_str());
    }
};

// Loose stem-down eighths (their flags to be looked at), then rising ones
// joined with the beam tool: the drag ends on the last head, yet the line
// ends at the last stem's end, below that head.
TEST_F(EngravingInProgram, AGroupMadeWithTheBeamToolEndsAtTheStems) {
    OpenMelody("engraving_beam_tools", "Note18");
    const int32_t x1 = melody.back().x + 60, x0 = x1 + 150;
    const int32_t rising[] = {7, 5, 3}, loose[] = {3, 5, 7};
    for (int32_t i = 0; i < 3; ++i) PostClick(score, x1 + 40 * i, StepY(loose[i]));
    for (int32_t i = 0; i < 3; ++i) PostClick(score, x0 + 40 * i, StepY(rising[i]));
    Settled();
    PressTool("NoteBeam");
    PostDrag(score, x0 + 2, StepY(rising[0]), x0 + 80 - 1, StepY(rising[2]) - 1, 8);
    Settled();
    Keep(u"beam_tool.bmp");
    const std::string ascii = Export(kCmdExportAscii);
    const sSized beam = FirstSized(ascii, "NoteBeam");
    ASSERT_TRUE(beam.found) << ascii;
    // The far end lies a stem's length below the last head (20 units), not
    // on it.
    EXPECT_GT(beam.y + beam.height, StepY(rising[2]) + 15) << ascii;
}

// A crescendo placed, then taken by its open end and pulled out 100 units
// to the right, flat: it opens to its full width of 12.
TEST_F(EngravingInProgram, AHairpinPulledOutLongOpensToItsFullWidth) {
    OpenMelody("engraving_hairpin");
    Page(kPalettePageDynamics);
    PressTool("Crescendo");
    PostClick(score, melody[0].x, StepY(13));
    Settled();
    const sSized placed = FirstSized(Export(kCmdExportAscii), "Crescendo");
    ASSERT_TRUE(placed.found);
    ASSERT_EQ(placed.width, 10);
    // The lower line's open end: grabbed in its right half, it resizes.
    const int32_t ex = placed.x + placed.width - 1, ey = placed.y + placed.height - 1;
    PostDrag(score, ex, ey, ex + 100, ey, 10);
    Settled();
    Keep(u"hairpin.bmp");
    const std::string ascii = Export(kCmdExportAscii);
    const sSized pin = FirstSized(ascii, "Crescendo");
    ASSERT_TRUE(pin.found) << ascii;
    EXPECT_GE(pin.width, 100) << ascii;
    EXPECT_EQ(pin.height, 12) << ascii;
}

// Eighths made stem up between C5 and F5, beamed by Format > Beams, turn
// their stems down; an accent on a stem-down C sharp and a lone stem-down
// eighth beside them, to be looked at.
TEST_F(EngravingInProgram, BeamsByPositionAnAccentAndAFlagAboveTheMiddleLine) {
    OpenMelody("engraving_small", "Note18Up");
    const int32_t x0 = melody.back().x + 60;
    const int32_t steps[] = {3, 2, 1, 2};
    for (int32_t i = 0; i < 4; ++i) PostClick(score, x0 + 25 * i, StepY(steps[i]));
    PressTool("Note14");
    PostClick(score, x0 + 130, StepY(3));
    PressTool("Note18");
    PostClick(score, x0 + 170, StepY(3));
    Settled();
    Page(kPalettePageAccidentals);
    PressTool("Sharp");
    PostClick(score, x0 + 130, StepY(3));
    PressTool("Accent");
    PostClick(score, x0 + 130, StepY(3));
    Settled();
    ASSERT_TRUE(PostCommand(frame, kCmdDeselect));
    HWND dialog = OpenDialog(kCmdFormatBeams, u"Beam Notes");
    ASSERT_NE(dialog, nullptr) << "no beams dialog";
    Ok(dialog);
    Keep(u"small_items.bmp");
    const std::string ascii = Export(kCmdExportAscii);
    const sSized beam = FirstSized(ascii, "NoteBeam");
    ASSERT_TRUE(beam.found) << ascii;
    // Stems down: the beam lies below the heads.
    EXPECT_GT(beam.y, StepY(3)) << ascii;
    size_t up = 0;
    for (const sPlaced &s : StaffSymbols(ascii)) up += s.name == "Note18Up" ? 1 : 0;
    EXPECT_EQ(up, 0u) << ascii;
}

// First and second endings after the melody, syllables under its notes, a
// piano system dropped below them and a staff dropped below that system, to
// be looked at: the endings stand above the staff and the notes, the lyrics
// between the melody's staff and the system, and no staff's lines meet
// another's.
TEST_F(EngravingInProgram, EndingsLyricsAPianoSystemAndAStaffDroppedBelowIt) {
    OpenMelody("engraving_system", "Note14");
    // Two more measures of quarters, the first closed by a repeat: the
    // first ending begins at the melody's bar line, the second after the
    // repeat.
    const int32_t bar = melody.back().x + 58;
    for (int32_t i = 0; i < 8; ++i) PostClick(score, bar + 20 + 30 * i + (i >= 4 ? 20 : 0), StepY(5));
    Settled();
    Page(kPalettePageBars);
    PressTool("RightRepeatBar");
    PostClick(score, bar + 20 + 30 * 4 - 5, StepY(4));
    PressTool("SingleBar");
    PostClick(score, bar + 20 + 30 * 8 + 10, StepY(4));
    PressTool("RepeatEnding12");
    PostClick(score, bar, StepY(-6));
    Settled();
    ASSERT_TRUE(SetClipboardText(u"Hap-py birth-day"));
    ASSERT_TRUE(PostCommand(frame, kCmdPasteLyrics));
    Settled();
    Page(kPalettePageStaff);
    PressTool("Brace");
    PostClick(score, staff.x + 100, staff.y + staff.height + 120);
    Settled();
    std::vector<sSized> staffs = AllSized(Export(kCmdExportAscii), "Staff");
    ASSERT_EQ(staffs.size(), 3u);
    PressTool("Staff");
    PostClick(score, staff.x + 100, staffs.back().y + staffs.back().height + 40);
    Settled();
    Keep(u"system.bmp");
    const std::string ascii = Export(kCmdExportAscii);
    staffs = AllSized(ascii, "Staff");
    ASSERT_EQ(staffs.size(), 4u) << ascii;
    std::sort(staffs.begin(), staffs.end(), [](const sSized &a, const sSized &b) { return a.y < b.y; });
    for (size_t i = 1; i < staffs.size(); ++i) EXPECT_GT(staffs[i].y, staffs[i - 1].y + staffs[i - 1].height) << ascii;
    // The brackets of the first and the second ending, with their labels,
    // above the staff and the stems of the notes under them.
    const std::vector<sSized> endings = AllSized(ascii, "RepeatDrawEnding");
    ASSERT_EQ(endings.size(), 2u) << ascii;
    for (const sSized &e : endings) {
        EXPECT_LE(e.y + e.height, staff.y) << ascii;
        EXPECT_GE(e.width, 100) << ascii;
    }
    // The syllables under the melody's staff, above the system.
    size_t syllables = 0;
    for (const sPlaced &s : StaffSymbols(ascii)) {
        if (s.name != "MusicSing") continue;
        ++syllables;
        EXPECT_GT(s.y, staff.y + staff.height) << ascii;
        EXPECT_LT(s.y, staffs[1].y) << ascii;
    }
    EXPECT_EQ(syllables, 4u) << ascii;
}

}  // namespace
