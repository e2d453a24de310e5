/*
 * Turns calendar seconds into local date and time fields and writes those fields as text.
 * FormatCalendar walks a pattern and hands each conversion to AppendConversion, which draws on the
 * name tables and on Padded; FormatAscTime builds the fixed form that also serves %c. A cTimeStamp
 * keeps the seconds and the fields derived from them, both filled by SetNow, and its text methods
 * answer through TempStringOf.
 */
#include "foundation/time_stamp.h"

#include <ctime>
#include <time.h>

#include "foundation/char_string.h"
#include "foundation/clock.h"
#include "foundation/text_util.h"

namespace {
const char16_t *const kDays[] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday",
                                 u"Thursday", u"Friday", u"Saturday"};
const char16_t *const kMonths[] = {u"January", u"February", u"March", u"April", u"May", u"June",
                                   u"July", u"August", u"September", u"October", u"November", u"December"};

// Field values are taken modulo their range so that a broken record never
// indexes outside the name tables.
const char16_t *DayName(const std::tm &t) { return kDays[((t.tm_wday % 7) + 7) % 7]; }
const char16_t *MonthName(const std::tm &t) { return kMonths[((t.tm_mon % 12) + 12) % 12]; }

// Three characters are read from the name, so no table entry may be shorter; "May" just fits.
std::u16string Abbrev(const char16_t *name) { return std::u16string(name, 3); }

// Fills on the left up to width and never cuts: 5 with width 2 gives "05", 2014 stays whole.
std::u16string Padded(int64_t value, int width, char16_t fill = u'0') {
    std::u16string s = FormatInt(value);
    while (int(s.size()) < width) s.insert(s.begin(), fill);
    return s;
}

// Midnight and noon both leave remainder 0 and read as 12; 13 gives 1.
int Hour12(const std::tm &t) {
    int h = t.tm_hour % 12;
    return h == 0 ? 12 : h;
}

void AppendConversion(std::u16string &out, const std::tm &t, char16_t c) {
    switch (c) {
    case u'a': out += Abbrev(DayName(t)); break;
    case u'A': out += DayName(t); break;
    case u'b': out += Abbrev(MonthName(t)); break;
    case u'B': out += MonthName(t); break;
    case u'c': {
        std::u16string asc = FormatAscTime(t);
        asc.pop_back();  // the line feed
        out += asc;
        break;
    }
    case u'd': out += Padded(t.tm_mday, 2); break;
    case u'H': out += Padded(t.tm_hour, 2); break;
    case u'I': out += Padded(Hour12(t), 2); break;
    case u'j': out += Padded(t.tm_yday + 1, 3); break;
    case u'm': out += Padded(t.tm_mon + 1, 2); break;
    case u'M': out += Padded(t.tm_min, 2); break;
    case u'p': out += t.tm_hour < 12 ? u"AM" : u"PM"; break;
    case u'S': out += Padded(t.tm_sec, 2); break;
    // Weeks start on Sunday, and days before the year's first Sunday are week 0: 4 January
    // (tm_yday 3) on a Saturday gives (3 + 7 - 6) / 7 = 0, the Sunday after it (4 + 7 - 0) / 7 =
    // 1.
    case u'U': out += Padded((t.tm_yday + 7 - t.tm_wday) / 7, 2); break;
    case u'w': out += FormatInt(t.tm_wday); break;
    // As %U with Monday first: (tm_wday + 6) % 7 counts Monday as 0 and Sunday as 6.
    case u'W': out += Padded((t.tm_yday + 7 - (t.tm_wday + 6) % 7) / 7, 2); break;
    case u'x':
        out += Padded(t.tm_mon + 1, 2) + u"/" + Padded(t.tm_mday, 2) + u"/" + Padded((t.tm_year + 1900) % 100, 2);
        break;
    case u'X': out += Padded(t.tm_hour, 2) + u":" + Padded(t.tm_min, 2) + u":" + Padded(t.tm_sec, 2); break;
    case u'y': out += Padded(((t.tm_year + 1900) % 100 + 100) % 100, 2); break;
    case u'Y': out += FormatInt(int64_t(t.tm_year) + 1900); break;
    case u'%': out += u'%'; break;
    default:
        out += u'%';
        out += c;
    }
}
}  // namespace

std::u16string FormatAscTime(const std::tm &t) {
    return Abbrev(DayName(t)) + u" " + Abbrev(MonthName(t)) + u" " + Padded(t.tm_mday, 2, u' ') + u" " +
           Padded(t.tm_hour, 2) + u":" + Padded(t.tm_min, 2) + u":" + Padded(t.tm_sec, 2) + u" " +
           FormatInt(int64_t(t.tm_year) + 1900) + u"\n";
}

std::u16string FormatCalendar(const std::tm &t, const char16_t *pattern, size_t maxChars) {
    std::u16string out;
    for (const char16_t *p = pattern; p && *p; ++p) {
        // A lone % at the end has no conversion letter and is copied; testing p[1] here also keeps
        // *++p from stepping onto the terminator, which the loop would then pass.
        if (*p != u'%' || !p[1])
            out += *p;
        else
            AppendConversion(out, t, *++p);
    }
    if (out.size() > maxChars) out.clear();
    return out;
}

std::tm LocalCalendar(int64_t seconds) {
    // localtime's record is shared static storage: copy it at once.  The C
    // library of 32-bit Windows keeps a 32-bit time_t, whose dates end in
    // 2038: its 64-bit calendar is asked there instead.
#if defined(_WIN32)
    __time64_t t = seconds;
    const std::tm *local = _localtime64(&t);
#else
    std::time_t t = std::time_t(seconds);
    const std::tm *local = std::localtime(&t);
#endif
    std::tm result = {};
    // With no answer the fields stay zero, but day 0 is no date: day 1 makes it read as 1 January
    // 1900.
    if (local)
        result = *local;
    else
        result.tm_mday = 1;
    return result;
}

void cTimeStamp::SetNow() {
    seconds = NowSeconds();
    calendar = LocalCalendar(seconds);
}

const char16_t *cTimeStamp::Format(const char16_t *pattern) const {
    if (!pattern) return TempStringOf(FormatAscTime(calendar));
    // Room for the pattern and 40 more characters, the terminator included.
    size_t room = TextLength(pattern) + 40;
    return TempStringOf(FormatCalendar(calendar, pattern, room - 1));
}

const char16_t *cTimeStamp::MakeDatedName(const char16_t *name, const char16_t *extension,
                                          const char16_t *pattern) {
    // Must come before Format, which reads the stored calendar rather than the clock.
    SetNow();
    std::u16string s = name ? name : u"";
    s += Format(pattern ? pattern : kDatePattern);
    if (extension) {
        if (extension[0] != u'.') s += u'.';
        s += extension;
    }
    return TempStringOf(s);
}
