// The library's public interface (include/heliotab/heliotab.h), made of
// the command line's own doors: the same reading of every input, the same
// checks, the same reports.
//
// Beneath it, the typed entry points: the results of options already read
// and checked (parse_options or the library's own reading, then
// check_together, check_schedule, load_elements and check_complete as the
// command line runs them). The public functions read a request once and
// call these; the command line calls them for the reports whose text the
// library gives, so that both make that text by the same calls.
#pragma once

#include <heliotab/heliotab.h>

#include "reports/options.h"

#include <cstdio>

namespace heliotab {

// These stay inside the library (libheliotab exports what heliotab.h
// declares, and these take the program's own types).
#define HELIOTAB_PRIVATE [[gnu::visibility("hidden")]]

// A season of one dish: its pointing, its days and its --json. Throws
// run_ended as the reports refuse (a satellite below the horizon, one of
// --elements with no position in the season).
HELIOTAB_PRIVATE season_report season_of(const options& opt);

// What the run of a listing or a schedule gave: its result, and the exit
// status the command line ends with (exit_status.h). On a status other
// than 0 the listing holds what was written before the run ended.
struct HELIOTAB_PRIVATE listing_run {
    heliotab::listing result;
    int status = 0;
};

// The listing of --from and --to of one dish (opt.out its format), made
// in memory: the rows and `json` hold the text the command line writes,
// the messages and the progress go to `err` as the run makes them (one
// line each, beginning "heliotab: "). `now` is the instant of the run,
// UTC seconds since 1970. opt.out_file must be empty or "-": a listing
// written to a file is the command line's own (replaced only once whole).
HELIOTAB_PRIVATE listing_run windows_of(const options& opt, double now, std::FILE* err);

// The schedule of the station file opt.schedule, likewise.
HELIOTAB_PRIVATE listing_run schedule_of(const options& opt, double now, std::FILE* err);

} // namespace heliotab
