#include "entry/sat_data.h"

#include "console/console.h"
#include "console/kybrd.h"
#include "entry/ant_data.h"
#include "base/number.h"
#include "session/state.h"

namespace {

enum class sat_act { none, leave, lng, name, freq };

// Searched in order; Esc and Q leave like Enter, though the prompt names
// only Enter.
const key_act<sat_act> sat_keys[] = {
    {13, sat_act::leave}, {27, sat_act::leave}, {'F', sat_act::freq}, {'L', sat_act::lng},
    {'N', sat_act::name}, {'Q', sat_act::leave}, {'f', sat_act::freq}, {'l', sat_act::lng},
    {'n', sat_act::name}, {'q', sat_act::leave},
};

const num_item sat_lng_item = {
    "ENTER Satellite Longitude:", &state::sat_lng, sat_lng_of, 67, 4, 6, "%6.1f",
};

// The frequency stands in the last seven columns of row 4.
const num_item freq_item = {
    "ENTER Downlink Frequency in GHz:", &state::freq, freq_of, 73, 4, 7, "%4.1fGHz",
};

constexpr int name_width = 34;

} // namespace

taken sat_lng_of(const char* entry)
{
    return set_within(str_to_num(entry), -180.0, 180.0);
}

taken freq_of(const char* entry)
{
    const double v = str_to_num(entry);
    if (!(v >= 1.0 && v <= 60.0))
        return {0.0, false};
    return {v, true};
}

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
            enter_text(con, "ENTER Satellite Name:", name_width, 21, 4);
            break;
        case sat_act::none:
            beep(con);
            break;
        }
    }
}
