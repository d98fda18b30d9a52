/*
 * Lists coming transits for a dish and a satellite, and traces how sun and satellite move against
 * each other on the sky. next_transits builds one query and slides its window forward, gathering
 * from find_transits until the count, the horizon or an error stops it. sun_path and day_figure
 * sample the satellite at even steps and turn pairs of looks into offsets; a place that cannot be
 * computed comes back as a refusal.
 */
#include "transit/next_transits.h"

#include "astro/calendar.h"
#include "astro/ephem.h"
#include "astro/pointing.h"
#include "math/constants.h"
#include "outage/moving.h"
#include "outage/orbit_satellite.h"
#include "outage/precise.h"
#include "outage/predict.h"
#include "session/state.h"
#include "transit/tracking.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace {

// The sidereal day, seconds (the mean of outage/moving).
constexpr double sidereal_day_s = 86164.0905;
// The most days one call to find_transits covers; next_transits asks again for more.
constexpr double span_days = 30.0;

// The offset of look `a` from look `b`, degrees: west and north.
sky_point offset_of(utc_time t, const sat_look& a, const sat_look& b)
{
    // The remainder folds the difference into -180 to 180: hour angles 359 and 1 give -2, not 358.
    // The cosine then turns it into degrees of arc at b's declination.
    const double dh = std::remainder(a.lha - b.lha, 360.0);
    return {t, dh * std::cos(b.dec / deg_per_rad), a.dec - b.dec};
}

sat_look look_from(const state& st, const double target[3])
{
    return look_toward(wgs84, st.ant_lat(), st.ant_lng(), st.given.dish.height, target);
}

} // namespace

bool moving_satellite(const state& st)
{
    return st.elements && !facts_of(*st.elements).geostationary;
}

utc_time transits_from(const state& st)
{
    const season_query sq = query_of(st);
    // A start at the season's mean day needs both year and season; otherwise the search starts
    // with the state's today.
    if (sq.year != 0 && (sq.season != season_half::none))
        return mean_day_of(sq.year, sq.season);
    return static_cast<double>(days_from_civil(st.today.year, st.today.month, st.today.day)) * day_s;
}

bool transit_query_of(const state& st, utc_time from, double days, transit_query& q)
{
    // On false, q is left untouched, so the caller must test the result before using it.
    if (!st.elements || !st.given.dish.lat || !st.given.dish.lng || !st.given.dish.size)
        return false;
    q = tracking_query(query_of(st), *st.elements, st.min_elevation(), from, from + days * day_s);
    return true;
}

utc_time transits_until(const state& st)
{
    if (!st.elements)
        return INFINITY;
    // The limit runs from the epoch of the last entry in the history, or of the elements
    // themselves when there is no history.
    const orbit::satellite& newest = st.elements->history.empty() ? *st.elements : st.elements->history.back();
    return orbit::epoch_of(newest) + elements_refused_days * day_s;
}

transit_listing next_transits(const state& st, int count)
{
    transit_listing all;
    transit_query q;
    const utc_time from = transits_from(st);
    // This also guards st.elements, dereferenced below: transit_query_of returns false without it.
    if (count <= 0 || !transit_query_of(st, from, span_days, q))
        return all;
    const satellite_fn sat = satellite_of(*st.elements);
    const utc_time end = std::min(from + next_transits_days * day_s, transits_until(st));
    // When the elements' limit falls before `from`, the loop never runs and the listing is empty,
    // with no error.
    for (double done = 0.0; from + done * day_s < end && static_cast<int>(all.transits.size()) < count;
         done += span_days) {
        q.from = from + done * day_s;
        // Peaks in [from, to]: the next span starts a hair later, so that a
        // peak on the boundary is listed once; none beyond the horizon.
        q.to = std::min(q.from + span_days * day_s - 1e-3, end);
        transit_listing part = find_transits(sat, q);
        for (const transit& t : part.transits) {
            if (static_cast<int>(all.transits.size()) == count)
                break;
            all.transits.push_back(t);
        }
        // Looked at after the transits are added, so a failure part way keeps what was found
        // before it.
        if (!part.error.empty()) {
            all.error = part.error;
            all.error_at = part.error_at;
            break;
        }
    }
    return all;
}

outcome<std::vector<sky_point>> sun_path(const state& st, utc_time from, utc_time to, int n)
{
    std::vector<sky_point> out;
    if (!st.elements || n < 1)
        return out;
    const satellite_fn sat = satellite_of(*st.elements);
    const utc_time mid = 0.5 * (from + to);
    // The sun is fixed once, at the middle of the path, and sun_itrs carries that fix to each
    // instant.
    const earth_fit fit(mid - 3600.0, mid + 3600.0, 6);
    const sun_fix fix = sun_fix_at(mid, fit);
    // Both ends are included, giving n + 1 points; n is at least 1 here, so the division holds.
    for (int i = 0; i <= n; ++i) {
        const utc_time t = from + (to - from) * i / n;
        const sat_place p = place_at(sat, t);
        // One instant without a place refuses the whole path; the points so far are dropped.
        if (!p)
            return p.error();
        double sun[3];
        sun_itrs(fix, t, sun);
        // The satellite is the reference at each instant, so it stays at 0, 0 while the sun
        // passes.
        out.push_back(offset_of(t, look_from(st, sun), look_from(st, p->km)));
    }
    return out;
}

outcome<std::vector<sky_point>> day_figure(const state& st, utc_time from, int n)
{
    std::vector<sky_point> out;
    if (!st.elements || n < 1)
        return out;
    const satellite_fn sat = satellite_of(*st.elements);
    const sat_place mean = mean_position(sat, from);
    if (!mean)
        return mean.error();
    // Here the reference is the satellite's mean place, looked at once and held still, so the
    // offsets show its own motion.
    const sat_look centre = look_from(st, mean->km);
    for (int i = 0; i <= n; ++i) {
        // The points span one sidereal day, so a satellite with that period ends close to where it
        // began.
        const utc_time t = from + sidereal_day_s * i / n;
        const sat_place p = place_at(sat, t);
        if (!p)
            return p.error();
        out.push_back(offset_of(t, look_from(st, p->km), centre));
    }
    return out;
}
