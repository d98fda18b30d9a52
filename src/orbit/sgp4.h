// SGP4/SDP4: the analytic propagator that two-line and OMM mean elements
// are fitted for. Near-earth orbits (period under 225 minutes) take the
// SGP4 drag and zonal terms; deep-space orbits (SDP4) add the secular and
// long-period lunar and solar terms and, for 12-hour and 24-hour orbits,
// the numerically integrated tesseral resonance.
//
// Sources: F. R. Hoots and R. L. Roehrich, Spacetrack Report No. 3, "Models
// for Propagation of NORAD Element Sets" (1980); D. A. Vallado, P. Crawford,
// R. Hujsak and T. S. Kelso, "Revisiting Spacetrack Report #3", AIAA
// 2006-6753 (its corrections, the Lyddane choice for low inclinations, the
// resonance integrator restarted from the epoch, and the error codes). The
// improved operation mode is used (the node is not forced positive).
// Constants are WGS-72, as the elements are fitted with them.
#pragma once

#include <array>

namespace orbit {

// Mean elements in the propagator's own units: radians, radians a minute,
// earth radii, the epoch as days since 1949-12-31 00:00 UTC (JD 2433281.5).
struct sgp4_elements {
    double epoch_days1950 = 0.0;
    double bstar = 0.0;       // drag term, 1/earth radii
    double inclination = 0.0; // rad
    double node = 0.0;        // right ascension of the ascending node, rad
    double eccentricity = 0.0;
    double arg_perigee = 0.0; // rad
    double mean_anomaly = 0.0;// rad
    double mean_motion = 0.0; // rad/min (the "Kozai" mean motion of the elements)
};

// Why a propagation failed (the error codes of AIAA 2006-6753).
enum class sgp4_error : int {
    none = 0,
    eccentricity = 1,        // mean eccentricity outside [-0.001, 1)
    mean_motion = 2,         // mean motion not positive
    perturbed_eccentricity = 3, // eccentricity after lunar-solar terms outside [0, 1]
    semi_latus_rectum = 4,   // negative semi-latus rectum
    decayed = 6,             // the satellite is below the earth's surface
    // Not among the reports' codes: elements so extreme (drag terms beyond
    // any real satellite's) that the state does not come out finite.
    not_finite = 7,
};

// A short English description of an error code.
const char* sgp4_error_text(sgp4_error e);

// Everything computed once from the elements at the epoch.
struct sgp4_model {
    sgp4_elements el;
    sgp4_error init_error = sgp4_error::none; // the error of the epoch's own state, if any
    bool usable = false;    // eccentricity in [0, 1) and mean motion positive: the theory applies
    bool deep = false;      // period 225 minutes or more
    bool simple = false;    // drag without the higher-order terms (low perigee or deep space)
    double no = 0, ao = 0;  // Brouwer mean motion (rad/min) and semi-major axis (earth radii)
    double con41 = 0, x1mth2 = 0, x7thm1 = 0, cosio = 0, sinio = 0, eta = 0;
    double cc1 = 0, cc4 = 0, cc5 = 0, d2 = 0, d3 = 0, d4 = 0, delmo = 0, sinmao = 0;
    double mdot = 0, argpdot = 0, nodedot = 0, nodecf = 0, omgcof = 0, xmcof = 0;
    double t2cof = 0, t3cof = 0, t4cof = 0, t5cof = 0, xlcof = 0, aycof = 0;
    double gsto = 0;        // Greenwich mean sidereal time at the epoch, rad
    // Deep space: the long-period coefficients of the sun and of the moon
    // (eccentricity, inclination, mean longitude, perigee, node), and the
    // mean anomalies of the sun and the moon at the epoch.
    struct lunisolar {
        double e2 = 0, e3 = 0, i2 = 0, i3 = 0, l2 = 0, l3 = 0, l4 = 0;
        double gh2 = 0, gh3 = 0, gh4 = 0, h2 = 0, h3 = 0;
    };
    lunisolar sun, moon;
    double zmol = 0, zmos = 0;
    double dedt = 0, didt = 0, dmdt = 0, dnodt = 0, domdt = 0;
    // Resonance: 0 none, 1 one day (geostationary), 2 half a day (Molniya).
    int irez = 0;
    double d2201 = 0, d2211 = 0, d3210 = 0, d3222 = 0, d4410 = 0, d4422 = 0;
    double d5220 = 0, d5232 = 0, d5421 = 0, d5433 = 0, del1 = 0, del2 = 0, del3 = 0;
    double xfact = 0, xlamo = 0;
};

// Prepares the propagator for a set of mean elements (the initialisation
// of the reports). init_error is the error of the state at the epoch; as
// in the reports, each later instant is judged on its own (a satellite
// below the surface at the epoch may be above it a minute later). Elements
// outside the theory's domain (usable false) fail at every instant.
sgp4_model sgp4_init(const sgp4_elements& el);

// Where the resonance integrator last stopped. Passing the same carry to
// successive calls of one model saves integrating again from the epoch;
// the results are the same to the bit with or without it, since the
// integrator always steps in whole half-days from the epoch.
struct sgp4_carry {
    double atime = 0.0, xli = 0.0, xni = 0.0;
};

struct sgp4_state {
    sgp4_error error = sgp4_error::none;
    std::array<double, 3> r{}; // TEME position, km
    std::array<double, 3> v{}; // TEME velocity, km/s
};

// The state at tsince minutes after the epoch (negative before it). A pure
// function of its arguments, but for the optional carry above.
sgp4_state sgp4_at(const sgp4_model& m, double tsince_min, sgp4_carry* carry = nullptr);

// The same state in a frame turned about the pole by `turn` radians from
// TEME's (the earth-fixed frame, turned by the sidereal time): the
// position and the velocity vector turned, the same as turning them after,
// but for rounding; the frame's own turn is not in the velocity.
sgp4_state sgp4_turned_at(const sgp4_model& m, double tsince_min, double turn, sgp4_carry* carry = nullptr);

// WGS-72 figures the elements are fitted with.
inline constexpr double wgs72_mu = 398600.8;        // km^3/s^2
inline constexpr double wgs72_radius = 6378.135;    // km

} // namespace orbit
