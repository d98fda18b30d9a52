// The transits the interactive program shows for a satellite of an element
// file that is not geostationary: the next ones at the state's dish from
// the chosen season's reference day.
#pragma once

#include "outage/satellite.h"
#include "transit/transit.h"

#include <vector>

struct state;

// True when the state's satellite comes from an element file and does not
// keep near one longitude (orbit_facts::geostationary false): its table
// lists transits, not a season's days.
bool moving_satellite(const state& st);

// The instant the listing starts from, UTC seconds: 00:00 UTC on the
// season's reference day (21 March for spring, 22 September for fall, of
// the chosen year); while no season is chosen, 00:00 UTC of the state's
// today.
utc_time transits_from(const state& st);

// The transit search of the state: its dish (latitude, longitude positive
// west, height), half the precise model's beam k * lambda / D, the
// elevation mask, and the speed bound of its satellite's orbit; the range
// [from, from + days). False while the dish or its size is not given.
bool transit_query_of(const state& st, utc_time from, double days, transit_query& q);

// How far ahead the next transits are looked for, days: two years.
inline constexpr double next_transits_days = 2.0 * 365.25;

// The last instant a transit is listed at: two years after the epoch of
// the satellite's (newest) elements; beyond, its elements say nothing.
utc_time transits_until(const state& st);

// The first `count` transits from transits_from(st), searched in spans of
// 30 days up to next_transits_days ahead and up to transits_until, no
// further (fewer when there are no more in that time); the listing's error says why the satellite
// failed, if it did. Empty while the dish is not given.
transit_listing next_transits(const state& st, int count);

// Where something lies in the sky relative to a direction, seen from the
// dish: x along the sky westward (the difference of local hour angles times
// the cosine of the direction's declination), y northward (the difference
// of declinations), degrees. The chart page's frame: north up, west to the
// right.
struct sky_point {
    utc_time t = 0.0;
    double x = 0.0, y = 0.0;
};

// The sun relative to the satellite's direction over [from, to] at n + 1
// even instants (n >= 1): the path of the sun through the beam of a dish
// that tracks the satellite (look_toward of astro/pointing on WGS84 for
// both; the sun of astro/ephem). Empty without elements; refused, as the
// satellite refuses, when it fails within the span.
outcome<std::vector<sky_point>> sun_path(const state& st, utc_time from, utc_time to, int n);

// A geosynchronous satellite's own path relative to its mean direction over
// the sidereal day from `from` (outage/moving mean_position), at n + 1 even
// instants: the figure of eight of an inclined orbit. Empty without
// elements; refused when the satellite fails.
outcome<std::vector<sky_point>> day_figure(const state& st, utc_time from, int n);
