#include "serve/routes.h"

#include "status/stopped.h"
#include "math/constants.h"
#include "text/format.h"
#include "serve/html.h"

#include "text/json.h"

#include <algorithm>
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
    return {status, json_type, json_error_body(message), {}};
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
    std::string error;
};

year_range years_of(const query_params& params, const serve_doors& doors)
{
    year_range r;
    for (const auto& [name, value] : params)
        if (name != "from" && name != "to" && name != "dish") {
            r.error = name.size() <= 40 ? "'" + name + "': unknown parameter; give from, to or dish"
                                        : std::string("an unknown parameter; give from, to or dish");
            return r;
        }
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
    r.error = doors.check_years(from, to);
    if (!r.error.empty())
        return r;
    r.from = std::stoi(from);
    r.to = std::stoi(to);
    if (r.to - r.from + 1 > max_years)
        r.error = "from " + from + " to " + to + ": a range of at most " + std::to_string(max_years) +
                  " years; give a later from or an earlier to";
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
};

windows_asked windows_of(const request& req, const serve_doors& doors, station_watch& station,
                         const std::string& dish, int unknown_dish_status)
{
    windows_asked w;
    const year_range years = years_of(req.params, doors);
    if (!years.error.empty()) {
        w.error = years.error;
        w.status = 400;
        return w;
    }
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
        const auto s = w.snapshot->windows(years.from, years.to, req.deadline, dish);
        if (!s->error.empty()) {
            w.error = s->error;
            w.status = 400;
            return w;
        }
        w.rows = s->rows;
        w.notes = left_out(*s);
        w.made = s;
    } catch (const past_deadline&) {
        w.error = too_long(req, dish.empty() ? w.snapshot->rows().size() : 1, years.from, years.to) +
                  (dish.empty() && w.snapshot->is_kept(years.from, years.to)
                       ? "; they go on being made, once for each change of the files: ask again in a while"
                       : "; ask for fewer years with from and to (the server's --time-limit sets the limit)");
        w.status = 503;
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

response calendar(const request& req, const serve_doors& doors, station_watch& station, const std::string& dish)
{
    windows_asked w = windows_of(req, doors, station, dish, 404);
    if (!w.error.empty())
        return json_error(w.status, w.error);
    // The stamp is the feed's date: when its events last changed, which a
    // reading of the files that gives the same events leaves as it was. So
    // the same events give the same bytes, the same tag and the same date.
    const std::time_t modified = station.feeds().date(
        {dish, w.from, w.to}, w.made, [&w] { return hash_of(schedule_ics(w.rows, 0.0, ics_options{0.0, -1})); },
        w.snapshot->mtime(), static_cast<std::time_t>(doors.now()));
    response r{200, calendar_type, schedule_ics(w.rows, 0.0, ics_options{static_cast<double>(modified), -1}), {}};
    const std::string tag = etag_of(r.body);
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

// The station at a glance as of now: each dish's next window and the
// windows of the next 30 days, from this year's and the next's.
station_glance glance_of(const request& req, station_watch& station, const serve_doors& doors, std::string_view file,
                         std::shared_ptr<const station_schedule>& keep, bool& late)
{
    const station_view view = station.current();
    station_glance g;
    g.file = file;
    g.problem = view.problem;
    const double now = doors.now();
    const int year = year_of_instant(now);
    const int last = std::min(year + 1, 2050);
    g.years = std::to_string(year) + " to " + std::to_string(last);
    try {
        keep = view.good->windows(year, last, req.deadline);
    } catch (const past_deadline&) {
        g.problem = too_long(req, view.good->rows().size(), year, last) +
                    (view.good->is_kept(year, last)
                         ? "; they go on being made, once for each change of the files: load the page again in a while"
                         : "; serve fewer dishes, or start the server with a longer --time-limit");
        late = true;
        keep = std::make_shared<const station_schedule>();
    } catch (const std::exception& e) {
        g.problem = "the model failed: " + stopped_by(e);
        keep = std::make_shared<const station_schedule>();
    }
    if (g.problem.empty())
        g.problem = keep->error;
    g.notes = left_out(*keep);
    for (const dish_row& d : view.good->rows()) {
        dish_glance dg{d.dish, d.satellite, nullptr, {}, {}};
        for (const schedule_row& r : keep->rows)
            if (r.dish == d.dish && r.end_utc >= now) {
                dg.next = &r;
                break;
            }
        // A dish on a satellite of the element file has a season when that
        // one is geostationary; else (or on every satellite) its windows.
        const std::string sat = d.sat.empty() || !doors.season_sat ? std::string() : doors.season_sat(d.sat);
        if (d.sat.empty() || !sat.empty())
            dg.link = "/?" + query_string(dish_query(d, sat, dg.next, year));
        else
            dg.link = "/api/windows?" + query_string({{"dish", d.dish}});
        dg.calendar = "/calendar/" + percent_encoded(d.dish) + ".ics";
        g.dishes.push_back(std::move(dg));
    }
    for (const schedule_row& r : keep->rows)
        if (r.end_utc >= now && r.start_utc <= now + coming_days * day_s)
            g.coming.push_back(&r);
    return g;
}

response page(const request& req, const serve_doors& doors, station_watch* station, const std::string& file)
{
    std::shared_ptr<const station_schedule> keep;
    station_glance glance;
    bool late = false;
    if (station)
        glance = glance_of(req, *station, doors, file, keep, late);
    const station_glance* shown = station ? &glance : nullptr;
    const std::string problem = elements_problem(doors);
    const auto page_of = [&](int status, const query_params& form, const std::string& error,
                             const season_shown* season) {
        return response{status, html_type, html_page(form, error, season, shown, doors.elements, problem), {}};
    };
    if (late)
        return page_of(503, req.params, {}, nullptr);
    if (req.params.empty())
        return page_of(200, {}, {}, nullptr);
    const query_words q = season_words(req.params, !doors.elements.empty());
    if (!q.error.empty())
        return page_of(400, req.params, q.error, nullptr);
    const season_shown a = doors.season_page(q.words, q.elements);
    if (!a.error.empty())
        return page_of(400, req.params, a.error, nullptr);
    return page_of(200, req.params, {}, &a);
}

// A dish of the station file, at the precision of the reports.
std::string dish_json(const dish_row& d)
{
    json_object j;
    j.str("dish", d.dish)
        .str("satellite", d.satellite)
        .num("sat_lng", d.q.sat_lng, 6)
        .num("lat", d.q.ant_lat, 6)
        .num("lng", d.q.ant_lng, 6)
        .num("size", d.q.size, 2)
        .num("height", d.q.height, 1)
        .num("freq", d.q.freq, 3)
        .num("k", d.q.beam_k, 2)
        .num("tsys", d.q.noise.tsys, 1)
        .num("feed_loss", d.q.noise.feed_loss, 2)
        .num("threshold", d.q.noise.threshold, 2);
    if (d.zone.empty())
        j.num("utc", d.q.utc, 2);
    else
        j.str("zone", d.zone);
    if (d.pointing)
        j.str("pointing", *d.pointing == pointing_kind::mean ? "mean" : "track");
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
           p.rfind("/calendar/", 0) == 0;
}

response answer(const request& req, const serve_doors& doors, station_watch* station)
{
    const std::string& path = req.path;
    if (path == "/")
        return page(req, doors, station, station ? station->name() : std::string());
    if (path == "/api/season") {
        const query_words q = season_words(req.params, !doors.elements.empty());
        if (!q.error.empty())
            return json_error(400, q.error);
        season_answer a = doors.season(q.words, q.elements);
        if (!a.error.empty())
            return json_error(400, a.error);
        return {200, json_type, std::move(a.json), {}};
    }
    if (path == "/api/stations" || path == "/api/windows" || path == "/calendar.ics" ||
        path.rfind("/calendar/", 0) == 0) {
        if (!station)
            return no_station();
        if (path == "/api/stations")
            return stations(*station, doors);
        if (path == "/api/windows") {
            windows_asked w = windows_of(req, doors, *station, param(req.params, "dish"), 400);
            if (!w.error.empty())
                return json_error(w.status, w.error);
            return {200, json_type, windows_json(w.rows, w.notes, !doors.elements.empty()), {}};
        }
        if (path == "/calendar.ics")
            return calendar(req, doors, *station, {});
        // The dish's name is the decoded rest of the path, whatever it holds
        // ('/' among it): it only picks a dish of the station file.
        const std::string name = path.substr(std::string_view("/calendar/").size());
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ics") == 0)
            return calendar(req, doors, *station, name.substr(0, name.size() - 4));
    }
    return json_error(404, "no such page; the pages are /, /api/season, /api/windows, /api/stations, "
                           "/calendar.ics and /calendar/DISH.ics");
}
