// A score opened in the running program and read back through its exports:
// the symbols and the first staff from the ASCII export, the notes that
// sound from the CSV export, palette tools pressed by walking the buttons
// of a page until the log names the wanted tool, and the keys a user types.
// The tests of score input and of the notation families share it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/gui/running_program_win.h"

namespace gui {

// One symbol line of the ASCII export: "\t\tNote14   @ 230,  106 = ...",
// with the depth of its tabs (1 for a staff, 2 for a staff's children).
struct sPlaced {
    std::string name;
    int32_t x = 0, y = 0;
    int depth = 0;
};

// One row of the CSV export.
struct sRow {
    int32_t pitch, start, duration;
    bool operator==(const sRow &o) const { return pitch == o.pitch && start == o.start && duration == o.duration; }
    bool operator<(const sRow &o) const;
};

// Every symbol the export lists inside a staff (two tabs deep or more), in
// the export's order.
std::vector<sPlaced> StaffSymbols(const std::string &ascii);
// The notes among the staff's own children (two tabs deep), in its order.
std::vector<sPlaced> Notes(const std::string &ascii);
// How many of the symbols are of the class.
size_t CountNamed(const std::vector<sPlaced> &symbols, const std::string &name);

// The first staff the export lists: "\tStaff   @  25,   40 size 700,  25".
struct sStaffBox {
    int32_t x = 0, y = 0, width = 0, height = 0;
    // Its five lines are four spaces apart.
    int32_t Line(int32_t i) const { return y + i * (height - 1) / 4; }
};
sStaffBox FirstStaff(const std::string &ascii);

// A staff line of the export at any depth: 1 for a free staff, 2 for a
// staff of a system ("\t\tStaff   @  25,  140 size 700,  25").
struct sExportedStaff : sStaffBox {
    int depth = 0;
    // Half the space between two lines: a step of pitch.
    int32_t Half() const { return (height - 1) / 8; }
};
// Every staff the export lists, in its order.
std::vector<sExportedStaff> ExportedStaffs(const std::string &ascii);

// The CSV's note rows (after its two header lines).
std::vector<sRow> Rows(const std::string &csv);
std::vector<sRow> Sorted(std::vector<sRow> rows);
std::string Show(const std::vector<sRow> &rows);

class cScoreSession : public cRunningProgram {
protected:
    // The score file of the source tree copied in under the name, the
    // program started with exports answered into the data folder, and the
    // score opened by File > Open.  With `onCommandLine` the score is given
    // on the command line instead.
    void OpenScore(const char *name, const char *source, const std::u16string &as, bool onCommandLine = false);
    // The program started on a fresh data folder with the new score it
    // opens with, its exports answered.
    void StartNewScore(const char *name);
    // A MIDI file being opened: its "MIDI Resolution" dialog, once it shows,
    // is looked at by `look` (when given) and answered with OK; then the
    // frame and score window of the imported score, settled.
    void AcceptMidiResolution(const std::function<void(HWND dialog)> &look = nullptr);
    // Walks the buttons of the static palette's page from the left until the
    // log names the tool: "(Tool=<name>)".
    void PressTool(const char *toolName);
    // The export of the command into the next answered file, read back.
    std::string Export(uint32_t command);
    // The CSV export of what is selected and what follows it.
    std::vector<sRow> CsvFromSelection() { return Rows(Export(kCmdExportCsv)); }
    // The CSV export of the whole score: the export starts at the selected
    // symbol, so Edit > Deselect goes first.
    std::vector<sRow> CsvRows();
    // A control key as the user types it: the character that Ctrl and the
    // letter give, with Ctrl held.
    void Ctrl(char letter);
    void Screenshot(const char16_t *name) { SaveScreenshot(frame, folder + name); }

    // The zoom slider set to the value, once the program has drawn the
    // score at it; the window's pixels below follow it.
    void SetZoom(int32_t value);
    // The document unit the score window reads at a pixel of its own, and
    // the pixel it reads as the unit (the scroll bars left at the start).
    int32_t Unit(int32_t pixel) const;
    int32_t Pixel(int32_t unit) const;
    // Where the score window last heard of the pointer, in document units:
    // the status bar's "Pos x, y".  False when the status shows none.
    bool PointerHeard(int32_t &x, int32_t &y);
    // A drag as a hand makes it, with the system's pointer and button: the
    // hand comes to the first point, presses, and moves in small uneven
    // steps through the others in turn, each step heard by the window before
    // the next; where the program puts the pointer, the hand goes on from
    // there.  The points are in document units.
    void HandDrag(int32_t x, int32_t y, const std::vector<std::pair<int32_t, int32_t>> &through);

    static constexpr int kExports = 16;
    HWND score = nullptr;
    int exports = 0;
    float zoom = 1.0f;

private:
    // The pointer moved to the window pixel, and moved there again while
    // the window does not hear of it; false when it never did in time.
    bool MoveHeard(int32_t px, int32_t py);
};

// The melody of tests/app/data: C, D and E, a quarter, a quarter and a
// half.
inline const std::vector<sRow> kMelody = {{0, 0, 480}, {5, 480, 480}, {10, 960, 960}};

// A session on the melody.
class cMelodySession : public cScoreSession {
protected:
    // The melody opened under the name (with the tool pressed, when one is
    // named), its notes and its staff read from the ASCII export.
    void OpenMelody(const char *name, const char *tool = nullptr);

    std::vector<sPlaced> melody;
    sStaffBox staff;
};

}  // namespace gui
