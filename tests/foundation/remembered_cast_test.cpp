#include "foundation/remembered_cast.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// A chain of classes with a second base beside it, so that the part asked
// for stands at another address than the object for some classes and at
// the same address for others.
struct sRoot {
    virtual ~sRoot() = default;
    int root = 1;
};
struct sBeside {
    virtual ~sBeside() = default;
    int beside = 2;
};
struct sPlain : sRoot {};
struct sMixed : sRoot, sBeside {
    int mixed = 3;
};
struct sMixedFirst : sBeside, sRoot {};
struct sMixedLater : sMixed {};

// Many more classes than the answers are kept for, every other one with
// the second base, so that classes share a slot and push each other out.
template <int tN>
struct sMany : std::conditional_t<tN % 2 == 0, sMixed, sPlain> {};

template <int... tN>
void AddMany(std::vector<std::unique_ptr<sRoot>> &objects, std::integer_sequence<int, tN...>) {
    (objects.push_back(std::make_unique<sMany<tN>>()), ...);
}

std::vector<std::unique_ptr<sRoot>> EveryKind() {
    std::vector<std::unique_ptr<sRoot>> objects;
    objects.push_back(std::make_unique<sRoot>());
    objects.push_back(std::make_unique<sPlain>());
    objects.push_back(std::make_unique<sMixed>());
    objects.push_back(std::make_unique<sMixedFirst>());
    objects.push_back(std::make_unique<sMixedLater>());
    AddMany(objects, std::make_integer_sequence<int, 40>());
    return objects;
}

// Every kind asked for each part, across to the second base, down the
// chain and from a const object, in two orders and twice over: each answer
// is the cast's, the same address, and reads the object's own fields.
TEST(RememberedCast, AnswersAsTheCastDoesForEveryClassAskedInAnyOrder) {
    const std::vector<std::unique_ptr<sRoot>> objects = EveryKind();
    std::vector<size_t> order;
    for (size_t i = 0; i < objects.size(); ++i) order.push_back(i);
    for (size_t i = objects.size(); i-- > 0;) order.push_back(i);
    for (size_t i = 0; i < objects.size(); ++i) order.push_back((i * 7) % objects.size());
    int besides = 0, mixed = 0, moved = 0;
    for (size_t i : order) {
        SCOPED_TRACE(i);
        sRoot *object = objects[i].get();
        sBeside *beside = RememberedCast<sBeside>(object);
        ASSERT_EQ(beside, dynamic_cast<sBeside *>(object));
        if (beside) {
            EXPECT_EQ(beside->beside, 2);
            ++besides;
            moved += static_cast<void *>(beside) != static_cast<void *>(object) ? 1 : 0;
        }
        sMixed *asMixed = RememberedCast<sMixed>(object);
        ASSERT_EQ(asMixed, dynamic_cast<sMixed *>(object));
        if (asMixed) {
            EXPECT_EQ(asMixed->mixed, 3);
            ++mixed;
        }
        const sRoot *constant = object;
        EXPECT_EQ(RememberedCast<const sBeside>(constant), dynamic_cast<const sBeside *>(constant));
        EXPECT_EQ(RememberedCast<const sMixedLater>(constant), dynamic_cast<const sMixedLater *>(constant));
        if (beside) {
            EXPECT_EQ(RememberedCast<sRoot>(beside), object);
            EXPECT_EQ(RememberedCast<sRoot>(beside)->root, 1);
        }
    }
    EXPECT_GT(besides, 20);
    EXPECT_GT(mixed, 20);
    EXPECT_GT(moved, 20);
    EXPECT_EQ(RememberedCast<sBeside>(static_cast<sRoot *>(nullptr)), nullptr);
}

}  // namespace
