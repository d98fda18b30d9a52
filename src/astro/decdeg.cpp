#include "astro/decdeg.h"

#include <cmath>
#include <cstdint>

namespace {

/*
**  DDDMM.m to degrees: i = whole hundreds (degrees), minutes = l - 100 i
**  with 100 i formed as an integer; 0.0 when the minutes exceed 59.
**  l lies in 0..18001.
*/
double dm(double l)
{
    const std::int32_t i = static_cast<std::int32_t>(l / 100.0);
    const double m = l - static_cast<double>(i * 100);
    if (m > 59.0) return 0.0;
    return m / 60.0 + i;
}

} // namespace

/*
**  - - - - - - -
**   d e c d e g
**  - - - - - - -
**
**  Typed angle to decimal degrees, the notation told by the size of the
**  number.
**
**  Given:
**     l      double   the number typed
**
**  Returned (function value):
**            double   degrees; 0.0 when refused
**
**  Notes:
**  1) l below 0, or above 0 up to 180: decimal degrees, unchanged.
**     Above 180 up to 18000: DDDMM.m.  Above 18000 up to 1800000:
**     DDDMMSS.s, the seconds folded into the minutes before the minutes
**     are tested.  0, above 1800000 and not a number (or infinite):
**     refused.
**  2) A minutes or seconds field above 59.0 is refused, so 59.5 is.
*/
double decdeg(double l)
{
    if (!std::isfinite(l)) return 0.0;
    if (l == 0.0 || l > 1800000.0) return 0.0;
    if (!(l > 180.0)) return l;
    if (!(l > 18000.0)) return dm(l);

    const std::int32_t i = static_cast<std::int32_t>(l / 100.0);
    const double s = l - static_cast<double>(i * 100);
    if (s > 59.0) return 0.0;
    const double d = s / 60.0 + i;
    return dm(d);
}
