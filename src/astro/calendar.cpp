#include "astro/calendar.h"

#include "math/constants.h"

namespace {

/*
**  "%02ld" of v at p; returns the end.
*/
char* put02(char* p, long long v)
{
    unsigned long long u = v < 0 ? 0ULL - static_cast<unsigned long long>(v)
                                 : static_cast<unsigned long long>(v);
    char dig[24];
    int n = 0;
    do {
        dig[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (v < 0)
        *p++ = '-';
    else if (n < 2)
        *p++ = '0';
    while (n > 0) *p++ = dig[--n];
    return p;
}

const char days[] = "SUNMONTUEWEDTHUFRISAT";

} // namespace

std::int64_t days_from_civil(std::int64_t year, int month, int day)
{
    // Years from March, so that the leap day ends a year; eras of 400
    // years of 146097 days.
    const std::int64_t y = year - (month <= 2);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::int32_t civil_to_julian(std::int64_t year, int month, int day)
{
    return static_cast<std::int32_t>(days_from_civil(year, month, day) + unix_jdn);
}

/*
**  - - - - - - - - - - - - - - - -
**   j u l i a n _ t o _ c i v i l
**  - - - - - - - - - - - - - - - -
**
**  Julian Day Number to Gregorian calendar year, month and day.
**
**  Given:
**     jd     int32_t     Julian Day Number
**
**  Returned (function value):
**            civil_date  full year, month 1..12, day 1..31
**
**  Note: 64-bit working values, so that no day number overflows.
**
**  Reference:
**     Fliegel, H.F. & Van Flandern, T.C., 1968, Communications of the
**     ACM, 11, 657.
*/
civil_date julian_to_civil(std::int32_t jd)
{
    std::int64_t temp_a = std::int64_t{jd} + 68569;
    const std::int64_t temp_b = 4 * temp_a / 146097;
    temp_a = temp_a - (146097 * temp_b + 3) / 4;
    const std::int64_t years = 4000 * (temp_a + 1) / 1461001;
    temp_a = temp_a - 1461 * years / 4 + 31;
    const std::int64_t months = 80 * temp_a / 2447;
    const std::int64_t day = temp_a - 2447 * months / 80;
    temp_a = months / 11;
    const std::int64_t month = months + 2 - 12 * temp_a;
    const std::int64_t year = 100 * (temp_b - 49) + years + temp_a;
    return {year, month, day};
}

/*
**  - - - - - - - - - - - - - -
**   j u l i a n _ t o _ d a t e
**  - - - - - - - - - - - - - -
**
**  Julian Day Number to Gregorian calendar date text and weekday.
**
**  Given:
**     jd     int32_t     Julian Day Number
**
**  Returned (function value):
**            date_text   "MM/DD/YY   DDD", year modulo 100, weekday SUN..SAT
**
**  Notes:
**  1) The working values are 64-bit so that no day number overflows; where
**     32-bit arithmetic would not overflow the results are the same.
**  2) The weekday is the March-based congruence over day, month, year of
**     century and century, brought into 0..6.
**  3) Before day 1721426 (1 January of year 1) the year shown can be
**     negative, and before day -68569 the fields are no calendar date;
**     a text longer than 14 characters is then cut there.
**
**  Reference:
**     Fliegel, H.F. & Van Flandern, T.C., 1968, Communications of the
**     ACM, 11, 657.
*/
date_text julian_to_date(std::int32_t jd)
{
    const civil_date c = julian_to_civil(jd);
    const std::int64_t year = c.year, month = c.month, day = c.day;

    // Weekday, March being month 1 of the year.
    std::int64_t mm = month - 2, yr = year;
    if (mm < 1) {
        mm += 12;
        yr -= 1;
    }
    const std::int64_t cent = yr / 100;
    yr = yr % 100;
    const std::int64_t f = (13 * mm - 1) / 5; // int(2.6 mm - 0.2)
    const std::int64_t w = day + f + yr + yr / 4 + cent / 4 - 2 * cent;
    std::int64_t day_no = w % 7;
    if (day_no < 0) day_no += 7;

    char buf[80];
    char* p = put02(buf, month);
    *p++ = '/';
    p = put02(p, day);
    *p++ = '/';
    p = put02(p, year - (year / 100) * 100);
    for (int k = 0; k < 3; ++k) *p++ = ' ';
    for (int k = 0; k < 3; ++k) *p++ = days[3 * day_no + k];

    date_text out{};
    const long n = p - buf < 14 ? p - buf : 14;
    for (long k = 0; k < n; ++k) out.s[k] = buf[k];
    out.s[n] = '\0';
    return out;
}
