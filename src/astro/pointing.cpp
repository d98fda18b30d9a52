#include "astro/pointing.h"

#include <cmath>

namespace {

// Argument of an arc sine or arc cosine, kept within [-1, 1] against
// rounding.
double unit(double x) { return x < -1.0 ? -1.0 : (x > 1.0 ? 1.0 : x); }

} // namespace

/*
**  - - - - - - - - -
**   s a t _ s t a t s
**  - - - - - - - - -
**
**  Look angles and equatorial pointing of an earth-station antenna towards
**  a geostationary satellite.
**
**  Given:
**     ant_lat   double   antenna latitude, degrees, north positive
**     ant_lng   double   antenna longitude, degrees, west positive
**     sat_lng   double   satellite longitude, degrees, west positive
**     data      int      selector of the result
**
**  Returned (function value, by data):
**     1  elev      elevation, degrees
**     2  azimuth   azimuth, degrees clockwise from north, 0 up to 360
**     3  slant_r   slant range, km
**     4  dec       declination of the pointing direction, degrees
**     5  lha       local hour angle of the pointing direction, degrees,
**                  negative east of the meridian, positive west
**     otherwise 0.0
**
**  Notes:
**  1) Spherical earth of radius 6367 km; satellite on the equator at
**     42167 km from the centre.
**  2) The azimuth is the bearing of the sub-satellite point, in its true
**     quadrant for either hemisphere.  On the meridian lha is 0 to
**     rounding and never negative.
**  3) A satellite below the horizon gives a negative elevation.
**  4) If any argument is not finite, every selector gives 0.0.
**
**  Reference:
**     Spherical-earth look angles of a geostationary satellite, e.g.
**     Pratt, T. & Bostian, C.W., Satellite Communications, Wiley, ch. 2.
*/
sat_look sat_pointing(double ant_lat, double ant_lng, double sat_lng)
{
    if (!std::isfinite(ant_lat) || !std::isfinite(ant_lng) || !std::isfinite(sat_lng))
        return {0.0, 0.0, 0.0, 0.0, 0.0};
    const double rd = 180.0 / (4.0 * std::atan(1.0)); // degrees per radian

    double geo_lng = ant_lng - sat_lng; // positive: satellite to the east
    if (!std::isfinite(geo_lng))        // two huge longitudes of opposite sign
        geo_lng = std::fmod(ant_lng, 360.0) - std::fmod(sat_lng, 360.0);

    const double q = std::cos(geo_lng / rd) * std::cos(ant_lat / rd);
    const double c = std::acos(unit(q));

    const double slant_r = std::sqrt(1818594578.0 - 536954578.0 * std::cos(c));
    const double sdist_2 = slant_r * slant_r;
    const double erad_2 = 40538689.0;
    const double ersd_2 = 1778055889.0;

    const double elev =
        std::acos(unit(((sdist_2 + erad_2) - ersd_2) / (12734.0 * slant_r))) - 90.0 / rd;

    double azimuth = std::atan2(std::sin(geo_lng / rd),
                                -std::sin(ant_lat / rd) * std::cos(geo_lng / rd));
    if (azimuth < 0.0) azimuth += 360.0 / rd;
    if (azimuth >= 360.0 / rd) azimuth -= 360.0 / rd;

    const double dec = std::asin(unit(std::sin(elev) * std::sin(ant_lat / rd)
                                      + std::cos(elev) * std::cos(ant_lat / rd) * std::cos(azimuth)));

    double lha = std::acos(unit((std::sin(elev) - std::sin(ant_lat / rd) * std::sin(dec))
                                / (std::cos(ant_lat / rd) * std::cos(dec))));
    if (std::sin(geo_lng / rd) > 0.0) lha = -lha;

    return {elev * rd, azimuth * rd, slant_r, dec * rd, lha * rd};
}

double sat_stats(double ant_lat, double ant_lng, double sat_lng, int data)
{
    const sat_look l = sat_pointing(ant_lat, ant_lng, sat_lng);
    switch (data) {
    case 1: return l.elev;
    case 2: return l.azimuth;
    case 3: return l.slant_r;
    case 4: return l.dec;
    case 5: return l.lha;
    default: return 0.0;
    }
}
