/*
 * Builds the picture as one string, in painting order: row shading, day lines, names, bars, the
 * line of now and the legend, so that later parts lie over earlier ones. Every instant becomes a
 * horizontal place through x_of, which needs the axis's start and length worked out first. Local
 * time enters through offset_at alone, and day_start turns it into midnights. Nothing is kept from
 * call to call; the bars only point at their schedule rows, which must live until timeline_svg
 * returns.
 */
#include "serve/timeline.h"

#include "math/constants.h"
#include "serve/html.h"
#include "text/format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

// The drawing's units: a wide label column, a row of 14 units a dish, so
// that 100 dishes stay legible on a screen and on one printed page.
constexpr double label_w = 150.0, plot_w = 850.0, row_h = 14.0, head_h = 34.0, foot_h = 30.0;
// On a 30-day axis one unit is about 51 minutes (30 x 1440 / 850), so a window of ten minutes
// would be 0.2 units wide, too thin to see or to point at.
constexpr double min_bar_w = 3.0;   // the narrowest bar drawn, however short the window

// An axis_clock not set gives 0, so the callers need no separate case for UTC.
double offset_at(const timeline_input& t, double utc)
{
    return t.axis_clock ? t.axis_clock(utc) : 0.0;
}

// The start of the local day holding `utc`, as an instant.
double day_start(const timeline_input& t, double utc)
{
    // With a clock 5 hours behind UTC, utc = 100000 has off = -18000 and is local 82000; the floor
    // gives local day 0, and taking the offset away again gives 18000, which is 05:00 UTC. Floor,
    // not a cast, keeps days before 1970 right.
    const double off = offset_at(t, utc);
    const double local = std::floor((utc + off) / day_s) * day_s;
    // The offset at the day's start, which differs from now's across a
    // change of clock.
    return local - offset_at(t, local - off);
}

// One decimal is enough for the drawing, and a whole number loses its ".0" to keep the text short:
// 34.0 gives "34", 12.54 gives "12.5".
std::string num(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    std::string s = text;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0)
        s.erase(s.size() - 2);
    return s;
}

// Shifts the instant by the offset and reads it as if it were UTC, so the process's own time zone
// plays no part. The fixed form YYYY-MM-DD matters: the axis labels cut off the first five
// characters to leave MM-DD.
std::string local_date(const timeline_input& t, double utc)
{
    const std::time_t s = static_cast<std::time_t>(std::floor(utc + offset_at(t, utc)));
    std::tm tm{};
    gmtime_r(&s, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return text;
}

// The same shift as local_date. Seconds are dropped, not rounded, so 12:34:59 reads 12:34.
std::string local_clock(const timeline_input& t, double utc)
{
    const std::time_t s = static_cast<std::time_t>(std::floor(utc + offset_at(t, utc)));
    std::tm tm{};
    gmtime_r(&s, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%02d:%02d", tm.tm_hour, tm.tm_min);
    return text;
}

// Indexed by the value of degradation_class; the order and the limits named here must follow its
// thresholds.
const char* const class_names[] = {"unknown", "under 1 dB", "1 to 3 dB", "3 to 10 dB", "10 dB or more"};

} // namespace

int degradation_class(double peak_db)
{
    // NaN is tested first because each comparison with it is false, which would put an unknown
    // peak in class 4. Each limit belongs to the class above it: 2.9 gives 2, 3.0 gives 3.
    if (std::isnan(peak_db))
        return 0;
    return peak_db < 1.0 ? 1 : peak_db < 3.0 ? 2 : peak_db < 10.0 ? 3 : 4;
}

double timeline_start(const timeline_input& t)
{
    return day_start(t, t.now);
}

std::string timeline_svg(const timeline_input& t)
{
    const double from = timeline_start(t);
    // The end is a plain count of days of equal length, so a change of clock puts the last local
    // midnight an hour to one side of it. t.days must be at least 1, since x_of divides by the
    // span.
    const double to = from + t.days * day_s;
    const double span = to - from;
    // A station without rows still gets the height of one. Three rows give 34 + 42 + 30 = 106
    // units.
    const double height = head_h + row_h * static_cast<double>(std::max<std::size_t>(t.rows.size(), 1)) + foot_h;
    const double width = label_w + plot_w + 10.0;
    // Clamping keeps a window that crosses an end of the axis inside the plot, from 150 to 1000
    // units; the middle of the axis falls at 575.
    const auto x_of = [&](double utc) { return label_w + (std::clamp(utc, from, to) - from) / span * plot_w; };
    std::string out;
    // An estimate that spares the string repeated growth; a longer text still fits, as the string
    // grows by itself.
    out.reserve(2048 + t.rows.size() * 160 + t.bars.size() * 200);
    out += "<svg id=\"timeline\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + num(width) + " " +
           num(height) + "\" data-from=\"" + std::to_string(static_cast<long long>(from)) + "\" data-to=\"" +
           std::to_string(static_cast<long long>(to)) + "\" role=\"img\" aria-labelledby=\"timeline-title\" font-family=\"sans-serif\" "
           "font-size=\"10\">\n<title id=\"timeline-title\">Sun outages of the next " +
           std::to_string(t.days) + (t.days == 1 ? " day" : " days") + ", a row a dish; the axis in " +
           html_escape(t.axis_zone) + "</title>\n";
    // The number in b0 to b4 is the degradation class, which the bars and the legend append to
    // "b"; a new class needs a colour here.
    out += "<style>.b0{fill:#6a7fa8}.b1{fill:#e8c020}.b2{fill:#f08c00}.b3{fill:#d63a1a}.b4{fill:#7a0a0a}"
           ".z{fill:#f2f4f7}.g{stroke:#ccc;stroke-width:.5}.n{stroke:#0a7d2c;stroke-width:1.5}</style>\n";
    // The axis: a line at each local midnight, labelled every few days.
    const int step = t.days <= 16 ? 1 : t.days <= 31 ? 2 : t.days <= 62 ? 4 : t.days <= 122 ? 7 : 30;
    const double plot_bottom = head_h + row_h * static_cast<double>(t.rows.size());
    out += "<text x=\"" + num(label_w) + "\" y=\"12\" font-weight=\"bold\">Times in " + html_escape(t.axis_zone) +
           "</text>\n";
    for (std::size_t i = 0; i < t.rows.size(); ++i)
        if (i % 2 == 1)
            out += "<rect class=\"z\" x=\"0\" y=\"" + num(head_h + row_h * static_cast<double>(i)) + "\" width=\"" +
                   num(width) + "\" height=\"" + num(row_h) + "\"/>\n";
    // Each turn starts at a local midnight. The next is found by going 27 hours on, which lands at
    // 02:00, 03:00 or 04:00 of the following day when this one has 25, 24 or 23 hours. With 24
    // hours alone, a 25-hour day would lead back to its own start.
    double day = from;
    for (int k = 0; k <= t.days; ++k) {
        const double x = x_of(day);
        out += "<line class=\"g\" x1=\"" + num(x) + "\" y1=\"" + num(head_h - 4) + "\" x2=\"" + num(x) + "\" y2=\"" +
               num(plot_bottom) + "\"/>";
        // The last line closes the axis and gets no label, which would run past the right edge.
        // For 30 days the step is 2, giving 15 labels at k = 0, 2, ... 28.
        if (k % step == 0 && k < t.days)
            out += "<text x=\"" + num(x + 1) + "\" y=\"" + num(head_h - 6) + "\">" + local_date(t, day).substr(5) +
                   "</text>";
        out += "\n";
        // The next local midnight: a day on, then back to the day's start
        // (a day of 23 or 25 hours across a change of clock).
        day = day_start(t, day + day_s + 3 * 3600.0);
    }
    // The rows' names.
    for (std::size_t i = 0; i < t.rows.size(); ++i) {
        // The length counts bytes: 24 are left whole, and a longer name keeps 23 before the
        // ellipsis. It is cut before html_escape, so that no escaped character is cut in half.
        std::string name = t.rows[i];
        if (name.size() > 24)
            name = name.substr(0, 23) + "…";
        out += "<text class=\"r\" x=\"4\" y=\"" + num(head_h + row_h * static_cast<double>(i) + row_h - 3.5) + "\">" +
               html_escape(name) + "</text>\n";
    }
    // The bars, each with its exact times in the dish's clock.
    for (const timeline_bar& b : t.bars) {
        const schedule_row& r = *b.window;
        // A window wholly off the axis would otherwise be clamped to an edge and show as a bar
        // there; a row beyond the names would be drawn below the plot.
        if (r.end_utc < from || r.start_utc > to || b.row >= t.rows.size())
            continue;
        const double x0 = x_of(r.start_utc), x1 = x_of(r.end_utc);
        double w = x1 - x0, x = x0;
        // A thin bar is widened about its middle, but never into the label column: from 150.0 to
        // 150.2 the middle less 1.5 is 148.6, so x is raised to 150.
        if (w < min_bar_w) {
            x = std::max(label_w, (x0 + x1) / 2 - min_bar_w / 2);
            w = min_bar_w;
        }
        const int c = degradation_class(r.peak_db);
        std::string tip = r.dish + " on " + r.satellite + ": " + r.date + " " + r.start + " to " + r.end + " (UTC" +
                          r.utc_offset + "), peak " + r.peak + ", " + length_text(r.duration_seconds);
        // Class 0 is a peak of NaN, which has no figure to show.
        if (c != 0)
            tip += ", " + fixed(r.peak_db, 0, 1) + " dB";
        if (r.stale())
            tip += ", STALE: its elements lie more than 30 days from it";
        // Two units are left free above and below, so the bar of row 2 starts at 34 + 28 + 2 = 64
        // and is 10 high.
        const std::string rect = "<rect class=\"b" + std::to_string(c) + "\" x=\"" + num(x) + "\" y=\"" +
                                 num(head_h + row_h * static_cast<double>(b.row) + 2) + "\" width=\"" + num(w) +
                                 "\" height=\"" + num(row_h - 4) + "\" data-date=\"" + r.date + "\" data-start=\"" +
                                 r.start + "\" data-end=\"" + r.end + "\"><title>" + html_escape(tip) +
                                 "</title></rect>";
        if (b.link.empty())
            out += rect + "\n";
        else
            out += "<a href=\"" + html_escape(b.link) + "\">" + rect + "</a>\n";
    }
    // Now.
    if (t.now >= from && t.now <= to) {
        const double x = x_of(t.now);
        out += "<line class=\"n\" id=\"timeline-now\" x1=\"" + num(x) + "\" y1=\"" + num(head_h - 14) + "\" x2=\"" +
               num(x) + "\" y2=\"" + num(plot_bottom) + "\"><title>now: " + local_date(t, t.now) + " " +
               local_clock(t, t.now) + " " + html_escape(t.axis_zone) + "</title></line><text x=\"" + num(x + 2) +
               "\" y=\"" + num(head_h - 16) + "\" fill=\"#0a7d2c\">now</text>\n";
    }
    // The legend.
    double lx = label_w;
    const double ly = plot_bottom + 12;
    out += "<text x=\"4\" y=\"" + num(ly + 8) + "\">Peak degradation:</text>";
    // Class 0 is left for the end, under wording of its own. The swatches stand 95 units apart, at
    // 150, 245, 340 and 435, which leaves lx at 530 for the last.
    for (int c = 1; c <= 4; ++c) {
        out += "<rect class=\"b" + std::to_string(c) + "\" x=\"" + num(lx) + "\" y=\"" + num(ly) +
               "\" width=\"10\" height=\"10\"/><text x=\"" + num(lx + 13) + "\" y=\"" + num(ly + 8) + "\">" +
               class_names[c] + "</text>";
        lx += 95;
    }
    out += "<rect class=\"b0\" x=\"" + num(lx) + "\" y=\"" + num(ly) + "\" width=\"10\" height=\"10\"/><text x=\"" +
           num(lx + 13) + "\" y=\"" + num(ly + 8) + "\">not computed</text>\n</svg>\n";
    return out;
}
