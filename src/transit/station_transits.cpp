#include "transit/station_transits.h"

#include "base/parallel.h"
#include "math/constants.h"
#include "transit/sky.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

constexpr double deg = rad_per_deg;
// A dish's clear time shorter than this makes the step a candidate. Its
// search then samples the candidate as the single search would the whole
// range, so a longer step costs little: it saves the screen's samples.
constexpr double candidate_s = 30.0;
// Candidates are widened this much on both sides before they are searched,
// so that each begins and ends where its dish was clear.
constexpr double widen_s = candidate_s;
// The screen calls the check once in this many positions.
constexpr long check_every = 64;

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A dish as the screen follows it.
struct dish_watch {
    dish_frame f;
    double half_beam = 0.0, mask = 0.0;
    time_span reach;                // the range searched, with the search's edges
    bool used = false;              // a query the search takes
    utc_time clear_until = -INFINITY; // no transit can be under way before this
    utc_time seen_at = -INFINITY;   // the sample its clear time was last taken at
    std::vector<time_span> spans;
};

// The dish's view of the satellite at p and the sun at sun, as the bound takes it.
dish_sky view(const dish_watch& d, const double p[3], const double sun[3])
{
    double v[3], q[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = p[i] - d.f.p[i];
        q[i] = sun[i] - d.f.p[i];
    }
    const double rv = std::sqrt(dot(v, v)), rq = std::sqrt(dot(q, q));
    dish_sky s;
    s.range = rv;
    // acos loses precision near 0, where the bound is 0 anyway: the
    // separation is only compared far above the outage angle.
    s.sep = std::acos(std::clamp(dot(v, q) / (rv * rq), -1.0, 1.0));
    s.elev = std::asin(std::clamp(dot(v, d.f.up) / rv, -1.0, 1.0));
    s.sun_elev = std::asin(std::clamp(dot(q, d.f.up) / rq, -1.0, 1.0));
    return s;
}

void add_span(std::vector<time_span>& spans, time_span s)
{
    if (!spans.empty() && s.from <= spans.back().to)
        spans.back().to = std::max(spans.back().to, s.to);
    else
        spans.push_back(s);
}

// The spans widened, kept within `reach` and joined where they meet.
std::vector<time_span> widened(const std::vector<time_span>& spans, const time_span& reach)
{
    std::vector<time_span> out;
    for (const time_span& s : spans) {
        const time_span w{std::max(reach.from, s.from - widen_s), std::min(reach.to, s.to + widen_s)};
        if (w.to >= w.from)
            add_span(out, w);
    }
    return out;
}

} // namespace

transit_screen screen_transits(const satellite_at_dishes& s, const search_check& check)
{
    transit_screen out;
    std::vector<dish_watch> dishes(s.dishes.size());
    out.spans.resize(s.dishes.size());
    double speed = 0.0;
    utc_time begin = INFINITY, finish = -INFINITY;
    for (std::size_t i = 0; i < dishes.size(); ++i) {
        const transit_query& q = s.dishes[i];
        dish_watch& d = dishes[i];
        d.used = q.max_speed_km_s > 0.0 && q.half_beam_deg > 0.0 && q.to >= q.from;
        if (!d.used)
            continue;
        d.f = dish_frame_of(q.lat, q.lng, q.height_m);
        d.half_beam = q.half_beam_deg * deg;
        d.mask = q.min_elevation_deg * deg;
        d.reach = {q.from - transit_edge_s, q.to + transit_edge_s};
        d.clear_until = d.reach.from;
        speed = std::max(speed, q.max_speed_km_s);
        begin = std::min(begin, d.reach.from);
        finish = std::max(finish, d.reach.to);
    }
    if (!(begin <= finish))
        return out;

    sun_source sun;
    utc_time t = begin, good = begin;
    while (true) {
        if (check && out.positions % check_every == 0)
            check();
        ++out.positions;
        const sat_place p = s.sat(t);
        if (!p.error.empty()) {
            out.error = p.error;
            out.error_at = t > good ? failure_onset(s.sat, good, t) : t;
            break;
        }
        good = t;
        if (t >= finish)
            break;
        double sun_km[3], dist;
        sun.at(t, coarse_fix_s, sun_km, dist);
        utc_time next = finish;
        for (dish_watch& d : dishes) {
            if (!d.used || t > d.reach.to)
                continue;
            // A dish still clear for more than half of its last clear
            // time is left until later; one near its end is looked at
            // now, while the satellite's place is at hand.
            if (t >= d.reach.from && d.clear_until - t <= 0.5 * (d.clear_until - d.seen_at)) {
                const double wait = transit_free_time(view(d, p.km, sun_km), d.half_beam, d.mask, speed);
                d.seen_at = t;
                if (wait < candidate_s) {
                    add_span(out.spans[&d - dishes.data()], {t, t + candidate_s});
                    d.clear_until = t + candidate_s;
                } else {
                    d.clear_until = t + wait;
                }
            }
            next = std::min(next, std::max(d.clear_until, t));
        }
        // Every dish used is looked at by the time its clear time ends.
        t = std::min(finish, std::max(next, t + 1e-3));
    }
    for (std::size_t i = 0; i < dishes.size(); ++i) {
        if (!dishes[i].used)
            continue;
        time_span reach = dishes[i].reach;
        if (!out.error.empty())
            reach.to = std::min(reach.to, out.error_at);
        out.spans[i] = widened(out.spans[i], reach);
    }
    return out;
}

std::vector<transit_listing> find_transits_at_dishes(const satellite_at_dishes& s, const search_check& check)
{
    const transit_screen screen = screen_transits(s, check);
    std::vector<transit_listing> out(s.dishes.size());
    for (std::size_t i = 0; i < s.dishes.size(); ++i) {
        const transit_query& q = s.dishes[i];
        if (!screen.spans[i].empty())
            out[i] = find_transits_in(s.sat, q, screen.spans[i], check);
        // A failure inside the dish's range ends its listing, as the
        // single search's would.
        if (out[i].error.empty() && !screen.error.empty() && screen.error_at <= q.to + transit_edge_s &&
            q.max_speed_km_s > 0.0 && q.half_beam_deg > 0.0 && q.to >= q.from) {
            out[i].error = screen.error;
            out[i].error_at = screen.error_at;
        }
    }
    return out;
}

std::vector<std::vector<transit_listing>> find_fleet_transits(const std::vector<satellite_at_dishes>& fleet,
                                                              unsigned threads,
                                                              const std::function<void(std::size_t)>& done,
                                                              const search_check& check)
{
    std::vector<std::vector<transit_listing>> out(fleet.size());
    std::size_t finished = 0;
    std::mutex m;
    run_parallel_checked(fleet.size(), threads, check, [&](std::size_t i, const search_check& each) {
        out[i] = find_transits_at_dishes(fleet[i], each);
        if (done) {
            const std::lock_guard<std::mutex> lock(m);
            done(++finished);
        }
    });
    return out;
}
