// Music played in rather than sequenced, opened as a score: notes a little
// off the grid that make tuplets, a last note played early, chord tones
// entered one after another and held together, drum parts.  Each file is
// written here, byte by byte, and the score's export is compared with what
// the file plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "document/music_base.h"
#include "foundation/text_util.h"
#include "midi/music_track_csv.h"
#include "notation/clefs.h"
#include "notation/key_signatures.h"
#include "notation/notes.h"
#include "staves/midi_import.h"
#include "staves/part_templates.h"
#include "staves/percussion_sets.h"
#include "tests/staves/key_signature_checks.h"
#include "tests/staves/midi_import_check.h"
#include "tests/staves/staff_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/percussion_settings.h"
#include "tests/test_support.h"

namespace played_import {

// A note as a file plays it, in quarters: key, start, length, channel.
struct sPlayedNote {
    int32_t key;
    double start;
    double length;
    uint8_t channel = 0;
};

// A note of the score's export, at 480 ticks a quarter.
struct sSounded {
    int32_t key;
    uint32_t start;
    uint32_t length;
};

std::string VarNumber(uint32_t v) {
    std::string out(1, char(v & 0x7F));
    while (v >>= 7) out.insert(out.begin(), char(0x80 | (v & 0x7F)));
    return out;
}

// A track's events at their ticks: at one tick the note-offs first, as
// sequencers write them.
std::string TrackChunk(std::vector<std::pair<uint64_t, std::string>> events) {
    std::stable_sort(events.begin(), events.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::string body;
    uint64_t last = 0;
    for (const auto &[at, bytes] : events) {
        body += VarNumber(uint32_t(at - last)) + bytes;
        last = at;
    }
    body += std::string("\x00\xFF\x2F\x00", 4);
    std::string chunk = "MTrk";
    for (int shift : {24, 16, 8, 0}) chunk += char((body.size() >> shift) & 0xFF);
    return chunk + body;
}

// A file of format 1: a track of the meter (4/4) and the tempo (none
// without `tempo`), then one track of each list of notes (their times in
// quarters, at the division).
std::string PlayedFile(uint16_t division, const std::vector<std::vector<sPlayedNote>> &tracks, int32_t key = 0,
                       int32_t program = -1, bool tempo = true) {
    std::string bytes("MThd\0\0\0\6\0\1", 10);
    bytes += char((tracks.size() + 1) >> 8);
    bytes += char((tracks.size() + 1) & 0xFF);
    bytes += char(division >> 8);
    bytes += char(division & 0xFF);
    std::vector<std::pair<uint64_t, std::string>> meta = {{0, std::string("\xFF\x58\x04\x04\x02\x18\x08", 7)}};
    if (tempo) meta.push_back({0, std::string("\xFF\x51\x03\x07\xA1\x20", 6)});
    if (key) meta.push_back({0, std::string("\xFF\x59\x02", 3) + char(key) + '\0'});
    if (key) meta.push_back({1920 * division / 480, std::string("\xFF\x59\x02", 3) + char(-key) + '\0'});
    bytes += TrackChunk(meta);
    auto ticks = [division](double quarters) { return uint64_t(quarters * division + 0.5); };
    for (const std::vector<sPlayedNote> &notes : tracks) {
        std::vector<std::pair<uint64_t, std::string>> offs, ons;
        if (program >= 0 && !notes.empty())
            ons.push_back({0, std::string{char(0xC0 | notes[0].channel), char(program)}});
        for (const sPlayedNote &n : notes) {
            ons.push_back({ticks(n.start), std::string{char(0x90 | n.channel), char(n.key), char(80)}});
            offs.push_back({ticks(n.start + n.length), std::string{char(0x80 | n.channel), char(n.key), char(0)}});
        }
        offs.insert(offs.end(), ons.begin(), ons.end());
        bytes += TrackChunk(offs);
    }
    return bytes;
}

class PlayedImport : public test::StaffTest {
protected:
    void SetUp() override {
        StaffTest::SetUp();
        Build();
        cStaffBase::MakeDefaultTemplates();
        folder = test::MakeTempFolder("played_import");
        log = std::make_unique<test::LogCapture>("played_import_log");
    }
    void TearDown() override {
        log.reset();
        test::RemoveTree(folder);
        test::ForgetPercussionSettings();
        StaffTest::TearDown();
    }

    // Opens the file as File > Open does, the proposal taken (the keyboard
    // box as proposed, or `split`).  Fatal when nothing is built.
    void Open(const std::string &bytes, int32_t split = -1) {
        root->Clear(0);
        const std::u16string path = folder + u"played.mid";
        test::WriteFileBytes(path, bytes);
        cMidiImport import(path.c_str());
        sMidiAnswer answer = import.Proposal();
        proposal = answer.resolution;
        if (split >= 0) answer.split = split != 0;
        if (choose >= 0) answer.resolution = choose;
        chosen = answer.resolution;
        report = root->LoadMidi(import, answer);
        ASSERT_EQ(report.result, 0) << log->Text();
    }

    // The score's notes as its CSV export lists them, by start and key.
    std::vector<sSounded> Sounded() {
        std::ostringstream out;
        {
            cMusicTrackCsv list(&out, 480, 1024, nullptr);
            list.WriteHeader();
            cMusicBase::ExportMidi(root.get(), &list, nullptr, nullptr);
        }
        std::vector<sSounded> notes;
        const std::vector<std::string> lines = test::SplitLines(out.str());
        for (size_t i = 2; i < lines.size(); ++i) {
            std::vector<std::string> f;
            std::stringstream cells(lines[i]);
            for (std::string cell; std::getline(cells, cell, ',');) f.push_back(cell);
            if (f.size() < 6) continue;
            notes.push_back({std::stoi(f[3]) + 60, uint32_t(std::stoul(f[4])), uint32_t(std::stoul(f[5]))});
        }
        std::sort(notes.begin(), notes.end(), [](const sSounded &a, const sSounded &b) {
            return a.start != b.start ? a.start < b.start : a.key < b.key;
        });
        return notes;
    }

    std::string Listed() {
        std::ostringstream text;
        for (const sSounded &n : Sounded()) text << n.key << "@" << n.start << "+" << n.length << " ";
        return text.str();
    }

    // The score's notes paired with the file's, key by key in time order
    // (fatal when a key sounds a different number of times): each onset
    // within one step of the proposed grid, each length within a step or a
    // tenth of the note, or else counted in the import's message (shortened
    // where another note of its step starts, or changed by its tuplet's
    // values), and the notes from `exactFrom` (480 ticks a quarter) on at
    // their very onsets.
    void ExpectPlayedAsInFile(const std::vector<sPlayedNote> &played, uint32_t exactFrom = UINT32_MAX) {
        const uint32_t step = 480u >> proposal;
        std::map<int32_t, std::vector<sSounded>> in, out;
        for (const sPlayedNote &n : played) {
            const uint32_t start = uint32_t(n.start * 480 + 0.5);
            in[n.key].push_back({n.key, start, uint32_t((n.start + n.length) * 480 + 0.5) - start});
        }
        for (const sSounded &n : Sounded()) out[n.key].push_back(n);
        const std::string listed = Listed();
        uint32_t changed = 0;
        for (auto &[key, notes] : in) {
            std::sort(notes.begin(), notes.end(), [](const sSounded &a, const sSounded &b) { return a.start < b.start; });
            const std::vector<sSounded> &heard = out[key];
            ASSERT_EQ(heard.size(), notes.size()) << "key " << key << ": " << listed;
            for (size_t i = 0; i < notes.size(); ++i) {
                const sSounded &a = notes[i], &b = heard[i];
                SCOPED_TRACE(testing::Message() << "key " << key << " played at " << a.start << " for " << a.length
                                                << ", proposal " << proposal << ": " << listed);
                if (a.start >= exactFrom) {
                    EXPECT_EQ(b.start, a.start) << "after the tuplet, at its grid position";
                } else {
                    EXPECT_LE(b.start > a.start ? b.start - a.start : a.start - b.start, step) << "onset";
                }
                const uint32_t off = b.length > a.length ? b.length - a.length : a.length - b.length;
                changed += off > std::max(step, a.length / 10);
            }
        }
        EXPECT_EQ(changed, report.notesShortened + report.notesTupletChanged)
            << "notes not as long as played, as the message counts them: " << listed;
    }

    // The notes of a tuplet and what follows it, then notes on the grid from
    // `after` (quarters) on, their places in the beat `grid` lists: on one
    // staff, or as the right hand of a keyboard part whose left hand plays
    // eighths throughout.  Every note as played, and those from `exactFrom`
    // (quarters; by default those on the grid after the tuplet) at their
    // very places.
    void ExpectTupletThenGridAsPlayed(std::vector<sPlayedNote> notes, double after, const std::vector<double> &grid,
                                      bool keyboard, double exactFrom = -1) {
        for (size_t i = 0; i < grid.size(); ++i)
            notes.push_back({60 + int32_t(i), after + grid[i], i + 1 < grid.size() ? 0.125 : 1});
        if (keyboard)
            for (double at = 0; at < after + 4; at += 0.5) notes.push_back({36 + int32_t(at * 2) % 7, at, 0.5});
        ASSERT_NO_FATAL_FAILURE(Open(PlayedFile(480, {notes}, 0, keyboard ? 0 : 40), keyboard));
        ExpectPlayedAsInFile(notes, uint32_t((exactFrom < 0 ? after : exactFrom) * 480));
    }

    // The note of a drum staff drawn: its head (the first glyph it draws)
    // on the line the staff's drum set gives the key, and no ledger line
    // (a level line) when that line lies in the staff.
    void ExpectDrawnOnTheSetsLine(StaffObject &staff, MusicBitMapNote &note, int32_t key) {
        const cPercussionSetup::sPlace place =
            cPercussionSetup::PlaceOfKey(key, staff.TemplateOf()->percussionSet.c_str(), note.GetTypeId());
        MusicBitMapClef *clef = ClefPrototype(staff.GetStartClef());
        ASSERT_NE(clef, nullptr);
        const int32_t half = staff.LineSpacing() / 2;
        const int32_t step = clef->GetMiddleCPosition() - place.position;
        window->ClearRecords();
        note.Draw();
        const std::vector<sDrawRecord> &drawn = window->Records();
        const auto head = std::find_if(drawn.begin(), drawn.end(), [](const sDrawRecord &r) { return r.op == "DrawChars"; });
        ASSERT_NE(head, drawn.end()) << "key " << key;
        EXPECT_EQ(head->args[1], staff.GetY() + step * half) << "key " << key << " drawn off its line";
        if (step >= 0 && step <= 8) {
            EXPECT_FALSE(std::any_of(drawn.begin(), drawn.end(), [](const sDrawRecord &r) {
                return r.op == "DrawLine" && r.args[1] == r.args[3];
            })) << "key " << key << " drawn with ledger lines";
        }
    }

    std::u16string folder;
    std::unique_ptr<test::LogCapture> log;
    sMidiImportReport report;
    int32_t proposal = -1;
    int32_t choose = -1;  // the resolution Open takes (-1: the proposal)
    int32_t chosen = -1;  // the resolution the last Open took
};

// The files of the fault list: a pair of short notes read as a tuplet,
// followed by notes on the grid, played and exact; the last note of a
// piece, a triplet eighth played a little early; chord tones entered a
// thirty-second apart and held together.
TEST_F(PlayedImport, TheListedFilesSoundAsPlayed) {
    for (const double first : {1.344, 4.0 / 3}) {
        SCOPED_TRACE(testing::Message() << "the pair from " << first);
        const double second = first == 1.344 ? 1.490 : 1.5;
        const std::vector<sPlayedNote> pair = {{80, first, 0.120}, {92, second, 0.042}, {92, 2.125, 0.180},
                                               {89, 2.250, 0.141}, {89, 2.750, 0.120}, {80, 4.000, 0.130},
                                               {77, 4.125, 0.060}};
        ASSERT_NO_FATAL_FAILURE(Open(PlayedFile(384, {pair})));
        EXPECT_EQ(proposal, 3);
        // The played lengths of the short notes are below the grid step.
        std::vector<sSounded> after;
        for (const sSounded &n : Sounded())
            if (n.start >= 960) after.push_back(n);
        std::vector<uint32_t> starts;
        for (const sSounded &n : after) starts.push_back(n.start);
        EXPECT_EQ(starts, (std::vector<uint32_t>{1020, 1080, 1320, 1920, 1980})) << Listed();
    }
    {
        const std::vector<sPlayedNote> last = {{60, 0, 1}, {60, 1, 1}, {60, 2, 1}, {60, 3, 1}, {62, 4.660, 0.340}};
        ASSERT_NO_FATAL_FAILURE(Open(PlayedFile(480, {last})));
        EXPECT_EQ(proposal, 2);
        const std::vector<sSounded> notes = Sounded();
        ASSERT_EQ(notes.size(), 5u);
        EXPECT_TRUE(notes.back().start == 2240 || notes.back().start == 2280) << Listed();
        EXPECT_LE(notes.back().length, 200u) << Listed();
        ExpectPlayedAsInFile(last);
    }
    {
        const int32_t keys[2][4] = {{48, 52, 57, 60}, {43, 47, 52, 55}};
        std::vector<sPlayedNote> arpeggio;
        for (int32_t chord = 0; chord < 2; ++chord)
            for (int32_t tone = 0; tone < 4; ++tone)
                arpeggio.push_back({keys[chord][tone], 5.0 * chord + tone / 8.0, 5 - tone / 8.0});
        ASSERT_NO_FATAL_FAILURE(Open(PlayedFile(960, {arpeggio})));
        EXPECT_EQ(proposal, 3) << "the tones enter on thirty-seconds";
        ExpectPlayedAsInFile(arpeggio);
        EXPECT_EQ(report.Message(), u"");
    }
}

// The coarsest resolution (at most sixty-fourths) on whose steps every
// onset stands, at most the finest proposed; 0 when there is none.
int32_t FinestAllStandOn(const std::vector<sPlayedNote> &notes) {
    for (int32_t k = 0; k <= 4; ++k) {
        const uint32_t step = 480u >> k;
        if (std::all_of(notes.begin(), notes.end(), [step](const sPlayedNote &n) {
                const double at = n.start * 480;
                return std::abs(at - std::round(at / step) * step) < 0.5;
            }))
            return std::min(k, 3);
    }
    return 0;
}

// The files of the fault list as they were played in (checked in beside
// the tests): opened with the proposal, each note comes where the file
// plays it, within a step of the grid and a step or a tenth of its length;
// the notes after a pair read as a tuplet at their very places; the last
// note of a piece in its own beat, about as long as played.
TEST_F(PlayedImport, ThePlayedFilesOpenAsTheyPlay) {
    const struct {
        const char *file;
        int32_t proposal;
        uint32_t exactFrom;  // 480 ticks a quarter
        bool lastEarly;      // the last note a triplet eighth played early
    } files[] = {{"import-tuplet-pair-then-grid.mid", 3, 960, false},
                 {"import-tuplet-pair-exact-then-grid.mid", 3, 960, false},
                 {"import-last-note-triplet-early.mid", 2, UINT32_MAX, true},
                 {"import-arpeggio-held-chord.mid", 3, UINT32_MAX, false}};
    for (const auto &f : files) {
        SCOPED_TRACE(f.file);
        const std::string bytes = test::ReadFileBytes(test::SourcePath((std::string("tests/data/staves/") + f.file).c_str()));
        const test::sFileMusic music = test::ReadFileMusic(bytes);
        ASSERT_TRUE(music.read);
        ASSERT_FALSE(music.notes.empty());
        std::vector<sPlayedNote> played;
        for (const test::sHeardNote &n : music.notes)
            played.push_back({n.key, n.start / 480.0, n.length / 480.0, uint8_t(n.channel)});
        ASSERT_NO_FATAL_FAILURE(Open(bytes));
        EXPECT_EQ(proposal, f.proposal);
        EXPECT_GE(proposal, FinestAllStandOn(played));
        ExpectPlayedAsInFile(played, f.exactFrom);
        EXPECT_EQ(report.Message(), u"");
        if (f.lastEarly) {
            const sSounded last = Sounded().back();
            EXPECT_TRUE(last.start == 2240 || last.start == 2280) << Listed();
            EXPECT_GE(last.length, 120u) << Listed();
            EXPECT_LE(last.length, 200u) << Listed();
        }
    }
}

// Notes in triplet time (triplet eighths and sixteenths), two to six of
// them, a rest before them, among them or none, played exactly and up to a
// tenth of their value early or late, held, short or legato, in a beat and
// over the bar line; then a note on the beat after them, on time or a
// little early and short or held; then notes on the grid: on one staff and
// in a keyboard part split in two, its left hand playing eighths
// throughout.  Every
// onset comes within a step of the grid proposed, every length within a
// step or a tenth, and every note on the grid after the tuplet at its very
// place: a tuplet takes the time of the notes it replaces.
TEST_F(PlayedImport, NotesAfterATupletStayWherePlayed) {
    // Onset shifts in tenths of a triplet note, note by note, and how much
    // of its value each note is held.
    const struct {
        const char *what;
        int32_t shift[6];
        double held;
    } playings[] = {{"exact", {0, 0, 0, 0, 0, 0}, 0.9},
                    {"early, detached", {-1, -1, -1, -1, -1, -1}, 0.6},
                    {"rubato", {0, 1, -1, 1, -1, 0}, 0.9},
                    {"late, legato", {1, 1, 1, 1, 1, 1}, 1.05}};
    // Thirds of rest before the first note and after it.
    const struct {
        const char *what;
        int32_t before, among;
    } rests[] = {{"no rest", 0, 0}, {"a rest before", 1, 0}, {"a rest after the first", 0, 1}};
    const struct {
        const char *what;
        double early, length;
    } nexts[] = {{"on time", 0, 0.5}, {"a little early and short", 0.01, 0.04}};
    const std::vector<double> grid = {0, 0.25, 0.75, 1, 1.125, 1.5, 2.25, 3};
    // The triplet notes from `from`, `count` of them of `third` with their
    // rests, the next note on the beat after them, then the notes on the
    // grid from the beat after that.
    auto play = [&](double third, double from, int32_t count, const auto &rest, const auto &playing, const auto &next,
                    bool keyboard) {
        std::vector<sPlayedNote> notes;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t at = i + rest.before + (i > 0 ? rest.among : 0);
            notes.push_back({72 + i, from + at * third + playing.shift[i] * third / 10, third * playing.held});
        }
        const int32_t thirds = count + rest.before + rest.among;
        const double beat = from + std::ceil(thirds * third * 2 - 1e-9) / 2;
        notes.push_back({80, beat - next.early, next.length});
        ExpectTupletThenGridAsPlayed(notes, beat + 1, grid, keyboard);
    };
    for (const double third : {1.0 / 3, 1.0 / 6})
        for (const double from : {1.0, 3.5})
            for (int32_t count = 2; count <= 6; ++count)
                for (const auto &rest : rests)
                    for (const auto &playing : playings)
                        for (const auto &next : nexts)
                            for (const bool keyboard : {false, true}) {
                                // Legato playing on one staff, odd tuplets on the keyboard and
                                // rests among the notes played exactly, each with the next
                                // note on time only: the table stays light.
                                const bool onTime = &next == &nexts[0], exact = &playing == &playings[0];
                                const bool legato = &playing == &playings[3];
                                if (legato && (keyboard || !onTime)) continue;
                                if (keyboard && count % 2 && !(onTime && exact)) continue;
                                if (rest.among && (count < 3 || keyboard || !onTime || !exact)) continue;
                                SCOPED_TRACE(testing::Message()
                                             << count << " triplet notes of " << third << " from " << from << ", "
                                             << rest.what << ", " << playing.what << ", the next " << next.what
                                             << (keyboard ? ", keyboard" : ""));
                                play(third, from, count, rest, playing, next, keyboard);
                            }
}

// Notes in triplet time (triplet eighths and sixteenths), two to six of
// them from a beat, played staccato (a tenth to a half of their value),
// legato, or some short and some held, exactly, a tenth of their value
// early or late, or unevenly; then notes on the grid of thirty-seconds or
// of sixteenths from the beat after them; on one staff and as the right
// hand of a keyboard part.  A tuplet writes its members a third or more
// long, far longer than a note played short: such a note takes the value
// of a shorter tuplet where that holds no rest among its notes, else its
// tuplet's value, and the message counts it.  Every onset comes within a
// step of the grid proposed, every length within a step or a tenth or
// counted in the message, the notes after the tuplet at their very places,
// and notes played exactly on their thirds stay there.
TEST_F(PlayedImport, ShortNotesInATupletKeepTheirLength) {
    // Onset shifts in tenths of a triplet note, and how much of its value
    // each note is held, note by note.
    const struct {
        const char *what;
        int32_t shift[6];
        double held[6];
    } playings[] = {{"staccato, exact", {0, 0, 0, 0, 0, 0}, {0.1, 0.1, 0.1, 0.1, 0.1, 0.1}},
                    {"staccato, early", {-1, -1, -1, -1, -1, -1}, {0.3, 0.3, 0.3, 0.3, 0.3, 0.3}},
                    {"staccato, late", {1, 1, 1, 1, 1, 1}, {0.5, 0.5, 0.5, 0.5, 0.5, 0.5}},
                    {"staccato, uneven", {0, 1, -1, 1, -1, 0}, {0.1, 0.5, 0.3, 0.2, 0.4, 0.1}},
                    {"legato, early", {-1, -1, -1, -1, -1, -1}, {1.05, 1.05, 1.05, 1.05, 1.05, 1.05}},
                    {"held and short, exact", {0, 0, 0, 0, 0, 0}, {1, 0.2, 1, 0.1, 0.9, 0.3}},
                    {"short and held, late", {1, 1, 1, 1, 1, 1}, {0.2, 1, 0.4, 1, 0.1, 0.95}}};
    const struct {
        const char *what;
        std::vector<double> places;
    } grids[] = {{"thirty-seconds", {0, 0.25, 0.75, 1, 1.125, 1.5, 2.25, 3}},
                 {"sixteenths", {0, 0.25, 0.75, 1, 1.25, 1.5, 2.25, 3}}};
    for (const double third : {1.0 / 3, 1.0 / 6})
        for (int32_t count = 2; count <= 6; ++count)
            for (const auto &playing : playings)
                for (const auto &grid : grids)
                    for (const bool keyboard : {false, true}) {
                        SCOPED_TRACE(testing::Message() << count << " triplet notes of " << third << ", "
                                                        << playing.what << ", then " << grid.what
                                                        << (keyboard ? ", keyboard" : ""));
                        const double from = 1;
                        std::vector<sPlayedNote> notes;
                        for (int32_t i = 0; i < count; ++i)
                            notes.push_back(
                                {72 + i, from + (i + playing.shift[i] / 10.0) * third, third * playing.held[i]});
                        const double beat = from + std::ceil(count * third - 1e-9);
                        notes.push_back({80, beat, 0.5});
                        const bool exact = std::all_of(std::begin(playing.shift), std::end(playing.shift),
                                                       [](int32_t shift) { return shift == 0; });
                        ExpectTupletThenGridAsPlayed(notes, beat + 1, grid.places, keyboard, exact ? from : -1);
                    }
}

// A pair of notes in triplet time in a beat (short ones on a third and its
// half, and ones held about their value on its thirds and on two sixths),
// played exactly or a tenth of a sixth early or late, in every measure of a piece and each followed by notes on
// the grid: on one staff, in the right hand and in the left hand of a
// keyboard part.  No tuplet moves what follows it, so nothing adds up: every
// note on the grid stays at its very place to the end.
TEST_F(PlayedImport, PairAfterPairNothingAddsUp) {
    const struct {
        const char *what;
        double first, second, firstLength, secondLength;
    } pairs[] = {{"a third and the half", 1.0 / 3, 0.5, 0.12, 0.042},
                 {"thirds", 1.0 / 3, 2.0 / 3, 0.3, 0.3},
                 {"two sixths", 1.0 / 6, 1.0 / 3, 0.15, 0.15}};
    for (const auto &pair : pairs)
        for (const int32_t shift : {-1, 0, 1})
            for (const int32_t hand : {0, 1, 2}) {
                SCOPED_TRACE(testing::Message() << pair.what << ", " << shift << " tenths off"
                                                << (hand == 1 ? ", right hand" : hand == 2 ? ", left hand" : ""));
                const int32_t base = hand == 2 ? 40 : 72;
                std::vector<sPlayedNote> notes;
                for (int32_t m = 0; m < 6; ++m) {
                    const double from = 4.0 * m + 1 + shift / 60.0;
                    notes.push_back({base, from + pair.first, pair.firstLength});
                    notes.push_back({base + 2, from + pair.second, pair.secondLength});
                    for (const double at : {1.125, 1.25, 1.75, 3.0, 3.125})
                        notes.push_back({base + int32_t(at * 8) % 7, 4.0 * m + 1 + at, 0.1});
                }
                if (hand)
                    for (double at = 0; at < 26; at += 0.5)
                        notes.push_back({(hand == 2 ? 76 : 36) + int32_t(at * 2) % 5, at, 0.5});
                ASSERT_NO_FATAL_FAILURE(Open(PlayedFile(480, {notes}, 0, hand ? 0 : 40), hand != 0));
                ExpectPlayedAsInFile(notes);
                const std::vector<sSounded> heard = Sounded();
                for (const sPlayedNote &n : notes) {
                    const uint32_t at = uint32_t(n.start * 480 + 0.5);
                    if (at % 60) continue;  // on the grid of thirty-seconds
                    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(),
                                            [&](const sSounded &h) { return h.key == n.key && h.start == at; }))
                        << n.key << " played at " << at << ": " << Listed();
                }
            }
}

// A piece of quarters whose last note stands on each triplet and grid
// place of a beat of its last measure, played on time, a little early or
// late, a triplet eighth, a triplet sixteenth or a sixteenth long: it
// stays in its beat and keeps its length.
TEST_F(PlayedImport, TheLastNoteStaysInItsBeat) {
    const struct {
        double place, length;
    } places[] = {{0, 1.0 / 3},    {1.0 / 6, 1.0 / 6}, {1.0 / 3, 1.0 / 3}, {0.5, 1.0 / 6}, {2.0 / 3, 1.0 / 3},
                  {5.0 / 6, 1.0 / 6}, {0.25, 0.25},   {0.5, 1.0 / 3},     {0.75, 0.25}};
    for (int32_t beat = 0; beat < 4; ++beat)
        for (const auto [place, held] : places)
            for (const double early : {0.0, 0.006, 0.02, -0.02}) {
                // Held to the next third or step as played.
                const double length = held + early;
                SCOPED_TRACE(testing::Message() << "beat " << beat << " + " << place << ", " << early << " early");
                std::vector<sPlayedNote> notes = {{60, 0, 1}, {62, 1, 1}, {64, 2, 1}, {65, 3, 1}};
                notes.push_back({67, 4 + beat + place - early, length});
                ASSERT_NO_FATAL_FAILURE(Open(PlayedFile(480, {notes})));
                ExpectPlayedAsInFile(notes);
            }
}

// Chords of two to six tones entering a 1/32 to 1/8 of a quarter one
// after the other and held together for one to five quarters, alone,
// under a melody on their staff, and as the left hand of a keyboard part:
// each tone sounds from where it entered to where it was let go (tied
// over the bar line and over the melody's notes), and the proposal stands
// every onset on its grid.
TEST_F(PlayedImport, ChordTonesEnteredOneByOneAreHeldTogether) {
    const int32_t tones[] = {36, 40, 43, 47, 50, 53};
    for (int32_t count = 2; count <= 6; ++count)
        for (const double apart : {1.0 / 32, 1.0 / 16, 1.0 / 8})
            for (int32_t held = 1; held <= 5; held += 2)
                for (const int32_t under : {0, 1, 2}) {
                    SCOPED_TRACE(testing::Message() << count << " tones " << apart << " apart, held " << held
                                                    << (under == 1   ? ", under a melody"
                                                        : under == 2 ? ", left hand"
                                                                     : ""));
                    std::vector<sPlayedNote> notes;
                    for (const double at : {0.5, 6.0})
                        for (int32_t i = 0; i < count; ++i)
                            notes.push_back({tones[i] + (at > 1 ? 2 : 0), at + i * apart, held - i * apart});
                    if (under)
                        for (double at = 0; at < 6 + held; at += 0.5)
                            notes.push_back({72 + int32_t(at * 2) % 5, at, 0.5});
                    ASSERT_NO_FATAL_FAILURE(Open(PlayedFile(480, {notes}, 0, under == 2 ? 0 : 40), under == 2));
                    EXPECT_GE(proposal, FinestAllStandOn(notes));
                    ExpectPlayedAsInFile(notes);
                    EXPECT_EQ(report.Message(), u"");
                }
}

// A note held on where another note of its line or space starts (F sharp
// held over F natural, in the melody's octave and below it) cannot stand
// beside it: it ends there, and the message counts it.  The others hold.
TEST_F(PlayedImport, ANoteHeldOverOneOfItsStepIsShortenedAndCounted) {
    for (const bool below : {false, true}) {
        SCOPED_TRACE(below ? "and F an octave below" : "");
        std::vector<sPlayedNote> notes = {{66, 0, 3}, {48, 0, 3}, {65, 1, 1}};
        if (below) notes.push_back({53, 0.25, 1});
        ASSERT_NO_FATAL_FAILURE(Open(PlayedFile(480, {notes}, 0, 40)));
        const std::vector<sSounded> heard = Sounded();
        const auto fSharp = std::find_if(heard.begin(), heard.end(), [](const sSounded &n) { return n.key == 66; });
        ASSERT_NE(fSharp, heard.end()) << Listed();
        EXPECT_EQ(fSharp->start, 0u);
        EXPECT_EQ(fSharp->length, 480u) << "ends where F natural starts: " << Listed();
        ExpectPlayedAsInFile(notes);
        EXPECT_EQ(test::Narrow(report.Message()),
                  "1 note held on where another note starts on the same line or space was shortened to end there.");
    }
}

// A drum part under a key signature and a key change: its percussion
// staff takes neither, the other part both, and every drum stands on the
// line the drum set gives it (the bass drum on the bottom line, the snare
// on the third space).  As drawn: the drum staff shows none of the key's
// accidentals where the other part does, and each drum's head is drawn on
// the set's line without ledger lines.
TEST_F(PlayedImport, ADrumStaffTakesNoKey) {
    std::vector<sPlayedNote> piano, drums;
    for (int32_t i = 0; i < 16; ++i) {
        piano.push_back({62 + i % 3, i * 0.5, 0.5});
        drums.push_back({i % 2 ? 38 : 36, i * 0.5, 0.25, 9});
    }
    for (const int32_t key : {2, -3}) {
        SCOPED_TRACE(key);
        ASSERT_NO_FATAL_FAILURE(Open(PlayedFile(480, {piano, drums}, key)));
        // The glyphs the key's accidentals are drawn with.
        window->ClearRecords();
        KeyPrototype(KeySignature::KeyIdOfCount(key))->Draw();
        std::vector<std::u16string> keyGlyphs;
        for (const sDrawRecord &r : window->Records())
            if (r.op == "DrawChars") keyGlyphs.push_back(r.text);
        ASSERT_FALSE(keyGlyphs.empty());
        auto keyGlyphsDrawn = [&](cPObjPoint *symbol) {
            window->ClearRecords();
            symbol->Draw();
            return std::count_if(window->Records().begin(), window->Records().end(), [&](const sDrawRecord &r) {
                return r.op == "DrawChars" && std::find(keyGlyphs.begin(), keyGlyphs.end(), r.text) != keyGlyphs.end();
            });
        };
        // Over all systems: the key signatures written in each part, the
        // drum staffs' start keys and where each drum stands.
        int32_t pianoSigns = 0, drumSigns = 0, drumStaffs = 0;
        std::vector<int32_t> drumSteps;
        for (uint16_t i = 0; i < root->GetChildCount(); ++i) {
            auto *brace = dynamic_cast<cPObjOwnBase *>(root->GetChild(i));
            for (uint16_t j = 0; brace && j < brace->GetChildCount(); ++j) {
                auto *staff = dynamic_cast<StaffObject *>(brace->GetChild(j));
                if (!staff) continue;
                const bool drum = staff->PlaysPercussion();
                if (drum) {
                    ++drumStaffs;
                    EXPECT_EQ(staff->GetStartKey(), KeySigC::kClassId);
                    EXPECT_EQ(keyGlyphsDrawn(staff), 0) << "a key's accidental drawn on the drum staff";
                } else if (i == 0) {
                    EXPECT_EQ(staff->GetStartKey(), KeySignature::KeyIdOfCount(key));
                    EXPECT_GE(keyGlyphsDrawn(staff), std::abs(key)) << "the key drawn on the piano's staff";
                } else if (staff->GetStartKey() == KeySignature::KeyIdOfCount(-key)) {
                    ++pianoSigns;  // the change on a line of its own
                }
                for (uint16_t k = 0; k < staff->GetChildSlots(); ++k) {
                    cPObjPoint *member = staff->GetChild(k);
                    if (member && (member->GetTypeFlags(0) & kTypeKey)) ++(drum ? drumSigns : pianoSigns);
                    while (auto *owner = dynamic_cast<cPObjOwnBase *>(member))
                        member = owner->GetChildCount() > 0 ? owner->GetChild(0) : nullptr;
                    auto *note = dynamic_cast<MusicBitMapNote *>(member);
                    if (!note || !drum) continue;
                    drumSteps.push_back((note->GetY() - staff->GetY()) / (staff->LineSpacing() / 2));
                    ExpectDrawnOnTheSetsLine(*staff, *note, drumSteps.size() % 2 ? 36 : 38);
                }
            }
        }
        EXPECT_GE(drumStaffs, 1);
        EXPECT_EQ(drumSigns, 0);
        EXPECT_GE(pianoSigns, 1) << "the key change";
        ASSERT_EQ(drumSteps.size(), 16u);
        for (size_t n = 0; n < drumSteps.size(); ++n) EXPECT_EQ(drumSteps[n], n % 2 ? 3 : 8) << n;
    }
}

// Every line's first notes in keys of many sharps and flats: a note of
// each of the twelve keys first, with the accidental, dot or flag its key
// and length give it (standing left of the note), alone on its staff and
// in a column of several staffs beside a drum staff, whose header (no key)
// is narrower.  No note of any line reaches over its staff's clef or start
// key, and the file plays as it did.
TEST_F(PlayedImport, NoLineStartsWithANoteOverItsStaffsHeader) {
    const double lengths[] = {1.5, 0.5, 0.75, 0.25};
    // From the first note on, quarters to the end of a few lines' worth.
    auto part = [](int32_t first, double length, uint8_t channel) {
        std::vector<sPlayedNote> notes = {{first, 0, length, channel}};
        for (double at = length; at < 24; at += 1) notes.push_back({60 + int32_t(at) % 7, at, 1, channel});
        return notes;
    };
    auto expectClear = [this] {
        int32_t lines = 0;
        for (uint16_t i = 0; i < root->GetChildSlots(); ++i) {
            auto *line = dynamic_cast<cPObjOwnBase *>(root->GetChild(i));
            std::vector<StaffObject *> held;
            if (auto *staff = dynamic_cast<StaffObject *>(line)) held.push_back(staff);
            for (uint16_t j = 0; !dynamic_cast<StaffObject *>(line) && line && j < line->GetChildSlots(); ++j)
                if (auto *staff = dynamic_cast<StaffObject *>(line->GetChild(j))) held.push_back(staff);
            lines += !held.empty();
            for (StaffObject *staff : held) {
                SCOPED_TRACE(testing::Message() << "the staff at " << staff->GetY());
                test::ExpectNotesClearOfKeys(*staff);
            }
        }
        EXPECT_GE(lines, 2) << "the first notes of a line after the first";
    };
    for (const int32_t key : {0, 5, 7, -4, -7}) {
        SCOPED_TRACE(testing::Message() << "key " << key);
        std::vector<std::vector<sPlayedNote>> column;
        for (int32_t k = 0; k < 12; ++k) {
            SCOPED_TRACE(testing::Message() << "alone, first key " << 60 + k << " for " << lengths[k % 4]);
            const std::vector<sPlayedNote> notes = part(60 + k, lengths[k % 4], 0);
            ASSERT_NO_FATAL_FAILURE(Open(PlayedFile(480, {notes}, key)));
            expectClear();
            ExpectPlayedAsInFile(notes);
            column.push_back(part(60 + k, lengths[(k + 1) % 4], uint8_t(k < 9 ? k : k + 1)));
        }
        SCOPED_TRACE("twelve staffs and drums");
        column.push_back(part(38, 0.5, 9));
        std::vector<sPlayedNote> all;
        for (const std::vector<sPlayedNote> &notes : column) all.insert(all.end(), notes.begin(), notes.end());
        ASSERT_NO_FATAL_FAILURE(Open(PlayedFile(480, column, key)));
        expectClear();
        ExpectPlayedAsInFile(all);
    }
}

// Each note played paired with the one the score sounds of its key, in
// time order (as ExpectPlayedAsInFile pairs them): the onset played and
// the onset written, at 480 ticks a quarter.
struct sPlayedAndWritten {
    int32_t key;
    uint32_t played, written;
};

class PlayedTogether : public PlayedImport {
protected:
    std::vector<sPlayedAndWritten> Paired(const std::vector<sPlayedNote> &played) {
        std::map<int32_t, std::vector<uint32_t>> in, out;
        for (const sPlayedNote &n : played) in[n.key].push_back(uint32_t(n.start * 480 + 0.5));
        for (const sSounded &n : Sounded()) out[n.key].push_back(n.start);
        std::vector<sPlayedAndWritten> pairs;
        for (auto &[key, starts] : in) {
            std::sort(starts.begin(), starts.end());
            std::vector<uint32_t> &heard = out[key];
            EXPECT_EQ(heard.size(), starts.size()) << "key " << key << ": " << Listed();
            for (size_t i = 0; i < starts.size() && i < heard.size(); ++i) pairs.push_back({key, starts[i], heard[i]});
        }
        return pairs;
    }

    // Notes played within `within` ticks of each other (480 a quarter) are
    // written at one onset, whichever staffs they stand on; and each note
    // within half a step of the grid taken of where it was played, give
    // or take the few ticks the notes played with it stood apart.
    void ExpectPlayedTogetherWrittenTogether(const std::vector<sPlayedNote> &played, uint32_t within) {
        const std::vector<sPlayedAndWritten> pairs = Paired(played);
        const std::string listed = Listed();
        const uint32_t half = (480u >> chosen) / 2;
        for (const sPlayedAndWritten &a : pairs) {
            EXPECT_LE(a.written > a.played ? a.written - a.played : a.played - a.written, half + within)
                << "key " << a.key << " played at " << a.played << ", resolution " << chosen << ": " << listed;
            for (const sPlayedAndWritten &b : pairs) {
                if (&a >= &b || (a.played > b.played ? a.played - b.played : b.played - a.played) > within) continue;
                EXPECT_EQ(a.written, b.written) << "key " << a.key << " played at " << a.played << " and key "
                                                << b.key << " at " << b.played << " written apart: " << listed;
            }
        }
    }
};

// A keyboard part whose one hand plays chords in triplet eighths through
// a measure and whose other hand strikes a single note on a triplet of
// the second and the fourth beat, with the chord there: the hand of single
// notes reads its triplets as tuplets, the hand of chords is set on the
// grid (a tuplet holds no chord).  With the part split in two, in either
// hand, and on one staff; the single note played with the chord or a few
// ticks before or after it; at 480 and 384 ticks a quarter.  The single
// note and the chord come back at one onset, on the grid.
TEST_F(PlayedTogether, AChordTheSplitWouldTearStaysWhole) {
    const struct {
        const char *what;
        bool chordsAbove;  // the chords in the right hand, the single notes in the left
        bool split;
    } layouts[] = {{"chords in the right hand", true, true},
                   {"chords in the left hand", false, true},
                   {"one staff", true, false}};
    for (const auto &layout : layouts)
        for (const int32_t late : {0, -4, 4})
            for (const uint16_t division : {480, 384}) {
                SCOPED_TRACE(testing::Message() << layout.what << ", the single notes " << late
                                                << " ticks late, division " << division);
                const int32_t chord[2][2] = {{62, 69}, {64, 71}}, below = layout.chordsAbove ? 0 : -24;
                std::vector<sPlayedNote> notes;
                for (int32_t third = 0; third < 12; ++third)
                    for (const int32_t key : chord[third % 2]) notes.push_back({key + below, third / 3.0, 1.0 / 3});
                const int32_t single = layout.chordsAbove ? 43 : 79, other = layout.chordsAbove ? 48 : 84;
                const double shift = late / 480.0;
                notes.push_back({other, 0, 1});
                notes.push_back({single, 4.0 / 3 + shift, 1.0 / 3});
                notes.push_back({other, 2, 1});
                notes.push_back({single, 10.0 / 3 + shift, 2.0 / 3});
                ASSERT_NO_FATAL_FAILURE(Open(PlayedFile(division, {notes}, 0, 0), layout.split));
                ExpectPlayedAsInFile(notes);
                ExpectPlayedTogetherWrittenTogether(notes, 8);
            }
}

// A melody whose note falls about on a triplet of a beat (read as one)
// over a piano part of chords played on the half beats all a little late
// (never on a triplet but there): the melody's note and the chord played
// with it come back at one onset.  The lateness from a sixth to somewhat
// less and more; the melody in the first track or the second; the piano
// in one staff or split into two; with and without a tempo.
TEST_F(PlayedTogether, AMelodyInTripletTimeStaysWithItsChord) {
    for (const double late : {76 / 480.0, 80 / 480.0, 70 / 480.0, 86 / 480.0})
        for (const bool melodyFirst : {true, false})
            for (const bool split : {false, true})
                for (const bool tempo : {true, false}) {
                    SCOPED_TRACE(testing::Message() << "the piano " << late * 480 << " ticks late, the melody "
                                                    << (melodyFirst ? "first" : "second") << (split ? ", split" : "")
                                                    << (tempo ? "" : ", no tempo"));
                    std::vector<sPlayedNote> piano, melody;
                    const int32_t chords[2][3] = {{60, 63, 67}, {60, 63, 68}};
                    for (int32_t half = 0; half < 6; ++half) {
                        const double at = half / 2.0 + late;
                        for (const int32_t key : chords[half / 4]) piano.push_back({key, at, 0.4});
                        if (split) piano.push_back({half % 2 ? 44 : 36, at, 0.45});
                    }
                    melody.push_back({72, 1.5 + late, 0.37});
                    melody.push_back({79, 2.0 + late, 0.5});
                    melody.push_back({80, 2.5 + late, 0.57});
                    std::vector<std::vector<sPlayedNote>> tracks = {melody, piano};
                    if (!melodyFirst) std::swap(tracks[0], tracks[1]);
                    ASSERT_NO_FATAL_FAILURE(Open(PlayedFile(480, tracks, 0, 0, tempo), split));
                    std::vector<sPlayedNote> all = piano;
                    all.insert(all.end(), melody.begin(), melody.end());
                    ExpectPlayedAsInFile(all);
                    ExpectPlayedTogetherWrittenTogether(all, 8);
                }
}

// Notes a few ticks apart on either side of the middle of a grid step,
// on one staff, in two parts and in the two hands of a keyboard part: a
// chord struck about a sixty-fourth after a thirty-second in music of
// thirty-seconds (the finest grid proposed), and one struck about an
// eighth after a beat in music of eighths opened at quarters.  They come
// back at one onset.
TEST_F(PlayedTogether, NotesAroundAStepsMiddleComeBackAtOneOnset) {
    const struct {
        const char *what;
        double each;      // the music's value, in quarters
        int32_t resolution;  // the grid taken
    } grids[] = {{"thirty-seconds", 0.125, 3}, {"eighths at quarters", 0.5, 0}};
    for (const auto &grid : grids)
        for (const int32_t layout : {0, 1, 2})
            for (const int32_t apart : {2, 6}) {
                SCOPED_TRACE(testing::Message() << grid.what << ", "
                                                << (layout == 0 ? "one staff" : layout == 1 ? "two parts" : "keyboard")
                                                << ", " << apart << " ticks apart");
                std::vector<sPlayedNote> upper, lower;
                for (int32_t i = 0; i < 16; ++i) upper.push_back({72 + i % 5, i * grid.each, grid.each});
                // Half the step taken after the last note of the music.
                const double middle = 16 * grid.each + (480 >> grid.resolution) / 960.0;
                upper.push_back({60, middle - apart / 960.0, 0.5});
                lower.push_back({layout == 2 ? 43 : 64, middle + apart / 960.0, 0.5});
                std::vector<sPlayedNote> all = upper;
                all.insert(all.end(), lower.begin(), lower.end());
                choose = grid.resolution;
                if (layout == 1) {
                    ASSERT_NO_FATAL_FAILURE(Open(PlayedFile(480, {upper, lower}, 0, 40)));
                } else {
                    ASSERT_NO_FATAL_FAILURE(Open(PlayedFile(480, {all}, 0, layout == 2 ? 0 : 40), layout == 2));
                }
                ExpectPlayedTogetherWrittenTogether(all, 8);
            }
}

// A sparse piece (a note or a chord every few beats) whose off-beat notes
// stand a few ticks of 1,024 a quarter before or after their eighths or
// sixteenths, as a sequencer's or a recorder's rounding leaves them, with
// and without a tempo: the grid proposed is the one the off-beats need,
// as for the same notes exactly on it, and every note comes back within
// those few ticks of where it was played: none moves half a beat, and the
// piece lasts what it did.
TEST_F(PlayedTogether, SparseOffBeatsAFewTicksOffProposeTheirGrid) {
    const struct {
        const char *what;
        double offBeat;  // where in its beat each off-beat note stands
        int32_t proposal;
        std::vector<int32_t> shifts;  // ticks of 1,024 off, each off-beat note its own
    } cases[] = {{"eighths, exact", 0.5, 1, {0, 0, 0, 0}},
                 {"eighths, each a little early", 0.5, 1, {-6, -6, -10, -16}},
                 {"eighths, 4 early", 0.5, 1, {-4, -4, -4, -4}},
                 {"eighths, 32 early", 0.5, 1, {-32, -32, -32, -32}},
                 {"eighths, 4 late", 0.5, 1, {4, 4, 4, 4}},
                 {"eighths, 32 late", 0.5, 1, {32, 32, 32, 32}},
                 {"eighths, early and late", 0.5, 1, {-20, 12, -32, 28}},
                 {"sixteenths, exact", 0.25, 2, {0, 0, 0, 0}},
                 {"sixteenths, 8 early", 0.25, 2, {-8, -8, -8, -8}},
                 {"sixteenths, early and late", 0.25, 2, {-14, 10, 14, -4}}};
    for (const auto &c : cases)
        for (const bool tempo : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.what << (tempo ? "" : ", no tempo"));
            std::vector<sPlayedNote> notes = {{36, 0, 1}, {53, 2, 1}, {68, 2, 1}};
            const struct {
                int32_t key;
                double beat, length;
            } offBeats[] = {{46, 4, 1}, {38, 7, 0.5}, {37, 8, 0.5}, {54, 10, 4}};
            for (size_t i = 0; i < std::size(offBeats); ++i) {
                const double shift = c.shifts[i] / 1024.0;
                notes.push_back({offBeats[i].key, offBeats[i].beat + c.offBeat + shift, offBeats[i].length});
            }
            ASSERT_NO_FATAL_FAILURE(Open(PlayedFile(1024, {notes}, 0, -1, tempo)));
            EXPECT_EQ(proposal, c.proposal);
            const std::vector<sPlayedAndWritten> pairs = Paired(notes);
            ASSERT_EQ(pairs.size(), notes.size());
            for (const sPlayedAndWritten &p : pairs)
                EXPECT_LE(p.written > p.played ? p.written - p.played : p.played - p.written, 16u)
                    << "key " << p.key << " played at " << p.played << ": " << Listed();
            // The piece ends where the last note played ends, on its step.
            uint32_t end = 0;
            for (const sSounded &n : Sounded()) end = std::max(end, n.start + n.length);
            EXPECT_EQ(end, uint32_t(480 * (14 + c.offBeat))) << Listed();
            ExpectPlayedAsInFile(notes);
        }
}

// The files of the fault list, written by other programs: a keyboard part
// of triplet chords over single notes, split; a sparse piece whose
// off-beats stand a few ticks before their eighths, and the same piece
// exactly on them.  The chord comes back whole, and the sparse piece as
// its exact twin: at eighths, at the same places.
TEST_F(PlayedTogether, TheListedFilesKeepWhatWasPlayedTogether) {
    auto played = [](const std::string &bytes) {
        const test::sFileMusic music = test::ReadFileMusic(bytes);
        std::vector<sPlayedNote> notes;
        for (const test::sHeardNote &n : music.notes)
            notes.push_back({n.key, n.start / 480.0, n.length / 480.0, uint8_t(n.channel)});
        return notes;
    };
    auto bytesOf = [](const char *file) {
        return test::ReadFileBytes(test::SourcePath((std::string("tests/data/staves/") + file).c_str()));
    };
    {
        SCOPED_TRACE("a chord the split tore");
        const std::string bytes = bytesOf("import-chord-torn-by-split.mid");
        ASSERT_NO_FATAL_FAILURE(Open(bytes, 1));
        ExpectPlayedAsInFile(played(bytes));
        ExpectPlayedTogetherWrittenTogether(played(bytes), 8);
    }
    std::vector<sSounded> exact;
    for (const char *file : {"import-offbeats-exact-control.mid", "import-offbeats-moved-half-a-beat.mid"}) {
        SCOPED_TRACE(file);
        const std::string bytes = bytesOf(file);
        ASSERT_NO_FATAL_FAILURE(Open(bytes));
        EXPECT_EQ(proposal, 1) << "eighths";
        ExpectPlayedAsInFile(played(bytes));
        std::vector<sSounded> heard = Sounded();
        if (exact.empty()) {
            exact = heard;
            continue;
        }
        ASSERT_EQ(heard.size(), exact.size()) << Listed();
        for (size_t i = 0; i < heard.size(); ++i) {
            EXPECT_EQ(heard[i].key, exact[i].key) << i << ": " << Listed();
            EXPECT_EQ(heard[i].start, exact[i].start) << i << ": " << Listed();
            EXPECT_EQ(heard[i].length, exact[i].length) << i << ": " << Listed();
        }
    }
}

}  // namespace played_import
