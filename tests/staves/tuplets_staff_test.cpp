// Tuplets on a real staff: the ratio the members' written values give, the
// times and lengths the played score sends (read from the recording track),
// which members a tuplet takes, the bracket and number it draws with and
// without beam lines, the tool's click and drag, and the class data and
// stored forms.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/music_commands.h"
#include "document/shape_images.h"
#include "foundation/ascii_file.h"
#include "foundation/binary_file.h"
#include "foundation/circle_arc.h"
#include "tests/midi/memory_file.h"
#include "tests/staves/note_values.h"
#include "tests/staves/tuplet_fixture.h"
#include "tests/support/recording_music_track.h"

namespace {

using namespace test::notes;

// Builds tuplets on a real staff, either through the fixture's helper or by replaying the tuplet
// tool's clicks and drags, then checks them by their ratio, their recorded playback and their
// drawing calls. A test lays out symbols in a row, joins some of them into a tuplet and reads the
// outcome back from the score. The first member is held by the tuplet itself and each later one by
// a link, so a tuplet of n members has n - 1 links. The edit session and the bracket factor are
// globals shared with other tests, which is why set-up and tear-down reset what they use.
class TupletsOnStaff : public test::TupletStaffTest {
protected:
    void SetUp() override {
        TupletStaffTest::SetUp();
        // The factor is a global that loading class data overwrites, so each test starts from the
        // default whatever ran before it.
        gTupletArcFactor = cTupletBeg::kDefaultArcFactor;
    }
    void TearDown() override {
        // The edit mode lives in the global session and outlasts the fixture; a mode left by a
        // tool click would otherwise reach the next test.
        EditSession().editMode = kEditMove;
        gTupletArcFactor = cTupletBeg::kDefaultArcFactor;
        TupletStaffTest::TearDown();
    }

    // Symbols of the classes at x, 40 apart, on the F4 step.
    std::vector<cPObjPoint *> PutRow(const std::vector<int16_t> &ids, int32_t from = 100) {
        std::vector<cPObjPoint *> row;
        // Ascending x is what makes the row a sequence in time. With the default start, three
        // symbols stand at 100, 140 and 180, and a test that needs a note after them puts it at
        // 220.
        for (size_t i = 0; i < ids.size(); ++i) row.push_back(Put(ids[i], from + int32_t(i) * 40));
        return row;
    }

    // The tuplet tool clicked on the first symbol and dragged, its far end
    // passing over each later one's head, as the score window sends it.
    cTupletBeg *ToolOver(const std::vector<cPObjPoint *> &members) {
        // The click lands 2 to the right of the symbol's origin, at its own height.
        const int32_t px = members[0]->GetX() + 2, py = members[0]->GetY();
        window->StoreMousePos(px, py);
        auto *tuplet = dynamic_cast<cTupletBeg *>(root->OnMouseDown(EditSession(), cTupletBeg::kClassId, px, py));
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // only recorded here and the loop condition guards against the null tuplet.
        EXPECT_NE(tuplet, nullptr) << "the tool took no note";
        for (size_t i = 1; tuplet && i < members.size(); ++i) {
            // The drag holds the tuplet by its handle, which the pointer
            // jumped to; the far corner lies off it.
            const int32_t cornerX = tuplet->GetX() + tuplet->GetSizeWidth();
            // The corner is worked out afresh for each member, because the tuplet's size changes
            // as the drag moves it and takes notes.
            const int32_t cornerY = tuplet->GetY() + tuplet->GetSizeHeight();
            // The pointer is aimed so that the corner, not the handle, reaches the member. With
            // the handle at 110, the corner at 105 and the member at 140, the pointer goes to 145:
            // it moves by 35, and so does the corner, from 105 to 140.
            const int32_t mx = members[i]->GetX() + tuplet->GetHandleX() - cornerX;
            const int32_t my = members[i]->GetY() + tuplet->GetHandleY() - cornerY;
            window->StoreMousePos(mx, my);
            root->OnMouseMove(EditSession(), mx, my);
        }
        root->OnMouseUp(EditSession());
        // The session holds raw pointers to symbols. They are dropped here so that none is left
        // over when a test clears the staff or the fixture is torn down.
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
        // The tuplet is looked up again from its first member instead of returning the pointer
        // from the click, since the release may drop a symbol that is not allowed to stay. Null
        // then means that no tuplet holds the note.
        return dynamic_cast<cTupletBeg *>(members[0]->FindOwner(cTupletBeg::kClassId, 0));
    }

    // The notes the played score sounds: "start length" each, in order.
    std::vector<std::string> Played(bool withPitch = false) {
        // A new recorder for each call keeps the notes of an earlier export out of the result, so
        // a test may call this twice.
        test::cRecordingMusicTrack player;
        cMusicBase::ExportMidi(root.get(), &player, nullptr, nullptr);
        std::vector<std::string> times;
        // Everything up to the first space of a recorded note is cut off unless the pitch is
        // wanted, which leaves only the start and the length to compare.
        for (const std::string &n : player.Notes()) times.push_back(withPitch ? n : n.substr(n.find(' ') + 1));
        return times;
    }

};

// ---- The ratio ------------------------------------------------------------------------

TEST_F(TupletsOnStaff, TheNumberComesFromTheWrittenValues) {
    // The number is the sum of the written values divided by the shortest one: an eighth and two
    // sixteenths give (240 + 120 + 120) / 120 = 4. In these rows 3 scales by 2/3 (240 to 160), 5
    // by 4/5 (240 to 192), and the even numbers 2, 4 and 6 all by 3/2 (240 to 360).
    const struct {
        const char *name;
        std::vector<int16_t> members;
        uint32_t number;
        uint32_t eighthPlays;  // ScaleTime(240)
    } cases[] = {
        {"three eighths", {kEighth, kEighth, kEighth}, 3, 160},
        {"two eighths", {kEighth, kEighth}, 2, 360},
        {"five sixteenths", {kSixteenth, kSixteenth, kSixteenth, kSixteenth, kSixteenth}, 5, 192},
        {"six sixteenths", {kSixteenth, kSixteenth, kSixteenth, kSixteenth, kSixteenth, kSixteenth}, 6, 360},
        {"an eighth and two sixteenths", {kEighth, kSixteenth, kSixteenth}, 4, 360},
        {"three quarters", {kQuarter, kQuarter, kQuarter}, 3, 160},
        {"a rest among eighths", {kEighth, Rest18::kClassId, kEighth}, 3, 160},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing deletes the previous case's symbols, so each row can use the same positions
        // again and no pointer from an earlier round may be used.
        staff->Clear(0);
        cTupletBeg *tuplet = TupletOver(PutRow(c.members));
        ASSERT_NE(tuplet, nullptr);
        EXPECT_EQ(tuplet->GetLinkCount(), c.members.size() - 1);
        EXPECT_EQ(tuplet->Number(), c.number);
        EXPECT_EQ(tuplet->ScaleTime(240), c.eighthPlays);
    }
}

TEST_F(TupletsOnStaff, ScalingWithoutARatioKeepsTheTicks) {
    // This tuplet never enters a staff, so the test owns it. Having no members, it has no ratio,
    // and scaling has to hand the ticks back unchanged.
    std::unique_ptr<cPObjPoint> made(cPObjBase::NewById(cTupletBeg::kClassId));
    auto *empty = dynamic_cast<cTupletBeg *>(made.get());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->ScaleTime(240), 240u);
    EXPECT_EQ(empty->Number(), 0u);
    EXPECT_EQ(empty->GetDurationTicks(), 0);
    // The odd ratio's product wraps at 32 bits, as the stored ratio did.
    cTupletBeg *triplet = TupletOver(PutRow({kEighth, kEighth, kEighth}));
    ASSERT_NE(triplet, nullptr);
    // 0x80000001 times 2 is 0x100000002, which keeps only 2 in 32 bits, and 2 / 3 is 0. Wider
    // arithmetic would give 1431655766 instead, so the expected value is computed in unsigned
    // 32-bit steps as well.
    EXPECT_EQ(triplet->ScaleTime(0x80000001u), uint32_t(0x80000001u * 2u) / 3u);
}

// ---- What the score plays -------------------------------------------------------------

TEST_F(TupletsOnStaff, MembersPlayAtTheirScaledTimesAndTheNextNoteAfterTheWholeTuplet) {
    // Each start is the sum of the scaled lengths before it. Five sixteenths of 120 play 96 each
    // and end at 480, where the quarter begins; a duplet's eighths stretch to 360, so its quarter
    // waits until 720. A rest adds no entry but still moves the time on, which leaves the gap
    // between 160 and 320.
    const struct {
        const char *name;
        std::vector<int16_t> members;
        std::vector<std::string> played;  // the members, then the quarter after
    } cases[] = {
        {"a triplet of eighths", {kEighth, kEighth, kEighth}, {"0 160", "160 160", "320 160", "480 480"}},
        {"a duplet of eighths", {kEighth, kEighth}, {"0 360", "360 360", "720 480"}},
        {"three quarters", {kQuarter, kQuarter, kQuarter}, {"0 320", "320 320", "640 320", "960 480"}},
        {"a rest in a triplet still counts", {kEighth, Rest18::kClassId, kEighth}, {"0 160", "320 160", "480 480"}},
        {"five sixteenths in the time of four", {kSixteenth, kSixteenth, kSixteenth, kSixteenth, kSixteenth},
         {"0 96", "96 96", "192 96", "288 96", "384 96", "480 480"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        staff->Clear(0);
        std::vector<cPObjPoint *> row = PutRow(c.members);
        // The quarter stands one step right of the last member and is left out of the row, so it
        // stays an ordinary note whose start shows how long the whole tuplet lasted.
        Put(kQuarter, 100 + int32_t(c.members.size()) * 40);
        ASSERT_NE(TupletOver(row), nullptr);
        EXPECT_EQ(Played(), c.played);
    }
}

TEST_F(TupletsOnStaff, DottedMembersCountUndottedAndPlayTheirDottedLengthScaled) {
    cPObjPoint *first = Put(kEighth, 100);
    cPObjPoint *second = Put(kEighth, 140);
    cPObjPoint *third = Put(kEighth, 180);
    Put(kQuarter, 220);
    // The dot tool on the first eighth.
    window->StoreMousePos(first->GetX(), first->GetY());
    // The click wraps the eighth in a dot that becomes its owner. From here on the dot stands in
    // the staff in the note's place, so it is the dot that is handed to the tuplet as first
    // member.
    cPObjPoint *dot = root->OnMouseDown(EditSession(), ArticDotObject::kClassId, first->GetX(), first->GetY());
    root->OnMouseUp(EditSession());
    EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
    ASSERT_NE(dot, nullptr);
    ASSERT_EQ(first->FindOwner(0, 0), dot);
    cTupletBeg *tuplet = TupletOver({dot, second, third});
    ASSERT_NE(tuplet, nullptr);
    // 240 x 3 / 240: a triplet, though the dotted eighth is 360 long.
    EXPECT_EQ(tuplet->GetTotal(), 720u);
    EXPECT_EQ(tuplet->Number(), 3u);
    // The dotted eighth sounds 360 x 2 / 3 = 240 and pushes the other two to 240 and 400. The
    // tuplet as a whole still lasts its undotted total scaled, 720 x 2 / 3 = 480, so the quarter
    // starts at 480 although the third eighth sounds until 560.
    EXPECT_EQ(Played(), (std::vector<std::string>{"0 240", "240 160", "400 160", "480 480"}));
}

TEST_F(TupletsOnStaff, AChordAsFirstMemberSendsEveryChordNoteAtTheTupletsTime) {
    Put(kEighth, 100, 7);
    Put(kEighth, 100, 3);
    // The two eighths share x = 100 on different steps, which lets this call join them into one
    // chord. It has to run before the other notes are placed and the tuplet is built, because the
    // chord itself is the member.
    cMusicBase::MakeChords(root.get(), nullptr);
    NoteChordObject *chord = nullptr;
    // Chord making does not hand back the chord, so the staff's slots are searched for it. An
    // empty slot yields null, which the cast passes through.
    for (uint16_t i = 0; i < staff->GetChildSlots() && !chord; ++i)
        chord = dynamic_cast<NoteChordObject *>(staff->GetChild(i));
    ASSERT_NE(chord, nullptr);
    cPObjPoint *second = Put(kEighth, 140, 5);
    cPObjPoint *third = Put(kEighth, 180, 5);
    ASSERT_NE(TupletOver({chord, second, third}), nullptr);
    const std::vector<std::string> played = Played();
    // The chord counts as one member: the number is 3, not 4, and both of its notes start at 0
    // with the same length.
    EXPECT_EQ(played, (std::vector<std::string>{"0 160", "0 160", "160 160", "320 160"}));
    // Two different pitches at 0.
    const std::vector<std::string> pitched = Played(true);
    ASSERT_EQ(pitched.size(), 4u);
    EXPECT_NE(pitched[0], pitched[1]);
}

// ---- Taking members -------------------------------------------------------------------

TEST_F(TupletsOnStaff, ANinthEqualMemberIsTakenATenthIsNot) {
    std::vector<int16_t> ids(10, kSixteenth);
    std::vector<cPObjPoint *> row = PutRow(ids);
    cTupletBeg *tuplet = TupletOver(std::vector<cPObjPoint *>(row.begin(), row.begin() + 8));
    ASSERT_NE(tuplet, nullptr);
    // The note has to leave the staff and lose its owner before the tuplet takes it, so that it
    // never has two owners.
    staff->RemoveChild(row[8]);
    row[8]->SetOwner(nullptr);
    EXPECT_TRUE(tuplet->InsertChild(row[8]));
    EXPECT_EQ(tuplet->Number(), 9u);
    EXPECT_EQ(tuplet->AcceptsChild(row[9], 0), nullptr);
    EXPECT_FALSE(tuplet->InsertChild(row[9]));
    // A refused insert must leave the note where it was, owned by the staff, and the link count at
    // 8, which is nine members with the first one held by the tuplet.
    EXPECT_EQ(row[9]->FindOwner(0, 0), staff);
    EXPECT_EQ(tuplet->GetLinkCount(), 8);
    // A longer member would make the number 10 just as well.
    cPObjPoint *eighth = Put(kEighth, 600);
    EXPECT_EQ(tuplet->AcceptsChild(eighth, 0), nullptr);
}

TEST_F(TupletsOnStaff, WhatATupletTakes) {
    // The class prototype has no members, so it answers for a first member and the results depend
    // on the class of the symbol alone.
    auto *prototype = dynamic_cast<cTupletBeg *>(cPObjBase::PrototypeById(cTupletBeg::kClassId));
    ASSERT_NE(prototype, nullptr);
    const struct {
        int16_t id;
        bool taken;
    } cases[] = {
        {kEighth, true},
        {Note11::kClassId, true},
        {Rest18::kClassId, true},
        {Rest14::kClassId, true},
        // The picture notes of files have no written value: the ratio
        // would divide by 0.
        {NoteBlack::kClassId, false},
        {NoteFlag8Up::kClassId, false},
        {ClefG::kClassId, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        staff->Clear(0);
        cPObjPoint *obj = Put(c.id, 100);
        ASSERT_NE(obj, nullptr);
        // Acceptance is shown by getting back the very symbol that was offered; null or another
        // symbol counts as not taken.
        EXPECT_EQ(prototype->AcceptsChild(obj, 0) == obj, c.taken);
    }
    // A picture note after a first member: refused, and no division by 0.
    staff->Clear(0);
    cTupletBeg *tuplet = TupletOver(PutRow({kEighth, kEighth}));
    ASSERT_NE(tuplet, nullptr);
    // The picture note stands right of both members, at 200, so its position cannot be the reason
    // for the refusal.
    cPObjPoint *picture = Put(NoteBlack::kClassId, 200);
    EXPECT_EQ(tuplet->AcceptsChild(picture, 0), nullptr);
    // Left of or at the first member's column, or already a member: refused.
    cPObjPoint *column = Put(kEighth, 100, 3);
    EXPECT_EQ(tuplet->AcceptsChild(column, 0), nullptr);
    // The second member stands right of the first, so only its membership explains why it is
    // refused.
    EXPECT_EQ(tuplet->AcceptsChild(tuplet->NoteAt(1), 0), nullptr);
    // A note under a beam is not taken.
    std::vector<cPObjPoint *> beamed = PutRow({kEighth, kEighth}, 300);
    auto *beam = dynamic_cast<cBeam *>(cPObjBase::NewById(cBeam::kClassId));
    // The beam is placed and put into the staff while empty, then given its notes one at a time.
    // Each note is taken off the staff first, and a failed insert stops the test at once.
    beam->PlaceIn(staff, beamed[0]->GetX(), beamed[0]->GetY());
    ASSERT_TRUE(staff->InsertChild(beam));
    for (cPObjPoint *n : beamed) {
        staff->RemoveChild(n);
        n->SetOwner(nullptr);
        ASSERT_TRUE(beam->InsertChild(n));
    }
    // The second beamed note lies right of every member and has a written value, so it is the beam
    // holding it that rules it out.
    EXPECT_EQ(tuplet->AcceptsChild(beamed[1], 0), nullptr);
}

TEST_F(TupletsOnStaff, TheToolClickedOnTheFirstEighthAndDraggedToTheThirdMakesATriplet) {
    std::vector<cPObjPoint *> row = PutRow({kEighth, kEighth, kEighth});
    Put(kQuarter, 220);
    cTupletBeg *tuplet = ToolOver(row);
    ASSERT_NE(tuplet, nullptr);
    EXPECT_EQ(tuplet->FindOwner(0, 0), staff);
    // This stops the test when the drag missed a note, before the links that would be missing are
    // read below.
    ASSERT_EQ(tuplet->GetLinkCount(), 2);
    EXPECT_EQ(tuplet->NoteAt(1), dynamic_cast<cMusicBase *>(row[1]));
    EXPECT_EQ(tuplet->NoteAt(2), dynamic_cast<cMusicBase *>(row[2]));
    // The last member's link has a class of its own, the end of the tuplet, and like the begin it
    // stands directly in the staff.
    auto *end = dynamic_cast<cTupletEnd *>(tuplet->GetLink(1));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->FindOwner(0, 0), staff);
    EXPECT_EQ(Played(), (std::vector<std::string>{"0 160", "160 160", "320 160", "480 480"}));
}

// Dragged over a rest, the far end takes it as a member, as it takes notes.
TEST_F(TupletsOnStaff, TheToolsDragTakesARestBetweenNotes) {
    std::vector<cPObjPoint *> row = PutRow({kEighth, Rest18::kClassId, kEighth});
    cTupletBeg *tuplet = ToolOver(row);
    ASSERT_NE(tuplet, nullptr);
    ASSERT_EQ(tuplet->GetLinkCount(), 2);
    EXPECT_EQ(tuplet->NoteAt(1), dynamic_cast<cMusicBase *>(row[1]));
    EXPECT_TRUE(tuplet->HasRest());
    // No note starts at 160: the rest takes the middle third of the triplet and sends nothing.
    EXPECT_EQ(Played(), (std::vector<std::string>{"0 160", "320 160"}));
}

TEST_F(TupletsOnStaff, TheBracketLiesBeyondTheFirstNoteOnItsStemSide) {
    for (const int16_t id : {kEighth, Note18Up::kClassId}) {
        SCOPED_TRACE(id);
        staff->Clear(0);
        cPObjPoint *first = Put(id, 100);
        cTupletBeg *tuplet = TupletOver({first, Put(id, 140)});
        ASSERT_NE(tuplet, nullptr);
        // The direction is asked of the note instead of being assumed from its class. Since y
        // grows downward, a stem pointing up puts the bracket 20 above the attachment point, by
        // subtraction, and any other puts it 20 below.
        const bool up = dynamic_cast<cMusicBase *>(first)->IsStemUp();
        EXPECT_EQ(tuplet->GetStartY(), up ? first->GetAttachY(-1) - 20 : first->GetAttachY(1) + 20);
    }
}

// ---- Drawing --------------------------------------------------------------------------

#if !defined(_WIN32)
struct sDrawnTuplet {
    size_t lines = 0;
    std::vector<sDrawRecord> arcs;
    std::vector<sDrawRecord> chars;
};

sDrawnTuplet DrawnBy(test::cTestScoreWindow &w, cPObjPoint *symbol) {
    // Earlier drawing is dropped first, so the records hold only what this one symbol draws. They
    // also stay in the window afterwards for a caller to inspect.
    w.ClearRecords();
    gDrawBudget = 1000;
    symbol->Draw();
    sDrawnTuplet drawn;
    for (const sDrawRecord &r : w.Records()) {
        // Beam lines are told from other lines by their width alone, so a stem or ledger line of a
        // different thickness is not counted.
        if (r.op == "DrawLine" && r.lineWidth == gBeamThickness) ++drawn.lines;
        if (r.op == "DrawArc") drawn.arcs.push_back(r);
        // The music font keeps its digits in ten consecutive codes. Only the first character is
        // tested, after the check for empty text, so a number of several digits drawn in one call
        // counts as one record.
        const bool digit = !r.text.empty() && r.text[0] >= cTupletBeg::kDigitBase && r.text[0] <= cTupletBeg::kDigitBase + 9;
        if ((r.op == "DrawChar" || r.op == "DrawChars") && digit) drawn.chars.push_back(r);
    }
    return drawn;
}

TEST_F(TupletsOnStaff, BeamableMembersGetBeamLinesOthersOnlyTheBracketAndNumber) {
    const struct {
        const char *name;
        std::vector<int16_t> members;
        bool beamLines;
        char16_t digit;
    } cases[] = {
        {"three eighths", {kEighth, kEighth, kEighth}, true, 0xD133},
        {"a rest among eighths", {kEighth, Rest18::kClassId, kEighth}, false, 0xD133},
        {"three quarters", {kQuarter, kQuarter, kQuarter}, false, 0xD133},
        {"two eighths", {kEighth, kEighth}, true, 0xD132},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        staff->Clear(0);
        cTupletBeg *tuplet = TupletOver(PutRow(c.members));
        ASSERT_NE(tuplet, nullptr);
        // A duration sum of 0 is how the tuplet reports that its members can be beamed; a rest or
        // a quarter among them makes it nonzero, and the drawing below must agree with it.
        EXPECT_EQ(tuplet->SumDurations() == 0, c.beamLines);
        const sDrawnTuplet drawn = DrawnBy(*window, tuplet);
        // The beam's lines: one line at the eighths' level.
        EXPECT_EQ(drawn.lines > 0, c.beamLines);
        ASSERT_EQ(drawn.arcs.size(), 1u) << "one bracket";
        ASSERT_EQ(drawn.chars.size(), 1u) << "one number";
        ASSERT_FALSE(drawn.chars[0].text.empty());
        EXPECT_EQ(drawn.chars[0].text[0], c.digit);
        // The number stands in the bracket's middle, on the music font.
        const int32_t w = tuplet->GetSizeWidth(), h = tuplet->GetSizeHeight();
        // A smaller y is higher on the page, so this tells whether the bracket lies above the
        // first note's head. The number's vertical offset depends on it: 2 when above, 10 when
        // below.
        const bool above = tuplet->GetY() < dynamic_cast<cMusicBase *>(tuplet->NoteAt(0))->GetHeadY();
        EXPECT_EQ(drawn.chars[0].args[0], tuplet->GetX() + w / 2 - 5);
        EXPECT_EQ(drawn.chars[0].args[1], tuplet->GetY() + h / 2 + (above ? 2 : 10));
        // Each member's link draws nothing of its own while the begin
        // draws the beam; with a rest each draws its note.
        DrawnBy(*window, tuplet->GetLink(0));
        // The returned summary is ignored, as the check is on the window's raw records: a link
        // must draw nothing at all when the begin draws the beam. The three quarters have no beam
        // either, so their links draw too.
        EXPECT_EQ(window->Records().empty(), c.beamLines);
    }
}
#endif

TEST_F(TupletsOnStaff, NumbersFromFilesOfTenOrMoreAreWrittenInDecimal) {
    EXPECT_EQ(cTupletBeg::NumberText(3), std::u16string(1, char16_t(0xD133)));
    // Each decimal digit d becomes the character 0xD130 + d, highest place first, so 12 gives
    // 0xD131 and 0xD132. The case of 40 shows that a trailing zero is kept.
    EXPECT_EQ(cTupletBeg::NumberText(12), (std::u16string{char16_t(0xD131), char16_t(0xD132)}));
    EXPECT_EQ(cTupletBeg::NumberText(40), (std::u16string{char16_t(0xD134), char16_t(0xD130)}));
}

TEST_F(TupletsOnStaff, TheBoundsAreTheBracketsWithRoomForThePen) {
    cTupletBeg *tuplet = TupletOver(PutRow({kEighth, kEighth, kEighth}));
    ASSERT_NE(tuplet, nullptr);
    // The bracket is prepared before the bounds are read, and every edge is compared with this
    // same arc: 1 wider on the left and right, 2 taller at the top and bottom.
    const cCircleArc &arc = tuplet->PrepareBracket();
    EXPECT_EQ(arc.ArcHeight(), cTupletBeg::kBracketHeight);
    EXPECT_EQ(tuplet->GetLeft(), arc.Left() - 1);
    EXPECT_EQ(tuplet->GetTop(), arc.Top() - 2);
    EXPECT_EQ(tuplet->GetRight(), arc.Right() + 1);
    EXPECT_EQ(tuplet->GetBottom(), arc.Bottom() + 2);
    // The bracket factor follows the width, never below 0.55.
    EXPECT_FLOAT_EQ(tuplet->GetArcFactor(), std::max(0.55f, float(tuplet->GetSizeWidth()) / 90.0f));
}

// ---- Class data and records -----------------------------------------------------------

TEST_F(TupletsOnStaff, ClassDataIsTheBracketFactorInBothForms) {
    auto *prototype = dynamic_cast<cTupletBeg *>(cPObjBase::PrototypeById(cTupletBeg::kClassId));
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->GetClassDataSize(), 4);
    gTupletArcFactor = 0.8f;
    test::cMemoryFile out({}, cBinaryFileBase::kWrite);
    prototype->SaveClassData(&out);
    ASSERT_EQ(out.Bytes().size(), 4u);
    // The global is zeroed between saving and loading, so the value found afterwards can only have
    // come from the file. The same is done before the text form is read.
    gTupletArcFactor = 0;
    test::cMemoryFile in(out.Bytes());
    prototype->LoadClassData(&in, 4);
    EXPECT_EQ(gTupletArcFactor, 0.8f);
    // Fewer bytes than the size: nothing taken.
    test::cMemoryFile truncated(std::string("\x01\x02", 2));
    prototype->LoadClassData(&truncated, 4);
    EXPECT_EQ(gTupletArcFactor, 0.8f);

    // The text form writes the two-ended symbols' serial counter before the factor, so it is set
    // to a known value to make the whole line predictable.
    gDblEndSerial = 7;
    std::ostringstream text;
    prototype->ExportClassData(text);
    // The float nearest to 0.8 prints as 0.800000012 with nine significant digits, enough to read
    // the same float back; that is why the check after the import can be exact.
    EXPECT_EQ(text.str(), " = 7, 0.800000012");
    gTupletArcFactor = 0;
    const std::string line = text.str() + "\n";
    cAsciiFile reader(line.data(), line.size());
    EXPECT_EQ(prototype->ImportClassData(reader, {}), 0);
    EXPECT_EQ(gTupletArcFactor, 0.8f);
    // The serial is valid and only the factor is not a number. The import has to report an error
    // and keep the old factor.
    const std::string bad = " = 7, many\n";
    cAsciiFile badReader(bad.data(), bad.size());
    EXPECT_NE(prototype->ImportClassData(badReader, {}), 0);
    EXPECT_EQ(gTupletArcFactor, 0.8f);
}

TEST_F(TupletsOnStaff, ACopyKeepsTheBracketFactor) {
    cTupletBeg *tuplet = TupletOver(PutRow({kEighth, kEighth, kEighth}));
    ASSERT_NE(tuplet, nullptr);
    std::unique_ptr<cPObjPoint> made(cPObjBase::NewById(cTupletBeg::kClassId));
    auto *copy = dynamic_cast<cTupletBeg *>(made.get());
    ASSERT_NE(copy, nullptr);
    // Checking the default first shows that the new tuplet does not pick up the original's factor
    // just by being made; its value after the copy is then compared with the original's.
    EXPECT_EQ(copy->GetArcFactor(), cTupletBeg::kDefaultArcFactor);
    copy->CopyFrom(*tuplet);
    EXPECT_EQ(copy->GetArcFactor(), tuplet->GetArcFactor());
}

}  // namespace
