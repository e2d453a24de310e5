/*
 * Hands the catalogue a maker function for each staff or score class, keyed by its class id,
 * before the registry is built.
 */
#include "staves/score_registry.h"

#include "notation/symbol_catalogue.h"
#include "staves/score_object.h"
#include "staves/staff.h"

namespace {

template <class T>
cPObjPoint *MakeScoreClass() {
    // T must be default-constructible and derive from cPObjPoint; each call allocates a new
    // object.
    return new T;
}

}  // namespace

void RegisterStaffClasses() {
    SetSymbolMaker(cStaffBase::kClassId, MakeScoreClass<cStaffBase>);
    SetSymbolMaker(cMObjBrace::kClassId, MakeScoreClass<cMObjBrace>);
    SetSymbolMaker(StaffObject::kClassId, MakeScoreClass<StaffObject>);
    SetSymbolMaker(ScoreObject::kClassId, MakeScoreClass<ScoreObject>);
}

void CreateScoreRegistry() {
    RegisterStaffClasses();
    CreateSymbolRegistry();
}
