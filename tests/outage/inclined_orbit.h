// A synthetic inclined geosynchronous satellite for the tests and the
// benchmarks of the moving satellite's search: an analytic circular orbit,
// not a propagator of published elements.
#pragma once

#include "math/constants.h"
#include "outage/satellite.h"

#include <cmath>

constexpr double sidereal_day = 86164.0905;

// A circular orbit of one sidereal day, inclined by incl_deg, whose
// ascending node stands over east longitude -lng_deg (the program's
// longitudes are positive west) and is crossed at t_node: the figure of
// eight of an inclined geosynchronous satellite, without drift.
inline satellite_fn inclined(double lng_deg, double incl_deg, utc_time t_node)
{
    return [=](utc_time t) {
        const double u = 2.0 * pi * (t - t_node) / sidereal_day;
        const double r = geo_radius_km, i = incl_deg * rad_per_deg;
        const double x = r * std::cos(u), y = r * std::sin(u) * std::cos(i), z = r * std::sin(u) * std::sin(i);
        // Into the rotating earth: the orbit turns by u, the earth by as much.
        const double a = -lng_deg * rad_per_deg - u;
        sat_km p;
        p.km[0] = std::cos(a) * x - std::sin(a) * y;
        p.km[1] = std::sin(a) * x + std::cos(a) * y;
        p.km[2] = z;
        return sat_place(p);
    };
}
