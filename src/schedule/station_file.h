// The station file: the dishes of a whole station, one a row, for the
// schedule. It is CSV (RFC 4180: fields in double quotes may hold commas,
// line ends and "" for a quote; lines end in CRLF or LF), UTF-8, with a
// header row that names the columns in any order. A leading byte order mark
// and blank lines (a line with nothing in it, or nothing but commas) are
// passed over.
//
// Columns (names compared without regard to ASCII case); each number is
// read by the input table's rule of the input it holds (input/input.h), so
// that it takes the forms, the range and the message of every other door:
//   dish, satellite   names, required, not empty; no control characters.
//                     Dish names are unique in the file.
//   sat_lng           satellite longitude (required)
//   lat, lng          antenna latitude and longitude (both required)
//   size              dish diameter (required)
//   height, freq, utc, k (beam_k), tsys, feed_loss, threshold: optional
//   min_elevation     the dish's elevation mask for the transits of a
//                     satellite that is not geostationary (optional)
//   pointing          track or mean: how the dish points at a satellite of
//                     the sat column (optional; the run's --pointing)
//   zone              an IANA time zone name, checked by the caller's check
//                     (a row gives zone or utc, not both; neither is utc 0)
// An optional column that is absent, or a cell of it that is empty, takes
// the input's default. A number must fill its cell (blanks around it aside,
// a hemisphere letter for an angle): "41.07x" is refused. Any other column
// name is refused, so that a misspelt optional column does not silently
// give its default.
#pragma once

#include "orbit/elements.h"
#include "outage/predict.h"
#include "status/outcome.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct dish_row {
    std::string dish, satellite;
    season_query q;     // the inputs of the row; model, year and season untouched
    std::string zone;   // empty: the fixed q.utc
    // The min_elevation column, degrees; none: the schedule's mask.
    std::optional<double> min_elevation;
    // The pointing column; none: the run's --pointing.
    std::optional<pointing_kind> pointing;
    bool has_sat_lng = false;   // the row gives sat_lng (with sat, it must be that satellite's)
    std::string sat;    // the sat column: a satellite of --elements by catalogue number or name, "*" for
                        // every one of the file; empty: the satellite at q.sat_lng
    int line = 0;       // the line of the file the row starts on, from 1
    // The satellite of published elements the dish is on, once the sat
    // column has been looked up; none for the satellite at q.sat_lng.
    std::shared_ptr<const orbit::satellite> elements;
};

// Given a zone name, says what is wrong with it: done when the zone is
// known, else refused with a short reason such as "unknown zone".
using zone_check = std::function<done(std::string_view name)>;

// Every row of the file, or the first thing wrong with it. The refusal
// names the file, the line (except when the file cannot be read), the
// column where there is one, and what is wrong; a bad row fails the whole
// file.
using station_list = outcome<std::vector<dish_row>>;

// Reads the station file's text. `file` is the name the messages give it.
// Without a check (an empty zone_check) every zone name is refused.
station_list parse_station(std::string_view text, std::string_view file, const zone_check& check);

// Reads the station file at `path` ("-": standard input, which the
// messages call "standard input"), then as parse_station.
station_list read_station(const std::string& path, const zone_check& check);
