// The antenna dialog (the A command): location, latitude, longitude, the
// UTC/local time difference or the time zone, and the dish size.
#pragma once

#include "entry/field.h"

#include <string>

struct state;
class console;

// The rules of the four numbers. Latitude and longitude are typed in
// decimal degrees, DDDMM.m or DDDMMSS.s (decdeg); the time difference and
// the size as plain numbers.
// Latitude: -90 to 90 except 0; refused as 0.0 (not set).
taken ant_lat_of(const char* entry);
// Longitude: -180 to 180 except 0; refused as 0.0 (not set).
taken ant_lng_of(const char* entry);
// UTC minus local time: -12 to 12 hours, 0 included (a text without a
// number is 0); refused as 0.0. A typed -0 comes back as +0.0.
taken utc_of(const char* entry);
// Dish diameter: 1 to 10 metres; refused as 0.0 (not set).
taken size_of(const char* entry);

// Item 4 takes either the time difference or a time zone: an entry that
// starts as a number does (a digit, a sign or a point) is hours for
// utc_of; anything else names a zone for zone_of.
bool is_hours(const char* entry);
// The time zone that an entry or an option's value names, e.g.
// "America/New_York", spelled as the IANA database spells it; blanks
// around the name are dropped. When the database holds it, its name goes
// into `out` (NUL-terminated) and true comes back. Otherwise `out` is
// emptied, `error`, when given, receives why in one line (the unknown name
// and where the names come from, or the missing database), and false comes
// back.
bool zone_of(const char* entry, char (&out)[40], std::string* error);

// Runs the dialog on the command line until Enter, Esc or Q; every entry
// takes effect in `st` and on the screen at once. Item 4 typed as hours
// sets st.utc and clears st.zone; a zone sets st.zone, and st.utc to the
// zone's UTC minus local time at noon UTC of st.today (hours); either,
// refused, rings, blanks the field and leaves st.utc 0 and st.zone empty.
void ant_data(state& st, console& con);
