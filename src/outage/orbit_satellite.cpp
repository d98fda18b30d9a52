#include "outage/orbit_satellite.h"

#include "math/constants.h"
#include "orbit/position.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <variant>

namespace {

// The earth's turn a day relative to the stars, degrees: the mean motion
// of the 11-parameter ephemeris is this plus its drift LM1.
constexpr double sidereal_deg_per_day = 360.98564;

} // namespace

satellite_fn satellite_of(const orbit::satellite& s)
{
    const auto o = std::make_shared<const orbit::satellite_orbit>(orbit::orbit_of(s));
    const std::string label = orbit::satellite_label(s);
    // Each satellite made here has a number of its own, never used again.
    static std::atomic<std::uint64_t> made{0};
    const std::uint64_t id = ++made;
    return [o, label, id](utc_time t) {
        // A deep-space orbit's resonance is integrated from its epoch in
        // half-day steps; where the last call of this thread on this
        // satellite stopped saves doing it again (orbit/sgp4: the same
        // results to the bit). Per thread, so that the function stays safe
        // to call from many at once.
        thread_local std::uint64_t last = 0;
        thread_local orbit::sgp4_carry carry;
        if (last != id) {
            last = id;
            carry = {};
        }
        const orbit::satellite_fix fix = orbit::position_at(*o, t, &carry);
        sat_place p;
        if (!fix.ok()) {
            p.error = orbit::fix_error_text(label, *o, t, fix);
            return p;
        }
        for (int i = 0; i < 3; ++i)
            p.km[i] = fix.r[static_cast<std::size_t>(i)];
        return p;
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
    f.geostationary = f.revs_per_day >= 0.9 && f.revs_per_day <= 1.1;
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
