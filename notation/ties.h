// Ties: a two-ended symbol whose begin holds the first note and draws a
// circular arc to the note of its last end link.  The arc lies above the
// notes, below them or opposite their stems, by a placement of its own
// with a class default that the "Slurs and Ties" dialog edits.  A tie whose
// notes stand on different staffs (across a line break) draws a half arc
// of fixed length at each end.  While the score is played or exported,
// tied notes of one pitch that follow without a gap sound as one note of
// their summed length; tied notes of different pitches sound apart, so the
// same symbol serves as a slur between notes.
#pragma once

#include <cstdint>

#include "document/music_commands.h"
#include "document/scaled_symbol.h"
#include "midi/pitch.h"
#include "notation/symbol_class_template.h"
#include "notation/two_ended.h"
#include "platform/help_topics.h"

class cCircleArc;
class cMusicTrack;

// A note a tie remembers during the export walk: when it starts, how long
// it sounds, its pitch and the track it was walked for.  Empty (duration 0,
// no pitch) outside the walk.
struct sTiedNote {
    int32_t time = 0;
    int32_t duration = 0;
    int16_t pitch = kNoPitch;
    cMusicTrack *track = nullptr;

    bool IsEmpty() const { return duration == 0; }
    // Sends the note into its track (the record's sink when it has none);
    // nothing for an empty note or one without a pitch.
    void SendTo(cMusicTrack *sink) const;
    // Whether `next` carries the same pitch on from exactly where this ends.
    bool ContinuesInto(const sTiedNote &next) const;
};

PELMORA_SYMBOL_CLASS_BODY(cTieBeg, 33, cDblEnd) {
public:
    // Command 29: the edit mode and the placement.
    struct sCmdSetupTieBeg;

    // Where the arc lies against the first note.
    enum : uint8_t { kAbove = 0, kOppositeStem = 1, kBelow = 2 };
    static constexpr uint8_t kDefaultPlacement = kOppositeStem;
    static constexpr float kDefaultArcFactor = 1.25f;
    // The height of every tie's arc over its chord.
    static constexpr int32_t kArcHeight = 4;
    // The length of each half of a tie across staffs.
    static constexpr int32_t kStubLength = 15;
    // Files before this version word store no placement; before the second
    // they store no stub sizes for ties across staffs.
    static constexpr uint32_t kVersionPlacement = 0x2030200;
    static constexpr uint32_t kVersionStubs = 0x2081000;

    static constexpr uint32_t kSetupDialog = 1016;
    static constexpr uint32_t kSetupHelpTopic = kHelpTopicTiesSlurs;
    static constexpr uint32_t kAboveButton = 101, kBelowButton = 102, kOppositeButton = 103;
    static constexpr uint32_t kResizeButton = 26728, kMoveButton = 26729;

    // The class's factor and placement; the first tie makes the shared arc.
    cTieBeg();
    // A tie still holding a note for the walk leaves the walk's list.
    ~cTieBeg() override;

    // The class defaults (the factor is the class data of score files).
    static float GetArcFactorDefault() { return gArcFactor; }
    static uint8_t GetPlacementDefault() { return gPlacement; }
    static void SetPlacementDefault(uint8_t value) { gPlacement = KnownPlacement(value); }
    // A placement the arc does not know lies opposite the stem.
    static uint8_t KnownPlacement(uint8_t value) { return value <= kBelow ? value : uint8_t(kOppositeStem); }

    uint8_t GetPlacement() const { return placement; }
    float GetArcFactor() const { return arcFactor; }
    // Whether the last link stands on another staff than the begin.
    bool EndsOnOtherStaff();
    // Its end gone with the next line, the tie stays as the stub it draws
    // towards that line.
    bool StandsWithoutLinks() override { return true; }

    void CopyFrom(const cPObjBase &other) override;
    int32_t ResetClassData() override;
    int32_t FreeClassData() override;
    int16_t GetClassDataSize() override { return 4; }
    int32_t LoadClassData(cBinaryFileBase *file, int32_t size) override;
    void SaveClassData(cBinaryFileBase *file) override;
    void ExportClassData(std::ostream &stream) override;
    tStatus ImportClassData(cAsciiFile &in, const sClassLineNumbers &numbers) override;

    // A note, or a symbol that holds one or ends a tie, other than the
    // tie's own note.
    cPObjPoint *AcceptsChild(cPObjBase *obj, uint32_t flags) override;
    // The first note's attach point on the placement's side.
    int32_t GetStartY() override;
    // A link on another staff makes both ends stubs of the fixed length.
    tStatus AddLinkFor(cDblEndLink *link) override;
    // A tie whose notes now stand on two staffs (measures moved one of them
    // to another line) draws the two stubs a tie drawn across staffs has,
    // not the arc it had over one line; true when it changed.
    bool PartAcrossStaffs();
    // Ends the tie at the note as a drag of the tool does (a note on another
    // staff gets the stubs); false when the tie has no note or refuses it.
    bool EndAt(cPObjPoint *note);
    // Across staffs the stub keeps its size.
    bool Recalculate() override;

    // The extremes of the arc, with room for the pen.
    int32_t GetLeft() override;
    int32_t GetTop() override;
    int32_t GetRight() override;
    int32_t GetBottom() override;
    // Across staffs its own half only; else with every link.
    cRectangl *GetBounds() override;
    void InvalidateBefore() override;
    void InvalidateAfter() override;
    // Across staffs the begin moves, or its stub resizes, on its own.
    void MoveInMode(int32_t dx, int32_t dy, uint32_t mode) override;
    int32_t GetMaxHeight() override { return INT32_MAX; }
    int32_t GetMinWidth() override { return INT32_MIN; }
    int32_t GetMinHeight() override { return INT32_MIN; }
    // The arc (or the begin's half of it across staffs).
    void DrawGroupParts() override;

    int32_t Setup(sCommandPrm *record) override;
    sCommandPrm *GetClassSetup(sCommandPrm *record) override;
    tStatus SetClassSetup(sCommandPrm *record) override;
    sCommandPrm *GetObjectSetup(sCommandPrm *record) override;
    tStatus SetObjectSetup(sCommandPrm *record) override;
    int32_t ApplyClassDefaults() override;

    // Stems reach the tie's own step, which turns every held note and,
    // when every stem is reversed, moves the tie to the other side.
    tStatus OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) override;
    tStatus OnSetStem(sCmdStem *record) override;
    // The arc to the other side of its notes: the begin's y and the last
    // link's mirrored across their notes, the notes left as they stand.
    void TurnArcSide();

    // The time walk is the held note's.
    int32_t AssignTime(int32_t step) override;
    int32_t GetCurrentTime() override;
    int32_t GetNextEndTime() override;
    int32_t GetLastX() override;
    int32_t SetCurrentTime(int32_t time, int32_t duration) override;
    void SetLastX(int32_t value) override;

    // The export step: remembers the note for the tie's end (merging in
    // the note of a tie this note ends); nothing is sent here.
    tStatus OnExport(sCmdExport *record) override;
    // The note the tie remembers for its end.  SetPlayed sends a note still
    // held and takes the new one; ClearPlayed empties it and the note of a
    // tie begin inside or around this one, which remembers the same note.
    void SetPlayed(const sTiedNote &note);
    void ClearPlayed();
    const sTiedNote &GetPlayed() const { return played; }
    // Sends the remembered note, then empties the copies of it that a tie
    // begin inside or around this one holds; its own stays for the caller.
    void EmitPlayed(sCmdExport *record);
    // Sends every note a tie still remembers when the walk ends (a tie
    // whose end never came, or a walk of the begin alone) into the track it
    // was walked for, and empties them.
    static void SendHeldNotes();
    // Empties them without sending: the walk starts with none.
    static void ForgetHeldNotes();

    // The arc factor and the placement, then the two-ended record; the
    // text line adds ", " placement.  Placements the arc does not know read
    // as opposite the stem.
    uint16_t DataSize() override;
    tStatus SaveBinary(sCmdFileSave *record) override;
    tStatus LoadBinary(cBinaryFileBase *file, uint16_t size) override;
    tStatus ExportText(sCmdExpAsc *record) override;
    tStatus ImportText(sCmdImpAsc *record) override;

    // The shared arc set up for drawing the part of this tie that `part`
    // (the begin itself, or one of its ends across staffs) draws.
    const cCircleArc &PrepareArc(ScaledObject *part);

private:
    // Empties the note of the tie begins inside and around this one.
    void ClearCopies();

    float arcFactor;
    uint8_t placement;
    sTiedNote played;
    // The reversing pass that last turned the tie: reached again in it (a
    // chain's tie turns with the tie before it, and again in its own place
    // in the list), its arc would go back over.
    uint32_t reversedInPass = 0;

    static float gArcFactor;
    static uint8_t gPlacement;
};

PELMORA_SYMBOL_CLASS_BODY(cTieEnd, 39, cDblEndLink) {
public:
    // Whether the begin stands on another staff than this end.
    bool BeginOnOtherStaff();

    // Only while empty, and only a note that is not a chord.
    cPObjPoint *AcceptsChild(cPObjBase *obj, uint32_t flags) override;
    // Across staffs, selecting, editing and class-wide commands reach the
    // begin through this half.
    cPObjBase *GetEditTarget() override;
    tStatus CheckTypeId(int16_t typeId) const override;
    bool IsSelected() const override;
    // The link with the arc's extent above and below it.
    int32_t GetTop() override;
    int32_t GetBottom() override;
    // On the begin's staff the begin covers the arc.
    void InvalidateBefore() override;
    void InvalidateAfter() override;
    void MoveInMode(int32_t dx, int32_t dy, uint32_t mode) override;
    // Across staffs: this end's half of the arc.
    void DrawGroupParts() override;
    // Files from before stubs were stored get them for a tie across staffs.
    tStatus OnLoaded(sCmdLoaded *record) override;

    int32_t AssignTime(int32_t step) override;
    int32_t GetCurrentTime() override;
    int32_t GetNextEndTime() override;
    int32_t GetLastX() override;
    int32_t SetCurrentTime(int32_t time, int32_t duration) override;
    void SetLastX(int32_t value) override;

    // The export step: joins its note to the begin's when they continue
    // each other, sends what is complete, and hands the note on to a tie
    // that starts at it.
    tStatus OnExport(sCmdExport *record) override;
    // The export of a note that ends this tie and starts another (the
    // begin of the other holds this end): remembers the note, joined to the
    // begin's when they continue each other, else the begin's goes out.
    tStatus OnExportTied(sCmdExport *record);
    void SetPlayed(const sTiedNote &note) { played = note; }
    void ClearPlayed() { played = sTiedNote(); }
    const sTiedNote &GetPlayed() const { return played; }
    void EmitPlayed(sCmdExport *record);

    // The begin as a tie; null when unjoined or of another family.
    cTieBeg *TieBegin() const;

private:
    // The held note as the walk finds it now.
    sTiedNote NoteNow(sCmdExport *record);

    sTiedNote played;
};

struct cTieBeg::sCmdSetupTieBeg : lcCommandRecord<sCmdSetupTieBeg, ScaledObject::sCmdSetupScaled> {
    sCmdSetupTieBeg() : lcCommandRecord(kSize, kCmdSetupTieBeg, kCmdSetupTieBeg) {}
    static constexpr uint16_t kSize = ScaledObject::sCmdSetupScaled::kSize + 1;
    uint8_t placement = kDefaultPlacement;
};
