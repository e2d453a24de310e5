// Dynamics and slurs: the dynamic marks and the pedal, octave and simile
// marks drawn as glyphs, and the slur and hairpins drawn between two points.
// All of them are only shown: none has a duration, a pitch or an export
// step, so nothing that is played depends on them.
#pragma once

#include <cstdint>

#include "document/base_classes.h"
#include "notation/glyph_symbols.h"
#include "notation/symbol_class_template.h"

class cCircleArc;

// The free slur: a circular arc from its position to the end point
// (x + width, y + height).  Every slur shares one arc, whose radius is the
// class's arc factor times the distance between the ends; the factor is the
// class data of score files.
PELMORA_SYMBOL_CLASS_BODY(ArticSlur, 37, ScaledObject) {
public:
    static constexpr float kDefaultArcFactor = 1.25f;
    // A new slur is 5 wide and flat.
    static constexpr int32_t kMinWidth = 5;

    ArticSlur();

    int32_t ResetClassData() override;
    int32_t FreeClassData() override;
    int16_t GetClassDataSize() override { return 4; }
    int32_t LoadClassData(cBinaryFileBase *file, int32_t size) override;
    void SaveClassData(cBinaryFileBase *file) override;
    void ExportClassData(std::ostream &stream) override;
    tStatus ImportClassData(cAsciiFile &in, const sClassLineNumbers &numbers) override;

    // The extremes of the arc itself, with room for the pen.
    int32_t GetLeft() override;
    int32_t GetTop() override;
    int32_t GetRight() override;
    int32_t GetBottom() override;
    cPObjPoint *Draw() override;
    // Dragging always takes the slur by its end point.
    int32_t GetHandleX() override;
    int32_t GetHandleY() override;
    int32_t GetMinWidth() override { return kMinWidth; }
    // The end point lies above or below the start by at most two thirds of
    // the arc factor times the width, truncated toward zero.
    int32_t GetMaxHeight() override;
    int32_t GetMinHeight() override;

    // The shared arc, set to this slur's ends and the class factor.
    const cCircleArc &PrepareArc();

    // A factor that is not finite or below 0.5 gives the default: below it
    // the radius is shorter than half the chord and the arc misses its ends.
    static float SetArcFactor(float factor);
    static float GetArcFactor() { return gArcFactor; }

private:
    static float gArcFactor;
};

// The crescendo hairpin, open on the right; never smaller than 10 x 5.
PELMORA_SYMBOL_CLASS_BODY(DynamicCres, 149, ScaledObject) {
public:
    static constexpr int32_t kMinWidth = 10;
    static constexpr int32_t kMinHeight = 5;
    // Pulled longer, a hairpin opens with its length, a unit for every
    // kLengthPerUnit, to its full opening.
    static constexpr int32_t kFullOpening = 12;
    static constexpr int32_t kLengthPerUnit = 4;

    DynamicCres() { ScaledObject::SetSize(kMinWidth, kMinHeight); }

    int32_t GetMinWidth() override { return kMinWidth; }
    int32_t GetMinHeight() override { return kMinHeight; }
    // Sizes read from files or scaled in a block keep the minimum too.
    void SetSize(int32_t w, int32_t h) override;
    cBlockPoint *ScaleTo(cBlockPoint *node, int32_t x0, int32_t y0, int32_t dx, int32_t dy, int32_t oldW,
                         int32_t oldH, int32_t newW, int32_t newH) override;
    // Resizing longer opens it as its length asks, about the same point.
    void MoveBy(int32_t dx, int32_t dy) override;
    cPObjPoint *Draw() override;
    // The middle of the point while the hairpin moves, else its lower edge.
    int32_t GetHandleY() override;
    // The opening a hairpin of the length takes when pulled out.
    static int32_t OpeningFor(int32_t length);

protected:
    // Where the two lines run: the last column, the middle row (half the
    // height toward zero) and the last row.
    struct sLines {
        int32_t right, middle, bottom;
    };
    sLines Lines() const;
};

// The diminuendo hairpin, open on the left.
PELMORA_SYMBOL_CLASS_BODY(DynamicDim, 150, DynamicCres) {
public:
    cPObjPoint *Draw() override;
    int32_t GetHandleY() override;
};

// The glyph marks follow the mouse both ways when dragged, where other
// glyph symbols move sideways only.
PELMORA_SYMBOL_CLASS_BODY(DynamicF, 140, MusicBitMap) {
public:
    cPObjPoint *BeginDrag(int32_t px, int32_t py, int32_t hitKind) override;
};
PELMORA_SYMBOL_CLASS(DynamicMF, 139, DynamicF);
PELMORA_SYMBOL_CLASS(DynamicFF, 141, DynamicF);
PELMORA_SYMBOL_CLASS(DynamicFFF, 142, DynamicF);
PELMORA_SYMBOL_CLASS(DynamicMP, 143, DynamicF);
PELMORA_SYMBOL_CLASS(DynamicP, 144, DynamicF);
PELMORA_SYMBOL_CLASS(DynamicPP, 145, DynamicF);
PELMORA_SYMBOL_CLASS(DynamicPPP, 146, DynamicF);
PELMORA_SYMBOL_CLASS(DynamicSf, 147, DynamicF);
PELMORA_SYMBOL_CLASS(DynamicFz, 148, DynamicF);
PELMORA_SYMBOL_CLASS(Simile1, 161, DynamicF);
PELMORA_SYMBOL_CLASS(TextPedal, 162, DynamicF);
PELMORA_SYMBOL_CLASS(TextPedalUp, 163, DynamicF);
PELMORA_SYMBOL_CLASS(Text8va, 164, DynamicF);
PELMORA_SYMBOL_CLASS(Text8vb, 165, DynamicF);
