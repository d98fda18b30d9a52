#include "serve/routes.h"

#include "status/stopped.h"
#include "math/constants.h"
#include "text/format.h"
#include "serve/html.h"
#include "serve/timeline.h"

#include "text/json.h"

#include "input/input.h"

#include <algorithm>
#include <deque>
#include <cmath>
#include <map>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>

const char html_type[] = "text/html; charset=utf-8";
const char json_type[] = "application/json";
const char calendar_type[] = "text/calendar; charset=utf-8";

namespace {


constexpr double coming_days = 30.0;

response json_error(int status, const std::string& message)
{
    return {status, json_type, json_error_body(message), {}, message};
}

int year_of_instant(double t)
{
    std::time_t s = static_cast<std::time_t>(t);
    std::tm tm{};
    gmtime_r(&s, &tm);
    return tm.tm_year + 1900;
}

} // namespace

std::pair<int, int> default_years(double now)
{
    const int year = year_of_instant(now);
    return {year, std::min(year + 1, 2050)};
}

namespace {

// The years of a range request: from and to, this year and the next by
// default; the command line's checks, and at most max_years.
struct year_range {
    int from = 0, to = 0;
};

outcome<year_range> years_of(const query_params& params, const serve_doors& doors)
{
    for (const auto& [name, value] : params)
        if (name != "from" && name != "to" && name != "dish")
            return refused(name.size() <= 40 ? "'" + name + "': unknown parameter; give from, to or dish"
                                             : std::string("an unknown parameter; give from, to or dish"));
    const int this_year = year_of_instant(doors.now());
    std::string from = param(params, "from"), to = param(params, "to");
    // Years left out: this year and the next; with only from, that year and
    // the next; with only to, this year, or to itself when it is earlier.
    const auto year_in = [](const std::string& v, int& y) {
        const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), y);
        return ec == std::errc() && p == v.data() + v.size();
    };
    int given = 0;
    if (from.empty())
        from = std::to_string(year_in(to, given) && given < this_year ? given : this_year);
    if (to.empty())
        to = std::to_string(year_in(from, given) ? std::min(given + 1, 2050) : this_year + 1);
    if (std::string why = doors.check_years(from, to); !why.empty())
        return refused(std::move(why));
    const year_range r{std::stoi(from), std::stoi(to)};
    if (r.to - r.from + 1 > max_years)
        return refused("from " + from + " to " + to + ": a range of at most " + std::to_string(max_years) +
                       " years; give a later from or an earlier to");
    return r;
}

response no_station()
{
    return json_error(404, "no station file is served; start the server with --stations FILE");
}

// Why the windows of `dishes` dishes from `from` to `to` were not made.
std::string too_long(const request& req, std::size_t dishes, int from, int to)
{
    return "the windows of " + std::to_string(dishes) + (dishes == 1 ? " dish" : " dishes") + " from " +
           std::to_string(from) + " to " +
           std::to_string(to) + " take longer than the server's limit of " + std::to_string(req.time_limit) +
           " s a request";
}

std::string utc_text(double t);

// The seconds the kept windows being made have to go: as long as the last
// took, less the time spent, or at the pace of their steps so far; -1 when
// neither is known.
double time_left(const making_progress& m)
{
    if (m.last_took > m.seconds)
        return m.last_took - m.seconds;
    if (m.steps == 0 || m.done == 0)
        return -1.0;
    const double part = static_cast<double>(m.done) / static_cast<double>(m.steps);
    return m.seconds * (1.0 - part) / part;
}

// How far the station's kept windows are made, in a person's words: "37%
// made in 12 s", and once they were made before, ", about 20 s to go, as
// the last time".
std::string how_far(const making_progress& m)
{
    const auto secs = [](double s) {
        const long n = std::lround(std::max(s, 0.0));
        return n < 120 ? std::to_string(n) + " s" : std::to_string((n + 30) / 60) + " min";
    };
    std::string said = m.steps == 0 || m.done == 0
                           ? "begun " + secs(m.seconds) + " ago"
                           : std::to_string(m.done * 100 / m.steps) + "% made in " + secs(m.seconds);
    // The steps are not all alike (a dish-season is quick, a satellite's
    // month of transits slow): the time to go is said only as the last
    // making took.
    if (m.last_took > 0.0 && m.done < m.steps) {
        const double left = time_left(m);
        said += left < 1.0 ? ", nearly done" : ", about " + secs(left) + " to go, as the last time";
    }
    return said;
}

// When to ask again for windows still being made: the time they have to
// go, at least a second and at most a minute; 5 s while that is not known.
int retry_after(const making_progress& m)
{
    const double left = time_left(m);
    return left < 0.0 ? 5 : static_cast<int>(std::clamp(std::ceil(left), 1.0, 60.0));
}

// The word beside windows of the files before their last change, served
// while those of the files as they are now are being made.
std::string previous_note(const served_windows& s, const station_snapshot& snap)
{
    return "these are the windows of the files as they were before their last change (as modified " +
           utc_text(static_cast<double>(s.files_time)) + " UTC); those of the files as they are now are being "
           "made, " + how_far(snap.making());
}

// What the windows leave out: each dish, or satellite of a dish on every
// satellite, that cannot be predicted, as the planning's warnings say it,
// and each dish that has no windows at all (its satellite below its
// horizon), as the schedule's warnings say it.
std::vector<std::string> left_out(const station_schedule& s)
{
    static constexpr std::string_view marks[] = {"; it is left out", "; it has no outages in the schedule"};
    std::vector<std::string> out;
    for (const std::string& w : s.warnings)
        for (const std::string_view mark : marks)
            if (w.size() >= mark.size() && w.compare(w.size() - mark.size(), mark.size(), mark) == 0) {
                out.push_back(w);
                break;
            }
    return out;
}

// The windows of the station over the request's years, of one dish when
// `dish` is not empty.
struct windows_asked {
    std::vector<schedule_row> rows;
    std::vector<std::string> notes;     // what the windows leave out
    std::shared_ptr<const station_snapshot> snapshot;
    std::shared_ptr<const station_schedule> made;   // the windows `rows` are of
    int from = 0, to = 0;               // the years
    std::string error;
    int status = 200;
    int retry_after = 0;                // seconds, with a 503 for windows being made; 0: none
    bool previous = false;              // of the files before their last change
};

// The refusal of `w`, with when to ask again for windows being made.
response refusal_of(const windows_asked& w)
{
    response r = json_error(w.status, w.error);
    if (w.retry_after > 0)
        r.headers.push_back({"Retry-After", std::to_string(w.retry_after)});
    return r;
}

windows_asked windows_of(const request& req, const serve_doors& doors, station_watch& station,
                         const std::string& dish, int unknown_dish_status)
{
    windows_asked w;
    const outcome<year_range> asked = years_of(req.params, doors);
    if (!asked) {
        w.error = asked.message();
        w.status = 400;
        return w;
    }
    const year_range& years = *asked;
    w.from = years.from;
    w.to = years.to;
    w.snapshot = station.current().good;
    if (!dish.empty() && w.snapshot->dish(dish) == nullptr) {
        w.error = "dish '" + dish + "': not in the station file; see /api/stations";
        w.status = unknown_dish_status;
        return w;
    }
    if (!w.snapshot->refused().empty()) {
        w.error = w.snapshot->refused() + "; until then the station's windows are not served";
        w.status = 409;
        return w;
    }
    try {
        const served_windows served = w.snapshot->windows(years.from, years.to, req.deadline, dish);
        const auto& s = served.made;
        if (!s->error.empty()) {
            w.error = s->error;
            w.status = 400;
            return w;
        }
        w.rows = s->rows;
        w.notes = left_out(*s);
        if (served.previous)
            w.notes.insert(w.notes.begin(), previous_note(served, *w.snapshot));
        w.previous = served.previous;
        w.made = s;
    } catch (const past_deadline&) {
        const bool kept = dish.empty() && w.snapshot->is_kept(years.from, years.to);
        const making_progress m = kept ? w.snapshot->making() : making_progress{};
        w.error = too_long(req, dish.empty() ? w.snapshot->rows().size() : 1, years.from, years.to) +
                  (kept ? "; they go on being made, once for each change of the files, and are " + how_far(m) +
                              ": ask again in a while"
                        : "; ask for fewer years with from and to (the server's --time-limit sets the limit)");
        w.status = 503;
        w.retry_after = kept ? retry_after(m) : 0;
    } catch (const std::exception& e) {
        w.error = "the model failed: " + stopped_by(e);
        w.status = 500;
    }
    return w;
}

// The rows as the station schedule's --json writes them; `detail` (an
// element file is served, as with --elements) adds the listing's columns.
std::string windows_json(const std::vector<schedule_row>& rows, const std::vector<std::string>& notes, bool detail)
{
    schedule_text text(schedule_format::json, 0.0, {}, detail);
    // The notes, when there are any, before the windows.
    json_object lead;
    if (!notes.empty()) {
        json_array list;
        for (const std::string& n : notes)
            list.str(n);
        lead.raw("notes", list.text());
    }
    std::string body = text.head(lead);
    for (const schedule_row& r : rows)
        body += text.row(r);
    return body + text.tail();
}

std::uint64_t hash_of(const std::string& text)
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

std::string etag_of(const std::string& body)
{
    char text[24];
    std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(hash_of(body)));
    return text;
}

// If-None-Match holds the tag (a list, weak tags, or *).
bool tag_matches(const std::string& header, const std::string& tag)
{
    std::size_t at = 0;
    while (at <= header.size()) {
        std::size_t comma = header.find(',', at);
        if (comma == std::string::npos)
            comma = header.size();
        std::string one = header.substr(at, comma - at);
        one.erase(0, one.find_first_not_of(" \t"));
        one.erase(one.find_last_not_of(" \t") + 1);
        if (one.rfind("W/", 0) == 0)
            one.erase(0, 2);
        if (one == "*" || one == tag)
            return true;
        at = comma + 1;
    }
    return false;
}

// A clock's zone as a calendar names it: the dish's zone, or for a fixed
// offset of whole hours the zone of that offset ("Etc/GMT+5" is UTC-5).
std::string zone_name(const dish_row& d)
{
    if (!d.zone.empty())
        return d.zone;
    const double h = d.q.utc;
    if (h == 0.0 || h != std::floor(h))
        return "UTC";
    return "Etc/GMT" + std::string(h > 0 ? "+" : "-") + std::to_string(static_cast<int>(std::fabs(h)));
}

// The calendar's own lines: its name and its zone, after the head's.
std::string calendar_names(const std::string& body, const std::string& name, const std::string& zone)
{
    static constexpr std::string_view after = "METHOD:PUBLISH\r\n";
    const std::size_t at = body.find(after);
    if (at == std::string::npos)
        return body;
    std::string lines = ics_fold("X-WR-CALNAME:" + ics_escape(name));
    if (!zone.empty())
        lines += ics_fold("X-WR-TIMEZONE:" + zone);
    std::string out = body;
    out.insert(at + after.size(), lines);
    return out;
}

response calendar(const request& req, const serve_doors& doors, station_watch& station, const std::string& dish)
{
    windows_asked w = windows_of(req, doors, station, dish, 404);
    if (!w.error.empty())
        return refusal_of(w);
    // The stamp is the feed's date: when its events last changed, which a
    // reading of the files that gives the same events leaves as it was. So
    // the same events give the same bytes, the same tag and the same date.
    const std::time_t modified = station.feeds().date(
        {dish, w.from, w.to}, w.made, [&w] { return hash_of(schedule_ics(w.rows, 0.0, ics_options{0.0, -1})); },
        w.snapshot->mtime(), static_cast<std::time_t>(doors.now()));
    // Written once for the windows and their date, but those of the files
    // before, which another reading names and zones.
    const std::string key = "calendar " + std::to_string(w.from) + " " + std::to_string(w.to) + " " +
                            std::to_string(modified) + " " + dish;
    answer_cache::kept made = w.previous ? answer_cache::kept{} : station.answers().find(key, w.made);
    if (!made.body) {
        // The station's calendar bears its name and its first dish's zone; a
        // dish's, the station's and the dish's names and its zone.
        const auto& rows = w.snapshot->rows();
        const dish_row* d = dish.empty() ? (rows.empty() ? nullptr : &rows.front()) : w.snapshot->dish(dish);
        const std::string name =
            "Sun outages: " + station.shown_name() + (dish.empty() ? std::string() : ", " + dish);
        auto body = std::make_shared<const std::string>(calendar_names(
            schedule_ics(w.rows, 0.0, ics_options{static_cast<double>(modified), -1}), name,
            d ? zone_name(*d) : std::string()));
        made = {body, etag_of(*body)};
        if (!w.previous)
            station.answers().keep(key, w.made, made);
    }
    response r{200, calendar_type, *made.body, {}};
    const std::string& tag = made.tag;
    r.headers = {{"ETag", tag}, {"Last-Modified", http_date(modified)}, {"Cache-Control", "no-cache"}};
    const bool fresh = !req.if_none_match.empty()
                           ? tag_matches(req.if_none_match, tag)
                           : !req.if_modified_since.empty() && parse_http_date(req.if_modified_since) >= modified;
    if (fresh) {
        r.status = 304;
        r.body.clear();
    }
    return r;
}

std::string number(double v)
{
    std::string s = fixed(v, 0, 6);
    while (s.size() > 1 && s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

// The form's values for the season of a dish of the station: its next
// window's season, or this year's spring. `sat` names its satellite in the
// element file (the file's name for it then stands); empty: the ideal
// satellite at its longitude.
query_params dish_query(const dish_row& d, const std::string& sat, const schedule_row* next, int this_year)
{
    query_params q;
    if (sat.empty())
        q = {{"sat_lng", number(d.q.sat_lng)}, {"sat_name", d.satellite}};
    else
        q = {{"sat", sat}};
    q.insert(q.end(), {{"location", d.dish},
                       {"lat", number(d.q.ant_lat)},
                       {"lng", number(d.q.ant_lng)},
                       {"size", number(d.q.size)}});
    const int month = next ? std::atoi(next->date.substr(5, 2).c_str()) : 1;
    q.push_back({"season", month <= 6 ? "spring" : "fall"});
    q.push_back({"year", next ? next->date.substr(0, 4) : std::to_string(this_year)});
    q.push_back({"model", "precise"});
    if (!d.zone.empty())
        q.push_back({"tz", d.zone});
    else
        q.push_back({"utc", number(d.q.utc)});
    q.push_back({"freq", number(d.q.freq)});
    q.push_back({"beam_k", number(d.q.beam_k)});
    q.push_back({"height", number(d.q.height)});
    // A dish of the element file points as its row says (track unless told).
    if (!sat.empty() && d.pointing == pointing_kind::mean)
        q.push_back({"pointing", "mean"});
    q.push_back({"tsys", number(d.q.noise.tsys)});
    q.push_back({"feed_loss", number(d.q.noise.feed_loss)});
    if (d.q.noise.threshold > 0.0)
        q.push_back({"threshold", number(d.q.noise.threshold)});
    return q;
}

// Why the served element file on disk is not served; empty when it is.
std::string elements_problem(const serve_doors& doors)
{
    return doors.elements_problem ? doors.elements_problem() : std::string();
}

// "2027-01-03 00:25:10" of an instant, UTC.
std::string utc_text(double t)
{
    const std::time_t s = static_cast<std::time_t>(std::floor(t));
    std::tm tm{};
    gmtime_r(&s, &tm);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

// The axis's clock: the station's first dish's, named by its zone or its
// offset.
void axis_of(const station_snapshot& snap, const serve_doors& doors, timeline_input& t)
{
    if (snap.rows().empty() || !doors.clock) {
        t.axis_zone = "UTC";
        return;
    }
    const dish_row& d = snap.rows().front();
    t.axis_clock = doors.clock(d);
    if (!d.zone.empty()) {
        t.axis_zone = d.zone;
        return;
    }
    const double off = -d.q.utc;
    const int minutes = static_cast<int>(std::lround(std::fabs(off) * 60));
    char text[24];
    std::snprintf(text, sizeof text, "UTC%c%02d:%02d", off < 0 ? '-' : '+', minutes / 60, minutes % 60);
    t.axis_zone = minutes == 0 ? "UTC" : text;
}

// The view of the station's page: its days and how often it reloads.
struct station_view_asked {
    int days = 30, refresh = 5;
    std::string error;
};

// Whether the query is the station's view alone (days, refresh), rather
// than a season of the form.
bool view_only(const query_params& params)
{
    return std::all_of(params.begin(), params.end(),
                       [](const auto& p) { return p.first == "days" || p.first == "refresh"; });
}

station_view_asked view_of(const query_params& params)
{
    station_view_asked v;
    const auto whole = [&](const char* name, int lo, int hi, int& out, const char* what) {
        const std::string text = param(params, name);
        if (text.empty())
            return;
        int n = 0;
        const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (ec != std::errc() || p != text.data() + text.size() || n < lo || n > hi)
            v.error = quoted(text) + ": " + what + " are a whole number from " + std::to_string(lo) + " to " +
                      std::to_string(hi);
        else
            out = n;
    };
    whole("days", 1, 366, v.days, "the days shown");
    if (v.error.empty())
        whole("refresh", 0, 1440, v.refresh, "the minutes between reloads");
    return v;
}

std::string dish_link(const std::string& dish)
{
    return "/dish/" + percent_encoded(dish);
}

// The station at a glance as of now: each dish's next window, and the
// windows of the next days drawn as a timeline, from this year's and the
// next's.
station_glance glance_of(const request& req, station_watch& station, const serve_doors& doors, std::string_view file,
                         std::shared_ptr<const station_schedule>& keep, int& late, const station_view_asked& asked)
{
    const station_view view = station.current();
    station_glance g;
    g.file = file;
    g.problem = view.problem;
    g.days = asked.days;
    g.refresh_minutes = asked.refresh;
    const double now = doors.now();
    const int year = year_of_instant(now);
    const int last = std::min(year + 1, 2050);
    g.years = std::to_string(year) + " to " + std::to_string(last);
    g.computed = utc_text(now) + " UTC";
    g.reckoned = "Each dish's next window is the first that has not ended by then, among its windows of " + g.years +
                 "; the times are each dish's own clock.";
    std::string previous;
    try {
        const served_windows served = view.good->windows(year, last, req.deadline);
        keep = served.made;
        if (served.previous)
            previous = previous_note(served, *view.good);
    } catch (const past_deadline&) {
        const bool kept = view.good->is_kept(year, last);
        const making_progress m = kept ? view.good->making() : making_progress{};
        g.problem = too_long(req, view.good->rows().size(), year, last) +
                    (kept ? "; they go on being made, once for each change of the files, and are " + how_far(m) +
                                ": load the page again in a while"
                          : "; serve fewer dishes, or start the server with a longer --time-limit");
        late = kept ? retry_after(m) : -1;
        keep = std::make_shared<const station_schedule>();
    } catch (const std::exception& e) {
        g.problem = "the model failed: " + stopped_by(e);
        keep = std::make_shared<const station_schedule>();
    }
    if (g.problem.empty())
        g.problem = keep->error;
    g.notes = left_out(*keep);
    if (!previous.empty())
        g.notes.insert(g.notes.begin(), previous);
    timeline_input t;
    t.now = now;
    t.days = asked.days;
    axis_of(*view.good, doors, t);
    const double from = timeline_start(t), to = from + asked.days * day_s;
    std::map<std::string, std::size_t> row_of;
    for (const dish_row& d : view.good->rows()) {
        dish_glance dg{d.dish, d.satellite, nullptr, dish_link(d.dish), "/calendar/" + percent_encoded(d.dish) + ".ics"};
        for (const schedule_row& r : keep->rows)
            if (r.dish == d.dish && r.end_utc >= now) {
                dg.next = &r;
                break;
            }
        row_of.emplace(d.dish, t.rows.size());
        t.rows.push_back(d.dish);
        g.dishes.push_back(std::move(dg));
    }
    for (const schedule_row& r : keep->rows) {
        if (r.end_utc < from || r.start_utc > to)
            continue;
        const auto at = row_of.find(r.dish);
        if (at != row_of.end())
            t.bars.push_back({at->second, &r, dish_link(r.dish) + "?date=" + r.date});
        if (r.end_utc >= now)
            g.coming.push_back(&r);
    }
    g.timeline = timeline_svg(t);
    return g;
}

page_content content_of(const serve_doors& doors)
{
    page_content c;
    c.elements = doors.elements;
    c.elements_problem = elements_problem(doors);
    if (doors.satellites)
        c.satellites = doors.satellites();
    return c;
}

// "YYYY-MM-DD" read into its year; false when the text is not such a date.
bool date_year(const std::string& text, int& year);
response dish_windows_page(const serve_doors& doors, const dish_row& dish,
                           const std::function<windows_asked(int, int)>& windows, dish_page_content c);

// A CSV field, quoted: the station file's reader takes it back as it was.
std::string csv_field(const std::string& v)
{
    std::string out = "\"";
    for (char ch : v)
        out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return out + "\"";
}

// The form's dish between two days (from and to): its windows, or a moving
// satellite's transits, as a one-dish station of the form's values gives
// them, on a dish's page.
response form_windows(const request& req, const serve_doors& doors)
{
    const season_asked q = season_of_query(req.params, !doors.elements.empty(), {"from", "to"});
    if (!q.error.empty())
        return json_error(400, q.error);
    if (!doors.planning.windows)
        return json_error(400, "the server lists no windows between days; ask for a season");
    // The station file's columns of the form's values; the dish is named by
    // its location.
    std::string header = "dish,satellite,sat_lng,lat,lng,size", row;
    const std::string location = param(req.params, "location");
    // The satellite by the name given, else by what names it.
    std::string satellite = param(req.params, "sat_name");
    if (satellite.empty())
        satellite = !param(req.params, "sat").empty() ? param(req.params, "sat") : "SAT " + param(req.params, "sat_lng");
    row = csv_field(location.empty() ? "the dish" : location) + "," + csv_field(satellite) + "," +
          csv_field(param(req.params, "sat_lng")) + "," + csv_field(param(req.params, "lat")) + "," +
          csv_field(param(req.params, "lng")) + "," + csv_field(param(req.params, "size"));
    for (const auto& [name, value] : req.params) {
        const input_desc* in = input_named(name);
        const char* column = name == "sat" ? "sat" : in != nullptr ? in->column : nullptr;
        if (value.empty() || column == nullptr || name == "sat_lng" || name == "sat_name" || name == "lat" ||
            name == "lng" || name == "size")
            continue;
        header += std::string(",") + column;
        row += "," + csv_field(value);
    }
    const station_list list = parse_station(header + "\n" + row + "\n", "the form", doors.zone);
    if (!list.ok())
        return json_error(400, list.message());
    dish_page_content c;
    // One day given: that day alone.
    c.from = param(req.params, "from");
    c.to = param(req.params, "to");
    if (c.from.empty())
        c.from = c.to;
    if (c.to.empty())
        c.to = c.from;
    const dish_row& d = list->front();
    c.dish = d.dish;
    c.satellite = d.sat.empty() ? d.satellite : d.sat;
    const auto windows = [&](int from, int to) {
        windows_asked w;
        try {
            const auto deadline = req.deadline;
            const std::function<void()> in_time = [deadline] {
                if (std::chrono::steady_clock::now() > deadline)
                    throw past_deadline();
            };
            const station_schedule s = doors.planning.windows(*list, "the form", from, to, in_time, {});
            w.error = s.error;
            w.status = s.error.empty() ? 200 : 400;
            w.rows = s.rows;
            w.notes = s.warnings;
        } catch (const past_deadline&) {
            w.error = too_long(req, 1, from, to) + "; ask for fewer days";
            w.status = 503;
        } catch (const std::exception& e) {
            w.error = std::string("the model failed: ") + e.what();
            w.status = 500;
        }
        return w;
    };
    return dish_windows_page(doors, d, windows, std::move(c));
}

response page(const request& req, const serve_doors& doors, station_watch* station, const std::string& file)
{
    std::shared_ptr<const station_schedule> keep;
    station_glance glance;
    int late = 0;   // the page's windows are not made in time: -1, or when to ask again (s)
    const bool view = view_only(req.params);
    const station_view_asked asked = view ? view_of(req.params) : station_view_asked{};
    if (station)
        glance = glance_of(req, *station, doors, file, keep, late, asked);
    page_content c = content_of(doors);
    c.station = station ? &glance : nullptr;
    const auto page_of = [&](int status, const query_params& form, const std::string& error,
                             const season_shown* season) {
        c.form = form;
        c.error = error;
        c.season = season;
        return response{status, html_type, html_page(c), {}};
    };
    if (late != 0) {
        response r = page_of(503, req.params, {}, nullptr);
        if (late > 0)
            r.headers.push_back({"Retry-After", std::to_string(late)});
        return r;
    }
    if (view)
        return asked.error.empty() ? page_of(200, {}, {}, nullptr) : page_of(400, {}, asked.error, nullptr);
    if (!param(req.params, "from").empty() || !param(req.params, "to").empty())
        return form_windows(req, doors);
    // The form's days, left empty, ask for a season.
    const season_asked q = season_of_query(req.params, !doors.elements.empty(), {"from", "to"});
    if (!q.error.empty())
        return page_of(400, req.params, q.error, nullptr);
    const season_shown a = doors.season_page(q);
    if (!a.error.empty())
        return page_of(400, req.params, a.error, nullptr);
    return page_of(200, req.params, {}, &a);
}

// "YYYY-MM-DD" read into its year; false when the text is not such a date.
bool date_year(const std::string& text, int& year)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9'))
            return false;
    const int month = std::atoi(text.substr(5, 2).c_str()), day = std::atoi(text.substr(8, 2).c_str());
    year = std::atoi(text.substr(0, 4).c_str());
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 1950 && year <= 2050;
}

// A dish's page: a dish with a season (the satellite at a longitude, or a
// geostationary one of the element file) shows the season of the day asked
// for (date), else of its next window; the others their windows from
// `from` to `to` (days; the next 30 by default).
response dish_route(const request& req, const serve_doors& doors, station_watch& station, const std::string& name)
{
    for (const auto& [k, v] : req.params)
        if (k != "date" && k != "from" && k != "to")
            return json_error(400, (k.size() <= 40 ? "'" + k + "'" : std::string("a parameter")) +
                                       ": unknown on a dish's page; give date, or from and to");
    const station_view view = station.current();
    const dish_row* d = view.good->dish(name);
    if (d == nullptr)
        return json_error(404, "dish " + quoted(name) + ": not in the station file; see the station's dishes at /");
    dish_page_content c;
    c.dish = d->dish;
    c.satellite = d->sat.empty()   ? d->satellite
                  : d->sat == "*" ? "every satellite of the element file"
                                  : d->sat;
    c.station = station.shown_name();
    c.calendar = "/calendar/" + percent_encoded(d->dish) + ".ics";
    const double now = doors.now();
    const int year = year_of_instant(now);
    const std::string sat = d->sat.empty() || !doors.season_sat ? std::string() : doors.season_sat(d->sat);
    const bool has_season = d->sat.empty() || !sat.empty();
    const std::string today = utc_text(now).substr(0, 10);
    const std::string date = param(req.params, "date");
    int date_y = 0;
    if (!date.empty() && !date_year(date, date_y))
        return json_error(400, "date " + quoted(date) + ": give a day as YYYY-MM-DD, from 1950 to 2050");
    season_shown season;
    if (has_season) {
        // The season of the day asked for, or of the next window.
        schedule_row at_date;
        const schedule_row* pick = nullptr;
        if (!date.empty()) {
            at_date.date = date;
            pick = &at_date;
        } else if (view.good->refused().empty()) {
            try {
                const auto s = view.good->windows(year, std::min(year + 1, 2050), req.deadline, d->dish).made;
                for (const schedule_row& r : s->rows)
                    if (r.dish == d->dish && r.end_utc >= now) {
                        at_date = r;
                        pick = &at_date;
                        break;
                    }
            } catch (const past_deadline&) {
                return json_error(503, too_long(req, 1, year, year + 1) +
                                           "; ask for the dish's season with date=YYYY-MM-DD");
            }
        }
        const season_asked q = season_of_query(dish_query(*d, sat, pick, year), !sat.empty());
        if (!q.error.empty())
            c.error = q.error;
        else
            season = doors.season_page(q);
        if (c.error.empty() && !season.error.empty())
            c.error = season.error;
        c.season = c.error.empty() ? &season : nullptr;
        c.picked_date = pick ? pick->date : std::string();
        return {c.error.empty() ? 200 : 400, html_type, dish_page(c), {}};
    }
    // Transits: the days asked for.
    c.from = param(req.params, "from");
    c.to = param(req.params, "to");
    if (c.from.empty())
        c.from = date.empty() ? today : date;
    if (c.to.empty())
        c.to = date.empty() ? utc_text(now + coming_days * day_s).substr(0, 10) : c.from;
    const auto windows = [&](int from, int to) {
        request years = req;
        years.params = {{"from", std::to_string(from)}, {"to", std::to_string(to)}};
        return windows_of(years, doors, station, d->dish, 404);
    };
    return dish_windows_page(doors, *d, windows, std::move(c));
}

// A dish's windows or transits from c.from to c.to (days), with each
// transit's chart, on the dish's page; `windows` makes those of a range of
// years.
response dish_windows_page(const serve_doors& doors, const dish_row& dish,
                           const std::function<windows_asked(int, int)>& windows, dish_page_content c)
{
    const dish_row* d = &dish;
    const int year = year_of_instant(doors.now());
    int fy = 0, ty = 0;
    if (!date_year(c.from, fy) || !date_year(c.to, ty) || c.to < c.from || ty - fy + 1 > max_years)
        return json_error(400, "from " + quoted(c.from) + " to " + quoted(c.to) +
                                   ": give two days as YYYY-MM-DD, the first not after the last, within " +
                                   std::to_string(max_years) + " years");
    windows_asked w = windows(fy, ty);
    if (!w.error.empty())
        return refusal_of(w);
    c.notes = w.notes;
    std::vector<schedule_row> rows;
    for (const schedule_row& r : w.rows)
        if (r.date >= c.from && r.date <= c.to)
            rows.push_back(r);
    // On every satellite: the geostationary ones have seasons as well, each
    // drawn under its satellite (that of its first window here), the first
    // few of a large fleet.
    constexpr std::size_t most_seasons = 12;
    std::deque<season_shown> seasons;
    if (d->sat == "*" && doors.season_sat)
        for (const schedule_row& r : rows) {
            if (std::any_of(c.seasons.begin(), c.seasons.end(), [&](const auto& s) { return s.first == r.satellite; }))
                continue;
            const std::string number = doors.season_sat(r.satellite);
            if (number.empty())
                continue;
            const query_params q = dish_query(*d, number, &r, year);
            c.seasons.emplace_back(r.satellite, "/?" + query_string(q));
            const season_shown* drawn = nullptr;
            if (seasons.size() < most_seasons) {
                const season_asked asked = season_of_query(q, true);
                if (asked.error.empty()) {
                    seasons.push_back(doors.season_page(asked));
                } else {
                    seasons.emplace_back();
                    seasons.back().error = asked.error;
                }
                drawn = &seasons.back();
            }
            c.season_tables.push_back(drawn);
            c.season_days.push_back(r.date);
        }
    if (c.seasons.size() > most_seasons)
        c.notes.push_back("the seasons of the first " + std::to_string(most_seasons) +
                          " geostationary satellites are drawn; follow the others' links to their seasons");
    // Each transit's chart, the first few of a long range.
    constexpr std::size_t most_charts = 24;
    for (const schedule_row& r : rows) {
        c.windows.push_back(&r);
        c.charts.push_back(doors.transit_chart && c.charts.size() < most_charts ? doors.transit_chart(*d, r)
                                                                                : std::string());
    }
    if (rows.size() > most_charts)
        c.notes.push_back("the charts of the first " + std::to_string(most_charts) +
                          " transits are drawn; ask for fewer days for the others");
    return {200, html_type, dish_page(c), {}};
}

// A dish of the station file as the file gives it, at the precision of the
// reports: its satellite by the sat column (null when it is the satellite at
// sat_lng), sat_lng (null when the row leaves it to the sat column), the
// elevation mask (null: the schedule's) and the pointing (null: the run's).
std::string dish_json(const dish_row& d)
{
    json_object j;
    j.str("dish", d.dish).str("satellite", d.satellite);
    if (d.sat.empty())
        j.raw("sat", "null");
    else
        j.str("sat", d.sat);
    if (d.sat.empty() || d.has_sat_lng)
        j.num("sat_lng", d.q.sat_lng, 6);
    else
        j.raw("sat_lng", "null");
    j.num("lat", d.q.ant_lat, 6)
        .num("lng", d.q.ant_lng, 6)
        .num("size", d.q.size, 2)
        .num("height", d.q.height, 1)
        .num("freq", d.q.freq, 3)
        .num("k", d.q.beam_k, 2)
        .num("tsys", d.q.noise.tsys, 1)
        .num("feed_loss", d.q.noise.feed_loss, 2)
        .num("threshold", d.q.noise.threshold, 2);
    if (d.min_elevation)
        j.num("min_elevation", *d.min_elevation, 2);
    else
        j.raw("min_elevation", "null");
    if (d.zone.empty())
        j.num("utc", d.q.utc, 2).raw("zone", "null");
    else
        j.str("zone", d.zone);
    if (d.pointing)
        j.str("pointing", *d.pointing == pointing_kind::mean ? "mean" : "track");
    else
        j.raw("pointing", "null");
    return j.text();
}

response stations(station_watch& station, const serve_doors& doors)
{
    const station_view view = station.current();
    json_lines dishes;
    std::string list = json_lines::open();
    for (const dish_row& d : view.good->rows())
        list += dishes.item(dish_json(d));
    list += dishes.close();
    json_object o;
    o.raw("dishes", list).raw("problem", json_string_or_null(view.problem));
    if (!doors.elements.empty())
        o.raw("elements_problem", json_string_or_null(elements_problem(doors)));
    std::string body = o.text() + "\n";
    return {200, json_type, std::move(body), {}};
}

} // namespace

std::string json_error_body(const std::string& message)
{
    // A message may quote a request's bytes that are not UTF-8: json_string
    // writes those as the replacement character.
    return json_object().str("error", message).text() + "\n";
}

std::string http_date(std::time_t t)
{
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[tm.tm_wday], tm.tm_mday,
                  months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

std::time_t parse_http_date(const std::string& text)
{
    static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    char wday[4] = {}, mon[4] = {};
    int day = 0, year = 0, h = 0, m = 0, s = 0, used = 0;
    if (std::sscanf(text.c_str(), "%3[A-Za-z], %2d %3[A-Za-z] %4d %2d:%2d:%2d GMT%n", wday, &day, mon, &year, &h, &m,
                    &s, &used) != 7 ||
        used != static_cast<int>(text.size()))
        return -1;
    const std::size_t at = std::string_view(months).find(mon);
    if (at == std::string_view::npos || at % 3 != 0 || day < 1 || day > 31 || h > 23 || m > 59 || s > 60)
        return -1;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = static_cast<int>(at / 3);
    tm.tm_mday = day;
    tm.tm_hour = h;
    tm.tm_min = m;
    tm.tm_sec = s;
    return timegm(&tm);
}

bool costly(const request& req)
{
    const std::string& p = req.path;
    return p == "/" || p == "/api/season" || p == "/api/windows" || p == "/calendar.ics" ||
           p.rfind("/calendar/", 0) == 0 || p.rfind("/dish/", 0) == 0;
}

namespace {

response routed(const request& req, const serve_doors& doors, station_watch* station)
{
    const std::string& path = req.path;
    if (path == "/")
        return page(req, doors, station, station ? station->shown_name() : std::string());
    if (path == "/api/season") {
        const season_asked q = season_of_query(req.params, !doors.elements.empty());
        if (!q.error.empty())
            return json_error(400, q.error);
        season_answer a = doors.season(q);
        if (!a.error.empty())
            return json_error(400, a.error);
        return {200, json_type, std::move(a.json), {}};
    }
    if (path == "/api/stations" || path == "/api/windows" || path == "/calendar.ics" ||
        path.rfind("/calendar/", 0) == 0 || path.rfind("/dish/", 0) == 0) {
        if (!station)
            return no_station();
        if (path == "/api/stations")
            return stations(*station, doors);
        if (path == "/api/windows") {
            windows_asked w = windows_of(req, doors, *station, param(req.params, "dish"), 400);
            if (!w.error.empty())
                return refusal_of(w);
            // Written once for the windows, but those of the files before,
            // whose note says how far the new ones are.
            const std::string key = "windows " + std::to_string(w.from) + " " + std::to_string(w.to) + " " +
                                    param(req.params, "dish");
            answer_cache::kept made = w.previous ? answer_cache::kept{} : station->answers().find(key, w.made);
            if (!made.body) {
                made.body = std::make_shared<const std::string>(
                    windows_json(w.rows, w.notes, !doors.elements.empty()));
                if (!w.previous)
                    station->answers().keep(key, w.made, made);
            }
            return {200, json_type, *made.body, {}};
        }
        if (path == "/calendar.ics")
            return calendar(req, doors, *station, {});
        if (path.rfind("/dish/", 0) == 0)
            return dish_route(req, doors, *station, path.substr(std::string_view("/dish/").size()));
        // The dish's name is the decoded rest of the path, whatever it holds
        // ('/' among it): it only picks a dish of the station file.
        const std::string name = path.substr(std::string_view("/calendar/").size());
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ics") == 0)
            return calendar(req, doors, *station, name.substr(0, name.size() - 4));
    }
    return json_error(404, "no such page; the pages are /, /dish/DISH, /api/season, /api/windows, /api/stations, "
                           "/calendar.ics and /calendar/DISH.ics");
}

} // namespace

bool refused_as_page(std::string_view path, std::string_view accept)
{
    const bool api = path.rfind("/api/", 0) == 0;
    const bool page = path == "/" || path.rfind("/dish/", 0) == 0;
    const bool browser = accept.find("text/html") != std::string_view::npos;
    return !api && (page || browser);
}

response answer(const request& req, const serve_doors& doors, station_watch* station)
{
    response r = routed(req, doors, station);
    // A refusal on a page, or to a browser, is a page of its own.
    if (r.status >= 400 && r.type == json_type && refused_as_page(req.path, req.accept)) {
        r.type = html_type;
        r.body = html_error_page(r.status, r.message);
    }
    return r;
}
