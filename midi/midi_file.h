// Standard MIDI Files: the "MThd" header and the file of "MTrk" tracks.
#pragma once

#include <cstdint>
#include <string>

#include "midi/midi_track_base.h"
#include "midi/music_file.h"

class cBinaryFileBase;

// The 14-byte file header, kept as the bytes of the file (big-endian).  A
// header chunk may state a longer length: the six bytes known here come
// first and the reader skips the rest.
struct sMidiHeader {
    static constexpr uint32_t kSize = 14;
    static constexpr uint32_t kKnownLength = 6;  // format, track count, division

    uint8_t magic[4] = {'M', 'T', 'h', 'd'};
    uint8_t length[4] = {0, 0, 0, 6};
    uint8_t format[2] = {0, 0};
    uint8_t trackCount[2] = {0, 0};
    uint8_t division[2] = {0, 0};

    // 0 when the 14 bytes were read, RC_FAIL at the end of the file.
    tStatus Read(cBinaryFileBase &file);
    tStatus Write(cBinaryFileBase &file) const;
    // 0 when the magic is "MThd" and the length at least 6.
    tStatus Check() const;
    // The 14 bytes in hexadecimal, a blank between fields.
    const char16_t *ToText() const;

    uint32_t GetFormat() const { return ReadBigEndian16(format); }
    uint32_t GetTrackCount() const { return ReadBigEndian16(trackCount); }
    uint32_t GetDivision() const { return ReadBigEndian16(division); }
    uint32_t GetLength() const { return ReadBigEndian32(length); }
    // A division with bit 15 set counts time in frames of a second: the high
    // byte is minus the frames per second (29 standing for 29.97), the low
    // byte the ticks of a frame.
    bool IsSmpte() const { return (division[0] & 0x80) != 0; }
    uint32_t GetFramesPerSecond() const { return uint32_t(-int32_t(int8_t(division[0]))); }
    uint32_t GetTicksPerFrame() const { return division[1]; }
    void Set(uint32_t fileFormat, uint32_t tracks, uint32_t ticksPerQuarter);
};

class cMidiFile : public cMusicFile {
public:
    // The header counts the tracks in 16 bits.
    static constexpr int32_t kMostTracks = 0xFFFF;
    cMidiFile(const char16_t *fileName, uint16_t ticksPerQuarter);
    ~cMidiFile() override;

    // 0 when the file begins with a valid header (a header chunk of at
    // least 6 bytes, all of them in the file), RC_FAIL otherwise.
    static tStatus IsMidiFile(const char16_t *path);
    // Whether the file begins with the name of the header chunk, "MThd":
    // a MIDI file, though perhaps one too damaged to read.
    static bool StartsAsMidiFile(const char16_t *path);

    uint16_t SetTicksPerQuarter(uint16_t tpq);
    cMidiTrackBase *NewTrack() override;
    // Reads the named file; answers the bytes read, 0 ("Stream error") when
    // it cannot be read whole: bad header, division 0, no track, a track
    // chunk missing, damaged or cut short.  A file that cannot be read
    // leaves no track, and ReadFailure says why.  Chunks of other types
    // are skipped.  Time in frames of a second is converted to ticks per
    // quarter at the file's first tempo (120 a minute when it has none).
    int32_t Read(std::ostream *dump) override;
    // The same from an open file.
    int32_t ReadFrom(cBinaryFileBase &file, std::ostream *dump);
    // Writes the header and every track's chunk; answers the bytes written,
    // 0 ("Stream error") when there is no track or the file cannot be
    // written whole.
    int32_t Write() override;
    int32_t WriteTo(cBinaryFileBase &file);

    const sMidiHeader &Header() const { return header; }
    // Why the last read gave 0, as a short sentence for the user; null
    // after a read that succeeded.
    const char16_t *ReadFailure() const { return readFailure; }

private:
    // A track appended with a buffer of the size to begin with.
    cMidiTrackBase *AddTrack(uint32_t bufferSize);
    // Raises "Stream error", keeps the reason and drops every track; 0.
    int32_t Refuse(const char16_t *reason);
    // Moves the file to the next "MTrk" chunk past chunks of other types,
    // the length its header gives into `length`; false when the file ends
    // first.
    bool FindTrackChunk(cBinaryFileBase &file, uint32_t &skipped, uint32_t &length);
    // Ticks per quarter of an SMPTE division at the tracks' first tempo; 0
    // when it cannot be held in 16 bits or is none.
    uint16_t SmpteTicksPerQuarter() const;
    void DumpHeader(std::ostream &dump) const;

    sMidiHeader header;
    const char16_t *readFailure = nullptr;
};
