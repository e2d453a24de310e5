// The events of a Standard MIDI File track as readable lines at their
// absolute time, for tests that check when a note ends or a tempo starts:
//   "<time> on <key>"   "<time> off <key>"   "<time> tempo <bpm>"   "<time> end"
// Other events are "<time> other".  The bytes are those after the chunk
// header, as this program writes them (no running status); decoding stops
// at the first byte that is not a whole event, adding "bad".
//
// Also the table of notes on one key that the track writers resolve: a key
// sounds once at a time on a channel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

inline std::vector<std::string> TimedEvents(const std::string &bytes) {
    std::vector<std::string> out;
    size_t at = 0;
    uint64_t time = 0;
    const auto byte = [&](size_t i) { return uint8_t(bytes[i]); };
    while (at < bytes.size()) {
        uint32_t delta = 0;
        int n = 0;
        while (at < bytes.size() && n < 4) {
            const uint8_t b = byte(at++);
            ++n;
            delta = delta << 7 | (b & 0x7F);
            if (!(b & 0x80)) break;
        }
        time += delta;
        if (at >= bytes.size()) {
            out.push_back("bad");
            break;
        }
        const uint8_t status = byte(at);
        const std::string when = std::to_string(time) + " ";
        if (status == 0xFF && at + 2 < bytes.size()) {
            const uint8_t type = byte(at + 1), length = byte(at + 2);
            if (at + 3 + length > bytes.size()) {
                out.push_back("bad");
                break;
            }
            if (type == 0x51 && length == 3) {
                const uint32_t us = uint32_t(byte(at + 3)) << 16 | uint32_t(byte(at + 4)) << 8 | byte(at + 5);
                out.push_back(when + "tempo " + std::to_string(us ? (60000000u + us / 2) / us : 0));
            } else {
                out.push_back(when + (type == 0x2F ? "end" : "other"));
            }
            at += 3 + length;
        } else if ((status & 0xF0) == 0x90 || (status & 0xF0) == 0x80) {
            if (at + 2 >= bytes.size()) {
                out.push_back("bad");
                break;
            }
            const bool on = (status & 0xF0) == 0x90 && byte(at + 2) != 0;
            out.push_back(when + (on ? "on " : "off ") + std::to_string(byte(at + 1)));
            at += 3;
        } else if ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) {
            out.push_back(when + "other");
            at += 2;
        } else if (status >= 0x80 && status < 0xF0) {
            out.push_back(when + "other");
            at += 3;
        } else {
            out.push_back("bad");
            break;
        }
    }
    return out;
}

// The lines of TimedEvents that are notes.
inline std::vector<std::string> TimedNotes(const std::string &bytes) {
    std::vector<std::string> notes;
    for (const std::string &e : TimedEvents(bytes))
        if (e.find(" on ") != std::string::npos || e.find(" off ") != std::string::npos) notes.push_back(e);
    return notes;
}

// Notes put into a track in the order given, and the note events the track
// must hold then.  Pitch 0 is middle C (key 60), 5 the D above (key 62); a
// gap of 4 ticks shortens every note.
struct sRepeatedKeyCase {
    const char *what;
    struct sNote {
        int32_t pitch;
        uint32_t start, duration;
        uint8_t channel;
    };
    std::vector<sNote> notes;
    std::vector<std::string> events;
};

inline std::vector<sRepeatedKeyCase> RepeatedKeyCases() {
    return {
        {"a later note written after the earlier",
         {{0, 0, 480, 0}, {0, 240, 480, 0}},
         {"0 on 60", "240 off 60", "240 on 60", "716 off 60"}},
        {"a later note written before the earlier",
         {{0, 240, 480, 0}, {0, 0, 480, 0}},
         {"0 on 60", "240 off 60", "240 on 60", "716 off 60"}},
        {"a short note inside a long one (a grace note in a chord)",
         {{0, 0, 960, 0}, {5, 0, 960, 0}, {0, 420, 60, 0}},
         {"0 on 60", "0 on 62", "420 off 60", "420 on 60", "476 off 60", "956 off 62"}},
        {"a long note written after a short one it covers",
         {{0, 240, 120, 0}, {0, 0, 960, 0}},
         {"0 on 60", "240 off 60", "240 on 60", "356 off 60"}},
        {"two starting together, the longer second", {{0, 0, 240, 0}, {0, 0, 480, 0}}, {"0 on 60", "476 off 60"}},
        {"two starting together, the shorter second", {{0, 0, 480, 0}, {0, 0, 240, 0}}, {"0 on 60", "476 off 60"}},
        {"two keys overlap freely", {{0, 0, 480, 0}, {5, 240, 480, 0}},
         {"0 on 60", "240 on 62", "476 off 60", "716 off 62"}},
        {"two channels overlap freely", {{0, 0, 480, 0}, {0, 240, 480, 1}},
         {"0 on 60", "240 on 60", "476 off 60", "716 off 60"}},
        {"notes one after the other stay as they are", {{0, 0, 480, 0}, {0, 480, 480, 0}},
         {"0 on 60", "476 off 60", "480 on 60", "956 off 60"}},
    };
}

}  // namespace test
