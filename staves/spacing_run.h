// What a spacing pass over a score keeps while it runs, beside the edges
// each record of the pass carries: the systems it made for the measures it
// moved on, the bands of the systems it took out, the lines whose measures
// stay where they are, and the line that waits for more music.  The pass's
// driver holds one for the pass (the score's SendCondense, or a line spaced
// on its own); the records of the pass and of its phases point at it.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "document/commands.h"

struct sSpacingRun {
    // Systems the pass made for the measures it moved on, each with the x
    // it is to stand at: they wait beside the system they continue until
    // the pass is done, and are then put under it.  The newest one is still
    // to be spaced.
    std::unordered_map<const cPObjBase *, int32_t> madeSystems;
    cPObjPoint *unspacedSystem = nullptr;
    // The systems the pass made, once put under the ones they continue:
    // the pass spaces them as it spaces those, to its end.
    std::unordered_set<const cPObjBase *> placedSystems;
    // The bands of the systems the pass took out for being empty, by where
    // each stood: what stands below one moves up by its band once the pass
    // is done, every child once however many went.
    struct sClosedBand {
        int32_t y, x;
        int64_t height;
    };
    std::vector<sClosedBand> closedBands;
    // Lines (systems or staffs of their own) whose measures stay where they
    // are: none comes back into such a line from the next, nor goes from it
    // to another line.
    std::unordered_set<const cPObjBase *> keptLines;
    // Whether a line that keeps its measures is spread to its edge all the
    // same (the last line aside, which is spread like the line before): a
    // line left short of its edge wastes the page.  Off only for the run
    // that leaves every line as it stands.
    bool spreadsKeptLines = true;
    // The line that took all the music of the line after it: the next line
    // may join it too, so it is spread to its end only once no more music
    // comes to it.
    cPObjPoint *waitingLine = nullptr;
};

// Whether the measures of the line stay on it in the record's pass.
inline bool KeepsMeasuresOf(const cPObjBase::sCmdCondense &r, const cPObjBase *line) {
    return r.keepMeasures || (r.spacing && !r.spacing->keptLines.empty() && r.spacing->keptLines.count(line) != 0);
}

// Whether the record's pass spaces the line: every line where it was sent
// to the score, else the line it was sent to, one under it, and the lines
// it made to continue them.
inline bool SpacesLine(const cPObjBase::sCmdCondense &r, const cPObjBase *line) {
    if (!r.target || line == r.target || line->FindAncestor(r.target)) return true;
    return r.spacing && (r.spacing->madeSystems.count(line) != 0 || r.spacing->placedSystems.count(line) != 0);
}

// The run of the record's pass while this lives: the one its driver holds,
// or where none does (a line sent the pass on its own) one of its own.
class cSpacingRunHeld {
public:
    explicit cSpacingRunHeld(cPObjBase::sCmdCondense &record)
        : record(record), own(record.spacing ? nullptr : std::make_unique<sSpacingRun>()) {
        if (own) record.spacing = own.get();
    }
    ~cSpacingRunHeld() {
        if (own) record.spacing = nullptr;
    }
    cSpacingRunHeld(const cSpacingRunHeld &) = delete;
    cSpacingRunHeld &operator=(const cSpacingRunHeld &) = delete;

    sSpacingRun &Run() const { return *record.spacing; }

private:
    cPObjBase::sCmdCondense &record;
    const std::unique_ptr<sSpacingRun> own;
};
