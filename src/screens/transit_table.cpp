#include "screens/transit_table.h"

#include "astro/calendar.h"
#include "console/console.h"
#include "console/fields.h"
#include "math/constants.h"
#include "outage/moving.h"
#include "outage/orbit_satellite.h"
#include "outage/precise.h"
#include "outage/table.h"
#include "screens/table_screen.h"
#include "session/state.h"
#include "text/format.h"
#include "transit/next_transits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

const char transit_title[] =
    "+-------------------------  Next Eleven Sun Transits  -------------------------+";
const char transit_head[] =
    "|   DATE   | DAY | LEAST SEP | Start Time | Peak Time  | End Time   | Duration |";

namespace {

// The rows of the frame the transits replace, as the season shows them.
const char season_title[] =
    "+---------------------  Predicted Sun Outage Time Window  ---------------------+";
const char season_head[] =
    "|   DATE   | DAY |    DEC    | Start Time | Peak Time  | End Time   | Duration |";

constexpr int border_row = 3, title_row = field::table_title_row, head_row = field::table_head_row,
              first_row = field::table_first_row, row_col = field::table_col;
constexpr int change_col = field::offset_mark_col, model_row = field::model_row, model_width = field::model_width;
// Where a transit far from its elements' epoch is marked: the row's last column.
constexpr int stale_col = row_col + row_width - 1;

// Local centiseconds of t on the clock, and the local day they fall on.
struct local_cs {
    long long day;     // days since 1970-01-01, local
    long long cs;      // centiseconds since the local midnight
};

local_cs local_of(utc_time t, const offset_fn& clock)
{
    const long long all = std::llround((t + clock(t)) * 100.0);
    const long long per_day = day_whole_s * 100;   // hundredths of a second
    long long day = all / per_day, cs = all % per_day;
    if (cs < 0) {
        cs += per_day;
        --day;
    }
    return {day, cs};
}

// "HH:MM:SS.ss" of centiseconds within a day (0 to 8639999).
std::string clock_cs(long long cs)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld.%02lld", cs / 360000, cs / 6000 % 60, cs / 100 % 60,
                  cs % 100);
    return buf;
}

// Writes `text` into `row` from column `col` (row starts at column 3).
void place(std::string& row, int col, const std::string& text)
{
    const std::size_t at = static_cast<std::size_t>(col - row_col);
    if (row.size() < at + text.size())
        row.resize(at + text.size(), ' ');
    row.replace(at, text.size(), text);
}

// Row 2 while the transits show: the beam and the mask they are found with.
std::string transit_line(const state& st)
{
    std::string l = " SUN TRANSITS  " + fixed(st.freq(), 0, 2) + " GHz";
    if (st.given.dish.size.has_value())
        l += "  beam " + fixed(precise_hpbw(st.given.model.beam_k, st.freq(), st.size()), 0, 2) + "\xF8";
    l += "  mask " + fixed(st.min_elevation(), 0, 1) + "\xF8";
    if (!st.given.dish.zone.empty())
        l += std::string("  ") + st.given.dish.zone;
    l.resize(model_width, ' ');
    return l;
}

// Blanks the table's rows over their whole width: a transit's row runs to
// column 79, past the season's rows that clr_outage blanks, so that a
// shorter listing, or the season's table after it, would keep its ends.
void clear_rows(console& con)
{
    for (int i = 0; i < table_rows; ++i) {
        con.gotoxy(row_col, first_row + i);
        con.cputs(std::string(static_cast<std::size_t>(row_width), ' '));
    }
}

void draw_transits(state& st, console& con)
{
    con.gotoxy(1, title_row);
    con.cputs(transit_title);
    con.gotoxy(1, head_row);
    con.cputs(transit_head);
    con.gotoxy(field::sat_lng.col, field::sat_lng.row);
    con.cputs(std::string(static_cast<std::size_t>(field::sat_lng.width), ' '));
    clr_sat_data(con);
    clear_rows(con);
    st.transit_screen = true;
    con.gotoxy(1, model_row);
    con.cputs(transit_line(st));
    if (const std::vector<std::string> old = elements_too_old(st); !old.empty()) {
        show_notice(con, old[0], old[1]);
        return;
    }

    const transit_listing l = next_transits(st, table_rows);
    const offset_fn clock = clock_of(st);
    int row = 0;
    double first_offset = 0.0;
    bool stale = false;
    for (const transit& t : l.transits) {
        con.gotoxy(row_col, first_row + row);
        con.cputs(format_transit(t, clock));
        // A transit more than 30 days from its elements' epoch is marked.
        if (std::fabs(elements_age_days(*st.elements, t.peak)) > elements_stale_days) {
            con.gotoxy(stale_col, first_row + row);
            con.cputs("!");
            stale = true;
        }
        const double off = clock(t.peak);
        if (row == 0)
            first_offset = off;
        else if (off != first_offset) {
            con.gotoxy(change_col, first_row + row);
            con.cputs("*");
        }
        ++row;
    }
    if (stale) {
        // What the mark means, on the model's row when it has room.
        con.gotoxy(1, model_row);
        con.cputs(with_stale_key(transit_line(st)));
    }
    // Why the listing ends, over the rows left (74 columns a row): the
    // satellite failed, or there are no more within the search's reach.
    std::string why;
    if (!l.error.empty())
        why = "The satellite fails at " + iso_utc(l.error_at) + ": " + l.error;
    else if (row < table_rows && transits_until(st) < transits_from(st) + next_transits_days * day_s)
        why = std::string(row == 0 ? "No transit" : "No more transits") + " above the mask of " +
              fixed(st.min_elevation(), 0, 1) + "\xF8 before " + iso_utc(transits_until(st)).substr(0, 10) +
              ": later ones would lie more than two years from the elements' epoch.";
    else if (row < table_rows)
        why = std::string(row == 0 ? "No transit" : "No more transits") + " above the mask of " +
              fixed(st.min_elevation(), 0, 1) + "\xF8 within two years of " + iso_utc(transits_from(st)).substr(0, 10) +
              ".";
    for (std::string part : wrap_words(why, 74)) {
        if (row >= table_rows)
            break;
        part.resize(74, ' ');
        con.gotoxy(row_col, first_row + row++);
        con.cputs(part);
    }
}

// Back from the transits to the season's frame.
void leave_transits(state& st, console& con)
{
    con.gotoxy(1, title_row);
    con.cputs(season_title);
    con.gotoxy(1, head_row);
    con.cputs(season_head);
    clear_rows(con);
    st.transit_screen = false;
}

} // namespace

std::string format_transit(const transit& t, const offset_fn& clock)
{
    const local_cs start = local_of(t.start, clock), peak = local_of(t.peak, clock), end = local_of(t.end, clock);
    const date_text date = julian_to_date(static_cast<std::int32_t>(peak.day + unix_jdn));
    std::string row = date.s;
    place(row, 20, fixed(t.least_sep, 8, 4) + "\xF8");
    place(row, 32, clock_cs(start.cs));
    place(row, 45, clock_cs(peak.cs));
    place(row, 58, clock_cs(end.cs));
    place(row, 71, fixed(t.end - t.start, 6, 2) + "s");
    row.resize(row_width, ' ');
    return row;
}


void show_results(state& st, console& con)
{
    con.gotoxy(1, border_row);
    con.cputs(orbit_border(st));
    // A geostationary satellite of the element file stands at its mean
    // longitude from the listing's start, the season's reference day: the
    // field follows the season chosen.
    if (st.elements && facts_of(*st.elements).geostationary) {
        if (const outcome<double> west = mean_longitude(satellite_of(*st.elements), transits_from(st))) {
            st.given.satellite.longitude = *west;
            con.gotoxy(field::sat_lng.col, field::sat_lng.row);
            con.cputs(fmt("%6.1f", *west));
        }
    }
    if (moving_satellite(st)) {
        draw_transits(st, con);
        return;
    }
    if (st.transit_screen)
        leave_transits(st, con);
    calc_stat(st, con);
}
