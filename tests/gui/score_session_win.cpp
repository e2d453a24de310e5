#include "tests/gui/score_session_win.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <tuple>

#include "foundation/text_util.h"
#include "tests/test_support.h"
#include "ui/device_math.h"

namespace gui {

bool sRow::operator<(const sRow &o) const {
    return std::tie(start, pitch, duration) < std::tie(o.start, o.pitch, o.duration);
}

std::vector<sPlaced> StaffSymbols(const std::string &ascii) {
    std::vector<sPlaced> symbols;
    for (const std::string &line : test::SplitLines(ascii)) {
        const size_t depth = line.find_first_not_of('\t');
        if (depth == std::string::npos || depth < 2) continue;
        const size_t at = line.find('@');
        if (at == std::string::npos) continue;
        sPlaced placed;
        placed.depth = int(depth);
        placed.name = line.substr(depth, line.find(' ', depth) - depth);
        if (std::sscanf(line.c_str() + at + 1, "%d , %d", &placed.x, &placed.y) != 2) continue;
        symbols.push_back(placed);
    }
    return symbols;
}

std::vector<sPlaced> Notes(const std::string &ascii) {
    std::vector<sPlaced> notes;
    for (const sPlaced &placed : StaffSymbols(ascii))
        if (placed.depth == 2 && placed.name.compare(0, 4, "Note") == 0) notes.push_back(placed);
    return notes;
}

size_t CountNamed(const std::vector<sPlaced> &symbols, const std::string &name) {
    return size_t(std::count_if(symbols.begin(), symbols.end(), [&](const sPlaced &p) { return p.name == name; }));
}

sStaffBox FirstStaff(const std::string &ascii) {
    sStaffBox staff;
    for (const std::string &line : test::SplitLines(ascii))
        if (line.compare(0, 7, "\tStaff ") == 0 &&
            std::sscanf(line.c_str() + line.find('@') + 1, "%d , %d size %d , %d", &staff.x, &staff.y, &staff.width,
                        &staff.height) == 4)
            break;
    return staff;
}

std::vector<sExportedStaff> ExportedStaffs(const std::string &ascii) {
    std::vector<sExportedStaff> staffs;
    for (const std::string &line : test::SplitLines(ascii)) {
        const size_t first = line.find_first_not_of('\t');
        if (first == std::string::npos || line.compare(first, 6, "Staff ") != 0) continue;
        sExportedStaff s;
        s.depth = int(first);
        const size_t at = line.find('@');
        if (at != std::string::npos &&
            std::sscanf(line.c_str() + at + 1, "%d , %d size %d , %d", &s.x, &s.y, &s.width, &s.height) == 4)
            staffs.push_back(s);
    }
    return staffs;
}

std::vector<sRow> Rows(const std::string &csv) {
    std::vector<sRow> rows;
    const std::vector<std::string> lines = test::SplitLines(csv);
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::vector<std::string> fields = test::SplitFields(lines[i]);
        if (fields.size() < 6) continue;
        rows.push_back({std::stoi(fields[2]), std::stoi(fields[4]), std::stoi(fields[5])});
    }
    return rows;
}

std::vector<sRow> Sorted(std::vector<sRow> rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::string Show(const std::vector<sRow> &rows) {
    std::string text;
    for (const sRow &row : rows)
        text += "(" + std::to_string(row.pitch) + "," + std::to_string(row.start) + "," +
                std::to_string(row.duration) + ")";
    return text;
}

void cScoreSession::StartNewScore(const char *name) {
    Use(name);
    sStart how;
    for (int i = 0; i < kExports; ++i) how.fileAnswers.push_back(folder + u"export" + FormatInt(i) + u".out");
    Launch(how);
    score = ScoreWindow();
    ASSERT_NE(score, nullptr);
    Settled();
}

void cScoreSession::AcceptMidiResolution(const std::function<void(HWND dialog)> &look) {
    HWND dialog = program.WaitForWindowOf(u"#32770", u"MIDI Resolution");
    ASSERT_NE(dialog, nullptr) << "no resolution dialog";
    if (look) look(dialog);
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(PressButton(dialog, IDOK));
    ASSERT_TRUE(WaitUntilClosed(dialog));
    frame = program.WaitForFrame();
    ASSERT_NE(frame, nullptr);
    Settled();
    score = ScoreWindow();
    ASSERT_NE(score, nullptr);
}

void cScoreSession::OpenScore(const char *name, const char *source, const std::u16string &as, bool onCommandLine) {
    Use(name);
    sStart how;
    const std::u16string path = CopyIn(source, as);
    if (onCommandLine)
        how.commandLine = u"\"" + path + u"\"";
    else
        how.fileAnswers.push_back(path);
    for (int i = 0; i < kExports; ++i) how.fileAnswers.push_back(folder + u"export" + FormatInt(i) + u".out");
    Launch(how);
    score = ScoreWindow();
    ASSERT_NE(score, nullptr);
    if (!onCommandLine) PostCommand(frame, kCmdOpen);
    Settled();
    ASSERT_EQ(ToUtf8(WindowTitle(frame)), ToUtf8(path));
}

void cScoreSession::PressTool(const char *toolName) {
    HWND palette = StaticPalette();
    ASSERT_NE(palette, nullptr);
    RECT box{};
    GetClientRect(palette, &box);
    const int32_t y = (box.bottom - box.top) / 2;
    const std::string wanted = std::string("(Tool=") + toolName + ")";
    for (int32_t x = 4; x < box.right; x += 9) {
        const size_t from = Log().size();
        PostClick(palette, x, y);
        Settled();
        if (Log().find(wanted, from) != std::string::npos) return;
    }
    FAIL() << "no " << toolName << " button on the palette's page";
}

std::string cScoreSession::Export(uint32_t command) {
    EXPECT_LT(exports, kExports);
    const std::u16string path = folder + u"export" + FormatInt(exports++) + u".out";
    PostCommand(frame, command);
    Settled();
    return ReadFile(path);
}

std::vector<sRow> cScoreSession::CsvRows() {
    PostCommand(frame, kCmdDeselect);
    return CsvFromSelection();
}

void cScoreSession::Ctrl(char letter) {
    program.SetModifiers(frame, cProgram::kCtrl);
    PostMessageW(score, WM_CHAR, WPARAM(letter & 0x1F), 1);
    program.SetModifiers(frame, 0);
}

namespace {

// A hand never moves evenly: the lengths of its moves in turn, in pixels.
constexpr int32_t kHandSteps[] = {2, 1, 3, 1, 2, 4, 1, 2, 3, 1, 1, 2};

// However the drag ends, the button is let go and the pointer put back
// where it was: the next test of the same server starts as it would have
// without this one.
struct sHand {
    POINT start{};
    bool took = GetCursorPos(&start) != 0;
    bool held = false;
    ~sHand() {
        if (held) ReleaseLeftButton();
        if (took) SetCursorPos(start.x, start.y);
    }
};

}  // namespace

void cScoreSession::SetZoom(int32_t value) {
    HWND slider = ZoomSlider();
    ASSERT_NE(slider, nullptr);
    const size_t from = Log().size();
    ASSERT_TRUE(SetScrollPosition(GetParent(slider), kZoomSliderId, value - kLineSpacing / 2));
    ASSERT_NE(WaitForLogAfter("Status: Zoom=", from), std::string::npos) << "the slider was not heard";
    zoom = float(value) / float(kLineSpacing);
    Settled();
}

int32_t cScoreSession::Unit(int32_t pixel) const { return PixelToLogical(pixel, zoom, 0); }

int32_t cScoreSession::Pixel(int32_t unit) const {
    int32_t pixel = int32_t(std::lround(double(unit) * zoom));
    for (int i = 0; i < 4 && Unit(pixel) < unit; ++i) ++pixel;
    for (int i = 0; i < 4 && Unit(pixel) > unit; ++i) --pixel;
    return pixel;
}

bool cScoreSession::PointerHeard(int32_t &x, int32_t &y) {
    const std::string position = StatusPart(program.ReadState(frame), "1");
    return std::sscanf(position.c_str(), "Pos %d , %d", &x, &y) == 2;
}

bool cScoreSession::MoveHeard(int32_t px, int32_t py) {
    const int32_t wantX = Unit(px), wantY = Unit(py);
    auto heard = [&] {
        int32_t x = 0, y = 0;
        return PointerHeard(x, y) && x == wantX && y == wantY;
    };
    // Under Wine a move made from here reaches the window twice: from the
    // server, and again when the program's X driver reads the crossing
    // event of the warp and sends that position on as input.  On a busy
    // machine the second copy comes late, and the next move, made once the
    // window heard the first, can be folded into it while the window takes
    // it: the window never hears the next move, though the pointer stands
    // there.  So a move not heard in a while is made again.  A move to the
    // unit the window heard last is no move to it, so a first move that was
    // only slow and is heard twice changes nothing.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!MovePointer(score, px, py)) return false;
        if (WaitUntil(heard, 10000)) return true;
    }
    return false;
}

void cScoreSession::HandDrag(int32_t x, int32_t y, const std::vector<std::pair<int32_t, int32_t>> &through) {
    sHand hand;
    int32_t px = Pixel(x), py = Pixel(y);
    // The hand comes from the left, so that the window hears it arrive.
    ASSERT_TRUE(MoveHeard(px - 8, py)) << "the score window did not hear the pointer";
    ASSERT_TRUE(MoveHeard(px, py)) << "the score window did not hear the pointer";
    size_t from = Log().size();
    hand.held = PressLeftButton();
    ASSERT_TRUE(hand.held);
    ASSERT_NE(WaitForLogAfter("L+=", from), std::string::npos) << "the press was not heard";
    int32_t heardX = Unit(px), heardY = Unit(py);
    size_t step = 0;
    for (const auto &[toX, toY] : through) {
        const int32_t aimX = Pixel(toX), aimY = Pixel(toY);
        for (int moves = 0;; ++moves) {
            ASSERT_LT(moves, 1000) << "the hand never reached " << toX << "," << toY;
            // Where the program put the pointer, the hand goes on from.
            ASSERT_TRUE(PointerIn(score, px, py));
            // At the aim, or where the window reads it (below full size
            // not every unit has a pixel of its own).
            if ((px == aimX && py == aimY) || (heardX == toX && heardY == toY) || (Unit(px) == toX && Unit(py) == toY))
                break;
            // Straight for the aim, the step's length along the longer way.
            const int32_t dx = aimX - px, dy = aimY - py;
            const int32_t way = std::max(std::abs(dx), std::abs(dy));
            int32_t length = std::min(kHandSteps[step++ % std::size(kHandSteps)], way);
            int32_t nx = px + dx * length / way, ny = py + dy * length / way;
            // A move to a pixel that the window reads as the unit it heard
            // last, or as the pointer's, tells it nothing: the hand goes on
            // a little further (at worst to the aim).
            auto unheard = [&] {
                return (Unit(nx) == heardX && Unit(ny) == heardY) || (Unit(nx) == Unit(px) && Unit(ny) == Unit(py));
            };
            while (unheard() && length < way) {
                ++length;
                nx = px + dx * length / way;
                ny = py + dy * length / way;
            }
            ASSERT_TRUE(MoveHeard(nx, ny)) << "the move to " << nx << "," << ny << " was not heard";
            heardX = Unit(nx);
            heardY = Unit(ny);
        }
    }
    from = Log().size();
    hand.held = false;
    ASSERT_TRUE(ReleaseLeftButton());
    ASSERT_NE(WaitForLogAfter("L-=", from), std::string::npos) << "the release was not heard";
    Settled();
}

void cMelodySession::OpenMelody(const char *name, const char *tool) {
    OpenScore(name, "tests/app/data/melody.pmr", u"melody.pmr");
    if (tool) PressTool(tool);
    const std::string ascii = Export(kCmdExportAscii);
    melody = Notes(ascii);
    ASSERT_EQ(melody.size(), 3u) << "the melody's three notes";
    staff = FirstStaff(ascii);
    ASSERT_GT(staff.height, 4) << ascii;
}

}  // namespace gui
