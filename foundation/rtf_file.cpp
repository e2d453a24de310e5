#include "foundation/rtf_file.h"

#include <cstring>
#include <string_view>

#include "foundation/char_string.h"
#include "foundation/text_util.h"
#include "foundation/system_services.h"

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The character a byte stands for: its own value, 0 to 255.
char16_t ByteChar(char c) { return char16_t(uint8_t(c)); }

// The code of a \'hh symbol: the two bytes read as a base-16 number the
// way the C library reads one (0 when no digit leads), kept to a byte.
char16_t HexChar(char a, char b) {
    const char16_t pair[3] = {ByteChar(a), ByteChar(b), 0};
    return char16_t(ParseLong(pair, 16) & 0xFF);
}

}  // namespace

cRtfFile::cRtfFile(const char *text) {
    if (text && std::strncmp(text, "{\\rtf", 5) == 0) source = text;
}

// The text line read character by character: plain characters, control
// symbols, control words with their parameters and \'hh symbols, groups
// skipped whole.
struct cRtfFile::sLineReader {
    enum State { kText, kGroup, kBackslash, kWord, kNumber, kFirstHex, kSecondHex };

    sLineReader(cRtfFile &file, const std::string &source) : file(file), source(source) {}

    cRtfFile &file;
    const std::string &source;
    std::u16string text;
    State state = kText;
    char firstHex = 0;
    // The control word being read, and its parameter.
    std::string word;
    int64_t parameter = 0;
    bool negative = false;

    size_t ReadLine(size_t i);
    size_t AfterBackslash(size_t i, char c);
    size_t InWord(size_t i, char c);
    // Ends a control word that has a parameter at source[i]; answers how
    // many bytes from there belong to it.
    size_t FinishWord(size_t i);
};

// Reads up to the line's end ('\r') or the text's and answers where it
// stopped.  Plain characters, a skipped group, a word's letters and a
// parameter's digits are each read as one run, in one loop: a call or a
// turn of the loop for each character made reading a long line slower.
size_t cRtfFile::sLineReader::ReadLine(size_t i) {
    // The bytes are read through a pointer of their own: read through the
    // string, each would be fetched again after every character kept.
    const char *const at = source.data();
    const size_t end = source.size();
    auto more = [&] { return i < end && at[i] != '\r'; };
    while (more()) {
        switch (state) {
        case kText:
            for (; more(); ++i) {
                const char c = at[i];
                if (c == '\\' || c == '{') {
                    state = c == '{' ? kGroup : kBackslash;
                    ++i;
                    break;
                }
                text.push_back(ByteChar(c));
            }
            break;
        case kGroup:
            for (; more(); ++i)
                if (at[i] == '}') {
                    state = kText;
                    ++i;
                    break;
                }
            break;
        case kBackslash: i = AfterBackslash(i, at[i]); break;
        case kWord:
            while (i < end && IsLetter(at[i])) word.push_back(at[i++]);
            if (more()) i = InWord(i, at[i]);
            break;
        case kNumber:
            // Long digit runs saturate instead of overflowing.
            for (; i < end && IsDigit(at[i]); ++i)
                if (parameter < 0x7FFFFFFF) parameter = parameter * 10 + (at[i] - '0');
            if (more()) {
                state = kText;
                i += FinishWord(i);
            }
            break;
        case kFirstHex:
            firstHex = at[i++];
            state = kSecondHex;
            break;
        case kSecondHex:
            // Code 0 would end the answered text early.
            if (char16_t code = HexChar(firstHex, at[i++])) text.push_back(code);
            state = kText;
            break;
        }
    }
    return i;
}

size_t cRtfFile::sLineReader::AfterBackslash(size_t i, char c) {
    if (IsLetter(c)) {
        word.clear();
        state = kWord;
        return i;
    }
    if (c == '\'') {
        state = kFirstHex;
        return i + 1;
    }
    text.push_back(ByteChar(c));
    state = kText;
    return i + 1;
}

size_t cRtfFile::sLineReader::InWord(size_t i, char c) {
    if (IsLetter(c)) {
        word.push_back(c);
        return i + 1;
    }
    if (IsDigit(c) || (c == '-' && i + 1 < source.size() && IsDigit(source[i + 1]))) {
        parameter = 0;
        negative = c == '-';
        state = kNumber;
        return negative ? i + 1 : i;
    }
    state = kText;
    return c == ' ' ? i + 1 : i;  // the word is ignored
}

size_t cRtfFile::sLineReader::FinishWord(size_t i) {
    // A negative parameter is how writers put characters above U+7FFF
    // (and other negative values) into 16-bit signed numbers.
    int64_t value = negative ? -parameter : parameter;
    char c = i < source.size() ? source[i] : 0;
    // Compared as a view, the names' lengths are known and no call is made.
    const std::string_view name(word);
    if (name == "u") {
        if (char16_t code = char16_t(value < 0 ? value + 65536 : value)) text.push_back(code);
        // What ends the number is dropped: the space, or the one
        // replacement character that writers put there for readers
        // without Unicode, a byte or a whole \'hh symbol.  A control
        // word there is read as such.
        if (c == '\\') {
            bool hexSymbol = i + 3 < source.size() && source[i + 1] == '\'' && source[i + 2] != '\r' &&
                             source[i + 3] != '\r';
            return hexSymbol ? 4 : 0;
        }
        return c && c != '\r' ? 1 : 0;
    }
    if (name == "fs") {
        if (file.fontSize == 0 && value > 0) file.fontSize = int32_t(value);
    } else if (name == "f") {
        if (file.fontName.empty() && value >= 0) file.ReadFontTable(int32_t(value));
    }
    return c == ' ' ? 1 : 0;
}

const char16_t *cRtfFile::PlainText() {
    fontName.clear();
    sLineReader line(*this, source);
    size_t lineStart = source.find("\r\n");
    if (lineStart != std::string::npos) {
        const size_t i = line.ReadLine(lineStart + 2);
        // A parameter that ran to the end of the line still counts.
        if (line.state == sLineReader::kNumber) line.FinishWord(i);
    }

    if (fontName.empty()) FontName();
    if (fontSize == 0) fontSize = 12;
    return line.text.empty() ? nullptr : TempStringOf(line.text);
}

const char16_t *cRtfFile::FontName() {
    if (fontName.empty()) ReadFontTable(0);
    return TempString(System()->ToWideText(fontName.c_str()));
}

void cRtfFile::IndexFontTable() {
    tableIndexed = true;
    static const char kTable[] = "{\\fonttbl{";
    size_t found = source.find(kTable);
    hasTable = found != std::string::npos;
    if (!hasTable) return;
    size_t p = found + sizeof(kTable) - 2;  // the "{" of the first entry
    while (p < source.size() && source[p] == '{') {
        size_t close = source.find('}', p);
        if (close == std::string::npos) break;
        // "{\f" and the font number; an entry of another form ends the table.
        size_t digits = p + 3;
        if (source.compare(p, 3, "{\\f") != 0 || digits >= close || !IsDigit(source[digits])) break;
        int64_t number = 0;
        size_t q = digits;
        for (; q < close && IsDigit(source[q]); ++q)
            if (number <= 0x7FFFFFFF) number = number * 10 + (source[q] - '0');
        // The name runs from the first space after the number to ";", both
        // inside the entry.  The first entry of a number counts, named or not.
        // Searched inside the entry only, so that a table of many entries
        // without names costs no more than its length.
        std::string_view entry = std::string_view(source).substr(q, close - q);
        std::pair<bool, std::string> name{false, std::string()};
        size_t space = entry.find(' ');
        size_t end = space == std::string_view::npos ? space : entry.find(';', space);
        if (end != std::string_view::npos) name = {true, std::string(entry.substr(space + 1, end - space - 1))};
        fonts.emplace(number, std::move(name));
        p = close + 1;
    }
}

const char16_t *cRtfFile::ReadFontTable(int32_t n) {
    if (!tableIndexed) IndexFontTable();
    if (!hasTable) {
        fontName.clear();
        return nullptr;
    }
    auto entry = fonts.find(n);
    if (entry != fonts.end() && entry->second.first) fontName = entry->second.second;
    return TempString(System()->ToWideText(fontName.c_str()));
}
