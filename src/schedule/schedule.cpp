#include "schedule/schedule.h"

#include "threads/parallel.h"
#include "math/constants.h"
#include "noise/noise.h"
#include "orbit/elements.h"
#include "outage/orbit_satellite.h"
#include "text/format.h"
#include "text/json.h"
#include "schedule/progress.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <stdexcept>
#include <thread>
#include <tuple>

namespace {

// What one dish-season leaves once the model has answered.
struct season_windows {
    bool computed = false;     // the model gave the pointing data and the days
    double elevation = 0.0, azimuth = 0.0;
    std::vector<outage_day> days;   // the days with a window, tracks dropped
    std::exception_ptr failed;
};

season_windows windows_of(const season_result& r)
{
    season_windows w;
    w.computed = r.complete && r.has_table;
    w.elevation = r.look.elevation;
    w.azimuth = r.look.azimuth;
    if (!w.computed || w.elevation <= 0.0)
        return w;
    for (const outage_day& d : r.days)
        if (d.window) {
            w.days.push_back(d);
            w.days.back().track = {};
        }
    return w;
}


std::string sep_text(double deg) { return fixed(deg, 0, 6); }
std::string db_text(double db) { return fixed(db, 0, 2); }

// How long before 1 January of its year a season's first window may start.
// The precise model takes up to 400 passes either side of a central day
// that it first looks for from late January and may move twice by up to
// 400 days (a beam so wide that the sun never leaves it has windows every
// day, and its least separation may lie a year away): some 1180 days. The
// classic model's days lie at most 183 days either side of eleven that
// begin after mid-December. Then the pad. A normal season reaches a few
// weeks, so the rows held back span about three years.
constexpr double reach_before_new_year = 1200.0 * day_s;

// The instant before which no window of `year` or any later year starts.
utc_time earliest_start(int year, double pad_s)
{
    return static_cast<double>(days_from_civil(year, 1, 1)) * day_s - reach_before_new_year - pad_s;
}

// Whether the day `date` ("YYYY-MM-DD") lies in the years `from` to `to`.
// A season's days lie weeks from its equinox, but a beam so wide that the
// sun never leaves it has a window every day, and each season then reaches
// months or years beyond its own: the schedule lists its own years alone.
bool in_years(const std::string& date, int from, int to)
{
    int y = 0;
    if (date.size() < 4 || std::from_chars(date.data(), date.data() + 4, y).ec != std::errc())
        return false;
    return y >= from && y <= to;
}

// How far, in seconds, the instant `t` lies from the equinox of the spring
// (or fall) season of `year`: of the seasons that give a window on one day,
// the nearest lists it.
double from_equinox(utc_time t, int year, bool spring)
{
    const double equinox = static_cast<double>(days_from_civil(year, spring ? 3 : 9, spring ? 21 : 22)) * day_s;
    return std::fabs(t - equinox);
}

// Dish-seasons computed at once: enough to keep every thread busy, a year
// of them at the least.
constexpr std::size_t block_tasks_a_thread = 32;

// One dish-season of a block of years: dish `dish`, year from + k / 2 of
// the block, spring first.
struct task_of {
    std::size_t dish;
    int year;
    season_half season;
};

// Computes the dish-seasons of years first..last of every dish on `threads`
// threads, in the order dish, year, season; a failure of the model is kept
// in its season and thrown once every thread has stopped.
std::vector<season_windows> compute_block(const std::vector<dish_row>& dishes, int first, int last,
                                          model_kind model, const predict_fn& predict, unsigned threads,
                                          progress* bar)
{
    const std::size_t per_dish = 2 * static_cast<std::size_t>(last - first + 1);
    const std::size_t tasks = dishes.size() * per_dish;
    auto task = [&](std::size_t k) {
        return task_of{k / per_dish, first + static_cast<int>(k % per_dish / 2), k % 2 == 0 ? season_half::spring : season_half::fall};
    };
    std::vector<season_windows> done(tasks);
    run_parallel(tasks, threads, [&](std::size_t k) {
        const task_of t = task(k);
        season_query q = dishes[t.dish].q;
        q.model = model;
        q.year = t.year;
        q.season = t.season;
        q.days = 0;
        try {
            done[k] = windows_of(predict(q));
        } catch (...) {
            done[k].failed = std::current_exception();
        }
        if (bar != nullptr)
            bar->tick();
    });
    for (const season_windows& w : done)
        if (w.failed)
            std::rethrow_exception(w.failed);
    return done;
}

// "line 3: dish A: satellite X", as a dish's warnings begin.
std::string dish_who(const dish_row& d)
{
    // A dish of the command line has no line.
    const std::string line = d.line > 0 ? "line " + std::to_string(d.line) + ": " : std::string();
    return line + "dish " + d.dish + ": satellite " + d.satellite;
}

// The warning for a dish that has no outages, from its first season; empty
// for a dish that has them.
std::string dish_warning(const dish_row& d, const season_windows& first)
{
    const std::string who = dish_who(d);
    if (!first.computed)
        return who + ": the model gave no days for it; it has no outages in the schedule";
    if (first.elevation <= 0.0)
        return who + " is below the horizon (elevation " + fixed(first.elevation, 0, 2) +
               " degrees); it has no outages in the schedule";
    return {};
}

// The row of one window of a dish, widened by `pad` seconds, in the dish's
// clock.
schedule_row row_of(const dish_row& d, const outage_day& day, const season_windows& w, double pad, model_kind model,
                    const offset_fn& offset)
{
    outage_day wide = day;
    wide.start -= pad;
    wide.end += pad;
    const local_day l = local_of(wide, model, offset);
    schedule_row r;
    r.dish = d.dish;
    r.satellite = d.satellite;
    r.date = iso_date(l.jdn);
    r.peak_date = iso_date(l.peak_jdn);
    r.start = clock_text(l.start);
    r.peak = clock_text(l.peak);
    r.end = clock_text(l.end);
    r.utc_offset = offset_text(l.offset);
    r.duration_seconds = l.duration;
    r.start_utc = l.start_utc;
    r.peak_utc = l.peak_utc;
    r.end_utc = l.end_utc;
    // The outage's own length as the rows give it, before the pad.
    r.window_seconds = static_cast<double>(pad == 0.0 ? l.duration : local_of(day, model, offset).duration);
    r.least_sep = day.least_sep;
    r.peak_db = day.peak_db;
    r.outage_angle = day.alpha;
    r.azimuth = std::isnan(day.sat_azimuth) ? w.azimuth : day.sat_azimuth;
    r.elevation = std::isnan(day.sat_elevation) ? w.elevation : day.sat_elevation;
    r.duration_exact = static_cast<double>(r.duration_seconds);
    return r;
}

// The rank of each dish's name among the names, for the order of windows
// that start together.
std::vector<std::size_t> name_ranks(const std::vector<dish_row>& dishes)
{
    std::vector<std::size_t> by_name(dishes.size());
    for (std::size_t i = 0; i < by_name.size(); ++i)
        by_name[i] = i;
    std::sort(by_name.begin(), by_name.end(),
              [&](std::size_t a, std::size_t b) { return dishes[a].dish < dishes[b].dish; });
    std::vector<std::size_t> rank(dishes.size());
    for (std::size_t i = 0; i < by_name.size(); ++i)
        rank[by_name[i]] = i;
    return rank;
}

// Rows made but not yet given to the sink, in the schedule's order when
// they are let go: by start, then by the dish name's rank, then in the
// order they were made.
//
// A day that two seasons both give a window on (a beam the sun never
// leaves) is held once, from the season whose equinox is nearer. Every
// season that may give a day's window is computed before that window is let
// go (rows are held back years), so the choice does not depend on how the
// years are cut into blocks.
class pending_rows {
public:
    // Whether a row of the same dish and day from a season at least as near
    // its equinox is held already.
    bool nearer_held(const schedule_row& r, std::size_t rank, double far) const
    {
        const auto it = by_day_.find({rank, r.date});
        return it != by_day_.end() && far_[it->second] <= far;
    }

    // Holds `r`, `far` seconds from its season's equinox, in place of a row of
    // the same dish and day from a season farther from its own.
    void add(schedule_row&& r, std::size_t rank, double far)
    {
        if (r.start_utc < released_before_)
            throw std::logic_error("dish " + r.dish + ": a window on " + r.date +
                                   " starts before windows already written; the schedule cannot keep its order");
        const auto [it, fresh] = by_day_.try_emplace({rank, r.date}, rows_.size());
        if (!fresh)
            dropped_[it->second] = true;
        it->second = rows_.size();
        keys_.push_back({r.start_utc, rank, made_++, rows_.size()});
        rows_.push_back(std::move(r));
        far_.push_back(far);
        dropped_.push_back(false);
    }

    // Gives the sink, in order, every row that starts before `bound`.
    std::size_t release_before(utc_time bound, const row_sink& sink)
    {
        std::sort(keys_.begin(), keys_.end());
        std::size_t n = 0, given = 0;
        for (; n < keys_.size() && keys_[n].start < bound; ++n)
            if (!dropped_[keys_[n].at]) {
                sink(std::move(rows_[keys_[n].at]));
                ++given;
            }
        std::vector<schedule_row> kept;
        std::vector<key> kept_keys;
        std::vector<double> kept_far;
        by_day_.clear();
        for (std::size_t i = n; i < keys_.size(); ++i) {
            if (dropped_[keys_[i].at])
                continue;
            kept_keys.push_back({keys_[i].start, keys_[i].rank, keys_[i].made, kept.size()});
            by_day_[{keys_[i].rank, rows_[keys_[i].at].date}] = kept.size();
            kept_far.push_back(far_[keys_[i].at]);
            kept.push_back(std::move(rows_[keys_[i].at]));
        }
        rows_ = std::move(kept);
        keys_ = std::move(kept_keys);
        far_ = std::move(kept_far);
        dropped_.assign(rows_.size(), false);
        released_before_ = std::max(released_before_, bound);
        return given;
    }

private:
    struct key {
        double start;
        std::size_t rank, made, at;
        bool operator<(const key& o) const
        {
            return std::tie(start, rank, made) < std::tie(o.start, o.rank, o.made);
        }
    };
    std::vector<schedule_row> rows_;
    std::vector<key> keys_;
    std::vector<double> far_;      // each row's distance from its season's equinox
    std::vector<bool> dropped_;    // a row held in place of it, from a nearer season
    std::map<std::pair<std::size_t, std::string>, std::size_t> by_day_;   // (rank, date): its row
    std::size_t made_ = 0;
    utc_time released_before_ = -INFINITY;
};

} // namespace

std::string quoted_csv(const std::string& s)
{
    if (s.find_first_of(",\"\r\n") == std::string::npos)
        return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

std::string fine_clock_text(double seconds)
{
    const long cs = std::lround(seconds * 100.0) % (day_whole_s * 100);
    char text[16];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld.%02ld", cs / 360000, cs / 6000 % 60, cs / 100 % 60, cs % 100);
    return text;
}

schedule_row transit_row(const std::string& dish, const std::string& satellite, const transit& own,
                         const sun_noise& noise, const offset_fn& offset_of, double pad_s)
{
    transit t = own;
    t.start -= pad_s;
    t.end += pad_s;
    schedule_row r;
    r.dish = dish;
    r.satellite = satellite;
    const double offset = offset_of(t.peak);
    const double local_peak = t.peak + offset;
    const double day = std::floor(std::round(local_peak * 100.0) / 100.0 / day_s);
    r.date = iso_date(static_cast<std::int32_t>(day) + unix_jdn);
    r.peak_date = r.date;
    const auto local_clock = [&](utc_time u) {
        const double l = std::round((u + offset_of(u)) * 100.0) / 100.0;
        return fine_clock_text(l - std::floor(l / day_s) * day_s);
    };
    r.start = local_clock(t.start);
    r.peak = local_clock(t.peak);
    r.end = local_clock(t.end);
    r.utc_offset = offset_text(offset);
    r.start_utc = t.start;
    r.peak_utc = t.peak;
    r.end_utc = t.end;
    r.window_seconds = own.end - own.start;
    r.duration_exact = t.end - t.start;
    r.duration_seconds = std::lround(r.duration_exact);
    r.least_sep = t.least_sep;
    sun_noise at_peak = noise;
    at_peak.radius = t.sun_radius;
    r.peak_db = at_peak.db(t.least_sep);
    r.outage_angle = t.alpha;
    r.azimuth = t.azimuth;
    r.elevation = t.elevation;
    r.fine = true;
    return r;
}

bool schedule_row::stale() const
{
    return std::fabs(elements_age_days) > elements_stale_days;
}

age_watch::age_watch(std::shared_ptr<const orbit::satellite> elements, std::string who)
    : elements_(std::move(elements)), who_(std::move(who))
{
}

bool age_watch::keep(schedule_row& r)
{
    if (!elements_)
        return true;
    r.elements_epoch = orbit::epoch_nearest(*elements_, r.peak_utc);
    r.elements_age_days = (r.peak_utc - r.elements_epoch) / day_s;
    if (std::fabs(r.elements_age_days) > elements_refused_days) {
        first_dropped_ = std::min(first_dropped_, r.start_utc);
        return false;
    }
    if (r.stale() && r.peak_utc < first_stale_) {
        first_stale_ = r.peak_utc;
        first_stale_age_ = r.elements_age_days;
    }
    return true;
}

utc_time age_watch::listed_until() const
{
    if (!elements_)
        return INFINITY;
    const orbit::satellite& newest = elements_->history.empty() ? *elements_ : elements_->history.back();
    return orbit::epoch_of(newest) + elements_refused_days * day_s;
}

std::vector<std::string> age_watch::warnings(utc_time asked_to) const
{
    std::vector<std::string> out;
    if (!elements_)
        return out;
    if (first_stale_ < INFINITY)
        out.push_back(who_ + ": rows more than 30 days from their elements' epoch are marked stale, the first on " +
                      iso_utc(first_stale_).substr(0, 10) + ", " + fixed(std::fabs(first_stale_age_), 0, 1) +
                      " days " + (first_stale_age_ < 0 ? "before" : "after") + " the epoch " +
                      iso_utc(first_stale_ - first_stale_age_ * day_s) + "; " +
                      elements_stale_advice_for(first_stale_age_, "the dates listed"));
    const utc_time until = std::min(listed_until(), first_dropped_);
    if (first_dropped_ < INFINITY || asked_to > until)
        out.push_back(who_ + ": no rows after " + iso_utc(until).substr(0, 10) +
                      ": they would be more than two years from the elements' epoch " +
                      iso_utc(orbit::epoch_nearest(*elements_, until)) + "; give elements from nearer the time");
    return out;
}

offset_fn utc_clock(const dish_row& dish)
{
    return fixed_offset(dish.q.utc);
}

done check_schedule_params(const schedule_params& p)
{
    if (p.from < 1950 || p.to > 2050 || p.from > p.to)
        return refused("the years run from " + std::to_string(p.from) + " to " + std::to_string(p.to) +
                       "; give years from 1950 to 2050, the first not after the last");
    if (!(p.pad_minutes >= 0.0 && p.pad_minutes <= 1440.0))
        return refused("the pad must be 0 to 1440 minutes");
    return {};
}

outcome<schedule_summary> stream_schedule(const std::vector<dish_row>& dishes, const schedule_params& p,
                                          const predict_fn& predict, const dish_clock& clock_of,
                                          const row_sink& sink, progress* bar)
{
    if (const done taken = check_schedule_params(p); !taken)
        return taken.error();
    schedule_summary out;
    if (dishes.empty())
        return out;

    const unsigned threads = p.threads != 0 ? p.threads : std::max(1u, std::thread::hardware_concurrency());
    const std::size_t seasons_a_year = 2 * dishes.size();
    const int years_a_block = static_cast<int>(std::max<std::size_t>(
        1, (block_tasks_a_thread * threads + seasons_a_year - 1) / seasons_a_year));
    const double pad = p.pad_minutes * 60.0;
    const std::vector<std::size_t> rank = name_ranks(dishes);
    std::vector<offset_fn> offsets(dishes.size());   // each dish's clock, made once
    std::vector<bool> silent(dishes.size());         // warned of: no rows
    pending_rows pending;
    std::vector<age_watch> ages;                     // each dish's, of its elements
    for (const dish_row& d : dishes)
        ages.emplace_back(d.elements, dish_who(d));

    for (int first = p.from; first <= p.to; first += years_a_block) {
        const int last = std::min(p.to, first + years_a_block - 1);
        const std::vector<season_windows> done =
            compute_block(dishes, first, last, p.model, predict, threads, bar);
        const std::size_t per_dish = 2 * static_cast<std::size_t>(last - first + 1);
        for (std::size_t i = 0; i < dishes.size(); ++i) {
            if (first == p.from) {
                const std::string why = dish_warning(dishes[i], done[i * per_dish]);
                silent[i] = !why.empty();
                if (silent[i])
                    out.warnings.push_back(why);
                else
                    offsets[i] = clock_of(dishes[i]);
            }
            if (silent[i])
                continue;
            for (std::size_t k = i * per_dish; k < (i + 1) * per_dish; ++k) {
                const std::size_t n = k - i * per_dish;
                const int year = first + static_cast<int>(n / 2);
                for (const outage_day& day : done[k].days) {
                    schedule_row r = row_of(dishes[i], day, done[k], pad, p.model, offsets[i]);
                    if (!in_years(r.date, p.from, p.to))
                        continue;
                    const double far = from_equinox(day.peak, year, n % 2 == 0);
                    if (pending.nearer_held(r, rank[i], far) || !ages[i].keep(r))
                        continue;
                    pending.add(std::move(r), rank[i], far);
                }
            }
        }
        const utc_time bound = last == p.to ? INFINITY : earliest_start(last + 1, pad);
        out.rows += pending.release_before(bound, sink);
    }
    const utc_time end = static_cast<double>(days_from_civil(p.to + 1, 1, 1)) * day_s;
    for (std::size_t i = 0; i < dishes.size(); ++i)
        if (!silent[i])
            for (std::string& w : ages[i].warnings(end))
                out.warnings.push_back(std::move(w));
    return out;
}

station_schedule make_schedule(const std::vector<dish_row>& dishes, const schedule_params& p,
                               const predict_fn& predict, const dish_clock& clock_of, progress* bar)
{
    station_schedule out;
    outcome<schedule_summary> s = stream_schedule(
        dishes, p, predict, clock_of, [&](schedule_row&& r) { out.rows.push_back(std::move(r)); }, bar);
    if (!s)
        out.error = s.message();
    else
        out.warnings = std::move(s->warnings);
    return out;
}

namespace {

const char csv_header[] = "dish,satellite,date,start,peak,end,duration_seconds,utc_offset,start_utc,peak_utc,"
                          "end_utc,least_separation_deg,peak_degradation_db";
const char csv_detail[] = ",outage_angle_deg,azimuth_deg,elevation_deg";

// An instant as the row writes it: to the tenth, or to the hundredth for a
// fine row ("2027-03-02T13:35:00.73Z").
std::string instant_text(const schedule_row& r, utc_time t)
{
    if (!r.fine)
        return iso_utc(t);
    const double c = std::round(t * 100.0) / 100.0;
    const double day = std::floor(c / day_s);
    return iso_date(static_cast<std::int32_t>(day) + unix_jdn) + 'T' + fine_clock_text(c - day * day_s) + 'Z';
}

std::string duration_text(const schedule_row& r)
{
    return r.fine ? fixed(r.duration_exact, 0, 2) : std::to_string(r.duration_seconds);
}

std::string angle_text(double deg) { return std::isnan(deg) ? std::string() : fixed(deg, 0, 4); }

std::string csv_row(const schedule_row& r, bool detail)
{
    std::string out;
    for (const std::string* f : {&r.dish, &r.satellite})
        (out += quoted_csv(*f)) += ',';
    for (const std::string* f : {&r.date, &r.start, &r.peak, &r.end})
        (out += *f) += ',';
    (out += duration_text(r)) += ',';
    (out += r.utc_offset) += ',';
    for (utc_time t : {r.start_utc, r.peak_utc, r.end_utc})
        (out += instant_text(r, t)) += ',';
    (out += sep_text(r.least_sep)) += ',';
    if (!std::isnan(r.peak_db))
        out += db_text(r.peak_db);
    if (detail)
        for (double a : {r.outage_angle, r.azimuth, r.elevation})
            (out += ',') += angle_text(a);
    out += r.stale() ? ",yes\n" : ",\n";
    return out;
}

// A number already written, or null when there is none.
std::string number_or_null(const std::string& text) { return text.empty() ? std::string("null") : text; }

std::string json_row(const schedule_row& r, bool detail)
{
    json_object o;
    o.str("dish", r.dish)
        .str("satellite", r.satellite)
        .str("date", r.date)
        .str("start", r.start)
        .str("peak", r.peak)
        .str("end", r.end)
        .raw("duration_seconds", duration_text(r))
        .str("utc_offset", r.utc_offset)
        .str("start_utc", instant_text(r, r.start_utc))
        .str("peak_utc", instant_text(r, r.peak_utc))
        .str("end_utc", instant_text(r, r.end_utc))
        .raw("least_separation_deg", sep_text(r.least_sep))
        .raw("peak_degradation_db", std::isnan(r.peak_db) ? std::string("null") : db_text(r.peak_db));
    if (detail)
        o.raw("outage_angle_deg", number_or_null(angle_text(r.outage_angle)))
            .raw("azimuth_deg", number_or_null(angle_text(r.azimuth)))
            .raw("elevation_deg", number_or_null(angle_text(r.elevation)));
    if (!std::isnan(r.elements_age_days)) {
        o.str("elements_epoch", iso_utc(r.elements_epoch)).num("elements_age_days", r.elements_age_days, 1);
        if (r.stale())
            o.raw("stale", "true");
    }
    return o.text();
}

ics_event event_of(const schedule_row& r, double pad_minutes)
{
    ics_event e;
    e.dish = r.dish;
    e.satellite = r.satellite;
    e.date = r.date;
    e.peak_date = r.peak_date;
    e.peak_local = r.peak;
    e.utc_offset = r.utc_offset;
    e.start = r.start_utc;
    e.peak = r.peak_utc;
    e.end = r.end_utc;
    if (r.fine) {
        // A transit's instants are hundredths: its event, in whole
        // seconds, covers it from the second before to the second after.
        e.start = std::floor(e.start);
        e.end = std::ceil(e.end);
    }
    e.window_seconds = r.window_seconds;
    e.pad_minutes = pad_minutes;
    e.peak_db = r.peak_db;
    if (r.stale())
        e.elements_age_days = r.elements_age_days;
    return e;
}

std::string whole(schedule_text text, const std::vector<schedule_row>& rows)
{
    std::string out = text.head();
    for (const schedule_row& r : rows)
        out += text.row(r);
    return out + text.tail();
}

} // namespace

schedule_text::schedule_text(schedule_format f, double pad_minutes, ics_options opt, bool detail)
    : format_(f), pad_minutes_(pad_minutes), ics_(opt), detail_(detail)
{
}

std::string schedule_text::head(const json_object& lead) const
{
    switch (format_) {
    case schedule_format::csv: return std::string(csv_header) + (detail_ ? csv_detail : "") + ",stale\n";
    case schedule_format::json: return lead.open("windows") + json_lines::open();
    case schedule_format::ics: break;
    }
    return ics_head();
}

std::string schedule_text::row(const schedule_row& r)
{
    switch (format_) {
    case schedule_format::csv: return csv_row(r, detail_);
    case schedule_format::json: return rows_.item(json_row(r, detail_));
    case schedule_format::ics: break;
    }
    const ics_event e = event_of(r, pad_minutes_);
    return ics_event_text(e, repeats_.next(e), ics_);
}

std::string schedule_text::tail() const
{
    switch (format_) {
    case schedule_format::csv: return {};
    case schedule_format::json: return rows_.close() + "}\n";
    case schedule_format::ics: break;
    }
    return ics_tail();
}

std::string written_instant(const schedule_row& r, utc_time t) { return instant_text(r, t); }

std::string schedule_csv(const std::vector<schedule_row>& rows)
{
    return whole(schedule_text(schedule_format::csv), rows);
}

std::string schedule_json(const std::vector<schedule_row>& rows)
{
    return whole(schedule_text(schedule_format::json), rows);
}

std::string schedule_ics(const std::vector<schedule_row>& rows, double pad_minutes, const ics_options& opt)
{
    return whole(schedule_text(schedule_format::ics, pad_minutes, opt), rows);
}
