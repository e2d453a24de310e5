// The tie tool dragged as a hand drags it: window messages one pixel apart
// at every zoom the slider offers, the hand following the pointer wherever
// the program puts it and steering for the note it aims at.  The tie joins
// the notes without moving either, and Ctrl+Z gives back the score as it
// was before the drag.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "notation/symbol_classes.h"
#include "staves/staff.h"
#include "tests/app/music_input_fixture.h"
#include "ui/device_math.h"
#include "ui/message_ids.h"

namespace {

using test::MusicInputTest;
using test::sNote;

class FarEndDrag : public MusicInputTest {
protected:
    void TearDown() override {
        win->SetZoomX(1.0f);
        win->SetZoomY(1.0f);
        MusicInputTest::TearDown();
    }

    void SetZoom(float zoom) {
        win->SetZoomX(zoom);
        win->SetZoomY(zoom);
        zoomNow = zoom;
    }
    // The window pixel of a document point, as the pointer stands on it.
    int32_t PixelX(int32_t x) { return int32_t(std::lround((double(x) + win->GetOriginX()) * zoomNow)); }
    int32_t PixelY(int32_t y) { return int32_t(std::lround((double(y) + win->GetOriginY()) * zoomNow)); }
    void Send(uint32_t message, uint32_t buttons, int32_t px, int32_t py) {
        sWinMessage record(message, buttons, tLParam((uint32_t(py) << 16) | (uint32_t(px) & 0xFFFF)));
        win->OnMessage(message, record);
    }

    // Pressed on one point and dragged, a pixel at a time, through the
    // others in turn.  When the program moves the pointer the hand goes on
    // from there.
    void HandDrag(int32_t fromX, int32_t fromY, const std::vector<std::pair<int32_t, int32_t>> &through) {
        int32_t px = PixelX(fromX), py = PixelY(fromY);
        Send(kMsgLeftDown, kMouseLeftButtonBit, px, py);
        for (const auto &[toX, toY] : through) {
            const int32_t aimX = PixelX(toX), aimY = PixelY(toY);
            for (int step = 0; step < 10000 && (px != aimX || py != aimY); ++step) {
                px = FollowX(px);
                py = FollowY(py);
                px += (aimX > px) - (aimX < px);
                py += (aimY > py) - (aimY < py);
                Send(kMsgMouseMove, kMouseLeftButtonBit, px, py);
            }
        }
        Send(kMsgLeftUp, 0, px, py);
    }
    // Where the pointer is now: still at the pixel sent unless the program
    // put it elsewhere.
    int32_t FollowX(int32_t px) {
        const int32_t at = win->GetMouseX();
        return PixelToDoc(px, win->GetOriginX()) == at ? px : PixelX(at);
    }
    int32_t FollowY(int32_t py) {
        const int32_t at = win->GetMouseY();
        return PixelToDoc(py, win->GetOriginY()) == at ? py : PixelY(at);
    }
    // The window's own reading of a pixel: a hand cannot tell its rounding
    // from a move of the pointer.
    int32_t PixelToDoc(int32_t pixel, int32_t origin) { return PixelToLogical(pixel, zoomNow, origin); }

    float zoomNow = 1.0f;
};

TEST_F(FarEndDrag, ATieDraggedPixelByPixelKeepsBothPitchesAtEveryZoomAndUndoRestoresThem) {
    const int32_t spacing = cStaffBase::CurrentLineSpacing();
    ASSERT_GT(spacing, 0);
    for (int32_t value = spacing / 2; value <= 3 * spacing; ++value) {
        SCOPED_TRACE("zoom slider " + std::to_string(value));
        SetZoom(float(value) / float(spacing));
        // An eighth D5 and a quarter D5.
        UseTool(Note18::kClassId);
        Click(StaffX(100), StaffY(2));
        cPObjPoint *eighth = EditSession().selected;
        UseTool(test::kQuarterId);
        Click(StaffX(160), StaffY(2));
        cPObjPoint *quarter = EditSession().selected;
        ASSERT_NE(eighth, nullptr);
        ASSERT_NE(quarter, nullptr);
        ASSERT_NE(eighth, quarter);
        const std::vector<sNote> placed = Notes();
        ASSERT_EQ(placed.size(), 2u);
        const int32_t eighthY = eighth->GetY(), quarterY = quarter->GetY();
        const int32_t eighthX = eighth->GetX(), quarterX = quarter->GetX();

        UseTool(cTieBeg::kClassId);
        HandDrag(eighthX, eighthY, {{quarterX, quarterY}});
        ASSERT_NE(eighth->FindOwner(cTieBeg::kClassId, 0), nullptr) << "no tie on the eighth";
        ASSERT_NE(quarter->FindOwner(cTieEnd::kClassId, 0), nullptr) << "the quarter is not tied";
        EXPECT_EQ(eighth->GetY(), eighthY);
        EXPECT_EQ(quarter->GetY(), quarterY) << "the tie moved the note it landed on";
        EXPECT_EQ(quarter->GetX(), quarterX);
        for (const sNote &n : Notes()) EXPECT_EQ(n.pitch, placed[0].pitch);

        // Ctrl+Z takes the tie away and leaves both notes as placed.
        Undo();
        EXPECT_EQ(eighth->FindOwner(cTieBeg::kClassId, 0), nullptr);
        EXPECT_EQ(quarter->GetY(), quarterY);
        EXPECT_EQ(eighth->GetY(), eighthY);
        EXPECT_EQ(Notes(), placed);
        // The two placings undone too: the next zoom starts on an empty staff.
        Undo();
        Undo();
        ASSERT_TRUE(Notes().empty());
    }
}

// Three eighths E5 F5 G5, the F with no accidental, a natural or a sharp;
// the tuplet tool pressed on the E and dragged by hand over the F to the G.
// At every zoom the drag makes a triplet of all three, no note changes its
// pitch, and Ctrl+Z takes the triplet away.
TEST_F(FarEndDrag, ATupletDraggedPixelByPixelTakesEveryNoteItPassesAtEveryZoom) {
    const int32_t spacing = cStaffBase::CurrentLineSpacing();
    ASSERT_GT(spacing, 0);
    const struct {
        const char *name;
        int16_t accidental;
    } kAccidentals[] = {{"none", 0}, {"natural", AccidNaturalObject::kClassId}, {"sharp", AccidSharpObject::kClassId}};
    for (const auto &accidental : kAccidentals)
        for (int32_t value = spacing / 2; value <= 3 * spacing; ++value) {
            SCOPED_TRACE(std::string("accidental ") + accidental.name + ", zoom slider " + std::to_string(value));
            SetZoom(float(value) / float(spacing));
            UseTool(Note18::kClassId);
            std::vector<cPObjPoint *> eighths;
            for (int32_t i = 0; i < 3; ++i) {
                Click(StaffX(100 + 40 * i), StaffY(1 - i));
                eighths.push_back(EditSession().selected);
                ASSERT_NE(eighths.back(), nullptr);
            }
            if (accidental.accidental) {
                UseTool(accidental.accidental);
                Click(eighths[1]->GetX(), eighths[1]->GetY());
            }
            const std::vector<sNote> placed = Notes();
            ASSERT_EQ(placed.size(), 3u);

            UseTool(cTupletBeg::kClassId);
            HandDrag(eighths[0]->GetX(), eighths[0]->GetY(),
                     {{eighths[1]->GetX(), eighths[1]->GetY()}, {eighths[2]->GetX(), eighths[2]->GetY()}});
            EXPECT_NE(eighths[0]->FindOwner(cTupletBeg::kClassId, 0), nullptr) << "no tuplet on the first eighth";
            // Each of the three plays as a triplet eighth.
            const std::vector<sNote> played = Notes();
            ASSERT_EQ(played.size(), 3u);
            for (size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(played[i].pitch, placed[i].pitch);
                EXPECT_EQ(played[i].semitone, placed[i].semitone);
                EXPECT_EQ(played[i].duration, placed[i].duration * 2 / 3);
            }

            Undo();
            EXPECT_EQ(Notes(), placed);
            // The placings undone too: the next zoom starts on an empty staff.
            for (int i = 0; i < 4 && !Notes().empty(); ++i) Undo();
            ASSERT_TRUE(Notes().empty());
        }
}

}  // namespace
