// The records of the score commands of the music layer (ids 15 to 24): what
// each command carries down the symbol tree.  The launchers that fill and
// send them are cMusicBase's (notation/score_commands.cpp).
#pragma once

#include <unordered_map>
#include <utility>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "document/commands.h"
#include "document/music_base.h"
#include "document/music_state.h"
#include "document/owner_base.h"
#include "midi/pitch.h"

class cMidiFile;
class cMidiTrackBase;
class cMusicTrack;

// What the export walk knows of the navigation marks it met: where a
// repeat starts, the segno, coda and Fine, the first endings played and the
// running context at each.  Every staff of a system keeps its own, as the
// walk of a score of that staff alone would.
struct sExportMarks {
    cPObjBase *stopObject = nullptr;
    cPObjBase *segno = nullptr;
    cPObjBase *repeatStart = nullptr;
    cPObjBase *coda = nullptr;
    cPObjBase *fine = nullptr;
    // The running context at the segno, at the last left repeat, at the
    // walk's start, at the coda and at the end of a first ending's measure.
    enum : int { kAtSegno = 0, kAtRepeatStart = 1, kAtStart = 2, kAtCoda = 3, kAtEndingEnd = 4 };
    sMusicState states[5];
    // The first endings the walk has played, in score order: the bar line
    // where one begins, the repeat bar that closes it and the context after
    // that bar.  A jump back (D.C., D.S.) steps over them: on its replay
    // the last pass's ending is played.
    struct sFirstEnding {
        cPObjBase *begin = nullptr;
        cPObjBase *close = nullptr;
        sMusicState after;
    };
    std::vector<sFirstEnding> firstEndings;
    // How many of them lay before the segno, the Fine and the coda (each
    // counted where the walk first met the mark, outside any replay).
    size_t endingsBeforeSegno = 0;
    size_t endingsBeforeFine = 0;
    size_t endingsBeforeCoda = 0;
};

// Command 15: export and play.  Notes go to the sink; during a file export
// each staff makes its part's track of the file the sink, so that staffs of
// one part name share a track.
struct cMusicBase::sCmdExport : lcCommandRecord<sCmdExport>, sExportMarks {
    sCmdExport() : lcCommandRecord(112, kCmdExport, kCmdExport) {}

    // Live play: a sink and no MIDI file.
    bool IsLive() const { return sink != nullptr && midiFile == nullptr; }

    cMusicTrack *sink = nullptr;
    cMidiFile *midiFile = nullptr;
    // The sink a hidden staff's walk holds back while it walks silently:
    // its notes sound nowhere, but its tempo marks still set the pace the
    // parts shown play at.  Null while a shown staff is walked.
    cMusicTrack *heldSink = nullptr;
    cMusicTrack *TempoSink() const { return sink ? sink : heldSink; }
    // File export only: the track of each part name.  Owned by the walk's
    // driver; the tracks belong to the file.
    std::map<std::u16string, cMusicTrack *> *trackMap = nullptr;
    // File export only: the notes each part's staffs gave their track, by
    // part template, and whether the part has a track of its own; the staff
    // walked now writes into `partTrack`, which had been given
    // `notesBefore` notes when it began.  The driver tells from these what
    // the file cannot keep as the score has it.
    struct sFilePart {
        uint32_t notes = 0;
        bool ownTrack = true;
    };
    std::map<int32_t, sFilePart> fileParts;
    // The part number of each part name, made once a walk: looking a name
    // up for every staff the walk starts made the walk quadratic in parts.
    std::map<std::u16string, uint16_t> partNumbers;
    int32_t partWalked = -1;
    cMidiTrackBase *partTrack = nullptr;
    uint32_t notesBefore = 0;
    // The notes the staff walked so far wrote go to its part.
    void CountPartNotes();
    int32_t timeStep = 0;
    // The tuplet the walk reached last: a symbol of no duration standing
    // among its members (a tempo mark) applies from the member it stands
    // with, which the tuplet's own time gives.
    cMusicBase *lastTuplet = nullptr;
    uint8_t playRepeats = 0;
    // A system's staff being walked, by its place among the system's
    // staffs; -1 outside a system.  A replay walks that staff of every
    // system alone (replayStaff), -1 when it walks them all.
    int32_t walkingStaff = -1;
    int32_t replayStaff = -1;
    // Each staff's own walk through the systems, by its place: its marks,
    // and whether a jump has ended it (its replay played the rest).
    struct sStaffWalk {
        sExportMarks marks;
        bool ended = false;
    };
    std::vector<sStaffWalk> staffWalks;
    // The marks over the system walked now: each first-ending or navigation
    // mark (by its class) that the closing bar line of a measure holds in
    // any of its staffs, the measure counted in its staff as the bar
    // numbering counts.  A musician reads them for the whole system: the
    // bar line of every other staff that closes that measure acts as if it
    // held the mark too, or the staffs without it would replay their first
    // ending, or play on past a jump, out of step with the staff that has
    // it.  Empty outside a system.
    struct sSystemMark {
        int32_t measure = 0;
        int16_t classId = 0;
    };
    std::vector<sSystemMark> systemMarks;
};

// Command 16: every addressed staff takes the part template.
struct cMusicBase::sCmdStfTmpl : lcCommandRecord<sCmdStfTmpl> {
    explicit sCmdStfTmpl(int32_t index = 0) : lcCommandRecord(20, kCmdStaffTemplate, kCmdStaffTemplate), templateIndex(index) {}
    int32_t templateIndex;
};

// Command 17: hidden parts.  Flags 0 put every staff back at its stored y;
// kCollapseHidden collapses hidden parts (their y kept); kApplyTemplate
// re-applies the template's margin and width.  A staff that changed sets
// the changed flag.
struct cMusicBase::sCmdStfHide : lcCommandRecord<sCmdStfHide> {
    enum : int32_t { kCollapseHidden = 0x1, kApplyTemplate = 0x2 };
    explicit sCmdStfHide(int32_t f = 0) : lcCommandRecord(24, kCmdStaffHide, kCmdStaffHide), flags(f) {}
    int32_t flags;
    int32_t changed = 0;
};

// Command 18: transposition.  The running clef and key travel with the walk
// as they were before their own transposition, so that the notes after a
// clef or key move from the old one.
struct cMusicBase::sCmdTranspose : lcCommandRecord<sCmdTranspose> {
    sCmdTranspose(int32_t semitones = 0, int32_t targetClef = 0)
        : lcCommandRecord(32, kCmdTranspose, kCmdTranspose), semitones(semitones), targetClef(targetClef) {}
    int32_t semitones;
    int32_t targetClef;  // a clef class id, 0 keeps the clefs
    int16_t clef = 0;
    int16_t key = 0;
    // The alterations in force in the measure: as written before the step,
    // and as the step respells them.
    sKeyAccidentals accidentals;
    sKeyAccidentals respelled;
    // The next bar line of the system whose staff is being walked.
    cPObjPoint *pendingBar = nullptr;
    // Each tie's first note as the walk met it: its pitch before the step
    // and as the step spelled it, for the tie's far end to follow.
    std::unordered_map<const cPObjBase *, std::pair<int32_t, int32_t>> tiedSpellings;
    void NewMeasure() {
        accidentals.Clear();
        respelled.Clear();
    }
};

// Command 19: the songbook text of the lyrics and music texts: the y of the
// line of syllables being collected (-1 before its first), that line, which
// grows with every syllable, and the text lines met so far.
struct cMusicBase::sCmdSongbook : lcCommandRecord<sCmdSongbook> {
    sCmdSongbook() : lcCommandRecord(1636, kCmdSongbook, kCmdSongbook) {}
    int32_t lineY = -1;
    std::u16string text;
    std::vector<cPObjBase *> texts;
};

// Command 20: bar numbers.
struct cMusicBase::sCmdBarNum : lcCommandRecord<sCmdBarNum> {
    sCmdBarNum() : lcCommandRecord(32, kCmdBarNumbers, kCmdBarNumbers) {}
    int32_t first = 1;
    int32_t staffShown = 0;
    cPObjBase *endingStart = nullptr;
    int32_t endingState = 0;

    // Where the numbering stands: the bar count and the ending sequence.
    struct sBarPlace {
        int32_t first = 1;
        cPObjBase *endingStart = nullptr;
        int32_t endingState = 0;
    };
    // The staffs of a system that hold bar lines of their own close the
    // same measures: each is numbered from where the system started, its
    // ending sequence going on from its part's in the system above, and the
    // numbering goes on after the system from where the first of them
    // ended.  Only one system is walked at a time.
    sBarPlace systemStart, firstStaffEnd;
    bool staffBarsWalked = false;
    // The ending sequence each part's staff left, by part: of the system
    // above, and of the system being walked.
    std::map<uint16_t, sBarPlace> partEndings, systemPartEndings;
    // Where the last system left the numbering: a staff of its own
    // numbered since then makes the parts' sequences out of date.
    sBarPlace lastSystemEnd;
};

// Command 21: stem directions.  direction 0 turns every stem up, 1 reverses
// each stem, 2 turns every stem down; beams read the first note's y and
// note whether a stem moved.  A beam also takes kStemsByPosition: its notes
// all up or all down as their place on the staff asks.
constexpr int32_t kStemsByPosition = 3;
struct cMusicBase::sCmdStem : lcCommandRecord<sCmdStem> {
    explicit sCmdStem(int32_t direction = 1) : lcCommandRecord(24, kCmdStems, kCmdStems), direction(direction) {}
    // A copy (the one Format > Repeat sends) is a pass of its own.
    sCmdStem(const sCmdStem &other)
        : lcCommandRecord(other), direction(other.direction), firstNoteY(other.firstNoteY), moved(other.moved),
          oneGroup(other.oneGroup) {}
    sCmdStem &operator=(const sCmdStem &) = delete;
    int32_t direction;
    int32_t firstNoteY = 0;
    int32_t moved = 0;
    // A reverse may reach a note twice: a tie begun in one chord turns its
    // far note, a member of the next chord, before that chord turns its
    // members.  The note turns the first time only; the pass tells it.
    uint32_t pass = ++lastPass;
    static inline uint32_t lastPass = 0;
    // The notes of one group turn alone (a beam sets its stems by their
    // place): a tie begun outside the group gets no command in the pass, so
    // a note its end holds stays as it stands.  Sent to the whole score, a
    // tie's start may come later in the list than the note it turns.
    bool oneGroup = false;
};

// Command 22: the note-head set-up: the head chosen and the class it was
// chosen for.
struct cMusicBase::sCmdSetNoteHead : lcCommandRecord<sCmdSetNoteHead> {
    sCmdSetNoteHead(int16_t head = kHeadStemDown, int16_t classId = kQuarterNoteTypeId)
        : lcCommandRecord(16, kCmdNoteHead, kCmdNoteHead), headGlyph(head), classId(classId) {}
    int16_t headGlyph;
    int16_t classId;
};

// Command 23: chords.  The chord being filled while an owner's children
// pass; the owner closes it when its children end.
struct cMusicBase::sCmdChords : lcCommandRecord<sCmdChords> {
    sCmdChords() : lcCommandRecord(20, kCmdMakeChords, kCmdMakeChords) {}
    cPObjOwnBase *openChord = nullptr;
};

// Command 24: beams.  The beam being filled, the last note that was not
// beamed, where the open beam started and the measure it started in; the
// longest step a beam takes and the length of a beat group (ticks).
struct cMusicBase::sCmdBeams : lcCommandRecord<sCmdBeams> {
    sCmdBeams(int32_t maxStep = 479, int32_t reserved = 2, int32_t groupLength = 960)
        : lcCommandRecord(44, kCmdMakeBeams, kCmdMakeBeams),
          maxStep(maxStep),
          reserved(reserved),
          groupLength(groupLength) {}
    // Ends the open beam (cMusicOwner::CloseBuiltGroup) and forgets the
    // context the staff ran over it, which closing may change.
    void CloseOpenBeam();

    cPObjOwnBase *openBeam = nullptr;
    cPObjPoint *lastNote = nullptr;
    int32_t beamStart = 0;
    int32_t beamMeasure = 0;
    int32_t maxStep;
    int32_t reserved;
    int32_t groupLength;
    // Where the staff's context stood for the symbols beamed so far.
    cContextTrailSlot contextTrail;
};
