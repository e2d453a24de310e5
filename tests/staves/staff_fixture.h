// What the staff tests share: the score's registry (the catalogue with the
// real staff classes) on a test score window with an empty score as the
// current document, the staffs' class-wide state and the running context
// reset before each test, and the symbol tests' check that no symbol
// outlives a test.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/music_base.h"
#include "midi/music_track_csv.h"
#include "notation/symbol_catalogue.h"
#include "notation/symbol_classes.h"
#include "staves/part_templates.h"
#include "staves/score_object.h"
#include "staves/score_registry.h"
#include "staves/staff.h"
#include "tests/document/symbol_fixture.h"
#include "ui/graph_dvc.h"

namespace test {

// Where the staff tests put a staff's top line.
constexpr int32_t kStaffTop = 100;

// A staff's set-up as a part template stores it, and the list of them.
using Template = cStaffBase::sTemplate;
using TemplateList = cStaffBase::StaffTemplate;

class StaffTest : public SymbolTest {
protected:
    void SetUp() override {
        SymbolTest::SetUp();
        ResetStaffState();
    }
    void TearDown() override {
        root.reset();
        SymbolTest::TearDown();
        window.reset();
        ResetStaffState();
    }

    // Builds the registry on the window (a plain test score window when
    // null), which stays the current score window for the test, and makes
    // the score the current document.
    void Build(std::unique_ptr<cTestScoreWindow> on = nullptr) {
        window = on ? std::move(on) : std::make_unique<cTestScoreWindow>();
        CreateScoreRegistry();
        root = std::make_unique<ScoreObject>(window.get());
    }

    // A new staff with its top line at the y, placed by the score (a free
    // staff, or a staff of the system at that place).
    StaffObject *AddStaffAt(int32_t top) {
        auto *staff = new StaffObject;
        staff->SetPosition(0, top);
        EXPECT_TRUE(root->InsertChild(staff));
        return staff;
    }
    // The same, a treble staff in C.
    StaffObject *AddTrebleStaffAt(int32_t top) {
        StaffObject *staff = AddStaffAt(top);
        staff->SetStartClef(ClefG::kClassId);
        staff->SetStartKey(KeySigC::kClassId);
        return staff;
    }

    // A new symbol of the class at (x, y) on the staff; null, and a test
    // failure, when the class cannot be made.  The staff must take it.
    static cPObjPoint *PutOn(StaffObject *staff, int16_t classId, int32_t px, int32_t py) {
        cPObjBase *made = cPObjBase::NewById(classId);
        auto *obj = dynamic_cast<cPObjPoint *>(made);
        EXPECT_NE(obj, nullptr) << classId;
        if (!obj) {
            delete made;
            return nullptr;
        }
        obj->SetPosition(px, py);
        EXPECT_TRUE(staff->InsertChild(obj)) << classId;
        return obj;
    }

    // What Export > csv writes of the score.
    std::string CsvList() {
        std::ostringstream out;
        {
            cMusicTrackCsv list(&out, 480, 1024, nullptr);
            list.WriteHeader();
            cMusicBase::ExportMidi(root.get(), &list, nullptr, nullptr);
        }
        return out.str();
    }

    // Every system (or staff of its own) of the score stands below the one
    // before it, clear of it, at the same x, and no higher than the score's
    // top, where the pages are read in order.
    void ExpectSystemsInReadingOrder() {
        cPObjPoint *above = nullptr;
        for (uint16_t i = 0; i < root->GetChildSlots(); ++i) {
            cPObjPoint *c = root->GetChild(i);
            if (!c || !IsStaffFamily(c)) continue;
            EXPECT_GE(c->GetY(), root->GetY()) << "system " << i;
            if (above) {
                EXPECT_GT(c->GetBounds()->Top(), above->GetBounds()->Bottom()) << "system " << i;
                EXPECT_EQ(c->GetX(), above->GetX()) << "system " << i;
            }
            above = c;
        }
    }

    // The class-wide state of a fresh run.
    static void ResetStaffState() {
        delete gStaffTemplates;
        gStaffTemplates = nullptr;
        gCurrentTemplateIndex = 0;
        gScoreStaffFlags = 0;
        gPartNameFont = -1;
        gNoteGrid = 0;
        gBarNumberMode = 0;
        gPendingBar = nullptr;
        gStaffClefGap = 4;
        gStaffKeyGap = 6;
        gStaffDefaultClef = 101;
        gStaffDefaultKey = 103;
        gStaffDefaultTime = 0x402;
        gMusicState = sMusicState();
    }

    std::unique_ptr<cTestScoreWindow> window;
    std::unique_ptr<ScoreObject> root;
};

// One treble staff in C, its top line at kTop, on an empty score: what the
// tests of the symbols placed onto notes by the palette's tools stand on.
class TrebleStaffTest : public StaffTest {
protected:
    void SetUp() override {
        StaffTest::SetUp();
        Build();
        cStaffBase::MakeDefaultTemplates();
        staff = AddTrebleStaffAt(kTop);
        half = staff->LineSpacing() / 2;
    }
    void TearDown() override {
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
        StaffTest::TearDown();
    }

    // The y of a step under the treble clef: 0 is the top line (F5), 7 the
    // F below it, 10 middle C.
    int32_t StepY(int32_t step) const { return kTop + step * half; }
    // A symbol of the class at x on the step.
    cPObjPoint *Note(int16_t id, int32_t px, int32_t step) { return PutOn(staff, id, px, StepY(step)); }

    // A press of the tool at the point and the release, as the score window
    // sends them; answers what the press took and lets go of it.
    cPObjPoint *Click(int16_t tool, int32_t px, int32_t py) {
        window->StoreMousePos(px, py);
        cPObjPoint *taken = root->OnMouseDown(EditSession(), tool, px, py);
        Release();
        return taken;
    }
    // The release that ends a press or a drag; nothing stays taken.
    void Release() {
        root->OnMouseUp(EditSession());
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
    }
    cPObjPoint *ClickOn(int16_t tool, cPObjPoint *on) { return Click(tool, on->GetX(), on->GetY()); }

    static constexpr int32_t kTop = kStaffTop;
    StaffObject *staff = nullptr;
    int32_t half = 3;
};

// The same staff for the tests that drag the palette's tools: each tool
// makes its symbol from the catalogue's prototype, not from one a former
// test changed, and the edit mode a drag sets is put back afterwards.
class ToolDragTest : public TrebleStaffTest {
protected:
    void SetUp() override {
        TrebleStaffTest::SetUp();
        cPObjBase::ResetPrototypes();
    }
    void TearDown() override {
        EditSession().editMode = kEditMove;
        TrebleStaffTest::TearDown();
    }
};

#if !defined(_WIN32)
// Whether a line from and to the points given was drawn among the records
// (the headless device records what it draws).
inline bool HasLine(const std::vector<sDrawRecord> &all, const std::vector<int32_t> &args) {
    for (const sDrawRecord &r : all)
        if (r.op == "DrawLine" && r.args == args) return true;
    return false;
}
#endif

}  // namespace test
