/*
 * Writes the page's words through a pen, from the fixed positions in page_layout and the values in
 * one page_input. The small text builders each return one finished line, and inputs_block places
 * them. The four page functions each set their own ink and font before drawing, so none depends on
 * what was drawn before it, and they hand nothing to one another. Positions are absolute, so a
 * line added to one block does not push the next one down. Satellite, location and zone names go
 * through page_shown before they reach cairo.
 */
#include "chart/page_text.h"

#include "chart/short_num.h"
#include "text/format.h"
#include "noise/noise.h"

#include <string>

using namespace page_layout;

namespace {

// The dish and its beam: the size, the frequency, and the precise beam's k.
std::string dish_text(const page_input& in)
{
    std::string t = "Dish: " + fixed(in.size, 0, 2) + " m, " + fixed(in.freq, 0, 2) + " GHz";
    if (in.model == model_kind::precise)
        t += ", beam k " + short_num(in.beam_k, 2);
    return t;
}

// The receive chain and the sun that the degradation is reckoned with.
std::string noise_text(const page_input& in)
{
    const noise_spec& n = in.noise;
    std::string t = "Noise: Tsys " + short_num(n.tsys, 2) + " K, feed loss " + fixed(n.feed_loss, 0, 2) +
                    " dB, sun ";
    // A sun_temp of 0 or less is no temperature of its own: the figure then comes from
    // quiet_sun_temp at the page's frequency, and the text says so.
    if (n.sun_temp > 0.0)
        t += fixed(n.sun_temp, 0, 0) + " K";
    else
        t += fixed(quiet_sun_temp(in.freq), 0, 0) + " K (the quiet sun at " + fixed(in.freq, 0, 2) + " GHz)";
    return t;
}

// What makes a window: the precise model's threshold or geometric rule, or
// the classic beam (which draws the threshold on the degradation only).
std::string window_text(const page_input& in)
{
    // A threshold of 0 or less counts as none. The precise model then names its geometric rule,
    // while the classic text merely loses its second half.
    const double th = in.noise.threshold;
    const std::string db = short_num(th, 2) + " dB";
    if (in.model == model_kind::precise)
        return th > 0.0 ? "Windows: where the sun's noise degrades C/N by " + db + " or more"
                        : "Windows: where the sun's disc touches the half-power beam (no threshold)";
    return std::string("Windows: within the classic model's outage angle") +
           (th > 0.0 ? "; the threshold of " + db + " is drawn on the degradation only" : "");
}

} // namespace

void page_heading(pen& p, const page_input& in)
{
    p.grey(0.0);
    p.font("sans-serif", 16.0, true);
    p.text(margin, title_y, "HELIOTAB  \u2014  Predicted Sun Outages");
    p.font("sans-serif", 10.5);
    // Year 0 stands for no season, and the half is then not looked at.
    std::string sub = in.year != 0 ? std::string(in.half == season_half::fall ? "Fall " : "Spring ") +
                                         std::to_string(in.year)
                                   : std::string("No season chosen");
    sub += in.model == model_kind::precise ? ", precise model" : ", classic model";
    // A zone name takes precedence over the fixed hours: utc 5 is printed as "UTC − 5.0 h" only
    // when zone is empty.
    sub += in.zone.empty() ? "; times are local: UTC \u2212 " + fixed(in.utc, 0, 1) + " h"
                           : "; times are local in " + page_shown(in.zone) + ", each at its own offset";
    p.text(margin, subtitle_y, sub);
    if (in.elements) {
        // The elements the page rests on, and how far they lie from it.
        const page_elements& e = *in.elements;
        const std::string t = elements_text(e);
        // This extra line stands at 72 + 13 = 85, between the subtitle and the inputs at 96, which
        // leaves room for one line of small type.
        const double y = subtitle_y + 13.0;
        p.font("sans-serif", 8.5);
        p.text(margin, y, t);
        if (e.stale()) {
            // The width must be taken before the bold font is selected, since width_of measures in
            // the current font and t was drawn in the regular one.
            const double x = margin + p.width_of(t) + 6.0;
            p.colour(outage_colour);
            p.font("sans-serif", 8.5, true);
            p.text(x, y, "STALE");
            p.grey(0.0);
        }
    }
}

void inputs_block(pen& p, const page_input& in)
{
    const double right = 318.0;
    // y walks down from 96 in steps of 13, and both columns of a row share it. A row added here
    // moves the pointing line, now at 96 + 5 * 13 + 17 = 178, towards the table's title at 196.
    double y = inputs_y;
    p.grey(0.0);
    p.font("sans-serif", 9.0);
    const season_result& s = in.season;
    p.text(margin, y, "Satellite: " + page_shown(in.satellite));
    p.text(right, y, "Orbital longitude: " + hemi_text(in.sat_lng, 1, "W", "E"));
    y += line_h;
    p.text(margin, y, "Antenna location: " + page_shown(in.location));
    p.text(right, y, in.zone.empty() ? "UTC \u2212 local time: " + fixed(in.utc, 0, 1) + " h"
                                     : "Time zone: " + page_shown(in.zone));
    y += line_h;
    p.text(margin, y, "Latitude: " + hemi_text(in.ant_lat, 5, "N", "S"));
    p.text(right, y, "Longitude: " + hemi_text(in.ant_lng, 5, "W", "E"));
    y += line_h;
    p.text(margin, y, dish_text(in));
    if (s.complete) {
        std::string angles = "Half-power beam: " + deg_text(s.hpbw, 2);
        // The outage angle is that of the central day. It is left out when there is no such day,
        // and reads "none" when the day's alpha is not above 0.
        if (const outage_day* c = central_of(s))
            angles += ", outage angle " + (c->alpha > 0.0 ? deg_text(c->alpha, 2) : std::string("none"));
        p.text(right, y, angles);
    }
    y += line_h;
    p.text(margin, y, noise_text(in));
    y += line_h;
    p.text(margin, y, window_text(in));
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
    // With no rows the title still stands, and the message takes the place of heading, rules and
    // note.
    if (in.table.empty()) {
        p.font("sans-serif", 9.0);
        p.text(page_width_pt / 2.0, table_y + 12.0, "No season chosen: no table.", 0.5);
        return;
    }
    p.font("monospace", 8.0);
    // In a monospaced font one '0' per byte of the heading gives the table's width, provided the
    // heading has one byte per character. Rows are then drawn from the same x, so their columns
    // line up with the heading's by character count alone.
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
    // The loop leaves y one line below the last row, so a line is taken off again. With 10 rows y
    // ends at 340, the last baseline is 328.5 and the rule falls at 332.5; the note goes to 344.
    p.line(x, y - table_line + 4.0, x + w, y - table_line + 4.0, 0.6);
    if (in.clock_change) {
        p.font("sans-serif", 7.5);
        p.text(x, y + 4.0,
               "* the station's clock changes before this row: its times are at another offset from UTC than the "
               "first row's");
    }
}

void page_footer(pen& p)
{
    p.grey(0.4);
    p.font("sans-serif", 7.0);
    // Align 1 ends the text at the right margin, x = 595 - 42 = 553, whatever the version's
    // length.
    p.text(page_width_pt - margin, footer_y, "Heliotab " HELIOTAB_VERSION, 1.0);
}
