// One track of a Standard MIDI File, kept as the bytes of its "MTrk" chunk.
// Events are inserted at their absolute time, so the score walk may emit
// them in any order; the reader decodes the same bytes back into music
// events with note durations for the import.  The stream player derives
// from this class and keeps another event encoding in the same machinery.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "midi/music_track.h"
#include "platform/os_handles.h"

class cMidiTrackBase : public cMusicTrack {
public:
    // The decoding cursor: a music event plus the raw MIDI fields.
    class cMidiEvent : public cEvent {
    public:
        static constexpr uint8_t kNothing = 238;  // kind when nothing was decoded

        ~cMidiEvent() override = default;

        uint8_t kind = kNothing;  // status >> 4 & 7: 0 note-off .. 6 pitch bend, 7 system or meta
        uint8_t status = 0;       // the last channel status byte, kept for running status
        uint8_t data1Copy = 0;
        uint16_t data2 = 0;
        uint8_t runningStatus = 0;  // 1 when the event had no status byte of its own
        uint8_t lengthSize = 0;     // bytes of a meta or SysEx length
    };

    enum : uint8_t {
        kNoteOff = 0, kNoteOn, kKeyPressure, kControlChange, kProgramChange, kChannelPressure,
        kPitchBend, kSystem
    };
    static constexpr uint8_t kMetaStatus = 0xFF;
    static constexpr uint8_t kMetaText = 0x01;
    static constexpr uint8_t kMetaTrackName = 0x03;
    static constexpr uint8_t kMetaTempo = 0x51;  // the type of a tempo meta event
    static constexpr uint32_t kHeaderSize = 8;  // "MTrk" and the chunk length

    cMidiTrackBase(uint16_t ticksPerQuarter, uint32_t bufferSize, cMusicFile *owner);
    ~cMidiTrackBase() override;

    void Reset() override;
    void ResetState() override;
    int32_t PutTrackName(const char16_t *name) override;
    int32_t PutText(const char16_t *text) override;
    // Note-on at start, note-off before the note's end by the gap, but never
    // before the note-on.  A key sounds once at a time on a channel: a note
    // written earlier that still sounds at the start ends there (its
    // note-off comes before the new note-on), the new note ends where a
    // later one of its key starts, and of two starting together the longer
    // is kept.  Answers the sum of the two insertion positions, 0
    // (nothing written) for no pitch (kNoPitch, or any value IsWrittenPitch
    // refuses) or a time that cannot be written.
    int32_t PutNote(int32_t pitch, uint32_t start, uint32_t duration) override;
    // The notes PutNote was given to write since the last Reset, and those
    // of them that started together with a note of their key on their
    // channel and became one with it.
    uint32_t NotesPut() const { return notesPut; }
    uint32_t NotesJoined() const { return notesJoined; }
    uint8_t PutProgramChange(uint8_t newPatch, uint32_t time) override;
    void PutTempo(int32_t beatsPerMinute, uint32_t time = kAppendTime) override;
    int32_t PutEndOfTrack(uint32_t time = kAppendTime) override;
    int32_t Dump(std::ostream *stream) override;
    // The same, also handing out the times it passes, in the file's ticks as
    // read (never rounded): every note's start, and every tempo event's.
    // Either list may be null.
    int32_t Dump(std::ostream *stream, std::vector<uint32_t> *noteTimes, std::vector<uint32_t> *tempoTimes);
    tStatus ReadNextEvent(cEvent *out) override;
    uint32_t GetDataStart() override { return kHeaderSize; }
    void PutTimeSignature(int32_t numerator, int32_t denominator, int32_t clocksPerClick,
                          int32_t n32ndsPerQuarter) override;
    int32_t PutKeySignature(int32_t sharpsOrFlats, int32_t minor) override;
    // Reads one "MTrk" chunk from the file into the buffer; answers the bytes
    // read, 0 ("Stream error" raised) when the chunk is missing, not "MTrk"
    // or longer than what is left of the file.
    uint32_t ReadChunk(cBinaryFileBase *binaryFile) override;

    // Inserts a meta event (length at most 255) at a time, kAppendTime for
    // the end; answers its position or -1.
    virtual int32_t PutMetaEvent(const uint8_t *bytes, uint8_t metaType, uint32_t length, uint32_t time);
    // Decodes the event at p (after its delta), at most available bytes,
    // into the cursor; answers its length without the delta, or -1 when the
    // bytes are not a whole event.  Raises nothing.
    virtual int32_t ParseEvent(const uint8_t *p, uint32_t available, cMidiEvent &cursor);
    // Length of the cursor's event without the delta; -1 ("Bad file") when
    // it has no kind.
    virtual int32_t GetEventLength(const cMidiEvent &cursor);
    // A delta time at p, at most available bytes; *count receives the bytes
    // it took, 0 when the bytes are not a delta time.
    virtual uint32_t ReadDelta(const uint8_t *p, uint32_t available, uint32_t *count);
    // Writes the delta time into out (when not null); answers its length, 0
    // ("Bad data") for a value above kAppendTime.
    virtual uint32_t WriteDelta(uint32_t value, uint8_t *out);
    // Inserts the event at its start (kAppendTime: at the end); answers its
    // position or -1.
    virtual int32_t InsertEvent(const cMidiEvent &event);
    // Removes the event at the position, its delta going to the event after
    // it; answers the bytes removed, 0 when nothing was (no event there, or
    // bytes read from a file).
    virtual uint32_t RemoveEventAt(uint32_t position);
    virtual void Play() {}
    virtual void Stop() {}
    // The window that receives the end notices (null: none).
    virtual tStatus SetNotifyWindow(tWindowHandle window) { return RC_FAIL; }
    // Three bytes, most significant first.
    virtual void Put24Bits(uint32_t value, uint8_t *out);

    // Decodes the delta and the event at a byte offset into the cursor,
    // adding the delta to its start and file time; answers the bytes of
    // both, or -1 ("NULL pointer" without a buffer, "Bad file" for bytes
    // that are not an event).
    int32_t ReadEventAt(uint32_t position, cMidiEvent &cursor);

    // The first tempo meta event of the track's bytes: its microseconds a
    // quarter and its time in file ticks; false when the track has none.
    // Reads no further than the first damaged event, and raises nothing.
    bool FindFirstTempo(uint32_t &tempo, uint64_t &time);
    // What the last Dump found besides the lowest and highest notes: the
    // most notes starting together, and the track's first time and key
    // signatures (kTimeUnset and sKeySignature::kNone when it has none).
    struct sScanSummary {
        uint32_t mostSimultaneous = 0;
        int8_t timeNumerator = cEvent::kTimeUnset;
        uint8_t timeDenominator = 2;
        int8_t key = sKeySignature::kNone;
        // The shortest time from a note to the next onset that is not 0 (0
        // when there is none): the last note of a file without note-offs
        // has neither a length nor a next onset, and says nothing of how
        // close the notes stand.
        uint32_t closestOnset = 0;
        // Bytes of system messages that have no place in a file, passed
        // over; and bytes not read at all, from the first that decodes to
        // nothing (a data byte without a status) to the end of the track.
        uint32_t bytesSkipped = 0;
        uint32_t bytesNotRead = 0;
        // Per channel the lowest and highest pitch of its notes (kNoPitch
        // for a channel without notes): a track of several channels holds
        // several parts.
        int16_t channelLowest[16];
        int16_t channelHighest[16];
        sScanSummary() {
            for (int i = 0; i < 16; ++i) channelLowest[i] = channelHighest[i] = kNoPitch;
        }
    };
    const sScanSummary &ScanSummary() const { return summary; }

    // A system common or real-time message among the events: it means
    // nothing in a file and is passed over.
    static bool IsStraySystemMessage(const cMidiEvent &event) {
        return event.kind == kSystem && event.channel != 0x0F && event.channel != 0x00 && event.channel != 0x07;
    }

    uint8_t SetVelocity(uint8_t v);
    uint32_t SetGap(uint32_t ticks);
    uint32_t GetReadPosition() const { return readPos; }
    const cMidiEvent &Cursor() const { return cursor; }

protected:
    // The encoded bytes of the event (without its delta) into out, which
    // holds GetEventLength bytes.
    virtual void EncodeEvent(const cMidiEvent &event, uint8_t *out);
    // The position where an event of the time goes: after every event at or
    // before it.  The cursor holds the time of the last of those.  -1 for a
    // time that is not one ("Bad data") or bytes that do not decode ("Bad
    // file").
    int32_t SeekTime(uint32_t time);
    // Decodes without raising; the look-ahead of the reader uses it.
    int32_t DecodeAt(uint32_t position, cMidiEvent &cursor);
    // Puts the empty chunk header back.
    void PutChunkHeader();
    // Keeps the signature in the cursor (the denominator as the power of two
    // the file stores) and in the track; false, raising nothing, for a
    // signature the file cannot hold.
    bool KeepTimeSignature(int32_t numerator, int32_t denominator, int32_t clocksPerClick,
                           int32_t n32ndsPerQuarter);
    // Appends raw event bytes (a zero delta and the event) at the end.
    void AppendBytes(const uint8_t *bytes, uint32_t n);
    void ForgetSeekHints();
    // The notes PutNote wrote are no longer the track's.
    void ForgetSoundingNotes() { sounding.Clear(); }
    // The bytes changed: the note links must be found again.
    void ForgetNoteLinks() { linkedBuffer = nullptr; }
    // Makes room for n more bytes, growing geometrically, so that a long
    // track does not copy its bytes on every few hundred inserted.
    bool Reserve(uint32_t n);

    cMidiEvent cursor;
    sScanSummary summary;
    // What reading passed over and left unread since the last Dump began.
    uint32_t bytesSkipped = 0;
    uint32_t bytesNotRead = 0;
    uint8_t velocity = 64;
    uint32_t gap = 4;

    // Where recent insertions ended: every event before such a position is
    // at or before its time, so a later insertion at that time or after
    // need not decode the track from its start.  An insertion before a
    // position moves it on by the bytes inserted, which keeps it true.  A
    // score walk writes each note-on in time order and its note-off later;
    // the note-ons seek from the hint of an earlier note-on or note-off, so
    // writing a score is linear.  Only bytes written here have hints: they
    // never use running status, whose state a hint would have to carry.
    // Bytes read from a file may (fileBytes).  The walk also goes back in
    // time: each staff of a system starts where the staff above started,
    // after all the recent hints.  The insertion that no recent hint served
    // keeps its hint in a place of its own (kBackHint), so that the next
    // staff seeks from the start of the system, not from the track's.
    struct sSeekHint {
        bool valid = false;
        uint32_t position = 0;
        uint32_t time = 0;
    };
    static constexpr uint32_t kSeekHints = 8;
    static constexpr uint32_t kBackHint = 0;
    sSeekHint hints[kSeekHints];
    uint32_t nextHint = 0;      // the next recent hint to replace, from kBackHint + 1
    bool seekWentBack = false;  // the last seek found no recent hint at or before its time
    bool fileBytes = false;
    bool useSeekHint = true;

private:
    // For every note-on of the track: the raw ticks to its note-off (the
    // first one of its channel and key after it) and to the next later
    // note-on of its channel.  Found in one pass over the track, so that
    // reading stays linear however far the notes reach.
    struct sNoteLink {
        uint32_t position;
        uint64_t time;
        uint32_t toNoteOff;
        uint32_t toNextOnset;
        bool hasNoteOff;
        bool hasNextOnset;
    };
    const sNoteLink *FindNoteLink(uint32_t position);
    // Decodes the track's bytes from the first event and calls
    // visit(event, position, time in file ticks) for each, until it answers
    // false or the bytes end or stop decoding.  Raises nothing.
    template <class tVisit>
    void ScanEvents(tVisit &&visit);
    void LinkNotes();

    // The notes PutNote wrote.
    cSoundingKeys sounding;
    uint32_t notesPut = 0;
    uint32_t notesJoined = 0;
    // InsertEvent puts the event before those of its own time.
    bool insertFirst = false;
    // The position where an event of the time goes when it must come before
    // those of its time; as SeekTime.
    int32_t SeekBefore(uint32_t time);
    // The position of the note-off of the key on the channel at the time;
    // -1 when there is none.
    int32_t FindNoteOff(uint8_t key, uint32_t time);
    // A note-off of the key on the channel at the time (before the events
    // of that time when first); answers its position or -1.
    int32_t InsertNoteOff(uint8_t key, uint32_t time, bool first);
    // Moves the note-off of the key from one time to another; false when
    // it was not found, and nothing changed.
    bool MoveNoteOff(uint8_t key, uint32_t from, uint32_t to, bool first);

    std::vector<sNoteLink> noteLinks;
    uint32_t linkedCount = 0;
    const uint8_t *linkedBuffer = nullptr;

    void ReadNote();
    void QuantiseNote();
    void ReadMeta();
    void PrintDump(std::ostream &os, uint32_t maxSimultaneous);
    // A note's part in the lowest and highest notes and the channels' ranges.
    void SummariseNote(const cEvent &ev);
};
