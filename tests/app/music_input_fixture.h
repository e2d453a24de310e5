// What the score-input and Edit-command tests share: the score window over
// a frame that keeps its popup instead of showing it, a palette of one
// current tool, mouse and key messages as the router sends them, and the
// score read back as the CSV and ASCII exports write it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "app/menu_commands.h"
#include "document/block_mark.h"
#include "document/guarded_edit.h"
#include "document/music_state.h"
#include "document/undo_list.h"
#include "foundation/clipboard_text.h"
#include "notation/palette.h"
#include "notation/symbol_classes.h"
#include "platform/key_names.h"
#include "tests/app/music_window_fixture.h"
#include "ui/dialog_box.h"
#include "ui/gui_control.h"
#include "ui/menu_item.h"

#if !defined(_WIN32)
#include "tests/support/dialog_script.h"
#endif

namespace test {

constexpr int16_t kQuarterId = Note14::kClassId;
constexpr int16_t kBlockId = 185;
constexpr uint32_t kWindowBit = 0x4000;

// The frame keeps the popup's place instead of showing it: a shown popup
// would wait for the user.
class cPopupFrame : public cTestFrame {
public:
    tStatus TrackPopupMenu(int32_t x, int32_t y, cDispDvcBase *window) override {
        ++shown;
        shownX = x;
        shownY = y;
        shownOver = window;
        return cViewPortBase::TrackPopupMenu(x, y, window);
    }
    int32_t shown = 0, shownX = 0, shownY = 0;
    cDispDvcBase *shownOver = nullptr;
};

// The palette as far as the window asks it: the one current tool.
class cOneToolHost : public cPaletteHost {
public:
    cMusicToolBarItem *GetCurrentTool() override { return tool.get(); }
    bool IsPopupPaletteActive() override { return false; }
    void SelectPalettePage(uint32_t) override {}
    std::unique_ptr<cMusicToolBarItem> tool;
};

// The status part of a position: "Pos", x in 4 places, y in 5.
inline std::u16string PosText(int32_t x, int32_t y) {
    auto pad = [](int32_t v, size_t width) {
        std::u16string text = FormatInt(v);
        return text.size() >= width ? text : std::u16string(width - text.size(), u' ') + text;
    };
    return u"Pos " + pad(x, 4) + u"," + pad(y, 5);
}

struct sItem {
    std::u16string label;
    uint32_t id;
    std::u16string hint;
    bool operator==(const sItem &o) const { return label == o.label && id == o.id && hint == o.hint; }
};
inline std::ostream &operator<<(std::ostream &out, const sItem &item) {
    return out << "{" << std::string(item.label.begin(), item.label.end()) << ", " << item.id << ", "
               << std::string(item.hint.begin(), item.hint.end()) << "}";
}

// One note line of the CSV export: pitch (0 is middle C, 5 a step), the
// equal-tempered semitone, the start tick and the length.
struct sNote {
    int32_t pitch, semitone, start, duration;
    bool operator==(const sNote &o) const {
        return pitch == o.pitch && semitone == o.semitone && start == o.start && duration == o.duration;
    }
};
inline std::ostream &operator<<(std::ostream &out, const sNote &n) {
    return out << "{" << n.pitch << ", " << n.semitone << ", " << n.start << ", " << n.duration << "}";
}

// One note line of the CSV export as the guard's comparisons read it:
// channel, pitch (0 is middle C), start and length; sorted by channel,
// start, pitch and length.
struct sCsvRow {
    int32_t channel, pitch, start, duration;
    bool operator<(const sCsvRow &o) const {
        return std::tie(channel, start, pitch, duration) < std::tie(o.channel, o.start, o.pitch, o.duration);
    }
    bool operator==(const sCsvRow &o) const { return !(*this < o) && !(o < *this); }
    friend void PrintTo(const sCsvRow &r, std::ostream *out) {
        *out << "{ch " << r.channel << " pitch " << r.pitch << " at " << r.start << " for " << r.duration << "}";
    }
};
// The note lines of a CSV export, sorted.
inline std::vector<sCsvRow> CsvRows(const std::string &csv) {
    std::vector<sCsvRow> rows;
    const std::vector<std::string> lines = SplitLines(csv);
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::vector<std::string> f = SplitFields(lines[i]);
        if (f.size() < 6) continue;
        rows.push_back({std::stoi(f[0]), std::stoi(f[2]), std::stoi(f[4]), std::stoi(f[5])});
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The music state and the command memory a test of the score window's
// commands changes: kept as they stood when made, the time word the
// commands count measures by set, no command remembered and no seam in the
// guard; given back, with the seam taken out, when it goes.  A fixture
// holds one from its SetUp to its TearDown.
class cKeptCommandState {
public:
    cKeptCommandState() : saved(gMusicState) {
        gMusicState.timeWord = kDefaultTimeWord;
        Forget();
    }
    ~cKeptCommandState() {
        cGuardedEdit::commandRan = nullptr;
        gMusicState = saved;
        Forget();
    }
    cKeptCommandState(const cKeptCommandState &) = delete;
    cKeptCommandState &operator=(const cKeptCommandState &) = delete;

    // The guard's seam that spoils a command: the first note of the first
    // staff a step lower once the command has run.
    static void LowerFirstNote(PointWindowObject &document) {
        for (uint16_t i = 0; i < document.GetChildSlots(); ++i)
            if (auto *line = dynamic_cast<StaffObject *>(document.GetChild(i)))
                if (cPObjPoint *note = line->FirstChildOfKind(0, kTypeNote)) {
                    note->MoveXY(0, line->LineSpacing() / 2);
                    return;
                }
    }

private:
    static void Forget() {
        cPObjBase::SetLastCommand(nullptr);
        cPObjBase::SetRepeatCommand(nullptr);
    }

    sMusicState saved;
};

class MusicInputTest : public MusicWinTest {
protected:
    void SetUp() override {
        MusicWinTest::SetUp();
        // The window is made again over a frame that keeps its popup.
        // The old frame takes the main menu with it, so it goes first.
        win.reset();
        frame.reset();
        frame = std::make_unique<cPopupFrame>();
        popupFrame = static_cast<cPopupFrame *>(frame.get());
        win = std::make_unique<MusicWin>(frame.get());
        ASSERT_EQ(win->Open(), RC_OK);
        score = win->GetScore();
        staff = dynamic_cast<StaffObject *>(FirstStaff());
        ASSERT_NE(staff, nullptr);
        win->SetPaletteHost(&host);
        folder = test::MakeTempFolder("music_input");
    }
    void TearDown() override {
        gOpSys->SetTestModifiers(0);
        gOpSys->SetScriptedFileAnswers({});
        win->SetPaletteHost(nullptr);
        host.tool.reset();
        test::RemoveTree(folder);
        MusicWinTest::TearDown();
    }

    void UseTool(int16_t classId) { host.tool = std::make_unique<cMusicToolBarItem>(0, 0, classId, win.get()); }

    // The messages as the router hands them over: points in document units,
    // the client position in the record's lParam.
    void LeftDown(int32_t x, int32_t y) {
        sWinMessage record(kMsgLeftDown, kMouseLeftButtonBit, 0);
        win->OnLeftDown(x, y, record);
    }
    void MoveTo(int32_t x, int32_t y, bool leftHeld = true) {
        sWinMessage record(kMsgMouseMove, leftHeld ? kMouseLeftButtonBit : 0, 0);
        win->OnMouseMove(x, y, record);
    }
    void LeftUp(int32_t x, int32_t y) {
        sWinMessage record(kMsgLeftUp, 0, 0);
        win->OnLeftUp(x, y, record);
    }
    void Click(int32_t x, int32_t y) {
        LeftDown(x, y);
        LeftUp(x, y);
    }
    void Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        LeftDown(x0, y0);
        MoveTo((x0 + x1) / 2, (y0 + y1) / 2);
        MoveTo(x1, y1);
        LeftUp(x1, y1);
    }
    // MK_RBUTTON (2), with MK_LBUTTON (1) while the left button is held.
    void RightDown(int32_t x, int32_t y, bool leftHeld, int32_t clientX = 0, int32_t clientY = 0) {
        const uint32_t buttons = leftHeld ? 0x3 : 0x2;
        sWinMessage record(kMsgRightDown, buttons, tLParam((uint32_t(clientY) << 16) | (uint32_t(clientX) & 0xFFFF)));
        win->OnRightDown(x, y, record);
    }
    void Key(uint16_t key, uint32_t flags = 0) {
        sWinMessage record(kMsgChar, key, 0);
        record.flags = flags;
        win->OnKey(key, record);
    }
    void Undo() { win->OnKey(kKeyUndo, nullptr); }
#if !defined(_WIN32)
    // Format > Transpose with the slider moved to the step and the clefs
    // kept, OK pressed (a script answers the dialog only without a window
    // system).
    void TransposeBySlider(int32_t semitones) {
        ScriptScope scope([semitones](cDialogBox &d) { test::TransposeBy(d, semitones); });
        win->OnTranspose();
    }
#endif
    // Nothing held and nothing selected: Esc as the user presses it, the
    // tool put down and the window's selection dropped.
    void Deselect() {
        Key(kKeyEscape);
        host.tool.reset();
        win->OnDeselect();
        EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
    }
    // The tool pressed and let go at the point; what it made, with nothing
    // left selected.
    cPObjPoint *Place(int16_t tool, int32_t px, int32_t py) {
        UseTool(tool);
        Click(px, py);
        cPObjPoint *made = EditSession().selected;
        Deselect();
        return made;
    }

    // The point `halfLines` half line spacings below the staff's top line,
    // `x` right of its start.
    int32_t StaffY(int32_t halfLines) { return staff->GetY() + halfLines * staff->LineSpacing() / 2; }
    int32_t StaffX(int32_t x) { return staff->GetX() + x; }

    // The CSV export of the whole score, as written, by a scripted dialog.
    // The export plays from the selected symbol on: for the whole score the
    // selection is put aside while it runs.
    std::string Csv() {
        const std::u16string path = folder + u"notes" + FormatInt(++exports) + u".csv";
        gOpSys->SetScriptedFileAnswers({path});
        cPObjPoint *selected = EditSession().selected;
        EditSession().selected = nullptr;
        win->OnExportCsv();
        EditSession().selected = selected;
        return test::ReadFileBytes(path);
    }
    // The symbol tree of the text form.  A reading sets the serial counter
    // of the two-ended symbols above the serials it read, which a click on
    // a tie may have passed before, and the font table of the session keeps
    // the fonts other scores brought.
    static std::string Tree(const std::string &text) {
        const size_t at = text.find("[file]");
        if (at == std::string::npos) return text;
        const size_t fonts = text.find("[fonts]", at);
        return text.substr(at, fonts == std::string::npos ? std::string::npos : fonts - at);
    }
    // The score's notes as the CSV export lists them.
    std::vector<sNote> Notes() {
        std::vector<sNote> notes;
        const std::vector<std::string> lines = test::SplitLines(Csv());
        EXPECT_GE(lines.size(), 2u) << "the two heading lines";
        for (size_t i = 2; i < lines.size(); ++i) {
            const std::vector<std::string> fields = test::SplitFields(lines[i]);
            EXPECT_EQ(fields.size(), 9u) << lines[i];
            if (fields.size() != 9u) continue;
            notes.push_back({std::stoi(fields[2]), std::stoi(fields[3]), std::stoi(fields[4]), std::stoi(fields[5])});
        }
        return notes;
    }
    // The score as File > Export > ASCII writes it.
    std::string TextExport() {
        const std::u16string path = folder + u"score" + FormatInt(++exports) + u".txt";
        gOpSys->SetScriptedFileAnswers({path});
        win->OnExportText();
        return test::ReadFileBytes(path);
    }
    std::vector<cPObjPoint *> StaffOrder() {
        std::vector<cPObjPoint *> order;
        for (uint16_t i = 0; i < staff->GetChildCount(); ++i) order.push_back(staff->GetChild(i));
        return order;
    }
    int32_t UndoRecords() { return EditSession().undo ? EditSession().undo->GetRecordCount() : 0; }
    // The score opened from the file as a user opens it: a fresh session,
    // its undo list empty.
    void OpenAgain(const std::u16string &path) {
        gOpSys->SetScriptedBoxAnswer(kNo);
        ASSERT_EQ(win->OnFileOpen(path.c_str()), RC_OK);
        gOpSys->SetScriptedBoxAnswer(kOk);
        score = win->GetScore();
        staff = dynamic_cast<StaffObject *>(FirstStaff());
    }
    // The one empty staff the window opened with, opened again.
    void Fresh() {
        Deselect();
        if (blankScore.empty()) {
            const std::u16string path = folder + u"blank.pmr";
            ASSERT_EQ(win->SaveScore(path.c_str()), RC_OK);
            blankScore = test::ReadFileBytes(path);
        }
        const std::u16string path = folder + u"fresh.pmr";
        test::WriteFileBytes(path, blankScore);
        OpenAgain(path);
    }
    // C5, B4 and A4 placed by clicks, and a block drawn with Shift held
    // over the C and the B (a block spans the staff's height).
    void MarkTheFirstTwoOfThree() {
        UseTool(kQuarterId);
        Click(StaffX(100), StaffY(3));
        Click(StaffX(140), StaffY(4));
        Click(StaffX(180), StaffY(5));
        gOpSys->SetTestModifiers(cOpSysBase::kTestShift);
        Drag(StaffX(80), StaffY(-2), StaffX(160), StaffY(12));
        gOpSys->SetTestModifiers(0);
    }
    // Three quarter notes C4, D4, E4 placed by clicks left to right.
    void ClickThreeNotes() {
        UseTool(kQuarterId);
        Click(StaffX(100), StaffY(10));
        Click(StaffX(140), StaffY(9));
        Click(StaffX(180), StaffY(8));
    }
    // The symbol clicked without a tool, on its head or beside it where
    // another symbol's arc covers the head.
    bool Picked(cPObjPoint *symbol) {
        for (const int32_t dy : {0, 1, -1, 2, -2})
            for (const int32_t dx : {0, 2, 4, -2}) {
                Deselect();
                Click(symbol->GetX() + dx, symbol->GetY() + dy);
                if (EditSession().selected == symbol) return true;
            }
        return false;
    }
    void Pick(cPObjPoint *symbol) {
        if (!Picked(symbol)) FAIL() << "the symbol could not be picked";
    }
    // A block drawn with Shift held between the points.
    void MarkBlock(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        Deselect();
        gOpSys->SetTestModifiers(cOpSysBase::kTestShift);
        Drag(x0, y0, x1, y1);
        gOpSys->SetTestModifiers(0);
        Deselect();
    }

    // ---- bar lines ----

    // How a bar line is dragged: Edit > Resize (F7), which stretches and
    // squeezes its measures, with Move All (F9) for the whole staff, or
    // Edit > Move (F8), which moves the bar line alone.
    enum class eBarDrag { kResize, kResizeAll, kMoveAlone };
    // The bar line clicked with no tool at the staff's middle line, the
    // mode chosen, then pressed again and dragged `dx` units.
    void DragBar(cPObjPoint *bar, int32_t dx, eBarDrag how) {
        Deselect();
        // A system's bar line is pressed at its top staff's middle line.
        cStaffBase *on = nullptr;
        if (auto *brace = dynamic_cast<cMObjBrace *>(bar->FindOwner(0, 0)))
            for (uint16_t k = 0; !on && k < brace->GetChildSlots(); ++k)
                on = dynamic_cast<cStaffBase *>(brace->GetChild(k));
        if (!on) on = StaffOf(bar);
        const int32_t px = bar->GetX();
        // At the middle line, or where a tie's arc over the bar line leaves
        // it free, from the top line down.
        const int32_t top = on ? on->GetY() : bar->GetY(), spacing = on ? on->LineSpacing() : 0;
        std::vector<int32_t> ys{top + 2 * spacing};
        for (int32_t py = top; py <= top + 4 * spacing; ++py) ys.push_back(py);
        int32_t middle = ys.front();
        for (const int32_t py : ys) {
            Deselect();
            Click(px, py);
            middle = py;
            if (EditSession().selected == bar) break;
        }
        ASSERT_EQ(EditSession().selected, bar) << "the bar line could not be pressed";
        const bool all = how == eBarDrag::kResizeAll;
        ASSERT_EQ(Command(how == eBarDrag::kMoveAlone ? kCmdMove : kCmdResize), RC_OK);
        if (all) {
            ASSERT_EQ(Command(kCmdMoveAll), RC_OK);
        }
        LeftDown(px, middle);
        MoveTo(px + dx / 2, middle);
        MoveTo(px + dx, middle);
        LeftUp(px + dx, middle);
        if (all) {
            ASSERT_EQ(Command(kCmdMoveAll), RC_OK);
        }
        Deselect();
    }
    static const char *DragNamed(eBarDrag how) {
        switch (how) {
        case eBarDrag::kResize: return "Resize";
        case eBarDrag::kResizeAll: return "Resize All";
        case eBarDrag::kMoveAlone: return "Move";
        }
        return "";
    }
    static cStaffBase *StaffOf(cPObjPoint *p) {
        return dynamic_cast<cStaffBase *>(p->FindOwner(cMusicBase::kStaffTypeId, 0));
    }

    // Every staff of the score in order, a system's staffs in its order.
    std::vector<cStaffBase *> Staffs() {
        std::vector<cStaffBase *> staffs;
        for (uint16_t i = 0; i < score->GetChildSlots(); ++i) {
            cPObjPoint *c = score->GetChild(i);
            if (auto *s = dynamic_cast<cStaffBase *>(c); s && !dynamic_cast<cMObjBrace *>(c)) staffs.push_back(s);
            if (auto *brace = dynamic_cast<cMObjBrace *>(c))
                for (uint16_t k = 0; k < brace->GetChildSlots(); ++k)
                    if (auto *s = dynamic_cast<cStaffBase *>(brace->GetChild(k))) staffs.push_back(s);
        }
        return staffs;
    }
    // Every bar line of a staff or a system, left to right.
    static std::vector<cPObjPoint *> BarsOf(cPObjOwnBase *s) {
        std::vector<cPObjPoint *> bars;
        for (uint16_t i = 0; i < s->GetChildSlots(); ++i)
            if (cPObjPoint *c = s->GetChild(i); c && (c->GetTypeFlags(0) & kTypeBar)) bars.push_back(c);
        return bars;
    }
    // What holds bar lines: each system and then its staffs, each staff of
    // its own, in the score's order.
    std::vector<cPObjOwnBase *> BarHolders() {
        std::vector<cPObjOwnBase *> holders;
        for (uint16_t i = 0; i < score->GetChildSlots(); ++i) {
            cPObjPoint *c = score->GetChild(i);
            if (auto *brace = dynamic_cast<cMObjBrace *>(c)) {
                holders.push_back(brace);
                for (uint16_t k = 0; k < brace->GetChildSlots(); ++k)
                    if (auto *s = dynamic_cast<cStaffBase *>(brace->GetChild(k))) holders.push_back(s);
            } else if (auto *s = dynamic_cast<cStaffBase *>(c)) {
                holders.push_back(s);
            }
        }
        return holders;
    }


    std::vector<sItem> PopupItems() {
        std::vector<sItem> items;
        cSubMenuBase *popup = frame->GetPopupMenu();
        if (!popup) return items;
        for (int32_t i = 0; i < popup->GetItemCount(); ++i) {
            cMenuItemBase *item = popup->GetItem(i);
            items.push_back({S(item->GetPlainLabel()), item->GetId(), S(item->GetHint())});
        }
        return items;
    }

    cOneToolHost host;
    cPopupFrame *popupFrame = nullptr;
    ScoreObject *score = nullptr;
    StaffObject *staff = nullptr;
    std::u16string folder;
    int32_t exports = 0;
    std::string blankScore;
};

// Input tests that read the clipboard: it starts and ends empty, so that no
// test pastes what another left there.
class MusicClipboardTest : public MusicInputTest {
protected:
    void SetUp() override {
        MusicInputTest::SetUp();
        ClipboardEmptyForTest();
    }
    void TearDown() override {
        ClipboardEmptyForTest();
        MusicInputTest::TearDown();
    }
    void PutClipboardText(const std::u16string &text) {
        const std::string bytes(reinterpret_cast<const char *>(text.c_str()), (text.size() + 1) * sizeof(char16_t));
        ASSERT_EQ(ClipboardPutBytesForTest(kClipUnicodeText, bytes, true), RC_OK);
    }
};

}  // namespace test
