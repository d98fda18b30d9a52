#include "outage/classic_days.h"

#include "outage/classic.h"

#include <algorithm>
#include <vector>

namespace {

// The classic season of the eleven days from solar day `first`, built as
// the table's own: the same pointing data, each row computed for its day.
season_result season_from(const season_query& q, const outage_table& t, std::int32_t first)
{
    outage_table moved = t;
    const double hpbw = classic_hpbw(q.size, q.freq);
    for (int i = 0; i < table_rows; ++i)
        moved.rows[i] = calc_row(first + i, q.sat_lng, q.ant_lat, q.ant_lng, q.utc, hpbw);
    return classic_season(q, moved);
}

// The days before the table's first (side -1) or after its last (side 1),
// nearest first, while they have a window: the first day without one ends
// them and is kept.
std::vector<outage_day> beyond(const season_query& q, const outage_table& t, int side)
{
    std::vector<outage_day> out;
    const std::int32_t edge = t.rows[side < 0 ? 0 : table_rows - 1].solar_day;
    for (int n = 0; n < classic_reach_days;) {
        // Eleven days at a time, the block's days taken nearest first.
        const std::int32_t first = side < 0 ? edge - n - table_rows : edge + n + 1;
        const season_result block = season_from(q, t, first);
        for (int i = 0; i < table_rows && n < classic_reach_days; ++i, ++n) {
            const outage_day& d = block.days[static_cast<std::size_t>(side < 0 ? table_rows - 1 - i : i)];
            out.push_back(d);
            if (!d.window)
                return out;
        }
    }
    return out;
}

} // namespace

season_result classic_window_season(const season_query& q)
{
    const outage_table t = classic_table(q);
    season_result r = classic_season(q, t);
    if (!r.has_table || r.days.empty())
        return r;
    const std::vector<outage_day> before = r.days.front().window ? beyond(q, t, -1) : std::vector<outage_day>{};
    const std::vector<outage_day> after = r.days.back().window ? beyond(q, t, 1) : std::vector<outage_day>{};
    std::vector<outage_day> days(before.rbegin(), before.rend());
    days.insert(days.end(), r.days.begin(), r.days.end());
    days.insert(days.end(), after.begin(), after.end());
    // Of the table's own days without a window, the one next to the
    // windows on either side is kept, as beyond() keeps one.
    const auto windowed = [](const outage_day& d) { return d.window; };
    const auto first = std::find_if(days.begin(), days.end(), windowed);
    if (first != days.end()) {
        const auto last = std::find_if(days.rbegin(), days.rend(), windowed).base();
        days.erase(last == days.end() ? last : last + 1, days.end());
        days.erase(days.begin(), first == days.begin() ? first : first - 1);
    }
    r.days = std::move(days);
    r.central = static_cast<int>(std::min_element(r.days.begin(), r.days.end(),
                                                  [](const outage_day& a, const outage_day& b) {
                                                      return a.least_sep < b.least_sep;
                                                  }) -
                                 r.days.begin());
    date_days(r);   // the days one a date across the blocks they came from
    return r;
}
