// Two-ended symbols stored and read: the records of a begin and of an end
// link, and the joining of the ends a file gave once the whole file is read.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/commands.h"
#include "document/music_commands.h"
#include "foundation/ascii_file.h"
#include "foundation/binary_file.h"
#include "foundation/error_msg.h"
#include "foundation/pointer_counts.h"
#include "foundation/remembered_cast.h"
#include "notation/two_ended.h"
#include "notation/two_ended_shared.h"

using namespace two_ended_shared;

namespace {

// What a file being read gave: its begins with their stored serials and its
// end links, each in file order.  Joined when the whole file is read.
struct sFileEnds {
    struct sBegin {
        uint16_t stored = 0;
        uint64_t identity = 0;
    };
    std::vector<sBegin> begins;
    // A link destroyed before the end of the file leaves a null here; each
    // link knows its own place in the list.
    std::vector<cDblEndLink *> links;
    // The serial counter a text form states (0 without one).
    uint16_t counter = 0;
};

// The ends of the file being read: made by the first begin or end link the
// file gives, gone once the whole file is joined or when a new read drops
// what an unfinished one left.  The holder itself is never destroyed: links
// deleted as the program ends still ask for it after every global with a
// destructor is gone.
std::unique_ptr<sFileEnds> &ReadingEnds() {
    static auto *held = new std::unique_ptr<sFileEnds>;
    return *held;
}

sFileEnds &FileEnds() {
    std::unique_ptr<sFileEnds> &held = ReadingEnds();
    if (!held) held = std::make_unique<sFileEnds>();
    return *held;
}

cDblEnd *LiveBegin(uint64_t identity) {
    auto found = LiveBegins().find(identity);
    return found == LiveBegins().end() ? nullptr : found->second;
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

// What the last file gave and never joined (a read that did not reach its
// end) goes; its links join as copies do from now on.
void DropFileEnds() {
    std::unique_ptr<sFileEnds> &held = ReadingEnds();
    if (!held) return;
    for (cDblEndLink *link : held->links)
        if (link) cDblEndLink::ForgetFileEnd(link);
    held.reset();
}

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

// The file's begins that still live, each once, where each was written
// (placing its links moves it to its note), and which of them keeps each
// stored serial: the first begin of a serial keeps it, a later one (a
// damaged file) takes one the file does not use.  Flat tables: a file of
// many ties or beams joins without an allocation per begin.
struct sFileBegins {
    struct sBegin {
        cDblEnd *begin;
        int32_t writtenX;
    };
    std::vector<sBegin> list;
    // Per stored serial, 1 + the place in `list` of the begin keeping it.
    std::vector<uint32_t> byStored;
    cPointerCounts fromFile;

    explicit sFileBegins(const sFileEnds &ends) {
        list.reserve(ends.begins.size());
        uint32_t highest = 0;
        for (const sFileEnds::sBegin &read : ends.begins)
            if (read.stored != kNoSerial) highest = std::max<uint32_t>(highest, uint32_t(read.stored) + 1);
        byStored.assign(highest, 0);
    }
    // The begin read with a stored serial: whether it keeps that serial.
    bool Enter(cDblEnd *b, uint16_t stored) {
        size_t at = list.size();
        if (fromFile.Add(b) == 0)
            list.push_back({b, b->GetX()});
        else
            at = size_t(std::find_if(list.begin(), list.end(), [b](const sBegin &e) { return e.begin == b; }) -
                        list.begin());
        if (stored == kNoSerial || byStored[stored] != 0) return false;
        byStored[stored] = uint32_t(at + 1);
        return true;
    }
    const sBegin *Holder(tDblEndSerial serial) const {
        return serial < byStored.size() && byStored[serial] ? &list[byStored[serial] - 1] : nullptr;
    }
    tDblEndSerial Unused() const {
        tDblEndSerial s = TakeSerial();
        for (uint32_t tries = 0; Holder(s) && tries < kNoSerial; ++tries) s = TakeSerial();
        return s;
    }
};

}  // namespace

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

int32_t cDblEnd::JoinFileEnds() {
    std::unique_ptr<sFileEnds> &held = ReadingEnds();
    if (!held) return 0;
    sFileEnds &ends = *held;
    // The counter goes on from the file's: above the counter a text form
    // states and above every serial read, whatever the begins made while
    // reading took, so that the next text form states it again.
    uint32_t next = ends.counter;
    for (const sFileEnds::sBegin &read : ends.begins)
        if (read.stored != kNoSerial) next = std::max<uint32_t>(next, uint32_t(read.stored) + 1);
    gDblEndSerial = tDblEndSerial(std::min<uint32_t>(next, kNoSerial));
    sFileBegins begins(ends);
    for (const sFileEnds::sBegin &read : ends.begins)
        if (cDblEnd *b = LiveBegin(read.identity)) b->serial = begins.Enter(b, read.stored) ? read.stored : begins.Unused();
    // Begins the file did not number (a line without its numbers, the undo
    // list, the block clipboard) give up a serial the file's begins hold,
    // their links with them: one serial, one group in the next save.  New
    // begins never take the serial of one of them.
    for (auto &[id, b] : LiveBegins()) {
        // A class's prototype is never stored.
        if (begins.fromFile.Count(b) || PrototypeById(b->GetTypeId()) == b) continue;
        if (begins.Holder(b->serial)) {
            b->serial = begins.Unused();
            for (cDblEndLink *link : b->LinksCopy()) link->serial = b->serial;
        }
        if (b->serial >= gDblEndSerial && b->serial != kNoSerial) gDblEndSerial = b->serial + 1;
    }
    int32_t orphans = 0;
    for (size_t i = 0; i < ends.links.size(); ++i) {
        cDblEndLink *link = ends.links[i];
        if (!link) continue;
        cDblEndLink::ForgetFileEnd(link);
        if (const sFileBegins::sBegin *found = link->serial == kNoSerial ? nullptr : begins.Holder(link->serial)) {
            cDblEnd *b = found->begin;
            // File order, not sorted order: the links of a file come as stored.
            if (b->IndexOfLink(link) == kNotListed) {
                if (!b->links) b->links = std::make_unique<std::vector<cDblEndLink *>>();
                b->links->push_back(link);
            }
            link->SetBegin(b, b->serial);
            PlaceJoinedLink(b, found->writtenX, link);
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
    held.reset();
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

int32_t cDblEnd::PlaceLinksOutsideStaffs(cPObjOwnBase &root) {
    // The score's own symbols only: a begin kept elsewhere
    // (the undo list, the clipboard) names an owner that may be long gone.
    // Nearly every score has no link outside its staffs: the staffs, which
    // hold nearly all of it, are walked for the begins only when there is
    // one to place.
    std::vector<const cDblEnd *> begins;
    std::vector<cDblEndLink *> outside;
    const auto walk = [&](bool intoStaffs) {
        std::vector<std::pair<cPObjOwnBase *, bool>> owners{{&root, false}};
        while (!owners.empty()) {
            const auto [o, inStaff] = owners.back();
            owners.pop_back();
            for (uint16_t i = o->GetChildSlots(); i-- > 0;) {
                cPObjPoint *c = o->GetChild(i);
                if (!c) continue;
                // Asked of every symbol of the score as it is read: the
                // cast's search, a name compared at each step up the class
                // chain, is paid once per class.
                if (!intoStaffs) {
                    if (auto *link = RememberedCast<cDblEndLink>(c)) outside.push_back(link);
                } else if (auto *b = RememberedCast<cDblEnd>(c)) {
                    begins.push_back(b);
                }
                cPObjOwnBase *inner = AsOwner(c);
                if (!inner) continue;
                const bool staff = inStaff || StaffOf(inner) != nullptr;
                if (intoStaffs || !staff) owners.push_back({inner, staff});
            }
        }
    };
    walk(false);
    if (outside.empty()) return 0;
    walk(true);
    std::sort(begins.begin(), begins.end());
    int32_t placed = 0;
    for (cDblEndLink *link : outside) {
        cDblEnd *b = link->GetBegin();
        if (!b || !std::binary_search(begins.begin(), begins.end(), b) || !StaffOf(b->FindOwner(0, 0))) continue;
        cPObjOwnBase *o = link->FindOwner(0, 0);
        if (!o || StaffOf(o) || !o->HoldsChild(link)) continue;
        // The begin stands where a save writes it now.
        PlaceJoinedLink(b, b->GetX(), link);
        ++placed;
    }
    return placed;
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

void cDblEndLink::AwaitFileEnd(cDblEndLink *link) {
    if (!link || link->awaitingFileEnd) return;
    sFileEnds &ends = FileEnds();
    link->awaitingFileEnd = true;
    link->fileEndAt = uint32_t(ends.links.size());
    ends.links.push_back(link);
}

void cDblEndLink::ForgetFileEnd(cDblEndLink *link) {
    if (!link || !link->awaitingFileEnd) return;
    link->awaitingFileEnd = false;
    const std::unique_ptr<sFileEnds> &held = ReadingEnds();
    if (!held) return;
    if (link->fileEndAt < held->links.size() && held->links[link->fileEndAt] == link)
        held->links[link->fileEndAt] = nullptr;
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
