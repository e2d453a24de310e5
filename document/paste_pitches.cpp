#include "document/paste_pitches.h"

#include <map>
#include <tuple>
#include <unordered_set>

#include "document/music_base.h"
#include "document/owner_groups.h"
#include "document/played_music.h"
#include "midi/pitch.h"

namespace paste_pitches {

namespace {

// The staff a symbol stands on, at any depth; null outside one.
const cPObjBase *StaffOf(const cPObjBase &symbol) {
    for (const cPObjBase *o = symbol.FindOwner(0, 0); o; o = o->FindOwner(0, 0))
        if (o->GetTypeId() == cMusicBase::kStaffTypeId) return o;
    return nullptr;
}

void CollectNotes(cPObjPoint *symbol, std::vector<cMusicBase *> &into) {
    if (!symbol) return;
    if (cPObjOwnBase *owner = AsOwner(symbol)) {
        const uint16_t slots = owner->GetChildSlots();
        for (uint16_t i = 0; i < slots; ++i) CollectNotes(owner->GetChild(i), into);
        return;
    }
    if (!(symbol->GetTypeFlags(0) & kTypeNote)) return;
    if (cMusicBase *note = symbol->AsMusicBase()) into.push_back(note);
}

// One note to bring to a semitone, and where the walk heard it.
struct sFix {
    cMusicBase *note = nullptr;
    int32_t semitone = 0;
    bool pasted = false;
    uint32_t order = 0;
};

// The notes the paste keeps: the pasted ones with what they sounded where
// they were copied, the ones that stood there before with what they
// sounded then.
struct sKept {
    std::vector<sFix> notes;
};

// The notes of one round that get a sign: of the notes that sound wrong,
// the first of each letter in each measure of each staff.  A sign reaches
// the later notes of its letter in its measure, which the next round hears
// again; notes of other letters or measures never hear it.
std::vector<sFix> FirstWrongOfEachLetter(const sKept &kept, const tHeard &now,
                                         const std::unordered_set<const cMusicBase *> &givenUp) {
    // The measures the pasted notes sound in, staff by staff: only there can
    // a pasted sign reach a note that stood there before.
    std::map<std::pair<const cPObjBase *, int32_t>, bool> measures;
    for (const sFix &f : kept.notes)
        if (auto at = now.find(f.note); f.pasted && at != now.end())
            measures[{at->second.staff, at->second.measureStart}] = true;
    std::map<std::tuple<const cPObjBase *, int32_t, int32_t>, sFix> first;
    for (const sFix &f : kept.notes) {
        auto at = now.find(f.note);
        if (at == now.end() || givenUp.count(f.note)) continue;
        const sHeard &h = at->second;
        if (PitchToSemitone(h.pitch) == f.semitone) continue;
        if (!f.pasted && !measures.count({h.staff, h.measureStart})) continue;
        sFix fix = f;
        fix.order = h.order;
        auto [slot, fresh] = first.try_emplace({h.staff, h.measureStart, sPitch(h.pitch).GetLetter()}, fix);
        if (!fresh && fix.order < slot->second.order) slot->second = fix;
    }
    std::vector<sFix> fixes;
    for (const auto &[key, fix] : first) fixes.push_back(fix);
    return fixes;
}

}  // namespace

tHeard Hear(cPObjGroup &root) {
    tHeard heard;
    uint32_t turn = 0;
    const cMusicBase::tPitchListener listener = [&](cMusicBase &symbol, sPitch pitch) {
        // An accidental answers for the note it holds, after the note
        // answered with the key's or the measure's alteration.
        cMusicBase *note = &symbol;
        if (symbol.GetTypeFlags(0) & kTypeAccidental) {
            const std::vector<cMusicBase *> held = NotesIn(dynamic_cast<cPObjPoint *>(&symbol));
            if (held.size() != 1) return;
            note = held.front();
        }
        auto [at, fresh] = heard.try_emplace(note);
        if (fresh) {
            at->second.order = turn++;
            at->second.measureStart = gMusicState.measureStart;
            at->second.staff = StaffOf(*note);
        }
        at->second.pitch = pitch.value;
    };
    const cMusicBase::tPitchListener *was = cMusicBase::pitchListener;
    cMusicBase::pitchListener = &listener;
    cPlayedMusic::Of(root);
    cMusicBase::pitchListener = was;
    return heard;
}

std::vector<cMusicBase *> NotesIn(cPObjPoint *symbol) {
    std::vector<cMusicBase *> notes;
    CollectNotes(symbol, notes);
    return notes;
}

void Remember(const tHeard &heard, const tPairs &copied, tSounds &into) {
    for (const auto &[from, copy] : copied) {
        const std::vector<cMusicBase *> sources = NotesIn(from), copies = NotesIn(copy);
        if (sources.size() != copies.size()) continue;
        for (size_t i = 0; i < sources.size(); ++i)
            if (auto at = heard.find(sources[i]); at != heard.end() && at->second.pitch != kNoPitch)
                into[copies[i]] = PitchToSemitone(at->second.pitch);
    }
}

sSpelled Keep(cPObjGroup &root, const tSounds &wanted, const tPairs &pasted, const tHeard &before,
              std::vector<cPObjPoint *> &clones) {
    sSpelled spelled;
    sKept kept;
    for (const auto &[copy, clone] : pasted) {
        const std::vector<cMusicBase *> copies = NotesIn(copy), clonesNotes = NotesIn(clone);
        if (copies.size() != clonesNotes.size()) continue;
        for (size_t i = 0; i < copies.size(); ++i)
            if (auto at = wanted.find(copies[i]); at != wanted.end())
                kept.notes.push_back({clonesNotes[i], at->second, true, 0});
    }
    if (kept.notes.empty()) return spelled;
    for (const auto &[note, heard] : before)
        if (heard.pitch != kNoPitch) kept.notes.push_back({note, PitchToSemitone(heard.pitch), false, 0});
    // Every round writes at least one sign, or gives a note up, for good:
    // a note under a sign sounds it wherever it stands.
    std::unordered_set<const cMusicBase *> givenUp;
    std::unordered_set<const cPObjPoint *> pastedSigns;
    for (size_t round = 0; round <= kept.notes.size(); ++round) {
        const std::vector<sFix> fixes = FirstWrongOfEachLetter(kept, Hear(root), givenUp);
        if (fixes.empty()) break;
        for (const sFix &fix : fixes) {
            cPObjPoint *sign = fix.note->SpellToSound(fix.semitone);
            if (!sign) {
                givenUp.insert(fix.note);
                continue;
            }
            (fix.pasted ? spelled.pasted : spelled.restoring).push_back(sign);
            if (fix.pasted) pastedSigns.insert(sign);
        }
    }
    // A sign put around a whole clone stands in the clone's place.
    for (cPObjPoint *&clone : clones)
        while (clone && clone->FindOwner(0, 0) && pastedSigns.count(clone->FindOwner(0, 0)))
            clone = clone->FindOwner(0, 0);
    return spelled;
}

}  // namespace paste_pitches
