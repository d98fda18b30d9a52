/*
 * Splits a count of seconds into calendar and clock fields, and writes these and UTC offsets as
 * text. Both text functions for instants go through civil_of, so dates and times before 1970
 * follow the same rule.
 */
#include "schedule/civil.h"

#include "astro/calendar.h"

namespace {

constexpr long long day_s = 86400;
constexpr long long jd_1970 = 2440588;   // Julian Day Number of 1970-01-01

// Writes the last two decimal digits of v, so 7 gives "07" and 123 gives "23"; v must not be
// negative.
void put2(std::string& s, long long v)
{
    s.push_back(static_cast<char>('0' + v / 10 % 10));
    s.push_back(static_cast<char>('0' + v % 10));
}

} // namespace

civil_time civil_of(long long seconds)
{
    // Division truncates toward zero, so a negative remainder borrows a day: -1 becomes day -1,
    // second 86399, which is 1969-12-31 23:59:59.
    long long days = seconds / day_s;
    long long in_day = seconds % day_s;
    if (in_day < 0) {
        in_day += day_s;
        --days;
    }
    const civil_date c = julian_to_civil(static_cast<std::int32_t>(days + jd_1970));
    return {c.year,
            static_cast<int>(c.month),
            static_cast<int>(c.day),
            static_cast<int>(in_day / 3600),
            static_cast<int>(in_day / 60 % 60),
            static_cast<int>(in_day % 60)};
}

std::string date_text_of(long long seconds)
{
    const civil_time c = civil_of(seconds);
    std::string s;
    put2(s, c.year / 100);
    put2(s, c.year % 100);
    s += '-';
    put2(s, c.month);
    s += '-';
    put2(s, c.day);
    return s;
}

std::string clock_text_of(long long seconds)
{
    const civil_time c = civil_of(seconds);
    std::string s;
    put2(s, c.hour);
    s += ':';
    put2(s, c.minute);
    s += ':';
    put2(s, c.second);
    return s;
}

std::string offset_text(int seconds)
{
    std::string s(1, seconds < 0 ? '-' : '+');
    // Widened before negating, so that even the lowest int has a magnitude.
    long long a = seconds < 0 ? -static_cast<long long>(seconds) : seconds;
    put2(s, a / 3600);
    s += ':';
    put2(s, a / 60 % 60);
    if (a % 60 != 0) {
        s += ':';
        put2(s, a % 60);
    }
    return s;
}
