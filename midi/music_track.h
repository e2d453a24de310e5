// The music event track: the one interface through which the score writes
// or reads timed music events.  What becomes of the events is the derived
// class's business: Standard MIDI File bytes (cMidiTrackBase), stream records
// that are played (cMidiTrack), lines of a CSV note list (cMusicTrackCsv).
// Also the note-value arithmetic shared by import and rescaling, and the set
// of end times of the notes still sounding (cPlayDuration), and the notes of
// each key a track has written (cSoundingKeys).
#pragma once

#include <algorithm>
#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "foundation/array_buf.h"
#include "foundation/base_defs.h"
#include "foundation/vector_ptr.h"
#include "foundation/volume_control.h"
#include "midi/pitch.h"

class cMusicFile;
class cBinaryFileBase;

// The tick resolution of every note-value computation: written by each track
// constructor, SetTicksPerQuarter, file reading and the export walk.
extern uint32_t gTicksPerQuarter;

// gTicksPerQuarter shifted left by n (n >= 0) or right by -n.
uint32_t ScaleTicksPerQuarter(int32_t n);

// Times at or beyond this are not times: 0x0FFFFFFF means "append at the end".
constexpr uint32_t kAppendTime = 0x0FFFFFFF;

class cMusicTrack : public cArrayBuf, public cVolumeControl {
public:
    // A note value relative to the quarter: quarter x 2^exponent x
    // numerator / denominator.
    class cNoteTime {
    public:
        virtual ~cNoteTime() = default;

        // The value in ticks at tpq ticks per quarter.
        uint32_t ToTicks(uint32_t tpq) const;
        // Takes the value of t ticks at gTicksPerQuarter, rounded to the
        // nearest multiple of the finest unit (a sixty-fourth at 480: the
        // quarter halved at most four times); answers the rounded ticks.
        uint32_t FromTicks(uint32_t t);
        // Makes the value the shortest plain power-of-two note value not
        // shorter than it; answers its ticks at gTicksPerQuarter.
        uint32_t Normalise();

        int32_t numerator = 1;
        int32_t denominator = 1;
        int32_t exponent = 0;
    };

    // Event types, named as the dumps print them.
    enum : uint16_t {
        kTypeNone = 0, kTypeNote, kTypeRest, kTypeBeam, kTypeChord, kTypeMeasure, kTypeStaff,
        kTypePartId, kTypeTitle, kTypeText, kTypeInstrument, kTypeTempo, kTypeTimeSig,
        kTypeKeySig, kTypeData, kTypeOwnEnd, kTypePartEnd, kTypeTrackEnd, kTypeCount
    };
    static const char *TypeName(uint32_t type);

    // One music event.
    class cEvent : public cNoteTime {
    public:
        static constexpr int8_t kTimeUnset = -128;
        static constexpr int32_t kDefaultTempo = 500000;  // 120 beats per minute

        ~cEvent() override = default;

        // ClearNote, then start, file time, key, tonic, channel, channel mask,
        // programme, data1 and data length 0, time 4/2, the default tempo.
        virtual void Clear();
        // Type "TrackEnd", no pitch, duration, file duration, next onset 0.
        virtual void ClearNote();
        // Snaps a non-zero start to the note-value grid and moves a non-zero
        // duration so that the note's end snaps too.
        virtual void Quantise();
        // Converts a non-zero start and duration from gTicksPerQuarter to
        // tpq; with a stream and an owning track, prints the event.
        virtual void Rescale(uint32_t tpq, std::ostream *stream);
        virtual bool IsSameTime(const cEvent &other) const { return start == other.start; }
        virtual bool IsEarlier(const cEvent &other) const { return start < other.start; }
        // 60000000 / tempo; 0 for a tempo that is not positive.
        virtual int32_t GetBpm() const;

        cMusicTrack *track = nullptr;
        uint16_t type = kTypeTrackEnd;
        int16_t pitch = kNoPitch;
        uint32_t start = 0;          // absolute ticks
        uint32_t duration = 0;
        uint32_t fileTime = 0;       // summed raw deltas of a read file, never rounded
        uint32_t fileDuration = 0;   // raw ticks from a note-on to its note-off
        uint32_t nextOnset = 0;      // raw ticks to the next note-on of the channel
        int8_t key = 0;              // -7..7
        int8_t tonic = 0;            // letter 0..6 of the key's tonic
        int8_t timeNumerator = 4;    // kTimeUnset: the owning file's is taken
        uint8_t timeDenominator = 2; // exponent: 2 is a quarter
        int32_t tempo = kDefaultTempo;  // microseconds per quarter
        uint8_t channel = 0;
        uint32_t channelMask = 0;
        uint8_t programme = 0;
        uint8_t data1 = 0;           // key number or meta type
        uint32_t dataLength = 0;     // meta or SysEx length, or the second data byte
        const uint8_t *data = nullptr;  // inside the track buffer
        uint32_t position = 0;       // byte offset in the track buffer
    };

    cMusicTrack(uint16_t ticksPerQuarter, uint32_t bufferSize, cMusicFile *file);
    ~cMusicTrack() override;

    uint16_t SetTicksPerQuarter(uint16_t tpq);
    int32_t SetTranspose(int32_t semitones);
    uint16_t SetQuantum(uint16_t ticks);

    // Empties the event data; play state 0.
    virtual void Reset();
    virtual void WriteHeader() {}
    // Channel 0, no patch, transpose 0, empty buffer, time 4/2.
    virtual void ResetState();
    virtual void Close() {}
    virtual int32_t PutTrackName(const char16_t *name) { return 0; }
    // The part whose notes follow (the walk numbers the score's parts).  A
    // track that lists notes keeps a key sounding once at a time within one
    // part, as a MIDI file does in a part's track.
    virtual void SetPart(uint16_t part) {}
    virtual int32_t PutText(const char16_t *text) { return 0; }
    virtual void PlayNote(int32_t pitch, uint32_t duration) {}
    virtual uint8_t SetPatch(uint8_t newPatch);
    int32_t SetVolume(int32_t volume) override { return 0; }
    virtual int32_t GetVolume() { return 0; }
    virtual void PutPositionMark(uint32_t tag, uint32_t time) {}
    virtual void BreakChunk() {}
    virtual int32_t PutNote(int32_t pitch, uint32_t start, uint32_t duration) { return 0; }
    // Room for about as many notes as the walk starting is to put; a track
    // that keeps no note for later has no use for it.
    virtual void ExpectNotes(size_t count) {}
    virtual uint8_t PutProgramChange(uint8_t newPatch, uint32_t time);
    virtual uint8_t SetChannel(uint8_t newChannel);
    // A tempo from the time on; kAppendTime puts it after every event so far.
    virtual void PutTempo(int32_t beatsPerMinute, uint32_t time = kAppendTime) {}
    // One dump line for the event; nothing without a stream.
    virtual void PrintEvent(const cEvent &event, uint32_t tpq, std::ostream *stream);
    // The end of the track, at the time or after its last event, whichever
    // is later (kAppendTime: right after it).
    virtual int32_t PutEndOfTrack(uint32_t time = kAppendTime) { return 0; }
    virtual int32_t Dump(std::ostream *stream) { return 0; }
    // The next event into out: 0, or RC_FAIL when there is none.
    virtual tStatus ReadNextEvent(cEvent *out) { return RC_FAIL; }
    virtual uint32_t GetDataStart() { return 0; }
    virtual void PutTimeSignature(int32_t numerator, int32_t denominator, int32_t clocksPerClick,
                                  int32_t n32ndsPerQuarter);
    // Stores a key of -7..7; answers the stored key.
    virtual int32_t PutKeySignature(int32_t sharpsOrFlats, int32_t minor);
    virtual int32_t GetPlayState() { return playState; }
    virtual uint32_t ReadChunk(cBinaryFileBase *file) { return 0; }
    // Takes ownership and inserts the event among the pending events: after
    // every earlier one and before those of its own start.
    virtual cEvent *AddEvent(cEvent *event);

    uint16_t GetTicksPerQuarter() const { return ticksPerQuarter; }
    uint32_t GetTicksPerMeasure() const { return ticksPerMeasure; }
    uint16_t GetQuantum() const { return quantum; }
    uint8_t GetChannel() const { return channel; }
    uint8_t GetPatch() const { return patch; }
    int32_t GetTranspose() const { return transpose; }
    int8_t GetKeySignature() const { return keySignature; }
    int32_t GetTimeNumerator() const { return timeNumerator; }
    int32_t GetTimeDenominator() const { return timeDenominator; }
    cMusicFile *GetFile() const { return file; }
    const lcVectorPtr<cEvent> &PendingEvents() const { return pending; }
    const cEvent &LowestSummary() const { return lowest; }
    const cEvent &HighestSummary() const { return highest; }

    // Ticks of a measure of numerator beats of 2^-exponent wholes; 4 x tpq
    // when the numerator is unset, never 0.
    static uint32_t TicksPerMeasure(uint32_t tpq, int32_t numerator, uint32_t exponent);

protected:
    // The key a written pitch sounds on this channel: transposed, within
    // 0..127, within the drum keys on the percussion channel.
    int32_t SoundingKey(int32_t pitch) const;

    cEvent lowest;
    cEvent highest;
    lcVectorPtr<cEvent> pending;
    cMusicFile *file = nullptr;
    uint16_t ticksPerQuarter = 480;
    uint32_t ticksPerMeasure = 1920;
    uint16_t quantum = 0;
    uint8_t channel = 0;
    uint8_t patch = 255;
    uint8_t programChannel = 0;
    int32_t transpose = 0;
    int32_t playState = 0;
    int8_t keySignature = 0;
    int32_t timeNumerator = 4;
    int32_t timeDenominator = 2;
};

// Pending events are ordered by start through the event's own tests.
template <>
struct lcVectorPtrTraits<cMusicTrack::cEvent> : lcVectorPtrTraitsBase<cMusicTrack::cEvent> {
    static bool IsEqual(const cMusicTrack::cEvent &key, const cMusicTrack::cEvent &e) {
        return key.IsSameTime(e);
    }
    static bool IsBefore(const cMusicTrack::cEvent &key, const cMusicTrack::cEvent &e) {
        return key.IsEarlier(e);
    }
};

// The notes of each key on each channel that a track has written, so that a
// key sounds once at a time on a channel whatever order the walk gives the
// notes in (a grace note after its main note, a second staff of the part
// after the first): a note written earlier that still sounds at a new
// note's start ends there, the new note ends where a later one of its key
// starts, and of two starting together the longer is kept.
class cSoundingKeys {
public:
    // Fits a new note of the key from start to end among the notes written
    // so far.  moveEnd(noteStart, from, to, first) moves the end of a
    // written note and answers whether it did; first puts the end before
    // the other events of its time.  Answers false when a note of the key
    // starts with the new one: the two are one (lengthened when the new one
    // is longer) and nothing is to be written.  Otherwise end and endFirst
    // say where the new note ends; the track writes it and calls Add.
    template <class tMoveEnd>
    bool Fit(uint8_t channel, int32_t key, uint32_t start, uint32_t &end, bool &endFirst, tMoveEnd &&moveEnd) {
        sNeighbours around = keys[KeyOf(channel, key)].Around(start);
        endFirst = false;
        if (around.next && *around.next < end) {
            // Ends where the later note starts, its end before that start.
            end = *around.next;
            endFirst = true;
        }
        if (!around.earlierEnd) return true;
        uint32_t &earlierEnd = *around.earlierEnd;
        if (around.earlierStart == start) {
            if (end > earlierEnd && moveEnd(around.earlierStart, earlierEnd, end, endFirst)) earlierEnd = end;
            return false;
        }
        if (earlierEnd > start && moveEnd(around.earlierStart, earlierEnd, start, false)) earlierEnd = start;
        return true;
    }
    void Add(uint8_t channel, int32_t key, uint32_t start, uint32_t end) { keys[KeyOf(channel, key)].Add(start, end); }
    void Clear() { keys.clear(); }

private:
    static uint32_t KeyOf(uint8_t channel, int32_t key) { return uint32_t(channel) << 8 | (uint32_t(key) & 0xFF); }

    // The notes written around a start: the first that starts after it
    // (null: none) and the last that starts at or before it (null: none).
    struct sNeighbours {
        const uint32_t *next = nullptr;
        uint32_t earlierStart = 0;
        uint32_t *earlierEnd = nullptr;
    };

    // The notes of one key and channel, start to end; they never overlap.
    // A walk gives most of them in time order: those go to the end of a
    // flat list, found and kept without a search or a heap block each (a
    // score's walk writes every note).  Those that come back in time (a
    // second staff of the part, a grace note after its main note) go into
    // a tree, so that no order of the walk costs more than a search each.
    class cKeyNotes {
    public:
        sNeighbours Around(uint32_t start) {
            sNeighbours around;
            if (!inOrder.empty() && start > inOrder.back().start) {
                around.earlierStart = inOrder.back().start;
                around.earlierEnd = &inOrder.back().end;
            } else if (!inOrder.empty()) {
                auto next = std::upper_bound(inOrder.begin(), inOrder.end(), start,
                                             [](uint32_t t, const sNote &n) { return t < n.start; });
                if (next != inOrder.end()) around.next = &next->start;
                if (next != inOrder.begin()) {
                    around.earlierStart = std::prev(next)->start;
                    around.earlierEnd = &std::prev(next)->end;
                }
            }
            if (late.empty()) return around;
            auto next = late.upper_bound(start);
            if (next != late.end() && (!around.next || next->first < *around.next)) around.next = &next->first;
            if (next != late.begin() && (!around.earlierEnd || std::prev(next)->first > around.earlierStart)) {
                around.earlierStart = std::prev(next)->first;
                around.earlierEnd = &std::prev(next)->second;
            }
            return around;
        }
        void Add(uint32_t start, uint32_t end) {
            if (auto kept = late.find(start); kept != late.end()) {
                kept->second = end;
            } else if (inOrder.empty() || start > inOrder.back().start) {
                inOrder.push_back({start, end});
            } else {
                auto at = std::lower_bound(inOrder.begin(), inOrder.end(), start,
                                           [](const sNote &n, uint32_t t) { return n.start < t; });
                if (at != inOrder.end() && at->start == start)
                    at->end = end;
                else
                    late[start] = end;
            }
        }

    private:
        struct sNote {
            uint32_t start;
            uint32_t end;
        };
        std::vector<sNote> inOrder;
        std::map<uint32_t, uint32_t> late;
    };

    // By channel << 8 | key.
    std::map<uint32_t, cKeyNotes> keys;
};

// The end times of the notes still sounding, each once, in order.
class cPlayDuration {
public:
    static constexpr uint32_t kNone = 0x0FFFFFFF;

    // Adds start + duration, then drops every end time not after start;
    // answers start.
    uint32_t Add(uint32_t start, uint32_t duration);
    // The earliest end time; kNone when nothing sounds.
    uint32_t Earliest() const;
    // The latest end time; kNone when nothing sounds.
    uint32_t Latest() const;
    int32_t Clear();
    size_t Count() const { return ends.size(); }

private:
    std::set<uint32_t> ends;
};
