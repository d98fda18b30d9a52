// What both models give for a season: its days as instants in UTC and the
// angles that decide them, with nothing local applied yet. Dates, zones and
// text are made from it afterwards (outage/local), once, for both models.
#pragma once

#include "astro/calendar.h"
#include "astro/ephem.h"
#include "input/model_kind.h"

#include <cmath>
#include <string>
#include <vector>

// The sun's centre seen from the antenna, relative to the satellite, on the
// sky around the satellite's direction, degrees: x along the sun's daily
// track (positive as its hour angle grows, that is westward), y across it
// (positive northward, as the declination grows). The length of (x, y) is
// the separation: the projection keeps distances from the satellite.
struct sky_offset {
    double x, y;
};

// What the track of one day needs to be evaluated at any instant of its pass.
// The precise model holds the sun's apparent direction on the true equator
// of date and its rate at t0, and the sidereal angle at t0; the classic
// model holds its declination offset and its rate along the track.
// A moving satellite near one day's pass: its position on the rotating
// earth (km) as a Chebyshev series in each coordinate over [from, to]
// (outage/satellite). n == 0 for a satellite that stays put.
struct sat_path {
    static constexpr int max_nodes = 12;
    utc_time from = 0.0, to = 0.0;
    int n = 0;
    double coef[3][max_nodes] = {};
};

struct pass_track {
    utc_time t0 = 0.0;      // the instant the rest is taken at
    sun_fix sun{};          // precise: the sun and the earth's rotation at t0 (astro/ephem)
    sat_path path;          // precise, a moving satellite followed by the dish: where it goes
    double y = 0.0;         // classic: the declination offset, degrees
    double x_rate = 0.0;    // classic: degrees a second along the track after the peak
    double x_rate_before = 0.0; // and before it
};

struct outage_day {
    utc_time peak = 0.0;    // the least separation of the day's pass
    bool window = false;    // the sun comes within the outage angle
    utc_time start = 0.0;   // where the window opens and closes; both equal
    utc_time end = 0.0;     // to peak on a day without a window
    double least_sep = 0.0; // degrees
    double sun_dec = 0.0;   // the sun's declination at the peak (classic: of its day), degrees
    double alpha = 0.0;     // the outage angle of the day, degrees
    double sun_radius = 0.0;// the sun's apparent semi-diameter, degrees (0 in the classic model)
    double peak_db = NAN;   // the sun's noise at the peak, dB; NaN when not computed
    pass_track track;
    // A moving satellite: where it stands at the peak, seen from the
    // antenna, degrees (azimuth clockwise from north); NaN for the ideal one.
    double sat_azimuth = NAN;
    double sat_elevation = NAN;
    // The row's local date (outage/local): that of the central day's peak
    // (date_from) moved by date_step days, so that a season's rows hold one
    // date each even where its peaks fall either side of local midnight.
    // Without it (dated false) a day takes the local date of its own peak.
    bool dated = false;
    utc_time date_from = 0.0;
    int date_step = 0;
};

struct pointing_data {
    double azimuth = 0.0;   // degrees clockwise from north
    double elevation = 0.0; // degrees
    double slant_r = 0.0;   // km
    double dec = 0.0;       // declination of the pointing direction, degrees
};

struct season_result {
    model_kind model = model_kind::classic;
    bool complete = false;  // every input is set
    pointing_data look;
    bool has_table = false; // a season is chosen: the days are filled
    double hpbw = 0.0;      // the half-power beamwidth, degrees
    std::vector<outage_day> days;
    int central = 0;        // index of the day of least separation
    // For the precise tracks: the antenna's and the satellite's positions on
    // the rotating earth (ITRS, km).
    double station[3] = {};
    double satellite[3] = {};
    // Not empty: the prediction could not be made (a moving satellite has
    // no position at some instant it needs), and there is no table.
    std::string error;
};

// Dates the days of s one a day from its central day (outage_day::dated):
// the days of a season are its consecutive passes.
void date_days(season_result& s);

// The season's day of least separation (its central index, kept within the
// days); null when it has no days.
const outage_day* central_of(const season_result& s);

// Where the sun's centre stands relative to the satellite at instant t on
// day d of the season (see sky_offset). The one geometry behind the table's
// separations, for pictures and profiles.
sky_offset track_at(const season_result& s, const outage_day& d, utc_time t);

// The separation at t, degrees: the length of track_at.
double separation_at(const season_result& s, const outage_day& d, utc_time t);
