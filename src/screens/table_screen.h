// The results area of the main screen: the pointing data on row 8, the
// predicted sun outage table on rows 13 to 23, and in the precise model the
// model's line on row 2.
#pragma once

#include "outage/screen_season.h"

#include <string>
#include <vector>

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

// Elements of --elements more than two years from the chosen season's
// reference day (or, for a moving satellite before a season is chosen,
// from the start of its listing, today) are not used, as the reports
// refuse them: the two lines of the notice that stands in place of the
// table, or none while they may be used.
std::vector<std::string> elements_too_old(const state& st);

// A model row (row 2) that ends in "  ! STALE", the key of the mark of rows
// far from their elements' epoch, where it has room; as it was where not.
std::string with_stale_key(std::string line);
// Blanks the table's rows and writes a notice of two lines in their place,
// and a third when given.
void show_notice(console& con, const std::string& first, const std::string& second,
                 const std::string& third = {});

// The precise model's line of row 2, columns 1 to 68.
std::string model_line(const state& st, const season_result& s);
