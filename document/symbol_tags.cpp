#include "document/symbol_tags.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

// Every symbol that goes asks whether it had a tag, and few ever have one
// (the systems a walk marked for the playback cursor).  The maps' entries
// lie wherever memory was free when each was made: in a large score a look
// into them costs a miss in the cache for nearly every symbol that goes.
// So the table also keeps a few bits for each tagged symbol's address, in
// a stretch of memory small enough to stay in the cache: each address sets
// three bits of one 64-bit word, and an address whose three bits are not
// all set has no tag, without a look into the maps.  A symbol that goes
// leaves its bits set until the bits are made again from the tags, which
// happens before there is more than one mark for every sixteen bits: an
// untagged symbol then seldom finds its three bits set.
class cTaggedBits {
public:
    bool MayHold(const cPObjBase *symbol) const {
        if (words.empty()) return false;
        const uint64_t mixed = Mix(symbol);
        return (words[Word(mixed)] & Mask(mixed)) == Mask(mixed);
    }

    // A symbol given a tag; the tags already given (without it) make the
    // bits again when they fill.
    template <class tTags>
    void Add(const cPObjBase *symbol, const tTags &tags) {
        if (++marked * kBitsPerMark > words.size() * 64) Remake(tags);
        Set(symbol);
    }

    // A tagged symbol that goes: its bits are left, and counted.
    void Remove() { ++marked; }

private:
    static constexpr size_t kBitsPerMark = 16;
    static constexpr int kLeastWordBits = 6;

    // The address spread over all 64 bits: its low bits are the same for
    // every symbol, and neighbours in memory land far apart.
    static uint64_t Mix(const cPObjBase *symbol) {
        uint64_t z = uint64_t(reinterpret_cast<uintptr_t>(symbol));
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    size_t Word(uint64_t mixed) const { return size_t(mixed >> (64 - wordBits)); }
    static uint64_t Mask(uint64_t mixed) {
        return uint64_t(1) << (mixed & 63) | uint64_t(1) << (mixed >> 6 & 63) | uint64_t(1) << (mixed >> 12 & 63);
    }

    void Set(const cPObjBase *symbol) {
        const uint64_t mixed = Mix(symbol);
        words[Word(mixed)] |= Mask(mixed);
    }

    // Room for twice the tags there are.
    template <class tTags>
    void Remake(const tTags &tags) {
        marked = tags.size() + 1;
        wordBits = kLeastWordBits;
        while ((size_t(64) << wordBits) < 2 * marked * kBitsPerMark) ++wordBits;
        words.assign(size_t(1) << wordBits, 0);
        for (const auto &entry : tags) Set(entry.first);
    }

    std::vector<uint64_t> words;
    int wordBits = kLeastWordBits;
    // Marks made since the bits were made, of symbols that still have
    // their tag or went.
    size_t marked = 0;
};

struct sTagTable {
    std::unordered_map<const cPObjBase *, uint32_t> tags;
    std::unordered_map<uint32_t, cPObjBase *> symbols;
    cTaggedBits bits;
    uint32_t lastTag = 0;
};

sTagTable &TagTable() {
    static sTagTable table;
    return table;
}

}  // namespace

uint32_t TagOfSymbol(const cPObjBase *symbol) {
    if (!symbol) return 0;
    sTagTable &t = TagTable();
    if (auto found = t.tags.find(symbol); found != t.tags.end()) return found->second;
    // 0 stays "none"; a tag comes round again only after 2^32 - 1 others,
    // and never while its symbol lives.
    do {
        ++t.lastTag;
    } while (t.lastTag == 0 || t.symbols.count(t.lastTag));
    t.bits.Add(symbol, t.tags);
    t.tags.emplace(symbol, t.lastTag);
    t.symbols.emplace(t.lastTag, const_cast<cPObjBase *>(symbol));
    return t.lastTag;
}

cPObjBase *SymbolOfTag(uint32_t tag) {
    sTagTable &t = TagTable();
    auto found = t.symbols.find(tag);
    return found == t.symbols.end() ? nullptr : found->second;
}

void ForgetSymbolTag(const cPObjBase *symbol) {
    sTagTable &t = TagTable();
    if (t.tags.empty() || !t.bits.MayHold(symbol)) return;
    auto found = t.tags.find(symbol);
    if (found == t.tags.end()) return;
    t.bits.Remove();
    t.symbols.erase(found->second);
    t.tags.erase(found);
}
