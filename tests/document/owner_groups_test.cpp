// Single owners, pairs and groups: ordered insertion, removal,
// the two fields of a pair, clearing by mode, replacing in a single owner,
// attaching units, the condense step of groups and the sibling steps over
// group members.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "document/base_classes.h"
#include "document/commands.h"
#include "tests/document/symbol_fixture.h"

namespace {

using test::RaisedErrors;
using test::SymbolTest;

class GroupTest : public SymbolTest {};

// A group that keeps its children in the order they come.
class cArrivalGroup : public cPObjGroup {
public:
    int32_t GetChildOrder() const override { return 2; }
};

using test::ChildrenOf;
using test::NewPoint;

TEST_F(GroupTest, OrderModeOneSortsByXThenYAndEqualsGoAfter) {
    cPObjGroup group;
    cPObjPoint *a = NewPoint(30, 0), *b = NewPoint(10, 0), *c = NewPoint(20, 0), *d = NewPoint(10, 0);
    for (cPObjPoint *p : {a, b, c, d}) EXPECT_TRUE(group.InsertChild(p));
    EXPECT_EQ(ChildrenOf(group), (std::vector<cPObjPoint *>{b, d, c, a}));
    // Equal x: y decides.
    cPObjPoint *e = NewPoint(10, -5);
    group.InsertChild(e);
    EXPECT_EQ(group.GetChild(0), e);
}

// A group ordered by y, as the staffs and chords are.
class cColumnGroup : public cPObjGroup {
public:
    int32_t GetChildOrder() const override { return 0; }
};

TEST_F(GroupTest, OrderModesZeroAndTwo) {
    cColumnGroup column;
    cPObjPoint *low = NewPoint(0, 50), *high = NewPoint(99, 10);
    column.InsertChild(low);
    column.InsertChild(high);
    EXPECT_EQ(ChildrenOf(column), (std::vector<cPObjPoint *>{high, low}));

    cArrivalGroup arrival;
    cPObjPoint *a = NewPoint(30, 0), *b = NewPoint(10, 0), *c = NewPoint(20, 0);
    for (cPObjPoint *p : {a, b, c}) arrival.InsertChild(p);
    EXPECT_EQ(ChildrenOf(arrival), (std::vector<cPObjPoint *>{a, b, c}));
}

// A child put back with the place it stood at as a hint lands where the
// scan from the start puts it, from any hint, among children at its point
// too.
TEST_F(GroupTest, AHintedInsertionFindsThePlaceTheScanFinds) {
    const std::vector<int32_t> xs{0, 10, 10, 10, 20, 30, 30, 40};
    for (int32_t x : {-5, 0, 10, 15, 30, 40, 45}) {
        for (int32_t hint = 0; hint <= int32_t(xs.size()); ++hint) {
            SCOPED_TRACE(testing::Message() << "x " << x << " hint " << hint);
            cPObjGroup scanned, hinted;
            for (int32_t at : xs) {
                scanned.InsertChild(NewPoint(at, 0));
                hinted.InsertChild(NewPoint(at, 0));
            }
            cPObjPoint *one = NewPoint(x, 0), *other = NewPoint(x, 0);
            scanned.InsertChild(one);
            hinted.SetInsertHint(hint);
            hinted.InsertChild(other);
            EXPECT_EQ(hinted.FindChildIndex(other), scanned.FindChildIndex(one));
        }
    }
}

// Sorted insertion puts a child after those at its point; PlaceBeforeAlike
// moves it back among them, and nowhere the order would break.
TEST_F(GroupTest, PlaceBeforeAlikeMovesAChildOnlyAmongThoseAtItsPoint) {
    enum eSetUp { kSorted, kMiddleMovedAway, kFirstHeldTwice };
    struct sCase {
        const char *name;
        eSetUp setUp;
        int child, next;  // indexes into p1, p2, p3, q; -1 null, 4 a point not held
        bool moved;
        std::vector<int> order;
    };
    const sCase cases[] = {
        {"last before first", kSorted, 2, 0, true, {2, 0, 1, 3}},
        {"last before middle", kSorted, 2, 1, true, {0, 2, 1, 3}},
        {"next stands after it", kSorted, 0, 2, false, {0, 1, 2, 3}},
        {"next lies elsewhere", kSorted, 3, 0, false, {0, 1, 2, 3}},
        {"next is the child", kSorted, 1, 1, false, {0, 1, 2, 3}},
        {"no next", kSorted, 1, -1, false, {0, 1, 2, 3}},
        {"next not held", kSorted, 2, 4, false, {0, 1, 2, 3}},
        {"one between lies elsewhere", kMiddleMovedAway, 2, 0, false, {0, 1, 2, 3}},
        {"a child held twice", kFirstHeldTwice, 2, 1, false, {0, 1, 2, 0, 3}},
    };
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.name);
        cPObjGroup group;
        cPObjPoint *points[] = {NewPoint(10, 0), NewPoint(10, 0), NewPoint(10, 0), NewPoint(20, 0)};
        for (cPObjPoint *p : points) group.InsertChild(p);
        if (c.setUp == kMiddleMovedAway) points[1]->SetPosition(15, 0);
        if (c.setUp == kFirstHeldTwice) group.AddChild(points[0]);
        std::unique_ptr<cPObjPoint> stranger(NewPoint(10, 0));
        auto pick = [&](int i) { return i < 0 ? nullptr : i == 4 ? stranger.get() : points[i]; };
        EXPECT_EQ(group.PlaceBeforeAlike(pick(c.child), pick(c.next)), c.moved);
        std::vector<cPObjPoint *> expected;
        for (int i : c.order) expected.push_back(points[i]);
        EXPECT_EQ(ChildrenOf(group), expected);
        if (c.setUp == kFirstHeldTwice) group.RemoveChild(points[0]);
    }
}

// A point that notes the order each comparison was asked in, and the edit
// mode and flags of the session while it was asked.
class cOrderProbe : public cPObjPoint {
public:
    bool SortsBefore(const cPObjBase &other, int32_t order) const override {
        asked.push_back(order);
        seen.push_back({EditSession().editMode, EditSession().editFlags});
        return cPObjPoint::SortsBefore(other, order);
    }
    static std::vector<int32_t> asked;
    static std::vector<std::pair<uint32_t, uint32_t>> seen;
};
std::vector<int32_t> cOrderProbe::asked;
std::vector<std::pair<uint32_t, uint32_t>> cOrderProbe::seen;

// A group of a given child order whose loads a test may begin and end.
class cOrderedGroup : public cPObjGroup {
public:
    explicit cOrderedGroup(int32_t order) : order(order) {}
    int32_t GetChildOrder() const override { return order; }
    using cPObjGroup::BeginChildLoad;
    using cPObjGroup::EndChildLoad;

private:
    int32_t order;
};

// Every search of a group compares in the group's own order, handed to the
// comparison; the session reads the same before, during and after.
TEST_F(GroupTest, EveryGroupSearchHandsItsOwnOrderToTheComparisonAndLeavesTheSession) {
    struct sCall {
        const char *name;
        std::function<void(cOrderedGroup &, cPObjPoint *first, cPObjPoint *probe)> run;
    };
    const sCall calls[] = {
        {"insert", [](cOrderedGroup &g, cPObjPoint *, cPObjPoint *p) { g.InsertChild(p); }},
        {"insert while loading",
         [](cOrderedGroup &g, cPObjPoint *, cPObjPoint *p) {
             g.BeginChildLoad();
             g.InsertChild(p);
             g.EndChildLoad();
         }},
        {"place before alike",
         [](cOrderedGroup &g, cPObjPoint *first, cPObjPoint *p) {
             g.InsertChild(p);
             cOrderProbe::asked.clear();
             cOrderProbe::seen.clear();
             g.PlaceBeforeAlike(p, first);
         }},
        {"put in order",
         [](cOrderedGroup &g, cPObjPoint *, cPObjPoint *p) {
             g.InsertChild(p);
             p->SetPosition(-50, -50);
             cOrderProbe::asked.clear();
             cOrderProbe::seen.clear();
             g.PutListsInOrder();
         }},
    };
    // 1 by x, 0 by y (staffs, chords), 2 in the order they come (blocks).
    for (const int32_t order : {1, 0, 2})
        for (const sCall &call : calls) {
            SCOPED_TRACE(testing::Message() << "order " << order << ", " << call.name);
            auto group = std::make_unique<cOrderedGroup>(order);
            cPObjPoint *first = NewPoint(10, 10);
            group->InsertChild(first);
            group->InsertChild(NewPoint(30, 5));
            auto *probe = new cOrderProbe;
            probe->SetPosition(10, 10);
            cOrderProbe::asked.clear();
            cOrderProbe::seen.clear();
            EditSession().editMode = kEditMove;
            EditSession().editFlags = kEditMoveAll;
            call.run(*group, first, probe);
            EXPECT_FALSE(cOrderProbe::asked.empty());
            for (int32_t asked : cOrderProbe::asked) EXPECT_EQ(asked, order);
            for (const auto &during : cOrderProbe::seen)
                EXPECT_EQ(during, std::make_pair(uint32_t(kEditMove), uint32_t(kEditMoveAll)));
            EXPECT_EQ(EditSession().editMode, uint32_t(kEditMove));
            EXPECT_EQ(EditSession().editFlags, uint32_t(kEditMoveAll));
        }
}

// A list is put in order wherever it stands: a group held by owners that
// keep no list of their own (a chord a beam's link holds) is read from a file
// in order as any other, and so put in order with the lists around it; the
// order it had comes back with the others.
TEST_F(GroupTest, PuttingListsInOrderReachesAGroupThroughItsHolders) {
    struct sHolders {
        const char *name;
        std::function<cPObjPoint *(cPObjPoint *inner)> wrap;
    };
    const auto single = [](cPObjPoint *held) {
        auto *owner = new SingleOwnerObject;
        EXPECT_TRUE(owner->InsertChild(held));
        return static_cast<cPObjPoint *>(owner);
    };
    const sHolders holders[] = {
        {"none", [](cPObjPoint *inner) { return inner; }},
        {"a single owner", single},
        {"a single owner in a single owner", [single](cPObjPoint *inner) { return single(single(inner)); }},
        {"a pair's second field",
         [](cPObjPoint *inner) {
             auto *pair = new PointPairObject;
             EXPECT_TRUE(pair->InsertChild(NewPoint(0, 0)));
             EXPECT_TRUE(pair->InsertChild(inner));
             return static_cast<cPObjPoint *>(pair);
         }},
    };
    for (const sHolders &held : holders) {
        SCOPED_TRACE(held.name);
        cOrderedGroup outer(1);
        auto *inner = new cOrderedGroup(0);
        cPObjPoint *high = NewPoint(10, 10), *low = NewPoint(10, 20);
        inner->InsertChild(high);
        inner->InsertChild(low);
        ASSERT_TRUE(outer.InsertChild(held.wrap(inner)));
        // Moved without its owner knowing, as a tie's arc turns.
        low->SetPosition(10, 0);
        std::vector<cPObjGroup::sListOrder> was;
        outer.PutListsInOrder(&was);
        EXPECT_EQ(ChildrenOf(*inner), (std::vector<cPObjPoint *>{low, high}));
        ASSERT_EQ(was.size(), 1u);
        EXPECT_EQ(was[0].group, inner);
        cPObjGroup::GiveBackListOrders(was);
        EXPECT_EQ(ChildrenOf(*inner), (std::vector<cPObjPoint *>{high, low}));
    }
}

TEST_F(GroupTest, RemovingAChildHeldTwiceRemovesTheLaterEntry) {
    cArrivalGroup group;
    cPObjPoint *a = NewPoint(10, 0), *b = NewPoint(20, 0);
    group.AddChild(a);
    group.AddChild(b);
    group.AddChild(a);
    EXPECT_EQ(group.CountMember(a, 0), 2);
    EXPECT_FALSE(group.HasUniqueChildren());
    gDocumentFlags = 0;
    EXPECT_EQ(group.RemoveChild(a), a);
    EXPECT_EQ(ChildrenOf(group), (std::vector<cPObjPoint *>{a, b}));
    EXPECT_EQ(gDocumentFlags & 0x4, 0x4u);
    EXPECT_TRUE(group.HasUniqueChildren());
    // Held twice again and cleared: each child is deleted once.
    group.AddChild(a);
    const uint32_t live = gLiveSymbolCount;
    group.Clear(0);
    EXPECT_EQ(gLiveSymbolCount, live - 2);
}

// A group whose list a step rebuilds in one go.
class cRebuiltGroup : public cArrivalGroup {
public:
    using cPObjGroup::ExpectChildren;
    using cPObjGroup::ReplaceFirstChildren;
};

// What the group answers of each child against a plain list: how often it
// is held, where it first stands, whether it is held at all, whether any
// child is held twice.
void ExpectCountsOf(cPObjGroup &group, const std::vector<cPObjPoint *> &model, cPObjPoint *outsider) {
    ASSERT_EQ(ChildrenOf(group), model);
    bool twice = false;
    for (size_t i = 0; i < model.size(); ++i) {
        const auto first = std::find(model.begin(), model.end(), model[i]);
        const auto count = std::count(model.begin(), model.end(), model[i]);
        twice = twice || count > 1;
        EXPECT_EQ(group.CountMember(model[i], 0), uint16_t(count)) << "entry " << i;
        EXPECT_EQ(group.FindChildIndex(model[i]), int32_t(first - model.begin())) << "entry " << i;
        EXPECT_TRUE(group.HoldsChild(model[i])) << "entry " << i;
    }
    EXPECT_EQ(group.HasUniqueChildren(), !twice);
    EXPECT_EQ(group.CountMember(outsider, 0), 0);
    EXPECT_EQ(group.FindChildIndex(outsider), -1);
    EXPECT_FALSE(group.HoldsChild(outsider));
}

// A short list is counted by going through it, a longer one keeps a table
// of counts: every length on both sides of the change, children held once
// and twice, grown one by one, rebuilt in one go and emptied again, answers
// as a plain list would.
TEST_F(GroupTest, CountsHoldAtEveryLengthAChildHeldTwiceIncluded) {
    // The table is built past 32 entries, or at once for a list told that
    // many children are coming (a load, from the count its file states),
    // however few come.
    for (const uint16_t told : {uint16_t(0), uint16_t(100)}) {
        for (size_t length = 1; length <= 40; ++length) {
            SCOPED_TRACE(testing::Message() << "length " << length << ", told of " << told);
            cRebuiltGroup group;
            group.ExpectChildren(told);
            std::vector<cPObjPoint *> model, made;
            cPObjPoint *outsider = NewPoint(-10, 0);
            // Every third entry holds a child held before.
            for (size_t i = 0; i < length; ++i) {
                cPObjPoint *child = i % 3 == 2 ? model[i / 2] : NewPoint(int32_t(i) * 10, 0);
                if (i % 3 != 2) made.push_back(child);
                group.AddChild(child);
                model.push_back(child);
                ExpectCountsOf(group, model, outsider);
            }
            // The first half rebuilt in one go: the held-twice children once
            // more, then the list as long as before.
            {
                const size_t half = length / 2;
                std::vector<cPObjPoint *> next(model.begin(), model.begin() + std::ptrdiff_t(half));
                if (!model.empty()) next.push_back(model.front());
                std::vector<cPObjPoint *> expected = next;
                expected.insert(expected.end(), model.begin() + std::ptrdiff_t(half), model.end());
                group.ReplaceFirstChildren(half, next);
                model = expected;
                ExpectCountsOf(group, model, outsider);
            }
            // Taken out one entry at a time, from the middle: the later entry
            // of a child held twice goes first.
            while (!model.empty()) {
                cPObjPoint *gone = model[model.size() / 2];
                EXPECT_EQ(group.RemoveChild(gone), gone);
                model.erase(std::find(model.rbegin(), model.rend(), gone).base() - 1);
                ExpectCountsOf(group, model, outsider);
            }
            for (cPObjPoint *child : made) {
                child->SetOwner(nullptr);
                delete child;
            }
            delete outsider;
        }
    }
}

// A long run of changes at places near one another and far apart (the
// way a command works through a staff, and the way a later edit jumps
// back) leaves the list, the indexes and the counts just as a plain
// ordered list would have them.
TEST_F(GroupTest, ChangesHereAndThereKeepTheListInOrder) {
    cPObjGroup group;
    std::vector<cPObjPoint *> model;
    // The place a sorted insertion takes: after every child at its point.
    auto modelInsert = [&](cPObjPoint *p) {
        size_t i = 0;
        while (i < model.size() && !(p->GetX() < model[i]->GetX() ||
                                     (p->GetX() == model[i]->GetX() && p->GetY() < model[i]->GetY())))
            ++i;
        model.insert(model.begin() + std::ptrdiff_t(i), p);
    };
    auto expectSame = [&](int step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        ASSERT_EQ(group.GetChildCount(), model.size());
        EXPECT_EQ(ChildrenOf(group), model);
        EXPECT_EQ(group.GetChild(uint16_t(model.size())), nullptr);
        // Looked up in an order unlike the last walk's.
        for (size_t i = model.size(); i-- > 0;) {
            EXPECT_EQ(group.FindChildIndex(model[i]), int32_t(i));
            EXPECT_EQ(group.CountMember(model[i], 0), 1);
        }
    };
    uint32_t seed = 12345;
    auto next = [&](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    for (int i = 0; i < 40; ++i) {
        cPObjPoint *p = NewPoint(int32_t(next(20)) * 10, int32_t(next(3)));
        ASSERT_TRUE(group.InsertChild(p));
        modelInsert(p);
    }
    expectSame(-1);
    for (int step = 0; step < 300; ++step) {
        const uint32_t kind = next(4);
        if (kind == 0 && !model.empty()) {
            // Taken out and deleted.
            const size_t at = next(uint32_t(model.size()));
            cPObjPoint *gone = model[at];
            EXPECT_EQ(group.RemoveChild(gone), gone);
            gone->SetOwner(nullptr);
            model.erase(model.begin() + std::ptrdiff_t(at));
            delete gone;
            EXPECT_EQ(group.FindChildIndex(gone), -1);
        } else if (kind == 1 && !model.empty()) {
            // Taken out and another put in its place, with the place as
            // the hint: the step of a note that goes into a group.
            const size_t at = next(uint32_t(model.size()));
            cPObjPoint *old = model[at];
            cPObjPoint *link = NewPoint(old->GetX(), old->GetY());
            group.RemoveChild(old);
            old->SetOwner(nullptr);
            model.erase(model.begin() + std::ptrdiff_t(at));
            delete old;
            group.SetInsertHint(int32_t(at));
            ASSERT_TRUE(group.InsertChild(link));
            modelInsert(link);
        } else {
            // A new child somewhere, with or without a hint.
            cPObjPoint *p = NewPoint(int32_t(next(20)) * 10, int32_t(next(3)));
            if (kind == 3) group.SetInsertHint(int32_t(next(uint32_t(model.size()) + 1)));
            ASSERT_TRUE(group.InsertChild(p));
            modelInsert(p);
        }
        expectSame(step);
    }
    // A walk that moves a child back among those at its point and a clear
    // both see the whole list.
    for (size_t i = 1; i < model.size(); ++i) {
        if (model[i]->GetX() != model[i - 1]->GetX() || model[i]->GetY() != model[i - 1]->GetY()) continue;
        ASSERT_TRUE(group.PlaceBeforeAlike(model[i], model[i - 1]));
        std::swap(model[i], model[i - 1]);
        expectSame(1000);
        break;
    }
    const uint32_t live = gLiveSymbolCount;
    group.Clear(0);
    EXPECT_EQ(gLiveSymbolCount, live - uint32_t(model.size()));
    EXPECT_EQ(group.GetChildCount(), 0);
}

TEST_F(GroupTest, APairRefillsItsFirstField) {
    PointPairObject pair;
    cPObjPoint *a = NewPoint(1, 0), *b = NewPoint(2, 0), *c = NewPoint(3, 0);
    EXPECT_TRUE(pair.InsertChild(a));
    EXPECT_TRUE(pair.InsertChild(b));
    EXPECT_FALSE(pair.InsertChild(c));
    EXPECT_EQ(pair.GetChildCount(), 2);
    pair.RemoveChild(a);
    EXPECT_EQ(pair.GetChildCount(), 1);
    EXPECT_EQ(pair.GetChild(0), nullptr);
    EXPECT_EQ(pair.GetChild(1), b);
    // The walks pass over the empty first place.
    EXPECT_EQ(pair.GetChildSlots(), 2);
    EXPECT_EQ(pair.FirstChildOfKind(0, 0), b);
    EXPECT_EQ(pair.IndexOfChild(b, 0, 0), 0);
    {
        RaisedErrors errors;
        EXPECT_EQ(b->NextSibling(nullptr, 0, 0, 0), b);
        EXPECT_EQ(errors.Count(), 0);
    }
    EXPECT_TRUE(pair.InsertChild(c));
    EXPECT_EQ(pair.GetFirst(), c);
    EXPECT_EQ(pair.GetSecond(), b);
    delete a;
}

TEST_F(GroupTest, ASingleOwnerHoldsOneObject) {
    SingleOwnerObject single;
    cPObjPoint *a = NewPoint(1, 0), *b = NewPoint(2, 0);
    EXPECT_TRUE(single.InsertChild(a));
    EXPECT_FALSE(single.InsertChild(b));
    EXPECT_EQ(single.GetChildCount(), 1);
    EXPECT_EQ(single.GetChild(1), nullptr);
    EXPECT_EQ(single.GetHitTestFlags(), 2u);
    // Replacing: only the attached object is replaced.
    cPObjPoint *stranger = NewPoint(9, 9);
    EXPECT_EQ(single.ReplaceChild(stranger, b, 0), a);
    const uint32_t live = gLiveSymbolCount;
    EXPECT_EQ(single.ReplaceChild(a, b, 0), b);
    EXPECT_EQ(single.GetAttached(), b);
    EXPECT_EQ(gLiveSymbolCount, live - 1);
    // Refused: the old object comes back.
    class cRefused : public cPObjPoint {
    public:
        bool OnInsert() override { return false; }
    };
    // In every mode; the refused one stays the caller's.
    for (int32_t mode : {0, 2, 4}) {
        auto refused = std::make_unique<cRefused>();
        EXPECT_EQ(single.ReplaceChild(b, refused.get(), mode), b) << mode;
        EXPECT_EQ(single.GetAttached(), b) << mode;
        EXPECT_EQ(b->FindOwner(0, 0), &single) << mode;
    }
    delete stranger;
}

TEST_F(GroupTest, ClearForgetsOrDeletesByMode) {
    cPObjGroup group;
    cPObjPoint *a = NewPoint(1, 0);
    auto *inner = new cPObjGroup;
    inner->SetPosition(2, 0);
    group.InsertChild(a);
    group.InsertChild(inner);
    inner->InsertChild(NewPoint(3, 0));
    inner->InsertChild(NewPoint(4, 0));
    uint32_t live = gLiveSymbolCount;
    group.Clear(2);
    EXPECT_EQ(group.GetChildCount(), 0);
    EXPECT_EQ(gLiveSymbolCount, live);  // forgotten, alive
    EXPECT_FALSE(group.HoldsChild(a));
    group.InsertChild(a);
    group.InsertChild(inner);
    group.Clear(0);
    EXPECT_EQ(group.GetChildCount(), 0);
    EXPECT_EQ(gLiveSymbolCount, live - 4);  // the nested owner's children too

    SingleOwnerObject single;
    single.InsertChild(NewPoint(0, 0));
    PointPairObject pair;
    pair.InsertChild(NewPoint(0, 0));
    pair.InsertChild(NewPoint(1, 0));
    live = gLiveSymbolCount;
    single.Clear(0);
    pair.Clear(0);
    EXPECT_EQ(gLiveSymbolCount, live - 3);
    EXPECT_EQ(pair.GetChildCount(), 0);
}

TEST_F(GroupTest, DeletingAnOwnerDeletesWhatItHolds) {
    const uint32_t live = gLiveSymbolCount;
    auto *group = new cPObjGroup;
    auto *pair = new PointPairObject;
    auto *single = new SingleOwnerObject;
    group->InsertChild(pair);
    pair->InsertChild(single);
    single->InsertChild(NewPoint(0, 0));
    group->InsertChild(NewPoint(5, 0));
    delete group;
    EXPECT_EQ(gLiveSymbolCount, live);
}

TEST_F(GroupTest, AUnitSingleOwnerTakesItsObjectsPlaceOrGoes) {
    cPObjGroup staff;
    cPObjPoint *note = NewPoint(10, 10);
    auto *accent = new SingleOwnerObject;
    accent->SetUnitFlag(1);
    accent->AddChild(note);
    staff.InsertChild(note);  // the note stands in the staff
    EXPECT_EQ(accent->AttachTo(&staff), 0);
    EXPECT_EQ(ChildrenOf(staff), std::vector<cPObjPoint *>{accent});
    EXPECT_EQ(note->FindOwner(0, 0), accent);
    // The removal target of its object is the unit.
    EXPECT_EQ(accent->GetRemovalTarget(note), accent);

    // A unit whose object the target does not hold deletes itself.
    const uint32_t live = gLiveSymbolCount;
    auto *lost = new SingleOwnerObject;
    lost->SetUnitFlag(1);
    lost->AddChild(note);
    cPObjGroup other;
    lost->AttachTo(&other);
    EXPECT_EQ(gLiveSymbolCount, live);
    EXPECT_EQ(note->FindOwner(0, 0), accent);
}

TEST_F(GroupTest, AUnitGroupTakesTheMembersTheTargetHolds) {
    cPObjGroup staff;
    cPObjPoint *a = NewPoint(10, 0), *b = NewPoint(20, 0), *c = NewPoint(30, 0);
    for (cPObjPoint *p : {a, b, c}) staff.InsertChild(p);
    auto *chord = new cPObjGroup;
    chord->SetUnitFlag(1);
    chord->SetPosition(10, 0);
    cPObjPoint *elsewhere = NewPoint(15, 0);
    for (cPObjPoint *p : {a, c, elsewhere}) chord->AddChild(p);
    chord->AttachTo(&staff);
    EXPECT_EQ(ChildrenOf(staff), (std::vector<cPObjPoint *>{chord, b}));
    EXPECT_EQ(ChildrenOf(*chord), (std::vector<cPObjPoint *>{a, c}));
    EXPECT_EQ(a->FindOwner(0, 0), chord);
    delete elsewhere;

    // Nothing held: it goes.
    const uint32_t live = gLiveSymbolCount;
    auto *empty = new cPObjGroup;
    empty->SetUnitFlag(1);
    empty->AddChild(a);
    cPObjGroup other;
    empty->AttachTo(&other);
    EXPECT_EQ(a->FindOwner(0, 0), chord);
    EXPECT_EQ(gLiveSymbolCount, live);
}

TEST_F(GroupTest, AGroupEndsACondenseFromItsBounds) {
    cPObjGroup group;
    group.SetPosition(0, 0);
    auto *s = new ScaledObject;
    s->SetPosition(40, 30);
    s->SetSize(10, 5);
    group.InsertChild(s);
    cPObjBase::sCmdCondense record;
    record.gapX = 3;
    record.gapY = kFailed;
    record.maxBottom = 7;
    void *state = nullptr;
    EXPECT_EQ(group.AfterChildCommand(kCmdCondense, nullptr, &record, nullptr, s, &state), 0);
    EXPECT_EQ(record.maxRight, 49 + 3);
    EXPECT_EQ(record.maxBottom, 7);
    cPObjBase::sCmdExpAsc exp;
    exp.depth = 2;
    group.AfterChildCommand(kCmdExportText, nullptr, &exp, nullptr, s, &state);
    EXPECT_EQ(exp.depth, 1);
}

TEST_F(GroupTest, SiblingStepsOverMembers) {
    cPObjGroup group;
    std::vector<cPObjPoint *> points;
    for (int32_t i = 0; i < 6; ++i) {
        cPObjPoint *p = i % 2 ? static_cast<cPObjPoint *>(new CharObject) : new cPObjPoint;
        p->SetPosition(i * 10, 0);
        group.InsertChild(p);
        points.push_back(p);
    }
    std::vector<cPObjPoint *> chars;
    for (cPObjPoint *c = points[1]; c; c = c->NextOfSameKind(0)) chars.push_back(c);
    EXPECT_EQ(chars, (std::vector<cPObjPoint *>{points[1], points[3], points[5]}));
    EXPECT_EQ(points[5]->GetOrdinalOfKind(3, 0), 2);
    EXPECT_EQ(points[4]->GetOrdinalOfKind(1, 0), 2);
    EXPECT_EQ(points[4]->GetOrdinalOfKind(3, 0), 0xFFFF);
    EXPECT_EQ(points[4]->PrevOfSameKind(0), points[2]);
    EXPECT_EQ(points[0]->GetIndexInOwner(points[3]), 3);
    // A child held twice takes the long way, with the same answers.
    group.AddChild(points[3]);
    EXPECT_EQ(points[2]->NextSibling(points[2], 0, 0, 0), points[3]);
    EXPECT_EQ(points[3]->GetOrdinalOfKind(0, 0), 3);
    group.RemoveChild(points[3]);
}

}  // namespace
