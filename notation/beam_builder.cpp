// The beam builder of Format > Make beams, which shares its steps with the
// chord builder (chords.cpp).
#include "document/music_commands.h"
#include "document/owner_base.h"
#include "notation/two_ended.h"

using group_building::eMoved;
using group_building::GroupPrototype;
using group_building::InColumnOf;
using group_building::KeepPlaceBefore;
using group_building::MoveInto;
using group_building::OpenGroup;
using group_building::PutBack;

namespace {

// The last note of a beam: the note of a two-ended beam's last end link
// (its first note without links), else the group's last member; a beam end
// stands for the note it holds.
cPObjPoint *LastNoteOf(cPObjOwnBase *beam, int16_t beamEndId) {
    cPObjPoint *last = nullptr;
    if (auto *begin = RememberedCast<cDblEnd>(beam))
        last = begin->GetLastNote();
    else
        for (uint16_t i = beam->GetChildSlots(); i > 0 && !last; --i) last = beam->GetChild(uint16_t(i - 1));
    if (last && last->GetTypeId() == beamEndId)
        if (cPObjOwnBase *link = AsOwner(last)) return link->GetChild(0);
    return last;
}

// Takes the note out of the beam and puts it back into the owner just
// before the symbol of its column that lets it go (`next`), where the walk
// found it.  The link that held it is no guide: it sorts at the beam's
// height, which lies past the heads where the stems point down, so that
// the note put after its link came after a note of its place with an
// accidental and read that accidental.  The beam lets it go: a two-ended
// beam drops the end link that held it.
void TakeOutOfBeam(cPObjPoint *note, cPObjOwnBase *beam, cPObjOwnBase *owner, cPObjPoint *next) {
    beam->RemoveChild(note);
    note->SetOwner(nullptr);
    if (owner->InsertChild(note))
        KeepPlaceBefore(owner, note, next);
    else
        PutBack(note, owner, next);
}

// Whether a note at the time still belongs to the open beam: the same
// measure and the same beat group.  Without beat groups nothing joins.
bool InBeamGroup(const cMusicBase::sCmdBeams &record, int32_t time, int32_t measureStart) {
    if (record.beamMeasure != measureStart || record.groupLength <= 0) return false;
    const uint32_t length = uint32_t(record.groupLength);
    const uint32_t offset = (uint32_t(record.beamStart) - uint32_t(measureStart)) % length;
    return uint32_t(time) - uint32_t(record.beamStart) + offset < length;
}

void CloseBeam(cMusicBase::sCmdBeams &record) { record.CloseOpenBeam(); }

}  // namespace

// ---- The beam builder ----------------------------------------------------------------

tStatus cMusicBase::OnMakeBeams(sCmdBeams *record) {
    auto *self = RememberedCast<cPObjPoint>(this);
    cPObjOwnBase *home = self ? self->FindOwner(0, 0) : nullptr;
    if (!record || !home) return 0;
    // Untimed symbols (clefs, bar lines) leave the beam open and are never
    // beamed themselves.
    const int32_t step = GetTimeStep();
    if (step == 0) return 0;
    cPObjOwnBase *prototype = GroupPrototype(kBeamTypeId);
    const bool beamable = prototype && prototype->AcceptsChild(self, kAcceptMember) && step <= record->maxStep;
    if (!beamable) {
        // A rest or a long note ends the beam, taking back a note of its own
        // column.
        record->lastNote = self;
        if (record->openBeam) {
            cPObjPoint *last = LastNoteOf(record->openBeam, kBeamEndTypeId);
            if (last && InColumnOf(self, last)) TakeOutOfBeam(last, record->openBeam, home, self);
            CloseBeam(*record);
        }
        return 0;
    }
    // The symbol's start time and measure: the staff's time layout from its
    // start up to the symbol, then the symbol's own step.  The staff goes on
    // from where it stood for the symbol before: run from the start for
    // every symbol, beaming a staff took time growing with the square of its
    // notes.
    cMusicOwner *staff = FindMusicOwner(kStaffTypeId);
    if (staff) staff->RunContextOnward(record->contextTrail, GetTimeX(), record);
    LayoutTime(staff, GetTimeX() + 1, 1);
    const int32_t now = GetCurrentTime();
    const int32_t measureStart = gMusicState.measureStart;

    if (cPObjOwnBase *beam = record->openBeam) {
        if (!InBeamGroup(*record, now, measureStart)) {
            CloseBeam(*record);
        } else if (!beam->AcceptsChild(self, kAcceptMember)) {
            record->lastNote = self;
            return 0;
        } else if (cPObjPoint *last = LastNoteOf(beam, kBeamEndTypeId); last && InColumnOf(self, last)) {
            // A loose chord tone: neither it nor the note of its column is
            // beamed.
            TakeOutOfBeam(last, beam, home, self);
            record->lastNote = last;
            CloseBeam(*record);
        } else {
            // The beam's members lay out their time as the beam decides:
            // what the staff ran over it so far no longer holds.
            record->contextTrail.ForgetFrom(beam->GetX());
            const eMoved moved = MoveInto(self, beam, false);
            record->lastNote = moved == eMoved::kStayed ? self : nullptr;
            return 0;
        }
    }
    if (record->lastNote && InColumnOf(self, record->lastNote)) {
        record->lastNote = self;
        return 0;
    }
    const eMoved moved = OpenGroup(kBeamTypeId, self, &record->openBeam);
    if (moved != eMoved::kIntoGroup) {
        record->lastNote = moved == eMoved::kStayed ? self : nullptr;
        return 0;
    }
    record->beamStart = now;
    record->beamMeasure = measureStart;
    record->lastNote = nullptr;
    return 0;
}
