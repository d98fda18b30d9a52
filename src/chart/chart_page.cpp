#include "chart/chart_page.h"

#include "chart/short_num.h"
#include "math/constants.h"
#include "astro/calendar.h"
#include "session/state.h"
#include "console/console.h"
#include "text/format.h"
#include "console/keyboard.h"
#include "outage/local.h"
#include "outage/predict.h"
#include "outage/precise.h"
#include "outage/table.h"
#include "transit/next_transits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The page's rows and columns.
constexpr int title_row = 1;
constexpr int info_row = 2;
constexpr int plot_top = 3;
constexpr int plot_bottom = 21;
constexpr int axis_row = 22;
constexpr int tick_row = 23;
constexpr int legend_row = 24;
constexpr int footer_row = 25;
constexpr int label_col = 1;   // the day of month, two characters
constexpr int frame_col = 3;
constexpr int plot_left = 4;
constexpr int plot_right = scrn_cols;
constexpr int half_rows = (plot_bottom - plot_top) / 2;        // 9
constexpr int half_cols = (plot_right - plot_left) / 2;        // 38
constexpr double fill_rows = 8.5;   // how far from the centre the farthest thing may land
constexpr int min_tick_gap = 6;     // columns

// Code page 437 glyphs.
constexpr char g_track = '\xC4';      // ─ the sun's track
constexpr char g_window = '\xCD';     // ═ the track within the outage window
constexpr char g_outage = '\xF9';     // ∙ the outage-angle circle
constexpr char g_half_power = '\xFA'; // · the half-power circle
constexpr char g_boresight = '\xC5';  // ┼
constexpr char g_frame = '\xB3';      // │
constexpr char g_corner = '\xC0';     // └
constexpr char g_tick = '\xC2';       // ┬
constexpr char g_shade = '\xB1';      // ▒
constexpr char g_degree = '\xF8';     // °

constexpr char g_sun_peak = '\x0F';   // ☼ the sun at the transit's peak
constexpr char g_figure = '\xFE';     // ■ the satellite's day
constexpr char g_box = '\xB0';        // ░ the figure's box, like no track

constexpr int key_esc = 27;
constexpr int key_left = 75, key_right = 77;   // scan codes, after the 0

const char title[] = "HELIOTAB";
const char heading[] = "The Sun's Daily Tracks Through the Beam";

// The page before it goes on the screen: 25 rows of 80 characters.
struct canvas {
    std::array<std::string, scrn_rows> rows;

    canvas() { rows.fill(std::string(scrn_cols, ' ')); }

    void put(int col, int row, char ch)
    {
        if (col >= 1 && col <= scrn_cols && row >= 1 && row <= scrn_rows)
            rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)] = ch;
    }
    void text(int col, int row, std::string_view s)
    {
        for (std::size_t i = 0; i < s.size(); ++i)
            put(col + static_cast<int>(i), row, s[i]);
    }
    char at(int col, int row) const
    {
        if (col < 1 || col > scrn_cols || row < 1 || row > scrn_rows)
            return ' ';
        return rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)];
    }
};

// The first of 1, 1.5, 2, 2.5, 3, 4, 5, 6 or 8 times a power of ten that is
// at least v (v > 0).
double nice_above(double v)
{
    static const double steps[] = {1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0};
    const int k = static_cast<int>(std::floor(std::log10(v)));
    const double p = std::pow(10.0, std::abs(k));
    for (double m : steps) {
        const double c = k >= 0 ? m * p : m / p;
        if (c >= v * (1.0 - 1e-12))
            return c;
    }
    return k >= 0 ? 10.0 * p : 10.0 / p;
}

// The least number of at most two significant figures that is at least v
// (v > 0): 0.341 gives 0.35.
double two_figures_above(double v)
{
    // Divided by a whole power of ten rather than times a fraction of one,
    // so that 0.35 is the double nearest 0.35.
    const int k = static_cast<int>(std::floor(std::log10(v))) - 1;
    const double p = std::pow(10.0, std::abs(k));
    return k >= 0 ? std::ceil(v / p * (1.0 - 1e-12)) * p : std::ceil(v * p * (1.0 - 1e-12)) / p;
}

// The greatest number of at most two significant figures that is at most v
// (v > 0): 0.386 gives 0.38.
double two_figures_below(double v)
{
    const int k = static_cast<int>(std::floor(std::log10(v))) - 1;
    const double p = std::pow(10.0, std::abs(k));
    return k >= 0 ? std::floor(v / p * (1.0 + 1e-12)) * p : std::floor(v * p * (1.0 + 1e-12)) / p;
}

// The least distance between two of the offsets ys (degrees); infinity for
// fewer than two.
double least_gap(std::vector<double> ys)
{
    std::sort(ys.begin(), ys.end());
    double gap = HUGE_VAL;
    for (std::size_t i = 1; i < ys.size(); ++i)
        gap = std::min(gap, ys[i] - ys[i - 1]);
    return gap;
}

// Whether the offsets ys (degrees) fall on rows of their own.
bool rows_apart(const chart_grid& g, const std::vector<double>& ys)
{
    std::set<int> rows;
    for (double y : ys)
        if (!rows.insert(g.row_of(y)).second)
            return false;
    return true;
}

// The scale for days that a round scale of at least `least` degrees a row
// would put on one row: the least scale of two figures above `least`, if it
// keeps every day on a row of its own; else the greatest scale of two
// figures no more than the least gap between two days, where the days come
// first and the circles may reach past the plotting area. Days too close to
// tell apart (a thousandth of `least`) keep the round scale of g.
double apart_scale(chart_grid g, const std::vector<double>& ys, double least)
{
    const double round = g.deg_per_row;
    g.deg_per_row = two_figures_above(least);
    if (rows_apart(g, ys))
        return g.deg_per_row;
    const double gap = least_gap(ys);
    if (!(gap > least * 1e-3) || !std::isfinite(gap))
        return round;
    // At most the gap, two days land at least a row apart; the loop only
    // guards the last bit of rounding.
    for (double v = two_figures_below(gap); v > gap / 2.0; v = two_figures_below(v * (1.0 - 1e-9))) {
        g.deg_per_row = v;
        if (rows_apart(g, ys))
            return v;
    }
    return round;
}

// Cells a distance in cells of at most a million from the centre: far
// offsets stay far, and rounding never overflows.
int cells(double v)
{
    return static_cast<int>(std::lround(std::clamp(v, -1e6, 1e6)));
}

// A ring of radius r degrees around the boresight: a quarter turn sampled
// finely enough that no two neighbours are a cell apart, and mirrored (the
// rounding is symmetric, so the ring is too).
void ring(canvas& c, const chart_grid& g, double r, char glyph)
{
    if (!(r > 0.0) || !std::isfinite(r))
        return;
    const double per_cell = std::min(g.deg_per_col, g.deg_per_row);
    const int n = std::clamp(static_cast<int>(std::ceil(pi / 2.0 * r / per_cell * 3.0)), 16, 25000);
    for (int i = 0; i <= n; ++i) {
        const double a = pi / 2.0 * i / n;
        const double x = r * std::cos(a), y = r * std::sin(a);
        for (int sx : {-1, 1}) {
            for (int sy : {-1, 1}) {
                const int col = g.col_of(sx * x);
                const int row = g.row_of(sy * y);
                if (g.inside(col, row))
                    c.put(col, row, glyph);
            }
        }
    }
}

// The rings drawn over the tracks may cover the whole window of a day that
// grazes the beam, its track running along a ring's edge: on a row whose
// window cells the rings have all covered, the window is put back over
// them, so that every window stays in sight. `before` is the canvas as it
// was before the rings.
void keep_windows(canvas& c, const canvas& before)
{
    for (int row = 1; row <= scrn_rows; ++row) {
        const std::string& was = before.rows[static_cast<std::size_t>(row - 1)];
        const std::string& now = c.rows[static_cast<std::size_t>(row - 1)];
        if (was.find(g_window) == std::string::npos || now.find(g_window) != std::string::npos)
            continue;
        for (int col = 1; col <= scrn_cols; ++col)
            if (before.at(col, row) == g_window)
                c.put(col, row, g_window);
    }
}

void title_line(canvas& c)
{
    c.text(1, title_row, title);
    c.text(scrn_cols - static_cast<int>(sizeof heading - 1) + 1, title_row, heading);
}

// The footer, in reverse video on row 25.
std::string footer_text()
{
    return std::string("[SUN TRACKS]") + g_shade + " north up, west to the right " +
           std::string(3, g_shade) + "+++ <Esc> to EXIT +++" + g_shade;
}

// What the user still has to give before there is a chart.
void missing_page(const state& st, const season_result& s, canvas& c)
{
    const season_query q = query_of(st);
    const bool no_season = q.year == 0 || (q.season == season_half::none);
    int row = 9;
    c.text(3, row++, "There is no chart yet. Set first:");
    ++row;
    struct need {
        bool missing;
        const char* what;
    };
    const need needs[] = {
        {!st.given.satellite.longitude.has_value(), "the satellite's longitude        <S> <L>"},
        {!st.given.dish.lat.has_value(), "the antenna's latitude           <A> <2>"},
        {!st.given.dish.lng.has_value(), "the antenna's longitude          <A> <3>"},
        {!st.given.dish.size.has_value(), "the dish size                    <A> <5>"},
        {no_season, "a year and a season              <O>"},
    };
    bool any = false;
    for (const need& n : needs) {
        if (n.missing) {
            c.text(5, row++, n.what);
            any = true;
        }
    }
    if (!any && !s.complete)
        c.text(5, row, "the receive frequency and beam");
    else if (!any)
        c.text(5, row, "a season with outage days        <O>");
}

// The x axis' tick columns and labels for the central day.
void time_axis(canvas& c, const season_result& s, const chart_grid& g)
{
    c.put(frame_col, axis_row, g_corner);
    for (int col = plot_left; col <= plot_right; ++col)
        c.put(col, axis_row, g_track);
    c.text(1, tick_row, "min");
    const int step = tick_minutes(s, g);
    if (step == 0)
        return;
    const outage_day& d = *central_of(s);
    struct tick {
        int col;
        int minutes;
    };
    std::vector<tick> ticks;
    for (int side : {-1, 1}) {
        for (int n = side < 0 ? 0 : 1; n <= 1000; ++n) {
            const int minutes = side * n * step;
            const int col = g.col_of(track_at(s, d, d.peak + 60.0 * minutes).x);
            if (col < g.left || col > g.right)
                break;
            ticks.push_back({col, minutes});
        }
    }
    std::sort(ticks.begin(), ticks.end(), [](const tick& a, const tick& b) { return a.col < b.col; });
    int last_end = plot_left - 2;
    for (const tick& t : ticks) {
        c.put(t.col, axis_row, g_tick);
        const std::string label = t.minutes == 0 ? "0" : fmt("%+d", t.minutes);
        const int len = static_cast<int>(label.size());
        const int start = t.col - len / 2;
        if (start < plot_left || start + len - 1 > scrn_cols || start < last_end + 2)
            continue;
        c.text(start, tick_row, label);
        last_end = start + len - 1;
    }
}

// Row 2: the season, the model, the central day and its peak at the left,
// the scale at the right.
void info_line(canvas& c, const state& st, const season_result& s, const chart_grid& g, const offset_fn& clock)
{
    const local_day mid_local = local_of(*central_of(s), s.model, clock);
    const season_query q = query_of(st);
    std::string info = std::string(" ") + (q.season == season_half::fall ? "FALL" : "SPRING") + " " + std::to_string(q.year) +
                       (s.model == model_kind::precise ? "  PRECISE MODEL" : "  CLASSIC MODEL") + "  peak day " +
                       std::string(mid_local.date.s, 8) + " " + clock_text(mid_local.peak);
    const std::string scale = short_num(g.deg_per_row, 6) + g_degree + "/row  " + short_num(g.deg_per_col, 6) + g_degree +
                              "/col";
    c.text(1, info_row, info);
    c.text(std::max(static_cast<int>(info.size()) + 3, scrn_cols - static_cast<int>(scale.size()) + 1), info_row,
           scale);
}

// Each day's track on the row of its least offset across the track, the
// part within the outage window doubled, its day of month at the left.
void day_tracks(canvas& c, const season_result& s, const chart_grid& g, const offset_fn& clock)
{
    const row_span span = screen_rows(s);
    for (int i = span.first; i < span.first + span.count; ++i) {
        const outage_day& d = s.days[static_cast<std::size_t>(i)];
        const int row = g.row_of(track_at(s, d, d.peak).y);
        if (row < g.top || row > g.bottom)
            continue;
        for (int col = g.left; col <= g.right; ++col)
            c.put(col, row, g_track);
        if (d.window) {
            const int from = std::max(g.left, g.col_of(track_at(s, d, d.start).x));
            const int to = std::min(g.right, g.col_of(track_at(s, d, d.end).x));
            for (int col = from; col <= to; ++col)
                c.put(col, row, g_window);
        }
        const civil_date day = julian_to_civil(local_of(d, s.model, clock).jdn);
        c.text(label_col, row, fmt("%2d", static_cast<int>(day.day)));
    }
}

// Row 24: what the glyphs mean, with the circles' radii; no outage angle
// when the sun's noise never reaches the threshold.
void legend_line(canvas& c, const season_result& s)
{
    const outage_day& mid = *central_of(s);
    std::string legend = std::string(1, g_boresight) + " boresight  " + g_outage + " outage " +
                         (mid.alpha > 0.0 ? fixed(mid.alpha, 0, 2) + g_degree : std::string("none"));
    if (s.model == model_kind::precise)
        legend += std::string("  ") + g_half_power + " half power " + fixed(s.hpbw / 2.0, 0, 2) + g_degree;
    legend += std::string("  ") + g_window + " outage  " + g_track + " sun's track";
    c.text(1, legend_row, legend.substr(0, scrn_cols));
}

void blit(const canvas& c, const std::string& foot, console& con)
{
    con.textattr(attr_normal);
    for (int r = 1; r < footer_row; ++r) {
        con.gotoxy(1, r);
        con.cputs(c.rows[static_cast<std::size_t>(r - 1)]);
    }
    con.gotoxy(1, footer_row);
    con.cputs(std::string(scrn_cols, ' '));
    con.gotoxy(1, footer_row);
    con.textattr(attr_reverse);
    con.cputs(foot.substr(0, scrn_cols));
    con.textattr(attr_normal);
}

// The box of the figure of eight: columns and rows, inclusive.
constexpr int fig_left = 5, fig_right = 21, fig_top = 4, fig_bottom = 10;

// An inclined satellite's path over the sidereal day around its mean
// direction, scaled to fill its box (north up, west to the right), with the
// half-extent of its declination swing in the box's lower edge. The box is
// open: the tracks it stands over go on through it, so that none loses its
// left end, and its edge is shaded, like no track.
void figure_box(canvas& c, const state& st, const season_result& s)
{
    if (!st.elements || s.days.empty())
        return;
    // The sidereal day around the central day's peak.
    const outcome<std::vector<sky_point>> figure = day_figure(st, central_of(s)->peak - 43082.0, 192);
    if (!figure || figure->empty())
        return;
    const std::vector<sky_point>& fig = *figure;
    const int mid_col = (fig_left + fig_right) / 2, mid_row = (fig_top + fig_bottom) / 2;
    const int half_w = (fig_right - fig_left) / 2, half_h = (fig_bottom - fig_top) / 2;
    // Each way scaled to its own reach: the east-west swing of a small
    // inclination is a sliver of the north-south one.
    double reach_x = 0.0, reach_y = 0.0;
    for (const sky_point& p : fig) {
        reach_x = std::max(reach_x, std::fabs(p.x));
        reach_y = std::max(reach_y, std::fabs(p.y));
    }
    if (!(reach_y > 0.0))
        return;
    const double per_col = reach_x > 0.0 ? reach_x / half_w : 1.0, per_row = reach_y / half_h;
    for (int col = fig_left - 1; col <= fig_right + 1; ++col) {
        c.put(col, fig_top - 1, g_box);
        c.put(col, fig_bottom + 1, g_box);
    }
    for (int row = fig_top; row <= fig_bottom; ++row) {
        c.put(fig_left - 1, row, g_box);
        c.put(fig_right + 1, row, g_box);
    }
    c.put(mid_col, mid_row, g_boresight);
    for (const sky_point& p : fig)
        c.put(mid_col + cells(p.x / per_col), mid_row - cells(p.y / per_row), g_figure);
    c.text(fig_left, fig_bottom + 1,
           std::string(1, g_figure) + " N\xF1" + fixed(reach_y, 0, 2) + g_degree + " W\xF1" + fixed(reach_x, 0, 2) + g_degree);
}

// The transit's grid: the boresight in the middle, the outage circle and
// the half-power circle within 8.5 rows.
chart_grid transit_layout(double reach)
{
    chart_grid g;
    g.deg_per_row = nice_above(reach > 0.0 ? reach / fill_rows : 1.0);
    g.deg_per_col = g.deg_per_row / 2.0;
    g.centre_col = plot_left + half_cols;
    g.centre_row = plot_top + half_rows;
    g.left = plot_left;
    g.right = plot_right;
    g.top = plot_top;
    g.bottom = plot_bottom;
    return g;
}

void transit_missing(canvas& c, const state& st, const transit_listing& l)
{
    int row = 9;
    c.text(3, row++, "There is no transit to chart yet.");
    ++row;
    if (!st.given.dish.lat || !st.given.dish.lng || !st.given.dish.size)
        c.text(5, row, "Set the antenna's latitude, longitude and dish size   <A>");
    else if (!l.error.empty())
        c.text(5, row, ("The satellite fails at " + iso_utc(l.error_at) + ": " + l.error).substr(0, 75));
    else if (transits_until(st) < transits_from(st) + next_transits_days * day_s)
        c.text(5, row, ("No transit before " + iso_utc(transits_until(st)).substr(0, 10) +
                        ", two years after the elements' epoch; give newer elements")
                           .substr(0, 75));
    else
        c.text(5, row, "No transit within two years of the listing's start; choose another season  <O>");
}

} // namespace

int chart_grid::col_of(double x) const
{
    return centre_col + cells(x / deg_per_col);
}

int chart_grid::row_of(double y) const
{
    return centre_row - cells(y / deg_per_row);
}

chart_grid chart_layout(const season_result& s)
{
    chart_grid g;
    g.left = plot_left;
    g.right = plot_right;
    g.top = plot_top;
    g.bottom = plot_bottom;
    g.centre_col = plot_left + half_cols;
    g.centre_row = plot_top + half_rows;

    double reach = 0.0;
    std::vector<double> ys;   // each day's least offset across the track
    if (s.hpbw > 0.0 && s.model == model_kind::precise)
        reach = s.hpbw / 2.0;
    if (!s.days.empty()) {
        reach = std::max(reach, central_of(s)->alpha);
        const row_span span = screen_rows(s);
        for (int i = span.first; i < span.first + span.count; ++i) {
            const outage_day& d = s.days[static_cast<std::size_t>(i)];
            const double y = track_at(s, d, d.peak).y;
            if (std::isfinite(y)) {
                reach = std::max(reach, std::fabs(y));
                ys.push_back(y);
            }
        }
    } else if (s.model == model_kind::classic) {
        reach = std::max(reach, s.hpbw);
    }
    if (!(reach > 0.0) || !std::isfinite(reach)) {
        g.deg_per_row = 1.0;
    } else {
        // A round scale, unless it puts two days on one row and the least
        // scale that fits (to two figures) would not.
        const double least = reach / fill_rows;
        g.deg_per_row = nice_above(least);
        if (!rows_apart(g, ys))
            g.deg_per_row = apart_scale(g, ys, least);
    }
    g.deg_per_col = g.deg_per_row / 2.0;
    return g;
}

int tick_minutes(const season_result& s, const chart_grid& g)
{
    if (s.days.empty())
        return 0;
    const outage_day& d = *central_of(s);
    const double x0 = track_at(s, d, d.peak).x;
    const double ahead = std::fabs(track_at(s, d, d.peak + 60.0).x - x0);
    const double behind = std::fabs(x0 - track_at(s, d, d.peak - 60.0).x);
    const double cols_a_minute = std::min(ahead, behind) / g.deg_per_col;
    if (!(cols_a_minute > 0.0) || !std::isfinite(cols_a_minute))
        return 0;
    for (int m : {1, 2, 5, 10, 15, 20, 30, 60, 120}) {
        if (m * cols_a_minute >= min_tick_gap)
            return m;
    }
    return 0;
}

std::string transit_info(int which, int count, const std::string& peak, double least_sep, double duration,
                         const chart_grid& g)
{
    const std::string scale = short_num(g.deg_per_row, 6) + g_degree + "/row  " + short_num(g.deg_per_col, 6) +
                              g_degree + "/col";
    // The facts as they fit before the scale: "n of N" or "n/N", and the
    // duration to 0.01 s, or to fewer decimals for a long transit.
    std::string info;
    for (int form = 0; form < 4; ++form) {
        const std::string number = std::to_string(which + 1) + (form == 0 ? " of " : "/") + std::to_string(count);
        const int decimals = form <= 1 ? 2 : 3 - form;
        info = " TRANSIT " + number + "  " + peak + "  least " + fixed(least_sep, 0, 3) + g_degree + "  " +
               fixed(duration, 0, decimals) + " s";
        if (info.size() + 2 + scale.size() <= static_cast<std::size_t>(scrn_cols))
            break;
    }
    std::string row = info.substr(0, std::min<std::size_t>(info.size(), scrn_cols));
    const std::size_t at = std::max(row.size() + 2, static_cast<std::size_t>(scrn_cols) - scale.size());
    row.resize(static_cast<std::size_t>(scrn_cols), ' ');
    if (at < row.size())
        row.replace(at, std::min(scale.size(), row.size() - at), scale.substr(0, row.size() - at));
    return row;
}

void draw_chart(const state& st, const season_result& s, console& con)
{
    canvas c;
    const std::string foot = footer_text();
    title_line(c);
    if (!s.complete || !s.has_table || s.days.empty()) {
        missing_page(st, s, c);
        blit(c, foot, con);
        return;
    }
    if (s.look.elevation <= 0.0) {
        // The dish cannot see its satellite: no tracks, as no table.
        c.text(3, 9, "The satellite is below the horizon at this dish (elevation " + fixed(s.look.elevation, 0, 2) +
                         g_degree + "):");
        c.text(3, 10, "it has no sun outages. Check the satellite's and the antenna's longitudes and");
        c.text(3, 11, "the latitude.");
        blit(c, foot, con);
        return;
    }
    const chart_grid g = chart_layout(s);
    const offset_fn clock = clock_of(st);
    info_line(c, st, s, g, clock);
    for (int r = g.top; r <= g.bottom; ++r)
        c.put(frame_col, r, g_frame);
    day_tracks(c, s, g, clock);
    // The circles over the tracks, every window kept in sight, the
    // boresight over everything.
    const canvas tracks = c;
    if (s.model == model_kind::precise)
        ring(c, g, s.hpbw / 2.0, g_half_power);
    ring(c, g, central_of(s)->alpha, g_outage);
    keep_windows(c, tracks);
    c.put(g.centre_col, g.centre_row, g_boresight);
    figure_box(c, st, s);
    time_axis(c, s, g);
    legend_line(c, s);
    blit(c, foot, con);
}

void draw_transit_chart(const state& st, const transit_listing& l, int which, console& con)
{
    canvas c;
    const std::string foot = footer_text();
    title_line(c);
    if (which < 0 || which >= static_cast<int>(l.transits.size())) {
        transit_missing(c, st, l);
        blit(c, foot, con);
        return;
    }
    const transit& t = l.transits[static_cast<std::size_t>(which)];
    const double half_power = precise_hpbw(st.given.model.beam_k, st.freq(), st.size()) / 2.0;
    const chart_grid g = transit_layout(std::max(t.alpha, half_power));
    // The sun's path from well before the transit to well after it: cells
    // beyond the plotting area are left out.
    const double len = std::max(t.end - t.start, 1.0);
    const outcome<std::vector<sky_point>> drawn = sun_path(st, t.peak - 4.0 * len, t.peak + 4.0 * len, 1600);
    const std::vector<sky_point> path = drawn ? *drawn : std::vector<sky_point>{};
    for (int r = g.top; r <= g.bottom; ++r)
        c.put(frame_col, r, g_frame);
    for (const sky_point& p : path) {
        const int col = g.col_of(p.x), row = g.row_of(p.y);
        if (g.inside(col, row))
            c.put(col, row, p.t >= t.start && p.t <= t.end ? g_window : g_track);
    }
    const canvas track = c;
    ring(c, g, half_power, g_half_power);
    ring(c, g, t.alpha, g_outage);
    keep_windows(c, track);
    c.put(g.centre_col, g.centre_row, g_boresight);
    if (!path.empty()) {
        const outcome<std::vector<sky_point>> at = sun_path(st, t.peak, t.peak + 1.0, 1);
        if (at && !at->empty() && g.inside(g.col_of((*at)[0].x), g.row_of((*at)[0].y)))
            c.put(g.col_of((*at)[0].x), g.row_of((*at)[0].y), g_sun_peak);
    }
    const offset_fn clock = clock_of(st);
    const double local = t.peak + clock(t.peak);
    const std::int32_t jdn = static_cast<std::int32_t>(std::floor(local / day_s)) + unix_jdn;
    const double within = local - std::floor(local / day_s) * day_s;
    c.text(1, info_row,
           transit_info(which, static_cast<int>(l.transits.size()),
                        std::string(julian_to_date(jdn).s, 8) + " " + clock_text(static_cast<long>(within)),
                        t.least_sep, t.end - t.start, g));
    c.put(frame_col, axis_row, g_corner);
    for (int col = plot_left; col <= plot_right; ++col)
        c.put(col, axis_row, g_track);
    c.text(1, tick_row, std::string("<\x1B \x1A> the transit before or after; ") + g_sun_peak + " the sun at the peak");
    const std::string legend = std::string(1, g_boresight) + " satellite  " + g_outage + " outage " +
                               fixed(t.alpha, 0, 2) + g_degree + "  " + g_half_power + " half power " +
                               fixed(half_power, 0, 2) + g_degree + "  " + g_window + " in the beam  " + g_track +
                               " sun's path";
    c.text(1, legend_row, legend.substr(0, scrn_cols));
    blit(c, foot, con);
}

void chart(state& st, console& con)
{
    push_scrn(con);
    curoff(con);
    const bool moving = moving_satellite(st);
    transit_listing l;
    int which = 0;
    if (moving) {
        l = next_transits(st, table_rows);
        which = static_cast<int>(l.transits.size()) / 2;
        if (l.transits.size() == static_cast<std::size_t>(table_rows))
            which = table_rows / 2;
        draw_transit_chart(st, l, which, con);
    } else {
        draw_chart(st, screen_season(st), con);
    }
    for (;;) {
        clr_kybrd(con);
        const int ch = con.read_key();
        if (ch == 0) {
            // The scan code of a key without a character.
            const int scan = con.read_key();
            const int step = scan == key_left ? -1 : scan == key_right ? 1 : 0;
            const int n = static_cast<int>(l.transits.size());
            if (moving && step != 0 && which + step >= 0 && which + step < n) {
                which += step;
                draw_transit_chart(st, l, which, con);
            }
            continue;
        }
        if (ch == key_esc)
            break;
    }
    pop_scrn(con);
    curon(con);
}
