// The metronome mark: the ranges and rounding of its tempo and beat unit,
// the text built from them in the music font, the tempo playback takes from
// it, its set-up records and its binary and text records, damaged ones
// included.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "document/music_commands.h"
#include "foundation/ascii_file.h"
#include "foundation/binary_file.h"
#include "foundation/memory_binary_file.h"
#include "tests/notation/catalogue_fixture.h"
#include "tests/support/recording_music_track.h"
#include "ui/font_table.h"
#include "ui/graph_dvc.h"
#include "ui/music_font_metrics.h"

namespace {

class MetronomeMarks : public test::CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        Build();
        gFileVersion = 0x20C0500;
    }

    static std::unique_ptr<MMSym> Make() {
        return std::unique_ptr<MMSym>(dynamic_cast<MMSym *>(cPObjBase::NewById(MMSym::kClassId)));
    }
};

// What the mark should read, written out by hand: lead-in twice, the
// note, the equals sign and the digits, blank-separated.
std::u16string ExpectedMarkText(char16_t note, const char *digits) {
    std::u16string text = {0xD1E1, u' ', 0xD1E1, u' ', note, u' ', 0xD1E2, u' '};
    for (const char *d = digits; *d; ++d) text += char16_t(0xD130 + (*d - '0'));
    return text;
}

std::u16string MarkText(const MMSym &mark) { return mark.GetText() ? mark.GetText() : u""; }

// The tempo events the mark writes when playback reaches it.
std::vector<std::string> Played(MMSym &mark) {
    test::cRecordingMusicTrack track;
    cMusicBase::sCmdExport record;
    record.sink = &track;
    EXPECT_EQ(mark.OnExport(&record), 0);
    return track.events;
}

TEST_F(MetronomeMarks, ANewMarkReadsQuarterEquals120InTheMusicFont) {
    auto mark = Make();
    ASSERT_TRUE(mark);
    EXPECT_EQ(std::u16string(mark->GetTypeName()), u"MMSym");
    EXPECT_EQ(mark->GetHelpTopic(), 1029);
    EXPECT_EQ(mark->GetTempo(), 120);
    EXPECT_EQ(mark->GetUnit(), 480);
    EXPECT_EQ(MarkText(*mark), ExpectedMarkText(0xD1E8, "120"));
    const int16_t font = mark->GetFontIndex();
    EXPECT_EQ(uint16_t(font), window->FindFont(kMusicFontFace, kMusicFontHeight, 0));
    cGraphDvcFontBase *made = cFontTable::GetFont(uint16_t(font));
    ASSERT_TRUE(made);
    EXPECT_TRUE(IsMusicFontFace(made->GetFace()));
    EXPECT_EQ(made->GetHeight(), kMusicFontHeight);
    EXPECT_EQ(Played(*mark), std::vector<std::string>{"tempo 120"});
    // Nothing is written without a sink.
    cMusicBase::sCmdExport silent;
    EXPECT_EQ(mark->OnExport(&silent), 0);
    EXPECT_EQ(mark->OnExport(nullptr), 0);
}

TEST_F(MetronomeMarks, SetTempoKeepsEachValueWithinItsRangeAndRoundsTheUnit) {
    struct sCase {
        int32_t tempo, unit;        // given, from 120 and 480
        int32_t tempoKept, unitKept;
        char16_t note;
        const char *digits;
    };
    const sCase cases[] = {
        {10, 480, 120, 480, 0xD1E8, "120"},    // tempo below the range: the old one stays
        {150, 2000, 150, 480, 0xD1E8, "150"},  // unit above the range: the old one stays
        {100, 360, 100, 240, 0xD1E7, "100"},   // rounded down to an eighth
        {20, 30, 20, 30, 0xD1E4, "20"},        // both lower ends
        {300, 1920, 300, 1920, 0xD1EA, "300"},  // both upper ends
        {301, 29, 120, 480, 0xD1E8, "120"},    // both just outside
        {19, 1921, 120, 480, 0xD1E8, "120"},
        {60, 720, 60, 720, 0xD1E3, "60"},      // the dotted quarter is kept as it is
        {60, 719, 60, 480, 0xD1E8, "60"},      // a value near it is not
        {60, 960, 60, 960, 0xD1E9, "60"},
        {60, 1000, 60, 960, 0xD1E9, "60"},
        {60, 59, 60, 30, 0xD1E4, "60"},
        {60, 60, 60, 60, 0xD1E5, "60"},
        {60, 120, 60, 120, 0xD1E6, "60"},
        {-5, -480, 120, 480, 0xD1E8, "120"},
        {INT32_MAX, INT32_MIN, 120, 480, 0xD1E8, "120"},
    };
    for (const sCase &c : cases) {
        auto mark = Make();
        mark->SetTempo(c.tempo, c.unit);
        EXPECT_EQ(mark->GetTempo(), c.tempoKept) << c.tempo << "/" << c.unit;
        EXPECT_EQ(mark->GetUnit(), c.unitKept) << c.tempo << "/" << c.unit;
        EXPECT_EQ(MarkText(*mark), ExpectedMarkText(c.note, c.digits)) << c.tempo << "/" << c.unit;
    }
}

TEST_F(MetronomeMarks, PlaybackTakesQuartersAMinute) {
    struct sCase {
        int32_t tempo, unit;
        const char *played;
    };
    const sCase cases[] = {
        {120, 480, "tempo 120"},  // a new mark
        {60, 960, "tempo 120"},   // 60 half notes
        {60, 720, "tempo 90"},    // 60 dotted quarters
        {100, 240, "tempo 50"},   // 100 eighths
        {300, 1920, "tempo 1200"},
        {25, 30, "tempo 1"},      // integer division
    };
    for (const sCase &c : cases) {
        auto mark = Make();
        mark->SetTempo(c.tempo, c.unit);
        EXPECT_EQ(Played(*mark), std::vector<std::string>{c.played}) << c.tempo << "/" << c.unit;
    }
}

TEST_F(MetronomeMarks, SetUpRecordsCarryTempoAndUnitThroughTheRanges) {
    auto mark = Make();
    mark->SetTempo(72, 720);
    std::unique_ptr<sCommandPrm> fetched(mark->GetObjectSetup(nullptr));
    auto *record = dynamic_cast<MMSym::sCmdSetupMMSym *>(fetched.get());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->commandId, kCmdSetupMMSym);
    EXPECT_EQ(record->tempo, 72);
    EXPECT_EQ(record->unit, 720);

    record->tempo = 88;
    record->unit = 300;
    EXPECT_EQ(mark->SetObjectSetup(record), 0);
    EXPECT_EQ(mark->GetTempo(), 88);
    EXPECT_EQ(mark->GetUnit(), 240);
    EXPECT_EQ(MarkText(*mark), ExpectedMarkText(0xD1E7, "88"));
    record->tempo = 500;
    record->unit = 5000;
    EXPECT_EQ(mark->SetObjectSetup(record), 0);
    EXPECT_EQ(mark->GetTempo(), 88);
    EXPECT_EQ(mark->GetUnit(), 240);

    // A record of another type, or of this type under another id.
    TextObject::sCmdSetupText text;
    MMSym::sCmdSetupMMSym wrong;
    wrong.commandId = kCmdSetupTimeC;
    wrong.familyId = kCmdSetupTimeC;
    wrong.tempo = 60;
    for (sCommandPrm *r : {static_cast<sCommandPrm *>(&text), static_cast<sCommandPrm *>(&wrong)}) {
        EXPECT_EQ(mark->SetObjectSetup(r), kFailed);
        EXPECT_EQ(mark->Setup(r), 0);
    }
    EXPECT_EQ(mark->GetTempo(), 88);
    EXPECT_EQ(mark->GetObjectSetup(&text), nullptr);
}

TEST_F(MetronomeMarks, CopiesTakeTheNumbersAndTheText) {
    auto mark = Make();
    mark->SetTempo(66, 960);
    mark->SetPosition(50, 60);
    auto copy = Make();
    copy->CopyFrom(*mark);
    EXPECT_EQ(copy->GetTempo(), 66);
    EXPECT_EQ(copy->GetUnit(), 960);
    EXPECT_EQ(MarkText(*copy), ExpectedMarkText(0xD1E9, "66"));
    EXPECT_EQ(copy->GetX(), 50);
}

TEST_F(MetronomeMarks, ItReachesFromTheLeadInsInkToJustBelowTheBaseline) {
    auto mark = Make();
    mark->SetPosition(100, 200);
    const cRectangl ink = *window->GetGlyphBox(MMSym::kLeadIn, uint16_t(mark->GetFontIndex()));
    EXPECT_LT(ink.y, 0) << "the lead-in stands above the baseline";
    EXPECT_EQ(mark->GetTop(), 200 + ink.y - 1);
    EXPECT_EQ(mark->GetBottom(), 201);
    cPObjBase::cCurrentWindowScope none(nullptr);
    EXPECT_EQ(mark->GetTop(), 194);
    EXPECT_EQ(mark->GetBottom(), 201);
}

// ---- storage -------------------------------------------------------------------

std::unique_ptr<MMSym> Loaded(const std::string &bytes, tStatus expected = 0) {
    std::unique_ptr<MMSym> mark(dynamic_cast<MMSym *>(cPObjBase::NewById(MMSym::kClassId)));
    cMemoryBinaryFile in(u"mem", bytes);
    EXPECT_EQ(mark->LoadBinary(&in, uint16_t(bytes.size())), expected);
    return mark;
}

std::string Le32Bytes(int32_t value) {
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) bytes += char(uint32_t(value) >> shift & 0xFF);
    return bytes;
}

TEST_F(MetronomeMarks, TheBinaryRecordEndsWithTempoAndUnit) {
    auto mark = Make();
    mark->SetPosition(30, 40);
    mark->SetTempo(72, 720);
    const std::string bytes = test::SavedRecord(*mark);
    EXPECT_EQ(bytes.size(), mark->DataSize());
    EXPECT_EQ(bytes.substr(bytes.size() - 8), Le32Bytes(72) + Le32Bytes(720));
    // Eight more than a plain font text with the same text.
    TextFontObject plain;
    plain.SetText(mark->GetText());
    EXPECT_EQ(mark->DataSize(), plain.DataSize() + 8);

    auto back = Loaded(bytes);
    EXPECT_EQ(back->GetTempo(), 72);
    EXPECT_EQ(back->GetUnit(), 720);
    EXPECT_EQ(MarkText(*back), MarkText(*mark));
    EXPECT_EQ(back->GetY(), 40);
    // The font read is the file's number for it, which a score file's font
    // table, read after the tree, turns into the program's: alone, the
    // record keeps the number it was written with.
    back->SetFontIndex(mark->GetFontIndex());
    EXPECT_EQ(test::SavedRecord(*back), bytes);

    // Cut inside the numbers: refused.
    Loaded(bytes.substr(0, bytes.size() - 3), kFailed);
}

TEST_F(MetronomeMarks, LoadedNumbersGoThroughTheRangesAndTheStoredTextIsKept) {
    auto mark = Make();
    mark->SetTempo(72, 720);
    const std::string bytes = test::SavedRecord(*mark);
    const std::string head = bytes.substr(0, bytes.size() - 8);
    struct sCase {
        int32_t tempo, unit;
        int32_t tempoRead, unitRead;
        const char *played;
    };
    const sCase cases[] = {
        {0, 5000, 120, 480, "tempo 120"},
        {INT32_MAX, INT32_MAX, 120, 480, "tempo 120"},  // a product past 32 bits
        {-90, -720, 120, 480, "tempo 120"},
        {90, 360, 90, 240, "tempo 45"},                 // rounded as SetTempo rounds
        {300, 1920, 300, 1920, "tempo 1200"},
    };
    for (const sCase &c : cases) {
        auto back = Loaded(head + Le32Bytes(c.tempo) + Le32Bytes(c.unit));
        EXPECT_EQ(back->GetTempo(), c.tempoRead) << c.tempo << "/" << c.unit;
        EXPECT_EQ(back->GetUnit(), c.unitRead) << c.tempo << "/" << c.unit;
        EXPECT_EQ(MarkText(*back), ExpectedMarkText(0xD1E3, "72")) << "the stored text stays";
        EXPECT_EQ(Played(*back), std::vector<std::string>{c.played}) << c.tempo << "/" << c.unit;
    }
}

TEST_F(MetronomeMarks, ATextReadWithASmallCapacityGrowsWhenItIsRebuilt) {
    auto mark = Make();
    mark->SetTempo(72, 480);
    const std::u16string text72 = MarkText(*mark);
    ASSERT_EQ(text72.size(), 10u);
    std::string bytes = test::SavedRecord(*mark);
    // The capacity stands before the text's record, which is the length and
    // two bytes a character, before the font, the flag and the numbers.
    const size_t capacityAt = bytes.size() - 8 - 3 - (2 + 2 * text72.size()) - 2;
    ASSERT_EQ(bytes.substr(capacityAt, 2), std::string("\x64\x00", 2)) << "the class default capacity, 100";
    bytes[capacityAt] = 10;
    auto back = Loaded(bytes);
    EXPECT_EQ(back->GetCapacity(), 10);
    EXPECT_EQ(MarkText(*back), text72);
    back->SetTempo(120, 480);
    EXPECT_EQ(MarkText(*back), ExpectedMarkText(0xD1E8, "120")) << "the whole number, not 12";
    EXPECT_GE(back->GetCapacity(), 11);
    back->SetTempo(300, 1920);
    EXPECT_EQ(MarkText(*back), ExpectedMarkText(0xD1EA, "300"));
}

// One object's text line from its "@" on, as the reader meets it after
// the class name.
std::string TextLineFromAt(cPObjBase &symbol) {
    std::ostringstream out;
    cPObjBase::sCmdExpAsc record(&out);
    EXPECT_EQ(symbol.ExportText(&record), 0);
    const std::string line = out.str();
    const size_t at = line.find('@');
    return at == std::string::npos ? line : line.substr(at);
}

TEST_F(MetronomeMarks, TheTextLineEndsWithTempoAndUnit) {
    auto mark = Make();
    mark->SetPosition(12, 34);
    mark->SetTempo(72, 720);
    const std::string line = TextLineFromAt(*mark);
    ASSERT_GE(line.size(), 9u);
    EXPECT_EQ(line.substr(line.size() - 9), ", 72, 720") << line;

    auto back = Make();
    EXPECT_EQ(test::ReadTextLine(*back, line + "\n"), 0);
    EXPECT_EQ(back->GetTempo(), 72);
    EXPECT_EQ(back->GetUnit(), 720);
    EXPECT_EQ(back->GetY(), 34);
    EXPECT_EQ(MarkText(*back), MarkText(*mark));
    EXPECT_EQ(back->GetFontIndex(), mark->GetFontIndex());
    EXPECT_EQ(TextLineFromAt(*back), line);

    // Values outside the ranges keep the new mark's; the text stays as read.
    const std::string head = line.substr(0, line.size() - 9);
    struct sCase {
        const char *numbers;
        int32_t tempo, unit;
        bool refused;
    };
    const sCase cases[] = {
        {", 0, 5000", 120, 480, false},
        {", 99999999999, 480", 120, 480, true},  // not a 32-bit number: nothing taken
        {", 90, 100", 90, 60, false},
        {", 90", 120, 480, true},                // the unit missing: nothing taken
    };
    for (const sCase &c : cases) {
        auto damaged = Make();
        EXPECT_EQ(test::ReadTextLine(*damaged, head + c.numbers + "\n") != 0, c.refused) << c.numbers;
        EXPECT_EQ(damaged->GetTempo(), c.tempo) << c.numbers;
        EXPECT_EQ(damaged->GetUnit(), c.unit) << c.numbers;
        EXPECT_EQ(MarkText(*damaged), ExpectedMarkText(0xD1E3, "72")) << c.numbers;
    }
}

}  // namespace
