// Building a score from a Standard MIDI File: the tracks are scanned for
// their ranges and rhythms, the user picks the resolution in "MIDI
// Resolution", each track with notes gets a staff (a treble and a bass staff
// for a wide keyboard part when the user agrees).  Then each track is read
// into the timed chords of its staffs, every onset and end rounded to the
// grid from its own time in the file, and its meters, keys and tempi kept;
// last all staffs are written together in time order, notes, rests,
// accidentals, signatures and bar lines, starting a new system whenever a
// line is full.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "document/commands.h"
#include "document/music_state.h"
#include "document/page_breaks.h"
#include "document/text_symbols.h"
#include "foundation/path_names.h"
#include "foundation/text_util.h"
#include "midi/gm_names.h"
#include "midi/midi_file.h"
#include "notation/attachments.h"
#include "notation/bar_lines.h"
#include "notation/clefs.h"
#include "notation/key_signatures.h"
#include "notation/metronome_marks.h"
#include "notation/notes.h"
#include "notation/ties.h"
#include "notation/tuplets.h"
#include "platform/op_sys_base.h"
#include "platform/version_word.h"
#include "staves/midi_import.h"
#include "staves/part_templates.h"
#include "staves/percussion_sets.h"
#include "staves/score_object.h"
#include "staves/staff.h"
#include "ui/graph_dvc.h"

namespace {

constexpr uint32_t kTicks = 480;  // the import's ticks per quarter note
constexpr int32_t kFinestProposal = 3;  // sixty-fourths only when chosen
constexpr int32_t kFinestResolution = 4;
// General MIDI programs up to this one are pianos, chromatic percussion
// and the first organs: parts played with two hands.
constexpr int32_t kLastKeyboardProgram = 20;
constexpr int16_t kHeadClass = 43;
constexpr int32_t kSystemTop = ScoreObject::kFirstStaffY;
constexpr int32_t kSystemGap = 50;
constexpr int32_t kStaffGap = 40;
constexpr int32_t kNarrowest = 25;  // what a symbol takes at least on the line
constexpr int32_t kTempoMarkRise = 20;  // a metronome mark stands this far above its staff
// Seconds a tempo change may move the notes after it by unheard.
constexpr double kUnheardTempoShift = 0.002;
// A part name stays short enough for the score file and the page.
constexpr uint32_t kLongestPartName = 64;
// Silent measures are written as rests, but the import stops after this
// many measures without a note (a note hours after the others would
// otherwise fill the score with empty measures) and says so; after fewer
// when there are so many staffs that their rests would pass
// kMostSilentStaffMeasures.  Measures with music cost what their notes do.
constexpr uint32_t kMostSilentMeasures = 2000;
constexpr uint32_t kMostSilentStaffMeasures = 200000;
// The latest time an event keeps (the format's largest delta time): a note's
// end a few grid steps past it still fits 32 bits.
constexpr uint32_t kLastImportTime = 0x0FFFFFFF;

using tEvent = cMusicTrack::cEvent;

bool IsTrackEnd(const tEvent &event) { return event.type == cMusicTrack::kTypeTrackEnd; }

int32_t StepOf(int32_t pitch) { return sPitch(int16_t(pitch)).RoundToStep() / 5; }

// A time word the staffs can hold (x/128 cannot); 0 for any other.
uint16_t UsableTimeWord(int32_t numerator, int32_t log2Denominator) {
    if (numerator <= 0 || numerator > 0xFF || log2Denominator < 0 || log2Denominator > 0xFF) return 0;
    const uint16_t word = uint16_t(numerator << 8 | log2Denominator);
    return IsUsableTimeWord(word) ? word : 0;
}

int16_t AccidentalFor(int32_t alteration) {
    switch (alteration) {
    case -2: return AccidDblFlatObject::kClassId;
    case -1: return AccidFlatObject::kClassId;
    case 0: return AccidNaturalObject::kClassId;
    case 1: return AccidSharpObject::kClassId;
    case 2: return AccidDblSharpObject::kClassId;
    default: return 0;
    }
}

// The clef of a one-staff part from its lowest and highest pitch.
int16_t ClefForRange(int32_t lowest, int32_t highest) {
    const int32_t s = StepOf(lowest);
    if (s >= -4 || lowest + highest > 0) return ClefG::kClassId;
    if (s >= -12 && lowest + highest == 0) return ClefAlto::kClassId;
    return ClefF::kClassId;
}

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

// The import's staffs keep the part they were made for.
bool InsertKeepingPart(cMObjBrace *brace, StaffObject *staff) {
    return brace->InsertStaffOfPart(staff, staff->GetTemplateIndex());
}

}  // namespace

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
        uint32_t heard = 0;  // the start as read, once start is on the grid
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
    uint32_t grid = kTicks;   // the step of the chosen resolution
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
    uint64_t numerator = kTicks;
    uint64_t denominator = kTicks;
};

namespace {

// A time of the file in the import's ticks, and rounded to the grid: every
// event is placed by its own time in the file, so that rounding one never
// moves the next.
uint32_t ImportTicks(uint64_t fileTicks, const ScoreObject::sMidiTickScale &scale) {
    // A time past the largest the format holds stays there: the product
    // then cannot overflow (2^28 times a numerator below 2^36).
    fileTicks = std::min<uint64_t>(fileTicks, uint64_t(kLastImportTime) * 2);
    const uint64_t ticks = (fileTicks * scale.numerator + scale.denominator / 2) / scale.denominator;
    return uint32_t(std::min<uint64_t>(ticks, kLastImportTime));
}
uint32_t OnGrid(uint32_t ticks, uint32_t grid) {
    return uint32_t(std::min<uint64_t>((uint64_t(ticks) + grid / 2) / grid * grid, kLastImportTime));
}
uint32_t OnGrid(uint64_t fileTicks, const ScoreObject::sMidiTickScale &scale, uint32_t grid) {
    return OnGrid(ImportTicks(fileTicks, scale), grid);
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

// The finest value the onsets stand on (in the import's ticks), when the
// music is written on a grid: more than half of them stand on its
// sixty-fourths, to a tick of the file's rounding.  Those off that grid
// (triplets, notes played in) ask for nothing; without a grid, nothing
// does (0).  Chord tones entered a thirty-second apart stand apart on the
// grid proposed, however close they are.
int32_t ResolutionOnGrid(const std::vector<uint32_t> &times) {
    constexpr uint32_t kFinest = kTicks >> kFinestResolution;
    size_t on = 0;
    int32_t finest = 0;
    for (const uint32_t t : times) {
        const uint32_t at = OnGrid(t, kFinest);
        if ((at > t ? at - t : t - at) > 1) continue;
        ++on;
        int32_t k = 0;
        while (k < kFinestProposal && at % (kTicks >> k) != 0) ++k;
        finest = std::max(finest, k);
    }
    return on * 2 > times.size() ? finest : 0;
}

uint32_t QuantiseStaff(ScoreObject::sLoadMidiStaff &st, const std::vector<ScoreObject::sMidiSigns::sAt> &meters,
                       uint32_t grid);
void PlaceTempi(std::vector<ScoreObject::sMidiSigns::sAt> &tempi,
                const std::vector<const ScoreObject::sLoadMidiStaff *> &staffs, uint32_t grid);
bool PartsAt(const ScoreObject::sLoadMidiStaff &st, uint32_t t, uint32_t grid);
uint32_t DrumNotesJoined(const ScoreObject::sLoadMidiStaff &st);
}  // namespace

// ---- Reading and scanning the file ---------------------------------------------------

struct cMidiImport::sScan {
    explicit sScan(const char16_t *path) : file(path, uint16_t(kTicks)) {}

    cMidiFile file;
    std::vector<ScoreObject::sLoadMidiTrack> tracks;
    // What reading found, handed on to the build's report.
    sMidiImportReport report;
    ScoreObject::sMidiTickScale scale;
    uint32_t division = kTicks;  // the file's ticks a quarter, as the reader counts them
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

// ---- The import ------------------------------------------------------------------------

sMidiImportReport ScoreObject::LoadMidi(cMidiImport &import, const sMidiAnswer &answer) {
    // A Standard MIDI File is not read but built into a score named after
    // it.
    Clear(0);
    std::u16string name(import.Scan().file.GetName());
    SetExtension(name, u"pmr");
    SetFileName(name.c_str());
    // The score built is in this program's form, not that of the file read
    // before it: its records are written as a reopened score's.
    gFileVersion = gProgramStatus.GetVersion();
    // The texts and part names take the window's text font, as those of an
    // opened score do.
    cGraphDvc *w = Window();
    if (w) w->SetDefaultTextFont();
    sMidiImportReport report = ImportMidi(import.Scan(), answer);
    if (w && report.result >= 0) {
        gPartNameFont = int16_t(w->GetDefaultFont());
        // The fonts of texts and footers the score may get later, as the
        // first of them would set them: left unset, they would be saved as
        // the font table's first entry, and the reopened score would hold
        // that one instead.
        SettleTextClassFonts();
        cPObjBreak::SettleFooter();
    }
    // The systems built stand where a score file puts them once read: at
    // their parts' margins, the brace's left edge included, and every list
    // in the order an opened file's lists are put in.
    if (report.result >= 0) {
        ApplyStaffVisibility();
        PutListsInOrder();
    }
    // Numbering the bars walks the staffs: it leaves the class settings as
    // the import left them.
    const auto kept = KeepForWalk();
    RenumberBars();
    return report;
}

sMidiImportReport ScoreObject::ImportMidi(cMidiImport::sScan &scan, const sMidiAnswer &answer) {
    tempo = 0;
    sMidiImportReport report = scan.report;
    if (report.result == RC_OK) report.result = answer.cancelled ? kMidiCancelled : BuildFromMidi(scan, answer, report);
    // Finishing: what the walk left, or the empty score.
    scan.tracks.clear();
    if (tempo == 0) tempo = kImportTempo;
    sCommandMask mask(nullptr, kMaskTypeBits);
    mask.typeBits = kTypeStaff;
    SendCondense(kFailed, 10, &mask);
    gDocumentFlags = kDocumentInserted;
    return report;
}

tStatus ScoreObject::BuildFromMidi(cMidiImport::sScan &scan, const sMidiAnswer &answer, sMidiImportReport &report) {
    std::vector<sLoadMidiTrack> &tracks = scan.tracks;
    gMusicState.accidentals.Clear();
    cStaffBase::MakeDefaultTemplates();
    const uint16_t runningWord = UsableTimeWord(scan.timeNumerator, scan.timeLog2);
    cStaffBase::SetNewStaffTime(scan.timeNumerator, scan.timeLog2);
    cStaffBase::SetNewStaffKey(KeySignature::KeyIdOfCount(scan.key >= -7 && scan.key <= 7 ? scan.key : 0));
    gMusicState.measureLength = MeasureLengthOf(runningWord);

    const int32_t staffsMade = MakeMidiStaffs(tracks, answer.split);
    if (staffsMade <= 0) return kFailed;
    cStaffBase *system = PlaceFirstMidiSystem(tracks, staffsMade);
    if (!system) return kFailed;

    const int32_t resolution = std::clamp(answer.resolution, 0, kFinestResolution);
    const uint32_t grid = kTicks >> resolution;
    sMidiSigns signs;
    signs.meters.push_back({0, runningWord});
    const bool dump = gProgramStatus.IsDebugMode() && gOpSys;
    ReadMidiTracks(scan, resolution, grid, signs, system, dump);
    if (dump) {
        const std::string heading = gOpSys->ToAnsiText(scan.file.GetName().c_str());
        scan.file.WriteText(u"MidiDump.txt", heading.c_str());
    }

    InsertChild(system);
    int32_t x = 0, furthest = 0;
    {
        cPObjPoint *time = system->InsertTimeSignature(system->GetContentLeft() + 10, scan.timeNumerator, scan.timeLog2);
        x = furthest = (time ? time->GetBounds()->Right() : system->GetContentLeft()) + 20;
    }
    {
        // The score is drawn anew once built: the symbols written need not
        // each mark what they cover (which for a tie made on a note measures
        // the whole system it stands in).
        cRedrawHold hold(this);
        report.silentMeasures = WalkMidiTracks(tracks, signs, system, x, furthest);
    }
    report.staffs = uint32_t(staffsMade);
    report.notesRead = signs.notesRead;
    report.notesMerged = signs.notesMerged;
    report.notesShortened = signs.notesShortened;
    report.drumKeysOutside = signs.drumKeysOutside;
    report.drumNotesJoined = signs.drumNotesJoined;
    report.nameShortened = signs.nameShortened;
    return RC_OK;
}

// The staffs of the first system, one for each track with notes (for each
// channel of a track of several), two for a keyboard part split.  A part of
// the percussion channel gets one staff in the percussion clef, playing the
// program's drum set.  Answers the staffs made, or -1.
int32_t ScoreObject::MakeMidiStaffs(std::vector<sLoadMidiTrack> &tracks, bool split) {
    int32_t staffsMade = 0;
    bool drums = false;
    for (size_t i = 0, part = 0; i < tracks.size(); ++i) {
        sLoadMidiTrack &t = tracks[i];
        if (!t.HasNotes()) {
            t.split = 0;
            continue;
        }
        if (!split) t.split = 0;
        t.staffCount = !t.channels.empty() ? int32_t(t.channels.size()) : t.split ? 2 : 1;
        t.staffs = std::make_unique<sLoadMidiStaff[]>(size_t(t.staffCount));
        const cMidiTrackBase::sScanSummary &summary = t.track->ScanSummary();
        for (int32_t s = 0; s < t.staffCount; ++s) {
            const uint8_t channel = t.ChannelOf(s);
            int16_t clef = s == 0 ? ClefG::kClassId : ClefF::kClassId;
            if (channel == kGmPercussionChannel) {
                clef = kPercussionClef1Id;
            } else if (!t.channels.empty()) {
                clef = ClefForRange(summary.channelLowest[channel], summary.channelHighest[channel]);
            } else if (!t.split) {
                clef = ClefForRange(t.track->LowestSummary().pitch, t.track->HighestSummary().pitch);
            }
            cStaffBase::SetDefaultClefOnly(clef);
            auto *staff = dynamic_cast<StaffObject *>(NewById(kStaffId));
            if (!staff) return -1;
            cStaffBase::AddTemplatesUpTo(staff, int32_t(part));
            if (channel == kGmPercussionChannel) {
                // As the staff set-up gives a part put on the percussion
                // channel: the program's drum set, unless the user's
                // settings hold a set of that name.
                staff->SetTemplateChannel(kGmPercussionChannel);
                if (cStaffBase::sTemplate *tp = staff->TemplateOf()) tp->percussionSet = cPercussionSetup::AddDrumSet();
                // Drums sound at no pitch: their staff takes no key.
                staff->SetStartKey(KeySigC::kClassId);
                drums = true;
            }
            t.staffs[size_t(s)].staff = staff;
            ++staffsMade;
            if (!t.channels.empty()) ++part;
        }
        if (t.channels.empty()) ++part;
    }
    if (drums) cStaffBase::RebuildPercussionSets(gStaffTemplates);
    return staffsMade;
}

// The first system: a brace around several staffs, or the one staff.
cStaffBase *ScoreObject::PlaceFirstMidiSystem(std::vector<sLoadMidiTrack> &tracks, int32_t staffsMade) {
    if (staffsMade == 1) {
        for (sLoadMidiTrack &t : tracks)
            if (t.staffCount) {
                t.staffs[0].staff->PlaceIn(this, 0, kSystemTop);
                return t.staffs[0].staff;
            }
        return nullptr;
    }
    auto *brace = dynamic_cast<cMObjBrace *>(NewById(kBraceId));
    if (!brace) return nullptr;
    brace->PlaceIn(this, 0, kSystemTop);
    int32_t nextY = brace->GetY();
    for (sLoadMidiTrack &t : tracks)
        for (int32_t s = 0; s < t.staffCount; ++s) {
            StaffObject *staff = t.staffs[size_t(s)].staff;
            staff->PlaceIn(brace, brace->GetX(), nextY);
            nextY = staff->GetY() + staff->GetSizeHeight() + kStaffGap;
            // Each staff goes below the others: its place is looked for
            // from the end.
            brace->SetInsertHint(int32_t(brace->GetChildCount()));
            InsertKeepingPart(brace, staff);
        }
    return brace;
}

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
    std::vector<const sLoadMidiStaff *> staffs;
    for (sLoadMidiTrack &t : scan.tracks)
        for (int32_t s = 0; s < t.staffCount; ++s) {
            sLoadMidiStaff &st = t.staffs[size_t(s)];
            signs.notesMerged += QuantiseStaff(st, signs.meters, grid);
            signs.notesShortened += st.shortened;
            staffs.push_back(&st);
            if (signs.drumKeysOutside) signs.drumNotesJoined += DrumNotesJoined(st);
        }
    PlaceTempi(signs.tempi, staffs, grid);
    sMidiSigns::OrderList(signs.tempi);
    // The tempo the file starts with is the score's.
    tempo = uint16_t(signs.tempi.empty() ? kImportTempo : signs.tempi[0].value);
}

// ---- The report ------------------------------------------------------------------------

std::u16string sMidiImportReport::Message() const {
    std::string text;
    auto line = [&text](const std::string &s) { text += (text.empty() ? "" : "\n") + s; };
    const std::string notes = std::to_string(notesRead) + (notesRead == 1 ? " note was read" : " notes were read");
    const bool damaged = bytesSkipped || bytesNotRead;
    switch (result) {
    case ScoreObject::kMidiNotMidi: return u"This is not a MIDI file.";
    case ScoreObject::kMidiNotRead:
        return u"This MIDI file could not be read." + std::u16string(readFailure ? u" " : u"") +
               std::u16string(readFailure ? readFailure : u"");
    case ScoreObject::kMidiNoNotes: line("This MIDI file holds no notes."); break;
    case ScoreObject::kMidiCancelled: return std::u16string();
    default:
        if (result < 0) return u"This MIDI file could not be built into a score.";
        if (damaged) line(notes + ".");
        break;
    }
    if (bytesSkipped)
        line(std::to_string(bytesSkipped) + " bytes that are no MIDI events of a file were passed over.");
    if (bytesNotRead)
        line("The rest of " + std::to_string(tracksCut) + (tracksCut == 1 ? " track" : " tracks") + " (" +
             std::to_string(bytesNotRead) +
             " bytes, from a byte that is no MIDI event to the track's end) could not be read and was left out.");
    if (silentMeasures)
        line("The MIDI file is silent for more than " + std::to_string(silentMeasures) +
             " measures: the score ends there, and the rest of the file was left out.");
    if (notesMerged)
        line(std::to_string(notesMerged) + (notesMerged == 1 ? " note" : " notes") +
             " repeated a key closer than the chosen note value and sounded as one with the note before.");
    if (notesShortened)
        line(std::to_string(notesShortened) + (notesShortened == 1 ? " note" : " notes") +
             " held on where another note starts on the same line or space " +
             (notesShortened == 1 ? "was" : "were") + " shortened to end there.");
    if (drumKeysOutside) {
        std::string drums = std::to_string(drumKeysOutside) +
                            " notes of the percussion channel play keys outside the drum keys 35 to 81: their part "
                            "plays them on the nearest of those keys";
        if (drumNotesJoined)
            drums += ", where " + std::to_string(drumNotesJoined) +
                     " of them start together with a note of that key and sound as one with it";
        line(drums + ".");
    }
    if (nameShortened) line("A track name longer than 64 characters was shortened to name its part.");
    return FromUtf8(text);
}

const char16_t *sMidiImportReport::Caption() const { return result < 0 ? u"File Error!" : u"MIDI Import"; }

namespace {

uint32_t MostSilentMeasures(size_t staffs) {
    return uint32_t(std::min<size_t>(kMostSilentMeasures,
                                     std::max<size_t>(16, kMostSilentStaffMeasures / std::max<size_t>(staffs, 1))));
}

// The longest value MidiEventToSymbol spells unchanged that is not longer
// than the ticks (a multiple of the finest grid): a plain, dotted or double
// dotted value of at most a whole note.
uint32_t SpelledPiece(uint32_t ticks) {
    uint32_t best = 0;
    for (uint32_t unit : {480u, 240u, 120u, 60u, 30u})
        for (uint32_t n : {1u, 2u, 3u, 4u, 6u, 7u})
            if (unit * n <= ticks) best = std::max(best, unit * n);
    return best ? best : ticks;
}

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
    std::sort(notes.begin(), notes.end(), [](const sTimedNote &a, const sTimedNote &b) {
        return a.start != b.start ? a.start < b.start : a.pitch < b.pitch;
    });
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

// ---- Triplets ----

using sTripletSpan = ScoreObject::sLoadMidiStaff::sTripletSpan;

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
    const uint32_t length = note.end - note.start;
    return length > third / 2 && Distance(length, third) <= third / 4;
}

// Whether the onsets from `i` on that fall in the span all stand on its
// thirds, at least one off the grid, and, when `held`, every note lasts
// more than half a third; `end` becomes the first onset past it.
bool OnThirds(const std::vector<sTimedNote> &notes, size_t i, const sTripletSpan &span, uint32_t grid, bool held,
              size_t &end) {
    const uint32_t third = span.length / 3, near = Tolerance(grid);
    bool thirds = true, offGrid = false;
    for (end = i; end < notes.size() && notes[end].start < span.End(); ++end) {
        const uint32_t at = notes[end].start - span.start;
        if (Distance(at, third) > near || (held && !LastsThirds(notes[end], third)))
            thirds = false;
        else if (Distance(at, grid) > near)
            offGrid = true;
    }
    return thirds && offGrid;
}

// The spans that hold triplets, from the onsets alone: every onset of the
// span stands on a third of it and at least one off the grid.  A span
// starts on the grid at a beat of its measure (a half from any beat, an
// eighth also half a beat in) and ends inside the measure; the longest
// span whose notes are held as its thirds are is taken, else the longest
// whose onsets fit (short notes on the thirds of a half may be triplet
// eighths with rests).  Only at a resolution of eighths or finer.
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
        for (const bool held : {true, false})
            for (const uint32_t length : kTripletSpans) {
                for (uint32_t from = beat; !found && from < uint64_t(beat) + kTicks; from += length) {
                    const sTripletSpan span{from, length};
                    if (from % grid != 0 || span.End() > measureEnd || notes[i].start < from) continue;
                    if (!spans.empty() && from < spans.back().End()) continue;
                    size_t end = i;
                    if (notes[i].start < span.End() && OnThirds(notes, i, span, grid, held, end)) {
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

// A time on the thirds of its span when a triplet span holds it, else on
// the grid; `step` becomes the step of the time rounded to.  A time rounded
// to its span's end stands past the triplet, on the grid: a note starting
// there is not a member and must not take a third's length (a length no
// value outside a tuplet spells, which would move every later note).
uint32_t Snap(uint32_t t, const std::vector<sTripletSpan> &spans, uint32_t grid, uint32_t &step) {
    auto after = std::upper_bound(spans.begin(), spans.end(), t,
                                  [](uint32_t time, const sTripletSpan &s) { return time < s.start; });
    step = grid;
    if (after != spans.begin() && t < (after - 1)->End()) {
        const sTripletSpan &span = *(after - 1);
        const uint32_t third = span.length / 3;
        const uint32_t snapped = span.start + (t - span.start + third / 2) / third * third;
        if (snapped < span.End()) step = third;
        return snapped;
    }
    return OnGrid(t, grid);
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

// ---- Tempo changes ----

// Whether the walk parts the staff at a tempo change at the time: only at
// its own steps, the thirds of a triplet span that holds the time, else
// the grid.
bool PartsAt(const ScoreObject::sLoadMidiStaff &st, uint32_t t, uint32_t grid) {
    auto after = std::upper_bound(st.triplets.begin(), st.triplets.end(), t,
                                  [](uint32_t time, const sTripletSpan &s) { return time < s.start; });
    if (after == st.triplets.begin() || t >= (after - 1)->End()) return t % grid == 0;
    return (t - (after - 1)->start) % ((after - 1)->length / 3) == 0;
}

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

// The staff's notes as read become its chords: the onsets and ends of
// triplet spans on their thirds, all others on the grid.  A triplet span
// whose chords cannot make one tuplet is written on the grid.
uint32_t QuantiseStaff(ScoreObject::sLoadMidiStaff &st, const std::vector<ScoreObject::sMidiSigns::sAt> &meters,
                       uint32_t grid) {
    const uint32_t twins = JoinTwins(st.read);
    std::stable_sort(st.read.begin(), st.read.end(),
                     [](const sTimedNote &a, const sTimedNote &b) { return a.start < b.start; });
    std::vector<sTripletSpan> spans = TripletSpans(st.read, meters, grid);
    std::vector<sTimedNote> notes;
    uint32_t joined = 0;
    for (int pass = 0;; ++pass) {
        // Each pass drops spans; a few passes, then the grid alone.
        if (pass == 3) spans.clear();
        notes.clear();
        for (const sTimedNote &n : st.read) {
            uint32_t step = grid;
            const uint32_t start = Snap(n.start, spans, grid, step);
            uint32_t unused = grid;
            uint32_t end = Snap(n.end, spans, grid, unused);
            if (end <= start) end = start + step;
            notes.push_back({start, end, n.pitch, n.channel, n.start});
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
    st.read = std::vector<sTimedNote>();
    return twins + joined;
}

// A tie or tuplet made as the tool makes it, on the symbol just written.
template <class tGroup>
tGroup *GroupFrom(cPObjPoint *first) {
    auto *group = dynamic_cast<tGroup *>(cPObjBase::NewById(tGroup::kClassId));
    if (!group) return nullptr;
    group->SetPosition(first->GetX(), first->GetY());
    if (group->AttachChild(first)) return group;
    delete group;
    return nullptr;
}

// How wide the measure from `from` to `to` is at least once written: every
// time a note or rest of any staff starts at takes its own place on the
// line.  `times` is kept between calls for its storage.
int32_t LeastMeasureWidth(const std::vector<ScoreObject::sLoadMidiStaff *> &staffs, uint32_t from, uint32_t to,
                          std::vector<uint32_t> &times) {
    times.assign(1, from);
    for (const ScoreObject::sLoadMidiStaff *st : staffs)
        for (size_t c = st->next; c < st->chords.size() && st->chords[c].start < to; ++c) {
            const ScoreObject::sMidiChord &chord = st->chords[c];
            if (chord.start > from) times.push_back(chord.start);
            const uint64_t end = uint64_t(chord.start) + chord.duration;
            if (end > from && end < to) times.push_back(uint32_t(end));
        }
    std::sort(times.begin(), times.end());
    const size_t columns = size_t(std::unique(times.begin(), times.end()) - times.begin());
    return int32_t(std::min<size_t>(columns, 0xFFFF)) * kNarrowest;
}

}  // namespace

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

// ---- The walk writing the staffs -----------------------------------------------------

// All staffs written together in time order, measure by measure: at each
// time the keys and tempi of the file that start there, then each staff's
// rest or piece of a chord; at each measure's end its bar line, and a new
// system when the next measure would not fit on the line.
struct ScoreObject::sMidiWalk {
    sMidiWalk(ScoreObject &score, std::vector<sLoadMidiTrack> &tracks, const sMidiSigns &signs, cStaffBase *system,
              int32_t x, int32_t furthest);
    // 0, or the measures written when it stopped at the most an import
    // writes.
    uint32_t Run();

private:
    // The triplet span a staff stands in, or the next one (`triplet`
    // false): a rest stops at either end of it.
    struct sBeat {
        bool triplet;
        uint32_t until;
    };

    uint64_t MeasureEnd() const;
    uint64_t NextTempoBefore(const sLoadMidiStaff &st, uint32_t time, uint64_t measureEnd) const;
    uint32_t NextTime(uint64_t measureEnd, bool &musicLeft) const;
    // The measure's end; false when the walk ends with it.
    bool EndMeasure(uint64_t measureEnd, bool musicLeft);
    void WriteBarLine(bool musicLeft);
    int32_t NextMeasureLeastWidth();
    void ApplySilenceLimit();
    bool BreakSystem(bool musicLeft);
    void StartFileMeter();
    // Everything that starts at the time, each staff's rest or piece of a
    // chord with what is left of the measure.
    void WriteTime(uint32_t time, uint64_t measureEnd);
    bool WriteSigns(uint32_t time);
    void WriteKey(int32_t count);
    void WriteTempo(const sMidiSigns::sAt &change);
    void WriteStaff(sLoadMidiStaff &st, uint32_t time, uint32_t room);
    static sBeat TripletBeatAt(sLoadMidiStaff &st, uint32_t time);
    static uint32_t RestPiece(uint32_t toChord, uint32_t room, const sBeat &beat, uint32_t time);
    uint32_t TakeChordPiece(sLoadMidiStaff &st, const sMidiChord &chord, uint32_t room, bool triplet);
    void WriteSymbols(sLoadMidiStaff &st, tEvent &event, const sMidiChord &chord, uint32_t piece, bool triplet,
                      uint32_t time);
    static void TieOn(sLoadMidiStaff &st, int16_t pitch, bool onward, cPObjPoint *made,
                      std::vector<std::pair<int16_t, cTieBeg *>> &open);
    static void JoinTuplet(sLoadMidiStaff &st, cPObjPoint *made);

    ScoreObject &score;
    std::vector<sLoadMidiTrack> &tracks;
    const sMidiSigns &signs;
    cStaffBase *system;
    // Where the next symbol goes, and the right end of what is written.
    int32_t x, furthest;
    std::vector<sLoadMidiStaff *> staffs;
    size_t meter = 0;  // the file's meter the measure stands in
    uint32_t measureStart = 0;
    uint32_t measureLength;
    uint32_t previousTime = 0;
    uint32_t silent = 0;   // measures in which no chord started
    bool sounded = false;  // a chord started in the measure
    uint32_t mostSilent;
    bool stopped = false;
    // The next key and tempo of the file to write.
    size_t key = 0, tempoAt = 0;
    std::vector<uint32_t> times;  // LeastMeasureWidth's storage
};

ScoreObject::sMidiWalk::sMidiWalk(ScoreObject &score, std::vector<sLoadMidiTrack> &tracks, const sMidiSigns &signs,
                                  cStaffBase *system, int32_t x, int32_t furthest)
    : score(score), tracks(tracks), signs(signs), system(system), x(x), furthest(furthest),
      measureLength(std::max<uint32_t>(MeasureLengthOf(uint16_t(signs.meters[0].value)), 1)) {
    for (sLoadMidiTrack &t : tracks)
        for (int32_t s = 0; s < t.staffCount; ++s) staffs.push_back(&t.staffs[size_t(s)]);
    mostSilent = MostSilentMeasures(staffs.size());
}

uint32_t ScoreObject::sMidiWalk::Run() {
    for (;;) {
        const uint64_t measureEnd = MeasureEnd();
        bool musicLeft = false;
        const uint32_t time = NextTime(measureEnd, musicLeft);
        if (!musicLeft || time >= measureEnd) {
            if (!EndMeasure(measureEnd, musicLeft)) break;
            continue;
        }
        WriteTime(time, measureEnd);
    }
    return stopped ? mostSilent : 0;
}

// A tempo change inside the measure is a time of its own in the staff its
// mark stands on: a note or rest sounding over it there is parted (tied),
// so that the mark stands at its time.  Else the measure's end.  The other
// staffs hold their notes whole: a tempo plays for every staff from its
// time whichever staff carries it.
uint64_t ScoreObject::sMidiWalk::NextTempoBefore(const sLoadMidiStaff &st, uint32_t time, uint64_t measureEnd) const {
    auto after = std::upper_bound(signs.tempi.begin(), signs.tempi.end(), time,
                                  [](uint32_t t, const sMidiSigns::sAt &a) { return t < a.time; });
    for (; after != signs.tempi.end() && after->time < measureEnd; ++after)
        if (staffs[std::min<size_t>(size_t(std::max(after->staff, 0)), staffs.size() - 1)] == &st &&
            PartsAt(st, after->time, signs.grid))
            return after->time;
    return measureEnd;
}

// The measure ends after its length or where the file's next meter starts.
uint64_t ScoreObject::sMidiWalk::MeasureEnd() const {
    uint64_t measureEnd = uint64_t(measureStart) + measureLength;
    if (meter + 1 < signs.meters.size()) measureEnd = std::min<uint64_t>(measureEnd, signs.meters[meter + 1].time);
    return measureEnd;
}

// The time the next symbol stands at: the earliest of the staffs with music
// left.  While the others go on, a staff whose music ended fills its
// measure with rests: every staff of a system reaches the bar line.
uint32_t ScoreObject::sMidiWalk::NextTime(uint64_t measureEnd, bool &musicLeft) const {
    // A tuplet whose notes ended before its span does is filled with a
    // rest: its members tell the ratio it plays at.
    uint32_t time = UINT32_MAX;
    for (sLoadMidiStaff *st : staffs)
        if (st->HasMore() || st->tuplet) time = std::min(time, st->time);
    musicLeft = time != UINT32_MAX;
    if (musicLeft)
        for (sLoadMidiStaff *st : staffs)
            if (!st->HasMore() && st->time < measureEnd) time = std::min(time, st->time);
    return time;
}

bool ScoreObject::sMidiWalk::EndMeasure(uint64_t measureEnd, bool musicLeft) {
    gMusicState.accidentals.Clear();
    for (sLoadMidiStaff *st : staffs) st->inForce.Clear();
    x = furthest;
    const int32_t rightEdge = system->GetX() + system->GetSizeWidth() - 1;
    WriteBarLine(musicLeft);
    x = furthest = x + 16;
    measureStart = uint32_t(measureEnd);
    // A measure that would not fit on the rest of the line starts the
    // next system (a bar line ends a measure written on this one):
    // squeezed onto this one, its notes would stand closer than the
    // walk that plays the score tells chords from steps.
    bool full = x >= rightEdge;
    if (musicLeft && !full) full = x + NextMeasureLeastWidth() > rightEdge;
    if (musicLeft) ApplySilenceLimit();
    sounded = false;
    if ((!musicLeft || full) && !BreakSystem(musicLeft)) return false;
    StartFileMeter();
    return true;
}

// A bar line, and a double one after the last measure.
void ScoreObject::sMidiWalk::WriteBarLine(bool musicLeft) {
    auto *bar = NewById(musicLeft ? Bar::kClassId : BarRightDouble::kClassId);
    if (!bar) return;
    bar->PlaceIn(system, x + 3, system->GetY());
    system->Adopt(std::unique_ptr<cPObjPoint>(bar));
}

// The least width of the measure starting now: up to its length in the
// meter it starts in, or to the file's meter after that.
int32_t ScoreObject::sMidiWalk::NextMeasureLeastWidth() {
    uint64_t nextEnd = uint64_t(measureStart) + measureLength;
    size_t m = meter;
    if (m + 1 < signs.meters.size() && signs.meters[m + 1].time <= measureStart) {
        ++m;
        const uint32_t length = MeasureLengthOf(uint16_t(signs.meters[m].value));
        nextEnd = uint64_t(measureStart) + std::max<uint32_t>(length, 1);
    }
    if (m + 1 < signs.meters.size()) nextEnd = std::min<uint64_t>(nextEnd, signs.meters[m + 1].time);
    return LeastMeasureWidth(staffs, measureStart, uint32_t(std::min<uint64_t>(nextEnd, UINT32_MAX)), times);
}

// A measure in which no chord started counts towards the limit; at the
// limit every staff's music ends here.
void ScoreObject::sMidiWalk::ApplySilenceLimit() {
    if (sounded || ++silent < mostSilent) return;
    for (sLoadMidiStaff *st : staffs) {
        st->next = st->chords.size();
        st->held = 0;
    }
    stopped = true;
}

// The line is arranged as it stands; with music left the next system goes
// below it.  False when the walk ends here.
bool ScoreObject::sMidiWalk::BreakSystem(bool musicLeft) {
    // The next system goes below this one as it stood before the
    // arrangement; the last needs no measure (a pass over every symbol of
    // every staff).
    const int32_t bottom = musicLeft ? system->GetBounds()->Bottom() : 0;
    // Where the staffs' contexts stood is of no use past the line's end (the
    // staffs of a next system start theirs afresh): the arrangement works
    // in the room they leave.
    for (sLoadMidiStaff *st : staffs) st->context.trail.reset();
    system->AutoArrange();
    if (!musicLeft) return false;
    system = score.NewMidiSystem(tracks, system, bottom);
    if (!system) return false;
    x = furthest = system->GetContentLeft() + 10;
    return true;
}

// A meter of the file starts its measures where it stands.
void ScoreObject::sMidiWalk::StartFileMeter() {
    if (meter + 1 >= signs.meters.size() || signs.meters[meter + 1].time > measureStart) return;
    ++meter;
    const uint16_t word = uint16_t(signs.meters[meter].value);
    measureLength = std::max<uint32_t>(MeasureLengthOf(word), 1);
    if (cPObjPoint *time = system->InsertTimeSignature(x, word >> 8, word & 0xFF))
        x = furthest = time->GetBounds()->Right() + 20;
}

void ScoreObject::sMidiWalk::WriteTime(uint32_t time, uint64_t measureEnd) {
    if (time > previousTime) x = furthest;
    previousTime = time;
    if (WriteSigns(time)) x = furthest;
    for (sLoadMidiStaff *st : staffs)
        if (st->time == time) WriteStaff(*st, time, uint32_t(NextTempoBefore(*st, time, measureEnd) - time));
}

// The keys and tempi of the file from here on, before the music of their
// time.  Those the file starts with the staffs and the score have already.
// True when any stands at the time: the music then goes right of them.
bool ScoreObject::sMidiWalk::WriteSigns(uint32_t time) {
    const bool any = (key < signs.keys.size() && signs.keys[key].time <= time) ||
                     (tempoAt < signs.tempi.size() && signs.tempi[tempoAt].time <= time);
    for (; key < signs.keys.size() && signs.keys[key].time <= time; ++key)
        if (signs.keys[key].time > 0) WriteKey(signs.keys[key].value);
    for (; tempoAt < signs.tempi.size() && signs.tempi[tempoAt].time <= time; ++tempoAt)
        if (tempoAt > 0 && !staffs.empty()) WriteTempo(signs.tempi[tempoAt]);
    return any;
}

void ScoreObject::sMidiWalk::WriteKey(int32_t count) {
    for (sLoadMidiStaff *st : staffs) {
        st->inForce.Clear();
        if (st->staff->PlaysPercussion()) continue;
        auto *sign = NewById(KeySignature::KeyIdOfCount(count));
        if (!sign) continue;
        sign->PlaceIn(st->staff, x, st->staff->GetY());
        if (!st->staff->Adopt(std::unique_ptr<cPObjPoint>(sign))) continue;
        furthest = std::max(furthest, x + sign->GetBounds()->Width() + 10);
    }
}

// A metronome mark above its staff.
void ScoreObject::sMidiWalk::WriteTempo(const sMidiSigns::sAt &change) {
    auto *mark = dynamic_cast<MMSym *>(NewById(MMSym::kClassId));
    if (!mark) return;
    StaffObject *staff = staffs[std::min<size_t>(size_t(std::max(change.staff, 0)), staffs.size() - 1)]->staff;
    mark->SetTempo(std::clamp(change.value, MMSym::kMinTempo, MMSym::kMaxTempo), MMSym::kDefaultUnit);
    mark->PlaceIn(staff, x, staff->GetY() - kTempoMarkRise);
    staff->Adopt(std::unique_ptr<MMSym>(mark));
}

void ScoreObject::sMidiWalk::WriteStaff(sLoadMidiStaff &st, uint32_t time, uint32_t room) {
    const bool ended = !st.HasMore();
    static const sMidiChord kNoChord;
    const sMidiChord &chord = ended ? kNoChord : st.chords[st.next];
    const sBeat beat = TripletBeatAt(st, time);
    tEvent event;
    event.Clear();
    uint32_t piece = 0;  // the time the symbol takes in the staff
    if (ended || (!st.held && chord.start > time)) {
        event.type = cMusicTrack::kTypeRest;
        piece = RestPiece(ended ? room : chord.start - time, room, beat, time);
    } else {
        event.type = cMusicTrack::kTypeNote;
        event.channel = chord.channel;
        piece = TakeChordPiece(st, chord, room, beat.triplet);
    }
    WriteSymbols(st, event, chord, piece, beat.triplet, time);
    if (beat.triplet && time + piece >= beat.until) st.tuplet = nullptr;
    st.time = time + piece;
}

ScoreObject::sMidiWalk::sBeat ScoreObject::sMidiWalk::TripletBeatAt(sLoadMidiStaff &st, uint32_t time) {
    while (st.beat < st.triplets.size() && st.triplets[st.beat].End() <= time) ++st.beat;
    if (st.beat >= st.triplets.size()) return {false, UINT32_MAX};
    const sLoadMidiStaff::sTripletSpan &span = st.triplets[st.beat];
    const bool triplet = span.start <= time;
    return {triplet, triplet ? uint32_t(span.End()) : span.start};
}

// The silence up to the chord, or to the bar line.
uint32_t ScoreObject::sMidiWalk::RestPiece(uint32_t toChord, uint32_t room, const sBeat &beat, uint32_t time) {
    const uint32_t piece = std::min({toChord, room, beat.until - time});
    return beat.triplet ? piece : SpelledPiece(piece);
}

// What the values cannot spell at once, or what reaches past the bar line,
// follows tied.  A triplet beat holds its chords whole.
uint32_t ScoreObject::sMidiWalk::TakeChordPiece(sLoadMidiStaff &st, const sMidiChord &chord, uint32_t room,
                                                bool triplet) {
    // Only a chord that starts makes the measure one with music: a note
    // held for hours is tied on through measures that count as silent, and
    // the limit on those stops it.
    if (!st.held) sounded = true;
    const uint32_t unwritten = st.held ? st.held : chord.duration;
    const uint32_t piece = triplet ? unwritten : SpelledPiece(std::min(unwritten, room));
    st.held = unwritten - piece;
    if (!st.held) ++st.next;
    return piece;
}

// A triplet member is written half as long again as it sounds.
void ScoreObject::sMidiWalk::WriteSymbols(sLoadMidiStaff &st, tEvent &event, const sMidiChord &chord, uint32_t piece,
                                          bool triplet, uint32_t time) {
    const uint32_t written = triplet ? piece / 2 * 3 : piece;
    event.duration = written;
    event.start = time;
    const bool note = event.type == cMusicTrack::kTypeNote;
    // The ties this piece opens: to its next piece, or to the next chord.
    std::vector<std::pair<int16_t, cTieBeg *>> open;
    for (uint16_t i = 0; i < (note ? chord.pitchCount : 1); ++i) {
        // From the highest note down, each seeing the accidentals of
        // those above it at the same place, as playing reads them.
        if (note) event.pitch = st.pitches[chord.firstPitch + chord.pitchCount - 1 - i];
        if (i == 0) {
            st.staff->RunContextOnward(st.context, x, nullptr);
            for (size_t letter = 0; letter < std::size(st.inForce.entries); ++letter)
                if (st.inForce.entries[letter] != sKeyAccidentals::kUnset)
                    gMusicState.accidentals.entries[letter] = st.inForce.entries[letter];
        }
        cPObjPoint *made = MidiEventToSymbol(&score, event, st.staff, x, time);
        event.duration = written;
        if (!made) continue;
        if (note) st.inForce.Set(event.pitch);
        furthest = std::max(furthest, x + std::max(made->GetBounds()->Width(), kNarrowest));
        if (note) TieOn(st, event.pitch, st.held || st.soundsOn[chord.firstPitch + chord.pitchCount - 1 - i], made, open);
        if (triplet && i == 0) JoinTuplet(st, made);
    }
    st.ties.swap(open);
}

// The note carries on the one of its pitch before it and, when it sounds
// `onward` (more pieces to come, or into the next chord), is tied to the
// next: the ties are made on the newest symbol, which the staff's context
// has not passed yet.
void ScoreObject::sMidiWalk::TieOn(sLoadMidiStaff &st, int16_t pitch, bool onward, cPObjPoint *made,
                                   std::vector<std::pair<int16_t, cTieBeg *>> &open) {
    const auto before = std::find_if(st.ties.begin(), st.ties.end(), [pitch](const auto &t) { return t.first == pitch; });
    // The tie's end stands off its note as the tie puts it: it goes to its
    // place in the staff's order, where opening the saved score puts it.
    if (before != st.ties.end() && before->second && before->second->EndAt(made))
        if (cDblEndLink *end = before->second->GetLink(int16_t(before->second->GetLinkCount() - 1)))
            end->ReinsertInOwner();
    if (onward)
        if (cTieBeg *tie = GroupFrom<cTieBeg>(made)) open.push_back({pitch, tie});
}

void ScoreObject::sMidiWalk::JoinTuplet(sLoadMidiStaff &st, cPObjPoint *made) {
    if (!st.tuplet)
        st.tuplet = GroupFrom<cTupletBeg>(made);
    else
        st.tuplet->InsertChild(made);
}

uint32_t ScoreObject::WalkMidiTracks(std::vector<sLoadMidiTrack> &tracks, const sMidiSigns &signs, cStaffBase *system,
                                     int32_t x, int32_t furthest) {
    return sMidiWalk(*this, tracks, signs, system, x, furthest).Run();
}

cStaffBase *ScoreObject::NewMidiSystem(std::vector<sLoadMidiTrack> &tracks, cStaffBase *old, int32_t bottom) {
    auto *oldBrace = dynamic_cast<cMObjBrace *>(old);
    cMObjBrace *brace = nullptr;
    if (oldBrace) {
        brace = dynamic_cast<cMObjBrace *>(NewById(kBraceId));
        if (!brace) return nullptr;
        brace->PlaceIn(this, 0, bottom + kSystemGap);
    }
    cStaffBase *system = brace;
    int32_t nextY = brace ? brace->GetY() : bottom + kSystemGap;
    for (sLoadMidiTrack &t : tracks)
        for (int32_t s = 0; s < t.staffCount; ++s) {
            sLoadMidiStaff &st = t.staffs[size_t(s)];
            StaffObject *from = st.staff;
            from->RunContext(0x7FFFFFFF, -1, nullptr);
            auto *staff = dynamic_cast<StaffObject *>(NewById(kStaffId));
            if (!staff) continue;
            staff->CopyFrom(*from);
            staff->TakeSettingsFrom(from);
            if (brace) {
                staff->PlaceIn(brace, brace->GetX(), nextY);
                brace->SetInsertHint(int32_t(brace->GetChildCount()));
                if (!InsertKeepingPart(brace, staff)) {
                    delete staff;
                    continue;
                }
            } else {
                staff->PlaceIn(this, from->GetX(), nextY);
                system = staff;
            }
            nextY += staff->GetSizeHeight() + kSystemGap;
            st.staff = staff;
            st.context = cContextTrailSlot();
        }
    if (!system) return nullptr;
    // Each system goes below all the others: the search for its place
    // starts at the end instead of running over every system made so far.
    SetInsertHint(int32_t(GetChildCount()));
    if (brace) {
        if (InsertChild(system)) return system;
        delete system;
        return nullptr;
    }
    // Without a brace the new staff is a child of the score, which is what
    // the score's insertion would decide after looking through every system
    // made so far for a brace, twice per staff: a long piece would cost the
    // square of its length.
    system->SetOwner(this);
    if (!system->OnInsert() || !PointWindowObject::AddChild(system)) {
        system->SetOwner(nullptr);
        delete system;
        return nullptr;
    }
    gDocumentFlags |= kDocumentInserted;
    Recalculate();
    return system;
}

// ---- One event ------------------------------------------------------------------------

cPObjPoint *ScoreObject::MidiEventToSymbol(ScoreObject *score, tEvent &event, cStaffBase *target, int32_t x, uint32_t T) {
    // A length the note values can spell: at most a double-dotted value of
    // one unit, else four units; 15 ticks where no unit divides it.
    uint32_t d = event.duration;
    if (d != 0) {
        uint32_t u = 0;
        for (uint32_t unit : {480u, 240u, 120u, 60u, 30u})
            if (d % unit == 0) {
                u = unit;
                break;
            }
        if (u == 0) {
            d = 15;
        } else {
            const uint32_t n = d / u;
            if (n > 7) d = 4 * u;
            else if (n == 5) d = event.type == cMusicTrack::kTypeNote || T % (4 * u) == 0 ? 4 * u : u;
        }
    }
    auto *staff = target && target->GetTypeId() == kStaffId ? static_cast<StaffObject *>(target) : nullptr;
    switch (event.type) {
    case cMusicTrack::kTypeNote: {
        if (d == 0 || !staff) return nullptr;
        staff->SetTemplateChannel(event.channel);
        cPObjPoint *note = cMusicBase::NoteForDuration(int32_t(d));
        if (!note) return nullptr;
        note->PlaceIn(staff, x, staff->GetY());
        if (const int16_t head = staff->PlaceDrumNote(*note, event.pitch)) {
            if (!staff->Adopt(std::unique_ptr<cPObjPoint>(note))) return nullptr;
            cStaffBase::WearDrumHead(*note, head);
            event.duration = d;
            return note;
        }
        const int32_t p = event.pitch;
        const int32_t r = sPitch(int16_t(p)).RoundToStep();
        staff->PlaceAtStep(note, staff->StepAt(staff->GetY(), kHeadClass) - r / 5);
        cPObjPoint *symbol = note;
        int32_t alteration = gMusicState.accidentals.Get(p);
        if (alteration == sKeyAccidentals::kUnset) {
            auto *music = dynamic_cast<cMusicBase *>(note);
            alteration = staff->AlterationAtCurrent(note->GetY(), music ? music->GetHeadTypeId() : kHeadClass);
        }
        if (alteration != p - r) {
            gMusicState.accidentals.Set(p);
            auto *accidental = dynamic_cast<cPObjOwnBase *>(NewById(AccidentalFor(p - r)));
            if (accidental) {
                accidental->PlaceIn(staff, x, note->GetY());
                if (accidental->InsertChild(note)) {
                    symbol = accidental;
                } else {
                    note->SetOwner(staff);
                    delete accidental;
                }
            }
        }
        if (!staff->Adopt(std::unique_ptr<cPObjPoint>(symbol))) return nullptr;
        event.duration = d;
        return symbol;
    }
    case cMusicTrack::kTypeRest: {
        if (d == 0 || !staff) return nullptr;
        cPObjPoint *rest = cMusicBase::RestForDuration(int32_t(d));
        if (!rest) return nullptr;
        rest->PlaceIn(staff, x, staff->GetY());
        if (!staff->Adopt(std::unique_ptr<cPObjPoint>(rest))) return nullptr;
        if (auto *music = dynamic_cast<cMusicBase *>(rest)) staff->PlaceCentered(music);
        event.duration = d;
        return rest;
    }
    case cMusicTrack::kTypeText:
        if (staff && gOpSys && event.data) {
            const char16_t *name = gOpSys->ToWide(reinterpret_cast<const char *>(event.data), event.dataLength);
            staff->SetPartName(name);
        }
        return nullptr;
    case cMusicTrack::kTypeInstrument:
        if (staff) {
            staff->SetTemplateProgram(event.programme);
            staff->SetTemplateChannel(event.channel);
        } else if (target && gStaffTemplates) {
            for (int32_t i = 0; i < gStaffTemplates->Count(); ++i)
                if (cStaffBase::sTemplate *t = gStaffTemplates->At(i)) {
                    t->program = event.programme;
                    t->channel = event.channel;
                }
        }
        return nullptr;
    case cMusicTrack::kTypeTempo:
        if (score && score->tempo == 0) score->tempo = uint16_t(std::clamp(event.GetBpm(), 0, 0xFFFF));
        return nullptr;
    case cMusicTrack::kTypeTimeSig:
        // x/128 is no signature a staff can hold: the running one stays.
        if (UsableTimeWord(event.timeNumerator, event.timeDenominator))
            cStaffBase::SetNewStaffTime(event.timeNumerator, event.timeDenominator);
        return nullptr;
    default:
        return nullptr;
    }
}
