// The precise model: the apparent sun at the event's instant on a real
// ephemeris (astro/ephem), a WGS84 antenna with its height, a geostationary
// satellite at 42164.17 km, and the beam of the receive frequency.
//
// Each day's peak is the least separation of the sun's pass by the
// satellite as seen from the antenna, found to 0.001 s; start and end are
// where the separation equals the outage angle alpha = hpbw / 2 + the sun's
// apparent semi-diameter that day (the sun's disc touching the half-power
// beam), hpbw = k * (c / f) / D. The season's central day is the day of the
// least daily separation, searched from late January to early May for the
// March pass, and from early August to mid-November for the September one.
#pragma once

#include "outage/predict.h"
#include "math/solve.h"

#include <functional>

season_result precise_season(const season_query& q);

// What decides a day's window: the half-power beamwidth (degrees), the
// sun's noise and the receive frequency (GHz), and with `horizon` the
// antenna (latitude and longitude, degrees, positive north and west;
// height above the WGS84 ellipsoid, m) whose horizon hides the sun.
struct day_spec {
    double hpbw;
    noise_spec noise;
    double freq;
    bool horizon = false;
    double lat = 0.0, lng = 0.0, height = 0.0;
};

// A day from the least separation of its pass: m the least of sep(dt), the
// separation (degrees) at f.t0 + dt seconds, with the sun held in f. Gives
// the peak, the sun's declination and semi-diameter, the outage angle (the
// disc touching the half-power beam, or the noise threshold's angle), the
// noise at the peak, and where a window opens and closes: outward from the
// peak in steps of 10 minutes up to 6 hours, then to 0.001 s. With the
// spec's horizon a window is only where the sun's centre stands above the
// antenna's geodetic horizon (the earth hides it below): a window the
// horizon cuts short has its peak at the edge nearest the least
// separation, one wholly below it is none, and a sun below the horizon at
// the peak makes no noise (0 dB).
outage_day day_of_pass(const sun_fix& f, const std::function<double(double)>& sep, found_min m, const day_spec& spec);

// The index of the day of least separation among days (the first of
// equals; 0 when there are none).
int least_of(const std::vector<outage_day>& days);

// The half-power beamwidth k * (c / f) / D, degrees (f in GHz, D in m).
double precise_hpbw(double beam_k, double freq_ghz, double size_m);

// The sun relative to the satellite at instant t, for a day of a precise
// season (see sky_offset).
sky_offset precise_offset(const season_result& s, const pass_track& p, utc_time t);

// The sun (held in f) relative to the direction from `station` to `target`
// (both km on the rotating earth) at instant t (see sky_offset): the same
// geometry as the season's, for any point the dish looks at.
sky_offset sky_offset_toward(const double station[3], const double target[3], const sun_fix& f, utc_time t);

// The pointing data from an antenna at lat_deg, lng_deg (positive west),
// height_m above the WGS84 ellipsoid, to the point `target` on the rotating
// earth (km): astro/pointing's look_toward.
pointing_data pointing_toward(double lat_deg, double lng_deg, double height_m, const double target[3]);
