// Building a score from a Standard MIDI File: the tracks are scanned for
// their ranges and rhythms, the user picks the resolution in "MIDI
// Resolution", each track with notes gets a staff (a treble and a bass staff
// for a wide keyboard part when the user agrees).  Then each track is read
// into the timed chords of its staffs, every onset and end rounded to the
// grid from its own time in the file, and its meters, keys and tempi kept;
// last all staffs are written together in time order, notes, rests,
// accidentals, signatures and bar lines, starting a new system whenever a
// line is full.  Here are the import's steps in their order; the scan and
// the reading of the tracks are in midi_import_read.cpp, the chords made of
// the notes read in midi_import_quantise.cpp, the staffs and the walk that
// writes their symbols in midi_import_staffs.cpp, and what the user is told
// in midi_import_report.cpp.
#include <algorithm>
#include <string>
#include <vector>

#include "document/commands.h"
#include "document/music_state.h"
#include "document/page_breaks.h"
#include "document/text_symbols.h"
#include "foundation/path_names.h"
#include "notation/key_signatures.h"
#include "platform/op_sys_base.h"
#include "platform/version_word.h"
#include "staves/midi_import.h"
#include "staves/midi_import_internal.h"
#include "staves/score_object.h"
#include "staves/staff.h"
#include "ui/graph_dvc.h"

using namespace midi_import;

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
    report.notesTupletChanged = signs.notesTupletChanged;
    report.drumKeysOutside = signs.drumKeysOutside;
    report.drumNotesJoined = signs.drumNotesJoined;
    report.nameShortened = signs.nameShortened;
    return RC_OK;
}
