// The antenna dialog (the A command): location, latitude, longitude, the
// UTC/local time difference and the dish size.
#pragma once

#include "entry/field.h"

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

// The classic beam that goes with a dish size and a frequency: 5.25 / size
// at 4 GHz, scaled by 4 / freq; 0.0 while the size is not set.
double hpbw_of(double size, double freq = 4.0);

// Runs the dialog on the command line until Enter, Esc or Q; every entry
// takes effect in `st` and on the screen at once.
void ant_data(state& st, console& con);
