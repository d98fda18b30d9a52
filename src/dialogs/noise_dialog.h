// The noise dialog (the N command): the receive chain's system noise
// temperature and feed loss, the degradation that makes an outage, and the
// sun's temperature; and their legend in the screen's bottom border.
#pragma once

#include "dialogs/field.h"

#include <string>

struct state;
class console;

// Row 24, the screen's bottom border, with the four values set in it:
//   "+-- Tsys  130.0 K  Feed loss 0.00 dB  Threshold      off  Sun      quiet ------+"
// Tsys at columns 10 to 17, feed loss 30 to 36, threshold 49 to 56 ("off"
// for 0) and the sun 63 to 72 ("quiet" for 0); a value too wide for its
// place (none that the rules accept) leaves it blank. 80 characters.
std::string noise_legend(const state& st);

// Draws columns 3 to 78 of row 24: the legend when st.model() is precise,
// the plain border otherwise.
void show_noise(const state& st, console& con);

// Runs the dialog on the command line until Enter, Esc or Q. Every entry
// takes effect in `st` and in the legend at once, read by the input table's
// rule; an empty entry and a refused one ring the bell and change nothing,
// so that the legend goes on showing the values in use.
void noise_dialog(state& st, console& con);
