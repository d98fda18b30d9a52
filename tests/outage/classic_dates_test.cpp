// The classic rows' dates round the world. A row's sun is the sun of 0h UTC
// on its solar day, so its peak lies within half a day of that midnight,
// and the local date it shows is the one the precise model gives the same
// pass, whether the station's peaks fall in the UTC morning (Asia, Europe,
// Oceania) or its evening (the Americas).
#include "astro/sun.h"
#include "math/constants.h"
#include "outage/local.h"
#include "outage/predict.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct station_case {
    const char* name;
    double sat_lng, lat, lng;   // degrees, longitudes positive west
    double utc;                 // UTC minus local time, hours
    double size;                // metres
    int year;
    season_half season;
};

const station_case stations[] = {
    {"tokyo", -128.0, 35.68, -139.69, -9.0, 2.4, 2030, season_half::spring},
    {"borneo_clock_behind", -160.1, 0.81, -114.618, 5.0, 8.77, 2022, season_half::spring},
    {"london", -28.2, 51.5, 0.12, 0.0, 3.0, 2026, season_half::fall},
    {"berlin", -19.2, 52.52, -13.40, -1.0, 3.0, 2025, season_half::spring},
    {"wilkes_barre", 87.0, 41.07, 76.2858, 5.0, 3.0, 1992, season_half::spring},
    {"los_angeles", 101.0, 34.05, 118.24, 8.0, 3.0, 2028, season_half::fall},
    {"sao_paulo", 61.0, -23.55, 46.63, 3.0, 3.0, 2024, season_half::fall},
    {"honolulu", -166.0, 21.31, 157.86, 10.0, 3.0, 2027, season_half::spring},
    {"sydney", -156.0, -33.87, -151.21, -10.0, 3.0, 2027, season_half::fall},
    {"auckland", -160.0, -36.85, -174.76, -12.0, 3.0, 2029, season_half::spring},
};

season_query query_of(const station_case& c, model_kind m)
{
    season_query q;
    q.model = m;
    q.sat_lng = c.sat_lng;
    q.ant_lat = c.lat;
    q.ant_lng = c.lng;
    q.size = c.size;
    q.utc = c.utc;
    q.year = c.year;
    q.season = c.season;
    q.days = 0;
    return q;
}

// The 0h UTC whose sun has declination dec, searched over the days around t.
double midnight_of(double dec, utc_time t)
{
    const std::int32_t near = static_cast<std::int32_t>(std::floor(t / day_s)) + unix_jdn;
    for (std::int32_t d = near - 2; d <= near + 2; ++d)
        if (sun_position(d).dec == dec)
            return static_cast<double>(d - unix_jdn) * day_s;
    return NAN;
}

class classic_dates : public testing::TestWithParam<station_case> {};

TEST_P(classic_dates, are_the_dates_of_the_sun_they_were_computed_from)
{
    const station_case& c = GetParam();
    const season_result classic = predict_season(query_of(c, model_kind::classic));
    const season_result precise = predict_season(query_of(c, model_kind::precise));
    ASSERT_FALSE(classic.days.empty());
    ASSERT_FALSE(precise.days.empty());
    const offset_fn clock = fixed_offset(c.utc);
    int matched = 0;
    for (const outage_day& d : classic.days) {
        const double midnight = midnight_of(d.sun_dec, d.peak);
        ASSERT_FALSE(std::isnan(midnight)) << "no day has the sun of the row at " << iso_utc(d.peak);
        EXPECT_LE(std::fabs(d.peak - midnight), day_s / 2) << iso_utc(d.peak);
        const local_day l = local_of(d, model_kind::classic, clock);
        // Away from local midnight the row's date is its peak's own.
        EXPECT_EQ(l.jdn, l.peak_jdn) << iso_utc(d.peak);
        if (!d.window)
            continue;
        for (const outage_day& p : precise.days)
            if (p.window && std::fabs(p.peak - d.peak) < 3600.0) {
                EXPECT_EQ(local_of(p, model_kind::precise, clock).jdn, l.jdn) << iso_utc(d.peak);
                ++matched;
            }
    }
    EXPECT_GT(matched, 0) << "the precise model has none of the classic windows";
}

INSTANTIATE_TEST_SUITE_P(stations, classic_dates, testing::ValuesIn(stations),
                         [](const testing::TestParamInfo<station_case>& i) { return std::string(i.param.name); });

} // namespace
