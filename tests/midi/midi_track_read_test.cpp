/*
 * Checks how note values are rounded and scaled, how a track orders its pending events, and how
 * MIDI files are decoded into music events. The decoding tests assemble a file from chunk and
 * event helpers, load it from memory through ReadFile, and compare what ReadNextEvent delivers
 * with values worked out by hand or by a second, slower scan. One test also writes its files to
 * disk and reads them back from there. Tick conversions depend on the global gTicksPerQuarter,
 * which constructing or loading a track changes too, so the note value tests set it first. Track
 * positions start at 8 because a track's buffer keeps the chunk header in front of the events.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/error_msg.h"
#include "foundation/text_util.h"
#include "midi/midi_file.h"
#include "midi/midi_track_base.h"
#include "tests/midi/memory_file.h"
#include "tests/foundation/raised_errors.h"
#include "tests/test_support.h"
#include "tests/midi/midi_bytes.h"

namespace {

using tBytes = std::vector<uint8_t>;

// Frames a body the way MIDI files do: four characters, then the length as 32 bits with the high
// byte first. The casts to char keep the low eight bits of each shift, so a body of 300 bytes gets
// the length 00 00 01 2C. The magic must have at least four characters, because exactly four are
// copied.
std::string Chunk(const char *magic, const tBytes &body) {
    std::string s(magic, 4);
    uint32_t n = uint32_t(body.size());
    s += char(n >> 24);
    s += char(n >> 16);
    s += char(n >> 8);
    s += char(n);
    s.append(body.begin(), body.end());
    return s;
}

// Packs three 16-bit fields, high byte first, into the six-byte body, making 14 bytes with the
// chunk header. A division of 480 becomes 01 E0. With its top bit set the division means SMPTE
// timing instead: a negative frame rate in the high byte and ticks a frame in the low one.
std::string HeaderChunk(uint16_t format, uint16_t tracks, uint16_t division) {
    return Chunk("MThd", {uint8_t(format >> 8), uint8_t(format), uint8_t(tracks >> 8), uint8_t(tracks),
                          uint8_t(division >> 8), uint8_t(division)});
}

// The events go in unchanged, so a test can leave out the end-of-track meta or cut an event short.
std::string OneTrackFile(const tBytes &events, uint16_t division = 480) {
    return HeaderChunk(0, 1, division) + Chunk("MTrk", events);
}

// A file read from memory, with its first track ready to be read.
struct ReadFile {
    cMidiFile file{u"", 480};
    int32_t bytes = 0;
    // The memory file is gone when the constructor returns, so later reads work from what ReadFrom
    // has loaded. The quantum must be set before Dump, as the summary Dump makes depends on it,
    // and Dump leaves the read position at the first event. When the file is refused there is no
    // track 0, and bytes tells the test so.
    explicit ReadFile(const std::string &content, uint16_t quantum = 0) {
        test::cMemoryFile memory(content);
        bytes = file.ReadFrom(memory, nullptr);
        if (cMusicTrack *t = file.GetTrack(0)) {
            t->SetQuantum(quantum);
            t->Dump(nullptr);
        }
    }
    // Dereferences the track without a check, so it may be called only for a track that was
    // loaded.
    cMidiTrackBase &Track(int i = 0) { return *static_cast<cMidiTrackBase *>(file.GetTrack(i)); }
    // Reads on from the current position and consumes what it reads; a caller that wants the track
    // again must dump it first. The track-end event is included as the last element, so an
    // expected size is one more than the events before it. The guard ends the loop should the
    // reader fail to deliver a track end.
    std::vector<cMusicTrack::cEvent> All(int i = 0) {
        std::vector<cMusicTrack::cEvent> out;
        cMusicTrack::cEvent ev;
        for (int guard = 0; guard < 100000; ++guard) {
            // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
            // method returns a vector.
            EXPECT_EQ(Track(i).ReadNextEvent(&ev), RC_OK);
            out.push_back(ev);
            if (ev.type == cMusicTrack::kTypeTrackEnd) break;
        }
        return out;
    }
};

// ---- Note values --------------------------------------------------------

TEST(NoteTime, FromTicksAt480) {
    // The unit is the quarter halved four times: 480 / 16 = 30 ticks. 1000 lies between 33 and 34
    // units and is nearer to 33, giving 990. 45 is halfway and goes down to 30, while 46 goes up
    // to 60. Nothing rounds to zero: 0 and 14 both become one unit of 30.
    gTicksPerQuarter = 480;
    struct Case {
        uint32_t ticks, rounded;
    } cases[] = {{14, 30}, {45, 30}, {46, 60}, {1000, 990}, {0, 30}, {480, 480}, {720, 720}, {959, 960}};
    for (const Case &c : cases) {
        cMusicTrack::cNoteTime t;
        EXPECT_EQ(t.FromTicks(c.ticks), c.rounded) << c.ticks;
        // Converting back at the same resolution must give the rounded value, not the ticks put
        // in. 720, for instance, is held as 3 times half a quarter, with the halving in the
        // exponent.
        EXPECT_EQ(t.ToTicks(480), c.rounded);
        EXPECT_EQ(t.denominator, 1);
        EXPECT_NE(t.numerator % 2, 0);  // the even factors went into the exponent
    }
}

TEST(NoteTime, UnitStopsAfterFourHalvings) {
    // 128 could be halved seven times, so the unit of 128 / 16 = 8 shows the limit of four. 13 is
    // past the midpoint of 8 and 16, which is 12, and goes up to 16.
    gTicksPerQuarter = 128;
    cMusicTrack::cNoteTime t;
    EXPECT_EQ(t.FromTicks(3), 8u);
    EXPECT_EQ(t.FromTicks(13), 16u);
    EXPECT_EQ(t.FromTicks(12), 8u);  // exactly half a unit rounds down
    gTicksPerQuarter = 120;  // 120, 60, 30, 15: odd after three halvings
    // With a unit of 15 the midpoint between one and two units is 22.5, so 20 goes down and 23
    // goes up.
    EXPECT_EQ(t.FromTicks(20), 15u);
    EXPECT_EQ(t.FromTicks(23), 30u);
    gTicksPerQuarter = 0;  // no resolution at all: nothing divides by zero
    EXPECT_EQ(t.FromTicks(100), 0u);
    EXPECT_EQ(ScaleTicksPerQuarter(-3), 0u);
    // The global outlives the test, so the usual resolution is put back for whatever runs next.
    gTicksPerQuarter = 480;
}

TEST(NoteTime, NormaliseAndScale) {
    gTicksPerQuarter = 480;
    cMusicTrack::cNoteTime t;
    t.FromTicks(720);  // dotted quarter
    // Normalise goes up to the next quarter multiplied or divided by a power of two, and leaves
    // such a value alone. 720 is 1.5 quarters and becomes 2, which is 960; 1320 is 2.75 quarters
    // and becomes 4, which is 1920.
    EXPECT_EQ(t.Normalise(), 960u);
    t.FromTicks(480);
    EXPECT_EQ(t.Normalise(), 480u);
    t.FromTicks(1320);  // 11 eighths
    EXPECT_EQ(t.Normalise(), 1920u);
    // The argument is a power of two applied to the quarter: 480 x 4 = 1920 for 2, and 480 / 16 =
    // 30 for -4. An exponent as low as -40 must come out as 0 even though it exceeds the width of
    // a 32-bit shift.
    EXPECT_EQ(ScaleTicksPerQuarter(2), 1920u);
    EXPECT_EQ(ScaleTicksPerQuarter(-4), 30u);
    EXPECT_EQ(ScaleTicksPerQuarter(-40), 0u);
    cMusicTrack::cNoteTime half;
    // With just the exponent set, the default fraction stands for one quarter, so the result is 96
    // doubled.
    half.exponent = 1;
    EXPECT_EQ(half.ToTicks(96), 192u);
}

TEST(MusicEvent, ClearQuantiseRescaleBpm) {
    gTicksPerQuarter = 480;
    cMusicTrack::cEvent ev;
    ev.start = 1000;
    ev.duration = 470;
    ev.channel = 3;
    ev.tempo = 0;
    EXPECT_EQ(ev.GetBpm(), 0);  // no division by zero
    // Quantising moves the start and keeps the end on the grid, so the duration is worked out
    // again. The note ends at 1000 + 470 = 1470, which is 49 units of 30 already; the start moves
    // to 990 and the duration grows to 480.
    ev.Quantise();
    EXPECT_EQ(ev.start, 990u);
    EXPECT_EQ(ev.duration, 1470u - 990u);
    // Both times are scaled by 96 / 480: 990 becomes 198 and 480 becomes 96.
    ev.Rescale(96, nullptr);
    EXPECT_EQ(ev.start, 198u);
    EXPECT_EQ(ev.duration, 96u);
    // A cleared event reads as a track end in 4/4 at 120 beats a minute. The denominator is kept
    // as a power of two, so 2 means a quarter.
    ev.Clear();
    EXPECT_EQ(ev.type, cMusicTrack::kTypeTrackEnd);
    EXPECT_EQ(ev.pitch, kNoPitch);
    EXPECT_EQ(ev.start, 0u);
    EXPECT_EQ(ev.channel, 0);
    EXPECT_EQ(ev.timeNumerator, 4);
    EXPECT_EQ(ev.timeDenominator, 2);
    EXPECT_EQ(ev.GetBpm(), 120);
}

TEST(MusicTrack, PendingEventsComeOutNewestFirstAtEqualTimes) {
    cMusicTrack t(480, 16, nullptr);
    auto make = [](uint32_t start, uint8_t id) {
        auto *e = new cMusicTrack::cEvent;
        e->start = start;
        e->data1 = id;
        return e;
    };
    // The events are added out of time order on purpose. Event 2 goes in front of event 1, which
    // has the same start, and event 4 goes to the front although it is added last.
    t.AddEvent(make(100, 1));
    t.AddEvent(make(100, 2));
    t.AddEvent(make(200, 3));
    t.AddEvent(make(50, 4));
    std::vector<int> order;
    for (auto *e : t.PendingEvents()) order.push_back(e->data1);
    EXPECT_EQ(order, (std::vector<int>{4, 2, 1, 3}));
}

TEST(PlayDuration, EndTimesOfSoundingNotes) {
    cPlayDuration d;
    // 0x0FFFFFFF is the answer when no note is sounding, so a caller looking for the smallest end
    // time can compare it like any other.
    EXPECT_EQ(d.Earliest(), 0x0FFFFFFFu);
    // Add returns the end time, start plus duration. A note of no duration gets its answer, 100,
    // but is not kept.
    EXPECT_EQ(d.Add(100, 0), 100u);
    EXPECT_EQ(d.Count(), 0u);  // ends at once
    // Equal end times share one entry: the two notes ending at 480 and the one ending at 240 make
    // a count of 2.
    d.Add(0, 480);
    d.Add(0, 480);
    d.Add(0, 240);
    EXPECT_EQ(d.Count(), 2u);
    EXPECT_EQ(d.Earliest(), 240u);
    // An end time equal to the new start counts as over. 240 is dropped and 240 + 480 = 720 comes
    // in beside 480, so the count is 2 again.
    d.Add(240, 480);  // 240 has ended
    EXPECT_EQ(d.Earliest(), 480u);
    EXPECT_EQ(d.Count(), 2u);
    EXPECT_EQ(d.Clear(), 0);
    EXPECT_EQ(d.Earliest(), 0x0FFFFFFFu);
}

TEST(MusicTrack, PlainOperationsAnswerThePreviousValue) {
    cMusicTrack t(96, 16, nullptr);
    // Constructing a track sets the global resolution to the track's own, and so does
    // SetTicksPerQuarter below. Code that holds tracks of different resolutions must mind which
    // one set the global last.
    EXPECT_EQ(gTicksPerQuarter, 96u);
    EXPECT_EQ(t.GetPatch(), 255);
    EXPECT_EQ(t.SetTicksPerQuarter(480), 96);
    EXPECT_EQ(gTicksPerQuarter, 480u);
    // The setters return the value they replace, which lets a caller put it back later. 255 is the
    // patch of a track on which none has been set.
    EXPECT_EQ(t.SetTranspose(3), 0);
    EXPECT_EQ(t.SetQuantum(120), 0);
    EXPECT_EQ(t.SetChannel(9), 0);
    EXPECT_EQ(t.SetPatch(5), 255);
    t.PutTimeSignature(3, 4, 24, 8);
    // Channel, patch, transposition and time signature go back to their starting values together;
    // the 3/4 just written must not linger as the running signature.
    t.ResetState();
    EXPECT_EQ(t.GetChannel(), 0);
    EXPECT_EQ(t.GetPatch(), 255);
    EXPECT_EQ(t.GetTranspose(), 0);
    EXPECT_EQ(t.GetTimeNumerator(), 4);
    EXPECT_EQ(t.GetTimeDenominator(), 2);
    EXPECT_EQ(t.ReadNextEvent(nullptr), RC_FAIL);
}

// ---- Decoding -----------------------------------------------------------

TEST(MidiRead, RunningStatusAndVelocityZero) {
    ReadFile f(OneTrackFile({0x00, 0x90, 0x3C, 0x40, 0x00, 0x3C, 0x00}));
    ASSERT_GT(f.bytes, 0);
    cMidiTrackBase &t = f.Track();
    cMidiTrackBase::cMidiEvent ev;
    // The event carries the last status and time from one call to the next, so it is cleared once
    // and then passed on. Clearing it between the two reads would leave the second event without
    // the status it relies on.
    ev.Clear();
    // The length returned covers the delta time: one byte of delta, one of status and two of data
    // make 4. The second event has no status byte and takes 3.
    EXPECT_EQ(t.ReadEventAt(8, ev), 4);
    EXPECT_EQ(ev.kind, cMidiTrackBase::kNoteOn);
    EXPECT_EQ(ev.runningStatus, 0);
    EXPECT_EQ(t.ReadEventAt(12, ev), 3);
    EXPECT_EQ(ev.kind, cMidiTrackBase::kNoteOff);  // velocity 0 ends the note
    EXPECT_EQ(ev.runningStatus, 1);
    // This length leaves the delta out, and with running status there are just the two data bytes.
    EXPECT_EQ(t.GetEventLength(ev), 2);
    EXPECT_EQ(ev.data1, 0x3C);
}

TEST(MidiRead, InsertingBeforeARunningStatusEventGivesItItsStatusBack) {
    ReadFile f(OneTrackFile({0x00, 0x90, 0x3C, 0x40, 0x60, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00}));
    cMidiTrackBase &t = f.Track();
    // The program change at tick 50 lands between the note-on at 0 and the event at 96 that relies
    // on its status. The later delta shrinks from 96 to 46, hex 2E, and 90 is written out; without
    // it, 3C 00 would be taken as data of the program change.
    t.PutProgramChange(5, 50);
    // The note goes after the end-of-track meta at tick 96, so its delta is 200 - 96 = 104, hex
    // 68.
    t.PutNote(0, 200, 100);  // after everything: nothing to give back
    // Count includes the eight bytes of chunk header, so the events are what lies between 8 and
    // Count.
    std::vector<uint8_t> events(t.Bytes() + 8, t.Bytes() + t.Count());
    EXPECT_EQ(events, (std::vector<uint8_t>{0x00, 0x90, 0x3C, 0x40, 0x32, 0xC0, 0x05, 0x2E, 0x90, 0x3C, 0x00,
                                            0x00, 0xFF, 0x2F, 0x00, 0x68, 0x90, 0x3C, 0x40, 0x60, 0x80,
                                            0x3C, 0x40}));
}

TEST(MidiRead, NotesWithDurationsAndPitches) {
    // C at 0 for 480, then E flat in a key of three flats for 240.
    ReadFile f(OneTrackFile({0x00, 0xFF, 0x59, 0x02, 0xFD, 0x00,  //
                             0x00, 0x90, 0x3C, 0x40, 0x83, 0x60, 0x80, 0x3C, 0x40,
                             0x00, 0x91, 0x3F, 0x50, 0x81, 0x70, 0x91, 0x3F, 0x00,
                             0x00, 0xFF, 0x2F, 0x00}));
    // Delta times hold seven bits a byte: 83 60 is 3 x 128 + 96 = 480, and 81 70 is 128 + 112 =
    // 240. Note-offs are delivered as well, as kTypeNone, which makes six events: the key
    // signature, two notes, two note-offs and the end.
    auto events = f.All();
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].type, cMusicTrack::kTypeKeySig);
    EXPECT_EQ(events[0].key, -3);
    EXPECT_EQ(events[1].type, cMusicTrack::kTypeNote);
    EXPECT_EQ(events[1].pitch, 0);
    EXPECT_EQ(events[1].duration, 480u);
    EXPECT_EQ(events[1].nextOnset, 480u);  // the next note-on of channel 0: none, so the duration
    EXPECT_EQ(events[2].type, cMusicTrack::kTypeNone);  // the note-off
    EXPECT_EQ(events[3].type, cMusicTrack::kTypeNote);
    EXPECT_EQ(events[3].pitch, 9);  // E flat, not D sharp
    EXPECT_EQ(events[3].start, 480u);
    EXPECT_EQ(events[3].channel, 1);
    EXPECT_EQ(events[3].duration, 240u);
    EXPECT_EQ(events[3].fileDuration, 240u);
    EXPECT_EQ(events[5].type, cMusicTrack::kTypeTrackEnd);
}

TEST(MidiRead, NoteWithoutNoteOffHasNoDuration) {
    ReadFile f(OneTrackFile({0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00}));
    auto events = f.All();
    ASSERT_GE(events.size(), 1u);
    EXPECT_EQ(events[0].type, cMusicTrack::kTypeNote);
    EXPECT_EQ(events[0].duration, 0u);
}

TEST(MidiRead, QuantisationHoldsANoteToTheNextOnset) {
    // Q = 120 at 480: a note at 118 with its note-off at 358 and the next
    // note at 360 starts at 120 and lasts 240.
    ReadFile f(OneTrackFile({0x76, 0x90, 0x3C, 0x40,        // 118 on
                             0x81, 0x70, 0x80, 0x3C, 0x40,  // 358 off
                             0x02, 0x90, 0x3E, 0x40,        // 360 on
                             0x83, 0x60, 0x80, 0x3E, 0x40}),
               120);
    auto events = f.All();
    ASSERT_GE(events.size(), 3u);
    // 118 rounds to 120. The end is held to the next onset at 360 and not to the note-off at 358,
    // so the duration is 360 - 120 = 240.
    EXPECT_EQ(events[0].start, 120u);
    EXPECT_EQ(events[0].duration, 240u);
    EXPECT_EQ(events[0].fileTime, 118u);  // the exact time is kept
    EXPECT_EQ(events[2].start, 360u);
    EXPECT_EQ(events[2].duration, 480u);
}

TEST(MidiRead, QuantisationOfANoteShorterThanTheQuantum) {
    // A 30-tick note and the next 30 ticks later: the grid becomes 15.
    ReadFile f(OneTrackFile({0x00, 0x90, 0x3C, 0x40, 0x1E, 0x80, 0x3C, 0x40, 0x00, 0x90, 0x3E, 0x40, 0x1E, 0x80,
                             0x3E, 0x40}),
               120);
    auto events = f.All();
    ASSERT_GE(events.size(), 3u);
    // On a grid of 120 the second note at 30 would round to 0 and fall on top of the first. On the
    // finer grid of 15 both the onset and the length of 30 are exact multiples.
    EXPECT_EQ(events[0].duration, 30u);
    EXPECT_EQ(events[2].start, 30u);
}

TEST(MidiRead, QuantisationOfANoteWithoutNoteOffDoesNotWrap) {
    // A start rounded up past a note of no duration leaves it at 0.
    ReadFile f(OneTrackFile({0x76, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00}), 120);
    auto events = f.All();
    EXPECT_EQ(events[0].start, 120u);
    // The start moves to 120 while the note ends at 118. Subtracting those as unsigned numbers
    // would give a value near four billion, and any result below a quarter rules that out.
    EXPECT_LT(events[0].duration, 480u);
}

TEST(MidiRead, KeySignatureTonics) {
    // The first byte is a signed count of sharps or flats, so FD is -3 and F9 is -7. The tonic
    // counts letter names up from C = 0 and ignores the accidental: three flats in minor is C,
    // giving 0; no sharps in minor is A, giving 5; seven sharps in major is C sharp, again 0.
    struct Case {
        uint8_t sf, minor;
        int8_t key, tonic;
    } cases[] = {{0xFD, 1, -3, 0}, {4, 1, 4, 0}, {0, 1, 0, 5}, {2, 1, 2, 6},
                 {0, 0, 0, 0},     {2, 0, 2, 1}, {0xF9, 0, -7, 0}, {7, 0, 7, 0}};
    for (const Case &c : cases) {
        ReadFile f(OneTrackFile({0x00, 0xFF, 0x59, 0x02, c.sf, c.minor}));
        auto events = f.All();
        EXPECT_EQ(events[0].type, cMusicTrack::kTypeKeySig);
        EXPECT_EQ(events[0].key, c.key);
        EXPECT_EQ(events[0].tonic, c.tonic) << int(c.sf) << " " << int(c.minor);
    }
}

TEST(MidiRead, MetaTypesTempoTimeProgrammeText) {
    ReadFile f(OneTrackFile({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // tempo 500000
                             0x00, 0xFF, 0x58, 0x04, 0x06, 0x03, 0x18, 0x08,  // 6/8
                             0x00, 0xC2, 0x28,                        // violin on channel 2
                             0x00, 0xFF, 0x05, 0x02, 'l', 'a',        // lyric
                             0x00, 0xFF, 0x7F, 0x01, 0x00,            // sequencer data
                             0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7,      // SysEx
                             0x00, 0xB0, 0x07, 0x64}));               // control change
    auto events = f.All();
    // Seven events are in the bytes and eight come out: there is no end-of-track meta, and the
    // reader delivers a track end when the bytes run out.
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(events[0].type, cMusicTrack::kTypeTempo);
    EXPECT_EQ(events[0].tempo, 500000);
    // 07 A1 20 is 500,000 microseconds a quarter, and 60,000,000 / 500,000 = 120.
    EXPECT_EQ(events[0].GetBpm(), 120);
    EXPECT_EQ(events[1].type, cMusicTrack::kTypeTimeSig);
    EXPECT_EQ(events[1].timeNumerator, 6);
    EXPECT_EQ(events[1].timeDenominator, 3);
    // Reading the signature also updates the state held by the file. The measure follows from it:
    // six eighths of 480 / 2 = 240 ticks are 1440.
    EXPECT_EQ(f.file.State().timeNumerator, 6);
    EXPECT_EQ(f.Track().GetTicksPerMeasure(), 1440u);
    EXPECT_EQ(events[2].type, cMusicTrack::kTypeInstrument);
    EXPECT_EQ(events[2].programme, 40);
    EXPECT_EQ(events[3].type, cMusicTrack::kTypeText);
    EXPECT_EQ(events[3].dataLength, 2u);
    EXPECT_EQ(events[4].type, cMusicTrack::kTypeData);
    EXPECT_EQ(events[5].type, cMusicTrack::kTypeData);
    // The three bytes after the SysEx length are counted, the closing F7 among them.
    EXPECT_EQ(events[5].dataLength, 3u);
    // A control change still comes out, as kTypeNone, so a caller stepping through the track must
    // expect events that carry nothing for it.
    EXPECT_EQ(events[6].type, cMusicTrack::kTypeNone);
    EXPECT_EQ(events[7].type, cMusicTrack::kTypeTrackEnd);
}

TEST(MidiRead, PendingEventsGoBeforeLaterBufferedOnes) {
    ReadFile f(OneTrackFile({0x00, 0xC0, 0x01, 0x83, 0x60, 0xC0, 0x02}));
    cMidiTrackBase &t = f.Track();
    // The mark at 100 falls between the program changes at 0 and 480, so the reader has to merge
    // the pending list with the buffer by time.
    auto *mark = new cMusicTrack::cEvent;
    mark->start = 100;
    mark->type = cMusicTrack::kTypeMeasure;
    t.AddEvent(mark);
    cMusicTrack::cEvent ev;
    ASSERT_EQ(t.ReadNextEvent(&ev), RC_OK);
    EXPECT_EQ(ev.type, cMusicTrack::kTypeInstrument);
    EXPECT_EQ(t.ReadNextEvent(nullptr), RC_FAIL);  // the mark is due: no output given
    // The failed call did not use up the mark: with an output given, the same event is delivered
    // now, and the buffered one at 480 comes after it.
    ASSERT_EQ(t.ReadNextEvent(&ev), RC_OK);
    EXPECT_EQ(ev.type, cMusicTrack::kTypeMeasure);
    ASSERT_EQ(t.ReadNextEvent(&ev), RC_OK);
    EXPECT_EQ(ev.type, cMusicTrack::kTypeInstrument);
    EXPECT_EQ(ev.start, 480u);
}

TEST(MidiRead, DumpWithoutStreamLeavesTheReadPositionAtTheFirstEvent) {
    ReadFile f(OneTrackFile({0x00, 0x90, 0x3C, 0x40, 0x83, 0x60, 0x80, 0x3C, 0x40}));
    cMidiTrackBase &t = f.Track();
    // ReadFile has already dumped the track in its constructor, so this is the position a scan of
    // the whole track leaves behind.
    EXPECT_EQ(t.GetReadPosition(), 8u);
    EXPECT_EQ(t.LowestSummary().pitch, 0);
    EXPECT_EQ(t.HighestSummary().duration, 480u);
    cMusicTrack::cEvent ev;
    t.ReadNextEvent(&ev);
    // One event has been read by now. Dumping again must return to the first event and not to
    // where reading had got to.
    EXPECT_EQ(t.Dump(nullptr), 0);
    EXPECT_EQ(t.GetReadPosition(), 8u);
}

// The note durations and next onsets, found by scanning forward from each
// note-on as the reader's contract says, against what the reader delivers.
TEST(MidiRead, NoteLookAheadMatchesAForwardScan) {
    // A fixed seed makes each run produce the same tracks, so a failure can be repeated. The
    // multiplication wraps at 32 bits, and the upper half is used because the low bits of such a
    // generator repeat after short cycles. The bound n must not be 0.
    uint32_t seed = 7;
    auto random = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int round = 0; round < 30; ++round) {
        tBytes events;
        for (int i = 0; i < 200; ++i) {
            // Three deltas in four are 0, which gives many events at the same tick, the hard case
            // for the look-ahead. The rest stay below 100 and so fit in one byte.
            events.push_back(uint8_t(random(4) ? 0 : random(100)));  // delta
            // Three channels and three keys are few enough that notes overlap, repeat before they
            // end and share note-offs.
            uint8_t channel = uint8_t(random(3));
            uint8_t key = uint8_t(60 + random(3));
            // Of ten draws, five are note-ons, three are note-offs, one is a note-on of velocity
            // 0, which counts as a note-off, and one is a program change that the scans must pass
            // over.
            uint32_t what = random(10);
            if (what < 5) events.insert(events.end(), {uint8_t(0x90 | channel), key, 64});
            else if (what < 8) events.insert(events.end(), {uint8_t(0x80 | channel), key, 0});
            else if (what < 9) events.insert(events.end(), {uint8_t(0x90 | channel), key, 0});
            else events.insert(events.end(), {uint8_t(0xC0 | channel), key});
        }
        ReadFile f(OneTrackFile(events));
        cMidiTrackBase &t = f.Track();
        // Forward scans over the raw events.
        struct Raw {
            uint32_t time, position;
            uint8_t kind, channel, key;
        };
        std::vector<Raw> raw;
        // One event is passed through the whole walk so that its start adds up the deltas.
        // ReadEventAt is given explicit positions, which leaves the read position for f.All()
        // further down.
        cMidiTrackBase::cMidiEvent ev;
        ev.Clear();
        for (uint32_t pos = 8; pos < t.Count();) {
            int32_t n = t.ReadEventAt(pos, ev);
            // A length of 0 or less would keep the loop from advancing.
            ASSERT_GT(n, 0);
            raw.push_back({ev.start, pos, ev.kind, ev.channel, ev.data1});
            pos += uint32_t(n);
        }
        std::vector<cMusicTrack::cEvent> read = f.All();
        size_t next = 0;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i].kind != cMidiTrackBase::kNoteOn) continue;
            // A note without a note-off keeps the duration 0.
            uint32_t off = 0, onset = 0;
            bool found = false;
            // The first note-off of the same channel and key ends the note, even at the same tick
            // and even when the key is struck again first. With note-ons at 0 and 10 and a
            // note-off at 30, the durations are 30 and 20.
            for (size_t j = i + 1; j < raw.size() && !found; ++j)
                if (raw[j].kind == cMidiTrackBase::kNoteOff && raw[j].channel == raw[i].channel &&
                    raw[j].key == raw[i].key) {
                    off = raw[j].time - raw[i].time;
                    found = true;
                }
            // Without a later note-on in the channel, the next onset falls back to the duration.
            onset = off;
            // A note-on of the channel counts whatever its key, but its time must be strictly
            // later, so the other notes of a chord are passed over. With note-ons at 0, 0 and 60,
            // the first two both get 60.
            for (size_t j = i + 1; j < raw.size(); ++j)
                if (raw[j].kind == cMidiTrackBase::kNoteOn && raw[j].channel == raw[i].channel &&
                    raw[j].time > raw[i].time) {
                    onset = raw[j].time - raw[i].time;
                    break;
                }
            while (next < read.size() && read[next].position != raw[i].position) ++next;
            // Both lists are in file order and positions are unique, so next moves forward only;
            // running off the end means that the reader left this note out.
            ASSERT_LT(next, read.size());
            EXPECT_EQ(read[next].type, cMusicTrack::kTypeNote);
            EXPECT_EQ(read[next].fileDuration, off) << "note at " << raw[i].position;
            EXPECT_EQ(read[next].nextOnset, onset) << "note at " << raw[i].position;
        }
    }
}

// ---- Damaged files ------------------------------------------------------

TEST(MidiRead, DamagedFilesAreRefusedWithAStreamError) {
    const std::string good = OneTrackFile({0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00});
    // The header chunk is 14 bytes, so this is the complete track chunk with its own magic and
    // length, ready to go behind a damaged header.
    const std::string track = good.substr(14);
    const std::u16string notMidi = u"The file does not begin with a MIDI file header.";
    const std::u16string noDivision = u"The file gives no usable time division.";
    const std::u16string missing = u"A track of the file is missing, damaged or cut short.";
    // An SMPTE file whose first tempo (in microseconds) converts its division.
    auto smpte = [&](uint16_t division, uint32_t tempo) {
        tBytes setTempo = {0x00, 0xFF, 0x51, 0x03, uint8_t(tempo >> 16), uint8_t(tempo >> 8), uint8_t(tempo),
                           0x00, 0xFF, 0x2F, 0x00};
        return HeaderChunk(0, 1, division) + Chunk("MTrk", setTempo);
    };
    // Each case damages one thing in a file that is otherwise well formed, so that the reason can
    // be told exactly. Where a byte string is built with a count, such as 14 for the overlong
    // header, the count is needed because the text contains zero bytes.
    struct Case {
        const char *what;
        std::string bytes;
        std::u16string reason;
    } cases[] = {
        {"empty", "", notMidi},
        {"header cut short", good.substr(0, 10), notMidi},
        {"wrong magic", "MTHd" + good.substr(4), notMidi},
        {"header length 5", Chunk("MThd", {0, 0, 0, 1, 1}) + track, notMidi},
        {"header length 0", Chunk("MThd", {}) + track, notMidi},
        {"header length past the end", std::string("MThd\0\0\1\0\0\0\0\1\1\xE0", 14) + track, missing},
        {"division 0", OneTrackFile({0x00, 0xFF, 0x2F, 0x00}, 0), noDivision},
        {"SMPTE of 0 ticks a frame", OneTrackFile({0x00, 0xFF, 0x2F, 0x00}, 0xE700), noDivision},
        // 30 x 255 ticks a second and a quarter of 16.8 s: 128,346 ticks.
        {"SMPTE beyond 16 bits a quarter", smpte(0xE2FF, 0xFFFFFF), noDivision},
        // 24 ticks a second and a quarter of 1 microsecond: no tick at all.
        {"SMPTE below a tick a quarter", smpte(0xE801, 1), noDivision},
        {"no track", HeaderChunk(1, 0, 480), u"The file holds no track."},
        {"track chunk missing", HeaderChunk(0, 1, 480), missing},
        {"more tracks than chunks", HeaderChunk(1, 3, 480) + track, missing},
        {"chunk header cut short", good.substr(0, 18), missing},
        {"chunk is not a track", HeaderChunk(0, 1, 480) + Chunk("XTrk", {0x00, 0xFF, 0x2F, 0x00}), missing},
        {"other chunk past the end before the track",
         HeaderChunk(0, 1, 480) + std::string("XFIR\0\1\0\0", 8) + track, missing},
        {"other chunk cut in its header", HeaderChunk(0, 1, 480) + "XFI", missing},
        {"chunk body cut short", good.substr(0, good.size() - 3), missing},
        {"chunk length past the end", HeaderChunk(0, 1, 480) + std::string("MTrk\x7F\xFF\xFF\xF0", 8) + "\x00\xFF\x2F\x00",
         missing},
        {"chunk length of 4 GB", HeaderChunk(0, 1, 480) + std::string("MTrk\xFF\xFF\xFF\xFF", 8), missing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Set up before the read, so that the errors the read raises are counted.
        test::RaisedErrors errors;
        cMidiFile file(u"", 480);
        test::cMemoryFile memory(c.bytes);
        EXPECT_EQ(file.ReadFrom(memory, nullptr), 0);
        // A refusal leaves no tracks behind, not even sound ones: the case with three announced
        // tracks and one chunk holds a good track, and the count is still 0.
        EXPECT_EQ(file.GetTrackCount(), 0);
        EXPECT_GE(errors.Count(), 1);
        auto *reporter = static_cast<cErrorMsg *>(gErrorMsg);
        EXPECT_EQ(std::u16string(reporter->LastText()).find(u"Stream error") != std::u16string::npos, true);
        // Building a string from a null pointer is undefined, so the test stops here when no
        // reason was given.
        ASSERT_NE(file.ReadFailure(), nullptr);
        EXPECT_EQ(std::u16string(file.ReadFailure()), c.reason);
    }
    cMidiFile file(u"", 480);
    test::cMemoryFile memory(good);
    // The undamaged bytes are the control: ReadFrom returns the number of bytes read, which is the
    // whole file of 34.
    EXPECT_EQ(file.ReadFrom(memory, nullptr), int32_t(good.size()));
    EXPECT_EQ(file.ReadFailure(), nullptr);
    // A refusal does not stay with the file once a read succeeds.
    test::cMemoryFile none(HeaderChunk(1, 0, 480));
    EXPECT_EQ(file.ReadFrom(none, nullptr), 0);
    EXPECT_NE(file.ReadFailure(), nullptr);
    test::cMemoryFile again(good);
    EXPECT_GT(file.ReadFrom(again, nullptr), 0);
    EXPECT_EQ(file.ReadFailure(), nullptr);
}

// ---- Files of other shapes ----------------------------------------------

using test::PutDelta;

struct sPlainNote {
    uint8_t key;
    uint32_t start, length;  // file ticks; each note ends before the next starts
};

// The events of a track: the leading events (each with its delta, ending at
// leadTime), the notes on channel 0, the end of the track.
tBytes Melody(const std::vector<sPlainNote> &notes, tBytes lead = {}, uint32_t leadTime = 0) {
    tBytes out = std::move(lead);
    uint32_t time = leadTime;
    for (const sPlainNote &n : notes) {
        // The subtraction is unsigned, so notes must be in order, must not overlap, and the first
        // must not start before leadTime; otherwise the delta wraps. After a note at 7 lasting
        // 100, a note at 130 gets 130 - 107 = 23.
        PutDelta(out, n.start - time);
        out.insert(out.end(), {0x90, n.key, 0x40});
        PutDelta(out, n.length);
        out.insert(out.end(), {0x80, n.key, 0x40});
        time = n.start + n.length;
    }
    out.insert(out.end(), {0x00, 0xFF, 0x2F, 0x00});
    return out;
}

// The tempo has three bytes, so values up to 0xFFFFFF survive. 600,000 is written as 09 27 C0.
tBytes TempoEvent(uint32_t delta, uint32_t microseconds) {
    tBytes out;
    PutDelta(out, delta);
    out.insert(out.end(), {0xFF, 0x51, 0x03, uint8_t(microseconds >> 16), uint8_t(microseconds >> 8),
                           uint8_t(microseconds)});
    return out;
}

// The denominator is given as a power of two: 3 and 2 make 3/4, and 4 and 7 make 4/128. The delta
// is 0, so signatures can lead a melody without changing its leadTime.
tBytes TimeSignatureEvent(uint8_t numerator, uint8_t exponent) {
    return {0x00, 0xFF, 0x58, 0x04, numerator, exponent, 24, 8};
}

// The left operand is a copy that is extended and returned, so neither list of the caller changes.
tBytes operator+(tBytes a, const tBytes &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct sReadNote {
    int track;
    uint32_t key, start, duration;  // at 480 ticks a quarter
    // Comparing vectors of notes with EXPECT_EQ needs this operator.
    bool operator==(const sReadNote &o) const {
        return track == o.track && key == o.key && start == o.start && duration == o.duration;
    }
};

// gtest prints through this when a comparison fails, for example {track 1, key 36, 0+960} for a
// note from 0 lasting 960.
std::ostream &operator<<(std::ostream &os, const sReadNote &n) {
    return os << "{track " << n.track << ", key " << n.key << ", " << n.start << "+" << n.duration << "}";
}

// Files that other programs write and this reader must take: each is read
// from memory and from disk as the import reads it (dump first, every event
// rescaled to 480 ticks a quarter), and its notes compared.
TEST(MidiRead, FilesOfOtherShapesReadTheirNotes) {
    // The two melodies differ in keys and lengths, so tracks that are swapped or lost show up in
    // the notes.
    const tBytes scale = Melody({{60, 0, 480}, {62, 480, 480}, {64, 960, 480}});
    const tBytes bass = Melody({{36, 0, 960}, {43, 960, 960}});
    const std::vector<sReadNote> scaleNotes = {{0, 60, 0, 480}, {0, 62, 480, 480}, {0, 64, 960, 480}};
    const std::vector<sReadNote> bothNotes = {{0, 60, 0, 480}, {0, 62, 480, 480}, {0, 64, 960, 480},
                                              {1, 36, 0, 960}, {1, 43, 960, 960}};
    // The members with defaults let a case name just what sets it apart. The expected notes are at
    // 480 ticks a quarter whatever the file's own resolution, while ticksPerQuarter is what the
    // reader must derive from the division.
    struct Case {
        const char *seed;  // also the name of the case
        std::string bytes;
        uint16_t ticksPerQuarter;
        std::vector<sReadNote> notes;
        std::vector<std::pair<int, int>> signatures = {};  // time signatures delivered (numerator, exponent)
        std::pair<int, int> runningSignature = {4, 2};
        size_t unread = 0;  // bytes at the end that need not be read
    } cases[] = {
        {"other_chunk_between_tracks.mid",
         HeaderChunk(1, 2, 480) + Chunk("MTrk", scale) + Chunk("XFIR", {1, 2, 3, 4, 5}) + Chunk("MTrk", bass), 480,
         bothNotes},
        {"other_chunk_before_the_tracks.mid",
         HeaderChunk(1, 2, 480) + Chunk("Meta", {'M', 'T', 'r', 'k'}) + Chunk("XFIR", {}) + Chunk("MTrk", scale) +
             Chunk("MTrk", bass),
         480, bothNotes},
        {"other_chunk_past_the_end_after_the_tracks.mid",
         HeaderChunk(0, 1, 480) + Chunk("MTrk", scale) + std::string("XFIR\x7F\0\0\0ab", 10), 480, scaleNotes, {}, {4, 2},
         10},
        {"header_of_8_bytes.mid",
         Chunk("MThd", {0, 1, 0, 2, 0x01, 0xE0, 0xAB, 0xCD}) + Chunk("MTrk", scale) + Chunk("MTrk", bass), 480,
         bothNotes},
        // Format 2: each track is a sequence of its own, read from its start.
        {"format_2.mid", HeaderChunk(2, 2, 480) + Chunk("MTrk", scale) + Chunk("MTrk", bass), 480, bothNotes},
        // 25 frames of 40 ticks: 1000 ticks a second; 120 a minute without a tempo.
        {"smpte_25_frames.mid", HeaderChunk(0, 1, 0xE728) + Chunk("MTrk", Melody({{60, 0, 500}, {62, 500, 1000}})), 500,
         {{0, 60, 0, 480}, {0, 62, 480, 960}}},
        // 30 frames of 80 ticks a second at the earliest tempo, 0.6 s a
        // quarter in the second track; the first track's later tempo does
        // not count.
        {"smpte_30_frames_first_tempo.mid",
         HeaderChunk(1, 2, 0xE250) +
             Chunk("MTrk", Melody({{67, 1440, 1440}, {69, 2880, 720}}, TempoEvent(1000, 250000), 1000)) +
             Chunk("MTrk", Melody({{48, 2880, 1440}}, TempoEvent(0, 600000))),
         1440, {{0, 67, 480, 480}, {0, 69, 960, 240}, {1, 48, 960, 480}}},
        // 29.97 frames of 100 ticks: 2997 ticks a second, 1499 a quarter at 120.
        {"smpte_29_97_frames.mid", HeaderChunk(0, 1, 0xE364) + Chunk("MTrk", Melody({{60, 0, 1499}, {72, 1499, 2998}})),
         1499, {{0, 60, 0, 480}, {0, 72, 480, 960}}},
        // A 128th cannot make a measure: that signature is skipped and 3/4 stays.
        {"time_4_128_ignored.mid",
         OneTrackFile(Melody({{60, 0, 480}, {62, 480, 480}, {64, 960, 480}},
                             TimeSignatureEvent(3, 2) + TimeSignatureEvent(4, 7))),
         480, scaleNotes, {{3, 2}}, {3, 2}},
        {"time_4_64_kept.mid",
         OneTrackFile(Melody({{60, 0, 480}, {62, 480, 480}, {64, 960, 480}},
                             TimeSignatureEvent(3, 2) + TimeSignatureEvent(4, 6))),
         480, scaleNotes, {{3, 2}, {4, 6}}, {4, 6}},
    };
    std::u16string folder = test::MakeTempFolder("midi_shapes");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seed);
        test::KeepAsFuzzSeed("midi_read", c.seed, c.bytes);
        std::u16string path = folder + FromUtf8(c.seed);
        test::WriteFileBytes(path, c.bytes);
        EXPECT_EQ(cMidiFile::IsMidiFile(path.c_str()), RC_OK);
        for (bool fromDisk : {false, true}) {
            SCOPED_TRACE(fromDisk ? "from disk" : "from memory");
            // None of the cases has 96 ticks a quarter, so a resolution left over from the
            // constructor fails the checks below.
            cMidiFile file(fromDisk ? path.c_str() : u"", 96);
            test::cMemoryFile memory(c.bytes);
            int32_t bytes = fromDisk ? file.Read(nullptr) : file.ReadFrom(memory, nullptr);
            // Reading stops once the announced tracks are in. In the case with a chunk after them,
            // the ten bytes of that chunk are therefore not counted, and its impossible length
            // does no harm.
            EXPECT_EQ(bytes, int32_t(c.bytes.size() - c.unread));
            EXPECT_EQ(file.ReadFailure(), nullptr);
            EXPECT_EQ(file.GetTicksPerQuarter(), c.ticksPerQuarter);
            EXPECT_EQ(gTicksPerQuarter, c.ticksPerQuarter);
            std::vector<sReadNote> notes;
            std::vector<std::pair<int, int>> signatures;
            for (int i = 0; i < file.GetTrackCount(); ++i) {
                cMusicTrack &track = *file.GetTrack(i);
                EXPECT_EQ(track.GetTicksPerQuarter(), c.ticksPerQuarter);
                EXPECT_EQ(track.GetTicksPerMeasure(), 4u * c.ticksPerQuarter);  // 4/4 until a signature is read
                // With a quantum of 0 the times stay as the file has them, so the expected notes
                // need no allowance for rounding.
                track.SetQuantum(0);
                track.Dump(nullptr);
                cMusicTrack::cEvent ev;
                for (int guard = 0; guard < 1000; ++guard) {
                    ASSERT_EQ(track.ReadNextEvent(&ev), RC_OK);
                    if (ev.type == cMusicTrack::kTypeTrackEnd) break;
                    if (ev.type == cMusicTrack::kTypeTimeSig)
                        signatures.emplace_back(ev.timeNumerator, ev.timeDenominator);
                    if (ev.type != cMusicTrack::kTypeNote) continue;
                    // At 1440 ticks a quarter, a start of 2880 becomes 2880 x 480 / 1440 = 960.
                    ev.Rescale(480, nullptr);
                    notes.push_back({i, ev.data1, ev.start, ev.duration});
                }
            }
            EXPECT_EQ(notes, c.notes);
            EXPECT_EQ(signatures, c.signatures);
            // The file's state keeps the last signature that could be used. After 3/4 and the
            // skipped 4/128 it is still 3 and 2.
            EXPECT_EQ(std::make_pair(int(file.State().timeNumerator), int(file.State().timeDenominator)),
                      c.runningSignature);
        }
    }
}

// Damage inside a track: the file loads, and reading ends the track at the
// damage with "Bad file", or skips a meaningless meta with "Bad data".
TEST(MidiRead, DamagedEventsEndTheTrackOrAreSkipped) {
    // Two kinds of damage are told apart. Where the next event cannot be found, as after a final
    // delta byte 81 that promises another byte, the track ends. Where the length is sound and the
    // value is not, such as a key signature of -8 outside -7 to 7, reading goes on behind the
    // event.
    struct Case {
        const char *what;
        tBytes events;
        size_t delivered;  // events before the track's end
        bool badFile;
    } cases[] = {
        {"data byte without a status", {0x00, 0x3C, 0x40}, 0, true},
        {"meta length past the end", {0x00, 0xFF, 0x01, 0x7F, 'a', 'b'}, 0, true},
        {"huge meta length", {0x00, 0xFF, 0x01, 0x8F, 0xFF, 0xFF, 0x7F, 'a'}, 0, true},
        {"meta length of five bytes", {0x00, 0xFF, 0x01, 0x81, 0x80, 0x80, 0x80, 0x00}, 0, true},
        {"SysEx length past the end", {0x00, 0xF0, 0x40, 0x01}, 0, true},
        {"channel message cut short", {0x00, 0x90, 0x3C}, 0, true},
        {"running status cut short", {0x00, 0x90, 0x3C, 0x40, 0x00, 0x3C}, 1, true},
        {"delta cut short", {0x00, 0xC0, 0x01, 0x81}, 1, true},
        {"meta type missing", {0x00, 0xFF}, 0, true},
        // Passed over as an event that means nothing; the delta after it
        // is cut short.
        {"system real-time byte", {0x00, 0xF8, 0x00}, 1, true},
        {"tempo 0", {0x00, 0xFF, 0x51, 0x03, 0, 0, 0}, 1, false},
        {"tempo of two bytes", {0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1}, 1, false},
        {"numerator 0", {0x00, 0xFF, 0x58, 0x04, 0, 2, 24, 8}, 1, false},
        {"denominator 2^200", {0x00, 0xFF, 0x58, 0x04, 4, 200, 24, 8}, 1, false},
        {"time signature of one byte", {0x00, 0xFF, 0x58, 0x01, 4}, 1, false},
        {"key signature index 100", {0x00, 0xFF, 0x59, 0x02, 100, 0}, 1, false},
        {"key signature -8", {0x00, 0xFF, 0x59, 0x02, 0xF8, 1}, 1, false},
        {"key signature of no bytes", {0x00, 0xFF, 0x59, 0x00}, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // ReadFile already dumps the track in its constructor and may raise errors there, so the
        // counter has to exist before it.
        test::RaisedErrors errors;
        ReadFile f(OneTrackFile(c.events));
        // The chunk lengths are correct, so loading succeeds; the damage shows when the events are
        // decoded.
        ASSERT_GT(f.bytes, 0);
        auto *reporter = static_cast<cErrorMsg *>(gErrorMsg);
        auto events = f.All();
        // The extra one is the track end. With running status cut short, the first note is
        // delivered, the second lacks its velocity, and the size is 1 + 1 = 2.
        ASSERT_EQ(events.size(), c.delivered + 1);
        EXPECT_EQ(events.back().type, cMusicTrack::kTypeTrackEnd);
        EXPECT_GE(errors.Count(), 1);
        const char16_t *expected = c.badFile ? u"Bad file" : u"Bad data";
        EXPECT_NE(std::u16string(reporter->LastText()).find(expected), std::u16string::npos);
        if (!c.badFile) {
            // A skipped meta still comes out, as plain data, so it cannot be taken for a tempo or
            // a signature.
            EXPECT_EQ(events[0].type, cMusicTrack::kTypeData);
        }
        // Dumping the damaged track prints it without reading outside it.
        std::ostringstream dump;
        f.Track().Dump(&dump);
        EXPECT_NE(dump.str().find("Track Summary"), std::string::npos);
    }
}

// The scan hands out every note's start and every tempo change's time as
// the file has them, not rounded to the quantum the summary is quantised
// at, and its summary is the one the plain scan makes: at no quantum and at
// quanta from a sixty-fourth to a quarter, times off every grid.
TEST(MidiRead, TheScanHandsOutTheTimesAsTheFileHasThem) {
    const std::vector<sPlainNote> notes = {{60, 7, 100}, {62, 130, 50}, {64, 487, 200}, {65, 1000, 13}};
    // The second tempo comes 5 ticks after the first, and that time is passed as leadTime, so the
    // first note gets the delta 7 - 5 = 2.
    const tBytes track = Melody(notes, TempoEvent(0, 500000) + TempoEvent(5, 600000), 5);
    for (uint16_t quantum : {0, 30, 120, 480}) {
        SCOPED_TRACE(quantum);
        // This track is dumped once, at the quantum. The other is dumped at no quantum by its
        // constructor and then again with the lists, so equal summaries also show that nothing of
        // the first dump carries over.
        ReadFile plain(OneTrackFile(track), quantum);
        ReadFile f(OneTrackFile(track));
        cMidiTrackBase &t = f.Track();
        t.SetQuantum(quantum);
        std::vector<uint32_t> noteTimes, tempoTimes;
        EXPECT_EQ(t.Dump(nullptr, &noteTimes, &tempoTimes), 0);
        EXPECT_EQ(noteTimes, (std::vector<uint32_t>{7, 130, 487, 1000}));
        EXPECT_EQ(tempoTimes, (std::vector<uint32_t>{0, 5}));
        EXPECT_EQ(t.ScanSummary().closestOnset, plain.Track().ScanSummary().closestOnset);
        EXPECT_EQ(t.LowestSummary().duration, plain.Track().LowestSummary().duration);
        EXPECT_EQ(t.HighestSummary().pitch, plain.Track().HighestSummary().pitch);
        // The notes alone, the tempo changes left out.
        noteTimes.clear();
        // A null list leaves that kind of time out without disturbing the other. The note list was
        // emptied first, so its size counts this scan alone.
        EXPECT_EQ(t.Dump(nullptr, &noteTimes, nullptr), 0);
        EXPECT_EQ(noteTimes.size(), notes.size());
    }
}

}  // namespace
