// The export-and-play walk over scores built in code: the MIDI file of a
// small score byte for byte against a file written by hand, the first
// track's events from the running context, the tracks of parts, rests,
// tempo changes, selections while playing and the CSV note list.
//
// The hand-written file is tests/staves/data/golden_export.mid; what
// midicsv lists of it is tests/staves/data/golden_export.csv, checked by
// export_walk_posix_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/commands.h"
#include "document/music_commands.h"
#include "midi/midi_file.h"
#include "midi/music_track_csv.h"
#include "tests/staves/staff_fixture.h"
#include "tests/midi/timed_events.h"
#include "tests/support/recording_music_track.h"
#include "tests/test_support.h"

namespace {

// A Standard MIDI File taken apart: the header's fields and the bytes of
// each track after its chunk header.  whole is false when the bytes do not
// split into the header and the chunks it announces.
struct sMidiBytes {
    uint32_t format = 0, trackCount = 0, division = 0;
    std::vector<std::string> tracks;
    bool whole = false;
};

uint32_t Big(const std::string &b, size_t at, size_t n) {
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i) v = v << 8 | uint8_t(b[at + i]);
    return v;
}

sMidiBytes Split(const std::string &bytes) {
    sMidiBytes m;
    if (bytes.size() < 14 || bytes.compare(0, 8, std::string("MThd\0\0\0\6", 8)) != 0) return m;
    m.format = Big(bytes, 8, 2);
    m.trackCount = Big(bytes, 10, 2);
    m.division = Big(bytes, 12, 2);
    size_t at = 14;
    while (at + 8 <= bytes.size() && bytes.compare(at, 4, "MTrk") == 0) {
        const uint32_t length = Big(bytes, at + 4, 4);
        if (at + 8 + length > bytes.size()) return m;
        m.tracks.push_back(bytes.substr(at + 8, length));
        at += 8 + length;
    }
    m.whole = at == bytes.size() && m.tracks.size() == m.trackCount;
    return m;
}

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(char(uint8_t(v)));
    return s;
}

bool TrackHolds(const std::string &track, std::initializer_list<int> values) {
    return track.find(Bytes(values)) != std::string::npos;
}

// The first track of every file: text, tempo, time and key signature at
// time 0, then its end.
std::string FirstTrack(int tempoHigh, int tempoMid, int tempoLow, int numerator, int log2Denominator, int key) {
    std::string text = "Created by Pelmora";
    return Bytes({0x00, 0xFF, 0x01, int(text.size())}) + text +
           Bytes({0x00, 0xFF, 0x51, 0x03, tempoHigh, tempoMid, tempoLow,  //
                  0x00, 0xFF, 0x58, 0x04, numerator, log2Denominator, 0x18, 0x08,  //
                  0x00, 0xFF, 0x59, 0x02, key, 0x00,  //
                  0x00, 0xFF, 0x2F, 0x00});
}

// The lines of a recording track that start with the word.
std::vector<std::string> LinesStartingWith(const std::vector<std::string> &events, const std::string &word) {
    std::vector<std::string> out;
    for (const std::string &e : events)
        if (e.compare(0, word.size() + 1, word + " ") == 0) out.push_back(e);
    return out;
}

class ExportWalkTest : public test::StaffTest {
protected:
    void SetUp() override {
        StaffTest::SetUp();
        Build();
        cStaffBase::MakeDefaultTemplates();
        folder = test::MakeTempFolder("export_walk");
    }
    void TearDown() override {
        EditSession().selected = nullptr;
        test::RemoveTree(folder);
        StaffTest::TearDown();
    }

    StaffObject *NewStaff(int32_t top) { return AddStaffAt(top); }

    // A symbol of the class on the staff, `steps` diatonic steps below its
    // top line (middle C is 10 under the treble clef).
    cPObjPoint *Put(StaffObject *staff, int16_t classId, int32_t px, int32_t steps) {
        return PutOn(staff, classId, px, staff->GetY() + steps * staff->LineSpacing() / 2);
    }

    // A staff in ClefG and KeySigC with Time44 at the start, a C4 and a D4
    // quarter and an E4 half, a bar line.
    StaffObject *GoldenStaff(int32_t top) {
        StaffObject *staff = NewStaff(top);
        staff->SetStartClef(ClefG::kClassId);
        staff->SetStartKey(KeySigC::kClassId);
        Put(staff, Time44::kClassId, 60, 4);
        Put(staff, Note14::kClassId, 100, 10);
        Put(staff, Note14::kClassId, 130, 9);
        Put(staff, Note12::kClassId, 160, 8);
        Put(staff, Bar::kClassId, 220, 0);
        return staff;
    }

    // The score exported as a MIDI file (made with another division, which
    // the export replaces); its bytes.
    std::string ExportFile(const char *name, cPObjPoint *from = nullptr) {
        const std::u16string path = folder + WidenAscii(name);
        {
            cMidiFile file(path.c_str(), 96);
            cMusicBase::ExportMidi(root.get(), nullptr, &file, nullptr, nullptr, from);
        }
        return test::ReadFileBytes(path);
    }

    // What the player gets, from the symbol the user selected (or the
    // whole score).
    std::vector<std::string> Play(cPObjPoint *from = nullptr) {
        test::cRecordingMusicTrack player;
        cMusicBase::ExportMidi(root.get(), &player, nullptr, nullptr, nullptr, from);
        return player.events;
    }

    // A second part template with its own channel and program.
    static uint16_t AddPart(const char16_t *name, uint16_t channel, uint16_t program) {
        auto *t = new cStaffBase::sTemplate(name);
        t->channel = channel;
        t->program = program;
        gStaffTemplates->Append(t);
        return uint16_t(gStaffTemplates->Count() - 1);
    }

    std::u16string folder;
};

// ---- The golden file ---------------------------------------------------------------

TEST_F(ExportWalkTest, TheGoldenScoreWritesTheHandWrittenFile) {
    GoldenStaff(40);
    const std::string written = ExportFile("golden.mid");
    const std::string expected = test::ReadFileBytes(test::SourcePath("tests/staves/data/golden_export.mid"));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(written, expected);
    EXPECT_EQ(gTicksPerQuarter, 480u);
    // Under Wine the file is left for midicsv (export_walk_posix_test.cpp).
    test::KeepForCheck(folder + u"golden.mid", "golden_export.mid");
}

TEST_F(ExportWalkTest, TheGoldenScoreWritesThreeNoteLinesIntoTheCsvList) {
    GoldenStaff(40);
    std::ostringstream out;
    {
        cMusicTrackCsv list(&out, 480, 1024, nullptr);
        list.WriteHeader();
        cMusicBase::ExportMidi(root.get(), &list, nullptr, nullptr);
    }
    const std::vector<std::string> lines = test::SplitLines(out.str());
    ASSERT_EQ(lines.size(), 2u + 3u) << out.str();
    EXPECT_EQ(lines[2], "0,Acoustic grand piano,0,0,0,480,4,2,0");
    EXPECT_EQ(lines[3], "0,Acoustic grand piano,5,2,480,480,4,2,0");
    EXPECT_EQ(lines[4], "0,Acoustic grand piano,10,4,960,960,4,2,0");
}

// The CSV list holds its lines until the walk ends: the walk tells it at
// its start how many to make room for (as many as the score's lines hold
// members), so that no line is moved for room while the walk puts them.
// Two staffs, one with a chord and the other with two notes at one time.
TEST_F(ExportWalkTest, TheWalkMakesRoomInTheCsvListForEveryNoteBeforeTheFirst) {
    class cToldList : public cMusicTrackCsv {
    public:
        using cMusicTrackCsv::cMusicTrackCsv;
        void ExpectNotes(size_t count) override {
            if (notes == 0) told = std::max(told, count);
            cMusicTrackCsv::ExpectNotes(count);
        }
        int32_t PutNote(int32_t pitch, uint32_t start, uint32_t duration) override {
            ++notes;
            return cMusicTrackCsv::PutNote(pitch, start, duration);
        }
        size_t told = 0, notes = 0;
    };
    GoldenStaff(40);
    StaffObject *lower = GoldenStaff(140);
    Put(lower, Note14::kClassId, 100, 8);
    Put(lower, Note14::kClassId, 100, 6);
    std::vector<cMusicTrackCsv::sLine> rows;
    size_t told = 0, notes = 0;
    {
        cToldList list(nullptr, 480, 1024, nullptr);
        list.KeepRowsIn(&rows);
        cMusicBase::ExportMidi(root.get(), &list, nullptr, nullptr);
        told = list.told;
        notes = list.notes;
    }
    EXPECT_EQ(told, root->LineMembers());
    EXPECT_GE(notes, 8u);
    EXPECT_GE(told, notes);
    // The room made is the room the rows are handed in.
    EXPECT_EQ(rows.size(), notes);
    EXPECT_GE(rows.capacity(), told);
}

// ---- The first track ---------------------------------------------------------------

// A file of one track is written in format 0.
TEST_F(ExportWalkTest, AnEmptyScoreWritesTheFirstTrackAlone) {
    const sMidiBytes file = Split(ExportFile("empty.mid"));
    ASSERT_TRUE(file.whole);
    EXPECT_EQ(file.format, 0u);
    EXPECT_EQ(file.division, 480u);
    ASSERT_EQ(file.trackCount, 1u);
    EXPECT_EQ(file.tracks[0], FirstTrack(0x07, 0xA1, 0x20, 4, 2, 0));
}

// The time and key signatures of the first track are the running ones when
// the export starts, whatever the staffs begin with; the tempo is the
// score's.
TEST_F(ExportWalkTest, TheFirstTrackTakesTheRunningContextAndTheScoreTempo) {
    struct sCase {
        const char *what;
        int16_t runningKey;
        uint16_t runningWord;
        uint16_t tempo;
        std::string first;
    };
    const sCase cases[] = {
        {"three flats", 113, 0x402, 120, FirstTrack(0x07, 0xA1, 0x20, 4, 2, 0xFD)},
        {"6/8", 0, 0x603, 120, FirstTrack(0x07, 0xA1, 0x20, 6, 3, 0)},
        {"two sharps, 3/4", 105, 0x302, 120, FirstTrack(0x07, 0xA1, 0x20, 3, 2, 2)},
        {"no key has run", 0, 0x402, 120, FirstTrack(0x07, 0xA1, 0x20, 4, 2, 0)},
        // 60000000 / 90 = 666667 = 0x0A2C2B.
        {"tempo 90", 0, 0x402, 90, FirstTrack(0x0A, 0x2C, 0x2B, 4, 2, 0)},
    };
    // A staff that starts in three sharps and 2/4: it does not decide.
    StaffObject *staff = NewStaff(40);
    staff->SetStartKey(106);
    staff->SetStartTimeWord(0x202);
    Put(staff, Note14::kClassId, 100, 10);
    for (const sCase &c : cases) {
        gMusicState = sMusicState();
        gMusicState.key = c.runningKey;
        SetRunningTimeWord(c.runningWord);
        root->SetTempo(c.tempo);
        const sMidiBytes file = Split(ExportFile("context.mid"));
        ASSERT_TRUE(file.whole) << c.what;
        ASSERT_EQ(file.trackCount, 2u) << c.what;
        EXPECT_EQ(file.tracks[0], c.first) << c.what;
    }
}

// A score plays with its own tempo and its own choice of repeats, in the
// player, the CSV list and the MIDI file, whatever score is current: one
// made after it (the score of a file being opened) or none (that score
// gone again).  Before, the walk asked the current score, and a score
// saved, opened again elsewhere and closed came back playing its repeats
// at 120.
TEST_F(ExportWalkTest, AScorePlaysItsOwnTempoAndRepeatsWhicheverScoreIsCurrent) {
    StaffObject *staff = NewStaff(40);
    Put(staff, Note14::kClassId, 100, 10);
    Put(staff, BarRightRepeat::kClassId, 130, 0);
    Put(staff, Note14::kClassId, 160, 9);
    const std::vector<std::string> once{"0 0 480", "5 480 480"}, twice{"0 0 480", "0 480 480", "5 960 480"};
    enum eCurrent { kItself, kAnother, kNone };
    for (const int32_t repeats : {0, 1})
        for (const uint16_t tempo : {uint16_t(90), uint16_t(140)})
            for (const eCurrent current : {kItself, kAnother, kNone}) {
                const std::string label = "repeats " + std::to_string(repeats) + ", tempo " +
                                          std::to_string(tempo) + ", current " + std::to_string(int(current));
                root->SetPlayRepeats(repeats);
                root->SetTempo(tempo);
                std::unique_ptr<ScoreObject> other;
                if (current != kItself) {
                    other = std::make_unique<ScoreObject>(window.get());
                    other->SetPlayRepeats(1 - repeats);
                    other->SetTempo(uint16_t(tempo + 17));
                    if (current == kNone) other.reset();
                }
                ASSERT_EQ(gCurrentDocument, current == kItself ? root.get() : other.get()) << label;
                const std::vector<std::string> events = Play();
                EXPECT_EQ(LinesStartingWith(events, "tempo"), std::vector<std::string>{"tempo " + std::to_string(tempo)})
                    << label;
                test::cRecordingMusicTrack player;
                player.events = events;
                EXPECT_EQ(player.Notes(), repeats ? twice : once) << label;
                std::ostringstream out;
                {
                    cMusicTrackCsv list(&out, 480, 1024, nullptr);
                    cMusicBase::ExportMidi(root.get(), &list, nullptr, nullptr);
                }
                const size_t rows = test::SplitLines(out.str()).size();
                EXPECT_EQ(rows, repeats ? 3u : 2u) << label << "\n" << out.str();
                // The file's first track states the score's tempo.
                const sMidiBytes file = Split(ExportFile("own.mid"));
                ASSERT_TRUE(file.whole) << label;
                const uint32_t micros = (60000000u + tempo / 2) / tempo;
                const std::string tempoEvent{char(0xFF), char(0x51), char(0x03), char(micros >> 16),
                                             char(micros >> 8), char(micros)};
                EXPECT_NE(file.tracks[0].find(tempoEvent), std::string::npos) << label;
                // The next row starts from the score current again, as the
                // window makes its score when a file it opened is closed.
                other.reset();
                gCurrentDocument = root.get();
            }
}

// ---- What the staffs write ---------------------------------------------------------

TEST_F(ExportWalkTest, ARestDelaysTheNextNoteAndWritesNothing) {
    for (bool withRest : {false, true}) {
        root = std::make_unique<ScoreObject>(window.get());
        StaffObject *staff = NewStaff(40);
        Put(staff, Note14::kClassId, 100, 10);
        if (withRest) Put(staff, Rest14::kClassId, 130, 6);
        Put(staff, Note14::kClassId, 160, 9);
        const std::vector<std::string> events = Play();
        EXPECT_EQ(LinesStartingWith(events, "note"),
                  (std::vector<std::string>{"note 0 0 480", withRest ? "note 5 960 480" : "note 5 480 480"}))
            << withRest;
        // The rest adds no event of any kind.
        EXPECT_EQ(events.size(), 7u) << withRest;
    }
}

TEST_F(ExportWalkTest, StaffsOfOnePartNameShareATrackAndRenamedGetTheirOwn) {
    StaffObject *first = NewStaff(40);
    Put(first, Note14::kClassId, 100, 10);
    StaffObject *second = NewStaff(140);
    Put(second, Note14::kClassId, 100, 8);

    const sMidiBytes shared = Split(ExportFile("shared.mid"));
    ASSERT_TRUE(shared.whole);
    ASSERT_EQ(shared.trackCount, 2u);
    // The second staff goes on where the first one's notes end.
    EXPECT_EQ(shared.tracks[1], Bytes({0x00, 0xFF, 0x03, 0x06, 'P', 'a', 'r', 't', ' ', '1',  //
                                       0x00, 0xC0, 0x00,                                        //
                                       0x00, 0x90, 60, 0x40, 0x83, 0x5C, 0x80, 60, 0x40,        //
                                       0x04, 0x90, 64, 0x40, 0x83, 0x5C, 0x80, 64, 0x40,        //
                                       0x04, 0xFF, 0x2F, 0x00}));

    second->SetTemplateIndex(AddPart(u"Horn", 3, 60));
    const sMidiBytes apart = Split(ExportFile("apart.mid"));
    ASSERT_TRUE(apart.whole);
    ASSERT_EQ(apart.trackCount, 3u);
    EXPECT_EQ(apart.tracks[1], Bytes({0x00, 0xFF, 0x03, 0x06, 'P', 'a', 'r', 't', ' ', '1',  //
                                      0x00, 0xC0, 0x00,                                        //
                                      0x00, 0x90, 60, 0x40, 0x83, 0x5C, 0x80, 60, 0x40,        //
                                      // Every part's track lasts to the end of the music.
                                      0x83, 0x64, 0xFF, 0x2F, 0x00}));
    EXPECT_EQ(apart.tracks[2], Bytes({0x00, 0xFF, 0x03, 0x04, 'H', 'o', 'r', 'n',  //
                                      0x00, 0xC3, 60,                             //
                                      0x83, 0x60, 0x93, 64, 0x40, 0x83, 0x5C, 0x83, 64, 0x40,  //
                                      0x04, 0xFF, 0x2F, 0x00}));
}

// A time signature with a tempo changes the tempo at its place in the
// walk; one without writes none.
TEST_F(ExportWalkTest, ATimeSignatureWithATempoWritesItWhereItStands) {
    for (uint16_t tempo : {uint16_t(90), uint16_t(0)}) {
        root = std::make_unique<ScoreObject>(window.get());
        StaffObject *staff = NewStaff(40);
        Put(staff, Note14::kClassId, 100, 10);
        auto *time = dynamic_cast<TimeC *>(Put(staff, Time34::kClassId, 130, 4));
        ASSERT_NE(time, nullptr);
        time->SetTempo(tempo);
        Put(staff, Note14::kClassId, 160, 9);
        const std::vector<std::string> events = Play();
        const std::vector<std::string> expected =
            tempo ? std::vector<std::string>{"tempo 120", "note 0 0 480", "tempo 90", "note 5 480 480"}
                  : std::vector<std::string>{"tempo 120", "note 0 0 480", "note 5 480 480"};
        std::vector<std::string> timed;
        for (const std::string &e : events)
            if (e.rfind("tempo ", 0) == 0 || e.rfind("note ", 0) == 0) timed.push_back(e);
        EXPECT_EQ(timed, expected) << tempo;

        const sMidiBytes file = Split(ExportFile("tempo.mid"));
        ASSERT_TRUE(file.whole);
        ASSERT_EQ(file.trackCount, 2u);
        EXPECT_EQ(TrackHolds(file.tracks[1], {0xFF, 0x51, 0x03, 0x0A, 0x2C, 0x2B}), tempo != 0) << tempo;
    }
}

// A tempo mark applies from the note it stands over: the time step its x
// falls in, else the next note's; a mark before any note from tick 0.  The
// player gets it at that time and the file holds it there.
TEST_F(ExportWalkTest, ATempoMarkAppliesFromTheNoteItStandsOver) {
    const struct {
        const char *what;
        int32_t markX;
        uint32_t tick;
    } cases[] = {
        {"over the first note", 125, 0},
        {"before any note", 60, 0},
        {"over the second note", 185, 480},
        {"between two notes", 150, 480},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        root = std::make_unique<ScoreObject>(window.get());
        StaffObject *staff = NewStaff(40);
        Put(staff, Note14::kClassId, 120, 10);
        Put(staff, Note14::kClassId, 180, 9);
        auto *mark = dynamic_cast<MMSym *>(Put(staff, MMSym::kClassId, c.markX, -4));
        ASSERT_NE(mark, nullptr);
        mark->SetTempo(100, MMSym::kDefaultUnit);

        test::cRecordingMusicTrack player;
        cMusicBase::ExportMidi(root.get(), &player, nullptr, nullptr);
        EXPECT_EQ(LinesStartingWith(player.events, "tempo"), (std::vector<std::string>{"tempo 120", "tempo 100"}));
        ASSERT_EQ(player.tempoTimes.size(), 2u);
        EXPECT_EQ(player.tempoTimes[1], c.tick);

        const sMidiBytes file = Split(ExportFile("mark.mid"));
        ASSERT_TRUE(file.whole);
        ASSERT_EQ(file.trackCount, 2u);
        std::vector<std::string> tempos;
        for (const std::string &e : test::TimedEvents(file.tracks[1]))
            if (e.find(" tempo ") != std::string::npos) tempos.push_back(e);
        EXPECT_EQ(tempos, std::vector<std::string>{std::to_string(c.tick) + " tempo 100"});
    }
}

// The track ends at the end of the music the score holds: a final rest or
// the rest of a last measure keeps its length, in the file and in what the
// player is told.
TEST_F(ExportWalkTest, TheTrackEndsAtTheEndOfTheLastNoteRestOrMeasure) {
    const struct {
        const char *what;
        std::vector<int16_t> after;  // after a quarter C4 at x 100
        uint32_t end;
    } cases[] = {
        {"a last note", {}, 480},
        {"a final eighth rest", {Rest18::kClassId}, 720},
        {"a final quarter rest and a bar line", {Rest14::kClassId, Bar::kClassId}, 960},
        {"an eighth rest between notes", {Rest18::kClassId, Note14::kClassId}, 1200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        root = std::make_unique<ScoreObject>(window.get());
        StaffObject *staff = NewStaff(40);
        Put(staff, Note14::kClassId, 100, 10);
        int32_t x = 100;
        for (int16_t id : c.after) Put(staff, id, x += 30, id == Note14::kClassId ? 9 : id == Bar::kClassId ? 0 : 6);

        test::cRecordingMusicTrack player;
        cMusicBase::ExportMidi(root.get(), &player, nullptr, nullptr);
        EXPECT_EQ(player.endTime, c.end);

        const sMidiBytes file = Split(ExportFile("rest.mid"));
        ASSERT_TRUE(file.whole);
        ASSERT_EQ(file.trackCount, 2u);
        const std::vector<std::string> events = test::TimedEvents(file.tracks[1]);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), std::to_string(c.end) + " end");
        // The first track holds the header at time 0 alone.
        EXPECT_EQ(test::TimedEvents(file.tracks[0]).back(), "0 end");
    }
}

// ---- Selections --------------------------------------------------------------------

TEST_F(ExportWalkTest, AFileExportWithASelectionStillWritesTheWholeScore) {
    StaffObject *staff = GoldenStaff(40);
    const std::string whole = ExportFile("whole.mid");
    cPObjPoint *d = staff->GetChild(2);  // the D4
    ASSERT_EQ(d->GetX(), 130);
    EXPECT_EQ(ExportFile("selected.mid", d), whole);
}

// Playing, listing and writing a file only read the edit: what the user
// selected is handed to the walk, and the walk leaves the selection, the
// focus and the last command sent (what Format > Repeat takes) as they were.
TEST_F(ExportWalkTest, EveryWalkLeavesTheSessionAsItWas) {
    StaffObject *staff = GoldenStaff(40);
    cPObjPoint *d = staff->GetChild(2);
    const cPObjBase::sCmdCondense given;
    struct sCase {
        const char *what;
        cPObjPoint *selected;
        std::function<void()> walk;
    };
    const sCase cases[] = {
        {"playing the score", nullptr, [&] { Play(); }},
        {"playing a selection", d, [&] { Play(d); }},
        {"playing the score with a note selected", d, [&] { Play(); }},
        {"writing a file", d, [&] { ExportFile("kept.mid", d); }},
        {"listing the notes", d,
         [&] {
             std::ostringstream out;
             cMusicTrackCsv list(&out, 480, 1024, nullptr);
             cMusicBase::ExportMidi(root.get(), &list, nullptr, nullptr, nullptr, d);
         }},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.what);
        EditSession().selected = EditSession().focus = c.selected;
        cPObjBase::SetLastCommand(&given);
        c.walk();
        EXPECT_EQ(EditSession().selected, c.selected);
        EXPECT_EQ(EditSession().focus, c.selected);
        ASSERT_NE(cPObjBase::GetLastCommand(), nullptr);
        EXPECT_EQ(cPObjBase::GetLastCommand()->commandId, given.commandId);
    }
    EditSession().focus = nullptr;
    cPObjBase::SetLastCommand(nullptr);
}

// The start is what the caller hands over, never what the session holds:
// a note selected in the session does not cut the score short.
TEST_F(ExportWalkTest, PlayingTheScorePlaysItWholeWhateverIsSelected) {
    StaffObject *staff = GoldenStaff(40);
    const std::vector<std::string> whole = Play();
    EditSession().selected = staff->GetChild(2);
    EXPECT_EQ(Play(), whole);
    EXPECT_NE(Play(staff->GetChild(2)), whole);
}

TEST_F(ExportWalkTest, PlayingOneSelectedNotePlaysItAloneWithItsStaffsInstrument) {
    NewStaff(40);
    StaffObject *staff = NewStaff(140);
    staff->SetTemplateIndex(AddPart(u"Flute", 2, 73));
    Put(staff, Note14::kClassId, 100, 10);
    cPObjPoint *d = Put(staff, Note14::kClassId, 130, 9);
    Put(staff, Note14::kClassId, 160, 8);
    const std::vector<std::string> events = Play(d);
    EXPECT_EQ(LinesStartingWith(events, "note"), std::vector<std::string>{"note 5 0 480"});
    EXPECT_EQ(LinesStartingWith(events, "channel").back(), "channel 2");
    EXPECT_EQ(LinesStartingWith(events, "program"), std::vector<std::string>{"program 73 0"});
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "tempo 120");
    EXPECT_EQ(events.back(), "end");
}

// A selected symbol that is not a direct child of its staff (a sign that a
// bar line holds) is reached through its owners, not the staff: the
// player gets the staff's part before the walk.
TEST_F(ExportWalkTest, PlayingASymbolDeepInAStaffSetsUpTheStaffsPartFirst) {
    StaffObject *staff = NewStaff(40);
    staff->SetTemplateIndex(AddPart(u"Organ", 4, 19));
    Put(staff, Note14::kClassId, 100, 10);
    cPObjPoint *bar = Put(staff, Bar::kClassId, 130, 0);
    auto *sign = new Sign1;
    sign->SetPosition(140, 10);
    ASSERT_TRUE(staff->InsertChild(sign));
    ASSERT_EQ(sign->FindOwner(0, 0), bar);
    const std::vector<std::string> events = Play(sign);
    EXPECT_EQ(events, (std::vector<std::string>{"tempo 120", "channel 4", "program 19 0", "end"}));
}

}  // namespace
