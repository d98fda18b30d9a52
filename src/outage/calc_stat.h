// The results area of the main screen: the pointing data on row 8 and the
// predicted sun outage table on rows 13 to 23.
#pragma once

struct state;
class console;

// Recomputes the pointing data and the outage table from the inputs in `st`
// and draws them; blanks both while an input is not set.
void calc_stat(state& st, console& con);
// Blanks the four pointing fields of row 8.
void clr_sat_data(console& con);
// Blanks the eleven table rows from column 3 to column 76.
void clr_outage(console& con);
