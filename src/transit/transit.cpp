#include "transit/transit.h"

#include "astro/ephem.h"
#include "threads/parallel.h"
#include "astro/pointing.h"
#include "math/constants.h"
#include "math/solve.h"
#include "orbit/sgp4.h"
#include "transit/sky.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>

namespace {

constexpr double deg = rad_per_deg;
// Where the satellite went after the range's ends: transits are searched
// this far past them, so that one whose peak lies inside is whole.
constexpr double edge_s = transit_edge_s;

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const double a[3]) { return std::sqrt(dot(a, a)); }

// One instant's geometry, radians and km.
struct sample {
    utc_time t = 0.0;
    double sep = 0.0;        // sun from satellite
    double alpha = 0.0;      // the outage angle
    double sun_radius = 0.0;
    double elev = 0.0;       // satellite
    double sun_elev = 0.0;
    double range = 0.0;
    double d[3] = {};        // station to satellite, km
    dish_sky sky;            // the same as the bound takes it
    double cross = 0.0, along = 0.0; // |d x q| and d . q, q the station to the sun
    std::string error;
};

class searcher {
public:
    searcher(const satellite_fn& sat, const transit_query& q, const search_check* check = nullptr)
        : sat_(sat), q_(q), st_(dish_frame_of(q.lat, q.lng, q.height_m)), half_beam_(q.half_beam_deg * deg),
          mask_(q.min_elevation_deg * deg), speed_(q.max_speed_km_s), limits_(half_beam_, mask_), check_(check)
    {
    }

    // Every position of the search is asked for here, so that the check
    // comes at a steady pace wherever the search is. Without `angles`, the
    // sample has what the bound takes, and angles() adds the rest.
    sample at(utc_time t, double within, bool with_angles = true)
    {
        if (check_ && positions_++ % check_every_positions == 0)
            (*check_)();
        sample s;
        s.t = t;
        const sat_place p = sat_(t);
        if (!p) {
            s.error = p.message();
            return s;
        }
        double sun[3], dist;
        sun_.at(t, within, sun, dist);
        double q[3];
        for (int i = 0; i < 3; ++i) {
            s.d[i] = p->km[i] - st_.p[i];
            q[i] = sun[i] - st_.p[i];
        }
        s.range = norm(s.d);
        const double c[3] = {s.d[1] * q[2] - s.d[2] * q[1], s.d[2] * q[0] - s.d[0] * q[2],
                             s.d[0] * q[1] - s.d[1] * q[0]};
        s.cross = norm(c);
        s.along = dot(s.d, q);
        const double rq = norm(q);
        s.sky.range = s.range;
        s.sky.sep_cos = s.along / (s.range * rq);
        s.sky.sep_sin = s.cross / (s.range * rq);
        s.sky.elev_sin = std::clamp(dot(s.d, st_.up) / s.range, -1.0, 1.0);
        s.sky.elev_cos = std::sqrt(1.0 - s.sky.elev_sin * s.sky.elev_sin);
        s.sky.sun_sin = std::clamp(dot(q, st_.up) / rq, -1.0, 1.0);
        s.sun_radius = sun_radius_deg(dist) * deg;
        s.alpha = half_beam_ + s.sun_radius;
        if (with_angles)
            angles(s);
        return s;
    }

    // The sample's angles, from what the bound took.
    static void angles(sample& s)
    {
        s.sep = std::atan2(s.cross, s.along);
        s.elev = std::asin(s.sky.elev_sin);
        s.sun_elev = std::asin(s.sky.sun_sin);
    }

    double azimuth_deg(const sample& s) const
    {
        const double a = std::atan2(dot(s.d, st_.east), dot(s.d, st_.north)) / deg;
        return a < 0.0 ? a + 360.0 : a;
    }

    // How long from s no transit can be under way.
    double skip(const sample& s) const
    {
        return transit_free_time(s.sky, limits_, speed_);
    }

    // The step of the close sampling near s: a third of the outage angle's
    // worth of the fastest turn there.
    double fine_step(const sample& s) const
    {
        const double rate = speed_ / std::max(s.range, 1.0) + sun_turn_rate;
        return std::clamp(half_beam_ / 3.0 / rate, 1e-3, 120.0);
    }

    const transit_query& query() const { return q_; }
    double mask() const { return mask_; }
    // The lowest the sun's centre may stand in a transit, radians: the
    // earth hides it below the horizon, and the mask is the dish's horizon.
    double sun_floor() const { return std::max(0.0, mask_); }

private:
    const satellite_fn& sat_;
    transit_query q_;
    dish_frame st_;
    double half_beam_, mask_, speed_;
    sky_limits limits_;
    sun_source sun_;
    const search_check* check_;   // null: none
    long positions_ = 0;
};

// A failure of the satellite met while refining: it ends the listing.
struct sat_failure {
    std::string error;
    utc_time t;
};

} // namespace

utc_time failure_onset(const satellite_fn& sat, utc_time good, utc_time bad)
{
    while (bad - good > 1e-3)
        if (const utc_time mid = 0.5 * (good + bad); sat(mid).ok())
            good = mid;
        else
            bad = mid;
    return bad;
}

namespace {

// Refines one least separation bracketed by [a, b] (the sample between
// them is lower than both) into a transit, if it is one.
class refiner {
public:
    explicit refiner(searcher& s) : s_(s) {}

    std::optional<transit> refine(utc_time a, utc_time b, double h)
    {
        const utc_time mid = 0.5 * (a + b);
        // One fix of the sun for the whole refinement, so that every
        // function below is one smooth function of time.
        (void)get(mid);
        const found_min m = brent_min([&](double t) { return get(t).sep; }, a, b, 1e-4);
        const sample at_min = get(m.x);
        if (at_min.sep > at_min.alpha)
            return std::nullopt;
        auto excess = [&](double t) { const sample x = get(t); return x.sep - x.alpha; };
        const utc_time start = edge(excess, m.x, -h);
        const utc_time end = edge(excess, m.x, h);

        // The part of [start, end] with the satellite at or above the mask
        // and the sun's centre above the horizon (or the mask, the higher).
        auto above = [&](double t) {
            const sample x = get(t);
            return std::min(x.elev - s_.mask(), x.sun_elev - s_.sun_floor());
        };
        found_span seen{};
        if (!part_where(above, start, end, m.x, 1e-4, seen))
            return std::nullopt;
        const utc_time lo = seen.lo, hi = seen.hi, peak = seen.near;
        const sample p = get(peak);
        transit tr;
        tr.start = lo;
        tr.peak = peak;
        tr.end = hi;
        tr.least_sep = p.sep / deg;
        tr.alpha = p.alpha / deg;
        tr.sun_radius = p.sun_radius / deg;
        tr.azimuth = s_.azimuth_deg(p);
        tr.elevation = p.elev / deg;
        tr.masked = lo != start || hi != end;
        return tr;
    }

private:
    sample get(utc_time t)
    {
        sample x = s_.at(t, fine_fix_s);
        if (!x.error.empty())
            throw sat_failure{x.error, t};
        return x;
    }

    // Where f (negative inside the window) crosses zero going from t0 in
    // steps of h, to a millisecond.
    template <class F>
    utc_time edge(F& f, utc_time t0, double h)
    {
        utc_time inside = t0, t = t0;
        for (int i = 0; i < 100000; ++i) {
            t = inside + h;
            if (f(t) > 0.0)
                break;
            inside = t;
        }
        return h < 0.0 ? brent_root(f, t, inside, 1e-4) : brent_root(f, inside, t, 1e-4);
    }

    searcher& s_;
};

// Adds t to the listing unless it is a transit already there (two minima
// of one window), in which case the lower one is kept.
void add(std::vector<transit>& out, const transit& t)
{
    if (!out.empty() && t.start <= out.back().end) {
        if (t.least_sep < out.back().least_sep)
            out.back() = t;
        return;
    }
    out.push_back(t);
}

} // namespace

namespace {

// Searches [begin, finish]: every transit whose least separation lies in it
// goes to `found` (with the parts of it outside). `good` is the last
// instant sampled with a position; `progress`, when given, is told each
// instant reached. Throws sat_failure.
void search_span(searcher& s, refiner& r, utc_time begin, utc_time finish, std::vector<transit>& found,
                 utc_time& good, const std::function<void(utc_time)>& progress)
{
    sample prev = s.at(begin, coarse_fix_s, false);
    if (!prev.error.empty())
        throw sat_failure{prev.error, begin};
    good = begin;
    // The close samples since the search last skipped: minima among them
    // are bracketed by their neighbours.
    std::vector<sample> run;
    auto close_run = [&]() {
        // A run that begins or ends going down is extended until the
        // separation rises, so that every minimum has a bracket.
        if (run.size() < 2) {
            run.clear();
            return;
        }
        const double h = s.fine_step(run.front());
        for (int i = 0; i < 1000 && run[0].sep < run[1].sep; ++i) {
            sample x = s.at(run[0].t - h, fine_fix_s);
            if (!x.error.empty())
                break;
            run.insert(run.begin(), std::move(x));
        }
        for (int i = 0; i < 1000 && run[run.size() - 1].sep < run[run.size() - 2].sep; ++i) {
            sample x = s.at(run.back().t + h, fine_fix_s);
            if (!x.error.empty())
                break;
            run.push_back(std::move(x));
        }
        for (size_t i = 1; i + 1 < run.size(); ++i)
            if (run[i].sep <= run[i - 1].sep && run[i].sep < run[i + 1].sep)
                if (auto t = r.refine(run[i - 1].t, run[i + 1].t, s.fine_step(run[i])))
                    add(found, *t);
        run.clear();
    };
    utc_time t = begin;
    while (t < finish) {
        const double jump = s.skip(prev);
        const double h = s.fine_step(prev);
        if (jump > h) {
            if (!run.empty()) {
                searcher::angles(prev);
                run.push_back(prev);
                close_run();
            }
            t += jump;
        } else {
            searcher::angles(prev);
            run.push_back(prev);
            t += h;
        }
        prev = s.at(std::min(t, finish), run.empty() ? coarse_fix_s : fine_fix_s, false);
        if (!prev.error.empty())
            throw sat_failure{prev.error, prev.t};
        good = prev.t;
        if (progress)
            progress(t);
    }
    searcher::angles(prev);
    run.push_back(prev);
    close_run();
}

// The search over each of `spans` in turn, the transits whose peaks lie in
// the query's range kept.
transit_listing search_spans(const satellite_fn& sat, const transit_query& q, const std::vector<time_span>& spans,
                             const std::function<void(utc_time)>& progress, const search_check& check)
{
    transit_listing out;
    if (!(q.max_speed_km_s > 0.0) || !(q.half_beam_deg > 0.0) || !(q.to >= q.from) || spans.empty())
        return out;
    searcher s(sat, q, check ? &check : nullptr);
    refiner r(s);
    std::vector<transit> found;
    utc_time good = spans.front().from;
    try {
        for (const time_span& span : spans)
            search_span(s, r, span.from, span.to, found, good, progress);
    } catch (const sat_failure& f) {
        out.error = f.error;
        out.error_at = f.t > good ? failure_onset(sat, good, f.t) : f.t;
    }
    for (const transit& t : found)
        if (t.peak >= q.from && t.peak <= q.to)
            out.transits.push_back(t);
    return out;
}

} // namespace

transit_listing find_transits(const satellite_fn& sat, const transit_query& q,
                              const std::function<void(double)>& progress, const search_check& check)
{
    const utc_time begin = q.from - edge_s, finish = q.to + edge_s;
    double next_report = 0.0;
    std::function<void(utc_time)> told;
    if (progress)
        told = [&](utc_time t) {
            if (t - begin >= next_report) {
                progress(std::clamp((t - begin) / (finish - begin), 0.0, 1.0));
                next_report += (finish - begin) / 100.0;
            }
        };
    transit_listing out = search_spans(sat, q, {{begin, finish}}, told, check);
    if (progress)
        progress(1.0);
    return out;
}

transit_listing find_transits_in(const satellite_fn& sat, const transit_query& q, const std::vector<time_span>& spans,
                                 const search_check& check)
{
    return search_spans(sat, q, spans, {}, check);
}

double orbit_speed_bound(double mean_motion_rev_day, double eccentricity)
{
    constexpr double mu = orbit::wgs72_mu;
    constexpr double earth_rate = 7.292115e-5;
    const double n = mean_motion_rev_day * 2.0 * pi / day_s;   // rad/s
    const double e = std::clamp(eccentricity, 0.0, 0.999);
    if (!(n > 0.0))
        return 0.0;
    const double a = std::cbrt(mu / (n * n));
    const double v_perigee = std::sqrt(mu * (1.0 + e) / (a * (1.0 - e)));
    return 1.1 * (v_perigee + earth_rate * a * (1.0 + e));
}

outcome<transit_look> look_at(const satellite_fn& sat, const transit_query& q, utc_time t)
{
    searcher s(sat, q);
    const sample x = s.at(t, fine_fix_s);
    if (!x.error.empty())
        return refused(x.error);
    transit_look l;
    l.sep = x.sep / deg;
    l.alpha = x.alpha / deg;
    l.sun_radius = x.sun_radius / deg;
    l.azimuth = s.azimuth_deg(x);
    l.elevation = x.elev / deg;
    l.sun_elevation = x.sun_elev / deg;
    l.range_km = x.range;
    return l;
}

std::vector<transit_listing> find_transits_each(const std::vector<satellite_fn>& sats,
                                                const std::vector<transit_query>& queries,
                                                unsigned threads, const std::function<void(std::size_t)>& done,
                                                const search_check& check)
{
    const std::size_t n = std::min(sats.size(), queries.size());
    std::vector<transit_listing> out(n);
    std::size_t finished = 0;
    std::mutex m;
    run_parallel_checked(n, threads, check, [&](std::size_t i, const search_check& each) {
        out[i] = find_transits(sats[i], queries[i], {}, each);
        if (done) {
            const std::lock_guard<std::mutex> lock(m);
            done(++finished);
        }
    });
    return out;
}
