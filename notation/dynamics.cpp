// Dynamics and slurs: how the glyph marks are dragged, how the hairpins keep
// their minimum size and draw their two lines, and the free slur's shared
// arc, its height limits and its class data.
#include "notation/dynamics.h"

#include <algorithm>
#include <memory>

#include "foundation/circle_arc.h"
#include "notation/arc_factor.h"
#include "notation/arc_groups.h"
#include "ui/graph_dvc.h"

namespace {

// The one arc of every slur, made by the first slur and deleted with the
// class data.
std::unique_ptr<cCircleArc> gSlurArc;


using arc_groups::TakeDrawStep;

}  // namespace

// ---- the free slur -------------------------------------------------------------

float ArticSlur::gArcFactor = ArticSlur::kDefaultArcFactor;

ArticSlur::ArticSlur() {
    ScaledObject::SetSize(kMinWidth, 0);
    PrepareArc();
}

float ArticSlur::SetArcFactor(float factor) {
    gArcFactor = arc_factor::Checked(factor, kDefaultArcFactor);
    return gArcFactor;
}

const cCircleArc &ArticSlur::PrepareArc() {
    if (!gSlurArc) gSlurArc = std::make_unique<cCircleArc>();
    gSlurArc->SetRadiusFactor(gArcFactor);
    gSlurArc->SetStart(x, y);
    gSlurArc->SetEnd(Saturate(int64_t(x) + width), Saturate(int64_t(y) + height));
    return *gSlurArc;
}

int32_t ArticSlur::ResetClassData() {
    gArcFactor = kDefaultArcFactor;
    return 0;
}

int32_t ArticSlur::FreeClassData() {
    gSlurArc.reset();
    return ScaledObject::FreeClassData();
}

int32_t ArticSlur::LoadClassData(cBinaryFileBase *file, int32_t size) {
    float factor = 0;
    if (arc_factor::Read(file, size, factor)) SetArcFactor(factor);
    return 0;
}

void ArticSlur::SaveClassData(cBinaryFileBase *file) { arc_factor::Write(file, gArcFactor); }

void ArticSlur::ExportClassData(std::ostream &stream) { arc_factor::Export(stream, gArcFactor); }

tStatus ArticSlur::ImportClassData(cAsciiFile &in, const sClassLineNumbers &) {
    float factor = 0;
    const tStatus result = arc_factor::Import(in, factor);
    if (result == 0) SetArcFactor(factor);
    return result;
}

int32_t ArticSlur::GetLeft() { return Saturate(int64_t(PrepareArc().Left()) - 1); }
int32_t ArticSlur::GetTop() { return Saturate(int64_t(PrepareArc().Top()) - 2); }
int32_t ArticSlur::GetRight() { return Saturate(int64_t(PrepareArc().Right()) + 1); }
int32_t ArticSlur::GetBottom() { return Saturate(int64_t(PrepareArc().Bottom()) + 2); }

int32_t ArticSlur::GetHandleX() { return Saturate(int64_t(x) + width); }
int32_t ArticSlur::GetHandleY() { return Saturate(int64_t(y) + height); }

// In double, whose product of a 32-bit width and a float factor is exact
// enough, then truncated and held to the 32-bit range.
int32_t ArticSlur::GetMaxHeight() { return arc_factor::HeightLimit(width, gArcFactor); }
int32_t ArticSlur::GetMinHeight() { return arc_factor::HeightLimit(-int64_t(width), gArcFactor); }

cPObjPoint *ArticSlur::Draw() {
    if (TakeDrawStep()) arc_factor::Draw(PrepareArc());
    return this;
}

// ---- hairpins ------------------------------------------------------------------

void DynamicCres::SetSize(int32_t w, int32_t h) {
    ScaledObject::SetSize(std::max(w, kMinWidth), std::max(h, kMinHeight));
}

cPObjPoint::cBlockPoint *DynamicCres::ScaleTo(cBlockPoint *node, int32_t x0, int32_t y0, int32_t dx, int32_t dy,
                                              int32_t oldW, int32_t oldH, int32_t newW, int32_t newH) {
    cBlockPoint *scaled = ScaledObject::ScaleTo(node, x0, y0, dx, dy, oldW, oldH, newW, newH);
    SetSize(width, height);
    return scaled;
}

int32_t DynamicCres::OpeningFor(int32_t length) {
    return std::clamp(length / kLengthPerUnit, kMinHeight, kFullOpening);
}

void DynamicCres::MoveBy(int32_t dx, int32_t dy) {
    ScaledObject::MoveBy(dx, dy);
    if ((EditSession().editMode & kEditModeMask) == kEditMove || dx <= 0) return;
    // A hairpin pulled out flat would stay as narrow as it was placed,
    // however long: a line, not a hairpin.
    const int32_t opening = OpeningFor(width);
    if (height >= opening) return;
    InvalidateBefore();
    // The point stays on its line: the opening grows both ways.
    y = Saturate(int64_t(y) + height / 2 - opening / 2);
    height = opening;
    InvalidateAfter();
}

DynamicCres::sLines DynamicCres::Lines() const {
    return {Saturate(int64_t(x) + width - 1), Saturate(int64_t(y) + height / 2), Saturate(int64_t(y) + height - 1)};
}

// Both lines start at the point: x and the middle.
cPObjPoint *DynamicCres::Draw() {
    if (!TakeDrawStep()) return this;
    const sLines at = Lines();
    gCurrentScoreWindow->DrawLine(x, at.middle, at.right, y);
    gCurrentScoreWindow->DrawLine(x, at.middle, at.right, at.bottom);
    return this;
}

int32_t DynamicCres::GetHandleY() {
    return Saturate(int64_t(y) + (EditSession().editMode == kEditMove ? height / 2 : height - 1));
}

// Both lines end at the point: the right edge and the middle.
cPObjPoint *DynamicDim::Draw() {
    if (!TakeDrawStep()) return this;
    const sLines at = Lines();
    gCurrentScoreWindow->DrawLine(x, y, at.right, at.middle);
    gCurrentScoreWindow->DrawLine(x, at.bottom, at.right, at.middle);
    return this;
}

int32_t DynamicDim::GetHandleY() { return Saturate(int64_t(y) + height / 2); }

// ---- glyph marks ---------------------------------------------------------------

cPObjPoint *DynamicF::BeginDrag(int32_t px, int32_t py, int32_t hitKind) {
    cPObjPoint *dragged = MusicBitMap::BeginDrag(px, py, hitKind);
    EditSession().editMode = (EditSession().editMode & ~kEditModeMask) | kEditResize;
    return dragged;
}
