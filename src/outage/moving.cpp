#include "outage/moving.h"

#include "astro/calendar.h"
#include "astro/ephem.h"
#include "astro/pointing.h"
#include "math/constants.h"
#include "outage/local.h"
#include "outage/precise.h"
#include "math/solve.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double sidereal_day_s = 86164.0905;

// The searches of one day, as in the fixed satellite's model: how far from
// the guess the peak is looked for, how far its window's ends (day_of_pass),
// seconds.
constexpr double peak_reach = 3.0 * 3600.0;
constexpr double edge_reach = 6.0 * 3600.0;
constexpr double time_tol = 1e-3;
// The satellite's path is fitted over the span of those searches.
constexpr double path_half = peak_reach + 1800.0 + edge_reach / 2.0;
constexpr int path_nodes = 12;
constexpr int mean_samples = 24;
// The scan: every scan_step days over the season's window, from the
// reference day's noon (k days after it).
constexpr int scan_step = 8;

// What a season's searches share.
struct search {
    double lat, lng, height;      // the antenna, degrees (positive north and west) and metres
    double station[3];
    const satellite_fn* sat;      // the satellite
    const satellite_fn* moving;   // the satellite the dish follows; null: it points at `fixed`
    double fixed[3];
    day_spec spec;
    std::string error;            // the first failure of the satellite
};

// Where the dish points at t: the fixed point, or the satellite. False when
// the satellite fails (error set).
bool aim(search& s, utc_time t, double out[3])
{
    if (s.moving == nullptr) {
        std::copy(s.fixed, s.fixed + 3, out);
        return true;
    }
    const sat_place at = place_at(*s.moving, t);
    if (!at) {
        if (s.error.empty())
            s.error = "the satellite has no position at " + iso_utc(t) + ": " + at.message();
        return false;
    }
    std::copy(at->km, at->km + 3, out);
    return true;
}

// A day's pass found with the rough sun: the instant near `guess` at which
// the sun crosses the hour circle of the dish's direction, and the sun's
// declination less that direction's there, degrees.
struct rough_pass {
    utc_time t = 0.0;
    double gap = 0.0;
    bool ok = false;
};

rough_pass rough_pass_near(search& s, utc_time guess)
{
    rough_pass p;
    p.t = guess;
    double at[3], q[3], u[3];
    for (int i = 0; i < 3; ++i) {
        if (!aim(s, p.t, at))
            return p;
        for (int j = 0; j < 3; ++j)
            q[j] = at[j] - s.station[j];
        rough_sun_itrs(p.t, u);
        if (i == 2)
            break;
        const double d = std::remainder(std::atan2(u[1], u[0]) - std::atan2(q[1], q[0]), 2.0 * pi);
        p.t += d / (2.0 * pi) * day_s;
    }
    const double qn = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    p.gap = (std::asin(u[2]) - std::asin(q[2] / qn)) / rad_per_deg;
    p.ok = true;
    return p;
}

// The pass of the day on which the sun's declination best meets the dish's
// direction, among the days k_lo to k_hi after `ref`: a scan every
// scan_step days, then halving the step where the gap changes sign (it
// falls by 0.26 to 0.4 deg a day, and an inclined satellite's declination
// at the pass changes by at most i x 0.02 deg a day, so it changes sign once).
rough_pass central_pass(search& s, utc_time ref, int k_lo, int k_hi)
{
    auto at = [&](int k) { return rough_pass_near(s, ref + k * day_s); };
    int best = k_lo, lo = k_lo;
    rough_pass best_p = at(k_lo), lo_p = best_p;
    if (!best_p.ok)
        return best_p;
    int bracket = -1;
    for (int k = k_lo + scan_step; k <= k_hi + scan_step - 1; k += scan_step) {
        const int kk = std::min(k, k_hi);
        const rough_pass p = at(kk);
        if (!p.ok)
            return p;
        if (std::fabs(p.gap) < std::fabs(best_p.gap)) {
            best = kk;
            best_p = p;
        }
        if (bracket < 0 && (lo_p.gap > 0.0) != (p.gap > 0.0))
            bracket = lo;
        if (bracket < 0) {
            lo = kk;
            lo_p = p;
        }
        if (kk == k_hi)
            break;
    }
    if (bracket >= 0) {
        // Halve [lo, hi] keeping the change of sign inside.
        int hi = std::min(lo + scan_step, k_hi);
        rough_pass hi_p = at(hi);
        while (hi - lo > 1 && hi_p.ok) {
            const int mid = (lo + hi) / 2;
            const rough_pass p = at(mid);
            if (!p.ok)
                return p;
            if ((p.gap > 0.0) == (lo_p.gap > 0.0)) {
                lo = mid;
                lo_p = p;
            } else {
                hi = mid;
                hi_p = p;
            }
        }
        if (!hi_p.ok)
            return hi_p;
        return std::fabs(lo_p.gap) <= std::fabs(hi_p.gap) ? lo_p : hi_p;
    }
    // No meeting inside the window: the nearest day, walked to from the
    // best of the scan.
    for (int step : {-1, 1})
        for (int k = best + step; k >= k_lo && k <= k_hi; k += step) {
            const rough_pass p = at(k);
            if (!p.ok)
                return p;
            if (!(std::fabs(p.gap) < std::fabs(best_p.gap)))
                break;
            best_p = p;
        }
    return best_p;
}

// One day's pass near `guess`; `ok` false when the satellite fails.
outage_day make_day(search& s, const earth_fit& fit, utc_time guess, bool& ok)
{
    outage_day d{};
    sat_path path;
    sun_fix f = sun_fix_at(guess, fit);
    auto follow = [&](utc_time around) {
        if (s.moving == nullptr)
            return true;
        outcome<sat_path> fitted = fit_path(*s.moving, around - path_half, around + path_half, path_nodes);
        if (!fitted) {
            path = sat_path{};
            s.error = fitted.message();
            return false;
        }
        path = *fitted;
        return true;
    };
    ok = follow(guess);
    if (!ok)
        return d;
    auto sep = [&](double dt) {
        const utc_time t = f.t0 + dt;
        double at[3];
        if (path.n > 0)
            path_at(path, t, at);
        else
            std::copy(s.fixed, s.fixed + 3, at);
        const sky_offset o = sky_offset_toward(s.station, at, f, t);
        return std::hypot(o.x, o.y);
    };
    found_min m = brent_min(sep, -peak_reach, peak_reach, time_tol);
    if (std::fabs(m.x) > 300.0) {
        // Taken again at the peak, so that the sun's motion is held from
        // where it matters.
        f = sun_fix_at(f.t0 + m.x, fit);
        ok = follow(f.t0);
        if (!ok)
            return d;
        m = brent_min(sep, -1800.0, 1800.0, time_tol);
    }
    d = day_of_pass(f, sep, m, s.spec);
    d.track.path = path;
    // Where the satellite itself stands at the peak, whatever the dish does.
    double at[3];
    if (path.n > 0) {
        path_at(path, d.peak, at);
    } else {
        const sat_place p = place_at(*s.sat, d.peak);
        ok = p.ok();
        if (!ok) {
            s.error = "the satellite has no position at " + iso_utc(d.peak) + ": " + p.message();
            return d;
        }
        std::copy(p->km, p->km + 3, at);
    }
    const pointing_data look = pointing_toward(s.lat, s.lng, s.height, at);
    d.sat_azimuth = look.azimuth;
    d.sat_elevation = look.elevation;
    return d;
}

// The days around the pass near `centre_guess`: `days` of them (an even
// number takes its extra day after the centre), or for days <= 0 every day with a window
// and one without on either side. Empty when the satellite fails.
std::vector<outage_day> days_around(search& s, const earth_fit& fit, utc_time centre_guess, int days)
{
    bool ok = true;
    std::vector<outage_day> out{make_day(s, fit, centre_guess, ok)};
    if (!ok)
        return {};
    const bool all = days <= 0;
    for (int side : {-1, 1}) {
        // N days: (N - 1) / 2 before the central one and N / 2 after it.
        const int each = all ? 400 : side < 0 ? (days - 1) / 2 : days / 2;
        double guess = out[side < 0 ? 0 : out.size() - 1].peak;
        double step = side * day_s;
        for (int i = 1; i <= each; ++i) {
            const outage_day d = make_day(s, fit, guess + step, ok);
            if (!ok)
                return {};
            step = d.peak - guess;
            guess = d.peak;
            if (side < 0)
                out.insert(out.begin(), d);
            else
                out.push_back(d);
            if (all && !d.window)
                break;
        }
    }
    return out;
}


} // namespace

utc_time mean_day_of(int year, season_half season)
{
    return static_cast<double>(season == season_half::fall ? days_from_civil(year, 9, 22) : days_from_civil(year, 3, 21)) * day_s;
}

sat_place mean_position(const satellite_fn& sat, utc_time from)
{
    sat_km sum;
    for (int k = 0; k < mean_samples; ++k) {
        const sat_place at = place_at(sat, from + sidereal_day_s * (k + 0.5) / mean_samples);
        if (!at)
            return at;
        for (int i = 0; i < 3; ++i)
            sum.km[i] += at->km[i];
    }
    for (double& c : sum.km)
        c /= mean_samples;
    return sum;
}

outcome<double> mean_longitude(const satellite_fn& sat, utc_time from)
{
    const sat_place mean = mean_position(sat, from);
    if (!mean)
        return mean.error();
    return -std::atan2(mean->km[1], mean->km[0]) * deg_per_rad;
}

outcome<double> daily_excursion(const satellite_fn& sat, double lat_deg, double lng_deg, double height_m,
                                utc_time from)
{
    const sat_place mean = mean_position(sat, from);
    if (!mean)
        return mean.error();
    const pointing_data m = pointing_toward(lat_deg, lng_deg, height_m, mean->km);
    constexpr int samples = 96;
    double deg = 0.0;
    for (int k = 0; k < samples; ++k) {
        const sat_place at = place_at(sat, from + sidereal_day_s * k / samples);
        if (!at)
            return at.error();
        const pointing_data p = pointing_toward(lat_deg, lng_deg, height_m, at->km);
        // The angle between the two directions (the haversine of their
        // elevations and azimuths).
        const double e1 = m.elevation * rad_per_deg, e2 = p.elevation * rad_per_deg;
        const double da = (p.azimuth - m.azimuth) * rad_per_deg;
        const double h = std::pow(std::sin((e2 - e1) / 2.0), 2) +
                         std::cos(e1) * std::cos(e2) * std::pow(std::sin(da / 2.0), 2);
        deg = std::max(deg, 2.0 * std::asin(std::sqrt(std::min(1.0, h))) * deg_per_rad);
    }
    return deg;
}

sky_offset moving_offset(const season_result& s, const pass_track& p, utc_time t)
{
    double at[3];
    path_at(p.path, t, at);
    return sky_offset_toward(s.station, at, p.sun, t);
}

season_result moving_season(const season_query& q)
{
    season_result r;
    r.model = model_kind::precise;
    r.complete = static_cast<bool>(q.satellite) && q.located && q.size > 0.0 && q.freq > 0.0 && q.beam_k > 0.0;
    if (!r.complete)
        return r;
    search s{};
    s.lat = q.ant_lat;
    s.lng = q.ant_lng;
    s.height = q.height;
    s.sat = &q.satellite;
    station_position(wgs84, q.ant_lat, q.ant_lng, q.height, s.station);
    std::copy(s.station, s.station + 3, r.station);
    r.hpbw = precise_hpbw(q.beam_k, q.freq, q.size);
    s.spec = {r.hpbw, q.noise, q.freq, true, q.ant_lat, q.ant_lng, q.height};
    const bool has_season = q.year != 0 && (q.season != season_half::none);
    const utc_time ref_day = has_season ? mean_day_of(q.year, q.season) : q.epoch;

    // The direction of the pointing data: the mean position, for a dish
    // that follows the satellite until its deepest peak is known.
    auto fail = [&](const std::string& why) {
        r.error = why;
        r.has_table = false;
        r.days.clear();
        return r;
    };
    const sat_place mean = mean_position(q.satellite, ref_day);
    if (!mean)
        return fail("the satellite has no mean position over the day from " + iso_utc(ref_day) + ": " +
                    mean.message());
    std::copy(mean->km, mean->km + 3, s.fixed);
    s.moving = q.pointing == pointing_kind::track ? &q.satellite : nullptr;
    if (s.moving != nullptr && !aim(s, ref_day, r.satellite))
        return fail(s.error);
    if (s.moving == nullptr)
        std::copy(s.fixed, s.fixed + 3, r.satellite);
    r.look = pointing_toward(q.ant_lat, q.ant_lng, q.height, r.satellite);
    if (!has_season)
        return r;
    r.has_table = true;

    // The reference day's noon at the longitude of the dish's direction,
    // and the season's window around it, as for the fixed satellite.
    const bool spring = q.season == season_half::spring;
    const double toward = std::atan2(s.fixed[1] - s.station[1], s.fixed[0] - s.station[0]);
    const utc_time ref = ref_day + (spring ? -1 : 0) * day_s + 43200.0 - toward / (2.0 * pi) * day_s;
    const rough_pass centre = central_pass(s, ref, spring ? -54 : -48, spring ? 46 : 54);
    if (!centre.ok)
        return fail(s.error);

    // The earth's state fitted over the days the table will want, with a
    // few to spare (the declination may meet the satellite's more slowly
    // than 0.39 deg a day).
    const bool all = q.days <= 0;
    const int reach = std::max(6, all ? static_cast<int>(std::ceil((r.hpbw / 2.0 + 0.27) / 0.28)) + 3 : q.days / 2 + 1);
    const earth_fit fit(centre.t - reach * day_s, centre.t + reach * day_s,
                        std::clamp(5 + reach / 8, 5, earth_fit::max_nodes));
    utc_time guess = centre.t;
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::vector<outage_day> days = days_around(s, fit, guess, q.days);
        if (days.empty())
            return fail(s.error);
        const int centre_at = least_of(days);
        const int centre_was = all ? static_cast<int>(std::find_if(days.begin(), days.end(), [&](const outage_day& d) {
                                                         return std::fabs(d.peak - guess) < day_s / 2.0;
                                                     }) - days.begin())
                                   : (q.days - 1) / 2;
        r.days = std::move(days);
        r.central = centre_at;
        // When the scan missed the day of least separation, look again
        // from there.
        if (centre_at == centre_was)
            break;
        guess = r.days[static_cast<std::size_t>(centre_at)].peak;
    }
    if (s.moving != nullptr) {
        const outage_day& c = r.days[static_cast<std::size_t>(r.central)];
        path_at(c.track.path, c.peak, r.satellite);
        r.look = pointing_toward(q.ant_lat, q.ant_lng, q.height, r.satellite);
    }
    return r;
}
