#include "astro/calendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

namespace {

constexpr std::int32_t unix_epoch_jd = 2440588; // 1970-01-01

// Day number of a civil date, from the standard library's calendar.
std::int32_t civil_jd(int y, unsigned m, unsigned d)
{
    using namespace std::chrono;
    const sys_days t{year{y} / month{m} / day{d}};
    return static_cast<std::int32_t>(t.time_since_epoch().count()) + unix_epoch_jd;
}

// The text in a heap buffer of exactly its own size, so that a read past
// its NUL is caught by the address sanitizer.
std::int32_t jd_of(const std::string& text)
{
    auto buf = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(buf.get(), text.c_str(), text.size() + 1);
    return date_to_julian(buf.get());
}

struct text_case {
    const char* text;
    std::int32_t jd;
};

void PrintTo(const text_case& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class DateToJulian : public ::testing::TestWithParam<text_case> {};

TEST_P(DateToJulian, GivesDayNumberOrZero)
{
    const text_case& c = GetParam();
    EXPECT_EQ(jd_of(c.text), c.jd) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DateToJulian,
    ::testing::Values(
        text_case{"02/27/1992", 2448680},
        text_case{"02/29/2000", 2451604},
        text_case{"02/20/1992", 2448673},
        text_case{"09/20/1992", 2448886},
        text_case{"01/01/1950", 2433283},
        text_case{"12/31/2050", 2470172},
        text_case{"02/31/1992", 2448684},  // counts on into March
        text_case{"02/30/1992", 2448683},  // same day as 03/01/1992
        text_case{"02/27/92", 2448680},    // two-digit year is of the 1900s
        text_case{"02/27/0092", 2448680},
        text_case{" 2/27/1992", 2448680},  // blank for the month's leading zero
        text_case{"02-27-1992", 2448680},  // hyphens
        text_case{"+2/27/1992", 2448680},  // a sign is part of the number
        text_case{"02/ 7/1992", 2448660},  // blank for the day's leading zero
        text_case{"00/10/1992", 0},
        text_case{"13/10/1992", 0},
        text_case{"01/00/1992", 0},
        text_case{"01/32/1992", 0},
        text_case{"02/27/-1", 0},          // negative year
        text_case{"-1/27/1992", 0},
        text_case{"", 0},
        text_case{"0", 0},
        text_case{"02/2", 2415053},        // year field missing: 02/02/1900
        text_case{"02/27/", 2415078},      // 02/27/1900
        text_case{"02/27", 2415078},       // the year reads as NULs too
        text_case{"99999/27/1992", 0},     // fields beyond 16 bits
        text_case{"65537/27/1992", 0},
        text_case{"02/27/65536", 0},
        text_case{"02/27/99999999999999999999", 0},
        text_case{"xx/yy/zzzz", 0}));

TEST(DateToJulian, EmptyBufferOfZeroBytes)
{
    const char zeros[8] = {};
    EXPECT_EQ(date_to_julian(zeros), 0);
}

TEST(DateToJulian, LargestYearDoesNotOverflow)
{
    EXPECT_EQ(jd_of("12/31/32767"), civil_jd(32767, 12, 31));
    EXPECT_EQ(jd_of("01/01/0100"), civil_jd(100, 1, 1));
}

struct date_case {
    std::int32_t jd;
    const char* text;
};

void PrintTo(const date_case& c, std::ostream* os) { *os << c.jd; }

class JulianToDate : public ::testing::TestWithParam<date_case> {};

TEST_P(JulianToDate, GivesDateAndWeekday)
{
    const date_case& c = GetParam();
    EXPECT_STREQ(julian_to_date(c.jd).s, c.text) << c.jd;
}

INSTANTIATE_TEST_SUITE_P(
    Days, JulianToDate,
    ::testing::Values(
        date_case{2448680, "02/27/92   THU"}, date_case{2448681, "02/28/92   FRI"},
        date_case{2448682, "02/29/92   SAT"}, date_case{2448683, "03/01/92   SUN"},
        date_case{2448684, "03/02/92   MON"}, date_case{2448685, "03/03/92   TUE"},
        date_case{2448686, "03/04/92   WED"}, date_case{2448687, "03/05/92   THU"},
        date_case{2448688, "03/06/92   FRI"}, date_case{2448689, "03/07/92   SAT"},
        date_case{2448690, "03/08/92   SUN"},
        date_case{2451604, "02/29/00   TUE"},
        date_case{2451605, "03/01/00   WED"},  // negative congruence
        date_case{2448673, "02/20/92   THU"},
        date_case{2448886, "09/20/92   SUN"},
        date_case{2433283, "01/01/50   SUN"},
        date_case{2470172, "12/31/50   SAT"}));

// Every day the season dialog can reach, both ways, against the standard
// library's calendar.
TEST(Calendar, AgreesWithCivilCalendarFrom1950To2050)
{
    using namespace std::chrono;
    static const char* const names[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    const std::int32_t first = civil_jd(1950, 1, 1), last = civil_jd(2050, 12, 31);
    for (std::int32_t jd = first; jd <= last; ++jd) {
        const sys_days t{days{jd - unix_epoch_jd}};
        const year_month_day ymd{t};
        const int y = static_cast<int>(ymd.year());
        const unsigned m = static_cast<unsigned>(ymd.month());
        const unsigned d = static_cast<unsigned>(ymd.day());

        char in[16];
        std::snprintf(in, sizeof in, "%02u/%02u/%04d", m, d, y);
        ASSERT_EQ(date_to_julian(in), jd) << in;

        char want[32];
        std::snprintf(want, sizeof want, "%02u/%02u/%02d   %s", m, d, y % 100,
                      names[weekday{t}.c_encoding()]);
        ASSERT_STREQ(julian_to_date(jd).s, want) << jd;

        const civil_date c = julian_to_civil(jd);
        ASSERT_EQ(c.year, y) << jd;
        ASSERT_EQ(c.month, m) << jd;
        ASSERT_EQ(c.day, d) << jd;
    }
}

// The day count itself, also where the date text never goes: before the
// epoch, before year 0, far ahead; against the standard library's calendar.
TEST(days_from_civil, agrees_with_the_standard_calendar)
{
    using namespace std::chrono;
    const int dates[][3] = {{1970, 1, 1}, {1969, 12, 31}, {2000, 2, 29}, {2000, 3, 1}, {1900, 3, 1},
                            {1600, 2, 29}, {0, 3, 1},     {-1, 12, 31},  {-4713, 11, 24}, {32767, 12, 31}};
    for (const auto& d : dates) {
        const sys_days t{year{d[0]} / static_cast<unsigned>(d[1]) / static_cast<unsigned>(d[2])};
        EXPECT_EQ(days_from_civil(d[0], d[1], d[2]), t.time_since_epoch().count()) << d[0] << '-' << d[1] << '-' << d[2];
    }
    EXPECT_EQ(days_from_civil(1992, 2, 30), days_from_civil(1992, 3, 1));   // a day past the month runs on
}

// Far from the program's years: a bounded text, and while the date is a
// calendar date its weekday still follows the day number.
TEST(JulianToDate, ExtremeDayNumbers)
{
    static const char* const names[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
    const std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    const std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    const std::int32_t days[] = {lo, lo + 1, -68570, -1, 0, -68569, 1721426,
                                 600000000, hi - 68569, hi - 1, hi};
    for (std::int32_t jd : days) {
        const date_text t = julian_to_date(jd);
        ASSERT_NE(std::memchr(t.s, '\0', sizeof t.s), nullptr) << jd;
        EXPECT_LE(std::strlen(t.s), 14u) << jd;
        if (jd < 1721426) continue; // before 1 January of year 1
        unsigned m = 0, d = 0, y = 0;
        char wd[4] = {};
        ASSERT_EQ(std::sscanf(t.s, "%2u/%2u/%2u   %3s", &m, &d, &y, wd), 4) << t.s;
        EXPECT_TRUE(m >= 1 && m <= 12 && d >= 1 && d <= 31) << t.s;
        EXPECT_STREQ(wd, names[static_cast<std::int64_t>(jd) % 7]) << jd; // JD 0 was a Monday
    }
}

} // namespace
