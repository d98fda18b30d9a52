// The satellite dialog (the S command): the satellite's name, its longitude
// and the receive frequency.
#pragma once

#include "entry/field.h"

struct state;
class console;

// The satellite longitude an entry gives, in decimal degrees as typed (no
// degrees and minutes): accepted from -180 to 180 except 0; anything else,
// a text without a number included, is refused as 0.0 (not set).
taken sat_lng_of(const char* entry);

// The receive frequency an entry gives: 1 to 60 GHz; anything else is
// refused as 0.0 (not set: no table until a frequency is given).
taken freq_of(const char* entry);

// Runs the dialog on the command line until Enter, Esc or Q; every entry
// takes effect in `st` and on the screen at once.
void sat_data(state& st, console& con);
