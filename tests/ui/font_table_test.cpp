// The font table: descriptions, lookups, the file list, the binary block and
// the text form.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "foundation/ascii_file.h"
#include "foundation/binary_file.h"
#include "foundation/memory_binary_file.h"
#include "platform/op_sys_base.h"
#include "tests/foundation/raised_errors.h"
#include "tests/test_support.h"
#include "ui/graph_dvc.h"

namespace {

class FontTable : public testing::Test {
protected:
    void SetUp() override {
        // The first device makes the stock font, entry 0.
        device = std::make_unique<cGraphDvc>(u"fonts");
        cFontTable::ResetToStockFont();
        delete gFileFontTable;
        gFileFontTable = nullptr;
        folder = test::MakeTempFolder("fonttable");
    }
    void TearDown() override {
        cFontTable::ResetToStockFont();
        delete gFileFontTable;
        gFileFontTable = nullptr;
    }

    static cGraphDvcFont *NewFont(const char16_t *face, int16_t height, int16_t flags) {
        auto *f = new cGraphDvcFont();
        f->SetFace(face, height, flags);
        return f;
    }
    uint16_t Add(const char16_t *face, int16_t height, int16_t flags) {
        return cFontTable::Append(NewFont(face, height, flags));
    }
    // A font as the table keeps it: measured by the device when it has one
    // (Windows gives the cell of the font it found, not the one worked out
    // from the height), as every font that enters the table is.
    static cGraphDvcFont *NewMeasuredFont(const char16_t *face, int16_t height, int16_t flags) {
        cGraphDvcFont *f = NewFont(face, height, flags);
        EXPECT_EQ(f->Realize(), RC_OK);
        return f;
    }
    static std::string Describe(cGraphDvcFontBase &font) {
        std::ostringstream out;
        font.Describe(out);
        return out.str();
    }

    std::unique_ptr<cGraphDvc> device;
    std::u16string folder;
};

TEST_F(FontTable, SetFaceGivesTheBoxFromTheHeight) {
    std::unique_ptr<cGraphDvcFont> f(NewFont(u"x", 24, 0));
    EXPECT_TRUE(f->CharBox().IsEqual(cRectangl(0, -18, 18, 24)));
    f->SetFace(u"x", -24, 0);
    EXPECT_TRUE(f->CharBox().IsEqual(cRectangl(0, 18, -18, 24)));
    EXPECT_EQ(f->GetFirstChar(), 32);
    EXPECT_EQ(f->GetLastChar(), 255);
    // The GDI font's description follows its sLogFont.
    EXPECT_EQ(f->LogFont().height, -24);
    EXPECT_EQ(f->LogFont().weight, 0);
    f->SetFace(u"x", -12, kFontBold | kFontItalic | kFontUnderline);
    EXPECT_EQ(f->LogFont().weight, 700);
    EXPECT_EQ(f->LogFont().italic, 1);
    EXPECT_EQ(f->LogFont().underline, 1);
    EXPECT_EQ(f->LogFont().outPrecision, 4);
    EXPECT_EQ(f->LogFont().quality, 2);
    EXPECT_EQ(f->LogFont().pitchAndFamily, 2);
}

TEST_F(FontTable, LongFacesAreCutToTheField) {
    std::u16string longFace(40, u'w');
    std::unique_ptr<cGraphDvcFont> f(NewFont(longFace.c_str(), -12, 0));
    EXPECT_EQ(std::u16string(f->GetFace()), std::u16string(31, u'w'));
    sLogFont lf{};
    lf.height = -10;
    lf.weight = 700;
    std::u16string fullName(64, u'f');
    f->SetFromLogFont(fullName.c_str(), lf);
    EXPECT_EQ(std::u16string(f->GetFace()), std::u16string(31, u'f'));
    EXPECT_EQ(f->GetFlags(), kFontBold);
    EXPECT_EQ(f->GetHeight(), -10);
    // A copy takes the description and the sLogFont; its face is its own.
    cGraphDvcFont copy;
    copy.CopyFrom(*f);
    EXPECT_EQ(std::u16string(copy.GetFace()), std::u16string(31, u'f'));
    EXPECT_NE(copy.GetFace(), f->GetFace());
    EXPECT_EQ(copy.GetHandle(), f->GetHandle());
}

TEST_F(FontTable, LookupsAndIndexes) {
    uint16_t a = Add(u"Arial", -13, 0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(cFontTable::GetCount(), 2);
    std::unique_ptr<cGraphDvcFont> probe(NewFont(u"ARIAL", -13, 0));
    EXPECT_EQ(cFontTable::Find(*probe), a);
    probe->SetFace(u"ARIAL", -14, 0);
    EXPECT_EQ(cFontTable::Find(*probe), kFontNone);
    probe->SetFace(u"arial", -13, kFontItalic);
    EXPECT_EQ(cFontTable::Find(*probe), kFontNone);

    EXPECT_EQ(cFontTable::CheckIndex(a), a);
    EXPECT_EQ(cFontTable::CheckIndex(2), -1);
    EXPECT_EQ(cFontTable::GetFont(2), nullptr);
    test::RaisedErrors errors;
    sFontInfo info;
    EXPECT_EQ(cFontTable::GetInfo(2, info), kFontNone);
    EXPECT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.LastText(), u"Error in GraphDvcFontBase: Invalid font");
    EXPECT_EQ(cFontTable::GetInfo(a, info), a);
    EXPECT_EQ(std::u16string(info.face), u"Arial");
    EXPECT_EQ(info.height, -13);
    EXPECT_TRUE(cFontTable::GetCharBox(9)->IsEqual(cRectangl(0, -6, 8, 8)));
    EXPECT_TRUE(cFontTable::GetCharBox(a)->IsEqual(info.charBox));
}

TEST_F(FontTable, FileIndexes) {
    uint16_t a = Add(u"A", -10, 0);
    uint16_t b = Add(u"B", -11, 0);
    EXPECT_EQ(cFontTable::Add(kFontDefault), 0);
    ASSERT_NE(gFileFontTable, nullptr);
    EXPECT_EQ(gFileFontTable->size(), 1u);
    EXPECT_EQ(cFontTable::Add(kFontNone), 0);
    EXPECT_EQ(cFontTable::Add(b), 1);
    EXPECT_EQ(cFontTable::Add(a), 2);
    EXPECT_EQ(cFontTable::Add(b), 1);
    EXPECT_EQ(cFontTable::Add(0), 0);
    test::RaisedErrors errors;
    EXPECT_EQ(cFontTable::Add(static_cast<uint16_t>(cFontTable::GetCount())), kFontNone);
    EXPECT_EQ(errors.Count(), 1);
}

TEST_F(FontTable, BinaryBlockRoundTrip) {
    uint16_t a = Add(u"Alpha", -10, kFontBold);
    uint16_t b = Add(u"Beta", 12, kFontItalic);
    // The objects of the file used B first, then A.
    EXPECT_EQ(cFontTable::Add(b), 1);
    EXPECT_EQ(cFontTable::Add(a), 2);
    std::u16string path = folder + u"fonts.bin";
    {
        std::unique_ptr<cBinaryFileBase> file(gOpSys->NewBinaryFile(path.c_str(), 2));
        ASSERT_TRUE(file->IsOpen());
        EXPECT_EQ(cFontTable::Write(*file), RC_OK);
        file->Close();
    }
    const std::string expected("\0\0\2\0"
                               "\x0C\0\x04\0\x08\0B\0e\0t\0a\0"
                               "\xF6\xFF\x01\0\x0A\0A\0l\0p\0h\0a\0",
                               4 + 14 + 16);
    EXPECT_EQ(test::ReadFileBytes(path), expected);

    // Reading keeps the table's fonts where they are: the file's fonts are
    // found in it or added, and the file's numbers name those entries.
    const uint16_t gamma = Add(u"Gamma", -9, 0);
    const int32_t before = cFontTable::GetCount();
    {
        std::unique_ptr<cBinaryFileBase> file(gOpSys->NewBinaryFile(path.c_str(), 1));
        EXPECT_EQ(device->ReadFontTable(*file), RC_OK);
        file->Close();
    }
    EXPECT_EQ(gFileFontTable, nullptr);
    EXPECT_EQ(cFontTable::GetCount(), before);
    EXPECT_EQ(cFontTable::FileFont(0), 0);
    EXPECT_EQ(cFontTable::FileFont(1), b);
    EXPECT_EQ(cFontTable::FileFont(2), a);
    EXPECT_EQ(cFontTable::FileFont(3), kFontNone);
    EXPECT_EQ(cFontTable::FileFont(kFontDefault), kFontDefault);
    EXPECT_EQ(std::u16string(cFontTable::GetFont(gamma)->GetFace()), u"Gamma");

    // A table without the file's fonts takes them at its end.
    cFontTable::EndFileFonts();
    EXPECT_EQ(cFontTable::FileFont(2), 2);
    cFontTable::ResetToStockFont();
    Add(u"Gamma", -9, 0);
    {
        std::unique_ptr<cBinaryFileBase> file(gOpSys->NewBinaryFile(path.c_str(), 1));
        EXPECT_EQ(device->ReadFontTable(*file), RC_OK);
        file->Close();
    }
    ASSERT_EQ(cFontTable::GetCount(), 4);
    EXPECT_EQ(cFontTable::GetFont(0), gStockFont);
    EXPECT_EQ(std::u16string(cFontTable::GetFont(1)->GetFace()), u"Gamma");
    ASSERT_EQ(cFontTable::FileFont(1), 2);
    EXPECT_EQ(std::u16string(cFontTable::GetFont(2)->GetFace()), u"Beta");
    EXPECT_EQ(cFontTable::GetFont(2)->GetHeight(), 12);
    EXPECT_EQ(cFontTable::GetFont(2)->GetFlags(), kFontItalic);
    ASSERT_EQ(cFontTable::FileFont(2), 3);
    EXPECT_EQ(std::u16string(cFontTable::GetFont(3)->GetFace()), u"Alpha");
    EXPECT_EQ(cFontTable::GetFont(3)->GetFlags(), kFontBold);
    cFontTable::EndFileFonts();
}

TEST_F(FontTable, ClassFontsReadBeforeTheBlockTakeTheTablesNumbersOnce) {
    const uint16_t a = Add(u"Alpha", -10, 0);
    const uint16_t b = Add(u"Beta", -12, 0);
    EXPECT_EQ(cFontTable::Add(b), 1);
    EXPECT_EQ(cFontTable::Add(a), 2);
    const std::u16string path = folder + u"classes.bin";
    {
        std::unique_ptr<cBinaryFileBase> file(gOpSys->NewBinaryFile(path.c_str(), 2));
        EXPECT_EQ(cFontTable::Write(*file), RC_OK);
        file->Close();
    }
    // Two classes sharing one slot register it twice; a font the block
    // lacks and a slot without a font.
    int16_t shared = 2, first = 1, missing = 9, unset = -1;
    for (int16_t *slot : {&shared, &first, &shared, &missing, &unset}) cFontTable::RenumberWhenRead(*slot);
    {
        std::unique_ptr<cBinaryFileBase> file(gOpSys->NewBinaryFile(path.c_str(), 1));
        EXPECT_EQ(cFontTable::Read(*file), RC_OK);
        file->Close();
    }
    EXPECT_EQ(shared, int16_t(a));
    EXPECT_EQ(first, int16_t(b));
    EXPECT_EQ(missing, -1);
    EXPECT_EQ(unset, -1);
    cFontTable::EndFileFonts();
}

TEST_F(FontTable, WritingWithoutFileIndexesWritesAnEmptyBlock) {
    Add(u"Unused", -10, 0);
    std::u16string path = folder + u"empty.bin";
    std::unique_ptr<cBinaryFileBase> file(gOpSys->NewBinaryFile(path.c_str(), 2));
    EXPECT_EQ(cFontTable::Write(*file), RC_OK);
    file->Close();
    EXPECT_EQ(test::ReadFileBytes(path), std::string(4, '\0'));
}

TEST_F(FontTable, DamagedBlocksAreReadSafely) {
    struct Case {
        const char *name;
        std::string bytes;
        tStatus result;
        int32_t count;
        std::u16string lastFace;
    };
    std::u16string face40(40, u'q');
    std::string longRecord("\0\0\1\0\xF4\xFF\0\0\x50\0", 10);
    for (char16_t c : face40) longRecord += std::string{char(c), '\0'};
    // The table's own font stays entry 1; the fonts read follow it.
    const Case cases[] = {
        {"empty", "", RC_FAIL, 2, u"Keep"},
        // A count far beyond the bytes: the entries read stop at the end.
        {"huge count", std::string("\0\0\xFF\x7F\x0A\0\0\0\x02\0X\0", 12), RC_FAIL, 3, u"X"},
        // Counts with the top bit set count as many fonts as they say.
        {"count of 32,768", std::string("\0\0\x00\x80\x0A\0\0\0\x02\0X\0", 12), RC_FAIL, 3, u"X"},
        {"count of 65,535", std::string("\0\0\xFF\xFF\x0A\0\0\0\x02\0X\0", 12), RC_FAIL, 3, u"X"},
        {"cut face", std::string("\0\0\1\0\x0A\0\0\0\x08\0X\0", 12), RC_FAIL, 2, u"Keep"},
        // Faces longer than the field keep their first 31 characters.
        {"long face", longRecord, RC_OK, 3, std::u16string(31, u'q')},
        // A font the table holds is not added again.
        {"known face", std::string("\0\0\1\0\xF6\xFF\0\0\x08\0K\0e\0e\0p\0", 18), RC_OK, 2, u"Keep"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cFontTable::ResetToStockFont();
        Add(u"Keep", -10, 0);
        std::u16string path = folder + u"damaged.bin";
        test::WriteFileBytes(path, c.bytes);
        std::unique_ptr<cBinaryFileBase> file(gOpSys->NewBinaryFile(path.c_str(), 1));
        EXPECT_EQ(cFontTable::Read(*file), c.result);
        file->Close();
        ASSERT_EQ(cFontTable::GetCount(), c.count);
        EXPECT_EQ(std::u16string(cFontTable::GetFont(1)->GetFace()), u"Keep");
        EXPECT_EQ(std::u16string(cFontTable::GetFont(uint16_t(c.count - 1))->GetFace()), c.lastFace);
        cFontTable::EndFileFonts();
    }
}

TEST_F(FontTable, ShortDescriptions) {
    uint16_t f = Add(u"Serif", -16, kFontBold | kFontItalic);
    uint16_t g = Add(u"Plain", 20, kFontUnderline);
    EXPECT_EQ(std::u16string(cFontTable::GetDescription(f, 96)), u"Serif 12 BI");
    EXPECT_EQ(std::u16string(cFontTable::GetDescription(g, 96)), u"Plain 15 U");
    EXPECT_EQ(std::u16string(cFontTable::GetDescription(g, 300)), u"Plain 5 U");
    EXPECT_EQ(std::u16string(cFontTable::GetDescription(kFontNone, 96)), u"none");
    EXPECT_EQ(std::u16string(cFontTable::GetDescription(kFontDefault, 96)), u"default");
    EXPECT_EQ(cFontTable::GetDescription(9, 96), nullptr);
    EXPECT_EQ(FontPointSize(-16, 96), 12);
    EXPECT_EQ(FontPointSize(-17, 96), 13);  // 1224 / 96 rounds to 13
}

TEST_F(FontTable, TextFormOfOneFont) {
    std::unique_ptr<cGraphDvcFont> f(NewFont(u"My \"Font\"", -20, kFontBold | kFontUnderline));
    EXPECT_EQ(Describe(*f), "\"My \\\"Font\\\"\", ttf, 20, BU, 0, 15, 15, 20, 32, 255, ANSI, Fix");
    f->SetFace(u"R", 13, 0);
    f->SetPitchAndFamily(1 | 4);
    EXPECT_EQ(Describe(*f), "\"R\", font, 13, N, 0, -9, 9, 13, 32, 255, ANSI, TTF");
    f->SetPitchAndFamily(1 | 2 | 8);
    f->SetFace(u"S", -8, kFontItalic | kFontStyleC);
    EXPECT_EQ(Describe(*f), "\"S\", ttf, 8, IC, 0, 6, 6, 8, 32, 255, ANSI, Vector, Device");
    // Characters are written as their low byte.
    f->SetFace(u"\u00e9\u0141", -8, 0);
    EXPECT_EQ(Describe(*f).substr(0, 4), "\"\xe9\x41\"");

    test::RaisedErrors errors;
    std::ostringstream out;
    cFontTable::Dump(kFontNone, out);
    cFontTable::Dump(kFontDefault, out);
    EXPECT_EQ(out.str(), "");
    cFontTable::Dump(7, out);
    EXPECT_EQ(out.str(), "invalid");
    EXPECT_EQ(errors.Count(), 1);
}

TEST_F(FontTable, FontListOfTheTextExport) {
    const uint16_t one = Add(u"One", -10, 0);
    std::ostringstream out;
    cFontTable::DumpAll(out);
    std::string text = out.str();
    EXPECT_EQ(text.rfind("[fonts] 2\n\"", 0), 0u);
    std::ostringstream line;
    cFontTable::Dump(one, line);
    EXPECT_NE(text.find("\n" + line.str() + "\n"), std::string::npos);
#if !defined(_WIN32)
    // Without a window system the cell and pitch are the record's own; GDI
    // gives those of the font it picked.
    EXPECT_EQ(line.str(), "\"One\", ttf, 10, N, 0, 7, 7, 10, 32, 255, ANSI, Fix");
#else
    EXPECT_EQ(line.str().rfind("\"One\", ttf, 10, N, ", 0), 0u);
#endif
}

TEST_F(FontTable, ParsingTheTextFormFindsOrAddsTheFont) {
    std::u16string path = folder + u"font_lines.txt";
    test::WriteFileBytes(path,
                         "\"Bold Under\", ttf, 20, BU, 0, 15, 15, 20, 32, 255, ANSI, Fix\n"
                         "\"Bold Under\", ttf, 20, BU, 1, 2, 3, 4, 5, 6\n"
                         "\"Raster\", font, 9, N, 0, -6, 6, 9, 32, 255\n"
                         "word next \t\n"
                         "\"Next line\", ttf, 20, N\n");
    cAsciiFile reader(path.c_str());
    uint16_t first = cFontTable::ParseSpec(reader);
    ASSERT_NE(first, kFontNone);
    cGraphDvcFontBase *font = cFontTable::GetFont(first);
    EXPECT_EQ(font->GetHeight(), -20);
    EXPECT_EQ(font->GetFlags(), kFontBold | kFontUnderline);
    EXPECT_EQ(std::u16string(font->GetFace()), u"Bold Under");
    // The same font again is found, not added.
    int32_t count = cFontTable::GetCount();
    EXPECT_EQ(cFontTable::ParseSpec(reader), first);
    EXPECT_EQ(cFontTable::GetCount(), count);
    uint16_t raster = cFontTable::ParseSpec(reader);
    EXPECT_EQ(cFontTable::GetFont(raster)->GetHeight(), 9);
    // A line that starts with a word: only the word is taken.
    EXPECT_EQ(cFontTable::ParseSpec(reader), kFontNone);
    EXPECT_EQ(std::u16string(reader.ReadToken()), u"next");
    // A line that ends before any description: the next line is not taken.
    EXPECT_EQ(cFontTable::ParseSpec(reader), kFontNone);
    EXPECT_EQ(std::u16string(reader.ReadQuotedString()), u"Next line");
    EXPECT_EQ(reader.GetErrorLatch(), 0);
}

TEST_F(FontTable, NumbersAfterADescriptionAreLeftToTheRecordThatHoldsTheFont) {
    const std::string text =
        "\"Held\", ttf, 24, N, 0, 18, 18, 24, 32, 255, ANSI, Fix, Vector, 72, -720\n"
        "\"Plain\", ttf, 12, N, 0, 9, 9, 12, 32, 255, ANSI, Fix\n"
        "\"Bare\", font, 9, N, 0, -6, 6, 9, 32, 255, 5\n";
    cAsciiFile reader(text.data(), text.size());
    const uint16_t held = cFontTable::ParseSpec(reader);
    ASSERT_NE(held, kFontNone);
    EXPECT_EQ(std::u16string(cFontTable::GetFont(held)->GetFace()), u"Held");
    // The reader stands before the numbers' comma, on the same line.
    EXPECT_EQ(reader.Expect(u","), 0);
    EXPECT_EQ(reader.ReadInt(), 72);
    EXPECT_EQ(reader.Expect(u","), 0);
    EXPECT_EQ(reader.ReadInt(), -720);
    EXPECT_EQ(reader.SkipLine(), 0);
    // Without numbers the whole line is taken, as before.
    const uint16_t plain = cFontTable::ParseSpec(reader);
    EXPECT_EQ(std::u16string(cFontTable::GetFont(plain)->GetFace()), u"Plain");
    EXPECT_EQ(reader.PeekOnLine(), '"');
    const uint16_t bare = cFontTable::ParseSpec(reader);
    EXPECT_EQ(std::u16string(cFontTable::GetFont(bare)->GetFace()), u"Bare");
    EXPECT_EQ(reader.Expect(u","), 0);
    EXPECT_EQ(reader.ReadInt(), 5);
    EXPECT_EQ(reader.GetErrorLatch(), 0);
}


// However a font entered the table, a save and an open of either kind give
// back the text form it had: its record is the font's own, not its road's.
class FontRoads : public FontTable {
protected:
    std::string TextOf(uint16_t index) {
        std::ostringstream out;
        cFontTable::Dump(index, out);
        return out.str();
    }
    // Writes the fonts as a score file's table and opens it in a table that
    // holds only the stock font: the table's entry of file font 1.
    uint16_t ThroughBinaryFile(const std::vector<cGraphDvcFontBase *> &list) {
        const std::u16string path = folder + u"roads.bin";
        {
            std::unique_ptr<cBinaryFileBase> file(gOpSys->NewBinaryFile(path.c_str(), 2));
            EXPECT_EQ(cFontTable::WriteTable(*file, &list), RC_OK);
            file->Close();
        }
        cFontTable::ResetToStockFont();
        std::unique_ptr<cBinaryFileBase> file(gOpSys->NewBinaryFile(path.c_str(), 1));
        EXPECT_EQ(device->ReadFontTable(*file), RC_OK);
        file->Close();
        const uint16_t entry = cFontTable::FileFont(1);
        cFontTable::EndFileFonts();
        return entry;
    }
    // Saves the font as the only font of a score file and opens that file.
    uint16_t ThroughBinaryFile(uint16_t index) {
        cFontTable::ClearFileTable();
        EXPECT_EQ(cFontTable::Add(index), 1);
        const std::vector<cGraphDvcFontBase *> list = *gFileFontTable;
        cFontTable::ClearFileTable();
        return ThroughBinaryFile(list);
    }
    // Reads a font's text form into a table that holds only the stock font.
    static uint16_t ThroughText(const std::string &text) {
        cFontTable::ResetToStockFont();
        const std::string line = text + "\n";
        cAsciiFile reader(line.data(), line.size());
        return cFontTable::ParseSpec(reader);
    }
};

TEST_F(FontRoads, TheTextFormOfAFontSurvivesEverySaveAndOpen) {
    const struct {
        const char *road;
        std::function<uint16_t()> enter;
    } roads[] = {
        {"added by a window", [this] { return device->AddFont(NewFont(u"DejaVu Sans", -16, 0)); }},
        {"read from a text form",
         [] { return ThroughText("\"DejaVu Sans\", ttf, 16, N, 0, 12, 12, 16, 32, 255, ANSI, Fix"); }},
        {"read from a score file",
         [this] {
             std::unique_ptr<cGraphDvcFont> font(NewFont(u"DejaVu Sans", -16, 0));
             return ThroughBinaryFile({gStockFont, font.get()});
         }},
        {"added bold by a window", [this] { return device->AddFont(NewFont(u"DejaVu Sans", -20, kFontBold)); }},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.road);
        cFontTable::ResetToStockFont();
        const uint16_t entered = road.enter();
        ASSERT_NE(entered, kFontNone);
        const std::string saved = TextOf(entered);
        ASSERT_NE(saved, "");
        // Score file, then text form, then score file again.
        const uint16_t opened = ThroughBinaryFile(entered);
        ASSERT_NE(opened, kFontNone);
        EXPECT_EQ(TextOf(opened), saved);
        const uint16_t parsed = ThroughText(TextOf(opened));
        ASSERT_NE(parsed, kFontNone);
        EXPECT_EQ(TextOf(parsed), saved);
        const uint16_t reopened = ThroughBinaryFile(parsed);
        ASSERT_NE(reopened, kFontNone);
        EXPECT_EQ(TextOf(reopened), saved);
    }
}

// Every bit of the style word: the three a LOGFONTW holds, C, which only
// files and the text form carry, and bits this program gives no meaning,
// which a newer program's file may set.
const int16_t kStyleWords[] = {
    0,          kFontBold,      kFontUnderline, kFontItalic,    kFontStyleC,    0x10,
    0x20,       0x40,           0x80,           0x100,          0x200,          0x400,
    0x800,      0x1000,         0x2000,         0x4000,         int16_t(0x8000), kFontBold | kFontStyleC,
    kFontStyleC | 0x10, kFontLogFontStyles | 0x40, int16_t(0xFFFF),
};

TEST_F(FontRoads, EveryStyleBitIsKeptThroughBothFileForms) {
    for (const int16_t word : kStyleWords) {
        SCOPED_TRACE(word);
        std::unique_ptr<cGraphDvcFont> font(NewMeasuredFont(u"DejaVu Sans", -16, word));
        const uint16_t opened = ThroughBinaryFile({gStockFont, font.get()});
        ASSERT_NE(opened, kFontNone);
        EXPECT_EQ(cFontTable::GetFont(opened)->GetFlags(), word);
        const uint16_t parsed = ThroughText(Describe(*font));
        ASSERT_NE(parsed, kFontNone);
        EXPECT_EQ(cFontTable::GetFont(parsed)->GetFlags(), word) << Describe(*font);
        EXPECT_EQ(TextOf(parsed), Describe(*font));
        // The text form read, saved and opened again.
        const uint16_t reopened = ThroughBinaryFile(parsed);
        ASSERT_NE(reopened, kFontNone);
        EXPECT_EQ(cFontTable::GetFont(reopened)->GetFlags(), word);
    }
}

// Fonts of one face and height that differ only in the style word stay
// fonts of their own when a file gives them together: the first save after
// the opening writes the table the file held.
TEST_F(FontRoads, FontsThatDifferOnlyInTheirStyleWordStayApart) {
    std::vector<std::unique_ptr<cGraphDvcFont>> fonts;
    std::vector<cGraphDvcFontBase *> list{gStockFont};
    std::string text;
    for (const int16_t word : kStyleWords) {
        fonts.push_back(std::unique_ptr<cGraphDvcFont>(NewMeasuredFont(u"DejaVu Sans", -16, word)));
        list.push_back(fonts.back().get());
        text += Describe(*fonts.back()) + "\n";
    }
    std::string written;
    {
        cMemoryBinaryFile out(u"styles", std::string(), cBinaryFileBase::kWrite);
        ASSERT_EQ(cFontTable::WriteTable(out, &list), RC_OK);
        written = out.Bytes();
    }
    // The score file's block.
    cFontTable::ResetToStockFont();
    cMemoryBinaryFile in(u"styles", written, cBinaryFileBase::kRead);
    ASSERT_EQ(device->ReadFontTable(in), RC_OK);
    std::vector<cGraphDvcFontBase *> again{gStockFont};
    for (size_t i = 1; i < list.size(); ++i) {
        const uint16_t entry = cFontTable::FileFont(uint16_t(i));
        ASSERT_NE(entry, kFontNone);
        EXPECT_EQ(cFontTable::GetFont(entry)->GetFlags(), list[i]->GetFlags()) << i;
        again.push_back(cFontTable::GetFont(entry));
    }
    cFontTable::EndFileFonts();
    cMemoryBinaryFile rewritten(u"styles", std::string(), cBinaryFileBase::kWrite);
    ASSERT_EQ(cFontTable::WriteTable(rewritten, &again), RC_OK);
    EXPECT_EQ(rewritten.Bytes(), written);
    // The text form's font lines.
    cFontTable::ResetToStockFont();
    cAsciiFile reader(text.data(), text.size());
    std::string reread;
    for (size_t i = 1; i < list.size(); ++i) {
        const uint16_t entry = cFontTable::ParseSpec(reader);
        ASSERT_NE(entry, kFontNone);
        EXPECT_EQ(entry, i) << "each font its own entry";
        reread += TextOf(entry) + "\n";
    }
    EXPECT_EQ(reread, text);
}

// A face is written a byte a character.  Whatever character a damaged file
// gave it, the line must read back as the one font it describes, and leave
// the next line (the next font of the list) to its reader.
TEST_F(FontRoads, AFacesCharactersNeverEndItsLineEarly) {
    const std::u16string faces[] = {
        u"Quote\"Mark",      u"Back\\Slash",     u"Low\u0122Quote",  u"Low\u015CSlash",
        u"Wide\uFF22Quote",  u"Tab\tInside",      u"Ends\u0122",      u"\u015C\u0122\u0122",
        // Control characters and line ends, as such or as a low byte: the
        // face takes the escaped form.
        u"New\nLine",        u"Carriage\rReturn", u"Low\u010ALineEnd", u"\x01Start",
        u"Ends\n",           u"\n",               u"Both\n\"\\",
    };
    for (const std::u16string &face : faces) {
        SCOPED_TRACE(std::string(face.begin(), face.end()));
        cFontTable::ResetToStockFont();
        const uint16_t entered = device->AddFont(NewFont(face.c_str(), -16, 0));
        ASSERT_NE(entered, kFontNone);
        const std::string saved = TextOf(entered);
        const std::string next = "\"Next\", ttf, 12, N, 0, 9, 9, 12, 32, 255, ANSI, Fix";
        const std::string lines = saved + "\n" + next + "\n";
        cFontTable::ResetToStockFont();
        cAsciiFile reader(lines.data(), lines.size());
        const uint16_t parsed = cFontTable::ParseSpec(reader);
        ASSERT_NE(parsed, kFontNone);
        EXPECT_EQ(TextOf(parsed), saved);
        const uint16_t after = cFontTable::ParseSpec(reader);
        ASSERT_NE(after, kFontNone);
        EXPECT_EQ(std::u16string(cFontTable::GetFont(after)->GetFace()), u"Next");
    }
}

}  // namespace
