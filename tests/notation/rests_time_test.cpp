// Rests and time signatures on their own: the rest classes and the rests
// that spell a duration, how rests move and draw; the numbers and running
// time word of every time signature, their tempo (class default, set-up
// records, export), their binary and text records, old and damaged ones
// included, and the free time signature's digits.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "document/music_commands.h"
#include "foundation/ascii_file.h"
#include "foundation/memory_binary_file.h"
#include "notation/duration_spelling.h"
#include "tests/notation/catalogue_fixture.h"
#include "tests/support/recording_music_track.h"
#include "ui/graph_dvc.h"
#include "ui/music_font_metrics.h"

namespace {

// Fixture for every test below. New objects take their tempo and numbers from class-wide values,
// and time signatures write the running time into gMusicState, so one test could change what the
// next one sees. The fixture therefore puts this shared state back to known values on both sides
// of each test.
class RestsAndTime : public test::CatalogueTest {
protected:
    // The base set-up and Build() run first, then the resets. The pair (5, 2) is a numerator and
    // the base 2 logarithm of a denominator: 5/4, the word 0x502.
    void SetUp() override {
        CatalogueTest::SetUp();
        Build();
        gMusicState = sMusicState();
        TimeC::SetClassTempo(0);
        TimeAny::SetDefaults(5, 2);
    }
    // The same resets run before the base tears down, so a class tempo of 100 or defaults of 6/8
    // set by one test do not reach the next.
    void TearDown() override {
        TimeC::SetClassTempo(0);
        TimeAny::SetDefaults(5, 2);
        gMusicState = sMusicState();
        CatalogueTest::TearDown();
    }

    // Creates an object through the registry by class id and hands it to the caller to own. The
    // result is empty when the created object is not a T, so callers that assert on it also check
    // the class hierarchy.
    template <class T>
    static std::unique_ptr<T> Make(int16_t id) {
        return std::unique_ptr<T>(dynamic_cast<T *>(cPObjBase::NewById(id)));
    }
};

// ---- rests -------------------------------------------------------------------

TEST_F(RestsAndTime, EveryRestClassTakesItsTimeAndHasNoPitch) {
    struct sCase {
        int16_t id;
        const char16_t *name;
        int32_t duration;
    };
    // The durations double from class to class: 30 ticks times 2 to the power (id - 72), so class
    // 76 gives 30 * 16 = 480 and class 78 gives 30 * 64 = 1920.
    const sCase cases[] = {{72, u"Rest164", 30}, {73, u"Rest132", 60}, {74, u"Rest116", 120}, {75, u"Rest18", 240},
                           {76, u"Rest14", 480}, {77, u"Rest12", 960},  {78, u"Rest11", 1920}};
    for (const sCase &c : cases) {
        // Every rest is asked for as a Rest116, so the assertion below holds only if all seven
        // classes are that class or derive from it.
        auto rest = Make<Rest116>(c.id);
        ASSERT_TRUE(rest) << c.id;
        EXPECT_EQ(std::u16string(rest->GetTypeName()), c.name);
        EXPECT_EQ(rest->GetDurationTicks(), c.duration) << c.id;
        // The flags are compared whole, so a rest that also reported another kind would fail here.
        EXPECT_EQ(rest->GetTypeFlags(c.id), uint32_t(kTypeRest | kTypeIdMatch)) << c.id;
        EXPECT_EQ(rest->GetHelpTopic(), 1026);
        EXPECT_TRUE(rest->GetMidiPitch().IsNone());
        std::unique_ptr<cPObjPoint> copy(rest->NewSameClass());
        EXPECT_EQ(copy->GetTypeId(), c.id);
    }
}

TEST_F(RestsAndTime, RestForDurationSpellsTheLongestValueThatFits) {
    struct sCase {
        int32_t ticks;
        int16_t dot;   // 0: none, 30 dot, 31 double dot
        int16_t rest;  // the rest's class
    };
    // A dot adds half the value, a double dot three quarters: 1440 = 960 + 480 and 1680 = 960 +
    // 480 + 240. A length between two spellings falls to the lower one, so 600 gives a plain 480.
    // Zero, negative and very short lengths still give the shortest rest. Values above a whole
    // note use the whole rest, and 5760 = 3840 + 1920 keeps its dot although its base is capped.
    const sCase cases[] = {
        {600, 0, 76},    {1440, 30, 77}, {2880, 30, 78}, {1680, 31, 77},  {480, 0, 76},     {720, 30, 76},
        {10, 0, 72},     {0, 0, 72},     {-5, 0, 72},    {45, 30, 72},    {1920, 0, 78},    {15360, 0, 78},
        {99999, 0, 78},  {3840, 0, 78},  {5760, 30, 78}, {120, 0, 74},
    };
    for (const sCase &c : cases) {
        std::unique_ptr<cPObjPoint> made(cMusicBase::RestForDuration(c.ticks));
        ASSERT_TRUE(made) << c.ticks;
        cPObjPoint *rest = made.get();
        // For a dotted length the returned object is the dot, and the rest hangs from it. The test
        // owns only the outer object, so the rest is looked at through a plain pointer.
        if (c.dot) {
            EXPECT_EQ(made->GetTypeId(), c.dot) << c.ticks;
            auto *dot = dynamic_cast<SingleOwnerObject *>(made.get());
            ASSERT_TRUE(dot && dot->GetAttached()) << c.ticks;
            rest = dot->GetAttached();
            // The link must work in both directions: the dot knows its rest, and the rest finds
            // the dot as its owner.
            EXPECT_EQ(rest->FindOwner(0, 0), dot);
        }
        EXPECT_EQ(rest->GetTypeId(), c.rest) << c.ticks;
    }
    // The spelling itself: index and dots.
    EXPECT_EQ(SpellDuration(840).index, 5);
    // 840 = 480 + 240 + 120, a quarter with two dots.
    EXPECT_EQ(SpellDuration(840).dots, 2);
    // Both expected indexes fit a base value of 15 * 2^index: 15 * 32 = 480 for index 5 and 15 *
    // 1024 = 15360 for index 10. The spelling thus reaches past the whole note, while
    // RestForDuration stops at the whole rest.
    EXPECT_EQ(SpellDuration(15360).index, 10);
}

TEST_F(RestsAndTime, ARestMovesUpAndDownOnlyInTheResizeMode) {
    auto rest = Make<cPObjPoint>(76);
    rest->SetPosition(50, 60);
    // Any mode other than kEditResize would do here. The sideways part of the move is applied and
    // the vertical part dropped, so y stays at 60 until the second move.
    EditSession().editMode = kEditResize - 1;
    rest->MoveBy(5, 7);
    EXPECT_EQ(rest->GetX(), 55);
    EXPECT_EQ(rest->GetY(), 60);
    EditSession().editMode = kEditResize;
    rest->MoveBy(5, 7);
    EXPECT_EQ(rest->GetX(), 60);
    EXPECT_EQ(rest->GetY(), 67);
}

#if !defined(_WIN32)
// The test window keeps a record of each drawing call. It is cleared before every Draw so that the
// expected single record belongs to the rest at hand. The bitmap's corner is the point less half
// its size: 100 - 12 / 2 = 94 and 50 - 8 / 2 = 46.
TEST_F(RestsAndTime, HalfAndWholeRestsAreBitmapsCentredOnTheirPoint) {
    for (int16_t id : {int16_t(77), int16_t(78)}) {
        auto rest = Make<cPObjPoint>(id);
        rest->SetPosition(100, 50);
        window->ClearRecords();
        rest->Draw();
        ASSERT_EQ(window->Records().size(), 1u) << id;
        const sDrawRecord &drawn = window->Records()[0];
        EXPECT_EQ(drawn.op, "DrawBitmap");
        // The 12 x 8 box around (100, 50).
        EXPECT_EQ(drawn.args, (std::vector<int32_t>{94, 46, 12, 8})) << id;
    }
    // The shorter rests are the music font's glyphs at their point.
    const char16_t glyphs[] = {0xD160, 0xD161, 0xD162, 0xD163, 0xD164};
    // The glyph list runs in class order, so id - 72 picks the character. Unlike the bitmaps,
    // glyphs are placed at the point itself, without a centring offset.
    for (int16_t id = 72; id <= 76; ++id) {
        auto rest = Make<cPObjPoint>(id);
        rest->SetPosition(100, 50);
        window->ClearRecords();
        rest->Draw();
        ASSERT_EQ(window->Records().size(), 1u) << id;
        const sDrawRecord &drawn = window->Records()[0];
        EXPECT_EQ(drawn.op, "DrawChars");
        EXPECT_EQ(drawn.text, std::u16string(1, glyphs[id - 72])) << id;
        EXPECT_EQ(drawn.args[0], 100);
        EXPECT_EQ(drawn.args[1], 50);
    }
}
#endif

// ---- time signatures: numbers and the running time ---------------------------

TEST_F(RestsAndTime, EveryWalkThatMeetsATimeSignatureTakesItsTimeWord) {
    struct sCase {
        int16_t id;
        uint16_t word;
    };
    // A time word holds the numerator in its high byte and the base 2 logarithm of the denominator
    // in its low byte: 0x603 is 6/8. Classes 121 and 126 share a word, as do 123 and 125, so the
    // word alone does not identify the class.
    const sCase cases[] = {{118, 0x203}, {119, 0x303}, {120, 0x403}, {121, 0x202}, {122, 0x302},
                           {123, 0x402}, {124, 0x603}, {125, 0x402}, {126, 0x202}};
    for (const sCase &c : cases) {
        auto time = Make<TimeC>(c.id);
        ASSERT_TRUE(time) << c.id;
        EXPECT_EQ(time->GetTimeWord(), c.word) << c.id;
        EXPECT_EQ(time->GetTypeFlags(c.id), uint32_t(kTypeTime | kTypeIdMatch));
        EXPECT_EQ(time->GetHelpTopic(), 1029);
        // Layout, a pitch or duration query, the export and drawing each set
        // the word; the measure length stays until a staff's context is set
        // again.  A time signature takes no time.
        for (int walk = 0; walk < 5; ++walk) {
            gMusicState = sMusicState();
            // 0x101 belongs to none of the cases, so a walk that failed to set the word would be
            // noticed. The state is rebuilt for each walk, which keeps one walk's result from
            // hiding another's failure.
            gMusicState.SetTimeWord(0x101);
            cMusicBase::sCmdExport record;
            if (walk == 0) time->LayoutTime(nullptr, 1000, 1);
            if (walk == 1) {
                EXPECT_TRUE(time->GetMidiPitch().IsNone());
            }
            if (walk == 2) {
                EXPECT_EQ(time->OnExport(&record), 0);
            }
            if (walk == 3) time->Draw();
            if (walk == 4) {
                // Asking for the duration looks like a plain query but changes gMusicState. Code
                // that walks a staff just to measure it therefore moves the running time too.
                EXPECT_EQ(time->GetDurationTicks(), 0);
            }
            EXPECT_EQ(gMusicState.timeWord, c.word) << c.id << " walk " << walk;
            EXPECT_EQ(gMusicState.measureLength, kTicksPerWhole);
        }
    }
}

// The two moves add up to x = 40 + 4 + 4 = 48. The vertical part is dropped even in the resize
// mode, where a rest would follow it.
TEST_F(RestsAndTime, TimeSignaturesMoveSidewaysOnlyInEveryMode) {
    auto time = Make<TimeC>(122);
    time->SetPosition(40, 30);
    for (uint32_t mode : {uint32_t(2), uint32_t(kEditResize)}) {
        EditSession().editMode = mode;
        time->MoveBy(4, 9);
    }
    EXPECT_EQ(time->GetX(), 48);
    EXPECT_EQ(time->GetY(), 30);
}

// ---- tempo -------------------------------------------------------------------------

TEST_F(RestsAndTime, TheTempoIsWrittenWhenPlaybackReachesIt) {
    test::cRecordingMusicTrack track;
    auto time = Make<TimeC>(123);
    cMusicBase::sCmdExport record;
    record.sink = &track;
    // The fixture's class tempo is 0, so the new object has no tempo of its own to give. The
    // export succeeds and writes no event.
    EXPECT_EQ(time->OnExport(&record), 0);
    EXPECT_TRUE(track.events.empty());
    time->SetTempo(90);
    EXPECT_EQ(time->OnExport(&record), 0);
    EXPECT_EQ(track.events, (std::vector<std::string>{"tempo 90"}));
    // Without a sink nothing is written anywhere.
    record.sink = nullptr;
    // A missing sink is not an error: the export still returns 0, and the event count stays at the
    // one from before.
    EXPECT_EQ(time->OnExport(&record), 0);
    EXPECT_EQ(track.events.size(), 1u);
}

TEST_F(RestsAndTime, NewTimeSignaturesTakeTheClassTempoUntilTheClassIsReset) {
    TimeC::sCmdSetupTimeC record;
    record.tempo = 132;
    auto proto = Make<TimeC>(122);
    // The set-up goes through an object of class 122 but changes the tempo shared by the whole
    // TimeC family, which is why the new object of class 121 starts with 132.
    EXPECT_EQ(proto->SetClassSetup(&record), 0);
    auto time = Make<TimeC>(121);
    EXPECT_EQ(time->GetTempo(), 132);
    // An object's own tempo is separate from the class value. Applying the class defaults
    // overwrites the 7 with 132 again.
    time->SetTempo(7);
    EXPECT_EQ(time->ApplyClassDefaults(), 0);
    EXPECT_EQ(time->GetTempo(), 132);
    std::unique_ptr<sCommandPrm> fetched(time->GetClassSetup(nullptr));
    // The cast to a reference throws if the fetched record has another type, so a wrong record
    // fails the test instead of being misread.
    EXPECT_EQ(dynamic_cast<TimeC::sCmdSetupTimeC &>(*fetched).tempo, 132);
    EXPECT_EQ(time->ResetClassData(), 0);
    EXPECT_EQ(TimeC::GetClassTempo(), 0);
}

TEST_F(RestsAndTime, SetUpRecordsOfAnotherCommandAreRefused) {
    auto time = Make<TimeC>(125);
    // Both objects start at 60, a tempo none of the records carries, so a refused record shows as
    // an unchanged 60.
    auto any = Make<TimeAny>(127);
    time->SetTempo(60);
    any->SetTempo(60);

    // TimeC takes either command; the free one's own numbers only from 26.
    TimeC::sCmdSetupTimeC plain;
    plain.tempo = 80;
    TimeAny::sCmdSetupTimeAny free;
    free.tempo = 95;
    free.numerator = 7;
    free.log2Denominator = 3;
    // A plain time signature takes the free record but uses just its tempo. The reverse fails
    // below: the free class refuses the plain record and changes nothing.
    EXPECT_EQ(time->SetObjectSetup(&free), 0);
    EXPECT_EQ(time->GetTempo(), 95);
    EXPECT_EQ(time->SetObjectSetup(&plain), 0);
    EXPECT_EQ(time->GetTempo(), 80);
    EXPECT_EQ(any->SetObjectSetup(&plain), kFailed);
    EXPECT_EQ(any->GetTempo(), 60);
    EXPECT_EQ(any->SetObjectSetup(&free), 0);
    EXPECT_EQ(any->GetTempo(), 95);
    EXPECT_EQ(any->GetTimeWord(), 0x703);

    // A record of another type, or of this type under another id.
    cLineObject::sCmdSetupLine line;
    // This record has the right C++ type and the wrong ids, so it checks that acceptance depends
    // on the ids as well as on the type.
    TimeC::sCmdSetupTimeC wrong;
    wrong.commandId = kCmdSetupMMSym;
    wrong.familyId = kCmdSetupMMSym;
    wrong.tempo = 33;
    for (sCommandPrm *r : {static_cast<sCommandPrm *>(&line), static_cast<sCommandPrm *>(&wrong)}) {
        EXPECT_EQ(time->SetObjectSetup(r), kFailed);
        EXPECT_EQ(time->SetClassSetup(r), kFailed);
        EXPECT_EQ(any->SetClassSetup(r), kFailed);
        // Setup returns 0 for the same foreign records that the specific calls answer with
        // kFailed, so its result does not tell whether a record was applied.
        EXPECT_EQ(time->Setup(r), 0);
    }
    // 80 is what the plain record left behind. Neither the 33 of the wrong record nor a class
    // tempo has got through.
    EXPECT_EQ(time->GetTempo(), 80);
    EXPECT_EQ(TimeC::GetClassTempo(), 0);
}

TEST_F(RestsAndTime, TheFreeClassSetUpChangesTheDefaultsAndThePrototype) {
    TimeAny::sCmdSetupTimeAny record;
    record.tempo = 70;
    record.numerator = 3;
    record.log2Denominator = 1;
    auto any = Make<TimeAny>(127);
    EXPECT_EQ(any->GetTimeWord(), 0x502);  // 5/4 at start
    EXPECT_EQ(any->SetClassSetup(&record), 0);
    auto *prototype = dynamic_cast<TimeAny *>(cPObjBase::PrototypeById(127));
    ASSERT_TRUE(prototype);
    // 3/2 is the word 0x301: numerator 3, and 1 as the logarithm of 2.
    EXPECT_EQ(prototype->GetTimeWord(), 0x301);
    auto made = Make<TimeAny>(127);
    EXPECT_EQ(made->GetTimeWord(), 0x301);
    EXPECT_EQ(made->GetTempo(), 70);
    std::unique_ptr<sCommandPrm> fetched(made->GetObjectSetup(nullptr));
    auto &back = dynamic_cast<TimeAny::sCmdSetupTimeAny &>(*fetched);
    EXPECT_EQ(back.numerator, 3);
    EXPECT_EQ(back.log2Denominator, 1);
    EXPECT_EQ(back.commandId, kCmdSetupTimeAny);

    // SetDefaults keeps each number within its range: numerators 1..255,
    // denominators 1 to 64.
    TimeAny::SetDefaults(0, 2);
    // Each number is judged by itself. The first call refuses numerator 0 but takes the logarithm
    // 2; this one refuses both 256 and 7. What remains is the 3 from the class set-up and the 2
    // from the first call.
    TimeAny::SetDefaults(256, 7);
    EXPECT_EQ(TimeAny::GetDefaultNumerator(), 3);
    EXPECT_EQ(TimeAny::GetDefaultLog2Denominator(), 2);
    TimeAny::SetDefaults(13, 4);
    EXPECT_EQ(TimeAny::GetDefaultNumerator(), 13);
    EXPECT_EQ(TimeAny::GetDefaultLog2Denominator(), 4);
    TimeAny::SetDefaults(-1, -1);
    EXPECT_EQ(TimeAny::GetDefaultNumerator(), 13);
    EXPECT_EQ(TimeAny::GetDefaultLog2Denominator(), 4);
    TimeAny::SetDefaults(9, 3);
    EXPECT_EQ(TimeAny::GetDefaultNumerator(), 9);
    EXPECT_EQ(TimeAny::GetDefaultLog2Denominator(), 3);
    // The class set-up changed the prototype itself, which the fixture's SetDefaults call does not
    // address, so the test puts 5/4 back here.
    prototype->SetNumbers(5, 2);
}

// ---- storage -------------------------------------------------------------------------

TEST_F(RestsAndTime, BinaryRecordsCarryTheTempoAndTheFreeNumbers) {
    // The global file version decides the layout of a record, so it is set before anything is
    // saved or loaded. This one is later than 2.5.1, so the tempo word is present.
    gFileVersion = 0x20C0500;
    auto time = Make<TimeC>(122);
    time->SetPosition(30, 40);
    time->SetTempo(0x1234);
    const std::string bytes = test::SavedRecord(*time);
    // The tempo is stored low byte first. 0x1234 has two different bytes, so a swapped order would
    // show.
    EXPECT_EQ(bytes.substr(0, 2), std::string("\x34\x12", 2));
    EXPECT_EQ(bytes.size(), time->DataSize());

    auto any = Make<TimeAny>(127);
    any->SetPosition(30, 40);
    any->SetNumbers(7, 3);
    any->SetTempo(90);
    const std::string anyBytes = test::SavedRecord(*any);
    // The free record puts its two numbers before the tempo: 7, the logarithm 3, then 90 as 5A 00.
    // The explicit length is needed because the literal contains a zero byte.
    EXPECT_EQ(anyBytes.substr(0, 4), std::string("\x07\x03\x5A\x00", 4));
    // The sizes can be compared because both objects have the same position, and positions are
    // written as variable-length integers. The difference is the two number bytes.
    EXPECT_EQ(any->DataSize(), time->DataSize() + 2);
    EXPECT_EQ(anyBytes.size(), any->DataSize());

    auto back = Make<TimeAny>(127);
    cMemoryBinaryFile in(u"mem", anyBytes);
    EXPECT_EQ(back->LoadBinary(&in, uint16_t(anyBytes.size())), 0);
    EXPECT_EQ(back->GetTimeWord(), 0x703);
    EXPECT_EQ(back->GetTempo(), 90);
    EXPECT_EQ(back->GetX(), 30);
    EXPECT_EQ(back->GetY(), 40);
}

TEST_F(RestsAndTime, FilesBefore251HaveNoTempoWordAndTakeTheClassDefault) {
    // Set before the object is made, so that the class default is in force both at creation and
    // while loading.
    TimeC::SetClassTempo(100);
    // Version 2.5.0: the position only (variable-length integers 30 and 40).
    gFileVersion = 0x2050000;
    const std::string bytes("\x1E\x28", 2);
    auto time = Make<TimeC>(123);
    cMemoryBinaryFile in(u"mem", bytes);
    EXPECT_EQ(time->LoadBinary(&in, 2), 0);
    EXPECT_EQ(time->GetTempo(), 100);
    EXPECT_EQ(time->GetX(), 30);
    EXPECT_EQ(time->GetY(), 40);
    // 2.5.1 reads the word first, whatever the flag byte says.
    gFileVersion = 0x20501FF;
    const std::string withTempo("\x50\x00\x1E\x28", 4);
    cMemoryBinaryFile in2(u"mem", withTempo);
    EXPECT_EQ(time->LoadBinary(&in2, 4), 0);
    // The same object is loaded again, so 80 (the bytes 50 00) must have replaced the 100 of the
    // first load.
    EXPECT_EQ(time->GetTempo(), 80);
    // Cut short: refused.
    cMemoryBinaryFile cut(u"mem", std::string("\x50", 1));
    // One byte cannot fill the two-byte tempo word, and the load reports this with a negative
    // result.
    EXPECT_LT(time->LoadBinary(&cut, 1), 0);
}

TEST_F(RestsAndTime, DamagedNumbersAndTempiKeepTheDefaults) {
    gFileVersion = 0x20C0500;
    // The defaults 6/8 differ from the fixture's 5/4, so a kept number can be traced to them: a
    // kept numerator reads 06, a kept denominator 03.
    TimeAny::SetDefaults(6, 3);
    struct sCase {
        uint8_t numerator, log2;
        uint16_t tempo;
        uint16_t word;
        uint16_t tempoRead;
    };
    // Every meter a staff can count reads back (12/2, 2/1, 9/64, 255/8);
    // numerator 0 and denominators past 64 keep the defaults.
    const sCase cases[] = {
        {7, 3, 90, 0x703, 90},  {0, 3, 4, 0x603, 4},  {12, 1, 3, 0xC01, 0},     {2, 0, 1, 0x200, 0},
        {9, 6, 2, 0x906, 0},    {1, 16, 0, 0x103, 0}, {255, 255, 40, 0xFF03, 40}, {5, 7, 0, 0x503, 0},
        {0, 255, 0, 0x603, 0},  {255, 3, 0, 0xFF03, 0},
    };
    // Each number falls back alone: {1, 16} keeps its numerator and takes the default 3, giving
    // 0x103, while {0, 3} takes the default 6, giving 0x603. Tempo words 1 to 3 read as the class
    // tempo, here 0, and 4 is the lowest one taken as written.
    for (const sCase &c : cases) {
        std::string bytes;
        bytes += char(c.numerator);
        bytes += char(c.log2);
        bytes += char(c.tempo & 0xFF);
        bytes += char(c.tempo >> 8);
        bytes += std::string("\x1E\x28", 2);
        auto any = Make<TimeAny>(127);
        cMemoryBinaryFile in(u"mem", bytes);
        // Damaged numbers do not make the load fail. It returns 0, and the object is usable with
        // its defaults.
        EXPECT_EQ(any->LoadBinary(&in, uint16_t(bytes.size())), 0);
        EXPECT_EQ(any->GetTimeWord(), c.word) << int(c.numerator) << "/" << int(c.log2);
        EXPECT_EQ(any->GetTempo(), c.tempoRead) << c.tempo;
    }
}

// One object's text line and what reading it back gives.
std::string TextLine(cPObjBase &symbol) {
    std::ostringstream out;
    cPObjBase::sCmdExpAsc record(&out);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can be used only in functions that
    // return void.
    EXPECT_EQ(symbol.ExportText(&record), 0);
    return out.str();
}

TEST_F(RestsAndTime, TextLinesEndWithTheTempoAndTheFreeNumbers) {
    auto any = Make<TimeAny>(127);
    any->SetPosition(12, 34);
    any->SetNumbers(7, 3);
    const std::string line = TextLine(*any);
    EXPECT_NE(line.find("TimeAny"), std::string::npos);
    // Text gives the tempo first and the numbers after it, the reverse of the binary record, and
    // writes the denominator itself, 8, instead of its logarithm 3.
    EXPECT_EQ(line.substr(line.size() - 10), " = 0, 7, 8") << line;

    auto time = Make<TimeC>(126);
    time->SetTempo(144);
    const std::string plain = TextLine(*time);
    EXPECT_EQ(plain.substr(plain.size() - 6), " = 144");

    // Read back after the class name.
    auto back = Make<TimeAny>(127);
    EXPECT_EQ(test::ReadTextLine(*back, "@ 12, 34 = 88, 3, 2\n"), 0);
    EXPECT_EQ(back->GetTimeWord(), 0x301);
    EXPECT_EQ(back->GetTempo(), 88);
    EXPECT_EQ(back->GetY(), 34);
}

TEST_F(RestsAndTime, DamagedTextNumbersKeepTheDefaults) {
    TimeAny::SetDefaults(6, 3);
    struct sCase {
        const char *numbers;
        uint16_t word;
    };
    // Numerators 0 and 256, denominators 0, 6 (no power of two) and 128
    // (past what a staff counts) keep the defaults; 12/2, 15/16, 3/1 and
    // 255/64 read as written.
    const sCase cases[] = {{"0, 4", 0x602},   {"256, 2", 0x601}, {"3, 0", 0x303},    {"3, 6", 0x303},
                           {"3, 128", 0x303}, {"9, 8", 0x903},   {"12, 2", 0xC01},   {"15, 16", 0xF04},
                           {"3, 1", 0x300},   {"255, 64", 0xFF06}};
    // A refused number takes its default while the other is kept: "0, 4" becomes 6/4, the word
    // 0x602, and "3, 6" becomes 3/8, the word 0x303.
    for (const sCase &c : cases) {
        auto any = Make<TimeAny>(127);
        EXPECT_EQ(test::ReadTextLine(*any, std::string("@ 1, 2 = 0, ") + c.numbers + "\n"), 0) << c.numbers;
        EXPECT_EQ(any->GetTimeWord(), c.word) << c.numbers;
    }
    // Tempo words 1 to 3 keep the tempo in force.
    for (uint16_t tempo : {uint16_t(1), uint16_t(3), uint16_t(4)}) {
        auto time = Make<TimeC>(125);
        EXPECT_EQ(test::ReadTextLine(*time, "@ 1, 2 = " + std::to_string(tempo) + "\n"), 0);
        // The tempo in force is the fixture's class tempo, 0, so 1 and 3 read as 0 and 4 stays 4.
        EXPECT_EQ(time->GetTempo(), tempo <= 3 ? 0 : tempo);
    }
    // A line without its numbers is an error, and the numbers stay.
    auto any = Make<TimeAny>(127);
    // 2/2 differs from the defaults 6/8 set above, so the last check would also notice a failed
    // read that reset the numbers to the defaults.
    any->SetNumbers(2, 1);
    EXPECT_LT(test::ReadTextLine(*any, "@ 1, 2 = 0\n"), 0);
    EXPECT_EQ(any->GetTimeWord(), 0x201);
}

// ---- drawing the free time signature ------------------------------------------------

#if !defined(_WIN32)
TEST_F(RestsAndTime, AFreeTimeSignatureDrawsItsNumbersOneDigitAboveTheOther) {
    auto any = Make<TimeAny>(127);
    any->SetPosition(100, 60);
    any->SetNumbers(7, 3);
    window->ClearRecords();
    any->Draw();
    // These pointers refer to the window's own records and must not be used after the next
    // ClearRecords.
    std::vector<const sDrawRecord *> glyphs;
    for (const sDrawRecord &r : window->Records())
        if (r.op == "DrawChars") glyphs.push_back(&r);
    ASSERT_EQ(glyphs.size(), 2u);
    // Both digits are shifted by the x of this one glyph, not by their own, which keeps the upper
    // and lower digits on the same line.
    const sMusicGlyph &palette = MusicGlyphOf(0xD13C);
    const sMusicGlyph &eight = MusicGlyphOf(0xD138);
    // A digit's character is 0xD130 plus the digit, so 7 is 0xD137 and 8 is 0xD138.
    EXPECT_EQ(glyphs[0]->text, std::u16string(1, char16_t(0xD137)));
    EXPECT_EQ(glyphs[0]->args[0], 100 + palette.x);
    EXPECT_EQ(glyphs[0]->args[1], 60);
    EXPECT_EQ(glyphs[1]->text, std::u16string(1, char16_t(0xD138)));
    EXPECT_EQ(glyphs[1]->args[0], 100 + palette.x);
    EXPECT_EQ(glyphs[1]->args[1], 60 + eight.height);

    // Numbers of two digits stand side by side, centred where one digit
    // stands: 12 over 16 (a meter a MIDI file may bring).
    const sMusicGlyph &seven = MusicGlyphOf(0xD137);
    // The left edge of the drawn 7: its drawing position plus the glyph's own offset. It has to be
    // read before ClearRecords below discards the record behind glyphs[0].
    const int32_t left = glyphs[0]->args[0] + seven.x;
    any->SetNumbers(12, 4);
    window->ClearRecords();
    any->Draw();
    std::vector<const sDrawRecord *> wide;
    for (const sDrawRecord &r : window->Records())
        if (r.op == "DrawChars") wide.push_back(&r);
    ASSERT_EQ(wide.size(), 4u);
    const sMusicGlyph &one = MusicGlyphOf(0xD131), &two = MusicGlyphOf(0xD132), &six = MusicGlyphOf(0xD136);
    const char16_t codes[] = {0xD131, 0xD132, 0xD131, 0xD136};
    // The upper number is drawn first, and each number from left to right: 1, 2, then 1, 6.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(wide[i]->text, std::u16string(1, codes[i])) << i;
    // The pair starts half the second digit's width to the left of where a lone digit starts, and
    // the second digit follows at once after the first one's width. The rows are centred
    // separately, so 12 and 16 may start at different places.
    EXPECT_EQ(wide[0]->args[0] + one.x, left - two.width / 2);
    EXPECT_EQ(wide[1]->args[0] + two.x, left - two.width / 2 + one.width);
    EXPECT_EQ(wide[2]->args[0] + one.x, left - six.width / 2);
    EXPECT_EQ(wide[3]->args[0] + six.x, left - six.width / 2 + one.width);
    EXPECT_EQ(wide[0]->args[1], wide[1]->args[1]);
    EXPECT_EQ(wide[2]->args[1] - wide[0]->args[1], int32_t(one.height)) << "one digit height lower";
    EXPECT_EQ(wide[3]->args[1], wide[2]->args[1]);

    // A spent draw budget draws nothing.
    gDrawBudget = 0;
    window->ClearRecords();
    any->Draw();
    EXPECT_TRUE(window->Records().empty());
    // The budget is global, so it is filled again for the tests that draw after this one.
    gDrawBudget = 0xFFFFFFFF;
}
#endif

}  // namespace
