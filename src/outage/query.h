// What a season is asked for: the inputs as plain values, which both
// models read.
#pragma once

#include "input/model_kind.h"
#include "input/season_half.h"
#include "noise/noise.h"
#include "outage/satellite.h"

struct season_query {
    model_kind model = model_kind::classic;
    double sat_lng = 0.0;     // satellite longitude, degrees, positive west
    double ant_lat = 0.0;     // antenna latitude (geodetic), degrees, positive north
    double ant_lng = 0.0;     // antenna longitude, degrees, positive west
    bool located = true;      // sat_lng, ant_lat and ant_lng are given (0 is a longitude)
    double height = 0.0;      // antenna height above the WGS84 ellipsoid, metres
    double size = 0.0;        // dish diameter, metres
    double freq = 4.0;        // receive frequency, GHz
    double beam_k = 70.0;     // beamwidth factor k: hpbw = k * wavelength / size, degrees
    double utc = 0.0;         // classic: UTC minus local time, hours, that its days are reckoned in
    noise_spec noise;
    int year = 0;             // with season; 0 for pointing data only
    season_half season = season_half::none;   // with year: the March pass or the September one
    int days = 11;            // 11: the screen's eleven days; 0: every day with a window
                              // and one without on either side (either model)
    // A satellite that moves (precise model; outage/moving): where it is at
    // each instant, in place of the ideal one at sat_lng; empty for that one.
    satellite_fn satellite;
    pointing_kind pointing = pointing_kind::track;
    utc_time epoch = 0.0;     // with satellite: the instant of the pointing data while no season is chosen
};
