// Key signatures: the letters they alter, their layout and transposition
// (key_signatures.cpp).
#pragma once

#include <cstdint>

#include "document/base_classes.h"
#include "notation/clefs.h"
#include "notation/staff_services.h"
#include "notation/symbol_class_template.h"

// A key signature: it sets the running key wherever a walk meets it and
// answers which letters it alters.  Its y is the height of its first
// accidental; the others are laid out from the running clef.  The count
// (sharps positive, flats negative) follows from the class id.
class KeySignature : public ShapeObject {
public:
    // One accidental to the next, in document units.
    static constexpr int32_t kAccidentalDistance = 7;
    // The half spacing a key signature outside a staff is laid out with.
    static constexpr int32_t kFreeHalfSpacing = 6;

    // +1 or -1 when the key alters the step's letter (0 = C .. 6 = B, any
    // octave), else 0.
    virtual int32_t GetKeyAccidental(int32_t step);
    // The staff places the first accidental (key_signatures.cpp).
    virtual void RegisterWithStaff(cStaffServices *staff);
    // The class id of the key transposed by the semitones.
    virtual int16_t GetTransposedKeyId(int32_t semitones);
    // 1 .. 7 sharps, -1 .. -7 flats, 0 for C.
    virtual int32_t GetAccidentalCount();
    // Fills the shared position array, one y per accidental drawn.
    virtual void ComputeAccidentalPositions();
    // Positions (in half spacings) from one accidental to the next.
    virtual int32_t GetAccidentalStep();
    // The class of the accidental glyph drawn.
    virtual int16_t GetAccidentalTypeId();
    virtual int32_t GetDrawCount();

    // The registered prototype of the key with the count, -7..7; null for
    // another count or before the registry exists.
    static KeySignature *PrototypeAt(int32_t count);
    // The class id of the key with the count, -7..7 (0 outside).
    static int16_t KeyIdOfCount(int32_t count);
    // Diatonic steps a note moves by under the transposition, from the
    // running key and clef; with a target clef (not 0) corrected so that
    // the note keeps its pitch under it.
    static int32_t TransposeSteps(int32_t semitones, int16_t targetClef);
    // The y of each accidental drawn, as the last ComputeAccidentalPositions
    // left them (one array shared by every key signature).
    static const int32_t *AccidentalPositions();

    // From x - 7 to 7 units per accidental drawn, over the accidentals'
    // pictures at their positions.
    int32_t GetLeft() override;
    int32_t GetTop() override;
    int32_t GetRight() override;
    int32_t GetBottom() override;
    // In a staff the first accidental goes where the clef in force puts it.
    bool Recalculate() override;
    // A key signature moves sideways only.
    void MoveBy(int32_t dx, int32_t dy) override;
    // Every walk that meets the key signature makes it the running key.
    sPitch GetMidiPitch() override;
    int32_t GetDurationTicks() override;
    void LayoutTime(cPObjBase *staff, int32_t limitX, uint8_t advance) override;
    // The export writes the running key at the start of each track instead.
    tStatus OnExport(sCmdExport *record) override { return 0; }
    // Exchanges the key signature for the transposed key (key_signatures.cpp).
    tStatus OnTranspose(sCmdTranspose *record) override;
    cPObjPoint *Draw() override;
    bool OnInsert() override;
    // A key signature put into a staff becomes the key new staffs start with.
    void SetOwner(cPObjOwnBase *newOwner) override;
    // A staff that places a key it does not hold (its start key, drawn in
    // its header) names the clef and the half spacing that the accidentals
    // are laid out in: those of the staff, not of a key on its own.
    void PlacedUnder(int16_t clefId, int32_t halfSpacing);

private:
    int16_t placedClef = 0;  // 0: the running clef
    int32_t placedHalfSpacing = kFreeHalfSpacing;
};
// The sharp answers are KeySignature's own; flats go the other way.
class KeySharp : public KeySignature {};
class KeyFlat : public KeySignature {
public:
    void RegisterWithStaff(cStaffServices *staff) override;
    int32_t GetAccidentalStep() override;
    int16_t GetAccidentalTypeId() override;
    int32_t GetDrawCount() override;
};

// The prototype of a key signature by class id; 0 asks for the one running
// in gMusicState.  Until a key has run (the running value is 0), and for an
// id that names no key, the walks read the staff as under KeySigC: every
// caller that needs "the running key" asks here.  Null only before the
// registry exists.
KeySignature *KeyPrototype(int16_t id = 0);

// C major draws seven naturals where the seven sharps stand.
PELMORA_SYMBOL_CLASS_BODY(KeySigC, 103, KeySharp) {
public:
    int16_t GetAccidentalTypeId() override;
    int32_t GetDrawCount() override;
};
PELMORA_SYMBOL_CLASS(KeySig1Sharp, 104, KeySharp);
PELMORA_SYMBOL_CLASS(KeySig2Sharp, 105, KeySharp);
PELMORA_SYMBOL_CLASS(KeySig3Sharp, 106, KeySharp);
PELMORA_SYMBOL_CLASS(KeySig4Sharp, 107, KeySharp);
PELMORA_SYMBOL_CLASS(KeySig5Sharp, 108, KeySharp);
PELMORA_SYMBOL_CLASS(KeySig6Sharp, 109, KeySharp);
PELMORA_SYMBOL_CLASS(KeySig7Sharp, 110, KeySharp);
PELMORA_SYMBOL_CLASS(KeySig1Flat, 111, KeyFlat);
PELMORA_SYMBOL_CLASS(KeySig2Flat, 112, KeyFlat);
PELMORA_SYMBOL_CLASS(KeySig3Flat, 113, KeyFlat);
PELMORA_SYMBOL_CLASS(KeySig4Flat, 114, KeyFlat);
PELMORA_SYMBOL_CLASS(KeySig5Flat, 115, KeyFlat);
PELMORA_SYMBOL_CLASS(KeySig6Flat, 116, KeyFlat);
PELMORA_SYMBOL_CLASS(KeySig7Flat, 117, KeyFlat);

constexpr int16_t kDefaultKeyId = KeySigC::kClassId;
