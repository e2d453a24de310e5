/*
 * Checks who owns the elements of a pointer vector: which calls delete, which only take out, and
 * which hand an element back to the caller. CountedElement counts constructions and destructions
 * in static counters that the fixture clears before each test, so a leak or a second delete shows
 * up as a wrong number. Its Command logs ids and can run a callback that changes the vector in the
 * middle of a walk. Named and OwnText adapt the templates, one by a traits specialization and one
 * by overriding Set.
 */
#include "foundation/vector_ptr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An element that counts its constructions and destructions, sorts by id and
// answers commands from a script.
struct CountedElement {
    static int made;
    static int destroyed;
    static std::vector<int> called;

    explicit CountedElement(int id, tStatus answer = 0) : id(id), answer(answer) { ++made; }
    virtual ~CountedElement() { ++destroyed; }

    bool operator==(const CountedElement &other) const { return id == other.id; }
    bool operator<(const CountedElement &other) const { return id < other.id; }

    // Fields are written before the callback and nothing of the element is read after it, because
    // DeleteSelf destroys the element while this call is still running.
    tStatus Command(int32_t a, int32_t b) {
        called.push_back(id);
        lastA = a;
        lastB = b;
        tStatus result = answer;  // the command may delete this element
        if (onCommand) onCommand(*this);
        return result;
    }
    CountedElement *FindByKey(int key) { return key == id ? this : nullptr; }

    int id;
    tStatus answer;
    int32_t lastA = 0, lastB = 0;
    void (*onCommand)(CountedElement &) = nullptr;
};
int CountedElement::made = 0;
int CountedElement::destroyed = 0;
std::vector<int> CountedElement::called;

// Elements deleted through the base: the deleting destructor is virtual.
struct DerivedCounted : CountedElement {
    static int derivedDestroyed;
    using CountedElement::CountedElement;
    // The base destructor runs as well, so a derived element adds to both counters.
    ~DerivedCounted() override { ++derivedDestroyed; }
};
int DerivedCounted::derivedDestroyed = 0;

class VectorPtr : public testing::Test {
protected:
    void SetUp() override {
        CountedElement::made = CountedElement::destroyed = DerivedCounted::derivedDestroyed = 0;
        CountedElement::called.clear();
    }
    int Alive() const { return CountedElement::made - CountedElement::destroyed; }
};

std::vector<int> Ids(const lcVectorPtr<CountedElement> &v) {
    std::vector<int> ids;
    // A null entry reads as -1, which keeps its position visible in the expected lists.
    for (const CountedElement *e : v) ids.push_back(e ? e->id : -1);
    return ids;
}

// A named element with its own test names, found by name as well as by
// another element: the traits adapt both.
struct Named {
    std::u16string name;
    bool IsSameName(const std::u16string &key) const { return key == name; }
    // True when the key is less than the name, so it is the key that sorts before this element.
    bool SortsBefore(const std::u16string &key) const { return key < name; }
};

}  // namespace

// Key first, element second: IsBefore answers whether the key belongs before the element. The
// specialization has to be declared before lcVectorPtr<Named> is first used, as C++ requires.
template <>
struct lcVectorPtrTraits<Named> : lcVectorPtrTraitsBase<Named> {
    static bool IsEqual(const std::u16string &key, const Named &e) { return e.IsSameName(key); }
    static bool IsBefore(const std::u16string &key, const Named &e) { return e.SortsBefore(key); }
    static bool IsEqual(const Named &key, const Named &e) { return e.IsSameName(key.name); }
    static bool IsBefore(const Named &key, const Named &e) { return e.SortsBefore(key.name); }
};

TEST_F(VectorPtr, DestructionDeletesEveryElementButNullsAndTheDefault) {
    {
        lcVectorPtr<CountedElement> v;
        v.push_back(new CountedElement(1));
        v.push_back(nullptr);
        v.push_back(new DerivedCounted(2));
        // Position 5 lies past the size of 3, so positions 3 and 4 are filled with the null
        // default.
        v.SetAt(new CountedElement(3), 5);
        EXPECT_EQ(Ids(v), (std::vector<int>{1, -1, 2, -1, -1, 3}));
    }
    EXPECT_EQ(CountedElement::made, 3);
    EXPECT_EQ(CountedElement::destroyed, 3);
    EXPECT_EQ(DerivedCounted::derivedDestroyed, 1);
}

TEST_F(VectorPtr, InsertSortedPlacesByTheElementsTests) {
    lcVectorPtr<CountedElement> v;
    EXPECT_EQ(v.InsertSorted(new CountedElement(3), false), 0);  // empty: appended
    EXPECT_EQ(v.InsertSorted(new CountedElement(1), false), 0);
    EXPECT_EQ(v.InsertSorted(new CountedElement(5), false), 2);
    EXPECT_EQ(v.InsertSorted(new CountedElement(4), false), 2);
    EXPECT_EQ(v.InsertSorted(new CountedElement(9), true), 4);   // past the end: appended
    EXPECT_EQ(Ids(v), (std::vector<int>{1, 3, 4, 5, 9}));
    EXPECT_EQ(Alive(), 5);
}

TEST_F(VectorPtr, InsertSortedWithReplaceDeletesTheEqualElement) {
    lcVectorPtr<CountedElement> v;
    for (int id : {1, 3, 5}) v.InsertSorted(new CountedElement(id), false);
    CountedElement *old3 = v[1];
    auto *new3 = new CountedElement(3);
    EXPECT_EQ(v.InsertSorted(new3, true), 1);
    EXPECT_EQ(v[1], new3);
    EXPECT_EQ(Ids(v), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(CountedElement::destroyed, 1);
    EXPECT_EQ(v.Find(old3), nullptr);
    // The very pointer inserted again replaces itself and is not deleted.
    EXPECT_EQ(v.InsertSorted(new3, true), 1);
    EXPECT_EQ(CountedElement::destroyed, 1);
    EXPECT_EQ(v[1]->id, 3);
}

TEST_F(VectorPtr, InsertSortedWithoutReplacePutsTheNewOneFirst) {
    lcVectorPtr<CountedElement> v;
    for (int id : {1, 3, 5}) v.InsertSorted(new CountedElement(id), false);
    CountedElement *old3 = v[1];
    auto *new3 = new CountedElement(3);
    // The new element goes in before its equal: 1, new 3, old 3, 5, with nothing deleted. A search
    // for an equal element then meets the new one first.
    EXPECT_EQ(v.InsertSorted(new3, false), 1);
    EXPECT_EQ(v[1], new3);
    EXPECT_EQ(v[2], old3);
    EXPECT_EQ(CountedElement::destroyed, 0);
    EXPECT_EQ(v.FindSortedPos(old3), 1);
    EXPECT_EQ(v.FindEqual(old3), new3);  // the first equal one
}

TEST_F(VectorPtr, SetAtOpensPositionsAndNeverDeletes) {
    lcVectorPtr<CountedElement> v;
    auto *three = new CountedElement(3);
    // SetAt answers the size after the call, not the position.
    EXPECT_EQ(v.SetAt(three, 3), 4);
    EXPECT_EQ(Ids(v), (std::vector<int>{-1, -1, -1, 3}));
    EXPECT_EQ(v.GetDefault(), nullptr);

    auto *one = new CountedElement(1);
    v.SetAt(one, 1);
    auto *other = new CountedElement(7);
    EXPECT_EQ(v.SetAt(other, 1), 4);
    EXPECT_EQ(CountedElement::destroyed, 0);  // the old element at 1 is not deleted
    EXPECT_EQ(v[1], other);
    delete one;  // its owner is now the caller
    v.DeleteAll();
    EXPECT_EQ(Alive(), 0);
}

TEST_F(VectorPtr, RemovingTakesOutWithoutDeleting) {
    lcVectorPtr<CountedElement> v;
    auto *a = new CountedElement(1);
    auto *b = new CountedElement(2);
    v.push_back(a);
    v.push_back(b);
    v.push_back(a);  // the same pointer twice
    // Only the first of the two entries goes: 1, 2, 1 becomes 2, 1.
    EXPECT_EQ(v.Remove(a), a);
    EXPECT_EQ(Ids(v), (std::vector<int>{2, 1}));
    EXPECT_EQ(v.IndexOf(a), 1);
    EXPECT_EQ(v.Remove(nullptr), nullptr);
    CountedElement absent(9);
    EXPECT_EQ(v.Remove(&absent), nullptr);
    EXPECT_EQ(v.IndexOf(&absent), -1);
    EXPECT_EQ(v.IndexOf(nullptr), -1);
    EXPECT_EQ(v.Find(&absent), nullptr);
    EXPECT_EQ(v.Find(b), b);

    EXPECT_EQ(v.PopFront(), b);
    EXPECT_EQ(Ids(v), (std::vector<int>{1}));
    v.RemoveAll();
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(v.PopFront(), nullptr);
    EXPECT_EQ(CountedElement::destroyed, 0);
    delete a;
    delete b;
}

TEST_F(VectorPtr, DeleteTakesOutAndDeletesOnlyWhatItFound) {
    lcVectorPtr<CountedElement> v;
    auto *a = new CountedElement(1);
    v.push_back(a);
    v.push_back(new CountedElement(2));
    CountedElement outside(3);
    v.Delete(&outside);  // absent: nothing happens
    v.Delete(nullptr);
    EXPECT_EQ(CountedElement::destroyed, 0);
    v.Delete(a);
    EXPECT_EQ(CountedElement::destroyed, 1);
    EXPECT_EQ(Ids(v), (std::vector<int>{2}));
}

TEST_F(VectorPtr, DeleteAllSkipsNullEntries) {
    lcVectorPtr<CountedElement> v;
    v.push_back(nullptr);
    v.push_back(new CountedElement(1));
    v.push_back(nullptr);
    v.push_back(new CountedElement(2));
    EXPECT_EQ(v.DeleteAll(), 0);
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(CountedElement::destroyed, 2);
}

namespace {
// An element whose destructor deletes a sibling from the vector it is in.
struct Sibling {
    static int destroyed;
    lcVectorPtr<Sibling> *owner = nullptr;
    Sibling *victim = nullptr;
    // Runs while the vector is deleting this element, so Delete changes the list in the middle of
    // that work. Only a gets a victim in the test, which keeps the nesting one level deep.
    ~Sibling() {
        ++destroyed;
        if (owner && victim) owner->Delete(victim);
    }
};
int Sibling::destroyed = 0;
}  // namespace

TEST_F(VectorPtr, DeleteAllCopesWithDestructorsThatTakeOutSiblings) {
    // SetUp does not clear this counter.
    Sibling::destroyed = 0;
    {
        lcVectorPtr<Sibling> v;
        auto *a = new Sibling, *b = new Sibling, *c = new Sibling, *d = new Sibling;
        v.push_back(a);
        v.push_back(b);
        v.push_back(c);
        v.push_back(d);
        // a takes out c while being deleted; every other one still goes once.
        a->owner = &v;
        a->victim = c;
    }
    // Deleting c once more would give 5, and losing an element after the list shifts would give 3.
    EXPECT_EQ(Sibling::destroyed, 4);
}

TEST_F(VectorPtr, APointerStandingTwiceIsDeletedOnce) {
    {
        lcVectorPtr<CountedElement> v;
        auto *a = new CountedElement(1);
        v.push_back(a);
        v.push_back(new CountedElement(2));
        v.push_back(a);
    }
    EXPECT_EQ(CountedElement::made, 2);
    // Three entries but two objects: a second delete of a would make the count 3.
    EXPECT_EQ(CountedElement::destroyed, 2);
}

TEST_F(VectorPtr, FindEqualSkipsNullEntries) {
    lcVectorPtr<CountedElement> v;
    v.push_back(nullptr);
    v.push_back(new CountedElement(4));
    // A different object with the same id: FindEqual compares by value, where Find looks for the
    // pointer itself.
    CountedElement key(4), other(5);
    EXPECT_EQ(v.FindEqual(&key), v[1]);
    EXPECT_EQ(v.FindEqual(&other), nullptr);
    EXPECT_EQ(v.FindEqual(nullptr), nullptr);
}

TEST_F(VectorPtr, TraitsAdaptElementsWithTheirOwnTestNamesAndKeys) {
    lcVectorPtr<Named> v;
    for (const char16_t *n : {u"Rock", u"Jazz", u"Latin"}) v.InsertSorted(new Named{n}, true);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0]->name, u"Jazz");
    EXPECT_EQ(v[1]->name, u"Latin");
    EXPECT_EQ(v[2]->name, u"Rock");
    EXPECT_EQ(v.FindEqualKey(std::u16string(u"Latin")), v[1]);
    EXPECT_EQ(v.FindEqualKey(std::u16string(u"Pop")), nullptr);
    // No equal element is needed: the answer is the place where the key would go, after Latin and
    // before Rock.
    EXPECT_EQ(v.FindSortedPosKey(std::u16string(u"Pop")), 2);
    // Character codes: capitals sort first; the shorter first on a common prefix.
    EXPECT_EQ(v.FindSortedPosKey(std::u16string(u"La")), 1);
    EXPECT_EQ(v.FindSortedPosKey(std::u16string(u"jazz")), 3);
}

// The result never rises above 0 in these rows: 1 and 2 give 0, while -5, 7, -2 give -5.
TEST_F(VectorPtr, CommandAllAnswersTheLowestStatus) {
    const struct {
        std::vector<tStatus> answers;
        tStatus result;
    } cases[] = {
        {{0, -5, RC_FAIL}, RC_FAIL},
        {{RC_FAIL, -5, 0}, RC_FAIL},
        {{1, 2}, 0},
        {{}, 0},
        {{-5, 7, -2}, -5},
    };
    for (const auto &c : cases) {
        // SetUp runs once for the test, not for each row, so the log is cleared here.
        CountedElement::called.clear();
        lcVectorPtrCmd<CountedElement> v;
        int id = 0;
        for (tStatus answer : c.answers) v.push_back(new CountedElement(++id, answer));
        EXPECT_EQ(v.CommandAll(11, -12), c.result);
        EXPECT_EQ(CountedElement::called.size(), c.answers.size());  // nothing stops the walk
        for (CountedElement *e : v) {
            EXPECT_EQ(e->lastA, 11);
            EXPECT_EQ(e->lastB, -12);
        }
    }
}

namespace {
// onCommand is a plain function pointer and can't capture the vector, so a test sets this before
// the walk and clears it afterwards.
lcVectorPtrCmd<CountedElement> *gWalked = nullptr;
void DeleteSecond(CountedElement &) { gWalked->Delete((*gWalked)[1]); }
void AddOne(CountedElement &) { gWalked->push_back(new CountedElement(99)); }
void DeleteSelf(CountedElement &self) { gWalked->Delete(&self); }
}  // namespace

TEST_F(VectorPtr, CommandAllSkipsAnElementDeletedDuringTheWalk) {
    lcVectorPtrCmd<CountedElement> v;
    gWalked = &v;
    for (int id : {1, 2, 3}) v.push_back(new CountedElement(id));
    v[0]->onCommand = DeleteSecond;
    EXPECT_EQ(v.CommandAll(0, 0), 0);
    // 1 deletes 2 during its own command; 2 must not be called, and 3 must still be, although it
    // has moved from index 2 to 1.
    EXPECT_EQ(CountedElement::called, (std::vector<int>{1, 3}));
    EXPECT_EQ(CountedElement::destroyed, 1);
    EXPECT_EQ(Ids(v), (std::vector<int>{1, 3}));
    gWalked = nullptr;
}

TEST_F(VectorPtr, CommandAllDoesNotCallElementsAddedDuringTheWalk) {
    lcVectorPtrCmd<CountedElement> v;
    gWalked = &v;
    v.push_back(new CountedElement(1));
    v.push_back(new CountedElement(2));
    v[0]->onCommand = AddOne;
    v[1]->onCommand = DeleteSelf;
    v.CommandAll(0, 0);
    // 99 moves to index 1 once 2 has deleted itself, yet it stays uncalled because it joined
    // during the walk.
    EXPECT_EQ(CountedElement::called, (std::vector<int>{1, 2}));
    EXPECT_EQ(Ids(v), (std::vector<int>{1, 99}));
    gWalked = nullptr;
}

TEST_F(VectorPtr, FindByKeyAnswersTheFirstElementThatKnowsTheKey) {
    lcVectorPtrKey<CountedElement, int> v;
    EXPECT_EQ(v.FindByKey(1), nullptr);
    v.push_back(nullptr);
    v.push_back(new CountedElement(1));
    v.push_back(new CountedElement(2));
    v.push_back(new CountedElement(2));
    // Two elements answer to 2, at indexes 2 and 3, and the first wins; the null at index 0 is
    // passed over.
    EXPECT_EQ(v.FindByKey(2), v[2]);
    EXPECT_EQ(v.FindByKey(1), v[1]);
    EXPECT_EQ(v.FindByKey(7), nullptr);
}

namespace {
// A holder that keeps its own copy of a text, as the window-resource name does.
class OwnText : public mDataVal<const char16_t *> {
public:
    const char16_t *Set(const char16_t *v) override {
        const char16_t *previous = value;
        copy = v ? v : u"";
        // Set after copy, since it points into copy's buffer. Null stays null although copy is
        // then empty, so a null and an empty text remain distinct.
        value = v ? copy.c_str() : nullptr;
        return previous;
    }
    std::u16string copy;
};
}  // namespace

TEST(DataVal, SetAnswersThePreviousValueAndIsSetTellsNull) {
    mDataVal<const char16_t *> text;
    EXPECT_EQ(text.IsSet(), RC_FAIL);
    const char16_t *a = u"a";
    EXPECT_EQ(text.Set(a), nullptr);
    EXPECT_EQ(text.IsSet(), 0);
    EXPECT_EQ(text.Assign(nullptr), a);
    EXPECT_EQ(text.Get(), nullptr);

    mDataVal<int> number(5);
    EXPECT_EQ(number.IsSet(), 0);
    EXPECT_EQ(number.Set(0), 5);
    // For a number, zero plays the part of null: a stored 0 reads as not set.
    EXPECT_EQ(number.IsSet(), RC_FAIL);
}

TEST(DataVal, AssignGoesThroughTheOverride) {
    OwnText holder;
    std::u16string source = u"resource";
    holder.Assign(source.c_str());
    // Changing the source shows whether the holder kept a copy: a Set that stored only the pointer
    // would no longer give "resource".
    source = u"changed";
    EXPECT_EQ(std::u16string(holder.Get()), u"resource");
    EXPECT_NE(holder.Get(), source.c_str());
}
