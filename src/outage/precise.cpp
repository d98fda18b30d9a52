#include "outage/precise.h"

#include "math/constants.h"
#include "astro/calendar.h"
#include "astro/ephem.h"
#include "astro/pointing.h"
#include "noise/noise.h"
#include "math/solve.h"

#include <algorithm>
#include <cmath>

namespace {

// How far either side of a guess the day's least separation is looked for,
// and the longest half-window looked for around a peak, seconds.
constexpr double peak_reach = 3.0 * 3600.0;
constexpr double edge_reach = 6.0 * 3600.0;
constexpr double edge_step = 600.0;
constexpr double time_tol = 1e-3;

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

void unit(double v[3])
{
    const double n = std::sqrt(dot(v, v));
    for (int i = 0; i < 3; ++i)
        v[i] /= n;
}

// The antenna, the satellite's direction from it, and the frame of
// sky_offset around that direction.
struct geometry {
    double station[3];
    double satellite[3];
    double q[3];       // unit vector from the antenna to the satellite
    double north[3];   // the celestial pole's direction, across q
    double west[3];    // the way the sky turns, across q
};

geometry geometry_of(const double station[3], const double satellite[3])
{
    geometry g{};
    for (int i = 0; i < 3; ++i) {
        g.station[i] = station[i];
        g.satellite[i] = satellite[i];
        g.q[i] = satellite[i] - station[i];
    }
    unit(g.q);
    const double pole[3] = {0.0, 0.0, 1.0};
    for (int i = 0; i < 3; ++i)
        g.north[i] = pole[i] - g.q[2] * g.q[i];
    unit(g.north);
    cross(g.q, pole, g.west);
    unit(g.west);
    return g;
}

sky_offset offset_of(const geometry& g, const sun_fix& f, double t)
{
    double s[3];
    sun_itrs(f, t, s);
    for (int i = 0; i < 3; ++i)
        s[i] -= g.station[i];
    unit(s);
    double c[3];
    cross(s, g.q, c);
    const double sep = std::atan2(std::sqrt(dot(c, c)), dot(s, g.q)) / rad_per_deg;
    double tan[3];
    const double along = dot(s, g.q);
    for (int i = 0; i < 3; ++i)
        tan[i] = s[i] - along * g.q[i];
    const double n = std::sqrt(dot(tan, tan));
    if (!(n > 0.0))
        return {0.0, 0.0};
    return {sep * dot(tan, g.west) / n, sep * dot(tan, g.north) / n};
}

double separation(const geometry& g, const sun_fix& f, double t)
{
    const sky_offset o = offset_of(g, f, t);
    return std::hypot(o.x, o.y);
}

// The instant near `guess` at which the sun stands on the satellite's
// hour circle: where the sun's longitude on the rotating earth equals that
// of the satellite's direction. The sun's longitude falls by a turn a day.
double pass_near(const geometry& g, const earth_fit& fit, double guess)
{
    const double sat_lng = std::atan2(g.q[1], g.q[0]);
    double t = guess;
    for (int i = 0; i < 2; ++i) {
        const sun_fix f = sun_fix_at(t, fit);
        double s[3];
        sun_itrs(f, t, s);
        double d = std::atan2(s[1], s[0]) - sat_lng;
        d = std::remainder(d, 2.0 * pi);
        t += d / (2.0 * pi) * day_s;
    }
    return t;
}

// The day's least separation near `guess`, and the sun's fix it is taken
// from: a search either side of the guess, taken again from the peak when
// the guess was far from it, so that the sun's motion is held from where
// it matters. m.x is the peak's offset from the fix's instant.
struct day_peak {
    sun_fix f;
    found_min m;
};

day_peak peak_near(const geometry& g, const earth_fit& fit, double guess)
{
    day_peak p{sun_fix_at(guess, fit), {}};
    auto sep = [&](double dt) { return separation(g, p.f, p.f.t0 + dt); };
    p.m = brent_min(sep, -peak_reach, peak_reach, time_tol);
    if (std::fabs(p.m.x) > 300.0) {
        p.f = sun_fix_at(p.f.t0 + p.m.x, fit);
        p.m = brent_min(sep, -1800.0, 1800.0, time_tol);
    }
    return p;
}

// Where the separation sep(dt) climbs back to alpha on one side of the
// peak at offset m_x (side -1 before it, +1 after), as an offset from the
// fix's instant: the first step of edge_step beyond it, then a root
// between; edge_reach when it stays inside that long.
double edge_of(const std::function<double(double)>& sep, double m_x, double alpha, int side)
{
    auto edge = [&](double dt) { return sep(dt) - alpha; };
    double near = m_x, far = m_x;
    for (double reach = edge_step; reach <= edge_reach; reach += edge_step) {
        far = m_x + side * reach;
        if (edge(far) > 0.0)
            return brent_root(edge, std::min(near, far), std::max(near, far), time_tol);
        near = far;
    }
    return far;
}

// One day's pass, looked for near `guess`.
outage_day make_day(const geometry& g, const earth_fit& fit, const day_spec& spec, double guess)
{
    const day_peak p = peak_near(g, fit, guess);
    return day_of_pass(p.f, [&](double dt) { return separation(g, p.f, p.f.t0 + dt); }, p.m, spec);
}

} // namespace

outage_day day_of_pass(const sun_fix& f, const std::function<double(double)>& sep, found_min m, const day_spec& spec)
{
    outage_day d{};
    d.peak = f.t0 + m.x;
    d.least_sep = m.fx;
    d.sun_dec = sun_fix_dec_deg(f, d.peak);
    d.sun_radius = sun_radius_deg(f.dist_km);
    d.alpha = spec.hpbw / 2.0 + d.sun_radius;
    d.track.t0 = f.t0;
    d.track.sun = f;
    d.start = d.end = d.peak;
    const sun_noise noise{spec.noise, spec.freq, spec.hpbw, d.sun_radius};
    d.peak_db = noise.db(d.least_sep);
    if (spec.noise.threshold > 0.0)
        d.alpha = noise.angle_of(spec.noise.threshold);
    d.window = d.least_sep <= d.alpha;
    if (d.window) {
        d.start = f.t0 + edge_of(sep, m.x, d.alpha, -1);
        d.end = f.t0 + edge_of(sep, m.x, d.alpha, 1);
    }
    if (!spec.horizon)
        return d;
    auto sun_up = [&](double dt) {
        double s[3];
        sun_itrs(f, f.t0 + dt, s);
        return look_toward(wgs84, spec.lat, spec.lng, spec.height, s).elev;
    };
    found_span seen{};
    if (d.window && part_where(sun_up, d.start - f.t0, d.end - f.t0, m.x, time_tol, seen)) {
        d.start = f.t0 + seen.lo;
        d.end = f.t0 + seen.hi;
        if (seen.near != m.x) {
            d.peak = f.t0 + seen.near;
            d.least_sep = sep(seen.near);
            d.sun_dec = sun_fix_dec_deg(f, d.peak);
            d.peak_db = noise.db(d.least_sep);
        }
    } else if (d.window) {
        d.window = false;
        d.start = d.end = d.peak;
        d.peak_db = 0.0;
    } else if (sun_up(m.x) < 0.0) {
        d.peak_db = 0.0;
    }
    return d;
}

namespace {

// The UTC instant of noon on a calendar day.
double noon_of(int year, int month, int day)
{
    return static_cast<double>(days_from_civil(year, month, day)) * day_s + day_s / 2.0;
}

bool inputs_complete(const season_query& q)
{
    return q.located && q.size > 0.0 && q.freq > 0.0 && q.beam_k > 0.0;
}

// The season's first guess: about when the sun crosses the satellite's
// hour circle on the equinox's day (noon at the longitude of the
// satellite's direction, to within the equation of time, which the search
// can bear), and the day from it on which a rough sun's declination best
// meets the satellite's direction, searched from late January to early May
// for spring, from early August to mid-November for fall.
struct season_guess {
    double ref;   // the instant on the equinox's day
    int best;     // the day of the best match, from ref
};

season_guess central_guess(const geometry& g, const season_query& q)
{
    const bool spring = q.season == season_half::spring;
    const double ref_guess = spring ? noon_of(q.year, 3, 20) : noon_of(q.year, 9, 22);
    const int k_lo = spring ? -54 : -48, k_hi = spring ? 46 : 54;
    const double toward = std::atan2(g.q[1], g.q[0]);
    season_guess s{ref_guess - toward / (2.0 * pi) * day_s, 0};
    const double sat_dec = std::asin(g.q[2]) / rad_per_deg;
    double best_diff = 1e9;
    for (int k = k_lo; k <= k_hi; ++k) {
        const double diff = std::fabs(rough_sun_dec_deg(s.ref + k * day_s) - sat_dec);
        if (diff < best_diff) {
            best_diff = diff;
            s.best = k;
        }
    }
    return s;
}

// How many days either side of the central one the table will want, with
// a day to spare: every day with a window when `all`, else half of `days`.
int days_reach(double hpbw, bool all, int days)
{
    const double alpha_guess = hpbw / 2.0 + 0.27;
    return std::max(6, all ? static_cast<int>(std::ceil(alpha_guess / 0.39)) + 3 : days / 2 + 1);
}

// The days of the season around a central one: `before` before it and
// `after` after it, each looked for a day after (or before) the last one
// found; when `all`, each side stops after its first day without a window.
std::vector<outage_day> days_around(const geometry& g, const earth_fit& fit, const day_spec& spec,
                                    const outage_day& centre, int before, int after, bool all)
{
    std::vector<outage_day> days{centre};
    for (int side : {-1, 1}) {
        double guess = centre.peak;
        double step = side * day_s;
        for (int i = 1; i <= (side < 0 ? before : after); ++i) {
            outage_day d = make_day(g, fit, spec, guess + step);
            step = d.peak - guess;
            guess = d.peak;
            const bool stop = all && !d.window;
            if (side < 0)
                days.insert(days.begin(), d);
            else
                days.push_back(d);
            if (stop)
                break;
        }
    }
    return days;
}

} // namespace

int least_of(const std::vector<outage_day>& days)
{
    int at = 0;
    for (int i = 0; i < static_cast<int>(days.size()); ++i)
        if (days[i].least_sep < days[at].least_sep)
            at = i;
    return at;
}

double precise_hpbw(double beam_k, double freq_ghz, double size_m)
{
    return beam_k * (c_light / (freq_ghz * 1e9)) / size_m;
}

sky_offset precise_offset(const season_result& s, const pass_track& p, utc_time t)
{
    const geometry g = geometry_of(s.station, s.satellite);
    return offset_of(g, p.sun, t);
}

sky_offset sky_offset_toward(const double station[3], const double target[3], const sun_fix& f, utc_time t)
{
    return offset_of(geometry_of(station, target), f, t);
}

pointing_data pointing_toward(double lat_deg, double lng_deg, double height_m, const double target[3])
{
    const sat_look look = look_toward(wgs84, lat_deg, lng_deg, height_m, target);
    return {look.azimuth, look.elev, look.slant_r, look.dec};
}

season_result precise_season(const season_query& q)
{
    season_result r;
    r.model = model_kind::precise;
    r.complete = inputs_complete(q);
    if (!r.complete)
        return r;
    station_position(wgs84, q.ant_lat, q.ant_lng, q.height, r.station);
    satellite_position(wgs84, q.sat_lng, r.satellite);
    const geometry g = geometry_of(r.station, r.satellite);
    const sat_look look = sat_pointing(wgs84, q.ant_lat, q.ant_lng, q.height, q.sat_lng);
    r.look = {look.azimuth, look.elev, look.slant_r, look.dec};
    r.hpbw = precise_hpbw(q.beam_k, q.freq, q.size);
    if (q.year == 0 || (q.season == season_half::none))
        return r;
    r.has_table = true;

    season_guess guess = central_guess(g, q);
    const day_spec spec{r.hpbw, q.noise, q.freq, true, q.ant_lat, q.ant_lng, q.height};
    const bool all = q.days <= 0;
    const int reach = days_reach(r.hpbw, all, q.days);
    const earth_fit fit(guess.ref + (guess.best - reach) * day_s, guess.ref + (guess.best + reach) * day_s,
                        std::clamp(5 + reach / 8, 5, earth_fit::max_nodes));
    // N days: (N - 1) / 2 before the central day and N / 2 after it, so that
    // an even N takes its extra day after.
    const int before = all ? 400 : (q.days - 1) / 2, after = all ? 400 : q.days / 2;

    // The centre is the day of least separation among those computed; when
    // the rough guess missed it by a day, look again from there.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const outage_day centre = make_day(g, fit, spec, pass_near(g, fit, guess.ref + guess.best * day_s));
        std::vector<outage_day> days = days_around(g, fit, spec, centre, before, after, all);
        const int centre_at = least_of(days);
        const int centre_was = static_cast<int>(std::find_if(days.begin(), days.end(), [&](const outage_day& d) {
                                                    return d.peak == centre.peak;
                                                }) - days.begin());
        if (centre_at == centre_was || attempt == 2) {
            r.days = std::move(days);
            r.central = centre_at;
            break;
        }
        guess.best += centre_at - centre_was;
    }
    return r;
}
