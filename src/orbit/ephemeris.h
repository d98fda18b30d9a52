// A satellite given by its states: an operator's ephemeris, positions and
// velocities at tabulated instants, turned into the earth-fixed frame once
// when read and interpolated between them.
//
// Instants are UTC seconds since 1970 in days of 86400 s; positions km,
// velocities km/s, earth-fixed (ITRS without polar motion).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace orbit {

using vec3 = std::array<double, 3>;

enum class interpolation { lagrange, hermite, linear };

struct ephemeris_state {
    double t = 0.0;
    vec3 r{}, v{};
};

// One stretch of states between which the orbit is smooth (no manoeuvre
// inside): interpolation never reaches across two segments.
struct ephemeris_segment {
    double useable_start = 0.0, useable_stop = 0.0; // UTC seconds; positions only within
    interpolation method = interpolation::lagrange;
    int degree = 1;
    std::vector<ephemeris_state> states;            // by time, strictly increasing
};

struct ephemeris {
    std::vector<ephemeris_segment> segments;        // by start; a later segment wins where two overlap
    // The orbit's shape at its first state (osculating, inertial frame).
    double revs_per_day = 0.0;
    double eccentricity = 0.0;
    double inclination = 0.0;                       // degrees
};

// The states each interpolation takes: degree + 1 for Lagrange, enough
// for the degree with velocities for Hermite (degree + 1 conditions, two
// a state), 2 for linear; never more than a segment holds.
int states_used(const ephemeris_segment& s);

// The earth-fixed position at UTC instant t, or false when t lies outside
// every segment's useable span (or the states are too unevenly spaced to
// interpolate between at all).
bool ephemeris_at(const ephemeris& e, double t, vec3& r);

// The span covered, first useable start to last useable stop.
double ephemeris_start(const ephemeris& e);
double ephemeris_stop(const ephemeris& e);

// Frames the states may be given in.
enum class state_frame { gcrf, eme2000, teme, itrf };

// Turns states of a frame into earth-fixed ones, in place: the celestial
// frames by the IAU 2006/2000A precession-nutation and the earth rotation
// angle (UT1 taken as UTC), EME2000 as GCRF (the frame bias, 23 mas, is
// some 5 m at the geostationary radius), TEME by the sidereal time of
// 1982 as for SGP4. Velocities take the earth's rotation off.
void to_earth_fixed(state_frame f, std::vector<ephemeris_state>& states);

// The orbit's mean motion (rev/day), eccentricity and inclination (deg)
// from one inertial state.
void orbit_shape(const vec3& r, const vec3& v, double& revs_per_day, double& eccentricity, double& inclination_deg);

} // namespace orbit
