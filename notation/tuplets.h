// Tuplets and grace notes: the tuplet is a beam with its own begin, end
// link and group; a grace-note group is a two-ended symbol.  The single
// grace-note mark of older files is an articulation (articulations.h).
#pragma once

#include "notation/attachments.h"
#include "notation/symbol_class_template.h"
#include "notation/beams.h"
#include "notation/two_ended.h"

PELMORA_SYMBOL_CLASS(cTupletBeg, 35, cBeam);
PELMORA_SYMBOL_CLASS(cTupletEnd, 70, cBeamEnd);

PELMORA_SYMBOL_CLASS(cGraceNote, 36, cDblEnd);
PELMORA_SYMBOL_CLASS_BODY(cGraceNoteEnd, 71, cDblEndLink) {
public:
    cPObjPoint *ResolveAttachTarget(cPObjPoint *obj) override;
};
