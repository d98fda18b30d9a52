#include "astro/pointing.h"

#include <cmath>

namespace {

// Argument of an arc sine, kept within [-1, 1] against rounding.
double unit(double x) { return x < -1.0 ? -1.0 : (x > 1.0 ? 1.0 : x); }

} // namespace

void station_position(const earth_figure& fig, double lat, double lng, double height_m, double out[3])
{
    // Geodetic to geocentric: n is the radius of curvature in the prime
    // vertical, e2 the square of the eccentricity.
    const double phi = lat * rad_per_deg, east = -lng * rad_per_deg;
    const double e2 = fig.flattening * (2.0 - fig.flattening);
    const double s = std::sin(phi), c = std::cos(phi);
    const double n = fig.radius_km / std::sqrt(1.0 - e2 * s * s);
    const double h = height_m / 1000.0;
    out[0] = (n + h) * c * std::cos(east);
    out[1] = (n + h) * c * std::sin(east);
    out[2] = (n * (1.0 - e2) + h) * s;
}

void satellite_position(const earth_figure& fig, double sat_lng, double out[3])
{
    const double east = -sat_lng * rad_per_deg;
    out[0] = fig.geo_km * std::cos(east);
    out[1] = fig.geo_km * std::sin(east);
    out[2] = 0.0;
}

sat_look sat_pointing(const earth_figure& fig, double ant_lat, double ant_lng, double height_m, double sat_lng)
{
    if (!std::isfinite(ant_lat) || !std::isfinite(ant_lng) || !std::isfinite(sat_lng) || !std::isfinite(height_m))
        return {0.0, 0.0, 0.0, 0.0, 0.0};

    double geo_lng = ant_lng - sat_lng;   // positive: satellite to the east
    if (!std::isfinite(geo_lng))          // two huge longitudes of opposite sign
        geo_lng = std::fmod(ant_lng, 360.0) - std::fmod(sat_lng, 360.0);
    const double sin_d = std::sin(geo_lng * rad_per_deg), cos_d = std::cos(geo_lng * rad_per_deg);
    const double phi = ant_lat * rad_per_deg;
    const double sin_p = std::sin(phi), cos_p = std::cos(phi);

    // The antenna's distance from the axis and from the equator's plane
    // (station_position), and the satellite's, seen in the antenna's
    // meridian: both are taken in the antenna's frame directly, so that a
    // satellite on the meridian lies on it exactly.
    const double e2 = fig.flattening * (2.0 - fig.flattening);
    const double n = fig.radius_km / std::sqrt(1.0 - e2 * sin_p * sin_p);
    const double h = height_m / 1000.0;
    const double axis = (n + h) * cos_p, above = (n * (1.0 - e2) + h) * sin_p;
    const double g = fig.geo_km;

    // The line of sight on the antenna's meridian plane (out from the axis,
    // towards the east, towards the pole), then on its east, north and up.
    const double out = g * cos_d - axis, east = g * sin_d, pole = -above;
    const double v_up = out * cos_p + pole * sin_p;
    const double v_north = -out * sin_p + pole * cos_p;
    const double slant_r = std::sqrt(out * out + east * east + pole * pole);

    const double elev = std::asin(unit(v_up / slant_r));
    double azimuth = std::atan2(east, v_north);
    if (azimuth < 0.0) azimuth += 2.0 * pi;
    if (azimuth >= 2.0 * pi) azimuth -= 2.0 * pi;
    const double dec = std::asin(unit(pole / slant_r));
    // The hour angle: how far the direction's meridian lies from the
    // antenna's, negative to the east; a satellite on the meridian gives 0,
    // never -0.
    double lha = std::fabs(std::atan2(east, out));
    if (sin_d > 0.0) lha = -lha;

    return {elev * deg_per_rad, azimuth * deg_per_rad, slant_r, dec * deg_per_rad, lha * deg_per_rad};
}

double sat_stats(double ant_lat, double ant_lng, double sat_lng, int data)
{
    const sat_look l = sat_pointing(classic_sphere, ant_lat, ant_lng, 0.0, sat_lng);
    switch (data) {
    case 1: return l.elev;
    case 2: return l.azimuth;
    case 3: return l.slant_r;
    case 4: return l.dec;
    case 5: return l.lha;
    default: return 0.0;
    }
}
