// Chords: the group form of notes (cMusicGroup), which the ties, beams and
// tuplets of older files share, and the chord itself.  The chord builder of
// Format > Make chords is in chords.cpp.
#pragma once

#include <cstdint>

#include "document/base_classes.h"
#include "notation/symbol_class_template.h"

// The group form of notes: chords, and the ties, beams and tuplets of older
// files.
class cMusicGroup : public cPObjGroup {
public:
    const char16_t *GetTypeName() const override { return u"Group"; }
    int16_t GetTypeId() const override { return kFirstSymbolClassId; }
};

PELMORA_SYMBOL_CLASS(NoteChordObject, cMusicBase::kChordTypeId, cMusicGroup);  // 34

// The steps the chord and beam builders share (chords.cpp).
namespace group_building {

enum class eMoved { kIntoGroup, kStayed, kGone };

// The registered chord or beam of the class id; null without one.
cPObjOwnBase *GroupPrototype(int16_t id);
// Whether the symbol stands in the column of the other: its own hit test
// at the other's time x and its own height.
bool InColumnOf(cPObjPoint *symbol, cMusicBase *other);
// Stores a symbol that left its owner there again; one that even its owner
// no longer takes would belong to nobody and goes (answers false).
bool PutBack(cPObjPoint *symbol, cPObjOwnBase *home);
// Moves the symbol from its owner into the group; a group that refuses it
// gives it back to the owner.
eMoved MoveInto(cPObjPoint *symbol, cPObjOwnBase *group, bool detach);
// A new chord or beam of the class, standing at the symbol's time x and
// height in the symbol's owner, takes the symbol.  The group is null unless
// it took the symbol (the registry made none, or an owner refused).
eMoved OpenGroup(int16_t id, cPObjPoint *symbol, cPObjOwnBase **group);

}  // namespace group_building
