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
#pragma once

#include "serve/query.h"
#include "serve/station_watch.h"

#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// What the command line answers to a season's words.
struct season_answer {
    std::string error;   // the command line's message; empty when it computed
    std::string json;    // the --json document
    std::string svg;     // the --svg page, when it was asked for
};

// The program's own doors, as the command line opens them.
struct serve_doors {
    // The season of these words (options, "--", then the arguments) as
    // --json gives it, and with `page` the page as --svg draws it.
    std::function<season_answer(const std::vector<std::string>& words, bool page)> season;
    // The command line's message for a schedule's --from and --to of
    // these values; empty when both are good years in order.
    std::function<std::string(const std::string& from, const std::string& to)> check_years;
    // The zone check of the station file, and the clock of each dish.
    zone_check zone;
    dish_clock clock;
    // Now, UTC seconds since 1970.
    std::function<double()> now;
};

struct request {
    std::string path;             // decoded
    query_params params;          // decoded, in order
    std::string if_none_match;    // the request's headers, empty when absent
    std::string if_modified_since;
};

struct response {
    int status = 200;
    std::string type;             // Content-Type
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// The longest range of years of the windows and the feed.
constexpr int max_years = 10;

// Answers a GET (or HEAD) of `req`. `station` is null when no station file
// is served.
response answer(const request& req, const serve_doors& doors, station_watch* station);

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
