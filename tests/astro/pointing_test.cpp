/*
 * Checks the look angles from an antenna to a geostationary satellite in two ways. sat_stats,
 * which returns one quantity per selector, is held to published values, to symmetry about the
 * meridian and to its ranges under extreme input. sat_pointing, which takes an earth figure and a
 * height and returns all quantities together, is compared with vectors built from ERFA's station
 * position. Longitudes count positive to the west throughout, and angles are in degrees.
 */
#include "astro/pointing.h"

#include <gtest/gtest.h>

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace {

struct expect {
    double v;
    double tol; // below 0: not published, not checked
};

// The place in r is the selector less one: r[0] holds what sat_stats returns for data 1.
struct look_case {
    const char* name;
    double ant_lat, ant_lng, sat_lng;
    expect r[5]; // elev, azimuth, slant range, dec, lha
};

void PrintTo(const look_case& c, std::ostream* os)
{
    *os << c.name << " (" << c.ant_lat << ", " << c.ant_lng << ", " << c.sat_lng << ')';
}

// Half a unit of the sixth decimal, the most that rounding to six places can move a value.
constexpr double six = 5e-7;
// The negative tolerance makes the test skip this entry, so its 0.0 is never compared.
constexpr expect none{0.0, -1.0};

class SatStats : public ::testing::TestWithParam<look_case> {};

TEST_P(SatStats, LookAngles)
{
    const look_case& c = GetParam();
    for (int data = 1; data <= 5; ++data) {
        const expect& e = c.r[data - 1];
        if (e.tol < 0.0) continue;
        EXPECT_NEAR(sat_stats(c.ant_lat, c.ant_lng, c.sat_lng, data), e.v, e.tol)
            << c.name << " data " << data;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stations, SatStats,
    ::testing::Values(
        look_case{"west", 41.07, 76.2858, 87.0,
                  {{41.281207, six}, {196.066259, six}, {37694.001173, six}, {-6.371376, six}, {12.079217, six}}},
        look_case{"east", 41.07, 76.2858, 69.0,
                  {{41.954511, six}, {168.987650, six}, {37643.711399, six}, {-6.379923, six}, {-8.218160, six}}},
        look_case{"meridian", 41.07, 76.2858, 76.2858,
                  {{42.542676, six}, {180.0, six}, {37600.272604, six}, {-6.387324, six}, {0.0, 1e-5}}},
        look_case{"below horizon", 41.07, 76.2858, 160.0,
                  {{-3.929215, six}, {265.860919, six}, {42122.111857, six}, {-5.699231, six}, {90.250638, six}}},
        look_case{"south meridian", -30.0, 100.0, 100.0,
                  {none, {0.0, six}, none, {4.964, 5e-4}, {0.0, 1e-5}}},
        look_case{"south east", -33.87, -151.21, -156.0,
                  {{50.298, 5e-4}, {8.551, 5e-4}, {37071.77, 5e-3}, {5.4926, 5e-5}, {-5.4754, 5e-5}}}),
    [](const ::testing::TestParamInfo<look_case>& i) {
        // GoogleTest refuses a space in a parameter name, so "below horizon" becomes
        // "below_horizon".
        std::string s = i.param.name;
        for (char& ch : s)
            if (ch == ' ') ch = '_';
        return s;
    });

// A satellite 10 degrees west and one 10 degrees east of the antenna are
// mirror images about the meridian.
class Mirror : public ::testing::TestWithParam<double> {};

TEST_P(Mirror, EastAndWestOfTheMeridian)
{
    const double lat = GetParam(), lng = 76.2858;
    auto w = [&](int d) { return sat_stats(lat, lng, lng + 10.0, d); };
    auto e = [&](int d) { return sat_stats(lat, lng, lng - 10.0, d); };
    EXPECT_NEAR(w(1), e(1), 1e-9);
    // Mirrored azimuths add up to 360 in both hemispheres, as 160 and 200 do about south or 20 and
    // 340 about north.
    EXPECT_NEAR(w(2) + e(2), 360.0, 1e-9);
    EXPECT_NEAR(w(3), e(3), 1e-7);
    EXPECT_NEAR(w(4), e(4), 1e-9);
    EXPECT_NEAR(w(5), -e(5), 1e-9);
    // Pins the direction: with east and west swapped, all the checks above would still hold.
    EXPECT_GT(w(5), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Latitudes, Mirror, ::testing::Values(41.07, -33.87, 70.0, -70.0, 3.0, -3.0));

// On the meridian the hour angle is 0 and never negative, and the antenna
// looks due south from the north, due north from the south.
class Meridian : public ::testing::TestWithParam<double> {};

TEST_P(Meridian, HourAngleZeroNeverNegative)
{
    const double lat = GetParam();
    for (double lng : {-179.9, -151.21, -0.5, 0.5, 76.2858, 123.456, 180.0}) {
        const double lha = sat_stats(lat, lng, lng, 5);
        // -0.0 compares equal to 0.0, so only the sign bit tells them apart. With the sign
        // settled, the next check needs just an upper bound.
        EXPECT_FALSE(std::signbit(lha)) << lat << ' ' << lng << ' ' << lha;
        EXPECT_LT(lha, 1e-5) << lat << ' ' << lng;
        EXPECT_NEAR(sat_stats(lat, lng, lng, 2), lat > 0.0 ? 180.0 : 0.0, 1e-9) << lat << ' ' << lng;
    }
}

// The azimuth jumps from 180 to 0 across the equator; the pair at 1e-6 stands close on either
// side, and the equator itself has no single answer here.
INSTANTIATE_TEST_SUITE_P(Latitudes, Meridian,
                         ::testing::Values(89.99, 60.0, 41.07, 1e-6, -1e-6, -30.0, -33.87, -89.99));

TEST(SatStats, SelectorOutOfRangeGivesZero)
{
    // The smallest int is among them because a plain data - 1 would overflow on it.
    for (int data : {0, 6, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        EXPECT_EQ(sat_stats(41.07, 76.2858, 87.0, data), 0.0) << data;
        EXPECT_EQ(sat_stats(-33.87, -151.21, -156.0, data), 0.0) << data;
    }
}

// Ends of the ranges and well past them: finite results within their ranges.
TEST(SatStats, AnyFiniteArguments)
{
    // With longitudes of big and -big even their difference overflows to infinity, yet the results
    // must stay finite.
    const double big = std::numeric_limits<double>::max();
    const double args[][3] = {
        {90.0, 0.0, 0.0},     {-90.0, 10.0, 100.0}, {90.5, 20.0, -20.0}, {-90.5, 20.0, 20.0},
        {1e-300, 5.0, 5.0},   {-1e-300, 5.0, 5.0},  {1e-8, 1e-8, 0.0},   {0.0, 0.0, 0.0},
        {45.0, 180.0, -180.0}, {45.0, -180.0, 180.0}, {45.0, 0.0, 180.0}, {-45.0, 90.0, -90.0},
        {41.07, 76.2858, 1e6}, {41.07, 76.2858, -1e6}, {1e300, -1e300, 1e300}, {-1e17, 3e17, -7e16},
        {10.0, big, -big},    {-10.0, -big, big},   {big, big, big},     {-big, 0.5, -big}};
    for (const auto& a : args) {
        const double elev = sat_stats(a[0], a[1], a[2], 1), az = sat_stats(a[0], a[1], a[2], 2);
        const double slant = sat_stats(a[0], a[1], a[2], 3), dec = sat_stats(a[0], a[1], a[2], 4);
        const double lha = sat_stats(a[0], a[1], a[2], 5);
        const auto where = ::testing::Message() << a[0] << ' ' << a[1] << ' ' << a[2];
        // Written as comparisons that must be true, so a NaN fails them too.
        EXPECT_TRUE(elev >= -90.0 && elev <= 90.0) << where << " elev " << elev;
        // 360 itself is excluded: a tiny negative angle plus 360 can round to exactly 360.0.
        EXPECT_TRUE(az >= 0.0 && az < 360.0) << where << " az " << az;
        // The distance from a sphere's surface to the satellite lies between the difference and
        // the sum of the two radii; 0.001 km is left for rounding.
        EXPECT_TRUE(slant >= 35799.999 && slant <= 48534.001) << where << " slant " << slant;
        EXPECT_TRUE(dec >= -90.0 && dec <= 90.0) << where << " dec " << dec;
        EXPECT_TRUE(lha >= -180.0 && lha <= 180.0) << where << " lha " << lha;
    }
}

// Not a number or infinite anywhere: 0.0 for every selector, never NaN.
TEST(SatStats, NonFiniteArgumentsGiveZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double x : {nan, inf, -inf})
        for (int data = 1; data <= 5; ++data) {
            // Exact equality also rejects NaN, which equals nothing.
            EXPECT_EQ(sat_stats(x, 76.2858, 87.0, data), 0.0) << x << " data " << data;
            EXPECT_EQ(sat_stats(41.07, x, 87.0, data), 0.0) << x << " data " << data;
            EXPECT_EQ(sat_stats(41.07, 76.2858, x, data), 0.0) << x << " data " << data;
        }
}

// On WGS84 the antenna stands where ERFA's geodetic-to-geocentric puts it,
// and its look angles are those of the plain vector from there to the
// satellite on the ellipsoid's normal: the frame, the signs and the
// flattening all enter.
TEST(wgs84, look_angles_from_erfa_positions)
{
    // Degrees in one radian: dividing by it gives radians, multiplying gives degrees.
    const double rd = 180.0 / pi;
    // Latitude, west longitude, the satellite's west longitude, height in metres. The last site
    // looks across the 180th meridian: 179.5 and -175 are 5.5 degrees apart, not 354.5.
    const double sites[][4] = {{41.07, 76.2858, 87.0, 250.0}, {-33.87, -151.21, -156.0, 40.0},
                               {64.5, -20.0, 5.0, 0.0},       {0.001, 10.0, 10.0, 3000.0},
                               {-70.0, 100.0, 60.0, 1200.0},  {30.0, 179.5, -175.0, 10.0}};
    for (const auto& w : sites) {
        // ERFA counts longitude positive to the east, hence the minus sign.
        const double lat = w[0] / rd, east = -w[1] / rd, h = w[3];
        double st[3];
        // ERFA answers in metres and station_position in kilometres, so st is divided by 1000
        // wherever the two meet.
        eraGd2gc(ERFA_WGS84, east, lat, h, st);
        double mine[3];
        station_position(wgs84, w[0], w[1], h, mine);
        double sat[3];
        satellite_position(wgs84, w[2], sat);
        double v[3];
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(mine[i], st[i] / 1000.0, 1e-9) << w[0] << ' ' << w[1] << " axis " << i;
            // Taken from ERFA's position rather than from mine, so the expected angles do not lean
            // on station_position.
            v[i] = sat[i] - st[i] / 1000.0;
        }
        // Up, east and north at the site. The latitude is geodetic, so up is the ellipsoid's
        // normal and not the line from the Earth's centre.
        const double up[3] = {std::cos(lat) * std::cos(east), std::cos(lat) * std::sin(east), std::sin(lat)};
        const double e[3] = {-std::sin(east), std::cos(east), 0.0};
        const double n[3] = {-std::sin(lat) * std::cos(east), -std::sin(lat) * std::sin(east), std::cos(lat)};
        auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
        const double r = std::sqrt(dot(v, v));
        const sat_look l = sat_pointing(wgs84, w[0], w[1], h, w[2]);
        const auto where = ::testing::Message() << w[0] << ' ' << w[1] << ' ' << w[2];
        EXPECT_NEAR(l.slant_r, r, 1e-8) << where;
        EXPECT_NEAR(l.elev, std::asin(dot(v, up) / r) * rd, 1e-9) << where;
        // Near the zenith the horizontal part of v almost vanishes and the azimuth loses its
        // digits. The site at latitude 0.001 directly under its satellite is left out for this.
        if (l.elev < 89.9) {
            // atan2 gives -180 to 180; adding 360 and reducing turns -90 into 270.
            EXPECT_NEAR(l.azimuth, std::fmod(std::atan2(dot(v, e), dot(v, n)) * rd + 360.0, 360.0), 1e-9) << where;
        }
        EXPECT_NEAR(l.dec, std::asin(v[2] / r) * rd, 1e-9) << where;
        // The site's east longitude minus that of the line of sight, brought within half a turn; a
        // satellite to the west comes out positive.
        EXPECT_NEAR(l.lha, std::remainder(east - std::atan2(v[1], v[0]), 2.0 * pi) * rd, 1e-9) << where;
    }
}

// Under the satellite on the equator the dish looks straight up over the
// orbit's height; the sphere and the ellipsoid differ by their radii.
TEST(figures, straight_up_under_the_satellite)
{
    for (const earth_figure& f : {classic_sphere, wgs84}) {
        const sat_look l = sat_pointing(f, 0.0, 19.2, 100.0, 19.2);
        EXPECT_NEAR(l.elev, 90.0, 1e-9);
        // The 0.1 is the antenna's height of 100 m in kilometres, which brings it nearer to the
        // satellite.
        EXPECT_NEAR(l.slant_r, f.geo_km - f.radius_km - 0.1, 1e-9);
        EXPECT_NEAR(l.dec, 0.0, 1e-12);
        EXPECT_FALSE(std::signbit(l.lha));
    }
}

} // namespace
