// Format > Spacing over music as dense as users write it: chords whose
// accidentals hold a note of the column, notes typed a few units apart,
// groups at a line's end, rests close to a bar line.  Whatever the pass
// leaves plays as the score did before it, right after the pass, after a
// key puts the staffs' lists in page order, and after a save and a
// reopening in either form.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/block_mark.h"
#include "notation/attachments.h"
#include "notation/symbol_classes.h"
#include "staves/staff.h"
#include "tests/staves/note_values.h"
#include "tests/staves/staff_fixture.h"
#include "tests/test_support.h"

namespace {

using namespace test::notes;

class SpacingDenseMusic : public test::StaffTest {
protected:
    void SetUp() override {
        StaffTest::SetUp();
        Build();
        cStaffBase::MakeDefaultTemplates();
        folder = test::MakeTempFolder("spacing_dense");
    }
    void TearDown() override {
        test::RemoveTree(folder);
        StaffTest::TearDown();
    }
    // A note of the class at x on the step (half line spacings below the
    // top line).
    static cPObjPoint *NoteAt(StaffObject *s, int16_t id, int32_t px, int32_t step) {
        return PutOn(s, id, px, s->GetY() + step * (s->LineSpacing() / 2));
    }
    // The score plays `played` after the pass, after the staffs' lists are
    // put in page order as every key does, and saved and opened in both
    // forms.
    void ExpectPlaysAfterKeyAndReopen(const std::vector<std::string> &played) {
        EXPECT_EQ(SortedCsvRows(), played) << "right after the pass";
        root->PutListsInOrder();
        EXPECT_EQ(SortedCsvRows(), played) << "after a key";
        SavedScore saved;
        ASSERT_NO_FATAL_FAILURE(SaveInBothForms(folder, u"spaced", &saved));
        ASSERT_NO_FATAL_FAILURE(ExpectOpensAsSaved(saved, played));
    }
    std::u16string folder;
};

// The x of every member of a staff, by the x its note or holder stood at
// before: a column of notes typed at one x stands at one x after the pass.
std::vector<std::string> ColumnsApart(StaffObject *s, const std::vector<std::vector<cPObjPoint *>> &columns) {
    std::vector<std::string> apart;
    for (const std::vector<cPObjPoint *> &column : columns)
        for (cPObjPoint *member : column)
            if (member->GetX() != column.front()->GetX())
                apart.push_back("class " + std::to_string(member->GetTypeId()) + " at " + std::to_string(member->GetX()) +
                                ", its column at " + std::to_string(column.front()->GetX()));
    (void)s;
    return apart;
}

// A line whose first measure is far wider than the line at the gap (sixteen
// sixteenths at 99) is pressed into it: the chord that opens it, one of its
// notes held by a sharp whose glyph lies left of the notes, is pressed as
// one column.  A sharp left a unit right of its column would, once the
// list is in page order, be read after the other notes of its letter,
// which then play without it.
TEST_F(SpacingDenseMusic, AChordWithASharpPressedIntoTheLineStaysOneColumn) {
    struct sCase {
        const char *name;
        int16_t accidental;
        int32_t heldStep, otherStep;  // the note the accidental holds, the other note of its letter
    };
    const sCase cases[] = {
        {"a sharp on the upper C", AccidSharpObject::kClassId, 3, 10},
        {"a flat on the upper E", AccidFlatObject::kClassId, 1, 8},
        {"a natural on the upper F of G major", AccidNaturalObject::kClassId, 0, 7},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.name);
        root->Clear(0);
        StaffObject *s = AddTrebleStaffAt(100);
        if (c.accidental == AccidNaturalObject::kClassId) s->SetStartKey(KeySig1Sharp::kClassId);
        PutOn(s, Time44::kClassId, s->GetContentLeft() + 10, s->GetY() + 2 * s->LineSpacing());
        const int32_t from = s->GetContentLeft() + 60;
        cPObjPoint *held = NoteAt(s, kSixteenth, from, c.heldStep);
        cPObjPoint *other = NoteAt(s, kSixteenth, from, c.otherStep);
        cPObjPoint *sign = ClickOn(c.accidental, held);
        ASSERT_NE(sign, nullptr);
        ASSERT_EQ(sign->GetTypeId(), c.accidental);
        for (int n = 1; n < 16; ++n) NoteAt(s, kSixteenth, from + n * 20, c.otherStep);
        PutOn(s, Bar::kClassId, from + 16 * 20, s->GetY());
        for (int n = 0; n < 4; ++n) NoteAt(s, kQuarter, from + 16 * 20 + 20 + n * 30, 6);
        PutOn(s, Bar::kClassId, from + 16 * 20 + 140, s->GetY());
        root->PutListsInOrder();
        const std::vector<std::string> played = SortedCsvRows();

        root->SendCondense(99, kFailed, nullptr);
        EXPECT_EQ(root->RunsTakenBack(), 0);
        EXPECT_EQ(ColumnsApart(s, {{other, held, sign}}), std::vector<std::string>());
        ASSERT_NO_FATAL_FAILURE(ExpectPlaysAfterKeyAndReopen(played));
    }
}

// A block over an x range holds what stands in it by position: an
// accidental whose glyph lies wholly left of the range's start, holding a
// note inside it, is in the block (and moves with its note).
TEST_F(SpacingDenseMusic, ABlockFromTheNoteOnHoldsItsAccidentalWhoseGlyphLiesBefore) {
    StaffObject *s = AddTrebleStaffAt(100);
    cPObjPoint *note = NoteAt(s, kQuarter, 200, 3);
    cPObjPoint *sign = ClickOn(AccidSharpObject::kClassId, note);
    ASSERT_NE(sign, nullptr);
    ASSERT_LT(sign->GetRight(), note->GetX() - 1) << "the glyph stands left of the note";
    const int32_t before = sign->GetX();
    cPObjBlockMark *block = s->NewBlockOverRange(note->GetX() - 1, note->GetX() + 50);
    block->MoveBlock(30, 0, 2);
    delete block->Detach(1);
    EXPECT_EQ(sign->GetX(), before + 30);
    EXPECT_EQ(note->GetX(), before + 30);
}

}  // namespace
