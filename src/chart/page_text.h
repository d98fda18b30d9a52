// The printed page's layout and its text: the heading, the inputs and the
// pointing data, the outage table and the footer.
#pragma once

#include "chart/page_input.h"
#include "chart/page_pen.h"

// Where the page's parts stand, in points from the page's top left corner.
namespace page_layout {
constexpr double margin = 42.0;
constexpr double line_h = 13.0;
constexpr double title_y = 54.0;
constexpr double subtitle_y = 72.0;
constexpr double inputs_y = 96.0;
constexpr double table_y = 210.0;
constexpr double table_line = 11.5;
constexpr double chart_top = 404.0;
constexpr double chart_height = 218.0;
constexpr double chart_left = 78.0;
constexpr double chart_right = 522.0;
constexpr double legend_y = 666.0;
constexpr double noise_top = 712.0;
constexpr double noise_height = 80.0;
constexpr double footer_y = 832.0;
} // namespace page_layout

// The title and the line of the season, the model and the clock.
void page_heading(pen& p, const page_input& in);
// The inputs, the beam, the noise settings and what makes a window, then
// the pointing data (or what they need).
void inputs_block(pen& p, const page_input& in);
// The outage table: its title, heading and rows, or that there is none;
// under it, when a row is marked '*', what the mark means.
void table_block(pen& p, const page_input& in);
// The program's name and version at the foot.
void page_footer(pen& p);
