// The inputs of one prediction as one typed value: the dish, the
// satellite, the period, the model's settings and the sun's noise. Every
// door (the command line, the server's queries, the library) turns its
// text into (input, text) pairs and read_inputs reads them, once, through
// the table of inputs, into this value; the reports, the listings, the
// server and the interactive state take it as it is.
//
// An input whose absence means something (a dish size not given, no time
// zone) is an optional or an empty text; one whose absence is its default
// holds the default.
#pragma once

#include "input/input.h"
#include "input/model_kind.h"
#include "input/pointing_kind.h"
#include "input/season_half.h"
#include "status/outcome.h"

#include <optional>
#include <span>
#include <string>

struct dish_inputs {
    std::string location;               // as typed, UTF-8
    std::optional<double> lat;          // degrees, positive north (geodetic)
    std::optional<double> lng;          // degrees, positive west
    std::optional<double> size;         // diameter, metres
    double height = 0.0;                // above the WGS84 ellipsoid, metres
    std::optional<double> utc;          // UTC minus local time, hours, when given
    std::string zone;                   // an IANA zone as the database spells it; empty for none
    std::optional<double> min_elevation;   // the transits' elevation mask, degrees, when given
    std::optional<pointing_kind> pointing; // on a satellite of an element file, when given

    double mask() const { return min_elevation.value_or(input(in::min_elevation).def); }
    pointing_kind pointing_or_track() const { return pointing.value_or(pointing_kind::track); }
};

struct satellite_inputs {
    // The ideal satellite's longitude, degrees, positive west; with an
    // element file, the mean longitude of its geostationary satellite once
    // the file is read (none for one that moves).
    std::optional<double> longitude;
    std::string name;                   // as typed, UTF-8
    std::string elements;               // the element file's path or URL; empty for none
    std::string key;                    // with elements: the satellite's catalogue number or name in it
};

// A --from or --to: a whole year, or one day of it.
struct year_or_day {
    int year = 0;
    std::string day;                    // "YYYY-MM-DD" when a day was given; empty for the year
};

struct period_inputs {
    season_half season = season_half::none;
    int year = 0;                       // the season's year; 0 while none is given
    std::optional<year_or_day> from, to;   // the first and last day or year of a listing or schedule
    int days = 0;                       // the precise model's days around the least separation; 0: the whole season
};

struct model_inputs {
    std::optional<model_kind> model;    // when given; else classic (precise with elements)
    std::optional<double> freq;         // receive frequency, GHz, when given
    double beam_k = 70.0;               // beamwidth factor: hpbw = k * wavelength / size

    double ghz() const { return freq.value_or(input(in::freq).def); }
};

// The sun's noise; each when given, else the table's default.
struct noise_inputs {
    std::optional<double> tsys;         // clear-sky system noise temperature, K
    std::optional<double> feed_loss;    // dB
    std::optional<double> threshold;    // dB of degradation that makes an outage; 0: the geometric rule
    std::optional<double> sun_temp;     // K; 0: the quiet sun of the frequency

    bool given() const { return tsys || feed_loss || threshold || sun_temp; }
    double tsys_k() const { return tsys.value_or(input(in::tsys).def); }
    double feed_loss_db() const { return feed_loss.value_or(input(in::feed_loss).def); }
    double threshold_db() const { return threshold.value_or(input(in::threshold).def); }
    double sun_temp_k() const { return sun_temp.value_or(input(in::sun_temp).def); }
};

struct prediction_inputs {
    dish_inputs dish;
    satellite_inputs satellite;
    period_inputs period;
    model_inputs model;
    noise_inputs noise;
};

// Whether the input is one of the typed value's (and not a setting of a
// run: --pad, --part, the fetching, the server's own).
bool prediction_input(in id);

// Reads the pairs, in their order, into `start` (the defaults when not
// given): each by the table's rule, a later one replacing an earlier.
// The first refusal is the table's message after the input's word ("--freq:
// '99' is out of range; give ..."); an input that is no prediction input
// is refused too. Nothing is checked across inputs here (a season without
// a year, a zone and hours together): that is the door's.
outcome<prediction_inputs> read_inputs(std::span<const given_input> given, input_words words, prediction_inputs start = {});

// A day of the calendar written YYYY-MM-DD (any year), and such a day
// within the years the program computes.
bool calendar_day(std::string_view text);
bool computed_day(std::string_view text);
