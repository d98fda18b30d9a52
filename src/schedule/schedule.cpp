#include "schedule/schedule.h"

#include "text/format.h"
#include "schedule/progress.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <thread>

namespace {

// What one dish-season leaves once the model has answered.
struct season_windows {
    bool computed = false;     // the model gave the pointing data and the days
    double elevation = 0.0;
    std::vector<outage_day> days;   // the days with a window, tracks dropped
    std::exception_ptr failed;
};

season_windows windows_of(const season_result& r)
{
    season_windows w;
    w.computed = r.complete && r.has_table;
    w.elevation = r.look.elevation;
    if (!w.computed || w.elevation <= 0.0)
        return w;
    for (const outage_day& d : r.days)
        if (d.window) {
            w.days.push_back(d);
            w.days.back().track = {};
        }
    return w;
}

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

std::string json_string(const std::string& s)
{
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else
            out += static_cast<char>(c);
    }
    return out + "\"";
}

std::string sep_text(double deg) { return fixed(deg, 0, 6); }
std::string db_text(double db) { return fixed(db, 0, 2); }

} // namespace

offset_fn utc_clock(const dish_row& dish)
{
    return fixed_offset(dish.q.utc);
}

station_schedule make_schedule(const std::vector<dish_row>& dishes, const schedule_params& p,
                               const predict_fn& predict, const dish_clock& clock, progress* bar)
{
    station_schedule out;
    if (p.from < 1950 || p.to > 2050 || p.from > p.to) {
        out.error = "the years run from " + std::to_string(p.from) + " to " + std::to_string(p.to) +
                    "; give years from 1950 to 2050, the first not after the last";
        return out;
    }
    if (!(p.pad_minutes >= 0.0 && p.pad_minutes <= 1440.0)) {
        out.error = "the pad must be 0 to 1440 minutes";
        return out;
    }

    // Task k: dish k / per_dish, year from + k % per_dish / 2, spring first.
    const std::size_t per_dish = 2 * static_cast<std::size_t>(p.to - p.from + 1);
    const std::size_t tasks = dishes.size() * per_dish;
    std::vector<season_windows> done(tasks);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t k; (k = next.fetch_add(1)) < tasks;) {
            const dish_row& d = dishes[k / per_dish];
            season_query q = d.q;
            q.model = p.model;
            q.year = p.from + static_cast<int>(k % per_dish / 2);
            q.season = k % 2 == 0 ? 'S' : 'F';
            q.days = 0;
            try {
                done[k] = windows_of(predict(q));
            } catch (...) {
                done[k].failed = std::current_exception();
            }
            if (bar != nullptr)
                bar->tick();
        }
    };
    unsigned n = p.threads != 0 ? p.threads : std::max(1u, std::thread::hardware_concurrency());
    n = static_cast<unsigned>(std::min<std::size_t>(n, tasks));
    std::vector<std::thread> pool;
    for (unsigned i = 1; i < n; ++i)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
    for (const season_windows& w : done)
        if (w.failed)
            std::rethrow_exception(w.failed);

    const double pad = p.pad_minutes * 60.0;
    std::vector<std::size_t> dish_of;   // the dish of each row
    for (std::size_t i = 0; i < dishes.size(); ++i) {
        const dish_row& d = dishes[i];
        const season_windows& first = done[i * per_dish];
        const std::string who = "line " + std::to_string(d.line) + ": dish " + d.dish + ": satellite " + d.satellite;
        if (!first.computed) {
            out.warnings.push_back(who + ": the model gave no days for it; it has no outages in the schedule");
            continue;
        }
        if (first.elevation <= 0.0) {
            out.warnings.push_back(who + " is below the horizon (elevation " + fixed(first.elevation, 0, 2) +
                                   " degrees); it has no outages in the schedule");
            continue;
        }
        const offset_fn offset = clock(d);
        for (std::size_t k = i * per_dish; k < (i + 1) * per_dish; ++k)
            for (const outage_day& day : done[k].days) {
                outage_day wide = day;
                wide.start -= pad;
                wide.end += pad;
                const local_day l = local_of(wide, p.model, offset);
                schedule_row r;
                r.dish = d.dish;
                r.satellite = d.satellite;
                r.date = iso_date(l.jdn);
                r.start = clock_text(l.start);
                r.peak = clock_text(l.peak);
                r.end = clock_text(l.end);
                r.utc_offset = offset_text(l.offset);
                r.duration_seconds = l.duration;
                r.start_utc = wide.start;
                r.peak_utc = wide.peak;
                r.end_utc = wide.end;
                r.window_seconds = day.end - day.start;
                r.least_sep = day.least_sep;
                r.peak_db = day.peak_db;
                out.rows.push_back(std::move(r));
                dish_of.push_back(i);
            }
    }
    // Order by start, then by dish name: sort keys, then move the rows once.
    std::vector<std::size_t> rank(dishes.size());   // of each dish's name among the names
    {
        std::vector<std::size_t> by_name(dishes.size());
        for (std::size_t i = 0; i < by_name.size(); ++i)
            by_name[i] = i;
        std::sort(by_name.begin(), by_name.end(),
                  [&](std::size_t a, std::size_t b) { return dishes[a].dish < dishes[b].dish; });
        for (std::size_t i = 0; i < by_name.size(); ++i)
            rank[by_name[i]] = i;
    }
    struct key {
        double start;
        std::size_t rank, at;
    };
    std::vector<key> keys;
    keys.reserve(out.rows.size());
    for (std::size_t i = 0; i < out.rows.size(); ++i)
        keys.push_back({out.rows[i].start_utc, rank[dish_of[i]], i});
    std::sort(keys.begin(), keys.end(), [](const key& a, const key& b) {
        if (a.start != b.start)
            return a.start < b.start;
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.at < b.at;
    });
    std::vector<schedule_row> sorted;
    sorted.reserve(out.rows.size());
    for (const key& k : keys)
        sorted.push_back(std::move(out.rows[k.at]));
    out.rows = std::move(sorted);
    return out;
}

std::string schedule_csv(const std::vector<schedule_row>& rows)
{
    std::string out = "dish,satellite,date,start,peak,end,duration_seconds,utc_offset,start_utc,peak_utc,end_utc,"
                      "least_separation_deg,peak_degradation_db\n";
    out.reserve(out.size() + rows.size() * 160);
    for (const schedule_row& r : rows) {
        for (const std::string* f : {&r.dish, &r.satellite})
            (out += quoted_csv(*f)) += ',';
        for (const std::string* f : {&r.date, &r.start, &r.peak, &r.end})
            (out += *f) += ',';
        (out += std::to_string(r.duration_seconds)) += ',';
        (out += r.utc_offset) += ',';
        for (utc_time t : {r.start_utc, r.peak_utc, r.end_utc})
            (out += iso_utc(t)) += ',';
        (out += sep_text(r.least_sep)) += ',';
        if (!std::isnan(r.peak_db))
            out += db_text(r.peak_db);
        out += '\n';
    }
    return out;
}

std::string schedule_json(const std::vector<schedule_row>& rows)
{
    std::string out = "{\"windows\": [";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const schedule_row& r = rows[i];
        out += i == 0 ? "\n  " : ",\n  ";
        out += "{\"dish\": " + json_string(r.dish) + ", \"satellite\": " + json_string(r.satellite) +
               ", \"date\": \"" + r.date + "\", \"start\": \"" + r.start + "\", \"peak\": \"" + r.peak +
               "\", \"end\": \"" + r.end + "\", \"duration_seconds\": " + std::to_string(r.duration_seconds) +
               ", \"utc_offset\": \"" + r.utc_offset + "\", \"start_utc\": \"" + iso_utc(r.start_utc) +
               "\", \"peak_utc\": \"" + iso_utc(r.peak_utc) + "\", \"end_utc\": \"" + iso_utc(r.end_utc) +
               "\", \"least_separation_deg\": " + sep_text(r.least_sep) +
               ", \"peak_degradation_db\": " + (std::isnan(r.peak_db) ? std::string("null") : db_text(r.peak_db)) +
               "}";
    }
    out += rows.empty() ? "]}\n" : "\n]}\n";
    return out;
}

std::string schedule_ics(const std::vector<schedule_row>& rows, double pad_minutes, const ics_options& opt)
{
    std::vector<ics_event> events;
    events.reserve(rows.size());
    for (const schedule_row& r : rows) {
        ics_event e;
        e.dish = r.dish;
        e.satellite = r.satellite;
        e.date = r.date;
        e.peak_local = r.peak;
        e.utc_offset = r.utc_offset;
        e.start = r.start_utc;
        e.peak = r.peak_utc;
        e.end = r.end_utc;
        e.window_seconds = r.window_seconds;
        e.pad_minutes = pad_minutes;
        e.peak_db = r.peak_db;
        events.push_back(std::move(e));
    }
    return ics_calendar(events, opt);
}
