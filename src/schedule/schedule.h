// The schedule of a whole station: every outage window of every dish in
// both seasons of a run of years, in the order they begin, for a
// spreadsheet (CSV), for automation (JSON) and for a calendar (iCalendar).
#pragma once

#include "outage/local.h"
#include "outage/predict.h"
#include "schedule/ics.h"
#include "schedule/station_file.h"

#include <functional>
#include <string>
#include <vector>

class progress;

// The clock of a dish (outage/local's offset_fn: local minus UTC, seconds,
// at an instant): that of its zone, or the fixed one of its utc. Called
// once a dish, from one thread only.
using dish_clock = std::function<offset_fn(const dish_row& dish)>;

// The fixed clock of a row's utc (UTC minus local time, hours), whatever its
// zone: fixed_offset(dish.q.utc).
offset_fn utc_clock(const dish_row& dish);

// The model's answer to one query: predict_season, or a stand-in for tests.
// Called from several threads at once.
using predict_fn = std::function<season_result(const season_query&)>;

struct schedule_params {
    int from = 0, to = 0;        // years, 1950 to 2050, from <= to
    model_kind model = model_kind::precise;
    double pad_minutes = 0.0;    // every window widened this much on both sides, >= 0
    unsigned threads = 0;        // 0: one a core
};

// One window of one dish, as the files give it.
struct schedule_row {
    std::string dish, satellite;
    std::string date;            // the local date of the peak, "YYYY-MM-DD"
    std::string start, peak, end;// local clock times, "hh:mm:ss", each at its own instant's offset
    std::string utc_offset;      // the offset at the peak, "-04:00"
    long duration_seconds = 0;   // end minus start, whole seconds
    utc_time start_utc = 0.0;    // the window, widened by the pad
    utc_time peak_utc = 0.0;
    utc_time end_utc = 0.0;
    double window_seconds = 0.0; // the window's own length, before the pad
    double least_sep = 0.0;      // the least separation of the sun from the satellite, degrees
    double peak_db = NAN;        // degradation at the peak, dB; NaN: not computed
};

struct station_schedule {
    std::vector<schedule_row> rows;     // ordered by start, then by dish name
    std::vector<std::string> warnings;  // one line each, in the order of the dishes
    std::string error;                  // the parameters are refused; nothing was computed
};

// Every window of every dish: for each year from..to and both seasons, the
// model's days with a window (days = 0: all of the season's), widened by
// the pad. Dates, clock times and durations are those of outage/local
// (local_of) for the widened window, as the single-dish reports give them. The dish-seasons are computed on `threads` threads; the result
// does not depend on how many. A dish whose satellite is below its horizon
// (elevation <= 0) gives a warning and no rows, and the others go on. The
// bar, when given, counts the dish-seasons. An exception thrown by `predict`
// comes out of make_schedule once every thread has stopped.
station_schedule make_schedule(const std::vector<dish_row>& dishes, const schedule_params& p,
                               const predict_fn& predict, const dish_clock& clock,
                               progress* bar = nullptr);

// The rows as CSV (RFC 4180, LF line ends; instants as outage/local's
// iso_utc, to a tenth of a second), with the header
// dish,satellite,date,start,peak,end,duration_seconds,utc_offset,start_utc,
// peak_utc,end_utc,least_separation_deg,peak_degradation_db. A name holding a
// comma, a quote or a line end is quoted; an unknown degradation is empty.
std::string schedule_csv(const std::vector<schedule_row>& rows);

// The rows as one JSON object {"windows": [...]}, an object a row with the
// CSV's names; numbers in fixed notation, an unknown degradation null.
std::string schedule_json(const std::vector<schedule_row>& rows);

// The rows as a calendar, one event a window (see ics_calendar); the pad is
// that the rows were widened by.
std::string schedule_ics(const std::vector<schedule_row>& rows, double pad_minutes, const ics_options& opt);
