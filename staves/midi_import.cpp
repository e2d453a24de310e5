// Building a score from a Standard MIDI File: the tracks are scanned for
// their ranges and rhythms, the user picks the resolution in "MIDI
// Resolution", each track with notes gets a staff (a treble and a bass staff
// for a wide keyboard part when the user agrees), and then all tracks are
// walked together in time order, writing notes, rests, accidentals and bar
// lines and starting a new system whenever a line is full.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/commands.h"
#include "document/music_state.h"
#include "foundation/path_names.h"
#include "midi/midi_file.h"
#include "notation/attachments.h"
#include "notation/bar_lines.h"
#include "notation/clefs.h"
#include "notation/key_signatures.h"
#include "platform/help_topics.h"
#include "platform/op_sys_base.h"
#include "platform/version_word.h"
#include "staves/part_templates.h"
#include "staves/score_object.h"
#include "staves/staff.h"
#include "ui/button_controls.h"
#include "ui/dialog_box.h"
#include "ui/graph_dvc.h"

namespace {

constexpr uint32_t kTicks = 480;  // the import's ticks per quarter note
constexpr uint32_t kResolutionDialogId = 1010;
constexpr uint32_t kResolutionHelpTopic = kHelpTopicMidiResolution;
constexpr uint32_t kFirstResolutionButton = 101;
constexpr uint32_t kSplitBox = 26730;
constexpr int32_t kFinestProposal = 3;  // sixty-fourths only when chosen
constexpr int32_t kFinestResolution = 4;
// General MIDI programs up to this one are pianos, chromatic percussion
// and the first organs: parts played with two hands.
constexpr int32_t kLastKeyboardProgram = 20;
constexpr int16_t kHeadClass = 43;
constexpr uint32_t kNoEnd = cPlayDuration::kNone;
constexpr int32_t kSystemTop = ScoreObject::kFirstStaffY;
constexpr int32_t kSystemGap = 50;
constexpr int32_t kStaffGap = 40;
constexpr int32_t kNarrowest = 25;  // what a symbol takes at least on the line
constexpr uint32_t kLongestSilence = 16;  // measures in which no part plays

const char16_t *const kResolutionHints[kFinestResolution + 1] = {
    u"Quarter note resolution", u"Eighth note resolution", u"Sixteenth note resolution",
    u"Thirty-second note resolution", u"Sixty-fourth note resolution"};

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

}  // namespace

// ---- Track and staff states ------------------------------------------------------

struct ScoreObject::sLoadMidiStaff {
    StaffObject *staff = nullptr;
    cPlayDuration endTimes;
    uint32_t time = 0;
    uint32_t lastEnd = 0;  // the latest end of a note written
    tEvent event;
    // Where the staff's context stood after the last event written: the next
    // one goes on from there instead of running the staff from its start.
    cContextTrailSlot context;
};

struct ScoreObject::sLoadMidiTrack {
    cMidiTrackBase *track = nullptr;
    tEvent event;
    int32_t staffCount = 0;
    int32_t split = 0;
    std::unique_ptr<sLoadMidiStaff[]> staffs;
    int32_t eventCount = 0;
    uint32_t start = 0;  // when the walk writes the current event

    sLoadMidiTrack() {
        event.Clear();
        event.timeNumerator = 4;
        event.timeDenominator = 2;
    }
    bool HasNotes() const { return track && track->LowestSummary().pitch != kNoPitch; }
    bool HasEvent() const { return !IsTrackEnd(event); }
    // The next event that is not of type none, rescaled to the import's
    // ticks.  The reader quantises only notes: any other event goes back to
    // the chosen note value's grid, or the rest that reaches it would shift
    // every later note off the grid (a sixty-fourth for a meta event one
    // tick after the start).
    // A silence the walk shortened (skipped ticks) moves every later event.
    void ReadNext(uint32_t grid, uint32_t skipped) {
        do {
            if (track->ReadNextEvent(&event) < 0) event.type = cMusicTrack::kTypeTrackEnd;
            event.Rescale(kTicks, nullptr);
            ++eventCount;
        } while (event.type == cMusicTrack::kTypeNone);
        if (event.type != cMusicTrack::kTypeNote && grid > 1) event.start -= event.start % grid;
        event.start = event.start > skipped ? event.start - skipped : 0;
    }
};

// ---- The resolution dialog -----------------------------------------------------------

namespace {

// Answers false for Cancel.  Without a score window there is no one to ask:
// the proposal stands.
bool AskResolution(int32_t &resolution, int32_t &split, bool canSplit) {
    if (!gCurrentScoreWindow) return true;
    std::unique_ptr<cDialogBox> dialog(gCurrentScoreWindow->NewDialogBox(kResolutionDialogId, kResolutionHelpTopic));
    if (!dialog) return true;
    int32_t chosen = resolution;
    int32_t box = split;
    for (int32_t value = 0; value <= kFinestResolution; ++value)
        dialog->NewRadioButton(kFirstResolutionButton + uint32_t(value), &chosen, value)->SetHint(kResolutionHints[value]);
    dialog->NewCheckBox(kSplitBox, &box, 1)->SetHint(u"Split part into treble and bass staves");
    if (!canSplit) dialog->DisableControl(kSplitBox);
    if (dialog->Open() != RC_OK) return false;
    resolution = std::clamp(chosen, 0, kFinestResolution);
    split = canSplit && box ? 1 : 0;
    return true;
}

}  // namespace

// ---- The import ------------------------------------------------------------------------

tStatus ScoreObject::ImportMidi(const char16_t *path) {
    cMidiFile file(path, uint16_t(kTicks));
    tempo = 0;
    const bool read = file.Read(nullptr) > 0 && file.GetTrackCount() > 0;
    const int32_t trackCount = read ? file.GetTrackCount() : 0;
    std::vector<sLoadMidiTrack> tracks(size_t(trackCount > 0 ? trackCount : 0));
    tStatus result = read ? RC_OK : kMidiNotRead;
    if (trackCount > 0) result = BuildFromMidi(file, tracks);
    // Finishing: what the walk left, or the empty score.
    tracks.clear();
    if (tempo == 0) tempo = kImportTempo;
    sCommandMask mask(nullptr, kMaskTypeBits);
    mask.typeBits = kTypeStaff;
    SendCondense(kFailed, 10, &mask);
    gDocumentFlags = kDocumentInserted;
    return result;
}

tStatus ScoreObject::BuildFromMidi(cMidiFile &file, std::vector<sLoadMidiTrack> &tracks) {
    const uint32_t division = gTicksPerQuarter;
    gMusicState.accidentals.Clear();
    cStaffBase::MakeDefaultTemplates();
    cStaffBase::SetNewStaffTime(4, 2);
    cStaffBase::SetNewStaffKey(KeySignature::KeyIdOfCount(0));

    // The pre-scan: ranges, rhythm, signatures, keyboard parts.
    int32_t proposal = 0, candidates = 0, withNotes = 0;
    int32_t timeNumerator = 4, timeLog2 = 2;
    for (size_t i = 0; i < tracks.size(); ++i) {
        sLoadMidiTrack &t = tracks[i];
        t.track = dynamic_cast<cMidiTrackBase *>(file.GetTrack(int32_t(i)));
        if (!t.track) continue;
        t.track->SetQuantum(uint16_t(division >> 2));
        t.track->Dump(nullptr);
        const cMidiTrackBase::sScanSummary &summary = t.track->ScanSummary();
        if (summary.timeNumerator != tEvent::kTimeUnset &&
            UsableTimeWord(summary.timeNumerator, summary.timeDenominator)) {
            timeNumerator = summary.timeNumerator;
            timeLog2 = summary.timeDenominator;
            cStaffBase::SetNewStaffTime(timeNumerator, timeLog2);
        }
        if (summary.key >= -7 && summary.key <= 7) cStaffBase::SetNewStaffKey(KeySignature::KeyIdOfCount(summary.key));
        uint32_t u = division;
        int32_t k = 0;
        const uint32_t spacing = summary.closestOnset ? summary.closestOnset : t.track->LowestSummary().nextOnset;
        while (u > 0 && spacing + u / 4 < u) {
            u >>= 1;
            ++k;
        }
        if (k > proposal) proposal = std::min(k, kFinestProposal);
        if (!t.HasNotes()) continue;
        ++withNotes;
        const int32_t low = t.track->LowestSummary().pitch, high = t.track->HighestSummary().pitch;
        if (t.track->LowestSummary().programme <= kLastKeyboardProgram && summary.mostSimultaneous != 0 &&
            StepOf(low) < -3 && StepOf(high) > 3) {
            t.split = 1;
            ++candidates;
        }
    }
    const uint16_t runningWord = UsableTimeWord(timeNumerator, timeLog2);
    gMusicState.measureLength = MeasureLengthOf(runningWord);
    const int32_t measureLength = std::max<int32_t>(gMusicState.measureLength, 1);

    // A file without a note has nothing to ask about.
    if (withNotes == 0) return kMidiNoNotes;
    int32_t resolution = proposal;
    int32_t split = candidates > 0 ? 1 : 0;
    if (!AskResolution(resolution, split, candidates > 0)) return kMidiCancelled;

    // The staffs of the first system.
    int32_t staffsMade = 0;
    for (size_t i = 0, part = 0; i < tracks.size(); ++i) {
        sLoadMidiTrack &t = tracks[i];
        if (!t.HasNotes()) {
            t.split = 0;
            continue;
        }
        if (!split) t.split = 0;
        t.staffCount = t.split ? 2 : 1;
        t.staffs = std::make_unique<sLoadMidiStaff[]>(size_t(t.staffCount));
        for (int32_t s = 0; s < t.staffCount; ++s) {
            int16_t clef = s == 0 ? ClefG::kClassId : ClefF::kClassId;
            if (!t.split) clef = ClefForRange(t.track->LowestSummary().pitch, t.track->HighestSummary().pitch);
            cStaffBase::SetDefaultClefOnly(clef);
            auto *staff = dynamic_cast<StaffObject *>(NewById(kStaffId));
            if (!staff) return kFailed;
            cStaffBase::AddTemplatesUpTo(staff, int32_t(part));
            t.staffs[size_t(s)].staff = staff;
            ++staffsMade;
        }
        ++part;
    }

    // The first system: a brace around several staffs, or the one staff.
    cStaffBase *system = nullptr;
    if (staffsMade > 1) {
        auto *brace = dynamic_cast<cMObjBrace *>(NewById(kBraceId));
        if (!brace) return kFailed;
        brace->PlaceIn(this, 0, kSystemTop);
        int32_t nextY = brace->GetY();
        for (sLoadMidiTrack &t : tracks)
            for (int32_t s = 0; s < t.staffCount; ++s) {
                StaffObject *staff = t.staffs[size_t(s)].staff;
                staff->PlaceIn(brace, brace->GetX(), nextY);
                nextY = staff->GetY() + staff->GetSizeHeight() + kStaffGap;
                brace->InsertChild(staff);
            }
        system = brace;
    } else {
        for (sLoadMidiTrack &t : tracks)
            if (t.staffCount) system = t.staffs[0].staff;
        system->PlaceIn(this, 0, kSystemTop);
    }

    for (sLoadMidiTrack &t : tracks) {
        if (!t.track) continue;
        t.track->SetQuantum(uint16_t(division >> resolution));
        t.ReadNext(kTicks >> resolution, 0);
    }
    if (gProgramStatus.IsDebugMode() && gOpSys) {
        const std::string heading = gOpSys->ToAnsiText(file.GetName().c_str());
        file.WriteText(u"MidiDump.txt", heading.c_str());
    }

    InsertChild(system);
    int32_t x = 0, furthest = 0;
    {
        cPObjPoint *time = system->InsertTimeSignature(system->GetContentLeft() + 10, timeNumerator, timeLog2);
        x = furthest = (time ? time->GetBounds()->Right() : system->GetContentLeft()) + 20;
    }
    WalkMidiTracks(tracks, system, x, furthest, measureLength, kTicks >> resolution);
    return RC_OK;
}

void ScoreObject::WalkMidiTracks(std::vector<sLoadMidiTrack> &tracks, cStaffBase *system, int32_t x, int32_t furthest,
                                 int32_t measureLength, uint32_t grid) {
    uint32_t measureStart = 0;
    uint32_t previousT = 0;
    uint32_t skipped = 0;
    const uint32_t ML = uint32_t(measureLength);
    for (;;) {
        // A silence of every part longer than kLongestSilence measures is
        // shortened to that many: a note hours after the others would
        // otherwise fill the score with hundreds of thousands of empty
        // measures.
        {
            uint32_t nextNote = UINT32_MAX, sounding = 0;
            bool onlyNotes = true;
            for (sLoadMidiTrack &t : tracks) {
                if (!t.HasEvent()) continue;
                if (t.event.type != cMusicTrack::kTypeNote) onlyNotes = false;
                nextNote = std::min(nextNote, t.event.start);
                for (int32_t s = 0; s < t.staffCount; ++s) sounding = std::max(sounding, t.staffs[size_t(s)].lastEnd);
            }
            const uint64_t quiet = uint64_t(measureStart) + uint64_t(kLongestSilence + 1) * ML;
            if (onlyNotes && nextNote != UINT32_MAX && sounding <= measureStart && nextNote >= quiet) {
                const uint32_t delta = ((nextNote - measureStart) / ML - kLongestSilence) * ML;
                skipped += delta;
                for (sLoadMidiTrack &t : tracks)
                    if (t.HasEvent()) t.event.start -= delta;
            }
        }
        // Each staff's next event: the track's, or the rest that fills the
        // staff up to it.
        // Notes (and the rests before them) carry the time on.  Any other
        // event occupies none and changes nothing that depends on its time,
        // so it is written no later than the next note, or at once when no
        // note is left: a meta event far behind the music must not draw
        // empty measures up to it.
        uint32_t T = UINT32_MAX;
        bool left = false;
        for (sLoadMidiTrack &t : tracks) {
            if (!t.HasEvent()) continue;
            left = true;
            t.start = t.event.start;
            if (t.event.type != cMusicTrack::kTypeNote) continue;
            for (int32_t s = 0; s < t.staffCount; ++s) {
                sLoadMidiStaff &st = t.staffs[size_t(s)];
                st.event = t.event;
                const uint32_t S = st.event.start;
                const uint32_t E = st.endTimes.Earliest();
                // A gap after the staff's last note ends is filled; while one
                // still sounds past S the staff just waits (a rest then would
                // stand under the sounding note, at a time written before).
                if (st.time < S && (E < S || E == kNoEnd)) {
                    st.event.type = cMusicTrack::kTypeRest;
                    st.event.pitch = kNoPitch;
                    const uint32_t from = E < S ? E : st.time;
                    st.event.start = from;
                    st.event.duration = S - from;
                }
                T = std::min(T, st.event.start);
            }
        }
        const uint32_t untimed = T != UINT32_MAX ? T : previousT;
        for (sLoadMidiTrack &t : tracks) {
            if (!t.HasEvent() || t.event.type == cMusicTrack::kTypeNote) continue;
            t.start = std::min(t.event.start, untimed);
            for (int32_t s = 0; s < t.staffCount; ++s) {
                t.staffs[size_t(s)].event = t.event;
                t.staffs[size_t(s)].event.start = t.start;
            }
            T = std::min(T, t.start);
        }

        // The measure ends.
        if (!left || T >= measureStart + uint32_t(measureLength)) {
            gMusicState.accidentals.Clear();
            x = furthest;
            const int32_t rightEdge = system->GetX() + system->GetSizeWidth() - 1;
            auto *bar = NewById(left ? Bar::kClassId : BarRightDouble::kClassId);
            if (bar) {
                bar->PlaceIn(system, x + 3, system->GetY());
                if (!system->InsertChild(bar)) delete bar;
            }
            x = furthest = x + 16;
            measureStart += uint32_t(measureLength);
            if (!left || x >= rightEdge) {
                const int32_t bottom = system->GetBounds()->Bottom();
                system->AutoArrange();
                if (!left) break;
                system = NewMidiSystem(tracks, system, bottom);
                if (!system) break;
                x = furthest = system->GetContentLeft() + 10;
            }
        }
        if (T > previousT) x = furthest;
        previousT = T;

        for (sLoadMidiTrack &t : tracks) {
            if (!t.HasEvent()) continue;
            const bool trackAtT = t.start == T;
            for (int32_t s = 0; s < t.staffCount; ++s) {
                sLoadMidiStaff &st = t.staffs[size_t(s)];
                if (st.event.start != T) continue;
                const uint32_t room = measureStart + uint32_t(measureLength) > T ? measureStart + uint32_t(measureLength) - T : 0;
                st.event.duration = std::min(st.event.duration, room);
                const bool isNote = st.event.type == cMusicTrack::kTypeNote;
                const bool timed = isNote || st.event.type == cMusicTrack::kTypeRest;
                const bool selects = s == 0 ? st.event.pitch >= 0 : st.event.pitch < 0;
                if (isNote && t.staffCount != 1 && !(trackAtT && selects)) continue;
                st.staff->RunContextOnward(st.context, x, nullptr);
                if (cPObjPoint *made = MidiEventToSymbol(this, st.event, st.staff, x, T))
                    furthest = std::max(furthest, x + std::max(made->GetBounds()->Width(), kNarrowest));
                if (!timed) continue;
                if (!(st.endTimes.Count() && st.time == st.event.start && st.event.duration == 0))
                    st.endTimes.Add(st.event.start, st.event.duration);
                st.time = st.event.start;
                if (isNote) st.lastEnd = std::max(st.lastEnd, st.event.start + st.event.duration);
            }
            if (t.staffCount == 0 && trackAtT) {
                if (cPObjPoint *made = MidiEventToSymbol(this, t.event, system, x, T))
                    furthest = std::max(furthest, x + std::max(made->GetBounds()->Width(), kNarrowest));
            }
            if (trackAtT) t.ReadNext(grid, skipped);
        }
    }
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
                if (!brace->InsertChild(staff)) {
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
        if (!staff->InsertChild(symbol)) {
            delete symbol;
            return nullptr;
        }
        event.duration = d;
        return symbol;
    }
    case cMusicTrack::kTypeRest: {
        if (d == 0 || !staff) return nullptr;
        cPObjPoint *rest = cMusicBase::RestForDuration(int32_t(d));
        if (!rest) return nullptr;
        rest->PlaceIn(staff, x, staff->GetY());
        if (!staff->InsertChild(rest)) {
            delete rest;
            return nullptr;
        }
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
