// The antenna dialog (the A command): location, latitude, longitude, the
// UTC/local time difference or the time zone, the dish size, and the
// elevation mask of a moving satellite's transits.
#pragma once

#include "dialogs/field.h"

struct state;
class console;

// Item 4 takes either the time difference or a time zone: an entry that
// starts as a number does (a digit, a sign or a point) is hours for
// utc_of; anything else names a zone for zone_of.
bool is_hours(const char* entry);

// Runs the dialog on the command line until Enter, Esc or Q; every entry
// takes effect in `st` and on the screen at once. Item 4 typed as hours
// sets st.utc() and clears st.given.dish.zone; a zone sets st.given.dish.zone, and st.utc() to the
// zone's UTC minus local time at noon UTC of st.today (hours); either,
// refused, rings and changes nothing. Latitude and longitude take the
// forms of the input table: decimal degrees, DDMM.m, DDMMSS.s, with a
// hemisphere letter or without (positive north and west). Item 6 sets
// st.min_elevation (degrees, by the input table's rule, refused as item 5
// is); it has no field of its own, and the transit table shows it once the
// dialog ends and the results are drawn again.
void antenna_dialog(state& st, console& con);
