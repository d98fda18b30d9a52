// The outage season dialog (the O command): a year and spring or fall.
#pragma once

struct state;
class console;

// The search start of a season: 02/20/yr for S or s (spring), 09/20/yr for
// F or f (fall), written into `out`. False, and `out` untouched, for any
// other letter.
bool season_date(char letter, int yr, char (&out)[25]);

// Runs the dialog: asks for a year and then for the season, each read by
// the input table's rule (a year from 1950 to 2050; spring, fall, s or f),
// and sets st.start_date from a complete answer. A refused year or season
// rings the bell and asks for the year again; an empty year or season (or
// one that starts with a blank) blanks the table rows and leaves start_date
// as it was.
void outage_data(state& st, console& con);
