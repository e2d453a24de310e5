// Grace-note groups: how the group is made on a main note, timed, drawn,
// dragged, loaded and deleted.
#include "notation/grace_notes.h"

cPObjPoint *cGraceNoteEnd::ResolveAttachTarget(cPObjPoint *obj) {
    return OuterUnitOf(obj, kTypeNote, kTypeOrnament | kTypeBeam | kTypeTie | kTypeChord);
}
