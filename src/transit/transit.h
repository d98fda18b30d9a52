// Sun transits: the times at which the sun's disc comes within the beam of
// a dish that tracks a moving satellite (any orbit: low, medium, eccentric,
// or geosynchronous and inclined).
//
// A transit is an interval in which the satellite is at or above the
// elevation mask (degrees above the station's horizon, the plane normal to
// the WGS84 ellipsoid), the sun's centre is above that horizon and the
// mask too (the earth hides a lower sun, and the mask is the dish's
// horizon), and the angle between the sun's apparent centre and the
// satellite, both seen from the antenna (topocentric; the sun of
// astro/ephem, a WGS84 station), is at most the outage angle
// alpha = half the beam + the sun's apparent semi-diameter. Its peak is the
// instant of least separation within the interval: where the mask or the
// horizon cuts the transit short, that is the edge nearest the uncut
// minimum.
//
// The search is exhaustive without a brute-force scan. At every sample it
// bounds how soon a transit could begin: a satellite whose direction lies
// A radians outside a cone about the dish (the sun's direction widened by
// alpha, or the sky above the mask) is rho sin A km from it (rho its range;
// rho beyond a right angle), and needs at least that over v seconds to get
// there (v a bound on its speed on the rotating earth); the sun's
// direction turns at most at the earth's rate. A transit needs the
// separation within alpha, the satellite above the mask and the sun above
// the mask; the time to the nearest possible transit is the
// largest of the three times, and the search skips it. Where that time
// falls below a fraction of the beam's crossing time, it samples at that
// fraction, brackets each least separation and refines it and the window's
// edges with Brent's methods (math/solve) to a millisecond.
#pragma once

#include "outage/satellite.h"

#include <functional>
#include <string>
#include <vector>

struct transit_query {
    double lat = 0.0;              // degrees, positive north (WGS84 geodetic)
    double lng = 0.0;              // degrees, positive WEST (the program's convention)
    double height_m = 0.0;         // above the ellipsoid
    double half_beam_deg = 0.0;    // half the half-power beamwidth, degrees (> 0)
    double min_elevation_deg = 5.0;// the elevation mask, 0 to 90 degrees
    utc_time from = 0.0, to = 0.0; // transits whose peaks lie in [from, to], UTC seconds
    double max_speed_km_s = 0.0;   // a bound on the satellite's speed on the rotating earth (> 0)
};

struct transit {
    utc_time start = 0.0, peak = 0.0, end = 0.0; // UTC seconds; start <= peak <= end
    double least_sep = 0.0;        // degrees, at the peak
    double alpha = 0.0;            // the outage angle at the peak, degrees
    double sun_radius = 0.0;       // the sun's apparent semi-diameter at the peak, degrees
    double azimuth = 0.0;          // of the satellite at the peak, degrees clockwise from north
    double elevation = 0.0;        // of the satellite at the peak, degrees
    bool masked = false;           // the mask or the horizon cut the transit short at one edge or both
};

struct transit_listing {
    std::vector<transit> transits; // in time order
    std::string error;             // not empty: the satellite failed (decay...); the listing ends there
    utc_time error_at = 0.0;       // the instant it failed at
};

// What stops a search before its end, such as a request's time limit: it
// is called before the first position is asked for and then after every
// check_every_positions more, anywhere in the search (a third of a
// millisecond of work apart for a low satellite through SGP4), and stops
// the search by throwing. Empty: the search runs to its end.
using search_check = std::function<void()>;
constexpr long check_every_positions = 256;

// Every transit of the query's range, in order. `progress`, when given, is
// called now and then with the fraction of the range searched (0 to 1).
// What `check` throws comes out of find_transits, and nothing of the
// search is kept.
transit_listing find_transits(const satellite_fn& sat, const transit_query& q,
                              const std::function<void(double)>& progress = {}, const search_check& check = {});

// The search looks this far past the ends of a query's range, so that a
// transit whose peak lies inside is whole.
inline constexpr double transit_edge_s = 2.0 * 3600.0;

// An interval of time, UTC seconds.
struct time_span {
    utc_time from = 0.0, to = 0.0;
};

// The transits of the query whose least separation lies in one of `spans`
// (in order, apart), searched there as find_transits searches its whole
// range, and whose peaks lie in [q.from, q.to]: where every transit of the
// range lies wholly within the spans, the same transits as find_transits.
// For a search that has ruled out the time between them.
transit_listing find_transits_in(const satellite_fn& sat, const transit_query& q, const std::vector<time_span>& spans,
                                 const search_check& check = {});

// The first instant at which the satellite has no position, to a
// millisecond, between an instant at which it had one and one at which it
// has none (a decay, once begun, lasts).
utc_time failure_onset(const satellite_fn& sat, utc_time good, utc_time bad);

// A bound on the speed of a satellite on the rotating earth, km/s, from its
// mean motion (revolutions a day) and eccentricity: the speed at perigee
// (vis-viva, with the semi-major axis of Kepler's third law, mu of WGS-72
// 398600.8 km^3/s^2) plus the earth's rotation at apogee, with a tenth to
// spare for perturbations and the mean elements' own looseness.
double orbit_speed_bound(double mean_motion_rev_day, double eccentricity);

// The topocentric geometry of one instant: the separation of the sun from
// the satellite and the satellite's place in the sky, degrees; the range,
// km. For checks and pictures. Refused as the satellite refuses.
struct transit_look {
    double sep = 0.0, alpha = 0.0, sun_radius = 0.0;
    double azimuth = 0.0, elevation = 0.0, sun_elevation = 0.0;
    double range_km = 0.0;
};
outcome<transit_look> look_at(const satellite_fn& sat, const transit_query& q, utc_time t);

// The transits of many satellites at one dish, each with its own query (its
// speed bound), on `threads` threads (0: one a core): the listings in the
// satellites' order, whatever the threads. `done`, when given, is called
// from one thread at a time with the count of satellites finished.
// `check` is every search's, called from all the threads at once: once it
// has thrown in one, no satellite is begun and the others stop at their
// next check; what it threw comes out once every thread has stopped.
std::vector<transit_listing> find_transits_each(const std::vector<satellite_fn>& sats,
                                                const std::vector<transit_query>& queries,
                                                unsigned threads = 0,
                                                const std::function<void(std::size_t)>& done = {},
                                                const search_check& check = {});
