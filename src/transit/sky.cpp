#include "transit/sky.h"

#include "astro/pointing.h"
#include "math/constants.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace {

constexpr double deg = rad_per_deg;
// What a search's sun may be off by between its fixes, far from a transit:
// kept out of the bound's budget.
constexpr double slack = 0.01 * deg;

} // namespace

dish_frame dish_frame_of(double lat, double lng, double height_m)
{
    dish_frame s{};
    station_position(wgs84, lat, lng, height_m, s.p);
    const double phi = lat * deg, lam = -lng * deg;
    s.up[0] = std::cos(phi) * std::cos(lam);
    s.up[1] = std::cos(phi) * std::sin(lam);
    s.up[2] = std::sin(phi);
    s.east[0] = -std::sin(lam);
    s.east[1] = std::cos(lam);
    s.east[2] = 0.0;
    s.north[0] = -std::sin(phi) * std::cos(lam);
    s.north[1] = -std::sin(phi) * std::sin(lam);
    s.north[2] = std::cos(phi);
    return s;
}

void sun_source::at(utc_time t, double within, double out[3], double& dist_km)
{
    if (!fix_ || std::abs(t - fix_->t0) > within)
        refix(t);
    sun_itrs(*fix_, t, out);
    dist_km = fix_->dist_km;
}

namespace {

// The months of the fits: 30 days from 1970, each fit reaching a day
// beyond its month on either side.
constexpr double fit_month_s = 30.0 * day_s;

std::shared_ptr<const earth_fit> fit_of_month(long month)
{
    static std::mutex m;
    static std::map<long, std::shared_ptr<const earth_fit>> made;
    const std::lock_guard<std::mutex> lock(m);
    std::shared_ptr<const earth_fit>& f = made[month];
    if (!f) {
        const double from = static_cast<double>(month) * fit_month_s;
        f = std::make_shared<const earth_fit>(from - day_s, from + fit_month_s + day_s, 12);
    }
    return f;
}

} // namespace

void sun_source::refix(utc_time t)
{
    if (!fit_ || t < fit_from_ || t > fit_to_) {
        const long month = static_cast<long>(std::floor(t / fit_month_s));
        fit_from_ = static_cast<double>(month) * fit_month_s;
        fit_to_ = fit_from_ + fit_month_s;
        fit_ = fit_of_month(month);
    }
    fix_ = sun_fix_at(t, *fit_);
}

sky_limits::sky_limits(double half_beam, double mask, double sep_less, double elev_more, double sun_more)
{
    const double cone = half_beam + max_sun_radius_deg * deg + slack + sep_less;
    cone_cos = std::cos(cone);
    cone_sin = std::sin(cone);
    mask_cos = std::cos(mask - slack - elev_more);
    mask_sin = std::sin(mask - slack - elev_more);
    sun_floor = std::max(0.0, mask) - slack - sun_more;
    sun_floor_sin = std::sin(sun_floor);
}

namespace {

// The time to cover rho sin(a) at the speed, from sin(a) and cos(a) of an
// angle a in (-pi, pi): none for a <= 0, rho beyond a right angle.
double cover_time(double sa, double ca, double rho, double speed)
{
    if (!(sa > 0.0) && !(sa == 0.0 && ca < 0.0))
        return 0.0;
    return rho / speed * (ca > 0.0 ? sa : 1.0);
}

// sin and cos of a small angle: a short series below 0.3 radians (to some
// 5e-14, far inside the slack), else the functions.
void small_sin_cos(double d, double& s, double& c)
{
    if (std::fabs(d) < 0.3) {
        const double d2 = d * d;
        s = d * (1.0 - d2 / 6.0 * (1.0 - d2 / 20.0 * (1.0 - d2 / 42.0 * (1.0 - d2 / 72.0))));
        c = 1.0 - d2 / 2.0 * (1.0 - d2 / 12.0 * (1.0 - d2 / 30.0 * (1.0 - d2 / 56.0 * (1.0 - d2 / 90.0))));
    } else {
        s = std::sin(d);
        c = std::cos(d);
    }
}

} // namespace

double sun_free_time(double sun_sin, const sky_limits& k)
{
    // The sun's elevation is wanted as an angle only below its floor: it
    // turns at most at the rate from there.
    if (!(sun_sin < k.sun_floor_sin))
        return 0.0;
    return (k.sun_floor - std::asin(std::clamp(sun_sin, -1.0, 1.0))) / sun_turn_rate;
}

double transit_free_time(const dish_sky& s, const sky_limits& k, double speed, double enough)
{
    const double t_sun = sun_free_time(s.sun_sin, k);
    if (t_sun >= enough)
        return t_sun;
    // The satellite's way to the sky above the mask: a = mask - elevation.
    const double t_el = cover_time(k.mask_sin * s.elev_cos - k.mask_cos * s.elev_sin,
                                   k.mask_cos * s.elev_cos + k.mask_sin * s.elev_sin, s.range, speed);
    if (t_el >= enough)
        return std::max(t_sun, t_el);
    // The separation: a = sep - cone. The satellite's turn and the sun's
    // add up; two steps of the fixed point give a time that is never too
    // long.
    const double sa = s.sep_sin * k.cone_cos - s.sep_cos * k.cone_sin;
    const double ca = s.sep_cos * k.cone_cos + s.sep_sin * k.cone_sin;
    double t_sep = cover_time(sa, ca, s.range, speed);
    if (t_sep > 0.0) {
        double sd, cd;
        small_sin_cos(sun_turn_rate * t_sep, sd, cd);
        t_sep = cover_time(sa * cd - ca * sd, ca * cd + sa * sd, s.range, speed);
    }
    return std::max({t_sun, t_el, t_sep});
}
