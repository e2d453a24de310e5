// What the files of the two-ended symbols share: the pending table through
// which a copied or read begin and its links find each other, the begins
// alive by identity, and the few rules every part of the family follows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "notation/two_ended.h"

namespace two_ended_shared {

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
extern cPendingTable *gPendingDblEnds;
cPendingTable &Pending();

// The begins alive now, by identity: how a link kept by the undo list, or a
// pending entry, tells that the begin it names still exists.
// Never destroyed, for the same reason as the table.
std::unordered_map<uint64_t, cDblEnd *> &LiveBegins();

constexpr uint16_t kNoSerial = 0xFFFF;
constexpr uint16_t kNotListed = 0xFFFF;

// The serial the next begin takes; 65535 marks a link whose begin was not
// copied with it (a file stores that mark too), and a begin that took it
// would never be joined by its own links after a save and load.
tDblEndSerial TakeSerial();

// The staff an owner stands in (the owner itself when it is one).
cPObjOwnBase *StaffOf(cPObjOwnBase *o);
// The outermost owner: the score, or the undo list's or clipboard's holder.
cPObjOwnBase *ScoreOf(cPObjOwnBase *o);

}  // namespace two_ended_shared
