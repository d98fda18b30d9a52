// The results area of the main screen: the pointing data on row 8, the
// predicted sun outage table on rows 13 to 23, and in the precise model the
// model's line on row 2.
#pragma once

#include "outage/local.h"
#include "outage/season.h"

#include <string>

struct state;
class console;

// Recomputes the pointing data and the outage table from the inputs in `st`
// and draws them; blanks both while an input is not set.
void calc_stat(const state& st, console& con);
// Back to the classic screen: row 2 blank, the DEC column's heading.
void clr_model(console& con);
// Blanks the four pointing fields of row 8.
void clr_sat_data(console& con);
// Blanks the eleven table rows from column 3 to column 76.
void clr_outage(console& con);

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
// The table's heading row as the screen draws it, 80 characters: its DEC
// column is PEAK dB when the rows show the degradation (format_day).
const char* table_head(const season_result& s);
// Empty while the satellite stands above the dish's horizon (or an input
// is not set); otherwise what is wrong, with the elevation, and what to do:
// such a dish has no outages, in any model.
std::string below_horizon(const season_result& s);

// The precise model's line of row 2, columns 1 to 68.
std::string model_line(const state& st, const season_result& s);
