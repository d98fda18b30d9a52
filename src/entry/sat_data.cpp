#include "entry/sat_data.h"

#include "console/console.h"
#include "console/kybrd.h"
#include "base/number.h"
#include "base/state.h"

namespace {

enum class sat_act { none, leave, lng, name };

// Searched in order; Esc and Q leave like Enter, though the prompt names
// only Enter.
const key_act<sat_act> sat_keys[] = {
    {13, sat_act::leave}, {27, sat_act::leave}, {'L', sat_act::lng}, {'N', sat_act::name},
    {'Q', sat_act::leave}, {'l', sat_act::lng}, {'n', sat_act::name}, {'q', sat_act::leave},
};

const num_item sat_lng_item = {
    "ENTER Satellite Longitude:", &state::sat_lng, sat_lng_of, 67, 4, 6, "%6.1f",
};

constexpr int name_width = 34;

} // namespace

taken sat_lng_of(const char* entry)
{
    return set_within(str_to_num(entry), -180.0, 180.0);
}

void sat_data(state& st, console& con)
{
    for (;;) {
        const int ch = dialog_key(con, "EDIT <N>ame, <L>ongitude, or <ENTER>:");
        switch (find_key(sat_keys, ch, sat_act::none)) {
        case sat_act::leave:
            return;
        case sat_act::lng:
            enter_num(st, con, sat_lng_item);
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
