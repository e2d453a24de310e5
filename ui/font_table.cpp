#include "ui/font_table.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "foundation/ascii_file.h"
#include "foundation/binary_file.h"
#include "foundation/char_string.h"
#include "foundation/string_array.h"
#include "foundation/text_util.h"
#include "ui/device_math.h"

tFontList *gFontTable = nullptr;
std::vector<cGraphDvcFontBase *> *gFileFontTable = nullptr;
cGraphDvcFont *gStockFont = nullptr;

PELMORA_ERROR_TABLE(kGraphDvcFontBaseErrors, u"GraphDvcFontBase", u"Invalid font");

namespace {

// The face in double quotes, each character as its low byte, a '"' or '\'
// escaped.  The reader sees only the byte written: a character whose low
// byte is one of those (as a damaged file's face may hold) is escaped too,
// or it would end the face early and cost the fonts after it.
void WriteQuotedFace(const char16_t *text, std::ostream &out) {
    // A face is written a byte a character.  One that holds a control
    // character (only a damaged file gives one) takes the escaped form, so
    // that a line end in it cannot end the font's line early.
    std::u16string bytes;
    for (; text && *text; text++) bytes.push_back(char16_t(*text & 0xFF));
    WriteQuotedChars(bytes.c_str(), uint32_t(bytes.size()), out);
}

const char *CharSetName(uint8_t charSet) {
    switch (charSet) {
    case 0: return "ANSI";
    case 1: return "DEFAULT";
    case 2: return "SYMBOL";
    case 128: return "SHIFTJIS";
    case 129: return "HANGEUL";
    case 134: return "GB2312";
    case 136: return "CHINESEBIG5";
    case 255: return "OEM";
    default: return "Unknown";
    }
}

void DropFileFontTable() {
    delete gFileFontTable;
    gFileFontTable = nullptr;
}

// The load under way: the table's entry of each font of the file's block,
// and the class fonts waiting for it.
struct sFileFontNumbers {
    bool read = false;
    std::vector<uint16_t> entries;
    std::vector<int16_t *> waiting;
};

sFileFontNumbers &FileFontNumbers() {
    static sFileFontNumbers numbers;
    return numbers;
}

}  // namespace

int32_t FontPointSize(int32_t height, uint32_t resolution) {
    if (resolution == 0) return 0;
    int64_t h = height < 0 ? -int64_t(height) : height;
    return static_cast<int32_t>((h * 72 + resolution / 2) / resolution);
}

// ---- cGraphDvcFontBase ------------------------------------------------------

cGraphDvcFontBase::cGraphDvcFontBase() {
    if (!gFontTable) gFontTable = new tFontList();
}

void cGraphDvcFontBase::SetMetricsFromHeight(int16_t h, int16_t f) {
    height = h;
    flags = f;
    int16_t b = static_cast<int16_t>(h * 3 / 4);
    charBox.Set(0, -b);
    charBox.SetSize(b, h < 0 ? -h : h);
    firstChar = 32;
    lastChar = 255;
}

void cGraphDvcFontBase::SetFace(const char16_t *text, int16_t h, int16_t f) {
    if (text) {
        ownFace.assign(text);
        face = ownFace.c_str();
    } else {
        ownFace.clear();
        face = nullptr;
    }
    SetMetricsFromHeight(h, f);
}

void cGraphDvcFontBase::SetCharBox(int32_t h, int32_t w, int32_t top) {
    charBox.Set(0, top);
    charBox.SetSize(w, h);
}

cRectangl *cGraphDvcFontBase::GetCharBox() { return cRectangl::TempCopy(charBox); }

void cGraphDvcFontBase::Describe(std::ostream &out) {
    WriteQuotedFace(face, out);
    out << (height < 0 ? ", ttf" : ", font");
    out << ", " << std::abs(int32_t(height)) << ", ";
    if (flags & kFontLetterStyles) {
        if (flags & kFontBold) out << 'B';
        if (flags & kFontUnderline) out << 'U';
        if (flags & kFontItalic) out << 'I';
        if (flags & kFontStyleC) out << 'C';
    } else {
        out << 'N';
    }
    // Bits without a letter follow the letters as one number: a reader that
    // knows only the letters stops at its first digit.
    if (const uint16_t others = uint16_t(flags) & uint16_t(~kFontLetterStyles)) out << others;
    out << ", " << charBox.x << ", " << charBox.y << ", " << charBox.Width() << ", " << charBox.Height();
    out << ", " << firstChar << ", " << lastChar;
}

// ---- cGraphDvcFont ----------------------------------------------------------

cGraphDvcFont::cGraphDvcFont() { face = logFont.face; }

cGraphDvcFont::~cGraphDvcFont() { ReleaseHandle(); }

int16_t cGraphDvcFont::FlagsOf(const sLogFont &lf) {
    int16_t f = 0;
    if (lf.weight == 700) f |= kFontBold;
    if (lf.italic) f |= kFontItalic;
    if (lf.underline) f |= kFontUnderline;
    return f;
}

// Faces longer than the field are cut: the field always keeps its end mark.
void cGraphDvcFont::SetLogFontFace(const char16_t *text) {
    uint32_t i = 0;
    for (; text && text[i] && i < kMaxFaceChars; i++) logFont.face[i] = text[i];
    for (; i <= kMaxFaceChars; i++) logFont.face[i] = 0;
}

void cGraphDvcFont::UpdateFromLogFont() {
    face = logFont.face;
    // The LOGFONTW holds three of the styles; the rest of the word stays as
    // it was set, or a font read with style C would lose it when appended.
    const int16_t kept = static_cast<int16_t>(flags & ~kFontLogFontStyles);
    SetMetricsFromHeight(static_cast<int16_t>(logFont.height), static_cast<int16_t>(kept | FlagsOf(logFont)));
}

void cGraphDvcFont::SetFace(const char16_t *text, int16_t h, int16_t f) {
    SetMetricsFromHeight(h, f);
    SetLogFontFace(text);
    face = logFont.face;
    logFont.height = h;
    logFont.width = 0;
    logFont.escapement = 0;
    logFont.orientation = 0;
    logFont.weight = (f & kFontBold) ? 700 : 0;
    logFont.italic = (f & kFontItalic) ? 1 : 0;
    logFont.underline = (f & kFontUnderline) ? 1 : 0;
    logFont.strikeOut = 0;
    logFont.charSet = 0;         // ANSI_CHARSET
    logFont.outPrecision = 4;    // OUT_TT_PRECIS
    logFont.clipPrecision = 32;  // CLIP_EMBEDDED
    logFont.quality = 2;         // PROOF_QUALITY
    logFont.pitchAndFamily = 2;  // VARIABLE_PITCH
}

bool cGraphDvcFont::IsWideOutlineFont() { return (pitchAndFamily & (2 | 4)) != 0 && lastChar > 8999; }

void cGraphDvcFont::Describe(std::ostream &out) {
    cGraphDvcFontBase::Describe(out);
    out << ", " << CharSetName(logFont.charSet);
    if (!(pitchAndFamily & 1)) out << ", Fix";
    if (pitchAndFamily & 2) out << ", Vector";
    if (pitchAndFamily & 4) out << ", TTF";
    if (pitchAndFamily & 8) out << ", Device";
}

void cGraphDvcFont::CopyFrom(const cGraphDvcFont &other) {
    if (!gFontTable) gFontTable = new tFontList();
    ReleaseHandle();
    height = other.height;
    flags = other.flags;
    charBox.Assign(other.charBox);
    firstChar = other.firstChar;
    lastChar = other.lastChar;
    logFont = other.logFont;
    logFont.face[kMaxFaceChars] = 0;
    face = logFont.face;
    handle = other.handle;
    ownsHandle = false;
}

void cGraphDvcFont::SetFromLogFont(const char16_t *text, const sLogFont &lf) {
    logFont = lf;
    if (text) SetLogFontFace(text);
    logFont.face[kMaxFaceChars] = 0;
    logFont.width = 0;
    face = logFont.face;
    SetMetricsFromHeight(static_cast<int16_t>(logFont.height), FlagsOf(logFont));
}

// ---- cFontTable -------------------------------------------------------------

namespace cFontTable {

void RaiseError(uint32_t index) { ::RaiseError(&kGraphDvcFontBaseErrors, index); }
void ReportInvalidFont() { RaiseError(0); }

int32_t GetCount() { return gFontTable ? gFontTable->Size() : 0; }

int32_t CheckIndex(uint16_t index) { return index < GetCount() ? index : -1; }

cGraphDvcFontBase *GetFont(uint16_t index) {
    if (!gFontTable || index >= GetCount()) return nullptr;
    return (*gFontTable)[index];
}

uint16_t GetInfo(uint16_t index, sFontInfo &info) {
    cGraphDvcFontBase *font = GetFont(index);
    if (!font) {
        ReportInvalidFont();
        return kFontNone;
    }
    info.face = font->GetFace();
    info.height = font->GetHeight();
    info.flags = font->GetFlags();
    info.charBox = font->CharBox();
    info.firstChar = font->GetFirstChar();
    info.lastChar = font->GetLastChar();
    return index;
}

cRectangl *GetCharBox(uint16_t index) {
    cGraphDvcFontBase *font = GetFont(index);
    if (!font) return cRectangl::Temp(0, -6, 8, 8);
    return font->GetCharBox();
}

bool IsEqualFont(const cGraphDvcFontBase &a, const cGraphDvcFontBase &b) {
    return a.GetHeight() == b.GetHeight() && a.GetFlags() == b.GetFlags() &&
           EqualsIgnoringCase(a.GetFace(), b.GetFace());
}

uint16_t Find(const cGraphDvcFontBase &font) {
    int32_t n = GetCount();
    for (int32_t i = 0; i < n && i < kFontKeep; i++) {
        cGraphDvcFontBase *entry = (*gFontTable)[size_t(i)];
        if (entry && IsEqualFont(*entry, font)) return static_cast<uint16_t>(i);
    }
    return kFontNone;
}

uint16_t Append(cGraphDvcFontBase *font) {
    if (!font) return kFontNone;
    font->UpdateFromLogFont();
    // Indexes from kFontKeep up have meanings of their own.
    if (!gFontTable || GetCount() >= kFontKeep) {
        ReportInvalidFont();
        delete font;
        return kFontNone;
    }
    if (font->Realize() != RC_OK) {
        delete font;
        return kFontNone;
    }
    gFontTable->push_back(font);
    return static_cast<uint16_t>(GetCount() - 1);
}

uint16_t Add(uint16_t index) {
    if (!gFileFontTable) {
        gFileFontTable = new std::vector<cGraphDvcFontBase *>();
        gFileFontTable->push_back(gStockFont);
    }
    if (index == kFontNone || index == kFontDefault) return 0;
    cGraphDvcFontBase *font = GetFont(index);
    if (!font) {
        ReportInvalidFont();
        return kFontNone;
    }
    for (size_t i = 0; i < gFileFontTable->size(); i++) {
        if ((*gFileFontTable)[i] == font) return static_cast<uint16_t>(i);
    }
    gFileFontTable->push_back(font);
    return static_cast<uint16_t>(gFileFontTable->size() - 1);
}

tStatus WriteTable(cBinaryFileBase &file, const std::vector<cGraphDvcFontBase *> *list) {
    size_t entries = list && !list->empty() ? list->size() - 1 : 0;
    tStatus status = file.WriteU16(0);
    if (status >= 0) status = file.WriteU16(static_cast<uint16_t>(entries));
    for (size_t i = 1; i <= entries && status >= 0; i++) {
        const cGraphDvcFontBase *font = (*list)[i];
        status = file.WriteU16(static_cast<uint16_t>(font->GetHeight()));
        if (status >= 0) status = file.WriteU16(static_cast<uint16_t>(font->GetFlags()));
        if (status >= 0) status = file.WriteString(font->GetFace());
    }
    return status < 0 ? status : RC_OK;
}

void ClearFileTable() { DropFileFontTable(); }

tStatus Write(cBinaryFileBase &file) { return WriteTable(file, gFileFontTable); }

// Entry 0 is the stock font whatever stood there; the table deletes the rest.
void ResetToStockFont() {
    if (!gFontTable) return;
    while (gFontTable->Remove(gStockFont)) {
    }
    gFontTable->DeleteAll();
    if (gStockFont) gFontTable->push_back(gStockFont);
}

tStatus Read(cBinaryFileBase &file) {
    // A block too short for its header leaves the table as it was.
    if (file.BytesLeft() < 4) return RC_FAIL;
    uint16_t version = 0, count = 0;
    file.ReadU16(version);
    file.ReadU16(count);
    DropFileFontTable();
    sFileFontNumbers &numbers = FileFontNumbers();
    numbers.read = true;
    numbers.entries.assign(1, 0);
    // The class fonts waiting take their numbers however the block ends.
    struct sRenumberWaiting {
        sFileFontNumbers &numbers;
        ~sRenumberWaiting() {
            for (int16_t *slot : numbers.waiting) *slot = static_cast<int16_t>(FileFont(static_cast<uint16_t>(*slot)));
            numbers.waiting.clear();
        }
    } renumber{numbers};
    // The count is unsigned as the writer stores it: read as signed, a
    // count past 32,767 read no font at all and the block was taken as whole.
    for (uint32_t i = 0; i < count; i++) {
        // Every entry is checked against the bytes left before it is used.
        if (file.BytesLeft() < 6) return RC_FAIL;
        uint16_t height = 0, flags = 0, length = 0;
        file.ReadU16(height);
        file.ReadU16(flags);
        uint32_t at = file.GetPosition();
        file.ReadU16(length);
        if (length > file.BytesLeft() || file.HasIoError()) return RC_FAIL;
        file.Seek(at);
        // The face field holds 31 characters; the rest of a longer name is skipped.
        std::u16string face = file.ReadStringTemp(kMaxFaceChars);
        if (!gStockFont) {
            ReportInvalidFont();
            numbers.entries.push_back(kFontNone);
            continue;
        }
        cGraphDvcFontBase *font = gStockFont->CreateInstance();
        font->SetFace(face.c_str(), static_cast<int16_t>(height), static_cast<int16_t>(flags));
        uint16_t entry = Find(*font);
        if (entry != kFontNone)
            delete font;
        else
            entry = Append(font);
        numbers.entries.push_back(entry);
    }
    return file.HasIoError() ? RC_FAIL : RC_OK;
}

uint16_t FileFont(uint16_t fileIndex) {
    const sFileFontNumbers &numbers = FileFontNumbers();
    if (!numbers.read || fileIndex >= kFontKeep) return fileIndex;
    return fileIndex < numbers.entries.size() ? numbers.entries[fileIndex] : kFontNone;
}

void RenumberWhenRead(int16_t &slot) {
    // Classes that share their font read it into one slot: it is renumbered once.
    std::vector<int16_t *> &waiting = FileFontNumbers().waiting;
    if (std::find(waiting.begin(), waiting.end(), &slot) == waiting.end()) waiting.push_back(&slot);
}

void EndFileFonts() {
    sFileFontNumbers &numbers = FileFontNumbers();
    numbers.read = false;
    numbers.entries.clear();
    numbers.waiting.clear();
}

tStatus Clear() {
    // The table deletes its fonts.
    delete gFontTable;
    gFontTable = nullptr;
    gStockFont = nullptr;
    DropFileFontTable();
    return RC_OK;
}

void Dump(uint16_t index, std::ostream &out) {
    if (index == kFontNone || index == kFontDefault) return;
    cGraphDvcFontBase *font = GetFont(index);
    if (!font) {
        ReportInvalidFont();
        out << "invalid";
        return;
    }
    font->Describe(out);
}

void DumpAll(std::ostream &out) {
    int32_t n = GetCount();
    out << "[fonts] " << n << "\n";
    for (int32_t i = 0; i < n; i++) {
        (*gFontTable)[size_t(i)]->Describe(out);
        out << "\n";
    }
}

const char16_t *GetDescription(uint16_t index, uint32_t resolution) {
    if (index == kFontDefault) return TempString(u"default");
    if (index == kFontNone) return TempString(u"none");
    cGraphDvcFontBase *font = GetFont(index);
    if (!font) return nullptr;
    cCharString text(font->GetFace());
    text.push_back(u' ');
    text.AppendInt(FontPointSize(font->GetHeight(), resolution));
    text.push_back(u' ');
    if (font->GetFlags() & kFontBold) text.push_back(u'B');
    if (font->GetFlags() & kFontItalic) text.push_back(u'I');
    if (font->GetFlags() & kFontUnderline) text.push_back(u'U');
    if (text.size() > 120) text.resize(120);
    return TempStringOf(text);
}

namespace {

// Past the words that close a description (the character set and the
// pitch words of the device's font) to the line's end.  A number after them
// is a field of the record that holds the font: the reader stops before its
// comma and leaves it to that record.
void SkipDescriptionEnd(cAsciiFile &reader) {
    for (;;) {
        const cAsciiFile::sMark before = reader.Mark();
        if (reader.PeekOnLine() != ',' || reader.Expect(u",") != 0) break;
        const int next = reader.PeekOnLine();
        if (next == '-' || next == '+' || (next >= '0' && next <= '9')) {
            reader.ReturnTo(before);
            return;
        }
        if (next == '\n' || next < 0) break;
        reader.ReadToken();
    }
    reader.SkipLine();
}

// The style letters, then the bits without a letter as a decimal number
// (Describe writes them so).
int16_t ParseStyleWord(const std::u16string &word) {
    uint16_t flags = 0;
    size_t i = 0;
    for (; i < word.size() && word[i] > 0x40; ++i) {
        if (word[i] == u'B') flags |= kFontBold;
        else if (word[i] == u'U') flags |= kFontUnderline;
        else if (word[i] == u'I') flags |= kFontItalic;
        else if (word[i] == u'C') flags |= kFontStyleC;
    }
    uint32_t others = 0;
    for (; i < word.size() && word[i] >= u'0' && word[i] <= u'9' && others <= 0xFFFF; ++i)
        others = others * 10 + uint32_t(word[i] - u'0');
    // A number that is not the word of the other bits alone is damage: the
    // letters still count.
    if (i == word.size() && others <= 0xFFFF) flags |= uint16_t(others) & uint16_t(~kFontLetterStyles);
    return static_cast<int16_t>(flags);
}

}  // namespace

uint16_t ParseSpec(cAsciiFile &reader) {
    // A description never continues on the next line: a line that ends
    // first (a font without a description, as Dump writes none and default)
    // names no font, and the next line is left to its reader.
    const int next = reader.PeekOnLine();
    if (next == '\n') return kFontNone;
    // A plain face, or one in the escaped form.
    bool escaped = false;
    if (next == '\\') {
        const cAsciiFile::sMark at = reader.Mark();
        escaped = reader.Expect(u"\\u\"") == 0;
        reader.ReturnTo(at);
    }
    if (next != '"' && !escaped) {
        reader.ReadToken();
        return kFontNone;
    }
    std::u16string face = reader.ReadQuotedString();
    reader.Expect(u",");
    std::u16string kind = reader.ReadToken();
    reader.Expect(u",");
    auto height = static_cast<int16_t>(reader.ReadInt());
    if (kind == u"ttf") height = static_cast<int16_t>(-height);
    reader.Expect(u",");
    const int16_t flags = ParseStyleWord(reader.ReadToken());
    // The box and the character range follow; a new font takes its own from SetFace.
    for (int i = 0; i < 6; i++) {
        reader.Expect(u",");
        reader.ReadInt();
    }
    cGraphDvcFontBase *font = gStockFont ? gStockFont->CreateInstance() : new cGraphDvcFont();
    font->SetFace(face.c_str(), height, flags);
    uint16_t index = Find(*font);
    if (index != kFontNone) {
        delete font;
    } else {
        index = Append(font);
    }
    SkipDescriptionEnd(reader);
    return index;
}

}  // namespace cFontTable
