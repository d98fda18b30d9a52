// A season's days in the station's local time: dates, clock times and
// lengths as the screen and the reports show them, made once for both
// models from their UTC instants.
#pragma once

#include "astro/calendar.h"
#include "outage/season.h"

#include <functional>
#include <string>

// The offset of the station's clock at an instant: local minus UTC, seconds.
using offset_fn = std::function<double(utc_time)>;

// A fixed clock: utc_hours is UTC minus local time, the program's sign.
offset_fn fixed_offset(double utc_hours);

struct local_day {
    std::int32_t jdn = 0;        // Julian Day Number of the local date of the peak, as dated
    std::int32_t peak_jdn = 0;   // the local date the peak falls on: jdn, but for a season's pass
                                 // that its dating puts on the row of the day beside (near midnight)
    date_text date{};            // "MM/DD/YY   DDD"
    double offset = 0.0;         // local minus UTC at the peak, seconds
    bool window = false;
    long start = 0, peak = 0, end = 0;   // local clock, whole seconds since the local date's midnight
    long duration = 0;           // whole seconds
    // The instants as shown, the one value both the local and the UTC
    // columns are written from (shown_instant); start and end equal peak
    // without a window.
    utc_time start_utc = 0.0, peak_utc = 0.0, end_utc = 0.0;
};

// An instant as a model's rows show it: the classic model's truncated to
// the second, as its table always was; the precise model's rounded to the
// tenth of a second that the UTC columns hold.
utc_time shown_instant(utc_time t, model_kind m);

// The local day of d under `offset`. Its clock times are those of the
// shown instants: the classic model's whole seconds, the precise model's
// tenths to the nearest second. Its date is that of the peak, or of the
// season's dating where d has one (outage_day::dated). A window that runs
// over local midnight keeps its true length, and its times are clock times
// of their own days.
local_day local_of(const outage_day& d, model_kind m, const offset_fn& offset);

// "HH:MM:SS" of a clock time in seconds (taken within its day).
std::string clock_text(long seconds);
// "MM:SS" of a length: whole minutes (more than 59 when it lasts an hour
// or more) and seconds.
std::string length_text(long seconds);
// "YYYY-MM-DD" of a Julian Day Number.
std::string iso_date(std::int32_t jdn);
// ISO 8601 UTC with tenths: "YYYY-MM-DDTHH:MM:SS.sZ".
std::string iso_utc(utc_time t);
// ISO 8601 local time to the nearest second, with its offset (local minus
// UTC, seconds): "YYYY-MM-DDTHH:MM:SS-05:00".
std::string iso_local(utc_time t, double offset);
// "+HH:MM" or "-HH:MM" of an offset in seconds (local minus UTC).
std::string offset_text(double seconds);
