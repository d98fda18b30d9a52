// The precise model for a satellite that moves (outage/satellite): the
// season's outages with the separation taken between the sun's apparent
// centre and the satellite where it is at each instant, both seen from the
// WGS84 antenna, or from the one fixed direction of a dish that does not
// follow it.
//
// The days are found wherever they fall: an inclined satellite moves them by
// up to i / 0.4 days from those of an ideal one. A cheap scan of the
// season's months (a rough sun at each day's pass, outage/precise's window
// from late January to early May or from early August to mid-November)
// finds the day on which the sun's declination meets the satellite's, then
// each day is searched as outage/precise searches it: the peak is the least
// separation of the day's pass to 0.001 s, start and end where the
// separation equals the outage angle (the same rule and noise as there).
#pragma once

#include "outage/predict.h"
#include "outage/satellite.h"

#include <string>

// The season of q's satellite (q.satellite must be set; q.sat_lng and
// q.model are not used): the precise model's result, whose `satellite` is
// the satellite's mean position (pointing mean) or where it stands at the
// central day's peak (track), and `look` the dish's pointing toward it.
// While no season is chosen, the pointing is toward the mean position over
// the sidereal day from q.epoch (mean) or the satellite at q.epoch (track).
// When the satellite fails, `error` says where and why and there is no
// table.
season_result moving_season(const season_query& q);

// 00:00 UTC on 21 March (spring) or 22 September (fall) of year.
utc_time mean_day_of(int year, season_half season);

// The satellite's mean position (km) over the sidereal day (86164.0905 s)
// from `from`, from 24 positions at the middles of its 24 equal parts
// (exact for harmonics of the sidereal day up to the 23rd, and for a
// steady drift). Refused when the satellite fails, as the satellite
// refuses.
sat_place mean_position(const satellite_fn& sat, utc_time from);
// The longitude of that mean position, degrees, positive west as the
// program's longitudes are; refused as above.
outcome<double> mean_longitude(const satellite_fn& sat, utc_time from);

// How far the satellite strays, over the sidereal day from `from`, from
// its mean position as seen from the antenna at lat_deg, lng_deg (positive
// west), height_m: the largest angle between the two, degrees, from 96
// positions a quarter of an hour apart. Refused when the satellite fails.
outcome<double> daily_excursion(const satellite_fn& sat, double lat_deg, double lng_deg, double height_m,
                                utc_time from);

// The sun relative to the satellite of one day of a moving season at t
// (the day's path; see sky_offset), for pictures and profiles.
sky_offset moving_offset(const season_result& s, const pass_track& p, utc_time t);
