// The satellite dialog (the S command): the satellite's name, its longitude
// and the receive frequency.
#pragma once

#include "entry/field.h"

struct state;
class console;

// Runs the dialog on the command line until Enter, Esc or Q; every entry
// takes effect in `st` and on the screen at once. Another satellite of the
// element file taken with E, or the ideal satellite again with L, is a
// different kind of result: `show_results` (when given) then draws the new
// satellite's results at once, rather than the old one's staying until the
// dialog is left.
void sat_data(state& st, console& con, void (*show_results)(state&, console&) = nullptr);
