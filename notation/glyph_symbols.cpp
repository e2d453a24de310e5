// The glyph symbols' bases: how a picture is dragged and where a centred one
// stands in a staff.
#include "notation/glyph_symbols.h"

#include "document/owner_base.h"
#include "notation/symbol_catalogue.h"

void MusicBitMap::MoveBy(int32_t dx, int32_t dy) {
    cCommonShapeImg::MoveBy(dx, (EditSession().editMode & kEditModeMask) == kEditResize ? dy : 0);
}

cPObjPoint *MusicBitMap::BeginDrag(int32_t px, int32_t py, int32_t hitKind) {
    if (auto *staff = dynamic_cast<cMusicOwner *>(FindOwner(kStaffClassId, 0))) staff->RunContext(x, -1, nullptr);
    return cCommonShapeImg::BeginDrag(px, py, hitKind);
}

bool MusicBitMapCentered::OnInsert() {
    if (auto *staff = RememberedCast<cMusicOwner>(FindOwner(kStaffClassId, 0))) staff->PlaceCentered(this);
    return MusicBitMap::OnInsert();
}
