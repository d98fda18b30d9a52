#include "outage/precise.h"

#include "astro/ephem.h"
#include "noise/noise.h"
#include "math/solve.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double deg = pi / 180.0;
constexpr double day_s = 86400.0;
constexpr double c_light = 299792458.0;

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
    const double sep = std::atan2(std::sqrt(dot(c, c)), dot(s, g.q)) / deg;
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

} // namespace

namespace {

// One day's pass, looked for near `guess`.
outage_day make_day(const geometry& g, const earth_fit& fit, const day_spec& spec, double guess)
{
    sun_fix f = sun_fix_at(guess, fit);
    auto sep = [&](double dt) { return separation(g, f, f.t0 + dt); };
    found_min m = brent_min(sep, -peak_reach, peak_reach, time_tol);
    if (std::fabs(m.x) > 300.0) {
        // Taken again at the peak, so that the sun's motion is held from
        // where it matters.
        f = sun_fix_at(f.t0 + m.x, fit);
        m = brent_min(sep, -1800.0, 1800.0, time_tol);
    }
    return day_of_pass(f, sep, m, spec);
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
    if (!d.window)
        return d;
    auto edge = [&](double dt) { return sep(dt) - d.alpha; };
    for (int side : {-1, 1}) {
        double near = m.x, far = m.x;
        bool found = false;
        for (double reach = edge_step; reach <= edge_reach; reach += edge_step) {
            far = m.x + side * reach;
            if (edge(far) > 0.0) {
                found = true;
                break;
            }
            near = far;
        }
        const double at = found ? brent_root(edge, std::min(near, far), std::max(near, far), time_tol) : far;
        (side < 0 ? d.start : d.end) = f.t0 + at;
    }
    return d;
}

namespace {

// The UTC instant of noon on a calendar day.
double noon_of(int year, int month, int day)
{
    // Days from 1970-01-01 (the civil-from-days algorithm of H. Hinnant).
    const int y = year - (month <= 2);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long days = static_cast<long>(era) * 146097 + doe - 719468;
    return static_cast<double>(days) * day_s + 43200.0;
}

pointing_data pointing_of(const geometry& g, double lat_deg, double lng_deg)
{
    const double lat = lat_deg * deg, east = -lng_deg * deg;
    const double up[3] = {std::cos(lat) * std::cos(east), std::cos(lat) * std::sin(east), std::sin(lat)};
    const double e[3] = {-std::sin(east), std::cos(east), 0.0};
    const double n[3] = {-std::sin(lat) * std::cos(east), -std::sin(lat) * std::sin(east), std::cos(lat)};
    double v[3];
    for (int i = 0; i < 3; ++i)
        v[i] = g.satellite[i] - g.station[i];
    pointing_data p;
    p.slant_r = std::sqrt(dot(v, v));
    double az = std::atan2(dot(v, e), dot(v, n)) / deg;
    if (az < 0.0)
        az += 360.0;
    p.azimuth = az;
    p.elevation = std::asin(dot(v, up) / p.slant_r) / deg;
    p.dec = std::asin(g.q[2]) / deg;
    return p;
}

} // namespace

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

pointing_data pointing_toward(double lat_deg, double lng_deg, const double station[3], const double target[3])
{
    return pointing_of(geometry_of(station, target), lat_deg, lng_deg);
}

season_result precise_season(const season_query& q)
{
    season_result r;
    r.model = model_kind::precise;
    r.complete = q.sat_lng != 0.0 && q.ant_lat != 0.0 && q.ant_lng != 0.0 && q.size > 0.0 && q.freq > 0.0 &&
                 q.beam_k > 0.0;
    if (!r.complete)
        return r;
    station_itrs(q.ant_lat, q.ant_lng, q.height, r.station);
    satellite_itrs(q.sat_lng, r.satellite);
    const geometry g = geometry_of(r.station, r.satellite);
    r.look = pointing_of(g, q.ant_lat, q.ant_lng);
    r.hpbw = precise_hpbw(q.beam_k, q.freq, q.size);
    if (q.year == 0 || (q.season != 'S' && q.season != 'F'))
        return r;
    r.has_table = true;

    // The day the sun's declination best meets the satellite's, from a
    // rough sun at about the time of each day's pass.
    const bool spring = q.season == 'S';
    const double ref_guess = spring ? noon_of(q.year, 3, 20) : noon_of(q.year, 9, 22);
    const int k_lo = spring ? -54 : -48, k_hi = spring ? 46 : 54;
    // About when the sun crosses the satellite's hour circle on the
    // reference day: noon at the longitude of the satellite's direction,
    // to within the equation of time, which the search can bear.
    const double toward = std::atan2(g.q[1], g.q[0]);
    const double ref = ref_guess - toward / (2.0 * pi) * day_s;
    const double sat_dec = std::asin(g.q[2]) / deg;
    int best = 0;
    double best_diff = 1e9;
    for (int k = k_lo; k <= k_hi; ++k) {
        const double diff = std::fabs(rough_sun_dec_deg(ref + k * day_s) - sat_dec);
        if (diff < best_diff) {
            best_diff = diff;
            best = k;
        }
    }

    const day_spec spec{r.hpbw, q.noise, q.freq};
    const bool all = q.days <= 0;
    // The span the earth's state is fitted over: the days the table will
    // want, with a day to spare.
    const double alpha_guess = r.hpbw / 2.0 + 0.27;
    const int reach = std::max(6, all ? static_cast<int>(std::ceil(alpha_guess / 0.39)) + 3 : q.days / 2 + 1);
    const earth_fit fit(ref + (best - reach) * day_s, ref + (best + reach) * day_s,
                        std::clamp(5 + reach / 8, 5, earth_fit::max_nodes));

    for (int attempt = 0; attempt < 3; ++attempt) {
        std::vector<outage_day> days;
        const outage_day centre = make_day(g, fit, spec, pass_near(g, fit, ref + best * day_s));
        days.push_back(centre);
        const int each = all ? 400 : (q.days - 1) / 2;
        for (int side : {-1, 1}) {
            double guess = centre.peak;
            double step = side * day_s;
            int n = 0;
            for (int i = 1; i <= each; ++i) {
                outage_day d = make_day(g, fit, spec, guess + step);
                step = d.peak - guess;
                guess = d.peak;
                const bool stop = all && !d.window;
                if (side < 0)
                    days.insert(days.begin(), d);
                else
                    days.push_back(d);
                ++n;
                if (stop)
                    break;
            }
        }
        // The centre is the day of least separation among those computed;
        // when the rough search missed it by a day, look again from there.
        int centre_at = 0;
        for (int i = 0; i < static_cast<int>(days.size()); ++i)
            if (days[i].least_sep < days[centre_at].least_sep)
                centre_at = i;
        const int centre_was = static_cast<int>(std::find_if(days.begin(), days.end(), [&](const outage_day& d) {
                                                    return d.peak == centre.peak;
                                                }) - days.begin());
        if (centre_at == centre_was || attempt == 2) {
            r.days = std::move(days);
            r.central = centre_at;
            break;
        }
        best += centre_at - centre_was;
    }
    return r;
}
