#include "orbit/elements.h"

namespace orbit {

sgp4_elements to_sgp4(const mean_elements& e) {
    constexpr double deg = 3.14159265358979323846 / 180.0;
    constexpr double rev_per_day = 2.0 * 3.14159265358979323846 / 1440.0; // rad/min per rev/day
    sgp4_elements s;
    s.epoch_days1950 = double(e.epoch.day + 7306) + e.epoch.frac; // 1970-01-01 is day 7306
    s.bstar = e.bstar;
    s.inclination = e.inclination * deg;
    s.node = e.node * deg;
    s.eccentricity = e.eccentricity;
    s.arg_perigee = e.arg_perigee * deg;
    s.mean_anomaly = e.mean_anomaly * deg;
    s.mean_motion = e.mean_motion * rev_per_day;
    return s;
}

double epoch_of(const satellite& s) {
    return std::visit([](const auto& e) { return epoch_seconds(e.epoch); }, s.elements);
}

} // namespace orbit
