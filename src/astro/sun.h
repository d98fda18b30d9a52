#pragma once

#include <cstdint>

// Low-precision position of the sun at 0h UT of day number jul_days.
// data: 1 mean longitude, 2 mean anomaly, 3 ecliptic longitude, 4 obliquity,
// 5 right ascension (degrees), 6 declination (degrees), 7 equation of time
// (minutes); 0.0 for any other selector.
double sun_stats(std::int32_t jul_days, int data);

// All seven quantities of a day at once, as sun_stats computes them.
struct sun_pos {
    double sun_lng, sun_anom, ecl_lng, obl_ecl, r_asc, dec, eqt;
};
sun_pos sun_position(std::int32_t jul_days);
