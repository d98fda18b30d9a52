/*
 * Runs the antenna dialog and holds the rules that turn its typed entries into values. ant_data
 * maps a key to an ant_cmd; latitude, longitude and size go through the shared enter_num with a
 * num_item, while the time difference has its own path in enter_utc because it also accepts a zone
 * name. st.utc and st.zone are kept in step there: typed hours empty the zone, and a zone name
 * sets both.
 */
#include "entry/ant_data.h"

#include "astro/decdeg.h"
#include "console/console.h"
#include "console/kybrd.h"
#include "outage/calc_stat.h"
#include "base/number.h"
#include "session/state.h"
#include "text/format.h"
#include "zone/zone.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <string_view>

namespace {

const num_item lat_item = {
    "ENTER Antenna Latitude:", &state::ant_lat, ant_lat_of, 42, 6, 10, "%10.5f",
};
const num_item lng_item = {
    "ENTER Antenna Longitude:", &state::ant_lng, ant_lng_of, 67, 6, 10, "%10.5f",
};
// Used by enter_utc for its prompt, rule and field; the key table does not point to it, since
// enter_num would take hours only.
const num_item utc_item = {
    "ENTER UTC to LOCAL TX Diff in hours:", &state::utc, utc_of, 67, 5, 9, "%6.1f hr",
};
const num_item size_item = {
    "ENTER Antenna Size in meters:", &state::size, size_of, 21, 6, 8, "%6.2f m",
};

constexpr int location_width = 30;
// Item 4's entry holds the longest zone names (32 characters,
// "America/Argentina/ComodRivadavia"); its field shows hours either way.
constexpr int utc_entry_width = 32;
// zone_of takes a reference to an array of exactly 40 characters, terminator included, so the
// longest name it can store has 39.
static_assert(sizeof(state{}.zone) == 40, "zone_of writes a state's zone");

enum class ant_act { none, leave, location, number, utc };

struct ant_cmd {
    ant_act act;
    const num_item* item;   // for ant_act::number
};

// Searched in order.
const key_act<ant_cmd> ant_keys[] = {
    {13, {ant_act::leave, nullptr}},    {27, {ant_act::leave, nullptr}},
    {'1', {ant_act::location, nullptr}}, {'2', {ant_act::number, &lat_item}},
    {'3', {ant_act::number, &lng_item}}, {'4', {ant_act::utc, nullptr}},
    {'5', {ant_act::number, &size_item}}, {'Q', {ant_act::leave, nullptr}},
    {'q', {ant_act::leave, nullptr}},
};

// The program's "now" for a zone's first offset: noon UTC of its today,
// or the system's clock while no today is known.
double noon_of_today(const state& st)
{
    using namespace std::chrono;
    const year_month_day d{year{st.today.year}, month{st.today.month}, day{st.today.day}};
    // Year 0 is tested by itself because chrono counts it as a valid year; ok() then refuses
    // impossible dates such as 30 February.
    if (st.today.year == 0 || !d.ok())
        return static_cast<double>(std::time(nullptr));
    // Days since 1970-01-01 become seconds, plus half a day: 2 January 1970 gives 1 * 86400 +
    // 43200 = 129600.
    return static_cast<double>(sys_days{d}.time_since_epoch().count()) * 86400.0 + 43200.0;
}

// Item 4: hours, taken as a numeric item takes them, or a zone's name.
void enter_utc(state& st, console& con)
{
    const num_item& it = utc_item;
    char entry[utc_entry_width + 1];
    ask(con, it.prompt);
    get_kybrd(con, entry, utc_entry_width);
    // A leading blank counts as nothing entered; returning here keeps the zone, the difference and
    // the field as they were.
    if (entry[0] == ' ') {
        beep(con);
        return;
    }
    bool ok = false;
    // Without a zone row 2 no longer names one.
    if (st.zone[0] != '\0' && st.model == model_kind::classic)
        clr_model(con);
    // The first character decides: "-5.5" is read as hours, "America/New_York" as a zone.
    if (is_hours(entry)) {
        const taken t = it.take(entry);
        // Stored before ok is looked at: a refused entry puts 0.0 here, and the zone is emptied
        // either way.
        st.utc = t.v;
        st.zone[0] = '\0';
        ok = t.ok;
    } else {
        // Writes straight into st.zone, so an unknown name also empties the zone that was set
        // before.
        ok = zone_of(entry, st.zone, nullptr);
        const zone z = ok ? find_zone(st.zone).z : zone{};
        // The sign turns round because st.utc is UTC minus local time: an offset of -18000 seconds
        // gives 5.0 hours.
        st.utc = ok ? static_cast<double>(-offset_at(z, noon_of_today(st))) / 3600.0 : 0.0;
    }
    if (ok) {
        put_at(con, it.col, it.row, fmt(it.format, st.utc));
    } else {
        beep(con);
        put_at(con, it.col, it.row, std::string(static_cast<std::size_t>(it.width), ' '));
    }
}

} // namespace

taken ant_lat_of(const char* entry)
{
    // The limits apply to the degrees that decdeg returns, not to the digits as typed.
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
    // Zero needs no test of its own, as it lies below the lower limit.
    const double v = str_to_num(entry);
    if (v < 1.0 || v > 10.0)
        return {0.0, false};
    return {v, true};
}

bool is_hours(const char* entry)
{
    // A null entry is treated like an empty one: neither is hours.
    const char c = entry == nullptr ? '\0' : entry[0];
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool zone_of(const char* entry, char (&out)[40], std::string* error)
{
    std::string_view name = entry == nullptr ? "" : entry;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!name.empty() && blank(name.front()))
        name.remove_prefix(1);
    while (!name.empty() && blank(name.back()))
        name.remove_suffix(1);
    const zone_found f = find_zone(name);   // before `out` is written: it may be `entry`
    out[0] = '\0';
    // A name of 40 characters or more is refused rather than cut, since a shortened name would no
    // longer be the zone found.
    if (!f.z || f.z.name.size() >= sizeof out) {
        if (error != nullptr)
            *error = f.z ? "time zone name '" + f.z.name + "' is too long" : f.error;
        return false;
    }
    // The extra byte copies the terminating NUL; the size test above guarantees room for it.
    std::memcpy(out, f.z.name.c_str(), f.z.name.size() + 1);
    return true;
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
            // enter_text is given no state, so the location goes only to its field on the screen.
            enter_text(con, "ENTER Antenna Location:", location_width, 21, 5);
            break;
        case ant_act::utc:
            enter_utc(st, con);
            break;
        case ant_act::number:
            enter_num(st, con, *cmd.item);
            break;
        case ant_act::none:
            beep(con);
            break;
        }
    }
}
