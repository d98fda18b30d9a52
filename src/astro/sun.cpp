#include "astro/sun.h"

#include "math/constants.h"

#include <cmath>

namespace {

/*
**  Angle x (degrees) brought into 0..360 inclusive, one turn at a time:
**  360 is added while x < 0, then taken off while x > 360; 0 and 360 stay.
**
**  Every pass but a last one across 0 is exact, and so is fmod.  A value
**  more than 100 turns out is therefore first taken by fmod, plus or minus
**  one turn, to a value that the loops pass through anyway, at most two
**  passes from their end: the result is the same to the bit.
*/
double reduce(double x)
{
    constexpr double far = 36000.0;
    if (x > far)
        x = std::fmod(x, 360.0) + 360.0;
    else if (x < -far)
        x = std::fmod(x, 360.0) - 360.0;
    while (x < 0.0) x += 360.0;
    while (x > 360.0) x -= 360.0;
    return x;
}

} // namespace

/*
**  - - - - - - - - -
**   s u n _ s t a t s
**  - - - - - - - - -
**
**  Low-precision solar coordinates at 0h UT of a day.
**
**  Given:
**     jul_days  int32_t  Julian Day Number of the date
**     data      int      selector of the result
**
**  Returned (function value, by data):
**     1  sun_lng   mean longitude, degrees, 0..360
**     2  sun_anom  mean anomaly, degrees, 0..360
**     3  ecl_lng   ecliptic longitude, degrees, not reduced
**     4  obl_ecl   obliquity of the ecliptic, degrees
**     5  r_asc     right ascension, degrees, 0 up to 360
**     6  dec       declination, degrees
**     7  eqt       equation of time, apparent minus mean, minutes of time
**     otherwise 0.0
**
**  Notes:
**  1) n = jul_days - 2451545.5, days from J2000.0 to 0h UT.
**  2) r_asc lies in the quadrant of ecl_lng; eqt is 4 (sun_lng - r_asc)
**     with the difference first taken into -180..180 degrees.
**  3) The published accuracy holds for 1950 to 2050.
**
**  Reference:
**     The Astronomical Almanac, Section C, Low-precision formulas for
**     the Sun.
*/
sun_pos sun_position(std::int32_t jul_days)
{
    const double rd = deg_per_rad;

    const double n = static_cast<double>(jul_days) - 2451545.5;
    const double sun_lng = reduce(0.9856474 * n + 280.46);
    const double sun_anom = reduce(0.9856003 * n + 357.528);
    const double ecl_lng = (sun_lng + 1.915 * std::sin(sun_anom / rd))
                         + 0.02 * std::sin((2.0 * sun_anom) / rd);
    const double obl_ecl = 23.439 - 0.0000004 * n;

    double r_asc = std::atan2(std::cos(obl_ecl / rd) * std::sin(ecl_lng / rd),
                              std::cos(ecl_lng / rd)) * rd;
    if (r_asc < 0.0) r_asc += 360.0;
    if (r_asc >= 360.0) r_asc -= 360.0;

    const double dec = std::asin(std::sin(obl_ecl / rd) * std::sin(ecl_lng / rd)) * rd;

    double d = sun_lng - r_asc;
    if (d > 180.0)
        d -= 360.0;
    else if (d < -180.0)
        d += 360.0;
    const double eqt = d * 4.0;
    return {sun_lng, sun_anom, ecl_lng, obl_ecl, r_asc, dec, eqt};
}

double sun_stats(std::int32_t jul_days, int data)
{
    const sun_pos s = sun_position(jul_days);
    switch (data) {
    case 1: return s.sun_lng;
    case 2: return s.sun_anom;
    case 3: return s.ecl_lng;
    case 4: return s.obl_ecl;
    case 5: return s.r_asc;
    case 6: return s.dec;
    case 7: return s.eqt;
    default: return 0.0;
    }
}
