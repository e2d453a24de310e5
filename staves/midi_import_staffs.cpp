// The MIDI import's staffs and symbols: the staffs of each part and the
// first system; then all staffs written together in time order from their
// chords, notes, rests, accidentals, ties, tuplets, signatures, tempo marks
// and bar lines, starting a new system whenever a line is full.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "document/music_state.h"
#include "midi/gm_names.h"
#include "midi/pitch.h"
#include "notation/attachments.h"
#include "notation/bar_lines.h"
#include "notation/clefs.h"
#include "notation/key_signatures.h"
#include "notation/metronome_marks.h"
#include "notation/notes.h"
#include "notation/ties.h"
#include "notation/tuplets.h"
#include "platform/op_sys_base.h"
#include "staves/midi_import_internal.h"
#include "staves/part_templates.h"
#include "staves/percussion_sets.h"
#include "staves/score_object.h"
#include "staves/staff.h"

using namespace midi_import;

namespace {

constexpr int16_t kHeadClass = 43;
constexpr int32_t kSystemTop = ScoreObject::kFirstStaffY;
constexpr int32_t kSystemGap = 50;
constexpr int32_t kStaffGap = 40;
constexpr int32_t kNarrowest = 25;  // what a symbol takes at least on the line
constexpr int32_t kTempoMarkRise = 20;  // a metronome mark stands this far above its staff
// A line's music starts at least this far after the content start of every
// staff's header: a plain note stays where the walk writes it, one with an
// accidental, a dot or a flag reaching further left goes right with its
// whole line.
constexpr int32_t kHeaderGap = 2;
// Silent measures are written as rests, but the import stops after this
// many measures without a note (a note hours after the others would
// otherwise fill the score with empty measures) and says so; after fewer
// when there are so many staffs that their rests would pass
// kMostSilentStaffMeasures.  Measures with music cost what their notes do.
constexpr uint32_t kMostSilentMeasures = 2000;
constexpr uint32_t kMostSilentStaffMeasures = 200000;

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

// The import's staffs keep the part they were made for.
bool InsertKeepingPart(cMObjBrace *brace, StaffObject *staff) {
    return brace->InsertStaffOfPart(staff, staff->GetTemplateIndex());
}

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

// ---- The staffs of the first system ------------------------------------------------------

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
    void ClearHeaders();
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
    bool lineStarts = true;  // the next time written opens the line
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
    lineStarts = true;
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
    if (lineStarts) ClearHeaders();
    lineStarts = false;
}

// The line's first column written (with the signs before it), the line goes
// right as far as the most any of it reaches over a staff's header: the
// headers differ from staff to staff (a key, a drum staff's none), and a
// note's accidental, dot or flag stands left of its x.  The columns after it
// are at least a narrowest symbol further on, out of such reach.
void ScoreObject::sMidiWalk::ClearHeaders() {
    const int32_t by =
        system->ReachOverHeaders(cStaffBase::eHeaderEnd::kContent, kHeaderGap, [](cPObjPoint &) { return true; });
    if (by <= 0) return;
    system->MoveAllRight(by);
    x += by;
    furthest += by;
    // The staffs' contexts stood where their members no longer do.
    for (sLoadMidiStaff *st : staffs) st->context.trail.reset();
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
            cMusicBase *music = AsMusic(note);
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
