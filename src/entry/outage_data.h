// The outage season dialog (the O command): a year and spring or fall.
#pragma once

struct state;
class console;

// The first and last year the solar formulas hold for.
constexpr int first_yr = 1950;
constexpr int last_yr = 2050;

// The year an entry gives, its fraction dropped toward zero. A number past
// the range of int is held at its nearer end, so it is refused like any
// other year out of range; a text without a number gives 0.
int year_of(const char* entry);

// The search start of a season: 02/20/yr for S or s (spring), 09/20/yr for
// F or f (fall), written into `out`. False, and `out` untouched, for any
// other letter.
bool season_date(char letter, int yr, char (&out)[25]);

// Runs the dialog: asks for a year from 1950 to 2050 and then for the
// season, and sets st.start_date from a complete answer. Refused years and
// letters ring the bell and ask for the year again; an empty year or season
// blanks the table rows and leaves start_date as it was.
void outage_data(state& st, console& con);
