// Grace-note groups: a two-ended symbol that makes its own small note and
// holds it, and one end link standing in the main note's place.  The grace
// note takes no time; it sounds just before the main note.  The single
// grace-note mark of older files is an articulation (articulations.h).
#pragma once

#include "notation/attachments.h"
#include "notation/symbol_class_template.h"
#include "notation/two_ended.h"

PELMORA_SYMBOL_CLASS(cGraceNote, 36, cDblEnd);
PELMORA_SYMBOL_CLASS_BODY(cGraceNoteEnd, 71, cDblEndLink) {
public:
    cPObjPoint *ResolveAttachTarget(cPObjPoint *obj) override;
};
