// The printed page's chart of the sun's daily tracks through the beam, with
// its legend. Every position comes from the season's own geometry
// (track_at), as on the screen's chart.
#pragma once

#include "chart/page_input.h"
#include "chart/page_pen.h"

// Where the tracks chart stands on the page, in points from the page's top
// left corner (y downward): the plotting box, the boresight in its middle,
// and one scale for both axes, so that circles stay round. The scale puts
// the farthest of the outage-angle circle, the half-power circle (precise
// model) and the days' least offsets y at 0.89 of the box's half height.
struct page_chart {
    double left = 0.0, top = 0.0, width = 0.0, height = 0.0;
    double cx = 0.0, cy = 0.0;
    double pt_per_deg = 0.0;
};
page_chart tracks_frame(const page_input& in);

// Draws the chart: its title, the degree grid, the minutes of the central
// day along the top, each day's track and date, the circles and the
// boresight.
void tracks_chart(pen& p, const page_input& in);
// The legend under the chart: the circles, the central day, the others.
void tracks_legend(pen& p, const page_input& in);
