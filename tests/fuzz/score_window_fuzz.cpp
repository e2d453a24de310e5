// Fuzz target of the whole road a user travels in the score window: the
// headless score window (MusicWin on a frame with the status bar and the main
// menu, the device-less MIDI driver, the recording devices) opens a score
// made of the input's first part (a score file or its text form), then the
// rest of the input chooses 1 to 16 operations, each on a symbol or point it
// chooses: a palette tool clicked on or beside a symbol, a two-ended tool
// dragged from one symbol to another, drags in Move and Resize (Move All
// too), Delete, Esc, a key at the mouse, a Shift-block with Copy, Cut, Paste
// or Remove Blocks, Paste Lyrics and Paste Text with the input's clipboard
// text, a Format or Setup command whose dialog the input answers, Ctrl+Z,
// Play and Stop.  Then everything is undone, and the score is saved,
// reopened, saved, reopened and saved again in both forms, and exported.
//
// What a user relies on is checked: nothing the sanitizers see; no
// operation leaves a link without its begin or a group without its links;
// the second and the third save are the same bytes, and a walk of the score
// (what Play and every export run) between two saves changes nothing they
// write; after each reopening every class has as many symbols, every
// two-ended group as many links and the score plays the same notes (CSV) as
// the score that was saved, in either form; no symbol outlives the score.
//
// Input: byte 0 the form (even: score file, odd: text form), bytes 1-2 the
// length of the score that follows (little-endian, cut to what is there),
// then the operations.  The seeds are scores the program wrote
// (ScoreReopen tests, scripts/make-fuzz-seeds) with a few operations.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/menu_commands.h"
#include "app/music_window.h"
#include "document/block_mark.h"
#include "document/music_commands.h"
#include "document/undo_list.h"
#include "foundation/clipboard_text.h"
#include "midi/music_track_csv.h"
#include "notation/palette.h"
#include "notation/symbol_catalogue.h"
#include "notation/symbol_classes.h"
#include "platform/op_sys_base.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/group_ends.h"
#include "tests/support/score_window_host.h"
#include "ui/dialog_box.h"
#include "ui/message_ids.h"
#include "ui/view_port.h"

namespace {

// The input, read a byte at a time; 0 once it is used up.
class cBytes {
public:
    cBytes(const uint8_t *data, size_t size) : data(data), size(size) {}
    uint8_t Next() { return at < size ? data[at++] : 0; }
    uint32_t Below(uint32_t n) { return n ? Next() % n : 0; }
    int32_t Offset() { return int32_t(Next() % 33) - 16; }
    std::u16string Text() {
        std::u16string out;
        for (uint32_t n = Below(24); n > 0; --n) {
            const uint8_t c = Next();
            out += c < 8 ? u'\n' : c < 12 ? u' ' : c < 16 ? u'-' : char16_t(u'a' + c % 26);
        }
        return out;
    }
    bool Done() const { return at >= size; }

private:
    const uint8_t *data;
    size_t size;
    size_t at = 0;
};

class cHost : public cPaletteHost {
public:
    cMusicToolBarItem *GetCurrentTool() override { return tool.get(); }
    bool IsPopupPaletteActive() override { return false; }
    void SelectPalettePage(uint32_t) override {}
    std::unique_ptr<cMusicToolBarItem> tool;
};

struct sRoad {
    test::cScoreWindowDevices devices;
    std::unique_ptr<test::cTestFrame> frame;
    std::unique_ptr<MusicWin> win;
    cHost host;
    std::vector<int16_t> tools;
    uint32_t symbolsAtRest = 0;
};

// The two-ended tools and the others that are dragged from one symbol to
// another.
const int16_t kDraggedTools[] = {
    cTieBeg::kClassId, ArticSlur::kClassId, cBeam::kClassId, cTupletBeg::kClassId, NoteChordObject::kClassId,
    cGraceNote::kClassId,
    DynamicCres::kClassId, DynamicDim::kClassId, RepeatDrawEnding::kClassId, kBraceClassId, kStaffClassId,
};
const uint32_t kFormatCommands[] = {kCmdFormatLyrics, kCmdFormatStems,  kCmdFormatChords, kCmdFormatBeams,
                                    kCmdFormatTranspose, kCmdFormatSpacing, kCmdRelocate, kCmdRepeat,
                                    kCmdSetupDraw,    kCmdProperties};
const uint32_t kBlockCommands[] = {kCmdCopy, kCmdCut, kCmdPaste, kCmdRemoveBlocks};

sRoad &Road() {
    static sRoad *road = [] {
        fuzz::System();
        auto *made = new sRoad;
        made->frame = std::make_unique<test::cTestFrame>();
        made->win = std::make_unique<MusicWin>(made->frame.get());
        made->win->Open();
        made->win->SetPaletteHost(&made->host);
        // The tools of the palette's pages, as the user has them.
        for (const sPalettePage &page : kPalettePages)
            for (int32_t i = 0; i < PaletteButtonCount(page); ++i)
                if (cPObjBase::PrototypeById(int16_t(page.firstId + i))) made->tools.push_back(int16_t(page.firstId + i));
        // What a new score holds is what every input leaves.
        made->win->GetScore()->ClearChangeFlags();
        sWinMessage record(kMsgCommand, kCmdNew, 0);
        made->win->OnCommand(record);
        made->symbolsAtRest = gLiveSymbolCount;
        return made;
    }();
    return *road;
}

// With PELMORA_ROAD_TRACE set, each operation is told on the error stream
// and the score's text form is written into the run's folder after each
// step, as before.txt before the first save and as reopened-pmr.txt and
// reopened-text.txt after each reopening: what a finding did, to read or to
// make a test of.
bool Tracing() {
    static const bool tracing = std::getenv("PELMORA_ROAD_TRACE") != nullptr;
    return tracing;
}

tStatus Command(uint32_t id) {
    if (Tracing()) std::fprintf(stderr, "command %u\n", id);
    sWinMessage record(kMsgCommand, id, 0);
    return Road().win->OnCommand(record);
}

void Down(int32_t x, int32_t y) {
    sWinMessage record(kMsgLeftDown, kMouseLeftButtonBit, 0);
    Road().win->OnLeftDown(x, y, record);
}
void MoveTo(int32_t x, int32_t y) {
    sWinMessage record(kMsgMouseMove, kMouseLeftButtonBit, 0);
    Road().win->OnMouseMove(x, y, record);
}
void Up(int32_t x, int32_t y) {
    sWinMessage record(kMsgLeftUp, 0, 0);
    Road().win->OnLeftUp(x, y, record);
}
void Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    Down(x0, y0);
    MoveTo((x0 + x1) / 2, (y0 + y1) / 2);
    MoveTo(x1, y1);
    Up(x1, y1);
}
void Key(uint16_t key) {
    sWinMessage record(kMsgChar, key, 0);
    Road().win->OnKey(key, record);
}

void Walk(cPObjPoint *obj, const std::function<void(cPObjPoint *)> &visit) {
    if (!obj) return;
    visit(obj);
    if (!obj->IsOwner()) return;
    auto *owner = static_cast<cPObjOwnBase *>(obj);
    for (uint16_t i = 0; i < owner->GetChildSlots(); ++i) Walk(owner->GetChild(i), visit);
}

std::vector<cPObjPoint *> Symbols() {
    std::vector<cPObjPoint *> out;
    Walk(Road().win->GetScore(), [&out](cPObjPoint *p) { out.push_back(p); });
    return out;
}

// A point on or beside a symbol the input chooses.
void PickPoint(cBytes &in, int32_t &x, int32_t &y) {
    const std::vector<cPObjPoint *> all = Symbols();
    cPObjPoint *on = all.empty() ? nullptr : all[in.Below(uint32_t(all.size()))];
    x = (on ? on->GetX() : 100) + in.Offset();
    y = (on ? on->GetY() : 100) + in.Offset();
}

void UseTool(int16_t id) {
    if (Tracing() && id) std::fprintf(stderr, "tool %d\n", id);
    Road().host.tool = id ? std::make_unique<cMusicToolBarItem>(0, 0, id, Road().win.get()) : nullptr;
}

// A dialog answered from the input: a few of its controls clicked, then OK
// or Cancel.
void AnswerDialogs(cBytes &in) {
    cDialogBox::SetScript([&in](cDialogBox &d) {
        for (uint32_t n = in.Below(4); n > 0; --n) {
            lcVectorPtr<cGuiControl> &controls = d.Controls();
            if (controls.Size() == 0) break;
            cGuiControl *control = controls[in.Below(uint32_t(controls.Size()))];
            if (control) d.Command(control->GetId());
            if (d.GetEndCode() != 0) return;
        }
        d.Command(in.Below(2) ? 1 : 2);
    });
}

void PutClipboard(const std::u16string &text) {
    const std::string bytes(reinterpret_cast<const char *>(text.c_str()), (text.size() + 1) * sizeof(char16_t));
    ClipboardPutBytesForTest(kClipUnicodeText, bytes, true);
}

void Operate(cBytes &in) {
    sRoad &road = Road();
    int32_t x = 0, y = 0, x1 = 0, y1 = 0;
    const uint32_t kind = in.Below(12);
    struct sTell {
        const uint32_t &kind;
        const int32_t &x, &y, &x1, &y1;
        ~sTell() {
            if (Tracing()) std::fprintf(stderr, "operation %u at %d,%d to %d,%d\n", kind, x, y, x1, y1);
        }
    } tell{kind, x, y, x1, y1};
    switch (kind) {
    case 0:  // a palette tool clicked on or beside a symbol
        UseTool(road.tools.empty() ? 0 : road.tools[in.Below(uint32_t(road.tools.size()))]);
        PickPoint(in, x, y);
        Down(x, y);
        Up(x, y);
        break;
    case 1:  // a dragged tool from one symbol to another
        UseTool(kDraggedTools[in.Below(sizeof(kDraggedTools) / sizeof(kDraggedTools[0]))]);
        PickPoint(in, x, y);
        PickPoint(in, x1, y1);
        Drag(x, y, x1, y1);
        break;
    case 2:  // a drag in Move or Resize, Move All among them
        UseTool(0);
        road.win->SetEditMode(in.Below(2) ? kEditMove : kEditResize);
        if (in.Below(4) == 0) Command(kCmdMoveAll);
        PickPoint(in, x, y);
        PickPoint(in, x1, y1);
        Drag(x, y, x1, y1);
        road.win->SetEditMode(kEditMove);
        break;
    case 3:  // a click that selects, then Delete
        UseTool(0);
        PickPoint(in, x, y);
        Down(x, y);
        Up(x, y);
        Command(kCmdDelete);
        break;
    case 4: Key(27); break;
    case 5: {  // a digit or a letter at the mouse
        PickPoint(in, x, y);
        road.win->SetMousePosition(x, y);
        const uint8_t c = in.Next();
        Key(uint16_t(c % 2 ? u'0' + c % 10 : u'a' + c % 26));
        break;
    }
    case 6:  // a Shift-block and a block command
        UseTool(0);
        PickPoint(in, x, y);
        PickPoint(in, x1, y1);
        gOpSys->SetTestModifiers(cOpSysBase::kTestShift);
        Drag(x, y, x1, y1);
        gOpSys->SetTestModifiers(0);
        Command(kBlockCommands[in.Below(4)]);
        break;
    case 7:  // Paste Lyrics or Paste Text with the input's text
        PutClipboard(in.Text());
        UseTool(0);
        PickPoint(in, x, y);
        Down(x, y);
        Up(x, y);
        Command(in.Below(2) ? kCmdPasteLyrics : kCmdPasteText);
        break;
    case 8:  // a Format or Setup command, its dialog answered by the input
    case 9:
        UseTool(0);
        PickPoint(in, x, y);
        Down(x, y);
        Up(x, y);
        AnswerDialogs(in);
        Command(kFormatCommands[in.Below(sizeof(kFormatCommands) / sizeof(kFormatCommands[0]))]);
        cDialogBox::SetScript(nullptr);
        break;
    case 10: road.win->OnKey(kKeyUndo, nullptr); break;
    default:
        Command(kCmdPlay);
        Command(kCmdStop);
        break;
    }
    UseTool(0);
    gOpSys->SetTestModifiers(0);
}

// What a reopened score must keep: the count of every class (block marks
// aside), each two-ended group's links, and the notes it plays.
struct sKept {
    std::map<int16_t, int32_t> counts;
    std::string groups, csv;
    bool operator==(const sKept &o) const { return counts == o.counts && groups == o.groups && csv == o.csv; }
};

sKept Keep() {
    sKept kept;
    ScoreObject *score = Road().win->GetScore();
    Walk(score, [&kept](cPObjPoint *p) {
        // A block mark is the user's selection, which a save drops by design.
        if (dynamic_cast<cPObjBlockMark *>(p)) return;
        ++kept.counts[p->GetTypeId()];
        if (auto *begin = dynamic_cast<cDblEnd *>(p)) {
            kept.groups += std::to_string(begin->GetTypeId()) + ":" + std::to_string(begin->GetLinkCount());
            for (int16_t i = 0; i < begin->GetLinkCount(); ++i)
                if (!begin->GetLink(i) || begin->GetLink(i)->GetBegin() != begin) kept.groups += "!";
            kept.groups += " ";
        }
    });
    std::ostringstream out;
    {
        cMusicTrackCsv list(&out, 480, 1024, nullptr);
        list.WriteHeader();
        cMusicBase::ExportMidi(score, &list, nullptr, nullptr);
    }
    kept.csv = out.str();
    return kept;
}

void FailRoad(const char *what) {
    std::fprintf(stderr, "score window road: %s\n", what);
    std::abort();
}

std::string Save(const std::u16string &path, bool text) {
    sRoad &road = Road();
    if (text) {
        gOpSys->SetScriptedFileAnswers({path});
        road.win->OnExportText();
    } else {
        road.win->SaveScore(path.c_str());
    }
    FILE *f = OpenFileWide(path.c_str(), "rb");
    std::string bytes;
    if (!f) return bytes;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

void OpenScore(const std::u16string &path) {
    sRoad &road = Road();
    road.win->GetScore()->ClearChangeFlags();
    road.win->OnFileOpen(path.c_str());
}

// What changed, on the error stream before the abort: the classes whose
// counts differ, the groups and the played notes when they differ.
void TellDifference(const sKept &before, const sKept &after) {
    std::map<int16_t, int32_t> ids = before.counts;
    for (const auto &[id, n] : after.counts) ids[id] += 0;
    for (const auto &[id, n] : ids) {
        const auto b = before.counts.find(id), a = after.counts.find(id);
        const int32_t nb = b == before.counts.end() ? 0 : b->second, na = a == after.counts.end() ? 0 : a->second;
        if (nb != na) std::fprintf(stderr, "class %d: %d before, %d after\n", id, nb, na);
    }
    if (before.groups != after.groups)
        std::fprintf(stderr, "groups before: %s\ngroups after:  %s\n", before.groups.c_str(), after.groups.c_str());
    if (before.csv != after.csv)
        std::fprintf(stderr, "notes before:\n%s\nnotes after:\n%s\n", before.csv.c_str(), after.csv.c_str());
}

// Saved and reopened three times in one form: the reopened score keeps what
// was saved, the second and third saves are the same bytes, and a walk of
// the score (Keep walks it as Play and the exports do) changes nothing a
// save writes.
void Round(bool text) {
    const std::u16string path = fuzz::Folder() + (text ? u"road.txt" : u"road.pmr");
    const sKept saved = Keep();
    Save(path, text);
    OpenScore(path);
    if (Tracing()) Save(fuzz::Folder() + (text ? u"reopened-text.txt" : u"reopened-pmr.txt"), true);
    const std::string second = Save(path, text);
    if (const sKept reopened = Keep(); !(reopened == saved)) {
        TellDifference(saved, reopened);
        FailRoad(text ? "the text form lost a symbol, a link or a note" : "the score file lost a symbol, a link or a note");
    }
    if (Save(path, text) != second) FailRoad("a walk of the score changed what a save writes");
    OpenScore(path);
    const std::string third = Save(path, text);
    if (const sKept again = Keep(); !(again == saved)) {
        TellDifference(saved, again);
        FailRoad("a second opening changed the score");
    }
    if (second.empty() || third.empty()) FailRoad("a save wrote nothing");
    if (second != third) FailRoad(text ? "the text form changes at each save" : "the score file changes at each save");
}

// The loose ends of the score by kind (the class and what is loose, the
// place left out: a drag or a layout moves it), each with its number.
std::map<std::string, size_t> LooseEndKinds() {
    std::map<std::string, size_t> kinds;
    std::istringstream lines(test::LooseGroupEnds(Road().win->GetScore()));
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(" at "), colon = line.find(": ", at == std::string::npos ? 0 : at);
        ++kinds[at == std::string::npos || colon == std::string::npos ? line : line.substr(0, at) + line.substr(colon)];
    }
    return kinds;
}

// No operation leaves an end of a group that the saved file would not
// join again: no more loose ends of a kind than the opened file had.  A
// damaged file may open with some, and an edit may take them away and give
// them back (a staff deleted with them and its deletion undone), which is
// the file's damage, not the edit's.
void ExpectGroupsWhole(const std::map<std::string, size_t> &opened) {
    for (const auto &[kind, count] : LooseEndKinds()) {
        const auto had = opened.find(kind);
        if (count <= (had == opened.end() ? 0 : had->second)) continue;
        std::fprintf(stderr, "%s", test::LooseGroupEnds(Road().win->GetScore()).c_str());
        FailRoad("an operation left a group without its begin or its links");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    sRoad &road = Road();
    if (size < 3) return 0;
    const size_t stated = size_t(data[1] | data[2] << 8);
    const size_t length = std::min(stated, size - 3);
    const bool text = data[0] % 2 == 1;
    const std::u16string seed = fuzz::WriteInput(
        text ? u"seed.txt" : u"seed.pmr", std::string(reinterpret_cast<const char *>(data) + 3, length));
    OpenScore(seed);
    cBytes in(data + 3 + length, size - 3 - length);
    // The loose ends the opened file holds, if any.
    const std::map<std::string, size_t> loose = LooseEndKinds();
    int32_t step = 0;
    auto traceStep = [&step] {
        if (Tracing()) Save(fuzz::Folder() + u"step" + std::u16string(1, char16_t(u'a' + std::min(step++, 25))) + u".txt", true);
    };
    for (uint32_t n = 1 + in.Below(16); n > 0 && !in.Done(); --n) {
        Operate(in);
        traceStep();
        ExpectGroupsWhole(loose);
    }
    // Everything undone, as far as the list goes.
    for (int32_t n = 0; EditSession().undo && EditSession().undo->GetRecordCount() > 0 && n < 256; ++n) {
        road.win->OnKey(kKeyUndo, nullptr);
        traceStep();
        ExpectGroupsWhole(loose);
    }
    EditSession().selected = nullptr;
    if (Tracing()) Save(fuzz::Folder() + u"before.txt", true);
    Round(false);
    Round(true);
    // The exports of what is open.
    gOpSys->SetScriptedFileAnswers({fuzz::Folder() + u"road.mid"});
    road.win->OnExportMidi();
    gOpSys->SetScriptedFileAnswers({fuzz::Folder() + u"road.csv"});
    road.win->OnExportCsv();
    gOpSys->SetScriptedFileAnswers({});
    // A new score: nothing of this one, of its undo list or of its blocks
    // stays behind, and its editing session starts where the program does
    // (what an input finds it finds alone).
    road.win->GetScore()->ClearChangeFlags();
    Command(kCmdNew);
    if (EditSession().undo && EditSession().undo->GetRecordCount() != 0)
        FailRoad("a new score kept the old score's undo records");
    cPObjBlockGroup::DeleteClipboard();
    ClipboardEmptyForTest();
    if (gLiveSymbolCount != road.symbolsAtRest) FailRoad("a symbol outlived its score");
    return 0;
}
