// Seasons whose passes fall around local midnight: the clocks that put the
// reference station's peaks (about 18:05 UTC) on either side of 00:00, in
// both models. Every row runs start <= peak <= end in UTC, the rows hold one
// local date each, a day apart, and the central day's date is the local
// date of its peak.
#include "math/constants.h"
#include "outage/local.h"
#include "outage/predict.h"
#include "reference_station.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct clock_case {
    const char* name;
    double utc;   // UTC minus local time, hours
};

// -5.9 puts the classic peaks just after midnight for the first days and
// just before it for the last; -5.91 and -5.92 do the same to the precise
// ones; -6.5 and 5 keep every peak on one side.
const clock_case clock_cases[] = {
    {"classic_straddles", -5.9}, {"precise_straddles", -5.91}, {"later_straddle", -5.92},
    {"all_after", -6.5},         {"afternoon", 5.0},
};

class midnight : public testing::TestWithParam<std::tuple<clock_case, model_kind>> {};

TEST_P(midnight, rows_are_ordered_and_one_a_date)
{
    const auto& [c, model] = GetParam();
    season_query q = reference_query(model);
    q.utc = c.utc;
    q.year = 2026;
    const season_result s = predict_season(q);
    ASSERT_GE(s.days.size(), 5u);
    const offset_fn clock = fixed_offset(c.utc);
    std::int32_t last = 0;
    for (std::size_t i = 0; i < s.days.size(); ++i) {
        const outage_day& d = s.days[i];
        EXPECT_LE(d.start, d.peak) << c.name << " row " << i;
        EXPECT_LE(d.peak, d.end) << c.name << " row " << i;
        if (i > 0) {
            EXPECT_NEAR(d.peak - s.days[i - 1].peak, 86400.0, 600.0) << c.name << " row " << i;
        }
        const local_day l = local_of(d, model, clock);
        if (i > 0) {
            EXPECT_EQ(l.jdn, last + 1) << c.name << " row " << i << " " << l.date.s;
        }
        last = l.jdn;
        EXPECT_LE(l.start_utc, l.peak_utc);
        EXPECT_LE(l.peak_utc, l.end_utc);
        // The date the peak falls on and its clock make its instant again,
        // whichever row the dating puts it on.
        EXPECT_NEAR((l.peak_jdn - unix_jdn) * 86400.0 + static_cast<double>(l.peak), l.peak_utc + l.offset, 1.0)
            << c.name << " row " << i;
    }
    const outage_day& mid = s.days[static_cast<std::size_t>(s.central)];
    const double local_peak = mid.peak - c.utc * 3600.0;
    EXPECT_EQ(local_of(mid, model, clock).jdn, static_cast<std::int32_t>(std::floor(local_peak / 86400.0)) + 2440588)
        << c.name;
}

INSTANTIATE_TEST_SUITE_P(clocks, midnight,
                         testing::Combine(testing::ValuesIn(clock_cases),
                                          testing::Values(model_kind::classic, model_kind::precise)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == model_kind::classic ? "_classic" : "_precise");
                         });

} // namespace
