// Where a satellite is on the rotating earth: the one kind of position the
// rest of the program takes, from either propagator.
//
// Instants are UTC seconds since 1970-01-01 in days of 86400 s, as
// everywhere in the program (astro/ephem.h, outage/season.h). Positions are
// earth-fixed (ITRS without polar motion, which is below 10 m here), km,
// geocentric.
//
// Mean elements go through SGP4/SDP4 (orbit/sgp4.h) to TEME, which is
// turned about the pole by the Greenwich mean sidereal time of 1982
// (eraGmst82, UT1 taken as UTC: |UT1 - UTC| < 0.9 s, under 0.004 deg of
// earth rotation). The 11-parameter ephemeris is earth-fixed already, and
// so are an operator's states once read (orbit/ephemeris.h).
#pragma once

#include "orbit/elements.h"
#include "orbit/sgp4.h"

#include <array>
#include <memory>
#include <string>
#include <variant>

namespace orbit {

// A TEME position (km) at UTC instant t turned into the earth-fixed frame.
vec3 teme_to_earth_fixed(const vec3& teme, double utc_s);

// The ideal satellite of the program's first models: fixed over the
// equator at a longitude, degrees, positive WEST (the program's
// convention), 42164.17 km from the earth's centre (astro/pointing.h, WGS84's orbit).
struct fixed_point {
    double lng_west_deg = 0.0;
};

// A satellite ready to be placed at any instant: made once, read often.
struct satellite_orbit {
    double epoch = 0.0;   // UTC seconds since 1970 of the elements (0 for a fixed point)
    std::variant<sgp4_model, eleven_params, fixed_point, std::shared_ptr<const ephemeris>> model;
};

satellite_orbit orbit_of(const satellite& s);
satellite_orbit orbit_of(fixed_point p);

// The satellite at one instant: its earth-fixed position, or why not.
struct satellite_fix {
    sgp4_error error = sgp4_error::none; // SGP4's failure
    bool outside = false;                // an instant outside an ephemeris's useable span
    vec3 r{};                            // km, earth-fixed
    bool ok() const { return error == sgp4_error::none && !outside; }
};

// The satellite at UTC instant utc_s. A pure function of its arguments; a
// caller asking for many nearby instants of one deep-space satellite may
// pass a carry (orbit/sgp4.h) to save integrating from the epoch each time,
// with the same results.
satellite_fix position_at(const satellite_orbit& o, double utc_s, sgp4_carry* carry = nullptr);

// A message for a failed fix: "satellite 12345: satellite decayed 12.3
// days after its elements' epoch", or for an instant beyond an ephemeris,
// "satellite 12345: no position at 2027-04-02T00:00:00: its ephemeris
// covers 2027-03-01T00:00:00 to 2027-03-31T00:00:00". The label of the
// second form names the satellite (satellite_label).
std::string fix_error_text(const std::string& label, const satellite_orbit& o, double utc_s, const satellite_fix& f);

// How messages name a satellite: its catalogue number, or an ephemeris's
// object id when it has no number ("2027-093A").
std::string satellite_label(const satellite& s);

} // namespace orbit
