/*
 * Converts, checks and compares satellites whose elements take one of three forms. Most functions
 * try the mean elements, then the tabulated states, and take what remains as the 11-parameter
 * form, so a fourth form would make std::get throw there. The history functions order and search
 * sets by epoch_of alone: set_nearest relies on the epoch order that history_of establishes.
 */
#include "orbit/elements.h"
#include "math/constants.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>

namespace orbit {

sgp4_elements to_sgp4(const mean_elements& e) {
    constexpr double deg = rad_per_deg;
    constexpr double rev_per_day = 2.0 * pi / 1440.0; // rad/min per rev/day
    sgp4_elements s;
    // The twenty years from 1950 to 1969 hold 7305 days, so this count makes 1950-01-01 day 1.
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

namespace {
// Both ends are included, hence the separate tests below that keep out 360 degrees and a day
// fraction of 1. NaN fails the comparisons and so is refused.
bool between(double v, double lo, double hi) { return v >= lo && v <= hi; }
} // namespace

bool within_ranges(const satellite& s) {
    if (s.catalogue < 0 || s.catalogue > max_catalogue) return false;
    if (const auto* e = std::get_if<mean_elements>(&s.elements))
        return e->mean_motion > 0.0 && e->mean_motion < max_mean_motion && between(e->eccentricity, 0.0, 0.999999) &&
               between(e->inclination, 0.0, 180.0) && between(e->node, 0.0, 360.0) && e->node < 360.0 &&
               between(e->arg_perigee, 0.0, 360.0) && e->arg_perigee < 360.0 &&
               between(e->mean_anomaly, 0.0, 360.0) && e->mean_anomaly < 360.0 && std::isfinite(e->ndot) &&
               std::isfinite(e->nddot) && std::isfinite(e->bstar) && between(e->epoch.frac, 0.0, 1.0) &&
               e->epoch.frac < 1.0;
    // near_geostationary and inclination_deg read through the states pointer without a test, so
    // they need a satellite for which it is not null.
    if (const auto* o = std::get_if<state_ephemeris>(&s.elements))
        return o->states != nullptr && !o->states->segments.empty() && between(o->epoch.frac, 0.0, 1.0) &&
               o->epoch.frac < 1.0;
    const auto& p = std::get<eleven_params>(s.elements);
    return between(p.lm0, 0.0, 360.0) && between(p.lm1, -eleven_max_drift, eleven_max_drift) &&
           between(p.lm2, -eleven_max_rate, eleven_max_rate) &&
           between(p.lonc, -eleven_max_term, eleven_max_term) && between(p.lons, -eleven_max_term, eleven_max_term) &&
           between(p.latc, -eleven_max_term, eleven_max_term) && between(p.lats, -eleven_max_term, eleven_max_term) &&
           between(p.lonc1, -eleven_max_rate, eleven_max_rate) && between(p.lons1, -eleven_max_rate, eleven_max_rate) &&
           between(p.latc1, -eleven_max_rate, eleven_max_rate) && between(p.lats1, -eleven_max_rate, eleven_max_rate) &&
           between(p.epoch.frac, 0.0, 1.0) && p.epoch.frac < 1.0;
}

bool near_geostationary(const satellite& s) {
    constexpr double sidereal_day_rev = 1.00273790935; // revolutions a solar day
    const auto near = [&](double revs, double ecc) {
        // The band runs from about 0.953 to 1.053 revolutions a solar day, its ends excluded.
        return std::fabs(revs / sidereal_day_rev - 1.0) < 0.05 && ecc < 0.05;
    };
    if (const auto* e = std::get_if<mean_elements>(&s.elements)) return near(e->mean_motion, e->eccentricity);
    if (const auto* o = std::get_if<state_ephemeris>(&s.elements))
        return near(o->states->revs_per_day, o->states->eccentricity);
    return true;
}

double inclination_deg(const satellite& s) {
    if (const auto* e = std::get_if<mean_elements>(&s.elements)) return e->inclination;
    if (const auto* o = std::get_if<state_ephemeris>(&s.elements)) return o->states->inclination;
    const auto& p = std::get<eleven_params>(s.elements);
    // A cosine and a sine term of one period add up to a swing of this amplitude: 0.3 and 0.4 give
    // 0.5 degrees.
    return std::hypot(p.latc, p.lats);
}

double epoch_of(const satellite& s) {
    return std::visit([](const auto& e) { return epoch_seconds(e.epoch); }, s.elements);
}

satellite history_of(const std::vector<const satellite*>& sets) {
    satellite out;
    for (const satellite* s : sets) {
        out.history.push_back(*s);
        // Each entry drops its own history, so histories never nest.
        out.history.back().history.clear();
    }
    std::stable_sort(out.history.begin(), out.history.end(),
                     [](const satellite& a, const satellite& b) { return epoch_of(a) < epoch_of(b); });
    // With no sets the result is a default satellite; back() below needs at least one.
    if (out.history.empty()) return out;
    // The list is moved out first because assigning the newest set to out replaces out.history,
    // the very vector that set would otherwise lie in.
    std::vector<satellite> all = std::move(out.history);
    out = all.back();
    out.history = std::move(all);
    return out;
}

const satellite& set_nearest(const satellite& s, double t) {
    const std::vector<satellite>& h = s.history;
    // The result refers to s or to an entry of its history, so it is valid only as long as s is
    // left alive and unchanged.
    if (h.empty()) return s;
    // The first set whose epoch is not before t, and the one before it.
    const auto after = std::lower_bound(h.begin(), h.end(), t,
                                        [](const satellite& a, double v) { return epoch_of(a) < v; });
    // These two returns cover an instant outside the history, and the first also ensures that
    // there is a set before `after`.
    if (after == h.begin()) return h.front();
    if (after == h.end()) return h.back();
    const auto before = after - 1;
    // For epochs 100 and 200, t = 150 compares 50 <= 50 and takes the earlier; t = 151 compares 51
    // <= 49 and takes the later.
    return t - epoch_of(*before) <= epoch_of(*after) - t ? *before : *after;
}

double epoch_nearest(const satellite& s, double t) { return epoch_of(set_nearest(s, t)); }

} // namespace orbit
