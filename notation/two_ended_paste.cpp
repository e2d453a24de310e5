// Two-ended symbols copied and pasted: a copied begin and its copied links
// find each other through the pending table, wherever the paste puts them
// (a block pasted, measures moved to a neighbouring staff).
#include <memory>
#include <vector>

#include "document/owner_base.h"
#include "notation/staff_services.h"
#include "notation/two_ended.h"
#include "notation/two_ended_shared.h"

using namespace two_ended_shared;

void cDblEnd::CleanPending() {
    if (!gPendingDblEnds) return;
    for (sDblEnd *entry : gPendingDblEnds->AllByBegin(this)) gPendingDblEnds->Remove(entry);
    // While measures move, a copy made from this begin still has to find
    // the link it was copied with.
    if (!cMeasureMove::IsOpen())
        for (sDblEnd *entry : gPendingDblEnds->AllBySource(identity)) gPendingDblEnds->SetSource(entry, 0);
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
    if (cMeasureMove::IsOpen()) {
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

cPObjPoint *cDblEnd::PastedInPlace() {
    // While measures move, the links come after their begin.
    if (GetLinkCount() > 0 || cMeasureMove::IsOpen()) return this;
    // The copy's entry counts the links the copy it came from held: none
    // when the block took the begin without any of its ends (a tie across
    // the block's edge).  Pasted so, a tie would hold its note on for a
    // continuation that never comes, and a tuplet would shorten a note it
    // no longer groups.
    const sDblEnd *entry = gPendingDblEnds ? gPendingDblEnds->FirstByBegin(this) : nullptr;
    cPObjPoint *note = FirstNote();
    if (!entry || entry->linkCount > 0 || !note) return this;
    Clear(3);
    note->SetOwner(nullptr);
    return note;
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
    if (cDblEnd::cMeasureMove::IsOpen()) {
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
    if (GetBegin() || serial != kNoSerial || awaitingFileEnd || cDblEnd::cMeasureMove::IsOpen()) return this;
    cPObjPoint *note = Note();
    if (!note) return this;
    Clear(3);
    note->SetOwner(nullptr);
    return note;
}
