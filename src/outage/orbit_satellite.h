// A satellite of an element file (orbit/) as the outage search takes it
// (outage/satellite), and what the reports say of its orbit.
#pragma once

#include "orbit/elements.h"
#include "outage/satellite.h"

#include <string>

// The satellite of published elements, placed by their own propagator
// (orbit/position: SGP4/SDP4 for mean elements, the 11-parameter
// ephemeris for its parameters). A failure of the propagator (a decayed
// orbit, elements out of their range at that time) is the place's error.
satellite_fn satellite_of(const orbit::satellite& s);

// What the program says of a satellite's orbit.
struct orbit_facts {
    int catalogue = 0;
    utc_time epoch = 0.0;        // of the elements, UTC seconds since 1970
    double inclination = 0.0;    // degrees; the 11-parameter ephemeris: the amplitude of its latitude
    double revs_per_day = 0.0;   // mean motion
    bool synchronous = false;    // about one revolution a sidereal day: 0.9 to 1.1 a day
    bool geostationary = false;  // synchronous and inclined by geostationary_max_inclination at most
    bool ephemeris = false;      // an operator's states: no elements that age, only the span they cover
};

// The most inclination, degrees, at which a synchronous satellite is
// searched by its seasons, as a geostationary one: around the equinoxes.
// More inclined (a QZSS or Tundra orbit), the sun meets its direction in
// other months, and it is searched as any moving satellite is, by its
// transits over the dates asked for.
inline constexpr double geostationary_max_inclination = 20.0;
orbit_facts facts_of(const orbit::satellite& s);

// Days from the elements' epoch to instant t (negative before it); 0 for
// an ephemeris, which does not drift from its orbit but ends (a position
// outside its span is an error of its own).
double elements_age_days(const orbit_facts& f, utc_time t);
// The same from the epoch of the satellite's set nearest t (of a history);
// 0 for an ephemeris.
double elements_age_days(const orbit::satellite& s, utc_time t);

// How far, in days either way, a geostationary satellite's elements may lie
// from the day they are used for: beyond the first its times may be
// minutes out (the elements drift by kilometres a day and miss every
// manoeuvre after their epoch), and the program warns; beyond the second
// they are refused.
inline constexpr double elements_stale_days = 30.0;
inline constexpr double elements_refused_days = 2.0 * 365.25;
// What a warning of stale elements goes on to say.
inline constexpr const char* elements_stale_advice =
    "published elements drift from the real orbit and miss its manoeuvres, so the times may be minutes out: "
    "give newer elements";
// The same for elements `age_days` from the day they are used for (the
// day less the epoch): newer ones when they are older than it, else ones
// from nearer `day` ("the season").
std::string elements_stale_advice_for(double age_days, const std::string& day);
