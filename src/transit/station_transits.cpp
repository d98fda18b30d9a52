#include "transit/station_transits.h"

#include "threads/parallel.h"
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
constexpr double candidate_s = 10.0;
// Candidates are widened this much on both sides before they are searched,
// so that each begins and ends where its dish was clear.
constexpr double widen_s = candidate_s;
// A clear time this long from one term of the bound is taken without
// working out the others.
constexpr double enough_s = 600.0;
// The screen calls the check once in this many positions.
constexpr long check_every = 64;

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A group of dishes as the screen follows it: a ball about them, their
// normals' mean, and the loosest of their beams and masks. Its bound holds
// for every dish in it, so that while it is clear none of them is looked at.
// A group of one is a dish.
struct group {
    double c[3] = {};        // the ball's centre, km
    double radius = 0.0;     // km: every dish within it
    double up[3] = {};       // the normals' mean, a unit vector
    double tilt = 0.0;       // the largest angle of a dish's normal from it, radians
    double half_beam = 0.0, mask = 0.0;  // radians: the largest beam, the lowest mask
    sky_limits limits;       // the bound's, for the beam and the mask, the ball and the tilt
    time_span reach;         // the ranges searched, with the search's edges
    int kids[2] = {-1, -1};  // the two halves; none: a dish
    std::size_t dish = 0;    // the dish of a group of one
    utc_time clear_until = -INFINITY;  // no transit can be under way before this
    utc_time seen_at = -INFINITY;      // the sample its clear time was last taken at
};

double angle_of(const double a[3], const double b[3], double na, double nb)
{
    return std::acos(std::clamp(dot(a, b) / (na * nb), -1.0, 1.0));
}

// How long no transit can be under way at any dish of g, the satellite at
// p and the sun at sun, seconds: the dish's own bound for a dish; for a
// group, that bound of the least separation, highest elevations and
// shortest range that any dish in the ball could see. A dish's direction
// to the satellite is within asin(R / rho) of the centre's (turned here),
// to the sun within R / dist, its normal within the tilt of the mean (both
// in the group's limits).
double group_wait(const group& g, const double p[3], const double sun[3], double speed)
{
    double v[3], q[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = p[i] - g.c[i];
        q[i] = sun[i] - g.c[i];
    }
    const double rv = std::sqrt(dot(v, v)), rq = std::sqrt(dot(q, q));
    if (rv <= g.radius)
        return 0.0;
    // The sun's term first, the cheapest: by night it is enough.
    const double sun_sin = dot(q, g.up) / rq;
    if (const double t_sun = sun_free_time(sun_sin, g.limits); t_sun >= enough_s)
        return t_sun;
    const double s1 = g.radius / rv, c1 = std::sqrt(1.0 - s1 * s1);
    const double x[3] = {v[1] * q[2] - v[2] * q[1], v[2] * q[0] - v[0] * q[2], v[0] * q[1] - v[1] * q[0]};
    const double cs = dot(v, q) / (rv * rq), ss = std::sqrt(dot(x, x)) / (rv * rq);
    const double se = std::clamp(dot(v, g.up) / rv, -1.0, 1.0), ce = std::sqrt(1.0 - se * se);
    dish_sky s;
    s.range = rv - g.radius;
    s.sun_sin = sun_sin;
    s.elev_sin = se * c1 + ce * s1;
    s.elev_cos = ce * c1 - se * s1;
    s.sep_cos = cs * c1 + ss * s1;
    s.sep_sin = ss * c1 - cs * s1;
    return transit_free_time(s, g.limits, speed, enough_s);
}

// The group of dishes `ids` (their frames `f`, queries `q`) and, for more
// than one, its halves, split across the widest spread of their places;
// gives the group's index in `out`.
int build(std::vector<group>& out, std::vector<std::size_t> ids, const std::vector<dish_frame>& f,
          const std::vector<transit_query>& q)
{
    group g;
    for (std::size_t i : ids)
        for (int k = 0; k < 3; ++k) {
            g.c[k] += f[i].p[k] / static_cast<double>(ids.size());
            g.up[k] += f[i].up[k];
        }
    const double nu = std::sqrt(dot(g.up, g.up));
    for (double& x : g.up)
        x /= nu;
    g.half_beam = 0.0;
    g.mask = INFINITY;
    g.reach = {INFINITY, -INFINITY};
    for (std::size_t i : ids) {
        double d[3];
        for (int k = 0; k < 3; ++k)
            d[k] = f[i].p[k] - g.c[k];
        // A little more than the dishes' farthest, for rounding.
        g.radius = std::max(g.radius, std::sqrt(dot(d, d)) * (1.0 + 1e-9) + (ids.size() > 1 ? 1e-6 : 0.0));
        g.tilt = std::max(g.tilt, ids.size() > 1 ? angle_of(f[i].up, g.up, 1.0, 1.0) + 1e-9 : 0.0);
        g.half_beam = std::max(g.half_beam, q[i].half_beam_deg * deg);
        g.mask = std::min(g.mask, q[i].min_elevation_deg * deg);
        g.reach.from = std::min(g.reach.from, q[i].from - transit_edge_s);
        g.reach.to = std::max(g.reach.to, q[i].to + transit_edge_s);
    }
    if (ids.size() == 1) {
        // A dish: its own frame, so that its bound is the search's.
        std::copy(f[ids[0]].p, f[ids[0]].p + 3, g.c);
        std::copy(f[ids[0]].up, f[ids[0]].up + 3, g.up);
        g.radius = 0.0;
        g.dish = ids[0];
        g.limits = sky_limits(g.half_beam, g.mask);
    } else {
        // The sun is more than 1.45e8 km from the earth's centre.
        const double to_sun = g.radius / 1.45e8;
        g.limits = sky_limits(g.half_beam, g.mask, to_sun, g.tilt, to_sun + g.tilt);
    }
    const int at = static_cast<int>(out.size());
    out.push_back(g);
    if (ids.size() > 1) {
        int axis = 0;
        double widest = -1.0;
        for (int k = 0; k < 3; ++k) {
            double lo = INFINITY, hi = -INFINITY;
            for (std::size_t i : ids) {
                lo = std::min(lo, f[i].p[k]);
                hi = std::max(hi, f[i].p[k]);
            }
            if (hi - lo > widest) {
                widest = hi - lo;
                axis = k;
            }
        }
        std::sort(ids.begin(), ids.end(), [&](std::size_t a, std::size_t b) { return f[a].p[axis] < f[b].p[axis]; });
        const std::vector<std::size_t> lo(ids.begin(), ids.begin() + static_cast<long>(ids.size() / 2));
        const std::vector<std::size_t> hi(ids.begin() + static_cast<long>(ids.size() / 2), ids.end());
        const int l = build(out, lo, f, q);
        const int h = build(out, hi, f, q);
        out[at].kids[0] = l;
        out[at].kids[1] = h;
    }
    return at;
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

// The screen's walk of the groups at one sample.
struct walk {
    std::vector<group>& groups;
    std::vector<std::vector<time_span>>& spans;
    const double* p;
    const double* sun;
    double speed;
    utc_time t;

    // Looks at group k if it is due, and gives the end of its clear time:
    // the earliest of its dishes'.
    utc_time at(int k)
    {
        group& g = groups[static_cast<std::size_t>(k)];
        if (t > g.reach.to)
            return INFINITY;
        if (t < g.reach.from)
            return g.reach.from;
        // A group still clear for more than half of its last clear time is
        // left until later; one near its end is looked at now, while the
        // satellite's place is at hand.
        if (g.clear_until - t > 0.5 * (g.clear_until - g.seen_at))
            return g.clear_until;
        const double wait = group_wait(g, p, sun, speed);
        g.seen_at = t;
        if (wait >= candidate_s) {
            g.clear_until = t + wait;
            return g.clear_until;
        }
        if (g.kids[0] < 0) {
            add_span(spans[g.dish], {t, t + candidate_s});
            g.clear_until = t + candidate_s;
            return g.clear_until;
        }
        g.clear_until = t;
        return std::min(at(g.kids[0]), at(g.kids[1]));
    }
};

} // namespace

transit_screen screen_transits(const satellite_at_dishes& s, const search_check& check)
{
    transit_screen out;
    out.spans.resize(s.dishes.size());
    std::vector<dish_frame> frames(s.dishes.size());
    std::vector<std::size_t> used;
    double speed = 0.0;
    for (std::size_t i = 0; i < s.dishes.size(); ++i) {
        const transit_query& q = s.dishes[i];
        if (!(q.max_speed_km_s > 0.0 && q.half_beam_deg > 0.0 && q.to >= q.from))
            continue;
        frames[i] = dish_frame_of(q.lat, q.lng, q.height_m);
        speed = std::max(speed, q.max_speed_km_s);
        used.push_back(i);
    }
    if (used.empty())
        return out;
    std::vector<group> groups;
    build(groups, used, frames, s.dishes);
    const utc_time begin = groups[0].reach.from, finish = groups[0].reach.to;

    sun_source sun;
    utc_time t = begin, good = begin;
    while (true) {
        if (check && out.positions % check_every == 0)
            check();
        ++out.positions;
        const sat_place p = s.sat(t);
        if (!p) {
            out.error = p.message();
            out.error_at = t > good ? failure_onset(s.sat, good, t) : t;
            break;
        }
        good = t;
        if (t >= finish)
            break;
        double sun_km[3], dist;
        sun.at(t, coarse_fix_s, sun_km, dist);
        walk w{groups, out.spans, p->km, sun_km, speed, t};
        // Every group is looked at by the time its clear time ends.
        t = std::min(finish, std::max(w.at(0), t + 1e-3));
    }
    for (std::size_t i : used) {
        time_span reach{s.dishes[i].from - transit_edge_s, s.dishes[i].to + transit_edge_s};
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
        if (!s.wanted.empty() && !s.wanted[i])
            continue;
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
