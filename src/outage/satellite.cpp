/*
 * Asks a satellite function for positions and condenses a stretch of them into a short Chebyshev
 * series. fit_path samples through place_at, so a refusal or a non-finite position stops the fit
 * before any coefficient is made; path_at then evaluates the series without calling the satellite
 * again.
 */
#include "outage/satellite.h"

#include "astro/pointing.h"
#include "math/constants.h"

#include <algorithm>
#include <cmath>

sat_place place_at(const satellite_fn& sat, utc_time t)
{
    sat_place at = sat(t);
    if (at && !(std::isfinite(at->km[0]) && std::isfinite(at->km[1]) && std::isfinite(at->km[2])))
        return refused("its position is not a finite number");
    return at;
}

satellite_fn fixed_satellite(double sat_lng_deg)
{
    sat_km at;
    satellite_position(wgs84, sat_lng_deg, at.km);
    return [at](utc_time) { return sat_place(at); };
}

outcome<sat_path> fit_path(const satellite_fn& sat, utc_time from, utc_time to, int n)
{
    sat_path p;
    const int nodes = std::clamp(n, 2, sat_path::max_nodes);
    double f[3][sat_path::max_nodes];
    for (int k = 0; k < nodes; ++k) {
        // The nodes run from near `to` back to near `from` and never touch either end; for two
        // nodes x is about 0.707, then -0.707.
        const double x = std::cos(pi * (k + 0.5) / nodes);
        const sat_place at = place_at(sat, 0.5 * (to + from) + 0.5 * (to - from) * x);
        if (!at)
            return at.error();
        for (int i = 0; i < 3; ++i)
            f[i][k] = at->km[i];
    }
    p.from = from;
    p.to = to;
    p.n = nodes;
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < nodes; ++j) {
            double s = 0.0;
            for (int k = 0; k < nodes; ++k)
                s += f[c][k] * std::cos(pi * j * (k + 0.5) / nodes);
            p.coef[c][j] = 2.0 * s / nodes;
        }
    return p;
}

void path_at(const sat_path& p, utc_time t, double out[3])
{
    const double x = (2.0 * t - p.from - p.to) / (p.to - p.from);
    for (int c = 0; c < 3; ++c) {
        double d = 0.0, dd = 0.0;
        for (int j = p.n - 1; j >= 1; --j) {
            const double sv = d;
            d = 2.0 * x * d - dd + p.coef[c][j];
            dd = sv;
        }
        // The last step takes x, not 2x, and half of coefficient 0, which fit_path stores as twice
        // the mean: samples 10 and 20 store 30 and give back 15 at mid-span.
        out[c] = x * d - dd + 0.5 * p.coef[c][0];
    }
}
