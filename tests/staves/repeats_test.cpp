// Repeats and navigation marks in the export walk: small scores written as
// a line of tokens, played into the recording track, and the order of the
// notes heard compared with the performance the marks ask for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/music_commands.h"
#include "document/symbol_tags.h"
#include "foundation/memory_binary_file.h"
#include "midi/midi_file.h"
#include "midi/music_track_csv.h"
#include "staves/percussion_sets.h"
#include "tests/midi/timed_events.h"
#include "tests/staves/staff_fixture.h"
#include "tests/staves/system_marks.h"
#include "tests/support/recording_music_track.h"
#include "tests/test_support.h"
#include "ui/graph_dvc.h"

namespace {

// What a token of a score line puts on the staff.  Notes are letters A to
// G, quarters rising from middle C; a sign stands on the bar line before
// it.
struct sToken {
    const char *text;
    int16_t classId;
    bool sign;
};

const sToken kTokens[] = {
    {"|", Bar::kClassId, false},
    {"|:", BarLeftRepeat::kClassId, false},
    {":|", BarRightRepeat::kClassId, false},
    {":|:", BarDoubleRepeat::kClassId, false},
    {"1.", RepeatEnding12::kClassId, true},
    {"Segno", Sign1::kClassId, true},
    {"Segno2", Sign2::kClassId, true},
    {"Coda", Coda::kClassId, true},
    {"Fine", TextFine::kClassId, true},
    {"DS", TextDS::kClassId, true},
    {"DC", TextDC::kClassId, true},
    {"DSFine", TextDSFine::kClassId, true},
    {"DCFine", TextDCFine::kClassId, true},
    {"DSCoda", TextDSCoda::kClassId, true},
    {"DCCoda", TextDCCoda::kClassId, true},
};

constexpr int32_t kStep = 30;

class RepeatsTest : public test::StaffTest {
protected:
    void SetUp() override {
        StaffTest::SetUp();
        Build(MakeWindow());
        cStaffBase::MakeDefaultTemplates();
    }
    void TearDown() override {
        EditSession().selected = nullptr;
        StaffTest::TearDown();
    }
    // The score window of the test; null for the plain test window.
    virtual std::unique_ptr<test::cTestScoreWindow> MakeWindow() { return nullptr; }

    // The staff of a score line, tokens separated by spaces; the symbols
    // made, in order, by their token.
    StaffObject *Write(const std::string &line, int32_t top = 40) { return WriteOn(AddStaffAt(top), line); }
    StaffObject *WriteOn(StaffObject *staff, const std::string &line) {
        const int32_t top = staff->GetY();
        std::istringstream in(line);
        std::string word;
        int32_t x = 40, barX = 0;
        bool afterBar = false;
        while (in >> word) {
            if (word.size() == 1 && word[0] >= 'A' && word[0] <= 'G') {
                // Middle C is 10 half spaces under the treble staff's top.
                x += afterBar ? noteAfterBar : kStep;
                made.push_back(PutOn(staff, Note14::kClassId, x, top + (10 - (word[0] - 'A')) * 3));
                afterBar = false;
                continue;
            }
            const sToken *token = nullptr;
            for (const sToken &t : kTokens)
                if (word == t.text) token = &t;
            EXPECT_NE(token, nullptr) << word;
            if (!token) continue;
            if (token->sign) {
                made.push_back(PutOn(staff, token->classId, barX, top - 20));
            } else {
                barX = x += kStep;
                made.push_back(PutOn(staff, token->classId, barX, top));
                afterBar = true;
            }
        }
        return staff;
    }

    // The notes heard, as their letters, when every quarter follows the one
    // before; a note out of step is shown with its time.  Played from the
    // symbol given (the selection), or the whole score.
    std::string Heard(test::cRecordingMusicTrack &player, cPObjPoint *from = nullptr) {
        cMusicBase::ExportMidi(root.get(), &player, nullptr, nullptr, nullptr, from);
        std::string heard;
        int32_t expected = 0;
        for (const std::string &n : player.Notes()) {
            int32_t pitch = 0, start = 0, length = 0;
            std::istringstream(n) >> pitch >> start >> length;
            if (!heard.empty()) heard += ' ';
            heard += char('A' + pitch / 5);
            if (start != expected || length != 480) heard += "@" + std::to_string(start);
            expected = start + 480;
        }
        return heard;
    }
    std::string Heard(cPObjPoint *from = nullptr) {
        test::cRecordingMusicTrack player;
        return Heard(player, from);
    }

    std::vector<cPObjPoint *> made;
    // How far right of a bar line the note after it stands.
    int32_t noteAfterBar = kStep;
};

TEST_F(RepeatsTest, TheScoreIsPlayedInPerformanceOrder) {
    struct sCase {
        const char *score;
        const char *withRepeats;
        const char *withoutRepeats;
    };
    const sCase cases[] = {
        {"|: A B :| C", "A B A B C", "A B C"},
        {"A :| C", "A A C", "A C"},
        {"A B :| C :| D", "A B A B C A B C D", "A B C D"},
        {"|: A | 1. B :| C | D", "A B A C D", "A B C D"},
        {"|: A :|: B :| C", "A A B B C", "A B C"},
        {"A |: B C :| D", "A B C B C D", "A B C D"},
        // A second right repeat without a left repeat between replays from
        // the same start again.
        {"A |: B :| C :| D", "A B B C B C D", "A B C D"},
        // D.S. al Fine: from the segno's bar line up to the Fine's.
        {"A | Segno B | Fine C | DSFine E", "A B C B E", "A B C E"},
        {"A | Segno2 B | DS C", "A B B C", "A B C"},
        // Without a segno a D.S. starts at the beginning of the score.
        {"A B | DS C", "A B A B C", "A B C"},
        {"A | Fine B | DCFine C", "A B A C", "A B C"},
        {"A B | DC C", "A B A B C", "A B C"},
        // A Fine the walk has not met stops nothing: the replay runs to the
        // end of the score, which has then been played.
        {"A | DCFine B | Fine C", "A A B C", "A B C"},
        {"A | DSCoda B | Coda C", "A A B C", "A B C"},
        // A jump to the end after a repeat: the repeat is not taken again.
        {"|: A :| B | DC C", "A A B A B C", "A B C"},
        // D.C. al Coda: back to the start, to the coda sign, then what
        // follows the mark once; the walk ends there.
        {"A | Coda B | DCCoda C D", "A B A C D", "A B C D"},
        {"A | Segno B | Coda C | DSCoda D", "A B C B D", "A B C D"},
        // Of two coda signs the first stops the jump back.
        {"A | Coda B | Coda C | DCCoda D", "A B C A D", "A B C D"},
        // First and second endings are alternatives: the replay after a
        // D.C. or D.S. takes the ending of the last pass.
        {"|: A | 1. B :| C | Fine D | DCFine", "A B A C D A C", "A B C D"},
        {"|: A | 1. B :| C | D | DC", "A B A C D A C D", "A B C D"},
        {"A |: Segno B | 1. C :| D | Coda E | DSCoda F", "A B C B D E B D F", "A B C D E F"},
        {"A | Segno B |: C | 1. D :| E | DSFine F | Fine G", "A B C D C E B C E F G", "A B C D E F G"},
        // Two repeats with endings before the D.C.; after a segno only
        // the ending after it is stepped over.
        {"|: A | 1. B :| C |: D | 1. E :| F | Fine G | DCFine", "A B A C D E D F G A C D F",
         "A B C D E F G"},
        {"|: A | 1. B :| C | Segno |: D | 1. E :| F | DS", "A B A C D E D F D F", "A B C D E F"},
    };
    for (const sCase &c : cases) {
        for (bool repeats : {true, false}) {
            root = std::make_unique<ScoreObject>(window.get());
            root->SetPlayRepeats(repeats);
            Write(c.score);
            EXPECT_EQ(Heard(), repeats ? c.withRepeats : c.withoutRepeats) << c.score << " repeats " << repeats;
        }
    }
}

// A note standing close after a bar line that replays a stretch (a repeat
// closed, a jump back) sounds after the replay, not with its last note: the
// score plays as it does with the note further from the bar line.
TEST_F(RepeatsTest, ANoteCloseAfterABarLineThatReplaysSoundsAfterTheReplay) {
    const char *const scores[] = {
        "A B :| C D",
        "|: A B :| C D",
        "|: A :|: B :| C",
        "|: A | 1. B :| C | D",
        "A | 1. B :| C | 1. D :| E",
        "|: A | 1. B :|: C | 1. D :| E",
        "A B | DC C",
        "A | Segno B | DS C",
        "A | Fine B | DCFine C",
        "A | Coda B | DCCoda C D",
        "|: A | 1. B :| C | D | DC E",
        "|: A | 1. B :| C |: D | 1. E :| F | Fine G | DCFine",
    };
    for (const char *score : scores) {
        SCOPED_TRACE(score);
        std::string heard[2];
        for (const int32_t after : {kStep, int32_t(6)}) {
            root = std::make_unique<ScoreObject>(window.get());
            root->SetPlayRepeats(true);
            noteAfterBar = after;
            Write(score);
            heard[after == kStep ? 0 : 1] = Heard();
        }
        EXPECT_EQ(heard[1], heard[0]);
        EXPECT_EQ(heard[0].find('@'), std::string::npos) << heard[0];
    }
}

// A note selected plays alone, whatever the repeats around it.
TEST_F(RepeatsTest, PlayingASelectedNotePlaysItOnceWithoutRepeats) {
    root->SetPlayRepeats(1);
    Write("|: A B :| C");
    ASSERT_EQ(made.size(), 5u);
    EXPECT_EQ(Heard(made[2]), "B");  // the B
    EXPECT_EQ(Heard(made[3]), "");   // the right repeat: nothing sounds
}

// The playback cursor jumps back with the music: the replay marks the
// owner of the bar line it starts from at the time it starts.
TEST_F(RepeatsTest, AReplayMarksWhereTheMusicJumpsBack) {
    root->SetPlayRepeats(1);
    StaffObject *staff = Write("A |: B C :| D");
    test::cRecordingMusicTrack player;
    EXPECT_EQ(Heard(player), "A B C B C D");
    const std::string mark = "mark " + std::to_string(TagOfSymbol(staff)) + " 1440";
    const auto at = [&](const std::string &event) {
        return std::find(player.events.begin(), player.events.end(), event) - player.events.begin();
    };
    EXPECT_LT(at(mark), at("note 5 1440 480")) << mark;
}

// The replay starts with the context saved at the repeat start, and the
// walk goes on after it with the context it had before: a key signature
// inside the repeated stretch holds from its place each time.
TEST_F(RepeatsTest, AReplayTakesTheContextOfItsStartAndTheWalkKeepsItsOwn) {
    root->SetPlayRepeats(1);
    StaffObject *staff = AddStaffAt(40);
    const int32_t f = 40 + 7 * 3;  // F4 under the treble clef
    PutOn(staff, BarLeftRepeat::kClassId, 70, 40);
    PutOn(staff, Note14::kClassId, 100, f);
    PutOn(staff, KeySig1Sharp::kClassId, 130, 40);
    PutOn(staff, Note14::kClassId, 160, f);
    PutOn(staff, BarRightRepeat::kClassId, 190, 40);
    PutOn(staff, Note14::kClassId, 220, f);
    test::cRecordingMusicTrack player;
    cMusicBase::ExportMidi(root.get(), &player, nullptr, nullptr);
    // F4 is 15 in pitch units; the sharp of the key adds one.
    EXPECT_EQ(player.Notes(), (std::vector<std::string>{"15 0 480", "16 480 480", "15 960 480", "16 1440 480",
                                                        "16 1920 480"}));
}

// The CSV list follows the same order as the player.
TEST_F(RepeatsTest, TheCsvListFollowsTheRepeats) {
    root->SetPlayRepeats(1);
    Write("|: A B :| C");
    std::ostringstream out;
    {
        cMusicTrackCsv list(&out, 480, 1024, nullptr);
        cMusicBase::ExportMidi(root.get(), &list, nullptr, nullptr);
    }
    // Each line: track, instrument, pitch, ..., start, length, ...
    std::vector<std::string> notes;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        if (fields.size() >= 6) notes.push_back(fields[2] + " " + fields[4]);
    }
    EXPECT_EQ(notes, (std::vector<std::string>{"0 0", "5 480", "0 960", "5 1440", "10 1920"})) << out.str();
}

// A navigation mark dragged follows the mouse both ways, whatever mode the
// drag starts in.
TEST_F(RepeatsTest, ADraggedMarkIsResized) {
    Write("A | Segno B | DCCoda C");
    for (cPObjPoint *mark : {made[2], made[5]}) {
        EditSession().editMode = kEditMove;
        mark->BeginDrag(mark->GetX(), mark->GetY(), kHitMove);
        EXPECT_EQ(EditSession().editMode & kEditModeMask, uint32_t(kEditResize)) << mark->GetTypeId();
    }
    EditSession().editMode = 0;
}

// ---- Systems --------------------------------------------------------------------------

// How many symbols of the class the owner holds at any depth.
int CountOfClass(cPObjOwnBase &owner, int16_t id) {
    int n = 0;
    for (uint16_t i = 0; i < owner.GetChildSlots(); ++i) {
        cPObjPoint *c = owner.GetChild(i);
        if (!c) continue;
        n += c->GetTypeId() == id;
        if (auto *inner = dynamic_cast<cPObjOwnBase *>(c)) n += CountOfClass(*inner, id);
    }
    return n;
}

// The notes a score plays, as "<pitch> <start> <length>", in order.
std::vector<std::string> SortedNotes(ScoreObject &score) {
    test::cRecordingMusicTrack player;
    cMusicBase::ExportMidi(&score, &player, nullptr, nullptr);
    std::vector<std::string> notes = player.Notes();
    std::sort(notes.begin(), notes.end());
    return notes;
}

// The CSV list's notes in the same form.
std::vector<std::string> SortedCsvNotes(ScoreObject &score) {
    std::ostringstream out;
    {
        cMusicTrackCsv list(&out, 480, 1024, nullptr);
        cMusicBase::ExportMidi(&score, &list, nullptr, nullptr);
    }
    std::vector<std::string> notes;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        if (fields.size() >= 6) notes.push_back(fields[2] + " " + fields[4] + " " + fields[5]);
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

// The score exported as a MIDI file: each track's note events, one line
// each, at their times.
std::vector<std::string> FileTracks(const std::u16string &folder, ScoreObject &score) {
    const std::u16string path = folder + u"score.mid";
    {
        cMidiFile file(path.c_str(), 480);
        cMusicBase::ExportMidi(&score, nullptr, &file, nullptr);
    }
    const std::string bytes = test::ReadFileBytes(path);
    std::vector<std::string> tracks;
    for (size_t at = 14; at + 8 <= bytes.size() && bytes.compare(at, 4, "MTrk") == 0;) {
        const uint32_t length = uint32_t(uint8_t(bytes[at + 4])) << 24 | uint32_t(uint8_t(bytes[at + 5])) << 16 |
                                uint32_t(uint8_t(bytes[at + 6])) << 8 | uint8_t(bytes[at + 7]);
        if (at + 8 + length > bytes.size()) break;
        std::string notes;
        for (const std::string &event : test::TimedEvents(bytes.substr(at + 8, length)))
            if (event.find(" on ") != std::string::npos || event.find(" off ") != std::string::npos)
                notes += event + "\n";
        tracks.push_back(notes);
        at += 8 + length;
    }
    return tracks;
}

// Every staff of a system plays the measures in the order the marks ask
// for, wherever the bar lines and marks are kept: what each staff plays,
// in the player, the CSV list and the MIDI file, is what a score of that
// staff alone with the same marks plays.
class SystemRepeatsTest : public RepeatsTest {
protected:
    // A score of the staff alone with the marks.
    void BuildAlone(const test::sStaffLine &line, const char *marks) {
        root = std::make_unique<ScoreObject>(window.get());
        root->SetPlayRepeats(1);
        test::cSystemMarksWriter writer(*root);
        StaffObject *staff = writer.Staff(line);
        EXPECT_TRUE(staff && writer.Write({staff}, {line}, marks, test::eMarksHeld::kOnEveryStaff)) << marks;
    }
    // What the score of each staff alone plays, the staffs' notes together.
    std::vector<std::string> AloneNotes(const std::vector<test::sStaffLine> &lines, const char *marks) {
        std::vector<std::string> all;
        for (const test::sStaffLine &line : lines) {
            BuildAlone(line, marks);
            const std::vector<std::string> notes = SortedNotes(*root);
            all.insert(all.end(), notes.begin(), notes.end());
        }
        std::sort(all.begin(), all.end());
        return all;
    }
    // A system of the staffs with the marks held as asked.
    std::vector<StaffObject *> BuildSystem(const std::vector<test::sStaffLine> &lines, const char *marks,
                                           test::eMarksHeld held) {
        root = std::make_unique<ScoreObject>(window.get());
        root->SetPlayRepeats(1);
        test::cSystemMarksWriter writer(*root);
        std::vector<StaffObject *> staffs = writer.System(lines);
        EXPECT_TRUE(writer.Write(staffs, lines, marks, held)) << marks;
        return staffs;
    }
};

TEST_F(SystemRepeatsTest, EveryStaffOfASystemPlaysTheMeasuresInTheOrderOfTheMarks) {
    const std::u16string folder = test::MakeTempFolder("system_repeats");
    for (size_t count : {size_t(2), size_t(3)}) {
        const std::vector<test::sStaffLine> lines = test::StaffLines(count);
        for (const test::sMarksCase &c : test::MarksCases()) {
            const std::vector<std::string> alone = AloneNotes(lines, c.line);
            std::vector<std::string> aloneTracks;
            for (const test::sStaffLine &line : lines) {
                BuildAlone(line, c.line);
                const std::vector<std::string> tracks = FileTracks(folder, *root);
                ASSERT_EQ(tracks.size(), 2u);
                aloneTracks.push_back(tracks[1]);
            }
            const std::string marks = c.line;
            const size_t measures = size_t(std::count(marks.begin(), marks.end(), 'M'));
            // Four beats a measure, one of them a rest and two of them tied.
            const size_t written = count * measures * 2;
            for (test::eMarksHeld held : {test::eMarksHeld::kOnTheSystem, test::eMarksHeld::kOnTheTopStaff,
                                          test::eMarksHeld::kOnEveryStaff}) {
                SCOPED_TRACE(std::to_string(count) + " staffs, " + c.name + ", " + test::MarksHeldName(held));
                BuildSystem(lines, c.line, held);
                // Every staff has a tie in each measure, and the marks
                // make more measures sound than are written.
                EXPECT_EQ(CountOfClass(*root, cTieBeg::kClassId), int(count * measures));
                EXPECT_GT(alone.size(), written);
                EXPECT_EQ(SortedNotes(*root), alone);
                EXPECT_EQ(SortedCsvNotes(*root), alone);
                // The file: each staff's part has a track of its own, whose
                // notes are those of the staff alone.
                const std::vector<std::string> tracks = FileTracks(folder, *root);
                ASSERT_EQ(tracks.size(), count + 1);
                for (size_t i = 0; i < count; ++i) EXPECT_EQ(tracks[i + 1], aloneTracks[i]) << "staff " << i;
            }
        }
    }
    test::RemoveTree(folder);
}

// A hidden staff plays nothing; the others play as before.
TEST_F(SystemRepeatsTest, AHiddenStaffOfASystemLeavesTheOthersPlayingInOrder) {
    const std::vector<test::sStaffLine> lines = test::StaffLines(3);
    for (const test::sMarksCase &c : test::MarksCases()) {
        for (int hidden : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + ", staff " + std::to_string(hidden) + " hidden");
            std::vector<test::sStaffLine> shown = lines;
            shown.erase(shown.begin() + hidden);
            const std::vector<std::string> alone = AloneNotes(shown, c.line);
            BuildSystem(lines, c.line, test::eMarksHeld::kOnTheSystem);
            for (int i = 0; i < gStaffTemplates->Count(); ++i) gStaffTemplates->At(i)->visible = i == hidden ? 0 : 1;
            EXPECT_EQ(SortedNotes(*root), alone);
            for (int i = 0; i < gStaffTemplates->Count(); ++i) gStaffTemplates->At(i)->visible = 1;
        }
    }
}

// What the score plays as the player, the CSV list and the MIDI file hear
// it: the notes, the tempi with their times and the player's cursor marks;
// the list's rows; each track's note events.
struct sPlayedEverywhere {
    std::vector<std::string> notes, tempi, marks, rows, tracks;
};

sPlayedEverywhere PlayedEverywhere(ScoreObject &score, const std::u16string &folder) {
    sPlayedEverywhere played;
    test::cRecordingMusicTrack player;
    cMusicBase::ExportMidi(&score, &player, nullptr, nullptr);
    played.notes = player.Notes();
    for (size_t i = 0, t = 0; i < player.events.size(); ++i) {
        const std::string &e = player.events[i];
        if (e.rfind("tempo ", 0) == 0 && t < player.tempoTimes.size())
            played.tempi.push_back(e + " @" + std::to_string(player.tempoTimes[t++]));
        if (e.rfind("mark ", 0) == 0) played.marks.push_back(e);
    }
    std::ostringstream out;
    {
        cMusicTrackCsv list(&out, 480, 1024, nullptr);
        cMusicBase::ExportMidi(&score, &list, nullptr, nullptr);
    }
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) played.rows.push_back(line);
    played.tracks = FileTracks(folder, score);
    return played;
}

// `a` and `b` together, sorted.
std::vector<std::string> Together(std::vector<std::string> a, const std::vector<std::string> &b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// A hidden part walks silently: its notes sound nowhere, its tempo marks
// still set the pace, and its music takes its time as when it was shown, so
// every system after it starts where it did.  Whether the hidden part holds
// a system's longest music or not, whatever kind of part it is, every other
// part plays as before in the player, the CSV list and the file, the
// player's cursor goes as before, and the part shown alone plays what it
// played among the others.
TEST_F(RepeatsTest, AHiddenPartFallsSilentWhileEveryOtherPlaysAsWhenItWasShown) {
    enum : int { kPiano = 0, kInstrument = 1, kDrums = 2 };
    // The staffs of every system, by part: the piano's two, a one-staff
    // instrument, the drums.
    const int kPartOfStaff[] = {kPiano, kPiano, kInstrument, kDrums};
    const struct {
        const char *name;
        int hidden;
        bool holdsTheLongest;
    } kCases[] = {
        {"the piano hidden, holding the first system's longest music", kPiano, true},
        {"the piano hidden, its music shorter than the others'", kPiano, false},
        {"the instrument hidden, holding the longest music", kInstrument, true},
        {"the instrument hidden, its music shorter", kInstrument, false},
        {"the drums hidden, holding the longest music", kDrums, true},
        {"the drums hidden, their music shorter", kDrums, false},
    };
    const std::u16string folder = test::MakeTempFolder("hidden_part_walk");
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        root = std::make_unique<ScoreObject>(window.get());
        root->SetPlayRepeats(1);
        cStaffBase::MakeDefaultTemplates();
        // Three systems: in the first the hidden part's music is the
        // longest or the shortest, the second repeats, the third is short.
        for (int32_t system = 0; system < 3; ++system) {
            auto *brace = new cMObjBrace;
            brace->SetPosition(0, 100 + 400 * system);
            ASSERT_TRUE(root->Adopt(std::unique_ptr<cMObjBrace>(brace)));
            std::vector<StaffObject *> staffs;
            while (true) {
                staffs.clear();
                for (uint16_t i = 0; i < brace->GetChildCount(); ++i)
                    if (auto *s = dynamic_cast<StaffObject *>(brace->GetChild(i))) staffs.push_back(s);
                if (staffs.size() >= std::size(kPartOfStaff)) break;
                auto *staff = new StaffObject;
                staff->SetPosition(0, staffs.back()->GetY() + 70);
                ASSERT_TRUE(brace->Adopt(std::unique_ptr<StaffObject>(staff)));
            }
            for (size_t k = 0; k < staffs.size(); ++k) {
                const int part = kPartOfStaff[k];
                staffs[k]->SetTemplateIndex(uint16_t(part));
                const bool longer = (part == c.hidden) == c.holdsTheLongest;
                const char *line = system == 1   ? "|: E F :|"
                                   : system == 2 ? "G"
                                   : longer      ? (k == 1 ? "C D E F" : "C D E F G")
                                                 : "C D";
                WriteOn(staffs[k], line);
            }
            // The hidden part's first staff sets a new tempo in the second
            // system.
            if (system == 1) {
                size_t first = 0;
                while (kPartOfStaff[first] != c.hidden) ++first;
                auto *mark = dynamic_cast<MMSym *>(PutOn(staffs[first], MMSym::kClassId, 115, staffs[first]->GetY() - 12));
                ASSERT_NE(mark, nullptr);
                mark->SetTempo(90, MMSym::kDefaultUnit);
            }
        }
        // The staffs made named parts of their own; the three parts are
        // named apart, so that each has a track of its own in the file.
        ASSERT_GE(gStaffTemplates->Count(), 3);
        gStaffTemplates->At(kPiano)->name = u"Piano";
        gStaffTemplates->At(kInstrument)->name = u"Flute";
        gStaffTemplates->At(kInstrument)->channel = 1;
        gStaffTemplates->At(kDrums)->name = u"Drums";
        gStaffTemplates->At(kDrums)->percussionSet = cPercussionSetup::AddDrumSet();
        gStaffTemplates->At(kDrums)->channel = 9;
        auto showOnly = [](std::initializer_list<int> shown) {
            for (int i = 0; i < gStaffTemplates->Count(); ++i)
                gStaffTemplates->At(i)->visible = std::find(shown.begin(), shown.end(), i) != shown.end() ? 1 : 0;
        };
        showOnly({kPiano, kInstrument, kDrums});
        const sPlayedEverywhere shown = PlayedEverywhere(*root, folder);
        ASSERT_EQ(shown.tracks.size(), 4u) << "the score header and a track a part";
        ASSERT_GE(shown.tempi.size(), 2u) << "the score's tempo and the mark's, played again by the repeat";
        std::vector<int> others;
        for (int part : {kPiano, kInstrument, kDrums})
            if (part != c.hidden) others.push_back(part);
        showOnly({others[0], others[1]});
        const sPlayedEverywhere heard = PlayedEverywhere(*root, folder);
        showOnly({c.hidden});
        const sPlayedEverywhere alone = PlayedEverywhere(*root, folder);
        showOnly({kPiano, kInstrument, kDrums});
        ASSERT_FALSE(alone.notes.empty()) << "the hidden part plays when shown";
        EXPECT_EQ(Sorted(shown.notes), Together(heard.notes, alone.notes));
        EXPECT_EQ(heard.tempi, shown.tempi);
        // The player's cursor: each system marked where it starts as
        // before; a hidden staff's own marks (where its repeat starts
        // again) are not shown.
        std::vector<std::string> systemMarks, heardSystemMarks;
        for (uint16_t i = 0; i < root->GetChildCount(); ++i) {
            const std::string tag = "mark " + std::to_string(TagOfSymbol(root->GetChild(i))) + " ";
            for (const std::string &m : shown.marks)
                if (m.rfind(tag, 0) == 0) systemMarks.push_back(m);
            for (const std::string &m : heard.marks)
                if (m.rfind(tag, 0) == 0) heardSystemMarks.push_back(m);
        }
        ASSERT_FALSE(systemMarks.empty());
        EXPECT_EQ(heardSystemMarks, systemMarks);
        const std::vector<std::string> allShown = Sorted(shown.marks), allHeard = Sorted(heard.marks);
        EXPECT_TRUE(std::includes(allShown.begin(), allShown.end(), allHeard.begin(), allHeard.end()));
        EXPECT_EQ(Sorted(shown.rows), Together(heard.rows, alone.rows));
        // The file: the hidden part has no track; the others keep theirs.
        std::vector<std::string> kept = shown.tracks;
        kept.erase(kept.begin() + 1 + c.hidden);
        EXPECT_EQ(heard.tracks, kept);
    }
    test::RemoveTree(folder);
}

// ---- The ending tool ---------------------------------------------------------------------

// The ending tool clicked on a bar line inside a staff places the ending on
// that bar line, as a click just above the staff does: on a staff alone
// and on each staff of a system, wherever the system keeps its bar lines,
// the bar line selected or not.  The click moves no bar line and leaves no
// note for the status bar.
TEST_F(SystemRepeatsTest, TheEndingToolClickedOnABarLinePlacesTheEndingThere) {
    const struct {
        const char *name;
        size_t staffs;
        test::eMarksHeld held;
    } cases[] = {
        {"one staff", 1, test::eMarksHeld::kOnEveryStaff},
        {"a system keeping its bar lines", 2, test::eMarksHeld::kOnTheSystem},
        {"a system with bar lines on its top staff", 2, test::eMarksHeld::kOnTheTopStaff},
        {"a system with bar lines on every staff", 3, test::eMarksHeld::kOnEveryStaff},
    };
    for (const auto &c : cases) {
        // Bar lines a staff keeps are drawn on that staff.
        const size_t clickable = c.held == test::eMarksHeld::kOnTheTopStaff ? 1 : c.staffs;
        for (size_t clicked = 0; clicked < clickable; ++clicked) {
            for (bool selected : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + ", staff " + std::to_string(clicked) +
                             (selected ? ", bar line selected" : ""));
                const std::vector<test::sStaffLine> lines = test::StaffLines(std::max<size_t>(c.staffs, 2));
                root = std::make_unique<ScoreObject>(window.get());
                test::cSystemMarksWriter writer(*root);
                std::vector<StaffObject *> staffs;
                if (c.staffs == 1)
                    staffs = {writer.Staff(lines[0])};
                else
                    staffs = writer.System({lines.begin(), lines.begin() + long(c.staffs)});
                ASSERT_EQ(staffs.size(), c.staffs);
                ASSERT_TRUE(writer.Write(staffs, {lines.begin(), lines.begin() + long(c.staffs)}, "M | M | M |", c.held));
                // The bar line after the second measure, where the click
                // goes: the system's, or the clicked staff's own, or the
                // top staff's.
                cPObjOwnBase *holder = staffs[c.held == test::eMarksHeld::kOnEveryStaff ? clicked : 0];
                if (c.held == test::eMarksHeld::kOnTheSystem) holder = staffs[0]->FindOwner(0, 0);
                ASSERT_EQ(holder->CountOfKind(0, kTypeBar), 3);
                auto *bar = dynamic_cast<cPObjOwnBase *>(holder->NthChildOfKind(1, 0, kTypeBar));
                ASSERT_NE(bar, nullptr);
                const int32_t barX = bar->GetX();
                StaffObject *staff = staffs[clicked];
                const int32_t middle = staff->GetY() + 2 * staff->LineSpacing();
                ASSERT_NE(bar->HitTest(barX, middle), 0) << "the click is on the bar line";
                if (selected) EditSession().selected = bar;

                window->SetStatusNote(nullptr);
                window->StoreMousePos(barX, middle);
                root->OnMouseDown(EditSession(), RepeatEnding12::kClassId, barX, middle);
                root->OnMouseUp(EditSession());
                EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
                EXPECT_EQ(CountOfClass(*bar, RepeatEnding12::kClassId), 1);
                EXPECT_EQ(CountOfClass(*root, RepeatEnding12::kClassId), 1);
                EXPECT_EQ(bar->GetX(), barX);
                EXPECT_EQ(window->GetStatusNote(), u"");
            }
        }
    }
}

// Where no ending can stand (a staff without bar lines, or no staff at
// all), the tool places nothing and leaves the note the status bar shows.
TEST_F(SystemRepeatsTest, TheEndingToolWhereNoEndingCanStandSaysSo) {
    test::cSystemMarksWriter writer(*root);
    StaffObject *staff = writer.Staff(test::StaffLines(2)[0]);
    ASSERT_TRUE(writer.Write({staff}, {test::StaffLines(2)[0]}, "M M", test::eMarksHeld::kOnEveryStaff));
    ASSERT_EQ(staff->CountOfKind(0, kTypeBar), 0);
    const int32_t middle = staff->GetY() + 2 * staff->LineSpacing();
    for (const int32_t py : {middle, staff->GetY() - 10}) {
        SCOPED_TRACE(py);
        window->SetStatusNote(nullptr);
        window->StoreMousePos(staff->GetContentLeft() + 50, py);
        root->OnMouseDown(EditSession(), RepeatEnding12::kClassId, staff->GetContentLeft() + 50, py);
        root->OnMouseUp(EditSession());
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
        EXPECT_EQ(CountOfClass(*root, RepeatEnding12::kClassId), 0);
        EXPECT_EQ(window->GetStatusNote(), u"An ending goes on a bar line of a staff");
    }
}

// ---- Ending brackets ----------------------------------------------------------------------

// The bracket a bar line holds after numbering; null without one.
RepeatDrawEnding *DrawnOn(cPObjPoint *bar) {
    auto *owner = dynamic_cast<cPObjOwnBase *>(bar);
    return owner ? dynamic_cast<RepeatDrawEnding *>(owner->FirstChildOfKind(RepeatDrawEnding::kClassId, 0)) : nullptr;
}

// |: A | 1. B :| C | D: the mark on the bar line after A opens the first
// ending, closed at the right repeat, and the measure after it is the
// second ending.
class EndingsTest : public RepeatsTest {
protected:
    void SetUp() override {
        RepeatsTest::SetUp();
        staff = Write("|: A | 1. B :| C | D");
        ASSERT_EQ(made.size(), 9u);
        mark = dynamic_cast<RepeatEnding12 *>(made[3]);
        ASSERT_NE(mark, nullptr);
        ASSERT_EQ(mark->FindOwner(0, 0), made[2]);
    }
    void Renumber() {
        ASSERT_NE(gDocumentFlags & kDocumentBarsChanged, 0u);
        root->UpdateBarNumbers();
    }

    StaffObject *staff = nullptr;
    RepeatEnding12 *mark = nullptr;
};

TEST_F(EndingsTest, NumberingLaysOutTheFirstAndSecondEnding) {
    Renumber();
    const int32_t b1 = made[2]->GetX(), right = made[5]->GetX(), b2 = made[7]->GetX();
    EXPECT_EQ(mark->GetKind(), kEndingMark);
    EXPECT_EQ(mark->GetX(), b1);
    EXPECT_EQ(mark->GetSizeWidth(), 1);
    const int32_t h = mark->GetSizeHeight();
    EXPECT_GT(h, 3);

    EXPECT_EQ(DrawnOn(made[0]), nullptr);
    EXPECT_EQ(DrawnOn(made[2]), nullptr);
    RepeatDrawEnding *first = DrawnOn(made[5]);
    RepeatDrawEnding *second = DrawnOn(made[7]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetKind(), kEndingFirstOnly);
    EXPECT_EQ(second->GetKind(), kEndingSecond);
    for (RepeatDrawEnding *drawn : {first, second}) {
        EXPECT_EQ(drawn->GetPartner(), mark);
        EXPECT_EQ(drawn->GetY(), mark->GetY());
        EXPECT_EQ(drawn->GetSizeHeight(), h);
        EXPECT_EQ(drawn->GetEditTarget(), mark);
    }
    EXPECT_EQ(first->GetX(), b1);
    EXPECT_EQ(first->GetSizeWidth(), right - b1 + 1);
    EXPECT_EQ(second->GetX(), right);
    EXPECT_EQ(second->GetSizeWidth(), b2 - right + 1);

    // Numbering again keeps one bracket per measure.
    gDocumentFlags |= kDocumentBarsChanged;
    Renumber();
    EXPECT_EQ(DrawnOn(made[5]), first);
    EXPECT_EQ(DrawnOn(made[7]), second);
    // Without the mark the brackets go at the next numbering.
    delete mark->Detach(0);
    Renumber();
    EXPECT_EQ(DrawnOn(made[5]), nullptr);
    EXPECT_EQ(DrawnOn(made[7]), nullptr);
}

// A score window that counts the glyphs it is asked to measure.
class cGlyphCountingWindow : public test::cTestScoreWindow {
public:
    cRectangl *GetGlyphBox(char16_t c, uint16_t font) override {
        ++measured;
        return cTestScoreWindow::GetGlyphBox(c, font);
    }
    int measured = 0;
};

class MeasuredEndingsTest : public RepeatsTest {
protected:
    std::unique_ptr<test::cTestScoreWindow> MakeWindow() override {
        auto made = std::make_unique<cGlyphCountingWindow>();
        counting = made.get();
        return made;
    }
    cGlyphCountingWindow *counting = nullptr;
};

// An ending's bracket is as high as its number, which is measured on the
// window; numbering the bars lays out every bar line, and on some systems
// each measurement costs a trip to the display.  Only the bar lines that
// carry an ending measure it: the mark's and the brackets'.
TEST_F(MeasuredEndingsTest, NumberingTheBarsMeasuresTheEndingNumberOnlyWhereThereIsAnEnding) {
    const struct {
        const char *line;
        int most;
    } cases[] = {
        {"A | B | C | D |", 0},
        {"|: A B :| C | D :|: E |", 0},
        {"|: A | 1. B :| C | D", 3},
    };
    int32_t top = 40;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        Write(c.line, top);
        top += 200;
        ASSERT_NE(counting, nullptr);
        counting->measured = 0;
        gDocumentFlags |= kDocumentBarsChanged;
        root->UpdateBarNumbers();
        EXPECT_LE(counting->measured, c.most);
        if (c.most > 0) {
            EXPECT_GT(counting->measured, 0);
        }
    }
}

// Kinds along a sequence of several measures, with and without a repeat
// closing it.
TEST_F(RepeatsTest, ALongerFirstEndingIsOpenedContinuedAndClosed) {
    Write("|: A | 1. B | C | D :| E | F");
    ASSERT_EQ(made.size(), 13u);
    root->UpdateBarNumbers();
    const int kinds[] = {DrawnOn(made[5]) ? DrawnOn(made[5])->GetKind() : -1,
                         DrawnOn(made[7]) ? DrawnOn(made[7])->GetKind() : -1,
                         DrawnOn(made[9]) ? DrawnOn(made[9])->GetKind() : -1,
                         DrawnOn(made[11]) ? DrawnOn(made[11])->GetKind() : -1};
    EXPECT_EQ(std::vector<int>(std::begin(kinds), std::end(kinds)),
              (std::vector<int>{kEndingFirstOpen, kEndingFirstMiddle, kEndingFirstLast, kEndingSecond}));
}

// Moving the mark, or any bracket of its sequence, moves every bracket
// after the next numbering; sideways nothing moves.
TEST_F(EndingsTest, MovingTheMarkUpMovesItsWholeSequence) {
    Renumber();
    const int32_t y = mark->GetY(), x = mark->GetX();
    mark->MoveBy(7, -10);
    EXPECT_EQ(mark->GetX(), x);
    Renumber();
    EXPECT_EQ(mark->GetY(), y - 10);
    EXPECT_EQ(DrawnOn(made[5])->GetY(), y - 10);
    EXPECT_EQ(DrawnOn(made[7])->GetY(), y - 10);

    DrawnOn(made[7])->MoveBy(0, 4);
    EXPECT_EQ(mark->GetY(), y - 6);
    Renumber();
    EXPECT_EQ(DrawnOn(made[5])->GetY(), y - 6);
}

// Every ending symbol the staff's bar lines hold, by its bar line: what
// the numbering lays out.
std::string EndingsOf(cPObjOwnBase &staff) {
    std::string out;
    for (uint16_t i = 0; i < staff.GetChildSlots(); ++i) {
        auto *bar = dynamic_cast<BaseBar *>(staff.GetChild(i));
        if (!bar) continue;
        for (uint16_t j = 0; j < bar->GetChildSlots(); ++j) {
            auto *ending = dynamic_cast<RepeatEnding12 *>(bar->GetChild(j));
            if (!ending) continue;
            out += "bar at " + std::to_string(bar->GetX()) + ": " + test::Narrow(ending->GetTypeName()) + " kind " +
                   std::to_string(ending->GetKind()) + " @ " + std::to_string(ending->GetX()) + "," +
                   std::to_string(ending->GetY()) + " size " + std::to_string(ending->GetSizeWidth()) + "," +
                   std::to_string(ending->GetSizeHeight()) + "\n";
        }
    }
    return out;
}

// An edit of the marks, the brackets or the bar lines under them, taken
// back with Ctrl+Z: the endings stand as they stood before it, as opening
// the saved score would lay them out.  (Deleting the mark took its brackets
// away at the next numbering; the undo gave the mark back, but nothing
// numbered the bars again, and the score was saved without its brackets.
// A bracket dragged moves its mark with it, and the undo put back the
// bracket alone: the next numbering laid it out again by the moved mark.)
TEST_F(EndingsTest, AnEditUndoneGivesTheEndingsBack) {
    ASSERT_NE(EditSession().undo, nullptr);
    auto deleteIt = [this](cPObjPoint *p) {
        EditSession().selected = EditSession().focus = p;
        root->DeleteFocused();
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
    };
    // A press in Move mode on the point, a drag by (dx, dy) and the release.
    auto dragBy = [this](cPObjPoint *p, int32_t px, int32_t py, int32_t dx, int32_t dy) {
        EditSession().editMode = kEditMove;
        window->StoreMousePos(px, py);
        cPObjPoint *taken = root->OnMouseDown(EditSession(), 0, px, py);
        EXPECT_EQ(taken ? taken->GetEditTarget() : nullptr, p->GetEditTarget()) << "the press took another symbol";
        for (int32_t step = 1; step <= 4; ++step) {
            window->StoreMousePos(px + dx * step / 4, py + dy * step / 4);
            root->OnMouseMove(EditSession(), px + dx * step / 4, py + dy * step / 4);
        }
        root->OnMouseUp(EditSession());
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
    };
    auto above = [](cPObjPoint *p) { return p->GetY() + 2; };
    const struct {
        const char *name;
        bool movesThem;  // the edit itself lays the endings out anew
        std::function<void()> edit;
    } cases[] = {
        {"the mark deleted", true, [&] { deleteIt(mark); }},
        {"the first ending's bracket deleted", true, [&] { deleteIt(DrawnOn(made[5])); }},
        {"the second ending's bracket deleted", true, [&] { deleteIt(DrawnOn(made[7])); }},
        {"the mark's bar line deleted", true, [&] { deleteIt(made[2]); }},
        {"the right repeat under the first bracket deleted", true, [&] { deleteIt(made[5]); }},
        {"the bar line under the second bracket deleted", true, [&] { deleteIt(made[7]); }},
        {"the left repeat before the endings deleted", false, [&] { deleteIt(made[0]); }},
        {"the mark dragged up", true, [&] { dragBy(mark, mark->GetX(), above(mark), 0, -12); }},
        {"the first ending's bracket dragged up", true,
         [&] { dragBy(DrawnOn(made[5]), DrawnOn(made[5])->GetX() + 20, above(mark), 0, -12); }},
        {"the second ending's bracket dragged up", true,
         [&] { dragBy(DrawnOn(made[7]), DrawnOn(made[7])->GetX() + 20, above(mark), 0, -6); }},
        {"the right repeat dragged right", true,
         [&] { dragBy(made[5], made[5]->GetX(), staff->GetY() + staff->LineSpacing(), 9, 0); }},
        {"an ending placed on the last bar line", true,
         [&] {
             const int32_t middle = staff->GetY() + 2 * staff->LineSpacing();
             window->StoreMousePos(made[7]->GetX(), middle);
             root->OnMouseDown(EditSession(), RepeatEnding12::kClassId, made[7]->GetX(), middle);
             root->OnMouseUp(EditSession());
             EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A score of its own for each edit.
        root->Clear(0);
        made.clear();
        staff = Write("|: A | 1. B :| C | D");
        mark = dynamic_cast<RepeatEnding12 *>(made[3]);
        ASSERT_NE(mark, nullptr);
        gDocumentFlags |= kDocumentBarsChanged;
        root->UpdateBarNumbers();
        gDocumentFlags &= ~kDocumentBarsChanged;
        const std::string before = EndingsOf(*staff);
        ASSERT_NE(DrawnOn(made[5]), nullptr);
        ASSERT_NE(DrawnOn(made[7]), nullptr);
        EditSession().undo->Clear();
        c.edit();
        if (c.movesThem) {
            EXPECT_NE(EndingsOf(*staff), before) << "the edit changed no ending";
        }
        ASSERT_GT(EditSession().undo->GetRecordCount(), 0);
        while (EditSession().undo->GetRecordCount() > 0) root->OnDocumentKey(EditSession(), kKeyUndo);
        EXPECT_EQ(EndingsOf(*staff), before);
    }
    EditSession().editMode = 0;
}

// The record of an ending: the line object's, then the kind; a record that
// claims less than its fields is refused, and a drawn bracket's text line
// names no partner a reader could take.
TEST_F(RepeatsTest, AnEndingRecordKeepsItsKindAndRefusesOneTooShortForIt) {
    gFileVersion = 0x020C0500;  // a file of this program's time
    RepeatEnding12 mark(kEndingFirstLast);
    mark.SetPosition(120, 20);
    mark.SetSize(1, 12);
    cMemoryBinaryFile out(u"ending", "", cMemoryBinaryFile::kWrite);
    cPObjBase::sCmdFileSave save(&out);
    ASSERT_EQ(mark.SaveBinary(&save), 0);
    const std::string bytes = out.Bytes();
    ASSERT_EQ(bytes.size(), size_t(mark.DataSize()));

    cMemoryBinaryFile file(u"ending", bytes);
    RepeatEnding12 read;
    ASSERT_EQ(read.LoadBinary(&file, uint16_t(bytes.size())), 0);
    EXPECT_EQ(read.GetKind(), kEndingFirstLast);
    EXPECT_EQ(read.GetX(), 120);
    EXPECT_EQ(read.GetSizeHeight(), 12);

    cMemoryBinaryFile shortFile(u"short", bytes + "\x01\x02\x03\x04");
    RepeatEnding12 other;
    EXPECT_LT(other.LoadBinary(&shortFile, uint16_t(bytes.size() - 4)), 0);
    EXPECT_EQ(other.GetKind(), kEndingNone);
}

#if !defined(_WIN32)
TEST_F(EndingsTest, BracketsDrawTheirNumbersAndLines) {
    Renumber();
    const int32_t b1 = made[2]->GetX(), right = made[5]->GetX(), b2 = made[7]->GetX();
    const int32_t y = mark->GetY(), h = mark->GetSizeHeight();
    const struct {
        cPObjPoint *drawn;
        std::u16string text;
        std::vector<std::vector<int32_t>> args;
    } cases[] = {
        {mark, u"", {}},
        {DrawnOn(made[5]),
         u"1.",
         {{b1 + 3, y + h - 1}, {b1, y, b1, y + h - 1}, {b1, y, right - 2, y}, {right - 2, y, right - 2, y + h - 1}}},
        {DrawnOn(made[7]), u"2.", {{right + 6, y + h - 1}, {right + 3, y, right + 3, y + h - 1}, {right + 3, y, b2 - 3, y}}},
    };
    for (const auto &c : cases) {
        ASSERT_NE(c.drawn, nullptr);
        window->MoveTo(11, 12);
        window->ClearRecords();
        c.drawn->Draw();
        std::vector<std::vector<int32_t>> args;
        std::u16string text;
        for (const sDrawRecord &r : window->Records()) {
            if (r.op == "DrawChars") {
                text += r.text;
                args.push_back({r.args[0], r.args[1]});
            } else if (r.op == "DrawLine") {
                args.push_back(r.args);
            }
        }
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(args, c.args);
        // The pen is where it was.
        EXPECT_EQ(window->GetPenX(), 11);
        EXPECT_EQ(window->GetPenY(), 12);
    }
}

// A mark dropped on the staff's top line, over endings whose notes reach
// above the staff: each bracket and its number stand above the staff and
// above the notes, and the number leaves what lies behind it drawn.
TEST_F(EndingsTest, BracketsAndNumbersStandAboveTheStaffAndTheNotes) {
    const int32_t top = staff->GetY();
    // A high note with its stem up in each ending, beside B and C.
    std::vector<cPObjPoint *> notes{made[1], made[4], made[6], made[8]};
    notes.push_back(PutOn(staff, Note14Up::kClassId, made[4]->GetX() + 12, top - 9));
    notes.push_back(PutOn(staff, Note14Up::kClassId, made[6]->GetX() + 12, top - 6));
    for (const int32_t markY : {top + 1, top - 4, top - 60}) {
        SCOPED_TRACE(markY);
        mark->SetY(markY);
        gDocumentFlags |= kDocumentBarsChanged;
        Renumber();
        for (cPObjPoint *bar : {made[5], made[7]}) {
            RepeatDrawEnding *drawn = DrawnOn(bar);
            ASSERT_NE(drawn, nullptr);
            window->ClearRecords();
            drawn->Draw();
            int32_t labels = 0;
            for (const sDrawRecord &r : window->Records()) {
                // The lowest y the primitive reaches, across x0..x1.
                int32_t lowest = 0, x0 = 0, x1 = 0;
                if (r.op == "DrawChars") {
                    ++labels;
                    EXPECT_EQ(r.backgroundMode, 2) << "an opaque number blanks out what lies behind it";
                    // The text's box: its baseline at y, its cell above.
                    const int32_t w = window->GetTextWidth(r.text.c_str(), r.font);
                    const int32_t h = window->GetTextHeight(r.text.c_str(), r.font);
                    const cRectangl label(r.args[0], r.args[1] - h, w, h);
                    for (cPObjPoint *note : notes) {
                        const cRectangl box = *note->GetBounds();
                        const bool apart = label.Bottom() < box.Top() || box.Bottom() < label.Top() ||
                                           label.Right() < box.Left() || box.Right() < label.Left();
                        EXPECT_TRUE(apart) << "the number meets the note at " << note->GetX();
                    }
                    lowest = label.Bottom();
                    x0 = label.Left();
                    x1 = label.Right();
                } else if (r.op == "DrawLine") {
                    lowest = std::max(r.args[1], r.args[3]);
                    x0 = std::min(r.args[0], r.args[2]);
                    x1 = std::max(r.args[0], r.args[2]);
                } else {
                    continue;
                }
                EXPECT_LT(lowest, top) << r.op << " reaches the staff";
                for (cPObjPoint *note : notes) {
                    const cRectangl box = *note->GetBounds();
                    if (box.Right() < x0 || x1 < box.Left()) continue;
                    EXPECT_LT(lowest, box.Top()) << r.op << " reaches the note at " << note->GetX();
                }
            }
            EXPECT_EQ(labels, 1);
        }
    }
    // A mark placed high keeps its brackets where it put them.
    EXPECT_EQ(DrawnOn(made[5])->GetY(), top - 60);
}

// A Fine (or another mark) on a bar line of the second ending, at the
// ending's end, inside it or at its start, high or low over the staff: the
// bracket's lines and number pass above it, never through it.
TEST_F(EndingsTest, AMarkOnABarLineOfTheSecondEndingIsNotCrossedByItsBracket) {
    const int32_t top = staff->GetY();
    const struct {
        const char *where;
        int16_t classId;
        int barIndex;  // in made: 5 the second ending's start, 7 its end
        int32_t above;  // units above the staff's top line
    } cases[] = {{"Fine at the end", TextFine::kClassId, 7, 20},   {"Fine at the end, low", TextFine::kClassId, 7, 8},
                 {"Fine at the start", TextFine::kClassId, 5, 20}, {"DC al Fine at the end", TextDCFine::kClassId, 7, 14},
                 {"Coda at the end", Coda::kClassId, 7, 12}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        mark->SetY(top - 4);
        cPObjPoint *sign = PutOn(staff, c.classId, made[size_t(c.barIndex)]->GetX(), top - c.above);
        ASSERT_NE(sign, nullptr);
        gDocumentFlags |= kDocumentBarsChanged;
        Renumber();
        RepeatDrawEnding *drawn = DrawnOn(made[7]);
        ASSERT_NE(drawn, nullptr);
        ASSERT_EQ(drawn->GetKind(), kEndingSecond);
        const cRectangl box = *sign->GetBounds();
        window->ClearRecords();
        drawn->Draw();
        int32_t lines = 0;
        for (const sDrawRecord &r : window->Records()) {
            if (r.op != "DrawLine") continue;
            ++lines;
            const cRectangl line(std::min(r.args[0], r.args[2]), std::min(r.args[1], r.args[3]),
                                 std::abs(r.args[2] - r.args[0]) + 1, std::abs(r.args[3] - r.args[1]) + 1);
            const bool apart = line.Bottom() < box.Top() || box.Bottom() < line.Top() || line.Right() < box.Left() ||
                               box.Right() < line.Left();
            EXPECT_TRUE(apart) << "a line from (" << r.args[0] << ", " << r.args[1] << ") to (" << r.args[2] << ", "
                               << r.args[3] << ") crosses the mark";
        }
        EXPECT_EQ(lines, 2);
        delete sign->Detach(0);
    }
}

// A bracket read from a file has no partner and draws nothing until the
// bars are numbered; the score numbers them when it loads a file.
TEST_F(EndingsTest, ABracketReadFromAFileIsDrawnOnlyAfterNumbering) {
    Renumber();
    const std::u16string folder = test::MakeTempFolder("repeats");
    const std::u16string path = folder + u"endings.pmr";
    ASSERT_EQ(cPObjPoint::SaveFile(root.get(), path.c_str(), nullptr), 0);
    made.clear();
    ASSERT_GE(root->PointWindowObject::LoadFile(path.c_str()), 0);
    auto *loaded = dynamic_cast<cPObjOwnBase *>(root->GetChild(0));
    ASSERT_NE(loaded, nullptr);
    RepeatDrawEnding *drawn = DrawnOn(loaded->FirstChildOfKind(BarRightRepeat::kClassId, 0));
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->GetKind(), kEndingFirstOnly);
    EXPECT_EQ(drawn->GetPartner(), nullptr);
    window->ClearRecords();
    drawn->Draw();
    EXPECT_TRUE(window->Records().empty());

    ASSERT_GE(root->LoadFile(path.c_str()), 0);
    loaded = dynamic_cast<cPObjOwnBase *>(root->GetChild(0));
    drawn = DrawnOn(loaded->FirstChildOfKind(BarRightRepeat::kClassId, 0));
    ASSERT_NE(drawn, nullptr);
    EXPECT_NE(drawn->GetPartner(), nullptr);
    window->ClearRecords();
    drawn->Draw();
    EXPECT_FALSE(window->Records().empty());
    test::RemoveTree(folder);
}
#endif

}  // namespace
