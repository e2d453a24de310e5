#include "notation/staff_services.h"

#include "notation/symbol_catalogue.h"

cStaffServices *StaffServicesOf(const cPObjBase *symbol) {
    // The staff classes derive from the services beside the symbol chain.
    return symbol ? dynamic_cast<cStaffServices *>(symbol->FindOwner(kStaffClassId, 0)) : nullptr;
}
