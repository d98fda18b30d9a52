// The G command: a full-screen chart of the sun's daily tracks through the
// dish's beam, drawn in code page 437 cells over the saved main screen.
//
// The sky around the satellite's direction is drawn as on a chart: north
// up, the sun's daily motion (westward, later) to the right, the boresight
// in the middle of the plotting area. Every position comes from the
// season's own geometry (track_at), so the picture and the table agree.
#pragma once

#include "outage/screen_season.h"
#include "outage/season.h"
#include "transit/transit.h"

struct state;
class console;

// Where the chart's degrees land on the 80x25 screen. A cell is about twice
// as tall as it is wide, so a column holds half the degrees of a row and a
// circle on the sky stays round on the screen.
struct chart_grid {
    double deg_per_row = 0.0;   // degrees across the track (y) per row
    double deg_per_col = 0.0;   // degrees along the track (x) per column: half deg_per_row
    int centre_col = 0;         // the boresight's cell, 1-based
    int centre_row = 0;
    int left = 0, right = 0;    // the plotting area, cells inclusive
    int top = 0, bottom = 0;

    // The column of an offset x (degrees, west +) and the row of an offset
    // y (degrees, north +): the centre's cell plus the offset in cells,
    // rounded half away from zero. Far offsets give cells far outside.
    int col_of(double x) const;
    int row_of(double y) const;
    bool inside(int col, int row) const { return col >= left && col <= right && row >= top && row <= bottom; }
};

// The grid of a season's screen days: the plotting area is columns 4 to 80
// and rows 3 to 21 (the boresight at column 42, row 12). The scale is the
// smallest of 1, 1.5, 2, 2.5, 3, 4, 5, 6 or 8 times a power of ten degrees a row that puts
// the outage-angle circle, the half-power circle (precise model) and every
// day's least offset y within 8.5 rows of the centre; when that puts two
// days on one row, the smallest scale of two significant figures that does
// the same, if it keeps every day on a row of its own; failing that (a small
// dish's wide circle), the greatest scale of two figures no more than the
// least gap between two days' offsets, so that every day keeps a row of its
// own and the circles reach past the plotting area, cut at its edges. A
// season without days is scaled by its circles alone; one without those
// either gets 1 degree a row.
chart_grid chart_layout(const season_result& s);

// The minutes between the x axis' ticks: the least of 1, 2, 5, 10, 15, 20,
// 30, 60 or 120 that leaves at least 6 columns from tick to tick on the
// central day's track; 0 when the track does not move on the grid.
int tick_minutes(const season_result& s, const chart_grid& g);

// Row 2 of a transit's chart page, 80 characters: transit `which` (from 0)
// of `count`, its peak as the station's clock gives it, its least
// separation (degrees) and duration (seconds), and at the right the scale
// of both rows and columns. Facts too long for both are written shorter
// ("6/11", fewer decimals of a long duration) before the scale is cut.
std::string transit_info(int which, int count, const std::string& peak, double least_sep, double duration,
                         const chart_grid& g);

// Draws the chart page of `s` (the season of `st`, as screen_season gives
// it) on the whole screen; when the state has no table yet, a page that
// says which inputs to set. Leaves the text attribute normal.
void draw_chart(const state& st, const season_result& s, console& con);

// The chart page of a moving satellite's transit (transit/next_transits):
// the sun's path relative to the satellite, which the dish tracks, in the
// same sky frame, the outage circle around the boresight; row 2 the
// transit's date, peak, least separation and length. `which` of the listing,
// counted from 0; a page that says what is missing when there is none.
void draw_transit_chart(const state& st, const transit_listing& l, int which, console& con);

// The G command: saves the main screen, shows the chart page until Esc and
// puts the main screen back, cell for cell. The cursor is hidden meanwhile.
// For a moving satellite, the chart of the table's central transit (the
// sixth of eleven, or the middle one of fewer); Left and Right step to the
// one before or after. An inclined geosynchronous satellite's figure of
// eight over the sidereal day stands in a box at the top left beside the
// sun's tracks, each way scaled to its own reach (given under the box).
void chart(state& st, console& con);
