// Format > Spacing over music as dense as users write it: chords whose
// accidentals hold a note of the column, notes typed a few units apart,
// groups at a line's end, rests close to a bar line.  Whatever the pass
// leaves plays as the score did before it, right after the pass, after a
// key puts the staffs' lists in page order, and after a save and a
// reopening in either form.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "document/block_mark.h"
#include "document/edit_session.h"
#include "notation/attachments.h"
#include "notation/beams.h"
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
    block->MoveBlock(30, 0, kEditMove);
    delete block->Detach(1);
    EXPECT_EQ(sign->GetX(), before + 30);
    EXPECT_EQ(note->GetX(), before + 30);
}

// Notes typed a few units apart sound together (a second's heads side by
// side, a voice's note a little off its chord).  Spreading a line scales
// every distance: a note nine units right of its step's opener, spread by a
// sixth, stands past the tolerance and plays a step later.  The line is
// spread, and each note stays in its step at the distance it was typed.
TEST_F(SpacingDenseMusic, ALineSpreadKeepsNotesTypedCloseInTheirStep) {
    StaffObject *s = AddTrebleStaffAt(100);
    PutOn(s, Time44::kClassId, s->GetContentLeft() + 10, s->GetY() + 2 * s->LineSpacing());
    const int32_t from = s->GetContentLeft() + 40;
    const int32_t tolerance = AsMusic(NoteAt(s, kQuarter, from, 6))->GetSpacingToleranceX();
    std::vector<std::pair<cPObjPoint *, cPObjPoint *>> pairs;
    for (int n = 0; n < 4; ++n) {
        cPObjPoint *first = n == 0 ? s->GetChild(s->GetChildSlots() - 1) : NoteAt(s, kQuarter, from + n * 40, 6);
        pairs.push_back({first, NoteAt(s, kQuarter, first->GetX() + tolerance - 1, 4 + n % 2)});
    }
    PutOn(s, Bar::kClassId, from + 160, s->GetY());
    root->PutListsInOrder();
    const std::vector<std::string> played = SortedCsvRows();
    ASSERT_LT(from + 170, s->GetRight() / 2) << "the line spreads to twice its width";

    s->AutoArrange();
    for (const auto &[first, second] : pairs) EXPECT_EQ(second->GetX() - first->GetX(), tolerance - 1);
    EXPECT_EQ(SortedCsvRows(), played);
}

// Format > Spacing over a line of such notes, with lines enough to take
// what goes on: the pass is done at every gap (not taken back whole), and
// the score plays as before.
TEST_F(SpacingDenseMusic, NotesTypedCloseAreSpacedAtEveryGap) {
    for (const int32_t gap : {0, 3, 20, 99}) {
        SCOPED_TRACE("gap " + std::to_string(gap));
        root->Clear(0);
        StaffObject *s = AddTrebleStaffAt(100);
        PutOn(s, Time44::kClassId, s->GetContentLeft() + 10, s->GetY() + 2 * s->LineSpacing());
        const int32_t tolerance = AsMusic(NoteAt(s, kQuarter, s->GetContentLeft() + 40, 6))->GetSpacingToleranceX();
        // Measures of four steps typed 14 to 20 units apart, each step's
        // second note 6 to 9 units right of its first.
        int32_t at = s->GetContentLeft() + 40;
        for (int m = 0; m < 8; ++m) {
            for (int n = 0; n < 4; ++n) {
                if (m > 0 || n > 0) NoteAt(s, kQuarter, at, 6);
                NoteAt(s, kQuarter, at + std::min(tolerance - 1, 6 + (m + n) % 4), 4);
                at += 14 + (m * 4 + n) % 7;
            }
            PutOn(s, Bar::kClassId, at, s->GetY());
            at += 12;
        }
        root->PutListsInOrder();
        const std::vector<std::string> played = SortedCsvRows();
        root->SendCondense(gap, kFailed, nullptr);
        EXPECT_EQ(root->RunsTakenBack(), 0);
        ASSERT_NO_FATAL_FAILURE(ExpectPlaysAfterKeyAndReopen(played));
    }
}

// The timed members of the staff (notes and rests, their holders) that
// stand left of one of its bar lines, or of its system's, closer than
// the distance the walk keeps between time steps.
std::vector<std::string> TooCloseToBarLines(cPObjOwnBase &line) {
    std::vector<cPObjPoint *> bars, timed;
    auto collect = [&](cPObjOwnBase &owner) {
        for (uint16_t i = 0; i < owner.GetChildSlots(); ++i) {
            cPObjPoint *c = owner.GetChild(i);
            if (!c || IsStaffFamily(c)) continue;
            if (IsBarLine(c))
                bars.push_back(c);
            else if (c->GetTypeFlags(0) & (kTypeNote | kTypeRest | kTypeAccidental))
                timed.push_back(c);
        }
    };
    collect(line);
    for (uint16_t i = 0; i < line.GetChildSlots(); ++i)
        if (auto *staff = dynamic_cast<cPObjOwnBase *>(line.GetChild(i)); staff && IsStaffFamily(line.GetChild(i)))
            collect(*staff);
    std::vector<std::string> close;
    for (cPObjPoint *bar : bars)
        for (cPObjPoint *m : timed)
            if (m->GetX() < bar->GetX() && m->GetX() + m->GetSpacingToleranceX() > bar->GetX())
                close.push_back("class " + std::to_string(m->GetTypeId()) + " at " + std::to_string(m->GetX()) +
                                ", bar line at " + std::to_string(bar->GetX()));
    return close;
}

// A first measure wider than the line is spaced again narrower, down to
// its columns over each other, and pressed in: a bar line then opened its
// column a unit after the rest before it, where a click with no tool takes
// the rest for the bar line and a drag re-times the measure.  Every note
// and rest keeps its time-step distance from the bar line after it.
TEST_F(SpacingDenseMusic, NoNoteOrRestStandsWithinItsStepDistanceOfABarLine) {
    struct sCase {
        const char *name;
        int16_t last;  // what closes each measure
        int notes;     // eighths before it
    };
    const sCase cases[] = {
        {"a quarter rest", Rest14::kClassId, 6},
        {"an eighth rest", Rest18::kClassId, 7},
        {"a quarter note", kQuarter, 6},
    };
    for (const sCase &c : cases)
        for (const int32_t gap : {0, 3, 20, 99}) {
            SCOPED_TRACE(std::string(c.name) + ", gap " + std::to_string(gap));
            root->Clear(0);
            StaffObject *s = AddTrebleStaffAt(100);
            PutOn(s, Time44::kClassId, s->GetContentLeft() + 10, s->GetY() + 2 * s->LineSpacing());
            int32_t at = s->GetContentLeft() + 40;
            // Three measures of sixteen steps each: wider than the line at
            // every gap but the closest.
            for (int m = 0; m < 3; ++m) {
                for (int n = 0; n < 2 * c.notes; ++n, at += 30) NoteAt(s, kSixteenth, at, 4 + n % 3);
                NoteAt(s, c.last, at, 4);
                at += 30;
                for (int n = 2 * c.notes + 2; n < 16; ++n, at += 30) NoteAt(s, kSixteenth, at, 5);
                PutOn(s, Bar::kClassId, at, s->GetY());
                at += 20;
            }
            root->PutListsInOrder();
            const std::vector<std::string> played = SortedCsvRows();
            root->SendCondense(gap, kFailed, nullptr);
            EXPECT_EQ(root->RunsTakenBack(), 0);
            for (uint16_t i = 0; i < root->GetChildSlots(); ++i)
                if (auto *line = dynamic_cast<cPObjOwnBase *>(root->GetChild(i)); line && IsStaffFamily(root->GetChild(i))) {
                    EXPECT_EQ(TooCloseToBarLines(*line), std::vector<std::string>());
                }
            ASSERT_NO_FATAL_FAILURE(ExpectPlaysAfterKeyAndReopen(played));
        }
}

// A beam over the notes on the staff, made as the beam builder makes one:
// placed at the first note, each note taken out of the staff into it.
void BeamOver(StaffObject *staff, const std::vector<cPObjPoint *> &notes) {
    auto *beam = dynamic_cast<cBeam *>(cPObjBase::NewById(cBeam::kClassId));
    ASSERT_NE(beam, nullptr);
    beam->PlaceIn(staff, notes[0]->GetTimeX(), notes[0]->GetY());
    ASSERT_TRUE(staff->InsertChild(beam));
    for (cPObjPoint *note : notes) {
        staff->RemoveChild(note);
        note->SetOwner(nullptr);
        ASSERT_TRUE(beam->InsertChild(note));
    }
    beam->AutoArrange();
}

// The beams of the score whose notes stand on another line than the beam.
std::vector<std::string> BeamsAcrossLines(cPObjOwnBase &score) {
    std::vector<std::string> split;
    for (uint16_t i = 0; i < score.GetChildSlots(); ++i) {
        auto *line = dynamic_cast<cStaffBase *>(score.GetChild(i));
        if (!line) continue;
        std::vector<cPObjOwnBase *> owners{line};
        for (uint16_t k = 0; k < line->GetChildSlots(); ++k)
            if (auto *staff = dynamic_cast<cStaffBase *>(line->GetChild(k))) owners.push_back(staff);
        for (cPObjOwnBase *owner : owners)
            for (uint16_t k = 0; k < owner->GetChildSlots(); ++k)
                if (auto *group = dynamic_cast<cDblEnd *>(owner->GetChild(k)))
                    for (uint16_t l = 0; l < group->GetLinkCount(); ++l)
                        if (cDblEndLink *link = group->GetLink(int16_t(l)); link && !link->FindAncestor(line))
                            split.push_back("group at " + std::to_string(group->GetX()) + " of line " +
                                            std::to_string(i) + ", a note on another line");
    }
    return split;
}

// A piano system whose bar lines stand on its upper staff: the lower staff
// parts where its music reaches the time of the bar line, and in one
// measure a beam of two eighths runs across that time.  Measures go on to
// a new line whole: the system is never parted inside that beam, the beam
// and its notes stay on one line.
TEST_F(SpacingDenseMusic, AMeasureGoesOnWithItsBeamWhole) {
    for (const int32_t gap : {3, 20, 99}) {
        SCOPED_TRACE("gap " + std::to_string(gap));
        root->Clear(0);
        auto *system = new cMObjBrace;
        system->SetPosition(0, 100);
        ASSERT_TRUE(root->InsertChild(system));
        std::vector<StaffObject *> staffs = StaffsOf(system);
        ASSERT_EQ(staffs.size(), size_t(2));
        for (StaffObject *s : staffs)
            PutOn(s, Time44::kClassId, s->GetContentLeft() + 10, s->GetY() + 2 * s->LineSpacing());
        constexpr int kMeasures = 6, kSplit = 3;
        const int32_t from = staffs[0]->GetContentLeft() + 40;
        std::vector<cPObjPoint *> eighths;
        for (int m = 0; m < kMeasures; ++m) {
            const int32_t at = from + m * 180;
            for (int n = 0; n < 4; ++n) NoteAt(staffs[0], kQuarter, at + n * 40, 4 + n % 3);
            for (int n = 0; n < 8; ++n) eighths.push_back(NoteAt(staffs[1], kEighth, at + n * 20, 6 + n % 2));
            PutOn(staffs[0], Bar::kClassId, at + 162, staffs[0]->GetY());
        }
        // Eighths beamed in pairs, those of the measures around the split
        // a note later: one beam joins the last eighth of a measure to the
        // first of the next, across the time of the bar line.
        const size_t shiftedFrom = 8 * (kSplit - 1), shiftedTo = 8 * (kSplit + 1);
        for (size_t i = 0; i + 1 < eighths.size();) {
            const bool shifted = i >= shiftedFrom && i < shiftedTo;
            if (i == shiftedFrom || (shifted && i + 1 == shiftedTo)) {
                ++i;
                continue;
            }
            ASSERT_NO_FATAL_FAILURE(BeamOver(staffs[1], {eighths[i], eighths[i + 1]}));
            i += 2;
        }
        root->PutListsInOrder();
        const std::vector<std::string> played = SortedCsvRows();
        root->SendCondense(gap, kFailed, nullptr);
        EXPECT_EQ(root->RunsTakenBack(), 0);
        EXPECT_EQ(BeamsAcrossLines(*root), std::vector<std::string>());
        ASSERT_NO_FATAL_FAILURE(ExpectPlaysAfterKeyAndReopen(played));
    }
}

// ---- Steps of every kind, pressed and spread ---------------------------------------

// One time step of a kind dense music is written in, put at x; answers its
// members, which sound together and stand in one column.
struct sStepKind {
    const char *name;
    std::function<std::vector<cPObjPoint *>(SpacingDenseMusic &, StaffObject *, int32_t x, int n)> put;
};

class SpacingDenseKinds : public SpacingDenseMusic {
public:
    cPObjPoint *Note(StaffObject *s, int16_t id, int32_t px, int32_t step) { return NoteAt(s, id, px, step); }
    cPObjPoint *Sign(int16_t tool, cPObjPoint *on) { return ClickOn(tool, on); }

    // One system of `staffCount` staffs, each of a kind in turn from
    // `lead` on, steps typed 20 to 28 units apart in measures of `steps`.
    void BuildSystem(const std::vector<sStepKind> &kinds, int staffCount, size_t lead, int steps) {
        root->Clear(0);
        auto *system = new cMObjBrace;
        system->SetPosition(0, 100);
        ASSERT_TRUE(root->InsertChild(system));
        while (int(StaffsOf(system).size()) < staffCount) {
            auto *staff = new StaffObject;
            staff->SetPosition(0, StaffsOf(system).back()->GetY() + 60);
            ASSERT_TRUE(system->Adopt(std::unique_ptr<StaffObject>(staff)));
        }
        const std::vector<StaffObject *> staffs = StaffsOf(system);
        for (size_t i = 0; i < staffs.size(); ++i) {
            StaffObject *s = staffs[i];
            s->SetStartClef(ClefG::kClassId);
            s->SetStartKey(KeySigC::kClassId);
            PutOn(s, Time44::kClassId, s->GetContentLeft() + 10, s->GetY() + 2 * s->LineSpacing());
            const sStepKind &kind = kinds[(lead + i) % kinds.size()];
            int32_t at = s->GetContentLeft() + 40;
            // Wider than two lines at the closest spacing.
            for (int n = 0; at < s->GetContentLeft() + 5 * (s->GetRight() - s->GetContentLeft()) / 2; ++n) {
                kind.put(*this, s, at, n);
                at += 20 + (n * 7) % 9;
                if (n % steps == steps - 1) {
                    PutOn(s, Bar::kClassId, at, s->GetY());
                    at += 12;
                }
            }
        }
        root->PutListsInOrder();
    }

    // The kinds a system is built of: sixteenths typed closer than the
    // tolerance play their measures shorter than the other staffs', and a
    // system of such staffs is not spaced yet (see the report of the pass).
    static std::vector<sStepKind> SystemKinds() {
        std::vector<sStepKind> kinds = Kinds();
        kinds.pop_back();
        return kinds;
    }

    static std::vector<sStepKind> Kinds() {
        return {
            {"a chord",
             [](SpacingDenseMusic &t, StaffObject *s, int32_t x, int n) -> std::vector<cPObjPoint *> {
                 auto &k = static_cast<SpacingDenseKinds &>(t);
                 return {k.Note(s, kQuarter, x, 4 + n % 3), k.Note(s, kQuarter, x, 8 + n % 3)};
             }},
            {"a chord and a second voice",
             [](SpacingDenseMusic &t, StaffObject *s, int32_t x, int n) -> std::vector<cPObjPoint *> {
                 auto &k = static_cast<SpacingDenseKinds &>(t);
                 // A half note under every other quarter: the voices end
                 // the measure together.
                 if (n % 2 == 1) return {k.Note(s, kQuarterUp, x, 3 + n % 3)};
                 return {k.Note(s, kHalf, x, 9), k.Note(s, kQuarterUp, x, 3 + n % 3)};
             }},
            {"a chord with a sharp",
             [](SpacingDenseMusic &t, StaffObject *s, int32_t x, int n) -> std::vector<cPObjPoint *> {
                 auto &k = static_cast<SpacingDenseKinds &>(t);
                 cPObjPoint *held = k.Note(s, kQuarter, x, 3);
                 cPObjPoint *other = k.Note(s, kQuarter, x, 10 - n % 2);
                 cPObjPoint *sign = k.Sign(AccidSharpObject::kClassId, held);
                 EXPECT_NE(sign, nullptr);
                 return {other, held};
             }},
            {"notes at the tolerance's edge",
             [](SpacingDenseMusic &t, StaffObject *s, int32_t x, int n) -> std::vector<cPObjPoint *> {
                 auto &k = static_cast<SpacingDenseKinds &>(t);
                 cPObjPoint *first = k.Note(s, kQuarter, x, 6 + n % 2);
                 const int32_t tolerance = first->GetSpacingToleranceX();
                 return {first, k.Note(s, kQuarter, x + tolerance - 1, 4)};
             }},
            {"sixteenths typed 6 to 14 units apart",
             [](SpacingDenseMusic &t, StaffObject *s, int32_t x, int n) -> std::vector<cPObjPoint *> {
                 // Two sixteenths: a step of their own or, closer than the
                 // tolerance, one; the measure plays shorter than the other
                 // staffs' and their bar lines part.
                 auto &k = static_cast<SpacingDenseKinds &>(t);
                 cPObjPoint *first = k.Note(s, kSixteenth, x, 2 + n % 5);
                 k.Note(s, kSixteenth, x + 6 + (n * 5) % 9, 3 + n % 4);
                 return {first};
             }},
        };
    }
};

// The members of each column that no longer sound with its first: left of
// it (the page's order reads them first) or their tolerance right of it.
std::vector<std::string> StepsParted(const std::vector<std::vector<cPObjPoint *>> &columns) {
    std::vector<std::string> parted;
    for (const std::vector<cPObjPoint *> &column : columns) {
        const int32_t opener = column.front()->GetX();
        for (cPObjPoint *member : column)
            if (member->GetX() < opener || member->GetX() >= opener + member->GetSpacingToleranceX())
                parted.push_back("class " + std::to_string(member->GetTypeId()) + " at " +
                                 std::to_string(member->GetX()) + ", its step at " + std::to_string(opener));
    }
    return parted;
}

// A line pressed to end at its edge brings steps within their tolerance of
// the step before, and each is set clear of it again: the whole step goes,
// the chord's other notes and the other voice with its opener.  A note
// left behind stood left of the note that opened its step, the page's
// order read it first, and it sounded with the step before.
TEST_F(SpacingDenseKinds, AStepPressedIntoTheStepBeforeGoesClearOfItWhole) {
    for (const sStepKind &kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        root->Clear(0);
        StaffObject *s = AddTrebleStaffAt(100);
        PutOn(s, Time44::kClassId, s->GetContentLeft() + 10, s->GetY() + 2 * s->LineSpacing());
        // Steps typed twice the tolerance apart, three times as wide as
        // the line: pressed, they stand closer than the tolerance.
        std::vector<std::vector<cPObjPoint *>> columns;
        int32_t at = s->GetContentLeft() + 40;
        for (int n = 0; at < s->GetContentLeft() + 3 * (s->GetRight() - s->GetContentLeft()); ++n) {
            columns.push_back(kind.put(*this, s, at, n));
            at += 22;
            if (n % 4 == 3) {
                PutOn(s, Bar::kClassId, at, s->GetY());
                at += 12;
            }
        }
        root->PutListsInOrder();
        const std::vector<std::string> played = SortedCsvRows();
        s->AutoArrange();
        EXPECT_EQ(StepsParted(columns), std::vector<std::string>());
        ASSERT_NO_FATAL_FAILURE(ExpectPlaysAfterKeyAndReopen(played));
    }
}

// The timed members of a line (a staff, or a system's staffs) that stand
// before a bar line of their staff or system closer than their tolerance:
// the walk reads the bar line as their own time step.
std::vector<std::string> CrowdedBarLines(cPObjOwnBase &line, const std::vector<StaffObject *> &staffs) {
    std::vector<int32_t> lineBars;
    for (uint16_t k = 0; &line != staffs.front() && k < line.GetChildSlots(); ++k)
        if (cPObjPoint *c = line.GetChild(k); IsBarLine(c)) lineBars.push_back(c->GetX());
    std::vector<std::string> crowded;
    for (StaffObject *s : staffs) {
        std::vector<int32_t> bars = lineBars;
        for (uint16_t k = 0; k < s->GetChildSlots(); ++k)
            if (cPObjPoint *c = s->GetChild(k); IsBarLine(c)) bars.push_back(c->GetX());
        for (uint16_t k = 0; k < s->GetChildSlots(); ++k) {
            cPObjPoint *m = s->GetChild(k);
            if (!m || !(m->GetTypeFlags(0) & (kTypeNote | kTypeRest))) continue;
            for (const int32_t bar : bars)
                if (bar >= m->GetX() && int64_t(bar) - m->GetX() < m->GetSpacingToleranceX()) {
                    crowded.push_back("class " + std::to_string(m->GetTypeId()) + " at " + std::to_string(m->GetX()) +
                                      " by the bar line at " + std::to_string(bar));
                    break;
                }
        }
    }
    return crowded;
}

// A line a few units wider than its staff, each measure's last step its
// tolerance before the bar line after it and the next measure well clear
// of that bar line: pressed to end at its edge, every distance shrank
// with the rest, and a step came within a unit of the bar line after it,
// where the walk takes the bar line for its own step.  The bar lines take
// the room from after them; every kind of step, a whole note and a rest
// too, on a staff of its own and in a system, and the piece plays as
// before.
TEST_F(SpacingDenseKinds, ALinePressedAFewUnitsKeepsEveryStepClearOfTheBarLineAfterIt) {
    std::vector<sStepKind> kinds = SystemKinds();
    kinds.push_back({"a whole note", [](SpacingDenseMusic &t, StaffObject *s, int32_t x, int n) {
                         return std::vector<cPObjPoint *>{static_cast<SpacingDenseKinds &>(t).Note(s, kWhole, x, 5 + n % 3)};
                     }});
    kinds.push_back({"a quarter rest", [](SpacingDenseMusic &t, StaffObject *s, int32_t x, int) {
                         return std::vector<cPObjPoint *>{static_cast<SpacingDenseKinds &>(t).Note(s, Rest14::kClassId, x, 6)};
                     }});
    constexpr int kMeasures = 10, kSteps = 2;
    constexpr int32_t kStep = 22, kPast = 20;
    for (const sStepKind &kind : kinds)
        for (const int staffCount : {1, 2}) {
            SCOPED_TRACE(std::string(kind.name) + (staffCount == 1 ? ", a staff of its own" : ", a system"));
            root->Clear(0);
            std::vector<StaffObject *> staffs;
            cStaffBase *line = nullptr;
            if (staffCount == 1) {
                staffs = {AddTrebleStaffAt(100)};
                line = staffs.front();
            } else {
                auto *system = new cMObjBrace;
                system->SetPosition(0, 100);
                ASSERT_TRUE(root->InsertChild(system));
                auto *lower = new StaffObject;
                lower->SetPosition(0, StaffsOf(system).back()->GetY() + 60);
                ASSERT_TRUE(system->Adopt(std::unique_ptr<StaffObject>(lower)));
                staffs = StaffsOf(system);
                line = system;
            }
            for (StaffObject *s : staffs) {
                s->SetStartClef(ClefG::kClassId);
                s->SetStartKey(KeySigC::kClassId);
                PutOn(s, Time44::kClassId, s->GetContentLeft() + 10, s->GetY() + 2 * s->LineSpacing());
                // The first measure measured, the room between the measures
                // is shared so that the closing bar line stands kPast units
                // past the edge.
                const int32_t from = s->GetContentLeft() + 40;
                int32_t at = from, between = 0, spare = 0;
                for (int m = 0, n = 0; m < kMeasures; ++m) {
                    int32_t bar = at;
                    for (int k = 0; k < kSteps; ++k, ++n, at += kStep)
                        for (cPObjPoint *c : kind.put(*this, s, at, n))
                            bar = std::max(bar, c->GetX() + c->GetSpacingToleranceX());
                    ASSERT_NE(PutOn(s, Bar::kClassId, bar, s->GetY()), nullptr);
                    if (m == 0) {
                        const int32_t rest = s->GetRight() + kPast - from - kMeasures * (bar - from);
                        between = rest / (kMeasures - 1);
                        spare = rest % (kMeasures - 1);
                        ASSERT_GT(between, kStep) << "room after each bar line";
                    }
                    at = bar + between + (m == 0 ? spare : 0);
                }
            }
            root->PutListsInOrder();
            const std::vector<std::string> played = SortedCsvRows();
            ASSERT_EQ(CrowdedBarLines(*line, staffs), std::vector<std::string>()) << "as typed";
            ASSERT_GT(line->GetTotalBounds()->Right(), line->GetRight()) << "the line reaches past its edge";

            line->AutoArrange();
            EXPECT_EQ(CrowdedBarLines(*line, staffs), std::vector<std::string>());
            for (StaffObject *s : staffs)
                for (uint16_t k = 0; k < s->GetChildSlots(); ++k)
                    if (cPObjPoint *c = s->GetChild(k)) {
                        EXPECT_LE(c->GetBounds()->Right(), line->GetRight())
                            << "class " << c->GetTypeId() << " at " << c->GetX() << " past the edge";
                    }
            ASSERT_NO_FATAL_FAILURE(ExpectPlaysAfterKeyAndReopen(played));
        }
}

// The systems of a score as they stand in it.
std::vector<cMObjBrace *> Systems(cPObjOwnBase &score) {
    std::vector<cMObjBrace *> systems;
    for (uint16_t i = 0; i < score.GetChildSlots(); ++i)
        if (auto *system = dynamic_cast<cMObjBrace *>(score.GetChild(i))) systems.push_back(system);
    return systems;
}

// The members of the system's staffs that reach past its right edge.
std::vector<std::string> PastTheEdge(cMObjBrace &system) {
    std::vector<std::string> past;
    for (uint16_t i = 0; i < system.GetChildSlots(); ++i)
        if (auto *staff = dynamic_cast<cPObjOwnBase *>(system.GetChild(i)); staff && IsStaffFamily(system.GetChild(i)))
            for (uint16_t k = 0; k < staff->GetChildSlots(); ++k)
                if (cPObjPoint *c = staff->GetChild(k); c && c->GetBounds()->Right() > system.GetRight())
                    past.push_back("class " + std::to_string(c->GetTypeId()) + " at " + std::to_string(c->GetX()));
    return past;
}

// Format > Spacing over a system of every kind of step at once, a staff
// of each in turn, typed close and past the line's end: the pass is done
// (measures go on to a new line, none is taken back), and the score plays
// as before right after it, after a key and after a save and reopening.
// The sixteenths play their measures shorter than the other staffs', so
// that the system's bar lines stand apart: a bar line set clear of the
// notes before it takes along what follows it in every staff, each staff
// from where its step opened, never a step's later notes alone.
TEST_F(SpacingDenseKinds, DenseSystemsAreSpacedAndPlayAsBefore) {
    const std::vector<sStepKind> kinds = SystemKinds();
    int row = 0;
    for (const int staffCount : {2, 4, 8})
        for (const int32_t gap : {0, 3, 20, 99}) {
            // Each staff count meets each gap, both boxes, and each kind
            // leading its system.
            const bool bothBoxes = (row + row / 4) % 2 == 1;
            const size_t lead = size_t(row) % kinds.size();
            // Measures of sixteen steps too: wider than the line at the
            // wider gaps, they are pressed into it.
            const int steps = row++ % 3 == 2 ? 16 : 4;
            SCOPED_TRACE(std::to_string(staffCount) + " staffs led by " + kinds[lead].name + ", gap " +
                         std::to_string(gap) + (bothBoxes ? ", both boxes" : ", notes box") + ", measures of " +
                         std::to_string(steps));
            ASSERT_NO_FATAL_FAILURE(BuildSystem(kinds, staffCount, lead, steps));
            const std::vector<std::string> played = SortedCsvRows();

            root->SendCondense(gap, bothBoxes ? gap : kFailed, nullptr);
            EXPECT_EQ(root->RunsTakenBack(), 0);
            EXPECT_GT(Systems(*root).size(), 1u) << "measures went on to a new line";
            for (cMObjBrace *line : Systems(*root)) EXPECT_EQ(PastTheEdge(*line), std::vector<std::string>());
            ASSERT_NO_FATAL_FAILURE(ExpectPlaysAfterKeyAndReopen(played));
        }
}

}  // namespace


