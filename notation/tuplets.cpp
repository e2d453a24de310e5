// Tuplets and grace notes: where symbols attached to a linked grace note go.
#include "notation/tuplets.h"

cPObjPoint *cGraceNoteEnd::ResolveAttachTarget(cPObjPoint *obj) {
    return OuterUnitOf(obj, kTypeNote, kTypeOrnament | kTypeBeam | kTypeTie | kTypeChord);
}
