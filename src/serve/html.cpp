/*
 * Builds the server's HTML pages as strings: the main page, one dish's page and the error page.
 * Each starts with head_html, which leaves the body open, then appends its sections, partly
 * through helpers that write onto the same `out`, and closes the body itself. Names and messages
 * are escaped on their way in, while the drawings go in as they are, being markup already. Nothing
 * is kept between calls, so a page depends on its arguments alone. The main page and the dish page
 * share season_html, whose `tag` keeps ids apart where several seasons stand in one page.
 */
#include "serve/html.h"

#include "text/format.h"
#include "outage/local.h"
#include "serve/routes.h"
#include "input/input.h"

#include <algorithm>
#include <cmath>

namespace {

// head_html puts this into each page, so the styles need no request of their own. The selectors
// rely on the class names written by the functions below; a class renamed in one place must be
// renamed in the other. On paper the forms and whatever is marked `noprint` vanish, tables are no
// longer cut to a scrolling box, and what follows the timeline starts on a new page.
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
.stale{color:#b00000}
figure{margin:1em 0}
figure svg{width:100%;max-width:40em;height:auto;border:1px solid #ccc}
figure.timeline svg{max-width:none;border:0}
figure.transit{display:inline-block;width:100%;max-width:27em;vertical-align:top;margin:.5em .5em 0 0}
figure.timeline a rect:hover{stroke:#000;stroke-width:1}
tr.picked td{background:#fff3c4;font-weight:600}
@media print{form,.noprint{display:none}.scroll{overflow:visible}body{max-width:none;font-size:11pt}
figure{break-inside:avoid}a{color:inherit;text-decoration:none}
figure.timeline{break-after:page}figure.timeline svg{max-height:24cm}}
@page{margin:1cm}
)css";

// Leaves the label element open: the caller writes the control and then closes it. The control's
// id must be "f-" and the field's name, or the label no longer belongs to it.
void label_open(std::string& out, const query_field& f)
{
    out += "<label for=\"f-" + std::string(f.name) + "\">" + html_escape(f.label) + " <small>" + html_escape(f.hint) +
           "</small>";
}

// A select of `choices` (value and text), the one of `value` selected.
void select_html(std::string& out, const std::string& attrs, const std::string& value,
                 std::initializer_list<std::pair<const char*, std::string>> choices)
{
    // `attrs` goes in unescaped straight after the tag's name, so it must begin with a space and
    // be valid markup.
    out += "<select" + attrs + ">";
    // When `value` is none of the choices, nothing is marked as selected and the browser shows the
    // first one.
    for (const auto& [choice, text] : choices)
        out += std::string("<option value=\"") + choice + "\"" + (value == choice ? " selected" : "") + ">" +
               html_escape(text) + "</option>";
    out += "</select>";
}

// Writes the season form, filled in with what was asked, so that a query that ended in an error
// can be corrected and sent again. Whether there is an element file decides the satellite field,
// the pointing choice, the wording of the default model and the list of names.
void form_html(std::string& out, const page_content& c)
{
    const bool elements = !c.elements.empty();
    out += "<form method=\"get\" action=\"/\" id=\"season-form\">\n";
    std::vector<const query_field*> fields;
    // With an element file its satellite comes first, the ideal satellite's
    // longitude beside it.
    if (elements)
        fields.push_back(&sat_field);
    // Taken by reference, because the address is what gets stored: it must point into
    // season_fields and not at a copy that ends with the loop. The input branch below also
    // compares addresses to recognise sat_field.
    for (const query_field& f : season_fields)
        if (elements || std::string_view(f.name) != "pointing")   // a satellite of an element file's alone
            fields.push_back(&f);
    for (const query_field* fp : fields) {
        const query_field& f = *fp;
        const std::string_view name = f.name;
        const std::string value = param(c.form, f.name);
        label_open(out, f);
        // The id pairs the control with label_open's label; the name is the key under which the
        // browser sends the value.
        const std::string attrs = " id=\"f-" + std::string(f.name) + "\" name=\"" + f.name + "\"";
        if (name == "season") {
            select_html(out, attrs, value, {{"spring", "spring"}, {"fall", "fall"}});
        } else if (name == "model") {
            // The empty choice stands for no model chosen. Its text says what applies then, which
            // differs with and without an element file.
            select_html(out, attrs, value,
                        {{"", elements ? "as asked: precise for a satellite of the file, classic for a longitude"
                                       : "classic, unless precise is chosen"},
                         {"classic", "classic"},
                         {"precise", "precise"}});
        } else if (name == "pointing") {
            select_html(out, attrs, value,
                        {{"", "track (the dish follows the satellite)"},
                         {"track", "track"},
                         {"mean", "mean (the dish stays at the mean position)"}});
        } else {
            // inputmode only suggests an on-screen keyboard. The field stays a text field, so the
            // browser does not refuse what is not a number, and checking is left to the server.
            out += "<input type=\"text\"" + attrs + (f.numeric ? " inputmode=\"decimal\"" : "") + " maxlength=\"" +
                   std::to_string(max_value_bytes) + "\" value=\"" + html_escape(value) + "\"" +
                   (&f == &sat_field ? " list=\"sat-list\" autocomplete=\"off\"" : "") + ">";
        }
        out += "</label>\n";
    }
    if (elements) {
        // Typing part of a name offers the satellites that hold it.
        out += "<datalist id=\"sat-list\">";
        // The value is the number alone, so choosing a satellite by its name puts its number into
        // the field.
        for (const auto& [number, name] : c.satellites)
            out += "<option value=\"" + html_escape(number) + "\">" + html_escape(number + " " + name) + "</option>";
        out += "</datalist>\n";
    }
    // Instead of a season: the windows, or a moving satellite's transits,
    // between two days.
    for (const in id : {in::from, in::to}) {
        // A date input takes only a value written YYYY-MM-DD; with any other text the browser
        // shows the field empty.
        const input_desc& d = input(id);
        out += "<label for=\"f-" + std::string(d.name) + "\">" + html_escape(page_of(id).label) + " <small>" +
               (id == in::from ? "instead of a season: the windows or transits from this day (YYYY-MM-DD)"
                               : "to this day, inclusive") +
               "</small><input type=\"date\" id=\"f-" + d.name + "\" name=\"" + d.name + "\" value=\"" +
               html_escape(param(c.form, d.name)) + "\"></label>\n";
    }
    out += "<button type=\"submit\">Compute</button>\n</form>\n";
}

// A number of the page, as the reports write it: fixed notation to `prec`
// places; nothing where it was not computed.
std::string number_text(double v, int prec)
{
    // NaN marks a value that was not computed. Returning an empty text, rather than leaving the
    // cell out, keeps the columns of the row in line.
    return std::isnan(v) ? std::string() : fixed(v, 0, prec);
}

// One day of the season as a row of the reports: date, weekday, the sun's
// declination, start, peak and end in the station's clock, the length, the
// degradation at the peak and the clock's offset.
void day_html(std::string& out, const outage_day& d, const season_shown& a, const std::string& picked,
              const std::string& tag)
{
    const local_day l = local_of(d, a.result.model, a.clock);
    // The nine cells follow the order of the header in season_html; a column added or moved here
    // must be added or moved there too. The weekday is three characters from offset 11 of the
    // day's text, which must therefore hold at least 14. A day without a window has no start or
    // end, but its peak is still given.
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
    // `picked` must be written as iso_date writes a day; empty, it matches no row. Only the picked
    // row gets an id, for a link to jump to: with 2026-03-05 picked and the tag "-2" it is
    // day-2026-03-05-2.
    out += cells[0] == picked ? "<tr class=\"picked\" id=\"day-" + cells[0] + tag + "\">" : std::string("<tr>");
    for (const std::string& c : cells)
        out += "<td>" + html_escape(c) + "</td>";
    out += "</tr>\n";
}

// The season's section; `tag` follows each element's id, for a page that
// draws several.
void season_html(std::string& out, const season_shown& a, const std::string& picked = {},
                 const std::string& tag = {})
{
    const season_result& r = a.result;
    out += "<section id=\"season" + tag + "\" class=\"season\">\n<h2>" + html_escape(a.satellite) + " from " + html_escape(a.location) + ": " +
           (a.spring ? "spring " : "fall ") + std::to_string(a.year) + ", " +
           (r.model == model_kind::precise ? "precise" : "classic") + " model</h2>\n";
    if (a.elements) {
        out += "<p id=\"season-elements" + tag + "\">" + html_escape(elements_text(*a.elements));
        // Staleness adds a warning and holds nothing back: the table and the chart below are
        // written all the same.
        if (a.elements->stale())
            out += " <strong class=\"stale\" id=\"stale" + tag + "\">STALE</strong>: the elements lie more than 30 days from "
                   "the season, and the times may be minutes out; give elements from nearer the season";
        out += "</p>\n";
    }
    out += "<dl class=\"pointing\" id=\"pointing" + tag + "\">";
    // One set of angles serves the whole season, so it stands once above the table and not in each
    // row.
    const std::pair<const char*, double> pointing[] = {
        {"Azimuth (°)", r.look.azimuth},
        {"Elevation (°)", r.look.elevation},
        {"Slant range (km)", r.look.slant_r},
        {"Declination (°)", r.look.dec},
    };
    for (const auto& [label, value] : pointing)
        out += std::string("<dt>") + label + "</dt><dd>" + fixed(value, 0, 6) + "</dd>";
    out += "</dl>\n";
    out += "<div class=\"scroll\"><table id=\"season-table" + tag + "\" class=\"season-table\"><thead><tr><th>Date</th><th>Day</th><th>Sun dec. "
           "(°)</th><th>Start</th><th>Peak</th><th>End</th><th>Duration</th><th>Peak dB</th><th>UTC "
           "offset</th></tr></thead>\n<tbody>\n";
    for (const outage_day& d : r.days)
        day_html(out, d, a, picked, tag);
    out += "</tbody></table></div>\n";
    // Without a chart the figure is left out whole, caption included.
    if (!a.chart.empty()) {
        // The drawing without its XML declaration, to stand inside the page.
        std::string_view svg = a.chart;
        // The view is moved forward to the svg tag and a.chart itself stays untouched. If there is
        // no such tag, the text goes in from its start.
        if (const auto at = svg.find("<svg"); at != std::string_view::npos)
            svg.remove_prefix(at);
        out += "<figure id=\"chart" + tag + "\">";
        // Not escaped: escaping would show the drawing's source instead of the picture.
        out += svg;
        out += "<figcaption>The sun's daily tracks through the beam, the outage-angle circle around the "
               "boresight.</figcaption></figure>\n";
    }
    out += "</section>\n";
}

// Returns plain text, which the callers escape. With the date 2026-03-05, start 12:01, end 12:09
// and offset +01:00 it gives "2026-03-05 12:01 to 12:09 (UTC+01:00)".
std::string window_text(const schedule_row& r)
{
    return r.date + " " + r.start + " to " + r.end + " (UTC" + r.utc_offset + ")";
}

// A message of the command line, in the page's words, as HTML.
std::string message_html(const std::string& m)
{
    // The rewording works on the plain message and the escaping comes last, so whatever page_words
    // puts in is escaped as well.
    return html_escape(page_words(m));
}

// A window more than 30 days from its elements' epoch is marked.
std::string stale_mark(const schedule_row& r)
{
    // Returns markup, so callers append it outside html_escape. The leading space parts it from
    // the window's text; a window that is not stale adds nothing.
    return r.stale() ? " <strong class=\"stale\">STALE</strong>" : "";
}

// Writes the station's part of the main page, from the state of the reading down to two tables.
// The first has a row for every dish, even one without a coming window; the second has a row for
// each window in `coming`.
void station_html(std::string& out, const station_glance& g)
{
    out += "<section id=\"station\">\n<h2>Station " + html_escape(g.file) + "</h2>\n";
    out += "<p id=\"computed\">Computed " + html_escape(g.computed) + ". " + html_escape(g.reckoned) + "</p>\n";
    if (!g.problem.empty())
        out += "<p class=\"problem\" id=\"station-problem\">" + message_html(g.problem) + "</p>\n";
    if (!g.notes.empty()) {
        out += "<ul class=\"notes\" id=\"station-notes\">\n";
        for (const std::string& n : g.notes)
            out += "<li>" + message_html(n) + "</li>\n";
        out += "</ul>\n";
    }
    // The timeline is inserted as markup, so that its shapes and links work within the page.
    out += "<figure class=\"timeline\">" + g.timeline +
           "<figcaption>Each bar a sun outage, its colour the degradation at its peak; point at one for its times "
           "in its dish's clock, click it for that day's detail.</figcaption></figure>\n";
    // Sending a GET form replaces the whole query of the address, so this one passes on `days` and
    // `refresh` and drops what the season form had asked.
    out += "<form method=\"get\" action=\"/\" id=\"view-form\" class=\"noprint\"><label for=\"v-days\">Days shown "
           "<small>1 to 366</small><input type=\"text\" inputmode=\"numeric\" id=\"v-days\" name=\"days\" value=\"" +
           std::to_string(g.days) + "\"></label><label for=\"v-refresh\">Reload every (minutes) <small>0 to 1440; 0: "
           "never</small><input type=\"text\" inputmode=\"numeric\" id=\"v-refresh\" name=\"refresh\" value=\"" +
           std::to_string(g.refresh_minutes) + "\"></label><button type=\"submit\">Show</button></form>\n";
    out += "<div class=\"scroll\"><table id=\"dishes\"><thead><tr><th>Dish</th><th>Satellite</th><th>Next "
           "window (local)</th><th>Peak</th><th>Length</th><th>Calendar</th></tr></thead>\n<tbody>\n";
    for (const dish_glance& d : g.dishes) {
        // A window names its own satellite, so the next window's is shown; the dish's own stands
        // in when there is none.
        out += "<tr><td><a href=\"" + html_escape(d.link) + "\">" + html_escape(d.dish) + "</a></td><td>" +
               html_escape(d.next ? d.next->satellite : d.satellite) + "</td>";
        // Both branches must fill the same three columns, window, peak and length. The second does
        // it with one cell spanning them, which keeps the calendar link under its heading.
        if (d.next)
            out += "<td>" + html_escape(window_text(*d.next)) + stale_mark(*d.next) + "</td><td>" +
                   html_escape(d.next->peak) +
                   "</td><td>" + length_text(d.next->duration_seconds) + "</td>";
        else
            out += "<td colspan=\"3\">none from " + html_escape(g.years) + "</td>";
        out += "<td><a href=\"" + html_escape(d.calendar) + "\">.ics</a></td></tr>\n";
    }
    out += "</tbody></table></div>\n";
    out += "<h3>The next " + std::to_string(g.days) + (g.days == 1 ? " day" : " days") + "</h3>\n";
    if (g.coming.empty()) {
        out += "<p id=\"coming-none\">No window in the next " + std::to_string(g.days) +
               (g.days == 1 ? " day" : " days") + ".</p>\n";
    } else {
        out += "<div class=\"scroll\"><table id=\"coming\"><thead><tr><th>Dish</th><th>Satellite</th><th>Window "
               "(local)</th><th>Peak</th><th>Length</th></tr></thead>\n<tbody>\n";
        // `coming` holds pointers to rows owned elsewhere: they are followed unchecked, so none
        // may be null and the rows must outlive this call. The rows appear in the order given,
        // with no sorting here.
        for (const schedule_row* r : g.coming)
            out += "<tr><td>" + html_escape(r->dish) + "</td><td>" + html_escape(r->satellite) + "</td><td>" +
                   html_escape(window_text(*r)) + stale_mark(*r) + "</td><td>" + html_escape(r->peak) + "</td><td>" +
                   length_text(r->duration_seconds) + "</td></tr>\n";
        out += "</tbody></table></div>\n";
    }
    out += "<p class=\"noprint\">Calendar: <a href=\"/calendar.ics\">/calendar.ics</a> (each dish's in the "
           "table)</p>\n</section>\n";
}

// Writes the page up to and including the opening of the body. `title` is escaped here, so callers
// pass plain text. At 0 minutes the page does not reload by itself; the tag counts in seconds, so
// 5 minutes become 300.
std::string head_html(const std::string& title, int refresh_minutes)
{
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">";
    // The same address again: the view the crew chose stays.
    if (refresh_minutes > 0)
        out += "<meta http-equiv=\"refresh\" content=\"" + std::to_string(refresh_minutes * 60) + "\">";
    out += "<title>" + html_escape(title) + "</title><style>";
    out += style;
    out += "</style></head><body>\n";
    return out;
}

} // namespace

// Replaces the five characters that can end a text or a quoted attribute, so the result fits
// either place. Apply it once only: a second pass would escape the ampersands of the first,
// turning "&amp;" into "&amp;amp;". Other bytes, those of UTF-8 sequences included, pass through
// unchanged.
std::string html_escape(std::string_view text)
{
    std::string out;
    // A lower bound only: the string grows past it when something is replaced.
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

// Writes the main page. The station's part appears only when `station` is set, and without a
// station the page does not reload itself. The form comes before the result, so it is there
// whether the computation succeeded or not.
std::string html_page(const page_content& c)
{
    std::string out = head_html("Heliotab: sun outages", c.station ? c.station->refresh_minutes : 0);
    out += "<h1>Heliotab: sun outages</h1>\n";
    if (c.station)
        station_html(out, *c.station);
    out += "<h2>One dish's season</h2>\n";
    if (!c.elements.empty())
        out += "<p id=\"elements\">Satellites from the element file " + html_escape(c.elements) + " (" +
               std::to_string(c.satellites.size()) +
               "): type part of a name or a catalogue number, or give a longitude for the ideal satellite "
               "instead.</p>\n";
    // Tested apart from `elements`, since satellites read earlier can stay in service while the
    // file has a problem; then both paragraphs appear.
    if (!c.elements_problem.empty())
        out += "<p class=\"problem\" id=\"elements-problem\">" + message_html(c.elements_problem) + "</p>\n";
    form_html(out, c);
    // An error takes precedence: a season given along with it is not drawn. With neither, the page
    // ends after the form.
    if (!c.error.empty())
        out += "<p class=\"error\" id=\"error\" role=\"alert\">" + message_html(c.error) + "</p>\n";
    else if (c.season)
        season_html(out, *c.season);
    out += "</body></html>\n";
    return out;
}

// Writes the page of one dish, whose body takes one of three shapes: an error, else a single
// season, else the transits between two days. The notes come before whichever it is.
std::string dish_page(const dish_page_content& c)
{
    std::string out = head_html("Heliotab: " + c.dish, 0);
    // The calendar's link decides the wording of the way back, not where it leads: both go to the
    // main page. When it is empty, c.station is not used.
    if (c.calendar.empty())
        out += "<p class=\"noprint\"><a href=\"/\" id=\"back\">Back to the form</a></p>\n";
    else
        out += "<p class=\"noprint\"><a href=\"/\" id=\"back\">Back to the station " + html_escape(c.station) +
               "</a> · <a href=\"" + html_escape(c.calendar) + "\">this dish's calendar</a></p>\n";
    out += "<h1>Dish " + html_escape(c.dish) + " on " + html_escape(c.satellite) + "</h1>\n";
    for (const std::string& n : c.notes)
        out += "<p class=\"problem\">" + message_html(n) + "</p>\n";
    if (!c.error.empty()) {
        out += "<p class=\"error\" id=\"error\" role=\"alert\">" + message_html(c.error) + "</p>\n";
    } else if (c.season) {
        season_html(out, *c.season, c.picked_date);
    } else {
        // With no action given, the form goes to the page's own path, and its two fields replace
        // the query. Whatever else identifies the dish must therefore be in the path.
        out += "<form method=\"get\" id=\"range-form\" class=\"noprint\"><label for=\"r-from\">From <small>the "
               "first day, YYYY-MM-DD</small><input type=\"date\" id=\"r-from\" name=\"from\" value=\"" +
               html_escape(c.from) + "\"></label><label for=\"r-to\">To <small>the last day, inclusive</small><input "
               "type=\"date\" id=\"r-to\" name=\"to\" value=\"" + html_escape(c.to) +
               "\"></label><button type=\"submit\">Show</button></form>\n";
        out += "<h2>Sun transits from " + html_escape(c.from) + " to " + html_escape(c.to) + "</h2>\n";
        if (c.windows.empty())
            out += "<p id=\"transits-none\">None in these days.</p>\n";
        // Grouped by satellite, each in the order of its transits.
        std::vector<std::string> sats;
        // A vector searched in turn, where a set would sort the names: satellites keep the order
        // of their first window. Windows of B, A, B give B, A. A satellite without a window gets
        // no heading, so its season is not shown either.
        for (const schedule_row* r : c.windows)
            if (std::find(sats.begin(), sats.end(), r->satellite) == sats.end())
                sats.push_back(r->satellite);
        for (const std::string& sat : sats) {
            out += "<h3>" + html_escape(sat) + "</h3>\n";
            // `seasons`, `season_tables` and `season_days` go together by index. season_tables may
            // be shorter, but season_days must reach every season that is drawn, as it is read
            // with the same `i`.
            for (std::size_t i = 0; i < c.seasons.size(); ++i) {
                if (c.seasons[i].first != sat)
                    continue;
                out += "<p><a class=\"season-link\" href=\"" + html_escape(c.seasons[i].second) +
                       "\">Its season</a>: it is geostationary, and its windows below are its season's days.</p>\n";
                // Null leaves just the link; a season with an error shows the message in place of
                // its table. The tag counts over the whole page and not per satellite, so ids stay
                // distinct: the second season, i = 1, gets "-2" and its table the id
                // season-table-2.
                const season_shown* s = i < c.season_tables.size() ? c.season_tables[i] : nullptr;
                if (s && !s->error.empty())
                    out += "<p class=\"problem\">" + message_html(s->error) + "</p>\n";
                else if (s)
                    season_html(out, *s, c.season_days[i], "-" + std::to_string(i + 1));
            }
            out += "<div class=\"scroll\"><table class=\"transits\"><thead><tr>"
                   "<th>Date</th><th>Start</th><th>Peak</th><th>End</th><th>UTC offset</th><th>Duration (s)</th>"
                   "<th>Least separation (°)</th><th>Azimuth (°)</th><th>Elevation (°)</th><th>Peak dB</th></tr>"
                   "</thead>\n<tbody>\n";
            // The whole list is gone through again for each satellite, which groups the rows
            // without changing their order.
            for (const schedule_row* r : c.windows) {
                if (r->satellite != sat)
                    continue;
                // The ten cells follow the header above. A `fine` row shows its exact duration to
                // two places, so 83.456 becomes 83.46; any other shows whole seconds, such as 83.
                const std::string cells[] = {
                    r->date, r->start, r->peak, r->end, r->utc_offset,
                    fixed(r->fine ? r->duration_exact : static_cast<double>(r->duration_seconds), 0, r->fine ? 2 : 0),
                    fixed(r->least_sep, 0, 3), number_text(r->azimuth, 2), number_text(r->elevation, 2),
                    number_text(r->peak_db, 2)};
                // Date and start make the row's id, a target for links; the drawing of the same
                // window has the same ending after "chart-".
                out += "<tr id=\"t-" + html_escape(r->date + "T" + r->start) + "\">";
                for (const std::string& cell : cells)
                    out += "<td>" + html_escape(cell) + "</td>";
                out += "</tr>\n";
            }
            out += "</tbody></table></div>\n";
            // charts[i] belongs to windows[i] of the whole list, so the loop counts over all
            // windows and skips other satellites. A missing or empty drawing leaves out its
            // figure, while the window's row stays in the table.
            for (std::size_t i = 0; i < c.windows.size(); ++i) {
                const schedule_row& r = *c.windows[i];
                if (r.satellite != sat || i >= c.charts.size() || c.charts[i].empty())
                    continue;
                out += "<figure class=\"transit\" id=\"chart-" + html_escape(r.date + "T" + r.start) + "\">" +
                       c.charts[i] + "<figcaption>" + html_escape(r.date + " " + r.start + " to " + r.end) +
                       ": the sun's path past the satellite, in the beam where it is red.</figcaption></figure>\n";
            }
        }
    }
    out += "</body></html>\n";
    return out;
}

// The status is only written into the text here; sending it as the response's own status is up to
// the caller. The page does not reload itself.
std::string html_error_page(int status, const std::string& message)
{
    std::string out = head_html("Heliotab: error " + std::to_string(status), 0);
    out += "<h1>Error " + std::to_string(status) + "</h1>\n<p class=\"error\" id=\"error\" role=\"alert\">" +
           message_html(message) + "</p>\n<p><a href=\"/\" id=\"back\">Back to the station's page</a></p>\n"
           "</body></html>\n";
    return out;
}
