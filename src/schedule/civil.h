// Calendar date and clock time of an instant, as text for the schedule's
// files.
#pragma once

#include <string>

// An instant, in whole seconds since 1970-01-01 00:00:00 of its own clock
// (UTC, or a local clock once its offset is added), split into the
// Gregorian calendar date and the time of day.
struct civil_time {
    long long year;
    int month, day;            // 1 to 12, 1 to 31
    int hour, minute, second;  // 0 to 23, 0 to 59, 0 to 59
};
civil_time civil_of(long long seconds);

// "YYYY-MM-DD" and "hh:mm:ss" of an instant in whole seconds.
std::string date_text_of(long long seconds);
std::string clock_text_of(long long seconds);

// An offset from UTC in seconds (local minus UTC) as ISO 8601 writes it:
// "+05:30", "-04:00"; "+00:00" for none. An offset that is not a whole
// number of minutes gets its seconds too: "-05:00:36".
std::string offset_text(int seconds);
