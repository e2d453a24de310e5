// Ties on real staffs, drawn with the tie tool as the score window does
// (a click on the first note, a drag onto the second): the notes they join
// play as one when their pitch goes on without a gap, the arc's side
// follows the placement and the stems, a tie across staffs draws two
// halves that both stand for it, older files get their halves repaired,
// and what the walk owes at its end (a tie begin walked alone, an end that
// never came, a replay) is sent into the track it was walked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "document/document_root.h"
#include "document/music_commands.h"
#include "foundation/circle_arc.h"
#include "foundation/text_util.h"
#include "midi/midi_file.h"
#include "midi/music_track_csv.h"
#include "platform/version_word.h"
#include "tests/staves/staff_fixture.h"
#include "tests/support/recording_music_track.h"
#include "tests/test_support.h"
#include "ui/graph_dvc.h"

namespace {

class TiesOnStaff : public test::TrebleStaffTest {
protected:
    void SetUp() override {
        TrebleStaffTest::SetUp();
        keptVersion = gFileVersion;
    }
    void TearDown() override {
        gFileVersion = keptVersion;
        EditSession().editMode = kEditMove;
        cTieBeg::SetPlacementDefault(cTieBeg::kDefaultPlacement);
        TrebleStaffTest::TearDown();
    }

    // The y of a step under the treble clef: 0 is the top line (F5), 10
    // middle C.
    int32_t StepY(StaffObject *on, int32_t step) const { return on->GetY() + step * half; }
    cPObjPoint *Note(StaffObject *on, int16_t id, int32_t px, int32_t step) {
        return PutOn(on, id, px, StepY(on, step));
    }

    // The tie tool clicked on the first note and dragged until the tie's
    // far corner lies on the second note's head, as the score window sends
    // it; answers the tie made.
    cTieBeg *Tie(cPObjPoint *from, cPObjPoint *to) {
        const int32_t px = from->GetX() + 2, py = from->GetY();
        window->StoreMousePos(px, py);
        auto *tie = dynamic_cast<cTieBeg *>(root->OnMouseDown(EditSession(), cTieBeg::kClassId, px, py));
        EXPECT_NE(tie, nullptr) << "the tool took no note";
        if (tie) {
            // The drag holds the tie by its handle, which the pointer jumped
            // to; the far corner lies off it by a unit or so.
            const int32_t cornerX = tie->GetX() + tie->GetSizeWidth(), cornerY = tie->GetY() + tie->GetSizeHeight();
            const int32_t mx = to->GetX() + 2 + tie->GetHandleX() - cornerX;
            const int32_t my = to->GetY() + tie->GetHandleY() - cornerY;
            window->StoreMousePos(mx, my);
            root->OnMouseMove(EditSession(), mx, my);
        }
        root->OnMouseUp(EditSession());
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
        // A tie left without an end is gone after the release.
        return dynamic_cast<cTieBeg *>(from->FindOwner(cTieBeg::kClassId, 0));
    }

    // Three notes of one pitch a beat apart, tied: the middle one ends the
    // first tie and begins the second.  Answers the two ties.
    std::pair<cTieBeg *, cTieBeg *> ChainOfThree(int16_t firstId, int16_t middleId, int16_t lastId) {
        cPObjPoint *a = Note(staff, firstId, 100, 7);
        cPObjPoint *b = Note(staff, middleId, 140, 7);
        cPObjPoint *c = Note(staff, lastId, 180, 7);
        cTieBeg *first = Tie(a, b);
        return {first, first ? Tie(b, c) : nullptr};
    }

    // The grace tool clicked on the note, as the score window sends it;
    // answers the group made.
    cGraceNote *Grace(cPObjPoint *note) {
        auto *group = dynamic_cast<cGraceNote *>(ClickOn(cGraceNote::kClassId, note));
        EXPECT_NE(group, nullptr) << "the tool made no group";
        return group;
    }

    // The bytes of the score exported as a MIDI file, written in a folder
    // of the name that goes again afterwards.
    std::string ExportedFile(const char *folderName) {
        const std::u16string folder = test::MakeTempFolder(folderName);
        const std::u16string path = folder + u"score.mid";
        {
            cMidiFile file(path.c_str(), 480);
            cMusicBase::ExportMidi(root.get(), nullptr, &file, nullptr);
        }
        std::string bytes = test::ReadFileBytes(path);
        test::RemoveTree(folder);
        return bytes;
    }

    // The notes the played score sounds: "pitch start duration" each.
    std::vector<std::string> Played(cPObjPoint *from = nullptr) {
        test::cRecordingMusicTrack player;
        cMusicBase::ExportMidi(root.get(), &player, nullptr, nullptr, nullptr, from);
        return Notes(player);
    }
    static std::vector<std::string> Notes(const test::cRecordingMusicTrack &track) {
        std::vector<std::string> notes;
        for (const std::string &e : track.events)
            if (e.compare(0, 5, "note ") == 0) notes.push_back(e.substr(5));
        return notes;
    }

    static cPObjOwnBase *AsOwner(cPObjPoint *obj) { return dynamic_cast<cPObjOwnBase *>(obj); }
    static cPObjPoint *Inside(cPObjPoint *obj) {
        cPObjOwnBase *owner = AsOwner(obj);
        return owner ? owner->GetChild(0) : nullptr;
    }
    static cTieEnd *EndOf(cTieBeg *tie) {
        return tie && tie->GetLinkCount() ? dynamic_cast<cTieEnd *>(tie->GetLink(int16_t(tie->GetLinkCount() - 1)))
                                          : nullptr;
    }

    uint32_t keptVersion = 0;
};

// ---- the tie tool ------------------------------------------------------------------

TEST_F(TiesOnStaff, TheToolClickedOnANoteAndDraggedToTheNextTiesThem) {
    cPObjPoint *first = Note(staff, Note18::kClassId, 100, 7);
    cPObjPoint *second = Note(staff, Note18::kClassId, 140, 7);
    cTieBeg *tie = Tie(first, second);
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(Inside(tie), first);
    EXPECT_EQ(tie->FindOwner(0, 0), staff);
    ASSERT_EQ(tie->GetLinkCount(), 1);
    cTieEnd *end = EndOf(tie);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->Note(), second);
    EXPECT_EQ(end->FindOwner(0, 0), staff);
    EXPECT_EQ(end->GetBegin(), tie);
    EXPECT_EQ(end->GetSerial(), tie->GetSerial());
    // Both answer for ties besides their note.
    EXPECT_EQ(tie->GetTypeFlags(0) & (kTypeTie | kTypeNote), uint32_t(kTypeTie | kTypeNote));
    EXPECT_EQ(end->GetTypeFlags(0) & (kTypeTie | kTypeNote), uint32_t(kTypeTie | kTypeNote));
    // The arc runs from the first note's attach point to the end's.
    EXPECT_EQ(tie->GetX(), 100);
    EXPECT_EQ(tie->GetSizeWidth(), 41);
}

// ---- the playback merge ------------------------------------------------------------

TEST_F(TiesOnStaff, TiedNotesOfOnePitchPlayAsOneAndOfTwoPitchesApart) {
    const struct {
        const char *what;
        int32_t secondStep;
        bool restBetween;
        std::vector<std::string> played;
    } cases[] = {
        // F4 is 15 in pitch units, G4 20.
        {"one pitch", 7, false, {"15 0 480"}},
        {"two pitches", 6, false, {"15 0 240", "20 240 240"}},
        {"a rest between", 7, true, {"15 0 240", "15 480 240"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        staff->Clear(0);
        cPObjPoint *first = Note(staff, Note18::kClassId, 100, 7);
        if (c.restBetween) PutOn(staff, Rest18::kClassId, 130, StepY(staff, 4));
        cPObjPoint *second = Note(staff, Note18::kClassId, 160, c.secondStep);
        ASSERT_NE(Tie(first, second), nullptr);
        EXPECT_EQ(Played(), c.played);
    }
}

TEST_F(TiesOnStaff, AChainOfThreeTiedNotesPlaysTheirSummedLength) {
    const auto [first, second] = ChainOfThree(Note14::kClassId, Note14::kClassId, Note12::kClassId);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(Played(), std::vector<std::string>{"15 0 1920"});
    // Of two pitches the chain sounds the first two as one.
    Note(staff, Note14::kClassId, 240, 5);
    EXPECT_EQ(Played(), (std::vector<std::string>{"15 0 1920", "25 1920 480"}));
}

// A selected tie begin plays its note alone; a begin whose end never comes
// and an end that lost its begin still sound their notes.
TEST_F(TiesOnStaff, NoNoteOfATieIsLostWhenItsOtherEndIsMissing) {
    cPObjPoint *first = Note(staff, Note18::kClassId, 100, 7);
    cPObjPoint *second = Note(staff, Note18::kClassId, 140, 7);
    cTieBeg *tie = Tie(first, second);
    ASSERT_NE(tie, nullptr);

    EXPECT_EQ(Played(tie), std::vector<std::string>{"15 0 240"}) << "the begin selected";

    // The end unjoined, as one read without its begin (serial 65535): the
    // begin's note and the end's own both sound.
    cTieEnd *end = EndOf(tie);
    ASSERT_NE(end, nullptr);
    tie->RemoveLink(end);
    end->SetBegin(nullptr, 0xFFFF);
    // The begin's note goes out when the walk ends, after the end's.
    EXPECT_EQ(Played(), (std::vector<std::string>{"15 240 240", "15 0 240"})) << "unjoined";
    EXPECT_TRUE(tie->GetPlayed().IsEmpty()) << "nothing is left over after the walk";
}

// Walking the begin again before its end (a repeat) completes the note of
// the first pass before it takes the new one.
TEST_F(TiesOnStaff, ABeginWalkedAgainSendsTheNoteItStillHolds) {
    cPObjPoint *first = Note(staff, Note18::kClassId, 100, 7);
    cPObjPoint *second = Note(staff, Note18::kClassId, 140, 7);
    cTieBeg *tie = Tie(first, second);
    ASSERT_NE(tie, nullptr);
    test::cRecordingMusicTrack player;
    cMusicBase::sCmdExport record;
    record.sink = &player;
    record.timeStep = tie->GetTimeStep();
    gMusicState.currentTime = 0;
    ASSERT_EQ(tie->OnExport(&record), 0);
    EXPECT_TRUE(Notes(player).empty());
    ASSERT_EQ(tie->OnExport(&record), 0);
    EXPECT_EQ(Notes(player), std::vector<std::string>{"15 0 240"});
    EXPECT_EQ(tie->GetPlayed().duration, 240);
    // Handed a note by a tie that ends where it starts, it completes the
    // one it holds too.
    sTiedNote next;
    next.time = 1440;
    next.duration = 480;
    next.pitch = 15;
    next.track = &player;
    const std::string held = "15 " + std::to_string(tie->GetPlayed().time) + " 240";
    tie->SetPlayed(next);
    EXPECT_EQ(Notes(player), (std::vector<std::string>{"15 0 240", held}));
    EXPECT_EQ(tie->GetPlayed().time, 1440);
    cTieBeg::ForgetHeldNotes();
    EXPECT_TRUE(tie->GetPlayed().IsEmpty());
}

// A note still held when the walk ends goes into the track of the staff it
// was walked on, not into the track being written last.
TEST_F(TiesOnStaff, ANoteHeldAtTheEndOfAFileExportGoesIntoItsOwnPartsTrack) {
    cPObjPoint *first = Note(staff, Note14::kClassId, 100, 10);
    cPObjPoint *second = Note(staff, Note14::kClassId, 140, 10);
    cTieBeg *tie = Tie(first, second);
    ASSERT_NE(tie, nullptr);
    cTieEnd *end = EndOf(tie);
    ASSERT_NE(end, nullptr);
    tie->RemoveLink(end);
    end->SetBegin(nullptr, 0xFFFF);
    StaffObject *horn = AddTrebleStaffAt(200);
    auto *t = new cStaffBase::sTemplate(u"Horn");
    t->channel = 3;
    gStaffTemplates->Append(t);
    horn->SetTemplateIndex(uint16_t(gStaffTemplates->Count() - 1));
    Note(horn, Note14::kClassId, 100, 8);

    const std::string bytes = ExportedFile("ties_export");
    // The part's track holds both C4 notes (on channel 0), the horn's track
    // its E4 on channel 3 and no C4.
    const size_t horn0 = bytes.find("Horn");
    ASSERT_NE(horn0, std::string::npos);
    const std::string part = bytes.substr(0, horn0), hornTrack = bytes.substr(horn0);
    size_t count = 0;
    for (size_t at = part.find(std::string("\x90\x3C\x40", 3)); at != std::string::npos;
         at = part.find(std::string("\x90\x3C\x40", 3), at + 1))
        ++count;
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(hornTrack.find(std::string("\x3C\x40", 2)), std::string::npos);
    EXPECT_NE(hornTrack.find(std::string("\x93\x40\x40", 3)), std::string::npos);
}

// ---- grace notes in a tie -------------------------------------------------------------

// A grace-note group on the first or the second tied note, inside the tie
// (as the tools make it, in either order) or around the tie's begin or end
// (as a file may hold it): the tie still joins the two notes, and the grace
// note sounds its 60 ticks just before its main note, in the player, the
// CSV list and the MIDI file.  A quarter A4 comes first, so that no group
// starts the walk; the grace note is moved three steps up, to B4 (30, key
// 71).
TEST_F(TiesOnStaff, AGraceNoteInATieSoundsInEveryArrangement) {
    const struct {
        const char *what;
        bool onSecond;
        bool groupFirst;
        std::vector<std::string> played;
    } cases[] = {
        {"on the first note, tie around the group", false, true, {"25 0 480", "30 420 60", "15 480 960"}},
        {"on the first note, group made after the tie", false, false, {"25 0 480", "30 420 60", "15 480 960"}},
        {"on the first note, group around the tie", false, false, {"25 0 480", "30 420 60", "15 480 960"}},
        {"on the second note, tie around the group", true, true, {"25 0 480", "15 480 960", "30 900 60"}},
        {"on the second note, group made after the tie", true, false, {"25 0 480", "15 480 960", "30 900 60"}},
        {"on the second note, group around the tie", true, false, {"25 0 480", "15 480 960", "30 900 60"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        staff->Clear(0);
        Note(staff, Note14::kClassId, 40, 5);
        cPObjPoint *first = Note(staff, Note14::kClassId, 100, 7);
        cPObjPoint *second = Note(staff, Note14::kClassId, 160, 7);
        cPObjPoint *main = c.onSecond ? second : first;
        const bool around = std::string(c.what).find("around the tie") != std::string::npos;
        cGraceNote *group = nullptr;
        if (c.groupFirst) group = Grace(main);
        cTieBeg *tie = Tie(first, second);
        ASSERT_NE(tie, nullptr);
        if (around) {
            // The group's link takes the tie's begin or end in the staff, as
            // a group stored around it reads back.
            cPObjPoint *held = c.onSecond ? static_cast<cPObjPoint *>(EndOf(tie)) : tie;
            ASSERT_NE(held, nullptr);
            cPObjOwnBase *home = held->FindOwner(0, 0);
            ASSERT_EQ(home, staff);
            group = new cGraceNote;
            home->RemoveChild(held);
            ASSERT_TRUE(group->InsertChild(held));
            group->SetOwner(staff);
            ASSERT_TRUE(staff->AddChild(group));
            ASSERT_TRUE(home->AddChild(group->GetLink(0)));
            ASSERT_EQ(held->FindOwner(0, 0), group->GetLink(0));
        } else if (!c.groupFirst) {
            group = Grace(main);
        }
        ASSERT_NE(group, nullptr);
        EditSession().editMode = kEditResize;
        group->MoveBy(0, main->GetY() - 3 * half - group->GetY());
        EditSession().editMode = kEditMove;
        // The tie and the group hold each other as the arrangement says.
        cPObjPoint *outer = main->FindOwner(0, 0);
        ASSERT_NE(outer, nullptr);
        EXPECT_EQ(dynamic_cast<cGraceNoteEnd *>(outer) == nullptr, around);

        std::vector<std::string> played = Played();
        std::stable_sort(played.begin(), played.end(), [](const std::string &a, const std::string &b) {
            return std::stoi(a.substr(a.find(' ') + 1)) < std::stoi(b.substr(b.find(' ') + 1));
        });
        EXPECT_EQ(played, c.played);

        std::ostringstream csv;
        {
            cMusicTrackCsv list(&csv, 480, 1024, nullptr);
            cMusicBase::ExportMidi(root.get(), &list, nullptr, nullptr);
        }
        // channel, patch, pitch, semitones, start, duration, ...
        const std::string grace = c.onSecond ? ",30,11,900,60," : ",30,11,420,60,";
        EXPECT_NE(csv.str().find(grace), std::string::npos) << csv.str();

        const std::string bytes = ExportedFile("ties_grace");
        // A note-on of B4 (key 71), and the tied F4 (key 65) sounds once.
        EXPECT_NE(bytes.find(std::string("\x90\x47\x40", 3)), std::string::npos);
        size_t onsOfF = 0;
        for (size_t at = bytes.find(std::string("\x90\x41\x40", 3)); at != std::string::npos;
             at = bytes.find(std::string("\x90\x41\x40", 3), at + 1))
            ++onsOfF;
        EXPECT_EQ(onsOfF, 1u);
    }
}

// ---- placement ---------------------------------------------------------------------

TEST_F(TiesOnStaff, ThePlacementChoosesTheSideOfTheArcAndReversedStemsMoveIt) {
    const struct {
        const char *what;
        int16_t noteId;
        uint8_t placement;
        bool below;
    } cases[] = {
        {"below a stem-up note", Note18Up::kClassId, cTieBeg::kBelow, true},
        {"opposite the stem of a stem-up note", Note18Up::kClassId, cTieBeg::kOppositeStem, true},
        {"above a stem-up note", Note18Up::kClassId, cTieBeg::kAbove, false},
        {"opposite the stem of a stem-down note", Note18::kClassId, cTieBeg::kOppositeStem, false},
        {"below a stem-down note", Note18::kClassId, cTieBeg::kBelow, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        staff->Clear(0);
        cTieBeg::SetPlacementDefault(c.placement);
        cPObjPoint *first = Note(staff, c.noteId, 100, 5);
        cPObjPoint *second = Note(staff, c.noteId, 140, 5);
        cTieBeg *tie = Tie(first, second);
        ASSERT_NE(tie, nullptr);
        EXPECT_EQ(tie->GetPlacement(), c.placement);
        const int32_t head = first->GetY();
        // The arc lies wholly on its side of the heads' line.
        if (c.below) {
            EXPECT_GT(tie->GetY(), head);
            EXPECT_GT(tie->GetTop(), head);
        } else {
            EXPECT_LT(tie->GetY(), head);
            EXPECT_LT(tie->GetBottom(), head);
        }
        // Turning a stem exchanges the note for one of the other class: only
        // the positions are kept here.
        const int32_t y0 = tie->GetY(), endY = EndOf(tie)->GetY(), secondY = second->GetY();
        // Setting every stem up leaves it; reversing every stem mirrors the
        // tie and its end across the heads.
        cMusicBase::SetStems(root.get(), 0, nullptr);
        EXPECT_EQ(tie->GetY(), y0);
        cMusicBase::SetStems(root.get(), 1, nullptr);
        EXPECT_EQ(tie->GetY(), 2 * head - y0);
        EXPECT_EQ(EndOf(tie)->GetY(), 2 * secondY - endY);
        if (c.below)
            EXPECT_LT(tie->GetBottom(), head);
        else
            EXPECT_GT(tie->GetTop(), head);
    }
}

// A stem command reaches the ties of a chain in the order of the staff's
// list, which need not be the chain's: a tie begun at a chord standing a
// little right of a beam's first note comes after the beam and its chords.
// The middle note, which ends the first tie and begins the second, turns
// with whichever of the two the command reaches first, and once: the
// second tie never turns its far note while the note it begins at stays.
TEST_F(TiesOnStaff, AStemCommandTurnsAChainsMiddleNoteWithEitherTieItMeetsFirst) {
    const struct {
        const char *what;
        int32_t direction;
        bool secondFirst;
    } cases[] = {
        {"reversed, the first tie met first", 1, false},
        {"reversed, the second tie met first", 1, true},
        {"set down, the first tie met first", 2, false},
        {"set down, the second tie met first", 2, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        staff->Clear(0);
        const auto [first, second] = ChainOfThree(Note18Up::kClassId, Note18Up::kClassId, Note14Up::kClassId);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        ASSERT_NE(second, first);
        const std::vector<std::string> played = Played();
        const int32_t firstY = first->GetY(), headY = StepY(staff, 7);
        ASSERT_NE(firstY, headY);
        // One command, one pass: each tie gets it as the staff's walk would,
        // and has turned its two notes when it is done (the notes were
        // exchanged for their twins: found again down the ties).
        cMusicBase::sCmdStem record(c.direction);
        for (cTieBeg *tie : c.secondFirst ? std::vector<cTieBeg *>{second, first} : std::vector<cTieBeg *>{first, second}) {
            tie->OnCommand(kCmdStems, nullptr, &record);
            for (MusicBitMapNote *note : {MusicBitMapNote::HeldNote(tie), MusicBitMapNote::HeldNote(EndOf(tie))}) {
                ASSERT_NE(note, nullptr);
                EXPECT_FALSE(note->IsStemUp()) << "the note at " << note->GetX() << " after the tie at " << tie->GetX();
            }
        }
        MusicBitMapNote *turned[] = {MusicBitMapNote::HeldNote(first), MusicBitMapNote::HeldNote(EndOf(first)),
                                     MusicBitMapNote::HeldNote(EndOf(second))};
        for (MusicBitMapNote *note : turned) ASSERT_NE(note, nullptr);
        EXPECT_EQ(MusicBitMapNote::HeldNote(second), turned[1]);
        // Reversed, the first arc goes to the heads' other side once; set
        // down, it keeps its side.
        EXPECT_EQ(first->GetY() > headY, (firstY > headY) != (c.direction == 1)) << firstY << " " << first->GetY();
        EXPECT_EQ(Played(), played);
    }
}

// Reversed, a tie turns the ties down its chain with it: the later ties may
// begin at a chord that stands after a beam holding their far notes, and
// the beam lays its line while the command has reached only the first.
// Each tie is reached again in its own place in the list: its notes and
// its arc stay as that first turn left them.
TEST_F(TiesOnStaff, ReversedStemsTurnATiesChainWholeFromItsFirstTie) {
    const struct {
        const char *what;
        std::vector<int16_t> notes;
    } cases[] = {
        {"three eighths", {Note18Up::kClassId, Note18Up::kClassId, Note18Up::kClassId}},
        {"a sixteenth between quarters", {Note14Up::kClassId, Note116Up::kClassId, Note14Up::kClassId}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        staff->Clear(0);
        std::vector<cPObjPoint *> notes;
        for (size_t i = 0; i < c.notes.size(); ++i) notes.push_back(Note(staff, c.notes[i], int32_t(100 + 40 * i), 7));
        std::vector<cTieBeg *> ties;
        for (size_t i = 0; i + 1 < notes.size(); ++i) {
            ties.push_back(Tie(notes[i], notes[i + 1]));
            ASSERT_NE(ties.back(), nullptr);
        }
        const std::vector<std::string> played = Played();
        const int32_t headY = StepY(staff, 7);
        std::vector<int32_t> arcs;
        for (cTieBeg *tie : ties) arcs.push_back(tie->GetY());
        // The notes were exchanged for their twins: found again down the ties.
        const auto chainStemsDown = [&ties] {
            bool down = !MusicBitMapNote::HeldNote(ties.front())->IsStemUp();
            for (cTieBeg *tie : ties) down = down && !MusicBitMapNote::HeldNote(EndOf(tie))->IsStemUp();
            return down;
        };
        cMusicBase::sCmdStem record(1);
        ties.front()->OnCommand(kCmdStems, nullptr, &record);
        EXPECT_TRUE(chainStemsDown()) << "the first tie turned the chain";
        for (size_t i = 1; i < ties.size(); ++i) ties[i]->OnCommand(kCmdStems, nullptr, &record);
        EXPECT_TRUE(chainStemsDown()) << "reached again, the chain stands as turned";
        // Each arc went over once, across where its start stands: the head,
        // or the end of the tie before, which that tie's turn mirrored.
        for (size_t i = 0; i < ties.size(); ++i) {
            const int32_t across = i == 0 ? headY : EndOf(ties[i - 1])->GetY();
            EXPECT_EQ(ties[i]->GetY(), 2 * across - arcs[i]) << "the arc of tie " << i << " went over once";
        }
        EXPECT_EQ(Played(), played);
    }
}

// ---- across staffs -----------------------------------------------------------------

class TiesAcrossStaffs : public TiesOnStaff {
protected:
    void SetUp() override {
        TiesOnStaff::SetUp();
        next = AddTrebleStaffAt(kTop + 100);
        last = Note(staff, Note14::kClassId, 300, 7);
        first = Note(next, Note14::kClassId, 60, 7);
        // Dragged below and to the left: the far corner ends on the next
        // staff's first note.
        tie = Tie(last, first);
    }
    StaffObject *next = nullptr;
    cPObjPoint *last = nullptr, *first = nullptr;
    cTieBeg *tie = nullptr;
};

TEST_F(TiesAcrossStaffs, ATieToTheNextStaffDrawsTwoHalvesThatBothStandForIt) {
    ASSERT_NE(tie, nullptr);
    cTieEnd *end = EndOf(tie);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->FindOwner(0, 0), next);
    EXPECT_TRUE(tie->EndsOnOtherStaff());
    EXPECT_TRUE(end->BeginOnOtherStaff());
    EXPECT_EQ(tie->GetSizeWidth(), cTieBeg::kStubLength);
    EXPECT_EQ(tie->GetSizeHeight(), 0);
    EXPECT_EQ(end->GetSizeWidth(), -cTieBeg::kStubLength);
    EXPECT_EQ(end->GetSizeHeight(), 0);
    // Recalculating keeps the stub.
    tie->Recalculate();
    EXPECT_EQ(tie->GetSizeWidth(), cTieBeg::kStubLength);
    // Each half is its own 15 units: the begin's bounds leave the end out.
    cRectangl bounds = *tie->GetBounds();
    EXPECT_LE(bounds.Right(), tie->GetX() + cTieBeg::kStubLength + 1);
    EXPECT_LT(bounds.Bottom(), next->GetY());
    // Either half selects and edits the tie, and answers to its class.
    EXPECT_EQ(end->GetEditTarget(), tie);
    EXPECT_EQ(end->CheckTypeId(cTieBeg::kClassId), 0);
    EXPECT_EQ(end->CheckTypeId(cTieEnd::kClassId), 0);
    EXPECT_EQ(end->CheckTypeId(cBeam::kClassId), kFailed);
    EditSession().selected = tie;
    EXPECT_FALSE(end->IsSelected());
    EditSession().selected = end;
    EXPECT_TRUE(end->IsSelected());
    EditSession().selected = nullptr;
    // It plays one note: the second staff starts where the first ends.
    EXPECT_EQ(Played(), std::vector<std::string>{"15 0 960"});
}

#if !defined(_WIN32)
TEST_F(TiesAcrossStaffs, EachHalfDrawsItsOwnArc) {
    ASSERT_NE(tie, nullptr);
    cTieEnd *end = EndOf(tie);
    ASSERT_NE(end, nullptr);
    for (ScaledObject *part : {static_cast<ScaledObject *>(tie), static_cast<ScaledObject *>(end)}) {
        const cCircleArc arc = tie->PrepareArc(part);
        window->ClearRecords();
        auto *owner = dynamic_cast<cPObjOwnBase *>(part);
        owner->DrawGroupParts();
        std::vector<sDrawRecord> arcs;
        for (const sDrawRecord &r : window->Records())
            if (r.op == "DrawArc") arcs.push_back(r);
        ASSERT_EQ(arcs.size(), 1u) << part->GetTypeId();
        const int32_t r = arc.radius;
        EXPECT_EQ(arcs[0].args, (std::vector<int32_t>{arc.x - r, arc.y - r, 2 * r, 2 * r, arc.StartX(), arc.StartY(),
                                                      arc.EndX(), arc.EndY()}));
        // Each chord is the 15 units of its half.
        EXPECT_EQ(std::abs(arc.EndX() - arc.StartX()), cTieBeg::kStubLength) << part->GetTypeId();
    }
    // On one staff the end draws nothing: the begin draws the whole arc.
    staff->Clear(0);
    cPObjPoint *a = Note(staff, Note14::kClassId, 100, 7);
    cPObjPoint *b = Note(staff, Note14::kClassId, 140, 7);
    cTieBeg *near = Tie(a, b);
    ASSERT_NE(near, nullptr);
    window->ClearRecords();
    EndOf(near)->DrawGroupParts();
    EXPECT_TRUE(window->Records().empty());
}
#endif

// Files from before the stubs were stored get them when loaded; newer
// files keep what they stored.
TEST_F(TiesAcrossStaffs, OlderFilesGetTheirHalvesRepairedWhenLoaded) {
    ASSERT_NE(tie, nullptr);
    cTieEnd *end = EndOf(tie);
    ASSERT_NE(end, nullptr);
    for (uint32_t version : {0x2081000u - 0x100u, 0x2081000u}) {
        SCOPED_TRACE(version);
        tie->ScaledObject::SetSize(200, 40);
        end->ScaledObject::SetSize(7, 3);
        gFileVersion = version | 0x01;
        // The command every symbol of a loaded score gets.
        cPObjBase::sCmdLoaded loaded;
        cPObjBase::SendCommand(root.get(), kCmdLoaded, nullptr, &loaded, nullptr);
        const bool repaired = version < 0x2081000u;
        EXPECT_EQ(tie->GetSizeWidth(), repaired ? cTieBeg::kStubLength : 200);
        EXPECT_EQ(tie->GetSizeHeight(), repaired ? 0 : 40);
        EXPECT_EQ(end->GetSizeWidth(), repaired ? -cTieBeg::kStubLength : 7);
        EXPECT_EQ(end->GetSizeHeight(), repaired ? 0 : 3);
    }
}

// ---- stored forms ------------------------------------------------------------------

// A score with a tie on one staff (placement below) and one across staffs
// keeps both through either file form: the ends join again, the tie plays
// the same, and the second save is the first again.  In the text form a
// placement the arc does not know reads as opposite the stem.
TEST_F(TiesAcrossStaffs, BothFileFormsKeepTheTiesJoined) {
    ASSERT_NE(tie, nullptr);
    cTieBeg::SetPlacementDefault(cTieBeg::kBelow);
    cPObjPoint *a = Note(staff, Note18::kClassId, 100, 5);
    cPObjPoint *b = Note(staff, Note18::kClassId, 140, 5);
    ASSERT_NE(Tie(a, b), nullptr);
    const std::vector<std::string> played = Played();
    ASSERT_EQ(played, (std::vector<std::string>{"25 0 480", "15 480 960"}));

    const uint32_t keptWord = gProgramStatus.word;
    gProgramStatus.word = 0x020C0500;
    gFileVersion = gProgramStatus.word;
    const std::u16string folder = test::MakeTempFolder("ties_files");
    // What the loaded score holds: each tie's placement, link count and the
    // staff of its end, and the notes it plays.
    auto describe = [this] {
        std::string out;
        for (uint16_t s = 0; s < root->GetChildCount(); ++s) {
            auto *on = dynamic_cast<cPObjOwnBase *>(root->GetChild(s));
            for (uint16_t i = 0; on && i < on->GetChildCount(); ++i)
                if (auto *t = dynamic_cast<cTieBeg *>(on->GetChild(i))) {
                    cTieEnd *end = EndOf(t);
                    out += "tie " + std::to_string(t->GetPlacement()) + " links " +
                           std::to_string(t->GetLinkCount()) + " across " +
                           std::to_string(end && end->BeginOnOtherStaff()) + " size " +
                           std::to_string(t->GetSizeWidth()) + "x" + std::to_string(t->GetSizeHeight()) + "\n";
                }
        }
        for (const std::string &note : Played()) out += note + "\n";
        return out;
    };
    const std::string before = describe();
    EXPECT_EQ(before, "tie 2 links 1 across 0 size 41x1\ntie 1 links 1 across 1 size 15x0\n25 0 480\n15 480 960\n");
    for (const char16_t *name : {u"ties.pmr", u"ties.txt"}) {
        SCOPED_TRACE(ToUtf8(name));
        const bool text = std::u16string(name).find(u".txt") != std::u16string::npos;
        const std::u16string path = folder + name;
        auto save = [&] {
            if (text)
                EXPECT_EQ(root->ExportTextFile(path.c_str(), nullptr), RC_OK);
            else
                EXPECT_EQ(cPObjPoint::SaveFile(root.get(), path.c_str(), nullptr), 0);
            return test::ReadFileBytes(path);
        };
        // Loading numbers the begins anew, each above the serials read
        // before it: once read in file order the numbers stay.
        std::string saved = save();
        std::string previous;
        for (int round = 0; round < 3; ++round) {
            ASSERT_EQ(root->LoadFile(path.c_str()), 0) << round;
            EXPECT_EQ(describe(), before) << round;
            previous = saved;
            saved = save();
        }
        EXPECT_EQ(saved, previous);
        test::KeepAsScoreSeed(text ? "ties.txt.bin" : "ties.pmr.bin", text ? '\1' : '\0', saved);
        if (!text) continue;
        // The placement follows the two-ended fields: 2 edited into 7.
        std::string edited = saved;
        const size_t at = edited.find(", 2 owns");
        ASSERT_NE(at, std::string::npos) << saved;
        edited[at + 2] = '7';
        test::WriteFileBytes(path, edited);
        ASSERT_EQ(root->LoadFile(path.c_str()), 0);
        std::string expected = before;
        expected.replace(expected.find("tie 2"), 5, "tie 1");
        EXPECT_EQ(describe(), expected);
    }
    test::RemoveTree(folder);
    gProgramStatus.word = keptWord;
}

}  // namespace
