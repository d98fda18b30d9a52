// The server's one page, self-contained (its style inline, no script, no
// font or picture fetched from elsewhere), usable at 360 px wide and on
// paper. Every text that comes from a file or a request is escaped.
#pragma once

#include "schedule/schedule.h"
#include "serve/query.h"

#include <string>
#include <string_view>
#include <vector>

struct season_shown;

// Text for HTML content and quoted attribute values: & < > " ' escaped.
std::string html_escape(std::string_view text);

// One dish of the station at a glance.
struct dish_glance {
    std::string dish, satellite;
    const schedule_row* next = nullptr;   // its next window; null: none in the years looked at
    std::string link;                     // its season's page ("/?..."), or its windows when it has no season
    std::string calendar;                 // its calendar ("/calendar/NAME.ics", the name encoded)
};

struct station_glance {
    std::string file;                     // the station file's name
    std::string problem;                  // why the file on disk is not served; empty when it is
    std::string years;                    // the years looked at, e.g. "2026 to 2027"
    std::vector<std::string> notes;       // what the windows leave out: a dish that cannot be predicted
    std::vector<dish_glance> dishes;
    std::vector<const schedule_row*> coming;   // the windows of the next 30 days, in order
};

// The page: with a station the glance first, then the form filled with
// `form` (with `elements`, the element file's name, its satellite in
// sat_lng's place unless the form holds sat_lng alone, and why the file on
// disk is not served when it is not: `elements_problem`); then `error`
// (the command line's message) or the season's pointing data, table and
// chart.
std::string html_page(const query_params& form, const std::string& error, const season_shown* season,
                      const station_glance* station, const std::string& elements = {},
                      const std::string& elements_problem = {});
