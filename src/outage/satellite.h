// A satellite as the outage search sees it: where it is on the rotating
// earth at any instant, or why that cannot be said. The ideal geostationary
// satellite is one such satellite; a propagator of orbital elements gives
// others.
#pragma once

#include "input/pointing_kind.h"
#include "outage/season.h"
#include "status/outcome.h"

#include <functional>
#include <string>

// A position on the rotating earth (ITRS, no polar motion), km.
struct sat_km {
    double km[3] = {};
};

// Where a satellite is at an instant: its position; or the refusal that
// names the satellite and says why there is none (the orbit has decayed,
// the elements fail at that time, an ephemeris ends before it).
using sat_place = outcome<sat_km>;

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
// to about 0.1 m (n = 10: 3 m). A failure of the satellite at a node is
// the path's refusal.
outcome<sat_path> fit_path(const satellite_fn& sat, utc_time from, utc_time to, int n);

// The path's position at t, km (Clenshaw's recurrence; outside [from, to]
// the series is extrapolated and soon worthless).
void path_at(const sat_path& p, utc_time t, double out[3]);
