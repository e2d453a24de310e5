// Chords: the chord builder of Format > Make chords, and the steps it shares
// with the beam builder (beam_builder.cpp): a builder walks the owner's
// children in order and moves each symbol that shares its column with the
// open group into it, or opens a new group for it.  The owners' steps
// between their children are cMusicOwner's (document/owner_base.cpp).  Then
// the group form of notes and the chord: which notes it takes, how it
// follows its members, moves, draws, loads and turns its stem.
#include "notation/chords.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "document/music_commands.h"
#include "document/owner_base.h"
#include "notation/notes.h"
#include "notation/ties.h"
#include "platform/version_word.h"
#include "ui/graph_dvc.h"

namespace group_building {

cPObjOwnBase *GroupPrototype(int16_t id) { return AsOwner(cPObjBase::PrototypeById(id)); }

bool InColumnOf(cMusicBase *symbol, cMusicBase *other) {
    if (!symbol || !other) return false;
    // The walk plays the two in one time step when the later stands closer
    // to the earlier than its own tolerance.  A note's head picture is wider
    // than that: asked of the picture, a builder took a note of its own time
    // step for a chord tone.
    const int32_t symbolX = symbol->GetTimeX(), otherX = other->GetTimeX();
    if (symbolX >= otherX) return !cMusicBase::StartsTimeStep(symbolX, otherX, symbol->GetSpacingToleranceX());
    return !cMusicBase::StartsTimeStep(otherX, symbolX, other->GetSpacingToleranceX());
}

bool FollowsColumnOf(cMusicBase *symbol, cMusicBase *first) {
    return symbol && first &&
           cMusicBase::StartsTimeStep(symbol->GetTimeX(), first->GetTimeX(), symbol->GetSpacingToleranceX());
}

namespace {

bool IsTimed(cPObjPoint *child) {
    cMusicBase *music = AsMusic(child);
    return music && music->GetTimeStep() != 0;
}

}  // namespace

std::vector<bool> StepOpenings(cPObjOwnBase *owner, int32_t first, int32_t last) {
    std::vector<bool> opens;
    if (!owner) return opens;
    const int32_t end = std::min<int32_t>(last, int32_t(owner->GetChildSlots()) - 1);
    int32_t stepX = 0;
    for (int32_t i = std::max<int32_t>(first, 0); i <= end; ++i) {
        cPObjPoint *child = owner->GetChild(uint16_t(i));
        if (!IsTimed(child)) continue;
        cMusicBase *music = AsMusic(child);
        const bool open =
            opens.empty() || cMusicBase::StartsTimeStep(music->GetTimeX(), stepX, music->GetSpacingToleranceX());
        if (open) stepX = music->GetTimeX();
        opens.push_back(open);
    }
    return opens;
}

std::pair<int32_t, int32_t> StepWindow(cPObjOwnBase *owner, int32_t from, int32_t to) {
    if (!owner || from < 0 || to < from) return {0, -1};
    const int32_t count = owner->GetChildSlots();
    int32_t first = from - 1, last = to + 1;
    while (first > 0 && !IsTimed(owner->GetChild(uint16_t(first)))) --first;
    while (last < count - 1 && !IsTimed(owner->GetChild(uint16_t(last)))) ++last;
    return {std::max<int32_t>(first, 0), std::min<int32_t>(last, count - 1)};
}

void KeepPlaceBefore(cPObjOwnBase *home, cPObjPoint *symbol, const cPObjBase *next) {
    auto *group = RememberedCast<cPObjGroup>(home);
    if (!group || !next) return;
    cPObjPoint *child = symbol;
    while (child && child->FindOwner(0, 0) != home) child = child->FindOwner(0, 0);
    if (child) group->PlaceBeforeAlike(child, next);
}

bool PutBack(cPObjPoint *symbol, cPObjOwnBase *home, const cPObjBase *next) {
    symbol->SetOwner(home);
    if (home->AddChild(symbol)) {
        KeepPlaceBefore(home, symbol, next);
        return true;
    }
    symbol->SetOwner(nullptr);
    delete symbol;
    return false;
}

// The child after the symbol in its owner, which the symbol or what takes
// its place stands before.
cPObjPoint *ChildAfter(cPObjOwnBase *home, cPObjPoint *symbol) {
    const int32_t at = home->FindChildIndex(symbol);
    return at >= 0 ? home->GetChild(uint16_t(at + 1)) : nullptr;
}

eMoved MoveInto(cPObjPoint *symbol, cPObjOwnBase *group, bool detach) {
    cPObjOwnBase *home = symbol->FindOwner(0, 0);
    if (!home) return eMoved::kStayed;
    // Whatever comes into the owner for the symbol (a beam's end link, or
    // the symbol itself put back) stands where it stood: the owner looks
    // for the place from there instead of from its first child.
    const int32_t at = home->FindChildIndex(symbol);
    cPObjPoint *next = ChildAfter(home, symbol);
    // A unit (a note with its attachments) moves whole: detached, it would
    // dissolve into its owner and be gone.
    if (detach && !symbol->IsUnit()) {
        symbol->Detach(0);
    } else {
        home->RemoveChild(symbol);
        symbol->SetOwner(nullptr);
    }
    home->SetInsertHint(at);
    eMoved moved = eMoved::kIntoGroup;
    if (!group->InsertChild(symbol))
        moved = PutBack(symbol, home, next) ? eMoved::kStayed : eMoved::kGone;
    else
        KeepPlaceBefore(home, symbol, next);
    home->SetInsertHint(-1);
    return moved;
}

eMoved OpenGroup(int16_t id, cPObjPoint *symbol, cPObjOwnBase **group) {
    *group = nullptr;
    cPObjOwnBase *home = symbol->FindOwner(0, 0);
    cPObjPoint *made = home ? cPObjBase::NewById(id) : nullptr;
    cPObjOwnBase *opened = AsOwner(made);
    if (!opened) {
        delete made;
        return eMoved::kStayed;
    }
    opened->PlaceIn(home, symbol->GetTimeX(), symbol->GetY());
    home->SetInsertHint(home->FindChildIndex(symbol));
    const bool inserted = home->InsertChild(opened);
    home->SetInsertHint(-1);
    if (!inserted) {
        opened->SetOwner(nullptr);
        delete opened;
        return eMoved::kStayed;
    }
    // The group takes the symbol's place.
    KeepPlaceBefore(home, opened, symbol);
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
    auto *self = RememberedCast<cPObjPoint>(this);
    // Untimed symbols have no column in time to share.
    if (!record || !self || !self->FindOwner(0, 0) || GetTimeStep() == 0) return 0;
    cPObjOwnBase *prototype = GroupPrototype(kChordTypeId);
    if (!prototype || !prototype->AcceptsChild(self, kAcceptMember)) return 0;
    if (cPObjOwnBase *chord = record->openChord) {
        if (InColumnOf(self, chord)) {
            if (!chord->AcceptsChild(self, kAcceptMember)) return 0;
            // A note that would read another accidental in the chord stays
            // beside it, as a note of another voice does.
            auto *joined = RememberedCast<NoteChordObject>(chord);
            if (joined && !joined->KeepsLetterTurns(self)) return 0;
            // The members came in the turn the staff plays them; the new one
            // after those of its line.
            std::vector<cPObjPoint *> wanted;
            for (uint16_t i = 0; i < chord->GetChildSlots(); ++i)
                if (cPObjPoint *member = chord->GetChild(i)) wanted.push_back(member);
            if (MoveInto(self, chord, true) != group_building::eMoved::kIntoGroup) return 0;
            if (auto *made = RememberedCast<NoteChordObject>(chord)) {
                wanted.push_back(self);
                made->KeepLineTurns(wanted);
            }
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

// ---- The group form ---------------------------------------------------------------

tStatus cMusicGroup::OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) {
    if (commandId == kCmdMakeChords || commandId == kCmdMakeBeams)
        return cMusicBase::OnCommand(commandId, mask, record);
    return cPObjGroup::OnCommand(commandId, mask, record);
}

cPObjPoint *cMusicGroup::RemovalInOwner() { return owner ? owner->GetRemovalTarget(this) : this; }

cPObjPoint *cMusicGroup::GetRemovalTarget(cPObjPoint *member) {
    return GetChildCount() > 1 ? member : RemovalInOwner();
}

// ---- The chord --------------------------------------------------------------------

namespace {

// A chord's own extent before its second head: from the head towards the
// stem.
constexpr int32_t kFirstHeadExtent = 4;
// Where the stem turns without members: below the chord's point.
constexpr int32_t kEmptyStemFlip = 20;
// Whole notes have no stem to share.
constexpr int32_t kWholeNoteTicks = 1920;
// Notes that a chord dragged by its far end never takes: those already
// inside a beam, a tie or a chord.
constexpr uint32_t kGroupedNoteFlags = kTypeBeam | kTypeTie | kTypeChord;
// A symbol attached to a member goes around the member's outer unit of
// notes, short of beams and chords.
constexpr uint32_t kChordAttachStops = kTypeBeam | kTypeChord;
// Files before this version stored a chord's left edge as its x and its
// extent as its width.
constexpr uint32_t kVersionChordStemX = 0x20A0100;

cMusicBase *MemberAt(cPObjOwnBase *chord, uint16_t index) { return chord->GetChild(index); }

// Whether the object, or an owner of it short of the staff, is a beam, a
// tie or a chord.
bool InsideGroup(cPObjBase *obj, const cPObjOwnBase *staff) {
    for (cPObjBase *at = obj; at && at != staff; at = at->FindOwner(0, 0))
        if (at->GetTypeFlags(0) & kGroupedNoteFlags) return true;
    return false;
}

bool HasNoteFlags(cPObjBase *obj) {
    const uint32_t flags = obj->GetTypeFlags(0);
    return (flags & kTypeNote) && !(flags & kTypeChord);
}

}  // namespace

NoteChordObject::NoteChordObject() {
    unit = 1;
    width = 1;
}

cMusicBase *NoteChordObject::FirstMember() { return GetChildCount() ? MemberAt(this, 0) : nullptr; }

cMusicBase *NoteChordObject::LastMember() {
    const uint16_t count = GetChildCount();
    return count ? MemberAt(this, uint16_t(count - 1)) : nullptr;
}

namespace {

// Whether the pass turned the member's note through the tie that ends at
// it: the tie's start turned in the pass too.  A start that kept its stem
// (its head turned would have moved its time) left the far note turned
// alone, and the chord stands as it stood, of two voices.
bool TurnedWithItsTie(cMusicBase *member, uint32_t pass) {
    if (!MusicBitMapNote::TurnedIn(member, pass)) return false;
    for (cPObjPoint *held = AsPoint(member); held;) {
        if (auto *end = dynamic_cast<cDblEndLink *>(held)) {
            cDblEnd *begin = end->GetBegin();
            return !begin || MusicBitMapNote::TurnedIn(begin, pass);
        }
        cPObjOwnBase *unit = AsOwner(held);
        held = unit && unit->IsUnit() && unit->GetChildSlots() > 0 ? unit->GetChild(0) : nullptr;
    }
    return true;
}

}  // namespace

tStatus NoteChordObject::OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) {
    const bool addressed = (commandId == kCmdCondense || commandId == kCmdStems) && MatchesMask(mask) >= 0;
    if (!addressed) return cMusicGroup::OnCommand(commandId, mask, record);
    // Re-spaced as one symbol (the mask has been asked: a second question
    // could find it past its stop).
    if (commandId == kCmdCondense) return Condense(static_cast<sCmdCondense *>(record));
    auto *stems = static_cast<sCmdStem *>(record);
    cMusicBase *first = FirstMember();
    cMusicBase *last = LastMember();
    // The chord takes the walk's tolerance from its first note, whose head
    // turned is of another width: on a staff, a turned chord could come to
    // sound with the note before it, or the note after it with the chord.
    // Such a chord keeps its stems.
    cPObjOwnBase *holder = owner && owner->GetTypeId() == kStaffTypeId ? owner : nullptr;
    const int32_t at = holder ? holder->FindChildIndex(this) : -1;
    const auto [from, to] = group_building::StepWindow(holder, at, at);
    const std::vector<bool> steps = group_building::StepOpenings(holder, from, to);
    const int32_t heightBefore = height, xBefore = x;
    // Two voices keep their stems: only the chord turns.  A member whose
    // note a tie begun before the chord has turned in this pass (reversed,
    // or set up or down as a beam sets its notes by their place) stood the
    // other way: the chord is one voice that has begun to turn, or, of two
    // voices, the member turns back.  A chord that holds a beam's first note
    // reads its members as they stand, unless that note is the one a tie
    // turned: the beam has not turned with it, and would keep its line on
    // the side that note's stem has left, its other notes unturned.
    bool holdsBeam = false, beamTurnedByTie = false;
    for (uint16_t i = 0; i < GetChildCount(); ++i) {
        cMusicBase *member = MemberAt(this, i);
        if (!member || !(member->GetTypeFlags(0) & kTypeBeam)) continue;
        holdsBeam = true;
        beamTurnedByTie = beamTurnedByTie || MusicBitMapNote::TurnedIn(member, stems->pass);
    }
    const bool turnedByTies = !holdsBeam || beamTurnedByTie;
    const auto stoodUp = [stems, turnedByTies](cMusicBase *member) {
        return member->IsStemUp() != (turnedByTies && TurnedWithItsTie(member, stems->pass));
    };
    // Of one voice, every member stood one way before the pass: a note of
    // the other voice may stand between the outer notes, and turned with its
    // tie it would keep its head on the side of the stem it left, where the
    // walk hears it a step late.  Whatever turned a member in the pass counts
    // here: a tie's far note may turn before the note its start holds does.
    const auto stoodBefore = [stems, turnedByTies](cMusicBase *member) {
        return member && member->IsStemUp() != (turnedByTies && MusicBitMapNote::TurnedIn(member, stems->pass));
    };
    bool oneVoice = first && stoodUp(first) == stoodUp(last);
    for (uint16_t i = 1; i < GetChildCount() && oneVoice; ++i)
        oneVoice = stoodBefore(MemberAt(this, i)) == stoodBefore(first);
    // One voice turns whole or not at all: a member a tie's end holds turns
    // only with the tie's start, and where one group turns alone that start
    // may stand outside it; the other members turned would leave the chord
    // half turned, read later as two voices.  Such a chord stands as it
    // stood.
    bool stuck = false;
    for (uint16_t i = 0; i < GetChildCount() && oneVoice && !stuck; ++i)
        stuck = MusicBitMapNote::StuckOnLink(MemberAt(this, i), *stems);
    if (first && (!oneVoice || stuck) && turnedByTies) {
        for (uint16_t i = 0; i < GetChildCount(); ++i) {
            MusicBitMapNote *note = MusicBitMapNote::HeldNote(MemberAt(this, i));
            sCmdStem back(1);
            if (note && MusicBitMapNote::TurnedIn(note, stems->pass)) note->OnSetStem(&back);
        }
    }
    if (stuck) return 0;
    const std::vector<sMemberPlace> places = MemberPlaces();
    std::vector<bool> wasUp;
    for (uint16_t i = 0; i < GetChildCount(); ++i) wasUp.push_back(MemberAt(this, i) && MemberAt(this, i)->IsStemUp());
    if (oneVoice) {
        const int32_t kept = height;
        cMusicGroup::OnCommand(commandId, mask, record);
        height = kept;
    }
    const tStatus result = OnSetStem(stems);
    // One voice turned round a tied note that stays where it stands: the
    // stem goes to that note's.  Of two voices, a tie's note may have turned
    // alone, and may turn back before the command is done.
    KeepMemberPlaces(places, false, oneVoice && StemOntoTurnedTie(places));
    if (holder && group_building::StepOpenings(holder, from, to) != steps) {
        x = xBefore;
        sCmdStem back(1);
        for (uint16_t i = 0; i < GetChildCount() && i < wasUp.size(); ++i)
            if (cMusicBase *member = MemberAt(this, i); member && member->IsStemUp() != wasUp[i])
                member->OnCommand(kCmdStems, nullptr, &back);
        height = heightBefore;
        KeepMemberPlaces(places, true);
    }
    return result;
}

namespace {

// Whether the member is, or holds down its units, a tie's start or end.
bool HoldsTie(cPObjPoint *member) {
    for (cPObjPoint *held = member; held && held->IsOwner();) {
        if (held->GetTypeFlags(0) & kTypeTie) return true;
        cPObjOwnBase *unit = AsOwner(held);
        held = unit && unit->GetChildSlots() > 0 ? unit->GetChild(0) : nullptr;
    }
    return false;
}

}  // namespace

std::vector<NoteChordObject::sMemberPlace> NoteChordObject::MemberPlaces() {
    std::vector<cPObjPoint *> members;
    for (uint16_t i = 0; i < GetChildCount(); ++i)
        if (cPObjPoint *member = GetChild(i)) members.push_back(member);
    const int32_t order = GetChildOrder();
    std::stable_sort(members.begin(), members.end(),
                     [order](const cPObjPoint *a, const cPObjPoint *b) { return a->SortsBefore(*b, order); });
    std::vector<sMemberPlace> places;
    for (cPObjPoint *member : members) places.push_back({member->IsOwner() ? member : nullptr, member->GetY(), member->GetX()});
    return places;
}

void NoteChordObject::KeepMemberPlaces(const std::vector<sMemberPlace> &places, bool turnedBack, bool stemMoved) {
    // A note the chord holds itself comes in turned with its stem on the
    // chord's; a holder turns its note without the chord, which puts the
    // head on the stem's other side here.  Left where it stood, the head
    // would sort ahead of a turned head of its line and lend it its
    // accidental.
    // A tie's note turns with the tie's start, which may stand outside the
    // chord and outside the command: its head stays where it stands, as the
    // chord's turn cannot bring it back.  Where the chord's stem went to
    // that note's, every other head follows: heads parted across the stem
    // would stand a head's width apart, where the walk hears the later one
    // as a time step of its own.
    for (uint16_t i = 0; i < GetChildCount(); ++i) {
        cPObjPoint *member = GetChild(i);
        if (!member || (!member->IsOwner() && !stemMoved) || HoldsTie(member)) continue;
        auto kept = std::find_if(places.begin(), places.end(), [member](const sMemberPlace &p) { return p.holder == member; });
        const int32_t to = turnedBack && kept != places.end() ? kept->x : member->GetX() + x - member->GetStemXAtFlip();
        if (to != member->GetX()) member->MoveX(to - member->GetX());
    }
    // Heads of one line now stand at one x, where the sorted list keeps
    // them in the turn they came in: they go back to the turn they had.
    // Plain notes are new twins; each takes the place of the first of its
    // line still open.
    const uint16_t count = GetChildCount();
    std::vector<cPObjPoint *> next;
    std::vector<bool> taken(count, false);
    for (const sMemberPlace &place : places) {
        uint16_t found = count;
        for (uint16_t i = 0; i < count && found == count; ++i) {
            cPObjPoint *member = GetChild(i);
            const bool same = place.holder ? member == place.holder : member && !member->IsOwner() && member->GetY() == place.y;
            if (same && !taken[i]) found = i;
        }
        if (found == count) break;
        taken[found] = true;
        next.push_back(GetChild(found));
    }
    const int32_t order = GetChildOrder();
    const auto before = [order](const cPObjPoint *a, const cPObjPoint *b) { return a->SortsBefore(*b, order); };
    if (next.size() == count && !std::is_sorted(next.begin(), next.end(), before)) {
        // A turned arc may carry its holder past a note of its line.
        KeepLineTurns(next);
        // The list as the page reads it: the first member gives the chord
        // its time.
        std::stable_sort(next.begin(), next.end(), before);
    }
    if (next.size() == count) ReplaceFirstChildren(count, std::move(next));
    Recalculate();
    // A holder of the chord (a beam's link) stands at the chord's stem, as
    // a reopening puts it.
    if (stemMoved || turnedBack)
        for (cPObjOwnBase *unit = owner; unit && unit->IsUnit(); unit = unit->FindOwner(0, 0)) unit->Recalculate();
}

bool NoteChordObject::StemOntoTurnedTie(const std::vector<sMemberPlace> &places) {
    for (uint16_t i = 0; i < GetChildCount(); ++i) {
        cPObjPoint *member = GetChild(i);
        if (!member || !member->IsOwner() || !HoldsTie(member)) continue;
        auto kept = std::find_if(places.begin(), places.end(), [member](const sMemberPlace &p) { return p.holder == member; });
        if (kept == places.end() || kept->x != member->GetX()) continue;
        // A tied note turned the other way is of another voice.
        MusicBitMapNote *note = MusicBitMapNote::HeldNote(member);
        if (!note || note->IsStemUp() != FirstMember()->IsStemUp()) continue;
        const int32_t stem = note->GetStemXAtFlip();
        if (stem == x) return false;
        x = stem;
        return true;
    }
    return false;
}

namespace {

int32_t HeadYOf(cPObjPoint &member) {
    cMusicBase *music = AsMusic(&member);
    return music ? music->GetHeadY() : member.GetY();
}

// A member whose own y is a tie's arc: a tie's begin or end holding its
// note as a chord tone.
bool IsArcHolder(cPObjPoint *member) {
    return dynamic_cast<cTieBeg *>(member) || dynamic_cast<cTieEnd *>(member);
}

void TurnArcOf(cPObjPoint &member) {
    if (auto *begin = dynamic_cast<cTieBeg *>(&member)) {
        begin->TurnArcSide();
        return;
    }
    const int32_t head = HeadYOf(member);
    member.cPObjBase::SetY(Saturate(2 * int64_t(head) - member.GetY()));
    member.Recalculate();
}

}  // namespace

bool NoteChordObject::KeepLineTurns(const std::vector<cPObjPoint *> &wanted) {
    const int32_t order = GetChildOrder();
    bool kept = true, turned = false;
    for (size_t i = 0; i < wanted.size(); ++i)
        for (size_t j = i + 1; j < wanted.size(); ++j) {
            cPObjPoint *a = wanted[i], *b = wanted[j];
            if (!a || !b || HeadYOf(*a) != HeadYOf(*b) || !b->SortsBefore(*a, order)) continue;
            bool mended = false;
            for (cPObjPoint *arc : {b, a}) {
                if (mended || !IsArcHolder(arc)) continue;
                TurnArcOf(*arc);
                mended = !b->SortsBefore(*a, order);
                if (!mended) TurnArcOf(*arc);
            }
            kept = kept && mended;
            turned = turned || mended;
        }
    if (turned) {
        // The list as the page reads it.
        std::vector<cPObjPoint *> members;
        for (uint16_t i = 0; i < GetChildSlots(); ++i)
            if (cPObjPoint *member = GetChild(i)) members.push_back(member);
        std::stable_sort(members.begin(), members.end(),
                         [order](const cPObjPoint *a, const cPObjPoint *b) { return a->SortsBefore(*b, order); });
        const size_t count = members.size();
        ReplaceFirstChildren(count, std::move(members));
        Recalculate();
    }
    return kept;
}

namespace {

// The steps from the first note's line to the other's where one of the two
// has an accidental, which the measure then holds for the letter; none
// where they are not two notes or neither is signed.
std::optional<int32_t> SignedStepsApart(cStaffServices &staff, cPObjPoint &note, cPObjPoint &other) {
    MusicBitMapNote *held = MusicBitMapNote::HeldNote(&note), *otherHeld = MusicBitMapNote::HeldNote(&other);
    if (!held || !otherHeld || !(held->HeldByAccidental() || otherHeld->HeldByAccidental())) return std::nullopt;
    return staff.StepAt(HeadYOf(other), 0) - staff.StepAt(HeadYOf(note), 0);
}

}  // namespace

bool NoteChordObject::KeepsLetterTurns(cPObjPoint *note) {
    cStaffServices *staff = StaffServicesOf(this);
    if (!staff || staff->PlaysPercussion() || !note) return true;
    const int32_t order = GetChildOrder();
    // A beam's note sorts at the beam's line, beyond every head of the
    // chord: turned stems take the line to the heads' other side, and the
    // note past every member of its letter.
    const auto atLine = [](cPObjPoint &symbol) { return (symbol.GetTypeFlags(0) & kTypeBeam) != 0; };
    for (uint16_t i = 0; i < GetChildSlots(); ++i) {
        cPObjPoint *member = GetChild(i);
        const std::optional<int32_t> apart = member ? SignedStepsApart(*staff, *note, *member) : std::nullopt;
        if (!apart || *apart % 7 != 0) continue;
        if (atLine(*note) || atLine(*member)) return false;
        // One line is KeepLineTurns'.
        if (*apart != 0 && note->SortsBefore(*member, order)) return false;
    }
    return true;
}

namespace group_building {

namespace {

// Whether `meet` answers true for a note of the holder's column in its
// owner's list that the holder does not hold, on either side of it as far
// as the column reaches, and a member whose letter it shares, one of the
// two signed.
template <typename Meet>
bool MeetsLetterInColumn(cPObjPoint *holder, const std::vector<cPObjPoint *> &members, Meet meet) {
    cPObjOwnBase *home = holder ? holder->FindOwner(0, 0) : nullptr;
    cStaffServices *staff = StaffServicesOf(holder);
    cMusicBase *column = AsMusic(holder);
    if (!home || !staff || !column || staff->PlaysPercussion()) return false;
    const int32_t at = home->FindChildIndex(holder), count = home->GetChildSlots();
    for (int32_t step : {-1, 1}) {
        for (int32_t i = at + step; at >= 0 && i >= 0 && i < count; i += step) {
            cPObjPoint *beside = home->GetChild(uint16_t(i));
            cMusicBase *music = AsMusic(beside);
            if (music && music->GetTimeStep() != 0 && !InColumnOf(music, column)) break;
            for (cPObjPoint *member : members) {
                const std::optional<int32_t> apart =
                    beside && member ? SignedStepsApart(*staff, *beside, *member) : std::nullopt;
                if (apart && *apart % 7 == 0 && meet(*beside, *member)) return true;
            }
        }
    }
    return false;
}

}  // namespace

bool CarriesLetterAcross(cPObjPoint *holder, const std::vector<cPObjPoint *> &members) {
    const int32_t order = holder && holder->FindOwner(0, 0) ? holder->FindOwner(0, 0)->GetChildOrder() : 0;
    return MeetsLetterInColumn(holder, members, [&](cPObjPoint &beside, cPObjPoint &member) {
        return beside.SortsBefore(member, order) != beside.SortsBefore(*holder, order);
    });
}

std::vector<sLetterSide> LetterSides(cPObjPoint *holder, const std::vector<cPObjPoint *> &members) {
    std::vector<sLetterSide> sides;
    const int32_t order = holder && holder->FindOwner(0, 0) ? holder->FindOwner(0, 0)->GetChildOrder() : 0;
    MeetsLetterInColumn(holder, members, [&](cPObjPoint &beside, cPObjPoint &) {
        if (sides.empty() || sides.back().beside != &beside)
            sides.push_back({holder, &beside, beside.SortsBefore(*holder, order)});
        return false;
    });
    return sides;
}

void KeepLetterSide(const sLetterSide &side) {
    cPObjOwnBase *home = side.holder->FindOwner(0, 0);
    if (!home || home != side.beside->FindOwner(0, 0)) return;
    const int32_t order = home->GetChildOrder();
    if (side.beside->SortsBefore(*side.holder, order) == side.before) return;
    // A pair of ends moves with its other end; a note alone, or a unit
    // that holds one, moves by itself.
    if (dynamic_cast<cDblEnd *>(side.beside) || dynamic_cast<cDblEndLink *>(side.beside)) return;
    // Sorted by x first, one step aside puts it before or after the holder.
    auto *beside = AsMusic(side.beside);
    const int32_t dx = side.holder->GetX() + (side.before ? -1 : 1) - side.beside->GetX();
    if (beside && order == 1 && std::abs(dx) <= beside->GetSpacingToleranceX() / 2) side.beside->MoveBy(dx, 0);
}

}  // namespace group_building

bool NoteChordObject::SettleAsBuilt() {
    // The list sorts the chord by its own place when it is saved and opened
    // again.
    std::vector<cPObjPoint *> members;
    for (uint16_t m = 0; m < GetChildSlots(); ++m) members.push_back(GetChild(m));
    return !group_building::CarriesLetterAcross(this, members);
}

tStatus NoteChordObject::OnSetStem(sCmdStem *record) {
    InvalidateBefore();
    const int32_t direction = record ? record->direction : 1;
    // The extent runs from the head the stem leaves to the far head: up
    // (below 0) where the stems point up, as a note's stem does.  A height
    // read from a file may have no opposite.
    const int32_t turned = height == INT32_MIN ? INT32_MAX : -height;
    if ((direction == 0 && height > 0) || direction == 1 || (direction == 2 && height < 0)) height = turned;
    Recalculate();
    InvalidateAfter();
    return 0;
}

tStatus NoteChordObject::OnLoaded(sCmdLoaded *) {
    width = 1;
    Recalculate();
    return 0;
}

bool NoteChordObject::Recalculate() {
    cMusicBase *first = FirstMember();
    cMusicBase *last = LastMember();
    if (first) {
        const int32_t top = first->GetHeadY(), bottom = last->GetHeadY();
        // Heads read from a file may lie further apart than an extent can
        // reach: the extent stops at its limit.
        const auto span = [](int32_t from, int32_t to) {
            return int32_t(std::clamp<int64_t>(int64_t(to) - from, INT32_MIN + 1, INT32_MAX));
        };
        if (height >= 0) {
            y = top;
            height = span(top, bottom);
            if (height < 0) {
                y = bottom;
                height = span(bottom, top);
            }
        } else {
            y = bottom;
            height = span(bottom, top);
        }
    }
    return cMusicGroup::Recalculate();
}

int32_t NoteChordObject::HitTest(int32_t px, int32_t py, int32_t flags) {
    return cMusicGroup::HitTest(px, py, flags | int32_t(kHitUnitChildren));
}

tStatus NoteChordObject::LoadBinary(cBinaryFileBase *file, uint16_t size) {
    const tStatus result = cMusicGroup::LoadBinary(file, size);
    if (result < 0 || MaskVersion(gFileVersion) >= kVersionChordStemX) return result;
    // The stem stood on the far edge: the field only, the members stand
    // where they were stored.
    const int64_t stemX = int64_t(x) + width + (width < 0 ? 1 : -1);
    x = Saturate(stemX);
    width = 1;
    return result;
}

int32_t NoteChordObject::GetTimeX() {
    cMusicBase *first = FirstMember();
    return first ? first->GetTimeX() : x;
}

int32_t NoteChordObject::GetSpacingToleranceX() {
    cMusicBase *first = FirstMember();
    return first ? first->GetSpacingToleranceX() : cMusicGroup::GetSpacingToleranceX();
}

int32_t NoteChordObject::GetDurationTicks() {
    const uint16_t count = GetChildCount();
    if (count == 0) return kEmptyChordDuration;
    uint32_t least = UINT32_MAX;
    for (uint16_t i = 0; i < count; ++i)
        if (cMusicBase *member = MemberAt(this, i)) least = std::min(least, uint32_t(member->GetTimeStep()));
    return int32_t(least);
}

void NoteChordObject::PlaySound() {
    const uint16_t count = GetChildCount();
    for (uint16_t i = 0; i < count; ++i)
        if (cMusicBase *member = MemberAt(this, i)) member->PlaySound();
}

int32_t NoteChordObject::GetStemFlipY() {
    cMusicBase *first = FirstMember();
    if (!first) return y + kEmptyStemFlip;
    return first->IsStemUp() ? first->GetStemFlipY() : LastMember()->GetStemFlipY();
}

void NoteChordObject::DrawMember(cPObjPoint *member, bool whole) {
    const cSelectionColours colours(member->IsSelected());
    if (whole)
        member->Draw();
    else
        member->DrawStem(kFailed, 0);
}

void NoteChordObject::DrawStem(int32_t toY, int32_t direction) {
    cMusicBase *first = FirstMember();
    if (!first) return;
    const uint16_t count = GetChildCount();
    for (uint16_t i = 0; i < count; ++i)
        if (cPObjPoint *member = GetChild(i)) DrawMember(member, false);
    const cSelectionColours colours(IsSelected());
    const int32_t offset = x - first->GetTimeX();
    if (first->GetHeadY() > toY) first->DrawStem(toY, offset);
    first->DrawStem(std::max(toY, LastMember()->GetHeadY()), offset);
}

cPObjPoint *NoteChordObject::Draw() {
    DrawStem(height >= 0 ? y + height - 1 : y + height + 1, 0);
    cMusicBase *first = FirstMember();
    if (!first) return this;
    cMusicBase *last = LastMember();
    // The outer note on the stem's side adds the stem's free end and flag.
    if (first->IsStemUp()) DrawMember(GetChild(0), true);
    if (!last->IsStemUp()) DrawMember(GetChild(uint16_t(GetChildCount() - 1)), true);
    return this;
}

cPObjPoint *NoteChordObject::BeginDrag(int32_t px, int32_t py, int32_t hitKind) {
    cPObjPoint *dragged = ScaledObject::BeginDrag(px, py, hitKind);
    PlaySound();
    return dragged;
}

cPObjPoint *NoteChordObject::EndDrag() {
    AutoArrange();
    return cMusicGroup::EndDrag();
}

tStatus NoteChordObject::CommandToChild(int16_t commandId, sCommandMask *mask, sCommandPrm *record,
                                        cPObjPoint *child, cPObjPoint *previous, void **state) {
    return cPObjOwnBase::CommandToChild(commandId, mask, record, child, previous, state);
}

bool NoteChordObject::IsCandidate(cPObjBase *obj, uint32_t flags) {
    cMusicBase *music = AsMusic(obj);
    return music && HasNoteFlags(obj) && music->GetBaseDuration() < kWholeNoteTicks &&
           obj->GetTypeId() != GetTypeId() && CountMember(obj, flags) == 0;
}

cPObjPoint *NoteChordObject::AcceptsChild(cPObjBase *obj, uint32_t flags) {
    if (!obj || !IsCandidate(obj, flags)) return nullptr;
    cPObjPoint *note = AsPoint(obj);
    cMusicBase *first = FirstMember();
    if (!first || !note) return note;
    cMusicBase *last = LastMember();
    const int32_t noteY = note->GetHeadY();
    const int32_t value = note->GetBaseDuration();
    const int32_t firstValue = first->GetBaseDuration(), lastValue = last->GetBaseDuration();
    const bool up = note->IsStemUp();
    bool fits;
    if (first->GetHeadY() > noteY) {
        // Above the chord: the upper voice, stems up.
        if (firstValue != lastValue)
            fits = up && value == firstValue;
        else if (!last->IsStemUp())
            fits = up || value == firstValue;
        else
            fits = up && value == lastValue;
    } else if (last->GetHeadY() < noteY) {
        // Below the chord: the lower voice, stems down.
        if (firstValue != lastValue)
            fits = !up && value == lastValue;
        else if (first->IsStemUp())
            fits = !up || value == lastValue;
        else
            fits = !up && value == firstValue;
    } else {
        fits = value == lastValue || value == firstValue;
    }
    return fits ? note : nullptr;
}

tStatus NoteChordObject::CheckNotEmpty() { return GetChildCount() > 1 ? 0 : kFailed; }

cPObjPoint *NoteChordObject::ResolveAttachTarget(cPObjPoint *obj) {
    return obj ? dynamic_cast<cPObjPoint *>(obj->GetOuterUnit(kTypeNote, kChordAttachStops)) : nullptr;
}

cPObjPoint *NoteChordObject::GetRemovalTarget(cPObjPoint *member) {
    const bool held = member && CountMember(member, 0) > 0;
    if (held && GetChildCount() > 2) return member;
    // Of two, in a holder (a link of a tie, a beam or a tuplet) the member
    // goes alone and the chord comes apart after: the note that stays takes
    // its place there and plays as it did.  Standing in the staff, the chord
    // goes and gives its notes to the staff.
    if (held && GetChildCount() == 2 && owner && owner->IsUnit()) return member;
    return RemovalInOwner();
}

bool NoteChordObject::InsertChild(cPObjPoint *child) {
    if (!child || !IsCandidate(child, kAcceptMember)) return false;
    const bool firstMember = GetChildCount() == 0;
    // The new member's stem onto the chord's, before the member takes its
    // place in the list: sorted by where it stood, a head that the stem's
    // side carries to the right would stand behind a member of its line
    // that came in later, which would then lend it its accidental.
    const int32_t stoodAt = child->GetX();
    if (!firstMember) child->SetX(x - (child->GetStemXAtFlip() - child->GetTimeX()));
    if (!cMusicGroup::InsertChild(child)) {
        child->SetX(stoodAt);
        return false;
    }
    if (firstMember) {
        x = child->GetStemXAtFlip();
        y = child->GetHeadY();
        height = child->IsStemUp() ? -kFirstHeadExtent : kFirstHeadExtent;
    } else {
        // A tie's end reaches to where its note now stands, and a begin
        // from there (a beam's line to its last stem), as opened again.
        if (dynamic_cast<cDblEndLink *>(child) || dynamic_cast<cDblEnd *>(child)) child->Recalculate();
        Recalculate();
    }
    return true;
}

void NoteChordObject::OnChildMoved(cPObjPoint *child, int32_t dx, int32_t dy) {
    const int32_t x0 = x, y0 = y;
    InvalidateBefore();
    cPObjBase::MoveX(dx);
    const uint16_t count = GetChildSlots();
    for (uint16_t i = 0; i < count; ++i)
        if (cPObjPoint *member = GetChild(i); member && member != child) member->MoveX(dx);
    Recalculate();
    if (x != x0 || y != y0) ReinsertInOwner();
    if (owner) owner->OnChildMoved(this, x - x0, y - y0);
    InvalidateAfter();
}

void NoteChordObject::TakeNoteAtFarEnd() {
    auto *staff = FindOwner(kStaffTypeId, 0);
    if (!staff) return;
    // The far end runs down the chord's own column, wherever the pointer
    // stands beside it.
    cPObjPoint *hit = staff->HitTestChildren(x, ReachY(y + height), 0, kHitOwnersFlags, kGroupedNoteFlags, this);
    cPObjPoint *note = hit ? ResolveAttachTarget(hit) : nullptr;
    // The search finds notes inside other groups too: those stay there.  A
    // note the walk plays as a time step of its own is no chord tone, even
    // where its head reaches into the chord's column.
    if (!note || InsideGroup(note, staff) || !InColumnOf(note, this) || AcceptsChild(note, kAcceptMember) != note)
        return;
    if (gCurrentScoreWindow) gCurrentScoreWindow->LogMousePos();
    MoveInto(note, this, true);
}

void NoteChordObject::MoveBy(int32_t dx, int32_t dy) {
    const int32_t x0 = x, y0 = y;
    InvalidateBefore();
    const int32_t kept = height;
    MoveXY(dx, 0);
    height = kept;
    if ((EditSession().editMode & kEditModeMask) == kEditResize) {
        height += dy;
        TakeNoteAtFarEnd();
    }
    InvalidateAfter();
    if (owner) owner->OnChildMoved(this, x - x0, y - y0);
}
