// A season's reports as text: the table of --csv and --json and the one
// day's pass of --profile, made from checked options, and the season they
// are made from. The command line writes them, and the library and the
// server give them as they are.
#pragma once

#include "chart/page_input.h"
#include "console/terminal.h"
#include "outage/local.h"
#include "outage/query.h"
#include "outage/season.h"
#include "reports/options.h"
#include "session/state.h"
#include "status/outcome.h"

#include <stdexcept>
#include <string>

// Sets what the options give in the state: the prediction's inputs (what
// they do not give stays as it was), the satellite of --elements.
void preset(state& st, const options& opt);

// The state of the options alone: the inputs the reports and the page
// compute from, with no screen drawn.
state state_of(const options& opt);

// The query of a report: the state's inputs and the season the options
// name, as year and half.
season_query query_for(const options& opt, const state& st);

// A satellite below the dish's horizon has no outages, and one of
// --elements may have no position when the season needs one: the run ends
// then (run_ended, an input refused), before anything is written or drawn.
void check_horizon(const season_result& r);

// The text of --csv, --json or --profile (opt.out) for options that passed
// parse_options, load_elements and check_complete: the table (the precise
// model's --days), or the CSV of utc, local, separation_deg and
// degradation_db every 10 s from 10 minutes before the day's window to 10
// minutes after it. Throws run_ended when the inputs cannot give the report
// asked for (a --profile day outside its season, a satellite below the
// horizon), saying what is wrong and what to do.
std::string season_text(const options& opt);

// What the reports of `opt` are made from: the season of --csv and --json
// (its days as theirs: the precise model's --days), the station's clock,
// and the printed page's input. The options must have passed
// parse_options, load_elements and check_complete; throws run_ended as
// the reports refuse (a satellite below the horizon).
struct report_season {
    season_result result;
    offset_fn clock;
    page_input page;
};
report_season season_of_options(const options& opt, sys_date today);

// The season of --csv and --json alone, as season_of_options gives it
// without its page: computed once, for the reports made from it.
report_season season_for_report(const options& opt);

// The text of --json and of --csv of a season of season_for_report (or
// season_of_options) for the same options.
std::string season_json(const options& opt, const report_season& s);
std::string season_csv(const options& opt, const report_season& s);
