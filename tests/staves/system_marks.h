// Systems with repeats, endings and jumps, built in code as the tools build
// them, and the same marks written on a staff alone: what the export and
// playback tests of systems compare.  A score is a line of measures and
// marks; every staff fills each measure with its own four beats (notes,
// rests and a tie), a measure's notes a step apart from the measure
// before, so that the order of the measures can be heard.  The bar lines
// and marks stand where a score may keep them: on the system, on its top
// staff alone, or on every staff.
#pragma once

#include <string>
#include <vector>

#include "notation/symbol_classes.h"
#include "staves/score_object.h"
#include "staves/staff.h"
#include "tests/support/mark_words.h"
#include "ui/graph_dvc.h"

namespace test {

// The marks of a score: "M" a measure, bar lines and the marks that stand
// on the bar line before them.
struct sMarksCase {
    const char *name;
    const char *line;
};

inline const std::vector<sMarksCase> &MarksCases() {
    static const std::vector<sMarksCase> cases = {
        {"a right repeat", "M | M :| M |"},
        {"left and right repeats", "M |: M | M :| M |"},
        {"first and second endings", "M |: M | 1. M :| M |"},
        {"D.C. al Fine", "M | Fine M | DCFine M |"},
        {"D.S. al Coda", "M | Segno M | Coda M | DSCoda M |"},
    };
    return cases;
}

// Where the bar lines and marks of a system are kept.
enum class eMarksHeld { kOnTheSystem, kOnTheTopStaff, kOnEveryStaff };

inline const char *MarksHeldName(eMarksHeld held) {
    switch (held) {
    case eMarksHeld::kOnTheSystem: return "on the system";
    case eMarksHeld::kOnTheTopStaff: return "on the top staff";
    default: return "on every staff";
    }
}

// What a staff plays in each measure: its clef, the step below the top
// line of the first measure's notes, and its beats: 'n' a quarter note,
// 'r' a quarter rest, 't' a quarter note tied to the next beat's note.
struct sStaffLine {
    int16_t clef;
    int32_t firstStep;
    const char *beats;
};

// The staffs of a system of two (treble and bass) or of three (and a
// percussion staff).
inline std::vector<sStaffLine> StaffLines(size_t count) {
    std::vector<sStaffLine> lines = {{ClefG::kClassId, 6, "nrtn"}, {ClefF::kClassId, 5, "tnrn"}};
    if (count > 2) lines.push_back({ClefPercussion1::kClassId, 3, "ntnr"});
    return lines;
}

// The tie tool pressed on one note and released on the other, as the score
// window sends it.
inline void DrawTie(ScoreObject &score, cPObjPoint *from, cPObjPoint *to) {
    cGraphDvc *window = gCurrentScoreWindow;
    const int32_t px = from->GetX() + 2, py = from->GetY();
    if (window) window->StoreMousePos(px, py);
    if (auto *span = dynamic_cast<ScaledObject *>(score.OnMouseDown(EditSession(), cTieBeg::kClassId, px, py))) {
        const int32_t mx = to->GetX() + 2 + span->GetHandleX() - (span->GetX() + span->GetSizeWidth());
        const int32_t my = to->GetY() + span->GetHandleY() - (span->GetY() + span->GetSizeHeight());
        if (window) window->StoreMousePos(mx, my);
        score.OnMouseMove(EditSession(), mx, my);
    }
    score.OnMouseUp(EditSession());
    EditSession().selected = EditSession().focus = EditSession().hover = nullptr;
}

// Builds scores of the marks into a score, the ties drawn with the tie
// tool.
class cSystemMarksWriter {
public:
    explicit cSystemMarksWriter(ScoreObject &score) : score(score) {}

    static constexpr int32_t kBeat = 30;
    static constexpr int32_t kLeft = 40;

    // A system of the staffs at y 100; its staffs.
    std::vector<StaffObject *> System(const std::vector<sStaffLine> &lines) {
        auto *brace = new cMObjBrace;
        brace->SetPosition(0, 100);
        if (!score.Adopt(std::unique_ptr<cMObjBrace>(brace))) return {};
        std::vector<StaffObject *> staffs = StaffsOf(*brace);
        while (staffs.size() < lines.size()) {
            auto *staff = new StaffObject;
            staff->SetPosition(0, staffs.back()->GetY() + 60);
            if (!brace->Adopt(std::unique_ptr<StaffObject>(staff))) return {};
            staffs = StaffsOf(*brace);
        }
        for (size_t i = 0; i < lines.size(); ++i) staffs[i]->SetStartClef(lines[i].clef);
        return staffs;
    }

    // A staff of its own at y 100.
    StaffObject *Staff(const sStaffLine &line) {
        auto *staff = new StaffObject;
        staff->SetPosition(0, 100);
        if (!score.Adopt(std::unique_ptr<StaffObject>(staff))) return nullptr;
        staff->SetStartClef(line.clef);
        return staff;
    }

    // The music of each staff, then the marks where `held` keeps them.
    bool Write(const std::vector<StaffObject *> &staffs, const std::vector<sStaffLine> &lines, const char *marks,
               eMarksHeld held) {
        if (staffs.size() != lines.size()) return false;
        for (size_t i = 0; i < staffs.size(); ++i)
            if (!WriteMusic(*staffs[i], lines[i], marks)) return false;
        std::vector<StaffObject *> holders;
        if (held == eMarksHeld::kOnTheTopStaff) holders = {staffs[0]};
        if (held == eMarksHeld::kOnEveryStaff) holders = staffs;
        return WriteMarks(marks, holders);
    }

private:
    static std::vector<StaffObject *> StaffsOf(cMObjBrace &brace) {
        std::vector<StaffObject *> staffs;
        for (uint16_t i = 0; i < brace.GetChildCount(); ++i)
            if (auto *s = dynamic_cast<StaffObject *>(brace.GetChild(i))) staffs.push_back(s);
        return staffs;
    }

    // The notes and rests of every measure, and their ties.
    bool WriteMusic(StaffObject &staff, const sStaffLine &line, const char *marks) {
        int32_t x = kLeft, measure = 0;
        const int32_t half = staff.LineSpacing() / 2;
        for (const std::string &w : MarkWords(marks)) {
            if (w != "M") {
                if (IsBar(w)) x += kBeat;
                continue;
            }
            const int32_t y = staff.GetY() + (line.firstStep - measure++) * half;
            cPObjPoint *tied = nullptr;
            for (const char *b = line.beats; *b; ++b) {
                const int16_t id = *b == 'r' ? Rest14::kClassId : Note14::kClassId;
                cPObjPoint *made = Put(staff, id, x += kBeat, *b == 'r' ? staff.GetY() + 4 * half : y);
                if (!made) return false;
                if (tied && *b != 'r') DrawTie(score, tied, made);
                tied = *b == 't' ? made : nullptr;
            }
        }
        return true;
    }

    static bool IsBar(const std::string &w) { return BarWordClass(w) != 0; }

    static int16_t MarkClass(const std::string &w) { return IsBar(w) ? BarWordClass(w) : MarkWordClass(w); }

    // Bar lines at the x the music left for them, each mark above the bar
    // line before it; on the system when there are no holders.
    bool WriteMarks(const char *marks, const std::vector<StaffObject *> &holders) {
        int32_t x = kLeft, barX = 0;
        const size_t beats = 4;
        for (const std::string &w : MarkWords(marks)) {
            if (w == "M") {
                x += kBeat * int32_t(beats);
                continue;
            }
            const int16_t id = MarkClass(w);
            if (id == 0) return false;
            if (IsBar(w)) barX = x += kBeat;
            const bool bar = IsBar(w);
            auto place = [&](cPObjOwnBase &on, int32_t top) {
                cPObjBase *made = cPObjBase::NewById(id);
                auto *symbol = dynamic_cast<cPObjPoint *>(made);
                if (!symbol) {
                    delete made;
                    return false;
                }
                symbol->SetPosition(barX, bar ? top + 4 : top - 20);
                return on.Adopt(std::unique_ptr<cPObjPoint>(symbol)) != nullptr;
            };
            if (holders.empty()) {
                auto *system = dynamic_cast<cMObjBrace *>(score.FirstChildOfKind(cMObjBrace::kClassId, 0));
                if (!system || !place(*system, system->GetY())) return false;
            }
            for (StaffObject *staff : holders)
                if (!place(*staff, staff->GetY())) return false;
        }
        return true;
    }

    static cPObjPoint *Put(StaffObject &staff, int16_t id, int32_t px, int32_t py) {
        cPObjBase *made = cPObjBase::NewById(id);
        auto *symbol = dynamic_cast<cPObjPoint *>(made);
        if (!symbol) {
            delete made;
            return nullptr;
        }
        symbol->SetPosition(px, py);
        if (staff.InsertChild(symbol)) return symbol;
        delete symbol;
        return nullptr;
    }

    ScoreObject &score;
};

}  // namespace test
