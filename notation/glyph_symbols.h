// The glyph symbols' bases: a symbol drawn as its class's picture.  Notes,
// rests, clefs, time signatures, dynamics and navigation marks build on them.
#pragma once

#include <cstdint>

#include "document/base_classes.h"
#include "document/shape_images.h"

// A symbol drawn as its class's picture, with no fields beyond its position.
// It is dragged sideways; only in the resize mode does it change height.
class MusicBitMap : public cCommonShapeImg {
public:
    // The horizontal middle of the picture, wherever its hot spot lies.
    int32_t GetAttachX() override { return GetLeft() + GetWidth() / 2; }
    void MoveBy(int32_t dx, int32_t dy) override;
    // The owning staff runs its context up to the symbol first, so that the
    // clef, key and time at the symbol hold while it is dragged.
    cPObjPoint *BeginDrag(int32_t px, int32_t py, int32_t hitKind) override;
};

// The time signatures' base: whatever y it is dropped at, a staff that
// takes it centres it on its middle line.
class MusicBitMapCentered : public MusicBitMap {
public:
    bool OnInsert() override;
};
