// The sun transits of one satellite at many dishes at once. The satellite's
// positions and the sun's are taken once for all the dishes: at each sample
// every dish's bound on how long no transit can be under way there
// (transit_free_time, the single search's own bound) rules out time for that
// dish, and the next sample is taken when the first of the dishes' clear
// times ends. A dish whose clear time falls short of a step gets that step
// as a candidate; only its candidates are searched, by find_transits_in,
// dish by dish. Every instant of a transit lies in a candidate, so the
// transits are those that find_transits gives each dish on its own.
#pragma once

#include "transit/transit.h"

#include <cstddef>
#include <functional>
#include <vector>

// One satellite and the dishes it is searched at: a query a dish (each its
// place, beam, mask and range; all of them of this satellite, the largest
// speed bound taken for all).
struct satellite_at_dishes {
    satellite_fn sat;
    std::vector<transit_query> dishes;
    // The dishes whose transits are wanted (empty: all). The others are
    // screened with them, so that each dish's transits are the same to the
    // last digit whichever of the others are wanted, but not searched.
    std::vector<bool> wanted;
};

// The transits of the satellite at each of its dishes, a listing a dish in
// their order (empty for a dish not wanted): those that find_transits finds
// for each. A failure of the
// satellite ends the listings of the dishes whose ranges it falls in.
// `check` is as find_transits calls it, stopping the search by throwing.
std::vector<transit_listing> find_transits_at_dishes(const satellite_at_dishes& s, const search_check& check = {});

// What the screen of find_transits_at_dishes left to search, for its tests
// and benchmarks: each dish's candidate spans, and the count of the
// satellite's positions it took.
struct transit_screen {
    std::vector<std::vector<time_span>> spans;
    long positions = 0;
    std::string error;         // the satellite failed at error_at; the spans end there
    utc_time error_at = 0.0;
};
transit_screen screen_transits(const satellite_at_dishes& s, const search_check& check = {});

// Many satellites, each at its dishes, on `threads` threads (0: one a
// core): a list of listings a satellite, in their order, whatever the
// threads. `done` and `check` are as find_transits_each calls them, `done`
// counting satellites.
std::vector<std::vector<transit_listing>> find_fleet_transits(const std::vector<satellite_at_dishes>& fleet,
                                                              unsigned threads = 0,
                                                              const std::function<void(std::size_t)>& done = {},
                                                              const search_check& check = {});
