/*
 * Reads keywords, numbers and quoted text from a byte text held whole in memory, by moving one
 * position through it. Peek and Get set the end and failure flags, and the typed reads finish in
 * Finish, which notes the position reached and folds a bad stream into a latched status. Match
 * answers that latched status in place of its own result, so an early failure still shows at later
 * keywords. The searches and ReturnTo call Clear before they move back, because SeekTo refuses a
 * failed stream.
 */
#include "foundation/ascii_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "foundation/char_string.h"
#include "foundation/file_io.h"

namespace {
// The white space of the classic locale.
bool IsSpaceByte(int c) { return c == ' ' || (c >= 9 && c <= 13); }
constexpr int kEnd = -1;
}  // namespace

cAsciiFile::cAsciiFile(const char16_t *path) {
    std::string raw;
    opened = path && ReadWholeFile(path, raw);
    if (!opened) {
        fail = true;
        lastPosition = -1;
        return;
    }
    TakeText(raw.data(), raw.size());
}

cAsciiFile::cAsciiFile(const char *bytes, size_t size) : opened(true) { TakeText(bytes ? bytes : "", bytes ? size : 0); }

// Only a carriage return directly before a line feed is dropped; a lone one stays in the text.
// Positions and marks count the bytes after this step, so they can differ from offsets in the
// source.
void cAsciiFile::TakeText(const char *raw, size_t size) {
    data.reserve(size);
    for (size_t i = 0; i < size; ++i) {
        if (raw[i] == '\r' && i + 1 < size && raw[i + 1] == '\n') continue;
        data.push_back(raw[i]);
    }
}

// Looks without moving. Running into the end sets only eof; asking again on a stream that is no
// longer good sets fail.
int cAsciiFile::Peek() {
    if (!Good()) {
        fail = true;
        return kEnd;
    }
    if (pos >= data.size()) {
        eof = true;
        return kEnd;
    }
    // The cast keeps bytes from 0x80 up positive: 0xFF gives 255 and cannot be taken for kEnd.
    return uint8_t(data[pos]);
}

int cAsciiFile::Get() {
    int c = Peek();
    if (c == kEnd)
        fail = true;
    else
        ++pos;
    return c;
}

void cAsciiFile::SkipWhiteSpace() {
    while (IsSpaceByte(Peek())) ++pos;
}

int cAsciiFile::PeekOnLine() {
    for (int c = Peek(); c == ' ' || c == '\t'; c = Peek()) ++pos;
    return Peek();
}

void cAsciiFile::SeekTo(int64_t position) {
    // The position just behind the last byte is allowed.
    if (position < 0 || size_t(position) > data.size() || fail)
        fail = true;
    else
        pos = size_t(position);
}

void cAsciiFile::Finish() {
    lastPosition = Tell();
    // Statuses below zero are failures, and the minimum keeps the lowest one seen, so a later
    // success never erases it.
    if (!Good()) latch = std::min(latch, RC_STREAM_FAILED);
}

// Compares a prefix, not a whole word: the keyword "Staff" also matches the start of "Staffs" and
// leaves the "s" unread. After a match the blanks and tabs behind it are passed, but not the line
// end. A null or empty keyword matches at once.
tStatus cAsciiFile::Match(const char16_t *keyword) {
    SkipWhiteSpace();
    int64_t start = Tell();
    size_t matched = 0;
    const char16_t *k = keyword ? keyword : u"";
    while (k[matched] && Peek() == int(k[matched])) {
        ++pos;
        ++matched;
    }
    tStatus result;
    if (!k[matched]) {
        for (int c = Peek(); c == ' ' || c == '\t'; c = Peek()) ++pos;
        result = RC_OK;
    } else if (matched == 0 && !Good()) {
        result = RC_STREAM_FAILED;
    } else {
        // The comparison may have run into the end of the text, so the flags go before the move
        // back. The position returns to the first byte after the white space, not to where the
        // call began.
        Clear();
        SeekTo(start);
        result = RC_KEYWORD_MISMATCH;
    }
    Finish();
    return latch < 0 ? latch : result;
}

// Unlike Match, which leaves a mismatch for the caller to try another keyword, this latches it.
tStatus cAsciiFile::Expect(const char16_t *keyword) {
    tStatus answer = Match(keyword);
    if (answer == RC_KEYWORD_MISMATCH) latch = std::min(latch, RC_KEYWORD_MISMATCH);
    return answer;
}

char16_t cAsciiFile::ReadQuotedChar() {
    SkipWhiteSpace();
    int q = Get();
    bool prefix = false;
    if (q == '\\') {
        if (Get() == 'u') {
            prefix = true;
            q = Get();
        }
    }
    char16_t result = 0;
    if (q == '\'' || q == '"') {
        int c = Get();
        char16_t unit = c == kEnd ? 0 : char16_t(c);
        if (c == '\\' && prefix) unit = ReadHex4();
        if (Get() == q) result = unit;
    }
    Finish();
    return latch < 0 ? 0 : result;
}

const char16_t *cAsciiFile::ReadQuotedString() {
    SkipWhiteSpace();
    int q = Get();
    bool prefix = false;
    if (q == '\\') {
        if (Get() == 'u') {
            prefix = true;
            q = Get();
        }
    }
    std::u16string text;
    if (q == '\'' || q == '"') {
        while (Good()) {
            int c = Get();
            // A line end closes an unfinished string and is consumed with it; the text read so far
            // is still answered.
            if (c == kEnd || c == q || c == '\n') break;
            if (c == '\\') {
                if (prefix) {
                    text.push_back(ReadHex4());
                    continue;
                }
                c = Get();  // an escaped byte stands for itself
                if (c == kEnd) break;
            }
            text.push_back(char16_t(c));
        }
    }
    Finish();
    return TempStringOf(text);
}

const char16_t *cAsciiFile::ReadToken() {
    SkipWhiteSpace();
    std::u16string token;
    for (int c = Peek(); c != kEnd && c > ' ' && c != ','; c = Peek()) {
        token.push_back(char16_t(c));
        ++pos;
    }
    Finish();
    return TempStringOf(token);
}

tStatus cAsciiFile::SkipLine() {
    // Passes at most 500 bytes a call, so a line of 1200 bytes takes three calls.
    for (int n = 0; n < 500; ++n) {
        int c = Peek();
        if (c == kEnd) break;
        ++pos;
        if (c == '\n') break;
    }
    lastPosition = Tell();
    return latch;
}

// Answers the number of leading tabs of the next line that is not blank and leaves the position at
// that line's start, before the tabs. From the middle of a line it first moves on to the next one;
// -1 means no such line is left.
int32_t cAsciiFile::NextLineDepth() {
    if (!Good()) return -1;
    if (pos > 0 && pos <= data.size() && data[pos - 1] != '\n') {
        const size_t end = data.find('\n', pos);
        pos = end == std::string::npos ? data.size() : end + 1;
    }
    for (;;) {
        int32_t tabs = 0;
        size_t at = pos;
        for (; at < data.size() && data[at] == '\t'; ++at) ++tabs;
        while (at < data.size() && (data[at] == ' ' || data[at] == '\t' || data[at] == '\r')) ++at;
        if (at >= data.size()) {
            pos = data.size();
            return -1;
        }
        if (data[at] != '\n') {
            lastPosition = Tell();
            return tabs;
        }
        pos = at + 1;  // a blank line
    }
}

void cAsciiFile::SkipUnreadLine() {
    if (fail || pos > data.size()) return;
    if (skippedLines++ == 0) firstSkippedLine = GetLineNumber();
    const size_t end = data.find('\n', pos);
    pos = end == std::string::npos ? data.size() : end + 1;
    lastPosition = Tell();
}

tStatus cAsciiFile::SeekOnLine(char mark) {
    // Inside a string a double quote is always escaped; a character between
    // single quotes may be one itself, so it is passed over by its length.
    bool quoted = false;
    for (; pos < data.size() && data[pos] != '\n'; ++pos) {
        const char c = data[pos];
        if (quoted) {
            quoted = c != '"';
        } else if (c == mark) {
            lastPosition = Tell();
            return RC_OK;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '\'' && pos + 2 < data.size()) {
            // Distance to the closing quote: 2 for a single character as in 'a', 6 for a backslash
            // and four hex digits as in '\00e9'.
            const size_t close = pos + (data[pos + 1] == '\\' ? 6 : 2);
            if (close < data.size() && data[close] == '\'') pos = close;
        }
    }
    lastPosition = Tell();
    return RC_KEYWORD_MISMATCH;
}

void cAsciiFile::ReturnTo(const sMark &mark) {
    Clear();
    pos = std::min(mark.position, data.size());
    latch = mark.latch;
    lastPosition = Tell();
}

uint32_t cAsciiFile::GetLineNumber() const {
    const size_t upTo = std::min(pos, data.size());
    const size_t ends = size_t(std::count(data.begin(), data.begin() + std::ptrdiff_t(upTo), '\n'));
    // The cap leaves room for the 1 added, since lines count from 1.
    return uint32_t(std::min<size_t>(ends, UINT32_MAX - 1)) + 1;
}

tStatus cAsciiFile::SeekKeyword(const char16_t *keyword) {
    tStatus answer;
    while ((answer = Match(keyword)) == RC_KEYWORD_MISMATCH) SkipLine();
    lastPosition = Tell();
    return answer;
}

// Finds the last occurrence by searching on until a search fails, keeping the position behind each
// match.
tStatus cAsciiFile::SeekKeywordText(const char16_t *keyword) {
    // Each search would match without moving, for ever.
    if (!keyword || !*keyword) return RC_KEYWORD_MISMATCH;
    int64_t found = -1;
    tStatus answer;
    while ((answer = SeekKeyword(keyword)) == RC_OK) found = lastPosition;
    if (found >= 0) {
        // The searches normally stop by running out of text, so the flags and the latch from that
        // are reset before going back. This also drops a status latched before the call.
        Clear();
        SeekTo(found);
        latch = 0;
        answer = RC_OK;
    }
    lastPosition = Tell();
    return answer;
}

uint16_t cAsciiFile::ReadHex4() {
    int32_t value = 0;
    if (Good()) {
        for (int i = 0; i < 4; ++i) {
            int c = Get();
            // A character that is no hex digit is consumed but leaves the value as it was; "00e9"
            // gives 14 * 16 + 9 = 233.
            if (c != kEnd) HexDigitAccumulate(value, char16_t(c));
        }
    }
    Finish();
    return latch < 0 ? 0 : uint16_t(value);
}

int32_t HexDigitAccumulate(int32_t &accumulator, char16_t c) {
    int digit;
    if (c >= u'0' && c <= u'9')
        digit = c - u'0';
    else if (c >= u'A' && c <= u'F')
        digit = c - u'A' + 10;
    else if (c >= u'a' && c <= u'f')
        digit = c - u'a' + 10;
    else
        return RC_KEYWORD_MISMATCH;
    accumulator = int32_t(uint32_t(accumulator) * 16 + uint32_t(digit));
    return accumulator;
}

// Answers whether there were digits, even on overflow, so callers can tell a value to clamp from
// none at all. An overflow sets fail and leaves the magnitude above the limit: with limit 65535,
// "99999" ends as 65536.
bool cAsciiFile::ReadDigits(bool &negative, uint64_t &magnitude, uint64_t limit) {
    SkipWhiteSpace();
    negative = false;
    magnitude = 0;
    int c = Peek();
    if (c == '+' || c == '-') {
        negative = c == '-';
        ++pos;
        c = Peek();
    }
    bool digits = false, overflow = false;
    for (; c >= '0' && c <= '9'; c = Peek()) {
        ++pos;
        digits = true;
        magnitude = magnitude * 10 + uint64_t(c - '0');
        if (magnitude > limit) {
            overflow = true;
            magnitude = limit + 1;  // keeps accumulating from overflowing
        }
    }
    if (!digits || overflow) fail = true;
    return digits;
}

int32_t cAsciiFile::ReadInt() {
    bool negative;
    uint64_t magnitude;
    int32_t value = 0;
    // The limit is one above INT32_MAX so that -2147483648 can be read; the same digits without
    // the minus are clamped and fail below.
    if (ReadDigits(negative, magnitude, uint64_t(INT32_MAX) + 1)) {
        if (negative)
            value = magnitude > uint64_t(INT32_MAX) + 1 ? INT32_MIN : int32_t(-int64_t(magnitude));
        else if (magnitude > uint64_t(INT32_MAX)) {
            value = INT32_MAX;
            fail = true;
        } else
            value = int32_t(magnitude);
    }
    Finish();
    return value;
}

uint32_t cAsciiFile::ReadUnsigned() {
    bool negative;
    uint64_t magnitude;
    uint32_t value = 0;
    if (ReadDigits(negative, magnitude, UINT32_MAX)) {
        if (magnitude > UINT32_MAX)
            value = UINT32_MAX;
        else
            value = negative ? uint32_t(0u - uint32_t(magnitude)) : uint32_t(magnitude);
    }
    Finish();
    return value;
}

uint16_t cAsciiFile::ReadUnsigned16() {
    bool negative;
    uint64_t magnitude;
    uint16_t value = 0;
    if (ReadDigits(negative, magnitude, UINT16_MAX)) {
        if (magnitude > UINT16_MAX)
            value = UINT16_MAX;
        else
            value = negative ? uint16_t(0u - uint32_t(magnitude)) : uint16_t(magnitude);
    }
    Finish();
    return value;
}

// The value is answered even when it lies outside the range, which includes both ends. A failed
// read that gave 0 is tested like any other value.
int32_t cAsciiFile::ReadIntWithin(int32_t low, int32_t high) {
    const int32_t value = ReadInt();
    if (value < low || value > high) Refuse();
    return value;
}
