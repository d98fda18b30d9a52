#include "astro/sun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

namespace {

// Published to six decimals.
constexpr double six = 5e-7;

struct sun_case {
    std::int32_t jd;
    double v[7]; // sun_lng, sun_anom, ecl_lng, obl_ecl, r_asc, dec, eqt
};

void PrintTo(const sun_case& c, std::ostream* os) { *os << c.jd; }

class SunStats : public ::testing::TestWithParam<sun_case> {};

TEST_P(SunStats, AllSevenQuantities)
{
    const sun_case& c = GetParam();
    for (int data = 1; data <= 7; ++data)
        EXPECT_NEAR(sun_stats(c.jd, data), c.v[data - 1], six) << c.jd << " data " << data;
}

INSTANTIATE_TEST_SUITE_P(
    Days, SunStats,
    ::testing::Values(
        sun_case{2448681, {337.073023, 54.275941, 338.646654, 23.440146, 340.267423, -8.328189, -12.777602}},
        sun_case{2451545, {279.967176, 357.035200, 279.866062, 23.439000, 280.733594, -23.072142, -3.065670}},
        sun_case{2448901, {193.915451, 271.108007, 192.000035, 23.440058, 191.035108, -4.744084, 11.521369}},
        // ecl_lng past 360 stays unreduced; r_asc in its true quadrant
        sun_case{2448703, {358.757266, 75.959147, 360.624466, 23.440137, 0.572936, 0.248402, -7.262682}},
        sun_case{2448886, {179.130740, 256.324002, 177.279222, 23.440064, 177.503453, 1.081954, 6.509146}}));

TEST(SunStats, DeclinationFrom28FebTo9Mar1992)
{
    const double dec[] = {-8.328189, -7.951011, -7.571907, -7.190988, -6.808364, -6.424142,
                          -6.038434, -5.651346, -5.262986, -4.873463, -4.482882};
    for (int k = 0; k < 11; ++k)
        EXPECT_NEAR(sun_stats(2448681 + k, 6), dec[k], six) << 2448681 + k;
}

TEST(SunStats, SelectorOutOfRangeGivesZero)
{
    const int bad[] = {0, 8, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    for (std::int32_t jd : {2448681, 2448703, 0})
        for (int data : bad)
            EXPECT_EQ(sun_stats(jd, data), 0.0) << jd << " data " << data;
}

// Every day of 1950 to 2050: the right ascension follows the ecliptic
// longitude round the year, so the equation of time never leaves its
// quarter-hour band.
TEST(SunStats, EveryDayOf1950To2050)
{
    for (std::int32_t jd = 2433283; jd <= 2470172; ++jd) {
        const double sun_lng = sun_stats(jd, 1), sun_anom = sun_stats(jd, 2);
        const double ecl_lng = sun_stats(jd, 3), r_asc = sun_stats(jd, 5);
        const double dec = sun_stats(jd, 6), eqt = sun_stats(jd, 7);
        ASSERT_TRUE(sun_lng >= 0.0 && sun_lng <= 360.0) << jd;
        ASSERT_TRUE(sun_anom >= 0.0 && sun_anom <= 360.0) << jd;
        ASSERT_TRUE(r_asc >= 0.0 && r_asc < 360.0) << jd;
        ASSERT_LE(std::fabs(std::remainder(r_asc - ecl_lng, 360.0)), 2.5) << jd;
        ASSERT_LE(std::fabs(dec), 23.45) << jd;
        ASSERT_LE(std::fabs(eqt), 17.0) << jd;
    }
}

// Any day number at all: the mean longitude and anomaly agree with an
// independent long double reduction, on both sides of the point where
// the reduction changes method, and every quantity stays finite and in
// its range.
TEST(SunStats, AnyDayNumber)
{
    const std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    const std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    const std::int32_t days[] = {lo, lo + 1, -1, 0, 1,
                                 2414656, 2414657, 2414736, 2414737,  // 100 turns below 0
                                 2487708, 2487709, 2487785, 2487786,  // 100 turns above 360
                                 10000000, hi - 1, hi};
    for (std::int32_t jd : days) {
        const long double n = static_cast<long double>(jd) - 2451545.5L;
        const long double lng = std::fmod(0.9856474L * n + 280.46L, 360.0L);
        const long double anom = std::fmod(0.9856003L * n + 357.528L, 360.0L);
        EXPECT_NEAR(std::remainder(sun_stats(jd, 1) - static_cast<double>(lng), 360.0), 0.0, 1e-5) << jd;
        EXPECT_NEAR(std::remainder(sun_stats(jd, 2) - static_cast<double>(anom), 360.0), 0.0, 1e-5) << jd;
        for (int data = 1; data <= 7; ++data)
            ASSERT_TRUE(std::isfinite(sun_stats(jd, data))) << jd << " data " << data;
        EXPECT_TRUE(sun_stats(jd, 1) >= 0.0 && sun_stats(jd, 1) <= 360.0) << jd;
        EXPECT_TRUE(sun_stats(jd, 2) >= 0.0 && sun_stats(jd, 2) <= 360.0) << jd;
        EXPECT_TRUE(sun_stats(jd, 5) >= 0.0 && sun_stats(jd, 5) < 360.0) << jd;
        EXPECT_LE(std::fabs(sun_stats(jd, 6)), 90.0) << jd;
        EXPECT_LE(std::fabs(sun_stats(jd, 7)), 720.0) << jd;
    }
}

} // namespace
