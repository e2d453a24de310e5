// Clefs: the running clef and the constants with which a staff turns
// heights into steps and places key signatures (clefs.cpp).
#pragma once

#include <cstdint>

#include "notation/glyph_symbols.h"
#include "notation/staff_services.h"
#include "notation/symbol_class_template.h"

// A clef: it sets the running clef wherever a walk meets it, and carries
// the constants with which a staff turns heights into steps and places key
// signatures.  Positions count half line spacings down from the staff's top
// line; lines count whole lines.  The constants are virtual, each class
// answering its own (clefs.cpp keeps them in one table).
class MusicBitMapClef : public MusicBitMap {
public:
    // The line of the clef's reference note.
    virtual int32_t GetClefLine();
    // Added to 2 x line: the position of a key signature's first flat, first
    // sharp, and of middle C.
    virtual int32_t GetFirstFlatOffset();
    virtual int32_t GetFirstSharpOffset();
    virtual int32_t GetMiddleCOffset();
    // Flats further up than this many positions above the first drop an
    // octave; sharps further down than this plus 6 positions below the first
    // rise one.
    virtual int32_t GetFlatWrapLimit();
    virtual int32_t GetSharpWrapLimit();
    // Where middle C lies: 2 x line + middle-C offset.
    int32_t GetMiddleCPosition() { return 2 * GetClefLine() + GetMiddleCOffset(); }

    // A clef moves sideways only, in every edit mode.
    void MoveBy(int32_t dx, int32_t dy) override;
    // Every walk that meets the clef (pitch, duration, layout, drawing)
    // makes it the running clef.
    sPitch GetMidiPitch() override;
    int32_t GetDurationTicks() override;
    void LayoutTime(cPObjBase *staff, int32_t limitX, uint8_t advance) override;
    cPObjPoint *Draw() override;
    // Exchanges the clef for the record's target clef (clefs.cpp).
    tStatus OnTranspose(sCmdTranspose *record) override;
    // In a staff the clef stands on its reference line.
    bool OnInsert() override;
    // A clef put into a staff becomes the clef new staffs start with.
    void SetOwner(cPObjOwnBase *newOwner) override;

    // A music-font clef is drawn with the glyph's origin on its position;
    // its hot spot places only the palette's bitmap.  Its edges and drawing
    // rectangle therefore lie around the glyph as drawn, not shifted by the
    // hot spot as the image's own edges would be.
    int32_t GetLeft() override;
    int32_t GetTop() override;
    int32_t GetRight() override;
    int32_t GetBottom() override;
    cRectangl *GetImageRect() override;

private:
    // What the image's edges subtract and the drawn glyph does not.
    int32_t GlyphShiftX();
    int32_t GlyphShiftY();
};

// The prototype of a clef by class id; 0 asks for the one running in
// gMusicState.  Until a clef has run (the running value is 0), and for an id
// that names no clef, the walks read the staff as under ClefG: every caller
// that needs "the running clef" asks here.  Null only before the registry
// exists.
MusicBitMapClef *ClefPrototype(int16_t id = 0);

// Transposition exchanges a clef or key signature for the class with the
// id.  Where that class runs already the symbol would repeat it: it is taken
// out and deleted.  Otherwise a new object of the class takes the symbol's
// values and its owner puts it in the symbol's place (ReplaceChild with the
// mode; the owner deletes the symbol).
void ExchangeForClass(cPObjPoint *symbol, int16_t id, int16_t runningId, int32_t replaceMode);

PELMORA_SYMBOL_CLASS(ClefPercussion1, 96, MusicBitMapClef);
PELMORA_SYMBOL_CLASS(ClefPercussion2, 97, ClefPercussion1);
PELMORA_SYMBOL_CLASS(ClefAlto, 98, MusicBitMapClef);
PELMORA_SYMBOL_CLASS(ClefTenor, 99, MusicBitMapClef);
PELMORA_SYMBOL_CLASS(ClefG, 101, MusicBitMapClef);
PELMORA_SYMBOL_CLASS(ClefG8, 100, ClefG);
PELMORA_SYMBOL_CLASS(ClefF, 102, MusicBitMapClef);

constexpr int16_t kDefaultClefId = ClefG::kClassId;
constexpr int16_t kPercussionClef1Id = ClefPercussion1::kClassId, kPercussionClef2Id = ClefPercussion2::kClassId;
