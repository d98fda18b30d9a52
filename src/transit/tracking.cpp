/*
 * Turns a dish's inputs and a satellite's elements into a transit_query, with its speed bound
 * taken from the orbit.
 */
#include "transit/tracking.h"

#include "outage/orbit_satellite.h"
#include "outage/precise.h"

#include <variant>

double speed_bound_of(const orbit::satellite& s)
{
    // Stays zero, a circular orbit, for element kinds not tested below.
    double ecc = 0.0;
    if (const auto* e = std::get_if<orbit::mean_elements>(&s.elements))
        ecc = e->eccentricity;
    else if (const auto* x = std::get_if<orbit::state_ephemeris>(&s.elements))
        ecc = x->states->eccentricity;
    return orbit_speed_bound(facts_of(s).revs_per_day, ecc);
}

transit_query tracking_query(const season_query& dish, const orbit::satellite& s, double min_elevation_deg,
                             utc_time from, utc_time to)
{
    transit_query q;
    q.lat = dish.ant_lat;
    q.lng = dish.ant_lng;
    q.height_m = dish.height;
    q.half_beam_deg = precise_hpbw(dish.beam_k, dish.freq, dish.size) / 2.0;
    q.min_elevation_deg = min_elevation_deg;
    q.from = from;
    q.to = to;
    // Too low a bound could let the search skip a transit; at zero or NaN, screen_transits passes
    // over the dish.
    q.max_speed_km_s = speed_bound_of(s);
    return q;
}
