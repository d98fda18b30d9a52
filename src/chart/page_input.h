// What the printed page shows: the inputs, the season as the screen
// tabulates it and its rows as text, from the program's state.
#pragma once

#include "input/season_half.h"
#include "noise/noise.h"
#include "outage/screen_season.h"
#include "outage/season.h"

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct state;

// The published elements of the satellite, when it has them.
struct page_elements {
    int catalogue = 0;
    double epoch = 0.0;          // of the set nearest the season (or the newest), UTC seconds
    double inclination = 0.0;    // degrees
    bool mean = false;           // the dish stays at the mean position (else it tracks)
    double age_days = NAN;       // the season's reference day from the epoch; NaN without a season
    bool history = false;        // one set of several, the nearest each instant
    bool stale() const { return std::fabs(age_days) > 30.0; }
};

// "Elements: no. 99001, epoch 2027-03-01 06:00 UTC (205 days before the
// season), inclination 4.50°, pointing track", as the pages show them.
std::string elements_text(const page_elements& e);

// What the page shows. Text is UTF-8; a byte that is not is shown as '?'.
struct page_input {
    std::string satellite;      // the satellite's name
    std::string location;       // the antenna's location
    model_kind model = model_kind::classic;
    double sat_lng = 0.0;       // degrees, positive west
    double ant_lat = 0.0;       // degrees, positive north
    double ant_lng = 0.0;       // degrees, positive west
    double utc = 0.0;           // UTC minus local time, hours
    std::string zone;           // the station's time zone; empty: the fixed utc
    double size = 0.0;          // dish diameter, metres
    double freq = 0.0;          // GHz
    int year = 0;               // 0 while no season is chosen
    season_half half = season_half::none;   // with year
    season_result season;       // as the screen tabulates it (days = 11)
    row_span rows{0, 0};        // the table's days in season.days
    std::string heading;        // the table's column heading, aligned with the rows
    std::vector<std::string> table;   // one row a day of `rows`, as the screen shows it
    std::vector<std::string> labels;  // "MM/DD" of each of those days (local dates)
    // The degradation of the signal, dB, at a separation of the sun's centre
    // from the boresight in degrees; empty without a noise model. Drawn for
    // the central day when it is set and the days carry their peak_db.
    std::function<double(double)> degradation;
    double beam_k = 70.0;       // the precise beam's factor: hpbw = k * wavelength / size, degrees
    noise_spec noise;           // the receive chain and the sun the days' noise is reckoned with
    // Whether a row of `table` is marked '*', as on the screen: its offset
    // from UTC differs from the first row's (a clock change falls between).
    bool clock_change = false;
    std::optional<page_elements> elements;
};

// The page of the state's inputs and season; `satellite_name` and
// `location` as the user gave them. The degradation is the days' own noise
// model (the central day's sun in the season's beam), whenever the days
// carry their peak_db.
page_input page_input_of(const state& st, const std::string& satellite_name, const std::string& location);
