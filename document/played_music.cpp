#include "document/played_music.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <tuple>
#include <utility>

#include "document/music_base.h"
#include "document/owner_groups.h"
#include "foundation/run_sort.h"
#include "midi/gm_names.h"
#include "midi/pitch.h"

namespace {

// The walk into rows; a track that writes no text.
std::vector<cPlayedMusic::tRow> WalkRows(cPObjGroup &root, size_t expectedRows) {
    std::vector<cPlayedMusic::tRow> rows;
    {
        cMusicTrackCsv list(nullptr, kTicksPerQuarter, 1024, nullptr);
        list.KeepRowsIn(&rows);
        list.ExpectNotes(expectedRows);
        cMusicBase::ExportMidi(&root, &list, nullptr, nullptr);
    }
    return rows;
}

bool IsPercussion(const cPlayedMusic::tRow &row) { return row.channel == kGmPercussionChannel; }

// A row as a transposition compares it: the key it sounds, moved by
// `semitones` for a pitched row; the key column left out.
using tSounding = std::tuple<uint32_t, uint8_t, int32_t, uint32_t, uint8_t, int32_t, int32_t>;
std::vector<tSounding> Sounding(const std::vector<cPlayedMusic::tRow> &rows, int32_t semitones) {
    std::vector<tSounding> out;
    out.reserve(rows.size());
    for (const cPlayedMusic::tRow &row : rows) {
        // A drum is named by its key as written: it stays, spelled as it was.
        const int32_t sounds = IsPercussion(row) ? row.pitch : PitchToSemitone(row.pitch) + semitones;
        out.emplace_back(row.start, row.channel, sounds, row.duration, row.patch, row.timeNumerator,
                         row.timeDenominator);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Whether the keys after are the keys before, each either as it was or
// moved by `semitones`.  A key k after is the one of k before or the one of
// k - semitones moved; going from the side the keys move away from, the
// keys of k - semitones left over by then can only have moved, so each
// choice is forced.
bool EachKeptOrMoved(std::map<int32_t, int32_t> before, const std::map<int32_t, int32_t> &after,
                     int32_t semitones) {
    if (semitones == 0) return before == after;
    std::vector<int32_t> keys;
    for (const auto &[key, n] : before) keys.insert(keys.end(), {key, key + semitones});
    for (const auto &[key, n] : after) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    if (semitones < 0) std::reverse(keys.begin(), keys.end());
    for (int32_t key : keys) {
        const auto found = after.find(key);
        int32_t wanted = found == after.end() ? 0 : found->second;
        int32_t &moved = before[key - semitones];  // left over there: moved here
        if (moved > wanted) return false;
        wanted -= moved;
        moved = 0;
        int32_t &stayed = before[key];
        if (stayed < wanted) return false;
        stayed -= wanted;
    }
    return true;
}

// The rows of each time, length, channel, programme and meter, by key: the
// keys a transposition may move.
using tPlace = std::tuple<uint32_t, uint8_t, uint32_t, uint8_t, int32_t, int32_t, int32_t>;
std::map<tPlace, std::map<int32_t, int32_t>> KeysByPlace(const std::vector<cPlayedMusic::tRow> &rows) {
    std::map<tPlace, std::map<int32_t, int32_t>> places;
    for (const cPlayedMusic::tRow &row : rows) {
        // A drum is named by its key as written: it counts as that key on
        // its own place, which no interval reaches.
        const bool drum = row.channel == kGmPercussionChannel;
        const tPlace place{row.start,         row.channel,         row.duration,           row.patch,
                           row.timeNumerator, row.timeDenominator, drum ? row.pitch : 0};
        ++places[place][drum ? 0 : PitchToSemitone(row.pitch)];
    }
    return places;
}

// Each channel's keys in the turn they start.
std::map<uint8_t, std::vector<int32_t>> KeysInTurn(const std::vector<cPlayedMusic::tRow> &rows) {
    std::map<uint8_t, std::vector<std::pair<uint32_t, int32_t>>> timed;
    for (const cPlayedMusic::tRow &row : rows) timed[row.channel].emplace_back(row.start, PitchToSemitone(row.pitch));
    std::map<uint8_t, std::vector<int32_t>> keys;
    for (auto &[channel, notes] : timed) {
        std::sort(notes.begin(), notes.end());
        std::vector<int32_t> &turn = keys[channel];
        turn.reserve(notes.size());
        for (const auto &note : notes) turn.push_back(note.second);
    }
    return keys;
}

}  // namespace

cPlayedMusic::cPlayedMusic(std::vector<tRow> played) : rows(std::move(played)) {
    // The walk lists each line in time: runs that overlap only a little.
    SortRuns(rows.begin(), rows.end());
}

cPlayedMusic cPlayedMusic::Of(cPObjGroup &root, size_t expectedRows) {
    std::vector<cPObjGroup::sListOrder> was;
    root.PutListsInOrder(&was);
    cPlayedMusic played(WalkRows(root, expectedRows));
    cPObjGroup::GiveBackListOrders(was);
    return played;
}

cPlayedMusic cPlayedMusic::InListOrder(cPObjGroup &root, size_t expectedRows) {
    return cPlayedMusic(WalkRows(root, expectedRows));
}

cPlayedMusic::sShare cPlayedMusic::ShareOf(cPObjGroup &root, const std::vector<cPObjPoint *> &symbols,
                                           const cPlayedMusic &with, bool emptyHolders) {
    std::vector<cPObjGroup::sListOrder> was;
    std::vector<std::pair<SingleOwnerObject *, cPObjPoint *>> letGo;
    root.PutListsInOrder(&was);
    for (cPObjPoint *symbol : symbols) {
        cPObjOwnBase *owner = symbol ? symbol->FindOwner(0, 0) : nullptr;
        if (auto *group = dynamic_cast<cPObjGroup *>(owner)) group->LeaveOutForWalk(symbol, was);
        auto *holder = emptyHolders ? dynamic_cast<SingleOwnerObject *>(owner) : nullptr;
        if (holder && holder->GetAttached() == symbol)
            letGo.emplace_back(holder, holder->LetGoForWalk());
    }
    const cPlayedMusic without(WalkRows(root, with.Size()));
    for (auto at = letGo.rbegin(); at != letGo.rend(); ++at) at->first->HoldAgainAfterWalk(at->second);
    cPObjGroup::GiveBackListOrders(was);
    sShare share;
    std::set_difference(with.rows.begin(), with.rows.end(), without.rows.begin(), without.rows.end(),
                        std::back_inserter(share.with));
    std::set_difference(without.rows.begin(), without.rows.end(), with.rows.begin(), with.rows.end(),
                        std::back_inserter(share.without));
    return share;
}

uint32_t cPlayedMusic::FirstDifference(const cPlayedMusic &other) const {
    const auto [mine, theirs] = std::mismatch(rows.begin(), rows.end(), other.rows.begin(), other.rows.end());
    uint32_t at = std::numeric_limits<uint32_t>::max();
    if (mine != rows.end()) at = mine->start;
    if (theirs != other.rows.end()) at = std::min(at, theirs->start);
    return at;
}

cMusicRule cMusicRule::Same() {
    return cMusicRule([](const cPlayedMusic &before, const cPlayedMusic &after) { return before == after; });
}

cMusicRule cMusicRule::Transposed(int32_t semitones) {
    return cMusicRule([semitones](const cPlayedMusic &before, const cPlayedMusic &after) {
        return before.Size() == after.Size() && Sounding(before.Rows(), semitones) == Sounding(after.Rows(), 0);
    });
}

cMusicRule cMusicRule::TransposedInPart(int32_t semitones) {
    return cMusicRule([semitones](const cPlayedMusic &before, const cPlayedMusic &after) {
        if (before.Size() != after.Size()) return false;
        auto was = KeysByPlace(before.Rows());
        const auto now = KeysByPlace(after.Rows());
        if (was.size() != now.size()) return false;
        for (auto &[place, keys] : was) {
            const auto found = now.find(place);
            const bool drum = std::get<1>(place) == kGmPercussionChannel;
            if (found == now.end() || !EachKeptOrMoved(keys, found->second, drum ? 0 : semitones)) return false;
        }
        return true;
    });
}

cMusicRule cMusicRule::SameTimes() {
    return cMusicRule([](const cPlayedMusic &before, const cPlayedMusic &after) {
        auto times = [](const cPlayedMusic &music) {
            std::vector<std::tuple<uint32_t, uint32_t, int32_t, int32_t>> out;
            out.reserve(music.Size());
            for (const cPlayedMusic::tRow &row : music.Rows())
                out.emplace_back(row.start, row.duration, row.timeNumerator, row.timeDenominator);
            std::sort(out.begin(), out.end());
            return out;
        };
        return times(before) == times(after);
    });
}

cMusicRule cMusicRule::PitchesInTurn() {
    return cMusicRule([](const cPlayedMusic &before, const cPlayedMusic &after) {
        return KeysInTurn(before.Rows()) == KeysInTurn(after.Rows());
    });
}

cMusicRule cMusicRule::AllBut(std::vector<cPlayedMusic::tRow> removed, std::vector<cPlayedMusic::tRow> added) {
    std::sort(removed.begin(), removed.end());
    std::sort(added.begin(), added.end());
    return cMusicRule([removed = std::move(removed), added = std::move(added)](const cPlayedMusic &before,
                                                                               const cPlayedMusic &after) {
        // Both lists are sorted: before less removed, plus added, is after.
        std::vector<cPlayedMusic::tRow> kept;
        std::set_difference(before.Rows().begin(), before.Rows().end(), removed.begin(), removed.end(),
                            std::back_inserter(kept));
        if (kept.size() + removed.size() != before.Size()) return false;  // a row removed that never played
        std::vector<cPlayedMusic::tRow> expected;
        expected.reserve(kept.size() + added.size());
        std::merge(kept.begin(), kept.end(), added.begin(), added.end(), std::back_inserter(expected));
        return expected == after.Rows();
    });
}

cMusicRule cMusicRule::AnyOf(std::vector<cMusicRule> rules) {
    return cMusicRule([rules = std::move(rules)](const cPlayedMusic &before, const cPlayedMusic &after) {
        return std::any_of(rules.begin(), rules.end(),
                           [&](const cMusicRule &rule) { return rule.Keeps(before, after); });
    });
}

cMusicRule cMusicRule::SameBefore(uint32_t time) {
    return cMusicRule([time](const cPlayedMusic &before, const cPlayedMusic &after) {
        // The rows are sorted by start first: those before `time` lead.
        auto lead = [time](const cPlayedMusic &music) {
            return std::vector<cPlayedMusic::tRow>(
                music.Rows().begin(),
                std::find_if(music.Rows().begin(), music.Rows().end(),
                             [time](const cPlayedMusic::tRow &row) { return row.start >= time; }));
        };
        return lead(before) == lead(after);
    });
}

cMusicRule cMusicRule::Own(tJudge how) { return cMusicRule(std::move(how)); }

bool cMusicRule::Keeps(const cPlayedMusic &before, const cPlayedMusic &after) const {
    return judge && judge(before, after);
}
