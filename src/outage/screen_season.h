// The season as the main screen tabulates it, and its rows as text: what
// the table screen draws, and what the chart page and the printed page
// take of it.
#pragma once

#include "outage/local.h"
#include "outage/season.h"
#include "status/outcome.h"

#include <string>

struct state;

// The season of the state, as the screen shows it (days = 11).
season_result screen_season(const state& st);
// The station's clock of the state: its zone, or the fixed UTC difference.
offset_fn clock_of(const state& st);
// The index of the screen's first row in s.days, and how many rows it has.
struct row_span {
    int first, count;
};
row_span screen_rows(const season_result& s);

// The 77 characters of a table row: date, weekday, the DEC column (the
// sun's declination; the peak degradation in dB on the precise screen when
// it is known), start, peak and end, and the length.
std::string format_day(const local_day& l, const outage_day& d, model_kind m);
// Row 3: the frame's top border, with the catalogue number, inclination
// (degrees) and epoch of the elements in it while the state has an element
// file's satellite (and how far they are from the chosen season when that
// is more than 30 days); the plain border otherwise. 80 characters.
std::string orbit_border(const state& st);

// The table's heading row as the screen draws it, 80 characters: its DEC
// column is PEAK dB when the rows show the degradation (format_day).
const char* table_head(const season_result& s);
// Done while the satellite stands above the dish's horizon (or an input is
// not set); otherwise refused with the elevation and what to do: such a
// dish has no outages, in any model.
done above_horizon(const season_result& s);

