// What element files hold: one satellite's mean elements (two-line sets
// and OMM messages give the same thing), its 11-parameter ephemeris or an
// operator's tabulated states (orbit/ephemeris.h), with the satellite's
// number and name and where in the file it was read.
#pragma once

#include "orbit/ephemeris.h"
#include "orbit/field.h"
#include "orbit/sgp4.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace orbit {

// Mean elements of the SGP4 theory in the TEME frame, in the units the
// files publish them in.
struct mean_elements {
    char classification = 'U';
    std::string designator;       // international designator as written ("98067A", "1998-067A")
    utc_epoch epoch;              // UTC
    double mean_motion = 0.0;     // rev/day, (0, 20)
    double eccentricity = 0.0;    // [0, 1)
    double inclination = 0.0;     // deg, [0, 180]
    double node = 0.0;            // right ascension of the ascending node, deg, [0, 360)
    double arg_perigee = 0.0;     // deg, [0, 360)
    double mean_anomaly = 0.0;    // deg, [0, 360)
    double ndot = 0.0;            // first derivative of mean motion / 2, rev/day^2
    double nddot = 0.0;           // second derivative / 6, rev/day^3
    double bstar = 0.0;           // 1/earth radii
    int ephemeris_type = 0;
    int element_set_no = 0;
    std::int64_t rev_at_epoch = 0;
};

// The 11-parameter ephemeris of a geostationary satellite (IESS-412):
// degrees, degrees a day, degrees a day squared; see orbit/eleven.h.
struct eleven_params {
    utc_epoch epoch;
    double lm0 = 0, lm1 = 0, lm2 = 0;
    double lonc = 0, lonc1 = 0, lons = 0, lons1 = 0;
    double latc = 0, latc1 = 0, lats = 0, lats1 = 0;
};

// The 11-parameter ranges accepted: the drift lm1 in deg/day, the
// periodic terms in degrees (an inclination up to that), and the rates
// (lm2 in deg/day^2, the ...1 terms in deg/day).
inline constexpr double eleven_max_drift = 10.0;
inline constexpr double eleven_max_term = 20.0;
inline constexpr double eleven_max_rate = 1.0;

// An operator's ephemeris of one satellite: its states, shared by every
// copy of the satellite (they are many and never change once read).
struct state_ephemeris {
    utc_epoch epoch;              // the start of its useable span
    std::string designator;       // the object's id when it is not a catalogue number ("2027-093A")
    std::shared_ptr<const ephemeris> states;
};

// One satellite of a file.
struct satellite {
    int catalogue = 0;            // NORAD catalogue number, 0 to 339999 (0: none given)
    std::string name;             // as written; may be empty
    int line = 0;                 // the file's line its entry starts on, from 1
    std::variant<mean_elements, eleven_params, state_ephemeris> elements;
    // A history (several sets of this one satellite, as one downloads them):
    // every set, this one among them, in the order of their epochs, each
    // with an empty history of its own. Empty for a satellite of one set.
    // This set is the newest.
    std::vector<satellite> history;
};

// The ranges every accepted set keeps to (the readers refuse the rest).
inline constexpr double max_mean_motion = 20.0; // rev/day: faster would be inside the earth
inline constexpr int max_catalogue = 339999;     // the largest alpha-5 number, Z9999
bool within_ranges(const satellite& s);

// Whether a satellite keeps near one longitude: mean motion within 5% of
// one revolution a sidereal day and eccentricity below 0.05 (always, for
// the 11-parameter ephemeris; an operator's ephemeris by the shape of its
// first orbit).
bool near_geostationary(const satellite& s);

// The inclination of its orbit, degrees: the mean elements' own, or for
// the 11-parameter ephemeris the amplitude of its daily latitude swing at
// the epoch, sqrt(LATC^2 + LATS^2); an operator's ephemeris, that of its
// first state.
double inclination_deg(const satellite& s);

// The elements in the propagator's units (radians, radians a minute).
sgp4_elements to_sgp4(const mean_elements& e);

// The epoch of a satellite's elements, UTC seconds since 1970.
double epoch_of(const satellite& s);

// One satellite of several sets (at least two, of one catalogue number):
// the newest of them, holding them all as its history, in epoch order (the
// file's order among equal epochs).
satellite history_of(const std::vector<const satellite*>& sets);

// The set whose epoch is nearest the UTC instant t (s itself when it has no
// history; the earlier of two equally near); the set stands alone.
const satellite& set_nearest(const satellite& s, double t);

// The epoch of that set, UTC seconds since 1970.
double epoch_nearest(const satellite& s, double t);

} // namespace orbit
