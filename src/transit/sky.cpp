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

// The time a satellite at range rho km needs to reach a cone whose apex is
// the dish, its direction `a` radians outside the cone, at least: the
// distance to the cone, rho sin(a) (rho beyond a right angle, where the
// apex is nearest), at its greatest speed.
double turn_time(double a, double rho, double speed)
{
    if (a <= 0.0)
        return 0.0;
    return rho / speed * (a < pi / 2.0 ? std::sin(a) : 1.0);
}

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

double transit_free_time(const dish_sky& s, double half_beam, double mask, double speed)
{
    const double max_alpha = half_beam + max_sun_radius_deg * deg;
    // The separation: the satellite's turn and the sun's add up; two steps
    // of the fixed point give a time that is never too long.
    const double a = s.sep - max_alpha - slack;
    double t_sep = 0.0;
    if (a > 0.0) {
        const double t1 = turn_time(a, s.range, speed);
        t_sep = turn_time(a - sun_turn_rate * t1, s.range, speed);
    }
    return std::max({t_sep, elevation_free_time(s.elev, s.range, mask, speed), sun_free_time(s.sun_elev, mask)});
}

double sun_free_time(double sun_elev, double mask)
{
    const double sun_gap = std::max(0.0, mask) - sun_elev - slack;
    return sun_gap > 0.0 ? sun_gap / sun_turn_rate : 0.0;
}

double elevation_free_time(double elev, double range, double mask, double speed)
{
    return turn_time(mask - elev - slack, range, speed);
}
