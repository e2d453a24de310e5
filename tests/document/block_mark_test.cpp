// Blocks: collecting what a mark covers, moving and resizing it, commands
// sent to it and through it, copy, cut and paste through the clipboard, its
// text lines and its drawing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/block_mark.h"
#include "document/commands.h"
#include "foundation/ascii_file.h"
#include "tests/document/symbol_fixture.h"

namespace {

using test::RaisedErrors;
using Coords = std::vector<int32_t>;

// Every test ends with no clipboard and no current mark: both are module
// state that would carry symbols or a dangling mark into the next test.
class BlockTest : public test::SymbolTest {
protected:
    // The two checks run before the cleanup, since resetting first would hide a test that left
    // something behind. The reset still follows a failed check, so one leaking test does not make
    // the next one fail as well.
    void TearDown() override {
        EXPECT_EQ(gBlockClipboard, nullptr) << "clipboard left";
        EXPECT_EQ(EditSession().blockMark, nullptr) << "current mark left";
        cPObjBlockGroup::DeleteClipboard();
        EditSession().blockMark = nullptr;
        SymbolTest::TearDown();
    }
};

// A point that counts the "loaded" commands it receives.
class cCountingPoint : public cPObjPoint {
public:
    tStatus OnLoaded(sCmdLoaded *) override {
        ++loaded;
        return 0;
    }
    // Starts at zero and is not reset between commands, so after a second command each covered
    // point must read 2, not 1.
    int loaded = 0;
};

// A system of staffs: a block over it covers the system, then each staff.
class cSystemGroup : public cPObjGroup {
public:
    const char16_t *GetTypeName() const override { return u"System"; }
    int16_t GetTypeId() const override { return 150; }
    cPObjPoint *NewSameClass() const override { return new cSystemGroup; }
    // A block walks its covered owners by passing back the one it got last, starting from null.
    // With two staffs the answers are this, staffs[0], staffs[1], null. An owner that is not in
    // the list also ends the walk.
    cPObjPoint *NextCovered(cPObjPoint *previous, const cPObjBase *) override {
        if (!previous) return this;
        if (previous == this) return staffs.empty() ? nullptr : staffs.front();
        // Written as i + 1 < size so that an empty list does not wrap the unsigned size below
        // zero. The last staff is never matched here and so falls through to null.
        for (size_t i = 0; i + 1 < staffs.size(); ++i)
            if (staffs[i] == previous) return staffs[i + 1];
        return nullptr;
    }
    // The position is set before AddChild because an owner keeps its children ordered by position,
    // x first. The staff belongs to the group's child list; the pointer returned here is only
    // borrowed.
    cPObjGroup *AddStaff(int32_t px, int32_t py) {
        auto *staff = new cPObjGroup;
        staff->SetPosition(px, py);
        staff->SetOwner(this);
        AddChild(staff);
        staffs.push_back(staff);
        return staff;
    }
    std::vector<cPObjGroup *> staffs;  // held in the list
};

// An owner that a block covers nothing of: there is nowhere to paste.
class cNoCoverGroup : public cPObjGroup {
public:
    // Answering null to the first call ends the walk before it starts, so a mark placed here finds
    // no owner to collect from or paste into.
    cPObjPoint *NextCovered(cPObjPoint *, const cPObjBase *) override { return nullptr; }
};

cPObjGroup *NewGroup(int32_t px, int32_t py) {
    auto *group = new cPObjGroup;
    group->SetPosition(px, py);
    return group;
}

// Position and owner are set before AddChild, which sorts the object in by its position. The owner
// deletes the object later, so callers keep the returned pointer only for checks and must not
// delete it.
template <class T = cPObjPoint>
T *AddOwnedAt(cPObjOwnBase *owner, int32_t px, int32_t py) {
    T *obj = new T;
    obj->SetPosition(px, py);
    obj->SetOwner(owner);
    owner->AddChild(obj);
    return obj;
}

// Places a mark in its owner's list and lets it collect. Whatever the mark should cover has to be
// in the owner before this call, because objects added later are not in its selection until it
// collects again.
cPObjBlockMark *PlaceMark(cPObjOwnBase *owner, int32_t px, int32_t py, int32_t w, int32_t h) {
    auto *mark = new cPObjBlockMark;
    mark->PlaceIn(owner, px, py);
    owner->AddChild(mark);
    // Open is the step that sets the extents and collects. It needs the owner given above, and it
    // turns negative extents into a normal rectangle.
    mark->Open(owner, px, py, w, h);
    return mark;
}

// Flattens positions to x, y, x, y in the order given, so one comparison checks the places and the
// order of the objects together.
Coords Places(const std::vector<cPObjPoint *> &objects) {
    Coords c;
    for (cPObjPoint *obj : objects) {
        c.push_back(obj->x);
        c.push_back(obj->y);
    }
    return c;
}

// The last two numbers are width and height, not the right and bottom edges: a mark at 10 with
// width 30 ends at 39.
Coords Rect(const ScaledObject *s) { return {s->x, s->y, s->GetSizeWidth(), s->GetSizeHeight()}; }

Coords Size(const ScaledObject *s) { return {s->GetSizeWidth(), s->GetSizeHeight()}; }

// Lists only what this mark holds in its own selection. Objects that lie in a staff are held by
// the nested mark for that staff and have to be asked for there.
std::vector<cPObjPoint *> Covered(const cPObjBlockMark *mark) {
    std::vector<cPObjPoint *> objects;
    for (cPObjPoint::cBlockPoint *node : mark->GetSelection().children) objects.push_back(node->object);
    return objects;
}

// Takes a snapshot of the pointers in list order, which is the order by position unless a move has
// disturbed it. Marks that are children of the owner are listed too.
std::vector<cPObjPoint *> Children(cPObjOwnBase *owner) {
    std::vector<cPObjPoint *> children;
    for (uint16_t i = 0; i < owner->GetChildCount(); ++i) children.push_back(owner->GetChild(i));
    return children;
}

// Strings several observations into one list, so that a step of a table needs only one expected
// value. The parts must stand in the same order as the numbers in that value.
Coords Join(std::initializer_list<Coords> parts) {
    Coords all;
    for (const Coords &part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Runs the text export on one object and what it writes below itself, and returns the text. The
// record only points at the stream, so the stream must outlive the command.
std::string ExportLines(cPObjBase *root) {
    std::ostringstream out;
    cPObjBase::sCmdExpAsc record(&out);
    cPObjBase::SendCommand(nullptr, kCmdExportText, nullptr, &record, root);
    return out.str();
}

// One scene is carried through a chain of steps. Each step starts from the state the previous one
// left, so steps cannot be reordered, removed or run alone without working out the later numbers
// again.
TEST_F(BlockTest, AMarkCollectsMovesResizesCopiesAndPastesWhatItCovers) {
    std::unique_ptr<cPObjGroup> doc(NewGroup(0, 0));
    cPObjPoint *a = AddOwnedAt(doc.get(), 15, 15);
    auto *s = AddOwnedAt<ScaledObject>(doc.get(), 20, 20);
    s->SetSize(10, 4);
    cPObjPoint *b = AddOwnedAt(doc.get(), 25, 30);
    cPObjPoint *out = AddOwnedAt(doc.get(), 100, 100);
    cPObjBlockMark *mark = nullptr;
    cPObjBlockMark *follower = nullptr;  // a second mark in the same owner
    std::unique_ptr<cPObjGroup> other(NewGroup(500, 600));
    cPObjBlockMark *free = nullptr;  // a mark in the other owner, following nothing

    // act changes the scene and observe then reads it into numbers. Both are functions, so nothing
    // is read before its step is reached.
    struct sStep {
        const char *name;
        std::function<void()> act;
        std::function<Coords()> observe;
        Coords expected;
    };
    // The lambdas capture by reference. The three mark pointers are still null while this table is
    // built and are filled in by the steps that place the marks.
    const std::vector<sStep> steps = {
        {"collect: the objects at positions inside, in owner order, never the mark or the one outside",
         [&] { mark = PlaceMark(doc.get(), 10, 10, 30, 30); },
         [&] {
             // The two factors are the mark's size at the time of collecting, 30 and 30 here.
             // Later resizes scale against them. The closing 1 says that the covered objects are
             // a, s and b themselves, in that order.
             return Join({Rect(mark), Places(Covered(mark)),
                          {mark->GetSelection().factorX, mark->GetSelection().factorY},
                          {Covered(mark) == std::vector<cPObjPoint *>{a, s, b}}});
         },
         {10, 10, 30, 30, 15, 15, 20, 20, 25, 30, 30, 30, 1}},
        {"move by (5, 7): the mark and what it covers",
         [&] { mark->MoveBlock(5, 7, kEditMove); },
         [&] { return Join({Rect(mark), Places({a, s, b, out}), Size(s)}); },
         {15, 17, 30, 30, 20, 22, 25, 27, 30, 37, 100, 100, 10, 4}},
        {"resize by (10, -5): placed proportionally from where they were collected",
         [&] {
             // MoveBy takes its meaning from the session's edit mode, so the mode has to be set
             // first. The width goes from 30 to 40 and the height from 30 to 25. Object a was
             // collected 5, 5 from the corner and lands at 15 + 5 * 40 / 30 = 21.7, rounded to 22,
             // and 17 + 5 * 25 / 30 = 21.2, rounded to 21.
             EditSession().editMode = kEditResize;
             mark->MoveBy(10, -5);
         },
         [&] { return Join({Rect(mark), Places({a, s, b, out}), Size(s)}); },
         {15, 17, 40, 25, 22, 21, 28, 25, 35, 34, 100, 100, 13, 3}},
        {"resize to a width below 12: the width stays, only the height follows",
         [&] {
             // 40 - 30 gives 10, so the width is refused, while 25 + 8 gives 33. Places come from
             // the collected offsets, not from the last rounded ones: a gets 17 + 5 * 33 / 30 =
             // 22.5, rounded to 23, where scaling its current offset of 4 from 25 to 33 would give
             // 22. Rounding errors therefore do not add up over a long drag.
             EditSession().editMode = kEditResize;
             mark->MoveBy(-30, 8);
         },
         [&] { return Join({Rect(mark), Places({a, s, b}), Size(s)}); },
         {15, 17, 40, 33, 22, 23, 28, 28, 35, 39, 13, 4}},
        {"resize below 12 both ways: nothing changes",
         [&] {
             // The new extents would be 5 and 8, both under 12, so each axis keeps its old value.
             EditSession().editMode = kEditResize;
             mark->MoveBy(-35, -25);
         },
         [&] { return Join({Rect(mark), Places({a, s, b}), Size(s)}); },
         {15, 17, 40, 33, 22, 23, 28, 28, 35, 39, 13, 4}},
        {"copy: the clipboard holds clones relative to the mark, at the mark's place in its owner",
         [&] {
             // A copy without a given mark uses the current one, so that has to be set first. Only
             // this form puts the result on the clipboard.
             cPObjBlockMark::SetCurrent(mark);
             EXPECT_EQ(cPObjBlockMark::CopyBlock(nullptr), gBlockClipboard);
         },
         [&] {
             // The clones stand relative to the mark at 15, 17, so a at 22, 23 becomes 7, 6. The
             // 11, 0, 0 near the end describe the source owner: its type id, its x, and no
             // children, because only the owner itself is kept and not its contents.
             return Join({Rect(gBlockClipboard), Places(Children(gBlockClipboard)),
                          Size(static_cast<ScaledObject *>(gBlockClipboard->GetChild(1))),
                          {gBlockClipboard->GetSourceOwner()->GetTypeId(), gBlockClipboard->GetSourceOwner()->x,
                           int32_t(static_cast<cPObjOwnBase *>(gBlockClipboard->GetSourceOwner())->GetChildCount())},
                          Places({a, s, b})});
         },
         {15, 17, 40, 33, 7, 6, 13, 11, 20, 22, 13, 4, 11, 0, 0, 22, 23, 28, 28, 35, 39}},
        {"paste with the follow flags set: at the mark's place, which takes the block's size and covers the clones",
         [&] {
             // The clipboard offsets are added to this mark's own corner: 200 + 7 and 10 + 6 give
             // 207, 16. The count of 9 is made up of four objects, two marks and three clones.
             follower = PlaceMark(doc.get(), 200, 10, 20, 20);
             EXPECT_TRUE(Covered(follower).empty());
             EXPECT_EQ(cPObjBlockMark::PasteBlock(follower, nullptr, nullptr), doc.get());
         },
         [&] { return Join({Rect(follower), Places(Covered(follower)), Places({a, s, b}), {doc->GetChildCount()}}); },
         {200, 10, 40, 33, 207, 16, 213, 21, 220, 32, 22, 23, 28, 28, 35, 39, 9}},
        {"the next move moves the clones, not the originals",
         [&] { follower->MoveBlock(3, 4, kEditMove); },
         [&] { return Join({Rect(follower), Places(Covered(follower)), Places({a, s, b})}); },
         {203, 14, 40, 33, 210, 20, 216, 25, 223, 36, 22, 23, 28, 28, 35, 39}},
        {"paste with the follow flags cleared: as placed in the source owner, relative to the target owner",
         [&] {
             // With both flags cleared the mark's own place does not count. The group was copied
             // 15, 17 from its source owner, and this owner stands at 500, 600, so the mark goes
             // to 515, 617 and takes the clones with it.
             free = PlaceMark(other.get(), 500, 600, 20, 20);
             free->SetFollow(0, 0);
             EXPECT_EQ(cPObjBlockMark::PasteBlock(free, nullptr, nullptr), other.get());
         },
         [&] { return Join({Rect(free), Places(Covered(free)), {other->GetChildCount()}}); },
         {515, 617, 40, 33, 522, 623, 528, 628, 535, 639, 4}},
        {"a mark that follows nothing ignores moves",
         [&] { free->MoveBlock(3, 4, kEditMove); },
         [&] { return Join({Rect(free), Places(Covered(free))}); },
         {515, 617, 40, 33, 522, 623, 528, 628, 535, 639}},
        {"made to follow, its next move moves the clones",
         [&] {
             // The paste already left the clones in the mark's selection, so setting the flags is
             // enough and nothing has to be collected again.
             free->SetFollow(1, 1);
             free->MoveBlock(3, 4, kEditMove);
         },
         [&] { return Join({Rect(free), Places(Covered(free))}); },
         {518, 621, 40, 33, 525, 627, 531, 632, 538, 643}},
    };
    for (const sStep &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(step.observe(), step.expected);
    }
    // The pasted clones are copies, not the clipboard's children.
    for (cPObjPoint *clone : Covered(free)) EXPECT_EQ(clone->FindOwner(0, 0), other.get());
    // Two pastes have been made and the group still has its three children, so a clipboard can be
    // pasted any number of times.
    EXPECT_EQ(gBlockClipboard->GetChildCount(), 3u);
    cPObjBlockMark::SetCurrent(nullptr);
    cPObjBlockGroup::DeleteClipboard();
}

// MoveBlock in resize mode drags the top-left corner, while MoveBy in the same mode drags the
// bottom-right one. The same offset therefore shrinks the mark here and would enlarge it there.
TEST_F(BlockTest, StretchingFromTheTopLeftKeepsTheBottomRightCorner) {
    std::unique_ptr<cPObjGroup> doc(NewGroup(0, 0));
    cPObjPoint *p = AddOwnedAt(doc.get(), 40, 40);
    cPObjBlockMark *mark = PlaceMark(doc.get(), 10, 10, 50, 50);  // bottom-right corner at (59, 59)
    mark->MoveBlock(10, 20, kEditResize);
    EXPECT_EQ(Rect(mark), (Coords{20, 30, 40, 30}));
    // GetRight and GetBottom include the handles that stick out past the frame, so the radius is
    // taken off to get back to the corner itself.
    EXPECT_EQ(mark->GetRight() - kBlockHandleRadius, 59);
    EXPECT_EQ(mark->GetBottom() - kBlockHandleRadius, 59);
    // Moved by (10, 20), then scaled from the new corner: 20 + 40 * 30 / 50
    // and 30 + 30 * 30 / 50.
    EXPECT_EQ(Places({p}), (Coords{44, 48}));
}

// The flag has to hold in all three ways of changing a mark, for an object in the system itself
// and for one in a staff. The second is reached through a nested mark, which carries its own copy
// of the flags.
TEST_F(BlockTest, WithTheVerticalFollowFlagClearedNothingMovesVertically) {
    struct sCase {
        const char *name;
        uint32_t mode;  // MoveBy's edit mode, or the MoveBlock mode
        bool moveBlock;
        int32_t dx, dy;
        Coords mark, point;
    };
    // Each dy is non-zero, so a y that moved would show. In the resize the point goes to 10 + 10 *
    // 36 / 30 = 22. In the stretch it first moves to 26, which is 10 from the new corner at 16,
    // and is then scaled to 16 + 10 * 24 / 30 = 24.
    const sCase cases[] = {
        {"move", kEditMove, false, 5, 7, {15, 10, 30, 30}, {25, 20}},
        {"resize", kEditResize, false, 6, 9, {10, 10, 36, 30}, {22, 20}},
        {"stretch from the top-left", kEditResize, true, 6, 9, {16, 10, 24, 30}, {24, 20}},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<cSystemGroup> system(new cSystemGroup);
        cPObjGroup *staff = system->AddStaff(0, 0);
        cPObjPoint *p = AddOwnedAt(staff, 20, 20);
        cPObjPoint *free = AddOwnedAt(system.get(), 20, 20);
        auto *mark = new cPObjBlockMark;
        // PlaceMark cannot be used here because it opens the mark at once. The nested marks are
        // made while opening and take over the flags the mark has then.
        mark->SetFollow(1, 0);  // as the music block
        mark->PlaceIn(system.get(), 10, 10);
        system->AddChild(mark);
        mark->Open(system.get(), 10, 10, 30, 30);
        ASSERT_EQ(mark->GetChildCount(), 1u);
        auto *nested = static_cast<cPObjBlockMark *>(mark->GetChild(0));
        EXPECT_EQ(nested->GetFollowY(), 0);
        if (c.moveBlock) {
            mark->MoveBlock(c.dx, c.dy, int32_t(c.mode));
        } else {
            EditSession().editMode = c.mode;
            mark->MoveBy(c.dx, c.dy);
        }
        EXPECT_EQ(Rect(mark), c.mark);
        EXPECT_EQ(Rect(nested), c.mark);
        EXPECT_EQ(Places({free}), c.point);
        EXPECT_EQ(Places({p}), c.point);
    }
}

// Compares what a cut removes with what its copy holds, and counts live symbols around the whole
// case to show that neither the removed objects nor the clones are left over.
TEST_F(BlockTest, ACutRemovesWhatTheMarkCoversAndNeverAMark) {
    struct sCase {
        const char *name;
        Coords points;  // x, y of each object, added before the mark
        Coords left;    // positions of the objects left, in owner order
    };
    const sCase cases[] = {
        // The cut takes what the copy took: a covered object after one
        // outside once stayed, copied but not cut.
        {"an object outside stays; covered ones after it go as the copy took them",
         {15, 15, 25, 100, 30, 20, 60, 60},
         {25, 100, 60, 60}},
        {"a run through the mark's own place steps over the mark",
         {10, 10, 20, 15, 30, 20, 60, 60},
         {60, 60}},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the document exists, so the check at the end of the case covers the owner,
        // the marks, the objects cut and the clones.
        const uint32_t live = gLiveSymbolCount;
        std::unique_ptr<cPObjGroup> doc(NewGroup(0, 0));
        for (size_t i = 0; i + 1 < c.points.size(); i += 2) AddOwnedAt(doc.get(), c.points[i], c.points[i + 1]);
        // A second mark inside the run is not cut either.
        cPObjBlockMark *other = PlaceMark(doc.get(), 25, 12, 2, 2);
        // This mark is at x 10 and the other at x 25, so in the sorted list the second mark lies
        // between objects the cut removes, and the cut has to step over it.
        cPObjBlockMark *mark = PlaceMark(doc.get(), 10, 10, 30, 30);
        const size_t covered = Covered(mark).size();
        cPObjBlockMark::SetCurrent(mark);
        // Without a given mark the current one is cut and the copy replaces the clipboard, which
        // owns it. It must not be deleted through this pointer.
        cPObjBlockGroup *copy = cPObjBlockMark::CutBlock(nullptr, 0);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy, gBlockClipboard);
        EXPECT_EQ(copy->GetChildCount(), covered);  // the copy has every covered object
        Coords left;
        std::vector<cPObjPoint *> marks;
        for (cPObjPoint *child : Children(doc.get())) {
            // Marks are told apart by their type flag, which leaves two lists: the marks that must
            // remain and the objects the cut left.
            if (child->GetTypeFlags(0) & kTypeBlockMark)
                marks.push_back(child);
            else
                left.insert(left.end(), {child->x, child->y});
        }
        EXPECT_EQ(left, c.left);
        // The mark was added after the other one but comes first, since the list is ordered by
        // position and not by time of adding.
        EXPECT_EQ(marks, (std::vector<cPObjPoint *>{mark, other}));
        EXPECT_EQ(EditSession().blockMark, mark);
        EXPECT_TRUE(Covered(mark).empty());
        // The current mark is let go and the clipboard emptied before the document is deleted and
        // the symbols are counted. Clones still on the clipboard would count as live.
        cPObjBlockMark::SetCurrent(nullptr);
        cPObjBlockGroup::DeleteClipboard();
        doc.reset();
        EXPECT_EQ(gLiveSymbolCount, live);
    }
}

TEST_F(BlockTest, TheClipboardSurvivesTheMarkItWasCopiedFrom) {
    std::unique_ptr<cPObjGroup> doc(NewGroup(0, 0));
    AddOwnedAt(doc.get(), 15, 15);
    AddOwnedAt(doc.get(), 25, 20);
    cPObjBlockMark *mark = PlaceMark(doc.get(), 10, 10, 30, 30);
    cPObjBlockMark::SetCurrent(mark);
    cPObjBlockGroup *clipboard = cPObjBlockMark::CopyBlock(nullptr);
    ASSERT_NE(clipboard, nullptr);
    // Detaching with 1 gives nothing back even though the mark was in the list. Being the current
    // mark, it also clears the session's pointer, which would otherwise point at a deleted object.
    EXPECT_EQ(mark->Detach(1), nullptr);  // a mark is destroyed, never kept for undo
    EXPECT_EQ(EditSession().blockMark, nullptr);
    EXPECT_EQ(doc->GetChildCount(), 2u);
    ASSERT_EQ(gBlockClipboard, clipboard);
    EXPECT_EQ(Places(Children(clipboard)), (Coords{5, 5, 15, 10}));

    // It pastes into a new mark, and a second copy replaces it.
    cPObjBlockMark *next = PlaceMark(doc.get(), 100, 100, 5, 5);
    // The paste and the copy below both pass null, so they depend on this mark being current.
    cPObjBlockMark::SetCurrent(next);
    EXPECT_EQ(cPObjBlockMark::PasteBlock(nullptr, nullptr, nullptr), doc.get());
    // The offsets 5, 5 and 15, 10 are added to the new mark at 100, 100.
    EXPECT_EQ(Places(Covered(next)), (Coords{105, 105, 115, 110}));
    // Counted after the paste, so only the exchange of one clipboard for the next lies between the
    // two counts.
    const uint32_t live = gLiveSymbolCount;
    cPObjBlockGroup *second = cPObjBlockMark::CopyBlock(nullptr);
    EXPECT_EQ(gBlockClipboard, second);
    // The old group (3 symbols and its source owner) went, the new one came.
    EXPECT_EQ(gLiveSymbolCount, live);
    cPObjBlockMark::SetCurrent(nullptr);
    cPObjBlockGroup::DeleteClipboard();
    EXPECT_EQ(gBlockClipboard, nullptr);
}

TEST_F(BlockTest, WithoutAMarkAClipboardOrACoveredOwnerNothingIsPastedOrCut) {
    std::unique_ptr<cPObjGroup> doc(NewGroup(0, 0));
    AddOwnedAt(doc.get(), 15, 15);
    cPObjBlockMark *source = PlaceMark(doc.get(), 10, 10, 30, 30);
    // Copying a mark that is passed in leaves the clipboard alone and hands the group over, so it
    // needs an owner here.
    std::unique_ptr<cPObjBlockGroup> group(cPObjBlockMark::CopyBlock(source));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(gBlockClipboard, nullptr);  // a copy of a given mark is the caller's

    std::unique_ptr<cNoCoverGroup> nowhere(new cNoCoverGroup);
    AddOwnedAt(nowhere.get(), 3, 4);
    cPObjBlockMark *stranded = PlaceMark(nowhere.get(), 1, 2, 20, 20);
    struct sCase {
        const char *name;
        cPObjBlockMark *mark;
        cPObjBlockGroup *group;
        cPObjBlockMark *current;
    };
    // Each row leaves out one thing a paste needs. The second row works only because the clipboard
    // is empty at this point; a group there would be used instead of the missing one.
    const sCase cases[] = {
        {"no mark and no current one", nullptr, group.get(), nullptr},
        {"no group and no clipboard", source, nullptr, nullptr},
        {"no covered owner to paste into", stranded, group.get(), nullptr},
        {"the current mark has no covered owner", nullptr, group.get(), stranded},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.name);
        EditSession().blockMark = c.current;
        // A refused paste must have no side effects. The symbol count would show clones that were
        // made and not freed, and the rectangles a mark that was moved or resized before the
        // refusal.
        const uint32_t live = gLiveSymbolCount;
        const Coords before = Join({Rect(stranded), Places(Children(nowhere.get())), Rect(source)});
        EXPECT_EQ(cPObjBlockMark::PasteBlock(c.mark, c.group, nullptr), nullptr);
        EXPECT_EQ(Join({Rect(stranded), Places(Children(nowhere.get())), Rect(source)}), before);
        EXPECT_EQ(gLiveSymbolCount, live);
        EXPECT_EQ(doc->GetChildCount(), 2u);
    }
    // The last row left the stranded mark current. It has to go before the calls below, which are
    // meant to find no mark at all.
    EditSession().blockMark = nullptr;
    EXPECT_EQ(cPObjBlockMark::CopyBlock(nullptr), nullptr);
    EXPECT_EQ(cPObjBlockMark::CutBlock(nullptr, 0), nullptr);
    EXPECT_EQ(doc->GetChildCount(), 2u);
}

// Follows a block over several owners through collecting, commands, moving, copying, pasting and
// cutting. The top mark holds what lies in the system itself, and one nested mark for each staff
// holds what lies there.
TEST_F(BlockTest, ABlockOverASystemCoversEachStaffThroughANestedMark) {
    std::unique_ptr<cSystemGroup> system(new cSystemGroup);
    cPObjGroup *upper = system->AddStaff(0, 0);
    cPObjGroup *lower = system->AddStaff(0, 100);
    auto *p1 = AddOwnedAt<cCountingPoint>(upper, 20, 10);
    auto *p2 = AddOwnedAt<cCountingPoint>(upper, 30, 20);
    cPObjPoint *q1 = AddOwnedAt(upper, 80, 10);
    auto *p3 = AddOwnedAt<cCountingPoint>(lower, 25, 110);
    cPObjPoint *q2 = AddOwnedAt(lower, 25, 300);
    auto *f = AddOwnedAt<cCountingPoint>(system.get(), 35, 50);
    // The mark reaches from 10 to 49 across and from 0 to 149 down. That leaves out q1, with x 80,
    // and q2, with y 300.
    cPObjBlockMark *mark = PlaceMark(system.get(), 10, 0, 40, 150);

    ASSERT_EQ(mark->GetChildCount(), 2u);
    auto *n1 = static_cast<cPObjBlockMark *>(mark->GetChild(0));
    auto *n2 = static_cast<cPObjBlockMark *>(mark->GetChild(1));
    // A nested mark has the staff as its owner but hangs in the parent mark's list and not in the
    // staff's. The staff's own children stay as they were.
    EXPECT_EQ(n1->FindOwner(0, 0), upper);
    EXPECT_EQ(n2->FindOwner(0, 0), lower);
    EXPECT_EQ(n1->GetParentMark(), mark);
    EXPECT_EQ(Rect(n2), Rect(mark));
    EXPECT_EQ(Covered(mark), (std::vector<cPObjPoint *>{f}));
    EXPECT_EQ(Covered(n1), (std::vector<cPObjPoint *>{p1, p2}));
    EXPECT_EQ(Covered(n2), (std::vector<cPObjPoint *>{p3}));

    // A command sent to the block reaches each covered object once; so does
    // one sent to the whole system, which meets the mark as one child.
    const std::vector<cCountingPoint *> counted = {p1, p2, p3, f};
    cPObjBase::sCmdLoaded loaded;
    cPObjBase::SendCommand(nullptr, kCmdLoaded, nullptr, &loaded, mark);
    for (cCountingPoint *p : counted) EXPECT_EQ(p->loaded, 1);
    // The top mark collected again, nested marks and all.
    EXPECT_EQ(Covered(mark).size(), 1u);
    ASSERT_EQ(mark->GetChildCount(), 2u);
    // The nested mark is fetched from its parent again and not taken from n1, so the check does
    // not rely on it being the same object as before the command.
    EXPECT_EQ(Covered(static_cast<cPObjBlockMark *>(mark->GetChild(0))).size(), 2u);
    cPObjBase::SendCommand(nullptr, kCmdLoaded, nullptr, &loaded, system.get());
    for (cCountingPoint *p : counted) EXPECT_EQ(p->loaded, 2);

    mark->MoveBlock(5, 5, kEditMove);
    EXPECT_EQ(Places({p1, p2, q1, p3, q2, f}), (Coords{25, 15, 35, 25, 80, 10, 30, 115, 25, 300, 40, 55}));
    EXPECT_EQ(Rect(static_cast<cPObjBlockMark *>(mark->GetChild(1))), (Coords{15, 5, 40, 150}));

    // The copy nests a group per staff, each relative to its staff.
    cPObjBlockMark::SetCurrent(mark);
    cPObjBlockGroup *copy = cPObjBlockMark::CopyBlock(nullptr);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetChildCount(), 3u);
    auto *g1 = static_cast<cPObjBlockGroup *>(copy->GetChild(1));
    auto *g2 = static_cast<cPObjBlockGroup *>(copy->GetChild(2));
    ASSERT_EQ(g1->GetTypeId(), 13);
    ASSERT_EQ(g2->GetTypeId(), 13);
    // The block stands at 15, 5. Measured from the lower staff at 0, 100 that is 15, -95, while
    // the free object is measured from the block: 40 - 15 and 55 - 5.
    EXPECT_EQ(Places({copy, copy->GetChild(0), g1, g2}), (Coords{15, 5, 25, 50, 15, 5, 15, -95}));
    EXPECT_EQ(Places(Children(g1)), (Coords{10, 10, 20, 20}));
    EXPECT_EQ(Places(Children(g2)), (Coords{15, 110}));
    EXPECT_EQ(copy->GetSourceOwner()->GetTypeId(), 150);

    // Pasted into another system: the free object into the system, each
    // nested group into the following staff.
    std::unique_ptr<cSystemGroup> target(new cSystemGroup);
    target->SetPosition(1000, 0);
    cPObjGroup *upper2 = target->AddStaff(1000, 0);
    cPObjGroup *lower2 = target->AddStaff(1000, 100);
    // The size given here does not matter, as the paste replaces it with 40 by 150. The clones'
    // places come from this corner plus the offsets in each nested group: 1010 + 10 for the first,
    // 1010 + 15 for the one in the lower staff.
    cPObjBlockMark *paste = PlaceMark(target.get(), 1010, 0, 10, 10);
    EXPECT_EQ(cPObjBlockMark::PasteBlock(paste, nullptr, nullptr), target.get());
    EXPECT_EQ(Places(Children(upper2)), (Coords{1020, 10, 1030, 20}));
    EXPECT_EQ(Places(Children(lower2)), (Coords{1025, 110}));
    EXPECT_EQ(Rect(paste), (Coords{1010, 0, 40, 150}));
    ASSERT_EQ(paste->GetChildCount(), 2u);
    EXPECT_EQ(Covered(static_cast<cPObjBlockMark *>(paste->GetChild(0))), Children(upper2));
    EXPECT_EQ(Places(Covered(paste)), (Coords{1035, 50}));

    // The cut takes every run, the staffs' through their nested marks.
    EXPECT_EQ(cPObjBlockMark::CutBlock(nullptr, 0), gBlockClipboard);
    EXPECT_EQ(Children(upper), (std::vector<cPObjPoint *>{q1}));
    EXPECT_EQ(Children(lower), (std::vector<cPObjPoint *>{q2}));
    EXPECT_EQ(Children(system.get()), (std::vector<cPObjPoint *>{upper, lower, mark}));
    // After a cut there are no nested marks left either, so none keeps pointing at an object that
    // was removed.
    EXPECT_EQ(mark->GetChildCount(), 0u);
    cPObjBlockMark::SetCurrent(nullptr);
    cPObjBlockGroup::DeleteClipboard();
}

TEST_F(BlockTest, AnExportWithALiveMarkWritesEachObjectOnceAndTheMarksOwnLines) {
    std::unique_ptr<cSystemGroup> system(new cSystemGroup);
    cPObjGroup *staff = system->AddStaff(0, 0);
    AddOwnedAt(staff, 20, 10);
    AddOwnedAt(system.get(), 15, 15);
    cPObjBlockMark *mark = PlaceMark(system.get(), 10, 5, 30, 20);
    // Changing the flags of an open mark does not reach its nested marks, so the nested one is set
    // separately below.
    mark->SetFollow(0, 1);
    ASSERT_EQ(mark->GetChildCount(), 1u);
    static_cast<cPObjBlockMark *>(mark->GetChild(0))->SetFollow(0, 1);
    // The lines follow the list order by x: staff, mark, point. The mark names no covered object,
    // since each is written under its real owner. A nested mark writes its parent's line between
    // its own brackets.
    const std::string expected =
        "System          @   0,    0 size   1,   1 owns 3\n"
        "\tGroup           @   0,    0 size   1,   1 owns 1\n"
        "\t\tPoint           @  20,   10\n"
        "\tBlockMark       @  10,    5 size  30,  20 = 0, 1\n"
        "\t(\n"
        "\t) owns 1\n"
        "\t\tBlockMark       @  10,    5 size  30,  20 = 0, 1\n"
        "\t\t(\n"
        "\t\t\tBlockMark       @  10,    5 size  30,  20 = 0, 1\n"
        "\t\t) owns 0\n"
        "\tPoint           @  15,   15\n";
    EXPECT_EQ(ExportLines(system.get()), expected);
    // Sent to the mark, the export writes what the block covers.
    // The owner's hooks run around the forwarding and around each covered
    // object, so the lines stand two levels deeper.
    EXPECT_EQ(ExportLines(mark), "\t\tPoint           @  15,   15\n\t\t\tPoint           @  20,   10\n");
}

TEST_F(BlockTest, ReadingAMarksLineGivesAMarkWithItsFlagsAndReadsOn) {
    ASSERT_GE(test::BuildTestRegistry(), 0);
    std::unique_ptr<cSystemGroup> system(new cSystemGroup);
    cPObjGroup *staff = system->AddStaff(0, 0);
    AddOwnedAt(staff, 20, 10);
    AddOwnedAt(system.get(), 15, 15);
    AddOwnedAt(system.get(), 60, 70);
    cPObjBlockMark *mark = PlaceMark(system.get(), 10, 5, 30, 20);
    // A fresh mark has both flags set, so 0 and 1 can only turn up in the mark read back if they
    // came from the text.
    mark->SetFollow(0, 1);
    const std::string text = ExportLines(system.get());

    cAsciiFile in(text.data(), text.size());
    cPObjBase::sCmdImpAsc record(&in);
    // The first type name is taken off by hand because the object to read into exists already. The
    // import starts with the rest of that line.
    EXPECT_EQ(std::u16string(in.ReadToken()), u"System");
    std::unique_ptr<cPObjGroup> back(new cPObjGroup);
    EXPECT_EQ(cPObjBase::SendCommand(nullptr, kCmdImportText, nullptr, &record, back.get()), 0);
    EXPECT_EQ(in.GetErrorLatch(), 0);
    const std::vector<cPObjPoint *> children = Children(back.get());
    ASSERT_EQ(children.size(), 4u);
    auto *read = dynamic_cast<cPObjBlockMark *>(children[1]);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Rect(read), (Coords{10, 5, 30, 20}));
    EXPECT_EQ(read->GetFollowX(), 0);
    EXPECT_EQ(read->GetFollowY(), 1);
    ASSERT_EQ(read->GetChildCount(), 1u);  // the nested mark, its parent's line passed over
    EXPECT_EQ(Rect(static_cast<cPObjBlockMark *>(read->GetChild(0))), (Coords{10, 5, 30, 20}));
    // What followed the mark was read too.
    EXPECT_EQ(Places({children[2], children[3]}), (Coords{15, 15, 60, 70}));
    // Written again, the document reads the same.
    EXPECT_EQ(ExportLines(back.get()).substr(15), ExportLines(system.get()).substr(15));
}

// The owner stands at 4, 6 and the mark at 10, 10, so the group's line gives the difference, 6, 4.
// The source owner's line keeps its own place and stands between the brackets, apart from the
// group's children.
TEST_F(BlockTest, TheBlockGroupsLinesCarryTheSourceOwnerAndReadBack) {
    ASSERT_GE(test::BuildTestRegistry(), 0);
    std::unique_ptr<cPObjGroup> doc(NewGroup(4, 6));
    AddOwnedAt(doc.get(), 15, 15);
    cPObjBlockMark *mark = PlaceMark(doc.get(), 10, 10, 30, 30);
    std::unique_ptr<cPObjBlockGroup> group(cPObjBlockMark::CopyBlock(mark));
    ASSERT_NE(group, nullptr);
    const std::string expected =
        "BlockGroup      @   6,    4 size  30,  30\n"
        "(\n"
        "\tGroup           @   4,    6 size   1,   1\n"
        ") owns 1\n"
        "\tPoint           @   5,    5\n";
    ASSERT_EQ(ExportLines(group.get()), expected);

    // Drops the ten letters of the type name, since the group to read into is made by hand below.
    const std::string text = expected.substr(10);
    cAsciiFile in(text.data(), text.size());
    cPObjBase::sCmdImpAsc record(&in);
    std::unique_ptr<cPObjBlockGroup> back(new cPObjBlockGroup);
    EXPECT_EQ(cPObjBase::SendCommand(nullptr, kCmdImportText, nullptr, &record, back.get()), 0);
    EXPECT_EQ(in.GetErrorLatch(), 0);
    EXPECT_EQ(ExportLines(back.get()), expected);
}

TEST_F(BlockTest, TheMarkIsDrawnSolidWhileCurrentElseDottedWithAHandleOnEachCorner) {
    RaisedErrors errors;
    std::unique_ptr<cPObjGroup> doc(NewGroup(0, 0));
    cPObjBlockMark *mark = PlaceMark(doc.get(), 10, 20, 30, 40);
    // There is no window yet, so drawing must raise the error and return instead of using a
    // missing device.
    mark->Draw();
    EXPECT_EQ(errors.LastText(), u"Error in PointObj: Invalid device");

    test::cTestScoreWindow window;
    struct sCase {
        const char *name;
        bool current;
        int32_t w, h;
        int32_t style;
        int32_t right, bottom;
    };
    // A corner is the last point inside the extent: 10 + 30 - 1 = 39. With a negative extent it is
    // counted the other way: 10 - 30 + 1 = -19.
    const sCase cases[] = {
        {"another mark: dotted", false, 30, 40, 3, 39, 59},
        {"the current mark: solid", true, 30, 40, 1, 39, 59},
        {"negative extents run left and up", true, -30, -40, 1, -19, -19},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.name);
        // SetSize does not collect again, so negative extents stay as they are and reach the
        // drawing code. Opening the mark would have normalized them.
        mark->SetSize(c.w, c.h);
        cPObjBlockMark::SetCurrent(c.current ? mark : nullptr);
        // Style 2 is neither of the two styles the mark draws with, so finding it afterwards
        // proves that Draw put it back. SetLineStyle returns the style it replaces, which is how
        // it is read.
        window.SetLineStyle(2);
#if !defined(_WIN32)
        window.TakeOps();
#endif
        mark->Draw();
        EXPECT_EQ(window.SetLineStyle(1), 2);  // the previous style is back
#if !defined(_WIN32)
        const std::vector<sDrawRecord> &records = window.Records();
        // An assertion and not an expectation, because the loop below reads the records up to
        // index 7. The four sides come first and then the four handles.
        ASSERT_EQ(records.size(), 8u);
        const int32_t x = 10, y = 20, r = c.right, b = c.bottom;
        const std::vector<std::vector<int32_t>> lines = {{x, y, r, y}, {r, y, r, b}, {r, b, x, b}, {x, b, x, y}};
        // Each handle is 5 wide and starts 2 before its corner, so the corner is its middle point.
        const std::vector<std::vector<int32_t>> handles = {
            {x - 2, y - 2, 5, 5}, {r - 2, y - 2, 5, 5}, {r - 2, b - 2, 5, 5}, {x - 2, b - 2, 5, 5}};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(records[i].op, "DrawLine");
            EXPECT_EQ(records[i].args, lines[i]);
            EXPECT_EQ(records[i].lineStyle, c.style);
            EXPECT_EQ(records[4 + i].op, "FillEllipse");
            EXPECT_EQ(records[4 + i].args, handles[i]);
        }
        window.ClearRecords();
#endif
    }
    cPObjBlockMark::SetCurrent(nullptr);
}

TEST_F(BlockTest, TheMarksBoundsHitsAndStateAsAnOwner) {
    ASSERT_GE(test::BuildTestRegistry(), 0);
    std::unique_ptr<cPObjGroup> doc(NewGroup(0, 0));
    cPObjPoint *p = AddOwnedAt(doc.get(), 15, 15);
    auto *fresh = new cPObjBlockMark;
    EXPECT_EQ(Size(fresh), (Coords{2, 2}));
    EXPECT_EQ(fresh->GetFollowX(), 1);
    EXPECT_EQ(fresh->GetFollowY(), 1);

    // Without an owner there is nothing to collect in.
    RaisedErrors errors;
    fresh->Recalculate();
    EXPECT_EQ(errors.LastText(), u"Error in PointObj: Block");
    // Copied only from a mark.
    std::unique_ptr<cPObjGroup> group(new cPObjGroup);
    fresh->CopyFrom(*group);
    EXPECT_EQ(errors.LastText(), u"Error in PointObj: Invalid object");
    // This mark was never put into an owner, so nothing else deletes it.
    delete fresh;

    cPObjBlockMark *mark = PlaceMark(doc.get(), 40, 10, -30, 20);  // normalized when collected
    // From x 40 a width of -30 runs back to 40 - 30 + 1 = 11. The rectangle keeps the 30 columns
    // from 11 to 40, and the bounds add the handle radius of 2 on each side.
    EXPECT_EQ(Rect(mark), (Coords{11, 10, 30, 20}));
    EXPECT_EQ(Covered(mark), (std::vector<cPObjPoint *>{p}));
    const cRectangl bounds = *mark->GetBounds();
    EXPECT_EQ((Coords{bounds.Left(), bounds.Top(), bounds.Right(), bounds.Bottom()}), (Coords{9, 8, 42, 31}));
    EXPECT_EQ(mark->GetTypeFlags(0) & kTypeBlockMark, kTypeBlockMark);
    // The covered objects are never hit through the mark.
    EXPECT_EQ(mark->HitTestChildren(15, 15, 0, 0, 0, nullptr), mark);
    EXPECT_EQ(mark->HitTestChildren(15, 15, 1, 0, 0, nullptr), nullptr);
    EXPECT_EQ(mark->HitTestChildren(5, 15, 0, 0, 0, nullptr), nullptr);
    EditSession().editMode = kEditResize;
    // In resize mode the handle is the bottom-right corner: 11 + 30 - 1 and 10 + 20 - 1.
    EXPECT_EQ((Coords{mark->GetHandleX(), mark->GetHandleY()}), (Coords{40, 29}));

    // Grabbing a mark makes it current; the undo list stays as it was (a
    // block marked is no step of the score).
    test::cTestScoreWindow window;
    // Selecting the point puts one record on the undo list, so an addition or a removal by the
    // grab below would show.
    p->Select();
    ASSERT_EQ(EditSession().undo->GetRecordCount(), 1);
    mark->BeginDrag(12, 11, kHitMove);
    EXPECT_EQ(EditSession().blockMark, mark);
    EXPECT_EQ(EditSession().undo->GetRecordCount(), 1);
    EXPECT_EQ(EditSession().editMode & kEditModeMask, kEditMove);

    // A command takes the covered objects up; the mark covers nothing until
    // it collects again.
    cPObjBase::sCmdLoaded loaded;
    EXPECT_EQ(cPObjBase::SendCommand(nullptr, kCmdLoaded, nullptr, &loaded, mark), 0);
    EXPECT_TRUE(Covered(mark).empty());
    // The selection is empty after the command, so p stays where it is although it lies inside the
    // mark. Collecting again takes it back.
    mark->MoveBlock(1, 1, kEditMove);
    EXPECT_EQ(Places({p}), (Coords{15, 15}));
    mark->Recalculate();
    EXPECT_EQ(Covered(mark), (std::vector<cPObjPoint *>{p}));

    // A mark over nothing but itself collects nothing, and a command to it
    // reaches nothing but the owner's closing call.
    cPObjBlockMark *empty = PlaceMark(doc.get(), 200, 200, 20, 20);
    EXPECT_TRUE(Covered(empty).empty());
    EXPECT_EQ(empty->GetSelection().firstIndex, 0);
    EXPECT_EQ(cPObjBase::SendCommand(nullptr, kCmdLoaded, nullptr, &loaded, empty), kFailed);

    // Destroying the current mark forgets it.
    EXPECT_EQ(mark->Detach(1), nullptr);
    // The mark had become current through BeginDrag, not through SetCurrent, and is forgotten all
    // the same.
    EXPECT_EQ(EditSession().blockMark, nullptr);
    EXPECT_EQ(Children(doc.get()), (std::vector<cPObjPoint *>{p, empty}));
}

TEST_F(BlockTest, CoveredObjectsAreSortedAgainAndOnesThatLeftAreNeverTouched) {
    std::unique_ptr<cPObjGroup> doc(NewGroup(0, 0));
    cPObjPoint *a = AddOwnedAt(doc.get(), 15, 15);
    cPObjPoint *gone = AddOwnedAt(doc.get(), 20, 20);
    cPObjPoint *z = AddOwnedAt(doc.get(), 50, 100);
    cPObjBlockMark *mark = PlaceMark(doc.get(), 10, 10, 30, 30);
    EXPECT_EQ(EditSession().editMode & kEditModeMask, kEditResize);  // a new mark is being sized
    EXPECT_EQ(Covered(mark), (std::vector<cPObjPoint *>{a, gone}));
    // Detaching with 0 takes the object out of its owner alive and hands it to the caller. The
    // mark collected it earlier and its selection still has an entry for it.
    std::unique_ptr<cPObjPoint> taken(gone->Detach(0));

    RaisedErrors errors;
    // Cleared so that bit 0, checked after the move, can only have been set by the move.
    gDocumentFlags = 0;
    mark->MoveBlock(40, 0, kEditMove);
    EXPECT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.LastText(), u"Error in PointObj: Invalid object");
    // The move goes on past the object that left: a moves from 15 to 55, while the detached one
    // keeps its place and accounts for the single error.
    EXPECT_EQ(Places({a, taken.get()}), (Coords{55, 15, 20, 20}));
    EXPECT_EQ(gDocumentFlags & 1, 1u);
    // The move left the owner's list out of order; the mark sorts what it
    // covers again and puts back nothing that left.
    EXPECT_EQ(Children(doc.get()), (std::vector<cPObjPoint *>{mark, a, z}));
    EXPECT_EQ(mark->ReinsertInOwner(), 0);
    // The mark now has x 50, z also has 50 with a larger y, and a has 55, so a goes behind z.
    EXPECT_EQ(Children(doc.get()), (std::vector<cPObjPoint *>{mark, z, a}));
    EXPECT_EQ(taken->FindOwner(0, 0), nullptr);
}

TEST_F(BlockTest, ANestedMarkLeavesItsParentWhenDetached) {
    std::unique_ptr<cSystemGroup> system(new cSystemGroup);
    cPObjGroup *staff = system->AddStaff(0, 0);
    cPObjBlockMark *mark = PlaceMark(system.get(), 10, 10, 20, 20);
    ASSERT_EQ(mark->GetChildCount(), 1u);
    auto *nested = static_cast<cPObjBlockMark *>(mark->GetChild(0));
    // Detaching with 0 hands the nested mark over alive. The parent's list, its parent link and
    // its owner are cleared together, so it can be deleted afterwards without the parent mark
    // still pointing at it.
    EXPECT_EQ(nested->Detach(0), nested);
    EXPECT_EQ(nested->GetParentMark(), nullptr);
    EXPECT_EQ(nested->FindOwner(0, 0), nullptr);
    EXPECT_EQ(mark->GetChildCount(), 0u);
    EXPECT_EQ(staff->GetChildCount(), 0u);
    delete nested;
    // The owner's clearing deletes the marks among its children.
    system->Clear(0);
    EXPECT_EQ(system->GetChildCount(), 0u);
}

}  // namespace
