// Articulations and dots: the dots that lengthen a note, the accents,
// bowings, ornaments and fermatas, each attached to the note it marks.
#pragma once

#include <cstdint>

#include "notation/attachments.h"
#include "notation/symbol_class_template.h"

// Dots are hit only on their own picture, not on the note they hold.
PELMORA_SYMBOL_CLASS_BODY(ArticDotObject, 30, AttachedNoteBitMap) {
public:
    uint32_t GetHitTestFlags() override { return kHitOwnerItself; }
};
PELMORA_SYMBOL_CLASS_BODY(ArticDblDotObject, 31, AttachedNoteBitMap) {
public:
    uint32_t GetHitTestFlags() override { return kHitOwnerItself; }
};
PELMORA_SYMBOL_CLASS(ArticAccentObject, 86, AttachedNoteBitMap);
PELMORA_SYMBOL_CLASS(ArticStacattoObject, 84, ArticAccentObject);
PELMORA_SYMBOL_CLASS(ArticDashObject, 85, ArticAccentObject);
PELMORA_SYMBOL_CLASS(ArticUpBowObject, 87, ArticAccentObject);
PELMORA_SYMBOL_CLASS(ArticDownBowObject, 88, ArticAccentObject);
PELMORA_SYMBOL_CLASS(OrnmTrillObject, 89, ArticAccentObject);
PELMORA_SYMBOL_CLASS(OrnmMordent1Object, 90, OrnmTrillObject);
PELMORA_SYMBOL_CLASS(OrnmMordent2Object, 91, OrnmTrillObject);
PELMORA_SYMBOL_CLASS(OrnmTurnUpObject, 92, OrnmTrillObject);
PELMORA_SYMBOL_CLASS(OrnmTurnDownObject, 93, OrnmTrillObject);
PELMORA_SYMBOL_CLASS(ArticFermataObject, 94, ArticAccentObject);
PELMORA_SYMBOL_CLASS(ArticFermataUpObject, 95, ArticFermataObject);
