/*
 * Does the tick arithmetic that tracks share: note values to and from ticks, snapping and
 * rescaling of events, measure lengths and the end times of sounding notes. Conversions from ticks
 * read the global gTicksPerQuarter, which the track constructor and SetTicksPerQuarter overwrite,
 * so the resolution set last holds for the events of all tracks. Rescaling therefore has to run
 * while the global still holds the resolution the events are in.
 */
#include "midi/music_track.h"

#include <algorithm>

#include "foundation/char_string.h"
#include "midi/gm_names.h"

uint32_t gTicksPerQuarter = 480;

namespace {

// Shifts that stay defined for any count: beyond the width everything is
// shifted out.
uint64_t ShiftBy(uint64_t v, int32_t n) {
    // A 32-bit value shifted by at most 31 still fits the signed 64-bit product in ToTicks.
    if (n >= 0) return n >= 32 ? 0 : v << n;
    return n <= -64 ? 0 : v >> -n;
}

uint32_t ClampTicks(uint64_t v) { return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(v); }

}  // namespace

uint32_t ScaleTicksPerQuarter(int32_t n) { return ClampTicks(ShiftBy(gTicksPerQuarter & 0xFFFF, n)); }

// ---- Note values --------------------------------------------------------

uint32_t cMusicTrack::cNoteTime::ToTicks(uint32_t tpq) const {
    // Multiplies before dividing so that thirds stay exact: at 480, 2/3 of a quarter is 960 / 3 =
    // 320. The signed type lets a negative numerator end as 0 and not as a huge tick count.
    int64_t ticks = int64_t(ShiftBy(tpq, exponent)) * numerator;
    if (denominator != 0) ticks /= denominator;
    return ticks < 0 ? 0 : ClampTicks(uint64_t(ticks));
}

uint32_t cMusicTrack::cNoteTime::FromTicks(uint32_t t) {
    uint32_t tpq = gTicksPerQuarter & 0xFFFF;
    uint32_t unit = tpq;
    exponent = 0;
    // Stops at an odd unit, so shifting tpq by the exponent gives the unit back exactly: 480
    // yields 30 with exponent -4.
    for (int i = 0; i < 4 && unit != 0 && unit % 2 == 0; ++i) {
        unit /= 2;
        --exponent;
    }
    if (unit == 0) unit = 1;  // no resolution: nothing to round to
    // A very short value becomes one unit, never 0 ticks.
    if (t < unit) t = unit;
    uint32_t n = t / unit;
    // Exactly half a unit rounds down.
    if (2ull * (t % unit) > unit) ++n;
    // Moves factors of two into the exponent: 240 ticks are 8 units of 30, which become numerator
    // 1 with exponent -1.
    while (n != 0 && n % 2 == 0) {
        n /= 2;
        ++exponent;
    }
    numerator = int32_t(n);
    denominator = 1;
    return ToTicks(tpq);
}

uint32_t cMusicTrack::cNoteTime::Normalise() {
    if (numerator > 1) {
        // A numerator of 3 goes up to 4 here, and the loop turns that into 1 with the exponent
        // raised by 2.
        uint32_t n = 2 * HighestBit(uint32_t(numerator));
        while (n % 2 == 0) {
            n /= 2;
            ++exponent;
        }
        numerator = int32_t(n);
    }
    return ToTicks(gTicksPerQuarter & 0xFFFF);
}

// ---- Events -------------------------------------------------------------

const char *cMusicTrack::TypeName(uint32_t type) {
    // The order must follow the event type enum, since the type is the index.
    static const char *const kNames[kTypeCount] = {
        "None", "Note", "Rest", "Beam", "Chord", "Measure", "Staff", "PartId", "Title",
        "Text", "Instr.", "Tempo", "TimeSig", "KeySig", "Data", "OwnEnd", "PartEnd", "TrackEnd"};
    return type < kTypeCount ? kNames[type] : "?";
}

void cMusicTrack::cEvent::ClearNote() {
    type = kTypeTrackEnd;
    pitch = kNoPitch;
    duration = 0;
    fileDuration = 0;
    nextOnset = 0;
}

// The track pointer, data pointer, position and note-value fields keep their contents.
void cMusicTrack::cEvent::Clear() {
    ClearNote();
    start = 0;
    fileTime = 0;
    key = 0;
    tonic = 0;
    channel = 0;
    channelMask = 0;
    programme = 0;
    data1 = 0;
    dataLength = 0;
    timeNumerator = 4;
    timeDenominator = 2;
    tempo = kDefaultTempo;
}

void cMusicTrack::cEvent::Quantise() {
    uint32_t oldStart = start;
    // A start of 0 is left out because FromTicks would lift it to one unit.
    if (start != 0) start = FromTicks(start);
    if (duration != 0) {
        // Snaps the end, not the length, so that adjoining notes still meet. At 480, start 100 and
        // duration 100 become start 90 and end 210, so duration 120; if both ends snap to one
        // point the duration is 0.
        uint32_t end = FromTicks(oldStart + duration);
        duration = end > start ? end - start : 0;
    }
}

void cMusicTrack::cEvent::Rescale(uint32_t tpq, std::ostream *stream) {
    if (start != 0) {
        // The event's own note-value fields carry the value between the two calls: 240 ticks at
        // 480 are half a quarter, hence 48 at 96.
        FromTicks(start);
        start = ToTicks(tpq);
    }
    if (duration != 0) {
        FromTicks(duration);
        duration = ToTicks(tpq);
    }
    if (stream && track) track->PrintEvent(*this, tpq, stream);
}

int32_t cMusicTrack::cEvent::GetBpm() const { return tempo > 0 ? 60000000 / tempo : 0; }

// ---- The track ----------------------------------------------------------

cMusicTrack::cMusicTrack(uint16_t tpq, uint32_t bufferSize, cMusicFile *owner)
    : cArrayBuf(bufferSize), file(owner), ticksPerQuarter(tpq) {
    lowest.Clear();
    highest.Clear();
    gTicksPerQuarter = tpq;
    ticksPerMeasure = TicksPerMeasure(tpq, timeNumerator, uint32_t(timeDenominator));
}

cMusicTrack::~cMusicTrack() = default;  // the pending list deletes its events

uint16_t cMusicTrack::SetTicksPerQuarter(uint16_t tpq) {
    uint16_t previous = ticksPerQuarter;
    ticksPerQuarter = tpq;
    gTicksPerQuarter = tpq;
    ticksPerMeasure = TicksPerMeasure(tpq, timeNumerator, uint32_t(timeDenominator));
    return previous;
}

int32_t cMusicTrack::SetTranspose(int32_t semitones) {
    int32_t previous = transpose;
    transpose = semitones;
    return previous;
}

uint16_t cMusicTrack::SetQuantum(uint16_t ticks) {
    uint16_t previous = quantum;
    quantum = ticks;
    return previous;
}

int32_t cMusicTrack::SoundingKey(int32_t pitch) const {
    // Semitone 0 without transposition is key 60. The sum is cut to 16 bits before it is clamped.
    const int32_t key = int16_t(PitchToSemitone(pitch) + 60 + transpose);
    return channel == kGmPercussionChannel ? std::clamp(key, kGmPercussionLowKey, kGmPercussionHighKey)
                                           : std::clamp(key, 0, 127);
}

void cMusicTrack::Reset() {
    Clear();
    playState = 0;
}

// Unlike Reset, this leaves the play state alone; the key signature, quantum and resolution are
// not set here either.
void cMusicTrack::ResetState() {
    channel = 0;
    patch = 255;
    programChannel = 0;
    transpose = 0;
    Clear();
    timeNumerator = 4;
    timeDenominator = 2;
}

uint8_t cMusicTrack::SetPatch(uint8_t newPatch) {
    uint8_t previous = patch;
    patch = newPatch;
    return previous;
}

// Answers the new patch, where SetPatch answers the previous one; the time is not used here.
uint8_t cMusicTrack::PutProgramChange(uint8_t newPatch, uint32_t) {
    patch = newPatch;
    return newPatch;
}

uint8_t cMusicTrack::SetChannel(uint8_t newChannel) {
    uint8_t previous = channel;
    channel = newChannel;
    return previous;
}

void cMusicTrack::PutTimeSignature(int32_t numerator, int32_t denominator, int32_t, int32_t) {
    timeNumerator = numerator;
    timeDenominator = denominator;
}

int32_t cMusicTrack::PutKeySignature(int32_t sharpsOrFlats, int32_t) {
    // A key out of range is ignored, and the caller gets the one stored before.
    if (sharpsOrFlats >= -7 && sharpsOrFlats <= 7) keySignature = int8_t(sharpsOrFlats);
    return keySignature;
}

cMusicTrack::cEvent *cMusicTrack::AddEvent(cEvent *event) {
    if (!event) return nullptr;
    // The list owns the event from here on; the returned pointer is only borrowed.
    pending.InsertSorted(event, false);
    return event;
}

uint32_t cMusicTrack::TicksPerMeasure(uint32_t tpq, int32_t numerator, uint32_t exponent) {
    uint64_t whole = 4ull * (tpq & 0xFFFF);
    if (numerator == cEvent::kTimeUnset) return whole ? uint32_t(whole) : 1;
    // At 480 a whole is 1920 ticks, so 6/8 (exponent 3) gives 240 x 6 = 1440. A negative
    // denominator cast by the callers arrives as a huge exponent and gives 0, which ends as 1
    // below.
    uint64_t beat = exponent >= 32 ? 0 : whole >> exponent;
    uint64_t m = beat * uint64_t(numerator > 0 ? numerator : 0);
    if (m == 0) return 1;
    return ClampTicks(m);
}

// ---- Sounding notes -----------------------------------------------------

uint32_t cPlayDuration::Add(uint32_t start, uint32_t duration) {
    // Inserted before the sweep, so a note of duration 0 is dropped at once. After a note from 0
    // to 480, adding one at 480 for 240 leaves only 720.
    ends.insert(start + duration);
    while (!ends.empty() && *ends.begin() <= start) ends.erase(ends.begin());
    return start;
}

// The set is sorted, so its first element is the earliest end and its last the latest.
uint32_t cPlayDuration::Earliest() const { return ends.empty() ? kNone : *ends.begin(); }

uint32_t cPlayDuration::Latest() const { return ends.empty() ? kNone : *ends.rbegin(); }

int32_t cPlayDuration::Clear() {
    ends.clear();
    return 0;
}
