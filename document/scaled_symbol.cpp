/*
 * Gives a point symbol an extent whose sign is its direction, and keeps it through dragging, block
 * scaling, undo, files and set-up. A drag starts in BeginDrag, which puts move or resize into the
 * session's edit mode; MoveBy and the handle methods then read that shared mode, so it must be set
 * before they run. Resizes pass through the virtual ResizeBy and its limits, while loading and
 * text import set the size directly through SetSize. Each override runs the base class's part
 * first, so width and height follow the base data in a record.
 */
#include "document/scaled_symbol.h"

#include <iomanip>
#include <memory>
#include <ostream>

#include "document/owner_base.h"
#include "foundation/ascii_file.h"
#include "foundation/remembered_cast.h"
#include "ui/button_controls.h"
#include "ui/dialog_box.h"
#include "ui/view_port.h"

namespace {

// (factor * newSize + w / 2) / w with w = oldSize or 1, truncating; 64-bit,
// so large sizes and positions keep their exact result.
int32_t ScaleExtent(int32_t factor, int32_t oldSize, int32_t newSize) {
    // Adding half the divisor rounds a positive result to nearest: 10 scaled from 4 to 3 gives (30
    // + 2) / 4 = 8.
    const int64_t w = oldSize ? oldSize : 1;
    return int32_t((int64_t(factor) * newSize + w / 2) / w);
}

bool InRange(int64_t value, int32_t minimum, int32_t maximum) { return minimum <= value && value <= maximum; }

}  // namespace

void ScaledObject::CopyFrom(const cPObjBase &other) {
    auto *scaled = RememberedCast<const ScaledObject>(&other);
    if (!scaled || other.GetTypeId() != GetTypeId()) {
        ErrorInvalidObject();
        return;
    }
    // Both checks come before this, so a refused copy leaves the symbol unchanged.
    cPObjBase::CopyFrom(other);
    width = scaled->width;
    height = scaled->height;
}

void ScaledObject::MoveBy(int32_t dx, int32_t dy) { MoveOrResize(dx, dy, EditSession().editMode & kEditModeMask); }

void ScaledObject::MoveOrResize(int32_t dx, int32_t dy, uint32_t mode) {
    // ResizeBy is virtual and an override may shift the position, so the owner is told the
    // difference from here; the ResizeBy of this class leaves it at 0, 0.
    const int32_t x0 = x, y0 = y;
    InvalidateBefore();
    if (mode == kEditMove) {
        cPObjBase::MoveBy(dx, dy);
    } else {
        ResizeBy(dx, dy);
        if (owner) owner->OnChildMoved(this, x - x0, y - y0);
    }
    InvalidateAfter();
}

// An extent outside its limits stays as it was; the other may still change.
void ScaledObject::ResizeBy(int32_t dw, int32_t dh) {
    // Summed in 64 bits, so a step past the int32_t range is refused by the limits instead of
    // wrapping.
    const int64_t w = int64_t(width) + dw, h = int64_t(height) + dh;
    if (InRange(w, GetMinWidth(), GetMaxWidth())) width = int32_t(w);
    if (InRange(h, GetMinHeight(), GetMaxHeight())) height = int32_t(h);
}

// The position moves while the extent is still negative: x = 10 with width -4 covers 7 to 10, and
// becomes x = 7 with width 4.
void ScaledObject::Normalize() {
    if (height < 0) {
        y = y + height + 1;
        height = -height;
    }
    if (width < 0) {
        x = x + width + 1;
        width = -width;
    }
}

int32_t ScaledObject::RestoreFrom(const cPObjBase &copy) {
    cPObjBase::RestoreFrom(copy);
    // The size comes back as a difference through ResizeBy, so overrides and limits apply to a
    // restore too; a copy that is no scaled symbol restores the base data only.
    if (auto *scaled = dynamic_cast<const ScaledObject *>(&copy))
        if (scaled->width != width || scaled->height != height)
            ResizeBy(scaled->width - width, scaled->height - height);
    return 0;
}

// Moving takes the symbol by its position, resizing by its far corner.
int32_t ScaledObject::GetHandleX() { return HandleXIn(EditSession().editMode & kEditModeMask); }
int32_t ScaledObject::GetHandleY() { return HandleYIn(EditSession().editMode & kEditModeMask); }
int32_t ScaledObject::HandleXIn(uint32_t mode) const { return mode == kEditMove ? x : FarEdge(x, width); }
int32_t ScaledObject::HandleYIn(uint32_t mode) const { return mode == kEditMove ? y : FarEdge(y, height); }

cPObjPoint::cBlockPoint *ScaledObject::SaveToBlockPoint(cBlockPoint *node) {
    cPObjPoint::SaveToBlockPoint(node);
    // ScaleTo computes from these stored extents, not from the current ones, so rounding does not
    // build up over repeated steps.
    if (node) node->SetFactors(width, height);
    return node;
}

void ScaledObject::LoadFromBlockPoint(const cBlockPoint *node) {
    cPObjPoint::LoadFromBlockPoint(node);
    if (!node) return;
    width = node->factorX;
    height = node->factorY;
}

// Grabbed in the left half of a symbol wider than 5 it moves; otherwise it
// resizes.
cPObjPoint *ScaledObject::BeginDrag(int32_t px, int32_t py, int32_t hitKind) {
    cPObjPoint::BeginDrag(px, py, hitKind);
    if (hitKind != kHitResize) {
        // With x = 100 and width 10, a grab at 104 moves and one at 105 resizes. Negative widths
        // fail the first test and so resize.
        const bool move = width > 5 && int64_t(px) < int64_t(x) + (width >> 1);
        EditSession().editMode = (EditSession().editMode & ~kEditModeMask) | (move ? kEditMove : kEditResize);
    }
    return this;
}

cPObjPoint::cBlockPoint *ScaledObject::ScaleTo(cBlockPoint *node, int32_t x0, int32_t y0, int32_t dx, int32_t dy,
                                               int32_t oldW, int32_t oldH, int32_t newW, int32_t newH) {
    if (!cPObjPoint::ScaleTo(node, x0, y0, dx, dy, oldW, oldH, newW, newH)) return nullptr;
    // A new size of 0 keeps the current extent, which would otherwise collapse to 0.
    if (newW != 0) width = ScaleExtent(node->factorX, oldW, newW);
    if (oldH != newH && newH != 0) height = ScaleExtent(node->factorY, oldH, newH);
    return node;
}

// Must count just what SaveBinary writes; the variable-length integers make the size depend on the
// values of the extents.
uint16_t ScaledObject::DataSize() { return uint16_t(cPObjBase::DataSize() + VarIntSize(width) + VarIntSize(height)); }

tStatus ScaledObject::SaveBinary(sCmdFileSave *record) {
    if (cPObjBase::SaveBinary(record) < 0) return kFailed;
    return WriteVarInt(record->file, width) < 0 || WriteVarInt(record->file, height) < 0 ? kFailed : 0;
}

tStatus ScaledObject::LoadBinary(cBinaryFileBase *file, uint16_t size) {
    tStatus result = cPObjBase::LoadBinary(file, size);
    if (result < 0) return result;
    // Both values are read before either is stored, so a record cut short leaves the old size.
    int32_t w = 0, h = 0;
    if (ReadPosition(file, w) < 0 || ReadPosition(file, h) < 0) return kFailed;
    SetSize(w, h);
    return 0;
}

tStatus ScaledObject::ExportText(sCmdExpAsc *record) {
    tStatus result = cPObjBase::ExportText(record);
    if (result < 0) return result;
    *record->output << " size" << std::setw(4) << width << "," << std::setw(4) << height;
    return 0;
}

tStatus ScaledObject::ImportText(sCmdImpAsc *record) {
    tStatus result = cPObjBase::ImportText(record);
    if (result != 0 || !record) return result;
    cAsciiFile &in = *record->input;
    // The size is optional, and so is its second number: "size 12" sets the width and keeps the
    // height. Nothing is stored once the input has latched an error.
    if (in.PeekAfterWhiteSpace() == 's' && in.Expect(u"size") == 0) {
        int32_t w = in.ReadInt(), h = height;
        if (in.GetErrorLatch() == 0 && in.PeekAfterWhiteSpace() == ',' && in.Expect(u",") == 0) h = in.ReadInt();
        if (in.GetErrorLatch() == 0) SetSize(w, h);
    }
    return in.GetErrorLatch();
}

sCommandPrm *ScaledObject::GetClassSetup(sCommandPrm *record) {
    auto *scaled = dynamic_cast<sCmdSetupScaled *>(record);
    if (!scaled) return nullptr;
    scaled->editMode = int32_t(EditSession().editMode);
    scaled->editFlags = int32_t(EditSession().editFlags);
    return scaled;
}

sCommandPrm *ScaledObject::GetObjectSetup(sCommandPrm *record) {
    if (record) return GetClassSetup(record);
    // A record made here belongs to the caller once released; if it cannot be filled, it is
    // destroyed and null is returned.
    auto made = std::make_unique<sCmdSetupScaled>();
    return GetClassSetup(made.get()) ? made.release() : nullptr;
}

tStatus ScaledObject::SetClassSetup(sCommandPrm *record) {
    auto *scaled = dynamic_cast<sCmdSetupScaled *>(record);
    if (!scaled || scaled->GetSize() < sCmdSetupScaled::kSize) return kFailed;
    EditSession().editMode = uint32_t(scaled->editMode);
    return 0;
}

int32_t ScaledObject::Setup(sCommandPrm *record) {
    auto *scaled = dynamic_cast<sCmdSetupScaled *>(record);
    if (!scaled || scaled->familyId != kCmdSetupScaled) return 0;
    if (!gCurrentScoreWindow) {
        ErrorInvalidDevice();
        return 0;
    }
    // The buttons work on this local copy, so a dialog left without OK does not alter the record.
    // Any mode other than kEditMove shows as resize. The session changes only when the record goes
    // to SetClassSetup.
    int32_t mode = scaled->editMode == int32_t(kEditMove) ? int32_t(kEditMove) : int32_t(kEditResize);
    std::unique_ptr<cDialogBox> dialog(gCurrentScoreWindow->NewDialogBox(kSetupDialog, kSetupHelpTopic));
    if (!dialog) return 0;
    dialog->NewRadioButton(kResizeButton, &mode, kEditResize)->SetHint(u"Resize the symbol or group");
    dialog->NewRadioButton(kMoveButton, &mode, kEditMove)->SetHint(u"Move the symbol or group");
    if (dialog->Open() != RC_OK) return 0;
    scaled->editMode = mode;
    return 1;
}
