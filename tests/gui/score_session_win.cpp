#include "tests/gui/score_session_win.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "foundation/text_util.h"
#include "tests/test_support.h"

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

sStaffBox FirstStaff(const std::string &ascii) {
    sStaffBox staff;
    for (const std::string &line : test::SplitLines(ascii))
        if (line.compare(0, 7, "\tStaff ") == 0 &&
            std::sscanf(line.c_str() + line.find('@') + 1, "%d , %d size %d , %d", &staff.x, &staff.y, &staff.width,
                        &staff.height) == 4)
            break;
    return staff;
}

std::vector<sRow> Rows(const std::string &csv) {
    std::vector<sRow> rows;
    const std::vector<std::string> lines = test::SplitLines(csv);
    for (size_t i = 2; i < lines.size(); ++i) {
        std::vector<std::string> fields;
        size_t start = 0;
        for (size_t comma; (comma = lines[i].find(',', start)) != std::string::npos; start = comma + 1)
            fields.push_back(lines[i].substr(start, comma - start));
        fields.push_back(lines[i].substr(start));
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
