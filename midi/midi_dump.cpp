// Diagnostic text forms of MIDI data: one line per event, and the per-track
// dump with its summary pass, which the import also runs silently.
#include <algorithm>
#include <iomanip>
#include <ostream>

#include "midi/gm_names.h"
#include "midi/midi_track_base.h"
#include "midi/music_file.h"
#include "platform/op_sys_base.h"

namespace {

// Keeps the stream's number format as the caller had it.
class cStreamFormat {
public:
    // Width is not kept, because the standard inserters reset it after each use.
    explicit cStreamFormat(std::ostream &s) : os(s), flags(s.flags()), precision(s.precision()), fill(s.fill()) {}
    ~cStreamFormat() {
        os.flags(flags);
        os.precision(precision);
        os.fill(fill);
    }

private:
    std::ostream &os;
    std::ios::fmtflags flags;
    std::streamsize precision;
    char fill;
};

// Both numbers count from one, and a beat is a quarter whatever the signature. With tpq 480 and a
// measure of 1920, time 2400 gives 2400 / 1920 + 1 = measure 2 and 480 / 480 + 1 = beat 2. The
// measure must not be 0.
void PutMeasureAndBeat(std::ostream &os, uint32_t time, uint32_t measure, uint32_t tpq) {
    os << "(" << std::setw(4) << time / measure + 1 << "/" << std::setw(5) << double(time % measure) / tpq + 1
       << ")";
}

void PutPitch(std::ostream &os, int32_t pitch) {
    if (pitch == kNoPitch) {
        // Five blanks match the two of the alteration, one of the letter and two of the octave, so
        // the columns stay aligned.
        os << "     ";
        return;
    }
    // Indexed by alteration + 2, so the alteration must lie between -2 and 2.
    static const char *const kAlterations[5] = {"bb", " b", "  ", " #", "##"};
    sPitch p(static_cast<int16_t>(pitch));
    os << kAlterations[p.GetAlteration() + 2] << "CDEFGAB"[p.GetLetter()] << std::setw(2) << p.GetOctave();
}

}  // namespace

void cMusicTrack::PrintEvent(const cEvent &ev, uint32_t tpq, std::ostream *stream) {
    if (!stream) return;
    std::ostream &os = *stream;
    cStreamFormat keep(os);
    os.precision(3);
    os.fill(' ');
    os << std::right;
    int32_t numerator = ev.timeNumerator;
    uint32_t exponent = ev.timeDenominator;
    // An event without a signature of its own is placed by the file's current one. Numerator and
    // exponent are replaced together, so the two never mix.
    if (numerator == cEvent::kTimeUnset && file) {
        numerator = file->State().timeNumerator;
        exponent = file->State().timeDenominator;
    }
    // The beat and duration below are divided by tpq.
    if (tpq == 0) tpq = 1;
    uint32_t measure = TicksPerMeasure(tpq, numerator, exponent);
    os << std::setw(9) << TypeName(ev.type) << " channel " << std::setw(3) << unsigned(ev.channel) << " time "
       << std::setw(8) << ev.start;
    PutMeasureAndBeat(os, ev.start, measure, tpq);
    os << " ";

    // Data bytes are printed only while they still lie in this track's buffer.
    bool hasData = ev.data && ev.track == this && ev.data >= Bytes() && ev.data <= Bytes() + Count() &&
                   ev.dataLength <= uint32_t(Bytes() + Count() - ev.data);
    switch (ev.type) {
    case kTypeNote: {
        // File times are counted in the track's own resolution, the other times in the caller's
        // tpq, so each needs its own measure length.
        uint32_t fileTpq = ticksPerQuarter ? ticksPerQuarter : 1;
        uint32_t fileMeasure = TicksPerMeasure(fileTpq, numerator, exponent);
        os << "duration " << std::setw(4) << ev.duration << "(" << std::setw(7) << double(ev.duration) / tpq << ")"
           << " pitch ";
        PutPitch(os, ev.pitch);
        os << " [File data " << std::setw(8) << ev.fileTime;
        PutMeasureAndBeat(os, ev.fileTime, fileMeasure, fileTpq);
        os << " duration " << std::setw(4) << ev.fileDuration << "(" << double(ev.fileDuration) / fileTpq << ")]";
        break;
    }
    case kTypeText:
        if (hasData) os.write(reinterpret_cast<const char *>(ev.data), std::streamsize(ev.dataLength));
        break;
    case kTypeInstrument:
        if (ev.programme < 128 && gOpSys) os << gOpSys->ToAnsiText(GetGmName(ev.programme));
        break;
    case kTypeTempo:
        os << " (MM " << ev.GetBpm() << ")";
        break;
    case kTypeTimeSig:
        // The denominator is held as a power of two: 6/8 is stored as 6 and 3, and 1 << 3 prints
        // 8. A shift by 32 or more is undefined, so such an exponent prints 0.
        os << int(ev.timeNumerator) << "/" << (ev.timeDenominator < 32 ? 1u << ev.timeDenominator : 0u);
        break;
    case kTypeKeySig:
        // Negative keys count flats: -3 prints 3b, 2 prints 2# and 0 prints 0#.
        if (ev.key < 0)
            os << -ev.key << "b";
        else
            os << int(ev.key) << "#";
        break;
    case kTypeData:
        os << unsigned(ev.data1) << " : ";
        for (uint32_t i = 0; hasData && i < ev.dataLength; ++i) os << (i ? "," : "") << unsigned(ev.data[i]);
        break;
    default:
        break;
    }
    os << " @ " << ev.position << "\n";
}

int32_t cMidiTrackBase::Dump(std::ostream *stream) { return Dump(stream, nullptr, nullptr); }

// Walks the track from its start through the cursor and gathers lowest, highest and summary, with
// or without a stream. Times are appended to the vectors, which are not emptied first. The read
// position ends at the start of the data, so a caller reading halfway through loses its place. The
// result is 0 even when a failed read ends the walk early.
int32_t cMidiTrackBase::Dump(std::ostream *stream, std::vector<uint32_t> *noteTimes, std::vector<uint32_t> *tempoTimes) {
    cursor.Clear();
    readPos = GetDataStart();
    bytesSkipped = bytesNotRead = 0;
    // Read ahead of the loop, since the loop tests the cursor first and lowest and highest begin
    // as copies of it.
    ReadNextEvent(nullptr);
    const cEvent &fileState = file ? file->State() : cursor;
    auto measureOf = [&](const cEvent &ev) {
        bool unset = ev.timeNumerator == cEvent::kTimeUnset;
        return TicksPerMeasure(ticksPerQuarter, unset ? fileState.timeNumerator : ev.timeNumerator,
                               unset ? fileState.timeDenominator : ev.timeDenominator);
    };
    ticksPerMeasure = measureOf(cursor);

    lowest = cursor;
    highest = cursor;
    lowest.type = highest.type = kTypeNote;
    // Minima start high so that the first note can lower them. At 480 ticks a quarter this is
    // 7680, which is also the most they can report.
    lowest.duration = lowest.nextOnset = 16 * gTicksPerQuarter;
    lowest.fileDuration = 16u * ticksPerQuarter;
    lowest.channel = 255;
    highest.channel = 0;
    lowest.channelMask = highest.channelMask = 0;
    lowest.programme = highest.programme = 0;
    lowest.pitch = highest.pitch = kNoPitch;
    bool lowestKeySet = false;
    summary = sScanSummary();
    uint32_t maxSimultaneous = 0;
    uint32_t simultaneous = 0;
    uint32_t chordStart = 0;

    if (stream) *stream << "****** New Track : size = " << Count() << " ******\n";
    while (cursor.type != kTypeTrackEnd) {
        // An alias of the cursor, so the next read replaces what it shows.
        const cEvent &ev = cursor;
        switch (ev.type) {
        case kTypeNote:
            SummariseNote(ev);
            if (noteTimes) noteTimes->push_back(ev.fileTime);
            // Counts runs of notes with the same start; notes that merely overlap do not count.
            // Starts 0, 0, 0, 480 give runs of 3 and 1, so the maximum is 3.
            if (simultaneous && ev.start == chordStart) {
                ++simultaneous;
            } else {
                maxSimultaneous = std::max(maxSimultaneous, simultaneous);
                simultaneous = 1;
                chordStart = ev.start;
            }
            break;
        case kTypeTempo:
            if (tempoTimes) tempoTimes->push_back(ev.fileTime);
            break;
        case kTypeInstrument:
            // Not a range: both hold the latest programme.
            lowest.programme = highest.programme = ev.programme;
            break;
        case kTypeTimeSig:
            // The highest record ends with the last signature, while the summary keeps the first.
            highest.timeNumerator = ev.timeNumerator;
            highest.timeDenominator = ev.timeDenominator;
            if (summary.timeNumerator == cEvent::kTimeUnset) {
                summary.timeNumerator = ev.timeNumerator;
                summary.timeDenominator = ev.timeDenominator;
            }
            if (lowest.timeNumerator == cEvent::kTimeUnset) {
                lowest.timeNumerator = ev.timeNumerator;
                lowest.timeDenominator = ev.timeDenominator;
            }
            // Changes the file object on a silent pass too.
            if (file) file->SetTimeSignature(ev.timeNumerator, ev.timeDenominator);
            break;
        case kTypeKeySig:
            highest.key = ev.key;
            highest.tonic = ev.tonic;
            // A flag is needed because key 0, without sharps or flats, is a valid key and cannot
            // mean unset.
            if (!lowestKeySet) summary.key = ev.key;
            if (!lowestKeySet) {
                lowest.key = ev.key;
                lowest.tonic = ev.tonic;
                lowestKeySet = true;
            }
            break;
        default:
            break;
        }
        if (stream && ev.type != kTypeNone) PrintEvent(ev, ticksPerQuarter, stream);
        // Pending events of the import are not part of the track's bytes.
        if (ReadNextEvent(nullptr) < 0) break;
    }
    // The last run has no later note to close it, so it is compared here.
    maxSimultaneous = std::max(maxSimultaneous, simultaneous);
    summary.mostSimultaneous = maxSimultaneous;
    summary.bytesSkipped = bytesSkipped;
    summary.bytesNotRead = bytesNotRead;
    if (stream) PrintDump(*stream, maxSimultaneous);
    // Must come before the cursor is cleared, as it uses the signature reached at the end.
    ticksPerMeasure = measureOf(cursor);
    cursor.Clear();
    readPos = GetDataStart();
    return 0;
}

// Relies on the starting values Dump sets before its loop.
void cMidiTrackBase::SummariseNote(const cEvent &ev) {
    lowest.channel = std::min(lowest.channel, ev.channel);
    highest.channel = std::max(highest.channel, ev.channel);
    lowest.duration = std::min(lowest.duration, ev.duration);
    highest.duration = std::max(highest.duration, ev.duration);
    lowest.fileDuration = std::min(lowest.fileDuration, ev.fileDuration);
    highest.fileDuration = std::max(highest.fileDuration, ev.fileDuration);
    lowest.nextOnset = std::min(lowest.nextOnset, ev.nextOnset);
    // An onset distance of 0 is left out here, though lowest.nextOnset accepts it: 0, 240, 120
    // give a closest onset of 120 and a lowest of 0.
    if (ev.nextOnset && (!summary.closestOnset || ev.nextOnset < summary.closestOnset))
        summary.closestOnset = ev.nextOnset;
    highest.nextOnset = std::max(highest.nextOnset, ev.nextOnset);
    // One bit for each channel: channels 0 and 9 give 0x201.
    lowest.channelMask |= 1u << (ev.channel & 15);
    highest.channelMask |= 1u << (ev.channel & 15);
    if (lowest.pitch == kNoPitch || ev.pitch < lowest.pitch) lowest.pitch = ev.pitch;
    if (highest.pitch == kNoPitch || ev.pitch > highest.pitch) highest.pitch = ev.pitch;
    // The reference writes back into the summary; kNoPitch marks a channel without a note so far.
    if (int16_t &low = summary.channelLowest[ev.channel & 15]; low == kNoPitch || ev.pitch < low) low = ev.pitch;
    if (int16_t &high = summary.channelHighest[ev.channel & 15]; high == kNoPitch || ev.pitch > high)
        high = ev.pitch;
}

void cMidiTrackBase::PrintDump(std::ostream &os, uint32_t maxSimultaneous) {
    {
        // The block restores the number base before PrintEvent, which sets none itself and would
        // otherwise print its times in hexadecimal.
        cStreamFormat keep(os);
        os << "\nTrack Summary\n"
           << "Channels 0x" << std::hex << std::uppercase << highest.channelMask << "\n";
    }
    os << "Lowest/shortest Note: ";
    PrintEvent(lowest, ticksPerQuarter, &os);
    os << "Highest/longest Note: ";
    PrintEvent(highest, ticksPerQuarter, &os);
    os << maxSimultaneous << " simultaneous notes.\n";
    cStreamFormat keep(os);
    os << std::hex << std::nouppercase << std::setfill('0');
    // Ten bytes a row behind a decimal offset. 23 bytes give rows 00000, 00010 and 00020, the last
    // with three bytes.
    for (uint32_t line = 0; line < Count(); line += 10) {
        os << std::dec << std::setw(5) << line << ":" << std::hex;
        for (uint32_t i = line; i < std::min(line + 10, Count()); ++i) os << " " << std::setw(2) << unsigned(buffer[i]);
        os << "\n";
    }
    os << "\n\n";
}
