#include "outage/orbit_satellite.h"

#include "math/constants.h"
#include "orbit/position.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace {

// The earth's turn a day relative to the stars, degrees: the mean motion
// of the 11-parameter ephemeris is this plus its drift LM1.
constexpr double sidereal_deg_per_day = 360.98564;

} // namespace

satellite_fn satellite_of(const orbit::satellite& s)
{
    // A history is placed at each instant by the set whose epoch is nearest:
    // the sets' orbits, and the instants between neighbouring epochs where
    // one gives way to the next.
    struct held {
        std::vector<orbit::satellite_orbit> orbits;
        std::vector<double> switches;   // orbits[i] serves up to switches[i]
    };
    auto h = std::make_shared<held>();
    if (s.history.empty())
        h->orbits.push_back(orbit::orbit_of(s));
    for (std::size_t i = 0; i < s.history.size(); ++i) {
        h->orbits.push_back(orbit::orbit_of(s.history[i]));
        if (i > 0)
            h->switches.push_back(
                (orbit::epoch_of(s.history[i - 1]) + orbit::epoch_of(s.history[i])) / 2.0);
    }
    const std::shared_ptr<const held> o = std::move(h);
    const std::string label = orbit::satellite_label(s);
    // Each set placed here has a number of its own, never used again.
    static std::atomic<std::uint64_t> made{0};
    const std::uint64_t id = made.fetch_add(o->orbits.size()) + 1;
    return [o, label, id](utc_time t) {
        // The nearest epoch's set; the earlier of two equally near.
        const std::size_t k = static_cast<std::size_t>(
            std::lower_bound(o->switches.begin(), o->switches.end(), t) - o->switches.begin());
        const orbit::satellite_orbit& orb = o->orbits[k];
        // A deep-space orbit's resonance is integrated from its epoch in
        // half-day steps; where the last call of this thread on this
        // set stopped saves doing it again (orbit/sgp4: the same
        // results to the bit). Per thread, so that the function stays safe
        // to call from many at once.
        thread_local std::uint64_t last = 0;
        thread_local orbit::sgp4_carry carry;
        if (last != id + k) {
            last = id + k;
            carry = {};
        }
        const orbit::satellite_fix fix = orbit::position_at(orb, t, &carry);
        if (!fix.ok())
            return sat_place(refused(orbit::fix_error_text(label, orb, t, fix)));
        sat_km p;
        for (int i = 0; i < 3; ++i)
            p.km[i] = fix.r[static_cast<std::size_t>(i)];
        return sat_place(p);
    };
}

orbit_facts facts_of(const orbit::satellite& s)
{
    orbit_facts f;
    f.catalogue = s.catalogue;
    f.epoch = orbit::epoch_of(s);
    if (const auto* e = std::get_if<orbit::mean_elements>(&s.elements)) {
        f.inclination = e->inclination;
        f.revs_per_day = e->mean_motion;
    } else if (const auto* x = std::get_if<orbit::state_ephemeris>(&s.elements)) {
        f.inclination = x->states->inclination;
        f.revs_per_day = x->states->revs_per_day;
        f.ephemeris = true;
    } else {
        const auto& p = std::get<orbit::eleven_params>(s.elements);
        f.inclination = std::hypot(p.latc, p.lats);
        f.revs_per_day = (sidereal_deg_per_day + p.lm1) / 360.0;
    }
    f.synchronous = f.revs_per_day >= 0.9 && f.revs_per_day <= 1.1;
    f.geostationary = f.synchronous && f.inclination <= geostationary_max_inclination;
    return f;
}

double elements_age_days(const orbit_facts& f, utc_time t)
{
    return f.ephemeris ? 0.0 : (t - f.epoch) / day_s;
}

std::string elements_stale_advice_for(double age_days, const std::string& day)
{
    if (age_days >= 0.0)
        return elements_stale_advice;
    return "published elements drift from the real orbit and miss its manoeuvres, so the times may be minutes "
           "out: give elements from nearer " +
           day;
}

double elements_age_days(const orbit::satellite& s, utc_time t)
{
    if (std::holds_alternative<orbit::state_ephemeris>(s.elements))
        return 0.0;
    return (t - orbit::epoch_nearest(s, t)) / day_s;
}
