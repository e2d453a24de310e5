// The MIDI import's reading of the file: the tracks are scanned for their
// ranges and rhythms, which gives what "MIDI Resolution" proposes; then,
// with the user's answer, each track is read into the timed notes of its
// staffs, every onset and end rounded from its own time in the file, its
// part named and its meters, keys and tempi kept.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "foundation/text_util.h"
#include "midi/gm_names.h"
#include "midi/midi_file.h"
#include "midi/pitch.h"
#include "staves/midi_import.h"
#include "staves/midi_import_internal.h"
#include "staves/part_templates.h"
#include "staves/score_object.h"
#include "staves/staff.h"

using namespace midi_import;

namespace {

constexpr int32_t kFinestProposal = 3;  // sixty-fourths only when chosen
// General MIDI programs up to this one are pianos, chromatic percussion
// and the first organs: parts played with two hands.
constexpr int32_t kLastKeyboardProgram = 20;
// A part name stays short enough for the score file and the page.
constexpr uint32_t kLongestPartName = 64;

bool IsTrackEnd(const tEvent &event) { return event.type == cMusicTrack::kTypeTrackEnd; }

// The name of the part of one channel of a track of several: its
// instrument and channel, so that no two parts of the track share a name
// (the export gives each part name a track of its own).
std::u16string ChannelPartName(uint8_t channel, int32_t program) {
    const char16_t *instrument = channel == kGmPercussionChannel ? u"Percussion" : nullptr;
    if (!instrument && program >= 0 && program < 128) instrument = kGmNames[kGmProgramFirst + uint32_t(program)];
    return std::u16string(instrument ? instrument : u"Part") + u" (channel " + WidenAscii(std::to_string(channel + 1)) +
           u")";
}

// Parts of one name would share one track of the export, and notes of one
// key at one time in two of them on one channel would become one: a name
// that an earlier part has gets a number (a file may name many tracks
// alike, or one "Part 2").  The names are looked up unordered, each where
// its part keeps it: a file of thousands of parts would pay for a sorted
// lookup's many comparisons of names that all start alike, and for a copy
// of every name.
void NameEachPartOnce() {
    if (!gStaffTemplates) return;
    std::unordered_set<std::u16string_view> used;
    used.reserve(size_t(std::max(gStaffTemplates->Count(), 0)));
    for (int32_t i = 0; i < gStaffTemplates->Count(); ++i) {
        cStaffBase::sTemplate *part = gStaffTemplates->At(i);
        if (!part) continue;
        if (used.count(part->name)) {
            std::u16string name;
            for (int32_t n = 2; name.empty() || used.count(name); ++n)
                name = part->name + u" " + WidenAscii(std::to_string(n));
            part->name = std::move(name);
        }
        // The part's name is not changed again: the set looks at it there.
        used.insert(part->name);
    }
}

// The coarsest resolution whose step is at most a quarter longer than the
// spacing (in the import's ticks), no finer than the finest proposed.
int32_t ResolutionFor(uint32_t spacing) {
    uint32_t u = kTicks;
    int32_t k = 0;
    while (k < kFinestProposal && spacing + u / 4 < u) {
        u >>= 1;
        ++k;
    }
    return k;
}

// The resolution the times need (in the import's ticks, any order), whichever
// tracks and channels they stand in.  They are compared on sixteenths, as
// the onsets of one track are (the quantum of its scan): two hands or
// humanised parts a few ticks apart are one chord and ask for no finer
// grid, while times that round apart stay apart on the grid proposed.
int32_t ResolutionOfTimes(std::vector<uint32_t> &times) {
    for (uint32_t &t : times) t = OnGrid(t, kTicks / 4);
    std::sort(times.begin(), times.end());
    uint32_t closest = 0;
    for (size_t i = 1; i < times.size(); ++i) {
        const uint32_t gap = times[i] - times[i - 1];
        if (gap && (!closest || gap < closest)) closest = gap;
    }
    return closest ? ResolutionFor(closest) : 0;
}

// How far off a step of a grid an onset may stand and still need that
// grid: a sixteenth of the step, at most a thirty-second of a quarter.  A
// sequencer's or a recorder's few ticks off an eighth still need eighths,
// while a note played freely seldom comes that near a step by chance.  At
// sixty-fourths this is the tick a file's own rounding may cost.
uint32_t OnStepWithin(uint32_t step) { return std::min(step / 16, kTicks / 32); }

// The coarsest resolution on whose steps the time stands (OnStepWithin),
// at most the finest proposed; -1 when it stands on none of them (a
// triplet, a note played freely).
int32_t ResolutionOfOnset(uint32_t t) {
    for (int32_t k = 0; k <= kFinestResolution; ++k) {
        const uint32_t step = kTicks >> k, r = t % step;
        if (std::min(r, step - r) <= OnStepWithin(step)) return std::min(k, kFinestProposal);
    }
    return -1;
}

// The finest value the onsets stand on (in the import's ticks), when the
// music is written on a grid: more than half of them stand on its steps
// (ResolutionOfOnset).  Those off every grid (triplets, notes played in)
// ask for nothing; without a grid, nothing does (0).  An off-beat a few
// ticks off its eighth needs eighths however far the notes lie apart:
// quarters would move it half a beat.  Chord tones entered a thirty-second
// apart stand apart on the grid proposed, however close they are.
int32_t ResolutionOnGrid(const std::vector<uint32_t> &times) {
    size_t on = 0;
    int32_t finest = 0;
    for (const uint32_t t : times) {
        const int32_t k = ResolutionOfOnset(t);
        if (k < 0) continue;
        ++on;
        finest = std::max(finest, k);
    }
    return on * 2 > times.size() ? finest : 0;
}

}  // namespace

// ---- Reading and scanning the file ---------------------------------------------------

cMidiImport::cMidiImport(const char16_t *path) : scan(std::make_unique<sScan>(path)) {
    sScan &s = *scan;
    if (!path || !cMidiFile::StartsAsMidiFile(path)) {
        s.report.result = ScoreObject::kMidiNotMidi;
        return;
    }
    if (s.file.Read(nullptr) <= 0 || s.file.GetTrackCount() <= 0) {
        s.report.result = ScoreObject::kMidiNotRead;
        s.report.readFailure = s.file.ReadFailure();
        return;
    }
    s.ScanTracks();
    if (s.withNotes == 0) s.report.result = ScoreObject::kMidiNoNotes;
}

cMidiImport::~cMidiImport() = default;

bool cMidiImport::IsMidiPath(const char16_t *path) {
    if (!path || !*path) return false;
    if (cMidiFile::StartsAsMidiFile(path)) return true;
    std::u16string name(path);
    const size_t slash = name.find_last_of(u"/\\");
    const size_t dot = name.find_last_of(u'.');
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return false;
    std::u16string extension = name.substr(dot + 1);
    for (char16_t &c : extension)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    return extension == u"mid" || extension == u"midi" || extension == u"smf";
}

bool cMidiImport::HasMusic() const { return scan->report.result == RC_OK; }

sMidiAnswer cMidiImport::Proposal() const {
    sMidiAnswer answer;
    answer.resolution = scan->proposal;
    answer.split = scan->candidates > 0;
    return answer;
}

bool cMidiImport::CanSplit() const { return scan->candidates > 0; }

// The pre-scan: ranges, rhythm, signatures, keyboard and drum parts.
void cMidiImport::sScan::ScanTracks() {
    division = gTicksPerQuarter;
    scale = {kTicks, division ? division : 1};
    if (file.Header().IsSmpte()) TimeFrames();
    tracks.resize(size_t(file.GetTrackCount()));
    // The onsets of all tracks, and the tempo changes, need the grid as
    // much as the onsets of one track do: notes of two tracks that sound
    // apart must not become one chord, nor may a tempo change move.
    std::vector<uint32_t> times;
    for (size_t i = 0; i < tracks.size(); ++i) {
        ScoreObject::sLoadMidiTrack &t = tracks[i];
        t.track = dynamic_cast<cMidiTrackBase *>(file.GetTrack(int32_t(i)));
        if (t.track) ScanTrack(t, division, times);
    }
    proposal = std::max({proposal, ResolutionOnGrid(times), ResolutionOfTimes(times)});
}

void cMidiImport::sScan::ScanTrack(ScoreObject::sLoadMidiTrack &t, uint32_t division, std::vector<uint32_t> &times) {
    t.track->SetQuantum(uint16_t(division >> 2));
    const size_t first = times.size();
    // In frames of a second no tempo event moves a note (TimeFrames).
    t.track->Dump(nullptr, &times, framed ? nullptr : &times);
    for (size_t i = first; i < times.size(); ++i) times[i] = ImportTicks(times[i], scale);
    const cMidiTrackBase::sScanSummary &summary = t.track->ScanSummary();
    report.bytesSkipped += summary.bytesSkipped;
    report.bytesNotRead += summary.bytesNotRead;
    if (summary.bytesNotRead) ++report.tracksCut;
    // The last track that has a signature gives the staffs theirs.
    if (summary.timeNumerator != tEvent::kTimeUnset && UsableTimeWord(summary.timeNumerator, summary.timeDenominator)) {
        timeNumerator = summary.timeNumerator;
        timeLog2 = summary.timeDenominator;
    }
    if (summary.key >= -7 && summary.key <= 7) key = summary.key;
    const uint32_t spacing = summary.closestOnset ? summary.closestOnset : t.track->LowestSummary().nextOnset;
    proposal = std::max(proposal, ResolutionFor(ImportTicks(spacing, scale)));
    if (!t.HasNotes()) return;
    ++withNotes;
    for (uint8_t c = 0; c < 16; ++c)
        if (summary.channelLowest[c] != kNoPitch) t.channels.push_back(c);
    // Parts of one channel each are not split, nor is a drum part.
    if (t.channels.size() > 1) return;
    t.channel = t.channels.empty() ? 0 : t.channels[0];
    t.channels.clear();
    if (t.channel == kGmPercussionChannel) return;
    const int32_t low = t.track->LowestSummary().pitch, high = t.track->HighestSummary().pitch;
    if (t.track->LowestSummary().programme <= kLastKeyboardProgram && summary.mostSimultaneous != 0 &&
        StepOf(low) < -3 && StepOf(high) > 3) {
        t.split = 1;
        ++candidates;
    }
}

// A file timed in frames: its ticks are seconds, so the score plays at one
// tempo (the file's first, else the format's own) and each time becomes
// the quarters that many seconds make at it, without rounding the ticks of
// a quarter.  29 frames stand for 30000/1001 a second.
void cMidiImport::sScan::TimeFrames() {
    framed = true;
    uint32_t first = 0;
    uint64_t firstAt = UINT64_MAX;
    for (int32_t i = 0; i < file.GetTrackCount(); ++i) {
        auto *track = dynamic_cast<cMidiTrackBase *>(file.GetTrack(i));
        uint32_t us = 0;
        uint64_t at = 0;
        if (track && track->FindFirstTempo(us, at) && at < firstAt) {
            firstAt = at;
            first = us;
        }
    }
    if (first) framedTempo = uint16_t(std::clamp<uint64_t>((60000000ull + first / 2) / first, 1, 0xFFFF));
    const sMidiHeader &h = file.Header();
    const uint64_t fps = h.GetFramesPerSecond();
    const bool dropFrame = fps == 29;
    // import ticks = file ticks / (fps x ticks a frame) seconds x tempo / 60 x 480
    scale.numerator = 8ull * framedTempo * (dropFrame ? 1001 : 1000);
    scale.denominator = uint64_t(h.GetTicksPerFrame()) * (dropFrame ? 30000 : fps * 1000);
    if (scale.denominator == 0) scale = {kTicks, 500};
}

// ---- Reading the tracks into their staffs ----------------------------------------------

// Every track read into the timed chords of its staffs, its signatures and
// tempi kept in time order; the parts named each once.
void ScoreObject::ReadMidiTracks(cMidiImport::sScan &scan, int32_t resolution, uint32_t grid, sMidiSigns &signs,
                                 cStaffBase *system, bool keepTracks) {
    for (size_t i = 0; i < scan.tracks.size(); ++i) {
        sLoadMidiTrack &t = scan.tracks[i];
        if (!t.track) continue;
        t.track->SetQuantum(uint16_t(scan.division >> resolution));
        ReadMidiTrack(t, scan.scale, grid, signs, system);
        // Its notes are the staffs' now: the bytes and the reader's state
        // go, and the walk builds the score in the room they leave instead
        // of in memory as much again (a file of many small tracks holds
        // more in its readers than in its notes).
        if (!keepTracks) {
            t.track = nullptr;
            scan.file.ReleaseTrack(int32_t(i));
        }
    }
    NameEachPartOnce();
    // In frames of a second no tempo event moves a note: the score plays
    // at the one tempo the times were counted at.
    if (scan.framed) signs.tempi.assign(1, {0, scan.framedTempo});
    signs.Order();
    // The staffs start in the meter they were made with.
    const int32_t runningWord = signs.meters.empty() ? 0x402 : signs.meters.front().value;
    if (signs.meters.empty() || signs.meters[0].time != 0) signs.meters.insert(signs.meters.begin(), {0, runningWord});
    signs.meters[0].value = UsableTimeWord(scan.timeNumerator, scan.timeLog2);
    // Until its first tempo event a file plays at the format's own tempo.
    if (!signs.tempi.empty() && signs.tempi[0].time != 0) signs.tempi.insert(signs.tempi.begin(), {0, kImportTempo});
    signs.grid = grid;
    // The tempo changes go where marks can stand once the chords are known,
    // the staffs in the walk's order.
    std::vector<sLoadMidiStaff *> staffs;
    for (sLoadMidiTrack &t : scan.tracks)
        for (int32_t s = 0; s < t.staffCount; ++s) staffs.push_back(&t.staffs[size_t(s)]);
    signs.notesMerged += QuantiseStaffs(staffs, signs.meters, grid);
    for (const sLoadMidiStaff *st : staffs) {
        signs.notesShortened += st->shortened;
        signs.notesTupletChanged += st->tupletChanged;
        if (signs.drumKeysOutside) signs.drumNotesJoined += DrumNotesJoined(*st);
    }
    PlaceTempi(signs.tempi, std::vector<const sLoadMidiStaff *>(staffs.begin(), staffs.end()), grid);
    sMidiSigns::OrderList(signs.tempi);
    // The tempo the file starts with is the score's.
    tempo = uint16_t(signs.tempi.empty() ? kImportTempo : signs.tempi[0].value);
}

void ScoreObject::ReadMidiTrack(sLoadMidiTrack &t, const ScoreObject::sMidiTickScale &scale, uint32_t grid, sMidiSigns &signs,
                                cStaffBase *system) {
    bool named = false;
    tEvent event;
    event.Clear();
    while (t.track->ReadNextEvent(&event) == RC_OK && !IsTrackEnd(event)) {
        const uint32_t at = OnGrid(event.fileTime, scale, grid);
        switch (event.type) {
        case cMusicTrack::kTypeNote: {
            if (!t.staffCount) break;
            // A note-on that nothing ends lasts to the next onset of its
            // channel; every note lasts at least one grid step.
            const uint32_t held = event.fileDuration ? event.fileDuration : event.nextOnset;
            const int32_t s = t.StaffFor(event.channel, event.pitch);
            if (s < 0) break;
            if (event.channel == kGmPercussionChannel) {
                const int32_t key = PitchToSemitone(event.pitch) + 60;
                if (key < kGmPercussionLowKey || key > kGmPercussionHighKey) ++signs.drumKeysOutside;
            }
            t.staffs[size_t(s)].read.push_back({ImportTicks(event.fileTime, scale),
                                                 ImportTicks(uint64_t(event.fileTime) + held, scale), event.pitch,
                                                 event.channel});
            ++signs.notesRead;
            break;
        }
        case cMusicTrack::kTypeText:
            // The track's name names its part; lyrics, markers and other
            // texts do not.
            // The parts of a track of several channels are named after
            // their instruments instead (below).
            if (event.data1 == cMidiTrackBase::kMetaTrackName && !named && t.staffCount && t.channels.empty()) {
                named = true;
                if (event.dataLength > kLongestPartName) {
                    event.dataLength = kLongestPartName;
                    signs.nameShortened = true;
                }
                for (int32_t s = 0; s < t.staffCount; ++s) MidiEventToSymbol(this, event, t.staffs[size_t(s)].staff, 0, 0);
            }
            break;
        case cMusicTrack::kTypeInstrument:
            if (!t.staffCount) {
                MidiEventToSymbol(this, event, system, 0, 0);
            } else if (!t.channels.empty()) {
                if (const int32_t s = t.StaffFor(event.channel, 0); s >= 0)
                    MidiEventToSymbol(this, event, t.staffs[size_t(s)].staff, 0, 0);
            } else {
                for (int32_t s = 0; s < t.staffCount; ++s) MidiEventToSymbol(this, event, t.staffs[size_t(s)].staff, 0, 0);
            }
            break;
        case cMusicTrack::kTypeTempo:
            if (const int32_t bpm = event.tempo > 0 ? int32_t((60000000LL + event.tempo / 2) / event.tempo) : 0) {
                // At its time as read until the chords are known (PlaceTempi).
                const uint32_t heard = ImportTicks(event.fileTime, scale);
                signs.tempi.push_back({heard, std::clamp(bpm, 1, 0xFFFF), heard});
            }
            break;
        case cMusicTrack::kTypeTimeSig:
            // x/128 is no signature a staff can hold: the running one stays.
            if (const uint16_t word = UsableTimeWord(event.timeNumerator, event.timeDenominator))
                signs.meters.push_back({at, word});
            break;
        case cMusicTrack::kTypeKeySig:
            signs.keys.push_back({at, event.key});
            break;
        default:
            break;
        }
    }
    for (size_t s = 0; s < t.channels.size(); ++s) {
        StaffObject *staff = t.staffs[s].staff;
        const cStaffBase::sTemplate *part = staff->TemplateOf();
        if (!part) continue;
        staff->SetTemplateChannel(t.channels[s]);
        staff->SetPartName(ChannelPartName(t.channels[s], part->program).c_str());
    }
}
