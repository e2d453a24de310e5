// Beam and tuplet groups of older files: their class data, the tuplet
// group's stored factor, and their conversion into the two-ended forms when
// the file has been read.
#include "notation/old_groups.h"

#include <ostream>
#include <vector>

#include "document/commands.h"
#include "foundation/ascii_file.h"
#include "foundation/binary_file.h"
#include "notation/arc_factor.h"
#include "notation/tuplets.h"
#include "notation/two_ended.h"

sBeamGroupValues gBeamGroupValues;

// ---- the beam group ----------------------------------------------------------------

NoteBeamObject::NoteBeamObject() {
    const int16_t *v = gBeamGroupValues.values;
    unit = 1;
    width = int32_t(v[2]) + v[0];
    height = 1;
    y = v[0];
    beamOffsets[0] = v[0];
    beamOffsets[1] = -int32_t(v[0]);
}

int32_t NoteBeamObject::ResetClassData() {
    gBeamGroupValues = sBeamGroupValues();
    return cMusicGroup::ResetClassData();
}

// Any three values are taken: they only place a group that is converted
// before anything draws it.
int32_t NoteBeamObject::LoadClassData(cBinaryFileBase *file, int32_t size) {
    if (!file || size < 6 || file->BytesLeft() < 6) return 0;
    uint16_t read[3] = {};
    for (uint16_t &v : read)
        if (file->ReadU16(v) < 0) return 0;
    for (int i = 0; i < 3; ++i) gBeamGroupValues.values[i] = int16_t(read[i]);
    return 0;
}

void NoteBeamObject::SaveClassData(cBinaryFileBase *file) {
    if (!file) return;
    for (int16_t v : gBeamGroupValues.values) file->WriteU16(uint16_t(v));
}

void NoteBeamObject::ExportClassData(std::ostream &stream) {
    const int16_t *v = gBeamGroupValues.values;
    stream << " = " << v[0] << ", " << v[1] << ", " << v[2];
}

tStatus NoteBeamObject::ImportClassData(cAsciiFile &in, const sClassLineNumbers &) {
    in.Expect(u"=");
    int32_t read[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) in.Expect(u",");
        read[i] = in.ReadIntWithin(INT16_MIN, INT16_MAX);
    }
    if (in.GetErrorLatch() != 0) return in.GetErrorLatch();
    for (int i = 0; i < 3; ++i) gBeamGroupValues.values[i] = int16_t(read[i]);
    return 0;
}

tStatus NoteBeamObject::OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) {
    if (commandId != kCmdLoaded) return cMusicGroup::OnCommand(commandId, mask, record);
    const tStatus match = MatchesMask(mask);
    if (match < 0) return match;
    return OnLoaded(static_cast<sCmdLoaded *>(record));
}

tStatus NoteBeamObject::OnLoaded(sCmdLoaded *record) {
    ReplaceByTwoEnded(cBeam::kClassId, false, true, record);
    return 0;
}

void NoteBeamObject::ReplaceByTwoEnded(int16_t classId, bool takeX, bool recalculate, sCmdLoaded *record) {
    cPObjOwnBase *home = owner;
    if (!home) return;
    cPObjPoint *made = NewById(classId);
    auto *begin = dynamic_cast<cDblEnd *>(made);
    if (!begin) {
        // Without its class the group stays as it was read.
        delete made;
        return;
    }
    const uint16_t slots = GetChildSlots();
    std::vector<cPObjPoint *> members;
    members.reserve(slots);
    for (uint16_t i = 0; i < slots; ++i)
        if (cPObjPoint *member = GetChild(i)) members.push_back(member);
    // The group lets go of its members first: none of them is held twice
    // while it moves.
    Clear(3);
    home->RemoveChild(this);
    SetOwner(nullptr);

    std::vector<cDblEndLink *> links;
    // Members left loose in the owner were read from the file like any
    // other symbol and hear that the score is loaded; the owner's walk,
    // which took its list before they came, does not reach them (a group
    // among them, read under a line that could not be read, is converted
    // then).
    std::vector<cPObjPoint *> loose;
    for (cPObjPoint *member : members) {
        member->SetOwner(home);
        const bool first = begin->GetChildCount() == 0;
        if (begin->InsertChild(member)) {
            if (!first)
                if (auto *link = dynamic_cast<cDblEndLink *>(member->FindOwner(0, 0))) links.push_back(link);
            continue;
        }
        // Refused (under a beam: a whole note, a rest, a note too close to
        // the first): it stays in the score, loose, where it stood.
        if (home->HoldsChild(member) || group_building::PutBack(member, home)) loose.push_back(member);
    }

    if (begin->CheckNotEmpty() != 0) {
        // Fewer than two notes make no beam: the one it took goes back.
        if (cPObjPoint *note = begin->GetChild(0)) {
            begin->RemoveChild(note);
            if (group_building::PutBack(note, home)) loose.push_back(note);
        }
        begin->SetOwner(nullptr);
        delete begin;
        begin = nullptr;
    } else {
        begin->SetOwner(home);
        // The fields only: moving a begin moves its note, whose place the
        // file gave.
        if (takeX) begin->cPObjBase::SetX(x);
        begin->cPObjBase::SetY(y);
        begin->ScaledObject::SetSize(width, height);
        if (!home->AddChild(begin)) {
            begin->SetOwner(nullptr);
            delete begin;
            begin = nullptr;
        } else if (recalculate) {
            begin->Recalculate();
        }
    }
    for (cDblEndLink *link : links) link->OnCommand(kCmdLoaded, nullptr, record);
    if (begin) begin->OnCommand(kCmdLoaded, nullptr, record);
    for (cPObjPoint *member : loose)
        if (home->HoldsChild(member)) member->OnCommand(kCmdLoaded, nullptr, record);
    delete this;
}

// ---- the tuplet group --------------------------------------------------------------

float cTuplet::gArcFactor = cTuplet::kDefaultArcFactor;

cTuplet::cTuplet() : arcFactor(gArcFactor) {}

void cTuplet::CopyFrom(const cPObjBase &other) {
    NoteBeamObject::CopyFrom(other);
    if (auto *tuplet = dynamic_cast<const cTuplet *>(&other)) arcFactor = tuplet->arcFactor;
}

int32_t cTuplet::ResetClassData() {
    gArcFactor = kDefaultArcFactor;
    return NoteBeamObject::ResetClassData();
}

// The factor is only kept and written again: nothing is drawn with it.
int32_t cTuplet::LoadClassData(cBinaryFileBase *file, int32_t size) {
    arc_factor::Read(file, size, gArcFactor);
    return 0;
}

void cTuplet::SaveClassData(cBinaryFileBase *file) { arc_factor::Write(file, gArcFactor); }

void cTuplet::ExportClassData(std::ostream &stream) { arc_factor::Export(stream, gArcFactor); }

tStatus cTuplet::ImportClassData(cAsciiFile &in, const sClassLineNumbers &) {
    return arc_factor::Import(in, gArcFactor);
}

uint16_t cTuplet::DataSize() { return uint16_t(NoteBeamObject::DataSize() + 4); }

tStatus cTuplet::SaveBinary(sCmdFileSave *record) {
    if (!record || !record->file) return kFailed;
    if (!arc_factor::Write(record->file, arcFactor)) return kFailed;
    return NoteBeamObject::SaveBinary(record);
}

tStatus cTuplet::LoadBinary(cBinaryFileBase *file, uint16_t size) {
    if (!file || size < 4 || !arc_factor::Read(file, size, arcFactor)) return kFailed;
    // The size is the whole record's, as the owner compares it.
    return NoteBeamObject::LoadBinary(file, size);
}

tStatus cTuplet::ExportText(sCmdExpAsc *record) {
    const tStatus result = NoteBeamObject::ExportText(record);
    if (result < 0) return result;
    arc_factor::Export(*record->output, arcFactor);
    return 0;
}

tStatus cTuplet::ImportText(sCmdImpAsc *record) {
    const tStatus result = NoteBeamObject::ImportText(record);
    if (result != 0 || !record) return result;
    cAsciiFile &in = *record->input;
    if (in.PeekOnLine() == '=') arc_factor::Import(in, arcFactor);
    return in.GetErrorLatch();
}

tStatus cTuplet::OnLoaded(sCmdLoaded *record) {
    ReplaceByTwoEnded(cTupletBeg::kClassId, true, false, record);
    return 0;
}
