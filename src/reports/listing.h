// The listing of --from and --to without --schedule: every window of the
// one dish of the command line between two days, as CSV, JSON or a
// calendar. A geostationary satellite (a longitude, or elements that keep
// near one) gives its outage windows day by day, through the station
// schedule of a one-dish station; any other satellite of --elements its
// sun transits (transit/).
#pragma once

#include "outage/local.h"
#include "reports/options.h"

#include <cstdio>
#include <string>

// The instants a listing covers: [from, to), from the first instant of the
// first day to the first instant after the last, each day reckoned in the
// dish's clock when --tz or --utc is given, else in UTC. A year stands for
// its first or last day. Refused (the error says why): the last day before
// the first, or more than 10 years from the first day to the end.
struct listing_span {
    utc_time from = 0.0, to = 0.0;   // UTC seconds since 1970
    std::string first_day, last_day; // the same days, "YYYY-MM-DD" on the dish's clock
    std::string error;
};
listing_span listing_span_of(const options& opt, const offset_fn& clock);

// Runs the listing of `opt` (passed parse_options, check_schedule,
// load_elements, check_positional and check_complete). `now` is the
// instant of the run, UTC seconds, the calendar's DTSTAMP. The rows go to
// opt.out_file (put in place only when whole) or to `out`; messages, each
// one line beginning "heliotab: ", and the progress bar to `err`. A
// satellite whose propagator fails partway (a decayed orbit) ends its
// listing there with a message; one that has no position at the range's
// start is refused. Returns 0; 2 when the listing is refused (nothing
// written); 1 when the output cannot be written.
int run_listing(const options& opt, double now, std::FILE* out, std::FILE* err);
