// The schedule of a whole station: every outage window of every dish in
// both seasons of a run of years, in the order they begin, for a
// spreadsheet (CSV), for automation (JSON) and for a calendar (iCalendar).
#pragma once

#include "outage/local.h"
#include "outage/predict.h"
#include "schedule/ics.h"
#include "schedule/station_file.h"
#include "text/json.h"
#include "transit/transit.h"

#include <functional>
#include <memory>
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
    std::string date;            // the local date of the peak, "YYYY-MM-DD", as the season dates its rows
    std::string peak_date;       // the local date the peak falls on: date, but for a pass near
                                 // midnight that the season's dating puts on the row beside
    std::string start, peak, end;// local clock times, "hh:mm:ss", each at its own instant's offset
    std::string utc_offset;      // the offset at the peak, "-04:00"
    long duration_seconds = 0;   // end minus start, whole seconds
    utc_time start_utc = 0.0;    // the window, widened by the pad
    utc_time peak_utc = 0.0;
    utc_time end_utc = 0.0;
    double window_seconds = 0.0; // the window's own length, before the pad
    double least_sep = 0.0;      // the least separation of the sun from the satellite, degrees
    double peak_db = NAN;        // degradation at the peak, dB; NaN: not computed
    double outage_angle = NAN;   // the outage angle at the peak, degrees
    double azimuth = NAN;        // of the satellite at the peak, seen from the dish, degrees from north
    double elevation = NAN;      // degrees
    bool fine = false;           // a transit: its times and duration written to 0.01 s
    double duration_exact = 0.0; // end minus start, seconds (a transit's duration)
    // A satellite of published elements: the epoch of the set the row was
    // computed from (the nearest, of a history), UTC seconds, and the peak's
    // distance from it in days (negative before it); NaN for the ideal satellite.
    double elements_epoch = NAN;
    double elements_age_days = NAN;
    // More than 30 days from the epoch: the row is marked.
    bool stale() const;
};

// Judges a dish's rows by the age of its elements, row by row: each row is
// given its epoch and age; a row more than 30 days from its epoch is stale,
// one more than two years from it is not listed. What it saw is said once,
// in at most two warnings: the first stale row's day, and the day from
// which rows stop.
class age_watch {
public:
    // `who` begins the warnings ("line 3: dish A: satellite X"); without
    // elements every row is kept as it is.
    age_watch(std::shared_ptr<const orbit::satellite> elements, std::string who);
    // Sets r's epoch and age; false when r is too far from its elements to be listed.
    bool keep(schedule_row& r);
    // The last instant a row is listed at: two years after the newest
    // epoch (infinity without elements).
    utc_time listed_until() const;
    // The warnings, for a run that was asked to go on to `asked_to` (UTC).
    std::vector<std::string> warnings(utc_time asked_to) const;

private:
    std::shared_ptr<const orbit::satellite> elements_;
    std::string who_;
    utc_time first_stale_ = INFINITY;
    double first_stale_age_ = 0.0;
    utc_time first_dropped_ = INFINITY;
};

struct station_schedule {
    std::vector<schedule_row> rows;     // ordered by start, then by dish name
    std::vector<std::string> warnings;  // one line each, in the order of the dishes
    std::string error;                  // the parameters are refused; nothing was computed
};

// Takes the rows of a schedule one by one, in their order, as they are
// made; it may throw to end the run (the exception comes out of
// stream_schedule).
using row_sink = std::function<void(schedule_row&&)>;

// What a streamed schedule leaves besides its rows.
struct schedule_summary {
    std::size_t rows = 0;               // rows given to the sink
    std::vector<std::string> warnings;  // one line each, in the order of the dishes
};

// Every window of every dish: for each year from..to and both seasons, the
// model's days with a window (days = 0: all of the season's, in either
// model), widened by the pad, ordered by start, then by dish name, then as
// the dish's seasons give them. Dates, clock times and durations are those
// of outage/local (local_of) for the widened window, as the single-dish
// reports give them. The dish-seasons are computed on `threads` threads a
// block of years at a time, in year order, and each block's rows go to the
// sink as soon as no later year can give one that starts before them: the
// memory taken grows with the dishes, not with the years. The result does
// not depend on how many threads. A dish whose satellite is below its
// horizon (elevation <= 0) gives a warning and no rows, and the others go
// on. The bar, when given, counts the dish-seasons. An exception thrown by
// `predict` comes out once every thread has stopped, as does one of the
// sink's. Refused, with nothing computed, when the parameters are
// (check_schedule_params).
outcome<schedule_summary> stream_schedule(const std::vector<dish_row>& dishes, const schedule_params& p,
                                          const predict_fn& predict, const dish_clock& clock,
                                          const row_sink& sink, progress* bar = nullptr);

// The same rows held in one list (for tests and small runs); refused
// parameters are its error.
station_schedule make_schedule(const std::vector<dish_row>& dishes, const schedule_params& p,
                               const predict_fn& predict, const dish_clock& clock, progress* bar = nullptr);

// Whether the parameters are taken: refused with years outside 1950 to
// 2050 or in the wrong order, or a pad outside 0 to 1440 minutes.
done check_schedule_params(const schedule_params& p);

// The row of one sun transit of a dish (transit/), a fine row: its local
// date and clock times (to the hundredth) of `clock`, its UTC instants,
// duration, least separation, outage angle and the satellite's azimuth and
// elevation at the peak; the degradation at the peak from `noise` (the
// dish's chain and beam) with the sun's radius of the peak. `pad_s` widens
// its start and end by that many seconds, as a schedule's --pad does; its
// window_seconds stay the transit's own.
struct sun_noise;
schedule_row transit_row(const std::string& dish, const std::string& satellite, const transit& t,
                         const sun_noise& noise, const offset_fn& clock, double pad_s = 0.0);

// "hh:mm:ss.cc" of a clock time, seconds within its day, to the hundredth
// (a time that rounds to 24:00:00.00 is 00:00:00.00).
std::string fine_clock_text(double seconds);

// A field of a CSV row: as it is, or in double quotes (a quote doubled)
// when it holds a comma, a quote or a line end.
std::string quoted_csv(const std::string& s);

enum class schedule_format { csv, json, ics };

// An instant of the row as the CSV and the JSON write it: to the tenth, or
// to the hundredth for a fine row ("2027-03-02T13:35:00.73Z").
std::string written_instant(const schedule_row& r, utc_time t);

// The text of a schedule file, made a piece at a time: the head, a piece a
// row in the rows' order, then the tail; together the text of schedule_csv,
// schedule_json or schedule_ics. The pad and the calendar's options are
// those of schedule_ics.
class schedule_text {
public:
    // `detail` adds the listing's columns (outage_angle_deg, azimuth_deg,
    // elevation_deg) to the CSV and the JSON.
    explicit schedule_text(schedule_format f, double pad_minutes = 0.0, ics_options opt = {}, bool detail = false);
    // The text before the rows. `lead`'s members go in the JSON object
    // before its windows; the other formats have none.
    std::string head(const json_object& lead = {}) const;
    std::string row(const schedule_row& r);
    std::string tail() const;

private:
    schedule_format format_;
    double pad_minutes_;
    ics_options ics_;
    ics_repeats repeats_;
    bool detail_;
    json_lines rows_;
};

// The rows as CSV (RFC 4180, LF line ends; instants as outage/local's
// iso_utc, to a tenth of a second; a fine row's times, instants and
// duration to a hundredth, "2027-03-02T13:35:00.73Z"), with the header
// dish,satellite,date,start,peak,end,duration_seconds,utc_offset,start_utc,
// peak_utc,end_utc,least_separation_deg,peak_degradation_db (then the
// detail's columns) and stale ("yes" for a stale row, else empty). A name
// holding a comma, a quote or a line end is quoted; an unknown degradation
// is empty.
std::string schedule_csv(const std::vector<schedule_row>& rows);

// The rows as one JSON object {"windows": [...]}, an object a row with the
// CSV's names but stale; numbers in fixed notation, an unknown degradation
// null. A row of elements adds elements_epoch and elements_age_days, and
// "stale": true when it is.
std::string schedule_json(const std::vector<schedule_row>& rows);

// The rows as a calendar, one event a window (see ics_calendar); the pad is
// that the rows were widened by.
std::string schedule_ics(const std::vector<schedule_row>& rows, double pad_minutes, const ics_options& opt);
