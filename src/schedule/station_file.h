// The station file: the dishes of a whole station, one a row, for the
// schedule. It is CSV (RFC 4180: fields in double quotes may hold commas,
// line ends and "" for a quote; lines end in CRLF or LF), UTF-8, with a
// header row that names the columns in any order. A leading byte order mark
// and blank lines (a line with nothing in it, or nothing but commas) are
// passed over.
//
// Columns (names compared without regard to ASCII case):
//   dish, satellite   names, required, not empty; no control characters.
//                     Dish names are unique in the file.
//   sat_lng           satellite longitude, decimal degrees, positive west,
//                     -180 to 180 except 0 (required)
//   lat               antenna latitude, positive north, -90 to 90 except 0
//   lng               antenna longitude, positive west, -180 to 180 except 0
//                     (both required; decimal degrees, or DDMM.m or
//                     DDMMSS.s as the antenna dialog takes them: decdeg)
//   size              dish diameter, 0.3 to 20 m (required; wider than the
//                     dialog's 1 to 10 m, as the precise model allows)
//   height            metres above the WGS84 ellipsoid, -500 to 9000; 0
//   freq              receive frequency, 1 to 60 GHz; 4
//   zone              an IANA time zone name, checked by the caller's check
//   utc               UTC minus local time, -12 to 12 hours; 0
//                     (a row gives zone or utc, not both; neither is utc 0)
//   k                 beamwidth factor, 50 to 80; 70
//   tsys              clear-sky system noise temperature, 20 to 2000 K; 130
//   feed_loss         0 to 3 dB; 0
//   threshold         dB of degradation that makes a window, 0.1 to 30, or
//                     0 for the geometric rule; 0
// An optional column that is absent, or a cell of it that is empty, takes
// the default after the semicolon above. A number must fill its cell (blanks
// around it aside): "41.07S" is refused rather than read as 41.07. Any other
// column name is refused, so that a misspelt optional column does not
// silently give its default.
#pragma once

#include "outage/predict.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct dish_row {
    std::string dish, satellite;
    season_query q;     // the inputs of the row; model, year and season untouched
    std::string zone;   // empty: the fixed q.utc
    int line = 0;       // the line of the file the row starts on, from 1
};

// Given a zone name, says what is wrong with it: empty when the zone is
// known, else a short reason such as "unknown zone".
using zone_check = std::function<std::string(std::string_view name)>;

// Every row of the file, or the first thing wrong with it. The error names
// the file, the line (except when the file cannot be read), the column where
// there is one, and what is wrong; a bad row fails the whole file.
struct station_list {
    std::vector<dish_row> rows;
    std::string error;
    bool ok() const { return error.empty(); }
};

// Reads the station file's text. `file` is the name the messages give it.
// Without a check (an empty zone_check) every zone name is refused.
station_list parse_station(std::string_view text, std::string_view file, const zone_check& check);

// Reads the station file at `path` ("-": standard input, which the
// messages call "standard input"), then as parse_station.
station_list read_station(const std::string& path, const zone_check& check);
