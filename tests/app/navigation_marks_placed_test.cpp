// A navigation mark clicked with its tool against another that a bar line
// holds (just under it or over it) in the score window: both belong to the
// bar line, and the new one stands clear of the other on the side it was
// put, never drawn over it (a coda at a "D.S. al Coda", a segno at a
// "Fine"), on a staff alone and on a system's top staff, for every pair of
// marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notation/symbol_classes.h"
#include "staves/staff.h"
#include "tests/app/music_input_fixture.h"

namespace {

using test::MusicInputTest;

const struct {
    const char *name;
    int16_t id;
} kMarks[] = {
    {"segno", Sign1::kClassId},           {"segno 2", Sign2::kClassId},
    {"coda", Coda::kClassId},             {"D.S.", TextDS::kClassId},
    {"D.C.", TextDC::kClassId},           {"Fine", TextFine::kClassId},
    {"D.S. al Fine", TextDSFine::kClassId}, {"D.C. al Fine", TextDCFine::kClassId},
    {"D.S. al Coda", TextDSCoda::kClassId}, {"D.C. al Coda", TextDCCoda::kClassId},
};

bool Meet(const cRectangl &a, const cRectangl &b) {
    return !(a.Right() < b.Left() || b.Right() < a.Left() || a.Bottom() < b.Top() || b.Bottom() < a.Top());
}

class MarksPlaced : public MusicInputTest {
protected:
    void Place(int16_t tool, int32_t px, int32_t py) {
        UseTool(tool);
        Click(px, py);
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
    }
    // A staff alone, or a piano system made with the brace tool: the staff
    // the marks go over, with a bar line clicked on its middle line.
    StaffObject *Lay(bool system, int32_t &barX) {
        score->Clear(0);
        cPObjBase::ResetPrototypes();
        Place(system ? cMObjBrace::kClassId : StaffObject::kClassId, 40, 100);
        StaffObject *top = nullptr;
        for (uint16_t i = 0; i < score->GetChildSlots() && !top; ++i) {
            cPObjPoint *c = score->GetChild(i);
            if (auto *owner = dynamic_cast<cPObjOwnBase *>(c); owner && c->GetTypeId() == cMObjBrace::kClassId)
                top = dynamic_cast<StaffObject *>(owner->FirstChildOfKind(StaffObject::kClassId, 0));
            else
                top = dynamic_cast<StaffObject *>(c);
        }
        if (!top) return nullptr;
        barX = top->GetContentLeft() + 150;
        Place(Bar::kClassId, barX, top->GetY() + 2 * top->LineSpacing());
        return top;
    }
};

TEST_F(MarksPlaced, AMarkPutAgainstAnotherOfItsBarLineStandsClearOfIt) {
    for (const bool system : {false, true}) {
        for (const bool below : {true, false}) {
            for (const auto &held : kMarks) {
                for (const auto &placed : kMarks) {
                    SCOPED_TRACE(std::string(system ? "system, " : "staff, ") + placed.name + (below ? " under " : " over ") +
                                 held.name);
                    int32_t barX = 0;
                    StaffObject *top = Lay(system, barX);
                    ASSERT_NE(top, nullptr);
                    // A system keeps a bar line clicked on its staffs.
                    cPObjOwnBase *holder = system ? top->FindOwner(0, 0) : top;
                    auto *bar = dynamic_cast<cPObjOwnBase *>(holder->FirstChildOfKind(0, kTypeBar));
                    ASSERT_NE(bar, nullptr);
                    const int32_t py = top->GetY() - 40;
                    Place(held.id, barX, py);
                    ASSERT_EQ(bar->GetChildCount(), 1);
                    cPObjPoint *first = bar->GetChild(0);
                    const cRectangl a = *first->GetBounds();
                    // Just off the mark's box, so that the click places a
                    // mark rather than taking this one.
                    Place(placed.id, barX, below ? a.Bottom() + 2 : a.Top() - 2);
                    ASSERT_EQ(bar->GetChildCount(), 2) << "both marks belong to the bar line";
                    cPObjPoint *second = bar->GetChild(0) == first ? bar->GetChild(1) : bar->GetChild(0);
                    EXPECT_EQ(first->GetTypeId(), held.id);
                    EXPECT_EQ(second->GetTypeId(), placed.id);
                    const cRectangl b = *second->GetBounds();
                    EXPECT_FALSE(Meet(a, b)) << "drawn over the mark the bar line held";
                    if (below)
                        EXPECT_GT(b.Top(), a.Bottom()) << "the second stands on the side it was put";
                    else
                        EXPECT_LT(b.Bottom(), a.Top()) << "the second stands on the side it was put";
                    EXPECT_EQ(first->GetY(), py) << "the mark held stays where it was";
                    EXPECT_EQ(first->GetBounds()->Top(), a.Top());
                }
            }
        }
    }
}

}  // namespace
