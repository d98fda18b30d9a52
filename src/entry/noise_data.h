// The noise dialog (the N command): the receive chain's system noise
// temperature and feed loss, the degradation that makes an outage, and the
// sun's temperature; and their legend in the screen's bottom border.
#pragma once

#include "entry/field.h"

#include <string>

struct state;
class console;

// The rules of the four values, for the dialog and the command line alike.
// Each reads the number at the start of the text as str_to_num does (a unit
// after it, as in "130K", is ignored); a text without a number ("", "abc",
// "nan", "inf", or a number too large for a double such as "1e400") is
// refused, even where 0 would be accepted. A typed -0 comes back as +0.0.
// A refused value comes back as the value the item falls back to.
// System noise temperature: 20 to 2000 K; refused as 130 K, the default.
taken tsys_of(const char* entry);
// Feed loss: 0 to 3 dB, 0 included; refused as 0 dB, the default.
taken feed_loss_of(const char* entry);
// Degradation threshold: 0.1 to 30 dB, or 0 for none (the geometric rule);
// refused as 0, none.
taken threshold_of(const char* entry);
// Sun temperature: 1000 to 10,000,000 K, or 0 for the quiet sun of the
// frequency; refused as 0, the quiet sun.
taken sun_temp_of(const char* entry);

// Row 24, the screen's bottom border, with the four values set in it:
//   "+-- Tsys  130.0 K  Feed loss 0.00 dB  Threshold      off  Sun      quiet ------+"
// Tsys at columns 10 to 17, feed loss 30 to 36, threshold 49 to 56 ("off"
// for 0) and the sun 63 to 72 ("quiet" for 0); a value too wide for its
// place (none that the rules accept) leaves it blank. 80 characters.
std::string noise_legend(const state& st);

// Draws columns 3 to 78 of row 24: the legend when st.model is precise,
// the plain border otherwise.
void show_noise(const state& st, console& con);

// Runs the dialog on the command line until Enter, Esc or Q. Every entry
// takes effect in `st` and in the legend at once; an empty entry rings the
// bell and changes nothing; a refused one rings the bell, stores the item's
// fallback and blanks the item's place in the legend (when it is shown).
void noise_data(state& st, console& con);
