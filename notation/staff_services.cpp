#include "notation/staff_services.h"

#include "notation/symbol_catalogue.h"

namespace {

// The staff last asked for and its services.  A symbol asks for its staff at
// every measurement (its bounds, its ledger lines, its pitch), and the walks
// over a staff ask for the same one child after child: the cast across the
// two class chains costs more than the measurement itself.  Only a staff
// whose services were found is kept, and its services forget it when they
// go (the services part is taken down before the staff's children are).
const cPObjBase *gLastStaff = nullptr;
cStaffServices *gLastServices = nullptr;

}  // namespace

cStaffServices::~cStaffServices() {
    if (gLastServices == this) {
        gLastStaff = nullptr;
        gLastServices = nullptr;
    }
}

cStaffServices *ServicesOfStaff(const cPObjBase *staff) {
    if (!staff) return nullptr;
    if (staff == gLastStaff) return gLastServices;
    // The staff classes derive from the services beside the symbol chain.
    auto *services = dynamic_cast<cStaffServices *>(const_cast<cPObjBase *>(staff));
    if (services) {
        gLastStaff = staff;
        gLastServices = services;
    }
    return services;
}

cStaffServices *StaffServicesOf(const cPObjBase *symbol) {
    return symbol ? ServicesOfStaff(symbol->FindOwner(kStaffClassId, 0)) : nullptr;
}
