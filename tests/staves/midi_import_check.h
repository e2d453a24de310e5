// The measure of a MIDI import: the music a Standard MIDI File holds, read by
// a small reader of its own (nothing of the program's reader is trusted
// here), compared with the notes a score built from it sounds.  Counted are
// the notes in and out, those at the right key, those at the right key and
// start within one quantum of the chosen resolution, and of those the ones
// whose length is right within a quantum too.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace test {

// A note as heard, at 480 ticks a quarter: MIDI key, start and length; the
// channel (0..15) and the programme its track last gave the channel before
// it (-1 for none).
struct sHeardNote {
    int32_t key;
    uint64_t start;
    uint64_t length;
    int32_t channel = 0;
    int32_t program = -1;
    bool operator<(const sHeardNote &o) const {
        return key != o.key ? key < o.key : start != o.start ? start < o.start : length < o.length;
    }
};

// A signature or tempo of the file at its time (480 ticks a quarter):
// meters as numerator * 256 + log2 denominator, keys as sharps (flats
// negative), tempi in beats a minute rounded.
struct sTimedValue {
    uint64_t time;
    int32_t value;
    bool operator==(const sTimedValue &o) const { return time == o.time && value == o.value; }
};

struct sFileMusic {
    bool read = false;
    std::vector<sHeardNote> notes;
    std::vector<sTimedValue> meters, keys, tempi;
    std::vector<std::string> trackNames;  // per track, "" without a name
};

namespace midicheck {

inline uint32_t Big(const std::string &b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | uint8_t(b[at + size_t(i)]);
    return v;
}

// A variable-length number at p (at most four bytes); false past the end.
inline bool Var(const std::string &b, size_t &p, size_t end, uint32_t &v) {
    v = 0;
    for (int i = 0; i < 4; ++i) {
        if (p >= end) return false;
        const uint8_t c = uint8_t(b[p++]);
        v = v << 7 | (c & 0x7F);
        if (!(c & 0x80)) return true;
    }
    return false;
}

}  // namespace midicheck

// The notes and signatures of a file in SMF bytes; read false for bytes
// that are not one (or an SMPTE division, which has no quarter).  A note-on
// without its note-off lasts to the end of its track.
inline sFileMusic ReadFileMusic(const std::string &b) {
    using namespace midicheck;
    sFileMusic music;
    if (b.size() < 14 || b.compare(0, 4, "MThd") != 0) return music;
    const uint32_t headerLength = Big(b, 4, 4);
    if (headerLength < 6 || headerLength > b.size() - 8) return music;
    const uint32_t division = Big(b, 12, 2);
    if (division == 0 || (division & 0x8000)) return music;
    auto scale = [division](uint64_t t) { return (t * 480 + division / 2) / division; };
    size_t at = 8 + headerLength;
    while (at + 8 <= b.size()) {
        const uint32_t length = Big(b, at + 4, 4);
        const bool track = b.compare(at, 4, "MTrk") == 0;
        at += 8;
        if (length > b.size() - at) break;
        const size_t end = at + length;
        if (!track) {
            at = end;
            continue;
        }
        music.trackNames.emplace_back();
        std::map<int32_t, std::vector<std::pair<uint64_t, int32_t>>> open;  // channel * 128 + key: note-ons
        int32_t programs[16];
        std::fill(std::begin(programs), std::end(programs), -1);
        uint64_t time = 0;
        uint8_t status = 0;
        size_t p = at;
        while (p < end) {
            uint32_t delta;
            if (!Var(b, p, end, delta) || p >= end) break;
            time += delta;
            uint8_t s = uint8_t(b[p]);
            if (s & 0x80) {
                ++p;
            } else {
                s = status;
            }
            if (s == 0xFF) {
                if (p >= end) break;
                const uint8_t type = uint8_t(b[p++]);
                uint32_t n;
                if (!Var(b, p, end, n) || n > end - p) break;
                const std::string data = b.substr(p, n);
                p += n;
                if (type == 0x03 && music.trackNames.back().empty()) music.trackNames.back() = data;
                if (type == 0x58 && n >= 2) music.meters.push_back({scale(time), int32_t(uint8_t(data[0])) << 8 | uint8_t(data[1])});
                if (type == 0x59 && n >= 2) music.keys.push_back({scale(time), int32_t(int8_t(data[0]))});
                if (type == 0x51 && n >= 3) {
                    const uint32_t us = Big(data, 0, 3);
                    if (us) music.tempi.push_back({scale(time), int32_t((60000000u + us / 2) / us)});
                }
                if (type == 0x2F) break;
                continue;
            }
            if (s == 0xF0 || s == 0xF7) {
                uint32_t n;
                if (!Var(b, p, end, n) || n > end - p) break;
                p += n;
                continue;
            }
            if (!(s & 0x80) || s >= 0xF0) break;
            status = s;
            const int kind = s >> 4;
            const size_t need = kind == 0xC || kind == 0xD ? 1 : 2;
            if (end - p < need) break;
            const uint8_t d1 = uint8_t(b[p]), d2 = need == 2 ? uint8_t(b[p + 1]) : 0;
            p += need;
            const int32_t channel = s & 0x0F;
            const int32_t slot = channel * 128 + (d1 & 0x7F);
            if (kind == 0xC) programs[channel] = d1 & 0x7F;
            if (kind == 0x9 && d2 > 0) {
                open[slot].push_back({time, programs[channel]});
            } else if (kind == 0x8 || (kind == 0x9 && d2 == 0)) {
                auto found = open.find(slot);
                if (found == open.end() || found->second.empty()) continue;
                // The earliest note of the key ends first.
                const auto [on, program] = found->second.front();
                found->second.erase(found->second.begin());
                music.notes.push_back({d1 & 0x7F, scale(on), scale(time) - scale(on), channel, program});
            }
        }
        for (auto &[slot, ons] : open)
            for (const auto &[on, program] : ons)
                music.notes.push_back({slot % 128, scale(on), scale(time) - scale(on), slot / 128, program});
        at = end;
    }
    music.read = true;
    auto byTime = [](const sTimedValue &a, const sTimedValue &c) { return a.time < c.time; };
    for (auto *list : {&music.meters, &music.keys, &music.tempi}) std::stable_sort(list->begin(), list->end(), byTime);
    return music;
}

// What a comparison of a file's notes with a score's counts.
struct sImportTotals {
    uint64_t files = 0;
    uint64_t notesIn = 0;
    uint64_t notesOut = 0;
    uint64_t rightKey = 0;      // matched as a multiset of keys
    uint64_t rightKeyTime = 0;  // and at a start within one quantum
    uint64_t rightLength = 0;   // of those, with a length within one quantum
    uint64_t filesAt95 = 0;     // files with 95 % of their notes at key and time

    void Add(const sImportTotals &o) {
        files += o.files;
        notesIn += o.notesIn;
        notesOut += o.notesOut;
        rightKey += o.rightKey;
        rightKeyTime += o.rightKeyTime;
        rightLength += o.rightLength;
        filesAt95 += o.filesAt95;
    }
    double KeyShare() const { return notesIn ? double(rightKey) / double(notesIn) : 1.0; }
    double KeyTimeShare() const { return notesIn ? double(rightKeyTime) / double(notesIn) : 1.0; }
    double LengthShare() const { return notesIn ? double(rightLength) / double(notesIn) : 1.0; }
    std::string Text() const {
        char line[256];
        std::snprintf(line, sizeof line,
                      "%llu files, %llu notes in, %llu out; key %.1f %%, key and time %.1f %%, length %.1f %%; "
                      "%llu files at 95 %%",
                      (unsigned long long)files, (unsigned long long)notesIn, (unsigned long long)notesOut,
                      100 * KeyShare(), 100 * KeyTimeShare(), 100 * LengthShare(), (unsigned long long)filesAt95);
        return line;
    }
};

// Compares the notes of a file with those a score sounds, both at 480 ticks
// a quarter.  Notes are paired key by key in time order: a score note
// pairs with the file note of its key it is nearest to in the order.
inline sImportTotals CompareNotes(std::vector<sHeardNote> in, std::vector<sHeardNote> out, uint64_t quantum) {
    sImportTotals t;
    t.files = 1;
    t.notesIn = in.size();
    t.notesOut = out.size();
    std::sort(in.begin(), in.end());
    std::sort(out.begin(), out.end());
    auto near = [quantum](uint64_t a, uint64_t b) { return (a > b ? a - b : b - a) <= quantum; };
    size_t i = 0, o = 0;
    while (i < in.size() && o < out.size()) {
        if (in[i].key != out[o].key) {
            (in[i].key < out[o].key ? i : o)++;
            continue;
        }
        // The run of one key on each side.
        size_t iEnd = i, oEnd = o;
        while (iEnd < in.size() && in[iEnd].key == in[i].key) ++iEnd;
        while (oEnd < out.size() && out[oEnd].key == out[o].key) ++oEnd;
        t.rightKey += std::min(iEnd - i, oEnd - o);
        // Greedy pairing in time order within a quantum.
        for (size_t a = i, c = o; a < iEnd && c < oEnd;) {
            if (near(in[a].start, out[c].start)) {
                ++t.rightKeyTime;
                if (near(in[a].length, out[c].length)) ++t.rightLength;
                ++a;
                ++c;
            } else if (in[a].start < out[c].start) {
                ++a;
            } else {
                ++c;
            }
        }
        i = iEnd;
        o = oEnd;
    }
    if (t.notesIn && t.rightKeyTime * 100 >= t.notesIn * 95) t.filesAt95 = 1;
    return t;
}

}  // namespace test
