// The station schedule of --schedule FILE: every outage window of every
// dish of a station file over a run of years, as CSV, JSON or a calendar,
// written to -o FILE or to standard output.
#pragma once

#include "files/out_file.h"
#include "outage/local.h"
#include "schedule/progress.h"
#include "schedule/schedule.h"
#include "schedule/station_file.h"
#include "reports/options.h"

#include <cstdio>
#include <functional>
#include "status/outcome.h"

#include <string>
#include <vector>

// Writes `piece` to `file`; when it cannot, the run ends (run_ended, an
// output not written) with the line that says so.
void write_or_throw(out_file& file, const std::string& piece);

// The format of a schedule or a listing: --csv, --json or --ics.
schedule_format format_of(output out);

// Writes a schedule or a listing to -o FILE (replaced only once whole) or to
// `out`, as `write` makes it: `write` puts the text through write_or_throw
// and gives back the run's warnings. The bar shows the run, then the file
// being put in place, and is gone at the end. The messages go to `err`,
// those of the model and the warnings after `who` (when not empty). Gives
// the exit status: 0; 1 when the output cannot be written; the status of a
// run_ended that `write` throws; 2 when it throws anything else.
int write_run(const options& opt, std::FILE* out, std::FILE* err, progress& bar, const std::string& who,
              const std::function<std::vector<std::string>(out_file&)>& write);

// The run's parameters of a schedule or a listing: its years, its model
// (the precise one unless --model says otherwise) and its pad.
schedule_params params_of(const options& opt);

// Refuses the options that cannot go with what the command line asks for,
// the first of them in one line. With --schedule: positional arguments,
// --season/--year, --utc/--tz, --days and the receive-chain options (each
// dish's values come from its row of the station file), and --alarm
// without --ics. Without it: the options that only a schedule takes
// (--from, --to, --pad, --alarm, -o). Output choices are parse_options'.
done check_schedule(const options& opt);

// An -o that names the station file or the element file (by any path: the
// same device and inode) would lose it: refused then.
done writes_over_input(const options& opt);

// The zone check of the station file: empty when `name` is a zone of the
// time zone database that the program can hold, else "unknown zone" (or why
// the database cannot be read).
done station_zone_check(std::string_view name);

// Why the dishes `rows` of the station file `name` cannot be planned
// without an element file: the first that names a satellite of one (its sat
// column), as --schedule refuses it; empty when none does.
std::string station_needs_elements(const std::vector<dish_row>& rows, const std::string& name);

// The windows of the dishes `rows` of the station file `name` from year
// `from` to `to`, planned as --schedule with --elements `elements` (empty:
// none) plans them: the same rows in the same order as its --json, with no
// pad. The seasons come from `predict` (predict_season, or one that stops a
// run); `transits_check`, when given, is called all through the search for
// the transits of satellites that are not geostationary, from several
// threads at once, as find_transits_each calls its check (at each
// satellite's first position, then every few hundred positions), and stops
// it by throwing. `file`, when given, is the element file already read
// (`elements` then only names it in messages). `error` is --schedule's
// message when the plan or the years are refused; the warnings are the
// run's. `counted`, when given, is told the run's steps once the plan is
// made (as --schedule's bar counts them) and gives the bar that counts
// them, or null. Throws what `predict` or `transits_check` throws, and keeps
// nothing of the run then.
station_schedule station_windows(const std::vector<dish_row>& rows, const std::string& name, int from, int to,
                                 const std::string& elements, const predict_fn& predict,
                                 const std::function<void()>& transits_check = {},
                                 std::shared_ptr<const orbit::element_file> file = nullptr,
                                 const std::function<progress*(std::size_t steps)>& counted = {});

// The clock of a dish: its zone's offsets, or the fixed hours of its utc,
// made as the single-dish reports make theirs.
offset_fn dish_zone_clock(const dish_row& d);

// Runs the schedule of `opt` (passed parse_options and check_schedule).
// The station file is opt.schedule, or standard input for "-" (then named
// "standard input" in the messages). `now` is the instant of the run, UTC
// seconds since 1970, the calendar's DTSTAMP. The dishes' warnings (after
// the run), the progress bar and every message go to `err`, each message
// one line beginning "heliotab: "; the text goes to opt.out_file, or to
// `out` when that is empty or "-", as it is made. Returns the exit status:
// 0; 2 when the station file is refused or the model fails; 1 when the
// output cannot be written. On an error no output file is made and an
// existing one is left as it was; on `out` what was written stays.
int run_schedule(const options& opt, double now, std::FILE* out, std::FILE* err);
