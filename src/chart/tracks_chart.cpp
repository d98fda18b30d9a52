/*
 * Turns each day's track from degrees about the boresight into points on the page. tracks_frame
 * first fixes the box, its centre and one scale from the season; the drawing helpers take that
 * frame and place an offset at cx + x * scale, cy - y * scale, the minus because cairo's y runs
 * downward. tracks_chart then paints from back to front: grid, minute axis, clipped tracks, dates,
 * circles, boresight. The helpers share the cairo context's colour, font, dash and clip, so
 * whoever changes the dash or clip puts it back. tracks_legend needs no frame and stands at its
 * own fixed height.
 */
#include "chart/tracks_chart.h"

#include "chart/page_text.h"
#include "math/constants.h"
#include "outage/predict.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace page_layout;

namespace {

constexpr double chart_fill = 0.89;     // of the half height, for the farthest thing
constexpr double tick_every_s = 120.0;  // time marks on each track

// The instants at which day d's track is drawn: from where it enters the
// box's width to where it leaves it, every 10 s.
std::vector<double> track_times(const season_result& s, const outage_day& d, double x_reach)
{
    // The walk goes outward from the peak both ways, as the peak is the known instant and the
    // edges are not. The first instant beyond x_reach is kept, so that the line crosses the edge
    // instead of stopping short of it. Each side ends after six hours if the track never gets that
    // far.
    std::vector<double> before, after;
    constexpr double step = 10.0;
    constexpr double longest = 6.0 * 3600.0;
    for (double dt = 0.0; dt <= longest; dt += step) {
        after.push_back(d.peak + dt);
        if (std::fabs(track_at(s, d, d.peak + dt).x) > x_reach)
            break;
    }
    // Starts one step out, because the peak itself is already the first entry of after.
    for (double dt = step; dt <= longest; dt += step) {
        before.push_back(d.peak - dt);
        if (std::fabs(track_at(s, d, d.peak - dt).x) > x_reach)
            break;
    }
    // The earlier half was gathered backwards in time; reversed, it joins the later half into one
    // ascending list.
    std::reverse(before.begin(), before.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

void stroke_track(pen& p, const page_chart& f, const season_result& s, const outage_day& d,
                  const std::vector<double>& times, double width)
{
    cairo_set_line_width(p.cr, width);
    bool first = true;
    for (double t : times) {
        const sky_offset o = track_at(s, d, t);
        const double x = f.cx + o.x * f.pt_per_deg, y = f.cy - o.y * f.pt_per_deg;
        if (first)
            cairo_move_to(p.cr, x, y);
        else
            cairo_line_to(p.cr, x, y);
        first = false;
    }
    cairo_stroke(p.cr);
}

// The degree grid on both axes, their labels, and the box.
void degree_grid(pen& p, const page_chart& f)
{
    const double x_reach = f.width / 2.0 / f.pt_per_deg;
    const double y_reach = f.height / 2.0 / f.pt_per_deg;
    const double right = f.left + f.width, bottom = f.top + f.height;
    // Grid lines stand at least 36 points apart. At 97 points a degree 36 / 97 = 0.37, so the step
    // is 0.5 degrees, or 48.5 points.
    const double step = nice_step(36.0 / f.pt_per_deg);
    p.font("sans-serif", 7.0);
    for (int axis = 0; axis < 2; ++axis) {
        const double reach = axis == 0 ? x_reach : y_reach;
        // k counts whole steps from the boresight, so 0 is hit exactly and no rounding builds up.
        // With a reach of 2.29 and a step of 0.5 it runs from -4 to 4, that is -2 to 2 degrees.
        for (int k = -static_cast<int>(std::floor(reach / step)); k * step <= reach; ++k) {
            const double v = k * step;
            p.grey(k == 0 ? 0.72 : 0.88);
            if (axis == 0) {
                const double x = f.cx + v * f.pt_per_deg;
                p.line(x, f.top, x, bottom, 0.5);
                p.grey(0.0);
                p.line(x, bottom, x, bottom + 3.0, 0.6);
                p.text(x, bottom + 11.0, axis_num(v, step), 0.5);
            } else {
                const double y = f.cy - v * f.pt_per_deg;
                p.line(f.left, y, right, y, 0.5);
                p.grey(0.0);
                p.line(f.left - 3.0, y, f.left, y, 0.6);
                p.text(f.left - 5.0, y + 2.5, axis_num(v, step), 1.0);
            }
        }
    }
    p.grey(0.0);
    p.font("sans-serif", 7.5);
    p.text(f.cx, bottom + 23.0, "degrees along the sun's daily track, west (later) to the right", 0.5);
    // The turn by -pi / 2 makes the label read upward. It is undone by the restore, without which
    // the box below would be drawn turned and shifted.
    cairo_save(p.cr);
    cairo_translate(p.cr, f.left - 24.0, f.cy);
    cairo_rotate(p.cr, -pi / 2.0);
    p.text(0.0, 0.0, "degrees across it, north up", 0.5);
    cairo_restore(p.cr);
    cairo_set_line_width(p.cr, 0.8);
    cairo_rectangle(p.cr, f.left, f.top, f.width, f.height);
    cairo_stroke(p.cr);
}

// Minutes from the central day's peak along the top, from its own track:
// the least of 1, 2, 5, 10, 15, 30 or 60 minutes that is 28 points or more
// along it; nothing when none is.
void minute_axis(pen& p, const page_input& in, const page_chart& f)
{
    // Needs a central day: mid is used without a test, and tracks_chart returns before this call
    // when there is none.
    const season_result& s = in.season;
    const outage_day* mid = central_of(s);
    const double right = f.left + f.width;
    // Points the track moves in the minute after the peak. At 0.25 degrees a minute and 97 points
    // a degree that is 24.25, so 1 minute is too close and 2 minutes, 48.5 points, is taken.
    double per_min = std::fabs(track_at(s, *mid, mid->peak + 60.0).x - track_at(s, *mid, mid->peak).x) *
                     f.pt_per_deg;
    int minutes = 0;
    for (int m : {1, 2, 5, 10, 15, 30, 60}) {
        if (m * per_min >= 28.0) {
            minutes = m;
            break;
        }
    }
    if (minutes == 0)
        return;
    p.font("sans-serif", 7.0);
    for (int side : {-1, 1}) {
        // Only the left side starts at 0, so the peak's own mark is drawn once. Each side stops at
        // the first mark outside the box, with a hundredth of a point of slack for one that
        // rounding puts just over the edge.
        for (int n = side < 0 ? 0 : 1; n <= 1000; ++n) {
            const int m = side * n * minutes;
            const double x = f.cx + track_at(s, *mid, mid->peak + 60.0 * m).x * f.pt_per_deg;
            if (x < f.left - 0.01 || x > right + 0.01)
                break;
            p.line(x, f.top - 3.0, x, f.top, 0.6);
            p.text(x, f.top - 5.0, m == 0 ? "0" : (m > 0 ? "+" : "\u2212") + std::to_string(std::abs(m)), 0.5);
        }
    }
    p.font("sans-serif", 7.5);
    // Labels are counted from the table's first row, not from the season's first day: with
    // rows.first 3 and central 10, the label is number 7.
    const std::size_t at = static_cast<std::size_t>(s.central - in.rows.first);
    const std::string day = at < in.labels.size() ? in.labels[at] : "";
    p.text(f.cx, f.top - 15.0, "minutes from the peak of " + day + ", the central day", 0.5);
}

// The table's days in drawing order: the central day last, over the others.
std::vector<int> drawing_order(const page_input& in)
{
    const season_result& s = in.season;
    std::vector<int> order;
    for (int i = in.rows.first; i < in.rows.first + in.rows.count; ++i) {
        if (i != s.central)
            order.push_back(i);
    }
    // A central day outside the table's rows is not drawn as a track, though the circles still use
    // its angle.
    if (s.central >= in.rows.first && s.central < in.rows.first + in.rows.count)
        order.push_back(s.central);
    return order;
}

// One day's track across the box, heavier within its window, with a mark
// every two minutes from its peak.
void day_track(pen& p, const page_chart& f, const season_result& s, const outage_day& d, bool central)
{
    const double x_reach = f.width / 2.0 / f.pt_per_deg;
    p.colour(central ? central_colour : track_colour);
    // Sampling runs 2 percent past the box, so the track's ends lie outside it and the caller's
    // clip makes the clean cut.
    const std::vector<double> times = track_times(s, d, x_reach * 1.02);
    stroke_track(p, f, s, d, times, central ? 1.6 : 0.9);
    if (d.window) {
        std::vector<double> inside;
        // The end is added by itself, since steps of 5 s need not land on it: a window of 12 s
        // gives 0, 5, 10 and 12.
        for (double t = d.start; t < d.end; t += 5.0)
            inside.push_back(t);
        inside.push_back(d.end);
        stroke_track(p, f, s, d, inside, central ? 3.2 : 2.4);
    }
    const double first = times.empty() ? d.peak : times.front();
    const double last = times.empty() ? d.peak : times.back();
    // Starts at the first multiple of two minutes from the peak that is not before the track
    // begins. A track beginning 550 s before the peak gives ceil(-4.58) = -4, so the first mark is
    // at -480 s.
    for (double t = d.peak + std::ceil((first - d.peak) / tick_every_s) * tick_every_s; t <= last;
         t += tick_every_s) {
        const sky_offset o = track_at(s, d, t);
        const double x = f.cx + o.x * f.pt_per_deg, y = f.cy - o.y * f.pt_per_deg;
        p.line(x, y - 2.5, x, y + 2.5, 0.6);
    }
}

// Each day's date right of the box, level with its closest pass; none for a
// day whose pass is off the box.
void day_labels(pen& p, const page_input& in, const page_chart& f, const std::vector<int>& order)
{
    const season_result& s = in.season;
    const double right = f.left + f.width, bottom = f.top + f.height;
    p.font("sans-serif", 6.5);
    for (int i : order) {
        const outage_day& d = s.days[static_cast<std::size_t>(i)];
        // The label follows the offset at the peak, the same one tracks_frame scales by. The text
        // is set 2.3 points lower so that its middle, not its baseline, is level with the track.
        const double y = f.cy - track_at(s, d, d.peak).y * f.pt_per_deg;
        const std::size_t at = static_cast<std::size_t>(i - in.rows.first);
        if (y < f.top || y > bottom || at >= in.labels.size())
            continue;
        p.colour(i == s.central ? central_colour : track_colour);
        p.text(right + 3.0, y + 2.3, in.labels[at]);
    }
}

// The half-power circle (precise model), dashed: dashes of about 6.5
// points, a whole number of them a quarter turn, one centred on each of
// the circle's four extreme points.
void half_power_circle(pen& p, const page_chart& f, const season_result& s)
{
    const double r = s.hpbw / 2.0 * f.pt_per_deg;
    const double quarter = pi * r / 2.0;
    // Rounding to a whole number of periods makes the pattern repeat at each quarter turn. A
    // radius of 97 points has a quarter of 152.4, and 152.4 / 6.5 rounds to 23 periods of 6.62
    // points. The floor of 1 keeps a tiny circle from dividing by zero.
    const double period = quarter / std::max(1.0, std::round(quarter / 6.5));
    const double dash[] = {0.6 * period, 0.4 * period};
    p.colour(half_power_colour);
    // Starting 0.3 of a period in is halfway through the 0.6 dash, which centres a dash on angle 0
    // and so on the other three extremes.
    cairo_set_dash(p.cr, dash, 2, 0.3 * period);
    cairo_set_line_width(p.cr, 1.2);
    // cairo_arc draws a line from the current point if there is one, and text leaves one behind.
    // Without a new path a stray stroke would run from the last label to the circle.
    cairo_new_path(p.cr);
    cairo_arc(p.cr, f.cx, f.cy, r, 0.0, 2.0 * pi);
    cairo_stroke(p.cr);
    // The dash belongs to the context, so it is cleared here or the solid outage circle and the
    // boresight would come out dashed.
    cairo_set_dash(p.cr, nullptr, 0, 0.0);
}

// The outage-angle circle, solid; none when the sun's noise never reaches
// the threshold.
void outage_circle(pen& p, const page_chart& f, const outage_day& mid)
{
    // Written as a negation so that an alpha that is not a number also draws nothing.
    if (!(mid.alpha > 0.0))
        return;
    p.colour(outage_colour);
    cairo_set_line_width(p.cr, 1.6);
    cairo_new_path(p.cr);
    cairo_arc(p.cr, f.cx, f.cy, mid.alpha * f.pt_per_deg, 0.0, 2.0 * pi);
    cairo_stroke(p.cr);
}

void boresight(pen& p, const page_chart& f)
{
    p.grey(0.0);
    // The cross is sized in points, not degrees, so it stays 12 points wide at any scale.
    p.line(f.cx - 6.0, f.cy, f.cx + 6.0, f.cy, 0.8);
    p.line(f.cx, f.cy - 6.0, f.cx, f.cy + 6.0, 0.8);
}

} // namespace

void tracks_chart(pen& p, const page_input& in)
{
    const season_result& s = in.season;
    const outage_day* mid = central_of(s);
    const page_chart f = tracks_frame(in);

    p.grey(0.0);
    p.font("sans-serif", 10.0, true);
    p.text(page_width_pt / 2.0, f.top - 30.0, "The Sun's Daily Tracks Through the Beam", 0.5);
    degree_grid(p, f);
    // Without a central day the page keeps the title and an empty grid, as all that follows needs
    // that day or its angle.
    if (mid == nullptr)
        return;
    minute_axis(p, in, f);

    // The tracks inside the box, then their dates outside it.
    const std::vector<int> order = drawing_order(in);
    // A cairo clip can only be narrowed, so the save and restore are what lift it again. The dates
    // stand right of the box and would vanish if drawn before the restore.
    cairo_save(p.cr);
    cairo_rectangle(p.cr, f.left, f.top, f.width, f.height);
    cairo_clip(p.cr);
    for (int i : order)
        day_track(p, f, s, s.days[static_cast<std::size_t>(i)], i == s.central);
    cairo_restore(p.cr);
    day_labels(p, in, f, order);

    // The circles over the tracks, the boresight over everything.
    if (s.model == model_kind::precise)
        half_power_circle(p, f, s);
    // The circles are not clipped and need not be: tracks_frame counts both radii in its reach, so
    // neither is larger than 0.89 * 109 = 97 points in a box of half height 109.
    outage_circle(p, f, *mid);
    boresight(p, f);
}

void tracks_legend(pen& p, const page_input& in)
{
    const season_result& s = in.season;
    const outage_day* mid = central_of(s);
    if (mid == nullptr)
        return;
    double x = margin, y = legend_y;
    p.font("sans-serif", 7.5);
    // Draws one sample line with its text and moves x on for the next, so the order of calls is
    // the order on the page. The font must be set beforehand, as the advance is measured in it: a
    // text 50 points wide takes 22 + 50 + 14 = 86.
    auto item = [&](const page_rgb& c, double w, bool dashed, const std::string& what) {
        p.colour(c);
        if (dashed) {
            const double dash[] = {4.0, 2.5};
            cairo_set_dash(p.cr, dash, 2, 0.0);
        }
        p.line(x, y - 2.5, x + 18.0, y - 2.5, w);
        cairo_set_dash(p.cr, nullptr, 0, 0.0);
        p.grey(0.0);
        p.text(x + 22.0, y, what);
        x += 22.0 + p.width_of(what) + 14.0;
    };
    item(outage_colour, 1.6, false,
         mid->alpha > 0.0 ? "outage angle " + deg_text(mid->alpha, 2) : "no outage angle: the threshold is never reached");
    if (s.model == model_kind::precise)
        item(half_power_colour, 1.2, true, "half-power beam, radius " + deg_text(s.hpbw / 2.0, 2));
    // A central day before the first row gives a negative difference, which becomes a huge
    // unsigned number, so the single test against the size covers both ends.
    const std::size_t at = static_cast<std::size_t>(s.central - in.rows.first);
    item(central_colour, 1.6, false, "central day" + (at < in.labels.size() ? " " + in.labels[at] : std::string()));
    item(track_colour, 0.9, false, "the other days");
    x = margin;
    y += 12.0;
    p.grey(0.0);
    p.text(x, y,
           "Each line is the track of the sun's centre on one day, heavier within the outage window, with a mark "
           "every two minutes; + is the boresight.");
}

page_chart tracks_frame(const page_input& in)
{
    page_chart f;
    f.left = chart_left;
    f.top = chart_top;
    f.width = chart_right - chart_left;
    f.height = chart_height;
    f.cx = f.left + f.width / 2.0;
    f.cy = f.top + f.height / 2.0;
    const season_result& s = in.season;
    // Gathers the largest distance in degrees that has to fit within the half height. The width
    // plays no part, as the tracks are meant to run out of the box sideways.
    double reach = 0.0;
    if (s.model == model_kind::precise)
        reach = s.hpbw / 2.0;
    if (const outage_day* mid = central_of(s))
        reach = std::max(reach, mid->alpha);
    for (int i = in.rows.first; i < in.rows.first + in.rows.count && i < static_cast<int>(s.days.size()); ++i) {
        const outage_day& d = s.days[static_cast<std::size_t>(i)];
        const double y = std::fabs(track_at(s, d, d.peak).y);
        // An offset that is not finite is passed over, so one such day cannot spoil the scale for
        // the others.
        if (std::isfinite(y))
            reach = std::max(reach, y);
    }
    // With nothing to measure, or a reach that is not finite, the scale falls back to one degree,
    // which keeps the division below from failing.
    if (!(reach > 0.0) || !std::isfinite(reach))
        reach = 1.0;
    // 0.89 * 109 = 97.01 points are shared out over the reach: 1.5 degrees gives about 64.7 points
    // a degree.
    f.pt_per_deg = chart_fill * (f.height / 2.0) / reach;
    return f;
}
