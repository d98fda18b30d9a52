// The transit search's query for a dish that tracks a satellite of an
// element file: the one place where the program's inputs become a
// transit_query, for the listing, the schedule and the interactive table.
#pragma once

#include "orbit/elements.h"
#include "outage/query.h"
#include "transit/transit.h"

// A bound on the speed of a satellite of an element file on the rotating
// earth, km/s: orbit_speed_bound of its mean motion and eccentricity (the
// 11-parameter ephemeris counts as circular).
double speed_bound_of(const orbit::satellite& s);

// The query of `dish` (its WGS84 place and height, and half the
// half-power beam k * (c / f) / D of the precise model) tracking `s` above
// `min_elevation_deg`, for transits whose peaks lie in [from, to] (UTC
// seconds).
transit_query tracking_query(const season_query& dish, const orbit::satellite& s, double min_elevation_deg,
                             utc_time from, utc_time to);
