// Chords: the chord builder of Format > Make chords, and the steps it shares
// with the beam builder (two_ended.cpp): a builder walks the owner's
// children in order and moves each symbol that shares its column with the
// open group into it, or opens a new group for it.  The owners' steps
// between their children are cMusicOwner's (document/owner_base.cpp).
#include "notation/chords.h"

#include "document/music_commands.h"
#include "document/owner_base.h"

namespace group_building {

namespace {

// The hit-test flags of the column test: a note answers for its head.
constexpr int32_t kColumnHitFlags = kHitColumn | kHitUnitChildren;

}  // namespace

cPObjOwnBase *GroupPrototype(int16_t id) { return dynamic_cast<cPObjOwnBase *>(cPObjBase::PrototypeById(id)); }

bool InColumnOf(cPObjPoint *symbol, cMusicBase *other) {
    return other && symbol->HitTest(other->GetTimeX(), symbol->GetY(), kColumnHitFlags) != 0;
}

bool PutBack(cPObjPoint *symbol, cPObjOwnBase *home) {
    symbol->SetOwner(home);
    if (home->AddChild(symbol)) return true;
    symbol->SetOwner(nullptr);
    delete symbol;
    return false;
}

eMoved MoveInto(cPObjPoint *symbol, cPObjOwnBase *group, bool detach) {
    cPObjOwnBase *home = symbol->FindOwner(0, 0);
    if (!home) return eMoved::kStayed;
    // A unit (a note with its attachments) moves whole: detached, it would
    // dissolve into its owner and be gone.
    if (detach && !symbol->IsUnit()) {
        symbol->Detach(0);
    } else {
        home->RemoveChild(symbol);
        symbol->SetOwner(nullptr);
    }
    if (group->InsertChild(symbol)) return eMoved::kIntoGroup;
    return PutBack(symbol, home) ? eMoved::kStayed : eMoved::kGone;
}

eMoved OpenGroup(int16_t id, cPObjPoint *symbol, cPObjOwnBase **group) {
    *group = nullptr;
    cPObjOwnBase *home = symbol->FindOwner(0, 0);
    cPObjPoint *made = home ? cPObjBase::NewById(id) : nullptr;
    auto *opened = dynamic_cast<cPObjOwnBase *>(made);
    if (!opened) {
        delete made;
        return eMoved::kStayed;
    }
    opened->PlaceIn(home, symbol->GetTimeX(), symbol->GetY());
    if (!home->InsertChild(opened)) {
        opened->SetOwner(nullptr);
        delete opened;
        return eMoved::kStayed;
    }
    const eMoved moved = MoveInto(symbol, opened, true);
    if (moved == eMoved::kIntoGroup)
        *group = opened;
    else
        delete opened->Detach(0);
    return moved;
}

}  // namespace group_building

using group_building::GroupPrototype;
using group_building::InColumnOf;
using group_building::MoveInto;
using group_building::OpenGroup;

// ---- The chord builder ------------------------------------------------------------

tStatus cMusicBase::OnMakeChords(sCmdChords *record) {
    auto *self = dynamic_cast<cPObjPoint *>(this);
    // Untimed symbols have no column in time to share.
    if (!record || !self || !self->FindOwner(0, 0) || GetTimeStep() == 0) return 0;
    cPObjOwnBase *prototype = GroupPrototype(kChordTypeId);
    if (!prototype || !prototype->AcceptsChild(self, kAcceptMember)) return 0;
    if (cPObjOwnBase *chord = record->openChord) {
        if (InColumnOf(self, chord)) {
            if (chord->AcceptsChild(self, kAcceptMember)) MoveInto(self, chord, true);
            return 0;
        }
        cMusicOwner::CloseBuiltGroup(chord, false);
        record->openChord = nullptr;
    }
    // A chord made for a note that gets no partner goes again when the
    // next symbol or the end of the owner's children closes it.
    OpenGroup(kChordTypeId, self, &record->openChord);
    return 0;
}
