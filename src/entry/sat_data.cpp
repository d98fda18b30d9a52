/*
 * Lets the user edit the satellite's name, longitude and downlink frequency in the session state,
 * one key at a time. A table maps each key to an action, and constant item records tell the shared
 * entry functions what to ask, which member of the state to set and where on the screen the value
 * stands. The loop runs until a leaving key is read.
 */
#include "entry/sat_data.h"

#include "console/console.h"
#include "console/fields.h"
#include "console/kybrd.h"
#include "entry/ant_data.h"
#include "session/state.h"

namespace {

// none is what the search gives for a key outside the table; it rings the bell and the prompt
// comes again.
enum class sat_act { none, leave, lng, name, freq };

// Searched in order; Esc and Q leave like Enter, though the prompt names
// only Enter.
const key_act<sat_act> sat_keys[] = {
    {13, sat_act::leave}, {27, sat_act::leave}, {'F', sat_act::freq}, {'L', sat_act::lng},
    {'N', sat_act::name}, {'Q', sat_act::leave}, {'f', sat_act::freq}, {'l', sat_act::lng},
    {'n', sat_act::name}, {'q', sat_act::leave},
};

// The format makes -101 into "-101.0", six characters; the frequency's makes 12.5 into "12.5G".
// The longitude has a has_sat_lng member beside its value, where the frequency passes nullptr.
const num_item sat_lng_item = {
    "ENTER Satellite Longitude:", in::sat_lng, &state::sat_lng, &state::has_sat_lng,
    field::sat_lng.col, field::sat_lng.row, field::sat_lng.width, "%6.1f",
};

// The frequency in GHz stands at the end of row 4, a blank clear of the
// longitude.
const num_item freq_item = {
    "ENTER Downlink Frequency in GHz:", in::freq, &state::freq, nullptr,
    field::freq.col, field::freq.row, field::freq.width, "%4.1fG",
};

const text_item name_item = {"ENTER Satellite Name:", &state::sat_name, field::sat_name.width, field::sat_name.col,
                             field::sat_name.row};

} // namespace

void sat_data(state& st, console& con)
{
    for (;;) {
        const int ch = dialog_key(con, "EDIT <N>ame, <L>ongitude, <F>requency, or <ENTER>:");
        switch (find_key(sat_keys, ch, sat_act::none)) {
        case sat_act::leave:
            return;
        case sat_act::lng:
            enter_num(st, con, sat_lng_item);
            break;
        case sat_act::freq:
            enter_num(st, con, freq_item);
            break;
        case sat_act::name:
            enter_text(st, con, name_item);
            break;
        case sat_act::none:
            beep(con);
            break;
        }
    }
}
