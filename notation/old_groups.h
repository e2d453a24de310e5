// Beam and tuplet groups of older files: groups that own the notes they
// beam.  Nothing but reading a file makes them, and the loaded command
// turns each into the two-ended beam or tuplet holding the same notes, so
// a loaded score never keeps one.  What stays is their stored form, their
// class data (still written to every file's class dictionary) and the
// conversion.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "notation/chords.h"
#include "notation/symbol_class_template.h"

// The class data of beam groups: three values that only shape a new
// group (the beam's offset from the stems, and its first width).
struct sBeamGroupValues {
    static constexpr int16_t kDefaults[3] = {3, 3, 4};
    int16_t values[3] = {kDefaults[0], kDefaults[1], kDefaults[2]};
};
extern sBeamGroupValues gBeamGroupValues;

PELMORA_SYMBOL_CLASS_BODY(NoteBeamObject, 41, cMusicGroup) {
public:
    // Unit, one unit high, sized and placed by the class data.
    NoteBeamObject();

    int32_t ResetClassData() override;
    int16_t GetClassDataSize() override { return 6; }
    int32_t LoadClassData(cBinaryFileBase *file, int32_t size) override;
    void SaveClassData(cBinaryFileBase *file) override;
    void ExportClassData(std::ostream &stream) override;
    tStatus ImportClassData(cAsciiFile &in, const sClassLineNumbers &numbers) override;

    // The loaded command converts the group and reaches no member through
    // it: the group is gone when its conversion returns, and the new symbol
    // and its links pass the command on to the notes.
    tStatus OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) override;
    // The group becomes a beam holding the same notes.
    tStatus OnLoaded(sCmdLoaded *record) override;

    int32_t GetBeamOffset(int index) const { return beamOffsets[index & 1]; }

protected:
    // Replaces the group in its owner by a new two-ended symbol of the class
    // that takes the members in order: the first becomes its own note, each
    // later one gets an end link.  A member the symbol refuses goes back
    // into the owner in its place, loose; a symbol left without a link does
    // not stay.  The symbol takes the group's y (and x when asked) and size,
    // the links made and then the symbol receive the loaded command.  The
    // group deletes itself: nothing of it may be touched afterwards.
    void ReplaceByTwoEnded(int16_t classId, bool takeX, bool recalculate, sCmdLoaded *record);

private:
    // Not stored: worked out again by the group.
    int32_t beamOffsets[2];
};

// The tuplet group keeps an arc factor of its own, stored ahead of the
// group's record and after its text line; the tuplet it becomes keeps its
// own factor instead.
PELMORA_SYMBOL_CLASS_BODY(cTuplet, 69, NoteBeamObject) {
public:
    static constexpr float kDefaultArcFactor = 0.65f;

    cTuplet();

    static float GetClassArcFactor() { return gArcFactor; }
    float GetArcFactor() const { return arcFactor; }

    void CopyFrom(const cPObjBase &other) override;
    int32_t ResetClassData() override;
    int16_t GetClassDataSize() override { return 4; }
    int32_t LoadClassData(cBinaryFileBase *file, int32_t size) override;
    void SaveClassData(cBinaryFileBase *file) override;
    void ExportClassData(std::ostream &stream) override;
    tStatus ImportClassData(cAsciiFile &in, const sClassLineNumbers &numbers) override;

    uint16_t DataSize() override;
    tStatus SaveBinary(sCmdFileSave *record) override;
    tStatus LoadBinary(cBinaryFileBase *file, uint16_t size) override;
    tStatus ExportText(sCmdExpAsc *record) override;
    tStatus ImportText(sCmdImpAsc *record) override;

    // The group becomes a tuplet holding the same notes, at the group's
    // place and size.
    tStatus OnLoaded(sCmdLoaded *record) override;

private:
    float arcFactor;

    static float gArcFactor;
};
