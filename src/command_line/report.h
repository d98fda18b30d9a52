// The reports of --print, --csv, --json and --profile: the program's first
// screen computed without a terminal, written as text; and the printed page
// of --pdf, --png and --svg from the same start.
#pragma once

#include "chart/page_input.h"
#include "console/terminal.h"
#include "outage/local.h"
#include "outage/season.h"
#include "command_line/options.h"

#include <cstdio>
#include <stdexcept>
#include <string>

// The inputs cannot give the report asked for (a --profile day outside its
// season): what is wrong and what to do.
struct report_refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The report that `opt` asks for, as of `today`: the screen (--print), the
// table (--csv, --json) or one day's pass (--profile: CSV of utc, local,
// separation_deg, degradation_db every 10 s from 10 minutes before the
// day's window to 10 minutes after it). The options must have passed
// parse_options, check_positional and check_complete; throws report_refused.
std::string make_report(const options& opt, sys_date today);

// Writes the report to `out`. Returns the exit status: 0; 1 with a message
// on `err` when the output cannot be written; 2 when it is refused.
int write_report(const options& opt, sys_date today, std::FILE* out, std::FILE* err);

// Draws the page that `opt` asks for (--pdf, --png or --svg) into
// opt.out_file, whole or not at all; a name of "-" is `out` itself, written
// straight (a pipe, say), and a PDF or PNG is refused there when it is a
// terminal. The options must have passed parse_options, check_positional
// and check_complete. Returns the exit status: 0; 1 with a message on `err`
// when the page cannot be written; 2 when it is refused.
int write_page(const options& opt, sys_date today, std::FILE* out, std::FILE* err);

// What the reports of `opt` are made from: the season of --csv and --json
// (its days as theirs: the precise model's --days), the station's clock,
// and the printed page's input. The options must have passed
// parse_options, check_positional and check_complete; throws
// report_refused as the reports refuse (a satellite below the horizon).
struct report_season {
    season_result result;
    offset_fn clock;
    page_input page;
};
report_season season_of_options(const options& opt, sys_date today);
