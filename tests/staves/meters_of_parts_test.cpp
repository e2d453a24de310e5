// Lines whose staffs end in other meters than each other, built with the
// palette's tools: every note plays at the time its values give it, in the
// CSV note list, in the MIDI file and in what the player is sent (the whole
// score or a staff selected), and each line starts when the longest staff
// of the line before has ended.  The staffs of a system run side by side,
// each on from its own part's staff in the system above, so what the staff
// walked last ended in must not decide where the next one's measures fall:
// nor where Format > Beams ends a beam.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "midi/midi_file.h"
#include "staves/score_object.h"
#include "tests/midi/timed_events.h"
#include "tests/staves/staff_fixture.h"
#include "tests/support/recording_music_track.h"
#include "tests/support/tool_built_scores.h"
#include "tests/test_support.h"

namespace {

constexpr int16_t kQuarterTool = Note14::kClassId, kEighthTool = Note18::kClassId, kHalfTool = Note12::kClassId;
constexpr int16_t kBarTool = 166;
// How far apart the notes of a measure are clicked.
constexpr int32_t kNoteGap = 22;

// The ticks each note tool's note lasts, at 480 a quarter.
int32_t TicksOfTool(int16_t tool) {
    if (tool == kEighthTool) return 240;
    if (tool == kHalfTool) return 960;
    return 480;
}

// A measure of one staff: the time signature clicked at its start (0 for
// none) and the note tools clicked along it.
struct sMeasure {
    int16_t time;
    std::vector<int16_t> notes;
};
// A staff of a line: the part it plays (its template index; -1 keeps the
// part the tools gave it) and its measures.
struct sStaffLine {
    int32_t part;
    std::vector<sMeasure> measures;
};
// A line of the score: a system made with the brace tool, or a staff of its
// own made with the staff tool.
struct sLine {
    bool system;
    std::vector<sStaffLine> staffs;
};

// A note as the lists give it: start and length in ticks.
using tTimes = std::vector<std::pair<uint32_t, uint32_t>>;

class MetersOfParts : public test::StaffTest {
protected:
    void SetUp() override {
        StaffTest::SetUp();
        Build();
        cStaffBase::MakeDefaultTemplates();
        cStaffBase::AddTemplatesUpTo(nullptr, 4);
        hand = std::make_unique<test::cScoreHand>(*root, *window);
        folder = test::MakeTempFolder("meters_of_parts");
    }
    void TearDown() override {
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
        test::RemoveTree(folder);
        hand.reset();
        StaffTest::TearDown();
    }

    static int32_t StepY(StaffObject *staff, int32_t n) { return test::cToolBuiltScores::StepY(staff, n); }

    // The staffs of each line, top to bottom.
    std::vector<std::vector<StaffObject *>> Lines() {
        std::vector<std::vector<StaffObject *>> lines;
        for (uint16_t i = 0; i < root->GetChildSlots(); ++i) {
            cPObjPoint *c = root->GetChild(i);
            if (auto *staff = dynamic_cast<StaffObject *>(c)) lines.push_back({staff});
            auto *system = dynamic_cast<cMObjBrace *>(c);
            if (!system) continue;
            std::vector<StaffObject *> staffs;
            for (uint16_t k = 0; k < system->GetChildSlots(); ++k)
                if (auto *s = dynamic_cast<StaffObject *>(system->GetChild(k))) staffs.push_back(s);
            lines.push_back(staffs);
        }
        return lines;
    }

    // The lines made with the tools, top to bottom: a system with the brace
    // tool (a third staff of the first one dropped onto it with the staff
    // tool; a later one continues the one above), a staff of its own with
    // the staff tool; then the measures of every staff, the bar lines of a
    // system clicked onto its first staff.  Answers where each note must
    // start and how long it lasts, from the note values alone.
    tTimes BuildScore(const std::vector<sLine> &score) {
        int32_t top = 100;
        for (const sLine &line : score) {
            const int32_t count = int32_t(line.staffs.size());
            if (line.system) {
                hand->Click(cMObjBrace::kClassId, 40, top);
                if (count == 3 && root->GetChildCount() == 1) hand->Click(StaffObject::kClassId, 40, top + 100);
            } else {
                hand->Click(StaffObject::kClassId, 40, top);
            }
            top += 100 * count + 80;
        }
        const std::vector<std::vector<StaffObject *>> lines = Lines();
        EXPECT_EQ(lines.size(), score.size());
        if (lines.size() != score.size()) return {};
        tTimes expected;
        uint32_t lineStart = 0;
        for (size_t l = 0; l < score.size(); ++l) {
            const sLine &line = score[l];
            EXPECT_EQ(lines[l].size(), line.staffs.size()) << "line " << l;
            if (lines[l].size() != line.staffs.size()) return {};
            for (size_t k = 0; k < lines[l].size(); ++k)
                if (line.staffs[k].part >= 0) lines[l][k]->SetTemplateIndex(uint16_t(line.staffs[k].part));
            // The measures of a line share their bar lines: each as wide as
            // its fullest staff's needs.
            StaffObject *first = lines[l].front();
            int32_t mx = first->GetContentLeft() + 30;
            uint32_t lineEnd = lineStart;
            size_t measures = 0;
            for (const sStaffLine &s : line.staffs) measures = std::max(measures, s.measures.size());
            std::vector<uint32_t> at(lines[l].size(), lineStart);
            for (size_t m = 0; m < measures; ++m) {
                size_t most = 0;
                for (const sStaffLine &s : line.staffs)
                    if (m < s.measures.size()) most = std::max(most, s.measures[m].notes.size());
                const int32_t width = 40 + kNoteGap * int32_t(most);
                for (size_t k = 0; k < lines[l].size(); ++k) {
                    if (m >= line.staffs[k].measures.size()) continue;
                    StaffObject *staff = lines[l][k];
                    const sMeasure &measure = line.staffs[k].measures[m];
                    if (measure.time) hand->Click(measure.time, mx + 8, StepY(staff, 4));
                    // Each staff on a step of its own, so that no two notes
                    // are one key.
                    for (size_t n = 0; n < measure.notes.size(); ++n) {
                        hand->Click(measure.notes[n], mx + 30 + kNoteGap * int32_t(n), StepY(staff, 3 + int32_t(k)));
                        expected.push_back({at[k], uint32_t(TicksOfTool(measure.notes[n]))});
                        staffTimes[staff].push_back({at[k] - lineStart, uint32_t(TicksOfTool(measure.notes[n]))});
                        at[k] += uint32_t(TicksOfTool(measure.notes[n]));
                    }
                }
                mx += width;
                hand->Click(kBarTool, mx, StepY(first, 4));
                mx += 6;
            }
            for (uint32_t end : at) lineEnd = std::max(lineEnd, end);
            lineStarts.push_back(lineStart);
            lineStart = lineEnd;
        }
        std::sort(expected.begin(), expected.end());
        return expected;
    }

    // The notes of the CSV note list the program exports.
    tTimes CsvTimes() {
        std::ostringstream out;
        {
            cMusicTrackCsv list(&out, 480, 1024, nullptr);
            list.WriteHeader();
            cMusicBase::ExportMidi(root.get(), &list, nullptr, nullptr);
        }
        tTimes times;
        const std::vector<std::string> lines = test::SplitLines(out.str());
        for (size_t i = 2; i < lines.size(); ++i) {
            // channel, patch, pitch, semitones, start, duration, ...
            std::vector<std::string> fields;
            std::stringstream line(lines[i]);
            for (std::string field; std::getline(line, field, ',');) fields.push_back(field);
            if (fields.size() < 6) {
                ADD_FAILURE() << "not a note line: " << lines[i];
                continue;
            }
            times.push_back({uint32_t(std::stoul(fields[4])), uint32_t(std::stoul(fields[5]))});
        }
        std::sort(times.begin(), times.end());
        return times;
    }

    // Where the notes of the MIDI file the program exports start.  (The
    // file sounds each note a little shorter than written, so that repeated
    // keys are heard apart.)
    std::vector<uint32_t> MidiFileStarts() {
        const std::u16string path = folder + u"meters.mid";
        {
            cMidiFile file(path.c_str(), 480);
            cMusicBase::ExportMidi(root.get(), nullptr, &file, nullptr);
        }
        const std::string bytes = test::ReadFileBytes(path);
        std::vector<uint32_t> starts;
        for (size_t at = 14; at + 8 <= bytes.size() && bytes.compare(at, 4, "MTrk") == 0;) {
            const uint32_t length = uint32_t(uint8_t(bytes[at + 4])) << 24 | uint32_t(uint8_t(bytes[at + 5])) << 16 |
                                    uint32_t(uint8_t(bytes[at + 6])) << 8 | uint8_t(bytes[at + 7]);
            if (at + 8 + length > bytes.size()) break;
            for (const std::string &event : test::TimedEvents(bytes.substr(at + 8, length))) {
                std::istringstream words(event);
                uint32_t time = 0;
                std::string what;
                if (words >> time >> what && what == "on") starts.push_back(time);
            }
            at += 8 + length;
        }
        std::sort(starts.begin(), starts.end());
        return starts;
    }

    // What the player is sent, of the whole score or from the symbol the
    // user selected: the notes, and the times at which the marks the
    // cursor follows come (at the start of each line).
    tTimes PlayedTimes(std::vector<uint32_t> *marks, cPObjPoint *from = nullptr) {
        test::cRecordingMusicTrack player;
        cMusicBase::ExportMidi(root.get(), &player, nullptr, nullptr, nullptr, from);
        tTimes times;
        for (const std::string &event : player.events) {
            std::istringstream words(event);
            std::string what;
            words >> what;
            if (what == "note") {
                int32_t pitch = 0;
                uint32_t start = 0, duration = 0;
                words >> pitch >> start >> duration;
                times.push_back({start, duration});
            } else if (what == "mark") {
                uint32_t tag = 0, time = 0;
                words >> tag >> time;
                if (marks->empty() || marks->back() != time) marks->push_back(time);
            }
        }
        std::sort(times.begin(), times.end());
        return times;
    }

    std::unique_ptr<test::cScoreHand> hand;
    std::u16string folder;
    std::vector<uint32_t> lineStarts;
    // Each staff's notes, from the start of its line.
    std::map<StaffObject *, tTimes> staffTimes;
};

TEST_F(MetersOfParts, EveryNotePlaysAtTheTimeItsValuesGiveIt) {
    constexpr int16_t k44 = Time44::kClassId, k34 = Time34::kClassId, k68 = Time68::kClassId, k24 = Time24::kClassId;
    const std::vector<int16_t> four(4, kQuarterTool), three(3, kQuarterTool), two(2, kQuarterTool);
    const std::vector<int16_t> sixEighths(6, kEighthTool), halfAndQuarter = {kHalfTool, kQuarterTool};
    const std::vector<int16_t> halfAndTwo = {kHalfTool, kQuarterTool, kQuarterTool};
    const struct {
        const char *what;
        std::vector<sLine> score;
    } kScores[] = {
        {"a piano system whose treble ends in 3/4 and whose bass stays in 4/4",
         {{true, {{-1, {{k44, four}, {k34, three}}}, {-1, {{k44, four}, {0, halfAndTwo}}}}},
          {true, {{-1, {{0, three}, {0, halfAndQuarter}}}, {-1, {{0, four}, {0, halfAndTwo}}}}}}},
        {"a piano system whose bass ends in 3/4 and whose treble stays in 4/4",
         {{true, {{-1, {{k44, four}, {0, four}}}, {-1, {{k44, four}, {k34, three}}}}},
          {true, {{-1, {{0, four}, {0, halfAndTwo}}}, {-1, {{0, three}, {0, three}}}}}}},
        {"three staffs, the middle one ending in 6/8",
         {{true, {{-1, {{k44, four}, {0, four}}}, {-1, {{k34, three}, {k68, sixEighths}}}, {-1, {{k24, two}, {0, two}}}}},
          {true, {{-1, {{0, four}}}, {-1, {{0, sixEighths}}}, {-1, {{0, two}}}}}}},
        {"a second system whose staffs play each other's parts",
         {{true, {{0, {{k44, four}, {k34, three}}}, {1, {{k24, two}, {0, two}}}}},
          {true, {{1, {{0, two}, {0, two}}}, {0, {{0, three}, {0, halfAndQuarter}}}}}}},
        {"a second system of other parts than the first",
         {{true, {{0, {{k34, three}}}, {1, {{k68, sixEighths}}}}},
          {true, {{2, {{k44, four}}}, {3, {{k24, two}}}}},
          {true, {{0, {{0, three}}}, {1, {{0, sixEighths}}}}}}},
        {"a system followed by a staff of its own",
         {{true, {{-1, {{k44, four}, {k34, three}}}, {-1, {{k44, four}, {0, four}}}}},
          {false, {{-1, {{0, three}, {0, halfAndQuarter}}}}}}},
    };
    for (const auto &c : kScores) {
        SCOPED_TRACE(c.what);
        root->Clear(0);
        lineStarts.clear();
        staffTimes.clear();
        const tTimes expected = BuildScore(c.score);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(CsvTimes(), expected) << "the CSV note list";
        std::vector<uint32_t> starts;
        for (const auto &[start, length] : expected) starts.push_back(start);
        EXPECT_EQ(MidiFileStarts(), starts) << "the MIDI file";
        std::vector<uint32_t> marks;
        EXPECT_EQ(PlayedTimes(&marks), expected) << "what the player is sent";
        EXPECT_EQ(marks, lineStarts) << "the marks the cursor follows";
        // A staff selected plays alone, from its line's start.
        for (const auto &[staff, times] : staffTimes) {
            std::vector<uint32_t> staffMarks;
            tTimes sorted = times;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(PlayedTimes(&staffMarks, staff), sorted) << "a selected staff at y " << staff->GetY();
        }
    }
}

// Format > Beams keeps each beam inside its measure, and the measures of a
// staff fall where the meter it starts in puts them: each staff starts in
// the meter its own part ended in, in the line above, as it is drawn.  The
// lines are made first and their music after, as a user may: the meter
// that ends a part above is clicked in once the staffs below it exist and
// before they were ever drawn.  Each measure of eighths is beamed by half
// measures of 4/4 from its start (the last group the rest of it); a measure
// of quarters has none.
TEST_F(MetersOfParts, BeamsStayInTheMeasuresOfTheMeterEachPartIsIn) {
    constexpr int16_t k44 = Time44::kClassId, k34 = Time34::kClassId, k68 = Time68::kClassId, k24 = Time24::kClassId;
    constexpr int32_t kGroup = 960, kEighthTicks = 240;
    const std::vector<int16_t> four(4, kQuarterTool), three(3, kQuarterTool), two(2, kQuarterTool);
    const std::vector<int16_t> e8(8, kEighthTool), e6(6, kEighthTool), e4(4, kEighthTool);
    const struct {
        const char *what;
        std::vector<sLine> score;
    } kScores[] = {
        {"a piano system whose treble ends in 3/4 and whose bass stays in 4/4",
         {{true, {{-1, {{k44, four}, {k34, three}}}, {-1, {{k44, four}, {0, four}}}}},
          {true, {{-1, {{0, e6}, {0, e6}, {0, e6}}}, {-1, {{0, e8}, {0, e8}, {0, e8}}}}}}},
        {"a piano system whose bass ends in 3/4 and whose treble stays in 4/4",
         {{true, {{-1, {{k44, four}, {0, four}}}, {-1, {{k44, four}, {k34, three}}}}},
          {true, {{-1, {{0, e8}, {0, e8}, {0, e8}}}, {-1, {{0, e6}, {0, e6}, {0, e6}}}}}}},
        {"three staffs, the middle one ending in 6/8",
         {{true, {{-1, {{k44, four}, {0, four}}}, {-1, {{k34, three}, {k68, e6}}}, {-1, {{k24, two}, {0, two}}}}},
          {true, {{-1, {{0, e8}, {0, e8}, {0, e8}}}, {-1, {{0, e6}, {0, e6}, {0, e6}}}, {-1, {{0, e4}, {0, e4}, {0, e4}}}}}}},
        {"a second system whose staffs play each other's parts",
         {{true, {{0, {{k44, four}, {k34, three}}}, {1, {{k24, two}, {0, two}}}}},
          {true, {{1, {{0, e4}, {0, e4}, {0, e4}}}, {0, {{0, e6}, {0, e6}, {0, e6}}}}}}},
        {"staffs of their own, the first ending in 3/4",
         {{false, {{-1, {{k44, four}, {k34, three}}}}}, {false, {{-1, {{0, e6}, {0, e6}, {0, e6}}}}}}},
    };
    for (const auto &c : kScores) {
        SCOPED_TRACE(c.what);
        root->Clear(0);
        lineStarts.clear();
        staffTimes.clear();
        ASSERT_FALSE(BuildScore(c.score).empty());
        ASSERT_FALSE(HasFatalFailure());
        cMusicBase::MakeBeams(root.get(), 479, 2, kGroup, nullptr);
        const std::vector<std::vector<StaffObject *>> lines = Lines();
        ASSERT_EQ(lines.size(), c.score.size());
        for (size_t l = 0; l < lines.size(); ++l) {
            for (size_t k = 0; k < lines[l].size(); ++k) {
                std::vector<size_t> expected;
                for (const sMeasure &m : c.score[l].staffs[k].measures) {
                    if (m.notes.front() != kEighthTool) continue;
                    for (size_t left = m.notes.size(); left > 0;) {
                        const size_t group = std::min(left, size_t(kGroup / kEighthTicks));
                        expected.push_back(group);
                        left -= group;
                    }
                }
                std::vector<size_t> beams;
                StaffObject *staff = lines[l][k];
                for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
                    if (auto *beam = dynamic_cast<cBeam *>(staff->GetChild(i))) beams.push_back(beam->NoteCount());
                EXPECT_EQ(beams, expected) << "line " << l << ", staff " << k;
            }
        }
    }
}

}  // namespace
