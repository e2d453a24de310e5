#include "midi/midi_file.h"

#include <algorithm>
#include <memory>
#include <ostream>

#include "foundation/binary_file.h"
#include "foundation/char_string.h"
#include "foundation/memory_binary_file.h"
#include "midi/midi_error.h"
#include "platform/op_sys_base.h"

namespace {

constexpr uint32_t kTrackBufferSize = 1024;
// The resolution tracks are read at while a division in frames waits for
// the tempo that converts it.
constexpr uint16_t kProvisionalDivision = 480;

// Reads exactly n bytes or reports that the file ended first.
bool ReadExactly(cBinaryFileBase &file, void *bytes, uint32_t n) {
    uint32_t before = file.GetPosition();
    return file.Read(bytes, n) >= 0 && file.GetPosition() - before == n;
}

struct FileCloser {
    void operator()(cBinaryFileBase *f) const {
        f->Close();
        delete f;
    }
};
using tOwnedFile = std::unique_ptr<cBinaryFileBase, FileCloser>;

tOwnedFile OpenFile(const std::u16string &path, uint32_t mode) {
    if (!gOpSys || path.empty()) return nullptr;
    return tOwnedFile(gOpSys->NewBinaryFile(path.c_str(), mode));
}

// Why a file was not read, for the user.
const char16_t *const kCannotOpen = u"The file cannot be opened.";
const char16_t *const kNotMidi = u"The file does not begin with a MIDI file header.";
const char16_t *const kNoDivision = u"The file gives no usable time division.";
const char16_t *const kNoTrack = u"The file holds no track.";
const char16_t *const kTrackMissing = u"A track of the file is missing, damaged or cut short.";

const char *FormatName(uint32_t format) {
    switch (format) {
    case 0: return "single track";
    case 1: return "multiple synchronized tracks";
    case 2: return "multiple asynchronous tracks";
    default: return "unknown";
    }
}

}  // namespace

// ---- Header -------------------------------------------------------------

tStatus sMidiHeader::Read(cBinaryFileBase &file) {
    // Field by field, as they stand in the file.
    bool ok = ReadExactly(file, magic, 4) && ReadExactly(file, length, 4) && ReadExactly(file, format, 2) &&
              ReadExactly(file, trackCount, 2) && ReadExactly(file, division, 2);
    return ok ? RC_OK : RC_FAIL;
}

tStatus sMidiHeader::Write(cBinaryFileBase &file) const {
    const uint8_t *fields[] = {magic, length, format, trackCount, division};
    const uint32_t sizes[] = {4, 4, 2, 2, 2};
    for (int i = 0; i < 5; ++i)
        if (file.Write(fields[i], sizes[i]) < 0) return RC_FAIL;
    return RC_OK;
}

tStatus sMidiHeader::Check() const {
    bool ok = magic[0] == 'M' && magic[1] == 'T' && magic[2] == 'h' && magic[3] == 'd' &&
              GetLength() >= kKnownLength;
    return ok ? RC_OK : RC_FAIL;
}

const char16_t *sMidiHeader::ToText() const {
    std::u16string s;
    HexDumpText(s, magic, 4);
    s += u' ';
    HexDumpText(s, length, 4);
    s += u' ';
    HexDumpText(s, format, 2);
    s += u' ';
    HexDumpText(s, trackCount, 2);
    s += u' ';
    HexDumpText(s, division, 2);
    return TempStringOf(s);
}

void sMidiHeader::Set(uint32_t fileFormat, uint32_t tracks, uint32_t tpq) {
    magic[0] = 'M';
    magic[1] = 'T';
    magic[2] = 'h';
    magic[3] = 'd';
    WriteBigEndian32(length, 6);
    WriteBigEndian16(format, fileFormat);
    WriteBigEndian16(trackCount, tracks);
    WriteBigEndian16(division, tpq);
}

// ---- File ---------------------------------------------------------------

cMidiFile::cMidiFile(const char16_t *fileName, uint16_t tpq) : cMusicFile(fileName, tpq) {}

cMidiFile::~cMidiFile() = default;

tStatus cMidiFile::IsMidiFile(const char16_t *path) {
    tOwnedFile file = OpenFile(path ? path : u"", cBinaryFileBase::kRead);
    if (!file || !file->IsOpen()) return RC_FAIL;
    sMidiHeader h;
    if (h.Read(*file) < 0 || h.Check() < 0) return RC_FAIL;
    // A header that claims more bytes than the file has is not one.
    return h.GetLength() - sMidiHeader::kKnownLength <= file->BytesLeft() ? RC_OK : RC_FAIL;
}

bool cMidiFile::StartsAsMidiFile(const char16_t *path) {
    tOwnedFile file = OpenFile(path ? path : u"", cBinaryFileBase::kRead);
    if (!file || !file->IsOpen()) return false;
    uint8_t magic[4];
    return ReadExactly(*file, magic, 4) && magic[0] == 'M' && magic[1] == 'T' && magic[2] == 'h' && magic[3] == 'd';
}

uint16_t cMidiFile::SetTicksPerQuarter(uint16_t tpq) {
    uint16_t previous = ticksPerQuarter;
    ticksPerQuarter = tpq;
    return previous;
}

cMidiTrackBase *cMidiFile::NewTrack() { return AddTrack(kTrackBufferSize); }

cMidiTrackBase *cMidiFile::AddTrack(uint32_t bufferSize) {
    gTicksPerQuarter = ticksPerQuarter;
    auto *track = new cMidiTrackBase(ticksPerQuarter, bufferSize, this);
    tracks.emplace_back(track);
    return track;
}

int32_t cMidiFile::Read(std::ostream *dump) {
    readFailure = nullptr;
    if (name.empty()) {
        readFailure = kCannotOpen;
        return 0;
    }
    cMusicFile::Read(dump);
    tOwnedFile file = OpenFile(name, cBinaryFileBase::kRead);
    if (!file || !file->IsOpen()) return Refuse(kCannotOpen);
    // The file is read whole and parsed in memory: each track costs several
    // reads of a few bytes, which a file of many tracks would otherwise ask
    // of the system one by one.  One too large to hold is read where it is.
    if (std::unique_ptr<cMemoryBinaryFile> whole = cMemoryBinaryFile::ReadWhole(*file)) return ReadFrom(*whole, dump);
    if (file->HasIoError() || file->Seek(0) < 0) return Refuse(kCannotOpen);
    return ReadFrom(*file, dump);
}

int32_t cMidiFile::Refuse(const char16_t *reason) {
    RaiseMidiFileError(kMidiStreamError);
    readFailure = reason;
    DeleteTracks();
    return 0;
}

bool cMidiFile::FindTrackChunk(cBinaryFileBase &file, uint32_t &skipped, uint32_t &length) {
    // Every pass moves on by at least a chunk header, so this ends.
    for (;;) {
        uint32_t at = file.GetPosition();
        uint8_t chunk[cMidiTrackBase::kHeaderSize];
        if (!ReadExactly(file, chunk, cMidiTrackBase::kHeaderSize)) return false;
        length = ReadBigEndian32(chunk + 4);
        if (chunk[0] == 'M' && chunk[1] == 'T' && chunk[2] == 'r' && chunk[3] == 'k') {
            // The track reader takes the chunk from its header.
            return file.Seek(at) >= 0;
        }
        // A chunk of a type this reader does not know: skipped by its
        // length.  One that claims more than is left takes the rest.
        if (length > file.BytesLeft()) {
            file.Seek(file.GetSize());
            return false;
        }
        if (file.Seek(file.GetPosition() + length) < 0) return false;
        skipped += cMidiTrackBase::kHeaderSize + length;
    }
}

uint16_t cMidiFile::SmpteTicksPerQuarter() const {
    uint32_t tempo = cMusicTrack::cEvent::kDefaultTempo;
    uint64_t first = UINT64_MAX;
    for (const auto &track : tracks) {
        uint32_t t = 0;
        uint64_t at = 0;
        auto *midiTrack = static_cast<cMidiTrackBase *>(track.get());
        if (midiTrack->FindFirstTempo(t, at) && at < first) {
            first = at;
            tempo = t;
        }
    }
    // Ticks a second times the seconds of a quarter; 29 frames a second
    // stand for 30000/1001.  The largest product stays below 2^50.
    uint64_t fps = header.GetFramesPerSecond();
    uint64_t numerator = (fps == 29 ? 30000 : fps * 1000) * header.GetTicksPerFrame() * tempo;
    uint64_t denominator = (fps == 29 ? 1001 : 1000) * uint64_t(1000000);
    uint64_t tpq = (numerator + denominator / 2) / denominator;
    return tpq > 0 && tpq <= UINT16_MAX ? uint16_t(tpq) : 0;
}

void cMidiFile::DumpHeader(std::ostream &dump) const {
    dump << "File header: " << header.GetTrackCount() << ' ' << FormatName(header.GetFormat()) << ", "
         << ticksPerQuarter << " ticks/quarter-note\n";
    const char *hex = gOpSys ? gOpSys->ToAnsiText(header.ToText()) : "";
    char fill = dump.fill(' ');
    dump << hex << "\n\n";
    dump.fill(fill);
}

int32_t cMidiFile::ReadFrom(cBinaryFileBase &file, std::ostream *dump) {
    cMusicFile::Read(dump);
    readFailure = nullptr;
    if (header.Read(file) < 0 || header.Check() < 0) return Refuse(kNotMidi);
    // A longer header carries fields this reader does not know after the
    // ones it does.
    uint32_t extra = header.GetLength() - sMidiHeader::kKnownLength;
    if (extra > file.BytesLeft()) return Refuse(kTrackMissing);
    if (extra && file.Seek(file.GetPosition() + extra) < 0) return Refuse(kTrackMissing);
    // A division of 0 would leave no time resolution to compute with.
    bool smpte = header.IsSmpte();
    if (header.GetDivision() == 0 || (smpte && header.GetTicksPerFrame() == 0)) return Refuse(kNoDivision);
    if (header.GetTrackCount() == 0) return Refuse(kNoTrack);
    // Frames become ticks per quarter once the tracks show the first tempo;
    // until then the tracks hold their bytes at any resolution.
    uint16_t division = smpte ? kProvisionalDivision : uint16_t(header.GetDivision());
    ticksPerQuarter = division;
    gTicksPerQuarter = division;
    state.Clear();
    uint64_t total = uint64_t(sMidiHeader::kSize) + extra;
    for (uint32_t i = 0; i < header.GetTrackCount(); ++i) {
        uint32_t skipped = 0, length = 0;
        bool found = FindTrackChunk(file, skipped, length);
        total += skipped;
        if (!found) return Refuse(kTrackMissing);
        // The buffer takes the chunk and no more; a length the file does
        // not hold is refused by the chunk reader, so no more than the
        // file's bytes are asked for.
        const uint32_t header = cMidiTrackBase::kHeaderSize;
        const uint32_t left = file.BytesLeft() > header ? file.BytesLeft() - header : 0;
        cMidiTrackBase *track = AddTrack(header + std::min(length, left));
        uint32_t n = track->ReadChunk(&file);
        if (n == 0) {  // reported by the chunk reader
            readFailure = kTrackMissing;
            DeleteTracks();
            return 0;
        }
        total += n;
    }
    if (smpte) {
        division = SmpteTicksPerQuarter();
        if (division == 0) return Refuse(kNoDivision);
        ticksPerQuarter = division;
    }
    for (auto &track : tracks) track->SetTicksPerQuarter(division);
    gTicksPerQuarter = division;
    if (dump) DumpHeader(*dump);
    return int32_t(std::min<uint64_t>(total, INT32_MAX));
}

int32_t cMidiFile::Write() {
    if (name.empty()) return 0;
    tOwnedFile file = OpenFile(name, cBinaryFileBase::kWrite);
    if (!file || !file->IsOpen()) {
        RaiseMidiFileError(kMidiStreamError);
        return 0;
    }
    int32_t written = WriteTo(*file);
    // The close cuts the file where writing stopped, and a failed write or
    // close makes the whole result a failure.
    cBinaryFileBase *raw = file.release();
    tStatus closed = raw->Close();
    delete raw;
    if (written > 0 && closed < 0) {
        RaiseMidiFileError(kMidiStreamError);
        return 0;
    }
    return written;
}

int32_t cMidiFile::WriteTo(cBinaryFileBase &file) {
    // A released track is no longer the file's: the header counts those held.
    const auto held = std::count_if(tracks.begin(), tracks.end(), [](const auto &track) { return track != nullptr; });
    if (held == 0) {
        RaiseMidiFileError(kMidiStreamError);
        return 0;
    }
    header.Set(held == 1 ? 0 : 1, uint32_t(held), ticksPerQuarter);
    bool ok = header.Write(file) >= 0;
    int32_t total = int32_t(sMidiHeader::kSize);
    for (auto &track : tracks) {
        if (!ok) break;
        if (!track) continue;
        ok = file.Write(track->Bytes(), track->Count()) >= 0;
        total += int32_t(track->Count());
    }
    if (!ok || file.HasIoError()) {
        RaiseMidiFileError(kMidiStreamError);
        return 0;
    }
    return total;
}
