// The transits the interactive program shows for a satellite of an element
// file that is not geostationary: the next ones at the state's dish from
// the chosen season's reference day.
#pragma once

#include "outage/satellite.h"
#include "transit/transit.h"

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

// The first `count` transits from transits_from(st), searched in spans of
// 30 days up to two years ahead (fewer when there are no more in that
// time); the listing's error says why the satellite failed, if it did.
// Empty while the dish is not given.
transit_listing next_transits(const state& st, int count);
