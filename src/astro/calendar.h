#pragma once

#include <cstdint>

// An instant: UTC seconds since 1970-01-01 00:00:00, in days of exactly
// 86400 s (POSIX time). From 1950 to 2050 a double keeps it to better than
// a microsecond.
using utc_time = double;

// A date as the outage table shows it: "MM/DD/YY   DDD" and a NUL.
struct date_text { char s[15]; };

// Days from 1970-01-01 to a Gregorian date (month 1 to 12; a day past its
// month's end runs on into the next, 02/30 is 03/01), negative before it.
// Source: H. Hinnant, "chrono-Compatible Low-Level Date Algorithms",
// days_from_civil.
std::int64_t days_from_civil(std::int64_t year, int month, int day);

// Julian Day Number of a Gregorian date (as days_from_civil: a day past its
// month's end runs on into the next).
std::int32_t civil_to_julian(std::int64_t year, int month, int day);

// The Gregorian year, month and day of Julian Day Number jd.
struct civil_date {
    std::int64_t year;   // the full year
    std::int64_t month;  // 1 to 12
    std::int64_t day;    // 1 to 31
};
civil_date julian_to_civil(std::int32_t jd);

// The date text and weekday of Julian Day Number jd.
date_text julian_to_date(std::int32_t jd);
