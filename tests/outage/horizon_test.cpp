// A geostationary satellite low on the horizon of a polar station, in a
// beam wide enough that the sun comes within it while setting or below
// the horizon: the earth hides that sun, so a day's window is only where
// the sun's centre stands above the antenna's horizon, as a scan of the
// same geometry finds it.
#include "astro/ephem.h"
#include "outage/classic.h"
#include "astro/pointing.h"
#include "math/constants.h"
#include "outage/local.h"
#include "outage/predict.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct low_case {
    const char* name;
    double sat_lng, lat, lng;   // degrees, longitudes positive west
    double size, freq;          // m, GHz
    int year;
    season_half season;
};

// The satellite 0.9 to 3.1 degrees above the horizon; beams of 42 to 70
// degrees.
const low_case low_cases[] = {
    {"svalbard_spring_due_south", -15.0, 78.23, -15.65, 0.3, 1.0, 2027, season_half::spring},
    {"svalbard_spring_west", 20.0, 78.23, -15.65, 0.5, 1.0, 2027, season_half::spring},
    {"svalbard_fall_west", 20.0, 78.23, -15.65, 0.5, 1.0, 2027, season_half::fall},
    {"mcmurdo_fall_east", -140.0, -77.85, -166.67, 0.5, 1.0, 2027, season_half::fall},
    {"mcmurdo_spring_west", 160.0, -77.85, -166.67, 0.5, 1.0, 2027, season_half::spring},
};

double angle(const double a[3], const double b[3])
{
    const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    return std::atan2(std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]), a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
}

class low_satellite : public testing::TestWithParam<low_case> {};

TEST_P(low_satellite, has_windows_only_while_the_sun_is_up)
{
    const low_case& c = GetParam();
    season_query q;
    q.model = model_kind::precise;
    q.sat_lng = c.sat_lng;
    q.ant_lat = c.lat;
    q.ant_lng = c.lng;
    q.size = c.size;
    q.freq = c.freq;
    q.year = c.year;
    q.season = c.season;
    const season_result s = predict_season(q);
    ASSERT_TRUE(s.has_table);
    double st[3], sat[3];
    station_position(wgs84, c.lat, c.lng, 0.0, st);
    satellite_position(wgs84, c.sat_lng, sat);
    double to_sat[3];
    for (int i = 0; i < 3; ++i)
        to_sat[i] = sat[i] - st[i];
    int hidden = 0;   // days whose window the horizon shortens or hides
    for (const outage_day& d : s.days) {
        const std::string day = iso_utc(d.peak);
        const earth_fit fit(d.peak - day_s, d.peak + day_s, 8);
        constexpr double step = 20.0;
        double first = NAN, last = NAN, first_any = NAN, last_any = NAN;
        sun_fix f = sun_fix_at(d.peak - 8 * 3600.0, fit);
        for (double t = d.peak - 8 * 3600.0; t <= d.peak + 8 * 3600.0; t += step) {
            if (t - f.t0 > 1800.0)
                f = sun_fix_at(t, fit);
            double sun[3], to_sun[3];
            sun_itrs(f, t, sun);
            for (int i = 0; i < 3; ++i)
                to_sun[i] = sun[i] - st[i];
            const bool near = angle(to_sat, to_sun) * deg_per_rad <= d.alpha;
            const bool up = look_toward(wgs84, c.lat, c.lng, 0.0, sun).elev >= 0.0;
            if (near && std::isnan(first_any))
                first_any = t;
            if (near)
                last_any = t;
            if (near && up && std::isnan(first))
                first = t;
            if (near && up)
                last = t;
        }
        ASSERT_EQ(d.window, !std::isnan(first)) << day;
        if (!d.window && !std::isnan(first_any)) {
            EXPECT_EQ(d.peak_db, 0.0) << day << ": a hidden sun makes no noise";
        }
        if (!std::isnan(first_any) && (!d.window || first - first_any > step || last_any - last > step))
            ++hidden;
        if (!d.window)
            continue;
        EXPECT_NEAR(d.start, first, step + 1.0) << day;
        EXPECT_NEAR(d.end, last, step + 1.0) << day;
        EXPECT_LE(d.start, d.peak) << day;
        EXPECT_LE(d.peak, d.end) << day;
        // The peak is the least separation the sun above the horizon makes.
        double sun[3];
        sun_itrs(sun_fix_at(d.peak, fit), d.peak, sun);
        EXPECT_GE(look_toward(wgs84, c.lat, c.lng, 0.0, sun).elev, -1e-4) << day;
    }
    EXPECT_GT(hidden, 0) << "the horizon hides nothing of this season";
}

// The classic model's windows of the same dishes: the part of each with
// the sun above the horizon, as the real sun stands there (to the classic
// sun's own half degree).
TEST_P(low_satellite, has_classic_windows_only_while_the_sun_is_up)
{
    const low_case& c = GetParam();
    season_query q;
    q.sat_lng = c.sat_lng;
    q.ant_lat = c.lat;
    q.ant_lng = c.lng;
    q.size = c.size;
    q.freq = c.freq;
    q.year = c.year;
    q.season = c.season;
    const outage_table t = classic_table(q);
    const season_result s = classic_season(q, t);
    ASSERT_EQ(s.days.size(), static_cast<std::size_t>(table_rows));
    int hidden = 0;
    for (int i = 0; i < table_rows; ++i) {
        const outage_day& d = s.days[static_cast<std::size_t>(i)];
        const std::string day = iso_utc(d.peak);
        if (t.rows[i].window && (!d.window || d.end - d.start < t.rows[i].dur_lmt * 3600.0 - 1.0))
            ++hidden;
        if (!d.window)
            continue;
        EXPECT_LE(d.start, d.peak) << day;
        EXPECT_LE(d.peak, d.end) << day;
        const earth_fit fit(d.peak - day_s, d.peak + day_s, 8);
        for (utc_time at : {d.start, d.peak, d.end}) {
            double sun[3];
            sun_itrs(sun_fix_at(at, fit), at, sun);
            EXPECT_GE(look_toward(wgs84, c.lat, c.lng, 0.0, sun).elev, -0.5) << day << " at " << iso_utc(at);
        }
    }
    EXPECT_GT(hidden, 0) << "the horizon hides nothing of this season";
}

INSTANTIATE_TEST_SUITE_P(stations, low_satellite, testing::ValuesIn(low_cases),
                         [](const testing::TestParamInfo<low_case>& i) { return std::string(i.param.name); });

} // namespace
