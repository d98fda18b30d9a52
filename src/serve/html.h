// The server's one page, self-contained (its style inline, no script, no
// font or picture fetched from elsewhere), usable at 360 px wide and on
// paper. Every text that comes from a file or a request is escaped.
#pragma once

#include "schedule/schedule.h"
#include "serve/query.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct season_shown;

// Text for HTML content and quoted attribute values: & < > " ' escaped.
std::string html_escape(std::string_view text);

// One dish of the station at a glance.
struct dish_glance {
    std::string dish, satellite;
    const schedule_row* next = nullptr;   // its next window; null: none in the years looked at
    std::string link;                     // its page ("/dish/NAME", the name encoded)
    std::string calendar;                 // its calendar ("/calendar/NAME.ics", the name encoded)
};

struct station_glance {
    std::string file;                     // the station file's name
    std::string problem;                  // why the file on disk is not served; empty when it is
    std::string years;                    // the years looked at, e.g. "2026 to 2027"
    std::vector<std::string> notes;       // what the windows leave out: a dish that cannot be predicted
    std::vector<dish_glance> dishes;
    std::vector<const schedule_row*> coming;   // the windows of the timeline's days, in order
    std::string timeline;                 // the picture of those days (an <svg> element)
    int days = 30;                        // the timeline's days
    int refresh_minutes = 5;              // the page reloads itself after this; 0: never
    std::string computed;                 // when the page was made, e.g. "2027-01-03 00:25:10 UTC"
    std::string reckoned;                 // what "next" is reckoned from, said in full
};

// What a page holds besides the station.
struct page_content {
    query_params form;                    // the form's values
    std::string error;                    // the command line's message (put in the page's words)
    const season_shown* season = nullptr;
    const station_glance* station = nullptr;
    std::string elements;                 // the served element file's name; empty: none
    std::string elements_problem;         // why the file on disk is not served; empty when it is
    // The element file's satellites: catalogue number and name.
    std::vector<std::pair<std::string, std::string>> satellites;
};

// The page: with a station the glance first, then the form filled with
// `form` (with `elements`, the element file's name, its satellite in
// sat_lng's place unless the form holds sat_lng alone, and why the file on
// disk is not served when it is not: `elements_problem`); then `error`
// (the command line's message) or the season's pointing data, table and
// chart.
std::string html_page(const page_content& c);

// A dish's own page: its heading, then its season (a geostationary
// satellite's) or the table of its transits, grouped by satellite, over the
// range said in `range` (a geostationary satellite's season above its
// rows); `error` in their place when they could not be made.
struct dish_page_content {
    std::string dish, satellite, station, calendar;
    std::string error;
    const season_shown* season = nullptr;
    std::string picked_date;              // a day of the season to mark, "YYYY-MM-DD"; empty: none
    std::vector<const schedule_row*> windows;   // with no season
    std::vector<std::string> charts;      // each window's chart (an <svg>), or empty
    // A satellite's season page ("/?..."), for the geostationary ones of a
    // dish on every satellite: satellite name and link.
    std::vector<std::pair<std::string, std::string>> seasons;
    // Beside each of `seasons`: its season, drawn under its satellite as
    // its season's page draws it (null: the link alone), and the day of it
    // to mark.
    std::vector<const season_shown*> season_tables;
    std::vector<std::string> season_days;
    std::string from, to;                 // the range of the windows, "YYYY-MM-DD"
    std::vector<std::string> notes;
};
std::string dish_page(const dish_page_content& c);

// An error as a page: its status, the message in the page's words, and a
// link back to the station's page.
std::string html_error_page(int status, const std::string& message);
