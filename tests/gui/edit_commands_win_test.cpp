// The Edit commands and the typed notes in the running program, on the
// melody of tests/app/data: Paste Lyrics from the clipboard's text, Paste
// Text of rich text into a placed music text, Cut and Paste of a block from
// the menu, Resize and Move by their keys, and the digit 3 and letters
// typed over the staff.  Positions come from the ASCII export, the result from the CSV
// export.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/menu_commands.h"
#include "tests/gui/score_session_win.h"

using namespace gui;

namespace {


class EditCommands : public cMelodySession {
protected:
    void TearDown() override {
        SetClipboardText(u"");
        cScoreSession::TearDown();
    }
    void Command(uint32_t id) {
        EXPECT_TRUE(PostCommand(frame, id)) << id;
        Settled();
    }
    // Where each text stands in the export, in order; npos for one missing.
    static std::vector<size_t> Places(const std::string &ascii, const std::vector<std::string> &texts) {
        std::vector<size_t> places;
        size_t from = 0;
        for (const std::string &text : texts) {
            const size_t at = ascii.find(text, from);
            places.push_back(at);
            if (at != std::string::npos) from = at + text.size();
        }
        return places;
    }

    // The export's line of the music text holding the text ("" when none).
    static std::string TextLine(const std::string &ascii, const std::string &text) {
        const size_t at = ascii.find("\"" + text + "\"");
        if (at == std::string::npos) return "";
        const size_t start = ascii.rfind('\n', at);
        const size_t end = ascii.find('\n', at);
        return ascii.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
    }

    // The font description behind the text of a music text's line.
    static std::string FontOf(const std::string &line) {
        const size_t text = line.find("\\u\"");
        const size_t end = text == std::string::npos ? text : line.find("\", ", text + 3);
        return end == std::string::npos ? "" : line.substr(end + 3);
    }
};

TEST_F(EditCommands, PasteLyricsPutsTheClipboardsSyllablesUnderTheNotes) {
    OpenMelody("edit_lyrics");
    ASSERT_TRUE(SetClipboardText(u"Hap-py birth-day"));
    Command(kCmdPasteLyrics);
    Screenshot(u"lyrics.bmp");
    const std::string ascii = Export(kCmdExportAscii);
    size_t syllables = 0;
    for (const sPlaced &symbol : StaffSymbols(ascii)) syllables += symbol.name == "MusicSing";
    EXPECT_EQ(syllables, 4u) << ascii;
    for (size_t at : Places(ascii, {"\"Hap-\"", "\"py\"", "\"birth-\"", "\"day\""}))
        EXPECT_NE(at, std::string::npos) << ascii;
    // The notes play as before.
    EXPECT_EQ(CsvRows(), kMelody);
}

TEST_F(EditCommands, PasteTextGivesTheSelectedMusicTextTheRichTextAndItsFont) {
    OpenMelody("edit_text");
    // A music text placed above the staff is selected.
    EXPECT_TRUE(PostKey(frame, VK_F6));
    Settled();
    PressTool("MusicText");
    PostClick(score, melody[1].x, staff.y - 20);
    Settled();
    const std::string before = Export(kCmdExportAscii);
    const size_t placed = before.find("MusicText ");
    ASSERT_NE(placed, std::string::npos) << before;
    const std::string placedFont = FontOf(before.substr(placed, before.find('\n', placed) - placed));
    ASSERT_FALSE(placedFont.empty()) << before;

    // A face the system lacks leaves the text its font: the device would
    // answer some other face for it.
    ASSERT_TRUE(SetClipboardRtf("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Nowhere Sans Pelmora;}}\r\n"
                                "\\pard\\f0\\fs28 Allegro con brio\\par\r\n}"));
    Command(kCmdPasteText);
    std::string line = TextLine(Export(kCmdExportAscii), "Allegro con brio");
    EXPECT_EQ(FontOf(line), placedFont) << line;
    // The program's own music font is surely installed: the text takes it.
    ASSERT_TRUE(SetClipboardRtf("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil PelmoraMusic5a;}}\r\n"
                                "\\pard\\f0\\fs28 Presto\\par\r\n}"));
    Command(kCmdPasteText);
    Screenshot(u"text.bmp");
    line = TextLine(Export(kCmdExportAscii), "Presto");
    EXPECT_NE(line.find("\"PelmoraMusic5a\", ttf, 28,"), std::string::npos) << line;
}

TEST_F(EditCommands, CutAndPasteFromTheMenuMoveABlock) {
    OpenMelody("edit_block");
    program.SetModifiers(frame, cProgram::kShift);
    PostDrag(score, melody[0].x - 10, staff.Line(0) - 4, melody[1].x + 12, staff.Line(4) + 4);
    program.SetModifiers(frame, 0);
    Settled();
    Command(kCmdCut);
    const std::vector<sRow> left = {{10, 0, 960}};
    ASSERT_EQ(CsvRows(), left);

    // A new mark right of the E takes the C and the D.
    const int32_t x = melody[2].x + 60;
    program.SetModifiers(frame, cProgram::kShift);
    PostDrag(score, x, staff.Line(0) - 4, x + 60, staff.Line(4) + 4);
    program.SetModifiers(frame, 0);
    Settled();
    Command(kCmdPaste);
    Screenshot(u"moved.bmp");
    const std::vector<sRow> moved = {{10, 0, 960}, {0, 960, 480}, {5, 1440, 480}};
    EXPECT_EQ(CsvRows(), moved) << Show(CsvRows());
}

TEST_F(EditCommands, F7ThenF8TurnTheModeFromResizeToMove) {
    OpenMelody("edit_modes");
    EXPECT_TRUE(PostKey(frame, VK_F7));
    EXPECT_EQ(StatusPart(Settled(), "0"), "Edit: Resize");
    EXPECT_TRUE(PostKey(frame, VK_F8));
    EXPECT_EQ(StatusPart(Settled(), "0"), "Edit: Move");
}

TEST_F(EditCommands, TheDigit3TypedOverTheStaffAddsAThirtySecondNote) {
    OpenMelody("edit_digit");
    const int32_t x = melody[2].x + 60;
    PostMessageW(score, WM_MOUSEMOVE, 0, MAKELPARAM(x, melody[0].y));
    PostMessageW(score, WM_CHAR, WPARAM('3'), 1);
    Settled();
    Screenshot(u"digit.bmp");
    std::vector<sRow> want = kMelody;
    want.push_back({0, 1920, 60});
    EXPECT_EQ(CsvRows(), want) << Show(CsvRows());
}

// Setup > Pitch from Text checked, the letters write sharped notes of the
// current note tool's value at the mouse, which moves on after each: "cab"
// gives A sharp 3, C sharp 3 and F sharp 3, one after the other, after the
// melody.
TEST_F(EditCommands, PitchFromTextCheckedTheLettersCabWriteThreeSharpedNotes) {
    OpenMelody("edit_letters");
    Command(kCmdPitchFromText);
    const int32_t x = melody[2].x + 60;
    PostMessageW(score, WM_MOUSEMOVE, 0, MAKELPARAM(x, melody[0].y));
    for (char letter : std::string("cab")) PostMessageW(score, WM_CHAR, WPARAM(letter), 1);
    Settled();
    Screenshot(u"letters.bmp");
    const std::vector<sRow> rows = CsvRows();
    ASSERT_EQ(rows.size(), kMelody.size() + 3) << Show(rows);
    EXPECT_EQ(std::vector<sRow>(rows.begin(), rows.begin() + 3), kMelody) << Show(rows);
    const int32_t pitches[] = {-9, -34, -19};
    int32_t start = 1920;
    for (size_t i = 0; i < 3; ++i) {
        const sRow &row = rows[kMelody.size() + i];
        EXPECT_EQ(row.pitch, pitches[i]) << i;
        EXPECT_EQ(row.start, start) << i;
        EXPECT_GT(row.duration, 0) << i;
        start = row.start + row.duration;
    }
}

}  // namespace
