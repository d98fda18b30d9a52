// A satellite as the outage search sees it: where it is on the rotating
// earth at any instant, or why that cannot be said.
#pragma once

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
