// The reports of --print, --csv and --json: the program's first screen
// computed without a terminal, written as text.
#pragma once

#include "console/terminal.h"
#include "shell/options.h"

#include <cstdio>
#include <string>

// The report that `opt` asks for, as of `today`. The options must have
// passed parse_options, check_positional and check_complete.
std::string make_report(const options& opt, sys_date today);

// Writes the report to `out`. Returns the exit status: 0, or 1 with a
// message on `err` when the output cannot be written.
int write_report(const options& opt, sys_date today, std::FILE* out, std::FILE* err);
