// What the staff tests share: the score's registry (the catalogue with the
// real staff classes) on a test score window with an empty score as the
// current document, the staffs' class-wide state and the running context
// reset before each test, and the symbol tests' check that no symbol
// outlives a test.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/music_base.h"
#include "document/page_breaks.h"
#include "midi/music_track_csv.h"
#include "notation/clefs.h"
#include "notation/symbol_catalogue.h"
#include "notation/symbol_classes.h"
#include "staves/part_templates.h"
#include "staves/score_object.h"
#include "staves/score_registry.h"
#include "staves/staff.h"
#include "tests/document/symbol_fixture.h"
#include "tests/test_support.h"
#include "ui/graph_dvc.h"

namespace test {

// Every clef the palette places.
constexpr int16_t kPaletteClefs[] = {ClefG::kClassId,           ClefF::kClassId,    ClefPercussion1::kClassId,
                                     ClefPercussion2::kClassId, ClefAlto::kClassId, ClefTenor::kClassId,
                                     ClefG8::kClassId};

// Where the staff tests put a staff's top line.
constexpr int32_t kStaffTop = 100;

// A staff's set-up as a part template stores it, and the list of them.
using Template = cStaffBase::sTemplate;
using TemplateList = cStaffBase::StaffTemplate;

// The stand-in printer made the output device, its page `page` units high
// in document units at the parts' zoom (which the score sets on it before
// it paginates).  It is made before the score window: a window made after
// the score window would be a child without a parent, which Windows
// refuses.
inline void PrintOn(cTestScoreWindow &printer, int32_t page) {
    gOutputWindow = &printer;
    cStaffBase::ApplyTemplateZoom();
    for (int32_t h = int32_t(page * printer.GetZoomY()) - 2; cPObjBreak::PageHeight() < page; ++h)
        printer.SetSize(800, h);
}

#if !defined(_WIN32)
// A box grown to hold what was drawn; empty until something was.
struct sInk {
    int32_t left = INT32_MAX, right = INT32_MIN;
    bool Empty() const { return left > right; }
    void Take(int32_t from, int32_t to) {
        left = std::min(left, std::min(from, to));
        right = std::max(right, std::max(from, to));
    }
};
#endif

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
    // The staffs of a system, in its order.
    static std::vector<StaffObject *> StaffsOf(cPObjOwnBase *system) {
        std::vector<StaffObject *> staffs;
        for (uint16_t i = 0; i < system->GetChildSlots(); ++i)
            if (auto *s = dynamic_cast<StaffObject *>(system->GetChild(i))) staffs.push_back(s);
        return staffs;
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

    // The CSV export's rows in order: measures that move between lines or
    // systems list their notes with the staff they now stand on, at the
    // same times.
    std::vector<std::string> SortedCsvRows() {
        std::vector<std::string> rows = SplitLines(CsvList());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // The symbols of the score's text form: without the configuration
    // lines before them (which name the time of the writing) and the table
    // of the fonts the session has used after them.
    std::string Symbols() {
        const std::string text = root->ComposeTextForm();
        const size_t from = text.find("[file]"), to = text.find("[fonts]");
        EXPECT_NE(from, std::string::npos);
        EXPECT_NE(to, std::string::npos);
        return from < to && to != std::string::npos ? text.substr(from, to - from) : text;
    }
    // How many members of the class stand in the middle of the staff's
    // line: after its first note.
    static int MidLine(StaffObject *staff, int16_t classId) {
        cPObjPoint *first = staff->FirstChildOfKind(0, kTypeNote);
        int count = 0;
        for (uint16_t i = 0; first && i < staff->GetChildSlots(); ++i)
            if (cPObjPoint *c = staff->GetChild(i); c && c->GetTypeId() == classId && c->GetX() > first->GetX()) ++count;
        return count;
    }

    // The score saved in both forms, and the symbols it held then.
    struct SavedScore {
        std::u16string text, file;
        std::string symbols;
    };
    // Saves the score into the folder as `name`.txt (the text form) and
    // `name`.pmr.  Call it under ASSERT_NO_FATAL_FAILURE: a save that
    // fails ends the test.
    void SaveInBothForms(const std::u16string &folder, const std::u16string &name, SavedScore *saved) {
        saved->symbols = Symbols();
        saved->text = folder + name + u".txt";
        saved->file = folder + name + u".pmr";
        ASSERT_EQ(root->ExportTextFile(saved->text.c_str(), nullptr), RC_OK);
        ASSERT_EQ(cPObjPoint::SaveFile(root.get(), saved->file.c_str(), nullptr), 0);
    }
    // Opened from either form, the score plays as `played` did; opened from
    // the text form, it holds the symbols it was saved with.  The score is
    // the one last opened afterwards.  Under ASSERT_NO_FATAL_FAILURE too.
    void ExpectOpensAsSaved(const SavedScore &saved, const std::vector<std::string> &played) {
        for (const std::u16string &path : {saved.text, saved.file}) {
            root->Clear(0);
            ASSERT_EQ(root->LoadFile(path.c_str()), 0);
            EXPECT_EQ(SortedCsvRows(), played) << "saved and opened";
        }
        root->Clear(0);
        ASSERT_EQ(root->LoadFile(saved.text.c_str()), 0);
        EXPECT_EQ(Symbols(), saved.symbols) << "saved in the text form and opened";
    }

    // Every staff of the score in reading order: its staffs of their own
    // and the staffs of each system.
    std::vector<StaffObject *> AllStaffs() {
        std::vector<StaffObject *> staffs;
        for (uint16_t i = 0; i < root->GetChildSlots(); ++i) {
            cPObjPoint *c = root->GetChild(i);
            if (auto *staff = dynamic_cast<StaffObject *>(c)) staffs.push_back(staff);
            if (auto *brace = dynamic_cast<cMObjBrace *>(c))
                for (uint16_t k = 0; k < brace->GetChildSlots(); ++k)
                    if (auto *s = dynamic_cast<StaffObject *>(brace->GetChild(k))) staffs.push_back(s);
        }
        return staffs;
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

#if !defined(_WIN32)
    // How far across, left and right, the records drawn since they were
    // cleared reach: glyphs by their ink, lines, fills and pictures by
    // their ends.
    sInk RecordedInk() {
        sInk ink;
        for (const sDrawRecord &r : window->Records()) {
            if (r.op == "DrawChars" && r.text.size() == 1) {
                const cRectangl box = *window->GetGlyphBox(r.text[0], r.font);
                if (box.width > 0) ink.Take(r.args[0] + box.x, r.args[0] + box.x + box.width - 1);
            } else if (r.op == "DrawChars" && !r.text.empty()) {
                ink.Take(r.args[0], r.args[0] + window->GetTextWidthN(r.text.c_str(), uint32_t(r.text.size()), r.font) - 1);
            } else if (r.op == "DrawLine" || r.op == "DrawMaskLine") {
                ink.Take(r.args[0], r.args[2]);
            } else if (r.op == "DrawArc" && r.args.size() == 8) {
                TakeArcInk(ink, r.args);
            } else if (r.op == "FillRect" || r.op == "FillEllipse" || r.op == "DrawBitmap") {
                if (r.args[2] > 0) ink.Take(r.args[0], r.args[0] + r.args[2] - 1);
            }
        }
        return ink;
    }
    // An arc reaches across what it sweeps of its box's ellipse, not the
    // whole box: from where the ray from the centre through the start point
    // meets the ellipse, counter-clockwise as seen on the page (y grows
    // downwards), to where the ray through the end point meets it; equal
    // rays draw the whole ellipse.  A flat tie's circle is many times wider
    // than the tie.
    static void TakeArcInk(sInk &ink, const std::vector<int32_t> &a) {
        const double rx = a[2] / 2.0, ry = a[3] / 2.0, cx = a[0] + rx, cy = a[1] + ry;
        if (rx <= 0 || ry <= 0) return;
        constexpr double kTurn = 6.283185307179586;
        // Angles as on paper: y upwards.
        auto angle = [&](int32_t px, int32_t py) { return std::atan2(cy - py, px - cx); };
        auto onEllipse = [&](int32_t px, int32_t py) {
            const double dx = px - cx, dy = py - cy;
            const double scale = 1.0 / std::sqrt(dx * dx / (rx * rx) + dy * dy / (ry * ry));
            return std::isfinite(scale) ? cx + dx * scale : cx + rx;
        };
        const double from = angle(a[4], a[5]);
        double sweep = angle(a[6], a[7]) - from;
        if (sweep <= 0) sweep += kTurn;
        auto swept = [&](double at) { return std::fmod(at - from + 2 * kTurn, kTurn) <= sweep; };
        auto take = [&](double px) { ink.Take(int32_t(std::floor(px)), int32_t(std::ceil(px))); };
        take(onEllipse(a[4], a[5]));
        take(onEllipse(a[6], a[7]));
        if (swept(0)) take(cx + rx);
        if (swept(kTurn / 2)) take(cx - rx);
    }
    // The ink of a member as it draws itself.
    sInk MemberInk(cPObjPoint *member) {
        window->ClearRecords();
        member->Draw();
        const sInk ink = RecordedInk();
        window->ClearRecords();
        return ink;
    }
#endif

    std::unique_ptr<cTestScoreWindow> window;
    std::unique_ptr<ScoreObject> root;
};

// The staff tests that press and drag bar lines: the selection, the
// measure marks a selected bar line makes and the move mode and flags a
// drag sets go with the test.
class BarDragTest : public StaffTest {
protected:
    void TearDown() override {
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
        BaseBar::DeleteMeasureBlocks();
        EditSession().editMode = 0;
        EditSession().editFlags = 0;
        StaffTest::TearDown();
    }
};

// An empty score with the default part templates, each tool making its
// symbol from the catalogue's prototype: what the spacing tests build their
// pieces on.  Nothing stays selected after a test.
class SpacedScoreTest : public StaffTest {
protected:
    void SetUp() override {
        StaffTest::SetUp();
        Build();
        cStaffBase::MakeDefaultTemplates();
        cPObjBase::ResetPrototypes();
    }
    void TearDown() override {
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
        StaffTest::TearDown();
    }

    // Line `line` (from 0) of a score of lines of `count` staffs each: a
    // treble staff of its own, or a system of that many staffs 75 apart,
    // each line 60 below the one before.  Its staffs, top to bottom; under
    // ASSERT_NO_FATAL_FAILURE.
    void AddLineOfStaffs(int count, int line, std::vector<StaffObject *> *staffs) {
        const int32_t top = 100 + line * (count * 75 + 60);
        if (count == 1) {
            *staffs = {AddTrebleStaffAt(top)};
            return;
        }
        auto *system = new cMObjBrace;
        system->SetPosition(0, top);
        ASSERT_TRUE(root->InsertChild(system));
        while (StaffsOf(system).size() < size_t(count)) {
            auto *staff = new StaffObject;
            staff->SetPosition(0, StaffsOf(system).back()->GetY() + 75);
            ASSERT_TRUE(system->Adopt(std::unique_ptr<StaffObject>(staff)));
        }
        *staffs = StaffsOf(system);
        ASSERT_EQ(staffs->size(), size_t(count));
    }

    // Measures of quarters across the line, typed one above the other in
    // every staff, the steps rising through each measure; after each
    // measure's last beat `atBar` gets the measure's number in the line and
    // the x of the bar line that closes it.  Under ASSERT_NO_FATAL_FAILURE.
    void WriteQuarterMeasures(const std::vector<StaffObject *> &staffs, int measures, int perMeasure,
                              const std::function<void(int measure, int32_t barX)> &atBar) {
        StaffObject *first = staffs[0];
        const int32_t left = first->GetContentLeft() + 40;
        const int32_t step = (first->GetRight() - 20 - left) / (measures * perMeasure);
        for (int i = 0; i < measures * perMeasure; ++i) {
            const int32_t px = left + i * step;
            for (StaffObject *staff : staffs)
                ASSERT_NE(PutOn(staff, Note14::kClassId, px, staff->GetY() + (6 + i % 4) * staff->LineSpacing() / 2),
                          nullptr);
            if ((i + 1) % perMeasure != 0) continue;
            atBar(i / perMeasure, px + step - 6);
            if (HasFatalFailure()) return;
        }
    }
};

// A spaced score with a stand-in printer, whose pages the tests set, and a
// temporary folder of the test's own for the files it saves.
class PrintedSpacedScoreTest : public SpacedScoreTest {
protected:
    explicit PrintedSpacedScoreTest(const char *folderName) : folderName(folderName) {}
    void SetUp() override {
        // The stand-in printer is made before the score window.
        printer = std::make_unique<test::cTestScoreWindow>();
        SpacedScoreTest::SetUp();
        window->SetDefaultTextFont();
        folder = test::MakeTempFolder(folderName);
    }
    void TearDown() override {
        gOutputWindow = nullptr;
        test::RemoveTree(folder);
        SpacedScoreTest::TearDown();
        printer.reset();
    }

    std::unique_ptr<test::cTestScoreWindow> printer;
    std::u16string folder;

private:
    const char *folderName;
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
