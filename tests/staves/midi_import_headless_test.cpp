// Opening a Standard MIDI File builds a score: files written here by the
// program's own MIDI writer are imported (the user's part in "MIDI
// Resolution" played by a script) and the score is checked through its
// staffs and through the CSV list its export writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "document/music_base.h"
#include "document/page_breaks.h"
#include "foundation/ascii_file.h"
#include "foundation/error_msg.h"
#include "foundation/text_util.h"
#include "midi/midi_file.h"
#include "midi/music_track_csv.h"
#include "notation/bar_lines.h"
#include "notation/clefs.h"
#include "notation/key_signatures.h"
#include "notation/metronome_marks.h"
#include "notation/notes.h"
#include "notation/ties.h"
#include "notation/time_signatures.h"
#include "notation/tuplets.h"
#include "platform/ini_file.h"
#include "platform/op_sys_base.h"
#include "platform/version_word.h"
#include "staves/midi_import.h"
#include "staves/part_templates.h"
#include "staves/percussion_sets.h"
#include "tests/staves/midi_import_check.h"
#include "tests/staves/staff_fixture.h"
#include "tests/staves/system_room.h"
#include "tests/support/dialog_script.h"
#include "tests/support/log_capture.h"
#include "tests/support/percussion_settings.h"
#include "tests/support/recording_music_track.h"
#include "tests/test_support.h"
#include "ui/dialog_box.h"

namespace {

// Written pitches: five units a diatonic step from middle C.
constexpr int32_t kC2 = -70, kC3 = -35, kG3 = -15, kA3 = -10, kB3 = -5, kC4 = 0, kD4 = 5, kE4 = 10, kF4 = 15,
                  kFs4 = 16, kG4 = 20, kA4 = 25, kC5 = 35, kE5 = 45, kC6 = 70;

struct sImportNote {
    int32_t pitch;
    uint32_t start;
    uint32_t duration;
    uint8_t channel = 0;
};

// One track of a fixture file.
struct sTrack {
    std::vector<sImportNote> notes;
    const char16_t *name = nullptr;
    int32_t program = -1;
    // Programmes of other channels at time 0: channel, programme.
    std::vector<std::pair<uint8_t, uint8_t>> programs;
    std::vector<int32_t> tempos;  // beats per minute, at time 0
    int32_t timeNumerator = 0, timeDenominator = 4;
    int32_t key = -128;
    uint32_t markerAt = 0;  // a marker meta event at this tick (0: none)
    std::vector<std::pair<uint32_t, std::string>> lyrics;  // lyric meta events at their ticks
    bool exact = false;  // note-offs at the notes' very ends (no gap before them)
    // Meta events at their ticks: type and data (time and key signatures,
    // tempi).
    std::vector<std::tuple<uint32_t, uint8_t, std::string>> metas;
};

// A note line of the exported CSV list.
struct sCsvNote {
    int32_t pitch;
    uint32_t start;
    uint32_t duration;
    bool operator==(const sCsvNote &o) const { return pitch == o.pitch && start == o.start && duration == o.duration; }
};

std::ostream &operator<<(std::ostream &os, const sCsvNote &n) {
    return os << "{" << n.pitch << " @" << n.start << " +" << n.duration << "}";
}

// A file written byte by byte: each track a list of events at their ticks
// (stable in the order given at one tick), the division as its two bytes.
struct sRawEvent {
    uint64_t time;
    std::string bytes;
};

std::string RawMidiFile(uint8_t divisionHigh, uint8_t divisionLow, const std::vector<std::vector<sRawEvent>> &tracks) {
    std::string bytes("MThd\0\0\0\6\0", 9);
    bytes += char(tracks.size() > 1 ? 1 : 0);
    bytes += char(tracks.size() >> 8);
    bytes += char(tracks.size() & 0xFF);
    bytes += char(divisionHigh);
    bytes += char(divisionLow);
    for (std::vector<sRawEvent> events : tracks) {
        std::stable_sort(events.begin(), events.end(), [](const sRawEvent &a, const sRawEvent &b) { return a.time < b.time; });
        std::string track;
        uint64_t last = 0;
        for (const sRawEvent &e : events) {
            uint32_t delta = uint32_t(e.time - last);
            last = e.time;
            char var[5];
            int n = 0;
            var[n++] = char(delta & 0x7F);
            while (delta >>= 7) var[n++] = char(0x80 | (delta & 0x7F));
            while (n) track += var[--n];
            track += e.bytes;
        }
        track += std::string("\x00\xFF\x2F\x00", 4);
        bytes += "MTrk";
        for (int shift : {24, 16, 8, 0}) bytes += char((track.size() >> shift) & 0xFF);
        bytes += track;
    }
    return bytes;
}

std::string NoteOn(uint8_t channel, int32_t key) { return std::string{char(0x90 | channel), char(key), char(80)}; }
std::string NoteOff(uint8_t channel, int32_t key) { return std::string{char(0x80 | channel), char(key), char(0)}; }
std::string TempoEvent(uint32_t microseconds) {
    return std::string("\xFF\x51\x03", 3) + char(microseconds >> 16) + char(microseconds >> 8 & 0xFF) +
           char(microseconds & 0xFF);
}

// A note of a raw file: channel, key, on and off tick.
struct sRawNote {
    uint8_t channel;
    int32_t key;
    uint64_t on, off;
};

void AddNotes(std::vector<sRawEvent> &track, const std::vector<sRawNote> &notes) {
    // The offs of a tick before its ons, as sequencers write them.
    std::vector<sRawEvent> offs, ons;
    for (const sRawNote &n : notes) {
        // A note of no length is struck and ended at once.
        if (n.off == n.on) {
            ons.push_back({n.on, NoteOn(n.channel, n.key) + '\0' + NoteOff(n.channel, n.key)});
            continue;
        }
        ons.push_back({n.on, NoteOn(n.channel, n.key)});
        offs.push_back({n.off, NoteOff(n.channel, n.key)});
    }
    std::vector<sRawEvent> all = offs;
    all.insert(all.end(), ons.begin(), ons.end());
    std::stable_sort(all.begin(), all.end(), [](const sRawEvent &a, const sRawEvent &b) { return a.time < b.time; });
    track.insert(track.end(), all.begin(), all.end());
}

bool IsRest(cPObjPoint *p) { return p->GetTypeFlags(0) & kTypeRest; }
bool IsAccidental(cPObjPoint *p) { return p->GetTypeFlags(0) & kTypeAccidental; }

class MidiImport : public test::StaffTest {
protected:
    void SetUp() override {
        StaffTest::SetUp();
        Build();
        cStaffBase::MakeDefaultTemplates();
        folder = test::MakeTempFolder("midi_import");
        log = std::make_unique<test::LogCapture>("midi_import_log");
    }
    void TearDown() override {
        log.reset();
        test::RemoveTree(folder);
        test::ForgetPercussionSettings();
        StaffTest::TearDown();
    }

    std::u16string Write(const char *name, const std::vector<sTrack> &tracks) {
        const std::u16string path = folder + WidenAscii(name);
        cMidiFile file(path.c_str(), 480);
        for (const sTrack &t : tracks) {
            cMusicTrack *track = file.NewTrack();
            if (t.exact) static_cast<cMidiTrackBase *>(track)->SetGap(0);
            if (t.name) track->PutTrackName(t.name);
            for (int32_t bpm : t.tempos) track->PutTempo(bpm);
            if (t.timeNumerator) track->PutTimeSignature(t.timeNumerator, t.timeDenominator, 24, 8);
            if (t.key != -128) track->PutKeySignature(t.key, 0);
            if (t.program >= 0) track->PutProgramChange(uint8_t(t.program), 0);
            for (const auto &[channel, program] : t.programs) {
                track->SetChannel(channel);
                track->PutProgramChange(program, 0);
            }
            if (t.markerAt)
                static_cast<cMidiTrackBase *>(track)->PutMetaEvent(reinterpret_cast<const uint8_t *>("A"), 6, 1, t.markerAt);
            for (const auto &[at, type, data] : t.metas)
                static_cast<cMidiTrackBase *>(track)->PutMetaEvent(reinterpret_cast<const uint8_t *>(data.data()), type,
                                                                   uint32_t(data.size()), at);
            for (const auto &[at, text] : t.lyrics)
                static_cast<cMidiTrackBase *>(track)->PutMetaEvent(reinterpret_cast<const uint8_t *>(text.data()), 5,
                                                                   uint32_t(text.size()), at);
            for (const sImportNote &n : t.notes) {
                track->SetChannel(n.channel);
                track->PutNote(n.pitch, n.start, n.duration);
            }
            track->PutEndOfTrack();
        }
        EXPECT_GT(file.Write(), 0);
        // The fixtures seed the import's fuzz target.
        if (const char *corpora = std::getenv("PELMORA_FUZZ_SEEDS"); corpora && *corpora)
            test::WriteFileBytes(FromUtf8(std::string(corpora) + "/midi_import/" + name), test::ReadFileBytes(path));
        return path;
    }

    // Opens the file as File > Open does, answering "MIDI Resolution" as
    // the user would: the proposal, the split box changed when asked, the
    // resolution `choose` when set, or Cancel.
    tStatus Open(const std::u16string &path, uint32_t end = kDialogOk, bool toggleSplit = false) {
        cMidiImport import(path.c_str());
        sMidiAnswer answer = import.Proposal();
        if (import.HasMusic()) ++dialogs;
        proposal = answer.resolution;
        splitShown = answer.split ? 1 : 0;
        splitEnabled = import.CanSplit();
        if (toggleSplit && splitEnabled) answer.split = !answer.split;
        if (choose >= 0) answer.resolution = choose;
        answer.cancelled = end == kDialogCancel;
        report = root->LoadMidi(import, answer);
        return report.result;
    }
    // What the score window shows of the last import's report, as its box
    // is logged: "Box: caption: message"; empty when it shows none.
    std::string Told() const {
        const std::u16string message = report.Message();
        if (message.empty()) return std::string();
        return "Box: " + test::Narrow(report.Caption()) + ": " + test::Narrow(message);
    }

    std::vector<sCsvNote> CsvNotes() {
        std::ostringstream out;
        {
            cMusicTrackCsv list(&out, 480, 1024, nullptr);
            list.WriteHeader();
            cMusicBase::ExportMidi(root.get(), &list, nullptr, nullptr);
        }
        std::vector<sCsvNote> notes;
        const std::vector<std::string> lines = test::SplitLines(out.str());
        for (size_t i = 2; i < lines.size(); ++i) {
            std::vector<std::string> f;
            std::stringstream ss(lines[i]);
            for (std::string cell; std::getline(ss, cell, ',');) f.push_back(cell);
            if (f.size() < 6) continue;
            notes.push_back({std::stoi(f[2]), uint32_t(std::stoul(f[4])), uint32_t(std::stoul(f[5]))});
        }
        return notes;
    }

    // The file's notes against the score's: each at its key, start and
    // length exactly (a quantum of 0).
    test::sImportTotals Measure(const std::u16string &path) {
        const test::sFileMusic music = test::ReadFileMusic(test::ReadFileBytes(path));
        EXPECT_TRUE(music.read);
        std::vector<test::sHeardNote> out;
        for (const sCsvNote &n : CsvNotes()) out.push_back({PitchToSemitone(n.pitch) + 60, n.start, n.duration});
        return test::CompareNotes(music.notes, out, 0);
    }

    // The music of the score's MIDI export, read back.
    // The score written into a MIDI file and read back; what the file
    // could not keep goes to the report when one is given.
    test::sFileMusic ExportedMusic(cMusicBase::tExportReport *report = nullptr) {
        const std::u16string out = folder + u"exported.mid";
        {
            cMidiFile file(out.c_str(), 480);
            cMusicBase::ExportMidi(root.get(), nullptr, &file, nullptr, report);
        }
        return test::ReadFileMusic(test::ReadFileBytes(out));
    }

    // What a file plays, and what the score imported from it plays.
    struct sPlayedBoth {
        test::sFileMusic in, out;
    };
    // Into the emptied score, a file written byte by byte at 480 ticks a
    // quarter, one track for each list of notes, the first led by the tempo
    // events; opened as Open does, both read back.  Fatal when the import
    // fails.
    void OpenRaw(const char16_t *name, const std::vector<sRawEvent> &tempi,
                 const std::vector<std::vector<sRawNote>> &notes, sPlayedBoth &played) {
        root->Clear(0);
        std::vector<std::vector<sRawEvent>> tracks(std::max<size_t>(notes.size(), 1));
        tracks[0] = tempi;
        for (size_t t = 0; t < notes.size(); ++t) AddNotes(tracks[t], notes[t]);
        const std::u16string path = folder + name;
        test::WriteFileBytes(path, RawMidiFile(0x01, 0xE0, tracks));
        ASSERT_EQ(Open(path), 0) << log->Text();
        played.in = test::ReadFileMusic(test::ReadFileBytes(path));
        played.out = ExportedMusic();
    }

    // The staffs of the score from top to bottom, over all systems.
    std::vector<StaffObject *> Staffs() {
        std::vector<StaffObject *> staffs;
        for (uint16_t i = 0; i < root->GetChildCount(); ++i) {
            cPObjPoint *child = root->GetChild(i);
            if (auto *staff = dynamic_cast<StaffObject *>(child)) staffs.push_back(staff);
            if (auto *brace = dynamic_cast<cMObjBrace *>(child))
                for (uint16_t j = 0; j < brace->GetChildCount(); ++j)
                    if (auto *staff = dynamic_cast<StaffObject *>(brace->GetChild(j))) staffs.push_back(staff);
        }
        return staffs;
    }
    int32_t Count(cPObjOwnBase *owner, int16_t classId) {
        int32_t n = 0;
        for (uint16_t i = 0; i < owner->GetChildCount(); ++i)
            if (owner->GetChild(i)->GetTypeId() == classId) ++n;
        return n;
    }
    int32_t Systems(int16_t classId) {
        int32_t n = 0;
        for (uint16_t i = 0; i < root->GetChildCount(); ++i)
            if (root->GetChild(i)->GetTypeId() == classId) ++n;
        return n;
    }
    // Notes, rests and accidentals of every staff, by class.
    int32_t CountOnStaffs(bool (*pick)(cPObjPoint *)) {
        int32_t n = 0;
        for (StaffObject *staff : Staffs())
            for (uint16_t i = 0; i < staff->GetChildCount(); ++i)
                if (pick(staff->GetChild(i))) ++n;
        return n;
    }

    std::u16string folder;
    std::unique_ptr<test::LogCapture> log;
    int32_t dialogs = 0;
    sMidiImportReport report;
    int32_t proposal = -1;
    int32_t choose = -1;  // the resolution Open picks (-1: the proposal)
    int32_t splitShown = -1;
    bool splitEnabled = false;
};

std::vector<sImportNote> Scale(const std::vector<int32_t> &pitches, uint32_t each = 480) {
    std::vector<sImportNote> notes;
    uint32_t t = 0;
    for (int32_t p : pitches) {
        notes.push_back({p, t, each});
        t += each;
    }
    return notes;
}

TEST_F(MidiImport, AMelodyGetsOneTrebleStaffAndExportsItsNotes) {
    sTrack melody;
    melody.notes = Scale({kA3, kB3, kC4, kE4, kG4, kC5, kE5, kC5});
    const std::u16string path = Write("melody.mid", {melody});
    ASSERT_EQ(Open(path), 0);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(proposal, 0) << "quarters need no finer resolution";
    EXPECT_EQ(splitEnabled, false) << "no keyboard part to split";
    EXPECT_EQ(std::u16string(root->GetFileName()), folder + u"melody.pmr");
    EXPECT_EQ(Systems(cMObjBrace::kClassId), 0);
    const std::vector<StaffObject *> staffs = Staffs();
    ASSERT_EQ(staffs.size(), 1u);
    EXPECT_EQ(staffs[0]->GetStartClef(), ClefG::kClassId);
    std::vector<sCsvNote> expected;
    for (const sImportNote &n : melody.notes) expected.push_back({n.pitch, n.start, n.duration});
    EXPECT_EQ(CsvNotes(), expected);
    EXPECT_EQ(root->GetTempo(), 120) << "no tempo event: the file format's own tempo";
}

// The proposal is the finest value the closest onsets need, at most a
// thirty-second; the user's choice quantises the notes.
TEST_F(MidiImport, TheClosestOnsetsProposeTheResolution) {
    const struct {
        uint32_t each;
        int32_t proposal;
    } cases[] = {{960, 0}, {480, 0}, {240, 1}, {120, 2}, {60, 3}, {30, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.each);
        root->Clear(0);
        sTrack t;
        t.notes = Scale({kC4, kD4, kE4, kF4}, c.each);
        t.notes.push_back({kG4, 4 * c.each, 960});
        ASSERT_EQ(Open(Write("proposal.mid", {t})), 0);
        EXPECT_EQ(proposal, c.proposal);
    }
}

// Note-ons alone (no note-offs): the last note has neither a length nor a
// next onset, and must not make the proposal the finest; eighths propose
// eighths and keep their starts.
TEST_F(MidiImport, NoteOnsAloneProposeTheResolutionOfTheirOnsets) {
    std::string track;
    const uint8_t keys[] = {60, 62, 64, 65, 67, 69, 71, 72};
    for (size_t i = 0; i < std::size(keys); ++i) {
        track += std::string(i ? "\x81\x70" : "\x00", i ? 2 : 1);  // 240 ticks after the one before
        track += std::string("\x90", 1) + char(keys[i]) + char(80);
    }
    track += std::string("\x00\xFF\x2F\x00", 4);
    std::string bytes("MThd\0\0\0\6\0\0\0\1\x01\xE0MTrk", 18);
    for (int shift : {24, 16, 8, 0}) bytes += char((track.size() >> shift) & 0xFF);
    bytes += track;
    const std::u16string path = folder + u"note_ons.mid";
    test::WriteFileBytes(path, bytes);
    ASSERT_EQ(Open(path), 0) << log->Text();
    EXPECT_EQ(proposal, 1) << "eighths";
    // Each lasts to the next onset; the last one, which nothing ends, one
    // grid step: no note is lost.
    const std::vector<sCsvNote> notes = CsvNotes();
    ASSERT_EQ(notes.size(), std::size(keys));
    EXPECT_EQ(notes.back().duration, 240u);
    for (size_t i = 0; i < notes.size(); ++i) EXPECT_EQ(notes[i].start, 240 * i) << i;
}

TEST_F(MidiImport, TheRangeChoosesTheClef) {
    struct sCase {
        const char *what;
        std::vector<int32_t> pitches;
        int16_t clef;
        int32_t program = -1;  // none: the piano, split when wide
    } cases[] = {
        {"cello C2 to G3", {kC2, kC3, kG3, kC3}, ClefF::kClassId},
        {"melody A3 to E5", {kA3, kE5}, ClefG::kClassId},
        {"viola around middle C", {-25, 25}, ClefAlto::kClassId, 41},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.what);
        root->Clear(0);
        sTrack t;
        t.program = c.program;
        uint32_t time = 0;
        for (int32_t p : c.pitches) t.notes.push_back({p, (time += 480) - 480, 480});
        ASSERT_EQ(Open(Write("range.mid", {t})), 0);
        const std::vector<StaffObject *> staffs = Staffs();
        ASSERT_EQ(staffs.size(), 1u);
        EXPECT_EQ(staffs[0]->GetStartClef(), c.clef);
    }
}

TEST_F(MidiImport, APianoPartIsSplitIntoABraceOfTrebleAndBassWhenTheBoxIsSet) {
    sTrack piano;
    piano.program = 0;
    piano.notes = {{kC2, 0, 1920}, {kC4, 0, 480}, {kE4, 480, 480}, {kC6, 960, 960}, {kC3, 1920, 1920}, {kC5, 1920, 1920}};
    const std::u16string path = Write("piano.mid", {piano});
    for (bool keepSplit : {true, false}) {
        SCOPED_TRACE(keepSplit ? "split" : "box cleared");
        root->Clear(0);
        ASSERT_EQ(Open(path, kDialogOk, !keepSplit), 0);
        EXPECT_TRUE(splitEnabled);
        EXPECT_EQ(splitShown, 1) << "proposed";
        const std::vector<StaffObject *> staffs = Staffs();
        if (!keepSplit) {
            ASSERT_EQ(staffs.size(), 1u);
            EXPECT_EQ(Systems(cMObjBrace::kClassId), 0);
            continue;
        }
        ASSERT_EQ(Systems(cMObjBrace::kClassId), 1);
        ASSERT_EQ(staffs.size(), 2u);
        EXPECT_EQ(staffs[0]->GetStartClef(), ClefG::kClassId);
        EXPECT_EQ(staffs[1]->GetStartClef(), ClefF::kClassId);
        // Each pitch on the staff of its side of middle C.
        std::vector<sCsvNote> notes = CsvNotes();
        std::vector<sCsvNote> expected = {{kC4, 0, 480}, {kE4, 480, 480}, {kC6, 960, 960}, {kC5, 1920, 1920},
                                          {kC2, 0, 1920}, {kC3, 1920, 1920}};
        std::sort(notes.begin(), notes.end(), [](const sCsvNote &a, const sCsvNote &b) {
            return a.pitch >= 0 && b.pitch < 0 ? true : a.pitch < 0 && b.pitch >= 0 ? false : a.start < b.start;
        });
        EXPECT_EQ(notes, expected);
        // The bass holds its whole notes while the treble moves: no rest
        // stands under a sounding note.
        int32_t bassRests = 0;
        for (uint16_t i = 0; i < staffs[1]->GetChildCount(); ++i) bassRests += IsRest(staffs[1]->GetChild(i)) ? 1 : 0;
        EXPECT_EQ(bassRests, 0);
    }
}

// A length no single value spells, or a note reaching over the bar line,
// is written as notes tied to each other: it sounds its whole length.
TEST_F(MidiImport, DurationsAreSpelledAndTiedOverTheBarLine) {
    struct sCase {
        const char *what;
        std::vector<sTrack> tracks;
        int32_t ties;
        int32_t rests;
    };
    auto one = [](std::vector<sImportNote> notes) {
        sTrack t;
        t.notes = std::move(notes);
        return std::vector<sTrack>{t};
    };
    auto flats = [](std::vector<sImportNote> notes) {
        sTrack t;
        t.notes = std::move(notes);
        t.key = -3;
        return std::vector<sTrack>{t};
    };
    constexpr int32_t kEb4 = kE4 - 1;
    // A chord held over two bar lines in D, then a natural after a flat
    // held over two more, above a staff of sixteenths that fills a line a
    // measure.
    std::vector<sTrack> busy(2);
    busy[0].key = 2;
    busy[0].notes = {{kD4, 480, 3360}, {kFs4, 480, 3360}, {kA4, 480, 3360}, {kB3, 3840, 480}, {kEb4, 3840, 480},
                     {kE4, 4320, 3840}, {kG4, 4320, 3840}, {kC4, 8160, 480}};
    for (uint32_t i = 0; i < 5 * 32; ++i) busy[1].notes.push_back({i % 2 ? kC3 : kG3, 60 * i, 60});
    sTrack melody, bass;
    melody.notes = Scale({kC5, kE5, kC5, kE5, kC5, kE5, kC5, kE5}, 240);
    bass.notes = {{kC3, 0, 480}, {kG3, 480, 1200}, {kC3, 1920, 960}};
    // A half from beat three over the bar, while the bass rests through the
    // second measure.
    sTrack over, underRest;
    over.notes = {{kC5, 0, 960}, {kE5, 960, 1920}, {kC5, 3840, 480}};
    underRest.notes = {{kC3, 0, 1920}, {kC3, 3840, 480}};
    const std::vector<sCase> cases = {
        // Five eighths (at the eighth resolution the eighths propose): a
        // half tied to an eighth, and a dotted quarter rest.
        {"1200 ticks", one({{kC4, 0, 1200}, {kD4, 1920, 240}, {kE4, 2160, 240}, {kF4, 2400, 480}}), 1, 1},
        {"a chord of 1200 ticks",
         one({{kC4, 0, 1200}, {kE4, 0, 1200}, {kG4, 0, 1200}, {kD4, 1920, 240}, {kE4, 2160, 240}}), 3, 1},
        // The tied piece keeps the sharp the measure gave the note.
        {"a sharp of 1200 ticks", one({{kFs4, 0, 1200}, {kD4, 1920, 240}, {kE4, 2160, 240}}), 1, 1},
        // Seven sixteenths after a sixteenth: a double-dotted quarter.
        {"seven sixteenths, spelled at once", one({{kC4, 0, 120}, {kD4, 120, 840}, {kE4, 960, 960}}), 0, 0},
        // The melody's staff, ended, rests while the bass goes on.
        {"in the bass of two parts", {melody, bass}, 1, 2},
        // A dotted half from beat four reaches over the bar.
        {"across the bar", one({{kC4, 0, 1440}, {kE4, 1440, 1440}, {kG4, 2880, 960}}), 1, 0},
        // From beat three over a whole measure into the third.
        {"over two bar lines", one({{kC4, 0, 960}, {kE4, 960, 4800}, {kG4, 5760, 480}}), 2, 0},
        {"a chord across the bar", one({{kC4, 0, 1440}, {kE4, 1440, 960}, {kG4, 1440, 960}, {kC5, 1440, 960}}), 3, 0},
        // The piece after the bar line carries its own sharp: the measure's
        // accidentals end at the bar line.
        {"a sharp across the bar", one({{kC4, 0, 1440}, {kFs4, 1440, 960}, {kG4, 2400, 480}}), 1, 0},
        // A natural after a flat of the measure, in a chord held over two
        // bar lines: every piece sounds the natural.
        {"a natural across two bar lines",
         one({{kEb4, 0, 480}, {kE4, 480, 3840}, {kG4, 480, 3840}, {kC4, 4320, 480}}), 4, 0},
        // The other staff's measure under the tied piece holds a rest.
        {"over a measure the other staff rests", {over, underRest}, 1, 2},
        // In a key of flats the E keeps its natural in every tied piece.
        {"a natural of 1200 ticks in E flat", flats({{kE4, 0, 1200}, {kD4, 1920, 240}, {kE4, 2160, 240}}), 1, 1},
        // The held chords' ties go from one system to the next.
        {"a measure a line", busy, 7, 2},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.what);
        root->Clear(0);
        std::vector<sTrack> tracks = c.tracks;
        for (sTrack &t : tracks) t.exact = true;
        const std::u16string path = Write("durations.mid", tracks);
        ASSERT_EQ(Open(path), 0);
        const test::sImportTotals measured = Measure(path);
        EXPECT_EQ(measured.notesOut, measured.notesIn) << measured.Text();
        EXPECT_EQ(measured.rightLength, measured.notesIn) << measured.Text();
        EXPECT_EQ(CountOnStaffs([](cPObjPoint *p) { return p->GetTypeId() == cTieBeg::kClassId; }), c.ties);
        EXPECT_EQ(CountOnStaffs(IsRest), c.rests);
    }
}

// Notes over every bar line of a piece of several systems: at each line
// break the tie goes from one staff to the next, in two halves.
TEST_F(MidiImport, ANoteOverTheLineBreakIsTiedAcrossTheStaffs) {
    sTrack t;
    t.notes = {{kC4, 0, 480}};
    const int32_t cycle[] = {kC4, kD4, kE4, kF4, kG4, kA4, kC5, kE5};
    for (uint32_t i = 0; i < 120; ++i) t.notes.push_back({cycle[i % 8], 480 + 960 * i, 960});
    t.exact = true;
    const std::u16string path = Write("over_the_break.mid", {t});
    ASSERT_EQ(Open(path), 0);
    const std::vector<StaffObject *> staffs = Staffs();
    ASSERT_GT(staffs.size(), 2u);
    const test::sImportTotals measured = Measure(path);
    EXPECT_EQ(measured.notesOut, measured.notesIn) << measured.Text();
    EXPECT_EQ(measured.rightLength, measured.notesIn) << measured.Text();
    int32_t ties = 0, across = 0;
    for (StaffObject *staff : staffs)
        for (uint16_t i = 0; i < staff->GetChildCount(); ++i)
            if (auto *tie = dynamic_cast<cTieBeg *>(staff->GetChild(i))) {
                ++ties;
                EXPECT_EQ(tie->GetLinkCount(), 1);
                if (tie->EndsOnOtherStaff()) {
                    ++across;
                    EXPECT_EQ(tie->GetSizeWidth(), cTieBeg::kStubLength);
                }
            }
    // One tie at every bar line (the last note ends at the last one).
    EXPECT_EQ(ties, 60);
    EXPECT_EQ(across, int32_t(staffs.size()) - 1);
}

// Measures as wide as most of a line: each goes on a line of its own
// rather than being squeezed with the one before it, and every note of two
// parts plays at its time and length (squeezed, the notes of a staff stood
// closer than the playing walk tells steps from chords).
TEST_F(MidiImport, WideMeasuresAreNotSqueezedOntoOneLine) {
    sTrack sixteenths, offbeats;
    for (uint32_t m = 0; m < 6; ++m)
        for (uint32_t i = 0; i < 16; ++i) {
            sixteenths.notes.push_back({i % 2 ? kE5 : kC5, 1920 * m + 120 * i, 120});
            if (i % 2) offbeats.notes.push_back({kC3, 1920 * m + 120 * i - 60, 60});
        }
    sixteenths.exact = offbeats.exact = true;
    const std::u16string path = Write("wide_measures.mid", {sixteenths, offbeats});
    ASSERT_EQ(Open(path), 0);
    const test::sImportTotals measured = Measure(path);
    EXPECT_EQ(measured.notesOut, measured.notesIn) << measured.Text();
    EXPECT_EQ(measured.rightKeyTime, measured.notesIn) << measured.Text();
    EXPECT_EQ(measured.rightLength, measured.notesIn) << measured.Text();
    // No symbol of a staff stands closer to the one before it than the
    // walk's tolerance for one step.
    for (StaffObject *staff : Staffs()) {
        cMusicBase *before = nullptr;
        for (uint16_t i = 0; i < staff->GetChildCount(); ++i) {
            auto *music = dynamic_cast<cMusicBase *>(staff->GetChild(i));
            if (!music || !(music->GetTypeFlags(0) & (kTypeNote | kTypeRest))) continue;
            if (before && before->GetX() != music->GetX()) {
                EXPECT_GT(music->GetX() - before->GetX(), music->GetSpacingToleranceX()) << "at x " << music->GetX();
            }
            before = music;
        }
    }
}

// Format > Spacing after the import moves measures between the lines: a
// note tied over the bar line into a measure moved to the next line, in one
// of two parts, still sounds once at its length, and the other part as
// before.
TEST_F(MidiImport, SpacingMovesATiedMeasureAndEveryPartPlaysAsBefore) {
    sTrack upper, lower;
    for (uint32_t m = 0; m < 12; m += 2) {
        // A dotted half from beat three tied into the next measure.
        const uint32_t at = 1920 * m;
        upper.notes.insert(upper.notes.end(), {{kC5, at, 480}, {kE5, at + 480, 480}, {kA4, at + 960, 1440},
                                               {kG4, at + 2400, 480}, {kE5, at + 2880, 960}});
    }
    for (uint32_t q = 0; q < 48; ++q) lower.notes.push_back({q % 2 ? kG3 : kC3, 480 * q, 480});
    upper.exact = lower.exact = true;
    const std::u16string path = Write("spacing_ties.mid", {upper, lower});
    ASSERT_EQ(Open(path), 0);
    {
        const test::sImportTotals measured = Measure(path);
        ASSERT_EQ(measured.notesOut, measured.notesIn) << measured.Text();
        ASSERT_EQ(measured.rightLength, measured.notesIn) << measured.Text();
    }
    // The list goes system by system: a measure moved to another line moves
    // its notes in the list, so the notes are compared in time order.
    auto sorted = [this] {
        std::vector<sCsvNote> notes = CsvNotes();
        std::sort(notes.begin(), notes.end(), [](const sCsvNote &a, const sCsvNote &b) {
            return std::tie(a.start, a.pitch, a.duration) < std::tie(b.start, b.pitch, b.duration);
        });
        return notes;
    };
    const std::vector<sCsvNote> before = sorted();
    auto tiesAcrossLines = [this] {
        int32_t across = 0;
        for (StaffObject *staff : Staffs())
            for (uint16_t i = 0; i < staff->GetChildCount(); ++i)
                if (auto *tie = dynamic_cast<cTieBeg *>(staff->GetChild(i)); tie && tie->EndsOnOtherStaff()) ++across;
        return across;
    };
    const int32_t across = tiesAcrossLines();
    // Wider: the measures move on, and with them the tied measures.
    root->SendCondense(12, 3, nullptr);
    EXPECT_EQ(sorted(), before);
    EXPECT_GT(Systems(cMObjBrace::kClassId), 2);
    EXPECT_GT(tiesAcrossLines(), across);
    // Narrower again: the measures come back, and a tie whose end was at the
    // start of the next line keeps its begin after the note before it.
    root->SendCondense(3, 3, nullptr);
    EXPECT_EQ(sorted(), before);
    EXPECT_EQ(Systems(cMObjBrace::kClassId), 2);
}

// Only notes come quantised from the reader: an event off the notes' grid
// must not push the music off it by a short rest.
TEST_F(MidiImport, AnEventOffTheGridShiftsNoNote) {
    struct sCase {
        const char *what;
        uint32_t markerAt;
        std::vector<sImportNote> notes;
        int32_t rests;
    } cases[] = {
        // A note played a little late is quantised to the start; the meta
        // event before it must not leave a sixty-fourth rest in front.
        {"a marker one tick in, before the first note", 1, {{kC4, 2, 478}, {kD4, 480, 480}, {kE4, 960, 960}}, 0},
        // In a gap the rest reaches the next note in the grid's values.
        {"a marker in a gap", 700, {{kC4, 0, 480}, {kD4, 1440, 480}, {kE4, 1920, 480}}, 1},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.what);
        root->Clear(0);
        sTrack t;
        t.markerAt = c.markerAt;
        t.notes = c.notes;
        ASSERT_EQ(Open(Write("marker.mid", {t})), 0);
        std::vector<sCsvNote> expected;
        for (const sImportNote &n : t.notes) expected.push_back({n.pitch, n.start < 10 ? 0 : n.start, 480 * ((n.duration + 10) / 480)});
        EXPECT_EQ(CsvNotes(), expected);
        EXPECT_EQ(CountOnStaffs(IsRest), c.rests);
    }
}

// A silence of every part is kept as whole-measure rests up to the silent
// measures an import writes at most: past them it stops and says so.
TEST_F(MidiImport, ALongSilenceIsKeptAndAFileTooLongStopsWithAMessage) {
    const struct {
        uint32_t measure;  // where the second note starts
        bool written;
    } cases[] = {{10, true}, {17, true}, {22, true}, {100, true}, {1500, true}, {100000, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.measure);
        root->Clear(0);
        sTrack t;
        t.notes = {{kC4, 0, 480}, {kD4, c.measure * 1920, 480}};
        ASSERT_EQ(Open(Write("silence.mid", {t})), 0);
        std::vector<sCsvNote> expected = {{kC4, 0, 480}};
        if (c.written) expected.push_back({kD4, c.measure * 1920, 480});
        EXPECT_EQ(CsvNotes(), expected);
        const bool told = Told().find("Box: MIDI Import: The MIDI file is silent for more than 2000 measures") != std::string::npos;
        EXPECT_EQ(told, !c.written) << Told();
    }
    // A note held for 100000 measures is tied on through measures that
    // start no note, and the limit on those stops it as it stops a silence.
    root->Clear(0);
    sTrack held;
    held.notes = {{kC4, 0, 100000u * 1920}};
    ASSERT_EQ(Open(Write("held.mid", {held})), 0);
    const std::vector<sCsvNote> notes = CsvNotes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].start, 0u);
    EXPECT_GE(notes[0].duration, 2000u * 1920);
    EXPECT_LT(notes[0].duration, 2100u * 1920);
    EXPECT_NE(Told().find("Box: MIDI Import: The MIDI file is silent for more than 2000 measures"), std::string::npos)
        << Told();
}

// The tempo in force where the file starts is the score's, rounded to the
// nearest beat a minute; of two at one time the later one is in force.  A
// file without a tempo event plays at the format's own 120.
TEST_F(MidiImport, TheStartingTempoIsTheScoresAndNoneGives120) {
    const struct {
        std::vector<int32_t> tempos;
        uint16_t expected;
    } cases[] = {{{}, 120}, {{72}, 72}, {{90}, 90}, {{140, 60}, 60}};
    for (const auto &c : cases) {
        root->Clear(0);
        sTrack t;
        t.tempos = c.tempos;
        t.notes = Scale({kC4, kD4});
        ASSERT_EQ(Open(Write("tempo.mid", {t})), 0);
        EXPECT_EQ(root->GetTempo(), c.expected);
    }
}

// Small files of known music come back as the file sounds them: every note
// at its key and start, and held for its length or, where the next onset of
// its staff comes first, up to that onset.
TEST_F(MidiImport, KnownMusicComesBackAsTheFileSoundsIt) {
    struct sCase {
        const char *what;
        std::vector<sImportNote> notes;
        int32_t program = -1;
        // Empty: the file's notes themselves.
        std::vector<sCsvNote> expected = {};
        uint32_t quantum = 0;  // how far a start may stand from the file's
    };
    std::vector<sCase> cases;
    cases.push_back({"a scale", Scale({kC4, kD4, kE4, kF4, kG4, kA4, kC5, kE5})});
    {
        // Six eighths, each held until the next one has sounded for an
        // eighth: each is cut where the next begins, the last one held.
        sCase legato{"legato eighths held for a quarter", {}};
        for (uint32_t i = 0; i < 6; ++i) {
            legato.notes.push_back({kC4 + int32_t(5 * (i % 4)), 240 * i, 480});
            legato.expected.push_back({kC4 + int32_t(5 * (i % 4)), 240 * i, i < 5 ? 240u : 480u});
        }
        cases.push_back(legato);
    }
    cases.push_back({"a quarter, an eighth rest, an eighth",
                     {{kC4, 0, 480}, {kD4, 720, 240}, {kE4, 960, 960}, {kG4, 1920, 480}}});
    {
        // Right-hand eighths over left-hand quarter triads, in one track.
        sCase hands{"two hands in one track", {}, 0};
        for (uint32_t i = 0; i < 16; ++i) hands.notes.push_back({i % 2 ? kE5 : kC5, 240 * i, 240});
        for (uint32_t i = 0; i < 8; ++i)
            for (int32_t p : {kC3, -25, kG3}) hands.notes.push_back({p, 480 * i, 480});
        cases.push_back(hands);
    }
    {
        // Each note follows a grace note 20 ticks before it: both sound, a
        // thirty-second apart at most.
        sCase flams{"flams", {}};
        for (uint32_t i = 1; i <= 16; ++i) {
            flams.notes.push_back({kC4, 480 * i - 20, 20});
            flams.notes.push_back({kE4, 480 * i, 240});
        }
        flams.quantum = 60;
        cases.push_back(flams);
    }
    {
        // Triplets, the dotted notes and the next measure, all exactly.
        sCase triplets{"triplets and dotted notes", {}};
        for (uint32_t i = 0; i < 6; ++i) triplets.notes.push_back({kC4 + int32_t(5 * i), 160 * i, 160});
        triplets.notes.push_back({kG4, 960, 720});
        triplets.notes.push_back({kA4, 1680, 240});
        for (uint32_t i = 0; i < 4; ++i) triplets.notes.push_back({kC5, 1920 + 480 * i, 480});
        cases.push_back(triplets);
    }
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.what);
        root->Clear(0);
        sTrack t;
        t.notes = c.notes;
        t.program = c.program;
        t.exact = true;
        const std::u16string path = Write("known.mid", {t});
        ASSERT_EQ(Open(path), 0) << log->Text();
        if (!c.expected.empty()) {
            std::vector<sCsvNote> notes = CsvNotes();
            std::vector<sCsvNote> expected = c.expected;
            auto order = [](const sCsvNote &a, const sCsvNote &b) {
                return a.start != b.start ? a.start < b.start : a.pitch < b.pitch;
            };
            std::sort(notes.begin(), notes.end(), order);
            std::sort(expected.begin(), expected.end(), order);
            EXPECT_EQ(notes, expected);
            continue;
        }
        const test::sImportTotals measured = Measure(path);
        EXPECT_EQ(measured.notesOut, measured.notesIn) << measured.Text();
        if (c.quantum == 0) {
            EXPECT_EQ(measured.rightLength, measured.notesIn) << measured.Text();
        } else {
            const test::sFileMusic music = test::ReadFileMusic(test::ReadFileBytes(path));
            std::vector<test::sHeardNote> out;
            for (const sCsvNote &n : CsvNotes()) out.push_back({PitchToSemitone(n.pitch) + 60, n.start, n.duration});
            EXPECT_EQ(test::CompareNotes(music.notes, out, c.quantum).rightKeyTime, measured.notesIn);
        }
    }
}

// Beats whose onsets stand on thirds of the beat are written as tuplets of
// three (eighths and quarters as the tuplet tool groups them) and sound
// exactly as the file; beats a tuplet of notes cannot fill (a rest among
// them, a chord, a note held into the beat) stay on the grid.
TEST_F(MidiImport, TripletsAreWrittenAsTupletsOfThree) {
    struct sCase {
        const char *what;
        std::vector<sImportNote> notes;
        std::vector<int32_t> members;  // per tuplet its members
        int32_t rests;                 // rests in the tuplets
        bool exact;                    // every note at its time and length
        bool bass = false;             // under a bass part of eighths
    };
    const std::vector<sCase> cases = {
        {"three eighths, then quarters", {{kC4, 0, 160}, {kD4, 160, 160}, {kE4, 320, 160}, {kF4, 480, 480}}, {3}, 0, true},
        {"a quarter and an eighth, an eighth and a quarter",
         {{kC4, 0, 320}, {kD4, 320, 160}, {kE4, 480, 160}, {kF4, 640, 320}, {kG4, 960, 960}}, {2, 2}, 0, true},
        {"over a bass part", {{kC4, 0, 160}, {kD4, 160, 160}, {kE4, 320, 160}, {kF4, 480, 480}}, {3}, 0, true, true},
        // The beats count from each measure's start: in 3/8 the second
        // measure's first quarter starts half a beat off the first's.
        {"in measures of 3/8",
         {{kC4, 0, 720}, {kD4, 720, 160}, {kE4, 880, 160}, {kF4, 1040, 160}, {kG4, 1200, 240}, {kA4, 1440, 720}},
         {3}, 0, true},
        // A rest before the notes begins the tuplet; a rest between them:
        // written on the grid.
        {"a rest begins the triplet", {{kC4, 160, 160}, {kD4, 320, 160}, {kE4, 480, 480}}, {3}, 1, true},
        {"a rest begins the triplet, over a bass part", {{kC4, 160, 160}, {kD4, 320, 160}, {kE4, 480, 480}}, {3}, 1, true,
         true},
        {"a rest inside it", {{kC4, 0, 160}, {kD4, 320, 160}, {kE4, 960, 240}, {kF4, 1200, 240}}, {}, 0, false},
        // A note held into the beat from before it: no tuplet can hold it.
        {"a note held into the beat", {{kC4, 0, 640}, {kD4, 640, 160}, {kE4, 800, 160}, {kF4, 960, 480}}, {}, 0, false},
        // Chords are written on the grid.
        {"a triplet of chords", {{kC4, 0, 160}, {kE4, 0, 160}, {kD4, 160, 160}, {kF4, 160, 160}, {kE4, 320, 160},
                                 {kG4, 320, 160}, {kF4, 480, 480}}, {}, 0, false},
        // Eighths on the grid, one of them a little late: no triplet.
        {"eighths, one late", {{kC4, 0, 240}, {kD4, 250, 230}, {kE4, 480, 240}, {kF4, 720, 240}}, {}, 0, false},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.what);
        root->Clear(0);
        sTrack t;
        t.exact = true;
        t.notes = c.notes;
        if (std::string(c.what).find("3/8") != std::string::npos) {
            t.timeNumerator = 3;
            t.timeDenominator = 8;
        }
        sTrack low;
        low.exact = true;
        for (uint32_t i = 0; i < 8; ++i) low.notes.push_back({kC3, 240 * i, 120});
        std::vector<sTrack> tracks = {t};
        if (c.bass) tracks.push_back(low);
        const std::u16string path = Write("triplets.mid", tracks);
        ASSERT_EQ(Open(path), 0);
        const test::sImportTotals measured = Measure(path);
        EXPECT_EQ(measured.notesOut, measured.notesIn) << measured.Text();
        if (c.exact) {
            EXPECT_EQ(measured.rightLength, measured.notesIn) << measured.Text();
        }
        std::vector<int32_t> members;
        int32_t rests = 0;
        for (StaffObject *staff : Staffs())
            for (uint16_t i = 0; i < staff->GetChildCount(); ++i)
                if (auto *tuplet = dynamic_cast<cTupletBeg *>(staff->GetChild(i))) {
                    members.push_back(tuplet->GetLinkCount() + 1);
                    EXPECT_EQ(tuplet->Number(), 3u);
                    rests += IsRest(tuplet->GetChild(0));
                    for (int16_t l = 0; l < tuplet->GetLinkCount(); ++l)
                        rests += tuplet->GetLink(l)->GetChild(0) && IsRest(tuplet->GetLink(l)->GetChild(0));
                }
        EXPECT_EQ(members, c.members);
        EXPECT_EQ(rests, c.rests);
    }
}

// Each meter of the file starts its measures where it stands (a pickup of
// 2/4, then 4/4, then 3/4: the whole and dotted half notes fill their
// measures and are not cut); each key change becomes a key signature there
// and each tempo change a metronome mark the score plays from there.
TEST_F(MidiImport, MetersKeysAndTempiChangeWhereTheFileChangesThem) {
    auto meter = [](uint32_t at, int n, int log2) {
        return std::make_tuple(at, uint8_t(0x58), std::string{char(n), char(log2), 24, 8});
    };
    auto key = [](uint32_t at, int sharps) { return std::make_tuple(at, uint8_t(0x59), std::string{char(sharps), 0}); };
    auto tempo = [](uint32_t at, uint32_t bpm) {
        const uint32_t us = 60000000 / bpm;
        return std::make_tuple(at, uint8_t(0x51), std::string{char(us >> 16), char(us >> 8 & 0xFF), char(us & 0xFF)});
    };
    sTrack t;
    t.exact = true;
    t.notes = {{kC4, 0, 960}, {kD4, 960, 1920}, {kE4, 2880, 1440}, {kFs4, 4320, 1440}, {kG4, 5760, 1440}};
    t.metas = {meter(0, 2, 2), meter(960, 4, 2), meter(2880, 3, 2), key(2880, 1), key(5760, -1),
               tempo(0, 120), tempo(960, 60), tempo(2880, 90)};
    ASSERT_EQ(Open(Write("changes.mid", {t})), 0) << log->Text();
    std::vector<sCsvNote> expected;
    for (const sImportNote &n : t.notes) expected.push_back({n.pitch, n.start, n.duration});
    EXPECT_EQ(CsvNotes(), expected);

    int32_t meters = 0, keys = 0;
    std::vector<int32_t> marks;
    for (StaffObject *staff : Staffs())
        for (uint16_t i = 0; i < staff->GetChildCount(); ++i) {
            cPObjPoint *c = staff->GetChild(i);
            meters += (c->GetTypeFlags(0) & kTypeTime) ? 1 : 0;
            keys += dynamic_cast<KeySignature *>(c) ? 1 : 0;
            if (auto *mark = dynamic_cast<MMSym *>(c)) marks.push_back(mark->GetTempo());
        }
    EXPECT_EQ(meters, 3) << "the first meter and two changes";
    EXPECT_EQ(keys, 2);
    EXPECT_EQ(marks, (std::vector<int32_t>{60, 90}));
    EXPECT_EQ(root->GetTempo(), 120);
}

// Meters of more than nine beats, of sixteenths or of whole notes, at the
// start of the file or changed to after a measure of 4/4, stand in the
// score as the file writes them, and the score saves what it reopens to:
// the first save is the one every later save repeats, and the music stays
// the file's.
TEST_F(MidiImport, WideMetersSaveTheSameFromTheFirstSave) {
    auto meter = [](uint32_t at, int32_t n, int32_t log2) {
        return std::make_tuple(at, uint8_t(0x58), std::string{char(n), char(log2), 24, 8});
    };
    struct sCase {
        int32_t numerator, log2;
        bool later;
    };
    const sCase cases[] = {{12, 3, false}, {13, 3, false}, {15, 4, false}, {2, 0, false},
                           {11, 2, true},  {13, 3, true},  {17, 4, true},  {7, 3, false}};
    const int32_t pitches[] = {kC4, kD4, kE4, kF4, kG4, kA4, kC5};
    for (const sCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.numerator << "/" << (1 << c.log2) << (c.later ? " after 4/4" : ""));
        root->Clear(0);
        sTrack t;
        t.exact = true;
        const uint32_t from = c.later ? 1920 : 0;
        if (c.later) t.metas.push_back(meter(0, 4, 2));
        t.metas.push_back(meter(from, c.numerator, c.log2));
        for (uint32_t at = 0; at < from; at += 480) t.notes.push_back({pitches[t.notes.size() % 7], at, 480});
        // Two measures of the meter's beats.
        const uint32_t beat = 1920u >> c.log2;
        for (int32_t i = 0; i < 2 * c.numerator; ++i)
            t.notes.push_back({pitches[t.notes.size() % 7], from + uint32_t(i) * beat, beat});
        const std::string name = "meter_" + std::to_string(c.numerator) + "_" + std::to_string(1 << c.log2) + ".mid";
        ASSERT_EQ(Open(Write(name.c_str(), {t})), 0) << log->Text();
        std::vector<sCsvNote> expected;
        for (const sImportNote &n : t.notes) expected.push_back({n.pitch, n.start, n.duration});
        ASSERT_EQ(CsvNotes(), expected);

        std::vector<uint16_t> words;
        for (StaffObject *staff : Staffs())
            for (uint16_t i = 0; i < staff->GetChildCount(); ++i)
                if (auto *time = dynamic_cast<TimeC *>(staff->GetChild(i))) words.push_back(time->GetTimeWord());
        EXPECT_NE(std::find(words.begin(), words.end(), uint16_t(c.numerator << 8 | c.log2)), words.end())
            << "the meter stands as the file writes it";

        const std::u16string saved = folder + u"meter.pmr", again = folder + u"meter_again.pmr";
        ASSERT_EQ(cPObjPoint::SaveFile(root.get(), saved.c_str(), nullptr), 0);
        const std::string first = test::ReadFileBytes(saved);
        ASSERT_EQ(root->LoadFile(saved.c_str()), 0);
        EXPECT_EQ(CsvNotes(), expected) << "the music of the reopened score";
        ASSERT_EQ(cPObjPoint::SaveFile(root.get(), again.c_str(), nullptr), 0);
        EXPECT_TRUE(test::ReadFileBytes(again) == first) << "the save after reopening differs from the first";
    }
}

// Many notes of one key at once (a stuck controller, a generated file):
// the notes of one key sound as one, which the import says, and none is
// pushed on into later steps; the score saves.
TEST_F(MidiImport, ManyNotesAtOnceAreAllWrittenAndTheScoreSaves) {
    // Written byte by byte: the program's own MIDI writer makes one note of
    // notes that start together on one key, as they sound.
    const size_t count = 601;
    std::string track;
    for (uint32_t i = 0; i < 600; ++i) track += std::string("\0\x90", 2) + char(60 + int32_t(7 * (i % 3))) + char(80);
    for (uint32_t i = 0; i < 600; ++i)
        track += std::string(i ? "\0" : "\x83\x60", i ? 1 : 2) + char(0x80) + char(60 + int32_t(7 * (i % 3))) + char(0);
    // A quarter after them: the grid is a quarter.
    track += std::string("\0\x90", 2) + char(79) + char(80) + std::string("\x83\x60\x80", 3) + char(79) + char(0);
    track += std::string("\x00\xFF\x2F\x00", 4);
    std::string bytes("MThd\0\0\0\6\0\0\0\1\x01\xE0MTrk", 18);
    for (int shift : {24, 16, 8, 0}) bytes += char((track.size() >> shift) & 0xFF);
    bytes += track;
    const std::u16string path = folder + u"at_once.mid";
    test::WriteFileBytes(path, bytes);
    ASSERT_EQ(Open(path), 0) << log->Text();
    const std::vector<sCsvNote> notes = CsvNotes();
    ASSERT_EQ(notes.size(), 4u);
    for (const sCsvNote &n : notes) EXPECT_EQ(n.start, PitchToSemitone(n.pitch) + 60 == 79 ? 480u : 0u) << n;
    EXPECT_EQ(report.notesRead, count);
    EXPECT_EQ(report.notesMerged, count - 4);
    EXPECT_NE(Told().find("597 notes repeated a key"), std::string::npos) << Told();
    const int32_t errors = gErrorMsg->ErrorCount();
    EXPECT_EQ(cPObjPoint::SaveFile(root.get(), (folder + u"at_once.pmr").c_str(), nullptr), 0);
    EXPECT_EQ(gErrorMsg->ErrorCount(), errors);
}

// A measure's accidentals end at its bar line, in a score of one staff as
// in a system of several.
TEST_F(MidiImport, AccidentalsAreWrittenAgainInEachMeasure) {
    for (bool bass : {false, true}) {
        SCOPED_TRACE(bass ? "with a bass part" : "alone");
        root->Clear(0);
        sTrack melody, low;
        for (uint32_t i = 0; i < 12; ++i) melody.notes.push_back({kFs4, 480 * i, 480});
        for (uint32_t i = 0; i < 3; ++i) low.notes.push_back({kC2, 1920 * i, 1920});
        std::vector<sTrack> tracks = {melody};
        if (bass) tracks.push_back(low);
        ASSERT_EQ(Open(Write("sharps.mid", tracks)), 0);
        const std::vector<StaffObject *> staffs = Staffs();
        ASSERT_FALSE(staffs.empty());
        int32_t sharps = 0;
        for (uint16_t i = 0; i < staffs[0]->GetChildCount(); ++i) sharps += IsAccidental(staffs[0]->GetChild(i));
        EXPECT_EQ(sharps, 3);
        int32_t played = 0;
        for (const sCsvNote &n : CsvNotes()) played += n.pitch == kFs4;
        EXPECT_EQ(played, 12);
    }
}

// The track's name names its part; lyrics and other texts of the track
// name nothing.
TEST_F(MidiImport, TrackNamesNotLyricsNameTheParts) {
    sTrack flute, cello;
    flute.name = u"Flute";
    flute.notes = Scale({kC5, kE5, kG4, kC5});
    flute.lyrics = {{0, "Twin"}, {480, "kle "}, {960, "star "}};
    cello.name = u"Cello";
    cello.notes = Scale({kC2, kG3});
    cello.lyrics = {{480, "more."}};
    ASSERT_EQ(Open(Write("lyrics.mid", {flute, cello})), 0);
    const std::vector<StaffObject *> staffs = Staffs();
    ASSERT_EQ(staffs.size(), 2u);
    ASSERT_NE(staffs[0]->TemplateOf(), nullptr);
    ASSERT_NE(staffs[1]->TemplateOf(), nullptr);
    EXPECT_EQ(staffs[0]->TemplateOf()->name, u"Flute");
    EXPECT_EQ(staffs[1]->TemplateOf()->name, u"Cello");

    EXPECT_EQ(Told(), "");

    // A name longer than a part keeps is shortened, and the user told.
    root->Clear(0);
    const std::u16string longName(200, u'x');
    flute.name = longName.c_str();
    ASSERT_EQ(Open(Write("long_name.mid", {flute})), 0);
    ASSERT_EQ(Staffs().size(), 1u);
    EXPECT_EQ(Staffs()[0]->TemplateOf()->name, longName.substr(0, 64));
    EXPECT_NE(Told().find("Box: MIDI Import: A track name longer than 64 characters was shortened"),
              std::string::npos) << Told();
}

TEST_F(MidiImport, TheKeyDecidesWhichNotesGetAccidentals) {
    struct sCase {
        const char *what;
        int32_t key;
        std::vector<int32_t> pitches;
        int32_t accidentals;
    } cases[] = {
        {"F sharp in G major", 1, {kFs4, kG4, kA4, kFs4}, 0},
        {"F sharp in C major, twice in the measure", 0, {kFs4, kG4, kFs4, kG4}, 1},
        {"F natural, then F sharp again, in G major", 1, {kFs4, kF4, kFs4, kG4}, 2},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.what);
        root->Clear(0);
        sTrack t;
        t.key = c.key;
        t.notes = Scale(c.pitches);
        ASSERT_EQ(Open(Write("key.mid", {t})), 0);
        EXPECT_EQ(CountOnStaffs(IsAccidental), c.accidentals);
        std::vector<sCsvNote> expected;
        for (const sImportNote &n : t.notes) expected.push_back({n.pitch, n.start, n.duration});
        EXPECT_EQ(CsvNotes(), expected) << "the pitches sound as in the file";
    }
}

TEST_F(MidiImport, TrackNamesNameTheirPartsInABracedScore) {
    sTrack conductor;
    conductor.tempos = {100};
    sTrack flute, cello;
    flute.name = u"Flute";
    flute.notes = Scale({kC5, kE5});
    cello.name = u"Cello";
    cello.notes = Scale({kC2, kG3});
    ASSERT_EQ(Open(Write("names.mid", {conductor, flute, cello})), 0);
    const std::vector<StaffObject *> staffs = Staffs();
    ASSERT_EQ(staffs.size(), 2u);
    EXPECT_EQ(Systems(cMObjBrace::kClassId), 1);
    ASSERT_NE(staffs[0]->TemplateOf(), nullptr);
    ASSERT_NE(staffs[1]->TemplateOf(), nullptr);
    EXPECT_EQ(staffs[0]->TemplateOf()->name, u"Flute");
    EXPECT_EQ(staffs[1]->TemplateOf()->name, u"Cello");
    EXPECT_EQ(staffs[1]->GetStartClef(), ClefF::kClassId);
    EXPECT_EQ(root->GetTempo(), 100);
}

TEST_F(MidiImport, ALongPieceFillsSeveralSystemsAndEndsWithARightDoubleBar) {
    sTrack t;
    t.notes.clear();
    const int32_t cycle[] = {kC4, kD4, kE4, kF4, kG4, kA4, kC5, kE5};
    for (uint32_t i = 0; i < 400; ++i) t.notes.push_back({cycle[i % 8], i * 240, 240});
    ASSERT_EQ(Open(Write("long.mid", {t})), 0);
    const std::vector<StaffObject *> staffs = Staffs();
    ASSERT_GT(staffs.size(), 2u);
    // Every notes sounds where it did, whatever line it went to.
    std::vector<sCsvNote> expected;
    for (const sImportNote &n : t.notes) expected.push_back({n.pitch, n.start, n.duration});
    EXPECT_EQ(CsvNotes(), expected);
    StaffObject *last = staffs.back();
    cPObjPoint *end = last->GetChild(uint16_t(last->GetChildCount() - 1));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->GetTypeId(), BarRightDouble::kClassId);
    for (size_t i = 0; i + 1 < staffs.size(); ++i) {
        EXPECT_EQ(Count(staffs[i], BarRightDouble::kClassId), 0) << i;
        EXPECT_GT(Count(staffs[i], Bar::kClassId), 0) << i;
        EXPECT_EQ(staffs[i + 1]->GetStartClef(), ClefG::kClassId);
    }
}

TEST_F(MidiImport, CancelLeavesAnEmptyScoreAndFailsQuietly) {
    sTrack t;
    t.notes = Scale({kC4, kD4});
    EXPECT_LT(Open(Write("cancel.mid", {t}), kDialogCancel), 0);
    EXPECT_EQ(root->GetChildCount(), 0);
    EXPECT_EQ(root->GetTempo(), 120);
    ASSERT_NE(gStaffTemplates, nullptr);
    EXPECT_EQ(gStaffTemplates->Count(), 1);
    EXPECT_EQ(Told(), "");
}

TEST_F(MidiImport, AnUnusableTimeSignatureIsIgnored) {
    sTrack t;
    t.timeNumerator = 4;
    t.timeDenominator = 128;
    t.notes = Scale({kC4, kD4, kE4, kF4, kG4});
    ASSERT_EQ(Open(Write("x128.mid", {t})), 0);
    EXPECT_EQ(gStaffDefaultTime, 0x402) << "4/4 stays";
    const std::vector<StaffObject *> staffs = Staffs();
    ASSERT_EQ(staffs.size(), 1u);
    // Measures of four quarters: one bar line inside, the double bar at the end.
    EXPECT_EQ(Count(staffs[0], Bar::kClassId), 1);
    std::vector<sCsvNote> expected;
    for (const sImportNote &n : t.notes) expected.push_back({n.pitch, n.start, n.duration});
    EXPECT_EQ(CsvNotes(), expected);
}

// Files of shapes other writers use open as their plain form does: a chunk
// of an unknown type before or between the tracks, a header longer than
// its six known bytes, format 2, and an SMPTE division, which becomes
// ticks per quarter at the first tempo (500 at the default tempo for 25
// frames of 40 ticks: the notes stand a little closer and quantise back
// to quarters).
TEST_F(MidiImport, FilesOfOtherShapesImportTheirNotes) {
    sTrack tempo;
    tempo.tempos = {120};
    sTrack melody;
    melody.notes = Scale({kC4, kD4, kE4, kG4});
    const std::string plain = test::ReadFileBytes(Write("plain.mid", {tempo, melody}));
    ASSERT_GT(plain.size(), 14u);
    ASSERT_EQ(plain.compare(0, 4, "MThd"), 0);
    std::vector<sCsvNote> expected;
    for (const sImportNote &n : melody.notes) expected.push_back({n.pitch, n.start, n.duration});

    const std::string chunk("XTRA\0\0\0\4abcd", 12);
    // Where the second track begins: after the first track's chunk.
    const uint32_t firstLength = uint32_t(uint8_t(plain[18])) << 24 | uint32_t(uint8_t(plain[19])) << 16 |
                                 uint32_t(uint8_t(plain[20])) << 8 | uint32_t(uint8_t(plain[21]));
    const size_t secondTrack = 14 + 8 + firstLength;
    ASSERT_LT(secondTrack, plain.size());
    ASSERT_EQ(plain.compare(secondTrack, 4, "MTrk"), 0);

    struct sCase {
        const char *what;
        std::string bytes;
    };
    std::vector<sCase> cases;
    cases.push_back({"a chunk before the tracks", plain.substr(0, 14) + chunk + plain.substr(14)});
    cases.push_back({"a chunk between the tracks", plain.substr(0, secondTrack) + chunk + plain.substr(secondTrack)});
    std::string longHeader = plain.substr(0, 14) + std::string("\0\0", 2) + plain.substr(14);
    longHeader[7] = 8;
    cases.push_back({"a header of eight bytes", longHeader});
    std::string format2 = plain;
    format2[9] = 2;
    cases.push_back({"format 2", format2});
    std::string smpte = plain;
    smpte[12] = char(0xE7);
    smpte[13] = char(0x28);
    cases.push_back({"an SMPTE division", smpte});

    for (const sCase &c : cases) {
        SCOPED_TRACE(c.what);
        root->Clear(0);
        const std::u16string path = folder + u"shaped.mid";
        test::WriteFileBytes(path, c.bytes);
        ASSERT_EQ(Open(path), 0) << log->Text();
        EXPECT_EQ(CsvNotes(), expected);
    }
}

TEST_F(MidiImport, AFileThatGivesNothingFailsTheLoadWithAMessage) {
    struct sCase {
        const char *what;
        std::string bytes;
        const char *box;
    } cases[] = {
        {"a track cut short", std::string("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\0\x40\0\x90", 24),
         "Box: File Error!: This MIDI file could not be read."},
        {"no notes", std::string("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\4\0\xFF\x2F\0", 26),
         "Box: File Error!: This MIDI file holds no notes."},
        // A damaged header length: a MIDI file that cannot be read, not a
        // score file.
        {"a header length past the end", std::string("MThd\x7F\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\4\0\xFF\x2F\0", 26),
         "Box: File Error!: This MIDI file could not be read."},
        {"a header length of 0", std::string("MThd\0\0\0\0\0\0\0\1\0\x60MTrk\0\0\0\4\0\xFF\x2F\0", 26),
         "Box: File Error!: This MIDI file could not be read."},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string path = folder + u"refused.mid";
        test::WriteFileBytes(path, c.bytes);
        AddStaffAt(100);
        EXPECT_LT(Open(path), 0);
        EXPECT_EQ(root->GetChildCount(), 0);
        EXPECT_NE(Told().find(c.box), std::string::npos) << Told();
    }
}

}  // namespace

namespace {

// A note as heard through the import and the export: key, start, channel and
// the programme of its channel.
using tPlayed = std::tuple<int32_t, uint64_t, int32_t, int32_t>;

std::vector<tPlayed> PlayedNotes(const std::vector<test::sHeardNote> &notes) {
    std::vector<tPlayed> played;
    // A channel without a programme change plays the first programme.
    for (const test::sHeardNote &n : notes) played.emplace_back(n.key, n.start, n.channel, std::max(n.program, 0));
    std::sort(played.begin(), played.end());
    return played;
}

int32_t PitchOfKey(int32_t key) { return SemitoneToPitch(key - 60, 0); }

constexpr uint8_t kDrums = 9;
constexpr int32_t kKick = 36, kSnare = 38, kHiHat = 42;

}  // namespace

// A track that plays on several channels (every instrument of a format-0
// file in one track) gives each channel a part of its own with the
// channel's programme, as if the channels stood in tracks of their own:
// notes of one key at one time on two channels stay two notes, the
// percussion channel is a part on channel 10 that plays the file's drum
// keys, and the export plays every note on its channel and programme.
TEST_F(MidiImport, EachChannelOfATrackBecomesAPartOfItsOwn) {
    struct sCase {
        const char *what;
        std::vector<std::pair<uint8_t, uint8_t>> programs;  // channel, programme (none for the drums)
        std::vector<uint8_t> channels;                      // the parts expected, in order
        std::vector<sImportNote> notes;
    };
    std::vector<sCase> cases;
    {
        sCase c{"piano and drums", {{0, 0}}, {0, kDrums}, {}};
        for (uint32_t beat = 0; beat < 4; ++beat) {
            c.notes.push_back({kC4 + 5 * int32_t(beat), 480 * beat, 480, 0});
            c.notes.push_back({PitchOfKey(beat % 2 ? kSnare : kKick), 480 * beat, 240, kDrums});
            c.notes.push_back({PitchOfKey(kHiHat), 480 * beat, 240, kDrums});
        }
        cases.push_back(c);
    }
    {
        // A bass doubling the piano's keys at the same times, and a snare on
        // every beat.
        sCase c{"piano, bass doubling it, snare", {{0, 0}, {1, 33}}, {0, 1, kDrums}, {}};
        for (uint32_t beat = 0; beat < 4; ++beat) {
            c.notes.push_back({kC4 + 5 * int32_t(beat), 480 * beat, 480, 0});
            c.notes.push_back({kC4 + 5 * int32_t(beat), 480 * beat, 480, 1});
            c.notes.push_back({PitchOfKey(kSnare), 480 * beat, 240, kDrums});
        }
        cases.push_back(c);
    }
    {
        sCase c{"sixteen channels", {}, {}, {}};
        for (uint8_t channel = 0; channel < 16; ++channel) {
            c.channels.push_back(channel);
            if (channel != kDrums) c.programs.push_back({channel, uint8_t(channel * 8 + 1)});
            for (uint32_t beat = 0; beat < 4; ++beat) {
                const int32_t key = channel == kDrums ? (beat % 2 ? kSnare : kKick) : 40 + 2 * channel + int32_t(beat);
                c.notes.push_back({PitchOfKey(key), 480 * beat, 480, channel});
            }
        }
        cases.push_back(c);
    }
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.what);
        root->Clear(0);
        sTrack t;
        t.programs = c.programs;
        t.notes = c.notes;
        t.exact = true;
        const std::u16string path = Write("channels.mid", {t});
        ASSERT_EQ(Open(path), 0) << log->Text();
        const std::vector<StaffObject *> staffs = Staffs();
        ASSERT_EQ(staffs.size(), c.channels.size());
        for (size_t s = 0; s < staffs.size(); ++s) {
            const cStaffBase::sTemplate *part = staffs[s]->TemplateOf();
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(staffs[s]->GetTemplateIndex(), s) << "a part of its own";
            EXPECT_EQ(part->channel, c.channels[s]);
            for (const auto &[channel, program] : c.programs)
                if (channel == c.channels[s]) {
                    EXPECT_EQ(part->program, program) << "channel " << int(channel);
                }
        }
        const test::sFileMusic in = test::ReadFileMusic(test::ReadFileBytes(path));
        ASSERT_TRUE(in.read);
        const test::sFileMusic out = ExportedMusic();
        ASSERT_TRUE(out.read);
        EXPECT_EQ(PlayedNotes(out.notes), PlayedNotes(in.notes)) << "every note on its key, time, channel and programme";
    }
}

// Files of a hundred tracks and more, and systems of as many staffs made by
// hand: every track or staff is a part of its own (the hundredth and those
// after it too), with its channel and programme, and the export writes a
// track for each that plays its notes on them.  Parts share channels as the
// sixteen allow; notes of one key at one time on one channel in two parts
// stay two notes.
TEST_F(MidiImport, EveryTrackOfManyKeepsItsPartChannelAndProgramme) {
    const struct {
        int32_t count;
        bool byHand;
    } cases[] = {{99, false}, {100, false}, {101, false}, {150, false}, {1000, false},
                 {99, true},  {100, true},  {101, true},  {150, true}};
    for (const auto &c : cases) {
        const int32_t count = c.count;
        SCOPED_TRACE(testing::Message() << count << (c.byHand ? " staffs made by hand" : " tracks imported"));
        root->Clear(0);
        cStaffBase::MakeDefaultTemplates();
        std::u16string path;
        if (c.byHand) {
            // A system dropped into the score, staffs added below its last,
            // each part given its channel and programme as the staff's
            // set-up gives them, and a quarter note on each staff.
            auto *brace = new cMObjBrace;
            brace->SetPosition(0, 100);
            ASSERT_TRUE(root->InsertChild(brace));
            while (brace->CountStaffs() < count) {
                auto *staff = new StaffObject;
                staff->SetPosition(0, Staffs().back()->GetY() + 50);
                ASSERT_TRUE(brace->InsertChild(staff));
            }
            const std::vector<StaffObject *> staffs = Staffs();
            ASSERT_EQ(staffs.size(), size_t(count));
            for (int32_t i = 0; i < count; ++i) {
                StaffObject *staff = staffs[size_t(i)];
                staff->SetTemplateChannel(i % 16);
                staff->SetTemplateProgram(i % 128);
                PutOn(staff, Note14::kClassId, staff->GetContentLeft() + 40, staff->GetY() + 2 * staff->LineSpacing());
            }
        } else {
            std::vector<sTrack> tracks(static_cast<size_t>(count));
            for (int32_t i = 0; i < count; ++i) {
                const uint8_t channel = uint8_t(i % 16);
                tracks[size_t(i)].programs = {{channel, uint8_t(i % 128)}};
                tracks[size_t(i)].notes = {{PitchOfKey(36 + i % 40), 480u * uint32_t(i % 8), 480, channel}};
                tracks[size_t(i)].exact = true;
            }
            path = Write("tracks.mid", tracks);
            ASSERT_EQ(Open(path), 0) << log->Text();
        }
        const std::vector<StaffObject *> staffs = Staffs();
        ASSERT_EQ(staffs.size(), size_t(count));
        std::vector<std::pair<int32_t, int32_t>> parts;  // channel and programme of each staff's notes
        for (int32_t i = 0; i < count; ++i) {
            const cStaffBase::sTemplate *part = staffs[size_t(i)]->TemplateOf();
            ASSERT_NE(part, nullptr);
            ASSERT_EQ(staffs[size_t(i)]->GetTemplateIndex(), i);
            EXPECT_EQ(part->channel, i % 16) << "part " << i;
            EXPECT_EQ(part->program, i % 128) << "part " << i;
            parts.push_back({i % 16, i % 128});
        }
        const test::sFileMusic out = ExportedMusic();
        ASSERT_TRUE(out.read);
        EXPECT_EQ(out.trackNames.size(), size_t(count) + 1) << "the score's header and a track a part";
        std::vector<std::pair<int32_t, int32_t>> played;
        for (const test::sHeardNote &n : out.notes) played.push_back({n.channel, std::max(n.program, 0)});
        std::sort(parts.begin(), parts.end());
        std::sort(played.begin(), played.end());
        EXPECT_EQ(played, parts) << "each part's note on its channel and programme";
        if (!c.byHand) {
            EXPECT_EQ(PlayedNotes(out.notes), PlayedNotes(test::ReadFileMusic(test::ReadFileBytes(path)).notes));
        }
    }
}

// A file of ten thousand tracks of one note each: ten thousand parts, whose
// notes the score plays and the export writes, each one once.
TEST_F(MidiImport, TenThousandOneNoteTracksKeepEveryNote) {
    constexpr int32_t kTracks = 10000;
    std::vector<sTrack> tracks(kTracks);
    for (int32_t i = 0; i < kTracks; ++i) tracks[size_t(i)].notes = {{PitchOfKey(48 + i % 36), 0, 480}};
    const std::u16string path = Write("ten_thousand.mid", tracks);
    ASSERT_EQ(Open(path), 0) << log->Text();
    EXPECT_EQ(Staffs().size(), size_t(kTracks));
    // Each black key stands as an accidental that holds its note: 4,167 of
    // the 10,000 notes, which a count of symbols takes for more notes.
    int32_t heads = 0, accidentals = 0;
    for (StaffObject *staff : Staffs())
        for (uint16_t i = 0; i < staff->GetChildCount(); ++i) {
            cPObjPoint *child = staff->GetChild(i);
            auto *owner = dynamic_cast<cPObjOwnBase *>(child);
            if (IsAccidental(child) && owner) {
                ++accidentals;
                for (uint16_t j = 0; j < owner->GetChildCount(); ++j)
                    heads += (owner->GetChild(j)->GetTypeFlags(0) & kTypeNote) ? 1 : 0;
            } else if (child->GetTypeFlags(0) & kTypeNote) {
                ++heads;
            }
        }
    EXPECT_EQ(heads, kTracks);
    EXPECT_EQ(accidentals, 4167);
    test::cRecordingMusicTrack walked;
    cMusicBase::ExportMidi(root.get(), &walked, nullptr, nullptr);
    EXPECT_EQ(walked.Notes().size(), size_t(kTracks)) << "the notes the score plays";
    const test::sFileMusic in = test::ReadFileMusic(test::ReadFileBytes(path));
    const test::sFileMusic out = ExportedMusic();
    EXPECT_EQ(out.notes.size(), size_t(kTracks));
    EXPECT_EQ(PlayedNotes(out.notes), PlayedNotes(in.notes));
}

// In diagnostic mode the import writes what it read of every track into
// "MidiDump.txt" in the current folder: the tracks are there to be dumped
// though their notes went to the staffs, and the score is the one built
// without the dump.
TEST_F(MidiImport, TheDiagnosticDumpListsEveryTrackAndTheScoreStaysTheSame) {
    std::vector<sTrack> tracks(3);
    tracks[0].tempos = {100};  // a track without notes
    tracks[1].notes = Scale({kC4, kD4, kE4});
    tracks[2].notes = Scale({kC3, kG3});
    const std::u16string path = Write("dumped.mid", tracks);
    ASSERT_EQ(Open(path), 0) << log->Text();
    const std::vector<sCsvNote> plain = CsvNotes();
    ASSERT_EQ(plain.size(), 5u);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(test::FsPath(folder));
    gProgramStatus.SetDebugMode(true);
    const tStatus opened = Open(path);
    gProgramStatus.SetDebugMode(false);
    std::filesystem::current_path(previous);
    ASSERT_EQ(opened, 0) << log->Text();
    EXPECT_EQ(CsvNotes(), plain);
    const std::string dump = test::ReadFileBytes(folder + u"MidiDump.txt");
    EXPECT_EQ(test::Occurrences(dump, "****** New Track"), 3u) << dump;
    EXPECT_EQ(test::Occurrences(dump, "\n     Note channel"), 5u) << dump;
}

namespace {

// The bytes of a one-track file of the notes (key, start and end at 480
// ticks a quarter, written at the division) in a meter of quarters.
std::string NotesTrackFile(uint16_t division, int32_t beats, const std::vector<std::tuple<int32_t, uint32_t, uint32_t>> &notes) {
    auto scaled = [division](uint32_t t) { return (uint64_t(t) * division + 240) / 480; };
    std::vector<sRawEvent> ons, offs;
    for (const auto &[key, start, end] : notes) {
        ons.push_back({scaled(start), NoteOn(0, key)});
        offs.push_back({scaled(end), NoteOff(0, key)});
    }
    // At one time the note-offs first, as sequencers write them.
    std::vector<sRawEvent> track = {{0, std::string("\xFF\x58\x04", 3) + char(beats) + std::string("\x02\x18\x08", 3)}};
    track.insert(track.end(), offs.begin(), offs.end());
    track.insert(track.end(), ons.begin(), ons.end());
    return RawMidiFile(uint8_t(division >> 8), uint8_t(division & 0xFF), {track});
}

}  // namespace

// A measure of eighth-note triplets, or a few beats of them, followed by
// quarters, at every resolution that writes triplets, in 4/4 and 3/4, at
// divisions that hold a third of a beat and one that rounds it, with the
// note-offs where the next note starts, a little before it and a little
// after it (as players and sequencers leave them): the export plays every
// onset at its time.
TEST_F(MidiImport, EveryOnsetOfATripletMeasureIsKept) {
    for (uint16_t division : {480, 96, 192, 1000}) {
        for (int32_t resolution : {1, 2, 3}) {
            for (int32_t beats : {4, 3}) {
                for (uint32_t tripletBeats = 1; tripletBeats <= uint32_t(beats); ++tripletBeats) {
                    for (int32_t late : {0, -10, 10}) {
                        SCOPED_TRACE(testing::Message() << "division " << division << ", resolution " << resolution
                                                        << ", " << beats << "/4, " << tripletBeats
                                                        << " triplet beats, note-offs " << late << " ticks late");
                        root->Clear(0);
                        const uint32_t measure = 480 * uint32_t(beats);
                        std::vector<std::tuple<int32_t, uint32_t, uint32_t>> notes;
                        int32_t step = 0;
                        uint32_t at = 0;
                        const int32_t keys[] = {60, 62, 64, 65, 67, 69, 71, 72};
                        for (; at < 480 * tripletBeats; at += 160)
                            notes.emplace_back(keys[step++ % 8], at, uint32_t(int32_t(at) + 160 + late));
                        for (; at < 2 * measure; at += 480)
                            notes.emplace_back(keys[step++ % 8], at, uint32_t(int32_t(at) + 480 + late));
                        const std::u16string path = folder + u"triplets.mid";
                        test::WriteFileBytes(path, NotesTrackFile(division, beats, notes));
                        choose = resolution;
                        ASSERT_EQ(Open(path), 0) << log->Text();
                        const test::sFileMusic in = test::ReadFileMusic(test::ReadFileBytes(path));
                        std::vector<std::pair<uint64_t, int32_t>> onsetsIn, onsetsOut;
                        for (const test::sHeardNote &n : in.notes) onsetsIn.push_back({n.start, n.key});
                        for (const test::sHeardNote &n : ExportedMusic().notes) onsetsOut.push_back({n.start, n.key});
                        std::sort(onsetsIn.begin(), onsetsIn.end());
                        std::sort(onsetsOut.begin(), onsetsOut.end());
                        EXPECT_EQ(onsetsOut, onsetsIn);
                    }
                }
            }
        }
    }
}

// Every kind of triplet in a 4/4 measure followed by quarters: eighths,
// quarters, sixteenths, after a rest and beginning with one, at the
// resolution "MIDI Resolution" proposes and every finer one, the notes held
// to the next onset or a little short of it: the CSV list plays every
// onset of the file at its time.
TEST_F(MidiImport, EveryKindOfTripletKeepsItsOnsets) {
    // Key, start and length at 480 ticks a quarter.
    using tNotes = std::vector<std::tuple<int32_t, uint32_t, uint32_t>>;
    // Triplet notes from `from`, `count` of them `each` long, then quarters
    // to the end of the second measure.
    // Keys of a scale without accidentals: the onsets are measured here.
    auto triplets = [](uint32_t from, uint32_t each, uint32_t count, uint32_t quartersFrom) {
        static const int32_t kWhite[] = {60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79, 81, 83};
        tNotes notes;
        size_t k = 0;
        for (uint32_t i = 0; i < count; ++i) notes.emplace_back(kWhite[k++ % 14], from + i * each, each);
        for (uint32_t at = quartersFrom; at < 3840; at += 480) notes.emplace_back(kWhite[k++ % 14], at, 480);
        return notes;
    };
    const struct {
        const char *what;
        tNotes notes;
    } cases[] = {
        {"six triplet eighths", triplets(0, 160, 6, 960)},
        // Accidentals in the tuplets, and after them in the measure.
        {"six triplet eighths up by semitones", [] {
             tNotes notes;
             for (uint32_t i = 0; i < 6; ++i) notes.emplace_back(60 + int32_t(i), 160 * i, 160);
             for (uint32_t i = 0; i < 6; ++i) notes.emplace_back(66 + int32_t(i), 960 + 480 * i, 480);
             return notes;
         }()},
        {"three triplet eighths on the third beat", [&] {
             tNotes notes = triplets(960, 160, 3, 1440);
             notes.insert(notes.begin(), {{57, 0, 480}, {59, 480, 480}});
             return notes;
         }()},
        {"triplet quarters", triplets(0, 320, 3, 960)},
        {"triplet quarters on the third beat", [&] {
             tNotes notes = triplets(960, 320, 3, 1920);
             notes.insert(notes.begin(), {{57, 0, 480}, {59, 480, 480}});
             return notes;
         }()},
        {"triplet quarters on the second beat", [&] {
             tNotes notes = triplets(480, 320, 3, 1440);
             notes.insert(notes.begin(), {57, 0, 480});
             return notes;
         }()},
        {"six triplet sixteenths", triplets(0, 80, 6, 480)},
        {"three triplet sixteenths and an eighth", [&] {
             tNotes notes = triplets(0, 80, 3, 480);
             notes.emplace_back(50, 240, 240);
             return notes;
         }()},
        {"a triplet after a quarter rest", triplets(480, 160, 3, 960)},
        {"a triplet after an eighth rest in its beat", triplets(160, 160, 2, 480)},
        {"triplet quarters after a rest in their half", triplets(320, 320, 2, 960)},
    };
    for (const auto &c : cases) {
        for (const bool shortened : {false, true}) {
            for (int32_t finer = 0; finer <= 2; ++finer) {
                SCOPED_TRACE(testing::Message() << c.what << (shortened ? ", notes held short" : "") << ", "
                                                << finer << " steps finer than proposed");
                root->Clear(0);
                tNotes notes;
                for (const auto &[key, start, length] : c.notes)
                    notes.emplace_back(key, start, start + (shortened ? length * 3 / 4 : length));
                const std::u16string path = folder + u"triplet_kinds.mid";
                test::WriteFileBytes(path, NotesTrackFile(480, 4, notes));
                {
                    cMidiImport import(path.c_str());
                    choose = import.Proposal().resolution + finer;
                }
                if (choose > 4) continue;
                ASSERT_EQ(Open(path), 0) << log->Text();
                std::vector<std::pair<uint32_t, int32_t>> in, out;
                for (const auto &[key, start, length] : c.notes) in.emplace_back(start, key);
                for (const sCsvNote &n : CsvNotes()) out.emplace_back(n.start, PitchToSemitone(n.pitch) + 60);
                std::sort(in.begin(), in.end());
                std::sort(out.begin(), out.end());
                EXPECT_EQ(out, in) << "at resolution " << choose;
            }
        }
    }
}

namespace {

// A random piece in one track: each channel a line of notes and rests of
// random keys and lengths (many over the bar line, so tied), some chords,
// tempo changes at random times and meter changes at the starts of 4/4
// measures.  Every time is on the thirty-second grid, so that an import at
// that resolution gives it back exactly.
sTrack RandomPiece(std::mt19937 &random, const std::vector<uint8_t> &channels, uint32_t measures) {
    auto pick = [&random](uint32_t n) { return uint32_t(random() % n); };
    sTrack t;
    t.exact = true;
    const uint32_t end = measures * 1920;
    for (uint8_t channel : channels) {
        uint32_t at = 0;
        uint32_t run = 0;  // thirty-seconds still to come in a run of them
        while (at < end) {
            // Now and then a measure of thirty-seconds, wider than a line.
            if (!run && at % 1920 == 0 && pick(3) == 0) run = 32;
            if (!run && pick(4) == 0) at += 60 * (1 + pick(8));  // a rest
            static const uint32_t kLengths[] = {60, 120, 180, 240, 360, 480, 720, 960, 1440, 1920, 2400};
            uint32_t length = kLengths[pick(std::size(kLengths))];
            if (run) {
                length = 60;
                --run;
            }
            if (at + length > end) break;
            const int32_t key = channel == kDrums ? 35 + int32_t(pick(47)) : 36 + int32_t(pick(48));
            t.notes.push_back({PitchOfKey(key), at, length, channel});
            if (pick(6) == 0) t.notes.push_back({PitchOfKey(key + 4), at, length, channel});
            at += length;
        }
    }
    for (uint32_t i = 0, changes = pick(4); i < changes; ++i) {
        const uint32_t us = 300000 + pick(500000);
        t.metas.push_back({60 * pick(end / 60), 0x51, std::string{char(us >> 16), char(us >> 8 & 0xFF), char(us & 0xFF)}});
    }
    // Meters as the file stores them: numerator and the denominator's
    // power of two.
    static const std::pair<char, char> kMeters[] = {{3, 2}, {2, 2}, {6, 3}, {5, 2}, {4, 2}, {7, 3}};
    for (uint32_t i = 0, changes = pick(3); i < changes; ++i) {
        const auto [numerator, power] = kMeters[pick(std::size(kMeters))];
        t.metas.push_back({1920 * (1 + pick(measures - 1)), 0x58, std::string{numerator, power, 24, 8}});
    }
    return t;
}

}  // namespace

// Generated pieces of one staff and of several, imported at the
// thirty-second resolution: the export plays every note at its key, time
// and channel, so every measure stands where the file has it.
TEST_F(MidiImport, GeneratedPiecesKeepTheirMeasuresInOrder) {
    std::mt19937 random(63);
    for (int32_t piece = 0; piece < 40; ++piece) {
        const std::vector<uint8_t> channels = piece % 4 == 0   ? std::vector<uint8_t>{0}
                                              : piece % 4 == 1 ? std::vector<uint8_t>{0, 1}
                                              : piece % 4 == 2 ? std::vector<uint8_t>{0, 3, kDrums}
                                                               : std::vector<uint8_t>{2, 5, 7, kDrums, 12};
        SCOPED_TRACE(testing::Message() << "piece " << piece << ", " << channels.size() << " channels");
        root->Clear(0);
        const std::u16string path = Write("generated.mid", {RandomPiece(random, channels, 24)});
        choose = 3;
        ASSERT_EQ(Open(path), 0) << log->Text();
        const test::sFileMusic in = test::ReadFileMusic(test::ReadFileBytes(path));
        const test::sFileMusic out = ExportedMusic();
        std::vector<std::tuple<uint64_t, int32_t, int32_t>> notesIn, notesOut;
        for (const test::sHeardNote &n : in.notes) notesIn.emplace_back(n.start, n.key, n.channel);
        for (const test::sHeardNote &n : out.notes) notesOut.emplace_back(n.start, n.key, n.channel);
        std::sort(notesIn.begin(), notesIn.end());
        std::sort(notesOut.begin(), notesOut.end());
        // The first measure that differs names the fault better than the
        // whole lists.
        size_t same = 0;
        while (same < notesIn.size() && same < notesOut.size() && notesIn[same] == notesOut[same]) ++same;
        if (same < std::max(notesIn.size(), notesOut.size()))
            ADD_FAILURE() << "measure " << (same < notesIn.size() ? std::get<0>(notesIn[same]) / 1920 : 0)
                          << " differs first; " << notesIn.size() << " notes in, " << notesOut.size() << " out";
    }
}

// Tracks of one name (or a name the import gives another part) are parts of
// their own: each gets a name no other part has, so that the export writes
// each into a track of its own, and notes of one key at one time on one
// channel in two of them stay two notes.
TEST_F(MidiImport, PartsOfOneNameKeepTheirOwnNotes) {
    struct sCase {
        const char *what;
        std::vector<const char16_t *> names;
        std::vector<std::u16string> expected;
    } cases[] = {
        {"three tracks named alike", {u"Piano", u"Piano", u"Piano"}, {u"Piano", u"Piano 2", u"Piano 3"}},
        {"a track named as the part of an unnamed one", {u"Part 2", nullptr}, {u"Part 2", u"Part 2 2"}},
        {"names that differ", {u"Flute", u"Oboe"}, {u"Flute", u"Oboe"}},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.what);
        root->Clear(0);
        std::vector<sTrack> tracks(c.names.size());
        for (size_t i = 0; i < tracks.size(); ++i) {
            tracks[i].name = c.names[i];
            tracks[i].notes = Scale({kC4, kE4, kG4, kC5});
            tracks[i].exact = true;
        }
        const std::u16string path = Write("names_alike.mid", tracks);
        ASSERT_EQ(Open(path), 0) << log->Text();
        const std::vector<StaffObject *> staffs = Staffs();
        ASSERT_EQ(staffs.size(), c.expected.size());
        for (size_t i = 0; i < staffs.size(); ++i) {
            ASSERT_NE(staffs[i]->TemplateOf(), nullptr);
            EXPECT_EQ(staffs[i]->TemplateOf()->name, c.expected[i]);
        }
        const test::sFileMusic out = ExportedMusic();
        EXPECT_EQ(out.trackNames.size(), c.expected.size() + 1);
        EXPECT_EQ(PlayedNotes(out.notes), PlayedNotes(test::ReadFileMusic(test::ReadFileBytes(path)).notes));
    }
}

// The percussion part plays the drum keys 35 to 81: notes of the percussion
// channel on other keys are kept on their part, and the import says how
// many of them will sound on the nearest drum key.
TEST_F(MidiImport, DrumKeysThePercussionPartCannotPlayAreCounted) {
    const struct {
        std::vector<std::vector<int32_t>> beats;  // the drum keys struck together on each beat
        size_t joined;                            // notes that sound as one with another
        const char *told;                         // nullptr: nothing to say
    } cases[] = {
        {{{kKick}, {kSnare}, {kHiHat}, {35}, {81}}, 0, nullptr},
        {{{27}, {kKick}, {87}, {kSnare}, {34}}, 0,
         "Box: MIDI Import: 3 notes of the percussion channel play keys outside the drum keys 35 to 81: their part "
         "plays them on the nearest of those keys."},
        // Keys past the drum keys struck with the key they are played on:
        // a key sounds once at a time on a channel, so the two are one.
        {{{82, 81}, {27, 35}, {34}, {88, 80}, {84, 83, 81}}, 4,
         "Box: MIDI Import: 6 notes of the percussion channel play keys outside the drum keys 35 to 81: their part "
         "plays them on the nearest of those keys, where 4 of them start together with a note of that key and "
         "sound as one with it."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.beats.front().front());
        root->Clear(0);
        // Written byte by byte: the program's own writer keeps to the drum
        // keys on the percussion channel.  A piano quarter under each beat.
        std::string track;
        size_t drums = 0;
        for (const std::vector<int32_t> &keys : c.beats) {
            track += std::string("\x00\x90\x3C\x50", 4);
            for (int32_t key : keys) track += std::string("\x00\x99", 2) + char(key) + char(80);
            track += std::string("\x83\x60\x80\x3C\x00", 5);
            for (int32_t key : keys) track += std::string("\x00\x89", 2) + char(key) + char(0);
            drums += keys.size();
        }
        track += std::string("\x00\xFF\x2F\x00", 4);
        std::string bytes("MThd\0\0\0\6\0\0\0\1\x01\xE0MTrk", 18);
        for (int shift : {24, 16, 8, 0}) bytes += char((track.size() >> shift) & 0xFF);
        const std::u16string path = folder + u"drum_keys.mid";
        test::WriteFileBytes(path, bytes + track);
        ASSERT_EQ(Open(path), 0) << log->Text();
        ASSERT_EQ(Staffs().size(), 2u);
        const std::string text = Told();
        if (c.told) {
            EXPECT_NE(text.find(c.told), std::string::npos) << text;
        } else {
            EXPECT_EQ(text.find("percussion channel"), std::string::npos) << text;
        }
        // The export plays every drum note but those said to be one with
        // another.
        size_t exported = 0;
        for (const test::sHeardNote &n : ExportedMusic().notes) exported += n.channel == kDrums ? 1 : 0;
        EXPECT_EQ(exported + c.joined, drums);
    }
}

// What a MIDI file cannot keep as the score has it is said when the file is
// written, with the count of notes: a key sounds once at a time on a
// channel in a track.
TEST_F(MidiImport, TheExportSaysWhatTheFileCannotKeep) {
    const struct {
        const char *what;
        bool twoStaffsOfOnePart;                                   // by hand, one note on each at one key and time
        std::vector<std::pair<uint8_t, uint8_t>> tracks;           // else imported: channel, programme of each track
        size_t joined;                                             // notes the file makes one with another
        const char *told;                                          // nullptr: nothing to say
    } cases[] = {
        {"one part, one channel", false, {{0, 0}}, 0, nullptr},
        {"seventeen parts on sixteen channels, each channel one programme", false,
         {{0, 3}, {1, 4}, {2, 5}, {3, 6}, {4, 7}, {5, 8}, {6, 9}, {7, 10}, {8, 11}, {9, 0}, {10, 12}, {11, 13},
          {12, 14}, {13, 15}, {14, 16}, {15, 17}, {0, 3}},
         0, nullptr},
        // Each part's programme change stands in its own track, as the
        // score sets the parts up.
        {"two parts of other programmes on one channel", false, {{0, 0}, {0, 40}, {1, 5}}, 0, nullptr},
        {"the percussion channel plays its keys whatever the programme", false, {{9, 0}, {9, 25}}, 0, nullptr},
        {"one key at one time on two staffs of one part", true, {}, 1,
         "1 note started together with a note of its key on its channel in its part's track"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        root->Clear(0);
        cStaffBase::MakeDefaultTemplates();
        if (c.twoStaffsOfOnePart) {
            auto *brace = new cMObjBrace;
            brace->SetPosition(0, 100);
            ASSERT_TRUE(root->InsertChild(brace));
            const std::vector<StaffObject *> staffs = Staffs();
            ASSERT_EQ(staffs.size(), 2u);
            cStaffBase::AddTemplatesUpTo(staffs[1], 0);
            for (StaffObject *staff : staffs) {
                staff->SetStartClef(ClefG::kClassId);
                PutOn(staff, Note14::kClassId, staff->GetContentLeft() + 40, staff->GetY() + 2 * staff->LineSpacing());
            }
        } else {
            std::vector<sTrack> tracks;
            for (const auto &[channel, program] : c.tracks) {
                sTrack t;
                t.programs = {{channel, program}};
                t.notes = Scale({kC4, kE4, kG4, kC5});
                for (sImportNote &n : t.notes) n.channel = channel;
                t.exact = true;
                tracks.push_back(t);
            }
            ASSERT_EQ(Open(Write("export_limits.mid", tracks)), 0) << log->Text();
        }
        test::cRecordingMusicTrack walked;
        cMusicBase::ExportMidi(root.get(), &walked, nullptr, nullptr);
        const size_t logged = log->Text().size();
        cMusicBase::tExportReport report;
        const test::sFileMusic out = ExportedMusic(&report);
        if (c.told) {
            ASSERT_EQ(report.size(), 1u);
            EXPECT_EQ(test::Narrow(report[0]).find(c.told), 0u) << test::Narrow(report[0]);
        } else {
            EXPECT_TRUE(report.empty()) << test::Narrow(report[0]);
        }
        // The walk says it to no one: the score window shows the report.
        EXPECT_EQ(log->Text().substr(logged).find("MIDI Export"), std::string::npos);
        EXPECT_EQ(out.notes.size() + c.joined, walked.Notes().size()) << "notes the score plays, in the file";
    }
}

namespace {

// The seconds of a time under a tempo map (times at 480 ticks a quarter,
// beats a minute; 120 before the first).
double Seconds(uint64_t time, const std::vector<test::sTimedValue> &tempi) {
    double seconds = 0;
    uint64_t at = 0;
    int32_t bpm = 120;
    for (const test::sTimedValue &t : tempi) {
        if (t.time >= time) break;
        seconds += double(t.time - at) / 480 * 60 / bpm;
        at = t.time;
        bpm = t.value;
    }
    return seconds + double(time - at) / 480 * 60 / bpm;
}

// Every note of the export starts and ends within 10 ms of the second the
// file gives the note of its place in start order (by key among notes of
// one start), each under its own tempo map; as many notes in both.
void ExpectNotesAtTheirSeconds(const test::sFileMusic &in, const test::sFileMusic &out, const std::string &what) {
    ASSERT_EQ(out.notes.size(), in.notes.size()) << what;
    std::vector<test::sHeardNote> a = in.notes, b = out.notes;
    auto byStart = [](const test::sHeardNote &x, const test::sHeardNote &y) {
        return x.start != y.start ? x.start < y.start : x.key < y.key;
    };
    std::stable_sort(a.begin(), a.end(), byStart);
    std::stable_sort(b.begin(), b.end(), byStart);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(Seconds(b[i].start, out.tempi), Seconds(a[i].start, in.tempi), 0.010)
            << "note " << i << " at " << a[i].start << what;
        EXPECT_NEAR(Seconds(b[i].start + b[i].length, out.tempi), Seconds(a[i].start + a[i].length, in.tempi), 0.010)
            << "the end of note " << i << " at " << a[i].start << what;
    }
}

}  // namespace

// Repeated notes of one key closer than the chosen value: exact twins (a
// zero-length one too) are one note at its time, held to the longer; a
// run faster than the grid keeps its time and length, one note a step at
// most, none pushed past the key's next note; the import counts the notes
// it joined.  In one channel and in several of one track.
TEST_F(MidiImport, RepeatedKeysStayAtTheirTimesAndTheJoinedAreCounted) {
    constexpr uint32_t kGrid = 120;  // sixteenths
    struct sCase {
        const char *what;
        uint32_t every;     // the run's spacing (0: twins on each beat)
        uint32_t twinLength;  // twins: the second note's length
    };
    const sCase cases[] = {{"exact twins", 0, 480},   {"a zero-length twin", 0, 0}, {"repeats at half the grid", 60, 0},
                           {"repeats at a quarter of the grid", 30, 0}, {"repeats at an eighth of the grid", 15, 0}};
    for (const sCase &c : cases)
        for (const std::vector<uint8_t> &channels : {std::vector<uint8_t>{0}, std::vector<uint8_t>{0, 1}}) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << channels.size() << " channels");
            root->Clear(0);
            std::vector<sRawNote> notes;
            for (uint8_t channel : channels) {
                if (c.every == 0) {
                    for (uint64_t beat = 0; beat < 4; ++beat) {
                        // A key's note-off ends every note of it that sounds.
                        notes.push_back({channel, 60, 480 * beat, 480 * beat + (c.twinLength ? c.twinLength : 240)});
                        notes.push_back({channel, 60, 480 * beat, 480 * beat + c.twinLength});
                    }
                } else {
                    for (uint64_t at = 0; at < 1920; at += c.every) notes.push_back({channel, 60, at, at + c.every});
                }
                // The key's next note, and a note of another key under the run.
                notes.push_back({channel, 60, 1920, 2400});
                notes.push_back({channel, 64, 0, 1920});
            }
            std::vector<sRawEvent> track;
            AddNotes(track, notes);
            const std::u16string path = folder + u"repeats.mid";
            test::WriteFileBytes(path, RawMidiFile(0x01, 0xE0, {track}));
            choose = 2;
            ASSERT_EQ(Open(path), 0) << log->Text();
            const test::sFileMusic out = ExportedMusic();
            size_t keyNotes = 0;
            for (uint8_t channel : channels) {
                std::vector<test::sHeardNote> run;
                for (const test::sHeardNote &n : out.notes)
                    if (n.channel == channel && n.key == 60) run.push_back(n);
                std::sort(run.begin(), run.end());
                keyNotes += run.size();
                ASSERT_FALSE(run.empty());
                // The next note stands where the file has it, and nothing of
                // the run reaches past it.
                // Lengths as the writer writes them, each note-off a few
                // ticks before the note's end.
                EXPECT_EQ(run.back().start, 1920u);
                EXPECT_NEAR(double(run.back().length), 480, 4);
                for (size_t i = 0; i + 1 < run.size(); ++i) {
                    // Each within a step of a note of the run.
                    uint64_t nearest = UINT64_MAX;
                    for (const sRawNote &n : notes)
                        if (n.channel == channel && n.key == 60)
                            nearest = std::min<uint64_t>(nearest, n.on > run[i].start ? n.on - run[i].start : run[i].start - n.on);
                    EXPECT_LE(nearest, kGrid) << "a note at " << run[i].start;
                    EXPECT_LE(run[i].start + run[i].length, 1920u) << "a note at " << run[i].start;
                }
                if (c.every == 0) {
                    // One note a beat, at the beat, held for the longer twin.
                    ASSERT_EQ(run.size(), 5u);
                    for (uint64_t beat = 0; beat < 4; ++beat) {
                        EXPECT_EQ(run[beat].start, 480 * beat);
                        // The real note is never shortened by its twin; a twin
                        // of no length may hold it to the next beat.
                        if (c.twinLength)
                            EXPECT_NEAR(double(run[beat].length), double(std::max<uint64_t>(240, c.twinLength)), 4);
                        else
                            EXPECT_GE(run[beat].length + 4, 240u);
                    }
                } else {
                    // The run still sounds from its start to the next note.
                    EXPECT_EQ(run.front().start, 0u);
                    EXPECT_NEAR(double(run[run.size() - 2].start + run[run.size() - 2].length), 1920, 4);
                    EXPECT_LE(run.size() - 1, 1920u / kGrid);
                }
            }
            const size_t keyNotesIn = notes.size() - channels.size();  // all but the other key's
            EXPECT_EQ(keyNotes + report.notesMerged, keyNotesIn);
            EXPECT_GT(report.notesMerged, 0u);
            EXPECT_NE(Told().find(std::to_string(report.notesMerged) + " notes repeated a key"), std::string::npos)
                << Told();
        }
}

// A tempo change inside a measure stays at its time: the notes sounding
// over it are parted there and tied, and every note sounds at its second.
// At each beat of a measure of whole notes, and deep into a piece.
TEST_F(MidiImport, TempoChangesStayAtTheirTimeInsideAMeasure) {
    const uint64_t changes[] = {1920, 1920 + 480, 1920 + 960, 1920 + 1440, 73 * 480};
    for (uint64_t change : changes) {
        SCOPED_TRACE(testing::Message() << "a tempo change at quarter " << change / 480);
        std::vector<sRawNote> notes;
        for (uint64_t m = 0; m < 24; ++m) notes.push_back({0, m % 2 ? 64 : 60, 1920 * m, 1920 * m + 1920});
        sPlayedBoth played;
        ASSERT_NO_FATAL_FAILURE(
            OpenRaw(u"tempo_inside.mid", {{0, TempoEvent(500000)}, {change, TempoEvent(750000)}}, {notes}, played));
        const test::sFileMusic &out = played.out;
        ASSERT_EQ(out.tempi.size(), 2u);
        EXPECT_EQ(out.tempi[1].time, change);
        EXPECT_EQ(out.tempi[1].value, 80);
        ExpectNotesAtTheirSeconds(played.in, out, "");
    }
}

// A file without a tempo event plays at the format's own 120 beats a
// minute, also before its first tempo event: its last note sounds at the
// second the file gives it.
TEST_F(MidiImport, AFileWithoutATempoPlaysAt120) {
    const struct {
        const char *what;
        std::vector<sRawEvent> tempi;
    } cases[] = {{"no tempo event", {}}, {"a first tempo at quarter 4", {{1920, TempoEvent(1000000)}}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<sRawNote> notes;
        for (uint64_t q = 0; q < 8; ++q) notes.push_back({0, 60 + int32_t(q % 5), 480 * q, 480 * q + 480});
        sPlayedBoth played;
        ASSERT_NO_FATAL_FAILURE(OpenRaw(u"no_tempo.mid", c.tempi, {notes}, played));
        const test::sFileMusic &in = played.in, &out = played.out;
        auto last = [](const test::sFileMusic &m) {
            return std::max_element(m.notes.begin(), m.notes.end(), [](const test::sHeardNote &x, const test::sHeardNote &y) {
                return x.start < y.start;
            })->start;
        };
        ASSERT_FALSE(out.notes.empty());
        EXPECT_NEAR(Seconds(last(out), out.tempi), Seconds(last(in), in.tempi), 0.010);
        EXPECT_EQ(root->GetTempo(), 120);
    }
}

// A file timed in frames of a second (24, 25, 29.97 and 30 a second): every
// note sounds at the second the file gives it, whether or not the file
// holds tempo events, which in such a file move no note.
TEST_F(MidiImport, NotesOfAFileTimedInFramesSoundAtTheirSeconds) {
    struct sFrames {
        int32_t code;  // the division's high byte, negated
        uint8_t ticksPerFrame;
        double perSecond;
    };
    const sFrames frames[] = {{24, 40, 24}, {25, 40, 25}, {29, 80, 30000.0 / 1001}, {30, 40, 30}};
    for (const sFrames &f : frames)
        for (bool tempoEvents : {false, true}) {
            SCOPED_TRACE(testing::Message() << f.perSecond << " frames a second" << (tempoEvents ? ", tempo events" : ""));
            root->Clear(0);
            const double ticksPerSecond = f.perSecond * f.ticksPerFrame;
            // Quarters at the file's first tempo (or 120), on and on for
            // two minutes' worth of notes.
            const double quarter = tempoEvents ? 0.6 : 0.5;
            std::vector<sRawEvent> track;
            if (tempoEvents) {
                track.push_back({0, TempoEvent(600000)});
                track.push_back({uint64_t(40 * quarter * ticksPerSecond), TempoEvent(300000)});
            }
            std::vector<sRawNote> notes;
            for (uint64_t q = 0; q < 200; ++q) {
                const uint64_t on = uint64_t(double(q) * quarter * ticksPerSecond + 0.5);
                const uint64_t off = uint64_t(double(q + 1) * quarter * ticksPerSecond + 0.5);
                notes.push_back({0, 60 + int32_t(q % 7), on, off});
            }
            AddNotes(track, notes);
            const std::u16string path = folder + u"frames.mid";
            test::WriteFileBytes(path, RawMidiFile(uint8_t(-f.code), f.ticksPerFrame, {track}));
            choose = 2;
            ASSERT_EQ(Open(path), 0) << log->Text();
            const test::sFileMusic out = ExportedMusic();
            ASSERT_EQ(out.notes.size(), notes.size());
            std::vector<test::sHeardNote> played = out.notes;
            std::sort(played.begin(), played.end(),
                      [](const test::sHeardNote &x, const test::sHeardNote &y) { return x.start < y.start; });
            for (size_t i = 0; i < notes.size(); ++i)
                EXPECT_NEAR(Seconds(played[i].start, out.tempi), double(notes[i].on) / ticksPerSecond, 0.010) << i;
        }
}

// The same files answered with the resolution the dialog proposes: the
// closest onsets are measured at the import's quarters, not at the file's
// ticks, so that notes on the beats of the file's first tempo stay on
// them, and successive notes of one key stay apart.  Without tempo events,
// at a first tempo of 100 and of 120, each followed later by another.
TEST_F(MidiImport, TheProposalKeepsNotesOfAFileTimedInFramesAtTheirSeconds) {
    struct sFrames {
        int32_t code;  // the division's high byte, negated
        uint8_t ticksPerFrame;
        double perSecond;
    };
    const sFrames frames[] = {{24, 40, 24}, {25, 40, 25}, {29, 80, 30000.0 / 1001}, {30, 40, 30}, {25, 4, 25}};
    const uint32_t firstTempi[] = {0, 600000, 500000};  // 0: no tempo event
    for (const sFrames &f : frames)
        for (uint32_t firstTempo : firstTempi) {
            SCOPED_TRACE(testing::Message() << f.perSecond << " frames of " << int(f.ticksPerFrame)
                                            << " ticks a second, first tempo " << firstTempo);
            root->Clear(0);
            const double ticksPerSecond = f.perSecond * f.ticksPerFrame;
            const double quarter = firstTempo ? firstTempo / 1e6 : 0.5;
            std::vector<sRawEvent> track;
            if (firstTempo) {
                track.push_back({0, TempoEvent(firstTempo)});
                track.push_back({uint64_t(9.5 * quarter * ticksPerSecond), TempoEvent(firstTempo / 3)});
            }
            // Eighths in the first measures, then quarters: one key, so
            // that a note joined to the one before it is missed.
            std::vector<sRawNote> notes;
            std::vector<double> onsets;
            for (uint64_t beat = 0; beat < 8; ++beat) onsets.push_back(double(beat) / 2);
            for (uint64_t beat = 4; beat < 24; ++beat) onsets.push_back(double(beat));
            for (size_t i = 0; i < onsets.size(); ++i) {
                const double next = i + 1 < onsets.size() ? onsets[i + 1] : onsets[i] + 1;
                notes.push_back({0, 60, uint64_t(onsets[i] * quarter * ticksPerSecond + 0.5),
                                 uint64_t(next * quarter * ticksPerSecond + 0.5)});
            }
            AddNotes(track, notes);
            const std::u16string path = folder + u"frames_proposed.mid";
            test::WriteFileBytes(path, RawMidiFile(uint8_t(-f.code), f.ticksPerFrame, {track}));
            ASSERT_EQ(Open(path), 0) << log->Text();
            const test::sFileMusic out = ExportedMusic();
            std::vector<test::sHeardNote> played = out.notes;
            std::sort(played.begin(), played.end());
            ASSERT_EQ(played.size(), notes.size()) << "proposal " << proposal;
            for (size_t i = 0; i < notes.size(); ++i)
                EXPECT_NEAR(Seconds(played[i].start, out.tempi), double(notes[i].on) / ticksPerSecond, 0.010)
                    << i << ", proposal " << proposal;
        }
}

// A tempo change between the beats keeps its time under the resolution the
// dialog proposes: the notes after it, and the change itself, sound at
// their seconds.  On a beat, an eighth and a sixteenth after it, early in
// a piece and deep into it.
TEST_F(MidiImport, TheProposalKeepsATempoChangeBetweenBeatsAtItsTime) {
    const struct {
        const char *what;
        uint64_t after;  // ticks after the beat
    } offsets[] = {{"on the beat", 0}, {"an eighth after", 240}, {"a sixteenth after", 120}};
    for (const auto &o : offsets)
        for (uint64_t beat : {5, 73}) {
            SCOPED_TRACE(testing::Message() << "a tempo change " << o.what << " beat " << beat);
            const uint64_t change = 480 * beat + o.after;
            std::vector<sRawNote> notes;
            for (uint64_t q = 0; q < 80; ++q) notes.push_back({0, 60 + int32_t(q % 5), 480 * q, 480 * q + 480});
            sPlayedBoth played;
            ASSERT_NO_FATAL_FAILURE(OpenRaw(u"tempo_between.mid", {{0, TempoEvent(500000)}, {change, TempoEvent(750000)}},
                                            {notes}, played));
            const test::sFileMusic &in = played.in, &out = played.out;
            ASSERT_EQ(out.tempi.size(), 2u) << "proposal " << proposal;
            EXPECT_NEAR(Seconds(out.tempi[1].time, out.tempi), Seconds(change, in.tempi), 0.010) << "proposal " << proposal;
            EXPECT_EQ(out.tempi[1].value, 80);
            ExpectNotesAtTheirSeconds(in, out, ", proposal " + std::to_string(proposal));
        }
}

// A tempo change on a note of a beat of triplet eighths stays at its time
// under the proposal: its mark stands with the note and plays at the
// member's time inside the tuplet, and every note sounds at its second.
// At each note of each beat of a measure, the triplets that beat's alone
// or the whole measure's, between measures of quarters; a change after the
// measure stays at its beat.
TEST_F(MidiImport, TheProposalKeepsATempoChangeOnATripletNoteAtItsTime) {
    for (const bool wholeMeasure : {false, true})
        for (uint64_t beat = 0; beat < 4; ++beat)
            for (uint64_t note = 0; note < 3; ++note) {
                const uint64_t change = 1920 + 480 * beat + 160 * note;
                SCOPED_TRACE(testing::Message() << "a tempo change at triplet note " << note + 1 << " of beat "
                                                << beat + 1 << (wholeMeasure ? ", a measure of triplets" : ""));
                std::vector<sRawNote> notes;
                for (uint64_t q = 0; q < 12; ++q) {
                    const uint64_t at = 480 * q;
                    if (q == 4 + beat || (wholeMeasure && q >= 4 && q < 8)) {
                        for (uint64_t t = 0; t < 3; ++t)
                            notes.push_back({0, 64 + int32_t(t), at + 160 * t, at + 160 * t + 160});
                    } else {
                        notes.push_back({0, 60 + int32_t(q % 3), at, at + 480});
                    }
                }
                // And back to the first tempo a beat after the measure.
                sPlayedBoth played;
                ASSERT_NO_FATAL_FAILURE(OpenRaw(
                    u"tempo_on_a_triplet.mid",
                    {{0, TempoEvent(500000)}, {change, TempoEvent(750000)}, {3840 + 480, TempoEvent(500000)}}, {notes},
                    played));
                const test::sFileMusic &in = played.in, &out = played.out;
                ASSERT_EQ(out.tempi.size(), 3u) << "proposal " << proposal;
                EXPECT_NEAR(Seconds(out.tempi[1].time, out.tempi), Seconds(change, in.tempi), 0.010);
                EXPECT_EQ(out.tempi[1].value, 80);
                EXPECT_EQ(out.tempi[2].time, 3840u + 480);
                ExpectNotesAtTheirSeconds(in, out, ", proposal " + std::to_string(proposal));
            }
}

namespace {

// Twelve beats of quarters on the channel at 480 ticks a quarter, the
// beat starting at `split` played as notes of `each` ticks; the keys go
// round a fifth from `low`, a new one every `keyStep` ticks.
std::vector<sRawNote> BeatsWithOneSplit(uint8_t channel, int32_t low, uint64_t split, uint64_t each, uint64_t keyStep) {
    std::vector<sRawNote> notes;
    for (uint64_t q = 0; q < 12; ++q) {
        const uint64_t step = 480 * q == split ? each : 480;
        for (uint64_t t = 480 * q; t < 480 * q + 480; t += step)
            notes.push_back({channel, low + int32_t(t / keyStep % 5), t, t + step});
    }
    return notes;
}

}  // namespace

// A tempo change at a triplet time of a beat that holds no triplets (a
// quarter, two eighths or four sixteenths), under the proposal: every note
// still sounds at its second.  At the second and third triplet eighth of
// each beat of a measure, in one staff, under a staff of half notes, and
// over a staff that plays triplets in that beat; back to the first tempo a
// beat after the measure.
TEST_F(MidiImport, ATempoChangeAtATripletTimeOfABeatWithoutTripletsKeepsEveryNoteAtItsSecond) {
    const struct {
        const char *what;
        uint64_t each;  // the beat's notes
    } beats[] = {{"a quarter", 480}, {"eighths", 240}, {"sixteenths", 120}};
    enum eLower { kNone, kHalves, kTriplets };
    const char *const lowers[] = {"one staff", "a staff of halves below", "a staff of triplets below"};
    for (const auto &b : beats)
        for (const eLower lower : {kNone, kHalves, kTriplets})
            for (uint64_t beat = 0; beat < 4; ++beat)
                for (uint64_t third : {1, 2}) {
                    const uint64_t at = 1920 + 480 * beat, change = at + 160 * third;
                    SCOPED_TRACE(testing::Message() << "a tempo change at triplet " << third + 1 << " of beat "
                                                    << beat + 1 << ", " << b.what << ", " << lowers[lower]);
                    std::vector<std::vector<sRawNote>> staffs(lower == kNone ? 1 : 2);
                    staffs[0] = BeatsWithOneSplit(0, 72, at, b.each, 120);
                    if (lower == kHalves)
                        for (uint64_t h = 0; h < 12; h += 2) staffs[1].push_back({1, 48 + int32_t(h), 480 * h, 480 * h + 960});
                    if (lower == kTriplets) staffs[1] = BeatsWithOneSplit(1, 48, at, 160, 160);
                    sPlayedBoth played;
                    ASSERT_NO_FATAL_FAILURE(OpenRaw(
                        u"tempo_at_a_triplet_time.mid",
                        {{0, TempoEvent(500000)}, {change, TempoEvent(750000)}, {3840 + 480, TempoEvent(500000)}}, staffs,
                        played));
                    ExpectNotesAtTheirSeconds(played.in, played.out, ", proposal " + std::to_string(proposal));
                }
}

// The other way round: a tempo change at a sixteenth or an eighth of a
// beat of triplet eighths, under the proposal, alone or over a staff that
// plays eighths there; every note still sounds at its second.
TEST_F(MidiImport, ATempoChangeOffTheThirdsOfATripletBeatKeepsEveryNoteAtItsSecond) {
    for (const bool eighthsBelow : {false, true})
        for (uint64_t beat = 0; beat < 4; ++beat)
            for (uint64_t after : {120, 240, 360}) {
                const uint64_t at = 1920 + 480 * beat, change = at + after;
                SCOPED_TRACE(testing::Message() << "a tempo change " << after << " ticks into beat " << beat + 1
                                                << (eighthsBelow ? ", eighths below" : ""));
                std::vector<std::vector<sRawNote>> staffs(eighthsBelow ? 2 : 1);
                staffs[0] = BeatsWithOneSplit(0, 72, at, 160, 160);
                if (eighthsBelow)
                    for (uint64_t t = 0; t < 480 * 12; t += 240) staffs[1].push_back({1, 48 + int32_t(t / 240 % 5), t, t + 240});
                sPlayedBoth played;
                ASSERT_NO_FATAL_FAILURE(OpenRaw(
                    u"tempo_in_a_triplet_beat.mid",
                    {{0, TempoEvent(500000)}, {change, TempoEvent(750000)}, {3840 + 480, TempoEvent(500000)}}, staffs,
                    played));
                ExpectNotesAtTheirSeconds(played.in, played.out, ", proposal " + std::to_string(proposal));
            }
}

// A tempo change inside a measure parts only the staff its mark stands on:
// a staff of whole or half notes under a staff of quarters holds its notes
// whole (no tie), and every note still sounds at its second.  On each
// beat of the measure, on its second eighth and on a triplet time (a
// stretch played at a blended tempo, whose marks stand on the quarters).
TEST_F(MidiImport, ATempoChangeInsideAMeasurePartsOnlyTheStaffItsMarkStandsOn) {
    for (const uint64_t held : {1920, 960})
        for (const uint64_t into : {480, 960, 1440, 240, 160}) {
            const uint64_t change = 1920 + into;
            SCOPED_TRACE(testing::Message() << "a tempo change " << into << " ticks into measure 2 over notes of "
                                            << held << " ticks");
            std::vector<std::vector<sRawNote>> staffs(2);
            for (uint64_t t = 0; t < 480 * 12; t += 480) staffs[0].push_back({0, 72 + int32_t(t / 480 % 5), t, t + 480});
            for (uint64_t t = 0; t < 480 * 12; t += held) staffs[1].push_back({1, 48 + int32_t(t / held % 5), t, t + held});
            sPlayedBoth played;
            ASSERT_NO_FATAL_FAILURE(OpenRaw(
                u"tempo_over_held_notes.mid",
                {{0, TempoEvent(500000)}, {change, TempoEvent(750000)}, {3840 + 480, TempoEvent(500000)}}, staffs,
                played));
            ExpectNotesAtTheirSeconds(played.in, played.out, ", proposal " + std::to_string(proposal));
            const std::vector<StaffObject *> made = Staffs();
            ASSERT_EQ(made.size(), 2u);
            EXPECT_GE(Count(made[0], MMSym::kClassId), 1);
            EXPECT_EQ(Count(made[1], MMSym::kClassId), 0);
            EXPECT_EQ(Count(made[1], cTieBeg::kClassId), 0) << "the held notes were parted";
        }
}

// A tempo event a few ticks off a beat (as a file played in has them)
// moves the notes after it by less than is heard when it stands on the
// beat: it stays one mark there, the file's first the score's tempo.
TEST_F(MidiImport, ATempoEventAFewTicksOffABeatStaysOneMarkOnTheBeat) {
    const struct {
        const char *what;
        uint64_t at;
        uint64_t beat;
    } cases[] = {{"the first, 3 ticks in", 3, 0},
                 {"4 ticks late", 2404, 2400},
                 {"8 ticks late", 2408, 2400},
                 {"3 ticks early", 2397, 2400}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<sRawEvent> tempi = {{c.at, TempoEvent(600000)}};
        if (c.beat) tempi.insert(tempi.begin(), {0, TempoEvent(500000)});
        std::vector<sRawNote> notes;
        // Sixteenths: a stretch from one to the next would round to a tempo
        // of its own.
        for (uint64_t t = 0; t < 5760; t += 120) notes.push_back({0, 60 + int32_t(t / 120 % 5), t, t + 120});
        sPlayedBoth played;
        ASSERT_NO_FATAL_FAILURE(OpenRaw(u"tempo_played_in.mid", tempi, {notes}, played));
        const test::sFileMusic &out = played.out;
        ASSERT_FALSE(out.tempi.empty());
        EXPECT_EQ(out.tempi.back().time, c.beat);
        EXPECT_EQ(out.tempi.back().value, 100);
        EXPECT_EQ(out.tempi.size(), c.beat ? 2u : 1u);
        EXPECT_EQ(root->GetTempo(), c.beat ? 120 : 100);
        ExpectNotesAtTheirSeconds(played.in, out, ", proposal " + std::to_string(proposal));
    }
}

// Tempo changes at a triplet time of beat after beat of quarters, between
// two tempi: each beat plays at a whole tempo that only nears its length
// in the file, and the next makes good what the last left, so that the
// notes of the last beats are still at their seconds.
TEST_F(MidiImport, TempoChangesAtTripletTimesBeatAfterBeatDoNotAddUpTheirRounding) {
    const uint32_t pairs[][2] = {{600000, 480000}, {800000, 300000}, {625000, 500000}};  // 100/125, 75/200, 96/120
    for (const auto &pair : pairs) {
        SCOPED_TRACE(testing::Message() << "between " << 60000000 / pair[0] << " and " << 60000000 / pair[1]);
        std::vector<sRawEvent> tempi = {{0, TempoEvent(pair[0])}};
        for (uint64_t beat = 4; beat < 20; ++beat) tempi.push_back({480 * beat + 160, TempoEvent(pair[beat % 2])});
        std::vector<sRawNote> notes;
        for (uint64_t q = 0; q < 24; ++q) notes.push_back({0, 60 + int32_t(q % 5), 480 * q, 480 * q + 480});
        sPlayedBoth played;
        ASSERT_NO_FATAL_FAILURE(OpenRaw(u"tempo_beat_after_beat.mid", tempi, {notes}, played));
        ExpectNotesAtTheirSeconds(played.in, played.out, ", proposal " + std::to_string(proposal));
    }
}

// Onsets that stand apart only across tracks count as those of one track
// do: each track's notes may lie a quarter or more apart, yet the
// proposal is fine enough that notes of different times stay apart.  Many
// one-note tracks a sixteenth and an eighth apart, and two tracks of
// quarters a sixteenth and a thirty-second apart.
TEST_F(MidiImport, TheProposalCountsOnsetsApartAcrossTracks) {
    const struct {
        const char *what;
        size_t tracks;
        uint32_t apart;     // ticks from one track's onsets to the next's
        uint32_t notesEach;  // quarters of each track
    } cases[] = {{"one-note tracks a sixteenth apart", 24, 120, 1},
                 {"one-note tracks an eighth apart", 24, 240, 1},
                 {"two tracks a sixteenth apart", 2, 120, 8},
                 {"two tracks a thirty-second apart", 2, 60, 8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<sRawNote>> tracks(c.tracks);
        for (size_t t = 0; t < c.tracks; ++t)
            for (uint64_t q = 0; q < c.notesEach; ++q) {
                const uint64_t on = 480 * q + c.apart * t;
                tracks[t].push_back({0, 40 + int32_t(t), on, on + 480});
            }
        sPlayedBoth played;
        ASSERT_NO_FATAL_FAILURE(OpenRaw(u"across_tracks.mid", {}, tracks, played));
        const test::sFileMusic &in = played.in, &out = played.out;
        ASSERT_EQ(out.notes.size(), in.notes.size()) << "proposal " << proposal;
        std::vector<test::sHeardNote> a = in.notes, b = out.notes;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        // Each note by its key and place among its track's: two notes of
        // different times in the file are at different times in the score,
        // in the same order.
        for (size_t i = 0; i < a.size(); ++i)
            for (size_t j = 0; j < a.size(); ++j)
                if (a[i].start < a[j].start) {
                    EXPECT_LT(b[i].start, b[j].start) << "key " << a[i].key << " at " << a[i].start << " and key "
                                                     << a[j].key << " at " << a[j].start << ", proposal " << proposal;
                }
    }
}

// Two hands played a few ticks apart, in two tracks or in one, are not
// apart in the music: the proposal is what their beats need.
TEST_F(MidiImport, HandsAFewTicksApartProposeWhatTheirBeatsNeed) {
    const struct {
        uint32_t each;
        int32_t proposal;
    } rhythms[] = {{480, 0}, {240, 1}};
    for (const auto &r : rhythms)
        for (int32_t late : {3, 7, 11, -5})
            for (bool oneTrack : {false, true}) {
                SCOPED_TRACE(testing::Message() << r.each << " ticks a note, the left hand " << late << " ticks late"
                                                << (oneTrack ? ", one track" : ", two tracks"));
                root->Clear(0);
                std::vector<sRawNote> right, left;
                for (uint64_t i = 0; i < 16; ++i) {
                    const uint64_t on = 480 + r.each * i;
                    right.push_back({0, 72 + int32_t(i % 5), on, on + r.each});
                    left.push_back({uint8_t(oneTrack ? 0 : 1), 48 + int32_t(i % 5), on + late, on + late + r.each});
                }
                std::vector<std::vector<sRawEvent>> tracks(oneTrack ? 1 : 2);
                AddNotes(tracks[0], right);
                AddNotes(tracks[oneTrack ? 0 : 1], left);
                const std::u16string path = folder + u"hands.mid";
                test::WriteFileBytes(path, RawMidiFile(0x01, 0xE0, tracks));
                ASSERT_EQ(Open(path), 0) << log->Text();
                EXPECT_EQ(proposal, r.proposal);
            }
}

// A part of the percussion channel is one staff in the percussion clef
// that plays the program's drum set, as the staff set-up gives a part put
// on channel 10, and its notes keep their drum keys: in one track of
// several channels and in a track of its own, a wide range of keys struck
// together included (which would propose a keyboard part's split).
TEST_F(MidiImport, ADrumPartIsOnePercussionStaffThatKeepsItsKeys) {
    const int32_t kit[] = {35, 36, 38, 42, 44, 46, 49, 51, 56, 81};
    std::vector<sRawNote> piano, drums;
    for (uint64_t beat = 0; beat < 8; ++beat) {
        piano.push_back({0, 48 + int32_t(beat), 480 * beat, 480 * beat + 480});
        piano.push_back({0, 72 + int32_t(beat), 480 * beat, 480 * beat + 480});
        drums.push_back({9, kit[beat % std::size(kit)], 480 * beat, 480 * beat + 240});
        drums.push_back({9, kit[(beat + 5) % std::size(kit)], 480 * beat, 480 * beat + 240});
    }
    drums.push_back({9, 81, 3840, 4320});
    drums.push_back({9, 35, 3840, 4320});
    for (bool ownTrack : {false, true}) {
        SCOPED_TRACE(ownTrack ? "format 1, a drum track" : "format 0");
        root->Clear(0);
        std::vector<sRawEvent> first = {{0, std::string("\xC0\x00", 2)}}, second;
        AddNotes(first, piano);
        AddNotes(ownTrack ? second : first, drums);
        std::vector<std::vector<sRawEvent>> tracks = {first};
        if (ownTrack) tracks.push_back(second);
        const std::u16string path = folder + u"drums.mid";
        test::WriteFileBytes(path, RawMidiFile(0x01, 0xE0, tracks));
        ASSERT_EQ(Open(path), 0) << log->Text();
        std::vector<StaffObject *> drumStaffs;
        for (StaffObject *staff : Staffs())
            if (staff->TemplateOf() && staff->TemplateOf()->channel == 9) drumStaffs.push_back(staff);
        ASSERT_EQ(drumStaffs.size(), 1u);
        EXPECT_EQ(drumStaffs[0]->GetStartClef(), kPercussionClef1Id);
        EXPECT_EQ(drumStaffs[0]->TemplateOf()->percussionSet, u"Drums");
        std::vector<std::pair<uint64_t, int32_t>> in, out;
        for (const sRawNote &n : drums) in.emplace_back(n.on, n.key);
        for (const test::sHeardNote &n : ExportedMusic().notes)
            if (n.channel == 9) out.emplace_back(n.start, n.key);
        std::sort(in.begin(), in.end());
        std::sort(out.begin(), out.end());
        EXPECT_EQ(out, in);
    }
}

// Bytes that are no events of a file (system common and real-time
// messages) before and among the notes are passed over and the notes read;
// a data byte without a status ends what can be read of its track.  The
// import says what it read and what it left out.
TEST_F(MidiImport, StrayBytesArePassedOverAndTheReportSaysWhatWasRead) {
    const struct {
        const char *what;
        std::string stray;  // before the notes
        size_t notes;       // notes read
        const char *told;
    } cases[] = {
        {"a song position", std::string("\xF2\x01\x02", 3), 8, "3 bytes that are no MIDI events"},
        {"a time code", std::string("\xF1\x05", 2), 8, "2 bytes that are no MIDI events"},
        {"a song select", std::string("\xF3\x01", 2), 8, "2 bytes that are no MIDI events"},
        {"undefined F4", std::string("\xF4", 1), 8, "1 bytes that are no MIDI events"},
        {"undefined F5", std::string("\xF5", 1), 8, "1 bytes that are no MIDI events"},
        {"a tune request", std::string("\xF6", 1), 8, "1 bytes that are no MIDI events"},
        {"a clock", std::string("\xF8", 1), 8, "1 bytes that are no MIDI events"},
        {"undefined F9", std::string("\xF9", 1), 8, "1 bytes that are no MIDI events"},
        {"start, continue, stop", std::string("\xFA\x00\xFB\x00\xFC", 5), 8, "3 bytes that are no MIDI events"},
        {"undefined FD, active sensing", std::string("\xFD\x00\xFE", 3), 8, "2 bytes that are no MIDI events"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        root->Clear(0);
        std::vector<sRawEvent> track = {{0, c.stray}};
        std::vector<sRawNote> notes;
        for (uint64_t q = 0; q < c.notes; ++q) notes.push_back({0, 60 + int32_t(q), 480 * q, 480 * q + 480});
        AddNotes(track, notes);
        const std::u16string path = folder + u"stray.mid";
        test::WriteFileBytes(path, RawMidiFile(0x01, 0xE0, {track}));
        ASSERT_EQ(Open(path), 0) << Told();
        EXPECT_EQ(CsvNotes().size(), c.notes);
        EXPECT_EQ(report.notesRead, c.notes);
        EXPECT_NE(Told().find("Box: MIDI Import: 8 notes were read."), std::string::npos) << Told();
        EXPECT_NE(Told().find(c.told), std::string::npos) << Told();
    }
    // A data byte where a status should be: the notes before it are read,
    // the rest of the track is not, and the import says so.
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before ? "before the notes" : "after four notes");
        root->Clear(0);
        std::string track;
        // Before the notes a data byte without a status; after four, a
        // text whose length runs past the track's end.
        if (before) track += std::string("\x00\x3C\x40", 3);
        for (int32_t q = 0; q < 8; ++q) {
            if (!before && q == 4) track += std::string("\x00\xFF\x01\x7F", 4);
            track += std::string("\x00", 1) + NoteOn(0, 60 + q) + std::string("\x83\x60", 2) + NoteOff(0, 60 + q);
        }
        std::string bytes("MThd\0\0\0\6\0\0\0\1\x01\xE0MTrk", 18);
        track += std::string("\x00\xFF\x2F\x00", 4);
        for (int shift : {24, 16, 8, 0}) bytes += char((track.size() >> shift) & 0xFF);
        const std::u16string path = folder + u"cut.mid";
        test::WriteFileBytes(path, bytes + track);
        const tStatus result = Open(path);
        EXPECT_EQ(result, before ? ScoreObject::kMidiNoNotes : 0) << Told();
        EXPECT_EQ(report.notesRead, before ? 0u : 4u);
        EXPECT_NE(Told().find(before ? "Box: File Error!: This MIDI file holds no notes." : "4 notes were read."),
                  std::string::npos)
            << Told();
        EXPECT_NE(Told().find("The rest of 1 track"), std::string::npos) << Told();
    }
}

// A file that is no MIDI file, opened as one by its name, is said to be
// none, and the score stays empty.
TEST_F(MidiImport, AFileNamedAsMidiThatIsNoneIsSaidToBeNone) {
    for (const char16_t *name : {u"words.mid", u"words.MIDI"}) {
        SCOPED_TRACE(test::Narrow(name));
        const std::u16string path = folder + name;
        test::WriteFileBytes(path, "These are words, not music.");
        EXPECT_TRUE(cMidiImport::IsMidiPath(path.c_str()));
        AddStaffAt(100);
        EXPECT_EQ(Open(path), ScoreObject::kMidiNotMidi);
        EXPECT_EQ(root->GetChildCount(), 0);
        EXPECT_EQ(Told(), "Box: File Error!: This is not a MIDI file.");
    }
}

namespace {

std::string MetaEvent(uint8_t type, const std::string &data) {
    return std::string("\xFF", 1) + char(type) + char(data.size()) + data;
}

// Where two saves part, and a few bytes of each from there.
std::string WhereSavesDiffer(const std::string &a, const std::string &b) {
    const size_t at = size_t(std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin()).first - a.begin());
    auto bytes = [at](const std::string &s) {
        std::ostringstream out;
        for (size_t i = at; i < std::min(s.size(), at + 12); ++i) out << ' ' << int(uint8_t(s[i]));
        return out.str();
    };
    std::ostringstream out;
    out << "sizes " << a.size() << " and " << b.size() << ", first difference at byte " << at << ":" << bytes(a)
        << " /" << bytes(b);
    return out.str();
}

}  // namespace

// An imported score is saved as the score it reopens to: the first save and
// the save after opening it are the same bytes, in the score file and in
// the text form, whatever the file held besides its notes (texts, lyrics,
// markers, tempo changes that become metronome marks, several tracks, a
// drum part, key and meter changes, triplets).
TEST_F(MidiImport, AnImportedScoreSavesAsItReopens) {
    auto melody = [](uint8_t channel, int32_t low, uint64_t quarters) {
        std::vector<sRawNote> notes;
        for (uint64_t q = 0; q < quarters; ++q) notes.push_back({channel, low + int32_t(q % 12), 480 * q, 480 * q + 480});
        return notes;
    };
    auto track = [](std::vector<sRawEvent> events, const std::vector<sRawNote> &notes) {
        AddNotes(events, notes);
        return events;
    };
    const std::string name = MetaEvent(0x03, "Violin");
    const struct {
        const char *what;
        std::vector<std::vector<sRawEvent>> tracks;
    } cases[] = {
        {"notes alone", {track({}, melody(0, 60, 8))}},
        {"a named track with a text, a copyright, a lyric and a marker",
         {track({{0, name}, {0, MetaEvent(0x01, "words")}, {0, MetaEvent(0x02, "(c)")}, {480, MetaEvent(0x05, "la")},
                 {960, MetaEvent(0x06, "A")}, {960, MetaEvent(0x07, "cue")}},
                melody(0, 60, 8))}},
        {"a tempo, and changes inside the piece",
         {track({{0, TempoEvent(500000)}, {960, TempoEvent(750000)}, {2400, TempoEvent(400000)}}, melody(0, 60, 12))}},
        {"several tracks, named, with programmes",
         {track({{0, TempoEvent(600000)}, {0, name}, {0, std::string("\xC0\x28", 2)}}, melody(0, 67, 8)),
          track({{0, MetaEvent(0x03, "Cello")}, {0, std::string("\xC1\x2A", 2)}}, melody(1, 36, 8)),
          track({{0, MetaEvent(0x03, "Flute")}, {0, std::string("\xC2\x49", 2)}, {1920, MetaEvent(0x05, "oh")}},
                melody(2, 72, 8))}},
        {"a drum part in a format-0 file",
         {track({{0, std::string("\xC0\x00", 2)}},
                [&] {
                    std::vector<sRawNote> notes = melody(0, 60, 8);
                    for (uint64_t q = 0; q < 8; ++q) notes.push_back({9, q % 2 ? 38 : 36, 480 * q, 480 * q + 240});
                    return notes;
                }())}},
        {"a drum track of its own",
         {track({{0, name}}, melody(0, 60, 8)),
          track({{0, MetaEvent(0x03, "Drums")}}, [] {
              std::vector<sRawNote> notes;
              for (uint64_t q = 0; q < 16; ++q) notes.push_back({9, q % 2 ? 42 : 36, 240 * q, 240 * q + 120});
              return notes;
          }())}},
        {"key and meter changes",
         {track({{0, MetaEvent(0x58, std::string("\x03\x02\x18\x08", 4))}, {0, MetaEvent(0x59, std::string("\x02\x00", 2))},
                 {1440, MetaEvent(0x58, std::string("\x04\x02\x18\x08", 4))},
                 {1440, MetaEvent(0x59, std::string("\xFD\x00", 2))}},
                melody(0, 60, 11))}},
        {"triplets and chords",
         {track({}, [] {
             std::vector<sRawNote> notes;
             for (uint64_t i = 0; i < 6; ++i) notes.push_back({0, 60 + int32_t(i), 160 * i, 160 * i + 160});
             for (uint64_t q = 2; q < 8; ++q) {
                 notes.push_back({0, 60, 480 * q, 480 * q + 480});
                 notes.push_back({0, 64, 480 * q, 480 * q + 480});
             }
             return notes;
         }())}},
    };
    // Opening score files sets the class data: the next test starts from a
    // new score's, as every other test of the suite does.
    struct sNewScoreAfter {
        test::cTestScoreWindow &window;
        ~sNewScoreAfter() {
            cPObjBase::ResetPrototypes();
            window.SetDefaultTextFont();
            gPartNameFont = -1;
        }
    } newScoreAfter{*window};
    // The score in both forms, each saved under the score's own name (the
    // text form holds it).
    const std::u16string pmr = folder + u"shape.pmr", txt = folder + u"shape.txt";
    auto saveBoth = [&] {
        EXPECT_EQ(cPObjPoint::SaveFile(root.get(), pmr.c_str(), nullptr), 0);
        EXPECT_EQ(root->ExportTextFile(txt.c_str(), nullptr), RC_OK);
        return std::make_pair(test::ReadFileBytes(pmr), test::ReadFileBytes(txt));
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // As File > Open starts: the window's score emptied and the class
        // data back to a new score's.
        root->Clear(0);
        cPObjBase::ResetPrototypes();
        const std::u16string path = folder + u"shape.mid";
        test::WriteFileBytes(path, RawMidiFile(0x01, 0xE0, c.tracks));
        ASSERT_EQ(Open(path), 0) << Told();
        const std::vector<sCsvNote> imported = CsvNotes();
        const auto [firstScore, firstText] = saveBoth();
        for (const bool text : {false, true}) {
            SCOPED_TRACE(text ? "reopened from the text form" : "reopened from the score file");
            root->Clear(0);
            cPObjBase::ResetPrototypes();
            if (text) {
                cAsciiFile reader(firstText.data(), firstText.size());
                ASSERT_EQ(root->LoadText(reader, pmr.c_str()), 0);
            } else {
                ASSERT_EQ(root->LoadFile(pmr.c_str()), 0);
            }
            EXPECT_EQ(CsvNotes(), imported) << "the music of the reopened score";
            const auto [score, form] = saveBoth();
            EXPECT_TRUE(score == firstScore) << "the score file saved after reopening differs from the first:\n"
                                             << WhereSavesDiffer(firstScore, score);
            EXPECT_EQ(form, firstText) << "the text form saved after reopening differs from the first";
        }
    }
}

namespace {

// Where a note typed on a staff of the program's drum set plays each drum:
// the set's line for it nearest the middle line (an oval before the other
// heads at one height).  A key the set has no line for sounds only at its
// own position (key - 60), with a head the set has no entry for there.
struct sDrumPlace {
    int32_t key;
    int32_t position;  // steps above the middle line
    int32_t headKind;
    bool inSet;
};
constexpr sDrumPlace kDrumPlaces[] = {
    {35, -3, kHeadKindOval, true},      {36, -4, kHeadKindOval, true},      {37, 1, kHeadKindCross, true},
    {38, 1, kHeadKindOval, true},       {41, -2, kHeadKindOval, true},      {42, 5, kHeadKindOval, true},
    {43, -1, kHeadKindOval, true},      {44, -5, kHeadKindCross, true},     {45, 0, kHeadKindOval, true},
    {46, 5, kHeadKindCircleX, true},    {47, 2, kHeadKindOval, true},       {48, 3, kHeadKindOval, true},
    {49, 6, kHeadKindOval, true},       {50, 4, kHeadKindOval, true},       {51, 4, kHeadKindCross, true},
    {53, 4, kHeadKindDiamond, true},    {54, 5, kHeadKindTriangle, true},   {56, 0, kHeadKindTriangle, true},
    {57, 7, kHeadKindCross, true},      {39, -21, kHeadKindOval, false},    {52, -8, kHeadKindOval, false},
    {55, -5, kHeadKindDiamond, false},  {60, 0, kHeadKindDiamond, false},   {69, 9, kHeadKindOval, false},
    {81, 21, kHeadKindOval, false},
};
// The lines the drum set uses: from the lower bass drum to the cymbals
// above the staff.
constexpr int32_t kLowestDrumLine = -6, kHighestDrumLine = 7;

// The head glyph of a head kind on a quarter note.
int16_t QuarterHeadOfKind(int32_t kind) {
    switch (kind) {
        case kHeadKindDiamond: return NoteDiamondBlack::kClassId;
        case kHeadKindTriangle: return NoteTriangleBlack::kClassId;
        case kHeadKindCross: return NoteCross::kClassId;
        case kHeadKindCircleX: return NoteCircleX::kClassId;
        default: return NoteBlack::kClassId;
    }
}

// A note as it stands on its staff: half spacings below the top line and
// the kind of its head.
struct sDrumNote {
    int32_t step;
    int32_t headKind;
    bool operator==(const sDrumNote &o) const { return step == o.step && headKind == o.headKind; }
};
std::ostream &operator<<(std::ostream &os, const sDrumNote &n) {
    return os << "{step " << n.step << ", head kind " << n.headKind << "}";
}

class DrumImport : public MidiImport {
protected:
    // A staff of a part on the percussion channel that plays the drum set,
    // as Staff Setup makes it.
    StaffObject *NewDrumStaff(int32_t top) {
        auto *part = new cStaffBase::sTemplate(u"Drums");
        part->channel = 9;
        part->percussionSet = cPercussionSetup::AddDrumSet();
        gStaffTemplates->Append(part);
        cStaffBase::RebuildPercussionSets(gStaffTemplates);
        StaffObject *staff = AddStaffAt(top);
        staff->SetTemplateIndex(uint16_t(gStaffTemplates->Count() - 1));
        staff->SetStartClef(staff->ClefForPart(ClefG::kClassId));
        return staff;
    }
    // A quarter note clicked at x on the position, given the head kind as
    // the note-head set-up gives it to the selected note.
    MusicBitMapNote *TypeDrum(StaffObject *staff, int32_t px, int32_t position, int32_t headKind) {
        const int32_t half = staff->LineSpacing() / 2;
        auto *note = dynamic_cast<MusicBitMapNote *>(Click(Note14::kClassId, px, staff->GetY() + (4 - position) * half));
        EXPECT_NE(note, nullptr);
        if (!note) return nullptr;
        cMusicBase::sCmdSetNoteHead head(MusicBitMapNote::ClassForHead(note->GetTypeId(), QuarterHeadOfKind(headKind), false),
                                         note->GetTypeId());
        EXPECT_EQ(note->SetObjectSetup(&head), 0);
        return note;
    }
    // The notes of the staff, left to right (a dotted value is its dot
    // owning the note).
    static std::vector<sDrumNote> DrumNotes(StaffObject *staff) {
        std::vector<sDrumNote> notes;
        const int32_t half = staff->LineSpacing() / 2;
        for (uint16_t i = 0; i < staff->GetChildSlots(); ++i) {
            cPObjPoint *member = staff->GetChild(i);
            while (auto *owner = dynamic_cast<cPObjOwnBase *>(member))
                member = owner->GetChildCount() > 0 ? owner->GetChild(0) : nullptr;
            if (auto *note = dynamic_cast<MusicBitMapNote *>(member))
                notes.push_back({(note->GetY() - staff->GetY()) / half, NoteHeadKindOf(note->GetHeadTypeId())});
        }
        return notes;
    }
    // The keys the percussion channel plays, in time order.
    std::vector<int32_t> DrumKeysPlayed() {
        std::vector<test::sHeardNote> heard = ExportedMusic().notes;
        std::stable_sort(heard.begin(), heard.end(),
                         [](const test::sHeardNote &a, const test::sHeardNote &b) { return a.start < b.start; });
        std::vector<int32_t> keys;
        for (const test::sHeardNote &n : heard)
            if (n.channel == 9) keys.push_back(n.key);
        return keys;
    }
};

// Every drum of the program's drum set, and keys it has no line for,
// imported from the percussion channel of a one-track file and of a drum
// track of its own: the note stands on the line, with the head, of the
// note typed for that key, which plays it; the drums of the set stand in
// the set's own range of lines, never far over the staff where its part
// name is; and the export plays the key again.
TEST_F(DrumImport, EveryDrumStandsWhereATypedNoteForItStands) {
    for (const sDrumPlace &row : kDrumPlaces) {
        SCOPED_TRACE("key " + std::to_string(row.key));
        root->Clear(0);
        StaffObject *typedStaff = NewDrumStaff(100);
        ASSERT_NE(TypeDrum(typedStaff, 150, row.position, row.headKind), nullptr);
        const std::vector<sDrumNote> typed = DrumNotes(typedStaff);
        ASSERT_EQ(typed.size(), 1u);
        EXPECT_EQ(typed[0], (sDrumNote{4 - row.position, row.headKind})) << "typed where the set plays the drum";
        EXPECT_EQ(DrumKeysPlayed(), std::vector<int32_t>{row.key}) << "the typed note plays the drum";
        if (row.inSet) {
            EXPECT_GE(row.position, kLowestDrumLine);
            EXPECT_LE(row.position, kHighestDrumLine);
        }
        // An eighth, a quarter and a whole; a dotted quarter and a half
        // (both written as half notes) where the head has a half note of
        // its own: a half note has no cross or circled cross.
        std::vector<uint64_t> lengths = {240, 480, 1920};
        if (row.headKind != kHeadKindCross && row.headKind != kHeadKindCircleX) lengths.insert(lengths.end(), {720, 960});
        for (const uint64_t length : lengths)
            for (const bool ownTrack : {false, true}) {
                SCOPED_TRACE((ownTrack ? "format 1, a drum track, " : "format 0, ") + std::to_string(length) + " ticks");
                root->Clear(0);
                test::ForgetPercussionSettings();
                std::vector<sRawEvent> first = {{0, std::string("\xC0\x00", 2)}}, second;
                AddNotes(first, {{0, 60, 0, 1920}});
                AddNotes(ownTrack ? second : first, {{9, row.key, 0, length}});
                std::vector<std::vector<sRawEvent>> tracks = {first};
                if (ownTrack) tracks.push_back(second);
                const std::u16string path = folder + u"drum_key.mid";
                test::WriteFileBytes(path, RawMidiFile(0x01, 0xE0, tracks));
                ASSERT_EQ(Open(path), 0) << log->Text();
                std::vector<StaffObject *> drumStaffs;
                for (StaffObject *staff : Staffs())
                    if (staff->PlaysPercussion()) drumStaffs.push_back(staff);
                ASSERT_EQ(drumStaffs.size(), 1u);
                EXPECT_EQ(DrumNotes(drumStaffs[0]), std::vector<sDrumNote>{typed[0]});
                EXPECT_EQ(DrumKeysPlayed(), std::vector<int32_t>{row.key});
            }
    }
}

// Drums typed on every line the table gives, saved and opened again: each
// note keeps its line, its head and its key.  The score file brings its
// set along (opened where the settings lack it); the text form names the
// set, which the settings hold.
TEST_F(DrumImport, TypedDrumsKeepTheirKeysAndLinesWhenSavedAndOpened) {
    StaffObject *staff = NewDrumStaff(100);
    int32_t px = 120;
    std::vector<int32_t> keys;
    for (const sDrumPlace &row : kDrumPlaces) {
        ASSERT_NE(TypeDrum(staff, px, row.position, row.headKind), nullptr);
        keys.push_back(row.key);
        px += 30;
    }
    const std::vector<sDrumNote> typed = DrumNotes(staff);
    ASSERT_EQ(typed.size(), std::size(kDrumPlaces));
    ASSERT_EQ(DrumKeysPlayed(), keys);
    const std::vector<std::string> played = SortedCsvRows();
    SavedScore saved;
    ASSERT_NO_FATAL_FAILURE(SaveInBothForms(folder, u"drums", &saved));
    for (const std::u16string &path : {saved.file, saved.text}) {
        SCOPED_TRACE(test::Narrow(path));
        root->Clear(0);
        if (path == saved.file) test::ForgetPercussionSettings();
        gPercussionSets.DeleteAll();
        ASSERT_EQ(root->LoadFile(path.c_str()), 0);
        std::vector<StaffObject *> staffs = Staffs();
        ASSERT_EQ(staffs.size(), 1u);
        EXPECT_EQ(DrumNotes(staffs[0]), typed);
        EXPECT_EQ(DrumKeysPlayed(), keys);
        EXPECT_EQ(SortedCsvRows(), played);
    }
}


// Opened as File > Open opens it with the printer's page of 750 units (ten
// by seven and a half inches on its side), a tune of thirteen parts, drums,
// brass and reeds, each reaching ledger lines above its staff on the first
// beat and below it on the third, gets systems that each stand on one page:
// the staffs close up where the notes of one leave room for those of the
// next, no staff stands over the notes of the staff above it, and every
// note plays as the file plays it.
class MidiImportOnAPage : public MidiImport {
protected:
    static constexpr int32_t kPage = 750;
    void SetUp() override {
        // The stand-in printer before the score window, whose child it
        // would otherwise be.
        printer = std::make_unique<test::cTestScoreWindow>();
        MidiImport::SetUp();
        test::PrintOn(*printer, kPage);
    }
    void TearDown() override {
        gOutputWindow = nullptr;
        MidiImport::TearDown();
        printer.reset();
    }
    std::unique_ptr<test::cTestScoreWindow> printer;
};

TEST_F(MidiImportOnAPage, ManyPartsStandOnOnePageASystemWhereTheirNotesLeaveRoom) {
    ASSERT_EQ(cPObjBreak::PageHeight(), kPage);
    constexpr uint32_t kMeasures = 37;
    // Brass and reeds: a programme and the key each part's music turns
    // about, the middle line of the treble or the bass staff.  Each part
    // reaches an octave above and below it, so that its staff with its
    // notes is a page's thirteenth and more.
    constexpr int32_t kTreble = 71, kBass = 50;
    const std::pair<uint8_t, int32_t> parts[] = {{56, kTreble}, {56, kTreble}, {56, kTreble}, {60, kTreble},
                                                 {57, kBass},   {57, kBass},   {58, kBass},   {65, kTreble},
                                                 {65, kTreble}, {66, kTreble}, {66, kTreble}, {67, kBass}};
    std::vector<sTrack> tracks;
    for (size_t p = 0; p < std::size(parts); ++p) {
        sTrack t;
        t.program = parts[p].first;
        const int32_t centre = parts[p].second;
        const uint8_t channel = uint8_t(p < kDrums ? p : p + 1);
        for (uint32_t m = 0; m < kMeasures; ++m) {
            const int32_t keys[] = {centre + 12, centre, centre - 12, centre + 2};
            for (uint32_t beat = 0; beat < 4; ++beat)
                t.notes.push_back({PitchOfKey(keys[beat]), (m * 4 + beat) * 480, 480, channel});
        }
        t.programs = {{channel, parts[p].first}};
        t.program = -1;
        tracks.push_back(t);
    }
    sTrack drums;
    for (uint32_t beat = 0; beat < kMeasures * 4; ++beat) {
        drums.notes.push_back({PitchOfKey(beat % 2 ? kSnare : kKick), 480 * beat, 240, kDrums});
        drums.notes.push_back({PitchOfKey(kHiHat), 480 * beat, 240, kDrums});
    }
    tracks.insert(tracks.begin(), drums);
    const std::u16string path = Write("thirteen.mid", tracks);
    ASSERT_EQ(Open(path), 0) << log->Text();

    const auto played = PlayedNotes(test::ReadFileMusic(test::ReadFileBytes(path)).notes);
    // As opened, and spaced again with the staves box.
    const struct {
        const char *what;
        int32_t gapX, gapY;
    } passes[] = {{"as opened", kFailed, kFailed}, {"staves box 3", kFailed, 3}, {"staves box 20", kFailed, 20}};
    for (const auto &pass : passes) {
        SCOPED_TRACE(pass.what);
        if (pass.gapY != kFailed) root->SendCondense(pass.gapX, pass.gapY, nullptr);
        int32_t systems = 0;
        for (uint16_t i = 0; i < root->GetChildSlots(); ++i) {
            auto *system = dynamic_cast<cMObjBrace *>(root->GetChild(i));
            if (!system) continue;
            ++systems;
            SCOPED_TRACE("system " + std::to_string(systems));
            EXPECT_EQ(system->CountStaffs(true), 13);
            const cRectangl bounds = *system->GetBounds();
            EXPECT_LT(bounds.Height(), kPage) << "from y " << bounds.Top() << " to " << bounds.Bottom();
            EXPECT_EQ(bounds.Top() / kPage, bounds.Bottom() / kPage) << "from y " << bounds.Top() << " to " << bounds.Bottom();
            EXPECT_EQ(test::StaffsOverOthers(*system), "");
        }
        EXPECT_GT(systems, 1);
        EXPECT_EQ(PlayedNotes(ExportedMusic().notes), played);
    }
}

}  // namespace
