#pragma once

#include <cstdint>

// A date as the outage table shows it: "MM/DD/YY   DDD" and a NUL.
struct date_text { char s[15]; };

// Julian Day Number of the date text "MM/DD/YYYY" (month, day and year read
// from positions 0, 3 and 6); 0 when the text is refused.
std::int32_t date_to_julian(const char* date);

// The date text and weekday of Julian Day Number jd.
date_text julian_to_date(std::int32_t jd);
