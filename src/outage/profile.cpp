/*
 * Samples one solved day at even steps of time, taking each separation from the day's stored track
 * and its degradation from the matching noise model.
 */
#include "outage/profile.h"

#include "outage/classic.h"

#include <cmath>

sun_noise day_noise(const season_query& q, const season_result& s, const outage_day& d)
{
    const double radius = s.model == model_kind::precise ? d.sun_radius : classic_sun_radius;
    return sun_noise{q.noise, q.freq, s.hpbw, radius};
}

std::vector<profile_point> day_profile(const season_result& s, const outage_day& d, const sun_noise& noise,
                                       double step, double margin)
{
    const utc_time from = (d.window ? d.start : d.peak) - margin;
    const utc_time to = (d.window ? d.end : d.peak) + margin;
    // Counting whole multiples keeps rounding from building up in p.t: from 1005 to 1032 by 10, k
    // runs 101 to 103, giving 1010, 1020 and 1030.
    const double first = std::ceil(from / step), last = std::floor(to / step);
    std::vector<profile_point> out;
    if (!(last >= first))
        return out;
    out.reserve(static_cast<std::size_t>(last - first) + 1);
    for (double k = first; k <= last; k += 1.0) {
        profile_point p;
        p.t = k * step;
        p.sep = separation_at(s, d, p.t);
        p.db = noise.db(p.sep);
        out.push_back(p);
    }
    return out;
}
