// The main screen's results for a satellite of an element file: the orbit's
// facts in the frame's top border, and for a satellite that is not
// geostationary the table of its next eleven sun transits in place of the
// season's days.
#pragma once

#include "outage/local.h"
#include "transit/transit.h"

#include <string>

struct state;
class console;

// Draws the results of `st` after a command: the orbit's border (row 3),
// then the transits (moving_satellite) or the season's table (calc_stat),
// putting the season's frame back when the screen showed transits before.
void show_results(state& st, console& con);

// The table's title row (row 10) of the transits, 80 characters.
extern const char transit_title[];
// Its heading row (row 11), 80 characters.
extern const char transit_head[];

// The 77 characters of one transit's row from column 3: the local date and
// weekday of its peak, its least separation (degrees), its start, peak and
// end on the station's clock to 0.01 s, and its duration in seconds.
std::string format_transit(const transit& t, const offset_fn& clock);
