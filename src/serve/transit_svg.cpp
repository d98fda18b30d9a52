/*
 * Draws the sun's path about a fixed boresight at the centre of the picture. The two circles set
 * the scale, so they are worked out before any point is placed; the path is then cut into pieces
 * by whether the sun is within the window, and the marks and captions go on top. If the path
 * cannot be had, `error` is set and nothing is drawn, while an empty path gives an empty string
 * without touching `error`. A failure at the peak only leaves out the sun's disc.
 */
#include "serve/transit_svg.h"

#include "outage/precise.h"
#include "serve/html.h"
#include "text/format.h"
#include "transit/next_transits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The centre lies above the middle of the 300 units to leave room for the two caption lines at 278
// and 292.
constexpr double size_w = 420.0, size_h = 300.0, cx = 210.0, cy = 140.0, reach_units = 120.0;

std::string num(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

} // namespace

std::string transit_svg(const state& st, const schedule_row& r, std::string& error)
{
    // Halved because the circle is drawn by its radius, the angle from the boresight.
    const double half_power = precise_hpbw(st.given.model.beam_k, st.freq(), st.size()) / 2.0;
    // An outage angle of NaN falls back to the half-power radius; the two circles then coincide.
    const double alpha = std::isnan(r.outage_angle) ? half_power : r.outage_angle;
    // As the G chart: from four lengths before the peak to four after.
    const double len = std::max(r.end_utc - r.start_utc, 1.0);
    // A window of 600 s gives 2400 s on either side of the peak. The length is at least 1 s, so a
    // window whose start and end are equal still has a stretch of path.
    const outcome<std::vector<sky_point>> path_or = sun_path(st, r.peak_utc - 4.0 * len, r.peak_utc + 4.0 * len, 800);
    if (!path_or) {
        error = path_or.message();
        return {};
    }
    const std::vector<sky_point>& path = *path_or;
    if (path.empty())
        return {};
    // The larger circle takes two thirds of the reach, so it always has a radius of 80 units and
    // the path shows beyond it.
    const double reach = std::max(alpha, half_power) * 1.5;
    // With alpha 1.0 and half_power 0.8 the reach is 1.5 degrees and the scale 80 units a degree;
    // the bar of 50 units at the foot then reads 0.625 degrees.
    const double scale = reach_units / reach;   // units a degree
    const auto at_x = [&](double x) { return cx + x * scale; };
    // SVG counts y downwards, so the offset is subtracted to put north at the top.
    const auto at_y = [&](double y) { return cy - y * scale; };
    // The limits are in degrees but come to 204 units sideways and 132 up or down, which keeps the
    // path from 6 to 414 across and from 8 to 272 down, inside the frame.
    const auto inside = [&](const sky_point& p) {
        return std::fabs(p.x) <= reach * 1.7 && std::fabs(p.y) <= reach * 1.1;
    };
    std::string out = "<svg class=\"transit-chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                      num(size_w) + " " + num(size_h) + "\" font-family=\"sans-serif\" font-size=\"10\">\n<title>" +
                      html_escape("The sun's path past " + r.satellite + " on " + r.date + ", north up, west to "
                                  "the right") +
                      "</title>\n<rect x=\"0\" y=\"0\" width=\"" + num(size_w) + "\" height=\"" + num(size_h) +
                      "\" fill=\"#fff\"/>\n";
    out += "<circle cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" r=\"" + num(half_power * scale) +
           "\" fill=\"none\" stroke=\"#888\" stroke-dasharray=\"4 3\"/>\n";
    out += "<circle cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" r=\"" + num(alpha * scale) +
           "\" fill=\"none\" stroke=\"#d63a1a\" stroke-width=\"1.5\"/>\n";
    // The path, in pieces: out of the window grey, in it red.
    std::string piece;
    bool was_in = false;
    // Writes the points gathered so far as one line and empties the piece. The caller passes the
    // state the points were gathered in, not that of the point just met.
    const auto flush = [&](bool in_window) {
        if (piece.empty())
            return;
        out += "<polyline fill=\"none\" stroke=\"" + std::string(in_window ? "#b00000" : "#6a7fa8") +
               "\" stroke-width=\"" + (in_window ? "3" : "1.5") + "\" points=\"" + piece + "\"/>\n";
        piece.clear();
    };
    for (const sky_point& p : path) {
        const bool in = p.t >= r.start_utc && p.t <= r.end_utc;
        // Leaving the chart ends the piece; otherwise the line would run straight from the last
        // point inside to the first one after the return.
        if (!inside(p)) {
            flush(was_in);
            continue;
        }
        // The point is written to both pieces, so no gap shows where the colour changes. The flush
        // has to come before was_in is set, or the finished piece would take the new colour.
        if (in != was_in) {
            // The pieces meet at the point where the window begins or ends.
            const std::string joint = num(at_x(p.x)) + "," + num(at_y(p.y)) + " ";
            piece += joint;
            flush(was_in);
            piece = joint;
            was_in = in;
            continue;
        }
        piece += num(at_x(p.x)) + "," + num(at_y(p.y)) + " ";
    }
    // The loop writes a piece only when something ends it, so the last one is still waiting here.
    flush(was_in);
    // The boresight, and the sun at the peak.
    out += "<path d=\"M" + num(cx - 5) + " " + num(cy) + "h10M" + num(cx) + " " + num(cy - 5) +
           "v10\" stroke=\"#000\" stroke-width=\"1.5\"/>\n";
    // The peak is asked for at its own instant, since the points of the path need not fall on it.
    // Only the first point returned is used.
    const outcome<std::vector<sky_point>> peak = sun_path(st, r.peak_utc, r.peak_utc + 1.0, 1);
    if (peak && !peak->empty() && inside((*peak)[0]))
        out += "<circle cx=\"" + num(at_x((*peak)[0].x)) + "\" cy=\"" + num(at_y((*peak)[0].y)) +
               "\" r=\"4\" fill=\"#f0a000\" stroke=\"#000\"><title>the sun at the peak, " + html_escape(r.peak) +
               "</title></circle>\n";
    // The exact duration is shown when it is above 0, else the whole seconds of the schedule.
    out += "<text x=\"6\" y=\"14\">" + html_escape(r.date + " " + r.peak + " (UTC" + r.utc_offset + "), least " +
                                                   fixed(r.least_sep, 0, 3) + "°, " +
                                                   fixed(r.duration_exact > 0 ? r.duration_exact
                                                                               : static_cast<double>(r.duration_seconds),
                                                         0, 2) +
                                                   " s") +
           "</text>\n";
    out += "<text x=\"6\" y=\"" + num(size_h - 22) + "\"><tspan fill=\"#d63a1a\">○</tspan> outage " +
           fixed(alpha, 0, 2) + "°  <tspan fill=\"#888\">◌</tspan> half power " + fixed(half_power, 0, 2) +
           "°  <tspan fill=\"#b00000\">━</tspan> in the beam  <tspan fill=\"#6a7fa8\">━</tspan> sun's path</text>\n";
    // A bar of 50 units and the degrees it spans.
    out += "<path d=\"M6 " + num(size_h - 12) + "h50\" stroke=\"#000\"/><text x=\"62\" y=\"" + num(size_h - 8) +
           "\">" + fixed(50.0 / scale, 0, 3) + "°; north up, west to the right</text>\n</svg>\n";
    return out;
}
