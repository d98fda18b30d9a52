#include "screens/table_screen.h"

#include "session/state.h"
#include "console/console.h"
#include "console/fields.h"
#include "text/format.h"
#include "outage/classic.h"
#include "outage/moving.h"
#include "outage/orbit_satellite.h"
#include "outage/predict.h"
#include "outage/table.h"
#include "transit/next_transits.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int model_row = field::model_row;
constexpr int model_width = field::model_width;
constexpr int head_row = field::table_head_row;
constexpr int first_row = field::table_first_row;
constexpr int row_col = field::table_col;
constexpr int change_col = field::offset_mark_col;
constexpr int notice_col = 5, notice_row = 17;   // a dish that cannot see its satellite


void blank(console& con, int col, int row, int width)
{
    con.gotoxy(col, row);
    con.cputs(std::string(static_cast<std::size_t>(width), ' '));
}

// The marks of stale rows, in the rows' last column, gone with the rows.
void clr_marks(console& con)
{
    for (int i = 0; i < table_rows; ++i)
        blank(con, row_col + row_width - 1, first_row + i, 1);
}

void draw_head(const season_result& s, console& con)
{
    con.gotoxy(1, head_row);
    con.cputs(table_head(s));
}

} // namespace

std::string model_line(const state& st, const season_result& s)
{
    const bool precise = s.model == model_kind::precise;
    const bool angles = s.complete && s.hpbw > 0.0;
    const bool table = angles && s.has_table && !s.days.empty();
    auto line_of = [&](bool brief) {
        if (!precise)
            return std::string();
        std::string l = brief ? " PRECISE " : " PRECISE MODEL  ";
        l += fixed(st.freq(), 0, 2) + " GHz";
        if (angles)
            l += (brief ? " beam " : "  beam ") + fixed(s.hpbw, 0, 2) + "\xF8";
        if (table) {
            // No outage angle where the sun's noise never reaches the threshold.
            const double alpha = s.days[static_cast<std::size_t>(s.central)].alpha;
            l += (brief ? " angle " : "  outage angle ") + (alpha > 0.0 ? fixed(alpha, 0, 2) + "\xF8" : "none");
        }
        return l;
    };
    std::string line = line_of(false);
    if (!st.given.dish.zone.empty()) {
        const std::string zone = std::string(precise ? "  " : " ") + st.given.dish.zone;
        if (line.size() + zone.size() > static_cast<std::size_t>(model_width))
            line = line_of(true);
        line += zone;
    }
    line.resize(model_width, ' ');
    return line;
}

std::vector<std::string> elements_too_old(const state& st)
{
    if (!st.elements)
        return {};
    const orbit_facts f = facts_of(*st.elements);
    const bool season = st.given.period.year != 0 && (st.given.period.season != season_half::none);
    // Without a season a moving satellite's transits are listed from today.
    if (!season && f.geostationary)
        return {};
    const utc_time from = season ? mean_day_of(st.given.period.year, st.given.period.season) : transits_from(st);
    const double age = std::fabs(elements_age_days(*st.elements, from));
    if (age <= elements_refused_days)
        return {};
    return {"The elements (epoch " + iso_utc(orbit::epoch_nearest(*st.elements, from)).substr(0, 10) + ") lie " +
                fixed(age, 0, 0) + " days from " +
                (season ? "this season:" : "today:"),
            "more than two years is refused; give elements from nearer the time."};
}

std::string with_stale_key(std::string line)
{
    const std::string key = "  ! STALE";
    const std::size_t end = line.find_last_not_of(' ');
    const std::size_t used = end == std::string::npos ? 0 : end + 1;
    if (used + key.size() <= line.size())
        line.replace(used, key.size(), key);
    return line;
}

void show_notice(console& con, const std::string& first, const std::string& second, const std::string& third)
{
    clr_outage(con);
    clr_marks(con);
    int row = notice_row;
    for (const std::string* line : {&first, &second, &third}) {
        con.gotoxy(notice_col, row++);
        con.cputs(*line);
    }
}

void calc_stat(const state& st, console& con)
{
    // Only a satellite of elements marks its rows.
    if (st.elements)
        clr_marks(con);
    const season_query q = query_of(st);
    outage_table t{};
    season_result s;
    if (q.model == model_kind::classic) {
        t = classic_table(q);
        s = classic_season(q, t);
    } else {
        s = predict_season(q);
    }

    if (s.model == model_kind::precise || !st.given.dish.zone.empty()) {
        draw_head(s, con);
        con.gotoxy(1, model_row);
        con.cputs(model_line(st, s));
    }

    if (!s.complete) {
        clr_sat_data(con);
        clr_outage(con);
        return;
    }

    const struct {
        screen_field f;
        double v;
        int prec;
    } pointing[] = {{field::azimuth, s.look.azimuth, 2},
                    {field::elevation, s.look.elevation, 2},
                    {field::slant_range, s.look.slant_r, 1},
                    {field::declination, s.look.dec, 6}};
    for (const auto& p : pointing) {
        con.gotoxy(p.f.col, p.f.row);
        con.cputs(fixed(p.v, p.f.width, p.prec));
    }

    // Elements too far from the season place the satellite nowhere it
    // really is: that, and not where they place it, is what the table says.
    if (const std::vector<std::string> old = elements_too_old(st); !old.empty()) {
        show_notice(con, old[0], old[1]);
        return;
    }
    if (s.look.elevation <= 0.0) {
        // No outages at all: the notice stands in place of the table.
        show_notice(con, "The satellite is below the horizon at this dish",
                    "(elevation " + fixed(s.look.elevation, 0, 2) + "\xF8): it has no sun outages.",
                    "Check the satellite's and the antenna's longitudes and the latitude.");
        return;
    }
    if (!s.has_table)
        return;   // no season yet: the rows stay as they are

    const offset_fn clock = clock_of(st);
    const row_span span = screen_rows(s);
    if (span.count < table_rows)
        clr_outage(con);
    double first_offset = 0.0;
    bool stale = false;
    for (int i = 0; i < span.count; ++i) {
        const outage_day& d = s.days[static_cast<std::size_t>(span.first + i)];
        const local_day l = local_of(d, s.model, clock);
        if (i == 0)
            first_offset = l.offset;
        con.gotoxy(row_col, first_row + i);
        con.cputs(format_day(l, d, s.model));
        // A row in another offset than the first (a clock change between).
        if (l.offset != first_offset) {
            con.gotoxy(change_col, first_row + i);
            con.cputs("*");
        }
        // A row more than 30 days from its elements' epoch.
        if (st.elements && std::fabs(elements_age_days(*st.elements, l.peak_utc)) > elements_stale_days) {
            con.gotoxy(row_col + row_width - 1, first_row + i);
            con.cputs("!");
            stale = true;
        }
    }
    if (stale && (s.model == model_kind::precise || !st.given.dish.zone.empty())) {
        con.gotoxy(1, model_row);
        con.cputs(with_stale_key(model_line(st, s)));
    }
    if (!st.given.dish.zone.empty() && span.count > 0) {
        // The first row's offset, in the program's sign: UTC minus local.
        const double hours = -first_offset / 3600.0;
        con.gotoxy(field::utc.col, field::utc.row);
        con.cputs(std::fmod(hours * 10.0, 1.0) == 0.0 ? fixed(hours, 6, 1) + " hr" : fixed(hours, 7, 2) + "hr");
    }
}

void clr_model(console& con)
{
    blank(con, 1, model_row, model_width);
    con.gotoxy(1, head_row);
    con.cputs(table_head(season_result{}));
}

void clr_sat_data(console& con)
{
    for (const screen_field& f : {field::azimuth, field::elevation, field::slant_range, field::declination})
        blank(con, f.col, f.row, f.width);
}

void clr_outage(console& con)
{
    // Columns 3 to 76; 77 to 79 of a drawn row are blank anyway, but for
    // its marks (clr_marks).
    for (int i = 0; i < table_rows; ++i)
        blank(con, row_col, first_row + i, 74);
}
