// Walking the tree, moving with notices to owners, redraw areas, the edit
// state and the condense pass.
#include <gtest/gtest.h>

#include <vector>

#include "document/commands.h"
#include "document/music_base.h"
#include "tests/document/symbol_fixture.h"

namespace {

using test::cListOwner;
using test::RaisedErrors;
using test::SymbolTest;

class NavigationTest : public SymbolTest {};

// A document root holding a text, then two staffs: the first with a point
// and a line, the second with a point, a character and a line.
struct sScore {
    // Fills the tree in document order. The sibling tests rely on staff1 coming before staff2 and
    // on the order of the children within each.
    sScore() {
        text = root.Add<CharObject>(0, 0);
        staff1 = root.Add<cListOwner>(0, 100);
        staff2 = root.Add<cListOwner>(0, 200);
        p1 = staff1->Add(10, 100);
        l1 = staff1->Add<cLineObject>(20, 100);
        p2 = staff2->Add(10, 200);
        c2 = staff2->Add<CharObject>(15, 200);
        l2 = staff2->Add<cLineObject>(20, 200);
    }
    // Id 12 without family bits, so a search for the staff family stops at a staff and never at
    // the root.
    cListOwner root{12, 0};
    cPObjPoint *text;
    cListOwner *staff1, *staff2;
    cPObjPoint *p1, *l1, *p2, *c2, *l2;
};

// The first argument asks for a class id and the second for family bits; with 0 for both, the
// nearest owner answers. FindAncestor looks for one particular object instead, so staff1 is not
// found from a child of staff2.
TEST_F(NavigationTest, OwnersAreFoundUpTheChain) {
    sScore s;
    EXPECT_EQ(s.p2->FindOwner(0, 0), s.staff2);
    EXPECT_EQ(s.p2->FindOwner(cMusicBase::kStaffTypeId, 0), s.staff2);
    EXPECT_EQ(s.p2->FindOwner(12, 0), &s.root);
    EXPECT_EQ(s.p2->FindOwner(0, kTypeStaff), s.staff2);
    EXPECT_EQ(s.p2->FindOwner(999, 0), nullptr);
    EXPECT_EQ(s.root.FindOwner(0, 0), nullptr);
    EXPECT_EQ(s.p2->FindAncestor(&s.root), &s.root);
    EXPECT_EQ(s.p2->FindAncestor(s.staff1), nullptr);
    EXPECT_EQ(s.p2->GetRoot(), &s.root);
    EXPECT_EQ(s.root.GetRoot(), &s.root);
    // The character adds its text bit and staff2 its staff bit; the root has none to add.
    EXPECT_EQ(s.c2->GetInheritedTypeFlags(), kTypeText | kTypeStaff);
}

TEST_F(NavigationTest, SiblingsAreStepsAmongTheOwnersChildren) {
    sScore s;
    struct sCase {
        const char *name;
        cPObjPoint *got;
        cPObjPoint *want;
    };
    // A separate tree, so its child is a valid object that is not among the children of the staff
    // being searched.
    cListOwner stranger;
    cPObjPoint *outsider = stranger.Add(0, 0);
    // The object called only names the owner whose children are searched; the first argument is
    // where the step starts, and null means before the first child or after the last. Then come
    // class id, family bits and whether to cross. Crossing goes on in the neighbouring staff: from
    // l1 with class 8 it passes p2 and c2 and ends at l2. A start that is not found yields nothing
    // here, but crossing still reaches p2.
    const sCase cases[] = {
        {"first child", s.l1->NextSibling(nullptr, 0, 0, 0), s.p1},
        {"after the first", s.p1->NextSibling(s.p1, 0, 0, 0), s.l1},
        {"after the last, staying", s.l1->NextSibling(s.l1, 0, 0, 0), nullptr},
        {"after the last, crossing", s.l1->NextSibling(s.l1, 0, 0, 1), s.p2},
        {"crossing to a kind", s.p1->NextSibling(s.l1, 8, 0, 1), s.l2},
        {"crossing by family", s.p1->NextSibling(nullptr, 0, kTypeText, 1), s.c2},
        {"a stranger finds nothing here", s.p1->NextSibling(outsider, 0, 0, 0), nullptr},
        {"a stranger still crosses", s.p1->NextSibling(outsider, 0, 0, 1), s.p2},
        {"next of the same kind", s.l1->NextOfSameKind(1), s.l2},
        {"the last staff has no next", s.staff2->NextOfSameKind(0), nullptr},
        {"the next staff", s.staff1->NextOfSameKind(0), s.staff2},
        {"last child", s.p2->PrevSibling(nullptr, 0, 0, 0), s.l2},
        {"before the first, staying", s.p2->PrevSibling(s.p2, 0, 0, 0), nullptr},
        {"before the first, crossing", s.p2->PrevSibling(s.p2, 0, 0, 1), s.l1},
        {"previous of the same kind", s.p2->PrevOfSameKind(1), s.p1},
        {"no owner", s.root.NextSibling(nullptr, 0, 0, 1), nullptr},
    };
    for (const sCase &c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST_F(NavigationTest, IndexesAndOrdinalsCountChildrenOfAKind) {
    sScore s;
    // Starts out set, so the null expected below proves that a failed search clears it.
    cPObjPoint *found = s.text;
    EXPECT_EQ(s.p2->FindSiblingFrom(0xFFFF, 0, 0, &found), 0xFFFF);
    EXPECT_EQ(found, nullptr);
    // Searches from index 1 onward and answers the index among all children, not among the lines:
    // c2 at 1 is passed over and l2 is at 2.
    EXPECT_EQ(s.p2->FindSiblingFrom(1, 8, 0, &found), 2);
    EXPECT_EQ(found, s.l2);
    EXPECT_EQ(s.p2->FindSiblingFrom(0, 0, kTypeText, nullptr), 1);
    // The one text of staff2 is at index 1, before the starting point, and the search does not
    // wrap round.
    EXPECT_EQ(s.p2->FindSiblingFrom(2, 0, kTypeText, &found), 0xFFFF);
    EXPECT_EQ(s.root.FindSiblingFrom(0, 0, 0, &found), 0xFFFF);

    // Ordinals count from 0 among the children of the kind asked for. l2 is the third child, hence
    // 2, but the first line, hence 0. Asked for texts it is not of the kind itself and gets
    // 0xFFFF.
    EXPECT_EQ(s.l2->GetOrdinalOfKind(0, 0), 2);
    EXPECT_EQ(s.l2->GetOrdinalOfKind(8, 0), 0);
    // The text ahead of the staffs is not counted, so staff2 is number 1 although it is the third
    // child of the root.
    EXPECT_EQ(s.staff2->GetOrdinalOfKind(cMusicBase::kStaffTypeId, 0), 1);
    EXPECT_EQ(s.l2->GetOrdinalOfKind(0, kTypeText), 0xFFFF);
    EXPECT_EQ(s.root.GetOrdinalOfKind(0, 0), 0xFFFF);

    EXPECT_EQ(s.c2->GetIndexInOwner(s.c2), 1);
    EXPECT_EQ(s.root.GetIndexInOwner(&s.root), 0xFFFF);
    EXPECT_EQ(s.staff2->IndexOfChild(s.l2, 1, 0), 1);  // children of id 1 before it
    EXPECT_EQ(s.staff2->IndexOfChild(s.p1, 0, 0), 0xFFFF);
    EXPECT_EQ(s.staff2->NthChildOfKind(1, 0, 0), s.c2);
    EXPECT_EQ(s.staff2->NthChildOfKind(3, 0, 0), nullptr);
    EXPECT_EQ(s.staff2->LastChildOfKind(0, 0), s.l2);
}

TEST_F(NavigationTest, OuterUnitsClimbOnlyThroughUnits) {
    cListOwner root(12, 0);
    cListOwner *chord = root.Add<cListOwner>(0, 0);
    // The last argument makes this owner a unit, which the owner above is not. That flag decides
    // whether GetOuterUnit may climb from a child to its owner.
    cListOwner *unit = new cListOwner(40, kTypeChord | kTypeNote, 1);
    root.InsertChild(unit);
    cPObjPoint *inPlain = chord->Add(1, 1);
    cPObjPoint *inUnit = unit->Add(2, 2);
    EXPECT_EQ(inPlain->GetOuterUnit(-1, 0), inPlain);
    EXPECT_EQ(inUnit->GetOuterUnit(-1, 0), unit);
    EXPECT_EQ(inUnit->GetOuterUnit(kTypeChord, 0), unit);
    // The first argument names the family a unit must have, with -1 for no restriction, and the
    // second the families that bar it. This unit is no beam, and below it is barred as a note, so
    // both times the child itself is the answer.
    EXPECT_EQ(inUnit->GetOuterUnit(kTypeBeam, 0), inUnit);
    EXPECT_EQ(inUnit->GetOuterUnit(-1, kTypeNote), inUnit);
}

TEST_F(NavigationTest, SortingNeverOrdersEqualPositions) {
    cPObjPoint *a = new cPObjPoint, *b = new cPObjPoint, *c = new cPObjPoint;
    a->SetPosition(10, 20);
    b->SetPosition(10, 20);
    c->SetPosition(5, 30);
    struct sCase {
        int32_t mode;
        bool aBeforeB, bBeforeA, aBeforeC, cBeforeA;
    };
    // Mode 0 goes by y, so a at 20 comes before c at 30. Mode 1 goes by x, so c at 5 comes before
    // a at 10. Mode 2 orders neither. Equal positions answer false both ways, as a strict order
    // requires.
    const sCase cases[] = {{0, false, false, true, false}, {1, false, false, false, true}, {2, false, false, false, false}};
    for (const sCase &k : cases) {
        EXPECT_EQ(a->SortsBefore(*b, k.mode), k.aBeforeB) << k.mode;
        EXPECT_EQ(b->SortsBefore(*a, k.mode), k.bBeforeA) << k.mode;
        EXPECT_EQ(a->SortsBefore(*c, k.mode), k.aBeforeC) << k.mode;
        EXPECT_EQ(c->SortsBefore(*a, k.mode), k.cBeforeA) << k.mode;
    }
    EXPECT_TRUE(a->IsSamePosition(*b));
    delete a;
    delete b;
    delete c;
}

TEST_F(NavigationTest, MovingTellsTheOwnerAndCollectsRedrawAreas) {
    // The unit flag is what makes this owner take on its child's move.
    cListOwner *unit = new cListOwner(40, 0, 1);
    unit->SetPosition(100, 100);
    cPObjPoint *p = unit->Add(100, 100);
    p->MoveBy(5, -3);
    EXPECT_EQ(p->x, 105);
    EXPECT_EQ(p->y, 97);
    EXPECT_EQ(unit->x, 105);  // a unit follows its child
    EXPECT_EQ(unit->y, 97);
    EXPECT_FALSE(EditSession().redrawArea.IsEmpty());
    EXPECT_FALSE(EditSession().ownerRedrawArea.IsEmpty());
    // The redraw went to the outer unit: its bounds before the move, and
    // after the child's and then its own move.  An owner's bounds take in
    // its children's, so the unit's own notice (after the child moved)
    // already reaches the child's new place.
    EXPECT_EQ(EditSession().redrawArea.Left(), 100);
    EXPECT_EQ(EditSession().redrawArea.Right(), 105);
    EXPECT_EQ(EditSession().ownerRedrawArea.Left(), 100);
    EXPECT_EQ(EditSession().ownerRedrawArea.Right(), 105);

    cPObjPoint copy;
    copy.SetPosition(100, 100);
    // Restoring the old position goes through the owner as well: the unit returns to 100 together
    // with its child.
    EXPECT_EQ(p->RestoreFrom(copy), 0);
    EXPECT_EQ(p->x, 100);
    EXPECT_EQ(unit->x, 100);
    // Deletes p too, which the unit owns.
    delete unit;
}

TEST_F(NavigationTest, TheWholeWindowIsTheVisibleArea) {
    {
        RaisedErrors errors;
        cPObjBase::RedrawWholeWindow();
        EXPECT_EQ(errors.LastText(), u"Error in PointObj: Invalid device");
    }
    test::cTestScoreWindow window;
    window.SetSize(300, 200);
    window.SetScrollExtent(1000, 1000);
    window.SetOrigin(-40, -60);
    cPObjBase::RedrawWholeWindow();
    // Compared with what the window reports, not with the -40 and -60 passed in, so the test holds
    // even if the window adjusts its origin. The area starts at the negated origin.
    EXPECT_EQ(EditSession().ownerRedrawArea.x, -window.GetOriginX());
    EXPECT_EQ(EditSession().ownerRedrawArea.y, -window.GetOriginY());
    EXPECT_EQ(EditSession().ownerRedrawArea.width, window.GetWidth());
    EXPECT_EQ(EditSession().ownerRedrawArea.height, window.GetHeight());
}

// Notes the edit-mode changes it is told of.
class cModeProbe : public cPObjPoint {
public:
    int32_t OnEditModeChanged(int32_t change) override {
        changes.push_back(change);
        return 0;
    }
    std::vector<int32_t> changes;
};

TEST_F(NavigationTest, TheFocusHearsOfEditModeAndFlagChanges) {
    cModeProbe *focus = new cModeProbe;
    EditSession().focus = focus;
    // Resize is the mode a session starts in.
    EXPECT_EQ(cPObjBase::SetEditMode(2), 3u);
    EXPECT_EQ(cPObjBase::SetEditMode(3), 2u);
    EditSession().editFlags = 0x10;
    EXPECT_EQ(cPObjBase::SetEditFlags(0x30), 0x10u);
    // Sets the first bits and clears the second: 0x30 without 0x10 is 0x20, and with 0x100 it is
    // 0x120.
    EXPECT_EQ(cPObjBase::ChangeEditFlags(0x100, 0x10), 0x30u);
    EXPECT_EQ(EditSession().editFlags, 0x120u);
    // A mode arrives as it is, the flags less one: 0x30 becomes 0x2F and 0x120 becomes 0x11F.
    EXPECT_EQ(focus->changes, (std::vector<int32_t>{2, 3, 0x2F, 0x11F}));
    delete focus;
}

// A symbol with a chosen spacing tolerance and width.
class cSpaced : public cLineObject {
public:
    // The tolerances of 4 across and 2 down enter the expected positions below, so changing them
    // changes the table.
    int32_t GetSpacingToleranceX() override { return 4; }
    int32_t GetSpacingToleranceY() override { return 2; }
};

struct sCondenseCase {
    const char *name;
    // kFailed means that the direction is not spaced and its coordinates stay as they are.
    int32_t gapX, gapY;
    std::vector<int32_t> xs, ys;  // before
    std::vector<int32_t> wantX, wantY;
};

TEST_F(NavigationTest, CondenseRespacesRowsAndColumns) {
    // In "columns" the first goes from 500 to 100 + 10 = 110, and the second shifts by the same
    // 390 from 502 to 112. Its right edge is 112 + 2 = 114, so the third lands at 124. With the
    // negative gap each step is 4 + 1 = 5: 105, then 110. In "rows" the first lands at 1 + 5 = 6
    // and ends at 8, so the next starts at 13.
    const sCondenseCase cases[] = {
        // The first starts a column: 10 right of the start's right (100);
        // the second lies within the tolerance: it shifts with the first.
        // The third starts a column 10 right of the second's right edge.
        {"columns", 10, kFailed, {500, 502, 600}, {0, 0, 0}, {110, 112, 124}, {0, 0, 0}},
        // A negative gap still advances x by tolerance + 1 past the column.
        {"negative gap", -50, kFailed, {500, 600}, {0, 0}, {105, 110}, {0, 0}},
        {"rows", kFailed, 5, {0, 0}, {300, 400}, {0, 0}, {6, 13}},
        {"no gaps", kFailed, kFailed, {500, 600}, {300, 400}, {500, 600}, {300, 400}},
    };
    for (const sCondenseCase &c : cases) {
        SCOPED_TRACE(c.name);
        cListOwner owner(11, 0);
        std::vector<cSpaced *> symbols;
        for (size_t i = 0; i < c.xs.size(); ++i) {
            cSpaced *s = owner.Add<cSpaced>(c.xs[i], c.ys[i]);
            s->SetSize(2, 2);
            symbols.push_back(s);
        }
        cPObjBase::sCmdCondense r;
        // Where the first column and row are measured from, as if something already ended at x 100
        // and y 1.
        r.lastX = r.maxRight = 100;
        r.lastY = r.maxBottom = 1;
        r.gapX = c.gapX;
        r.gapY = c.gapY;
        // Cleared after the symbols are inserted, so the bit tested at the end can only come from
        // condensing.
        gDocumentFlags = 0;
        // One record goes through the symbols in order and carries the last column and edges from
        // each to the next. The loop runs over a separate list because condensing may take a
        // symbol out of the owner's children and put it back.
        for (cSpaced *s : symbols) EXPECT_EQ(s->Condense(&r), 0);
        for (size_t i = 0; i < symbols.size(); ++i) {
            EXPECT_EQ(symbols[i]->x, c.wantX[i]) << i;
            EXPECT_EQ(symbols[i]->y, c.wantY[i]) << i;
        }
        // Re-inserting in the owner (a removal) happens only when a gap was given.
        EXPECT_EQ((gDocumentFlags & 0x4) != 0, c.gapX != kFailed || c.gapY != kFailed);
    }
}

}  // namespace
