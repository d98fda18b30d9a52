// The classic season of every day with a window: the table's eleven days
// and the days beyond them while the sun still crosses the beam.
#include "outage/classic.h"
#include "outage/classic_days.h"
#include "outage/precise.h"
#include "reference_station.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

season_query dish(double size, int year, season_half season)
{
    season_query q = reference_query();
    q.size = size;
    q.year = year;
    q.season = season;
    q.days = 0;
    return q;
}

long utc_day(utc_time t) { return static_cast<long>(std::floor(t / 86400.0)); }

std::set<long> window_days(const season_result& r)
{
    std::set<long> out;
    for (const outage_day& d : r.days)
        if (d.window)
            out.insert(utc_day(d.peak));
    return out;
}

struct season_case {
    double size;
    int year;
    season_half season;
};

class classic_days : public testing::TestWithParam<season_case> {};

// A 1 m dish's eleven days all have windows, the first and the last some
// 45 minutes long; a 3 m dish's have none at either end.
TEST_P(classic_days, go_on_beyond_the_eleven_while_there_is_a_window)
{
    const season_case& c = GetParam();
    const season_query q = dish(c.size, c.year, c.season);
    const season_result eleven = classic_season(q, classic_table(q));
    const season_result all = classic_window_season(q);
    ASSERT_EQ(eleven.days.size(), 11u);
    ASSERT_GE(all.days.size(), 3u);

    // One day without a window on either side, every day between with
    // one, a day apart; each by the window rule: the sun within the beam.
    EXPECT_FALSE(all.days.front().window);
    EXPECT_FALSE(all.days.back().window);
    for (std::size_t i = 0; i < all.days.size(); ++i) {
        const outage_day& d = all.days[i];
        if (i > 0 && i + 1 < all.days.size()) {
            EXPECT_TRUE(d.window) << i;
        }
        EXPECT_EQ(d.window, d.least_sep < d.alpha) << i;
        if (i > 0) {
            EXPECT_EQ(utc_day(d.peak) - utc_day(all.days[i - 1].peak), 1) << i;
        }
    }
    EXPECT_EQ(all.days[static_cast<std::size_t>(all.central)].least_sep, eleven.days[eleven.central].least_sep);

    // The eleven's days with a window are among them, as the table has them.
    std::size_t found = 0;
    for (const outage_day& e : eleven.days)
        for (const outage_day& d : all.days)
            if (e.window && d.peak == e.peak) {
                EXPECT_EQ(d.start, e.start);
                EXPECT_EQ(d.end, e.end);
                ++found;
            }
    EXPECT_EQ(found, window_days(eleven).size());

    // The precise model's beam is narrower than the classic's up to some
    // 9 m: its days with a window lie within the classic ones.
    season_query p = q;
    p.model = model_kind::precise;
    const std::set<long> precise = window_days(precise_season(p));
    const std::set<long> classic = window_days(all);
    ASSERT_FALSE(precise.empty());
    for (long day : precise)
        EXPECT_EQ(classic.count(day), 1u) << day;
}

INSTANTIATE_TEST_SUITE_P(dishes, classic_days,
                         testing::Values(season_case{1.0, 2026, season_half::spring}, season_case{1.0, 2026, season_half::fall},
                                         season_case{2.4, 1992, season_half::spring}, season_case{3.0, 1992, season_half::spring}));

TEST(classic_days, reach_beyond_the_table_where_its_ends_have_windows)
{
    const season_query q = dish(1.0, 2026, season_half::spring);
    const season_result eleven = classic_season(q, classic_table(q));
    ASSERT_TRUE(eleven.days.front().window);
    ASSERT_TRUE(eleven.days.back().window);
    EXPECT_GE(eleven.days.front().end - eleven.days.front().start, 40 * 60.0);
    const season_result all = classic_window_season(q);
    EXPECT_LT(all.days.front().peak, eleven.days.front().peak - 86400.0 * 3);
    EXPECT_GT(all.days.back().peak, eleven.days.back().peak + 86400.0 * 3);
}

// A beam so wide that the sun never leaves it: the days stop at the reach.
TEST(classic_days, end_at_the_reach_for_a_beam_the_sun_never_leaves)
{
    season_query q = dish(0.3, 2026, season_half::spring);
    q.freq = 1.0;
    const season_result all = classic_window_season(q);
    EXPECT_EQ(all.days.size(), 11u + 2 * classic_reach_days);
    EXPECT_TRUE(all.days.front().window);
}

TEST(classic_days, are_the_model_s_days_of_every_window_and_the_table_stays_eleven)
{
    const season_query q = dish(1.0, 2026, season_half::fall);
    EXPECT_GT(predict_season(q).days.size(), 11u);
    EXPECT_EQ(predict_season(q).days.size(), classic_window_season(q).days.size());
    season_query eleven = q;
    eleven.days = 11;
    EXPECT_EQ(predict_season(eleven).days.size(), 11u);
}

} // namespace
