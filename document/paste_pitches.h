// A pasted block plays the pitches its notes played where they were
// copied.  The copy keeps what each note sounded there (its key, the
// accidentals before it in its measure); the paste reads the notes again
// where they land and puts around each one that now sounds otherwise the
// accidental that brings it back, as a musician would write it, and around
// each note the paste moved on in the same measure that a pasted sign would
// reach the one that keeps it as it was.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class cMusicBase;
class cPObjBase;
class cPObjGroup;
class cPObjPoint;

namespace paste_pitches {

// What one walk of the document, as its file plays, heard from a note.
struct sHeard {
    // The written pitch it sounded (5 a step, plus the alteration).
    int16_t pitch = 0;
    // The measure and the staff it sounded in.
    int32_t measureStart = 0;
    const cPObjBase *staff = nullptr;
    // Its turn in the walk, the first time it was heard.
    uint32_t order = 0;
};
using tHeard = std::unordered_map<cMusicBase *, sHeard>;

// Every note of the document heard once, the lists in page order.
tHeard Hear(cPObjGroup &root);

// The notes inside a symbol, depth first in list order; the symbol itself
// when it is a note.
std::vector<cMusicBase *> NotesIn(cPObjPoint *symbol);

// A symbol and its copy, whose notes stand in the same order.
using tPairs = std::vector<std::pair<cPObjPoint *, cPObjPoint *>>;
// The semitone each note of a copy is to sound, by that note.
using tSounds = std::unordered_map<const cPObjBase *, int32_t>;

// The semitone each copied note sounded, from what the walk heard of the
// note it was copied from, kept by the copy's note.
void Remember(const tHeard &heard, const tPairs &copied, tSounds &into);

// What a paste wrote to keep the pitches.
struct sSpelled {
    // The accidentals around notes that stood there before the paste.
    std::vector<cPObjPoint *> restoring;
    // The accidentals around pasted notes.
    std::vector<cPObjPoint *> pasted;
};

// After a paste: each clone that `pasted` pairs with its clipboard copy
// sounds the semitones `wanted` keeps for the copy's notes, and each note
// heard `before` the paste that sounds in a measure the pasted notes sound
// in sounds as it did, so far as an accidental of at most two semitones
// brings it there.  A clone that a sign now stands around is replaced in
// `clones` by the outermost such sign, which holds it.
sSpelled Keep(cPObjGroup &root, const tSounds &wanted, const tPairs &pasted, const tHeard &before,
              std::vector<cPObjPoint *> &clones);

}  // namespace paste_pitches
