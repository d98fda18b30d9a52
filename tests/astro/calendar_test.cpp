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

        ASSERT_EQ(civil_to_julian(y, static_cast<int>(m), static_cast<int>(d)), jd) << y << '-' << m << '-' << d;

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
