// Point symbols: counted allocation, what destruction clears, selection,
// keys, hit rectangles, drawing, proportional scaling and detaching.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "document/commands.h"
#include "tests/document/symbol_fixture.h"
#include "tests/document/undo_check.h"

namespace {

using test::cListOwner;
using test::RaisedErrors;
using test::SymbolTest;

// The tests here share process-wide state (gLiveSymbolCount, EditSession(), gDrawBudget), so
// counts are compared with a value read inside the test, not with fixed numbers.
class PointTest : public SymbolTest {};

// Even turns make a cLineObject and odd ones a cPObjPoint, 13 and 12 of the 25. They are deleted
// through cPObjPoint pointers, so the count must also come down when a derived symbol is destroyed
// through its base.
TEST_F(PointTest, MakingAndDestroyingLeavesTheCountUnchanged) {
    const uint32_t live = gLiveSymbolCount;
    std::vector<cPObjPoint *> made;
    for (int i = 0; i < 25; ++i) made.push_back(i % 2 ? new cPObjPoint : new cLineObject);
    EXPECT_EQ(gLiveSymbolCount, live + 25);
    for (cPObjPoint *p : made) delete p;
    EXPECT_EQ(gLiveSymbolCount, live);
}

// A symbol larger than any allocation can give: its new fails.
struct cOutOfReachSymbol : cPObjPoint {
    // An object may not exceed PTRDIFF_MAX bytes. The 4096 taken off leave room for the members of
    // cPObjPoint, so the type still compiles while its size stays out of reach of an allocator.
    char room[PTRDIFF_MAX - 4096];
};

// Allocation of a symbol answers null on failure instead of throwing, so code that makes one can
// get a null pointer back. The count must not move for a symbol that never existed.
TEST_F(PointTest, AFailedAllocationMakesNoSymbolAndCountsNone) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator ends the process instead of answering null";
#else
    const uint32_t live = gLiveSymbolCount;
    // The constructor must not run on the null the allocation answered.
    cPObjPoint *made = new cOutOfReachSymbol;
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(gLiveSymbolCount, live);
    // On the expected null this does nothing.
    delete made;
#endif
}

// A symbol whose own constructor fails after its memory was given.
struct cThrowingSymbol : cPObjPoint {
    // When this body runs, the cPObjPoint part is already built. The language then destroys that
    // part and gives the memory back before the exception leaves the new expression, and the count
    // must come out even over both steps.
    cThrowingSymbol() { throw std::bad_alloc(); }
};

TEST_F(PointTest, AConstructorThatFailsLeavesTheCountAsItWas) {
    const uint32_t live = gLiveSymbolCount;
    // The delete is not reached when the constructor throws; it frees the object should the
    // constructor ever succeed. Three rounds let an error of one per failure add up.
    for (int i = 0; i < 3; ++i) EXPECT_THROW(delete new cThrowingSymbol, std::bad_alloc);
    EXPECT_EQ(gLiveSymbolCount, live);
    // Symbols made after it still count up and down.
    cPObjPoint *p = new cPObjPoint;
    EXPECT_EQ(gLiveSymbolCount, live + 1);
    delete p;
    EXPECT_EQ(gLiveSymbolCount, live);
}

TEST_F(PointTest, OneDestructionTooManyReportsTotalPointsOnce) {
    cPObjPoint *p = new cPObjPoint;
    // Read after p was made, so live includes p.
    const uint32_t live = gLiveSymbolCount;
    gLiveSymbolCount = 0;  // as if the count had been lost
    RaisedErrors errors;
    delete p;
    EXPECT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.LastText(), u"Error in PointObj: TotalPoints");
    // The count stops at 0; an unsigned decrement from there would wrap to 4294967295.
    EXPECT_EQ(gLiveSymbolCount, 0u);
    // p is gone by now, so the true count is one below the value read while it lived.
    gLiveSymbolCount = live - 1;
}

TEST_F(PointTest, DestroyingClearsEveryGlobalThatNamesTheObject) {
    enum { kSelected = 1, kFocused = 2, kHovered = 4 };
    // The three bits of which run through the seven non-empty combinations. With 3, for example,
    // selected and focus name p while hover names the other object.
    for (int which = 1; which < 8; ++which) {
        SCOPED_TRACE(which);
        cPObjPoint *p = new cPObjPoint;
        cPObjPoint *other = new cPObjPoint;
        EditSession().selected = (which & kSelected) ? p : other;
        EditSession().focus = (which & kFocused) ? p : other;
        EditSession().hover = (which & kHovered) ? p : other;
        delete p;
        EXPECT_NE(EditSession().selected, p);
        EXPECT_NE(EditSession().focus, p);
        EXPECT_NE(EditSession().hover, p);
        // Cleared before the other object is destroyed, so the next round starts with no global
        // naming an object of this one.
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
        delete other;
    }
}

// Select answers the object that was selected before: null the first time, then first. Each call
// adds its own UnMove record, in order, and the mouse ends at the position of the symbol selected
// last, (40, 50).
TEST_F(PointTest, SelectingMakesTheObjectSelectedAndFocusedAndRecordsAMove) {
    test::BuildTestRegistry();
    test::cTestScoreWindow window;
    cPObjPoint *first = new cPObjPoint;
    cPObjPoint *second = new cPObjPoint;
    second->SetPosition(40, 50);
    EXPECT_EQ(first->Select(), nullptr);
    EXPECT_EQ(second->Select(), first);
    EXPECT_EQ(EditSession().selected, second);
    EXPECT_EQ(EditSession().focus, second);
    EXPECT_TRUE(second->IsSelected());
    EXPECT_FALSE(first->IsSelected());
    ASSERT_EQ(EditSession().undo->GetRecordCount(), 2);
    EXPECT_TRUE(test::IsUndoRecord(0, u"UnMove", first));
    EXPECT_TRUE(test::IsUndoRecord(1, u"UnMove", second));
    EXPECT_EQ(window.GetMouseX(), 40);
    EXPECT_EQ(window.GetMouseY(), 50);
    delete first;
    delete second;
    EXPECT_EQ(EditSession().selected, nullptr);
    EXPECT_EQ(EditSession().focus, nullptr);
}

TEST_F(PointTest, OnlyTheFocusObjectTakesKeys) {
    test::cTestScoreWindow window;
    cPObjPoint *p = new cPObjPoint;
    p->SetPosition(10, 10);
    // Without the focus the key is refused and the position stays, although the key itself is one
    // that moves a point.
    EXPECT_EQ(p->OnKey(kKeyRight, 0, 0), kFailed);
    EXPECT_EQ(p->x, 10);
    EditSession().focus = p;
    struct sCase {
        int16_t key;
        tStatus answer;
        int32_t x, y;
    };
    // The cases build on each other: each starts where the previous one left p. The arrows go one
    // unit at a time around a square, (11,10), (11,11), (10,11), (10,10); the last two keys are
    // refused and must leave p where it is.
    const sCase cases[] = {{kKeyRight, 0, 11, 10}, {kKeyDown, 0, 11, 11}, {kKeyLeft, 0, 10, 11},
                           {kKeyUp, 0, 10, 10},    {kKeyHome, kFailed, 10, 10}, {65, kFailed, 10, 10}};
    for (const sCase &c : cases) {
        EXPECT_EQ(p->OnKey(c.key, 0, 0), c.answer) << c.key;
        EXPECT_EQ(p->x, c.x);
        EXPECT_EQ(p->y, c.y);
    }
    EditSession().focus = nullptr;
    delete p;
}

TEST_F(PointTest, TheDeleteKeyDetachesTheFocusIntoTheUndoList) {
    test::BuildTestRegistry();
    test::cTestScoreWindow window;
    cListOwner owner;
    cPObjPoint *p = owner.Add(10, 10);
    p->Select();
    // The test does not delete p afterwards: the Undelete record holds the detached object.
    EXPECT_EQ(p->OnKey(kKeyDelete, 0, 0), 0);
    EXPECT_TRUE(owner.children.empty());
    ASSERT_EQ(EditSession().undo->GetRecordCount(), 2);  // the selection's move, then the deletion
    EXPECT_TRUE(test::IsUndoRecord(0, u"UnMove", p));
    EXPECT_TRUE(test::IsUndoRecord(1, u"Undelete", p));
    // The mask tests a single bit, so other document flags may be set as well.
    EXPECT_EQ(gDocumentFlags & 0x4, 0x4u);
    EXPECT_EQ(EditSession().selected, nullptr);
    EXPECT_EQ(EditSession().focus, nullptr);
}

TEST_F(PointTest, TestRectAsksBoundsPositionOrInside) {
    cLineObject *wide = new cLineObject;  // 1 wide line from (10, 10) to (59, 10)
    wide->SetPosition(10, 10);
    wide->SetSize(50, 1);
    struct sCase {
        cRectangl rect;
        int16_t flags;
        tStatus answer;
    };
    // Rectangles are given as x, y, width, height. The first spans x 30 to 69 and meets the line's
    // 10 to 59, but the position x 10 lies left of 30, hence kPointLeft with 0x100. The one
    // starting at 70 begins past the line's end. With 0x40 the span 0 to 99 holds the whole line,
    // while 0 to 39 cuts it.
    const sCase cases[] = {
        {cRectangl(30, 0, 40, 40), 0, 0},           // the bounds meet it
        {cRectangl(30, 0, 40, 40), 0x100, kPointLeft},  // the position does not
        {cRectangl(0, 0, 40, 40), 0x100, 0},
        {cRectangl(0, 20, 40, 40), 0x100, kPointAbove},
        {cRectangl(70, 0, 40, 40), 0, kFailed},
        {cRectangl(0, 0, 100, 40), 0x40, 0},        // wholly inside
        {cRectangl(0, 0, 40, 40), 0x40, kFailed},
    };
    for (const sCase &c : cases) EXPECT_EQ(wide->TestRect(c.rect, c.flags), c.answer) << c.rect.x << "," << c.flags;
    delete wide;
}

TEST_F(PointTest, DrawingSpendsTheBudgetOnAPoint) {
    cPObjPoint *p = new cPObjPoint;
    {
        // The scope ends the error capture before the window is made; until then there is no
        // device to draw on, and Draw reports that.
        RaisedErrors errors;
        p->Draw();
        EXPECT_EQ(errors.LastText(), u"Error in PointObj: Invalid device");
    }
    test::cTestScoreWindow window;
    p->SetPosition(7, 8);
    // The budget of 2 goes on the first Draw and on the DrawRect that meets the point. The
    // DrawRect at (100, 100) misses, answers an empty rectangle and spends nothing, so the last
    // Draw finds 0 left.
    gDrawBudget = 2;
    p->Draw();
    EXPECT_EQ(gDrawBudget, 1u);
    EXPECT_EQ(p->DrawRect(cRectangl(100, 100, 5, 5), 0)->IsEmpty(), true);
    // DrawRect answers a pointer, so the rectangle is copied before the later drawing.
    cRectangl drawn = *p->DrawRect(cRectangl(0, 0, 50, 50), 0);
    EXPECT_EQ(drawn.Left(), 7);
    EXPECT_EQ(drawn.Top(), 8);
    p->Draw();  // budget spent: nothing more
#if !defined(_WIN32)
    // Two entries for four calls: the miss and the call after the budget ran out drew nothing.
    EXPECT_EQ(window.TakeOps(), (std::vector<std::string>{"DrawPoint", "DrawPoint"}));
#endif
    delete p;
}

// The new x is x0 + dx + (at - x0) * newW / oldW, to the nearest unit with halves going up: 15 *
// 15 / 10 = 22.5 gives 123 from 100, 9 * 5 / 10 = 4.5 gives 5, and -22.5 gives 78. The node keeps
// the collected position when the width changes, but follows the move when it does not. Heights
// are equal and dy is 0, so y stays 50.
TEST_F(PointTest, ScaleToPlacesProportionally) {
    struct sCase {
        const char *name;
        int32_t x0, at, dx, oldW, newW;
        int32_t x, nodeX;
    };
    const sCase cases[] = {
        {"15 right of x0, 10 to 15", 100, 115, 0, 10, 15, 123, 115},
        {"same width only moves", 100, 115, 7, 10, 10, 122, 122},
        {"old width 0 divides by 1", 100, 103, 0, 0, 2, 106, 103},
        {"shrinking, truncated", 0, 9, 0, 10, 5, 5, 9},
        {"left of x0", 100, 85, 0, 10, 15, 78, 85},
        // Far from the origin the products pass 32 bits; the result is exact.
        {"15 right at 100,000,000", 100000000, 100000015, 0, 10, 15, 100000023, 100000015},
        {"offset 10^8 from x0, 100 to 150", 0, 100000000, 0, 100, 150, 150000000, 100000000},
        // From the far left to the far right of the position range, halved.
        {"whole range halved", -134217728, 134217727, 0, 0x7FFFFFF, 0x7FFFFFF / 2, -2, 134217727},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.name);
        cPObjPoint *p = new cPObjPoint;
        p->SetPosition(c.at, 50);
        cPObjPoint::cBlockPoint node(nullptr, p, true);
        EXPECT_EQ(p->ScaleTo(&node, c.x0, 0, c.dx, 0, c.oldW, 10, c.newW, 10), &node);
        EXPECT_EQ(node.x, c.nodeX);
        EXPECT_EQ(p->x, c.x);
        EXPECT_EQ(p->y, 50);
        delete p;
    }
}

// The node holds 107 through both calls, so rounding does not pile up. Had the second resize
// started from the 109 left by the first, 9 * 1.7 = 15.3 would have put the point at 115 instead
// of 112.
TEST_F(PointTest, RepeatedResizesScaleFromTheCollectedPosition) {
    cPObjPoint *p = new cPObjPoint;
    p->SetPosition(107, 0);
    cPObjPoint::cBlockPoint node(nullptr, p, true);
    p->ScaleTo(&node, 100, 0, 0, 0, 10, 1, 13, 1);  // 7 * 1.3 = 9.1 -> 109
    p->ScaleTo(&node, 100, 0, 0, 0, 10, 1, 17, 1);  // from 7 again: 11.9 -> 112
    EXPECT_EQ(p->x, 112);
    delete p;
}

// Detach(1) takes the object out of its owner but keeps it alive in the undo list, which destroys
// it when cleared; hence the count drops at Clear and not at Detach.
TEST_F(PointTest, DetachingWithDeletionHandsTheObjectToTheUndoList) {
    test::BuildTestRegistry();
    cListOwner owner;
    cPObjPoint *keep = owner.Add(1, 1);
    cPObjPoint *gone = owner.Add(2, 2);
    const uint32_t live = gLiveSymbolCount;
    EXPECT_EQ(gone->Detach(1), gone);
    EXPECT_EQ(owner.children, std::vector<cPObjPoint *>{keep});
    EXPECT_EQ(gone->FindOwner(0, 0), nullptr);
    EXPECT_EQ(gLiveSymbolCount, live);  // still alive
    ASSERT_EQ(EditSession().undo->GetRecordCount(), 1);
    EXPECT_TRUE(test::IsUndoRecord(0, u"Undelete", gone));
    EditSession().undo->Clear();
    EXPECT_EQ(gLiveSymbolCount, live - 1);

    // Without deletion the caller owns what comes out.
    std::unique_ptr<cPObjPoint> taken(keep->Detach(0));
    EXPECT_EQ(taken.get(), keep);
    EXPECT_TRUE(owner.children.empty());
    EXPECT_EQ(EditSession().undo->GetRecordCount(), 0);
}

// The registry is not built here, so there is no undo list to take the object. Detach then answers
// null because the object is destroyed, and p must not be used after the call.
TEST_F(PointTest, DetachingWithDeletionButNoUndoListDestroysTheObject) {
    cListOwner owner;
    cPObjPoint *p = owner.Add(1, 1);
    const uint32_t live = gLiveSymbolCount;
    EXPECT_EQ(p->Detach(1), nullptr);
    EXPECT_TRUE(owner.children.empty());
    EXPECT_EQ(gLiveSymbolCount, live - 1);
}

// Popping from an empty node and adding a null object both answer null, and so does an index past
// the last child. PopChild removes the node but hands its object back alive, so the test still has
// to delete a.
TEST_F(PointTest, BlockPointsRecordAndReleaseTheirObjects) {
    cPObjPoint *a = new cPObjPoint;
    a->SetPosition(3, 4);
    cPObjPoint::cBlockPoint root;
    EXPECT_EQ(root.PopChild(), nullptr);
    EXPECT_EQ(root.AddChild(nullptr, false), nullptr);
    cPObjPoint::cBlockPoint *node = root.AddChild(a, true);
    EXPECT_EQ(node->parent, &root);
    EXPECT_EQ(node->x, 3);
    EXPECT_EQ(node->y, 4);
    EXPECT_EQ(root.ChildObject(0), a);
    EXPECT_EQ(root.ChildObject(1), nullptr);
    EXPECT_EQ(root.PopChild(), a);
    EXPECT_EQ(root.ChildNode(0), nullptr);
    delete a;
}

TEST_F(PointTest, DragsSetTheEditModeByHitKind) {
    cPObjPoint *p = new cPObjPoint;
    {
        RaisedErrors errors;
        p->BeginDrag(1, 2, kHitMove);
        EXPECT_EQ(errors.LastText(), u"Error in PointObj: Invalid device");
    }
    test::cTestScoreWindow window;
    // The 0x20 set beforehand must survive: a resize turns it into 0x23, a move then replaces the
    // 3 by 2 to give 0x22, and hit kind 1 leaves the mode alone.
    EditSession().editMode = 0x20;
    p->BeginDrag(5, 6, kHitResize);
    EXPECT_EQ(EditSession().editMode, 0x23u);
    p->BeginDrag(5, 6, kHitMove);
    EXPECT_EQ(EditSession().editMode, 0x22u);
    p->BeginDrag(5, 6, 1);
    EXPECT_EQ(EditSession().editMode, 0x22u);
    EXPECT_EQ(EditSession().dragStartX, 5);
    EXPECT_EQ(EditSession().dragStartY, 6);
    EditSession().hover = p;
    EXPECT_EQ(p->EndDrag(), p);
    EXPECT_EQ(EditSession().hover, nullptr);
    delete p;
}

// A symbol that goes leaves every block node naming it, whatever tree the
// node stands in, and nodes naming other symbols stay as they were.
struct sNamingCase {
    const char *what;
    // Each node: its parent (-1: a top of its own) and the symbols it
    // names in turn ("ab": a, then b; "": none).
    struct sNode {
        int parent;
        const char *names;
    };
    // Parents are indexes into this same list, so a parent must stand before its children.
    std::vector<sNode> nodes;
    // A node deleted before the symbol goes (-1: none).
    int dropped;
    // The trees after `a` went: each top and what stands under it.
    std::vector<std::string> after;
};

// Writes a tree as text: a letter for the symbol named, "-" for none, "?" for an object not among
// the symbols, "0" for an empty child slot, and children in parentheses. A bare top over b, which
// has c under it, reads "-(b(c))".
std::string Described(const cPObjPoint::cBlockPoint &node, const std::vector<cPObjPoint *> &symbols) {
    std::string text = "-";
    for (size_t i = 0; i < symbols.size(); ++i)
        if (node.object && node.object == symbols[i]) text = std::string(1, char('a' + i));
    if (node.object && text == "-") text = "?";
    if (node.children.empty()) return text;
    text += "(";
    for (size_t i = 0; i < node.children.size(); ++i)
        text += (i ? "," : "") + (node.children[i] ? Described(*node.children[i], symbols) : std::string("0"));
    return text + ")";
}

// A child node naming the symbol is removed with everything under it, whereas a top node just
// stops naming it and keeps its other children. In the fourth case the top a becomes "-", its
// child a goes and takes b along, and c stays: "-(c)".
TEST_F(PointTest, ASymbolThatGoesLeavesEveryBlockNodeNamingIt) {
    const std::vector<sNamingCase> cases = {
        {"a child node goes, its sibling stays", {{-1, ""}, {0, "a"}, {0, "b"}}, -1, {"-(b)"}},
        {"a top node names nothing", {{-1, "a"}, {0, "b"}}, -1, {"-(b)"}},
        {"a node under a node naming it goes with that one", {{-1, ""}, {0, "a"}, {1, "a"}, {1, "b"}}, -1, {"-"}},
        {"a top naming it keeps its children but those naming it",
         {{-1, "a"}, {0, "a"}, {0, "c"}, {1, "b"}},
         -1,
         {"-(c)"}},
        {"a node under another symbol's node goes alone", {{-1, ""}, {0, "b"}, {1, "a"}, {1, "c"}}, -1, {"-(b(c))"}},
        {"an empty node goes with the node it stands under", {{-1, ""}, {0, "a"}, {1, ""}, {0, "c"}}, -1, {"-(c)"}},
        {"nodes of several trees go", {{-1, ""}, {0, "a"}, {-1, ""}, {2, "b"}, {2, "a"}}, -1, {"-", "-(b)"}},
        {"a node named again names the other symbol only", {{-1, ""}, {0, "ab"}, {0, "ba"}, {0, "c"}}, -1, {"-(b,c)"}},
        {"a node deleted first leaves the others of its symbol",
         {{-1, ""}, {0, "a"}, {0, "a"}, {0, "a"}, {0, "b"}},
         2,
         {"-(b)"}},
        {"many nodes naming it, one naming another", {{-1, ""}, {0, "a"}, {0, "a"}, {0, "a"}, {0, "a"}, {0, "c"}},
         -1,
         {"-(c)"}},
    };
    for (const sNamingCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<cPObjPoint *> symbols{new cPObjPoint, new cPObjPoint, new cPObjPoint};
        std::vector<std::unique_ptr<cPObjPoint::cBlockPoint>> tops;
        std::vector<cPObjPoint::cBlockPoint *> nodes;
        for (const sNamingCase::sNode &n : c.nodes) {
            cPObjPoint::cBlockPoint *node = nullptr;
            if (n.parent < 0) {
                // The test owns the top nodes, so the symbol's destruction must leave them
                // standing.
                tops.push_back(std::make_unique<cPObjPoint::cBlockPoint>());
                node = tops.back().get();
            } else {
                cPObjPoint::cBlockPoint *parent = nodes[size_t(n.parent)];
                node = new cPObjPoint::cBlockPoint(parent);
                // Giving the parent to the constructor does not enter the node in the parent's
                // children; that is done here.
                parent->children.push_back(node);
            }
            // Each Set replaces the name before it: "ab" ends up naming b and must survive the
            // loss of a, while "ba" ends up naming a and goes.
            for (const char *name = n.names; *name; ++name) node->Set(symbols[size_t(*name - 'a')], 1, 1, false);
            nodes.push_back(node);
        }
        // Done while the symbol still lives, so its later destruction must cope with one of its
        // nodes having gone already.
        if (c.dropped >= 0) nodes[size_t(c.dropped)]->parent->children.Delete(nodes[size_t(c.dropped)]);
        delete symbols[0];
        // With the slot emptied, a node still naming the destroyed symbol would be written as "?"
        // and fail the comparison.
        symbols[0] = nullptr;
        std::vector<std::string> after;
        for (const auto &top : tops) after.push_back(Described(*top, symbols));
        EXPECT_EQ(after, c.after);
        // The symbols left go as well, every node naming them with them.
        delete symbols[1];
        delete symbols[2];
        symbols = {nullptr, nullptr, nullptr};
        // Bare nodes and their punctuation may remain; a letter, "?" or "0" in the text fails.
        for (const auto &top : tops) EXPECT_EQ(Described(*top, symbols).find_first_not_of("-(),"), std::string::npos);
    }
}

}  // namespace
