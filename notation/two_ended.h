// Two-ended symbols, ties and beams: the begin of a symbol over several
// notes and the link that holds each later note, the tie and beam classes
// built on them, and the tie and beam groups of older files.  The beam
// builder of Format > Make beams is in two_ended.cpp.
#pragma once

#include <cstdint>

#include "notation/attachments.h"
#include "notation/chords.h"
#include "notation/symbol_class_template.h"

// The begin of a symbol over several notes (tie, beam, tuplet, grace-note
// group), and the link that holds each later note.
class cDblEnd : public AttachedMusicBitMap {};
class cDblEndLink : public AttachedMusicBitMap {
public:
    // The begin draws the whole symbol.
    void DrawGroupParts() override {}

protected:
    // The unit around the note that takes symbols attached to a linked note,
    // or the note itself when there is none.
    static cPObjPoint *OuterUnitOf(cPObjPoint *obj, int32_t want, uint32_t stop);
};

PELMORA_SYMBOL_CLASS(cBeam, cMusicBase::kBeamTypeId, cDblEnd);  // 32
PELMORA_SYMBOL_CLASS(cTieBeg, 33, cDblEnd);
PELMORA_SYMBOL_CLASS(cTieEnd, 39, cDblEndLink);
// A beam's end link draws nothing: the begin draws the beam and every stem.
// Symbols attached to its note go to the note's outer unit of notes and
// ornaments, short of a tie.
PELMORA_SYMBOL_CLASS_BODY(cBeamEnd, cMusicBase::kBeamEndTypeId, cDblEndLink) {  // 40
public:
    cPObjPoint *Draw() override { return this; }
    cPObjPoint *ResolveAttachTarget(cPObjPoint *obj) override;
};

PELMORA_SYMBOL_CLASS(TieSlur, 38, cMusicGroup);
PELMORA_SYMBOL_CLASS(NoteBeamObject, 41, cMusicGroup);
