// A season's outages by either model, from the inputs as plain values.
#pragma once

#include "noise/noise.h"
#include "outage/season.h"

struct state;

struct season_query {
    model_kind model = model_kind::classic;
    double sat_lng = 0.0;     // satellite longitude, degrees, positive west
    double ant_lat = 0.0;     // antenna latitude (geodetic), degrees, positive north
    double ant_lng = 0.0;     // antenna longitude, degrees, positive west
    double height = 0.0;      // antenna height above the WGS84 ellipsoid, metres
    double size = 0.0;        // dish diameter, metres
    double freq = 4.0;        // receive frequency, GHz
    double beam_k = 70.0;     // beamwidth factor k: hpbw = k * wavelength / size, degrees
    double utc = 0.0;         // classic: UTC minus local time, hours, that its days are reckoned in
    noise_spec noise;
    int year = 0;             // with season; 0 for pointing data only
    char season = 0;          // 'S' (the March pass) or 'F' (the September pass)
    int days = 11;            // 11: the screen's eleven days; 0: every day with a window
                              // and one without on either side (either model)
};

// The pointing data and the season's days. Inputs not set (0.0 for
// sat_lng, ant_lat, ant_lng, size) give complete == false; no year gives
// has_table == false.
season_result predict_season(const season_query& q);

// The query of the program's state: its model, inputs and chosen season.
season_query query_of(const state& st);
