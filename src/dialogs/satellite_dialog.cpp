#include "dialogs/satellite_dialog.h"

#include "console/console.h"
#include "console/fields.h"
#include "console/keyboard.h"
#include "dialogs/antenna_dialog.h"
#include "dialogs/message.h"
#include "math/constants.h"
#include "orbit/reader.h"
#include "outage/moving.h"
#include "outage/orbit_satellite.h"
#include "outage/screen_season.h"
#include "session/state.h"
#include "text/format.h"
#include "transit/next_transits.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

enum class sat_act { none, leave, lng, name, freq, pick };

// Searched in order; Esc and Q leave like Enter, though the prompt names
// only Enter.
const key_act<sat_act> sat_keys[] = {
    {13, sat_act::leave}, {27, sat_act::leave}, {'E', sat_act::pick}, {'F', sat_act::freq},
    {'L', sat_act::lng},  {'N', sat_act::name},  {'Q', sat_act::leave}, {'e', sat_act::pick},
    {'f', sat_act::freq}, {'l', sat_act::lng},   {'n', sat_act::name},  {'q', sat_act::leave},
};

// The state's inputs the items set.
std::optional<double>& sat_lng_of(state& s) { return s.given.satellite.longitude; }
std::optional<double>& freq_of(state& s) { return s.given.model.freq; }
std::string& name_of(state& s) { return s.given.satellite.name; }

const num_item sat_lng_item = {
    "ENTER Satellite Longitude:", in::sat_lng, sat_lng_of,
    field::sat_lng.col, field::sat_lng.row, field::sat_lng.width, "%6.1f",
};

// The frequency in GHz stands at the end of row 4, a blank clear of the
// longitude.
const num_item freq_item = {
    "ENTER Downlink Frequency in GHz:", in::freq, freq_of,
    field::freq.col, field::freq.row, field::freq.width, "%4.1fG",
};

const text_item name_item = {"ENTER Satellite Name:", name_of, field::sat_name.width, field::sat_name.col,
                             field::sat_name.row};

// The entry runs to the end of the command line: names in OMM files run long.
constexpr int pick_width = 46;

// A message about the element file without the file's name before it: the
// screen has no room for a folder, and the file is the one loaded.
std::string without_file(const std::string& why, const std::string& file)
{
    if (why.rfind(file + ":", 0) != 0)
        return why;
    const std::string rest = why.substr(file.size() + 1);
    if (!rest.empty() && rest[0] == ' ')
        return rest.substr(1);
    return "line " + rest;   // "12: ...", a line of the file
}

void show_name(const state& st, console& con)
{
    con.gotoxy(name_item.col, name_item.row);
    con.scr().put_utf8(st.given.satellite.name, name_item.width);
}

// Row 3 names the satellite's elements, or none, from the moment it is
// chosen.
void show_border(const state& st, console& con)
{
    con.gotoxy(1, 3);
    con.cputs(orbit_border(st));
}

// The file's satellites, offered in the table's place while E asks for
// one: two columns of eleven rows, each a catalogue number and a name (the
// sets of a history once, as the first of them); a file of more than fit
// ends with how many more there are.
void offer_satellites(const orbit::element_file& file, console& con)
{
    constexpr int rows = 11, columns = 2, cell = 37, number = 6;
    constexpr std::size_t cells = rows * columns;
    std::vector<const orbit::satellite*> offered;
    std::set<int> numbers;
    for (const orbit::satellite& s : file.satellites)
        if (s.catalogue == 0 || numbers.insert(s.catalogue).second)
            offered.push_back(&s);
    const std::size_t n = offered.size();
    const std::size_t shown = n <= cells ? n : cells - 1;
    // Blank to the frame, as wide as a transit's row.
    for (int r = 0; r < rows; ++r)
        put_at(con, field::table_col, field::table_first_row + r, std::string(field::right_edge - field::table_col, ' '));
    const auto at = [&](std::size_t i) {
        con.gotoxy(field::table_col + static_cast<int>(i / rows) * cell,
                   field::table_first_row + static_cast<int>(i % rows));
    };
    for (std::size_t i = 0; i < shown; ++i) {
        const orbit::satellite& sat = *offered[i];
        at(i);
        con.cputs(fmt("%*d  ", number, sat.catalogue));
        con.scr().put_utf8(sat.name, cell - number - 3);
    }
    if (shown < n) {
        at(shown);
        con.cputs("... and " + std::to_string(n - shown) + " more");
    }
}

// E: another satellite of the element file, by catalogue number or by its
// whole name in any case, the file's satellites offered in the table's
// place while it is asked for. It takes the satellite's name; a
// geostationary one also its mean longitude from the listing's start (the
// season's reference day), which the longitude field shows. True when a
// satellite was taken.
bool pick_satellite(state& st, console& con)
{
    push_scrn(con);
    offer_satellites(*st.element_file, con);
    ask(con, "ENTER Catalogue Number or Name:");
    const std::string entry = read_entry(con, pick_width);
    pop_scrn(con);
    if (nothing_entered(entry)) {
        beep(con);
        return false;
    }
    const orbit::satellite_lookup found = orbit::find_satellite(*st.element_file, entry);
    if (!found) {
        say(con, without_file(found.message(), st.element_file->name));
        return false;
    }
    const orbit::satellite& sat = *found->sat;
    if (facts_of(sat).geostationary) {
        const outcome<double> west = mean_longitude(satellite_of(sat), transits_from(st));
        if (!west) {
            say(con, "satellite " + std::to_string(sat.catalogue) + ": " + west.message());
            return false;
        }
        st.given.satellite.longitude = *west;
        put_at(con, sat_lng_item.col, sat_lng_item.row, fmt(sat_lng_item.format, st.sat_lng()));
    } else {
        // A moving satellite keeps no longitude.
        st.given.satellite.longitude.reset();
        put_at(con, sat_lng_item.col, sat_lng_item.row, std::string(static_cast<std::size_t>(sat_lng_item.width), ' '));
    }
    st.elements = sat;
    st.given.model.model = model_kind::precise;
    st.given.satellite.name = sat.name.empty() ? "SAT " + std::to_string(sat.catalogue) : sat.name;
    show_name(st, con);
    show_border(st, con);
    return true;
}

// L: a longitude typed in place of an element file's satellite is the ideal
// satellite there again; while it is typed, the state stays as it was. True
// when it left the file's satellite.
bool enter_longitude(state& st, console& con)
{
    if (enter_num(st, con, sat_lng_item) && st.elements) {
        st.elements.reset();
        show_border(st, con);
        return true;
    }
    return false;
}

} // namespace

void satellite_dialog(state& st, console& con, void (*show_results)(state&, console&))
{
    for (;;) {
        const bool file = st.element_file != nullptr;
        const int ch = dialog_key(con, file ? "EDIT <N>ame, <L>ongitude, <E>lements' satellite, <F>requency, or <ENTER>:"
                                            : "EDIT <N>ame, <L>ongitude, <F>requency, or <ENTER>:");
        sat_act act = find_key(sat_keys, ch, sat_act::none);
        if (act == sat_act::pick && !file)
            act = sat_act::none;
        switch (act) {
        case sat_act::leave:
            return;
        case sat_act::lng:
            if (enter_longitude(st, con) && show_results != nullptr)
                show_results(st, con);
            break;
        case sat_act::pick:
            if (pick_satellite(st, con) && show_results != nullptr)
                show_results(st, con);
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
