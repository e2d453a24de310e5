// The tools that make their symbol on the pressed note (tie, slur, beam,
// tuplet, chord, grace note) leave the pointer where the user pressed, a
// little off the note's point as a hand presses: the drag counts from
// there, and the symbol's far end moves by just what the mouse moved, in
// steps of a unit as a hand makes them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/staves/staff_fixture.h"
#include "ui/graph_dvc.h"

namespace {

struct sPress {
    const char *name;
    int16_t id;
    // The drag, in units: along the staff, or down the stem for a chord.
    int32_t dx, dy;
};
const sPress kPresses[] = {
    {"Tie", cTieBeg::kClassId, 30, 0},     {"Slur", TieSlur::kClassId, 30, 0},
    {"Beam", cBeam::kClassId, 30, 0},      {"Tuplet", cTupletBeg::kClassId, 30, 0},
    {"Chord", NoteChordObject::kClassId, 0, 9}, {"Grace", cGraceNote::kClassId, -30, 0},
};

void PrintTo(const sPress &press, std::ostream *out) { *out << press.name; }

class ToolPressPointer : public test::ToolDragTest, public ::testing::WithParamInterface<sPress> {
protected:
    // The pointer moves the program asked for since the last call.
    std::vector<std::string> PointerMoves() {
        std::vector<std::string> moves;
        for (const sDrawRecord &r : window->Records())
            if (r.op == "SetMousePos") moves.push_back(std::to_string(r.args[0]) + "," + std::to_string(r.args[1]));
        window->ClearRecords();
        return moves;
    }
};

TEST_P(ToolPressPointer, ThePointerStaysWhereTheUserPressedAndTheFarEndMovesByTheDrag) {
    const sPress &tool = GetParam();
    cPObjPoint *note = Note(Note18::kClassId, 200, 6);
    // On the head, right of and below the note's point.
    int32_t mx = note->GetX() + 2, my = note->GetY() + 1;
    window->StoreMousePos(mx, my);
    window->ClearRecords();
    cPObjPoint *made = root->OnMouseDown(EditSession(), tool.id, mx, my);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made, note) << "the tool made nothing on the note";
    EXPECT_EQ(PointerMoves(), std::vector<std::string>{}) << "the press moved the pointer";
    EXPECT_EQ(window->GetMouseX(), mx);
    EXPECT_EQ(window->GetMouseY(), my);

    const int32_t handleX = made->GetHandleX(), handleY = made->GetHandleY();
    for (int32_t i = 0; i < std::abs(tool.dx) + std::abs(tool.dy); ++i) {
        if (i < std::abs(tool.dx))
            mx += tool.dx > 0 ? 1 : -1;
        else
            my += tool.dy > 0 ? 1 : -1;
        window->StoreMousePos(mx, my);
        root->OnMouseMove(EditSession(), mx, my);
        ASSERT_EQ(EditSession().hover, made) << "the drag let go of the symbol at step " << i;
    }
    EXPECT_EQ(made->GetHandleX(), handleX + tool.dx);
    EXPECT_EQ(made->GetHandleY(), handleY + tool.dy);
    EXPECT_EQ(PointerMoves(), std::vector<std::string>{}) << "the drag moved the pointer";
    Release();
}

INSTANTIATE_TEST_SUITE_P(EveryToolThatMakesItsSymbolOnTheNote, ToolPressPointer, ::testing::ValuesIn(kPresses),
                         [](const ::testing::TestParamInfo<sPress> &info) { return std::string(info.param.name); });

}  // namespace
