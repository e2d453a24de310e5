// Two-ended symbols, ties and beams: the begin and its end links (how the
// symbol grows, moves, is deleted and restored, stored and read), the table
// through which the ends find each other again, where symbols attached to a
// beamed note go, and the beam builder of Format > Make beams, which shares
// its steps with the chord builder (chords.cpp).
#include "notation/two_ended.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>

#include "document/commands.h"
#include "document/music_commands.h"
#include "document/owner_base.h"
#include "document/undo_list.h"
#include "foundation/ascii_file.h"
#include "foundation/binary_file.h"
#include "foundation/error_msg.h"
#include "notation/staff_services.h"
#include "ui/graph_dvc.h"

int32_t gMovingMeasures = 0;
tDblEndSerial gDblEndSerial = 0;

namespace {

// ---- The pending table ------------------------------------------------------------
//
// Entries keep the order they were made in, which decides which begin a link
// joins when several wait under one serial.  Every lookup the joins make is
// indexed, so a file of n two-ended symbols is read in about n log n steps.

class cPendingTable {
public:
    using sDblEnd = cDblEnd::sDblEnd;

    sDblEnd *Append(const sDblEnd &values) {
        const uint64_t at = next++;
        auto slot = std::make_unique<sSlot>();
        static_cast<sDblEnd &>(*slot) = values;
        slot->order = at;
        sSlot *entry = slot.get();
        entries.emplace(at, std::move(slot));
        Index(bySerial, entry->serial, at);
        if (entry->begin) Index(byBegin, entry->begin, at);
        if (entry->source) Index(bySource, entry->source, at);
        if (entry->link) Index(byLink, entry->link, at);
        return entry;
    }

    void Remove(sDblEnd *entry) {
        sSlot *slot = static_cast<sSlot *>(entry);
        const uint64_t at = slot->order;
        Unindex(bySerial, slot->serial, at);
        if (slot->begin) Unindex(byBegin, slot->begin, at);
        if (slot->source) Unindex(bySource, slot->source, at);
        if (slot->link) Unindex(byLink, slot->link, at);
        entries.erase(at);
    }

    void SetSource(sDblEnd *entry, uint64_t source) {
        sSlot *slot = static_cast<sSlot *>(entry);
        if (slot->source) Unindex(bySource, slot->source, slot->order);
        slot->source = source;
        if (source) Index(bySource, source, slot->order);
    }

    void SetLink(sDblEnd *entry, cDblEndLink *link) {
        sSlot *slot = static_cast<sSlot *>(entry);
        if (slot->link) Unindex(byLink, slot->link, slot->order);
        slot->link = link;
        if (link) Index(byLink, link, slot->order);
    }

    sDblEnd *FirstBySerial(tDblEndSerial serial) const { return First(bySerial, serial); }
    sDblEnd *FirstByBegin(const cDblEnd *begin) const { return First(byBegin, begin); }
    sDblEnd *FirstBySource(uint64_t source) const { return First(bySource, source); }
    sDblEnd *FirstByLink(const cDblEndLink *link) const { return First(byLink, link); }
    sDblEnd *LastBySource(uint64_t source) const {
        auto found = bySource.find(source);
        return found == bySource.end() || found->second.empty() ? nullptr : At(found->second.back());
    }
    std::vector<sDblEnd *> AllByBegin(const cDblEnd *begin) const { return All(byBegin, begin); }
    std::vector<sDblEnd *> AllBySource(uint64_t source) const { return All(bySource, source); }

    // The entries a file left: those not made by a copy.
    void DropFileEntries() {
        std::vector<sDblEnd *> doomed;
        for (auto &[at, slot] : entries)
            if (!slot->source) doomed.push_back(slot.get());
        for (sDblEnd *entry : doomed) Remove(entry);
    }

    size_t Size() const { return entries.size(); }

    // Each entry of a begin under the begin's serial again, once the begins
    // were numbered anew.
    void FollowBeginSerials() {
        for (auto &[at, slot] : entries) {
            if (!slot->begin || slot->serial == slot->begin->GetSerial()) continue;
            Unindex(bySerial, slot->serial, at);
            slot->serial = slot->begin->GetSerial();
            Index(bySerial, slot->serial, at);
        }
    }

private:
    struct sSlot : sDblEnd {
        uint64_t order = 0;
    };
    // Per key the places of its entries in table order; a key rarely has
    // more than one.
    template <class Key>
    using tIndex = std::unordered_map<Key, std::vector<uint64_t>>;

    sDblEnd *At(uint64_t at) const {
        auto found = entries.find(at);
        return found == entries.end() ? nullptr : found->second.get();
    }
    template <class Key, class Given>
    sDblEnd *First(const tIndex<Key> &index, const Given &key) const {
        auto found = index.find(key);
        return found == index.end() || found->second.empty() ? nullptr : At(found->second.front());
    }
    template <class Key, class Given>
    std::vector<sDblEnd *> All(const tIndex<Key> &index, const Given &key) const {
        std::vector<sDblEnd *> out;
        auto found = index.find(key);
        if (found != index.end())
            for (uint64_t at : found->second) out.push_back(At(at));
        return out;
    }
    template <class Key, class Given>
    static void Unindex(tIndex<Key> &index, const Given &key, uint64_t at) {
        auto found = index.find(key);
        if (found == index.end()) return;
        std::vector<uint64_t> &places = found->second;
        auto it = std::lower_bound(places.begin(), places.end(), at);
        if (it != places.end() && *it == at) places.erase(it);
        if (places.empty()) index.erase(found);
    }
    template <class Key, class Given>
    static void Index(tIndex<Key> &index, const Given &key, uint64_t at) {
        std::vector<uint64_t> &places = index[key];
        places.insert(std::upper_bound(places.begin(), places.end(), at), at);
    }

    std::map<uint64_t, std::unique_ptr<sSlot>> entries;
    tIndex<tDblEndSerial> bySerial;
    tIndex<const cDblEnd *> byBegin;
    tIndex<uint64_t> bySource;
    tIndex<const cDblEndLink *> byLink;
    uint64_t next = 0;
};

// A plain pointer: begins destroyed as the program ends may still ask for
// it after every global with a destructor is gone.
cPendingTable *gPendingDblEnds = nullptr;

cPendingTable &Pending() {
    if (!gPendingDblEnds) gPendingDblEnds = new cPendingTable;
    return *gPendingDblEnds;
}

// The begins alive now, by identity: how a link kept by the undo list, or a
// pending entry, tells that the begin it names still exists.
// Never destroyed, for the same reason as the table.
std::unordered_map<uint64_t, cDblEnd *> &LiveBegins() {
    static auto *live = new std::unordered_map<uint64_t, cDblEnd *>;
    return *live;
}
uint64_t gLastIdentity = 0;

constexpr uint16_t kNoSerial = 0xFFFF;
constexpr uint16_t kNotListed = 0xFFFF;
// The far-corner drag looks for plain notes: no tie, beam or chord.
constexpr uint32_t kFarCornerExcluded = kTypeTie | kTypeBeam | kTypeChord;
// What a two-ended symbol attaches to: the outer unit of notes and
// ornaments, short of a chord.
constexpr uint32_t kTwoEndedWant = kTypeOrnament | kTypeNote;

// What a file being read gave: its begins with their stored serials and its
// end links, each in file order.  Joined when the whole file is read.
struct sFileEnds {
    struct sBegin {
        uint16_t stored = 0;
        uint64_t identity = 0;
    };
    std::vector<sBegin> begins;
    // A link destroyed before the end of the file leaves a null here.
    std::vector<cDblEndLink *> links;
    std::unordered_map<const cDblEndLink *, size_t> linkAt;
    // The serial counter a text form states (0 without one).
    uint16_t counter = 0;
};
sFileEnds *gFileEnds = nullptr;

sFileEnds &FileEnds() {
    if (!gFileEnds) gFileEnds = new sFileEnds;
    return *gFileEnds;
}

cDblEnd *LiveBegin(uint64_t identity) {
    auto found = LiveBegins().find(identity);
    return found == LiveBegins().end() ? nullptr : found->second;
}

// The serial the next begin takes; 65535 marks a link whose begin was not
// copied with it (a file stores that mark too), and a begin that took it
// would never be joined by its own links after a save and load.
tDblEndSerial TakeSerial() {
    if (gDblEndSerial == kNoSerial) ++gDblEndSerial;
    return gDblEndSerial++;
}


// The staff an owner stands in (the owner itself when it is one).
cPObjOwnBase *StaffOf(cPObjOwnBase *o) {
    if (!o) return nullptr;
    return o->GetTypeId() == cMusicBase::kStaffTypeId ? o : o->FindOwner(cMusicBase::kStaffTypeId, 0);
}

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

uint16_t DecodeU16(const uint8_t *b) { return uint16_t(b[0] | b[1] << 8); }

// " = " and the numbers after the owner fields of a text line; false, with
// nothing read, when the "=" is missing or the reader failed.
bool ReadLinkNumbers(cAsciiFile &in, uint16_t &first, uint16_t *second) {
    if (in.GetErrorLatch() < 0 || in.PeekOnLine() != '=' || in.Expect(u"=") != 0) return false;
    first = in.ReadUnsigned16();
    if (second) {
        if (in.Expect(u",") != 0) return false;
        *second = in.ReadUnsigned16();
    }
    return in.GetErrorLatch() >= 0;
}

// A begin and a link stand where their note stands: a step that may move
// the note (transposing, re-spacing) moves the symbol by as much, as long as
// it still holds the note afterwards.
template <class Step, class Held>
tStatus StepWithNote(cPObjPoint &symbol, cPObjPoint *note, Step step, Held held) {
    const int32_t nx = note ? note->GetX() : 0, ny = note ? note->GetY() : 0;
    const tStatus result = step();
    if (note && held() == note) {
        symbol.x += note->GetX() - nx;
        symbol.y += note->GetY() - ny;
        symbol.Recalculate();
    }
    return result;
}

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
        if (gMovingMeasures == 1) continue;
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

void cDblEnd::CleanPending() {
    if (!gPendingDblEnds) return;
    for (sDblEnd *entry : gPendingDblEnds->AllByBegin(this)) gPendingDblEnds->Remove(entry);
    // While measures move, a copy made from this begin still has to find
    // the link it was copied with.
    if (gMovingMeasures != 1)
        for (sDblEnd *entry : gPendingDblEnds->AllBySource(identity)) gPendingDblEnds->SetSource(entry, 0);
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
    const int32_t kept = EditSession().sortMode;
    EditSession().sortMode = GetChildOrder();
    auto at = std::find_if(links->begin(), links->end(),
                           [link](cDblEndLink *other) { return link->SortsBefore(*other); });
    EditSession().sortMode = kept;
    links->insert(at, link);
    return 0;
}

tStatus cDblEnd::AddLinkFor(cDblEndLink *link) { return AddLink(link); }

tStatus cDblEnd::RegisterPendingLink(uint16_t storedSerial, int16_t linkCount) {
    sDblEnd entry;
    entry.serial = storedSerial;
    entry.begin = this;
    entry.linkCount = linkCount;
    Pending().Append(entry);
    FileEnds().begins.push_back({storedSerial, identity});
    // Begins made later must not take a serial of this file; 65535 is the
    // mark of a link that found no begin, never a begin's own.
    if (storedSerial >= gDblEndSerial && storedSerial != kNoSerial) gDblEndSerial = tDblEndSerial(storedSerial) + 1;
    return 0;
}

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
    auto *link = dynamic_cast<cDblEndLink *>(made);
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
    case 36: return 71;  // grace-note group
    default: return 39;  // tie end
    }
}

// --- Copies and the joins ---

void cDblEnd::CopyFrom(const cPObjBase &other) { AttachedMusicBitMap::CopyFrom(other); }

void cDblEnd::Assign(const cPObjBase &other) {
    AttachedMusicBitMap::Assign(other);
    auto *from = dynamic_cast<const cDblEnd *>(&other);
    if (!from || from == this) return;
    cPendingTable &table = Pending();
    // A second copy of the same begin replaces the first copy's entry.
    if (sDblEnd *older = table.LastBySource(from->identity)) table.Remove(older);
    sDblEnd entry;
    entry.serial = serial;
    entry.begin = this;
    entry.source = from->identity;
    entry.linkCount = int16_t(from->GetLinkCount());
    if (gMovingMeasures == 1) {
        // The link that stays behind (or was moved ahead) when measures
        // move between staffs: the begin finds it there by Relink.
        sDblEnd *fromEntry = table.FirstByBegin(from);
        if (fromEntry && fromEntry->link)
            entry.link = fromEntry->link;
        else if (from->links && !from->links->empty())
            entry.link = from->links->back();
    }
    table.Append(entry);
}

int32_t cDblEnd::Relink() {
    if (GetLinkCount() > 0 || !gPendingDblEnds) return 0;
    sDblEnd *entry = gPendingDblEnds->FirstByBegin(this);
    if (!entry || !entry->link) return 0;
    cDblEndLink *link = entry->link;
    // A link copied ahead of its begin (a tie drawn right to left stands
    // first in the list) joined the begin it was copied from; the copy of
    // the begin takes it over in the staff, or in the block that carries
    // both while measures move.
    cPObjOwnBase *staff = StaffOf(owner);
    cPObjPoint *found = staff ? staff->FindChild(link) : owner ? owner->FindChild(link) : nullptr;
    if (!found && staff)
        if (cStaffServices *services = dynamic_cast<cStaffServices *>(staff))
            if (cPObjOwnBase *nextStaff = AsOwner(services->NextStaffInSystem())) found = nextStaff->FindChild(link);
    if (!found) return 0;
    if (cDblEnd *was = link->GetBegin(); was && was != this) was->RemoveLink(link);
    AddLink(link);
    link->SetBegin(this, serial);
    // Taken: a later copy of this begin looks for its own links.
    gPendingDblEnds->SetLink(entry, nullptr);
    return 1;
}

namespace {

// What the last file gave and never joined (a read that did not reach its
// end) goes; its links join as copies do from now on.
void DropFileEnds() {
    if (!gFileEnds) return;
    for (cDblEndLink *link : gFileEnds->links)
        if (link) cDblEndLink::ForgetFileEnd(link);
    delete gFileEnds;
    gFileEnds = nullptr;
}

}  // namespace

int32_t cDblEnd::ResetClassData() {
    if (gPendingDblEnds) gPendingDblEnds->DropFileEntries();
    DropFileEnds();
    gDblEndSerial = 0;
    return 0;
}

int32_t cDblEnd::FreeClassData() {
    delete gPendingDblEnds;
    gPendingDblEnds = nullptr;
    DropFileEnds();
    gDblEndSerial = 0;
    return 0;
}

void cDblEnd::ReadSerialCounter(uint16_t stored) {
    if (stored == kNoSerial) return;
    sFileEnds &ends = FileEnds();
    ends.counter = std::max(ends.counter, stored);
}

void cDblEnd::FitSerialsToFile() {
    if (gDblEndSerial <= kNoSerial) return;
    // Identities grow with every begin made: sorted by them, the begins
    // take their new serials in the order they were made.
    std::vector<cDblEnd *> begins;
    begins.reserve(LiveBegins().size());
    for (const auto &[identity, b] : LiveBegins()) begins.push_back(b);
    std::sort(begins.begin(), begins.end(), [](const cDblEnd *a, const cDblEnd *b) { return a->identity < b->identity; });
    gDblEndSerial = 0;
    for (cDblEnd *b : begins) {
        b->serial = TakeSerial();
        if (b->links)
            for (cDblEndLink *link : *b->links) link->serial = b->serial;
    }
    if (gPendingDblEnds) gPendingDblEnds->FollowBeginSerials();
}

namespace {

// The note at the bottom of a chain of single holders (an accidental on an
// articulation on a note): the obj itself when it holds nothing.
const cPObjPoint *Innermost(const cPObjPoint *obj) {
    for (int depth = 0; depth < 8; ++depth) {
        const auto *holder = dynamic_cast<const SingleOwnerObject *>(obj);
        if (!holder || !holder->GetAttached()) break;
        obj = holder->GetAttached();
    }
    return obj;
}

// A joined link stands as every edit keeps it: in its begin's staff (a
// staff moves only what it holds), at its note (every move of the note or
// its staff puts it there), and when it was written at or right of its
// begin, not left of it.  A damaged or hand-edited file can say otherwise:
// left as read, the next move of its staff put the link elsewhere, and the
// group played in another order after the score was saved and opened.
void PlaceJoinedLink(cDblEnd *b, int32_t writtenX, cDblEndLink *link) {
    cPObjOwnBase *staff = StaffOf(b->FindOwner(0, 0));
    cPObjOwnBase *o = link->FindOwner(0, 0);
    if (staff && o && !StaffOf(o) && o->HoldsChild(link)) {
        o->RemoveChild(link);
        link->SetOwner(nullptr);
        if (!staff->InsertChild(link)) {
            link->SetOwner(o);
            o->InsertChild(link);
        }
    }
    cPObjPoint *note = link->Note();
    if (!note) return;
    // The begin stands at its own note once placed (placing an earlier
    // link of the group may have put it there already): a link written
    // right of where the begin was written stays right of its note.  Only
    // a link of the begin's staff: x means nothing across staffs (a tie
    // into the next line).  The notes compared are the innermost ones (an
    // accidental or an articulation holds the note): every holder goes to
    // its note at the next layout, wherever the file put it.
    const cPObjPoint *beginNote = Innermost(b);
    const int32_t bx = beginNote != b ? beginNote->GetX() : b->GetX();
    const cPObjPoint *inner = Innermost(note);
    const bool sameStaff = staff && StaffOf(link->FindOwner(0, 0)) == staff;
    const int32_t at = sameStaff && link->GetX() >= writtenX ? std::max(inner->GetX(), bx) : inner->GetX();
    if (inner->GetX() != at) link->MoveX(at - inner->GetX());
    link->Recalculate();
}

}  // namespace

void cDblEnd::ForgetWalks() {
    for (auto &[identity, begin] : LiveBegins()) begin->ForgetWalk();
}

int32_t cDblEnd::JoinFileEnds() {
    if (!gFileEnds) return 0;
    sFileEnds &ends = *gFileEnds;
    // The counter goes on from the file's: above the counter a text form
    // states and above every serial read, whatever the begins made while
    // reading took, so that the next text form states it again.
    uint32_t next = ends.counter;
    for (const sFileEnds::sBegin &read : ends.begins)
        if (read.stored != kNoSerial) next = std::max<uint32_t>(next, uint32_t(read.stored) + 1);
    gDblEndSerial = tDblEndSerial(std::min<uint32_t>(next, kNoSerial));
    // The first begin of each stored serial keeps it; a later one with the
    // same serial (a damaged file) takes one the file does not use.
    std::unordered_map<tDblEndSerial, cDblEnd *> byStored;
    // Where each begin of the file was written, before placing its links
    // moves it to its note.
    std::unordered_map<const cDblEnd *, int32_t> writtenX;
    auto unused = [&byStored] {
        tDblEndSerial s = TakeSerial();
        for (uint32_t tries = 0; byStored.count(s) && tries < kNoSerial; ++tries) s = TakeSerial();
        return s;
    };
    for (const sFileEnds::sBegin &read : ends.begins) {
        cDblEnd *b = LiveBegin(read.identity);
        if (!b) continue;
        writtenX.emplace(b, b->GetX());
        if (read.stored != kNoSerial && byStored.emplace(read.stored, b).second)
            b->serial = read.stored;
        else
            b->serial = unused();
    }
    // Begins the file did not number (a line without its numbers, the undo
    // list, the block clipboard) give up a serial the file's begins hold,
    // their links with them: one serial, one group in the next save.  New
    // begins never take the serial of one of them.
    for (auto &[id, b] : LiveBegins()) {
        // A class's prototype is never stored.
        if (writtenX.count(b) || PrototypeById(b->GetTypeId()) == b) continue;
        auto holder = byStored.find(b->serial);
        if (holder != byStored.end()) {
            b->serial = unused();
            for (cDblEndLink *link : b->LinksCopy()) link->serial = b->serial;
        }
        if (b->serial >= gDblEndSerial && b->serial != kNoSerial) gDblEndSerial = b->serial + 1;
    }
    int32_t orphans = 0;
    for (size_t i = 0; i < ends.links.size(); ++i) {
        cDblEndLink *link = ends.links[i];
        if (!link) continue;
        cDblEndLink::ForgetFileEnd(link);
        auto found = link->serial == kNoSerial ? byStored.end() : byStored.find(link->serial);
        if (found != byStored.end()) {
            cDblEnd *b = found->second;
            // File order, not sorted order: the links of a file come as stored.
            if (b->IndexOfLink(link) == kNotListed) {
                if (!b->links) b->links = std::make_unique<std::vector<cDblEndLink *>>();
                b->links->push_back(link);
            }
            link->SetBegin(b, b->serial);
            const auto written = writtenX.find(b);
            PlaceJoinedLink(b, written == writtenX.end() ? b->GetX() : written->second, link);
            continue;
        }
        ++orphans;
        // It never joins a group later: the note stays where it stood.
        link->SetBegin(nullptr, kNoSerial);
        cPObjOwnBase *o = link->FindOwner(0, 0);
        if (!o || !o->HoldsChild(link)) continue;
        link->GiveNoteBack();
        delete link;
    }
    delete gFileEnds;
    gFileEnds = nullptr;
    if (orphans > 0) {
        const std::string count = std::to_string(orphans);
        const std::string text =
            orphans == 1 ? "1 end of a tie, beam, tuplet or grace-note group found no beginning in the file; "
                           "its note stays as a plain note."
                         : count + " ends of ties, beams, tuplets or grace-note groups found no beginning in the "
                                   "file; their notes stay as plain notes.";
        LogText(std::u16string(text.begin(), text.end()).c_str());
    }
    return orphans;
}

// --- Taking notes ---

cPObjPoint *cDblEnd::AcceptsChild(cPObjBase *obj, uint32_t) {
    if (!obj || obj == this) return nullptr;
    const uint32_t t = obj->GetTypeFlags(GetTypeId());
    if (!(t & kTypeNote) || (t & (kTypeChord | kTypeIdMatch))) return nullptr;
    return dynamic_cast<cPObjPoint *>(obj);
}

bool cDblEnd::InsertChild(cPObjPoint *child) {
    EditSession().editMode = (EditSession().editMode & ~kEditModeMask) | kEditResize;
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

void cDblEnd::MoveBy(int32_t dx, int32_t dy) {
    const int32_t handleX = GetHandleX(), handleY = GetHandleY();
    InvalidateBefore();
    const uint32_t mode = EditSession().editMode & kEditModeMask;
    cDblEndLink *last = links && !links->empty() ? links->back() : nullptr;
    const bool wholeGroup = mode == kEditMove || mode == 4;
    if (wholeGroup) {
        const int32_t x0 = x;
        MoveX(dx);
        const int32_t moved = x - x0;
        for (cDblEndLink *link : LinksCopy()) {
            link->MoveX(moved);
            if (cPObjOwnBase *o = link->FindOwner(0, 0)) o->OnChildMoved(link, moved, 0);
        }
        MoveY(dy);
        // The links between keep their heights: the slope of the symbol
        // follows its first and last notes.
        if (mode == kEditMove && last) {
            last->MoveY(dy);
            if (cPObjOwnBase *o = last->FindOwner(0, 0)) o->OnChildMoved(last, 0, dy);
        }
    } else if (!last) {
        width = std::max(width + dx, GetMinWidth());
        height = std::max(height + dy, GetMinHeight());
        LinkNoteAtFarCorner();
    }
    // Once the far end holds its note it stays there: the rest of the drag
    // that joined the note must not pull it to another pitch or time.
    Recalculate();
    if (wholeGroup) PlaceGroupInOrder();
    InvalidateAfter();
    if (owner) owner->OnChildMoved(this, GetHandleX() - handleX, GetHandleY() - handleY);
}

void cDblEnd::PlaceGroupInOrder() {
    // Every part out of its list first: a moved part still in its old
    // place would leave the list out of order for the search that inserts
    // the next one.  Then the begin first, so that it goes before a link
    // at the same point.  A part held by a unit moved that unit, which the
    // unit's owner puts in place.
    std::vector<cPObjPoint *> parts{this};
    for (cDblEndLink *link : LinksCopy()) parts.push_back(link);
    std::vector<std::pair<cPObjOwnBase *, cPObjPoint *>> out;
    for (cPObjPoint *part : parts) {
        cPObjOwnBase *o = part->FindOwner(0, 0);
        if (!o || o->IsUnit()) continue;
        if (cPObjPoint *removed = o->RemoveChild(part)) out.emplace_back(o, removed);
    }
    std::vector<cPObjOwnBase *> owners;
    for (auto &[o, part] : out) {
        o->AddChild(part);
        if (std::find(owners.begin(), owners.end(), o) == owners.end()) owners.push_back(o);
    }
    for (cPObjOwnBase *o : owners) o->Recalculate();
}

void cDblEnd::LinkNoteAtFarCorner() {
    cPObjOwnBase *staff = StaffOf(owner);
    if (!staff) return;
    const int32_t cornerX = ReachX(x + width), cornerY = ReachY(y + height);
    cPObjPoint *hit = staff->HitTestChildren(cornerX, cornerY, 0, kHitColumn, kFarCornerExcluded, this);
    // Only a drag that ends below and to the left reaches the next staff
    // (a symbol that continues on the next system).
    if (!hit && height > 0 && width < 0)
        if (cStaffServices *services = dynamic_cast<cStaffServices *>(staff))
            if (cPObjOwnBase *nextStaff = AsOwner(services->NextStaffInSystem()))
                hit = nextStaff->HitTestChildren(cornerX, cornerY, 0, kHitColumn, kFarCornerExcluded, this);
    cPObjPoint *target = hit ? ResolveAttachTarget(hit) : nullptr;
    if (!target || target == this) return;
    const uint32_t t = target->GetTypeFlags(0);
    const bool plainNote = (t & kTypeNote) && !(t & kTypeChord);
    if (!plainNote && target->GetTypeId() != GetTypeId()) return;
    if (CountMember(target, kCountInOwners) != 0) return;
    for (cDblEndLink *link : LinksCopy())
        if (link == target || link->Note() == target) return;
    if (gCurrentScoreWindow) gCurrentScoreWindow->LogMousePos();
    LinkNote(target, true);
}

int32_t cDblEnd::RestoreFrom(const cPObjBase &copy) {
    const uint32_t kept = EditSession().editMode;
    const auto *scaled = dynamic_cast<const ScaledObject *>(&copy);
    EditSession().editMode = (kept & ~kEditModeMask) | kEditMove;
    MoveBy(copy.GetX() - x, copy.GetY() - y);
    if (scaled) {
        EditSession().editMode = (kept & ~kEditModeMask) | kEditResize;
        const int32_t dw = scaled->GetSizeWidth() - width, dh = scaled->GetSizeHeight() - height;
        if (dw || dh) MoveBy(dw, dh);
    }
    EditSession().editMode = kept;
    return 0;
}

// --- Deleting and undo ---

cPObjPoint *cDblEnd::Detach(uint8_t deleteIt) {
    InvalidateBefore();
    ReleaseLinks(deleteIt);
    CleanPending();
    return AttachedMusicBitMap::Detach(deleteIt);
}

void cDblEnd::ReleaseLinks(uint8_t deleteIt) {
    const bool keep = deleteIt && gPointUndo;
    std::vector<cDblEndLink *> all = LinksCopy();
    for (size_t i = all.size(); i-- > 0;) {
        cDblEndLink *link = all[i];
        cPObjOwnBase *o = link->FindOwner(0, 0);
        cPObjPoint *note = link->Note();
        if (o && note) PutInPlaceOf(o, link, note);
        else if (o) o->RemoveChild(link);
        link->SetOwner(nullptr);
        if (keep) continue;
        // The note belongs to the link's owner again.
        RemoveLink(link);
        link->Clear(3);
        link->begin = nullptr;
        link->beginIdentity = 0;
        delete link;
    }
    if (!keep) links.reset();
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

bool cDblEnd::RestoreLinks(cPObjOwnBase *newOwner) {
    cPObjOwnBase *staff = StaffOf(newOwner);
    for (cDblEndLink *link : LinksCopy()) {
        if (staff && link->Note() && staff->FindChild(link->Note())) continue;
        RemoveLink(link);
        link->Clear(3);
        link->begin = nullptr;
        link->beginIdentity = 0;
        delete link;
    }
    DropEmptyList();
    return GetLinkCount() > 0;
}

int32_t cDblEnd::AttachTo(cPObjOwnBase *newOwner) {
    cPObjPoint *first = FirstNote();
    const bool found = newOwner && first && newOwner->FindChild(first);
    if (found && RestoreLinks(newOwner)) {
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
        const int32_t at = o->FindChildIndex(note);
        o->RemoveChild(note);
        note->SetOwner(link);
        link->SetOwner(o);
        o->SetInsertHint(at);
        o->AddChild(link);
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
    case kCmdTranspose:
        return StepWithNote(
            *this, FirstNote(), [&] { return AttachedMusicBitMap::OnCommand(commandId, mask, record); },
            [this] { return FirstNote(); });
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
    const tStatus result = StepWithNote(*this, note, [&] { return note->Condense(record); }, [note] { return note; });
    if (record && ownColumn) spacedInPass = record->pass;
    ReinsertInOwner();
    return result;
}

// --- Records ---

uint16_t cDblEnd::DataSize() { return uint16_t(AttachedMusicBitMap::DataSize() + 4); }

tStatus cDblEnd::SaveBinary(sCmdFileSave *record) {
    cBinaryFileBase *file = record ? record->file : nullptr;
    if (!file) {
        ErrorInvalidStream();
        return kFailed;
    }
    if (!WriteU16(file, uint16_t(serial)) || !WriteU16(file, GetLinkCount())) return kFailed;
    return AttachedMusicBitMap::SaveBinary(record);
}

tStatus cDblEnd::LoadBinary(cBinaryFileBase *file, uint16_t size) {
    uint8_t numbers[4] = {};
    if (!file || !ReadBytes(file, numbers, 4)) return kFailed;
    RegisterPendingLink(DecodeU16(numbers), int16_t(DecodeU16(numbers + 2)));
    return AttachedMusicBitMap::LoadBinary(file, size);
}

tStatus cDblEnd::ExportText(sCmdExpAsc *record) {
    const tStatus result = AttachedMusicBitMap::ExportText(record);
    if (result < 0 || !record || !record->output) return result;
    *record->output << " = " << unsigned(uint16_t(serial)) << ", " << unsigned(GetLinkCount());
    return 0;
}

tStatus cDblEnd::ImportText(sCmdImpAsc *record) {
    const tStatus result = AttachedMusicBitMap::ImportText(record);
    if (result < 0 || !record || !record->input) return result;
    uint16_t stored = 0, count = 0;
    if (ReadLinkNumbers(*record->input, stored, &count)) RegisterPendingLink(stored, int16_t(count));
    return record->input->GetErrorLatch();
}

// ---- cDblEndLink ------------------------------------------------------------------

cDblEndLink::~cDblEndLink() {
    if (cDblEnd *b = GetBegin()) b->RemoveLink(this);
    ForgetPending(this);
    ForgetFileEnd(this);
}

void cDblEndLink::AwaitFileEnd(cDblEndLink *link) {
    if (!link || link->awaitingFileEnd) return;
    sFileEnds &ends = FileEnds();
    link->awaitingFileEnd = true;
    ends.linkAt[link] = ends.links.size();
    ends.links.push_back(link);
}

void cDblEndLink::ForgetFileEnd(cDblEndLink *link) {
    if (!link || !link->awaitingFileEnd) return;
    link->awaitingFileEnd = false;
    if (!gFileEnds) return;
    auto found = gFileEnds->linkAt.find(link);
    if (found == gFileEnds->linkAt.end()) return;
    gFileEnds->links[found->second] = nullptr;
    gFileEnds->linkAt.erase(found);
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

cDblEnd::sDblEnd *cDblEndLink::FindPending(const cDblEndLink *link, const cDblEnd *source, const cDblEnd *begin) {
    cPendingTable &table = Pending();
    if (source) return table.FirstBySource(source->Identity());
    if (begin) return table.FirstByBegin(begin);
    return link ? table.FirstBySerial(link->serial) : nullptr;
}

void cDblEndLink::ForgetPending(const cDblEndLink *link) {
    if (!gPendingDblEnds || !link) return;
    if (cDblEnd::sDblEnd *entry = gPendingDblEnds->FirstByLink(link)) gPendingDblEnds->SetLink(entry, nullptr);
}

cDblEnd *cDblEndLink::JoinPending(cDblEndLink *link, cDblEnd *source) {
    if (!link) return nullptr;
    if (!source) {
        // A link that found no begin when it was copied never joins one.
        if (link->serial == kNoSerial) return nullptr;
        cDblEnd::sDblEnd *entry = FindPending(link, nullptr, nullptr);
        cDblEnd *found = entry ? entry->begin : nullptr;
        if (!found) return nullptr;
        // File order, not sorted order: the links of a file come as stored.
        if (found->IndexOfLink(link) == kNotListed) {
            if (!found->links) found->links = std::make_unique<std::vector<cDblEndLink *>>();
            found->links->push_back(link);
        }
        link->SetBegin(found, found->serial);
        return found;
    }
    cPendingTable &table = Pending();
    if (cDblEnd::sDblEnd *entry = FindPending(link, source, nullptr)) {
        link->SetBegin(nullptr, entry->begin->serial);
        table.SetLink(entry, nullptr);
        return entry->begin;
    }
    if (gMovingMeasures == 1) {
        cDblEnd::sDblEnd entry;
        entry.serial = source->serial;
        entry.begin = source;
        entry.source = source->Identity();
        entry.linkCount = int16_t(source->GetLinkCount());
        table.Append(entry);
        link->SetBegin(nullptr, source->serial);
        return source;
    }
    return nullptr;
}

void cDblEndLink::CopyFrom(const cPObjBase &other) {
    AttachedMusicBitMap::CopyFrom(other);
    if (auto *from = dynamic_cast<const cDblEndLink *>(&other)) serial = from->serial;
}

void cDblEndLink::Assign(const cPObjBase &other) {
    AttachedMusicBitMap::Assign(other);
    auto *from = dynamic_cast<const cDblEndLink *>(&other);
    if (!from || from == this) return;
    cDblEnd *source = from->GetBegin();
    if (!source || !JoinPending(this, source)) SetBegin(nullptr, kNoSerial);
}

int32_t cDblEndLink::Relink() {
    if (!GetBegin() && !awaitingFileEnd) JoinPending(this, nullptr);
    return 0;
}

bool cDblEndLink::OnInsert() {
    if (!GetBegin() && !awaitingFileEnd) JoinPending(this, nullptr);
    return true;
}

cPObjPoint *cDblEndLink::PastedInPlace() {
    // While measures move, a link finds its begin once both are pasted.
    if (GetBegin() || serial != kNoSerial || awaitingFileEnd || gMovingMeasures == 1) return this;
    cPObjPoint *note = Note();
    if (!note) return this;
    Clear(3);
    note->SetOwner(nullptr);
    return note;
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

// A later note of the group stays right of its first when it is moved: the
// group plays from its begin, and a link before the begin would take its
// time from whatever the begin played last.  Answers the part of the move
// to the left that keeps it there.
int32_t cDblEndLink::KeptRightOfBegin(int32_t from, int32_t dx) {
    cDblEnd *b = GetBegin();
    if (!b || from <= b->GetX()) return dx;
    return std::max(dx, b->GetX() + 1 - from);
}

void cDblEndLink::OnChildMoved(cPObjPoint *child, int32_t dx, int32_t dy) {
    if (child && dx < 0 && (EditSession().editMode & kEditModeMask) == kEditMove) {
        const int32_t kept = KeptRightOfBegin(child->GetX() - dx, dx);
        if (kept != dx) {
            child->MoveXY(kept - dx, 0);
            dx = kept;
        }
    }
    AttachedMusicBitMap::OnChildMoved(child, dx, dy);
}

void cDblEndLink::MoveBy(int32_t dx, int32_t dy) {
    if ((EditSession().editMode & kEditModeMask) == kEditMove) {
        cPObjBase::MoveBy(KeptRightOfBegin(x, dx), dy);
        return;
    }
    InvalidateBefore();
    MoveY(dy);
    MoveX(dx);
    Recalculate();
    InvalidateAfter();
    if (owner) owner->OnChildMoved(this, dx, dy);
}

int32_t cDblEndLink::RestoreFrom(const cPObjBase &copy) {
    const uint32_t kept = EditSession().editMode;
    EditSession().editMode = (kept & ~kEditModeMask) | kEditMove;
    MoveBy(copy.GetX() - x, copy.GetY() - y);
    EditSession().editMode = kept;
    return 0;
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
    cPObjOwnBase *staff = StaffOf(newOwner);
    cPObjOwnBase *within = staff ? staff : newOwner;
    cPObjPoint *note = Note();
    cPObjOwnBase *holder = note ? note->FindOwner(0, 0) : nullptr;
    if (b && within && within->FindChild(b) && holder && newOwner->FindChild(note)) {
        const int32_t at = holder->FindChildIndex(note);
        holder->RemoveChild(note);
        note->SetOwner(this);
        SetOwner(holder);
        holder->SetInsertHint(at);
        holder->AddChild(this);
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
    case kCmdTranspose:
        return StepWithNote(
            *this, Note(), [&] { return AttachedMusicBitMap::OnCommand(commandId, mask, record); },
            [this] { return Note(); });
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
    const bool beginAlong = begin && begin->GetLinkCount() == 1 && InColumnOf(begin->GetX()) &&
                            StaffOf(begin->FindOwner(0, 0)) == StaffOf(owner) &&
                            !(record && begin->spacedInPass == record->pass);
    const tStatus result = StepWithNote(*this, note, [&] { return note->Condense(record); }, [note] { return note; });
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

uint16_t cDblEndLink::DataSize() { return uint16_t(AttachedMusicBitMap::DataSize() + 2); }

tStatus cDblEndLink::SaveBinary(sCmdFileSave *record) {
    cBinaryFileBase *file = record ? record->file : nullptr;
    if (!file) {
        ErrorInvalidStream();
        return kFailed;
    }
    if (!WriteU16(file, uint16_t(serial))) return kFailed;
    return AttachedMusicBitMap::SaveBinary(record);
}

tStatus cDblEndLink::LoadBinary(cBinaryFileBase *file, uint16_t size) {
    uint8_t number[2] = {};
    if (!file || !ReadBytes(file, number, 2)) return kFailed;
    serial = DecodeU16(number);
    AwaitFileEnd(this);
    return AttachedMusicBitMap::LoadBinary(file, size);
}

tStatus cDblEndLink::ExportText(sCmdExpAsc *record) {
    const tStatus result = AttachedMusicBitMap::ExportText(record);
    if (result < 0 || !record || !record->output) return result;
    *record->output << " = " << unsigned(uint16_t(serial));
    return 0;
}

tStatus cDblEndLink::ImportText(sCmdImpAsc *record) {
    const tStatus result = AttachedMusicBitMap::ImportText(record);
    if (result < 0 || !record || !record->input) return result;
    uint16_t stored = 0;
    // A line without its serial names no begin: the link is read as one
    // whose begin is missing.
    serial = ReadLinkNumbers(*record->input, stored, nullptr) ? stored : kNoSerial;
    AwaitFileEnd(this);
    return record->input->GetErrorLatch();
}

cPObjPoint *cDblEndLink::OuterUnitOf(cPObjPoint *obj, int32_t want, uint32_t stop) {
    return obj ? static_cast<cPObjPoint *>(obj->GetOuterUnit(want, stop)) : nullptr;
}


using group_building::eMoved;
using group_building::GroupPrototype;
using group_building::InColumnOf;
using group_building::MoveInto;
using group_building::OpenGroup;
using group_building::PutBack;

namespace {

// The last note of a beam: the note of a two-ended beam's last end link
// (its first note without links), else the group's last member; a beam end
// stands for the note it holds.
cPObjPoint *LastNoteOf(cPObjOwnBase *beam, int16_t beamEndId) {
    cPObjPoint *last = nullptr;
    if (auto *begin = dynamic_cast<cDblEnd *>(beam))
        last = begin->GetLastNote();
    else
        for (uint16_t i = beam->GetChildSlots(); i > 0 && !last; --i) last = beam->GetChild(uint16_t(i - 1));
    if (last && last->GetTypeId() == beamEndId)
        if (auto *link = dynamic_cast<cPObjOwnBase *>(last)) return link->GetChild(0);
    return last;
}

// Takes the note out of the beam and puts it into the owner.  The beam lets
// it go: a two-ended beam drops the end link that held it.
void TakeOutOfBeam(cPObjPoint *note, cPObjOwnBase *beam, cPObjOwnBase *owner) {
    beam->RemoveChild(note);
    note->SetOwner(nullptr);
    if (!owner->InsertChild(note)) PutBack(note, owner);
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
    auto *self = dynamic_cast<cPObjPoint *>(this);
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
            if (last && InColumnOf(self, last)) TakeOutOfBeam(last, record->openBeam, home);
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
            TakeOutOfBeam(last, beam, home);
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
