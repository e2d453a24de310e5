// The three child stores on which every concrete owner stands: the single
// owner (one attached object; id 9, "Owner"), the pair (two objects; id 10,
// "Pair") and the group (an ordered list of any length; id 11, "Group").
// The attachments of notes build on the single owner; the document root,
// the block group and block mark, bars, chords, beams, ties and tuplets on
// the group.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "document/owner_base.h"
#include "foundation/pointer_counts.h"

class SingleOwnerObject : public cPointOwner {
public:
    ~SingleOwnerObject() override;

    const char16_t *GetTypeName() const override { return u"Owner"; }
    static constexpr int16_t kClassId = 9;
    int16_t GetTypeId() const override { return kClassId; }
    cPObjPoint *NewSameClass() const override { return new SingleOwnerObject; }

    // Takes the child when empty.
    bool AddChild(cPObjPoint *child) override;
    // Forgets the child when it is the attached one.
    cPObjPoint *RemoveChild(cPObjPoint *child) override;
    uint16_t GetChildCount() override { return attached ? 1 : 0; }
    cPObjPoint *GetChild(uint16_t index) override { return index == 0 ? attached : nullptr; }
    void Clear(int32_t mode) override;
    cPObjPoint *ReplaceChild(cPObjPoint *oldChild, cPObjPoint *newChild, int32_t mode) override;
    // A unit answers its own owner's target for itself; a plain one the child.
    cPObjPoint *GetRemovalTarget(cPObjPoint *child) override;
    // A unit takes the place of its attached object in the target.
    int32_t AttachTo(cPObjOwnBase *newOwner) override;
    uint32_t GetHitTestFlags() override { return 2; }

    cPObjPoint *GetAttached() const { return attached; }
    // The attached object let go for one walk that hears the score without
    // it, which nothing else notices (it keeps its owner), and held again.
    cPObjPoint *LetGoForWalk() { return std::exchange(attached, nullptr); }
    void HoldAgainAfterWalk(cPObjPoint *held) { attached = held; }

protected:
    cPObjPoint *attached = nullptr;
};

class PointPairObject : public cPointOwner {
public:
    ~PointPairObject() override;

    const char16_t *GetTypeName() const override { return u"Pair"; }
    static constexpr int16_t kClassId = 10;
    int16_t GetTypeId() const override { return kClassId; }
    cPObjPoint *NewSameClass() const override { return new PointPairObject; }

    // The first field when empty, else the second when empty.
    bool AddChild(cPObjPoint *child) override;
    // Forgets the child in whichever field holds it.
    cPObjPoint *RemoveChild(cPObjPoint *child) override;
    // The number of fields that hold an object.
    uint16_t GetChildCount() override { return uint16_t((first ? 1 : 0) + (second ? 1 : 0)); }
    // The first field at 0, the second at 1, even when the first is empty.
    cPObjPoint *GetChild(uint16_t index) override { return index == 0 ? first : index == 1 ? second : nullptr; }
    // Holding only its second object it answers a count of 1 but 2 places:
    // the walks pass over the empty first one.
    uint16_t GetChildSlots() override { return second ? 2 : first ? 1 : 0; }
    void Clear(int32_t mode) override;

    cPObjPoint *GetFirst() const { return first; }
    cPObjPoint *GetSecond() const { return second; }

protected:
    cPObjPoint *first = nullptr;
    cPObjPoint *second = nullptr;
};

class cPObjGroup : public cPointOwner {
public:
    cPObjGroup();
    ~cPObjGroup() override;

    const char16_t *GetTypeName() const override { return u"Group"; }
    static constexpr int16_t kClassId = 11;
    int16_t GetTypeId() const override { return kClassId; }
    cPObjPoint *NewSameClass() const override { return new cPObjGroup; }

    // Inserts before the first child that the new one sorts before (by the
    // group's GetChildOrder), else at the end; always true.
    bool AddChild(cPObjPoint *child) override;
    void SetInsertHint(int32_t index) override { insertHint = index; }
    // Removes the last entry equal to the child.
    cPObjPoint *RemoveChild(cPObjPoint *child) override;
    // Sorted insertion puts a child after every child at its own position.
    // This moves it back to just before `next` when `next` stands earlier
    // among them, so that the list keeps its order; false, with nothing
    // moved, when either is not held once or anything between them sorts
    // apart from the child.  `next` is only compared, never read: it may
    // name a child deleted since.
    bool PlaceBeforeAlike(cPObjPoint *child, const cPObjBase *next);
    // Puts a child held once at the index, wherever it sorts: a command
    // that exchanges symbols while it moves them (a transposition, whose
    // neighbours of one column have not moved yet) keeps each new symbol in
    // the turn of the one it replaced.  False, with nothing moved, when the
    // child is not held once or the index lies past the list.
    bool PlaceAt(cPObjPoint *child, size_t index);
    uint16_t GetChildCount() override;
    cPObjPoint *GetChild(uint16_t index) override;
    void Clear(int32_t mode) override;
    // A unit group takes the place of its members in the target.
    int32_t AttachTo(cPObjOwnBase *newOwner) override;
    // Whether the group, put back from the undo list, stands with the
    // members it found again.
    virtual bool StandsAgain() { return CheckNotEmpty() != kFailed; }
    // Command 7: the group recalculates and the condense record continues
    // from its bounds; every other command as the owner's.
    tStatus AfterChildCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record, cPObjPoint *child,
                              cPObjPoint *previous, void **state) override;

    // A load inserts each child in order as it is read, but a child may move
    // after that (a link placed at its note when its group is joined), as
    // one may in an edit that moves what it did not take (content a block
    // stretches): the list is put in order again, children at one place as
    // they stood, so that it plays and saves as the next load reads it.
    // Its children's lists too, and those of the groups its units hold (a
    // chord a beam's link holds).  With `was`, each list that changes is kept
    // there first as it stood, outermost first, for GiveBackListOrders.
    struct sListOrder {
        cPObjGroup *group;
        std::vector<cPObjPoint *> entries;
    };
    void PutListsInOrder(std::vector<sListOrder> *was = nullptr);
    // The lists kept by PutListsInOrder given back the order they had,
    // innermost first: a walk that judges the page's order leaves the
    // document as it found it.
    static void GiveBackListOrders(std::vector<sListOrder> &was);
    // The child out of this list, the list as it stood kept in `was` for
    // GiveBackListOrders: a walk that hears the score without it, which
    // nothing else notices (the child keeps its owner).
    void LeaveOutForWalk(const cPObjPoint *child, std::vector<sListOrder> &was);

    uint16_t CountMember(const cPObjBase *obj, uint32_t flags) override;
    int32_t FindChildIndex(const cPObjBase *child) override;
    bool HoldsChild(const cPObjBase *child) override;
    bool HasUniqueChildren() override;

protected:
    void ExpectChildren(uint16_t count) override;
    void BeginChildLoad() override;
    void EndChildLoad() override;
    // The first `count` entries replaced at once by `next`, for an owner
    // that rebuilds its list in one pass instead of one removal and one
    // sorted insertion per change; the entries after them (past the reach of
    // the 16-bit walks) stay.  Entries left out are no longer held; the
    // owner links of the children that come and go are the caller's.
    void ReplaceFirstChildren(size_t count, std::vector<cPObjPoint *> next);

private:
    // The list and the bookkeeping that keeps the walks linear: how often
    // each child is held, how many entries repeat an earlier one, the index
    // last fetched, where a child being put back stood, and whether a load
    // is adding children to a list in order.
    size_t InsertIndex(cPObjPoint *child, int32_t hint, int32_t order);
    void InsertEntry(size_t index, cPObjPoint *child);
    void EraseEntry(size_t index);
    // The list is kept in two parts split at the place of the last change:
    // `children` holds the entries before it in order, `after` the entries
    // from it on, last first.  A change next to the last one (a command
    // working through the list from left to right) then moves a few
    // entries instead of the whole tail.
    size_t EntryCount() const { return children.size() + after.size(); }
    cPObjPoint *Entry(size_t index) const {
        const size_t front = children.size();
        return index < front ? children[index] : after[after.size() - 1 - (index - front)];
    }
    void MoveSplitTo(size_t index);
    // The whole list in order in `children`, for the steps that work on it
    // as one vector.
    std::vector<cPObjPoint *> &Joined();
    // How often the child is held.  A short list (most owners: a chord, a
    // staff of a line of a few measures) is counted by going through it,
    // which reads what a walk reads anyway and costs about what a look-up
    // in a table does; a longer one keeps a table of counts, built when the
    // list grows past kCountedFrom entries.
    static constexpr size_t kCountedFrom = 32;
    // The most children a load makes room for at once from the count its
    // file states; a longer list grows as it is read.
    static constexpr size_t kExpectAtMost = 4096;
    uint32_t CountOf(const cPObjBase *child) const;
    // The index of the child's first entry within the 16-bit range, or -1.
    int32_t IndexInListOrder(const cPObjBase *child) const;
    // After an entry for the child was added (change > 0) or before one
    // goes (change < 0).
    void CountEntry(const cPObjBase *child, int32_t change);
    // The counts worked out again from the list as it stands; with room
    // for `expected` entries, counted already when so many are coming.
    void CountAll(size_t expected = 0);
    void DropCounts();

    // What every walk reads stands first, in the object itself, next to
    // the fields a walk reads anyway: over a system of many staffs, each
    // further place a walk reads per staff costs a miss per staff.
    // The fields are packed: a score holds a group per bar line and per
    // staff, tens of thousands in a large one, and each fresh page of
    // memory a load writes them into costs a page fault (under Wine as much
    // as reading some dozens of symbols).  A group takes 128 bytes on 64-bit
    // Windows, and a bar line's number fits into the two after its last
    // field.
    std::vector<cPObjPoint *> children;
    mutable uint16_t lastFetched = 0;
    bool loadSorted = false;
    int32_t insertHint = -1;
    std::vector<cPObjPoint *> after;
    // The counts once the list grew past kCountedFrom; without them (or
    // where memory for them was short) a list is counted by going through it.
    std::unique_ptr<cPointerCounts> counts;
    uint32_t duplicates = 0;
    // Loads nest no deeper than cLoadDepth allows.
    uint16_t loadDepth = 0;
};
