// Opening a MIDI file in the running program: started on a generated piano
// file, the program asks for the resolution in "MIDI Resolution" (with the
// box that splits keyboard parts enabled and set), and OK builds a score
// named after the file: a brace of a treble and a bass staff in the ASCII
// export, the file's notes at their quantised starts in the CSV and MIDI
// exports.  The MIDI export is also left for midicsv, which reads it after
// the Windows tests (ExportedFiles in tests/midi/real_files_posix_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/menu_commands.h"
#include "foundation/text_util.h"
#include "midi/midi_file.h"
#include "tests/gui/score_session_win.h"
#include "tests/midi/memory_file.h"
#include "tests/test_support.h"
#include "tests/midi/midi_bytes.h"

using namespace gui;

namespace {

// A note of the fixture: MIDI key, start and length in ticks at 480 a
// quarter.
struct sKeyNote {
    uint8_t key;
    uint32_t start, length;
};

// A piano part from C2 to C6, two hands: a whole C2 under three quarters
// and a half, then C3 under C5.
const sKeyNote kPiano[] = {{36, 0, 1920}, {60, 0, 480},     {64, 480, 480},
                           {84, 960, 960}, {48, 1920, 1920}, {72, 1920, 1920}};

using test::PutDelta;

// The file's bytes: format 0, the piano's program, every note-on and
// note-off in time order (a note-off before a note-on of the same tick).
std::string PianoFile() {
    std::vector<std::pair<uint32_t, std::string>> events;
    for (const sKeyNote &n : kPiano) {
        events.push_back({n.start * 2 + 1, std::string{char(0x90), char(n.key), char(90)}});
        events.push_back({(n.start + n.length) * 2, std::string{char(0x80), char(n.key), char(0)}});
    }
    std::stable_sort(events.begin(), events.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::string track("\x00\xC0\x00", 3);
    uint32_t now = 0;
    for (const auto &[key, bytes] : events) {
        PutDelta(track, key / 2 - now);
        now = key / 2;
        track += bytes;
    }
    track += std::string("\x00\xFF\x2F\x00", 4);
    std::string file("MThd\0\0\0\6\0\0\0\1\x01\xE0MTrk", 18);
    const uint32_t n = uint32_t(track.size());
    for (int shift = 24; shift >= 0; shift -= 8) file += char((n >> shift) & 0xFF);
    return file + track;
}

// Every note-on of a MIDI file as (start at its division, key), sorted.
std::vector<std::pair<uint32_t, int>> NoteOns(const std::string &bytes, uint32_t &division) {
    std::vector<std::pair<uint32_t, int>> found;
    cMidiFile file(u"", 480);
    test::cMemoryFile in(bytes);
    if (file.ReadFrom(in, nullptr) <= 0) return found;
    division = file.GetTicksPerQuarter();
    for (int32_t i = 0; i < file.GetTrackCount(); ++i) {
        auto &t = *static_cast<cMidiTrackBase *>(file.GetTrack(i));
        cMidiTrackBase::cMidiEvent ev;
        ev.Clear();
        for (uint32_t pos = t.GetDataStart(); pos < t.Count();) {
            const int32_t n = t.ReadEventAt(pos, ev);
            if (n <= 0) break;
            pos += uint32_t(n);
            if (ev.kind == cMidiTrackBase::kNoteOn && ev.data2 != 0) found.push_back({ev.start, ev.data1});
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

class MidiImportInProgram : public cScoreSession {};

TEST_F(MidiImportInProgram, APianoFileOpensAsABraceOfTrebleAndBassWithItsNotes) {
    Use("midi_import_piano");
    const std::u16string path = folder + u"piano.mid";
    WriteFile(path, PianoFile());
    sStart how;
    how.commandLine = u"\"" + path + u"\"";
    for (int i = 0; i < kExports; ++i) how.fileAnswers.push_back(folder + u"export" + FormatInt(i) + u".out");
    // The file is built while the program starts: the dialog comes before
    // the frame window shows.
    how.dataFolder = folder;
    ASSERT_TRUE(program.Start(how));

    ASSERT_NO_FATAL_FAILURE(AcceptMidiResolution([&](HWND dialog) {
        HWND split = DialogItem(dialog, 26730);
        ASSERT_NE(split, nullptr);
        EXPECT_TRUE(IsWindowEnabled(split)) << "a wide piano part can be split";
        EXPECT_EQ(SendMessageW(split, BM_GETCHECK, 0, 0), BST_CHECKED) << "and the split is proposed";
        EXPECT_EQ(SendMessageW(DialogItem(dialog, 101), BM_GETCHECK, 0, 0), BST_CHECKED) << "quarters: no finer value";
        SaveScreenshot(dialog, folder + u"resolution.bmp");
    }));
    EXPECT_EQ(ToUtf8(WindowTitle(frame)), ToUtf8(folder + u"piano.pmr"));
    Screenshot(u"imported.png");

    // The ASCII export: one brace holding a ClefG and a ClefF staff.
    const std::string ascii = Export(kCmdExportAscii);
    std::vector<std::string> braces, staffs;
    size_t at = 0;
    while (at < ascii.size()) {
        size_t end = ascii.find('\n', at);
        if (end == std::string::npos) end = ascii.size();
        const std::string line = ascii.substr(at, end - at);
        at = end + 1;
        if (line.compare(0, 7, "\tBrace ") == 0) braces.push_back(line);
        if (line.compare(0, 8, "\t\tStaff ") == 0) staffs.push_back(line);
    }
    ASSERT_EQ(braces.size(), 1u) << ascii;
    ASSERT_EQ(staffs.size(), 2u) << ascii;
    EXPECT_NE(staffs[0].find("\"ClefG\""), std::string::npos) << staffs[0];
    EXPECT_NE(staffs[1].find("\"ClefF\""), std::string::npos) << staffs[1];

    // The MIDI export sounds the file's notes where they began.
    const std::string midi = Export(kCmdExportMidi);
    ASSERT_EQ(midi.substr(0, 4), "MThd");
    uint32_t division = 0;
    const std::vector<std::pair<uint32_t, int>> heard = NoteOns(midi, division);
    ASSERT_GT(division, 0u);
    std::vector<std::pair<uint32_t, int>> expected;
    for (const sKeyNote &n : kPiano) expected.push_back({n.start * division / 480, n.key});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(heard, expected);
    test::KeepForCheck(folder + u"export" + FormatInt(exports - 1) + u".out", "midi_import_piano.mid");
}

}  // namespace
