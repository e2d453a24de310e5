// Fuzz target of the font-table block of score files: the input after its
// first byte is read as the block (its strings in the 8-bit form of old
// files when that byte is odd) into a table of the stock font alone.  The
// fonts read are written back as a block and must read back, into a fresh
// table, to the same faces, heights and styles, each file font numbered as
// the entry it is, each of the height and whole style word the block gave
// it; the text form of each reads back to the same height and style word.
// Nothing may read outside a buffer or hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ascii_file.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/midi/memory_file.h"
#include "ui/font_table.h"
#include "ui/graph_dvc.h"

namespace {

struct sFont {
    std::u16string face;
    int16_t height;
    int16_t flags;
    bool operator==(const sFont &) const = default;
};

// The fonts after the stock font, entry 0.
std::vector<sFont> TableFonts() {
    std::vector<sFont> fonts;
    for (int32_t i = 1; i < cFontTable::GetCount(); ++i) {
        cGraphDvcFontBase *f = cFontTable::GetFont(uint16_t(i));
        fonts.push_back({f->GetFace(), f->GetHeight(), f->GetFlags()});
    }
    return fonts;
}

// The height and style word of each font the block holds, read field by
// field as the block's reader reads them.
std::vector<std::pair<int16_t, int16_t>> StoredStyles(const std::string &block, bool ansi) {
    std::vector<std::pair<int16_t, int16_t>> stored;
    test::cMemoryFile in(block);
    in.SetAnsiStrings(ansi);
    uint16_t version = 0, count = 0;
    in.ReadU16(version);
    in.ReadU16(count);
    for (uint16_t i = 0; i < count && !in.HasIoError(); ++i) {
        uint16_t height = 0, flags = 0;
        in.ReadU16(height);
        in.ReadU16(flags);
        in.ReadStringTemp(kMaxFaceChars);
        stored.emplace_back(int16_t(height), int16_t(flags));
    }
    return stored;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::System();
    static cGraphDvc device(u"fuzz");
    if (size < 1 || size > 65536) return 0;
    // Each input is read into a table of the stock font alone.
    cFontTable::ResetToStockFont();
    cFontTable::EndFileFonts();
    test::cMemoryFile input(std::string(reinterpret_cast<const char *>(data + 1), size - 1));
    input.SetAnsiStrings(data[0] & 1);
    if (cFontTable::Read(input) != RC_OK) return 0;
    const std::vector<sFont> read = TableFonts();
    // Each file font is the entry of its own height and whole style word.
    const auto stored = StoredStyles(std::string(reinterpret_cast<const char *>(data + 1), size - 1), data[0] & 1);
    for (size_t i = 0; i < stored.size(); ++i) {
        const cGraphDvcFontBase *font = cFontTable::GetFont(cFontTable::FileFont(uint16_t(i + 1)));
        if (!font || font->GetHeight() != stored[i].first || font->GetFlags() != stored[i].second) std::abort();
    }

    std::vector<cGraphDvcFontBase *> list;
    for (int32_t i = 0; i < cFontTable::GetCount(); ++i) list.push_back(cFontTable::GetFont(uint16_t(i)));
    test::cMemoryFile output(std::string(), cBinaryFileBase::kWrite);
    if (cFontTable::WriteTable(output, &list) != RC_OK) std::abort();
    // Read again into a fresh table: the same fonts, each file font at the
    // entry of its own number.
    cFontTable::ResetToStockFont();
    test::cMemoryFile again(output.Bytes());
    if (cFontTable::Read(again) != RC_OK || again.GetPosition() != output.Bytes().size()) std::abort();
    if (TableFonts() != read) std::abort();
    for (size_t i = 0; i < list.size(); ++i)
        if (cFontTable::FileFont(uint16_t(i)) != i) std::abort();
    cFontTable::EndFileFonts();
    // The text form of each font reads back as a font of its height and
    // whole style word.
    for (int32_t i = 1; i < cFontTable::GetCount() && i < 64; ++i) {
        cGraphDvcFontBase *font = cFontTable::GetFont(uint16_t(i));
        const int16_t height = font->GetHeight(), flags = font->GetFlags();
        std::ostringstream line;
        font->Describe(line);
        line << "\n";
        const std::string text = line.str();
        cAsciiFile reader(text.data(), text.size());
        const cGraphDvcFontBase *parsed = cFontTable::GetFont(cFontTable::ParseSpec(reader));
        if (!parsed || parsed->GetHeight() != height || parsed->GetFlags() != flags) std::abort();
    }
    return 0;
}
