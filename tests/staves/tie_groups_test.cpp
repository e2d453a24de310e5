// Tie and slur groups of older files on a real staff: tied notes of one
// pitch play as one note, the arc takes its side from the reference stem,
// dragging the end adds a free note, the height limits follow the class
// factor (also one read broken from a file), a group keeps two members,
// and a group chained into another starts within the inner group's notes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ascii_file.h"
#include "foundation/circle_arc.h"
#include "foundation/memory_binary_file.h"
#include "tests/staves/staff_fixture.h"
#include "tests/support/recording_music_track.h"

namespace {

class TieGroups : public test::TrebleStaffTest {
protected:
    void SetUp() override {
        TrebleStaffTest::SetUp();
        // The class factor as a new score has it, whatever a file loaded
        // by another test set.
        TieSlur::SetArcFactor(TieSlur::kDefaultArcFactor);
    }
    void TearDown() override {
        EditSession().editMode = kEditMove;
        TieSlur::SetArcFactor(TieSlur::kDefaultArcFactor);
        TrebleStaffTest::TearDown();
    }

    // A tie group made around the notes in order, standing in the staff.
    TieSlur *Group(const std::vector<cPObjPoint *> &notes) {
        cPObjOwnBase *opened = nullptr;
        EXPECT_EQ(group_building::OpenGroup(TieSlur::kClassId, notes.at(0), &opened),
                  group_building::eMoved::kIntoGroup);
        auto *group = dynamic_cast<TieSlur *>(opened);
        if (!group) return nullptr;
        for (size_t i = 1; i < notes.size(); ++i)
            EXPECT_EQ(group_building::MoveInto(notes[i], group, true), group_building::eMoved::kIntoGroup) << i;
        group->Recalculate();
        return group;
    }

    std::vector<std::string> Played() {
        test::cRecordingMusicTrack player;
        cMusicBase::ExportMidi(root.get(), &player, nullptr, nullptr);
        std::vector<std::string> notes;
        for (const std::string &e : player.events)
            if (e.compare(0, 5, "note ") == 0) notes.push_back(e.substr(5));
        return notes;
    }

    // Drags the group's end point by the offset in resize mode.
    void DragEnd(TieSlur *group, int32_t dx, int32_t dy) {
        EditSession().editMode = kEditResize;
        group->MoveBy(dx, dy);
    }
    // The offset that brings the group's end point onto the note's head.
    static std::pair<int32_t, int32_t> OntoHead(TieSlur *group, cPObjPoint *note) {
        return {note->GetX() + 2 - group->GetHandleX(), note->GetY() - group->GetHandleY()};
    }
};

// ---- playing -----------------------------------------------------------------------

TEST_F(TieGroups, NotesOfOnePitchPlayAsOneNoteOfTheirSummedLengthAndOfTwoPitchesApart) {
    const struct {
        const char *what;
        int32_t secondStep;
        std::vector<std::string> played;
    } cases[] = {
        // F4 is 15 in pitch units, G4 20; the quarter after the group
        // starts where the group's notes end.
        {"one pitch", 7, {"15 0 1440", "15 1440 480"}},
        {"two pitches", 6, {"15 0 960", "20 960 480", "15 1440 480"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        staff->Clear(0);
        TieSlur *group = Group({Note(Note12::kClassId, 100, 7), Note(Note14::kClassId, 160, c.secondStep)});
        ASSERT_NE(group, nullptr);
        Note(Note14::kClassId, 220, 7);
        EXPECT_EQ(Played(), c.played);
    }
}

TEST_F(TieGroups, APitchAndLengthOnlyForOnePitch) {
    TieSlur *tied = Group({Note(Note12::kClassId, 100, 7), Note(Note14::kClassId, 160, 7)});
    ASSERT_NE(tied, nullptr);
    EXPECT_EQ(tied->GetMidiPitch().value, 15);
    EXPECT_EQ(tied->GetDurationTicks(), 1440);
    TieSlur *slurred = Group({Note(Note12::kClassId, 240, 7), Note(Note14::kClassId, 300, 6)});
    ASSERT_NE(slurred, nullptr);
    EXPECT_TRUE(slurred->GetMidiPitch().IsNone());
    EXPECT_EQ(slurred->GetDurationTicks(), 0);
    TieSlur empty;
    EXPECT_TRUE(empty.GetMidiPitch().IsNone());
}

// ---- the arc's side ----------------------------------------------------------------

TEST_F(TieGroups, AWholeFirstMemberTakesTheSideFromTheSecondMembersStem) {
    for (int16_t second : {Note14Up::kClassId, Note14::kClassId}) {
        SCOPED_TRACE(second);
        staff->Clear(0);
        cPObjPoint *whole = Note(Note11::kClassId, 100, 7);
        cPObjPoint *next = Note(second, 180, 7);
        TieSlur *group = Group({whole, next});
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->ReferenceStemUp(), next->IsStemUp());
        const cCircleArc &arc = group->PrepareArc();
        // The arc starts at the group's point with the stem up, at its end
        // point with the stem down.
        if (next->IsStemUp()) {
            EXPECT_EQ(arc.StartX(), group->GetX());
            EXPECT_EQ(arc.EndX(), group->GetHandleX());
        } else {
            EXPECT_EQ(arc.StartX(), group->GetHandleX());
            EXPECT_EQ(arc.EndX(), group->GetX());
        }
    }
}

TEST_F(TieGroups, AFirstMemberWithAStemGivesTheSide) {
    cPObjPoint *first = Note(Note14::kClassId, 100, 7);
    cPObjPoint *second = Note(Note14Up::kClassId, 160, 7);
    ASSERT_NE(first->IsStemUp(), second->IsStemUp());
    TieSlur *group = Group({first, second});
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->ReferenceStemUp(), first->IsStemUp());
}

#if !defined(_WIN32)
// The group takes one step of the draw budget, draws its members and then
// its arc from the prepared start to the prepared end; with the budget
// spent nothing is drawn.
TEST_F(TieGroups, TheGroupDrawsItsNotesAndOneArc) {
    TieSlur *group = Group({Note(Note14::kClassId, 100, 7), Note(Note14::kClassId, 160, 7)});
    ASSERT_NE(group, nullptr);
    const uint32_t keptBudget = gDrawBudget;
    const cCircleArc arc = group->PrepareArc();
    window->ClearRecords();
    gDrawBudget = 100;
    group->Draw();
    std::vector<sDrawRecord> arcs;
    size_t others = 0;
    for (const sDrawRecord &r : window->Records()) {
        if (r.op == "DrawArc")
            arcs.push_back(r);
        else
            ++others;
    }
    ASSERT_EQ(arcs.size(), 1u);
    const int32_t r = arc.radius;
    EXPECT_EQ(arcs[0].args, (std::vector<int32_t>{arc.x - r, arc.y - r, 2 * r, 2 * r, arc.StartX(), arc.StartY(),
                                                  arc.EndX(), arc.EndY()}));
    EXPECT_GT(others, 0u) << "the notes are drawn";
    EXPECT_LT(gDrawBudget, 100u);
    window->ClearRecords();
    gDrawBudget = 0;
    group->Draw();
    EXPECT_TRUE(window->Records().empty());
    gDrawBudget = keptBudget;
}
#endif

// ---- dragging the end --------------------------------------------------------------

TEST_F(TieGroups, DraggingTheEndOntoAFreeNoteAddsIt) {
    cPObjPoint *a = Note(Note14::kClassId, 100, 7);
    cPObjPoint *b = Note(Note14::kClassId, 160, 7);
    cPObjPoint *c = Note(Note14::kClassId, 220, 7);
    TieSlur *group = Group({a, b});
    ASSERT_NE(group, nullptr);
    const auto [dx, dy] = OntoHead(group, c);
    DragEnd(group, dx, dy);
    ASSERT_EQ(group->GetChildCount(), 3);
    EXPECT_EQ(group->GetChild(2), c);
    EXPECT_EQ(c->FindOwner(0, 0), group);
    EXPECT_FALSE(staff->HoldsChild(c));
    EXPECT_EQ(Played(), (std::vector<std::string>{"15 0 1440"}));
}

TEST_F(TieGroups, DraggingTheEndOntoAMemberChangesOnlyTheSize) {
    cPObjPoint *a = Note(Note14::kClassId, 100, 7);
    cPObjPoint *b = Note(Note14::kClassId, 160, 7);
    TieSlur *group = Group({a, b});
    ASSERT_NE(group, nullptr);
    const int32_t w = group->GetSizeWidth(), h = group->GetSizeHeight();
    const auto [dx, dy] = OntoHead(group, b);
    ASSERT_NE(dx, 0);
    DragEnd(group, dx, dy);
    EXPECT_EQ(group->GetChildCount(), 2);
    EXPECT_EQ(a->FindOwner(0, 0), group);
    EXPECT_EQ(b->FindOwner(0, 0), group);
    EXPECT_EQ(staff->FindChildIndex(group) >= 0, true);
    EXPECT_EQ(group->GetSizeWidth(), w + dx);
    EXPECT_EQ(group->GetSizeHeight(), h + dy);
}

TEST_F(TieGroups, InMoveModeTheGroupAndItsNotesMoveSidewaysOnly) {
    cPObjPoint *a = Note(Note14::kClassId, 100, 7);
    cPObjPoint *b = Note(Note14::kClassId, 160, 7);
    TieSlur *group = Group({a, b});
    ASSERT_NE(group, nullptr);
    const int32_t y0 = a->GetY();
    EditSession().editMode = kEditMove;
    group->MoveBy(10, 12);
    EXPECT_EQ(a->GetX(), 110);
    EXPECT_EQ(b->GetX(), 170);
    EXPECT_EQ(a->GetY(), y0);
    EXPECT_EQ(group->GetX(), 110);
}

// ---- height limits and the class factor ----------------------------------------------

TEST_F(TieGroups, ASixtyWideGroupAllowsHeightsOfMinusFiftyToFiftyButADragGoesHigher) {
    TieSlur group;
    group.SetSize(60, 0);
    EXPECT_EQ(group.GetMaxHeight(), 50);
    EXPECT_EQ(group.GetMinHeight(), -50);
    EXPECT_EQ(group.GetMinWidth(), 5);
    group.ResizeBy(0, 50);
    EXPECT_EQ(group.GetSizeHeight(), 50);
    group.ResizeBy(0, 1);
    EXPECT_EQ(group.GetSizeHeight(), 50) << "a resize stops at the limit";
    // Outside a staff nothing is hit: only the size changes.
    EditSession().editMode = kEditResize;
    group.MoveBy(0, 20);
    EXPECT_EQ(group.GetSizeHeight(), 70);
    group.MoveBy(0, -200);
    EXPECT_EQ(group.GetSizeHeight(), 70) << "below the lower limit the height stays";
    group.MoveBy(-56, 0);
    EXPECT_EQ(group.GetSizeWidth(), 60) << "narrower than 5 the width stays";
}

TEST_F(TieGroups, AFactorThatIsNotFiniteOrTooSmallGivesTheDefaultAndKeepsTheLimits) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float factor : {nan, inf, -inf, 0.49f, -2.0f}) {
        SCOPED_TRACE(factor);
        EXPECT_EQ(TieSlur::SetArcFactor(factor), TieSlur::kDefaultArcFactor);
        TieSlur group;
        group.SetSize(60, 0);
        EXPECT_EQ(group.GetMaxHeight(), 50);
        EXPECT_EQ(group.GetMinHeight(), -50);
    }
    EXPECT_EQ(TieSlur::SetArcFactor(1.5f), 1.5f);
    TieSlur group;
    group.SetSize(60, 0);
    EXPECT_EQ(group.GetMaxHeight(), 60);
}

TEST_F(TieGroups, HugeFactorsAndWidthsGiveLimitsHeldToThe32BitRange) {
    TieSlur::SetArcFactor(1e30f);
    TieSlur group;
    group.SetSize(60, 0);
    EXPECT_EQ(group.GetMaxHeight(), INT32_MAX);
    EXPECT_EQ(group.GetMinHeight(), INT32_MIN);
    // Two thirds of twice the width lie beyond it.
    TieSlur::SetArcFactor(2.0f);
    group.SetSize(INT32_MAX, 0);
    EXPECT_EQ(group.GetMaxHeight(), INT32_MAX);
    EXPECT_EQ(group.GetMinHeight(), INT32_MIN);
    group.SetSize(INT32_MIN, 0);
    EXPECT_EQ(group.GetMaxHeight(), INT32_MIN);
    EXPECT_EQ(group.GetMinHeight(), INT32_MAX);
}

TEST_F(TieGroups, TheFactorReadFromAFileIsCheckedInBothForms) {
    auto bits = [](float f) {
        uint32_t b = 0;
        std::memcpy(&b, &f, sizeof b);
        return std::string{char(b), char(b >> 8), char(b >> 16), char(b >> 24)};
    };
    TieSlur prototype;
    EXPECT_EQ(prototype.GetClassDataSize(), 4);
    const struct {
        float stored;
        float taken;
    } cases[] = {{std::numeric_limits<float>::quiet_NaN(), 1.25f}, {3e38f * 10.0f, 1.25f}, {0.2f, 1.25f}, {2.0f, 2.0f}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        cMemoryBinaryFile file(u"class", bits(c.stored));
        TieSlur::SetArcFactor(1.75f);
        EXPECT_EQ(prototype.LoadClassData(&file, 4), 0);
        EXPECT_EQ(TieSlur::GetArcFactor(), c.taken);
        TieSlur group;
        group.SetSize(60, 0);
        EXPECT_EQ(group.GetMaxHeight(), int32_t(60 * double(c.taken) * 2 / 3));
    }
    // Too few bytes leave the factor as it is.
    cMemoryBinaryFile shortFile(u"class", std::string(3, '\0'));
    TieSlur::SetArcFactor(1.75f);
    prototype.LoadClassData(&shortFile, 4);
    EXPECT_EQ(TieSlur::GetArcFactor(), 1.75f);

    // The text form: written with nine digits, read back; "nan" read gives
    // the default.
    TieSlur::SetArcFactor(1.5f);
    std::ostringstream out;
    prototype.ExportClassData(out);
    EXPECT_EQ(out.str(), " = 1.5");
    for (const auto &[text, taken] : {std::pair<const char *, float>{" = nan\n", 1.25f}, {" = 0.75\n", 0.75f}}) {
        SCOPED_TRACE(text);
        TieSlur::SetArcFactor(1.5f);
        cAsciiFile in(text, std::strlen(text));
        EXPECT_EQ(prototype.ImportClassData(in, sClassLineNumbers()), 0);
        EXPECT_EQ(TieSlur::GetArcFactor(), taken);
    }
}

// ---- members -----------------------------------------------------------------------

TEST_F(TieGroups, AGroupLeftWithOneNoteMayNotStay) {
    cPObjPoint *a = Note(Note14::kClassId, 100, 7);
    cPObjPoint *b = Note(Note14::kClassId, 160, 7);
    TieSlur *group = Group({a, b});
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->CheckNotEmpty(), 0);
    // A member leaves alone while another stays.
    EXPECT_EQ(group->GetRemovalTarget(b), b);
    ASSERT_EQ(group->RemoveChild(b), b);
    b->SetOwner(nullptr);
    delete b;
    EXPECT_EQ(group->GetChildCount(), 1);
    EXPECT_EQ(group->CheckNotEmpty(), kFailed);
    // The last one takes the group with it.
    EXPECT_NE(group->GetRemovalTarget(a), a);
}

TEST_F(TieGroups, OnlyPlainNotesAndTieGroupsJoin) {
    TieSlur group;
    cPObjPoint *rest = cPObjBase::NewById(72);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(group.AcceptsChild(rest, kAcceptMember), nullptr);
    EXPECT_FALSE(group.InsertChild(rest));
    delete rest;
    auto *chord = new NoteChordObject;
    EXPECT_EQ(group.AcceptsChild(chord, kAcceptMember), nullptr);
    EXPECT_FALSE(group.InsertChild(chord));
    delete chord;
    cPObjPoint *note = cPObjBase::NewById(Note14::kClassId);
    EXPECT_EQ(group.AcceptsChild(note, kAcceptMember), note);
    auto *inner = new TieSlur;
    EXPECT_EQ(group.AcceptsChild(inner, kAcceptMember), nullptr) << "asked, a group is no note";
    EXPECT_TRUE(group.InsertChild(inner)) << "inserted, a group chains on";
    EXPECT_TRUE(group.InsertChild(note));
    EXPECT_EQ(group.GetChildCount(), 2);
}

TEST_F(TieGroups, TheFirstMemberSetsTheStartPoint) {
    cPObjPoint *a = Note(Note14::kClassId, 100, 7);
    cPObjOwnBase *opened = nullptr;
    ASSERT_EQ(group_building::OpenGroup(TieSlur::kClassId, a, &opened), group_building::eMoved::kIntoGroup);
    EXPECT_EQ(opened->GetX(), a->GetAttachX());
    EXPECT_EQ(opened->GetY(), a->GetAttachY(0));
}

TEST_F(TieGroups, AChainedGroupWithFewerMembersGivesAStartWithinItsOwnNotes) {
    // The inner group of two notes is the first member of a group of
    // three: the start looks for the inner group's third note, which it
    // has not, and takes its last.
    cPObjPoint *a = Note(Note14::kClassId, 100, 7);
    cPObjPoint *b = Note(Note14::kClassId, 140, 7);
    cPObjPoint *c = Note(Note14::kClassId, 200, 7);
    cPObjPoint *d = Note(Note14::kClassId, 260, 7);
    TieSlur *inner = Group({a, b});
    ASSERT_NE(inner, nullptr);
    cPObjOwnBase *opened = nullptr;
    ASSERT_EQ(group_building::OpenGroup(TieSlur::kClassId, inner, &opened), group_building::eMoved::kIntoGroup);
    auto *outer = dynamic_cast<TieSlur *>(opened);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->GetX(), a->GetAttachX()) << "one member: the inner group's first note";
    ASSERT_TRUE(outer->InsertChild(c->Detach(0)));
    ASSERT_TRUE(outer->InsertChild(d->Detach(0)));
    ASSERT_EQ(outer->GetChildCount(), 3);
    outer->Recalculate();
    EXPECT_EQ(outer->GetX(), b->GetX());
    EXPECT_EQ(outer->GetY(), b->GetAttachY(0));
    EXPECT_EQ(outer->GetHandleX(), d->GetAttachX() + 1);

    // With two members it starts at the inner group's second note too.
    ASSERT_EQ(outer->RemoveChild(d), d);
    d->SetOwner(nullptr);
    delete d;
    outer->Recalculate();
    EXPECT_EQ(outer->GetX(), b->GetX());
}

}  // namespace
