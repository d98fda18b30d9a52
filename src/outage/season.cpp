/*
 * Picks a season's central day and numbers the other days' date steps from it.
 */
#include "outage/season.h"

#include <algorithm>

const outage_day* central_of(const season_result& s)
{
    if (s.days.empty())
        return nullptr;
    return &s.days[static_cast<std::size_t>(std::clamp(s.central, 0, static_cast<int>(s.days.size()) - 1))];
}

void date_days(season_result& s)
{
    const outage_day* c = central_of(s);
    if (c == nullptr)
        return;
    const utc_time from = c->peak;
    // Taken from the pointer because s.central itself may lie outside the days.
    const int central = static_cast<int>(c - s.days.data());
    for (int i = 0; i < static_cast<int>(s.days.size()); ++i) {
        outage_day& d = s.days[static_cast<std::size_t>(i)];
        d.dated = true;
        d.date_from = from;
        // With 11 days and central 5, steps run from -5 to 5.
        d.date_step = i - central;
    }
}
