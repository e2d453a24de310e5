// Parts in the running program: Setup > Draw with the Staff tool opens
// "Staff Setup", whose sizes and new parts the ASCII export lists; Setup >
// Properties gives a staff the new part, after which the MIDI export names
// a track after it and plays it with the part's program; a hidden part's
// staff of a system collapses and Show All brings it back; bar numbers are
// switched on in the same dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/menu_commands.h"
#include "foundation/text_util.h"
#include "staves/staff_setup_ids.h"
#include "tests/gui/score_session_win.h"
#include "tests/test_support.h"
#include "ui/dialog_box.h"
#include "ui/menu_item.h"

using namespace gui;

namespace {

// One part as the export's template line lists it.
struct sPart {
    std::string name;
    int program = -1, visible = -1, width = -1;
};

// The template lines that follow the class line "... templates <n>".
std::vector<sPart> Parts(const std::string &ascii) {
    std::vector<sPart> parts;
    const std::vector<std::string> lines = test::SplitLines(ascii);
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t at = lines[i].find(" templates ");
        if (at == std::string::npos) continue;
        const int count = std::atoi(lines[i].c_str() + at + 11);
        for (size_t k = i + 1; k < lines.size() && k <= i + size_t(count); ++k) {
            const std::string &line = lines[k];
            const size_t open = line.find('"'), close = line.find('"', open + 1);
            if (open == std::string::npos || close == std::string::npos) continue;
            std::vector<int> numbers;
            for (size_t comma = line.find(',', close); comma != std::string::npos; comma = line.find(',', comma + 1))
                numbers.push_back(std::atoi(line.c_str() + comma + 1));
            if (numbers.size() < 11) continue;
            parts.push_back({line.substr(open + 1, close - open - 1), numbers[0], numbers[1], numbers[10]});
        }
        break;
    }
    return parts;
}

class PartSetup : public cScoreSession {
protected:
    void StartEmpty(const char *name) {
        Use(name);
        sStart how;
        // "No" to saving the changed score at the end: nothing is left
        // behind in the current folder.
        how.boxAnswer = 7;
        for (int i = 0; i < kExports; ++i) how.fileAnswers.push_back(folder + u"export" + FormatInt(i) + u".out");
        Launch(how);
        score = ScoreWindow();
        ASSERT_NE(score, nullptr);
        Settled();
        PostCommand(frame, kCmdDrawStaff);
        Settled();
    }
    // The command opens the dialog (its own loop runs until it closes).
    HWND OpenSetup(uint32_t command) {
        PostCommand(frame, command);
        return program.WaitForWindowOf(u"#32770", u"Staff Setup", 20000);
    }
    void CloseWithOk(HWND dialog) {
        ASSERT_TRUE(PressButton(dialog, kDialogOk));
        ASSERT_TRUE(WaitUntilClosed(dialog));
        Settled();
    }
    // A brace placed below the new score's staff: a treble and a bass
    // staff, on the first two parts; the ASCII export then.
    std::string PlaceBrace() {
        UseTool(kCmdDrawStaff, "Brace");
        const sStaffBox first = FirstStaff(Export(kCmdExportAscii));
        EXPECT_GT(first.height, 4);
        PostClick(score, first.x + 100, first.y + first.height + 120);
        Settled();
        return Export(kCmdExportAscii);
    }
    // A palette tool of a page.
    void UseTool(uint32_t page, const char *tool) {
        PostCommand(frame, page);
        Settled();
        PressTool(tool);
    }
    // The popup of a right click at the point; closed by the keys.
    void RightClickMenu(int32_t x, int32_t y, const std::vector<uint32_t> &keys) {
        PostRightClick(score, x, y);
        HWND menu = program.WaitForWindowOf(u"#32768", nullptr, 30000);
        ASSERT_NE(menu, nullptr) << "no popup";
        for (uint32_t key : keys) PostKey(menu, key);
        ASSERT_TRUE(WaitUntil([menu] { return !IsWindowVisible(menu); }, 30000)) << "the popup stayed open";
    }
    // The popup item of the command chosen by the keys, as a user chooses
    // it: a first popup closed at once tells its items.
    void ChoosePopupItem(int32_t x, int32_t y, uint32_t command) {
        RightClickMenu(x, y, {VK_ESCAPE});
        int32_t index = -1, at = 0;
        for (const sStateLine &line : LinesOf(Settled(), "popup"))
            if (line.fields.size() >= 3 && line.fields[0] == "ObjectRBtn") {
                if (uint32_t(std::stoul(line.fields[1])) == (kWindowCommandBit | command)) index = at;
                ++at;
            }
        ASSERT_GE(index, 0) << "no item " << command << " in the popup";
        std::vector<uint32_t> keys(size_t(index + 1), VK_DOWN);
        keys.push_back(VK_RETURN);
        RightClickMenu(x, y, keys);
        Settled();
    }
    // The MIDI export holds a track named Flute (meta event 3) and a
    // program change to 73; midicsv reads it under the name after the
    // Windows tests (PartSetupAfterWindows).
    void ExpectFluteInMidiExport(const char *keptAs) {
        const std::string midi = Export(kCmdExportMidi);
        ASSERT_EQ(midi.substr(0, 4), "MThd");
        EXPECT_NE(midi.find(std::string("\xFF\x03\x05", 3) + "Flute"), std::string::npos);
        bool program73 = false;
        for (size_t i = 0; i + 1 < midi.size(); ++i)
            if ((uint8_t(midi[i]) & 0xF0) == 0xC0 && midi[i + 1] == 73) program73 = true;
        EXPECT_TRUE(program73);
        test::KeepForCheck(folder + u"export" + FormatInt(exports - 1) + u".out", keptAs);
    }
    static std::vector<sStaffBox> SystemStaffs(const std::string &ascii) {
        std::vector<sStaffBox> boxes;
        // A staff of a system stands one level deeper than a free staff.
        for (const sExportedStaff &s : ExportedStaffs(ascii))
            if (s.depth == 2) boxes.push_back(s);
        return boxes;
    }
};

TEST_F(PartSetup, SetupDrawAddsAPartThatTheStaffsPropertiesGiveIt) {
    OpenScore("part_setup_flute", "tests/app/data/melody.pmr", u"melody.pmr");
    UseTool(kCmdDrawStaff, "Staff");
    HWND dialog = OpenSetup(kCmdSetupDraw);
    ASSERT_NE(dialog, nullptr) << "no Staff Setup";
    ASSERT_TRUE(SetItemText(dialog, kWidthInput, u"6.5"));
    ASSERT_TRUE(SetItemText(dialog, kNameInput, u"Flute"));
    // Program 73 is the second instrument of the family "Pipe".
    ASSERT_TRUE(SelectListItem(dialog, kFamilyList, 9));
    ASSERT_TRUE(SelectListItem(dialog, kInstrumentList, 1));
    ASSERT_TRUE(PressButton(dialog, kAddButton));
    CloseWithOk(dialog);

    const std::string ascii = Export(kCmdExportAscii);
    const std::vector<sPart> parts = Parts(ascii);
    ASSERT_EQ(parts.size(), 2u) << ascii;
    for (const sPart &p : parts) EXPECT_EQ(p.width, 6500) << p.name;
    EXPECT_EQ(parts[1].name, "Flute");
    EXPECT_EQ(parts[1].program, 73);

    // The melody's staff, selected through its last note and the popup's
    // Staff item, takes the part Flute in its own set-up.
    const std::vector<sPlaced> notes = Notes(ascii);
    ASSERT_FALSE(notes.empty()) << ascii;
    const sPlaced &e = notes.back();
    UseTool(kCmdFirstPalettePage, "Note14");
    PostClick(score, e.x + 2, e.y);
    Settled();
    ChoosePopupItem(e.x + 2, e.y, kCmdSelectStaff);
    dialog = OpenSetup(kCmdProperties);
    ASSERT_NE(dialog, nullptr) << "no Staff Setup for the staff";
    ASSERT_TRUE(SelectListItem(dialog, kPartList, 1));
    SaveScreenshot(dialog, folder + u"staff_setup.bmp");
    CloseWithOk(dialog);
    Screenshot(u"flute_staff.bmp");

    ExpectFluteInMidiExport("part_setup.mid");
}

// The lower staff of a brace (on the part Bass), selected by a right click
// on its lines and the popup's Staff item while the brace is selected,
// takes another part in its own set-up: first the first part, then Flute,
// whose name and program the MIDI export carries only then.
TEST_F(PartSetup, TheLowerStaffOfABraceTakesAPartInItsProperties) {
    StartEmpty("part_setup_brace_flute");
    PressTool("Staff");
    HWND dialog = OpenSetup(kCmdSetupDraw);
    ASSERT_NE(dialog, nullptr);
    // Two parts added in one go: Bass, then Flute (program 73, the second
    // instrument of the family "Pipe").
    ASSERT_TRUE(SetItemText(dialog, kNameInput, u"Bass"));
    ASSERT_TRUE(PressButton(dialog, kAddButton));
    ASSERT_TRUE(SetItemText(dialog, kNameInput, u"Flute"));
    ASSERT_TRUE(SelectListItem(dialog, kFamilyList, 9));
    ASSERT_TRUE(SelectListItem(dialog, kInstrumentList, 1));
    ASSERT_TRUE(PressButton(dialog, kAddButton));
    CloseWithOk(dialog);
    const std::string ascii = PlaceBrace();
    const std::vector<sPart> parts = Parts(ascii);
    ASSERT_EQ(parts.size(), 3u) << ascii;
    EXPECT_EQ(parts[2].name, "Flute");
    EXPECT_EQ(parts[2].program, 73);
    const std::vector<sStaffBox> braced = SystemStaffs(ascii);
    ASSERT_EQ(braced.size(), 2u);
    const sStaffBox &lower = braced[1];
    auto giveLowerStaffPart = [&](int32_t part) {
        ChoosePopupItem(lower.x + 300, lower.Line(1), kCmdSelectStaff);
        HWND setup = OpenSetup(kCmdProperties);
        ASSERT_NE(setup, nullptr) << "no Staff Setup for the braced staff";
        ASSERT_TRUE(SelectListItem(setup, kPartList, part));
        CloseWithOk(setup);
    };
    // The brace just placed is still selected: the click on its lower
    // staff picks that staff all the same.
    giveLowerStaffPart(0);

    // A note on the lower staff, so that its part sounds: the tool places it
    // onto the selected staff.
    UseTool(kCmdFirstPalettePage, "Note14");
    PostClick(score, lower.x + 120, lower.Line(2));
    Settled();
    const std::string before = Export(kCmdExportMidi);
    ASSERT_EQ(before.substr(0, 4), "MThd");
    EXPECT_EQ(before.find("Flute"), std::string::npos) << "no staff plays the flute";

    // The brace selected once more through the popup, then the staff.
    ChoosePopupItem(lower.x + 300, lower.Line(1), kCmdSelectBrace);
    giveLowerStaffPart(2);
    Screenshot(u"braced_flute.bmp");
    ExpectFluteInMidiExport("part_setup_brace.mid");
}

TEST_F(PartSetup, AHiddenPartsStaffCollapsesAndShowAllBringsItBack) {
    StartEmpty("part_setup_hide");
    PressTool("Staff");
    HWND dialog = OpenSetup(kCmdSetupDraw);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(SetItemText(dialog, kNameInput, u"Flute"));
    ASSERT_TRUE(PressButton(dialog, kAddButton));
    CloseWithOk(dialog);
    const std::string before = PlaceBrace();
    const std::vector<sStaffBox> placed = SystemStaffs(before);
    ASSERT_EQ(placed.size(), 2u) << before;

    // The first part hidden: the system's upper staff collapses and the
    // lower one (Flute) moves up.
    UseTool(kCmdDrawStaff, "Staff");
    dialog = OpenSetup(kCmdSetupDraw);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(SelectListItem(dialog, kPartList, 0));
    ASSERT_TRUE(SetCheck(dialog, kVisibleBox, false));
    ASSERT_TRUE(PressButton(dialog, kReplaceButton));
    CloseWithOk(dialog);
    Screenshot(u"hidden.bmp");
    const std::string hiddenAscii = Export(kCmdExportAscii);
    const std::vector<sStaffBox> hidden = SystemStaffs(hiddenAscii);
    ASSERT_EQ(hidden.size(), 2u) << hiddenAscii;
    EXPECT_LT(hidden[1].y, placed[1].y) << hiddenAscii;
    const std::vector<sPart> parts = Parts(hiddenAscii);
    ASSERT_EQ(parts.size(), 2u) << hiddenAscii;
    EXPECT_EQ(parts[0].visible, 0);
    EXPECT_EQ(parts[1].visible, 1);

    dialog = OpenSetup(kCmdSetupDraw);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(PressButton(dialog, kShowAllButton));
    CloseWithOk(dialog);
    const std::string shownAscii = Export(kCmdExportAscii);
    const std::vector<sStaffBox> shown = SystemStaffs(shownAscii);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].y, placed[0].y) << shownAscii;
    EXPECT_EQ(shown[1].y, placed[1].y) << shownAscii;
}

// The pixels darker than mid grey of a 24-bit BMP (bottom-up rows) in the
// rectangle x0..x1 by y0..y1, top-down coordinates; -1 for a file that is
// not such a BMP.
int DarkPixels(const std::string &bmp, int x0, int y0, int x1, int y1) {
    auto u32 = [&bmp](size_t at) {
        return at + 4 <= bmp.size() ? uint32_t(uint8_t(bmp[at])) | uint32_t(uint8_t(bmp[at + 1])) << 8 |
                                          uint32_t(uint8_t(bmp[at + 2])) << 16 | uint32_t(uint8_t(bmp[at + 3])) << 24
                                    : 0u;
    };
    if (bmp.size() < 54 || bmp.compare(0, 2, "BM") != 0 || (u32(28) & 0xFFFF) != 24) return -1;
    const uint32_t offset = u32(10);
    const int width = int(u32(18)), height = int(int32_t(u32(22)));
    if (width <= 0 || height <= 0) return -1;
    const size_t row = (size_t(width) * 3 + 3) & ~size_t(3);
    int dark = 0;
    for (int y = std::max(y0, 0); y <= std::min(y1, height - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, width - 1); ++x) {
            const size_t at = offset + size_t(height - 1 - y) * row + size_t(x) * 3;
            if (at + 3 > bmp.size()) return -1;
            if (uint8_t(bmp[at]) + uint8_t(bmp[at + 1]) + uint8_t(bmp[at + 2]) < 3 * 128) ++dark;
        }
    return dark;
}

TEST_F(PartSetup, BarNumbersSwitchedOnInTheDialogAreDrawnAboveTheStaff) {
    OpenScore("part_setup_bars", "tests/app/data/melody.pmr", u"melody.pmr");
    const sStaffBox staff = FirstStaff(Export(kCmdExportAscii));
    ASSERT_GT(staff.height, 4);
    // The strip above the top line, right of the clef (whose top reaches
    // into it), where the numbers stand over the bar lines.
    auto above = [&](const char16_t *name) {
        EXPECT_TRUE(SaveScreenshot(score, folder + name));
        return DarkPixels(ReadFile(folder + name), staff.x + 40, staff.y - 20, staff.x + staff.width, staff.y - 4);
    };
    const int before = above(u"without_numbers.bmp");
    ASSERT_EQ(before, 0) << "nothing above the staff yet";
    UseTool(kCmdDrawStaff, "Staff");
    HWND dialog = OpenSetup(kCmdSetupDraw);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(SetCheck(dialog, kBarNumbersBox, true));
    CloseWithOk(dialog);
    // The window repaints after the dialog has gone, when the program gets
    // to it: the strip is looked at again until the numbers show.
    EXPECT_TRUE(WaitUntil([&] { return above(u"bar_numbers.bmp") > 0; }, 15000)) << "no number above the staff";
    // The staffs' class line: the bar-number mode first.
    const std::string ascii = Export(kCmdExportAscii);
    const size_t at = ascii.find(" templates ");
    ASSERT_NE(at, std::string::npos) << ascii;
    const size_t line = ascii.rfind('\n', at);
    const size_t equals = ascii.find(" = ", line == std::string::npos ? 0 : line);
    ASSERT_LT(equals, at) << ascii;
    EXPECT_EQ(std::atoi(ascii.c_str() + equals + 3), 2) << ascii.substr(line, at - line);
}

}  // namespace

// The melody's part put on the percussion channel in Staff Setup: the
// greyed instrument list shows the drums of the part's set, none selected.
TEST_F(PartSetup, ADrumPartListsTheDrumsOfItsSet) {
    OpenScore("part_setup_drum_list", "tests/app/data/melody.pmr", u"melody.pmr");
    UseTool(kCmdDrawStaff, "Staff");
    HWND dialog = OpenSetup(kCmdSetupDraw);
    ASSERT_NE(dialog, nullptr) << "no Staff Setup";
    ASSERT_TRUE(SelectComboItem(dialog, kChannelList, 16));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kInstrumentList)));
    // The program's drum set plays more drums than a family has programmes.
    EXPECT_GT(SendDlgItemMessageW(dialog, kInstrumentList, LB_GETCOUNT, 0, 0), 8);
    EXPECT_EQ(SendDlgItemMessageW(dialog, kInstrumentList, LB_GETCURSEL, 0, 0), LB_ERR);
    // The dialog has drawn its new lists once two pictures in a row agree.
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    std::string shown, before;
    ASSERT_TRUE(WaitUntil([&] {
        before = std::exchange(shown, SaveScreenshot(dialog, folder + u"perc_setup.bmp") ? ReadFile(folder + u"perc_setup.bmp") : "");
        return !shown.empty() && shown == before;
    }));
    test::KeepForCheck(folder + u"perc_setup.bmp", "perc_setup.bmp");
    CloseWithOk(dialog);
}
