// The station at a glance as one picture: a row for each dish, a time axis
// over the coming days, and every window or transit a bar at its time,
// coloured by its degradation at the peak. Plain SVG to stand inside the
// page: it needs no script to be seen, its tooltips are <title>s, and each
// bar links to the day's detail.
#pragma once

#include "outage/local.h"
#include "schedule/schedule.h"

#include <cstddef>
#include <string>
#include <vector>

struct timeline_bar {
    std::size_t row = 0;                  // the dish's row, from 0 at the top
    const schedule_row* window = nullptr; // never null
    std::string link;                     // the day's detail, as an href; empty: none
};

struct timeline_input {
    std::vector<std::string> rows;        // the dishes' names, top to bottom
    std::vector<timeline_bar> bars;
    double now = 0.0;                     // UTC seconds since 1970
    int days = 30;                        // the axis runs from the start of now's day for this many days
    offset_fn axis_clock;                 // the axis's clock (local minus UTC, seconds); empty: UTC
    std::string axis_zone;                // its name, as the picture says it
};

// The first instant of the axis: the start of now's day in the axis's clock.
double timeline_start(const timeline_input& t);

// The picture, an <svg> element with an id of "timeline".
std::string timeline_svg(const timeline_input& t);

// The degradation class of a peak: 0 unknown (NaN), 1 under 1 dB, 2 under
// 3 dB, 3 under 10 dB, 4 from 10 dB on.
int degradation_class(double peak_db);
