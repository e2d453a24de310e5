// Two-ended symbols, ties and beams: the begin and its end links, how the
// symbol takes and gives back its notes, is laid out, deleted and restored.
// Reading and storing the ends and joining a file's ends are in
// two_ended_file.cpp, copies and pastes in two_ended_paste.cpp, drags in
// two_ended_drag.cpp; the beam builder of Format > Make beams is
// beam_builder.cpp.

#include "notation/two_ended.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "document/commands.h"
#include "document/document_root.h"
#include "document/music_commands.h"
#include "document/owner_base.h"
#include "document/undo_list.h"
#include "foundation/binary_file.h"
#include "foundation/error_msg.h"
#include "notation/staff_services.h"
#include "notation/two_ended_shared.h"
#include "ui/graph_dvc.h"

tDblEndSerial gDblEndSerial = 0;
int32_t cDblEnd::cMeasureMove::open = 0;

namespace two_ended_shared {

cPendingTable *gPendingDblEnds = nullptr;

cPendingTable &Pending() {
    if (!gPendingDblEnds) gPendingDblEnds = new cPendingTable;
    return *gPendingDblEnds;
}

std::unordered_map<uint64_t, cDblEnd *> &LiveBegins() {
    static auto *live = new std::unordered_map<uint64_t, cDblEnd *>;
    return *live;
}

tDblEndSerial TakeSerial() {
    if (gDblEndSerial == kNoSerial) ++gDblEndSerial;
    return gDblEndSerial++;
}

cPObjOwnBase *StaffOf(cPObjOwnBase *o) {
    if (!o) return nullptr;
    return o->GetTypeId() == cMusicBase::kStaffTypeId ? o : o->FindOwner(cMusicBase::kStaffTypeId, 0);
}

cPObjOwnBase *ScoreOf(cPObjOwnBase *o) { return o ? AsOwner(o->GetRoot()) : nullptr; }

}  // namespace two_ended_shared

using namespace two_ended_shared;

namespace {

// Every begin and link under `holder`, gathered before any of them moves.
void CollectGroupParts(cPObjOwnBase &holder, std::vector<cDblEnd *> &begins, std::vector<cDblEndLink *> &ends) {
    const uint16_t count = holder.GetChildSlots();
    for (uint16_t i = 0; i < count; ++i) {
        cPObjPoint *child = holder.GetChild(i);
        if (auto *begin = RememberedCast<cDblEnd>(child)) begins.push_back(begin);
        else if (auto *link = RememberedCast<cDblEndLink>(child)) ends.push_back(link);
        if (cPObjOwnBase *o = AsOwner(child)) CollectGroupParts(*o, begins, ends);
    }
}

uint64_t gLastIdentity = 0;

// The time column of a begin or link is as wide whichever way its note's
// stem points: a stem turned by Format > Stems must take no note into the
// column before it, nor out of it.  The narrower head decides, which is
// what a stem-down note's holder has always had; a held note of a narrower
// column (a small head) keeps its own, as the walk hears it alone.
int32_t HolderToleranceX() {
    int32_t head = 8;
    // Asked while spacing, also before a registry exists: no report then.
    if (gClassRegistry && gClassRegistry->IsAllocated()) {
        cPObjPoint *up = cPObjBase::PrototypeById(cMusicBase::kHeadStemUp);
        cPObjPoint *down = cPObjBase::PrototypeById(cMusicBase::kHeadStemDown);
        if (up && down) head = std::min(up->GetWidth(), down->GetWidth());
    }
    return head * 5 / 4;
}

// What a two-ended symbol attaches to: the outer unit of notes and
// ornaments, short of a chord.
constexpr uint32_t kTwoEndedWant = kTypeOrnament | kTypeNote;
// The families whose link class the begin names itself, beside the beam
// and the tuplet.
constexpr int16_t kGraceGroupTypeId = 36;
constexpr int16_t kGraceGroupEndTypeId = 71;
constexpr int16_t kTieEndTypeId = 39;

// Puts `in` where `out` stood among the owner's children; false when the
// owner refuses it (then `out` is gone from the owner all the same).
bool PutInPlaceOf(cPObjOwnBase *o, cPObjPoint *out, cPObjPoint *in) {
    const int32_t at = o->FindChildIndex(out);
    o->RemoveChild(out);
    o->SetInsertHint(at);
    in->SetOwner(o);
    if (o->AddChild(in)) return true;
    o->SetInsertHint(-1);
    in->SetOwner(nullptr);
    return false;
}

// `holder` (a begin or a link) takes its note back from `o` and stands in
// the note's place there.
void StandInPlaceOf(cPObjOwnBase &o, cPObjOwnBase &holder, cPObjPoint *note) {
    const int32_t at = o.FindChildIndex(note);
    o.RemoveChild(note);
    note->SetOwner(&holder);
    holder.SetOwner(&o);
    o.SetInsertHint(at);
    o.AddChild(&holder);
}

// A begin and a link stand where their note stands: a step that may move
// the note (transposing, re-spacing) moves the symbol by as much, as long as
// it still holds a note afterwards.
template <class Step, class Held>
tStatus StepWithNote(cPObjPoint &symbol, cPObjPoint *note, Step step, Held held) {
    const int32_t nx = note ? note->GetX() : 0, ny = note ? note->GetY() : 0;
    const int32_t sx = symbol.GetX(), sy = symbol.GetY();
    const tStatus result = step();
    // The step may have exchanged what the symbol holds (a transposed
    // accidental gives way to another one at the note's new place): the
    // symbol follows whatever it holds now, from where the old one stood.
    // The note's own move may have taken the symbol along already (a unit
    // follows its child): it is not moved by as much again, which would put
    // it away from its note, and a symbol loose in the score sent past the
    // members after it would play after them.
    if (cPObjPoint *now = note ? held() : nullptr) {
        symbol.x = Saturate(int64_t(sx) + now->GetX() - nx);
        symbol.y = Saturate(int64_t(sy) + now->GetY() - ny);
        symbol.Recalculate();
    }
    return result;
}

// A begin or link that a transposition moved by another step than its
// neighbour in the same column (the grace note and its main note, when the
// main note's accidental took it on to another letter) stands where the
// owner would now sort it, so that the score reads back in the order it is
// kept.  One still in order is not moved: alike neighbours keep their order.
void KeepInOrder(cPObjPoint &symbol) {
    auto *group = dynamic_cast<cPObjGroup *>(symbol.FindOwner(0, 0));
    const int32_t at = group ? group->FindChildIndex(&symbol) : -1;
    if (at < 0) return;
    const int32_t order = group->GetChildOrder();
    cPObjPoint *before = at > 0 ? group->GetChild(uint16_t(at - 1)) : nullptr;
    cPObjPoint *after = group->GetChild(uint16_t(at + 1));
    const bool outOfOrder =
        (before && symbol.SortsBefore(*before, order)) || (after && after->SortsBefore(symbol, order));
    if (outOfOrder && group->RemoveChild(&symbol)) group->AddChild(&symbol);
}

// Re-spaces the note a begin or link holds.  The walk times the note
// through its holder, with the holder's tolerance: the note is placed with
// the larger of the two, so that spacing never puts it into the time of the
// column before.
// A holder that reaches further left than its note (the stub of a tie come
// from the line before) opens its column with that reach: the stub keeps
// the gap after what stands before it, the line's header, as the note's
// own left edge would.
tStatus CondenseHeldNote(cPObjPoint &holder, cPObjPoint *note, cPObjBase::sCmdCondense *record,
                         bool reachOfHolder = false) {
    if (!record) return note->Condense(record);
    const int32_t kept = record->holderTolX;
    record->holderTolX = std::max(kept, holder.GetSpacingToleranceX());
    const int64_t beyond = reachOfHolder ? int64_t(note->GetBounds()->Left()) - holder.GetBounds()->Left() : 0;
    // The column's opening measures the reach from the right edge before
    // it, which the opening member replaces with its own.
    const bool widened = beyond > 0 && note->IsVisible() && record->gapX != kFailed && record->lastX != kFailed &&
                         record->maxRight != kFailed && !note->JoinsLastColumn(*record);
    const int32_t maxRight = record->maxRight;
    if (widened) record->maxRight = Saturate(int64_t(maxRight) + beyond);
    const tStatus result = note->Condense(record);
    if (widened && record->maxRight == Saturate(int64_t(maxRight) + beyond)) record->maxRight = maxRight;
    record->holderTolX = kept;
    return result;
}

// The undo record of a begin that stepped onto its first link's note: the
// begin it names belongs to the document, as a moved symbol does; the
// record holds the link until the undo gives it back.
class cUnStepOnto : public cPointUndo::cUndelete {
public:
    // Made before the step: the begin's owner and place are where it goes
    // back to.
    cUnStepOnto(cDblEnd &begin, cDblEndLink &link, cPObjPoint &first)
        : cUndelete(&begin), link(&link), first(&first),
          place{begin.GetX(), begin.GetY(), begin.GetSizeWidth(), begin.GetSizeHeight()} {}
    ~cUnStepOnto() override {
        object = nullptr;
        delete link;
    }

    const char16_t *TypeName() const override { return u"UnStepOnto"; }
    tStatus Validate() const override {
        cPObjOwnBase *from = FindOwnerAgain();
        const bool beginThere = gCurrentDocument && gCurrentDocument->FindChild(object, kNoPosition, kNoPosition) &&
                                object->GetTypeId() == objectTypeId;
        return from && beginThere && from->HoldsChild(first) ? 0 : kFailed;
    }
    tStatus Apply() override {
        if (Validate() != 0) return 0;
        auto *begin = dynamic_cast<cDblEnd *>(object);
        if (!begin) return 0;
        begin->StepBackFrom(*link, *FindOwnerAgain(), *first, place);
        link = nullptr;
        return 0;
    }
    void Named(const std::function<void(const cPObjBase *)> &visit) const override {
        cUndelete::Named(visit);
        if (object) visit(object);
        if (first) visit(first);
    }
    bool Rename(const std::function<cPObjBase *(const cPObjBase *)> &to) override {
        RenameOwner(to);
        if (object) object = dynamic_cast<cPObjPoint *>(to(object));
        if (first) first = dynamic_cast<cPObjPoint *>(to(first));
        return true;
    }

private:
    cDblEndLink *link;
    // Compared only until found in the owner.
    cPObjPoint *first;
    cDblEnd::sPlace place;
};

}  // namespace

// ---- cDblEnd ----------------------------------------------------------------------

cDblEnd::cDblEnd() : identity(++gLastIdentity) {
    serial = TakeSerial();
    LiveBegins()[identity] = this;
}

cDblEnd::~cDblEnd() {
    // The list goes first: what a link's owner asks while it takes the note
    // back (its bounds, with this begin's) must not reach a deleted link.
    const std::vector<cDblEndLink *> all = LinksCopy();
    links.reset();
    for (cDblEndLink *link : all) {
        // A link copied while measures moved joins this begin first and its
        // copy later: it belongs to the copy now.
        if (link->begin != this) continue;
        link->begin = nullptr;
        link->beginIdentity = 0;
        if (cMeasureMove::IsOpen()) continue;
        // An owner that is being cleared holds its children no longer and
        // deletes them itself: the link stays for it.
        cPObjOwnBase *o = link->FindOwner(0, 0);
        if (!o || !o->HoldsChild(link)) continue;
        link->GiveNoteBack();
        delete link;
    }
    CleanPending();
    LiveBegins().erase(identity);
}

std::vector<cDblEndLink *> cDblEnd::LinksCopy() const {
    return links ? *links : std::vector<cDblEndLink *>();
}

void cDblEnd::DropEmptyList() {
    if (links && links->empty()) links.reset();
}

tStatus cDblEnd::AddLink(cDblEndLink *link) {
    if (!link) return 0;
    if (!links) links = std::make_unique<std::vector<cDblEndLink *>>();
    const int32_t order = GetChildOrder();
    auto at = std::find_if(links->begin(), links->end(),
                           [link, order](cDblEndLink *other) { return link->SortsBefore(*other, order); });
    links->insert(at, link);
    return 0;
}

tStatus cDblEnd::AddLinkFor(cDblEndLink *link) { return AddLink(link); }

void cDblEnd::RemoveLink(cDblEndLink *link) {
    if (!links) return;
    for (size_t i = links->size(); i-- > 0;) {
        if ((*links)[i] == link) {
            links->erase(links->begin() + std::ptrdiff_t(i));
            return;
        }
    }
}

cDblEndLink *cDblEnd::NewLink() {
    cPObjPoint *made = NewById(GetLinkTypeId());
    auto *link = RememberedCast<cDblEndLink>(made);
    if (!link) delete made;
    return link;
}

cPObjPoint *cDblEnd::GetLastNote() {
    if (links && !links->empty()) return links->back();
    return FirstNote();
}

uint16_t cDblEnd::IndexOfLink(const cDblEndLink *link) {
    if (!links) return kNotListed;
    for (size_t i = 0; i < links->size() && i < kNotListed; ++i)
        if ((*links)[i] == link) return uint16_t(i);
    return kNotListed;
}

cDblEndLink *cDblEnd::GetLink(int16_t index) {
    if (!links || index < 0 || size_t(index) >= links->size()) return nullptr;
    return (*links)[size_t(index)];
}

int32_t cDblEnd::GetStartY() { return FirstNote() ? FirstNote()->GetAttachY(0) : y; }

int16_t cDblEnd::GetLinkTypeId() {
    switch (GetTypeId()) {
    case kBeamTypeId: return kBeamEndTypeId;
    case kTupletTypeId: return kTupletEndTypeId;
    case kGraceGroupTypeId: return kGraceGroupEndTypeId;
    default: return kTieEndTypeId;
    }
}

void cDblEnd::ForgetWalks() {
    for (auto &[identity, begin] : LiveBegins()) begin->ForgetWalk();
}

// --- Taking notes ---

cPObjPoint *cDblEnd::AcceptsChild(cPObjBase *obj, uint32_t) {
    if (!obj || obj == this) return nullptr;
    const uint32_t t = obj->GetTypeFlags(GetTypeId());
    if (!(t & kTypeNote) || (t & (kTypeChord | kTypeIdMatch))) return nullptr;
    return dynamic_cast<cPObjPoint *>(obj);
}

bool cDblEnd::InsertChild(cPObjPoint *child) {
    if (!child || AcceptsChild(child, kAcceptMember) != child) return false;
    if (!FirstNote()) {
        if (!AttachedMusicBitMap::InsertChild(child)) return false;
        x = child->GetX();
        y = GetStartY();
        SetSize(5, 0);
        return true;
    }
    if (!LinkNote(child, false)) return false;
    Recalculate();
    return true;
}

cDblEndLink *cDblEnd::LinkNote(cPObjPoint *note, bool byDrag) {
    cPObjPoint *first = FirstNote();
    if (!note || !first) return nullptr;
    cDblEndLink *link = NewLink();
    if (!link) return nullptr;
    const int32_t offsetX = x - first->GetX(), offsetY = y - first->GetY();
    cPObjOwnBase *home = note->FindOwner(0, 0);
    link->PlaceIn(home ? home : owner, note->GetX() + offsetX, note->GetY() + offsetY);
    link->SetBegin(this, serial);
    bool placed;
    if (home) {
        placed = home->ReplaceChild(note, link, 1) == link;
    } else {
        cPObjOwnBase *up = owner;
        while (up && up->IsUnit()) up = up->FindOwner(0, 0);
        link->SetOwner(nullptr);
        placed = link->InsertChild(note);
        // Taking the note stood the link on the note's head: it is sorted
        // into its owner at its own height, where it stays, so that it
        // stands before the symbols of the note's place as the note did.
        link->y = note->GetY() + offsetY;
        if (placed && !(up && up->InsertChild(link))) {
            link->RemoveChild(note);
            note->SetOwner(nullptr);
            placed = false;
        }
    }
    if (!placed) {
        link->SetBegin(nullptr, 0);
        link->SetOwner(nullptr);
        delete link;
        return nullptr;
    }
    link->y = note->GetY() + offsetY;
    if (byDrag)
        AddLinkFor(link);
    else
        AddLink(link);
    return link;
}

tStatus cDblEnd::CheckNotEmpty() { return GetLinkCount() == 0 ? kFailed : 0; }

cPObjPoint *cDblEnd::GetRemovalTarget(cPObjPoint *child) {
    auto *link = dynamic_cast<cDblEndLink *>(child);
    if (link && IndexOfLink(link) != kNotListed && GetLinkCount() >= 2) return link;
    return owner ? owner->GetRemovalTarget(this) : this;
}

cPObjPoint *cDblEnd::RemoveChild(cPObjPoint *child) {
    if (!child || child == FirstNote()) return AttachedMusicBitMap::RemoveChild(child);
    for (cDblEndLink *link : LinksCopy()) {
        if (link->Note() != child) continue;
        link->SetBegin(nullptr, link->serial);
        RemoveLink(link);
        DropEmptyList();
        if (cPObjOwnBase *o = link->FindOwner(0, 0)) o->RemoveChild(link);
        link->SetOwner(nullptr);
        link->Clear(3);
        delete link;
        // Released: the caller places it.
        child->SetOwner(nullptr);
        Recalculate();
        return child;
    }
    return child;
}

cPObjPoint *cDblEnd::ReplaceChild(cPObjPoint *oldChild, cPObjPoint *newChild, int32_t mode) {
    const int32_t kx = x, ky = y, kw = width, kh = height;
    cPObjPoint *answer = AttachedMusicBitMap::ReplaceChild(oldChild, newChild, mode);
    x = kx;
    y = ky;
    width = kw;
    height = kh;
    return answer;
}

cPObjPoint *cDblEnd::ResolveAttachTarget(cPObjPoint *obj) {
    return obj ? dynamic_cast<cPObjPoint *>(obj->GetOuterUnit(kTwoEndedWant, kTypeChord)) : nullptr;
}

// --- Geometry ---

cRectangl *cDblEnd::GetBounds() {
    cRectangl all = *AttachedMusicBitMap::GetBounds();
    if (links)
        for (cDblEndLink *link : *links) all.Union(*link->GetBounds());
    return cRectangl::TempCopy(all);
}

cRectangl *cDblEnd::GetSpacingRect() {
    return FirstNote() ? FirstNote()->GetSpacingRect() : cPObjBase::GetBounds();
}

void cDblEnd::InvalidateBefore() { AddRedrawArea(*GetBounds()); }

void cDblEnd::InvalidateAfter() { AddRedrawArea(*GetBounds()); }

int32_t cDblEnd::HitTest(int32_t px, int32_t py, int32_t flags) {
    if (!(flags & kHitColumn)) return AttachedMusicBitMap::HitTest(px, py, flags);
    if (px == x && py >= GetTop() && py <= GetBottom()) return 1;
    if ((flags & kHitUnitChildren) && FirstNote()) return FirstNote()->HitTest(px, py, flags);
    return 0;
}

int32_t cDblEnd::GetTimeX() { return Held() ? Held()->GetTimeX() : x; }
int32_t cDblEnd::GetSpacingToleranceX() {
    return Held() ? std::min(Held()->GetSpacingToleranceX(), HolderToleranceX()) : HolderToleranceX();
}
int32_t cDblEnd::GetHeadY() { return Held() ? Held()->GetHeadY() : y; }
bool cDblEnd::IsStemUp() { return Held() ? Held()->IsStemUp() : cMusicBase::IsStemUp(); }
int32_t cDblEnd::GetDurationTicks() { return Held() ? Held()->GetDurationTicks() : 0; }
int32_t cDblEnd::GetBaseDuration() { return Held() ? Held()->GetDurationTicks() : 0; }

bool cDblEnd::Recalculate() {
    cPObjPoint *first = FirstNote();
    if (!first) return false;
    x = first->GetX();
    if (links && !links->empty()) {
        cDblEndLink *last = links->back();
        if (last->Note()) last->x = last->Note()->GetX();
        width = std::max(last->x - x + 1, GetMinWidth());
        height = last->y - y + 1;
    }
    return true;
}

void cDblEnd::MoveX(int32_t dx) {
    AttachedMusicBitMap::MoveX(dx);
    Recalculate();
}

cPObjPoint::cBlockPoint *cDblEnd::ScaleTo(cBlockPoint *node, int32_t x0, int32_t y0, int32_t dx, int32_t dy,
                                          int32_t oldW, int32_t oldH, int32_t newW, int32_t newH) {
    cBlockPoint *answer = AttachedMusicBitMap::ScaleTo(node, x0, y0, dx, dy, oldW, oldH, newW, newH);
    Recalculate();
    return answer;
}

int32_t cDblEnd::GetHandleX() { return ScaledObject::GetHandleX(); }
int32_t cDblEnd::GetHandleY() { return ScaledObject::GetHandleY(); }

// --- Deleting and undo ---

cPObjPoint *cDblEnd::Detach(uint8_t deleteIt) {
    InvalidateBefore();
    ReleaseLinks(deleteIt);
    CleanPending();
    return AttachedMusicBitMap::Detach(deleteIt);
}

void cDblEnd::ReleaseLinks(uint8_t deleteIt, const std::function<bool(cDblEndLink &)> &which) {
    const bool keep = deleteIt && EditSession().undo;
    std::vector<cDblEndLink *> all = LinksCopy();
    for (size_t i = all.size(); i-- > 0;) {
        cDblEndLink *link = all[i];
        if (which && !which(*link)) continue;
        cPObjOwnBase *o = link->FindOwner(0, 0);
        cPObjPoint *note = link->Note();
        if (o && note) PutInPlaceOf(o, link, note);
        else if (o) o->RemoveChild(link);
        link->SetOwner(nullptr);
        // The note belongs to the link's owner again.
        if (!keep) FreeLink(link);
    }
    DropEmptyList();
}

void cDblEnd::FreeLink(cDblEndLink *link) {
    RemoveLink(link);
    link->Clear(3);
    link->begin = nullptr;
    link->beginIdentity = 0;
    delete link;
}

void cDblEnd::DeleteLinksKeepingNotes() {
    const std::vector<cDblEndLink *> all = LinksCopy();
    links.reset();
    for (cDblEndLink *link : all) {
        link->Clear(3);
        link->SetOwner(nullptr);
        link->begin = nullptr;
        link->beginIdentity = 0;
        delete link;
    }
}

bool cDblEnd::StepOntoFirstLink() {
    cPObjPoint *first = FirstNote();
    cDblEndLink *link = GetLink(0);
    cPObjPoint *note = link ? link->Note() : nullptr;
    cPObjOwnBase *from = FindOwner(0, 0);
    cPObjOwnBase *to = link ? link->FindOwner(0, 0) : nullptr;
    if (!first || !note || !from || !to) return false;
    InvalidateBefore();
    auto &undo = EditSession().undo;
    std::unique_ptr<cUnStepOnto> record = undo ? std::make_unique<cUnStepOnto>(*this, *link, *first) : nullptr;
    const int32_t linkY = link->GetY();
    RemoveChild(first);
    PutInPlaceOf(from, this, first);
    RemoveLink(link);
    link->RemoveChild(note);
    link->SetBegin(nullptr, serial);
    PutInPlaceOf(to, link, this);
    link->SetOwner(nullptr);
    note->SetOwner(this);
    attached = note;
    // The bracket goes on from where it stood over the link's note.
    x = note->GetX();
    y = linkY;
    DropEmptyList();
    Recalculate();
    if (record) {
        undo->Push(record.release());
    } else {
        link->Clear(3);
        delete link;
    }
    InvalidateAfter();
    return true;
}

void cDblEnd::StepBackFrom(cDblEndLink &link, cPObjOwnBase &from, cPObjPoint &first, const sPlace &place) {
    cPObjPoint *note = FirstNote();
    cPObjOwnBase *at = FindOwner(0, 0);
    if (!note || !at) return;
    InvalidateBefore();
    RemoveChild(note);
    // Joined before it stands in the owner: a link without its begin looks
    // for one among the pending copies as it goes in.
    link.SetBegin(this, serial);
    link.attached = note;
    note->SetOwner(&link);
    PutInPlaceOf(at, this, &link);
    AddLink(&link);
    const int32_t index = from.FindChildIndex(&first);
    from.RemoveChild(&first);
    first.SetOwner(this);
    attached = &first;
    SetOwner(&from);
    from.SetInsertHint(index);
    from.AddChild(this);
    x = place.x;
    y = place.y;
    width = place.width;
    height = place.height;
    Recalculate();
    InvalidateAfter();
}

void cDblEnd::TakeBackReleasedLinks(cPObjOwnBase &score) {
    for (cDblEndLink *link : LinksCopy()) {
        if (link->FindOwner(0, 0)) continue;
        cPObjPoint *note = link->Note();
        cPObjOwnBase *o = note && score.FindChild(note) ? note->FindOwner(0, 0) : nullptr;
        if (!o) {
            FreeLink(link);
            continue;
        }
        StandInPlaceOf(*o, *link, note);
        link->Recalculate();
    }
    DropEmptyList();
    Recalculate();
}

void cDblEnd::DropReleasedLinks() {
    for (cDblEndLink *link : LinksCopy()) {
        if (link->FindOwner(0, 0)) continue;
        FreeLink(link);
    }
    DropEmptyList();
}

void cDblEnd::StepAsideForCut(bool keep) {
    cPObjOwnBase *o = FindOwner(0, 0);
    cPObjPoint *note = FirstNote();
    if (!o || !note) return;
    InvalidateBefore();
    PutInPlaceOf(o, this, note);
    SetOwner(nullptr);
    aside = true;
    if (keep) return;
    Clear(3);
    delete this;
}

bool cDblEnd::ReturnFromAside(cPObjOwnBase &score) {
    cPObjPoint *note = FirstNote();
    cPObjOwnBase *o = note && score.FindChild(note) ? note->FindOwner(0, 0) : nullptr;
    if (!o) return false;
    StandInPlaceOf(*o, *this, note);
    aside = false;
    Recalculate();
    return true;
}

bool cDblEnd::RestoreLinks(cPObjOwnBase *newOwner) {
    // A tie runs on over the line end into the next line's staff: a link's
    // note is looked for in the whole score the begin comes back to.
    cPObjOwnBase *score = ScoreOf(newOwner);
    for (cDblEndLink *link : LinksCopy()) {
        if (score && link->Note() && score->FindChild(link->Note())) continue;
        FreeLink(link);
    }
    DropEmptyList();
    return GetLinkCount() > 0;
}

int32_t cDblEnd::AttachTo(cPObjOwnBase *newOwner) {
    cPObjPoint *first = FirstNote();
    const bool found = newOwner && first && newOwner->FindChild(first);
    // One that stood without links (a tuplet left with one member) comes
    // back so.
    const bool alone = GetLinkCount() == 0 && StandsWithoutLinks();
    if (found && (RestoreLinks(newOwner) || alone)) {
        cPObjOwnBase *holder = first->FindOwner(0, 0);
        if (holder) holder->RemoveChild(first);
        first->SetOwner(this);
        SetOwner(holder ? holder : newOwner);
        owner->AddChild(this);
        TakeLinkNotesBack();
        Recalculate();
        return 0;
    }
    // The first note or every end note is gone: the symbol is dropped, its
    // notes stay where they are.
    DeleteLinksKeepingNotes();
    Clear(3);
    SetOwner(nullptr);
    delete this;
    return 0;
}

void cDblEnd::TakeLinkNotesBack() {
    for (cDblEndLink *link : LinksCopy()) {
        cPObjPoint *note = link->Note();
        cPObjOwnBase *o = note ? note->FindOwner(0, 0) : nullptr;
        if (!o) continue;
        StandInPlaceOf(*o, *link, note);
        link->SetBegin(this, serial);
    }
}

int32_t cDblEnd::DeleteDependents() {
    DeleteLinksKeepingNotes();
    Clear(3);
    return 0;
}

// --- Commands ---

tStatus cDblEnd::OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) {
    switch (commandId) {
    case kCmdStems: {
        if (MatchesMask(mask) < 0) return AttachedMusicBitMap::OnCommand(commandId, mask, record);
        // Stems change through the begin only: it turns every note it holds
        // and stays at its height.
        const int32_t keptY = y;
        tStatus result = AttachedMusicBitMap::OnCommand(commandId, mask, record);
        for (cDblEndLink *link : LinksCopy())
            if (cPObjPoint *note = link->Note()) result = std::min(result, note->OnCommand(commandId, mask, record));
        y = keptY;
        Recalculate();
        return result;
    }
    case kCmdTranspose: {
        const tStatus result = StepWithNote(
            *this, FirstNote(), [&] { return AttachedMusicBitMap::OnCommand(commandId, mask, record); },
            [this] { return FirstNote(); });
        KeepInOrder(*this);
        return result;
    }
    default: return AttachedMusicBitMap::OnCommand(commandId, mask, record);
    }
}

tStatus cDblEnd::Condense(sCmdCondense *record) {
    cPObjPoint *note = FirstNote();
    if (!note) return AttachedMusicBitMap::Condense(record);
    // A begin in a column of its own (left of its only link, or further
    // right than the link's column, as a tie drawn right to left) is placed
    // by its own note; one in the link's column (a grace group's) goes with
    // the link instead.
    cDblEndLink *only = GetLinkCount() == 1 ? GetLink(0) : nullptr;
    const bool ownColumn = !only || !only->InColumnOf(x);
    const int32_t noteX = note->GetX();
    const tStatus result = StepWithNote(
        *this, note, [&] { return CondenseHeldNote(*this, note, record); }, [note] { return note; });
    // A grace group keeps its head where the group stands, so the head the
    // pass placed is back at its old place by now: the group goes to the
    // column the pass gave the head.  Its link follows into that column
    // (one held in a chord has gone there with the chord already), and does
    // not move the group again.
    const bool headKeptBack = record && record->gapX != kFailed && record->lastOldX == noteX &&
                              record->lastX != kFailed && note->GetX() == noteX && record->lastX != noteX;
    if (headKeptBack) MoveX(record->lastX - noteX);
    if (record && (ownColumn || headKeptBack)) spacedInPass = record->pass;
    ReinsertInOwner();
    return result;
}

void cDblEnd::ForEachOtherEnd(const std::function<void(cPObjBase *)> &each) {
    for (uint16_t i = 0; i < GetLinkCount(); ++i) each(GetLink(int16_t(i)));
}

// ---- cDblEndLink ------------------------------------------------------------------

cDblEndLink::~cDblEndLink() {
    if (cDblEnd *b = GetBegin()) b->RemoveLink(this);
    ForgetPending(this);
    ForgetFileEnd(this);
}

cDblEnd *cDblEndLink::GetBegin() const {
    if (!begin) return nullptr;
    const auto &live = LiveBegins();
    auto found = live.find(beginIdentity);
    return found != live.end() && found->second == begin ? begin : nullptr;
}

cDblEnd *cDblEndLink::SetBegin(cDblEnd *newBegin, tDblEndSerial newSerial) {
    cDblEnd *previous = GetBegin();
    begin = newBegin;
    beginIdentity = newBegin ? newBegin->Identity() : 0;
    serial = newSerial;
    return previous;
}

cPObjPoint *cDblEndLink::GetRemovalTarget(cPObjPoint *child) {
    if (cDblEnd *b = GetBegin()) {
        cPObjPoint *target = b->GetRemovalTarget(this);
        if (target != this) return target;
    }
    if (child != Note()) return child;
    return owner ? owner->GetRemovalTarget(this) : this;
}

cPObjPoint *cDblEndLink::ReplaceChild(cPObjPoint *oldChild, cPObjPoint *newChild, int32_t mode) {
    const int32_t kx = x, ky = y, kw = width, kh = height;
    cPObjPoint *answer = AttachedMusicBitMap::ReplaceChild(oldChild, newChild, mode);
    x = kx;
    y = ky;
    width = kw;
    height = kh;
    return answer;
}

cPObjPoint *cDblEndLink::ResolveAttachTarget(cPObjPoint *obj) {
    return obj ? dynamic_cast<cPObjPoint *>(obj->GetOuterUnit(kTwoEndedWant, kTypeChord)) : nullptr;
}

cRectangl *cDblEndLink::GetBounds() { return cPObjBase::GetBounds(); }

cRectangl *cDblEndLink::GetSpacingRect() { return Note() ? Note()->GetSpacingRect() : cPObjBase::GetBounds(); }

void cDblEndLink::InvalidateBefore() {
    if (cDblEnd *b = GetBegin())
        b->InvalidateBefore();
    else
        AddRedrawArea(*GetBounds());
}

void cDblEndLink::InvalidateAfter() {
    if (cDblEnd *b = GetBegin())
        b->InvalidateAfter();
    else
        AddRedrawArea(*GetBounds());
}

int32_t cDblEndLink::HitTest(int32_t px, int32_t py, int32_t flags) {
    if (!(flags & kHitColumn)) return AttachedMusicBitMap::HitTest(px, py, flags);
    if (px == x && py >= GetTop() && py <= GetBottom()) return 1;
    if ((flags & kHitUnitChildren) && Note()) return Note()->HitTest(px, py, flags);
    return 0;
}

bool cDblEndLink::IsSelected() const {
    if (AttachedMusicBitMap::IsSelected()) return true;
    cDblEnd *b = GetBegin();
    return b && b->IsSelected();
}

int32_t cDblEndLink::GetTimeX() { return Held() ? Held()->GetTimeX() : x; }
int32_t cDblEndLink::GetSpacingToleranceX() {
    return Held() ? std::min(Held()->GetSpacingToleranceX(), HolderToleranceX()) : HolderToleranceX();
}
int32_t cDblEndLink::GetHeadY() { return Held() ? Held()->GetHeadY() : y; }
bool cDblEndLink::IsStemUp() { return Held() ? Held()->IsStemUp() : cMusicBase::IsStemUp(); }
int32_t cDblEndLink::GetDurationTicks() { return Held() ? Held()->GetDurationTicks() : 0; }
int32_t cDblEndLink::GetBaseDuration() { return Held() ? Held()->GetDurationTicks() : 0; }

bool cDblEndLink::Recalculate() {
    cDblEnd *b = GetBegin();
    const bool answer = b ? b->Recalculate() : true;
    if (Note()) x = Note()->GetX();
    return answer;
}

void cDblEndLink::MoveX(int32_t dx) {
    AttachedMusicBitMap::MoveX(dx);
    Recalculate();
}

cPObjPoint::cBlockPoint *cDblEndLink::ScaleTo(cBlockPoint *node, int32_t x0, int32_t y0, int32_t dx, int32_t dy,
                                              int32_t oldW, int32_t oldH, int32_t newW, int32_t newH) {
    cBlockPoint *answer = AttachedMusicBitMap::ScaleTo(node, x0, y0, dx, dy, oldW, oldH, newW, newH);
    Recalculate();
    return answer;
}

cPObjPoint *cDblEndLink::Detach(uint8_t deleteIt) {
    InvalidateBefore();
    cDblEnd *b = GetBegin();
    if (b) b->RemoveLink(this);
    cPObjPoint *answer = AttachedMusicBitMap::Detach(deleteIt);
    if (b) b->Recalculate();
    return answer;
}

int32_t cDblEndLink::AttachTo(cPObjOwnBase *newOwner) {
    cDblEnd *b = GetBegin();
    // The begin may stand on the line before, in another staff.
    cPObjOwnBase *within = ScoreOf(newOwner);
    cPObjPoint *note = Note();
    cPObjOwnBase *holder = note ? note->FindOwner(0, 0) : nullptr;
    if (b && within && within->FindChild(b) && holder && newOwner->FindChild(note)) {
        StandInPlaceOf(*holder, *this, note);
        b->AddLink(this);
        Recalculate();
        return 0;
    }
    // The begin or the note is no longer there: the link goes alone.
    Clear(3);
    SetOwner(nullptr);
    begin = nullptr;
    beginIdentity = 0;
    delete this;
    return 0;
}

void cDblEndLink::LeaveBeginOutside(cPObjOwnBase &leaving, bool keep) {
    cDblEnd *b = GetBegin();
    if (!b || leaving.FindChild(b)) return;
    b->RemoveLink(this);
    b->DropEmptyList();
    if (b->GetLinkCount() == 0 && !b->StandsWithoutLinks())
        b->StepAsideForCut(keep);
    else
        b->Recalculate();
}

void cDblEndLink::RejoinBegin(cPObjOwnBase &score) {
    cDblEnd *b = GetBegin();
    if (!b || b->IndexOfLink(this) != kNotListed) return;
    if (b->IsAside() && !b->ReturnFromAside(score)) {
        // Its first note went meanwhile: nothing is left to join.
        b->Clear(3);
        delete b;
        b = nullptr;
    }
    if (b && score.FindChild(b)) {
        b->AddLink(this);
        b->Recalculate();
        return;
    }
    GiveNoteBack();
    delete this;
}

void cDblEndLink::DropBeginAside() {
    cDblEnd *b = GetBegin();
    if (!b || !b->IsAside()) return;
    b->Clear(3);
    delete b;
}

void CutGroupsCrossing(cPObjOwnBase &leaving, bool keep) {
    std::vector<cDblEnd *> begins;
    std::vector<cDblEndLink *> ends;
    CollectGroupParts(leaving, begins, ends);
    for (cDblEndLink *link : ends) link->LeaveBeginOutside(leaving, keep);
    // The links standing outside give their notes back; those that leave
    // with the holder stay as they are.
    for (cDblEnd *begin : begins)
        begin->ReleaseLinks(keep, [&leaving](cDblEndLink &link) {
            return link.FindOwner(0, 0) && !leaving.FindChild(&link);
        });
}

void JoinGroupsCrossing(cPObjOwnBase &back, cPObjOwnBase &score) {
    std::vector<cDblEnd *> begins;
    std::vector<cDblEndLink *> ends;
    CollectGroupParts(back, begins, ends);
    for (cDblEnd *begin : begins) begin->TakeBackReleasedLinks(score);
    for (cDblEndLink *link : ends) link->RejoinBegin(score);
}

void DropGroupsCut(cPObjOwnBase &held) {
    std::vector<cDblEnd *> begins;
    std::vector<cDblEndLink *> ends;
    CollectGroupParts(held, begins, ends);
    for (cDblEnd *begin : begins) begin->DropReleasedLinks();
    for (cDblEndLink *link : ends) link->DropBeginAside();
}

int32_t cDblEndLink::AutoArrange() {
    if (GetBegin()) return 0;
    // Unjoined: the note goes back to the owner in the link's place.
    GiveNoteBack();
    delete this;
    return 1;
}

void cDblEndLink::GiveNoteBack() {
    cPObjOwnBase *o = FindOwner(0, 0);
    cPObjPoint *note = Note();
    Clear(3);
    if (!o) {
        delete note;
        return;
    }
    if (note && PutInPlaceOf(o, this, note)) {
        note->Recalculate();
    } else {
        o->RemoveChild(this);
        delete note;
        o->Recalculate();
    }
    SetOwner(nullptr);
}

tStatus cDblEndLink::OnCommand(int16_t commandId, sCommandMask *mask, sCommandPrm *record) {
    switch (commandId) {
    // Stems change only through the begin.
    case kCmdStems: return 0;
    case kCmdTranspose: {
        const tStatus result = StepWithNote(
            *this, Note(), [&] { return AttachedMusicBitMap::OnCommand(commandId, mask, record); },
            [this] { return Note(); });
        KeepInOrder(*this);
        return result;
    }
    default: return AttachedMusicBitMap::OnCommand(commandId, mask, record);
    }
}

tStatus cDblEndLink::Condense(sCmdCondense *record) {
    cPObjPoint *note = Note();
    if (!note) return AttachedMusicBitMap::Condense(record);
    // A begin that stands in its only link's column (a grace group's, beside
    // its main note) is not spaced on its own: it goes with the link, so
    // that it stays before it.  A begin that its own note has just placed
    // may stand right of the link's old place for a moment; it is not
    // moved twice.
    // A begin on another staff (a tie from the line before) has its own
    // column there, whatever its x.
    const int32_t x0 = x;
    cDblEnd *begin = GetBegin();
    const bool otherStaff = begin && StaffOf(begin->FindOwner(0, 0)) != StaffOf(owner);
    const bool beginAlong = begin && begin->GetLinkCount() == 1 && InColumnOf(begin->GetX()) && !otherStaff &&
                            !(record && begin->spacedInPass == record->pass);
    const tStatus result = StepWithNote(
        *this, note, [&] { return CondenseHeldNote(*this, note, record, otherStaff); }, [note] { return note; });
    ReinsertInOwner();
    if (beginAlong && x != x0) {
        begin->MoveX(x - x0);
        begin->ReinsertInOwner();
    }
    return result;
}

bool cDblEndLink::InColumnOf(int32_t px) {
    cPObjPoint *note = Note();
    const int32_t tolerance = note ? note->GetSpacingToleranceX() : 0;
    return px >= x && int64_t(px) <= int64_t(x) + tolerance;
}

cPObjPoint *cDblEndLink::OuterUnitOf(cPObjPoint *obj, int32_t want, uint32_t stop) {
    return obj ? static_cast<cPObjPoint *>(obj->GetOuterUnit(want, stop)) : nullptr;
}
