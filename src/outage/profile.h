// One day's pass sampled in time: the sun's separation from the satellite
// and the degradation of the signal, for plotting and for automation.
#pragma once

#include "outage/precise.h"
#include "outage/predict.h"
#include "outage/season.h"

#include <vector>

struct profile_point {
    utc_time t = 0.0;     // POSIX seconds
    double sep = 0.0;     // separation of the sun's centre from the satellite, degrees
    double db = 0.0;      // degradation of C/N, dB
};

// The noise of day d of season s, as the day's peak_db was computed: the
// query's receive chain, the season's beam and the day's sun (the classic
// model's fixed semi-diameter).
sun_noise day_noise(const season_query& q, const season_result& s, const outage_day& d);

// Day d's pass at every whole multiple of `step` seconds of UTC from
// `margin` seconds before its window to `margin` after it (around its peak
// when the day has no window), both ends included. The separation is
// separation_at's, the same geometry as the table's, and the degradation
// noise.db of it. step > 0, margin >= 0, seconds.
std::vector<profile_point> day_profile(const season_result& s, const outage_day& d, const sun_noise& noise,
                                       double step = 10.0, double margin = 600.0);
