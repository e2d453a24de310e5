// The music layer between the symbol root and the point symbols: every score
// symbol gets the operations of the musical walk (time, pitch, duration,
// stems, sound and the score-command handlers).  The defaults here are the
// answers of an untimed, pitchless symbol; the notation classes override
// them.  The time walk carries the running musical context (music_state.h)
// and the pending note ends of the score that owns the symbol.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/music_state.h"
#include "document/symbol_base.h"
#include "midi/pitch.h"

class cMidiFile;
class cMusicTrack;
class cMusicOwner;
class cPlayDuration;

class cMusicBase : public cPObjBase {
public:
    // The records (music_commands.h).
    struct sCmdExport;
    struct sCmdStfTmpl;
    struct sCmdStfHide;
    struct sCmdTranspose;
    struct sCmdSongbook;
    struct sCmdStem;
    struct sCmdSetNoteHead;
    struct sCmdChords;
    struct sCmdBeams;
    struct sCmdBarNum;

    cMusicBase() : cPObjBase(0, 0) {}
    cMusicBase *AsMusicBase() override { return this; }

    // --- Score commands (notation/score_commands.cpp) -------------------
    // Each launcher fills a fresh record, sends it from the root (the score
    // or another symbol) through the mask (null: every symbol) and answers
    // the send's result.
    static tStatus ApplyStaffTemplate(cPObjBase *root, int32_t templateIndex, sCommandMask *mask);
    static tStatus Transpose(cPObjBase *root, int32_t semitones, int32_t targetClef, sCommandMask *mask);
    static tStatus MakeSongbook(cPObjBase *root, sCommandMask *mask);
    static tStatus NumberBars(cPObjBase *root, sCommandMask *mask);
    static tStatus SetStems(cPObjBase *root, int32_t direction, sCommandMask *mask);
    static tStatus MakeChords(cPObjBase *root, sCommandMask *mask);
    static tStatus MakeBeams(cPObjBase *root, int32_t maxStep, int32_t reserved, int32_t groupLength,
                             sCommandMask *mask);
    // What a written MIDI file could not keep as the score has it, a
    // sentence for the user each; the caller shows them.
    using tExportReport = std::vector<std::u16string>;
    // The export-and-play walk (notation/export_walk.cpp): exactly one of
    // the sink (the player or the CSV writer) and the MIDI file is given.
    // A file's report goes to `report` when one is given.  A sink's walk
    // starts at `from` (the symbol the user selected) and plays it once, with
    // its staff's set-up; without one it plays the whole score.  The walk
    // only reads: it leaves the edit (the selection, the last command sent)
    // as it found it.
    static tStatus ExportMidi(cPObjBase *root, cMusicTrack *sink, cMidiFile *midiFile, sCommandMask *mask,
                              tExportReport *report = nullptr, cPObjPoint *from = nullptr);

    // The music layer's commands (15 to 24) reach their handlers below;
    // every other command goes to the symbol root's handling.
    tStatus OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) override;

    int32_t FreeClassData() override { return 0; }
    // The drawing rectangle of the class's shape image at the symbol's
    // position; the bounds for a class without an image.
    cRectangl *GetImageRect() override;
    // 5/4 of the note-head width.
    int32_t GetSpacingToleranceX() override { return GetHeadWidth() * 5 / 4; }

    // The time walk.  The owning staff runs its context up to the symbol's
    // time x; outside a staff nothing happens.
    virtual void SeekContext(uint32_t flags, sCommandPrm *record);
    // The time-walk step: a symbol within the spacing tolerance of the
    // current step starts with it, one further right opens a new step at
    // the next pending end.
    virtual int32_t AssignTime(int32_t step);
    // Whether a symbol whose time x is `timeX` opens a new time step after
    // the step that opened at `stepX`: it sounds with that step while it
    // stands closer than its tolerance.  The walk and the re-spacing pass
    // both ask here, so that spacing never joins or parts time steps.
    static bool StartsTimeStep(int32_t timeX, int32_t stepX, int32_t tolerance) {
        return int64_t(timeX) >= int64_t(stepX) + tolerance;
    }
    // The time that step would give the symbol, without taking it: what a
    // symbol of no duration (a tempo mark) applies from.
    int32_t StepTime();
    virtual int32_t GetCurrentTime() { return gMusicState.currentTime; }
    // The earliest end among the notes still sounding in the score that owns
    // the symbol; the current time when none sounds or there is no score.
    virtual int32_t GetNextEndTime();
    virtual int32_t GetLastX() { return gMusicState.lastX; }
    // Notes the end of a step of the duration starting at the time (a step
    // of 0 forgets every pending end) and makes the time current.  Outside a
    // score nothing changes.  Answers the duration.
    virtual int32_t SetCurrentTime(int32_t time, int32_t duration);
    virtual void SetLastX(int32_t value) { gMusicState.SetLastX(value); }
    virtual int32_t GetTimeX() { return x; }
    virtual int32_t GetHeadY() { return y; }
    virtual int32_t GetDrawX() { return x; }
    virtual int32_t GetDrawY() { return y; }
    // Moves y onto the nearest step of the owning staff; without a staff y
    // stays.  Answers y.
    virtual int32_t SnapToStaff();
    virtual sPitch GetMidiPitch() { return sPitch(kNoPitch); }
    // A walk that must know what each note sounds (a paste keeping the
    // pitches its notes had where they were copied) listens here while it
    // runs: every pitch a note or an accidental answers is told with the
    // symbol that answered.
    using tPitchListener = std::function<void(cMusicBase &symbol, sPitch pitch)>;
    static inline const tPitchListener *pitchListener = nullptr;
    static void TellPitch(cMusicBase &symbol, sPitch pitch) {
        if (pitchListener) (*pitchListener)(symbol, pitch);
    }
    // Makes a note that sounds by the key and the measure's accidentals
    // sound the semitone instead, with the accidental the accidental tool
    // would put around it.  Answers that accidental; null when none can do
    // it (a note under an accidental, a drum, a sign of more than two
    // semitones, a holder that takes only a plain note).
    virtual cPObjPoint *SpellToSound(int32_t semitone) { return nullptr; }
    virtual int32_t GetDurationTicks() { return 0; }
    virtual int32_t GetBaseDuration() { return GetDurationTicks(); }
    virtual int32_t GetTimeStep() { return GetDurationTicks(); }
    virtual void Hilight() {}
    // Sounds the symbol for a 32nd note at the score's tempo on the
    // placement output, when Setup > Sound is ticked and the output is idle
    // (notes.cpp).
    virtual void PlaySound();
    virtual void ExportInGroup(sCommandPrm *record, int32_t time) {}
    // Sets the track that placement sounds go to; answers the previous one.
    virtual cMusicTrack *SetSoundOutput(cMusicTrack *track);

    // Stems.
    virtual int32_t GetStemX(int32_t targetY);
    // The width of the stem-up head (kHeadStemUp) or stem-down head
    // (kHeadStemDown) prototype; 8 without one.
    virtual int32_t GetHeadWidth();
    virtual int16_t GetHeadTypeId() { return kHeadStemDown; }
    virtual int32_t GetStemFlipY() { return y - 20; }
    virtual bool IsStemUp() { return y >= GetStemFlipY(); }
    virtual void DrawStem(int32_t toY, int32_t direction);
    virtual cMusicBase *GetMainNote() { return this; }
    virtual void LayoutTime(cPObjBase *staff, int32_t limitX, uint8_t advance);

    // Score-command handlers.
    // The default export step: a timed symbol takes its time step and, with
    // a pitch, sounds for its whole duration into the record's sink.
    // Untimed symbols neither take time nor sound.  Answers 0; 1 would end
    // the walk.
    virtual tStatus OnExport(sCmdExport *record);
    virtual tStatus OnTranspose(sCmdTranspose *record);
    virtual tStatus OnSongbook(sCmdSongbook *record) { return 0; }
    virtual tStatus OnSetStem(sCmdStem *record) { return 0; }
    virtual tStatus OnSetNoteHead(sCmdSetNoteHead *record) { return 0; }
    // The chord and beam builders (notation/score_commands.cpp): they apply
    // to every symbol the chord or beam prototype accepts.
    virtual tStatus OnMakeChords(sCmdChords *record);
    virtual tStatus OnMakeBeams(sCmdBeams *record);
    virtual tStatus OnNumberBars(sCmdBarNum *record) { return 0; }

    int32_t GetStemXAtFlip() { return GetStemX(GetStemFlipY()); }

    // A new rest of the duration (notation/rests.cpp), the value cut down to
    // one that can be written; a dotted value answers the dot that owns the
    // rest.
    static cPObjPoint *RestForDuration(int32_t ticks);

    // A new stem-up note of the longest value the ticks spell (at most a
    // whole note), held by a dot or double dot when the value is dotted
    // (notes.cpp).
    static cPObjPoint *NoteForDuration(int32_t ticks);

protected:
    // The music owner of the class above the symbol, at any depth; null when
    // there is none.
    cMusicOwner *FindMusicOwner(int16_t typeId) const;
    // The pending note ends of the score: this symbol's own when it is the
    // score, else those of the score above it; null outside a score.
    cPlayDuration *FindPendingEnds();

    // The context flags of clef, key and time signature only: what a walk
    // that starts in the middle of a staff re-runs first.
    static constexpr uint32_t kContextSigns = kTypeClef | kTypeKey | kTypeTime;

public:
    // The ids of the notation and staff classes this layer names, which it
    // cannot include: the owners the time walk and the context look up...
    static constexpr int16_t kScoreTypeId = 186;
    static constexpr int16_t kStaffTypeId = 184;
    // ...what the chord and beam builders make, and the link that holds
    // each later note of a beam...
    static constexpr int16_t kChordTypeId = 34;
    static constexpr int16_t kBeamTypeId = 32;
    static constexpr int16_t kBeamEndTypeId = 40;
    static constexpr int16_t kTupletTypeId = 35;
    static constexpr int16_t kTupletEndTypeId = 70;
    // ...the heads whose widths set the stem offsets...
    static constexpr int16_t kHeadStemDown = 43;
    static constexpr int16_t kHeadStemUp = 44;
    // ...and the quarter note, the class a note-head set-up is for unless
    // told otherwise.
    static constexpr int16_t kQuarterNoteTypeId = 25;
};

// The music symbol an object is; null for any other.
inline cMusicBase *AsMusic(cPObjBase *obj) { return obj ? obj->AsMusicBase() : nullptr; }

// The one track that placement sounds are written into; null until the
// score window hands over its player.
extern cMusicTrack *gSoundOutput;
