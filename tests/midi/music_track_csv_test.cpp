#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/file_io.h"
#include "midi/music_track_csv.h"
#include "tests/test_support.h"

namespace {

// A small reader of comma-separated text (RFC 4180: quoted fields may hold
// commas, quotes doubled, CR LF or LF line ends).  It refuses what is not
// well formed: a quote inside an unquoted field, text after a closing quote,
// an unterminated quote.
bool ParseCsv(const std::string &text, std::vector<std::vector<std::string>> &rows) {
    rows.clear();
    std::vector<std::string> row;
    std::string field;
    bool quoted = false, wasQuoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
                wasQuoted = true;
            } else {
                field += c;
            }
        } else if (c == '"') {
            if (!field.empty() || wasQuoted) return false;
            quoted = true;
        } else if (c == ',') {
            row.push_back(field);
            field.clear();
            wasQuoted = false;
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        } else if (c == '\n') {
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field.clear();
            wasQuoted = false;
        } else {
            if (wasQuoted) return false;
            field += c;
        }
    }
    if (quoted) return false;
    if (!field.empty() || !row.empty()) {
        row.push_back(field);
        rows.push_back(row);
    }
    return true;
}

TEST(CsvReader, RefusesWhatIsNotWellFormed) {
    std::vector<std::vector<std::string>> rows;
    EXPECT_TRUE(ParseCsv("a,\"b,c\",\"d\"\"e\"\r\n1,2,3\n", rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"a", "b,c", "d\"e"}));
    EXPECT_FALSE(ParseCsv("a,b\"c\n", rows));
    EXPECT_FALSE(ParseCsv("a,\"b\"c\n", rows));
    EXPECT_FALSE(ParseCsv("a,\"b\n", rows));
}

TEST(MusicTrackCsv, HeaderAndNoteLines) {
    std::ostringstream out;
    cMusicTrackCsv t(&out, 480, 64, nullptr);
    t.WriteHeader();
    EXPECT_EQ(t.PutNote(0, 0, 480), 1);
    t.PutNote(5, 480, 240);
    t.PutNote(-6, 720, 240);
    t.PutEndOfTrack();  // the walk's end: the lines held so far are written
    EXPECT_EQ(out.str(),
              "pitch: 0 = middle C; step: 5; quarter note ticks: 480\n"
              "channel,patch,pitch,Eq Tmp,start,duration,TimeTop,TimeBot,Key\n"
              "0,Acoustic grand piano,0,0,0,480,4,2,0\n"
              "0,Acoustic grand piano,5,2,480,240,4,2,0\n"
              "0,Acoustic grand piano,-6,-2,720,240,4,2,0\n");
}

TEST(MusicTrackCsv, WalkCallsOnlyChangeTheFieldsOfLaterLines) {
    std::ostringstream out;
    cMusicTrackCsv t(&out, 96, 64, nullptr);
    t.PutTempo(60);
    t.PutText(u"ignored");
    t.SetChannel(3);
    t.PutProgramChange(73, 0);
    t.PutTimeSignature(6, 8, 24, 8);
    t.PutKeySignature(-2, 0);
    t.PutNote(64, 96, 48);
    t.SetPatch(200);  // no programme name: an empty field
    t.PutNote(kNoPitch, 0, 48);  // no pitch: no line
    t.PutNote(0, 144, 48);
    t.PutEndOfTrack();
    EXPECT_EQ(out.str(), "3,Flute,64,22,96,48,6,8,-2\n3,,0,0,144,48,6,8,-2\n");
}

// A key sounds once at a time on a channel, as in the MIDI file and in
// Play, whatever order the walk gives the notes in: a note still sounding
// where another of its key starts ends there, and two starting together
// are one line, the longer.  The lines keep the order the notes came in.
TEST(MusicTrackCsv, ARepeatedKeyEndsTheEarlierNoteBeforeItSoundsAgain) {
    struct sNote {
        int32_t pitch;
        uint32_t start, duration;
        uint8_t channel;
    };
    struct sCase {
        const char *what;
        std::vector<sNote> notes;
        std::vector<std::string> lines;  // channel, pitch, start, duration
    };
    // Pitch 0 is middle C, 5 the D above, 1 C sharp and 4 D flat (one key).
    const sCase cases[] = {
        {"a grace note on a key the chord still sounds, written after the chord",
         {{0, 0, 960, 0}, {5, 0, 960, 0}, {0, 420, 60, 0}},
         {"0,0,0,420", "0,5,0,960", "0,0,420,60"}},
        {"a grace note written before the note it comes into",
         {{0, 420, 60, 0}, {0, 0, 960, 0}},
         {"0,0,420,60", "0,0,0,420"}},
        {"a chord note repeated, the longer second", {{0, 0, 240, 0}, {0, 0, 480, 0}}, {"0,0,0,480"}},
        {"a chord note repeated, the shorter second", {{0, 0, 480, 0}, {0, 0, 240, 0}}, {"0,0,0,480"}},
        {"a tied note over a note of its key on the part's other staff",
         {{0, 0, 960, 0}, {0, 480, 480, 0}},
         {"0,0,0,480", "0,0,480,480"}},
        {"a tied note ending where the next note of its key starts",
         {{0, 0, 960, 0}, {0, 960, 480, 0}},
         {"0,0,0,960", "0,0,960,480"}},
        {"one key spelt two ways", {{1, 0, 480, 0}, {4, 240, 480, 0}}, {"0,1,0,240", "0,4,240,480"}},
        {"two keys overlap freely", {{0, 0, 480, 0}, {5, 240, 480, 0}}, {"0,0,0,480", "0,5,240,480"}},
        {"two channels overlap freely", {{0, 0, 480, 0}, {0, 240, 480, 1}}, {"0,0,0,480", "1,0,240,480"}},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream out;
        cMusicTrackCsv t(&out, 480, 64, nullptr);
        for (const sNote &n : c.notes) {
            t.SetChannel(n.channel);
            EXPECT_EQ(t.PutNote(n.pitch, n.start, n.duration), 1);
        }
        t.PutEndOfTrack();
        std::vector<std::vector<std::string>> rows;
        ASSERT_TRUE(ParseCsv(out.str(), rows));
        std::vector<std::string> lines;
        for (const auto &row : rows) {
            ASSERT_EQ(row.size(), 9u);
            lines.push_back(row[0] + ',' + row[2] + ',' + row[4] + ',' + row[5]);
        }
        EXPECT_EQ(lines, c.lines);
    }
}

// The notes of one key end the same whatever order the walk gives them in:
// in time order, backwards, one staff and then the part's second staff
// over the same time, or from the middle on and then the start.
TEST(MusicTrackCsv, TheNotesOfAKeyEndTheSameInAnyOrder) {
    struct sNote {
        uint32_t start, duration;
    };
    // Overlapping notes of middle C, two of them starting together.
    const sNote notes[] = {{0, 960}, {240, 240}, {480, 960}, {480, 240}, {1200, 480}, {1920, 240}, {1800, 480}};
    // Start and duration of each line, by start: each note ends where the
    // next starts, the longer of the two at 480 is kept.
    const std::vector<std::string> expected = {"0,240", "240,240", "480,720", "1200,480", "1800,120", "1920,240"};
    const struct {
        const char *name;
        std::vector<size_t> order;
    } orders[] = {
        {"as listed", {0, 1, 2, 3, 4, 5, 6}},
        {"in time order", {0, 1, 3, 2, 4, 6, 5}},
        {"backwards", {6, 5, 4, 3, 2, 1, 0}},
        {"one staff, then the other over the same time", {0, 2, 4, 6, 1, 3, 5}},
        {"from the middle on, then the start", {4, 5, 6, 3, 2, 1, 0}},
    };
    for (const auto &order : orders) {
        SCOPED_TRACE(order.name);
        std::ostringstream out;
        cMusicTrackCsv t(&out, 480, 64, nullptr);
        for (size_t i : order.order) t.PutNote(0, notes[i].start, notes[i].duration);
        t.PutEndOfTrack();
        std::vector<std::vector<std::string>> rows;
        ASSERT_TRUE(ParseCsv(out.str(), rows));
        std::vector<std::pair<uint32_t, std::string>> lines;
        for (const auto &row : rows) {
            ASSERT_EQ(row.size(), 9u);
            lines.emplace_back(uint32_t(std::stoul(row[4])), row[4] + ',' + row[5]);
        }
        std::sort(lines.begin(), lines.end());
        std::vector<std::string> got;
        for (const auto &line : lines) got.push_back(line.second);
        EXPECT_EQ(got, expected);
    }
}

// Notes that start together (a chord, the voices of a staff, a chord on
// two channels) are listed in one order, by channel and from the lowest
// pitch up, whatever order the walk gives them in: the walk follows the
// order the score keeps them in, which a save and reopen may change.  Notes
// that start at other times keep the walk's order.
TEST(MusicTrackCsv, NotesStartingTogetherAreListedInOneOrder) {
    struct sNote {
        int32_t pitch;
        uint8_t channel;
    };
    // The notes the walk gives, a run of notes starting together at each
    // time, in the walk's order of times.
    struct sRun {
        uint32_t start;
        std::vector<sNote> notes;
    };
    struct sShape {
        const char *what;
        std::vector<sRun> runs;
        std::vector<std::string> lines;  // channel, pitch, start
    };
    const sShape shapes[] = {
        {"a triad", {{0, {{20, 0}, {0, 0}, {10, 0}}}}, {"0,0,0", "0,10,0", "0,20,0"}},
        {"a chord after a note", {{0, {{5, 0}}}, {480, {{15, 0}, {-5, 0}}}}, {"0,5,0", "0,-5,480", "0,15,480"}},
        {"chords one after another",
         {{0, {{10, 0}, {0, 0}}}, {480, {{25, 0}, {5, 0}, {15, 0}}}},
         {"0,0,0", "0,10,0", "0,5,480", "0,15,480", "0,25,480"}},
        {"a chord over two channels", {{0, {{10, 1}, {0, 1}, {20, 0}}}}, {"0,20,0", "1,0,0", "1,10,0"}},
        {"a second staff starting over at 0",
         {{0, {{10, 0}}}, {480, {{15, 0}}}, {0, {{-10, 1}, {-20, 1}}}},
         {"0,10,0", "0,15,480", "1,-20,0", "1,-10,0"}},
        {"a cluster of neighbouring keys", {{0, {{2, 0}, {1, 0}, {0, 0}}}}, {"0,0,0", "0,1,0", "0,2,0"}},
    };
    // Each run as written, reversed and turned by one.
    const struct {
        const char *name;
        std::function<void(std::vector<sNote> &)> apply;
    } orders[] = {
        {"as written", [](std::vector<sNote> &) {}},
        {"reversed", [](std::vector<sNote> &n) { std::reverse(n.begin(), n.end()); }},
        {"turned", [](std::vector<sNote> &n) { std::rotate(n.begin(), n.begin() + 1, n.end()); }},
    };
    for (const sShape &shape : shapes) {
        for (const auto &order : orders) {
            SCOPED_TRACE(std::string(shape.what) + ", " + order.name);
            std::ostringstream out;
            cMusicTrackCsv t(&out, 480, 64, nullptr);
            for (sRun run : shape.runs) {
                order.apply(run.notes);
                for (const sNote &n : run.notes) {
                    t.SetChannel(n.channel);
                    t.PutNote(n.pitch, run.start, 240);
                }
            }
            t.PutEndOfTrack();
            std::vector<std::vector<std::string>> rows;
            ASSERT_TRUE(ParseCsv(out.str(), rows));
            std::vector<std::string> lines;
            for (const auto &row : rows) lines.push_back(row[0] + ',' + row[2] + ',' + row[4]);
            EXPECT_EQ(lines, shape.lines);
        }
    }
}

// The lines of one walk come out at its end; a second walk starts with no
// key sounding.
TEST(MusicTrackCsv, EachWalkEndsItsOwnLines) {
    std::ostringstream out;
    cMusicTrackCsv t(&out, 480, 64, nullptr);
    t.PutNote(0, 0, 960);
    t.PutEndOfTrack(960);
    EXPECT_EQ(out.str(), "0,Acoustic grand piano,0,0,0,960,4,2,0\n");
    t.Reset();
    t.PutNote(0, 480, 480);
    t.Close();
    EXPECT_EQ(out.str(), "0,Acoustic grand piano,0,0,0,960,4,2,0\n0,Acoustic grand piano,0,0,480,480,4,2,0\n");
}

// Rows kept instead of text: the room made for a walk's lines stays theirs
// through the Reset its walk starts with, and a second walk's rows follow
// the first's.
TEST(MusicTrackCsv, KeptRowsStayInTheRoomMadeForThem) {
    std::vector<cMusicTrackCsv::sLine> rows;
    cMusicTrackCsv t(nullptr, 480, 64, nullptr);
    t.KeepRowsIn(&rows);
    t.ExpectNotes(1000);
    t.Reset();  // as the export walk starts
    t.PutNote(5, 480, 240);
    t.PutNote(0, 0, 480);
    t.PutEndOfTrack();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_GE(rows.capacity(), 1000u);
    EXPECT_EQ(rows[0].start, 480u);
    EXPECT_EQ(rows[0].pitch, 5);
    EXPECT_EQ(rows[1].duration, 480u);
    t.Reset();
    t.PutNote(-6, 720, 240);
    t.PutEndOfTrack();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].pitch, -6);
}

// Room for more lines than memory holds is no reason to stop: the lines
// make room as they come.
TEST(MusicTrackCsv, RoomThatCannotBeMadeLeavesTheRowsToMakeTheirOwn) {
    std::vector<cMusicTrackCsv::sLine> rows;
    cMusicTrackCsv t(nullptr, 480, 64, nullptr);
    t.KeepRowsIn(&rows);
    EXPECT_NO_THROW(t.ExpectNotes(std::numeric_limits<size_t>::max()));
    t.Reset();
    t.PutNote(0, 0, 480);
    t.PutEndOfTrack();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].duration, 480u);
}

TEST(MusicTrackCsv, WithoutAStreamNothingIsWritten) {
    cMusicTrackCsv t(nullptr, 480, 64, nullptr);
    t.WriteHeader();
    EXPECT_EQ(t.PutNote(0, 0, 480), 1);
    t.Close();
}

TEST(MusicTrackCsv, AWrittenListIsWellFormedCsvWithTheColumns) {
    std::u16string folder = test::MakeTempFolder("csv");
    std::u16string path = folder + u"notes.csv";
    std::string utf8 = PlatformPath(path.c_str());
    auto *file = new std::ofstream(std::filesystem::path(std::u8string(utf8.begin(), utf8.end())),
                                   std::ios::out | std::ios::trunc);
    ASSERT_TRUE(file->is_open());
    cMusicTrackCsv *t = new cMusicTrackCsv(file, 480, 1024, nullptr);
    t->WriteHeader();
    const int32_t patches[] = {0, 24, 40, 56, 73, 127};
    uint32_t time = 0;
    for (int i = 0; i < 60; ++i) {
        t->SetChannel(uint8_t(i % 4));
        t->PutProgramChange(uint8_t(patches[i % 6]), time);
        if (i == 30) t->PutTimeSignature(3, 4, 24, 8);
        if (i == 40) t->PutKeySignature(3, 0);
        t->PutNote((i * 3) % 40 - 20, time, 240);
        time += 120;
    }
    t->Close();
    EXPECT_FALSE(file->is_open());
    EXPECT_FALSE(file->fail());
    delete t;
    delete file;

    std::vector<std::vector<std::string>> rows;
    ASSERT_TRUE(ParseCsv(test::ReadFileBytes(path), rows));
    ASSERT_EQ(rows.size(), 62u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"pitch: 0 = middle C; step: 5; quarter note ticks: 480"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"channel", "patch", "pitch", "Eq Tmp", "start", "duration",
                                                 "TimeTop", "TimeBot", "Key"}));
    for (size_t r = 2; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), 9u) << r;
        for (size_t c : {0u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
            const std::string &f = rows[r][c];
            ASSERT_FALSE(f.empty());
            EXPECT_EQ(f.find_first_not_of("-0123456789", f[0] == '-' ? 1 : 0), std::string::npos) << f;
        }
        int i = int(r - 2);
        EXPECT_EQ(std::stoi(rows[r][0]), i % 4);
        EXPECT_EQ(std::stoi(rows[r][2]), (i * 3) % 40 - 20);
        EXPECT_EQ(std::stoi(rows[r][4]), i * 120);
        EXPECT_EQ(rows[r][6], i >= 30 ? "3" : "4");
        EXPECT_EQ(rows[r][8], i >= 40 ? "3" : "0");
    }
    EXPECT_EQ(rows[2][1], "Acoustic grand piano");
    EXPECT_EQ(rows[7][1], "Gunshot");
}

}  // namespace
