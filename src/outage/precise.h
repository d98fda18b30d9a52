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

season_result precise_season(const season_query& q);

// The half-power beamwidth k * (c / f) / D, degrees (f in GHz, D in m).
double precise_hpbw(double beam_k, double freq_ghz, double size_m);

// The sun relative to the satellite at instant t, for a day of a precise
// season (see sky_offset).
sky_offset precise_offset(const season_result& s, const pass_track& p, utc_time t);
