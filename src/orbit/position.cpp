#include "orbit/position.h"
#include "math/constants.h"

#include "orbit/eleven.h"

#include "astro/pointing.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <charconv>
#include <cstdio>

namespace orbit {
namespace {
constexpr double deg = rad_per_deg;

// An instant as YYYY-MM-DDThh:mm:ssZ, for messages.
std::string iso_seconds(double utc_s) {
    const double days = std::floor(utc_s / day_s);
    int y = 0, mo = 0, d = 0, hmsf[4] = {0, 0, 0, 0};
    if (!std::isfinite(utc_s) ||
        eraD2dtf("UTC", 0, unix_jd + days, (utc_s - days * day_s) / day_s, &y, &mo, &d, hmsf) < 0)
        return "?";
    char out[40];
    std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02dZ", y, mo, d, hmsf[0], hmsf[1], hmsf[2]);
    return out;
}
} // namespace

namespace {
// The sidereal time that turns TEME into the earth-fixed frame at UTC
// instant utc_s, radians, not brought into one turn (its sine and cosine
// are all that is taken): the 1982 series in Julian centuries of UT1 from
// J2000, with the day's fraction from midnight kept apart for precision.
double gmst_at(double utc_s) {
    const double days = std::floor(utc_s / day_s);
    const double of_day = utc_s - days * day_s;
    const double t = (days + (unix_jd - ERFA_DJ00) + of_day / day_s) / ERFA_DJC;
    const double series = 24110.54841 - day_s / 2.0 + (8640184.812866 + (0.093104 - 6.2e-6 * t) * t) * t;
    // The series is from noon; the day begins at midnight, half a day on.
    return ERFA_DS2R * (series + day_s / 2.0 + of_day);
}
} // namespace

vec3 teme_to_earth_fixed(const vec3& teme, double utc_s) {
    const double gmst = gmst_at(utc_s);
    const double c = std::cos(gmst), s = std::sin(gmst);
    return {c * teme[0] + s * teme[1], -s * teme[0] + c * teme[1], teme[2]};
}

satellite_orbit orbit_of(const satellite& s) {
    satellite_orbit o;
    o.epoch = epoch_of(s);
    if (const auto* e = std::get_if<mean_elements>(&s.elements))
        o.model = sgp4_init(to_sgp4(*e));
    else if (const auto* x = std::get_if<state_ephemeris>(&s.elements))
        o.model = x->states;
    else
        o.model = std::get<eleven_params>(s.elements);
    return o;
}

satellite_orbit orbit_of(fixed_point p) {
    satellite_orbit o;
    o.model = p;
    return o;
}

satellite_fix position_at(const satellite_orbit& o, double utc_s, sgp4_carry* carry) {
    satellite_fix fix;
    if (const auto* m = std::get_if<sgp4_model>(&o.model)) {
        // Turned into the earth-fixed frame as it is made.
        const sgp4_state st = sgp4_turned_at(*m, (utc_s - o.epoch) / 60.0, gmst_at(utc_s), carry);
        fix.error = st.error;
        if (fix.ok()) fix.r = st.r;
        return fix;
    }
    if (const auto* x = std::get_if<std::shared_ptr<const ephemeris>>(&o.model)) {
        fix.outside = !ephemeris_at(**x, utc_s, fix.r);
        return fix;
    }
    if (const auto* p = std::get_if<fixed_point>(&o.model)) {
        double r[3];
        satellite_position(wgs84, p->lng_west_deg, r);
        fix.r = {r[0], r[1], r[2]};
        return fix;
    }
    const eleven_fix e = eleven_at(std::get<eleven_params>(o.model), (utc_s - o.epoch) / day_s);
    const double cl = std::cos(e.lat_deg * deg);
    fix.r = {e.radius_km * cl * std::cos(e.lon_deg * deg), e.radius_km * cl * std::sin(e.lon_deg * deg),
             e.radius_km * std::sin(e.lat_deg * deg)};
    return fix;
}

std::string satellite_label(const satellite& s) {
    const auto* e = std::get_if<state_ephemeris>(&s.elements);
    return s.catalogue == 0 && e && !e->designator.empty() ? e->designator : std::to_string(s.catalogue);
}

std::string fix_error_text(const std::string& label, const satellite_orbit& o, double utc_s, const satellite_fix& f) {
    if (f.outside) {
        const auto& x = *std::get<std::shared_ptr<const ephemeris>>(o.model);
        return "satellite " + label + ": no position at " + iso_seconds(utc_s) +
               ": its ephemeris covers " + iso_seconds(ephemeris_start(x)) + " to " + iso_seconds(ephemeris_stop(x)) +
               "; give an ephemeris that covers the days asked for";
    }
    const sgp4_error e = f.error;
    char days[32];
    const auto r = std::to_chars(days, days + sizeof days, (utc_s - o.epoch) / day_s, std::chars_format::fixed, 1);
    return "satellite " + label + ": " + sgp4_error_text(e) + " " +
           std::string(days, r.ptr) + " days after its elements' epoch";
}

} // namespace orbit
