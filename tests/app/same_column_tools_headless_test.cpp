// The tools that join notes into groups ask the time walk which notes share
// a time step: four eighths typed with the digit key at distances from the
// walk's tolerance to wide, then the tuplet tool, the beam tool, Format >
// Beams and Format > Chords.  Each group holds every note the walk plays as
// a time step of its own, none it plays as a chord tone, and the score plays
// as it was written.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/menu_commands.h"
#include "notation/beams.h"
#include "notation/chords.h"
#include "notation/tuplets.h"
#include "tests/app/music_input_fixture.h"
#include "tests/support/dialog_script.h"
#include "ui/dialog_box.h"

namespace {

using test::MusicInputTest;
using test::sNote;

enum class eTool { kTuplet, kBeamTool, kFormatBeams, kFormatChords, kChordTool };

const char *ToolName(eTool tool) {
    switch (tool) {
    case eTool::kTuplet: return "tuplet tool";
    case eTool::kBeamTool: return "beam tool";
    case eTool::kFormatBeams: return "Format > Beams";
    case eTool::kFormatChords: return "Format > Chords";
    default: return "chord tool";
    }
}

constexpr eTool kTools[] = {eTool::kTuplet, eTool::kBeamTool, eTool::kFormatBeams, eTool::kFormatChords,
                            eTool::kChordTool};

class SameColumnTools : public MusicInputTest {
protected:
    void MouseAt(int32_t x, int32_t y) {
        win->SetMousePos(x, y);
        MoveTo(x, y, false);
    }
    // E5 F5 G5 E5, each typed with the digit 8 at the mouse, `gap` apart.
    std::vector<cPObjPoint *> TypeEighths(int32_t gap) { return TypeEighthsAt({0, gap, 2 * gap, 3 * gap}); }
    // The same four at their distances from the first.
    std::vector<cPObjPoint *> TypeEighthsAt(const std::vector<int32_t> &offsets) {
        std::vector<cPObjPoint *> notes;
        const int32_t halfLines[] = {1, 0, -1, 1};
        for (int32_t i = 0; i < 4; ++i) {
            MouseAt(StaffX(60 + offsets[size_t(i)]), StaffY(halfLines[i]));
            Key(uint16_t('8'));
            notes.push_back(EditSession().selected);
        }
        Key(27);
        return notes;
    }
    // Pressed on the first note and dragged a unit at a time through each
    // of the others in turn, as a hand moves the mouse from head to head.
    void HandDrag(const std::vector<cPObjPoint *> &through) {
        int32_t x = through[0]->GetX(), y = through[0]->GetY();
        LeftDown(x, y);
        std::vector<std::pair<int32_t, int32_t>> aims;
        for (size_t i = 1; i < through.size(); ++i) aims.emplace_back(through[i]->GetX(), through[i]->GetY());
        for (const auto &[toX, toY] : aims)
            while (x != toX || y != toY) {
                x += (toX > x) - (toX < x);
                y += (toY > y) - (toY < y);
                MoveTo(x, y);
            }
        LeftUp(x, y);
        Key(27);
    }
    void Use(eTool tool, const std::vector<cPObjPoint *> &n) {
        switch (tool) {
        case eTool::kTuplet:
            UseTool(cTupletBeg::kClassId);
            HandDrag({n[0], n[1], n[2]});
            break;
        case eTool::kBeamTool:
            UseTool(cBeam::kClassId);
            HandDrag({n[0], n[1], n[2], n[3]});
            break;
        case eTool::kFormatBeams: {
            // The proposal: two quarters a group, the four eighths' length.
            test::ScriptScope scope([](cDialogBox &d) { d.Command(kDialogOk); });
            ASSERT_EQ(Command(kCmdFormatBeams), RC_OK);
            break;
        }
        case eTool::kFormatChords: ASSERT_EQ(Command(kCmdFormatChords), RC_OK); break;
        case eTool::kChordTool:
            // Pressed on the first note and drawn straight up to the height
            // of the second.
            UseTool(NoteChordObject::kClassId);
            LeftDown(n[0]->GetX(), n[0]->GetY());
            for (int32_t y = n[0]->GetY(); y != n[1]->GetY(); MoveTo(n[0]->GetX(), y)) y += n[1]->GetY() > y ? 1 : -1;
            LeftUp(n[0]->GetX(), n[1]->GetY());
            Key(27);
            break;
        }
    }
    // The notes each beam, tuplet or chord of the staff holds, in staff
    // order.  A tool may put a note of another class in a note's place (a
    // beam turns stems), so the groups are read from the staff.
    std::vector<int32_t> GroupSizes() {
        std::vector<int32_t> sizes;
        for (uint16_t i = 0; i < staff->GetChildSlots(); ++i) {
            cPObjPoint *child = staff->GetChild(i);
            if (auto *beam = dynamic_cast<cBeam *>(child)) sizes.push_back(beam->NoteCount());
            if (auto *chord = dynamic_cast<NoteChordObject *>(child)) sizes.push_back(chord->GetChildCount());
        }
        return sizes;
    }
    void StartAfresh() {
        EditSession().selected = EditSession().focus = nullptr;
        if (auto &undo = EditSession().undo) undo->Clear();
        staff->Clear(0);
    }
};

// Every note at least the walk's tolerance from the one before plays as a
// time step of its own: the tuplet dragged from the first to the third
// takes the three, the beam dragged to the fourth and Format > Beams take
// all four, and the chord tools join none of them.
TEST_F(SameColumnTools, EveryNoteOfItsOwnTimeStepJoinsTheGroupAndPlaysAsWritten) {
    // The walk's tolerance of a typed eighth, and of one that a beam has
    // turned the stem of: the table starts at the larger.
    const std::vector<cPObjPoint *> wide = TypeEighths(30);
    int32_t edge = wide[0]->GetSpacingToleranceX();
    Use(eTool::kFormatBeams, wide);
    for (uint16_t i = 0; i < staff->GetChildSlots(); ++i)
        if (auto *beam = dynamic_cast<cBeam *>(staff->GetChild(i)))
            edge = std::max(edge, beam->GetSpacingToleranceX());
    ASSERT_GT(edge, 0);
    const int32_t gaps[] = {edge, edge + 1, 11, 16, 22, 40};
    for (eTool tool : kTools)
        for (int32_t gap : gaps) {
            SCOPED_TRACE(std::string(ToolName(tool)) + ", " + std::to_string(gap) + " apart");
            StartAfresh();
            const std::vector<cPObjPoint *> n = TypeEighths(gap);
            const std::vector<sNote> written = Notes();
            ASSERT_EQ(written.size(), 4u);
            for (size_t i = 0; i < 4; ++i) ASSERT_EQ(written[i].start, 240 * int32_t(i)) << "typed as written";

            Use(tool, n);
            std::vector<sNote> expected = written;
            std::vector<int32_t> groups;
            switch (tool) {
            case eTool::kTuplet:
                groups = {3};
                for (size_t i = 0; i < 3; ++i) {
                    expected[i].start = 160 * int32_t(i);
                    expected[i].duration = 160;
                }
                expected[3].start = 480;
                break;
            case eTool::kBeamTool:
            case eTool::kFormatBeams: groups = {4}; break;
            default: break;
            }
            EXPECT_EQ(GroupSizes(), groups);
            EXPECT_EQ(Notes(), expected);
        }
}

// A note nearer the one before than the walk's tolerance sounds with it: the
// chord tools join the two, and the score still plays them together.
TEST_F(SameColumnTools, ANoteTheWalkPlaysWithTheOneBeforeIsAChordTone) {
    const int32_t tolerance = TypeEighths(30)[0]->GetSpacingToleranceX();
    ASSERT_GT(tolerance, 1);
    for (eTool tool : {eTool::kFormatChords})
        for (int32_t gap : {tolerance - 1, tolerance / 2, 1}) {
            SCOPED_TRACE(std::string(ToolName(tool)) + ", " + std::to_string(gap) + " apart");
            StartAfresh();
            // The F typed `gap` right of the E.
            const std::vector<cPObjPoint *> n = TypeEighthsAt({0, gap, 30, 60});
            const std::vector<sNote> written = Notes();
            ASSERT_EQ(written.size(), 4u);
            ASSERT_EQ(written[0].start, written[1].start) << "the walk plays the E and the F together";

            Use(tool, n);
            EXPECT_EQ(GroupSizes(), (std::vector<int32_t>{2}));
            EXPECT_EQ(Notes(), written);
        }
}

// Eighths typed with their stems up a little further apart than a stem-up
// head's tolerance each sound at their own time, though nearer than a
// stem-down head's.  A layout command that turns stems must not play them
// otherwise: Format > Beams and every choice of Format > Stems leave the
// score playing as it was written.
TEST_F(SameColumnTools, TurningStemsKeepsEveryNoteInItsOwnTimeStep) {
    struct sTurn {
        const char *name;
        uint32_t command;
        uint32_t choice;  // the radio button of Format > Stems; 0 for Format > Beams
    };
    const sTurn turns[] = {{"Format > Beams", kCmdFormatBeams, 0},
                           {"all stems up", kCmdFormatStems, 103},
                           {"reverse all stems", kCmdFormatStems, 102},
                           {"all stems down", kCmdFormatStems, 101}};
    const int32_t upTolerance = TypeEighths(30)[0]->GetSpacingToleranceX();
    ASSERT_GT(upTolerance, 1);
    for (const sTurn &turn : turns)
        for (int32_t gap : {upTolerance, upTolerance + 1, upTolerance + 2, 10}) {
            SCOPED_TRACE(std::string(turn.name) + ", " + std::to_string(gap) + " apart");
            StartAfresh();
            TypeEighths(gap);
            const std::vector<sNote> written = Notes();
            ASSERT_EQ(written.size(), 4u);
            for (size_t i = 0; i < 4; ++i) ASSERT_EQ(written[i].start, 240 * int32_t(i)) << "typed as written";

            const uint32_t choice = turn.choice;
            test::ScriptScope scope([choice](cDialogBox &d) {
                if (choice) d.Command(choice);
                d.Command(kDialogOk);
            });
            ASSERT_EQ(Command(turn.command), RC_OK);
            EXPECT_EQ(Notes(), written);
            if (turn.command == kCmdFormatBeams) {
                EXPECT_EQ(GroupSizes(), (std::vector<int32_t>{4}));
            }
        }
}

// Chords typed note by note in one column and joined with Format > Chords,
// among eighths a little further apart than a stem-up head's tolerance: an
// eighth, the chord, two eighths, each `gap` from the one before.  A chord
// takes its tolerance from its first note, so turning its stems could join
// it with the note before or after it as turning a single note's could.
// Every choice of Format > Stems, Format > Beams and Format > Chords again
// leave the score playing as it was written.
TEST_F(SameColumnTools, TurningStemsKeepsEveryChordInItsOwnTimeStep) {
    struct sChord {
        const char *name;
        std::vector<int32_t> halfLines;  // from the top line down, the chord's notes
        bool beamed;                     // Format > Beams first, the chord in the beam
    };
    const sChord chords[] = {
        {"a third", {1, 3}, false},
        {"a triad", {-1, 1, 3}, false},
        {"a second", {2, 3}, false},
        {"a triad with a second", {1, 2, 4}, false},
        {"a low third", {7, 9}, false},
        {"a third in a beam", {1, 3}, true},
        {"a triad with a second in a beam", {1, 2, 4}, true},
        {"a low triad in a beam", {5, 7, 9}, true},
    };
    struct sTurn {
        const char *name;
        uint32_t command;
        uint32_t choice;  // the radio button of Format > Stems; 0 for the others
    };
    const sTurn turns[] = {{"Format > Beams", kCmdFormatBeams, 0},
                           {"Format > Chords", kCmdFormatChords, 0},
                           {"all stems up", kCmdFormatStems, 103},
                           {"reverse all stems", kCmdFormatStems, 102},
                           {"all stems down", kCmdFormatStems, 101}};
    const int32_t upTolerance = TypeEighths(30)[0]->GetSpacingToleranceX();
    ASSERT_GT(upTolerance, 1);
    auto run = [this](uint32_t command, uint32_t choice) {
        test::ScriptScope scope([choice](cDialogBox &d) {
            if (choice) d.Command(choice);
            d.Command(kDialogOk);
        });
        ASSERT_EQ(Command(command), RC_OK);
    };
    for (const sChord &chord : chords)
        for (const sTurn &turn : turns)
            for (int32_t gap : {upTolerance, upTolerance + 1, upTolerance + 2, 10}) {
                SCOPED_TRACE(std::string(chord.name) + ", " + turn.name + ", " + std::to_string(gap) + " apart");
                StartAfresh();
                const auto type = [this](int32_t at, int32_t halfLine) {
                    MouseAt(StaffX(60 + at), StaffY(halfLine));
                    Key(uint16_t('8'));
                };
                type(0, 3);
                for (int32_t h : chord.halfLines) type(gap, h);
                type(2 * gap, 2);
                type(3 * gap, 0);
                Key(27);
                run(kCmdFormatChords, 0);
                if (chord.beamed) run(kCmdFormatBeams, 0);
                const size_t tones = chord.halfLines.size();
                const std::vector<sNote> written = Notes();
                ASSERT_EQ(written.size(), tones + 3);
                std::vector<int32_t> starts;
                for (const sNote &n : written) starts.push_back(n.start);
                std::vector<int32_t> asTyped{0, 240 * 2, 240 * 3};
                asTyped.insert(asTyped.begin() + 1, tones, 240);
                ASSERT_EQ(starts, asTyped) << "typed as written";
                size_t chordsMade = 0;
                for (uint16_t i = 0; i < staff->GetChildSlots(); ++i) {
                    cPObjPoint *child = staff->GetChild(i);
                    chordsMade += dynamic_cast<NoteChordObject *>(child) != nullptr;
                    if (auto *beam = dynamic_cast<cBeam *>(child))
                        for (uint16_t k = 0; k < beam->NoteCount(); ++k)
                            chordsMade += dynamic_cast<NoteChordObject *>(beam->NoteAt(k)) != nullptr;
                }
                ASSERT_EQ(chordsMade, 1u) << "the column is one chord";

                run(turn.command, turn.choice);
                EXPECT_EQ(Notes(), written);
                run(turn.command, turn.choice);
                EXPECT_EQ(Notes(), written) << "the same again";
            }
}

}  // namespace
