// What a grace note plays does not depend on what walked the score before:
// a grace note dragged past a change of key or clef (its group right of the
// change, its main note left of it) plays at every walk as a score file or
// the text form plays it once reopened.  Near every such change every kind
// of note, grace note and chord plays the same at every walk and after a
// reopen, with the staff's list as the edit left it and put in order.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/played_music.h"
#include "notation/key_signatures.h"
#include "tests/staves/note_values.h"
#include "tests/staves/staff_fixture.h"

namespace {

using namespace test::notes;

class GraceNotesWalk : public test::TrebleStaffTest {
protected:
    void TearDown() override {
        EditSession().editMode = kEditMove;
        TrebleStaffTest::TearDown();
    }

    // A unit of the class (a grace-note group, an accidental) made around
    // the note as the tool makes it, without the click, which near a key
    // takes the key; null (and a failure) when the note is refused.
    static cPObjOwnBase *UnitOn(int16_t id, cPObjPoint *note) {
        auto *unit = dynamic_cast<cPObjOwnBase *>(cPObjBase::NewById(id));
        EXPECT_NE(unit, nullptr) << id;
        if (unit && unit->AttachChild(note)) return unit;
        ADD_FAILURE() << "class " << id << " refused the note";
        delete unit;
        return nullptr;
    }
    // A grace-note group on the note, its grace note then dragged sideways
    // by dx.
    void GraceOn(cPObjPoint *note, int32_t dx) {
        auto *group = dynamic_cast<cGraceNote *>(UnitOn(cGraceNote::kClassId, note));
        ASSERT_NE(group, nullptr);
        ASSERT_NE(group->GraceHead(), nullptr);
        EditSession().editMode = kEditMove;
        if (dx) group->MoveBy(dx, 0);
        ASSERT_EQ(group->GraceHead()->GetX(), note->GetX() + dx);
    }
    cPObjPoint *Sharp(cPObjPoint *note) { return UnitOn(AccidSharpObject::kClassId, note); }

    // What the score plays walked three times in a row (each walk as the
    // first: nothing an earlier walk left may count), in the page's order,
    // and the same read back from the score file and from the text form.
    void ExpectEveryWalkAndReopenPlaysTheSame() {
        const cPlayedMusic first = cPlayedMusic::Of(*root);
        EXPECT_EQ(cPlayedMusic::Of(*root), first) << "a second walk";
        EXPECT_EQ(cPlayedMusic::Of(*root), first) << "a third walk";
        ASSERT_EQ(root->RestoreScoreFile(root->ComposeScoreFile()), 0);
        EXPECT_EQ(cPlayedMusic::InListOrder(*root), first) << "read back from the score file";
        EXPECT_EQ(cPlayedMusic::InListOrder(*root), first) << "the score file's score walked again";
        ASSERT_EQ(root->RestoreTextForm(root->ComposeTextForm()), 0);
        EXPECT_EQ(cPlayedMusic::InListOrder(*root), first) << "read back from the text form";
        EXPECT_EQ(cPlayedMusic::InListOrder(*root), first) << "the text form's score walked again";
        staff = dynamic_cast<StaffObject *>(root->GetChild(0));
        ASSERT_NE(staff, nullptr);
    }

    // A sign of the class at x in the staff's middle.
    cPObjPoint *Change(int16_t id, int32_t px) { return PutOn(staff, id, px, StepY(4)); }
};

// The group right of a seven-sharp key, its main note left of it: the walk
// meets the link first and sends the grace note as the key stands there;
// the group, met after the key, took a pitch that the next walk's link used
// (a sharp the first walk and a reopened file did not play).
TEST_F(GraceNotesWalk, AGraceNoteDraggedPastAKeyPlaysAsAtTheFirstWalkAndAsReopened) {
    Note(kQuarter, 120, 7);
    cPObjPoint *main = Note(kQuarter, 300, 7);
    Change(KeySig7Sharp::kClassId, 402);
    Note(kQuarter, 480, 7);
    ASSERT_NO_FATAL_FAILURE(GraceOn(main, 117));
    staff->PutListsInOrder();
    const cPlayedMusic first = cPlayedMusic::InListOrder(*root);
    EXPECT_EQ(cPlayedMusic::InListOrder(*root), first);
    ASSERT_EQ(root->RestoreTextForm(root->ComposeTextForm()), 0);
    EXPECT_EQ(cPlayedMusic::InListOrder(*root), first);
}

// Every key and every clef of the palette placed mid-line, and right of it
// (0 to 20 units), before it or around it: a grace note dragged past it
// from its main note left of it, a grace group whose main note stands
// there, one dragged left over it, a plain note, a note under a sharp and a
// chord of two notes; each with the list as the edit left it and put in
// order.
TEST_F(GraceNotesWalk, EverythingNearAMidLineChangePlaysTheSameAtEveryWalkAndReopened) {
    std::vector<int16_t> changes;
    for (int16_t key = KeySigC::kClassId; key <= KeySig7Flat::kClassId; ++key) changes.push_back(key);
    for (const int16_t clef : test::kPaletteClefs) changes.push_back(clef);
    constexpr int32_t kAt = 402;
    const struct {
        const char *name;
        std::function<void(int32_t right)> put;
    } kNear[] = {
        {"a grace note dragged right of the change from its main note left of it",
         [this](int32_t right) { GraceOn(Note(kQuarter, 300, 5), right - 300); }},
        {"a grace note dragged from under a sharp left of the change",
         [this](int32_t right) {
             cPObjPoint *sharp = Sharp(Note(kQuarter, 300, 5));
             if (sharp) GraceOn(sharp, right - 300);
         }},
        {"a grace group on a main note right of the change", [this](int32_t right) { GraceOn(Note(kQuarter, right, 5), 0); }},
        {"a grace note dragged left over the change",
         [this](int32_t right) { GraceOn(Note(kQuarter, right, 5), kAt - 10 - right); }},
        {"a note", [this](int32_t right) { Note(kQuarter, right, 5); }},
        {"a note under a sharp", [this](int32_t right) { Sharp(Note(kQuarter, right, 5)); }},
        {"a chord",
         [this](int32_t right) {
             Note(kQuarter, right, 5);
             Note(kQuarter, right, 9);
         }},
    };
    for (const int16_t change : changes)
        for (const auto &near : kNear)
            for (const int32_t right : {0, 7, 20})
                for (const bool inOrder : {false, true}) {
                    SCOPED_TRACE(std::string(near.name) + ", " + std::to_string(right) + " right of class " +
                                 std::to_string(change) + (inOrder ? ", lists in order" : ""));
                    staff->Clear(0);
                    Note(kQuarter, 120, 5);
                    Change(change, kAt);
                    ASSERT_NO_FATAL_FAILURE(near.put(kAt + right));
                    Note(kQuarter, 520, 5);
                    if (inOrder) staff->PutListsInOrder();
                    ASSERT_NO_FATAL_FAILURE(ExpectEveryWalkAndReopenPlaysTheSame());
                }
}

}  // namespace
