// Format > Spacing's check: what the score plays is taken before a pass
// and after it, and a pass that would play otherwise is taken back and run
// again with the measures of the line where the music first changed kept on
// it, a few times over, then with every measure on its line.
#include <algorithm>
#include <memory>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "document/edit_session.h"
#include "document/guarded_edit.h"
#include "document/music_base.h"
#include "document/page_breaks.h"
#include "document/played_music.h"
#include "document/symbol_tags.h"
#include "document/undo_list.h"
#include "midi/music_track_csv.h"
#include "notation/bar_lines.h"
#include "staves/score_object.h"
#include "staves/spacing_run.h"
#include "staves/staff.h"

size_t ScoreObject::LineMembers() {
    // Each line counts its members itself: a score's symbols are counted
    // without visiting each one.
    size_t members = 0;
    for (uint16_t i = 0; i < GetChildSlots(); ++i) {
        cPObjOwnBase *line = AsOwner(GetChild(i));
        if (!line) continue;
        if (line->GetTypeId() != kBraceId) {
            members += line->GetChildCount();
            continue;
        }
        for (uint16_t k = 0; k < line->GetChildSlots(); ++k)
            if (cPObjOwnBase *staff = AsOwner(line->GetChild(k))) members += staff->GetChildCount();
    }
    return members;
}

namespace {

// A walk that keeps where each staff starts to play (the marks the player
// follows), by the symbol's tag, in the order they are played.
class cLineStartMarks : public cMusicTrackCsv {
public:
    explicit cLineStartMarks(std::vector<std::pair<uint32_t, uint32_t>> &into)
        : cMusicTrackCsv(nullptr, kTicksPerQuarter, 1024, nullptr), marks(into) {}
    void PutPositionMark(uint32_t tag, uint32_t time) override { marks.emplace_back(tag, time); }

private:
    std::vector<std::pair<uint32_t, uint32_t>> &marks;
};

// How many times a pass that played otherwise is run again with more of
// its lines kept, before it is run with every line kept.
constexpr int kKeptLineTries = 4;

}  // namespace

std::vector<ScoreObject::sLineStart> ScoreObject::LineStarts() {
    std::vector<std::pair<uint32_t, uint32_t>> marks;
    {
        cLineStartMarks list(marks);
        cMusicBase::ExportMidi(this, &list, nullptr, nullptr);
    }
    std::vector<sLineStart> starts;
    starts.reserve(marks.size());
    for (const auto &[tag, time] : marks) {
        // The line is the outermost staff above the symbol marked.
        cPObjBase *line = nullptr;
        for (auto *p = dynamic_cast<cPObjPoint *>(SymbolOfTag(tag)); p && p != this; p = p->FindOwner(0, 0))
            if (IsStaffFamily(p)) line = p;
        if (line && line->FindAncestor(this)) starts.push_back({time, PathInTree(line)});
    }
    return starts;
}

bool ScoreObject::KeepLineAt(uint32_t at, const std::vector<sLineStart> &starts,
                             std::set<std::vector<int32_t>> &kept) {
    if (starts.empty()) return false;
    // The line playing then: the one the walk started last by then.
    const sLineStart *playing = &starts.front();
    for (const sLineStart &start : starts)
        if (start.time <= at && start.time >= playing->time) playing = &start;
    if (kept.insert(playing->path).second) return true;
    // Kept already, and still the music changed there: no measure came to
    // it or left it, so a line before it ended otherwise (its music played
    // longer or shorter).  The nearest line before it in the score's order
    // that is not kept yet keeps its measures too.
    std::vector<std::vector<int32_t>> lines;
    for (const sLineStart &start : starts) lines.push_back(start.path);
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    for (auto it = std::lower_bound(lines.begin(), lines.end(), playing->path); it != lines.begin();)
        if (kept.insert(*--it).second) return true;
    return false;
}

namespace {

// A note, a rest, a chord, a staff or a system.
constexpr uint32_t kPlayedOrLine = kTypeNote | kTypeRest | kTypeChord | kTypeStaff;

// Whether the staff holds what only a damaged file puts there: a staff or a
// system among its members, or a bar line holding music or lines (its
// marks are laid out as marks, and notes among them would move).
bool HoldsLinesOddly(cPObjPoint *staff) {
    cPObjOwnBase *owner = AsOwner(staff);
    const uint16_t slots = owner ? owner->GetChildSlots() : 0;
    for (uint16_t i = 0; i < slots; ++i) {
        cPObjPoint *c = owner->GetChild(i);
        if (IsStaffFamily(c)) return true;
        if (cPObjOwnBase *bar = IsBarLine(c) ? AsOwner(c) : nullptr; bar && bar->HoldsTypeDeep(kPlayedOrLine)) return true;
    }
    return false;
}

}  // namespace

bool ScoreObject::HoldsLooseMembers() {
    const uint16_t slots = GetChildSlots();
    for (uint16_t i = 0; i < slots; ++i) {
        cPObjPoint *c = GetChild(i);
        if (!c || (c->GetTypeFlags(0) & kTypePageBreak)) continue;
        if (!IsStaffFamily(c)) return true;
        auto *brace = dynamic_cast<cMObjBrace *>(c);
        if (!brace) {
            if (HoldsLinesOddly(c)) return true;
            continue;
        }
        if (brace->HoldsLooseMembers()) return true;
        for (uint16_t k = 0; k < brace->GetChildSlots(); ++k)
            if (cPObjPoint *staff = brace->GetChild(k); IsStaffFamily(staff) && HoldsLinesOddly(staff)) return true;
    }
    return false;
}

tStatus ScoreObject::SendCondense(int32_t gapX, int32_t gapY, sCommandMask *mask, bool keepEmptySystems,
                                  bool keepMeasures) {
    runsTakenBack = 0;
    // Each pass holds its own run, its lines kept as named.
    auto pass = [&](bool keep, std::unordered_set<const cPObjBase *> keptLines = {}, bool spreadKept = true) {
        sSpacingRun run;
        run.keptLines = std::move(keptLines);
        run.spreadsKeptLines = spreadKept;
        return SendCondenseIn(run, gapX, gapY, mask, keepEmptySystems, keep);
    };
    // A pass over a masked part of the score is the caller's to check.  The
    // staves box alone moves no measure and moves each line whole, but
    // stacking moves the members loose in the score or in a system among
    // the lines, and the walk plays them in the score's order: such a score
    // is checked too.  Without them the check would cost the pass more than
    // the pass itself.
    if (mask || (gapX == kFailed && !HoldsLooseMembers())) return pass(keepMeasures);
    // A pass starts the undo list afresh: its moves are no edits Ctrl+Z
    // could take back one by one.  The played rows and the score file kept
    // are made in room made once for them: a list that outgrows its room
    // moves into fresh memory each time, which costs more than the rows
    // themselves.  A symbol plays about one note.
    cGuardedEdit guard(EditSession(), *this, cMusicRule::Same(), eUndoStep::kFreshList, LineMembers());
    tStatus result = pass(keepMeasures);
    // Format > Repeat sends the command as given, which the reading back
    // below would replace.
    const std::unique_ptr<sCommandPrm> sent(GetLastCommand() ? GetLastCommand()->Clone() : nullptr);
    bool spaced = guard.Holds();
    auto restore = [&] {
        ++runsTakenBack;
        guard.TakeBack();
    };
    if (!spaced) {
        restore();
        // Measures kept on their lines change nothing where the pass moves
        // none: the staves box's pass is only taken back.
        if (!keepMeasures && gapX != kFailed) {
            // Run again with the measures of the line where the music first
            // changed kept where they stand, and the other lines spaced as
            // before; each run checked in turn, a few times over.
            const std::vector<sLineStart> starts = LineStarts();
            std::set<std::vector<int32_t>> keptPaths;
            for (int tries = 0; !spaced && tries < kKeptLineTries; ++tries) {
                if (!KeepLineAt(guard.Before().FirstDifference(guard.Now()), starts, keptPaths)) break;
                std::unordered_set<const cPObjBase *> keptLines;
                for (const std::vector<int32_t> &path : keptPaths)
                    if (cPObjPoint *line = AtPathInTree(*this, path)) keptLines.insert(line);
                result = pass(false, std::move(keptLines));
                spaced = guard.Holds();
                if (!spaced) restore();
            }
            // Then with every measure on its line, each line spread to its
            // edge; and where even that spread would play otherwise, with
            // the lines left as short as they stand.
            for (const bool spreadKept : {true, false}) {
                if (spaced) break;
                result = pass(true, {}, spreadKept);
                spaced = guard.Holds();
                if (!spaced) restore();
            }
        }
    }
    // Judged in the page's order, the pass is left in it, as the file will
    // hold it; a pass that could not keep the music is not done, and the
    // undo list is as it stood.
    guard.FinishJudged(spaced);
    SetLastCommand(sent.get());
    return result;
}
