// A track that writes every note it is given as one line of a CSV note
// list instead of storing events.
#pragma once

#include <compare>
#include <iosfwd>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "midi/music_track.h"

class cMusicTrackCsv : public cMusicTrack {
public:
    // The stream belongs to the creator: the track closes it (when it is a
    // file stream) but does not delete it.  A list saved over a file the
    // user keeps goes into a cReplacingFileStream, whose file takes the old
    // one's place only when the whole list was written.
    cMusicTrackCsv(std::ostream *stream, uint16_t ticksPerQuarter, uint32_t bufferSize, cMusicFile *owner);

    // The two heading lines.
    void WriteHeader() override;
    // One line per note, in the order the notes come, those that start
    // together one after the other by channel and from the lowest pitch up
    // (a chord lists the same however its notes are kept); answers 1.  A note
    // without a pitch (IsWrittenPitch) writes nothing.  A key sounds once
    // at a time on a channel in a part, as in the part's track of the MIDI
    // file: a note still sounding where another of its key starts ends
    // there, and two starting together are one line, the longer.  Two parts
    // set up on one channel each keep their notes.  Since a later note may shorten an earlier
    // one, the lines are held until the walk ends (PutEndOfTrack, Reset or
    // Close).
    int32_t PutNote(int32_t pitch, uint32_t start, uint32_t duration) override;
    // Writes the lines held.
    int32_t PutEndOfTrack(uint32_t time = kAppendTime) override;
    void Reset() override;
    // Writes the lines held, flushes and closes the file (putting a
    // replacing stream's file in place); a failure sets the stream's
    // failure state.
    void Close() override;
    void SetPart(uint16_t newPart) override { part = newPart; }

    // A note's line: its fields, formatted when the lines are written, and
    // what orders the notes that start together (channel, then pitch).  The
    // programme's name is written for the patch, and the equal-tempered
    // key, which the pitch alone gives (PitchToSemitone), for the pitch: a
    // score's walk keeps every line, so each holds no more than it must.
    struct sLine {
        uint32_t start;
        uint32_t duration;
        int32_t pitch;
        int32_t timeNumerator;
        int32_t timeDenominator;
        uint8_t channel;
        uint8_t patch;
        int8_t keySignature;
        friend auto operator<=>(const sLine &, const sLine &) = default;
    };
    // The list's lines as rows instead of text, each appended to `rows`
    // when the lines would be written: a comparison of what plays that has
    // no use for the text.
    void KeepRowsIn(std::vector<sLine> *into) { rows = into; }
    // Room for as many lines as a walk is expected to hold (they are held
    // until its end); without the memory for it, the lines make room as
    // they come.
    void ExpectNotes(size_t count) override;

private:
    void WriteHeldLines();

    std::ostream *out;
    std::vector<sLine> *rows = nullptr;
    std::vector<sLine> held;
    // The key of each held line (part, channel, key and start), and the
    // held line of each key, made when a line is first looked up.
    std::vector<uint64_t> heldKeys;
    std::unordered_map<uint64_t, size_t> lineOf;
    // The keys sounding in each part.
    std::map<uint16_t, cSoundingKeys> sounding;
    uint16_t part = 0;
};
