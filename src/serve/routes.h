// The server's answers: each route a function of the request, the station
// and the program's doors, with no sockets, so that tests call them
// directly. Every answer is read-only: no request writes a file or names
// one.
//
//   /                  the page: the form for one dish and its season; with
//                      a station, every dish and its next windows
//   /api/season        the season of the query as --json gives it
//   /api/windows       the station's windows over a range of years, as the
//                      station schedule's --json gives them
//   /api/stations      the station's dishes
//   /calendar.ics      the station's calendar; /calendar/DISH.ics one dish's
//   /dish/DISH         a dish's page: its season, or its transits
//
// A refusal is JSON under /api/ and HTML on the pages; elsewhere HTML when
// the request's Accept asks for it.
#pragma once

#include "chart/page_input.h"
#include "outage/local.h"
#include "outage/season.h"
#include "serve/query.h"
#include "serve/station_watch.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the command line answers to a season's query as --json.
struct season_answer {
    std::string error;   // the command line's message; empty when it computed
    std::string json;    // the --json document
};

// The season of a dish as the page shows it: the result the reports are
// made from, not text read back from one of them.
struct season_shown {
    std::string error;            // the command line's message; empty when it computed
    std::string satellite;        // the names as given
    std::string location;
    bool spring = true;
    int year = 0;
    season_result result;         // the days of --csv and --json
    offset_fn clock;              // the station's clock
    std::string chart;            // the tracks chart as --svg draws it, alone; empty when it cannot be drawn
    std::optional<page_elements> elements;   // the satellite's published elements, when it has them
};

// The program's own doors, as the command line opens them.
struct serve_doors {
    // The season of a query's inputs as --json gives it; with q.elements,
    // q.sat names a satellite of the served element file (as with
    // --elements FILE).
    std::function<season_answer(const season_asked& q)> season;
    // The same season for the page: its result, its clock and its chart.
    std::function<season_shown(const season_asked& q)> season_page;
    // For a station's sat column: the sat parameter of the dish's season
    // (the catalogue number of the geostationary satellite of the served
    // file that it names); empty when it has no season: "*", a satellite
    // that is not geostationary, one the file does not hold, or no file.
    std::function<std::string(const std::string& sat)> season_sat;
    // The chart of a transit `r` of the dish `d` (an <svg> element, as the
    // G command draws it); empty when it cannot be drawn or no element file
    // is served.
    std::function<std::string(const dish_row& d, const schedule_row& r)> transit_chart;
    // The served element file's satellites, catalogue number and name, in
    // the file's order; empty when none is served.
    std::function<std::vector<std::pair<std::string, std::string>>()> satellites;
    // The command line's message for a schedule's --from and --to of
    // these values; empty when both are good years in order.
    std::function<std::string(const std::string& from, const std::string& to)> check_years;
    // The zone check of the station file, and the clock of each dish.
    zone_check zone;
    dish_clock clock;
    // How the station's windows are made: as the station schedule with the
    // served element file makes them.
    station_planning planning;
    // Now, UTC seconds since 1970.
    std::function<double()> now;
    // The element file whose satellites the seasons take, by its own name
    // (never its folder); empty when none is served. Why the file on disk
    // is not served (the last good reading is): empty when it is, or when
    // none is served.
    std::string elements;
    std::function<std::string()> elements_problem;
    // Reads the element file again at once, changed or not (SIGHUP); empty
    // when none is served.
    std::function<void()> reread;
};

struct request {
    std::string path;             // decoded
    query_params params;          // decoded, in order
    std::string if_none_match;    // the request's headers, empty when absent
    std::string if_modified_since;
    std::string accept{};         // the Accept header: a browser's asks for text/html
    // When the answer is due, and the limit it was given in seconds (for
    // the message of one that is not ready by then).
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    int time_limit = 0;
};

struct response {
    int status = 200;
    std::string type;             // Content-Type
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string message{};        // a refusal's message, as its body gives it
};

// The longest range of years of the windows and the feed.
constexpr int max_years = 10;

// The time limit of a request by default, seconds: work past it stops, and
// the answer is 503 with what to ask for instead.
constexpr int default_time_limit = 10;

// The years of windows that a request gives by default, and the station
// page shows: the year of `now` (UTC seconds) and the next.
std::pair<int, int> default_years(double now);

// Answers a GET (or HEAD) of `req`. `station` is null when no station file
// is served.
response answer(const request& req, const serve_doors& doors, station_watch* station);

// Whether a refusal of a request for `path` (decoded) with the Accept
// header `accept` is a page rather than JSON: on a page's path, or to a
// browser anywhere but under /api/, which stays JSON for scripts.
bool refused_as_page(std::string_view path, std::string_view accept);

// Whether answering `req` computes (a season, windows, a calendar, the
// page), as opposed to reading what is at hand (the dishes, a refusal):
// the server gives the two kinds workers of their own.
bool costly(const request& req);

// Content types.
extern const char html_type[];
extern const char json_type[];
extern const char calendar_type[];

// The body of a refusal: {"error": message}, a byte that is not UTF-8
// replaced.
std::string json_error_body(const std::string& message);

// An instant as an HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT"), and back;
// -1 for text that is not one.
std::string http_date(std::time_t t);
std::time_t parse_http_date(const std::string& text);
