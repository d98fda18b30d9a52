#include "entry/ant_data.h"

#include "astro/decdeg.h"
#include "console/console.h"
#include "console/kybrd.h"
#include "outage/classic.h"
#include "base/number.h"
#include "base/state.h"

namespace {

const num_item lat_item = {
    "ENTER Antenna Latitude:", &state::ant_lat, ant_lat_of, 42, 6, 10, "%10.5f",
};
const num_item lng_item = {
    "ENTER Antenna Longitude:", &state::ant_lng, ant_lng_of, 67, 6, 10, "%10.5f",
};
const num_item utc_item = {
    "ENTER UTC to LOCAL TX Diff in hours:", &state::utc, utc_of, 67, 5, 9, "%6.1f hr",
};
const num_item size_item = {
    "ENTER Antenna Size in meters:", &state::size, size_of, 21, 6, 8, "%6.2f m",
};

constexpr int location_width = 30;

enum class ant_act { none, leave, location, number };

struct ant_cmd {
    ant_act act;
    const num_item* item;   // for ant_act::number
};

// Searched in order.
const key_act<ant_cmd> ant_keys[] = {
    {13, {ant_act::leave, nullptr}},    {27, {ant_act::leave, nullptr}},
    {'1', {ant_act::location, nullptr}}, {'2', {ant_act::number, &lat_item}},
    {'3', {ant_act::number, &lng_item}}, {'4', {ant_act::number, &utc_item}},
    {'5', {ant_act::number, &size_item}}, {'Q', {ant_act::leave, nullptr}},
    {'q', {ant_act::leave, nullptr}},
};

} // namespace

taken ant_lat_of(const char* entry)
{
    return set_within(decdeg(str_to_num(entry)), -90.0, 90.0);
}

taken ant_lng_of(const char* entry)
{
    return set_within(decdeg(str_to_num(entry)), -180.0, 180.0);
}

taken utc_of(const char* entry)
{
    const double v = str_to_num(entry);
    if (v > 12.0 || v < -12.0)
        return {0.0, false};
    // -0 would show as "-0.0 hr"; it is the same difference as 0.
    return {v == 0.0 ? 0.0 : v, true};
}

taken size_of(const char* entry)
{
    const double v = str_to_num(entry);
    if (v < 1.0 || v > 10.0)
        return {0.0, false};
    return {v, true};
}

double hpbw_of(double size, double freq)
{
    return classic_hpbw(size, freq);
}

void ant_data(state& st, console& con)
{
    for (;;) {
        const int ch = dialog_key(
            con, "EDIT <1> Location, <2> Lat, <3> Lng, <4> UTC/LOC, <5> Size, or <ENTER>:");
        const ant_cmd cmd = find_key(ant_keys, ch, ant_cmd{ant_act::none, nullptr});
        switch (cmd.act) {
        case ant_act::leave:
            return;
        case ant_act::location:
            enter_text(con, "ENTER Antenna Location:", location_width, 21, 5);
            break;
        case ant_act::number:
            enter_num(st, con, *cmd.item);
            if (cmd.item == &size_item)
                st.hpbw = hpbw_of(st.size, st.freq);
            break;
        case ant_act::none:
            beep(con);
            break;
        }
    }
}
