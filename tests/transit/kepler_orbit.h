// Made-up Keplerian satellites for the transit searches' tests: what is
// tested is the search, not an orbit.
#pragma once

#include "transit/transit.h"

#include "astro/ephem.h"
#include "astro/pointing.h"
#include "math/constants.h"
#include "orbit/sgp4.h"

#include <erfa.h>

#include <cmath>

namespace kepler_orbits {

constexpr double deg = rad_per_deg;
constexpr double mu = orbit::wgs72_mu;
constexpr double day = day_s;

// A Keplerian orbit turned onto the rotating earth by a uniform sidereal
// rotation, aimed so that the satellite stands in front of the sun, seen
// from a station, at its epoch (so that every case has a transit to find,
// and its later ones come as the orbit brings them); decayed (an error)
// from `dies` on.
struct kepler {
    double a_km = 0, e = 0;
    double P[3] = {}, Q[3] = {};
    double m0 = 0;   // mean anomaly at the epoch, radians
    utc_time epoch = 0;
    utc_time dies = 1e300;

    // a_km, e; the mean anomaly at the epoch; the tilt of the orbit's plane
    // about the line of sight to the sun; the station that sees the
    // satellite in front of the sun at the epoch.
    kepler(double a, double ecc, double m0_deg, double tilt_deg, double lat, double lng, utc_time t)
        : a_km(a), e(ecc), m0(m0_deg * deg), epoch(t)
    {
        double st[3], sun[3], u[3];
        station_position(wgs84, lat, lng, 0.0, st);
        const earth_fit fit(t - day, t + day, 8);
        sun_itrs(sun_fix_at(t, fit), t, sun);
        for (int i = 0; i < 3; ++i)
            u[i] = sun[i] - st[i];
        normalize(u);
        double xp, yp;
        perifocal(m0, xp, yp);
        const double rr = std::hypot(xp, yp), th = std::atan2(yp, xp);
        // |st + rho u| = rr
        const double b = dot(st, u), c = dot(st, st) - rr * rr;
        const double rho = -b + std::sqrt(b * b - c);
        double r0[3], w[3], z[3] = {0, 0, 1};
        for (int i = 0; i < 3; ++i)
            r0[i] = st[i] + rho * u[i];
        normalize(r0);
        // w: perpendicular to r0, turned by the tilt about r0 from the
        // direction toward the pole.
        double n1[3], n2[3];
        cross(r0, z, n1);
        normalize(n1);
        cross(n1, r0, n2);
        const double tl = tilt_deg * deg;
        for (int i = 0; i < 3; ++i)
            w[i] = std::cos(tl) * n1[i] + std::sin(tl) * n2[i];
        for (int i = 0; i < 3; ++i) {
            P[i] = std::cos(th) * r0[i] - std::sin(th) * w[i];
            Q[i] = std::sin(th) * r0[i] + std::cos(th) * w[i];
        }
    }

    static double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
    static void cross(const double a[3], const double b[3], double o[3])
    {
        o[0] = a[1] * b[2] - a[2] * b[1];
        o[1] = a[2] * b[0] - a[0] * b[2];
        o[2] = a[0] * b[1] - a[1] * b[0];
    }
    static void normalize(double a[3])
    {
        const double n = std::sqrt(dot(a, a));
        for (int i = 0; i < 3; ++i)
            a[i] /= n;
    }

    void perifocal(double m, double& xp, double& yp) const
    {
        double E = m;
        for (int k = 0; k < 50; ++k)
            E -= (E - e * std::sin(E) - m) / (1 - e * std::cos(E));
        xp = a_km * (std::cos(E) - e);
        yp = a_km * std::sqrt(1 - e * e) * std::sin(E);
    }

    double mean_motion_rev_day() const { return std::sqrt(mu / (a_km * a_km * a_km)) * day / (2 * pi); }

    sat_place operator()(utc_time t) const
    {
        if (t >= dies)
            return refused("decayed");
        sat_km p;
        double xp, yp;
        perifocal(m0 + std::sqrt(mu / (a_km * a_km * a_km)) * (t - epoch), xp, yp);
        double r[3];
        for (int i = 0; i < 3; ++i)
            r[i] = xp * P[i] + yp * Q[i];
        // At the epoch the inertial frame is the rotating one.
        const double g = 7.2921150e-5 * (t - epoch);
        p.km[0] = std::cos(g) * r[0] + std::sin(g) * r[1];
        p.km[1] = -std::sin(g) * r[0] + std::cos(g) * r[1];
        p.km[2] = r[2];
        return sat_place(p);
    }
};

inline utc_time utc_of(int y, int m, int d)
{
    double mjd0, mjd;
    eraCal2jd(y, m, d, &mjd0, &mjd);
    return (mjd - 40587.0) * day;
}

struct orbit_case {
    const char* name;
    double a_km, e, m0_deg, tilt_deg;
    double lat, lng, half_beam, mask;
    int hours;     // the epoch, hours after the range's start
    int days;
};

// Low, polar, medium and eccentric twelve-hour orbits, north and south,
// narrow and wide beams, each with transits in its days.
inline const orbit_case scanned_orbits[] = {
    {"low", 6778.0, 0.0005, 0.0, 40.0, 41.07, 76.2858, 0.6, 5.0, 17, 3},
    {"low south", 6778.0, 0.0005, 90.0, -60.0, -33.9, -18.4, 2.5, 10.0, 11, 3},
    {"polar", 7178.0, 0.001, 10.0, 90.0, 64.8, 147.7, 1.5, 5.0, 2, 3},
    {"medium", 14378.0, 0.0, 0.0, 0.0, 5.0, -10.0, 1.0, 5.0, 12, 3},
    {"twelve hour", 26560.0, 0.72, 160.0, 20.0, 55.75, -37.62, 1.5, 5.0, 9, 3},
};

inline transit_query query_of(const orbit_case& c, utc_time from)
{
    transit_query q;
    q.lat = c.lat;
    q.lng = c.lng;
    q.half_beam_deg = c.half_beam;
    q.min_elevation_deg = c.mask;
    q.from = from;
    q.to = from + c.days * day;
    q.max_speed_km_s = orbit_speed_bound(std::sqrt(mu / (c.a_km * c.a_km * c.a_km)) * day / (2 * pi), c.e);
    return q;
}

inline kepler orbit_of(const orbit_case& c, utc_time from)
{
    return kepler(c.a_km, c.e, c.m0_deg, c.tilt_deg, c.lat, c.lng, from + c.hours * 3600.0);
}

} // namespace kepler_orbits
