// What the files of the MIDI import share: the state of its tracks and
// staffs from the read to the walk, the file's signatures and tempi, the
// scan of the file, and the import's ticks with the rounding every step
// places its times by.  Only the import's own files include it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "document/music_state.h"
#include "midi/midi_file.h"
#include "midi/pitch.h"
#include "notation/ties.h"
#include "notation/tuplets.h"
#include "staves/midi_import.h"
#include "staves/score_object.h"
#include "staves/staff.h"

namespace midi_import {

constexpr uint32_t kTicks = 480;  // the import's ticks per quarter note
constexpr int32_t kFinestResolution = 4;
// The latest time an event keeps (the format's largest delta time): a note's
// end a few grid steps past it still fits 32 bits.
constexpr uint32_t kLastImportTime = 0x0FFFFFFF;

using tEvent = cMusicTrack::cEvent;

// A time word the staffs can hold (x/128 cannot); 0 for any other.
inline uint16_t UsableTimeWord(int32_t numerator, int32_t log2Denominator) {
    if (numerator <= 0 || numerator > 0xFF || log2Denominator < 0 || log2Denominator > 0xFF) return 0;
    const uint16_t word = uint16_t(numerator << 8 | log2Denominator);
    return IsUsableTimeWord(word) ? word : 0;
}

inline int32_t StepOf(int32_t pitch) { return sPitch(int16_t(pitch)).RoundToStep() / 5; }

}  // namespace midi_import

// ---- Track and staff states ------------------------------------------------------

// The notes that sound together on one staff from one time to the staff's
// next onset (or to the end of the shortest, where the others sound on):
// written as one chord.  A note that sounds on into the next chord is
// tied to its pitch there.
struct ScoreObject::sMidiChord {
    uint32_t start = 0;
    uint32_t duration = 0;
    uint32_t firstPitch = 0;  // into the staff's pitches
    uint16_t pitchCount = 0;
    uint8_t channel = 0;
    bool tiedIn = false;   // a note of the chord before sounds on in it
    bool tiedOut = false;  // a note of it sounds on in the next chord
};

struct ScoreObject::sLoadMidiStaff {
    // A note as read, at the import's ticks but not yet on the grid.
    struct sNote {
        uint32_t start;
        uint32_t end;
        int16_t pitch;
        uint8_t channel;
        // The start as read: once the notes played with it share its
        // start, and once start is on the grid.
        uint32_t heard = 0;
    };
    StaffObject *staff = nullptr;
    // The notes read from the file, until they become the chords.
    std::vector<sNote> read;
    // The staff's music in time order, read and quantised before a symbol
    // is written.
    std::vector<sMidiChord> chords;
    // Notes held on where a note of their step starts, which the staff
    // cannot hold beside it: they end there.
    uint32_t shortened = 0;
    // Notes a tuplet's values write longer or shorter than their leeway.
    uint32_t tupletChanged = 0;
    std::vector<int16_t> pitches;
    // Beside each pitch: whether its note sounds on into the next chord.
    std::vector<uint8_t> soundsOn;
    size_t next = 0;    // the next chord to write
    uint32_t time = 0;  // everything before is written
    // What is left of the chord being written when a piece of it reached
    // the bar line (or a length no single value spells): the rest follows,
    // each note tied from the piece before.  The ties still open, by
    // pitch: those of the piece before, and of the notes that sound on into
    // the next chord.
    uint32_t held = 0;
    std::vector<std::pair<int16_t, cTieBeg *>> ties;
    // The spans whose notes are triplets, in time order: a quarter of
    // triplet eighths, an eighth of triplet sixteenths or a half of
    // triplet quarters, each starting on a beat or half a beat of its
    // measure; the first one the walk has not passed; the tuplet of the
    // span being written.
    struct sTripletSpan {
        uint32_t start;
        uint32_t length;
        uint64_t End() const { return uint64_t(start) + length; }
    };
    std::vector<sTripletSpan> triplets;
    size_t beat = 0;
    // The alterations the measure's notes put in force, by letter, as the
    // measure's next notes read them.  The staff's context does not see
    // an accidental a tuplet holds, so the import keeps its own.
    sKeyAccidentals inForce;
    cTupletBeg *tuplet = nullptr;
    // Where the staff's context stood after the last event written: the next
    // one goes on from there instead of running the staff from its start.
    cContextTrailSlot context;
    bool HasMore() const { return next < chords.size(); }
};

struct ScoreObject::sLoadMidiTrack {
    cMidiTrackBase *track = nullptr;
    int32_t staffCount = 0;
    int32_t split = 0;
    std::unique_ptr<sLoadMidiStaff[]> staffs;
    // A track that plays on several channels (every part of a format-0
    // file in one track) holds a part for each: staff k plays the notes of
    // channels[k], as if each channel stood in a track of its own.  Empty
    // for a track of one channel.
    std::vector<uint8_t> channels;
    // The channel of a track of one channel.
    uint8_t channel = 0;

    bool HasNotes() const { return track && track->LowestSummary().pitch != kNoPitch; }
    // The staff of a note of the channel: the channel's part, else by the
    // side of middle C when the track is split; -1 for a channel of a
    // several-channel track that plays no note.
    uint8_t ChannelOf(int32_t staff) const { return channels.empty() ? channel : channels[size_t(staff)]; }
    int32_t StaffFor(uint8_t channel, int32_t pitch) const {
        if (channels.empty()) return staffCount > 1 && pitch < 0 ? 1 : 0;
        const auto at = std::find(channels.begin(), channels.end(), channel);
        return at == channels.end() ? -1 : int32_t(at - channels.begin());
    }
};

// The signatures and tempi of all tracks, in time order, at import ticks.
struct ScoreObject::sMidiSigns {
    struct sAt {
        uint32_t time;
        int32_t value;
        uint32_t heard = 0;  // tempi: the time as read, before the grid
        int32_t staff = 0;   // tempi: the walk's staff whose mark it is
    };
    std::vector<sAt> meters;  // time words
    std::vector<sAt> keys;    // sharps, flats negative
    std::vector<sAt> tempi;   // beats a minute
    uint32_t grid = midi_import::kTicks;   // the step of the chosen resolution
    bool nameShortened = false;
    // Notes of the percussion channel on keys the export cannot play there
    // (it keeps to the General MIDI drum keys), and those of them that meet
    // a note of the key they are played on at their start: a key sounds
    // once at a time on a channel, so the two sound as one.
    uint32_t drumKeysOutside = 0;
    uint32_t drumNotesJoined = 0;
    uint32_t notesRead = 0;
    uint32_t notesMerged = 0;
    uint32_t notesShortened = 0;
    uint32_t notesTupletChanged = 0;

    // Each list by time; of several values at one time the last read wins.
    void Order() {
        for (std::vector<sAt> *list : {&meters, &keys, &tempi}) OrderList(*list);
    }
    static void OrderList(std::vector<sAt> &list) {
        std::stable_sort(list.begin(), list.end(), [](const sAt &a, const sAt &b) { return a.time < b.time; });
        std::vector<sAt> kept;
        for (const sAt &a : list) {
            if (!kept.empty() && kept.back().time == a.time) kept.pop_back();
            if (kept.empty() || kept.back().value != a.value) kept.push_back(a);
        }
        list = std::move(kept);
    }
};

// File ticks to the import's: times a numerator over a denominator, so
// that no rounding of a tick's length adds up along a piece.
struct ScoreObject::sMidiTickScale {
    uint64_t numerator = midi_import::kTicks;
    uint64_t denominator = midi_import::kTicks;
};

namespace midi_import {

// A time of the file in the import's ticks, and rounded to the grid: every
// event is placed by its own time in the file, so that rounding one never
// moves the next.
inline uint32_t ImportTicks(uint64_t fileTicks, const ScoreObject::sMidiTickScale &scale) {
    // A time past the largest the format holds stays there: the product
    // then cannot overflow (2^28 times a numerator below 2^36).
    fileTicks = std::min<uint64_t>(fileTicks, uint64_t(kLastImportTime) * 2);
    const uint64_t ticks = (fileTicks * scale.numerator + scale.denominator / 2) / scale.denominator;
    return uint32_t(std::min<uint64_t>(ticks, kLastImportTime));
}
inline uint32_t OnGrid(uint32_t ticks, uint32_t grid) {
    return uint32_t(std::min<uint64_t>((uint64_t(ticks) + grid / 2) / grid * grid, kLastImportTime));
}
inline uint32_t OnGrid(uint64_t fileTicks, const ScoreObject::sMidiTickScale &scale, uint32_t grid) {
    return OnGrid(ImportTicks(fileTicks, scale), grid);
}

// The chords and tempo marks made of what was read
// (midi_import_quantise.cpp): the staffs' notes become their chords, notes
// played together at one onset on every staff (answers the notes joined);
// each tempo change goes where a mark can stand; the
// notes of a percussion staff's chords that the drum keys make one;
// whether the walk parts a staff at a time.
uint32_t QuantiseStaffs(const std::vector<ScoreObject::sLoadMidiStaff *> &staffs,
                        const std::vector<ScoreObject::sMidiSigns::sAt> &meters, uint32_t grid);
void PlaceTempi(std::vector<ScoreObject::sMidiSigns::sAt> &tempi,
                const std::vector<const ScoreObject::sLoadMidiStaff *> &staffs, uint32_t grid);
bool PartsAt(const ScoreObject::sLoadMidiStaff &st, uint32_t t, uint32_t grid);
uint32_t DrumNotesJoined(const ScoreObject::sLoadMidiStaff &st);

}  // namespace midi_import

// ---- The scan of the file -------------------------------------------------------------

struct cMidiImport::sScan {
    explicit sScan(const char16_t *path) : file(path, uint16_t(midi_import::kTicks)) {}

    cMidiFile file;
    std::vector<ScoreObject::sLoadMidiTrack> tracks;
    // What reading found, handed on to the build's report.
    sMidiImportReport report;
    ScoreObject::sMidiTickScale scale;
    uint32_t division = midi_import::kTicks;  // the file's ticks a quarter, as the reader counts them
    // A file timed in frames of a second plays at one tempo, whatever tempo
    // events it holds: they move none of its times.
    bool framed = false;
    uint16_t framedTempo = ScoreObject::kImportTempo;
    int32_t proposal = 0, candidates = 0, withNotes = 0;
    int32_t timeNumerator = 4, timeLog2 = 2;
    int32_t key = sKeySignature::kNone;

    void ScanTracks();
    void ScanTrack(ScoreObject::sLoadMidiTrack &t, uint32_t division, std::vector<uint32_t> &times);
    void TimeFrames();
};
