// What the tuplet tests share: the treble staff of the staff fixture, a
// symbol put on one of its steps, and a tuplet built over symbols as the
// program builds one.
#pragma once

#include <vector>

#include "tests/staves/staff_fixture.h"

namespace test {

class TupletStaffTest : public TrebleStaffTest {
protected:
    // A symbol of the class at x on the F4 step, unless another is named.
    cPObjPoint *Put(int16_t id, int32_t px, int32_t step = 7) { return Note(id, px, step); }

    // A tuplet over the symbols as a program builds one: placed at the
    // first, each taken out of the staff into it.
    cTupletBeg *TupletOver(const std::vector<cPObjPoint *> &members) {
        auto *tuplet = dynamic_cast<cTupletBeg *>(cPObjBase::NewById(cTupletBeg::kClassId));
        EXPECT_NE(tuplet, nullptr);
        if (!tuplet) return nullptr;
        tuplet->PlaceIn(staff, members[0]->GetTimeX(), members[0]->GetY());
        EXPECT_TRUE(staff->InsertChild(tuplet));
        for (cPObjPoint *m : members) {
            staff->RemoveChild(m);
            m->SetOwner(nullptr);
            EXPECT_TRUE(tuplet->InsertChild(m));
        }
        return tuplet;
    }
};

}  // namespace test
