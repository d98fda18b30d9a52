#include "serve/html.h"

#include "text/format.h"
#include "outage/local.h"
#include "serve/routes.h"

#include <algorithm>
#include <cmath>

namespace {

const char style[] = R"css(
*{box-sizing:border-box}
body{font:15px/1.4 system-ui,sans-serif;margin:0 auto;padding:.5em;max-width:64em;color:#111;background:#fff}
h1{font-size:1.4em;margin:.2em 0}
h2{font-size:1.15em;margin:1em 0 .3em}
.scroll{overflow-x:auto;max-width:100%}
table{border-collapse:collapse;font-variant-numeric:tabular-nums}
th,td{padding:.2em .5em;border-bottom:1px solid #ccc;text-align:left;white-space:nowrap}
th{background:#eee}
form{display:grid;grid-template-columns:repeat(auto-fill,minmax(15em,1fr));gap:.4em .8em;margin:.5em 0}
label{display:flex;flex-direction:column;font-weight:600}
label small{font-weight:400;color:#555}
input,select{font:inherit;padding:.25em;width:100%}
button{font:inherit;padding:.4em 1.2em;align-self:end}
.error,.problem{border-left:.3em solid #b00;background:#fee;padding:.4em .6em}
dl.pointing{display:grid;grid-template-columns:max-content 1fr;gap:.1em 1em}
dl.pointing dt{font-weight:600}
dl.pointing dd{margin:0}
figure{margin:1em 0}
figure svg{width:100%;max-width:40em;height:auto;border:1px solid #ccc}
@media print{form,.noprint{display:none}.scroll{overflow:visible}body{max-width:none;font-size:11pt}
figure{break-inside:avoid}a{color:inherit;text-decoration:none}}
)css";

void form_html(std::string& out, const query_params& form, bool elements)
{
    out += "<form method=\"get\" action=\"/\" id=\"season-form\">\n";
    for (const query_field& field : season_fields) {
        // With an element file its satellite stands in sat_lng's place.
        const query_field& f = elements && field.position == 0 ? sat_field : field;
        if (!elements && std::string_view(f.name) == "pointing")
            continue;   // a satellite of an element file's alone
        const std::string value = param(form, f.name);
        out += "<label for=\"f-" + std::string(f.name) + "\">" + f.label + " <small>" + html_escape(f.hint) +
               "</small>";
        const std::string attrs = " id=\"f-" + std::string(f.name) + "\" name=\"" + f.name + "\"";
        if (std::string_view(f.name) == "season" || std::string_view(f.name) == "model") {
            const bool season = std::string_view(f.name) == "season";
            out += "<select" + attrs + ">";
            static const char* const seasons[] = {"spring", "fall"};
            static const char* const models[] = {"classic", "precise"};
            for (const char* choice : season ? seasons : models) {
                out += std::string("<option") + (value == choice ? " selected" : "") + ">" + choice + "</option>";
            }
            out += "</select>";
        } else {
            out += "<input type=\"text\"" + attrs + (f.numeric ? " inputmode=\"decimal\"" : "") + " maxlength=\"" +
                   std::to_string(max_value_bytes) + "\" value=\"" + html_escape(value) + "\">";
        }
        out += "</label>\n";
    }
    out += "<button type=\"submit\">Compute</button>\n</form>\n";
}

// A number of the page, as the reports write it: fixed notation to `prec`
// places; nothing where it was not computed.
std::string number_text(double v, int prec)
{
    return std::isnan(v) ? std::string() : fixed(v, 0, prec);
}

// One day of the season as a row of the reports: date, weekday, the sun's
// declination, start, peak and end in the station's clock, the length, the
// degradation at the peak and the clock's offset.
void day_html(std::string& out, const outage_day& d, const season_shown& a)
{
    const local_day l = local_of(d, a.result.model, a.clock);
    const std::string cells[] = {
        iso_date(l.jdn),
        std::string(l.date.s + 11, 3),
        fixed(d.sun_dec, 0, 6),
        l.window ? clock_text(l.start) : std::string(),
        clock_text(l.peak),
        l.window ? clock_text(l.end) : std::string(),
        length_text(l.duration),
        number_text(d.peak_db, 2),
        offset_text(l.offset),
    };
    out += "<tr>";
    for (const std::string& c : cells)
        out += "<td>" + html_escape(c) + "</td>";
    out += "</tr>\n";
}

void season_html(std::string& out, const season_shown& a)
{
    const season_result& r = a.result;
    out += "<section id=\"season\">\n<h2>" + html_escape(a.satellite) + " from " + html_escape(a.location) + ": " +
           (a.spring ? "spring " : "fall ") + std::to_string(a.year) + ", " +
           (r.model == model_kind::precise ? "precise" : "classic") + " model</h2>\n";
    out += "<dl class=\"pointing\" id=\"pointing\">";
    const std::pair<const char*, double> pointing[] = {
        {"Azimuth (°)", r.look.azimuth},
        {"Elevation (°)", r.look.elevation},
        {"Slant range (km)", r.look.slant_r},
        {"Declination (°)", r.look.dec},
    };
    for (const auto& [label, value] : pointing)
        out += std::string("<dt>") + label + "</dt><dd>" + fixed(value, 0, 6) + "</dd>";
    out += "</dl>\n";
    out += "<div class=\"scroll\"><table id=\"season-table\"><thead><tr><th>Date</th><th>Day</th><th>Sun dec. "
           "(°)</th><th>Start</th><th>Peak</th><th>End</th><th>Duration</th><th>Peak dB</th><th>UTC "
           "offset</th></tr></thead>\n<tbody>\n";
    for (const outage_day& d : r.days)
        day_html(out, d, a);
    out += "</tbody></table></div>\n";
    if (!a.chart.empty()) {
        // The drawing without its XML declaration, to stand inside the page.
        std::string_view svg = a.chart;
        if (const auto at = svg.find("<svg"); at != std::string_view::npos)
            svg.remove_prefix(at);
        out += "<figure id=\"chart\">";
        out += svg;
        out += "<figcaption>The sun's daily tracks through the beam, the outage-angle circle around the "
               "boresight.</figcaption></figure>\n";
    }
    out += "</section>\n";
}

std::string window_text(const schedule_row& r)
{
    return r.date + " " + r.start + " to " + r.end + " (UTC" + r.utc_offset + ")";
}

void station_html(std::string& out, const station_glance& g)
{
    out += "<section id=\"station\">\n<h2>Station " + html_escape(g.file) + "</h2>\n";
    if (!g.problem.empty())
        out += "<p class=\"problem\" id=\"station-problem\">" + html_escape(g.problem) + "</p>\n";
    if (!g.notes.empty()) {
        out += "<ul class=\"notes\" id=\"station-notes\">\n";
        for (const std::string& n : g.notes)
            out += "<li>" + html_escape(n) + "</li>\n";
        out += "</ul>\n";
    }
    out += "<div class=\"scroll\"><table id=\"dishes\"><thead><tr><th>Dish</th><th>Satellite</th><th>Next "
           "window (local)</th><th>Peak</th><th>Length</th><th>Calendar</th></tr></thead>\n<tbody>\n";
    for (const dish_glance& d : g.dishes) {
        out += "<tr><td><a href=\"" + html_escape(d.link) + "\">" + html_escape(d.dish) + "</a></td><td>" +
               html_escape(d.satellite) + "</td>";
        if (d.next)
            out += "<td>" + html_escape(window_text(*d.next)) + "</td><td>" + html_escape(d.next->peak) +
                   "</td><td>" + length_text(d.next->duration_seconds) + "</td>";
        else
            out += "<td colspan=\"3\">none from " + html_escape(g.years) + "</td>";
        out += "<td><a href=\"" + html_escape(d.calendar) + "\">.ics</a></td></tr>\n";
    }
    out += "</tbody></table></div>\n";
    const bool transits = std::any_of(g.dishes.begin(), g.dishes.end(),
                                      [](const dish_glance& d) { return d.link.rfind("/?", 0) != 0; });
    if (transits)
        out += "<p class=\"noprint\" id=\"dish-links\">A dish on a satellite that is not geostationary, or on "
               "every satellite of the element file, has sun transits rather than a season: its name links to its "
               "windows of " +
               html_escape(g.years) + " (JSON), each with its times; the others link to their seasons.</p>\n";
    out += "<h3>The next 30 days</h3>\n";
    if (g.coming.empty()) {
        out += "<p id=\"coming-none\">No window in the next 30 days.</p>\n";
    } else {
        out += "<div class=\"scroll\"><table id=\"coming\"><thead><tr><th>Dish</th><th>Satellite</th><th>Window "
               "(local)</th><th>Peak</th><th>Length</th></tr></thead>\n<tbody>\n";
        for (const schedule_row* r : g.coming)
            out += "<tr><td>" + html_escape(r->dish) + "</td><td>" + html_escape(r->satellite) + "</td><td>" +
                   html_escape(window_text(*r)) + "</td><td>" + html_escape(r->peak) + "</td><td>" +
                   length_text(r->duration_seconds) + "</td></tr>\n";
        out += "</tbody></table></div>\n";
    }
    out += "<p class=\"noprint\">Calendar: <a href=\"/calendar.ics\">/calendar.ics</a> (each dish's in the "
           "table)</p>\n</section>\n";
}

} // namespace

std::string html_escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

std::string html_page(const query_params& form, const std::string& error, const season_shown* season,
                      const station_glance* station, const std::string& elements,
                      const std::string& elements_problem)
{
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                      "<title>Heliotab: sun outages</title><style>";
    out += style;
    out += "</style></head><body>\n<h1>Heliotab: sun outages</h1>\n";
    if (station)
        station_html(out, *station);
    out += "<h2>One dish's season</h2>\n";
    if (!elements.empty())
        out += "<p id=\"elements\">The satellites of the element file " + html_escape(elements) + ".</p>\n";
    if (!elements_problem.empty())
        out += "<p class=\"problem\" id=\"elements-problem\">" + html_escape(elements_problem) + "</p>\n";
    // A query of sat_lng alone is the ideal satellite, without the file.
    const bool by_file = !elements.empty() && (!param(form, "sat").empty() || param(form, "sat_lng").empty());
    form_html(out, form, by_file);
    if (!error.empty())
        out += "<p class=\"error\" id=\"error\" role=\"alert\">" + html_escape(error) + "</p>\n";
    else if (season)
        season_html(out, *season);
    out += "</body></html>\n";
    return out;
}
