// A grace note takes no time: clicked onto a note anywhere in a measure (its
// first note, a middle or the last one, a note of a chord or of a tuplet,
// the first note after a repeat's bar line), on a staff of its own or in a
// system, it sounds for 60 ticks just before its main note, and every note
// of the score, the main note first, plays as it did without it.  The note
// list, the player and the MIDI file hear the same notes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/played_music.h"
#include "midi/midi_file.h"
#include "notation/grace_notes.h"
#include "tests/midi/timed_events.h"
#include "tests/staves/staff_fixture.h"
#include "tests/support/recording_music_track.h"
#include "tests/support/tool_built_scores.h"

namespace {

using tGraceRow = cPlayedMusic::tRow;

class GraceTiming : public test::StaffTest {
protected:
    void SetUp() override {
        StaffTest::SetUp();
        Build();
        cStaffBase::MakeDefaultTemplates();
        scores = std::make_unique<test::cToolBuiltScores>(*root, *window);
        folder = test::MakeTempFolder("grace_timing");
    }
    void TearDown() override {
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
        EditSession().editMode = kEditMove;
        test::RemoveTree(folder);
        scores.reset();
        StaffTest::TearDown();
    }

    // Three measures of four quarters on each staff (halves in a system's
    // bass), bar lines at x 220 and 370 (a repeat's pair with `repeat`);
    // answers the treble's notes, left to right.
    std::vector<cPObjPoint *> BuildMeasures(bool system, bool repeat) {
        root->Clear(0);
        std::vector<StaffObject *> staffs;
        if (system) {
            scores->Hand().Click(cMObjBrace::kClassId, 40, 100);
            if (auto *brace = dynamic_cast<cMObjBrace *>(root->GetChild(0))) staffs = StaffsOf(brace);
            for (StaffObject *s : staffs) scores->Hand().Click(Time44::kClassId, 80, test::cToolBuiltScores::StepY(s, 4));
        } else {
            staffs.push_back(scores->NewStaff(100));
        }
        EXPECT_FALSE(staffs.empty());
        if (staffs.empty() || !staffs[0]) return {};
        std::vector<cPObjPoint *> notes;
        for (int32_t m = 0; m < 3; ++m) {
            const int32_t from = 100 + 150 * m;
            for (cPObjPoint *n : scores->Notes(staffs[0], kQuarter, from, {5, 6, 7, 8})) notes.push_back(n);
            if (staffs.size() > 1) scores->Notes(staffs[1], Note12::kClassId, from, {3, 4}, 60);
        }
        if (repeat) {
            scores->Hand().Click(BarLeftRepeat::kClassId, 220, test::cToolBuiltScores::StepY(staffs[0], 4));
            scores->Hand().Click(BarRightRepeat::kClassId, 370, test::cToolBuiltScores::StepY(staffs[0], 4));
        } else {
            scores->Bar(staffs[0], 220);
            scores->Bar(staffs[0], 370);
        }
        return notes;
    }

    // What the MIDI file of the score starts, as note-on times, in order.
    std::vector<uint32_t> MidiFileStarts() {
        const std::u16string path = folder + u"score.mid";
        {
            cMidiFile file(path.c_str(), 480);
            cMusicBase::ExportMidi(root.get(), nullptr, &file, nullptr);
        }
        const std::string bytes = test::ReadFileBytes(path);
        std::vector<uint32_t> starts;
        for (size_t at = bytes.find("MTrk"); at != std::string::npos; at = bytes.find("MTrk", at + 4)) {
            const uint32_t length = uint32_t(uint8_t(bytes[at + 4])) << 24 | uint32_t(uint8_t(bytes[at + 5])) << 16 |
                                    uint32_t(uint8_t(bytes[at + 6])) << 8 | uint32_t(uint8_t(bytes[at + 7]));
            for (const std::string &e : test::TimedEvents(bytes.substr(at + 8, length)))
                if (e.find(" on ") != std::string::npos) starts.push_back(uint32_t(std::stoul(e)));
        }
        std::sort(starts.begin(), starts.end());
        return starts;
    }
    // The player's notes as "pitch start length", in order.
    std::vector<std::string> PlayerNotes() {
        test::cRecordingMusicTrack player;
        cMusicBase::ExportMidi(root.get(), &player, nullptr, nullptr);
        std::vector<std::string> notes = player.Notes();
        std::sort(notes.begin(), notes.end());
        return notes;
    }
    // The note list's rows, as the player and the MIDI file give them.
    static std::vector<std::string> AsPlayerNotes(const cPlayedMusic &played) {
        std::vector<std::string> notes;
        for (const tGraceRow &r : played.Rows())
            notes.push_back(std::to_string(r.pitch) + " " + std::to_string(r.start) + " " + std::to_string(r.duration));
        std::sort(notes.begin(), notes.end());
        return notes;
    }
    static std::vector<uint32_t> Starts(const cPlayedMusic &played) {
        std::vector<uint32_t> starts;
        for (const tGraceRow &r : played.Rows()) starts.push_back(r.start);
        std::sort(starts.begin(), starts.end());
        return starts;
    }

    // Half a line spacing of the note's staff: one step.
    static int32_t Step(cPObjPoint *note) {
        auto *on = dynamic_cast<cStaffBase *>(note->FindOwner(cMusicBase::kStaffTypeId, 0));
        return on ? on->LineSpacing() / 2 : 0;
    }

    static constexpr int16_t kQuarter = Note14::kClassId;
    std::unique_ptr<test::cToolBuiltScores> scores;
    std::u16string folder;
};

TEST_F(GraceTiming, TheMainNoteKeepsItsTimeAndTheGraceNoteSoundsJustBeforeIt) {
    // A measure is 1,920 ticks; the second starts at 1,920, its notes 480
    // apart.
    const struct sCase {
        const char *what;
        size_t main;  // the treble note the grace tool clicks (0 the piece's first)
        bool repeat = false;
        std::function<void(std::vector<cPObjPoint *> &)> shape = nullptr;
        std::vector<uint32_t> mainStarts;
    } cases[] = {
        {"the first note of a measure", 4, false, nullptr, {1920}},
        {"a middle note of a measure", 5, false, nullptr, {2400}},
        {"the last note of a measure", 7, false, nullptr, {3360}},
        {"the first note after a repeat's bar line", 4, true, nullptr, {1920, 3840}},
        {"a note of a chord",
         4,
         false,
         [this](std::vector<cPObjPoint *> &notes) {
             scores->Hand().Click(kQuarter, notes[4]->GetX(), notes[4]->GetY() - 4 * Step(notes[4]));
             cMusicBase::MakeChords(root.get(), nullptr);
         },
         {1920}},
        {"the second note of a tuplet",
         5,
         false,
         [this](std::vector<cPObjPoint *> &notes) { scores->Hand().Drag(cTupletBeg::kClassId, {notes[4], notes[5], notes[6]}); },
         {1920 + 320}},
    };
    for (const bool system : {false, true})
        for (const sCase &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (system ? ", in a system" : ", on a staff of its own"));
            std::vector<cPObjPoint *> notes = BuildMeasures(system, c.repeat);
            ASSERT_EQ(notes.size(), 12u);
            if (c.shape) c.shape(notes);
            cPObjPoint *main = notes[c.main];
            const cPlayedMusic without = cPlayedMusic::Of(*root);
            for (const uint32_t start : c.mainStarts) {
                const bool found = std::any_of(without.Rows().begin(), without.Rows().end(),
                                               [&](const tGraceRow &r) { return r.start == start; });
                ASSERT_TRUE(found) << "no note at " << start << " before the grace note";
            }

            auto *group = dynamic_cast<cGraceNote *>(scores->Hand().ClickOn(cGraceNote::kClassId, main));
            ASSERT_NE(group, nullptr) << "the tool made no group";
            ASSERT_EQ(group->MainNote(), main);
            const cPlayedMusic with = cPlayedMusic::Of(*root);

            // Every row that played plays as it did; the only new ones are
            // the grace note's, 60 ticks before each start of its main note.
            std::vector<tGraceRow> added;
            std::vector<tGraceRow> rest = with.Rows();
            for (const tGraceRow &r : without.Rows()) {
                auto same = std::find(rest.begin(), rest.end(), r);
                ASSERT_NE(same, rest.end()) << "a note no longer plays at " << r.start << " (pitch " << r.pitch << ")";
                rest.erase(same);
            }
            ASSERT_EQ(rest.size(), c.mainStarts.size());
            std::sort(rest.begin(), rest.end(), [](const tGraceRow &a, const tGraceRow &b) { return a.start < b.start; });
            for (size_t i = 0; i < rest.size(); ++i) {
                EXPECT_EQ(rest[i].start, c.mainStarts[i] - uint32_t(cGraceNote::kGraceTicks));
                EXPECT_EQ(rest[i].duration, uint32_t(cGraceNote::kGraceTicks));
            }

            // One walk, three ways of hearing it.
            EXPECT_EQ(PlayerNotes(), AsPlayerNotes(with));
            EXPECT_EQ(MidiFileStarts(), Starts(with));
        }
}

// At the piece's very start nothing comes before the main note: the grace
// note sounds with it, for its own 60 ticks, and nothing of the staff moves
// on.  A staff of a system stays together with the others.
TEST_F(GraceTiming, OnThePiecesFirstNoteTheGraceNoteSoundsWithItAndNothingMovesOn) {
    for (const bool system : {false, true}) {
        SCOPED_TRACE(system ? "in a system" : "on a staff of its own");
        std::vector<cPObjPoint *> notes = BuildMeasures(system, false);
        ASSERT_EQ(notes.size(), 12u);
        const cPlayedMusic without = cPlayedMusic::Of(*root);
        auto *group = dynamic_cast<cGraceNote *>(scores->Hand().ClickOn(cGraceNote::kClassId, notes[0]));
        ASSERT_NE(group, nullptr);
        // Three steps up, so that it is heard apart from its main note.
        EditSession().editMode = kEditResize;
        group->MoveBy(0, -3 * Step(notes[0]));
        EditSession().editMode = kEditMove;
        const cPlayedMusic with = cPlayedMusic::Of(*root);
        std::vector<tGraceRow> rest = with.Rows();
        for (const tGraceRow &r : without.Rows()) {
            auto same = std::find(rest.begin(), rest.end(), r);
            ASSERT_NE(same, rest.end()) << "a note no longer plays at " << r.start << " (pitch " << r.pitch << ")";
            rest.erase(same);
        }
        ASSERT_EQ(rest.size(), 1u);
        EXPECT_EQ(rest[0].start, 0u);
        EXPECT_EQ(rest[0].duration, uint32_t(cGraceNote::kGraceTicks));
        EXPECT_EQ(PlayerNotes(), AsPlayerNotes(with));
        EXPECT_EQ(MidiFileStarts(), Starts(with));
    }
}

}  // namespace
