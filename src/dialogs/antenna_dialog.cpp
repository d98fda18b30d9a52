#include "dialogs/antenna_dialog.h"

#include "console/console.h"
#include "math/constants.h"
#include "console/fields.h"
#include "console/keyboard.h"
#include "input/zone_name.h"
#include "session/state.h"
#include "text/format.h"
#include "zone/zone.h"

#include <chrono>
#include <cstring>
#include <ctime>

namespace {

// The state's inputs the items set.
std::optional<double>& lat_of(state& s) { return s.given.dish.lat; }
std::optional<double>& lng_of(state& s) { return s.given.dish.lng; }
std::optional<double>& utc_of(state& s) { return s.given.dish.utc; }
std::optional<double>& size_of(state& s) { return s.given.dish.size; }
std::string& location_of(state& s) { return s.given.dish.location; }

const num_item lat_item = {
    "ENTER Antenna Latitude:", in::lat, lat_of, field::ant_lat.col, field::ant_lat.row, field::ant_lat.width, "%10.5f",
};
const num_item lng_item = {
    "ENTER Antenna Longitude:", in::lng, lng_of, field::ant_lng.col, field::ant_lng.row, field::ant_lng.width, "%10.5f",
};
const num_item utc_item = {
    "ENTER UTC to LOCAL TX Diff in hours:", in::utc, utc_of, field::utc.col, field::utc.row, field::utc.width, "%6.1f hr",
};
const num_item size_item = {
    "ENTER Antenna Size in meters:", in::size, size_of, field::size.col, field::size.row, field::size.width, "%6.2f m",
};

const text_item location_item = {"ENTER Antenna Location:", location_of, field::location.width,
                                 field::location.col, field::location.row};
// Item 4's entry holds the longest zone names (32 characters,
// "America/Argentina/ComodRivadavia"); its field shows hours either way.
constexpr int utc_entry_width = 32;

// Item 6: the elevation mask of a moving satellite's transits. It has no
// field of its own: the transit table's row 2 shows it.
const char mask_prompt[] = "ENTER Elevation Mask in degrees:";

enum class ant_act { none, leave, location, number, utc, mask };

struct ant_cmd {
    ant_act act;
    const num_item* item;   // for ant_act::number
};

// Searched in order.
const key_act<ant_cmd> ant_keys[] = {
    {13, {ant_act::leave, nullptr}},    {27, {ant_act::leave, nullptr}},
    {'1', {ant_act::location, nullptr}}, {'2', {ant_act::number, &lat_item}},
    {'3', {ant_act::number, &lng_item}}, {'4', {ant_act::utc, nullptr}},
    {'5', {ant_act::number, &size_item}}, {'6', {ant_act::mask, nullptr}},
    {'Q', {ant_act::leave, nullptr}},    {'q', {ant_act::leave, nullptr}},
};

// The program's "now" for a zone's first offset: noon UTC of its today,
// or the system's clock while no today is known.
double noon_of_today(const state& st)
{
    using namespace std::chrono;
    const year_month_day d{year{st.today.year}, month{st.today.month}, day{st.today.day}};
    if (st.today.year == 0 || !d.ok())
        return static_cast<double>(std::time(nullptr));
    return static_cast<double>(sys_days{d}.time_since_epoch().count()) * day_s + day_s / 2.0;
}

// Item 4: hours, read by the input table's rule, or a zone's name. A
// refused entry rings and changes nothing.
void enter_utc(state& st, console& con)
{
    const num_item& it = utc_item;
    ask(con, it.prompt);
    const std::string entry = read_entry(con, utc_entry_width);
    if (nothing_entered(entry)) {
        beep(con);
        return;
    }
    double utc = 0.0;
    std::string name;
    if (is_hours(entry.c_str() + entry.find_first_not_of(" \t"))) {
        const input_value v = read_input(in::utc, entry);
        if (!v.ok()) {
            beep(con);
            return;
        }
        utc = v.v;
    } else {
        outcome<std::string> zone = zone_of(entry);
        if (!zone) {
            beep(con);
            return;
        }
        name = std::move(zone).value();
        utc = static_cast<double>(-offset_at(zone_or_none(name), noon_of_today(st))) / 3600.0;
    }
    st.given.dish.utc = utc + 0.0;
    st.given.dish.zone = std::move(name);
    put_at(con, it.col, it.row, fmt(it.format, st.utc()));
}

} // namespace

bool is_hours(const char* entry)
{
    const char c = entry == nullptr ? '\0' : entry[0];
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

void antenna_dialog(state& st, console& con)
{
    for (;;) {
        const int ch = dialog_key(
            con, "EDIT <1> Location, <2> Lat, <3> Lng, <4> UTC/LOC, <5> Size, <6> Mask, <ENTER>:");
        const ant_cmd cmd = find_key(ant_keys, ch, ant_cmd{ant_act::none, nullptr});
        switch (cmd.act) {
        case ant_act::leave:
            return;
        case ant_act::location:
            enter_text(st, con, location_item);
            break;
        case ant_act::utc:
            enter_utc(st, con);
            break;
        case ant_act::number:
            enter_num(st, con, *cmd.item);
            break;
        case ant_act::mask: {
            double mask = 0.0;
            if (ask_number(con, mask_prompt, in::min_elevation, mask))
                st.given.dish.min_elevation = mask;
            break;
        }
        case ant_act::none:
            beep(con);
            break;
        }
    }
}
