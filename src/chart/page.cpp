#include "chart/page.h"

#include "math/constants.h"
#include "base/out_file.h"
#include "session/state.h"
#include "text/cp437.h"
#include "text/format.h"
#include "outage/local.h"
#include "outage/precise.h"
#include "outage/predict.h"
#include "outage/profile.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double margin = 42.0;
constexpr double line_h = 13.0;

// Where the page's parts stand, points from the top.
constexpr double title_y = 54.0;
constexpr double subtitle_y = 72.0;
constexpr double inputs_y = 96.0;
constexpr double table_y = 184.0;
constexpr double table_line = 11.5;
constexpr double chart_top = 372.0;
constexpr double chart_height = 250.0;
constexpr double chart_left = 78.0;
constexpr double chart_right = 522.0;
constexpr double chart_fill = 0.89;     // of the half height, for the farthest thing
constexpr double legend_y = 666.0;
constexpr double noise_top = 712.0;
constexpr double noise_height = 80.0;
constexpr double footer_y = 832.0;

constexpr double tick_every_s = 120.0;  // time marks on each track


// UTF-8 as it can be shown: a byte that does not begin or continue a
// well-formed character, and a control character, become '?'.
std::string shown(const std::string& s)
{
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        int len = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3
                                                            : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= n;
        for (int k = 1; ok && k < len; ++k)
            ok = (p[i + static_cast<std::size_t>(k)] & 0xC0) == 0x80;
        if (ok && len >= 3) {
            // No overlong forms, surrogates or code points past U+10FFFF.
            const unsigned char d = p[i + 1];
            ok = !(c == 0xE0 && d < 0xA0) && !(c == 0xED && d > 0x9F) && !(c == 0xF0 && d < 0x90) &&
                 !(c == 0xF4 && d > 0x8F);
        }
        if (!ok) {
            out += '?';
            ++i;
            continue;
        }
        if (len == 1 && (c < 0x20 || c == 0x7F))
            out += '?';
        else
            out.append(s, i, static_cast<std::size_t>(len));
        i += static_cast<std::size_t>(len);
    }
    return out;
}

std::string deg_text(double v, int prec) { return fixed(v, 0, prec) + "\u00B0"; }

// A longitude or latitude with its hemisphere: positive west or north.
std::string hemi(double v, int prec, const char* plus, const char* minus)
{
    return fixed(std::fabs(v), 0, prec) + "\u00B0 " + (v < 0.0 ? minus : plus);
}

// A number as an axis shows it: as many decimals as the step needs, and a
// true minus sign.
std::string axis_num(double v, double step)
{
    int prec = 0;
    while (prec < 4 && std::fabs(step * std::pow(10.0, prec) - std::round(step * std::pow(10.0, prec))) > 1e-6)
        ++prec;
    if (std::fabs(v) < step * 1e-6)
        v = 0.0;
    std::string t = fixed(std::fabs(v), 0, prec);
    return v < 0.0 ? "\u2212" + t : t;
}

// The first step of 1, 2, 2.5 or 5 times a power of ten that is at least v.
double nice_step(double v)
{
    if (!(v > 0.0) || !std::isfinite(v))
        return 1.0;
    const double p = std::pow(10.0, std::floor(std::log10(v)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (m * p >= v * (1.0 - 1e-9))
            return m * p;
    }
    return 10.0 * p;
}

// Drawing helpers over one cairo context.
struct pen {
    cairo_t* cr;

    void colour(const page_rgb& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }
    void grey(double v) { cairo_set_source_rgb(cr, v, v, v); }
    void font(const char* face, double size, bool bold = false)
    {
        cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, size);
    }
    double width_of(const std::string& t)
    {
        cairo_text_extents_t e;
        cairo_text_extents(cr, t.c_str(), &e);
        return e.x_advance;
    }
    // Text with its baseline at y: align 0 left, 0.5 centred, 1 right of x.
    void text(double x, double y, const std::string& t, double align = 0.0)
    {
        cairo_move_to(cr, x - align * width_of(t), y);
        cairo_show_text(cr, t.c_str());
    }
    void line(double x0, double y0, double x1, double y1, double w)
    {
        cairo_set_line_width(cr, w);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_stroke(cr);
    }
};

void inputs_block(pen& p, const page_input& in)
{
    const double right = 318.0;
    double y = inputs_y;
    p.grey(0.0);
    p.font("sans-serif", 9.0);
    const season_result& s = in.season;
    p.text(margin, y, "Satellite: " + shown(in.satellite));
    p.text(right, y, "Orbital longitude: " + hemi(in.sat_lng, 1, "W", "E"));
    y += line_h;
    p.text(margin, y, "Antenna location: " + shown(in.location));
    p.text(right, y, in.zone.empty() ? "UTC \u2212 local time: " + fixed(in.utc, 0, 1) + " h"
                                     : "Time zone: " + shown(in.zone));
    y += line_h;
    p.text(margin, y, "Latitude: " + hemi(in.ant_lat, 5, "N", "S"));
    p.text(right, y, "Longitude: " + hemi(in.ant_lng, 5, "W", "E"));
    y += line_h;
    std::string beam = "Dish: " + fixed(in.size, 0, 2) + " m";
    if (in.model == model_kind::precise)
        beam += ", " + fixed(in.freq, 0, 2) + " GHz";
    p.text(margin, y, beam);
    if (s.complete) {
        std::string angles = "Half-power beam: " + deg_text(s.hpbw, 2);
        if (const outage_day* c = central_of(s))
            angles += ", outage angle " + (c->alpha > 0.0 ? deg_text(c->alpha, 2) : std::string("none"));
        p.text(right, y, angles);
    }
    y += line_h + 4.0;
    p.font("sans-serif", 9.0, true);
    p.text(margin, y, "Pointing");
    p.font("sans-serif", 9.0);
    if (s.complete) {
        p.text(margin + 50.0, y,
               "azimuth " + deg_text(s.look.azimuth, 2) + ", elevation " + deg_text(s.look.elevation, 2) +
                   ", slant range " + fixed(s.look.slant_r, 0, 1) + " km, declination " +
                   deg_text(s.look.dec, 6));
    } else {
        p.text(margin + 50.0, y, "not computed: the satellite's longitude, the antenna's place and size are needed");
    }
}

void table_block(pen& p, const page_input& in)
{
    p.grey(0.0);
    p.font("sans-serif", 10.0, true);
    p.text(page_width_pt / 2.0, table_y - 14.0, "Predicted Sun Outage Time Window", 0.5);
    if (in.table.empty()) {
        p.font("sans-serif", 9.0);
        p.text(page_width_pt / 2.0, table_y + 12.0, "No season chosen: no table.", 0.5);
        return;
    }
    p.font("monospace", 8.0);
    const double w = p.width_of(std::string(in.heading.size(), '0'));
    const double x = (page_width_pt - w) / 2.0;
    p.font("monospace", 8.0, true);
    p.text(x, table_y, in.heading);
    p.line(x, table_y + 3.5, x + w, table_y + 3.5, 0.6);
    p.font("monospace", 8.0);
    double y = table_y + 3.5 + table_line;
    for (const std::string& r : in.table) {
        p.text(x, y, r);
        y += table_line;
    }
    p.line(x, y - table_line + 4.0, x + w, y - table_line + 4.0, 0.6);
}

// The instants at which day d's track is drawn: from where it enters the
// box's width to where it leaves it, every 10 s.
std::vector<double> track_times(const season_result& s, const outage_day& d, double x_reach)
{
    std::vector<double> before, after;
    constexpr double step = 10.0;
    constexpr double longest = 6.0 * 3600.0;
    for (double dt = 0.0; dt <= longest; dt += step) {
        after.push_back(d.peak + dt);
        if (std::fabs(track_at(s, d, d.peak + dt).x) > x_reach)
            break;
    }
    for (double dt = step; dt <= longest; dt += step) {
        before.push_back(d.peak - dt);
        if (std::fabs(track_at(s, d, d.peak - dt).x) > x_reach)
            break;
    }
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

void tracks_chart(pen& p, const page_input& in)
{
    const season_result& s = in.season;
    const outage_day* mid = central_of(s);
    const page_chart f = tracks_frame(in);
    const double x_reach = f.width / 2.0 / f.pt_per_deg;
    const double y_reach = f.height / 2.0 / f.pt_per_deg;
    const double right = f.left + f.width, bottom = f.top + f.height;

    p.grey(0.0);
    p.font("sans-serif", 10.0, true);
    p.text(page_width_pt / 2.0, f.top - 30.0, "The Sun's Daily Tracks Through the Beam", 0.5);

    // Degrees on both axes, with a light grid.
    const double step = nice_step(36.0 / f.pt_per_deg);
    p.font("sans-serif", 7.0);
    for (int axis = 0; axis < 2; ++axis) {
        const double reach = axis == 0 ? x_reach : y_reach;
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
    cairo_save(p.cr);
    cairo_translate(p.cr, f.left - 24.0, f.cy);
    cairo_rotate(p.cr, -pi / 2.0);
    p.text(0.0, 0.0, "degrees across it, north up", 0.5);
    cairo_restore(p.cr);
    cairo_set_line_width(p.cr, 0.8);
    cairo_rectangle(p.cr, f.left, f.top, f.width, f.height);
    cairo_stroke(p.cr);
    if (mid == nullptr)
        return;

    // Minutes from the central day's peak along the top, from its own track.
    double per_min = std::fabs(track_at(s, *mid, mid->peak + 60.0).x - track_at(s, *mid, mid->peak).x) *
                     f.pt_per_deg;
    int minutes = 0;
    for (int m : {1, 2, 5, 10, 15, 30, 60}) {
        if (m * per_min >= 28.0) {
            minutes = m;
            break;
        }
    }
    if (minutes > 0) {
        p.font("sans-serif", 7.0);
        for (int side : {-1, 1}) {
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
        const std::size_t at = static_cast<std::size_t>(s.central - in.rows.first);
        const std::string day = at < in.labels.size() ? in.labels[at] : "";
        p.text(f.cx, f.top - 15.0, "minutes from the peak of " + day + ", the central day", 0.5);
    }

    // The tracks inside the box: the central day's last, over the others;
    // the part within the window heavier; a mark every two minutes; the
    // day's date at the right end.
    cairo_save(p.cr);
    cairo_rectangle(p.cr, f.left, f.top, f.width, f.height);
    cairo_clip(p.cr);
    std::vector<int> order;
    for (int i = in.rows.first; i < in.rows.first + in.rows.count; ++i) {
        if (i != s.central)
            order.push_back(i);
    }
    if (s.central >= in.rows.first && s.central < in.rows.first + in.rows.count)
        order.push_back(s.central);
    for (int i : order) {
        const outage_day& d = s.days[static_cast<std::size_t>(i)];
        const bool central = i == s.central;
        p.colour(central ? central_colour : track_colour);
        const std::vector<double> times = track_times(s, d, x_reach * 1.02);
        stroke_track(p, f, s, d, times, central ? 1.6 : 0.9);
        if (d.window) {
            std::vector<double> inside;
            for (double t = d.start; t < d.end; t += 5.0)
                inside.push_back(t);
            inside.push_back(d.end);
            stroke_track(p, f, s, d, inside, central ? 3.2 : 2.4);
        }
        const double first = times.empty() ? d.peak : times.front();
        const double last = times.empty() ? d.peak : times.back();
        for (double t = d.peak + std::ceil((first - d.peak) / tick_every_s) * tick_every_s; t <= last;
             t += tick_every_s) {
            const sky_offset o = track_at(s, d, t);
            const double x = f.cx + o.x * f.pt_per_deg, y = f.cy - o.y * f.pt_per_deg;
            p.line(x, y - 2.5, x, y + 2.5, 0.6);
        }
    }
    cairo_restore(p.cr);
    p.font("sans-serif", 6.5);
    for (int i : order) {
        const outage_day& d = s.days[static_cast<std::size_t>(i)];
        const double y = f.cy - track_at(s, d, d.peak).y * f.pt_per_deg;
        const std::size_t at = static_cast<std::size_t>(i - in.rows.first);
        if (y < f.top || y > bottom || at >= in.labels.size())
            continue;
        p.colour(i == s.central ? central_colour : track_colour);
        p.text(right + 3.0, y + 2.3, in.labels[at]);
    }

    // The circles over the tracks, the boresight over everything.
    if (s.model == model_kind::precise) {
        // Dashes of about 6.5 points, a whole number of them a quarter
        // turn, one centred on each of the circle's four extreme points.
        const double r = s.hpbw / 2.0 * f.pt_per_deg;
        const double quarter = pi * r / 2.0;
        const double period = quarter / std::max(1.0, std::round(quarter / 6.5));
        const double dash[] = {0.6 * period, 0.4 * period};
        p.colour(half_power_colour);
        cairo_set_dash(p.cr, dash, 2, 0.3 * period);
        cairo_set_line_width(p.cr, 1.2);
        cairo_new_path(p.cr);
        cairo_arc(p.cr, f.cx, f.cy, r, 0.0, 2.0 * pi);
        cairo_stroke(p.cr);
        cairo_set_dash(p.cr, nullptr, 0, 0.0);
    }
    if (mid->alpha > 0.0) {   // none when the sun's noise never reaches the threshold
        p.colour(outage_colour);
        cairo_set_line_width(p.cr, 1.6);
        cairo_new_path(p.cr);
        cairo_arc(p.cr, f.cx, f.cy, mid->alpha * f.pt_per_deg, 0.0, 2.0 * pi);
        cairo_stroke(p.cr);
    }
    p.grey(0.0);
    p.line(f.cx - 6.0, f.cy, f.cx + 6.0, f.cy, 0.8);
    p.line(f.cx, f.cy - 6.0, f.cx, f.cy + 6.0, 0.8);
}

void legend(pen& p, const page_input& in)
{
    const season_result& s = in.season;
    const outage_day* mid = central_of(s);
    if (mid == nullptr)
        return;
    double x = margin, y = legend_y;
    p.font("sans-serif", 7.5);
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

void noise_chart(pen& p, const page_input& in)
{
    const season_result& s = in.season;
    const outage_day* mid = central_of(s);
    if (mid == nullptr || !in.degradation || std::isnan(mid->peak_db))
        return;
    const double left = chart_left, right = chart_right, top = noise_top, bottom = noise_top + noise_height;
    const double width = right - left;

    // Either side of the peak until the degradation has fallen to a
    // twentieth of the peak's (an hour at most), and at least a window and
    // a half or five minutes.
    const double at_peak = in.degradation(mid->least_sep);
    double fade = 0.0;
    while (fade < 3600.0 && std::max(in.degradation(separation_at(s, *mid, mid->peak + fade)),
                                     in.degradation(separation_at(s, *mid, mid->peak - fade))) > at_peak / 20.0)
        fade += 30.0;
    const double half =
        std::max({300.0, fade, 1.5 * (mid->end - mid->peak), 1.5 * (mid->peak - mid->start)});
    const double t_min = nice_step(half / 60.0 / 4.0);
    const double span_min = std::ceil(half / 60.0 / t_min) * t_min;
    std::vector<double> db;
    constexpr int samples = 400;
    double most = 0.0;
    for (int i = 0; i <= samples; ++i) {
        const double t = mid->peak + (-span_min + 2.0 * span_min * i / samples) * 60.0;
        const double v = in.degradation(separation_at(s, *mid, t));
        db.push_back(v);
        if (std::isfinite(v))
            most = std::max(most, v);
    }
    most = std::max(most, in.threshold);
    const double db_step = nice_step(std::max(most, 0.1) / 3.0);
    const double db_top = std::max(db_step, std::ceil(most * 1.05 / db_step) * db_step);
    auto x_of = [&](double m) { return left + (m + span_min) / (2.0 * span_min) * width; };
    auto y_of = [&](double v) { return bottom - std::clamp(v, 0.0, db_top) / db_top * noise_height; };

    p.grey(0.0);
    p.font("sans-serif", 10.0, true);
    const std::size_t at = static_cast<std::size_t>(s.central - in.rows.first);
    p.text(page_width_pt / 2.0, top - 10.0,
           "Degradation on " + (at < in.labels.size() ? in.labels[at] : std::string("the central day")), 0.5);
    p.font("sans-serif", 7.0);
    for (double m = -span_min; m <= span_min + 1e-9; m += t_min) {
        const double x = x_of(m);
        p.grey(0.88);
        p.line(x, top, x, bottom, 0.5);
        p.grey(0.0);
        p.line(x, bottom, x, bottom + 3.0, 0.6);
        p.text(x, bottom + 11.0, (m > 1e-9 ? "+" : "") + axis_num(m, t_min), 0.5);
    }
    for (double v = 0.0; v <= db_top + 1e-9; v += db_step) {
        const double y = y_of(v);
        p.grey(0.88);
        p.line(left, y, right, y, 0.5);
        p.grey(0.0);
        p.line(left - 3.0, y, left, y, 0.6);
        p.text(left - 5.0, y + 2.5, axis_num(v, db_step), 1.0);
    }
    p.text(left - 30.0, top - 2.0, "dB");
    p.text((left + right) / 2.0, bottom + 22.0, "minutes from the peak", 0.5);
    cairo_set_line_width(p.cr, 0.8);
    cairo_rectangle(p.cr, left, top, width, noise_height);
    cairo_stroke(p.cr);
    if (in.threshold > 0.0) {
        p.grey(0.3);
        const double dash[] = {3.0, 2.0};
        cairo_set_dash(p.cr, dash, 2, 0.0);
        p.line(left, y_of(in.threshold), right, y_of(in.threshold), 0.8);
        cairo_set_dash(p.cr, nullptr, 0, 0.0);
    }
    p.colour(central_colour);
    cairo_set_line_width(p.cr, 1.4);
    bool pen_down = false;
    for (int i = 0; i <= samples; ++i) {
        const double v = db[static_cast<std::size_t>(i)];
        if (!std::isfinite(v)) {
            pen_down = false;
            continue;
        }
        const double x = x_of(-span_min + 2.0 * span_min * i / samples);
        if (pen_down)
            cairo_line_to(p.cr, x, y_of(v));
        else
            cairo_move_to(p.cr, x, y_of(v));
        pen_down = true;
    }
    cairo_stroke(p.cr);
}

void draw(cairo_t* cr, const page_input& in)
{
    pen p{cr};
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_paint(cr);
    p.grey(0.0);
    p.font("sans-serif", 16.0, true);
    p.text(margin, title_y, "HELIOTAB  \u2014  Predicted Sun Outages");
    p.font("sans-serif", 10.5);
    std::string sub = in.year != 0 ? std::string(in.season_letter == 'F' ? "Fall " : "Spring ") +
                                         std::to_string(in.year)
                                   : std::string("No season chosen");
    sub += in.model == model_kind::precise ? ", precise model" : ", classic model";
    sub += in.zone.empty() ? "; times are local: UTC \u2212 " + fixed(in.utc, 0, 1) + " h"
                           : "; times are local in " + shown(in.zone) + ", each at its own offset";
    p.text(margin, subtitle_y, sub);
    inputs_block(p, in);
    table_block(p, in);
    if (in.season.complete && in.season.has_table && !in.season.days.empty()) {
        tracks_chart(p, in);
        legend(p, in);
        noise_chart(p, in);
    }
    p.grey(0.4);
    p.font("sans-serif", 7.0);
    p.text(page_width_pt - margin, footer_y, "Heliotab " HELIOTAB_VERSION, 1.0);
}

// Where cairo puts the page: the bytes of the whole file.
cairo_status_t append_to(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

const char* option_of(page_format f)
{
    return f == page_format::pdf ? "--pdf" : f == page_format::png ? "--png" : "--svg";
}

} // namespace

page_input page_input_of(const state& st, const std::string& satellite_name, const std::string& location)
{
    page_input in;
    in.satellite = satellite_name;
    in.location = location;
    in.model = st.model;
    in.sat_lng = st.sat_lng;
    in.ant_lat = st.ant_lat;
    in.ant_lng = st.ant_lng;
    in.utc = st.utc;
    in.zone = st.zone;
    in.size = st.size;
    in.freq = st.freq;
    in.threshold = st.threshold;
    const season_query q = query_of(st);
    in.year = q.year;
    in.season_letter = q.season;
    in.season = screen_season(st);
    const season_result& s = in.season;
    in.heading = std::string(table_head(s)).substr(2, 77);
    std::replace(in.heading.begin(), in.heading.end(), '|', ' ');
    if (!s.complete || !s.has_table)
        return in;
    in.rows = screen_rows(s);
    // The degradation by the same noise model as the days' peak_db: the
    // central day's sun in the season's beam.
    if (const outage_day* mid = central_of(s); mid != nullptr && !std::isnan(mid->peak_db)) {
        const sun_noise noise = day_noise(q, s, *mid);
        in.degradation = [noise](double sep_deg) { return noise.db(sep_deg); };
    }
    const offset_fn clock = clock_of(st);
    for (int i = in.rows.first; i < in.rows.first + in.rows.count; ++i) {
        const outage_day& d = s.days[static_cast<std::size_t>(i)];
        const local_day l = local_of(d, s.model, clock);
        in.table.push_back(cp437_to_utf8(format_day(l, d, s.model)));
        in.labels.push_back(std::string(l.date.s, 5));
    }
    return in;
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
    double reach = 0.0;
    if (s.model == model_kind::precise)
        reach = s.hpbw / 2.0;
    if (const outage_day* mid = central_of(s))
        reach = std::max(reach, mid->alpha);
    for (int i = in.rows.first; i < in.rows.first + in.rows.count && i < static_cast<int>(s.days.size()); ++i) {
        const outage_day& d = s.days[static_cast<std::size_t>(i)];
        const double y = std::fabs(track_at(s, d, d.peak).y);
        if (std::isfinite(y))
            reach = std::max(reach, y);
    }
    if (!(reach > 0.0) || !std::isfinite(reach))
        reach = 1.0;
    f.pt_per_deg = chart_fill * (f.height / 2.0) / reach;
    return f;
}

std::string page_bytes(const page_input& in, page_format f, std::string& error)
{
    error.clear();
    std::string bytes;
    cairo_surface_t* surface = nullptr;
    switch (f) {
    case page_format::pdf:
        surface = cairo_pdf_surface_create_for_stream(append_to, &bytes, page_width_pt, page_height_pt);
        break;
    case page_format::svg:
        surface = cairo_svg_surface_create_for_stream(append_to, &bytes, page_width_pt, page_height_pt);
        break;
    case page_format::png:
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, png_width_px, png_height_px);
        break;
    }
    cairo_t* cr = cairo_create(surface);
    if (f == page_format::png)
        cairo_scale(cr, png_dpi / 72.0, png_dpi / 72.0);
    draw(cr, in);
    cairo_status_t st = cairo_status(cr);
    cairo_destroy(cr);
    if (st == CAIRO_STATUS_SUCCESS && f == page_format::png) {
        cairo_surface_flush(surface);
        st = cairo_surface_write_to_png_stream(surface, append_to, &bytes);
    }
    cairo_surface_finish(surface);
    if (st == CAIRO_STATUS_SUCCESS)
        st = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (st != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot draw the page: ") + cairo_status_to_string(st);
        bytes.clear();
    }
    return bytes;
}

int draw_page(const page_input& in, const std::string& path, page_format f, std::string& error, std::FILE* std_out)
{
    if (path.empty()) {
        error = "cannot write : no file name; give " + std::string(option_of(f)) + " a file name";
        return 1;
    }
    const std::string bytes = page_bytes(in, f, error);
    if (error.empty())
        error = write_out(path, bytes, std_out, option_of(f));
    return error.empty() ? 0 : 1;
}
