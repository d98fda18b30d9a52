// The reports of --print, --csv, --json and --profile: the program's first
// screen computed without a terminal, written as text; and the printed page
// of --pdf, --png and --svg from the same start.
#pragma once

#include "console/terminal.h"
#include "reports/options.h"
#include "reports/season_report.h"

#include <cstdio>
#include <stdexcept>
#include <string>

// The report that `opt` asks for, as of `today`: the screen (--print), or
// the season's text (--csv, --json, --profile: reports/season_report). The
// options must have passed parse_options, load_elements and
// check_complete; throws run_ended as season_text does.
std::string make_report(const options& opt, sys_date today);

// Writes the report to `out`. Returns the exit status: 0; 1 with a message
// on `err` when the output cannot be written; 2 when it is refused.
int write_report(const options& opt, sys_date today, std::FILE* out, std::FILE* err);

// Draws the page that `opt` asks for (--pdf, --png or --svg) into
// opt.out_file, whole or not at all; a name of "-" is `out` itself, written
// straight (a pipe, say), and a PDF or PNG is refused there when it is a
// terminal. The options must have passed parse_options, load_elements
// and check_complete. Returns the exit status: 0; 1 with a message on `err`
// when the page cannot be written; 2 when it is refused.
int write_page(const options& opt, sys_date today, std::FILE* out, std::FILE* err);

// Runs the listing of --from and --to of `opt` as run_listing does (its
// text to `out`, its messages to `err`), its --json to standard output
// made by the library (heliotab::windows_of). Returns the exit status.
int write_listing(const options& opt, double now, std::FILE* out, std::FILE* err);
