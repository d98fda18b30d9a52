// The satellite dialog (the S command): the satellite's name, its longitude
// and the receive frequency.
#pragma once

#include "entry/field.h"

struct state;
class console;

// Runs the dialog on the command line until Enter, Esc or Q; every entry
// takes effect in `st` and on the screen at once.
void sat_data(state& st, console& con);
