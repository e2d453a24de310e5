#include "midi/music_track_csv.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>

#include "foundation/replacing_file_stream.h"
#include "midi/gm_names.h"
#include "midi/pitch.h"
#include "platform/op_sys_base.h"

cMusicTrackCsv::cMusicTrackCsv(std::ostream *stream, uint16_t tpq, uint32_t bufferSize, cMusicFile *owner)
    : cMusicTrack(tpq, bufferSize, owner), out(stream) {
    patch = 0;  // a list without programme changes names the piano
}

void cMusicTrackCsv::WriteHeader() {
    if (!out) return;
    *out << "pitch: 0 = middle C; step: " << 5 << "; quarter note ticks: " << ticksPerQuarter << "\n"
         << "channel,patch,pitch,Eq Tmp,start,duration,TimeTop,TimeBot,Key\n";
}

namespace {

uint64_t LineKey(uint16_t part, uint8_t channel, int32_t key, uint32_t start) {
    return uint64_t(part) << 48 | uint64_t(channel) << 40 | uint64_t(uint8_t(key)) << 32 | start;
}

// A field of a line in decimal, as a stream writes it, and its separator.
void AppendCsvNumber(std::string &text, int64_t value, char separator) {
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, written.ptr);
    text += separator;
}

}  // namespace

void cMusicTrackCsv::ExpectNotes(size_t count) {
    // A list that writes nothing holds no line (PutNote).
    if (!out && !rows) return;
    try {
        held.reserve(count);
        heldKeys.reserve(count);
    } catch (const std::length_error &) {
    } catch (const std::bad_alloc &) {
    }
}

int32_t cMusicTrackCsv::PutNote(int32_t pitch, uint32_t start, uint32_t duration) {
    if ((!out && !rows) || !IsWrittenPitch(pitch)) return 1;
    const int32_t key = SoundingKey(pitch);
    uint32_t end = start < kAppendTime ? start + std::min(duration, kAppendTime - start) : start;
    bool endFirst = false;
    auto moveEnd = [&](uint32_t noteStart, uint32_t, uint32_t to, bool) {
        // Most notes end before the next of their key starts: the lines are
        // looked up by key only from the first that does not.
        if (lineOf.empty())
            for (size_t i = 0; i < heldKeys.size(); ++i) lineOf[heldKeys[i]] = i;
        auto line = lineOf.find(LineKey(part, channel, key, noteStart));
        if (line == lineOf.end()) return false;
        held[line->second].duration = to - noteStart;
        return true;
    };
    cSoundingKeys &keys = sounding[part];
    if (!keys.Fit(channel, key, start, end, endFirst, moveEnd)) return 1;
    const uint64_t lineKey = LineKey(part, channel, key, start);
    if (!lineOf.empty()) lineOf[lineKey] = held.size();
    heldKeys.push_back(lineKey);
    held.push_back({start, end - start, pitch, timeNumerator, timeDenominator, channel, patch, keySignature});
    keys.Add(channel, key, start, end);
    return 1;
}

void cMusicTrackCsv::WriteHeldLines() {
    // Notes that come one after another at one time (a chord, the voices
    // of a staff) are listed in one order: the walk gives them in the order
    // the score keeps them, which a save and reopen may change.
    for (auto from = held.begin(); from != held.end();) {
        auto to = std::find_if(from, held.end(), [&](const sLine &line) { return line.start != from->start; });
        std::sort(from, to, [](const sLine &a, const sLine &b) {
            return a.channel != b.channel ? a.channel < b.channel : a.pitch < b.pitch;
        });
        from = to;
    }
    // Rows without text take the held lines over whole where none came
    // before: a score's walk holds them all until its end.  Nothing held
    // (the walk's start) leaves the room made for the lines where it is.
    if (rows && !out && rows->empty() && !held.empty())
        rows->swap(held);
    else if (rows)
        rows->insert(rows->end(), held.begin(), held.end());
    if (out) {
        // The lines are formatted into a buffer written a block at a time:
        // a stream insertion a field costs more than the walk itself.
        constexpr size_t kBlock = 16384;
        std::string text;
        text.reserve(kBlock + 256);
        int32_t namedPatch = -1;
        std::string name;
        for (const sLine &line : held) {
            if (line.patch != namedPatch) {
                namedPatch = line.patch;
                // Patches of 128 and above have no programme name: the field stays empty.
                const char16_t *gmName = line.patch < 128 ? GetGmName(line.patch) : nullptr;
                name = gmName && gOpSys ? gOpSys->ToAnsiText(gmName) : "";
            }
            AppendCsvNumber(text, line.channel, ',');
            text += name;
            text += ',';
            AppendCsvNumber(text, line.pitch, ',');
            AppendCsvNumber(text, PitchToSemitone(line.pitch), ',');
            AppendCsvNumber(text, line.start, ',');
            AppendCsvNumber(text, line.duration, ',');
            AppendCsvNumber(text, line.timeNumerator, ',');
            AppendCsvNumber(text, line.timeDenominator, ',');
            AppendCsvNumber(text, line.keySignature, '\n');
            if (text.size() >= kBlock) {
                out->write(text.data(), std::streamsize(text.size()));
                text.clear();
            }
        }
        out->write(text.data(), std::streamsize(text.size()));
    }
    held.clear();
    heldKeys.clear();
    lineOf.clear();
    sounding.clear();
    part = 0;
}

int32_t cMusicTrackCsv::PutEndOfTrack(uint32_t) {
    WriteHeldLines();
    return 0;
}

void cMusicTrackCsv::Reset() {
    WriteHeldLines();
    cMusicTrack::Reset();
}

void cMusicTrackCsv::Close() {
    WriteHeldLines();
    if (!out) return;
    out->flush();
    if (auto *replacing = dynamic_cast<cReplacingFileStream *>(out))
        replacing->Close();
    else if (auto *fileStream = dynamic_cast<std::ofstream *>(out))
        fileStream->close();
}
