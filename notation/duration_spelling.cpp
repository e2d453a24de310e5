/*
 * Turns ticks into a symbol, held by a dot object when dotted: 360 ticks give index 4, one dot.
 */
#include "notation/duration_spelling.h"

#include "document/owner_base.h"
#include "document/symbol_base.h"
#include "notation/articulations.h"

cPObjPoint *NewSymbolForDuration(int32_t ticks, const int16_t (&classByIndex)[11]) {
    const sDurationSpelling spelling = SpellDuration(ticks);
    cPObjPoint *symbol = cPObjBase::NewById(classByIndex[spelling.index]);
    if (!symbol || spelling.dots == 0) return symbol;
    auto *dot = dynamic_cast<cPObjOwnBase *>(cPObjBase::NewById(spelling.dots == 1 ? ArticDotObject::kClassId : ArticDblDotObject::kClassId));
    if (dot && dot->InsertChild(symbol)) return dot;
    // If no dot takes the symbol, it is returned undotted, with no owner pointing at the deleted
    // dot.
    symbol->SetOwner(nullptr);
    delete dot;
    return symbol;
}
