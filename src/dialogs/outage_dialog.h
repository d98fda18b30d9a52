// The outage season dialog (the O command): a year and spring or fall.
#pragma once

struct state;
class console;

// Runs the dialog: asks for a year and then for the season, each read by
// the input table's rule (a year from 1950 to 2050; spring, fall, s or f),
// and sets st.given.period.season and st.given.period.year from a complete answer. A refused
// year or season rings the bell and asks for the year again; an empty year
// or season (or one that starts with a blank) leaves the season as it was. Returns true
// when a season was given, false when it was left empty (the caller then
// blanks the table rows: the dialog draws only its own entries).
bool outage_dialog(state& st, console& con);
