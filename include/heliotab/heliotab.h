// Heliotab as a library: the sun outages of a receiving dish, from value
// types in to value types out. Every input is read by the same rules as
// the command line and the server (its range, its default, its message),
// and every result's JSON is the text `heliotab --json` writes for the
// same inputs.
//
//   heliotab::request r;
//   r.dish = {.location = "Wilkes-Barre", .lat = "41.07", .lng = "76.2858", .size = "3"};
//   r.satellite.longitude = "87";
//   r.satellite.name = "SAT 87W";
//   r.season = {.half = "spring", .year = 1992};
//   heliotab::season_report s = heliotab::season(r);
//
// Link with the CMake target heliotab::heliotab (find_package(heliotab)) or
// pkg-config's heliotab.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace heliotab {

// The library's version, "MAJOR.MINOR.PATCH".
const char* version();

// An input refused: the message says which input, what was wrong and what
// is accepted ("freq: '99' is out of range; give the receive frequency in
// GHz, from 1 to 60").
struct input_error : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// Values are text, read as the command line reads them: "41.07", "4104.2N",
// "19.2E". An empty value is an input not given (its default, or none).
struct dish {
    std::string location{};   // shown in reports
    std::string lat{};        // degrees, positive north
    std::string lng{};        // degrees, positive west
    std::string size{};       // diameter, metres
    std::string height{};     // above the WGS84 ellipsoid, metres
    std::string utc{};        // UTC minus local time, hours
    std::string tz{};         // or an IANA zone ("America/New_York")
    std::string min_elevation{}; // degrees: the transits of a moving satellite
};

// A satellite at a longitude, or one of an element file (its catalogue
// number or name in `sat`, the file in `elements`).
struct satellite {
    std::string longitude{};  // degrees, positive west; "19.2E"
    std::string name{};
    std::string elements{};   // the element file, or its http:// or https:// URL
    std::string sat{};        // the satellite in it
    std::string pointing{};   // "track" or "mean"
};

// A season: "spring" or "fall" of a year; `days`, for the precise model,
// the days around the least separation (empty: the whole season).
struct season_choice {
    std::string half{};
    int year = 0;
    std::string days{};
};

// A range of days or years: "YYYY" or "YYYY-MM-DD", both ends included.
struct date_range {
    std::string from{};
    std::string to{};
};

struct model_options {
    std::string model{};      // "classic" or "precise"
    std::string freq{};       // GHz
    std::string beam_k{};     // the beamwidth factor
};

struct noise_options {
    std::string tsys{};       // K
    std::string feed_loss{};  // dB
    std::string threshold{};  // dB; 0: the geometric rule
    std::string sun_temp{};   // K; 0: the quiet sun
};

// What one call asks for. `named` adds inputs by their query names
// ("sat_lng", "freq", "from", ...), after the fields above, and wins over
// them: the door of the scripting languages.
struct request {
    heliotab::dish dish;
    heliotab::satellite satellite;
    season_choice season;
    date_range range;
    model_options model;
    noise_options noise;
    std::vector<std::pair<std::string, std::string>> named;
};

// UTC seconds since 1970-01-01 (POSIX time), tenths kept.
using instant = double;

struct pointing {
    double azimuth = 0;     // degrees clockwise from north
    double elevation = 0;   // degrees
    double slant_range = 0; // km
    double declination = 0; // of the pointing direction, degrees
};

// One row: a day of a season (its local date), a window or a transit of a
// listing or a schedule. Angles in degrees; NaN where there is none.
struct row {
    std::string date;              // YYYY-MM-DD on the station's clock
    std::optional<instant> start;  // none on a day without a window
    std::optional<instant> peak;
    std::optional<instant> end;
    double least_separation = 0;
    double outage_angle = 0;
    double degradation_db = 0;
    std::string dish;              // a schedule's dish; empty otherwise
    std::string satellite;         // the satellite's name, where the listing gives it
};

struct season_report {
    heliotab::pointing pointing;
    std::vector<row> rows;
    std::string json;              // as heliotab --json writes it
    std::vector<std::string> warnings; // what the command line warns of (old elements, say)
};

struct listing {
    std::vector<row> rows;
    std::string json;              // as heliotab --from --to --json (or --schedule --json) writes it
    std::vector<std::string> warnings; // what the command line warns of, one line each
};

struct satellite_entry {
    int catalogue = 0;
    std::string name;
    instant epoch = 0;
    double inclination = 0;        // degrees
    bool geostationary = false;
};

// A season of one dish. Throws input_error.
season_report season(const request& r);
// Every window (or transit) of one dish in r.range. Throws input_error.
listing windows(const request& r);
// Every window of every dish of the station file `stations` in r.range
// (whole years), with r.satellite.elements for the dishes that name a
// satellite. Throws input_error.
listing schedule(const std::string& stations, const request& r);
// The satellites of an element file (a path, or an http:// or https://
// URL fetched through the cache as --elements fetches it). Throws
// input_error.
std::vector<satellite_entry> read_elements(const std::string& path);

} // namespace heliotab
