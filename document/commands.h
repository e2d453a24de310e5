// Commands sent down the symbol tree: the record header and the records of
// the document layer, the command ids, the mask that picks the objects a
// command addresses, and the kept copies of the last and the repeatable
// command.  A record carries the logical size that the formats and set-up
// checks compare; records are copied only through Clone, never byte-wise.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "document/symbol_base.h"

// What a spacing pass over a score keeps while it runs (staves/).
struct sSpacingRun;

class cAsciiFile;

enum : int16_t {
    kCmdNone = -1,
    kCmdExportText = 4,
    kCmdImportText = 5,
    kCmdSaveBinary = 6,
    kCmdCondense = 7,
    kCmdSetupChar = 8,
    kCmdSetupText = 9,
    kCmdSetupScaled = 10,
    kCmdSetupLine = 11,
    kCmdSetupBreak = 12,
    kCmdLoaded = 13,
    kCmdExport = 15,
    kCmdStaffTemplate = 16,
    kCmdStaffHide = 17,
    kCmdTranspose = 18,
    kCmdSongbook = 19,
    kCmdBarNumbers = 20,
    kCmdStems = 21,
    kCmdNoteHead = 22,
    kCmdMakeChords = 23,
    kCmdMakeBeams = 24,
    kCmdSetupTimeC = 25,
    kCmdSetupTimeAny = 26,
    kCmdSetupMMSym = 27,
    kCmdSetupBar = 28,
    kCmdSetupTieBeg = 29,
    kCmdStaffSetStat = 30,
    kCmdStaffSetProp = 31,
};

// The header of every command record.
struct sCommandPrm {
    sCommandPrm() = default;
    sCommandPrm(uint16_t size, int16_t family, int16_t command) : size(size), familyId(family), commandId(command) {}
    virtual ~sCommandPrm() = default;
    virtual uint16_t GetSize() const { return size; }
    // A new record of the same type with the same field values.
    virtual sCommandPrm *Clone() const { return new sCommandPrm(*this); }

    uint16_t size = 16;
    int16_t familyId = kCmdNone;
    int16_t commandId = kCmdNone;
    cPObjBase *target = nullptr;

protected:
    sCommandPrm(const sCommandPrm &) = default;
    sCommandPrm &operator=(const sCommandPrm &) = default;
};

// Clone for a record type that copies as a value.
template <class T, class Base = sCommandPrm>
struct lcCommandRecord : Base {
    using Base::Base;
    sCommandPrm *Clone() const override { return new T(static_cast<const T &>(*this)); }
};

struct cPObjBase::sCmdExpAsc : lcCommandRecord<sCmdExpAsc> {
    explicit sCmdExpAsc(std::ostream *out = nullptr) : lcCommandRecord(24, kCmdExportText, kCmdExportText), output(out) {}
    std::ostream *output;
    int32_t depth = 0;
};

struct cPObjBase::sCmdImpAsc : lcCommandRecord<sCmdImpAsc> {
    explicit sCmdImpAsc(cAsciiFile *in = nullptr) : lcCommandRecord(20, kCmdImportText, kCmdImportText), input(in) {}
    cAsciiFile *input;
    // The depth of the owner whose children are being read (the first owner
    // read stands at 0), and whether the lines carry their depth in tabs as
    // the writer puts them: -1 until the first child line tells.
    int32_t depth = 0;
    int8_t indented = -1;
};

struct cPObjBase::sCmdFileSave : lcCommandRecord<sCmdFileSave> {
    explicit sCmdFileSave(cBinaryFileBase *f = nullptr) : lcCommandRecord(20, kCmdSaveBinary, kCmdSaveBinary), file(f) {}
    cBinaryFileBase *file;
    // Set by a record that refused to be written (its fields do not fit the
    // format): the file would be incomplete, so the save must fail.
    bool refused = false;
};

struct cPObjBase::sCmdCondense : lcCommandRecord<sCmdCondense> {
    sCmdCondense() : lcCommandRecord(56, kCmdCondense, kCmdCondense), pass(++lastPass) {}
    int32_t lastX = kFailed;
    int32_t maxRight = kFailed;
    int32_t lastOldX = kFailed;
    // How far lastX stands right of the last symbol placed: the room a bar
    // line keeps after it before the next column opens.
    int32_t roomAfter = 0;
    // The least x a bar line opens its column at: the timed symbols of the
    // last column each keep their time-step distance from it.
    int32_t barClearX = kFailed;
    int32_t lastY = kFailed;
    int32_t maxBottom = kFailed;
    int32_t lastOldY = kFailed;
    int32_t gapX = kFailed;
    int32_t gapY = kFailed;
    int32_t pageLimit = kFailed;
    int32_t pageHeight = kFailed;
    // The largest column tolerance among the symbols that hold the symbol
    // being placed: a group member walks its note's time with its own
    // tolerance, so the note's column keeps clear of that one too.
    int32_t holderTolX = 0;
    // The least x the left edge of the next column of notes, rests or
    // chords takes: a note head's width (leadInRoom) after where the header
    // (clef and key) ends, set by the staff before its walk, and after every
    // clef, key or time signature placed since; spent by that column, kFailed
    // for none.  Kept in the spacing itself, every later spread or press of
    // the line keeps it, and a second pass finds the line as the first left
    // it; a measure opening with a sign stands alike at a line's start and
    // joined to the line before.
    int32_t leadInLeft = kFailed;
    int32_t leadInRoom = 0;
    // The least x the left edge of a clef, key or time signature before the
    // line's first notes takes: where the header ends, however close the
    // gap; kFailed once the first notes stand.
    int32_t signsLeft = kFailed;
    // Whether the last column was opened by a clef, key or time signature:
    // a note typed within its reach stands in a column of its own after it.
    bool signColumn = false;
    // Empty systems are kept rather than removed.
    bool keepEmptySystems = false;
    // Measures stay on their lines: only the symbols are spaced.
    bool keepMeasures = false;
    // A line spaced again narrower to fit: it is neither spaced again nor
    // pressed in from within.
    bool respacing = false;
    // The bottom edge the next object placed leaves is set by its members
    // once they are stacked in turn (a system's staffs): the object is
    // moved, but what it reaches down to is not measured.
    bool membersSetBottom = false;
    // Where the current time step of each staff opened (the time x of the
    // symbol that opened it), before the pass and after it moved: the pass
    // keeps every symbol on the side of that step the walk heard it on.  A
    // staff's entry goes when its members are spaced anew.
    struct sStepX {
        int32_t oldX, newX;
    };
    using tStepsX = std::unordered_map<const cPObjBase *, sStepX>;
    // The object the pass was sent to: nothing is placed after it, so the
    // edges it would leave are not measured.
    const cPObjBase *sentTo = nullptr;
    // What a spacing pass over a score keeps while it runs
    // (staves/spacing_run.h): held by the pass's driver, which the records
    // of the pass and of its phases point at; null where none holds one.
    sSpacingRun *spacing = nullptr;
    // The time steps of the pass's staffs: those of the record the pass was
    // sent with, which its phases reach through it.
    tStepsX &Steps() { return stepsOf ? *stepsOf : ownSteps.steps; }
    // A record of one phase of the pass: this record's edges, run and time
    // steps, with only the gaps given.
    sCmdCondense Phase(int32_t onlyGapX, int32_t onlyGapY) {
        sCmdCondense phase(*this);
        phase.gapX = onlyGapX;
        phase.gapY = onlyGapY;
        phase.stepsOf = &Steps();
        return phase;
    }
    // Runs `step` with a record of one phase of the pass (only the gaps
    // given) and takes on the edges it left.
    template <typename tStep>
    tStatus InPhase(int32_t onlyGapX, int32_t onlyGapY, tStep step) {
        sCmdCondense phase = Phase(onlyGapX, onlyGapY);
        const tStatus result = step(phase);
        TakeEdgesFrom(phase);
        return result;
    }
    // The command as it was asked for: a pass of its own, with none of this
    // one's run or time steps.
    sCommandPrm *Clone() const override {
        auto *copy = new sCmdCondense(*this);
        copy->spacing = nullptr;
        copy->stepsOf = nullptr;
        return copy;
    }
    // Where a phase left the edges, taken on.
    void TakeEdgesFrom(const sCmdCondense &phase) {
        lastX = phase.lastX;
        maxRight = phase.maxRight;
        lastOldX = phase.lastOldX;
        roomAfter = phase.roomAfter;
        barClearX = phase.barClearX;
        lastY = phase.lastY;
        maxBottom = phase.maxBottom;
        lastOldY = phase.lastOldY;
        pageLimit = phase.pageLimit;
        pageHeight = phase.pageHeight;
        holderTolX = phase.holderTolX;
        leadInLeft = phase.leadInLeft;
        leadInRoom = phase.leadInRoom;
        signsLeft = phase.signsLeft;
        signColumn = phase.signColumn;
    }
    // Tells one re-spacing from the others, so that a symbol can tell
    // whether this pass has already placed it (a copy of the record belongs
    // to the same pass).
    uint32_t pass;

private:
    // A record's own time steps, which a copy of it does not take along.
    struct sOwnSteps {
        sOwnSteps() = default;
        sOwnSteps(const sOwnSteps &) {}
        sOwnSteps &operator=(const sOwnSteps &) {
            steps.clear();
            return *this;
        }
        tStepsX steps;
    };
    sOwnSteps ownSteps;
    // For a phase, the time steps of its pass.
    tStepsX *stepsOf = nullptr;

    static inline uint32_t lastPass = 0;
};

struct cPObjBase::sCmdLoaded : lcCommandRecord<sCmdLoaded> {
    explicit sCmdLoaded(int32_t v = 1) : lcCommandRecord(20, kCmdLoaded, kCmdLoaded), value(v) {}
    int32_t value;
};

// Mask flags.
enum : uint16_t {
    kMaskClassId = 0x1,
    kMaskTypeBits = 0x2,
    kMaskMinX = 0x4,
    kMaskMaxX = 0x8,
    kMaskMinY = 0x10,
    kMaskMaxY = 0x20,
    kMaskOnOwner = 0x80,
    kMaskEveryObject = 0x100,  // tests nothing; the binary save's flag word
    kMaskFromStart = 0x200,
    kMaskUntilStop = 0x400,
    kMaskNthChild = 0x800,
    kMaskPassOver = 0xFFFF,
};

// Answers of Match besides 0.
constexpr tStatus kMaskBeforeStart = static_cast<tStatus>(0x80000001u);
constexpr tStatus kMaskOver = static_cast<tStatus>(0x80000004u);
constexpr tStatus kMaskMissed = static_cast<tStatus>(0x80000008u);
constexpr tStatus kMaskStartFound = 0x200;

// The filter of one pass.  Flags 0x200 and 0x400 change the mask while the
// pass runs, so every pass gets a fresh mask.
struct sCommandMask {
    // Flags as given; class id and type bits from the object when the flags
    // ask for them; both bounds on its position; start and stop the object.
    sCommandMask(cPObjBase *obj, uint16_t flags);
    virtual ~sCommandMask() = default;

    virtual tStatus Match(cPObjBase *obj);
    uint16_t SetFlags(uint16_t value) {
        uint16_t previous = flags;
        flags = value;
        return previous;
    }

    uint16_t flags;
    int16_t classId = 0;
    uint32_t typeBits = 0;
    int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    cPObjBase *startObject = nullptr;
    cPObjBase *stopObject = nullptr;
    uint16_t childIndex = 0;
};

