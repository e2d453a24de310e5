// The score commands of the Format, Export and Setup menus: the launchers
// that fill a record and send it down the symbol tree.  The chord and beam
// builders that every music symbol inherits are their families' (chords.cpp,
// beam_builder.cpp).
#include <cstdint>

#include "document/document_root.h"
#include "document/music_commands.h"
#include "document/undo_list.h"
#include "foundation/clipboard_text.h"
#include "notation/symbol_classes.h"

namespace {

// The rearranging commands cannot be undone: the undo records would name
// symbols that moved into new owners.
void ClearUndoList() {
    if (auto &undo = EditSession().undo) undo->Clear();
}

// The running clef and key as class ids (ClefG and KeySigC until one has
// run) and no accidentals yet.
void TakeRunningSigns(cMusicBase::sCmdTranspose &record) {
    const MusicBitMapClef *clef = ClefPrototype();
    const KeySignature *key = KeyPrototype();
    record.clef = clef ? clef->GetTypeId() : gMusicState.clef;
    record.key = key ? key->GetTypeId() : gMusicState.key;
    record.NewMeasure();
    record.pendingBar = nullptr;
    record.tiedSpellings.clear();
}

// Chords and beams are made in the whole score, in a staff or in a block;
// any other selection gets none.
bool SelectionTakesGroups() {
    return !EditSession().selected || (EditSession().selected->GetTypeFlags(0) & (kTypeStaff | kTypeBlockMark)) != 0;
}

// Every tie under the owner measures itself again.  A command that moves
// notes into columns moves a tie's far note after the tie has measured
// the way to it; the file keeps the width, and a reopening, which measures
// every tie once all its notes stand, would find another.
void MeasureTies(cPObjOwnBase &owner) {
    for (uint16_t i = 0; i < owner.GetChildSlots(); ++i) {
        cPObjPoint *c = owner.GetChild(i);
        if (!c) continue;
        if (auto *tie = dynamic_cast<cTieBeg *>(c)) tie->Recalculate();
        if (cPObjOwnBase *inner = AsOwner(c)) MeasureTies(*inner);
    }
}

}  // namespace

// ---- Launchers ------------------------------------------------------------------

tStatus cMusicBase::ApplyStaffTemplate(cPObjBase *root, int32_t templateIndex, sCommandMask *mask) {
    gDocumentFlags |= kDocumentTemplateApplied;
    sCmdStfTmpl record(templateIndex);
    return SendCommand(root, kCmdStaffTemplate, mask, &record, nullptr);
}

tStatus cMusicBase::Transpose(cPObjBase *root, int32_t semitones, int32_t targetClef, sCommandMask *mask) {
    gDocumentFlags |= kDocumentModified;
    sCmdTranspose record(semitones, targetClef);
    TakeRunningSigns(record);
    ClearUndoList();
    const tStatus result = SendCommand(root, kCmdTranspose, mask, &record, EditSession().selected);
    // Repeated, the command starts again from the signs running now.
    TakeRunningSigns(record);
    SetLastCommand(&record);
    return result;
}

tStatus cMusicBase::MakeSongbook(cPObjBase *root, sCommandMask *mask) {
    sCmdSongbook record;
    const tStatus result = SendCommand(root, kCmdSongbook, mask, &record, nullptr);
    ClipboardPutText();
    record.text.clear();
    record.text.shrink_to_fit();
    record.texts.clear();
    record.texts.shrink_to_fit();
    return result;
}

tStatus cMusicBase::NumberBars(cPObjBase *root, sCommandMask *mask) {
    sCmdBarNum record;
    const tStatus result = SendCommand(root, kCmdBarNumbers, mask, &record, nullptr);
    gDocumentFlags &= ~kDocumentBarsChanged;
    return result;
}

tStatus cMusicBase::SetStems(cPObjBase *root, int32_t direction, sCommandMask *mask) {
    ClearUndoList();
    sCmdStem record(direction);
    return SendCommand(root, kCmdStems, mask, &record, EditSession().selected);
}

tStatus cMusicBase::MakeChords(cPObjBase *root, sCommandMask *mask) {
    ClearUndoList();
    if (!SelectionTakesGroups()) return 0;
    sCmdChords record;
    const tStatus result = SendCommand(root, kCmdMakeChords, mask, &record, EditSession().selected);
    if (auto *owner = dynamic_cast<cPObjOwnBase *>(root)) MeasureTies(*owner);
    return result;
}

tStatus cMusicBase::MakeBeams(cPObjBase *root, int32_t maxStep, int32_t reserved, int32_t groupLength,
                              sCommandMask *mask) {
    ClearUndoList();
    if (!SelectionTakesGroups()) return 0;
    // A beam stays inside its measure: the measures fall where the meter
    // each staff starts in puts them.
    if (auto *document = dynamic_cast<PointWindowObject *>(root)) document->SettleStaffStarts();
    sCmdBeams record(maxStep, reserved, groupLength);
    cRedrawHold hold(root);
    return SendCommand(root, kCmdMakeBeams, mask, &record, EditSession().selected);
}
