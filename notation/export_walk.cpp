// The driver of the export-and-play walk: playing a score, writing it as a
// Standard MIDI File and writing its CSV note list are one walk of command
// 15 over the symbol tree, every symbol writing its own events into the
// track that the walk carries.  The driver prepares the outputs, resets the
// walk's time, sends the command and closes the outputs.
#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "document/document_root.h"
#include "document/music_commands.h"
#include "foundation/text_util.h"
#include "midi/midi_file.h"
#include "midi/music_track.h"
#include "notation/staff_services.h"
#include "notation/symbol_classes.h"

namespace {

// The text the first track of every exported file begins with.
const char16_t kCreatedBy[] = u"Created by Pelmora";

// MIDI clocks per metronome click and thirty-seconds per quarter of the
// time signature event.
constexpr int32_t kClocksPerClick = 24;
constexpr int32_t kThirtySecondsPerQuarter = 8;

// The score whose tempo and repeats a walk follows: the document that
// holds what it walks, whichever score is current meanwhile (another one
// opened, or one made and gone, leaves the current one elsewhere); the
// current one for what no document holds.
const PointWindowObject *ScoreOfWalk(cPObjBase &root) {
    cPObjBase *top = &root;
    while (cPObjBase *above = top->FindOwner(0, 0)) top = above;
    if (auto *document = dynamic_cast<const PointWindowObject *>(top)) return document;
    return gCurrentDocument;
}

uint16_t ScoreTempo(const PointWindowObject *score) { return score ? score->GetTempo() : 120; }

bool ScorePlaysRepeats(const PointWindowObject *score) { return score ? score->GetPlayRepeats() != 0 : true; }

// The score-wide events at time 0 of the first track, from the running
// context as the walk finds it.
void PutScoreHeader(cMusicTrack &track, const PointWindowObject *score) {
    track.PutText(kCreatedBy);
    track.PutTempo(ScoreTempo(score));
    // The running word may come from anywhere: one that sets no measure
    // would shift by more than the word can mean.
    const uint16_t word = IsUsableTimeWord(gMusicState.timeWord) ? gMusicState.timeWord : kDefaultTimeWord;
    track.PutTimeSignature(word >> 8, 1 << (word & 0xFF), kClocksPerClick, kThirtySecondsPerQuarter);
    KeySignature *key = KeyPrototype(gMusicState.key);
    track.PutKeySignature(key ? key->GetAccidentalCount() : 0, 0);
}

// Where the walk's music ends: the latest of its running time and the ends
// of the notes and rests still pending, so that a final rest or the rest of
// a last measure keeps its length.
uint32_t MusicEnd(cPObjBase *root) {
    uint32_t end = uint32_t(std::max(gMusicState.currentTime, 0));
    auto *score = dynamic_cast<cMusicOwner *>(root);
    cPlayDuration *pending = score ? score->GetPendingEnds() : nullptr;
    if (pending && pending->Latest() != cPlayDuration::kNone) end = std::max(end, pending->Latest());
    return end;
}

// A selected symbol that sits deeper in its staff than a direct child: the
// staff, whose part set-up the sink needs before the walk reaches the
// symbol through its owners.
cStaffServices *StaffAbove(cPObjBase *selected) {
    cStaffServices *staff = StaffServicesOf(selected);
    if (!staff) return nullptr;
    return dynamic_cast<cPObjBase *>(staff) == selected->FindOwner(0, 0) ? nullptr : staff;
}

// A count with its noun, "1 note" or "3 notes".
std::string CountedNoun(uint64_t n, const char *noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// What the file could not keep as the score has it, once the file is
// written: notes that became one with another of their key on their
// channel in their track, and parts past the tracks the file holds.  Parts
// that share a channel keep each its programme change in its own track, as
// the score sets them up: the file changes nothing there.
cMusicBase::tExportReport FileChanges(const cMusicBase::sCmdExport &record, const cMidiFile &file) {
    cMusicBase::tExportReport report;
    uint64_t joined = 0;
    for (int32_t i = 0; i < file.GetTrackCount(); ++i)
        if (auto *track = dynamic_cast<cMidiTrackBase *>(file.GetTrack(i))) joined += track->NotesJoined();
    uint64_t outside = 0, outsideNotes = 0;
    for (const auto &[index, part] : record.fileParts) {
        if (!part.ownTrack) {
            ++outside;
            outsideNotes += part.notes;
        }
    }
    auto say = [&report](const std::string &text) { report.push_back(FromUtf8(text)); };
    if (joined)
        say(CountedNoun(joined, "note") +
            " started together with a note of its key on its channel in its part's track: a MIDI file sounds a key "
            "once at a time on a channel, so each sounds as one with the other.");
    if (outside)
        say(CountedNoun(outside, "part") + " (" + CountedNoun(outsideNotes, "note") + ") did not fit into the " +
            std::to_string(cMidiFile::kMostTracks) +
            " tracks a MIDI file holds: they play in the track of the last part that did.");
    return report;
}

}  // namespace

void cMusicBase::sCmdExport::CountPartNotes() {
    if (partWalked >= 0 && partTrack) fileParts[partWalked].notes += partTrack->NotesPut() - notesBefore;
    partWalked = -1;
    partTrack = nullptr;
}

tStatus cMusicBase::ExportMidi(cPObjBase *root, cMusicTrack *sink, cMidiFile *midiFile, sCommandMask *mask,
                               tExportReport *report, cPObjPoint *from) {
    if (!root) return kFailed;
    auto *music = dynamic_cast<cMusicBase *>(root);
    auto *document = dynamic_cast<PointWindowObject *>(root);
    const PointWindowObject *score = ScoreOfWalk(*root);
    const auto kept = document ? document->KeepForWalk() : nullptr;
    std::optional<sCommandMask> wholeScore;
    if (!mask) mask = &wholeScore.emplace(root, 0);

    sCmdExport record;
    record.sink = sink;
    record.midiFile = midiFile;
    record.timeStep = music ? music->GetTimeStep() : 0;
    gTicksPerQuarter = kTicksPerQuarter;

    cPObjPoint *selected = sink ? from : nullptr;
    std::map<std::u16string, cMusicTrack *> trackMap;
    if (sink) {
        sink->Reset();
        // A sink that holds its notes until the walk ends (the CSV list)
        // makes room for them once, not note by note as they come.
        if (document) sink->ExpectNotes(document->LineMembers());
        sink->PutTempo(ScoreTempo(score));
        if (cStaffServices *staff = selected ? StaffAbove(selected) : nullptr)
            staff->ApplyMidiSetup(root, sink, 0);
    } else if (midiFile) {
        record.trackMap = &trackMap;
        midiFile->SetTicksPerQuarter(kTicksPerQuarter);
        if (cMusicTrack *first = midiFile->NewTrack()) PutScoreHeader(*first, score);
    }

    // The walk starts at time 0 with no note sounding.
    gMusicState.measureStart = 0;
    gMusicState.markTime = 0;
    if (music) {
        music->SetLastX(0);
        music->SetCurrentTime(0, 0);
    }
    record.states[2] = record.states[0] = record.states[1] = gMusicState;
    record.segno = record.repeatStart = root;
    // Playing a selection plays it once; a file always follows the score.
    record.playRepeats = (sink && selected) ? 0 : uint8_t(ScorePlaysRepeats(score));

    cTieBeg::ForgetHeldNotes();
    cDblEnd::ForgetWalks();
    const tStatus result = DeliverCommand(root, kCmdExport, mask, &record, selected);
    // Tied notes whose end the walk never reached (a tie begin walked
    // alone, an end that never came) are complete now.
    cTieBeg::SendHeldNotes();
    record.CountPartNotes();

    const uint32_t end = MusicEnd(root);
    if (sink) {
        sink->PutEndOfTrack(end);
    } else if (midiFile) {
        // The first track holds the score's header at time 0 alone; the
        // parts' tracks last as long as the music.
        for (int32_t i = 0; i < midiFile->GetTrackCount(); ++i)
            if (cMusicTrack *track = midiFile->GetTrack(i)) track->PutEndOfTrack(i == 0 ? kAppendTime : end);
        midiFile->Write();
        if (report) *report = FileChanges(record, *midiFile);
    }
    return result;
}
