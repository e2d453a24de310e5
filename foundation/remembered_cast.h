// A dynamic_cast whose answer is remembered for each class it was asked of.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

// The same answer as dynamic_cast<tTo *>(from) for a class with one base of
// the type `from` points to.  Whether an object is a tTo, and where its tTo
// part stands from the part `from` points to, depend on its class alone:
// each is worked out once per class and kept in a few slots by class, so
// that a walk over many symbols of a few classes pays the cast's search up
// the class chains (a name compared at each step) once for each class.
template <class tTo, class tFrom>
tTo *RememberedCast(tFrom *from) {
    static_assert(std::is_polymorphic_v<tFrom>, "the class is known only of a polymorphic object");
    if (!from) return nullptr;
    struct sAnswer {
        const std::type_info *type = nullptr;
        std::ptrdiff_t offset = 0;
        bool is = false;
    };
    constexpr std::size_t kSlots = 16;
    // One table for the program, as the symbols are one: they are walked on
    // one thread.  Per-thread storage would cost the 32-bit program a call
    // into the threads library, and its lock, at every cast.
    static sAnswer answers[kSlots];
    const std::type_info &type = typeid(*from);
    sAnswer &answer = answers[(reinterpret_cast<std::uintptr_t>(&type) >> 4) % kSlots];
    using tByte = std::conditional_t<std::is_const_v<tFrom>, const char, char>;
    tTo *to = nullptr;
    if (answer.type == &type) {
        if (answer.is) to = reinterpret_cast<tTo *>(reinterpret_cast<tByte *>(from) + answer.offset);
    } else {
        to = dynamic_cast<tTo *>(from);
        answer.type = &type;
        answer.is = to != nullptr;
        answer.offset = to ? reinterpret_cast<const char *>(to) - reinterpret_cast<const char *>(from) : 0;
    }
    assert(to == dynamic_cast<tTo *>(from));
    return to;
}
