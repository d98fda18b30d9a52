/*
 * Reads satellites from the rows of a comma-separated table and works out their earth-fixed
 * position at a given time. satellite_from_eleven finds its fields by position, so a header row
 * has to pass is_eleven_header first. Both split the same header text, which also supplies the
 * field names in refusals. eleven_at then evaluates the parameters by plain arithmetic and keeps
 * no state between calls.
 */
#include "orbit/eleven.h"

#include "math/constants.h"

#include <erfa.h>
#include <erfam.h>

#include "orbit/tle.h"

#include <cmath>
#include <sstream>

namespace orbit {
namespace {

constexpr double deg = rad_per_deg;
// Half a degree in radians: a product of two angles in degrees, times this, is again in degrees,
// with the factor one half of the second-order terms included.
constexpr double k = pi / 360.0;
constexpr double sidereal_rate = 360.98564; // deg/day
constexpr double geo_radius = 42164.57;     // km

std::vector<std::string> header_names() {
    std::vector<std::string> out;
    std::stringstream s(eleven_header);
    for (std::string f; std::getline(s, f, ',');) out.push_back(f);
    return out;
}

} // namespace

eleven_fix eleven_at(const eleven_params& p, double t) {
    const double big_w = p.lm1 + sidereal_rate;
    const double w = big_w * t * deg;
    const double cw = std::cos(w), sw = std::sin(w);
    const double c2w = std::cos(2.0 * w), s2w = std::sin(2.0 * w);
    double lon = p.lm0 + p.lm1 * t + p.lm2 * t * t + (p.lonc + p.lonc1 * t) * cw + (p.lons + p.lons1 * t) * sw +
                 k * (0.5 * (p.latc * p.latc - p.lats * p.lats) * s2w - p.latc * p.lats * c2w);
    // fmod keeps the sign of what it divides, so a negative longitude needs one more turn: -400
    // becomes -40, then 320.
    lon = std::fmod(lon, 360.0);
    if (lon < 0.0) lon += 360.0;
    const double lat = (p.latc + p.latc1 * t) * cw + (p.lats + p.lats1 * t) * sw;
    // big_w - lm1 is the sidereal rate again, so the first factor depends on the drift alone: an
    // eastward drift of 1 degree a day lowers the radius by about 77.9 km.
    const double r = geo_radius * (1.0 - 2.0 * p.lm1 / (3.0 * (big_w - p.lm1))) *
                     (1.0 + k * p.lonc * sw - k * p.lons * cw);
    return {lon, lat, r};
}

bool is_eleven_header(const std::vector<std::string>& fields) {
    static const std::vector<std::string> names = header_names();
    if (fields.size() != names.size()) return false;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!same_text(trim(fields[i]), names[i])) return false;
    return true;
}

from_fields<satellite> satellite_from_eleven(const std::vector<std::string>& row, int line) {
    static const std::vector<std::string> names = header_names();
    if (row.size() != names.size())
        return refuse("row", line, "holds " + std::to_string(row.size()) + " fields; the header names " +
                                            std::to_string(names.size()));
    std::int64_t cat = 0;
    std::string_view sat = trim(row[0]);
    if (sat.size() == 5 && read_catalogue(sat) >= 0) cat = read_catalogue(sat);
    else if (!parse_integer(sat, cat) || cat < 0 || cat > max_catalogue)
        return refuse("sat", line, quote(row[0]) + " is not a catalogue number (0 to 339999, or alpha-5 such as A1234)");
    eleven_params p;
    if (!parse_iso_epoch(row[2], p.epoch))
        return refuse("epoch", line, quote(row[2]) + " is not an ISO 8601 UTC instant such as 2023-12-04T00:00:00Z (years 1900-2100)");
    struct term {
        double eleven_params::*field;
        double limit;
        const char* accepted;
    };
    // In the order of the header from its fourth column on, because entry i is read from row[3 +
    // i] and named by names[3 + i]; moving one entry would put values in the wrong parameters.
    static const term terms[] = {
        {&eleven_params::lm0, 360.0, "0 to 360 degrees east"},
        {&eleven_params::lm1, eleven_max_drift, "-10 to 10 degrees a day"},
        {&eleven_params::lm2, eleven_max_rate, "-1 to 1 degree a day squared"},
        {&eleven_params::lonc, eleven_max_term, "-20 to 20 degrees"},
        {&eleven_params::lonc1, eleven_max_rate, "-1 to 1 degree a day"},
        {&eleven_params::lons, eleven_max_term, "-20 to 20 degrees"},
        {&eleven_params::lons1, eleven_max_rate, "-1 to 1 degree a day"},
        {&eleven_params::latc, eleven_max_term, "-20 to 20 degrees"},
        {&eleven_params::latc1, eleven_max_rate, "-1 to 1 degree a day"},
        {&eleven_params::lats, eleven_max_term, "-20 to 20 degrees"},
        {&eleven_params::lats1, eleven_max_rate, "-1 to 1 degree a day"},
    };
    for (std::size_t i = 0; i < std::size(terms); ++i) {
        const std::string& text = row[3 + i];
        double v = 0.0;
        if (!parse_decimal(text, v))
            return refuse(names[3 + i], line, quote(text) + " is not a decimal number");
        // Entry 0, a longitude, starts at 0; the others are symmetric about it, so lons1 runs from
        // -eleven_max_rate to eleven_max_rate, both ends accepted.
        const double lo = i == 0 ? 0.0 : -terms[i].limit;
        if (v < lo || v > terms[i].limit)
            return refuse(names[3 + i], line, quote(text) + " is out of range; accepted: " + terms[i].accepted);
        p.*terms[i].field = v;
    }
    satellite out;
    out.catalogue = int(cat);
    out.name = std::string(trim(row[1]));
    out.line = line;
    out.elements = p;
    return out;
}

} // namespace orbit
