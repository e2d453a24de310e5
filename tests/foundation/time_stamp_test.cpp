/*
 * Checks time stamps and their formatting against a clock that stands still. FixedClockScope swaps
 * the clock function for one that returns gNow and puts the previous one back at the end of its
 * block, so a stamp must be made, or refreshed, while a scope is alive. Where hours and minutes
 * matter, the tests format the hand-filled record of March5 instead, because a stamp's local time
 * depends on the machine's time zone.
 */
#include "foundation/time_stamp.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/clock.h"
#include "tests/test_support.h"

namespace {

// Noon UTC, so that every time zone from -11 to +11 hours sees the same date.
int64_t gNow = 0;
// SetClockForTest is given a plain function, which can carry no state of its own, so the time is
// passed through gNow.
int64_t FixedClock() { return gNow; }

struct FixedClockScope {
    explicit FixedClockScope(int64_t seconds) : previous(SetClockForTest(FixedClock)) { gNow = seconds; }
    ~FixedClockScope() { SetClockForTest(previous); }
    tClockFunction previous;
};

constexpr int64_t k5March2014Noon = 1394020800;
constexpr int64_t k31December1999Noon = 946641600;
constexpr int64_t k1January2040Noon = 2209032000;  // past the 32-bit range

// A calendar record filled by hand: Wednesday 5 March 2014, 09:07:02.
std::tm March5() {
    std::tm t = {};
    t.tm_sec = 2;
    t.tm_min = 7;
    t.tm_hour = 9;
    t.tm_mday = 5;
    // Months and days of the year count from 0 and years from 1900, so March is 2, 2014 is 114 and
    // 5 March is 31 + 28 + 4 = 63.
    t.tm_mon = 2;
    t.tm_year = 114;
    t.tm_wday = 3;
    t.tm_yday = 63;
    return t;
}

using test::S;

}  // namespace

TEST(TimeStamp, SetNowTakesTheClockAndItsLocalDate) {
    FixedClockScope clock(k5March2014Noon);
    cTimeStamp stamp;
    EXPECT_EQ(stamp.Seconds(), k5March2014Noon);
    EXPECT_EQ(stamp.Calendar().tm_year, 114);
    EXPECT_EQ(stamp.Calendar().tm_mon, 2);
    EXPECT_EQ(stamp.Calendar().tm_mday, 5);
    EXPECT_EQ(stamp.Calendar().tm_wday, 3);
    EXPECT_EQ(stamp.Calendar().tm_yday, 63);
}

TEST(TimeStamp, FormatOfTheDatePattern) {
    const struct { int64_t now; const char16_t *date; } cases[] = {
        {k5March2014Noon, u"_14_03_05"},
        {k31December1999Noon, u"_99_12_31"},
        {k1January2040Noon, u"_40_01_01"},
    };
    for (const auto &c : cases) {
        FixedClockScope clock(c.now);
        cTimeStamp stamp;
        EXPECT_EQ(S(stamp.Format(cTimeStamp::kDatePattern)), c.date);
    }
}

TEST(TimeStamp, FormatWithoutPatternIsTheAscTimeForm) {
    FixedClockScope clock(k5March2014Noon);
    std::u16string text = cTimeStamp().Format(nullptr);
    ASSERT_EQ(text.size(), 25u);
    // Characters 11 to 18 hold the local time and are left out, since they vary with the time
    // zone.
    EXPECT_EQ(text.substr(0, 11), u"Wed Mar  5 ");
    EXPECT_EQ(text.substr(19), u" 2014\n");
    EXPECT_EQ(FormatAscTime(March5()), u"Wed Mar  5 09:07:02 2014\n");
    std::tm later = March5();
    later.tm_mday = 25;
    later.tm_hour = 23;
    EXPECT_EQ(FormatAscTime(later), u"Wed Mar 25 23:07:02 2014\n");
}

TEST(TimeStamp, PatternConversionsOfTheCLocale) {
    // %j is the day of the year from 1, so 63 prints as 064. %U and %W count weeks from the first
    // Sunday and the first Monday: (63 + 7 - 3) / 7 and (63 + 7 - 2) / 7 both give 9.
    const struct { const char16_t *pattern, *text; } cases[] = {
        {u"%a %A %b %B", u"Wed Wednesday Mar March"},
        {u"%d.%m.%y %Y", u"05.03.14 2014"},
        {u"%H:%M:%S %I %p", u"09:07:02 09 AM"},
        {u"%j %w %U %W", u"064 3 09 09"},
        {u"%c", u"Wed Mar  5 09:07:02 2014"},
        {u"%x %X", u"03/05/14 09:07:02"},
        {u"100%% %q", u"100% %q"},  // an unknown conversion stands as it is
        {u"\u00E9t\u00E9 %d", u"\u00E9t\u00E9 05"},
        {u"trailing %", u"trailing %"},
        {u"", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatCalendar(March5(), c.pattern, 100), c.text) << test::Narrow(c.pattern);

    std::tm evening = March5();
    evening.tm_hour = 0;
    EXPECT_EQ(FormatCalendar(evening, u"%I %p", 100), u"12 AM");
    evening.tm_hour = 13;
    EXPECT_EQ(FormatCalendar(evening, u"%I %p", 100), u"01 PM");
}

TEST(TimeStamp, OutputBeyondItsBufferGivesAnEmptyText) {
    FixedClockScope clock(k5March2014Noon);
    cTimeStamp stamp;
    // Room for the pattern's length + 39 characters.
    std::u16string fits = u"%A%A%A%A%A";  // 10 + 39 = 49 >= 5 x 9 = 45
    EXPECT_EQ(S(stamp.Format(fits.c_str())), u"WednesdayWednesdayWednesdayWednesdayWednesday");
    std::u16string tooLong = u"%c%c%c";  // 6 + 39 = 45 < 3 x 24 = 72
    EXPECT_EQ(S(stamp.Format(tooLong.c_str())), u"");
    // The limit counts characters without a terminator: 4 just holds the year, and 3 gives an
    // empty text rather than a cut one.
    EXPECT_EQ(FormatCalendar(March5(), u"%Y", 4), u"2014");
    EXPECT_EQ(FormatCalendar(March5(), u"%Y", 3), u"");
}

TEST(TimeStamp, MakeDatedNameTable) {
    // A dot goes in only when the extension lacks one; an empty extension still gets its dot, a
    // null one gets none. A null pattern stands for the default date pattern.
    const struct {
        const char16_t *name, *extension, *pattern, *result;
    } cases[] = {
        {u"Log", u"txt", nullptr, u"Log_14_03_05.txt"},
        {u"Log", u".txt", nullptr, u"Log_14_03_05.txt"},
        {nullptr, nullptr, nullptr, u"_14_03_05"},
        {u"Log", u"", nullptr, u"Log_14_03_05."},
        {u"PelmoraLog", u"txt", nullptr, u"PelmoraLog_14_03_05.txt"},
        {u"Log", u"txt", u"-%Y", u"Log-2014.txt"},
    };
    FixedClockScope clock(k5March2014Noon);
    for (const auto &c : cases) {
        cTimeStamp stamp;
        EXPECT_EQ(S(stamp.MakeDatedName(c.name, c.extension, c.pattern)), c.result);
    }
}

TEST(TimeStamp, MakeDatedNameRefreshesTheStamp) {
    // Made before the clock is fixed, so the date can only come out right if MakeDatedName reads
    // the clock again.
    cTimeStamp stamp;
    FixedClockScope clock(k31December1999Noon);
    EXPECT_EQ(S(stamp.MakeDatedName(u"Log", u"txt", nullptr)), u"Log_99_12_31.txt");
    EXPECT_EQ(stamp.Seconds(), k31December1999Noon);
}
