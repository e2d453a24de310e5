// Format > Spacing in the running program on a piece built as a musician
// builds it: four piano systems placed with the brace tool, each of four
// measures (a 4/4 time signature, quarters on the treble staff with a bar
// line after every measure, halves in the bass), spaced with the notes box
// and with both boxes.  The systems stay no further apart than they stood,
// and every note plays at the time and for the length it did.
#include <gtest/gtest.h>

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

class SpacingInProgram : public cFormatDialogSession {
protected:
    static constexpr int32_t kSystems = 4, kMeasures = 4, kApart = 150;

    void Page(uint32_t page) {
        PostCommand(frame, page);
        Settled();
    }
    // The staffs of the systems (those inside a brace), in reading order.
    std::vector<sExportedStaff> SystemStaffs() {
        std::vector<sExportedStaff> inside;
        for (const sExportedStaff &s : ExportedStaffs(Export(kCmdExportAscii)))
            if (s.depth >= 2) inside.push_back(s);
        return inside;
    }
    // The four systems below the new score's staff, then their music, one
    // tool at a time as a user goes through the palette.
    void BuildPiece() {
        const std::vector<sExportedStaff> start = ExportedStaffs(Export(kCmdExportAscii));
        ASSERT_FALSE(start.empty());
        const sExportedStaff &free = start.front();
        Page(kPalettePageStaff);
        PressTool("Brace");
        for (int32_t k = 0; k < kSystems; ++k) PostClick(score, free.x + 100, free.y + 100 + k * kApart);
        Settled();
        const std::vector<sExportedStaff> staffs = SystemStaffs();
        ASSERT_EQ(staffs.size(), size_t(2 * kSystems));
        auto half = [](const sExportedStaff &s) { return (s.height - 1) / 8; };
        // Where the music of a staff starts and how far a quarter takes it.
        auto from = [](const sExportedStaff &s) { return s.x + 80; };
        auto step = [&](const sExportedStaff &s) { return (s.x + s.width - 10 - from(s)) / (5 * kMeasures); };
        Page(kPalettePageTime);
        PressTool("Time44");
        for (const sExportedStaff &s : staffs) PostClick(score, s.x + 40, s.y + 4 * half(s));
        Settled();
        Page(kPalettePageNotes);
        PressTool("Note14");
        for (size_t i = 0; i < staffs.size(); i += 2)
            for (int32_t m = 0; m < kMeasures; ++m)
                for (int32_t n = 0; n < 4; ++n)
                    PostClick(score, from(staffs[i]) + (5 * m + n) * step(staffs[i]),
                              staffs[i].y + (6 + n % 3) * half(staffs[i]));
        PressTool("Note12");
        for (size_t i = 1; i < staffs.size(); i += 2)
            for (int32_t m = 0; m < kMeasures; ++m)
                for (int32_t n = 0; n < 2; ++n)
                    PostClick(score, from(staffs[i]) + (5 * m + 2 * n) * step(staffs[i]),
                              staffs[i].y + (2 + n) * half(staffs[i]));
        Settled();
        Page(kPalettePageBars);
        PressTool("SingleBar");
        for (size_t i = 0; i < staffs.size(); i += 2)
            for (int32_t m = 0; m < kMeasures; ++m)
                PostClick(score, from(staffs[i]) + (5 * m + 4) * step(staffs[i]), staffs[i].y + 4 * half(staffs[i]));
        Settled();
    }
    void Spacing(bool staves) {
        HWND dialog = OpenDialog(kCmdFormatSpacing, u"Format Spacing");
        ASSERT_NE(dialog, nullptr) << "no spacing dialog";
        ASSERT_TRUE(SetCheck(dialog, kSpacingNotesBox, true));
        if (staves) {
            ASSERT_TRUE(SetCheck(dialog, kSpacingStavesBox, true));
        }
        Ok(dialog);
    }
    // Esc, as a user lets go of the last bar line placed: nothing stays
    // selected, so Format > Spacing spaces the whole piece, not only the
    // selected line, and the CSV export plays it from its start.
    std::vector<sRow> DeselectedPiece() {
        EXPECT_TRUE(PostKey(score, VK_ESCAPE));
        Settled();
        return CsvFromSelection();
    }
    // The pass spaced every line: the lines' measures fit on fewer lines, and
    // a pass over one selected line joins none.
    void ExpectLinesJoined() {
        const size_t systems = SystemStaffs().size() / 2;
        EXPECT_LT(systems, size_t(kSystems)) << "the piece still stands on as many systems";
        EXPECT_GE(systems, 1u);
    }
    // The screenshot in the test's folder, and kept with the exports.
    // The window is painted first: the program paints once its queue is
    // empty, which may come after it answered that it has settled.
    void Keep(const char *name) {
        const std::u16string file = FromUtf8(std::string(name) + ".bmp");
        RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Screenshot(file.c_str());
        test::KeepForCheck(folder + file, (std::string("spacing_") + name + ".bmp").c_str());
    }
    // Each system's first staff no further below the one before than the
    // systems stood.
    void ExpectSystemsNoFurtherApart() {
        const std::vector<sExportedStaff> staffs = SystemStaffs();
        ASSERT_GE(staffs.size(), 2u);
        for (size_t i = 2; i < staffs.size(); i += 2)
            EXPECT_LE(staffs[i].y - staffs[i - 2].y, kApart) << "system " << i / 2 << " at " << staffs[i].y
                                                             << ", the one before at " << staffs[i - 2].y;
    }
};

TEST_F(SpacingInProgram, TheNotesBoxKeepsTheSystemsNoFurtherApart) {
    StartNewScore("spacing_notes");
    BuildPiece();
    if (HasFatalFailure()) return;
    Keep("before");
    const std::vector<sRow> played = DeselectedPiece();
    ASSERT_EQ(played.size(), size_t(kSystems * kMeasures * 6)) << "the whole piece, nothing selected\n" << Show(played);
    Spacing(false);
    Keep("notes");
    ExpectSystemsNoFurtherApart();
    ExpectLinesJoined();
    EXPECT_EQ(Sorted(CsvRows()), Sorted(played)) << Show(CsvRows());
}

TEST_F(SpacingInProgram, BothBoxesStackTheSystemsNoFurtherApart) {
    StartNewScore("spacing_both");
    BuildPiece();
    if (HasFatalFailure()) return;
    const std::vector<sRow> played = DeselectedPiece();
    ASSERT_EQ(played.size(), size_t(kSystems * kMeasures * 6)) << "the whole piece, nothing selected\n" << Show(played);
    Spacing(true);
    Keep("both");
    ExpectSystemsNoFurtherApart();
    ExpectLinesJoined();
    EXPECT_EQ(Sorted(CsvRows()), Sorted(played)) << Show(CsvRows());
}

}  // namespace
