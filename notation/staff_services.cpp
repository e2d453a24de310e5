#include "notation/staff_services.h"

#include "foundation/remembered_cast.h"
#include "notation/symbol_catalogue.h"

cStaffServices::~cStaffServices() = default;

cStaffServices *ServicesOfStaff(const cPObjBase *staff) {
    // A symbol asks for its staff at every measurement (its bounds, its
    // ledger lines, its pitch), and the walks over a system ask for its
    // staffs in turn: the cast across the two class chains would cost more
    // than the measurement.  The staff classes derive from the services
    // beside the symbol chain.
    return RememberedCast<cStaffServices>(const_cast<cPObjBase *>(staff));
}

cStaffServices *StaffServicesOf(const cPObjBase *symbol) {
    return symbol ? ServicesOfStaff(symbol->FindOwner(kStaffClassId, 0)) : nullptr;
}
