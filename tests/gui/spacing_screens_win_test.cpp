// Format > Spacing on scores of a real size, to be looked at: a four-staff
// arrangement of 32 measures built with the tools (two single-staff parts
// above a piano: quarters with sharps and flats, beamed eighths, chords of
// three notes, a bass line) and an eight-part MIDI file opened as File >
// Open opens it.  Each is spaced with the notes box at extra gaps 0, 3 and
// 99, with the staves box alone at 99 and with both boxes, and the window
// is photographed from the top to the bottom of the score after each pass.
// Every pass plays the score as before.
//
// The tests are slow and make pictures for a person to judge, so they are
// disabled; scripts/spacing-screens runs them and joins each pass's pictures
// into one PNG (PELMORA_SCREENS_DIR names the folder for them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/menu_commands.h"
#include "foundation/text_util.h"
#include "notation/palette.h"
#include "tests/gui/format_dialogs_win.h"
#include "tests/gui/score_session_win.h"
#include "tests/midi/midi_bytes.h"
#include "tests/test_support.h"

using namespace gui;

namespace spacing_screens {

// How many staffs the first system of the export holds.
size_t FirstSystemSize(const std::string &ascii) {
    size_t count = 0;
    bool inside = false;
    for (const std::string &line : test::SplitLines(ascii)) {
        if (line.compare(0, 7, "\tBrace ") == 0) {
            if (inside) break;
            inside = true;
        } else if (inside && line.compare(0, 8, "\t\tStaff ") == 0) {
            ++count;
        } else if (inside && line.compare(0, 1, "\t") == 0 && line.compare(0, 2, "\t\t") != 0) {
            break;
        }
    }
    return count;
}

// One way of spacing: the boxes checked and their extra gaps.
struct sPass {
    const char *name;
    bool notes;
    const char16_t *notesGap;
    bool staves;
    const char16_t *stavesGap;
};

const sPass kPasses[] = {
    {"notes-gap0", true, u"0", false, u"3"},     {"notes-gap3", true, u"3", false, u"3"},
    {"notes-gap99", true, u"99", false, u"3"},   {"staves-gap99", false, u"3", true, u"99"},
    {"both-notes3-staves99", true, u"3", true, u"99"},
};

class SpacingScreens : public cFormatDialogSession {
protected:
    static constexpr int kAnswers = 100;

    // The program started on a fresh data folder, its file dialogs answered
    // with the path given (when one is) and then with export files.
    void Begin(const std::string &name, const std::u16string &file = u"", const std::string &bytes = "") {
        Use(name.c_str());
        asked = 0;
        if (!bytes.empty()) WriteFile(folder + file, bytes);
        sStart how;
        if (!file.empty()) how.fileAnswers.push_back(folder + file);
        for (int i = 0; i < kAnswers; ++i) how.fileAnswers.push_back(folder + u"answer" + FormatInt(i) + u".out");
        Launch(how);
        score = ScoreWindow();
        ASSERT_NE(score, nullptr);
    }
    // The export of the command into the next answered file, read back.
    std::string Ask(uint32_t command) {
        EXPECT_LT(asked, kAnswers);
        const std::u16string path = folder + u"answer" + FormatInt(asked++) + u".out";
        PostCommand(frame, command);
        Settled();
        return ReadFile(path);
    }
    std::vector<sRow> PlayedRows() {
        PostCommand(frame, kCmdDeselect);
        return Sorted(Rows(Ask(kCmdExportCsv)));
    }
    void Page(uint32_t page) {
        PostCommand(frame, page);
        Settled();
    }
    // The folder the pictures go to: PELMORA_SCREENS_DIR (a Unix path,
    // drive Z: under Wine), else the test's own folder.
    std::u16string ScreensFolder() const {
        const char *dir = std::getenv("PELMORA_SCREENS_DIR");
        if (!dir || !*dir) return folder;
        std::u16string path = FromUtf8(dir);
        if (!path.empty() && path[0] == u'/') path = u"Z:" + path;
        for (char16_t &c : path)
            if (c == u'/') c = u'\\';
        return path + u"\\";
    }
    // The document y at the top of the score window: the status bar's
    // "Pos" once the window heard the pointer arrive somewhere new.
    int32_t TopUnit() {
        int32_t x0 = -1, y0 = 0;
        PointerHeard(x0, y0);
        const int32_t px = x0 == 11 ? 12 : 11, py = 20;
        MovePointer(score, px, py);
        int32_t x = x0, y = 0;
        EXPECT_TRUE(WaitUntil([&] { return PointerHeard(x, y) && x != x0; }, 30000)) << "the pointer was not heard";
        return y - py;
    }
    void Scroll(uint32_t code) {
        PostMessageW(score, WM_VSCROLL, MAKEWPARAM(code, 0), 0);
        Settled();
        top = TopUnit();
    }
    // A click at a document point, the window scrolled until it shows it.
    void ClickAt(int32_t x, int32_t y) {
        RECT box{};
        GetClientRect(score, &box);
        for (int i = 0; i < 40 && y > top + box.bottom - 40; ++i) Scroll(SB_PAGEDOWN);
        for (int i = 0; i < 40 && y < top + 40; ++i) Scroll(SB_PAGEUP);
        PostClick(score, x, y - top);
    }
    // The window big and at the top, every part of the score drawn at 100 %.
    void Prepare() {
        ShowWindow(frame, SW_MAXIMIZE);
        Settled();
        Scroll(SB_TOP);
    }
    // The window from the top of the score to its bottom, a page at a time;
    // each picture named after the document y at its top.
    void Photograph(const std::string &name) {
        Scroll(SB_TOP);
        for (int i = 0; i < 40; ++i) {
            RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            Settled();
            char number[16];
            std::snprintf(number, sizeof number, "%06d", top);
            const std::u16string file = ScreensFolder() + FromUtf8(name + "_" + number + ".bmp");
            EXPECT_TRUE(SaveScreenshot(score, file));
            const int32_t was = top;
            Scroll(SB_PAGEDOWN);
            if (top == was) break;
        }
        Scroll(SB_TOP);
    }
    // The score of each pass opened afresh in a program of its own (a pass
    // starts the edit history afresh, so Undo does not take it back): the
    // score unspaced, then each pass, which plays the score as before.
    void SpaceEachWay(const std::string &name, const std::function<void(const std::string &)> &open,
                      const std::vector<sPass> &passes = std::vector<sPass>(std::begin(kPasses), std::end(kPasses))) {
        open(name + "-unspaced");
        if (HasFatalFailure()) return;
        Prepare();
        Photograph(name + "-unspaced");
        const std::vector<sRow> played = PlayedRows();
        ASSERT_FALSE(played.empty());
        EXPECT_EQ(Exit(), 0u);
        for (const sPass &pass : passes) {
            SCOPED_TRACE(pass.name);
            open(name + "-" + pass.name);
            if (HasFatalFailure()) return;
            Prepare();
            PostCommand(frame, kCmdDeselect);
            HWND dialog = OpenDialog(kCmdFormatSpacing, u"Format Spacing");
            ASSERT_NE(dialog, nullptr) << "no spacing dialog";
            ASSERT_TRUE(SetCheck(dialog, kSpacingNotesBox, pass.notes));
            ASSERT_TRUE(SetItemText(dialog, 102, pass.notesGap));
            ASSERT_TRUE(SetCheck(dialog, kSpacingStavesBox, pass.staves));
            ASSERT_TRUE(SetItemText(dialog, 103, pass.stavesGap));
            Ok(dialog);
            Photograph(name + "-" + pass.name);
            WriteFile(ScreensFolder() + FromUtf8(name + "-" + pass.name + ".txt"), Ask(kCmdExportAscii));
            EXPECT_EQ(PlayedRows(), played) << "spacing changes what is seen, not what plays";
            EXPECT_EQ(Exit(), 0u);
        }
    }

    int32_t top = 0;
    int asked = 0;
};

// ---- The arrangement built with the tools ----

class ArrangementScreens : public SpacingScreens {
protected:
    static constexpr int32_t kSystems = 8, kMeasures = 4, kStaffs = 4, kSystemStep = 325;

    // Where the music of measure m of a system's line begins on the staff,
    // `halves` half slots on: a measure has five slots, a beat each and one
    // for its bar line.
    int32_t X(const sExportedStaff &s, int32_t m, int32_t halves) const {
        const int32_t from = s.x + 80, step = (s.x + s.width - 10 - from) / (5 * kMeasures);
        return from + (10 * m + halves) * step / 2;
    }
    static int32_t Y(const sExportedStaff &s, int32_t step) { return s.y + step * s.Half(); }

    std::vector<sExportedStaff> SystemStaffs() {
        std::vector<sExportedStaff> inside;
        for (const sExportedStaff &s : ExportedStaffs(Ask(kCmdExportAscii)))
            if (s.depth >= 2) inside.push_back(s);
        return inside;
    }
    // A piano system, two staffs dropped above it, and systems like it below.
    std::vector<sExportedStaff> LaySystems() {
        Page(kPalettePageStaff);
        PressTool("Brace");
        ClickAt(125, 150);
        Settled();
        PressTool("Staff");
        for (int i = 0; i < 2; ++i) {
            ClickAt(300, 124);
            Settled();
        }
        PressTool("Brace");
        for (int32_t k = 1; k < kSystems; ++k) {
            ClickAt(125, 150 + k * kSystemStep);
            Settled();
        }
        return SystemStaffs();
    }
    void Build() {
        const std::vector<sExportedStaff> staffs = LaySystems();
        ASSERT_EQ(staffs.size(), size_t(kSystems * kStaffs));
        auto each = [&](int32_t staffInSystem, auto &&place) {
            for (int32_t k = 0; k < kSystems; ++k)
                for (int32_t m = 0; m < kMeasures; ++m) {
                    place(staffs[size_t(k * kStaffs + staffInSystem)], k * kMeasures + m, m);
                    Settled();
                }
        };
        Page(kPalettePageTime);
        PressTool("Time44");
        for (const sExportedStaff &s : staffs) ClickAt(s.x + 40, Y(s, 4));
        Settled();
        Page(kPalettePageNotes);
        // The melody and the bass line in quarters.
        PressTool("Note14");
        each(0, [&](const sExportedStaff &s, int32_t bar, int32_t m) {
            for (int32_t n = 0; n < 4; ++n) ClickAt(X(s, m, 2 * n), Y(s, 1 + (bar + 2 * n) % 7));
        });
        each(3, [&](const sExportedStaff &s, int32_t bar, int32_t m) {
            for (int32_t n = 0; n < 4; ++n) ClickAt(X(s, m, 2 * n), Y(s, 2 + (bar + n) % 6));
        });
        // The second part in eighths.
        PressTool("Note18");
        each(1, [&](const sExportedStaff &s, int32_t bar, int32_t m) {
            for (int32_t n = 0; n < 8; ++n) ClickAt(X(s, m, n), Y(s, 2 + (bar + n) % 5));
        });
        // The piano's right hand: two chords of three half notes.
        PressTool("Note12");
        each(2, [&](const sExportedStaff &s, int32_t bar, int32_t m) {
            for (int32_t n = 0; n < 2; ++n)
                for (int32_t third = 0; third < 3; ++third) ClickAt(X(s, m, 4 * n), Y(s, 7 - (bar + n) % 3 - 2 * third));
        });
        Page(kPalettePageAccidentals);
        PressTool("Sharp");
        each(0, [&](const sExportedStaff &s, int32_t bar, int32_t m) {
            if (bar % 2 == 0) ClickAt(X(s, m, 2), Y(s, 1 + (bar + 2) % 7));
        });
        each(2, [&](const sExportedStaff &s, int32_t bar, int32_t m) {
            if (bar % 3 == 1) ClickAt(X(s, m, 0), Y(s, 7 - bar % 3 - 2));
        });
        PressTool("Flat");
        each(0, [&](const sExportedStaff &s, int32_t bar, int32_t m) {
            if (bar % 3 == 0) ClickAt(X(s, m, 6), Y(s, 1 + (bar + 6) % 7));
        });
        Page(kPalettePageBars);
        PressTool("SingleBar");
        each(0, [&](const sExportedStaff &s, int32_t, int32_t m) { ClickAt(X(s, m, 8), Y(s, 4)); });
        // The chords joined and the eighths beamed, as Format offers them.
        PostCommand(frame, kCmdDeselect);
        PostCommand(frame, kCmdFormatChords);
        Settled();
        HWND dialog = OpenDialog(kCmdFormatBeams, u"Beam Notes");
        ASSERT_NE(dialog, nullptr) << "no beams dialog";
        Ok(dialog);
        PostKey(score, VK_ESCAPE);
        Settled();
    }
};

TEST_F(ArrangementScreens, DISABLED_FourStaffsOf32MeasuresSpacedEachWay) {
    Begin("screens_arrangement");
    Settled();
    Prepare();
    Build();
    if (HasFatalFailure()) return;
    const std::string ascii = Ask(kCmdExportAscii);
    EXPECT_EQ(CountOf(ascii, "\tChord "), size_t(kSystems * kMeasures * 2)) << ascii;
    EXPECT_GE(CountOf(ascii, "NoteBeam"), size_t(kSystems * kMeasures)) << ascii;
    WriteFile(ScreensFolder() + u"4staff-built.txt", ascii);
    // Saved As into the next answered file.
    const std::string saved = Ask(kCmdSaveAs);
    ASSERT_FALSE(saved.empty()) << "the arrangement was not saved";
    EXPECT_EQ(Exit(), 0u);
    SpaceEachWay("4staff", [&](const std::string &name) {
        Begin(name, u"arrangement.pmr", saved);
        PostCommand(frame, kCmdOpen);
        Settled();
        ASSERT_EQ(ToUtf8(WindowTitle(frame)), ToUtf8(folder + u"arrangement.pmr"));
    });
}

// ---- The MIDI file of eight parts ----

// A part of the file: its program and, per measure, its notes as (key,
// start in eighths of the measure, length in eighths).
struct sPartNote {
    uint8_t key;
    uint32_t start, length;
};

// Eight parts over 24 measures of 4/4: a flute's quarters with chromatic
// steps, a clarinet's eighths, a trumpet's halves and quarters, a sax's
// dotted rhythm, a violin's eighths and quarters, a viola's double stops,
// a cello's quarters and a bass's halves.
std::vector<sPartNote> Measure(int part, int m) {
    const int k = m % 8;
    switch (part) {
    case 0: return {{uint8_t(72 + k), 0, 2}, {uint8_t(74 + k % 3), 2, 2}, {uint8_t(73 + k), 4, 2}, {uint8_t(76), 6, 2}};
    case 1: {
        std::vector<sPartNote> notes;
        for (uint32_t i = 0; i < 8; ++i) notes.push_back({uint8_t(67 + (k + i) % 6), i, 1});
        return notes;
    }
    case 2: return {{uint8_t(60 + k % 5), 0, 4}, {uint8_t(64), 4, 2}, {uint8_t(66 + k % 2), 6, 2}};
    case 3: return {{uint8_t(62 + k % 4), 0, 3}, {uint8_t(65), 3, 1}, {uint8_t(63 + k % 3), 4, 3}, {uint8_t(68), 7, 1}};
    case 4:
        return {{uint8_t(76 - k), 0, 1}, {uint8_t(74), 1, 1}, {uint8_t(72 + k % 2), 2, 2},
                {uint8_t(71), 4, 1}, {uint8_t(69), 5, 1}, {uint8_t(67 + k % 3), 6, 2}};
    case 5: return {{uint8_t(55 + k % 3), 0, 4}, {uint8_t(62 + k % 3), 0, 4}, {uint8_t(57), 4, 4}, {uint8_t(64), 4, 4}};
    case 6: return {{uint8_t(48 - k % 4), 0, 2}, {uint8_t(50), 2, 2}, {uint8_t(51 + k % 2), 4, 2}, {uint8_t(53), 6, 2}};
    default: return {{uint8_t(36 + k % 5), 0, 4}, {uint8_t(31 + k % 3), 4, 4}};
    }
}

constexpr int kParts = 8, kFileMeasures = 24;
constexpr uint8_t kPrograms[kParts] = {73, 71, 56, 65, 40, 41, 42, 32};

std::string TrackOf(int part) {
    std::vector<std::pair<uint32_t, std::string>> events;
    const char channel = char(part);
    for (int m = 0; m < kFileMeasures; ++m)
        for (const sPartNote &n : Measure(part, m)) {
            const uint32_t start = uint32_t(m) * 1920 + n.start * 240, end = start + n.length * 240;
            // Offs before ons of the same tick.
            events.push_back({start * 2 + 1, std::string{char(0x90 | channel), char(n.key), char(90)}});
            events.push_back({end * 2, std::string{char(0x80 | channel), char(n.key), char(0)}});
        }
    std::stable_sort(events.begin(), events.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::string track{char(0), char(0xC0 | channel), char(kPrograms[part])};
    uint32_t now = 0;
    for (const auto &[key, bytes] : events) {
        test::PutDelta(track, key / 2 - now);
        now = key / 2;
        track += bytes;
    }
    track += std::string("\x00\xFF\x2F\x00", 4);
    return track;
}

void PutBig(std::string &out, uint32_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out += char((value >> shift) & 0xFF);
}

// Format 1: a tempo track with the 4/4 time, then a track per part.
std::string EightPartFile() {
    std::string file("MThd", 4);
    PutBig(file, 6, 4);
    PutBig(file, 1, 2);
    PutBig(file, kParts + 1, 2);
    PutBig(file, 480, 2);
    const std::string tempo("\x00\xFF\x58\x04\x04\x02\x18\x08\x00\xFF\x51\x03\x07\xA1\x20\x00\xFF\x2F\x00", 19);
    std::vector<std::string> tracks{tempo};
    for (int part = 0; part < kParts; ++part) tracks.push_back(TrackOf(part));
    for (const std::string &t : tracks) {
        file += "MTrk";
        PutBig(file, uint32_t(t.size()), 4);
        file += t;
    }
    return file;
}

class MidiScreens : public SpacingScreens {};

TEST_F(MidiScreens, DISABLED_EightPartFileOpenedAndSpacedEachWay) {
    SpaceEachWay("midi8", [&](const std::string &name) {
        Begin(name, u"eight.mid", EightPartFile());
        PostCommand(frame, kCmdOpen);
        ASSERT_NO_FATAL_FAILURE(AcceptMidiResolution());
        const std::string ascii = Ask(kCmdExportAscii);
        ASSERT_EQ(FirstSystemSize(ascii), size_t(kParts)) << "a staff for each part\n" << ascii;
    });
}

// ---- Score and MIDI files of a folder, each spaced at the default gap ----

// PELMORA_SCREENS_FILES names a folder (a Unix path): each score (.pmr) and
// MIDI file (.mid) in it is opened as File > Open opens it, photographed,
// spaced with the notes box at gap 3 and photographed again.
class FileScreens : public SpacingScreens {
protected:
    static std::u16string FilesFolder() {
        const char *dir = std::getenv("PELMORA_SCREENS_FILES");
        if (!dir || !*dir) return u"";
        std::u16string path = FromUtf8(dir);
        if (path[0] == u'/') path = u"Z:" + path;
        for (char16_t &c : path)
            if (c == u'/') c = u'\\';
        return path + u"\\";
    }
};

TEST_F(FileScreens, DISABLED_EachFileOfAFolderSpacedAtGap3) {
    const std::u16string from = FilesFolder();
    if (from.empty()) GTEST_SKIP() << "PELMORA_SCREENS_FILES names no folder";
    std::vector<std::u16string> files = ListFiles(from, u"*.pmr");
    for (const std::u16string &midi : ListFiles(from, u"*.mid")) files.push_back(midi);
    ASSERT_FALSE(files.empty()) << "no score or MIDI file in " << ToUtf8(from);
    const std::vector<sPass> gap3{kPasses[1]};
    for (const std::u16string &file : files) {
        SCOPED_TRACE(ToUtf8(file));
        const std::string bytes = ReadFile(from + file);
        ASSERT_FALSE(bytes.empty());
        const bool midi = file.size() > 4 && file.compare(file.size() - 4, 4, u".mid") == 0;
        std::string name = ToUtf8(file.substr(0, file.size() - 4));
        if (name.compare(0, 8, "spacing-") == 0) name.erase(0, 8);
        SpaceEachWay(
            name,
            [&](const std::string &pass) {
                Begin(pass, file, bytes);
                PostCommand(frame, kCmdOpen);
                if (midi) {
                    ASSERT_NO_FATAL_FAILURE(AcceptMidiResolution());
                } else {
                    Settled();
                    ASSERT_EQ(ToUtf8(WindowTitle(frame)), ToUtf8(folder + file));
                }
            },
            gap3);
        if (HasFatalFailure()) return;
    }
}

}  // namespace spacing_screens
