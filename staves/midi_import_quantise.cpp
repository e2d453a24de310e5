// The MIDI import's notes as read become each staff's chords: twins and
// repeated keys made one, onsets and ends snapped to the grid or to the
// thirds of a triplet span, notes that sound on tied into the next chord;
// and each tempo change goes where a mark can stand.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "document/music_state.h"
#include "midi/gm_names.h"
#include "midi/pitch.h"
#include "staves/midi_import_internal.h"
#include "staves/score_object.h"

namespace midi_import {

namespace {

// Seconds a tempo change may move the notes after it by unheard.
constexpr double kUnheardTempoShift = 0.002;

using sTimedNote = ScoreObject::sLoadMidiStaff::sNote;

// Notes of one key that start on one grid step cannot both sound there.
// Of two heard closer than half a step the later sounds as one with the
// earlier, held to the later end of the two; one heard farther off goes to
// the next step when no note of its key stands there and it stays within a
// step of its time, and is otherwise joined too.  No note is ever put past
// the key's next one: a tremolo faster than the grid keeps its length, one
// note a step.  Answers the notes joined.
uint32_t SpreadRepeatedKeys(std::vector<sTimedNote> &notes, uint32_t grid) {
    std::stable_sort(notes.begin(), notes.end(), [](const sTimedNote &a, const sTimedNote &b) { return a.start < b.start; });
    std::map<int16_t, std::vector<size_t>> byKey;
    for (size_t i = 0; i < notes.size(); ++i) byKey[notes[i].pitch].push_back(i);
    std::vector<bool> joined(notes.size(), false);
    uint32_t count = 0;
    for (auto &[key, list] : byKey) {
        size_t kept = list[0];
        for (size_t j = 1; j < list.size(); ++j) {
            sTimedNote &n = notes[list[j]];
            sTimedNote &k = notes[kept];
            if (n.start > k.start) {
                kept = list[j];
                continue;
            }
            const uint64_t step = uint64_t(k.start) + grid;
            uint64_t nextOfKey = UINT64_MAX;
            for (size_t m = j + 1; m < list.size() && nextOfKey == UINT64_MAX; ++m)
                if (notes[list[m]].start > k.start) nextOfKey = notes[list[m]].start;
            const uint64_t off = step > n.heard ? step - n.heard : n.heard - step;
            if (uint64_t(n.heard) >= uint64_t(k.heard) + grid / 2 && step < nextOfKey && off < grid) {
                n.start = uint32_t(step);
                n.end = std::max<uint32_t>(n.end, n.start + grid);
                kept = list[j];
                continue;
            }
            k.end = std::max(k.end, n.end);
            joined[list[j]] = true;
            ++count;
        }
    }
    if (count) {
        size_t out = 0;
        for (size_t i = 0; i < notes.size(); ++i)
            if (!joined[i]) notes[out++] = notes[i];
        notes.resize(out);
    }
    return count;
}

// Notes of one channel and key read at one tick are one note, the longest:
// a file may strike a key twice at once, or end a twin at once.  Answers
// the twins joined.
uint32_t JoinTwins(std::vector<sTimedNote> &read) {
    std::stable_sort(read.begin(), read.end(), [](const sTimedNote &a, const sTimedNote &b) {
        return std::tie(a.start, a.channel, a.pitch) < std::tie(b.start, b.channel, b.pitch);
    });
    size_t out = 0;
    for (size_t i = 0; i < read.size(); ++i) {
        if (out && read[out - 1].start == read[i].start && read[out - 1].channel == read[i].channel &&
            read[out - 1].pitch == read[i].pitch) {
            read[out - 1].end = std::max(read[out - 1].end, read[i].end);
            continue;
        }
        read[out++] = read[i];
    }
    const uint32_t twins = uint32_t(read.size() - out);
    read.resize(out);
    return twins;
}

// How far a note may be written shorter or longer than it sounds: a step
// of the grid, or a tenth of a longer note.
uint32_t Leeway(const sTimedNote &note, uint32_t grid) { return std::max(grid, (note.end - note.start) / 10); }

// Whether a note of the pitch's step (the key again, or another spelled
// on its line or space) starts at the time (from the note `i` on): a note
// tied on would stand beside it at one height.
bool StrikesAt(const std::vector<sTimedNote> &notes, size_t i, uint64_t time, int16_t pitch) {
    const int32_t step = sPitch(pitch).RoundToStep();
    for (; i < notes.size() && notes[i].start == time; ++i)
        if (sPitch(notes[i].pitch).RoundToStep() == step) return true;
    return false;
}

// Where a chord of the notes from `t` ends: at the staff's next onset, or
// where its longest note ends, but not later than its leeway after any of
// its notes ends (its longer notes sound on, tied, in the next chord).
uint64_t ChordEnd(const std::vector<sTimedNote> &members, uint32_t t, uint64_t nextOnset, uint32_t grid) {
    uint64_t end = t;
    for (const sTimedNote &m : members) end = std::max<uint64_t>(end, m.end);
    end = std::min(end, nextOnset);
    uint64_t cut = end;
    for (const sTimedNote &m : members)
        if (m.end < end && end - m.end > Leeway(m, grid)) cut = std::min<uint64_t>(cut, m.end);
    return cut;
}

// The chords of one staff from its notes.  A chord holds the notes that
// start at its time and those that sound on into it (ChordEnd).  A note
// sounds on past its chord's end, tied, when it would otherwise be cut by
// more than its leeway, but not a drum (which sounds out whatever its
// length) nor a note whose step strikes again there.  Answers the notes
// joined to others of their key.
uint32_t ChordsOfStaff(std::vector<sTimedNote> &notes, ScoreObject::sLoadMidiStaff &st, uint32_t grid) {
    const uint32_t joined = SpreadRepeatedKeys(notes, grid);
    // The notes mostly come in this order already (by start, of one
    // channel by pitch): a sort is needed only where they do not.
    const auto byStartAndPitch = [](const sTimedNote &a, const sTimedNote &b) {
        return a.start != b.start ? a.start < b.start : a.pitch < b.pitch;
    };
    if (!std::is_sorted(notes.begin(), notes.end(), byStartAndPitch))
        std::sort(notes.begin(), notes.end(), byStartAndPitch);
    std::vector<sTimedNote> members, on;
    uint32_t t = 0;
    for (size_t i = 0; i < notes.size() || !on.empty();) {
        if (on.empty()) t = notes[i].start;
        members.swap(on);
        on.clear();
        ScoreObject::sMidiChord chord;
        chord.tiedIn = !members.empty();
        for (; i < notes.size() && notes[i].start == t; ++i) members.push_back(notes[i]);
        const uint64_t end = ChordEnd(members, t, i < notes.size() ? notes[i].start : UINT64_MAX, grid);
        // By pitch, of one pitch the longest.
        std::sort(members.begin(), members.end(), [](const sTimedNote &a, const sTimedNote &b) {
            return a.pitch != b.pitch ? a.pitch < b.pitch : a.end > b.end;
        });
        chord.start = t;
        chord.duration = uint32_t(end - t);
        chord.channel = members[0].channel;
        chord.firstPitch = uint32_t(st.pitches.size());
        for (const sTimedNote &m : members) {
            if (chord.pitchCount && st.pitches.back() == m.pitch) continue;
            const bool held = m.end > end && m.end - end > Leeway(m, grid) && m.channel != kGmPercussionChannel;
            const bool struck = held && StrikesAt(notes, i, end, m.pitch);
            st.shortened += struck;
            const bool soundsOn = held && !struck;
            st.pitches.push_back(m.pitch);
            st.soundsOn.push_back(soundsOn);
            ++chord.pitchCount;
            if (soundsOn) on.push_back(m);
        }
        chord.tiedOut = !on.empty();
        st.chords.push_back(chord);
        t = uint32_t(end);
    }
    return joined;
}

}  // namespace

// The notes of the staff's percussion chords that the drum keys make one
// with another note of their chord: on the percussion channel a key past
// the drum keys plays the nearest of them.
uint32_t DrumNotesJoined(const ScoreObject::sLoadMidiStaff &st) {
    uint32_t joined = 0;
    std::vector<int32_t> keys;
    for (const ScoreObject::sMidiChord &chord : st.chords) {
        if (chord.channel != kGmPercussionChannel || chord.pitchCount < 2) continue;
        keys.clear();
        for (uint16_t i = 0; i < chord.pitchCount; ++i)
            keys.push_back(std::clamp(PitchToSemitone(st.pitches[chord.firstPitch + i]) + 60, kGmPercussionLowKey,
                                      kGmPercussionHighKey));
        std::sort(keys.begin(), keys.end());
        joined += uint32_t(keys.end() - std::unique(keys.begin(), keys.end()));
    }
    return joined;
}

namespace {

// ---- Triplets ----

using sTripletSpan = ScoreObject::sLoadMidiStaff::sTripletSpan;

// The span that holds the time, of spans in time order; none when none does.
const sTripletSpan *SpanHolding(uint32_t t, const std::vector<sTripletSpan> &spans) {
    auto after = std::upper_bound(spans.begin(), spans.end(), t,
                                  [](uint32_t time, const sTripletSpan &s) { return time < s.start; });
    return after != spans.begin() && t < (after - 1)->End() ? &*(after - 1) : nullptr;
}

// A time on the thirds of `span` when it holds the time, else on the grid;
// `step` becomes the step of the time rounded to.  A time rounded to its
// span's end stands past the triplet, on the grid: a note starting there
// is not a member and must not take a third's length (a length no value
// outside a tuplet spells, which would move every later note).
uint32_t Snap(uint32_t t, const sTripletSpan *span, uint32_t grid, uint32_t &step) {
    step = grid;
    if (!span) return OnGrid(t, grid);
    const uint32_t third = span->length / 3;
    const uint32_t snapped = span->start + (t - span->start + third / 2) / third * third;
    if (snapped < span->End()) step = third;
    return snapped;
}

// A note as the spans write it: its onset and end on the thirds of the
// spans that hold them (`from`, `to`; none for the grid), a step at least.
sTimedNote Placed(const sTimedNote &n, const sTripletSpan *from, const sTripletSpan *to, uint32_t grid) {
    uint32_t step = grid, unused = grid;
    const uint32_t start = Snap(n.start, from, grid, step);
    uint32_t end = Snap(n.end, to, grid, unused);
    if (end <= start) end = start + step;
    return {start, end, n.pitch, n.channel, n.start};
}

// Whether the note as written lasts what it was played within its leeway:
// a third far longer than a note played short in it (staccato) is not.
// The played note's length counts from where it was struck, not from the
// onset it shares with the notes played with it (PlayedTogether).
bool KeepsLength(const sTimedNote &played, const sTimedNote &written, uint32_t grid) {
    sTimedNote heard = played;
    heard.start = played.heard;
    const uint32_t was = heard.end - heard.start, is = written.end - written.start;
    return (is > was ? is - was : was - is) <= Leeway(heard, grid);
}

// The spans triplets fill: a half (triplet quarters), a quarter (triplet
// eighths) and an eighth (triplet sixteenths), each a third of it a member.
constexpr uint32_t kTripletSpans[] = {2 * kTicks, kTicks, kTicks / 2};

// How far from a third of its span, or from a step of the grid, an onset may
// stand and still count as on it: close enough that an onset on the
// regular grid never counts as on a third (the nearest are ten ticks apart
// at sixty-fourths).
uint32_t Tolerance(uint32_t grid) { return std::min<uint32_t>(grid / 4, kTicks / 40); }

uint32_t Distance(uint32_t offset, uint32_t step) {
    const uint32_t r = offset % step;
    return std::min(r, step - r);
}

// The quarter of a measure that holds a time, the measures being the
// file's meters as the walk bars them, and where that measure ends.  Times
// are asked in order.
struct sBeatFinder {
    const std::vector<ScoreObject::sMidiSigns::sAt> &meters;
    size_t meter = 0;

    uint32_t BeatAt(uint32_t t, uint64_t &measureEnd) {
        while (meter + 1 < meters.size() && meters[meter + 1].time <= t) ++meter;
        const uint32_t from = meters[meter].time;
        const uint32_t length = std::max<uint32_t>(MeasureLengthOf(uint16_t(meters[meter].value)), 1);
        const uint32_t start = from + (t - from) / length * length;
        measureEnd = uint64_t(start) + length;
        if (meter + 1 < meters.size()) measureEnd = std::min<uint64_t>(measureEnd, meters[meter + 1].time);
        return start + (t - start) / kTicks * kTicks;
    }
};

// Whether a note lasts about a whole number of thirds: held as a member
// of its span would write it.  A note of half a third (a triplet eighth
// held in the span of triplet quarters) does not: its end would be moved
// by as much as it lasts.
bool LastsThirds(const sTimedNote &note, uint32_t third) {
    const uint32_t length = note.end - note.heard;
    return length > third / 2 && Distance(length, third) <= third / 4;
}

// Whether the onsets from `i` on that fall in the span all stand on its
// thirds, at least one off the grid; when `held`, every note lasts more
// than half a third; when `kept`, every note written there keeps its
// length within its leeway, ends inside the span and reaches the next
// one's onset (a tuplet holds no rest among its notes, nor a note past its
// end).  `end` becomes the first onset past it where the span holds.
bool OnThirds(const std::vector<sTimedNote> &notes, size_t i, const sTripletSpan &span, uint32_t grid, bool held,
              bool kept, size_t &end) {
    const uint32_t third = span.length / 3, near = Tolerance(grid);
    // The onsets alone refuse most spans (every span of every beat is
    // tried, four ways): they are asked first, before any note is placed.
    bool offGrid = false;
    for (end = i; end < notes.size() && notes[end].start < span.End(); ++end) {
        const uint32_t at = notes[end].start - span.start;
        if (Distance(at, third) > near) return false;
        offGrid = offGrid || Distance(at, grid) > near;
    }
    if (!offGrid) return false;
    uint32_t reached = 0;
    for (size_t k = i; k < end; ++k) {
        const sTimedNote &n = notes[k];
        if (held && !LastsThirds(n, third)) return false;
        if (!kept) continue;
        const sTimedNote written = Placed(n, &span, n.end < span.End() ? &span : nullptr, grid);
        const bool fits = (k == i || written.start <= reached) && written.end <= span.End() &&
                          KeepsLength(n, written, grid);
        reached = std::max(reached, written.end);
        if (!fits) return false;
    }
    return true;
}

// The order the spans are tried in (OnThirds' `held` and `kept`): notes
// held as thirds, first where they keep their lengths, then onsets alone,
// first where the notes keep their lengths.
constexpr std::pair<bool, bool> kTripletChoices[] = {{true, true}, {true, false}, {false, true}, {false, false}};

// The spans that hold triplets, from the onsets alone: every onset of the
// span stands on a third of it and at least one off the grid.  A span
// starts on the grid at a beat of its measure (a half from any beat, an
// eighth also half a beat in) and ends inside the measure; the longest
// span whose notes are held as its thirds are is taken, else the longest
// whose onsets fit (short notes on the thirds of a half may be triplet
// eighths with rests); of each kind first one whose notes keep their
// lengths as written.  So notes played far shorter than a third
// (staccato) take the thirds of a shorter span where that holds them
// without a rest among them; where none does, their tuplet's values
// lengthen them and the message counts them.  Only at a resolution of
// eighths or finer.
std::vector<sTripletSpan> TripletSpans(const std::vector<sTimedNote> &notes,
                                       const std::vector<ScoreObject::sMidiSigns::sAt> &meters, uint32_t grid) {
    std::vector<sTripletSpan> spans;
    if (grid > kTicks / 2) return spans;
    sBeatFinder finder{meters};
    for (size_t i = 0; i < notes.size();) {
        uint64_t measureEnd = 0;
        const uint32_t beat = finder.BeatAt(notes[i].start, measureEnd);
        size_t next = i;
        bool found = false;
        for (const auto &[held, kept] : kTripletChoices)
            for (const uint32_t length : kTripletSpans) {
                for (uint32_t from = beat; !found && from < uint64_t(beat) + kTicks; from += length) {
                    const sTripletSpan span{from, length};
                    if (from % grid != 0 || span.End() > measureEnd || notes[i].start < from) continue;
                    if (!spans.empty() && from < spans.back().End()) continue;
                    size_t end = i;
                    if (notes[i].start < span.End() && OnThirds(notes, i, span, grid, held, kept, end)) {
                        spans.push_back(span);
                        next = end;
                        found = true;
                    }
                }
                if (found) break;
            }
        if (!found)
            while (next < notes.size() && notes[next].start < uint64_t(beat) + kTicks) ++next;
        i = std::max(next, i + 1);
    }
    return spans;
}

// Whether the chords of a triplet span can be written as one tuplet: single
// notes on its thirds, none reaching in from before it or out past its
// end, a rest at most before the first of them and after the last.  `c` is
// the first chord not before the previous span.
bool TripletHolds(const ScoreObject::sLoadMidiStaff &st, size_t &c, const sTripletSpan &span) {
    const std::vector<ScoreObject::sMidiChord> &chords = st.chords;
    const uint32_t third = span.length / 3;
    for (; c < chords.size() && chords[c].start < span.start; ++c)
        if (uint64_t(chords[c].start) + chords[c].duration > span.start) return false;
    bool any = false;
    for (size_t i = c; i < chords.size() && chords[i].start < span.End(); ++i) {
        const ScoreObject::sMidiChord &chord = chords[i];
        if (chord.pitchCount != 1 || chord.tiedIn || chord.tiedOut || (chord.start - span.start) % third != 0 ||
            chord.duration % third != 0 ||
            uint64_t(chord.start) + chord.duration > span.End())
            return false;
        // Notes without a rest between them: tuplets with rests among the
        // notes put the export of the other staffs out of step (seen in
        // real files).
        if (any && chord.start != chords[i - 1].start + chords[i - 1].duration) return false;
        any = true;
    }
    return any;
}

}  // namespace

// ---- Tempo changes ----

// Whether the walk parts the staff at a tempo change at the time: only at
// its own steps, the thirds of a triplet span that holds the time, else
// the grid.
bool PartsAt(const ScoreObject::sLoadMidiStaff &st, uint32_t t, uint32_t grid) {
    const sTripletSpan *span = SpanHolding(t, st.triplets);
    return span ? (t - span->start) % (span->length / 3) == 0 : t % grid == 0;
}

namespace {

// The staff a mark at the time stands on: the first staff at any of its
// steps, else the first other parted there while its music lasts (over
// its triplet's note); -1 when none is.
int32_t MarkStaffAt(const std::vector<const ScoreObject::sLoadMidiStaff *> &staffs, uint32_t t, uint32_t grid) {
    for (size_t s = 0; s < staffs.size(); ++s) {
        const ScoreObject::sLoadMidiStaff &st = *staffs[s];
        const bool sounding = !st.chords.empty() && t < uint64_t(st.chords.back().start) + st.chords.back().duration;
        if ((s == 0 || sounding) && PartsAt(st, t, grid)) return int32_t(s);
    }
    return -1;
}

// The times round `t` that hold a start or an end of a chord of any staff,
// or a quarter's start: the latest at or before it and the earliest after.
void TimesRound(const std::vector<const ScoreObject::sLoadMidiStaff *> &staffs, uint32_t t, uint32_t &before,
                uint64_t &after) {
    before = t - t % kTicks;
    after = uint64_t(before) + kTicks;
    for (const ScoreObject::sLoadMidiStaff *st : staffs) {
        auto next = std::upper_bound(st->chords.begin(), st->chords.end(), t,
                                     [](uint32_t time, const ScoreObject::sMidiChord &c) { return time < c.start; });
        if (next != st->chords.end()) after = std::min<uint64_t>(after, next->start);
        if (next == st->chords.begin()) continue;
        const uint64_t end = uint64_t((next - 1)->start) + (next - 1)->duration;
        before = std::max(before, end <= t ? uint32_t(end) : (next - 1)->start);
        if (end > t) after = std::min(after, end);
    }
}

}  // namespace

// Each tempo change at its time where a mark can stand there (MarkStaffAt).
// A change between such times (a triplet's time in a beat of eighths)
// could stand at its time only over a note tied into a tuplet; instead the
// stretch from the chord edge or quarter before it to the one after it
// plays at the tempo that makes it last its seconds in the file, and the
// file's tempo takes over at its end.  So every chord still starts and ends
// at its second, but for the rounding of the tempo to a whole number: at
// most 30 / tempo^2 seconds over a quarter, which the next such stretch
// makes good.  `tempi` come in the order of their times as read.
void PlaceTempi(std::vector<ScoreObject::sMidiSigns::sAt> &tempi,
                const std::vector<const ScoreObject::sLoadMidiStaff *> &staffs, uint32_t grid) {
    const std::vector<ScoreObject::sMidiSigns::sAt> file = std::move(tempi);
    tempi.clear();
    double behind = 0;  // seconds the score runs behind the file after the last stretch
    for (size_t i = 0; i < file.size();) {
        const uint32_t heard = file[i].heard;
        if (const int32_t staff = MarkStaffAt(staffs, heard, grid); staff >= 0) {
            tempi.push_back({heard, file[i].value, heard, staff});
            ++i;
            continue;
        }
        // A change a few ticks off a step (a late tempo event of a file
        // played in) that moves what follows by less than is heard stays
        // one mark on the step.
        if (const uint32_t step = OnGrid(heard, grid); i > 0 && (tempi.empty() || step >= tempi.back().time)) {
            const double shift =
                (double(step) - heard) * 60 / kTicks * (1.0 / file[i - 1].value - 1.0 / file[i].value);
            const int32_t staff = MarkStaffAt(staffs, step, grid);
            if (std::abs(shift) < kUnheardTempoShift && staff >= 0) {
                tempi.push_back({step, file[i].value, heard, staff});
                behind += shift;
                ++i;
                continue;
            }
        }
        uint32_t from = 0;
        uint64_t to = 0;
        TimesRound(staffs, heard, from, to);
        if (!tempi.empty()) from = std::max(from, tempi.back().time);
        // A later change a mark can stand at ends the stretch.
        size_t next = i + 1;
        for (; next < file.size() && file[next].heard < to; ++next)
            if (MarkStaffAt(staffs, file[next].heard, grid) >= 0) {
                to = file[next].heard;
                break;
            }
        const int32_t fromStaff = MarkStaffAt(staffs, from, grid);
        const int32_t toStaff = to > kLastImportTime ? -1 : MarkStaffAt(staffs, uint32_t(to), grid);
        if (fromStaff < 0 || toStaff < 0 || from > heard) {
            // No stretch round it: the grid's time, on the first staff.
            tempi.push_back({OnGrid(heard, grid), file[i].value, heard, 0});
            ++i;
            continue;
        }
        // The file's seconds over the stretch, from the change in force at
        // its start; the tempo in force at its end.
        size_t k = i;
        while (k > 0 && file[k].heard > from) --k;
        double seconds = 0;
        for (uint32_t at = from; at < to; ++k) {
            const uint32_t end = k + 1 < file.size() && file[k + 1].heard < to ? file[k + 1].heard : uint32_t(to);
            seconds += double(end - at) * 60 / (double(kTicks) * file[k].value);
            at = end;
        }
        const int32_t last = file[k - 1].value;
        const double quarters = double(to - from) / kTicks, wanted = seconds - behind;
        const int32_t blended =
            wanted > 0 ? int32_t(std::lround(std::clamp(quarters * 60 / wanted, 1.0, 65535.0))) : 0xFFFF;
        behind += quarters * 60 / blended - seconds;
        tempi.push_back({from, blended, from, fromStaff});
        tempi.push_back({uint32_t(to), last, uint32_t(to), toStaff});
        i = next;
    }
}

namespace {

// The staff's notes as read become its chords on the triplet spans given:
// the onsets and ends in a span on its thirds, all others on the grid.  A
// span whose chords cannot make one tuplet is written on the grid; the
// spans kept are the staff's.  Answers the notes joined to others of their
// key.
uint32_t ChordsOnSpans(ScoreObject::sLoadMidiStaff &st, std::vector<sTripletSpan> spans, uint32_t grid) {
    std::vector<sTimedNote> notes;
    uint32_t joined = 0;
    for (int pass = 0;; ++pass) {
        // Each pass drops spans; a few passes, then the grid alone.
        if (pass == 3) spans.clear();
        notes.clear();
        // The grid keeps every length within its leeway; a tuplet's values
        // may not.
        st.tupletChanged = 0;
        for (const sTimedNote &n : st.read) {
            const sTripletSpan *in = SpanHolding(n.start, spans);
            notes.push_back(Placed(n, in, SpanHolding(n.end, spans), grid));
            st.tupletChanged += in && !KeepsLength(n, notes.back(), grid);
        }
        st.chords.clear();
        st.pitches.clear();
        st.soundsOn.clear();
        st.shortened = 0;
        joined = ChordsOfStaff(notes, st, grid);
        std::vector<sTripletSpan> kept;
        size_t c = 0;
        for (const sTripletSpan &span : spans)
            if (TripletHolds(st, c, span)) kept.push_back(span);
        if (kept.size() == spans.size()) break;
        spans = std::move(kept);
    }
    st.triplets = std::move(spans);
    return joined;
}

// An onset that notes of several staffs were played at: its time, and one
// of the staffs.
struct sSharedOnset {
    uint32_t time;
    uint32_t staff;
    bool operator==(const sSharedOnset &o) const { return time == o.time && staff == o.staff; }
};

// Merges the sorted runs of keys that start at the offsets given (the
// last offset is the end), two runs at a time: a merge costs a pass over
// the keys, and there are as few passes as the count of runs has bits.
void MergeRuns(std::vector<uint64_t> &keys, std::vector<size_t> runs) {
    std::vector<uint64_t> merged(keys.size());
    while (runs.size() > 2) {
        std::vector<size_t> next{0};
        for (size_t r = 0; r + 1 < runs.size(); r += 2) {
            const size_t from = runs[r], middle = runs[r + 1], to = r + 2 < runs.size() ? runs[r + 2] : middle;
            std::merge(keys.begin() + ptrdiff_t(from), keys.begin() + ptrdiff_t(middle),
                       keys.begin() + ptrdiff_t(middle), keys.begin() + ptrdiff_t(to),
                       merged.begin() + ptrdiff_t(from));
            next.push_back(to);
        }
        keys.swap(merged);
        runs = std::move(next);
    }
}

// Notes played within a few ticks of each other (Tolerance), on whatever
// staffs, are one onset: each starts at their mean time, so that they
// round to one place however near a grid step's middle they lie; each
// keeps where it was struck as heard, and its end.  Answers
// the onsets of several staffs, by time, each staff once.
std::vector<sSharedOnset> PlayedTogether(const std::vector<ScoreObject::sLoadMidiStaff *> &staffs, uint32_t grid) {
    // A staff's notes come as its track plays them, by start; every onset
    // is a key of its start and its place among all the staffs' notes, so
    // that merging the staffs' runs orders the onsets by start, staff and
    // note without sorting them again.
    std::vector<uint64_t> keys;
    std::vector<uint32_t> staffOf;
    std::vector<size_t> runs{0};
    size_t count = 0;
    for (const ScoreObject::sLoadMidiStaff *st : staffs) count += st->read.size();
    keys.reserve(count);
    staffOf.reserve(count);
    for (size_t s = 0; s < staffs.size(); ++s) {
        std::vector<sTimedNote> &read = staffs[s]->read;
        const auto byStart = [](const sTimedNote &a, const sTimedNote &b) { return a.start < b.start; };
        if (!std::is_sorted(read.begin(), read.end(), byStart)) std::stable_sort(read.begin(), read.end(), byStart);
        for (const sTimedNote &note : read) {
            keys.push_back(uint64_t(note.start) << 32 | keys.size());
            staffOf.push_back(uint32_t(s));
        }
        runs.push_back(keys.size());
    }
    const std::vector<size_t> firstOf(runs.begin(), runs.end() - 1);
    MergeRuns(keys, std::move(runs));
    struct sOnset {
        uint32_t start, staff, note;
    };
    std::vector<sOnset> onsets;
    onsets.reserve(count);
    for (const uint64_t key : keys) {
        const uint32_t at = uint32_t(key), staff = staffOf[at];
        onsets.push_back({uint32_t(key >> 32), staff, uint32_t(at - firstOf[staff])});
    }
    const uint32_t near = Tolerance(grid);
    std::vector<sSharedOnset> shared;
    for (size_t i = 0, j = 0; i < onsets.size(); i = j) {
        uint64_t sum = 0;
        bool several = false;
        for (j = i; j < onsets.size() && onsets[j].start - onsets[i].start <= near; ++j) {
            sum += onsets[j].start;
            several = several || onsets[j].staff != onsets[i].staff;
        }
        const uint32_t at = uint32_t((sum + (j - i) / 2) / (j - i));
        const size_t first = shared.size();
        for (size_t k = i; k < j; ++k) {
            sTimedNote &note = staffs[onsets[k].staff]->read[onsets[k].note];
            note.heard = note.start;
            note.start = at;
            note.end = std::max(note.end, at);
            if (several) shared.push_back({at, onsets[k].staff});
        }
        std::sort(shared.begin() + ptrdiff_t(first), shared.end(),
                  [](const sSharedOnset &a, const sSharedOnset &b) { return a.staff < b.staff; });
        shared.erase(std::unique(shared.begin() + ptrdiff_t(first), shared.end()), shared.end());
    }
    return shared;
}

// Rounds of spans given way to notes played together before the grid
// alone is taken.
constexpr int kRoundsBeforeTheGrid = 8;

// Where a staff of the spans writes an onset.
uint32_t WrittenAt(uint32_t t, const std::vector<sTripletSpan> &spans, uint32_t grid) {
    uint32_t step = grid;
    return Snap(t, SpanHolding(t, spans), grid, step);
}

// Of onsets shared by staffs that write them at different places (one on
// a triplet's third, another on the grid, as a chord torn apart would),
// every staff's span that holds the onset is dropped: on the grid they
// meet again.  Marks the staffs whose spans changed; answers whether any
// did.
bool DropSpansThatPart(const std::vector<ScoreObject::sLoadMidiStaff *> &staffs,
                       const std::vector<sSharedOnset> &shared, uint32_t grid, std::vector<bool> &changed) {
    bool any = false;
    for (size_t i = 0, j = 0; i < shared.size(); i = j) {
        const uint32_t t = shared[i].time;
        const uint32_t at = WrittenAt(t, staffs[shared[i].staff]->triplets, grid);
        bool apart = false;
        for (j = i; j < shared.size() && shared[j].time == t; ++j)
            apart = apart || WrittenAt(t, staffs[shared[j].staff]->triplets, grid) != at;
        if (!apart) continue;
        for (size_t k = i; k < j; ++k) {
            std::vector<sTripletSpan> &spans = staffs[shared[k].staff]->triplets;
            const sTripletSpan *holding = SpanHolding(t, spans);
            if (!holding) continue;
            spans.erase(spans.begin() + (holding - spans.data()));
            changed[shared[k].staff] = true;
            any = true;
        }
    }
    return any;
}

}  // namespace

// The staffs' notes as read become their chords, all staffs together:
// notes played together start together (PlayedTogether), each staff finds
// its triplet spans, and where a staff would write a shared onset on a
// third and another on the grid, the spans give way until every staff
// writes it at one place.  Dropping only ever removes spans, so this ends.
uint32_t QuantiseStaffs(const std::vector<ScoreObject::sLoadMidiStaff *> &staffs,
                        const std::vector<ScoreObject::sMidiSigns::sAt> &meters, uint32_t grid) {
    const std::vector<sSharedOnset> shared = PlayedTogether(staffs, grid);
    uint32_t merged = 0;
    std::vector<uint32_t> joined(staffs.size(), 0);
    for (size_t s = 0; s < staffs.size(); ++s) {
        ScoreObject::sLoadMidiStaff &st = *staffs[s];
        // Twins joined, the notes stand by start (JoinTwins sorts them).
        merged += JoinTwins(st.read);
        joined[s] = ChordsOnSpans(st, TripletSpans(st.read, meters, grid), grid);
    }
    std::vector<bool> changed(staffs.size(), false);
    for (int round = 0; DropSpansThatPart(staffs, shared, grid, changed); ++round) {
        // A span dropped may part the chords of its staff's next span, and
        // so on along a piece: after a few rounds every staff is written
        // on the grid, where nothing played together parts.
        if (round == kRoundsBeforeTheGrid)
            for (size_t s = 0; s < staffs.size(); ++s) {
                changed[s] = changed[s] || !staffs[s]->triplets.empty();
                staffs[s]->triplets.clear();
            }
        for (size_t s = 0; s < staffs.size(); ++s)
            if (changed[s]) joined[s] = ChordsOnSpans(*staffs[s], staffs[s]->triplets, grid);
        changed.assign(staffs.size(), false);
    }
    for (size_t s = 0; s < staffs.size(); ++s) {
        merged += joined[s];
        staffs[s]->read = std::vector<sTimedNote>();
    }
    return merged;
}

}  // namespace midi_import
