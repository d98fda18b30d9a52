// A satellite as the outage search sees it: where it is on the rotating
// earth at any instant, or why that cannot be said. The ideal geostationary
// satellite is one such satellite; a propagator of orbital elements gives
// others.
#pragma once

#include "input/pointing_kind.h"
#include "outage/season.h"

#include <functional>
#include <string>

// Where a satellite is at an instant: its position on the rotating earth
// (ITRS, no polar motion), km; or, when error is not empty, why there is
// none (the orbit has decayed, the elements fail at that time).
struct sat_place {
    double km[3] = {};
    std::string error;
};

// A satellite: a pure function of a UTC instant.
using satellite_fn = std::function<sat_place(utc_time)>;

// sat at t, a position that is not a finite number taken as a failure.
sat_place place_at(const satellite_fn& sat, utc_time t);

// The ideal geostationary satellite at longitude sat_lng_deg (positive
// west), fixed on the equator 42164.17 km from the earth's centre
// (satellite_position of astro/pointing on WGS84).
satellite_fn fixed_satellite(double sat_lng_deg);

// A satellite's path over [from, to] (from < to, UTC seconds): a Chebyshev
// series in each coordinate from n positions at the Chebyshev nodes
// (2 <= n <= sat_path::max_nodes; Numerical Recipes, 2nd ed., 5.8, chebft).
// For an inclined geosynchronous satellite, n = 12 over 13 hours keeps it
// to about 0.1 m (n = 10: 3 m). On a failure of the satellite the path is
// empty (n == 0) and error says why.
sat_path fit_path(const satellite_fn& sat, utc_time from, utc_time to, int n, std::string& error);

// The path's position at t, km (Clenshaw's recurrence; outside [from, to]
// the series is extrapolated and soon worthless).
void path_at(const sat_path& p, utc_time t, double out[3]);
