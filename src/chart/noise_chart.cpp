#include "chart/noise_chart.h"

#include "chart/page_text.h"
#include "outage/predict.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace page_layout;

namespace {

constexpr int samples = 400;   // intervals across the chart's span

// The chart's time span and degradation scale, and where they land.
struct noise_frame {
    double left = chart_left, right = chart_right, top = noise_top, bottom = noise_top + noise_height;
    double span_min = 0.0;   // minutes either side of the peak
    double t_min = 0.0;      // minutes between the time axis' ticks
    double db_step = 0.0;    // dB between the other axis' ticks
    double db_top = 0.0;     // dB at the top of the box

    double x_of(double m) const { return left + (m + span_min) / (2.0 * span_min) * (right - left); }
    double y_of(double v) const { return bottom - std::clamp(v, 0.0, db_top) / db_top * noise_height; }
    double minutes_at(int i) const { return -span_min + 2.0 * span_min * i / samples; }
};

// Seconds either side of the peak the chart spans: until the degradation
// has fallen to a twentieth of the peak's (an hour at most), and at least
// a window and a half or five minutes.
double half_span_s(const page_input& in, const outage_day& mid)
{
    const season_result& s = in.season;
    const double at_peak = in.degradation(mid.least_sep);
    double fade = 0.0;
    while (fade < 3600.0 && std::max(in.degradation(separation_at(s, mid, mid.peak + fade)),
                                     in.degradation(separation_at(s, mid, mid.peak - fade))) > at_peak / 20.0)
        fade += 30.0;
    return std::max({300.0, fade, 1.5 * (mid.end - mid.peak), 1.5 * (mid.peak - mid.start)});
}

// The degradation, dB, at each of the samples + 1 instants across the span.
std::vector<double> sampled_db(const page_input& in, const outage_day& mid, const noise_frame& f)
{
    std::vector<double> db;
    for (int i = 0; i <= samples; ++i) {
        const double t = mid.peak + f.minutes_at(i) * 60.0;
        db.push_back(in.degradation(separation_at(in.season, mid, t)));
    }
    return db;
}

// The dB scale: a round step, a third or so of the largest finite sample
// (or of the threshold, when higher), and a top 5 % above that.
void scale_db(noise_frame& f, const std::vector<double>& db, double threshold)
{
    double most = 0.0;
    for (double v : db) {
        if (std::isfinite(v))
            most = std::max(most, v);
    }
    most = std::max(most, threshold);
    f.db_step = nice_step(std::max(most, 0.1) / 3.0);
    f.db_top = std::max(f.db_step, std::ceil(most * 1.05 / f.db_step) * f.db_step);
}

// The title, both axes with their grid and labels, and the box.
void noise_axes(pen& p, const page_input& in, const noise_frame& f)
{
    const season_result& s = in.season;
    p.grey(0.0);
    p.font("sans-serif", 10.0, true);
    const std::size_t at = static_cast<std::size_t>(s.central - in.rows.first);
    p.text(page_width_pt / 2.0, f.top - 10.0,
           "Degradation on " + (at < in.labels.size() ? in.labels[at] : std::string("the central day")), 0.5);
    p.font("sans-serif", 7.0);
    for (double m = -f.span_min; m <= f.span_min + 1e-9; m += f.t_min) {
        const double x = f.x_of(m);
        p.grey(0.88);
        p.line(x, f.top, x, f.bottom, 0.5);
        p.grey(0.0);
        p.line(x, f.bottom, x, f.bottom + 3.0, 0.6);
        p.text(x, f.bottom + 11.0, (m > 1e-9 ? "+" : "") + axis_num(m, f.t_min), 0.5);
    }
    for (double v = 0.0; v <= f.db_top + 1e-9; v += f.db_step) {
        const double y = f.y_of(v);
        p.grey(0.88);
        p.line(f.left, y, f.right, y, 0.5);
        p.grey(0.0);
        p.line(f.left - 3.0, y, f.left, y, 0.6);
        p.text(f.left - 5.0, y + 2.5, axis_num(v, f.db_step), 1.0);
    }
    p.text(f.left - 30.0, f.top - 2.0, "dB");
    p.text((f.left + f.right) / 2.0, f.bottom + 22.0, "minutes from the peak", 0.5);
    cairo_set_line_width(p.cr, 0.8);
    cairo_rectangle(p.cr, f.left, f.top, f.right - f.left, noise_height);
    cairo_stroke(p.cr);
}

// The threshold as a dashed line across the box; none for the geometric rule.
void threshold_line(pen& p, const noise_frame& f, double threshold)
{
    if (!(threshold > 0.0))
        return;
    p.grey(0.3);
    const double dash[] = {3.0, 2.0};
    cairo_set_dash(p.cr, dash, 2, 0.0);
    p.line(f.left, f.y_of(threshold), f.right, f.y_of(threshold), 0.8);
    cairo_set_dash(p.cr, nullptr, 0, 0.0);
}

// The degradation's curve, lifted over samples that are not finite.
void db_curve(pen& p, const noise_frame& f, const std::vector<double>& db)
{
    p.colour(central_colour);
    cairo_set_line_width(p.cr, 1.4);
    bool pen_down = false;
    for (int i = 0; i <= samples; ++i) {
        const double v = db[static_cast<std::size_t>(i)];
        if (!std::isfinite(v)) {
            pen_down = false;
            continue;
        }
        const double x = f.x_of(f.minutes_at(i));
        if (pen_down)
            cairo_line_to(p.cr, x, f.y_of(v));
        else
            cairo_move_to(p.cr, x, f.y_of(v));
        pen_down = true;
    }
    cairo_stroke(p.cr);
}

} // namespace

void noise_chart(pen& p, const page_input& in)
{
    const outage_day* mid = central_of(in.season);
    if (mid == nullptr || !in.degradation || std::isnan(mid->peak_db))
        return;
    noise_frame f;
    const double half = half_span_s(in, *mid);
    f.t_min = nice_step(half / 60.0 / 4.0);
    f.span_min = std::ceil(half / 60.0 / f.t_min) * f.t_min;
    const std::vector<double> db = sampled_db(in, *mid, f);
    scale_db(f, db, in.noise.threshold);
    noise_axes(p, in, f);
    threshold_line(p, f, in.noise.threshold);
    db_curve(p, f, db);
}
