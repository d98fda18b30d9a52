// Synchronous satellites far from the equator (QZSS and Tundra orbits,
// circular ones inclined 23 to 41 degrees) meet the sun in months of their
// own, not around the equinoxes: they are searched by their transits, and
// the search over a year finds every window a brute-force scan of the same
// positions finds, to the same accuracy as any transit. Those inclined 20
// degrees or less stay geostationary, searched by their seasons.
#include "astro/ephem.h"
#include "astro/pointing.h"
#include "math/constants.h"
#include "orbit/field.h"
#include "outage/local.h"
#include "outage/moving.h"
#include "outage/orbit_satellite.h"
#include "transit/transit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Mean elements of one revolution a sidereal day, epoch 1 March of year at
// 00:00 UTC, their apogee (perigee argument 270: the northern one) at the
// epoch over east longitude `over_east`.
orbit::satellite synchronous(double incl, double ecc, double over_east, int year)
{
    orbit::mean_elements e;
    e.epoch.day = orbit::days_to_new_year(year) + 59;
    e.epoch.frac = 0.0;
    e.mean_motion = 1.00273791;
    e.eccentricity = ecc;
    e.inclination = incl;
    e.arg_perigee = 270.0;
    e.mean_anomaly = 180.0;
    e.node = 0.0;
    orbit::satellite sat;
    sat.catalogue = 99100;
    sat.elements = e;
    // Turning the node turns the orbit about the pole: the apogee's
    // longitude follows it.
    const sat_place p = satellite_of(sat)(orbit::epoch_seconds(e.epoch));
    const double east = std::atan2(p->km[1], p->km[0]) * deg_per_rad;
    e.node = std::fmod(over_east - east + 720.0, 360.0);
    sat.elements = e;
    return sat;
}

double angle(const double a[3], const double b[3])
{
    const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    return std::atan2(std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]), a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
}

struct window {
    utc_time start, peak, end;
};

// Every transit of the query's range by stepping through it: a minute at a
// time while the sun is more than two degrees outside the outage angle
// (the sun and a synchronous satellite turn less than 0.02 degrees a second
// together), a second at a time nearer, each edge of the condition
// bisected and the peak by a golden search between them.
std::vector<window> scan(const satellite_fn& sat, const transit_query& q)
{
    double st[3], up[3];
    station_position(wgs84, q.lat, q.lng, q.height_m, st);
    const double phi = q.lat * rad_per_deg, lam = -q.lng * rad_per_deg;
    up[0] = std::cos(phi) * std::cos(lam);
    up[1] = std::cos(phi) * std::sin(lam);
    up[2] = std::sin(phi);
    const double floor = std::max(0.0, q.min_elevation_deg);
    std::unique_ptr<earth_fit> fit;
    double fit_to = -1e300;
    sun_fix f{};
    auto excess = [&](utc_time t, bool& in) {
        if (t > fit_to || t < f.t0 - 1800.0) {
            fit = std::make_unique<earth_fit>(t - day_s, t + 31 * day_s, 12);
            fit_to = t + 30 * day_s;
            f = sun_fix_at(t, *fit);
        }
        if (std::fabs(t - f.t0) > 1800.0)
            f = sun_fix_at(t, *fit);
        const sat_place p = sat(t);
        double sun[3], d[3], s[3];
        sun_itrs(f, t, sun);
        for (int i = 0; i < 3; ++i) {
            d[i] = p->km[i] - st[i];
            s[i] = sun[i] - st[i];
        }
        const double sep = angle(d, s) / rad_per_deg;
        const double nd = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const double ns = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
        const double elev = std::asin((d[0] * up[0] + d[1] * up[1] + d[2] * up[2]) / nd) / rad_per_deg;
        const double sun_elev = std::asin((s[0] * up[0] + s[1] * up[1] + s[2] * up[2]) / ns) / rad_per_deg;
        const double x = sep - (q.half_beam_deg + sun_radius_deg(f.dist_km));
        in = x <= 0.0 && elev >= q.min_elevation_deg && sun_elev >= floor;
        return std::pair{x, sep};
    };
    auto holds = [&](utc_time t) {
        bool in = false;
        excess(t, in);
        return in;
    };
    auto sep_of = [&](utc_time t) {
        bool in = false;
        return excess(t, in).second;
    };
    auto bisect = [&](double out_t, double in_t) {
        for (int i = 0; i < 40; ++i) {
            const double m = 0.5 * (out_t + in_t);
            (holds(m) ? in_t : out_t) = m;
        }
        return in_t;
    };
    std::vector<window> out;
    bool was = false;
    double t_in = 0.0, prev = q.from - 3600.0;
    for (double t = q.from - 3600.0; t <= q.to + 3600.0;) {
        bool now = false;
        const double x = excess(t, now).first;
        if (now && !was)
            t_in = bisect(prev, t);
        if (!now && was) {
            const double t_out = bisect(t, prev);
            double lo = t_in, hi = t_out;
            for (int i = 0; i < 80; ++i) {
                const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
                (sep_of(m1) < sep_of(m2) ? hi : lo) = (sep_of(m1) < sep_of(m2) ? m2 : m1);
            }
            const double peak = 0.5 * (lo + hi);
            if (peak >= q.from && peak <= q.to)
                out.push_back({t_in, peak, t_out});
        }
        was = now;
        prev = t;
        t += x > 2.0 ? 60.0 : 1.0;
    }
    return out;
}

struct sync_case {
    const char* name;
    double incl, ecc, over_east;
    double lat, lng;        // the station, degrees, longitude positive west
    double half_beam, mask; // degrees
    int year;
    bool mean_below = false;  // its mean position is below the station's horizon
};

const sync_case sync_cases[] = {
    // QZSS-like, from Tokyo; a Tundra-like orbit from Wilkes-Barre, and one
    // whose mean position lies below the horizon there though its northern
    // loop rises every day; circular ones of 23 to 41 degrees.
    {"qzss_tokyo", 41.0, 0.075, 136.0, 35.68, -139.69, 0.75, 5.0, 2027},
    {"tundra_wilkes_barre", 63.4, 0.27, -80.0, 41.07, 76.2858, 0.75, 5.0, 2027},
    {"tundra_mean_below_horizon", 63.4, 0.27, 179.0, 41.07, 76.2858, 1.0, 5.0, 2027, true},
    {"circular_23", 23.0, 0.0003, -87.0, 41.07, 76.2858, 1.0, 5.0, 2028},
    {"circular_41_south", 41.0, 0.0003, 150.0, -33.87, -151.21, 1.0, 5.0, 2029},
};

class synchronous_orbit : public testing::TestWithParam<sync_case> {};

TEST_P(synchronous_orbit, is_searched_by_its_transits_all_year)
{
    const sync_case& c = GetParam();
    const orbit::satellite elements = synchronous(c.incl, c.ecc, c.over_east, c.year);
    const orbit_facts facts = facts_of(elements);
    EXPECT_TRUE(facts.synchronous);
    EXPECT_FALSE(facts.geostationary) << "an orbit inclined " << c.incl << " degrees searched by its seasons";
    const satellite_fn sat = satellite_of(elements);
    const auto& e = std::get<orbit::mean_elements>(elements.elements);
    transit_query q;
    q.lat = c.lat;
    q.lng = c.lng;
    q.half_beam_deg = c.half_beam;
    q.min_elevation_deg = c.mask;
    q.from = orbit::epoch_seconds(e.epoch);
    q.to = q.from + 365.0 * day_s;
    q.max_speed_km_s = orbit_speed_bound(e.mean_motion, e.eccentricity);
    const sat_place mean = mean_position(sat, q.from);
    ASSERT_TRUE(mean.ok()) << mean.message();
    EXPECT_EQ(look_toward(wgs84, c.lat, c.lng, 0.0, mean->km).elev < 0.0, c.mean_below);
    const transit_listing got = find_transits(sat, q);
    ASSERT_TRUE(got.error.empty()) << got.error;
    const std::vector<window> want = scan(sat, q);
    ASSERT_FALSE(want.empty()) << "a case without windows tests nothing";
    ASSERT_EQ(got.transits.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const transit& t = got.transits[i];
        SCOPED_TRACE(iso_utc(want[i].peak));
        EXPECT_NEAR(t.peak, want[i].peak, 0.05);
        EXPECT_NEAR(t.start, want[i].start, 0.1);
        EXPECT_NEAR(t.end, want[i].end, 0.1);
    }
}

INSTANTIATE_TEST_SUITE_P(orbits, synchronous_orbit, testing::ValuesIn(sync_cases),
                         [](const testing::TestParamInfo<sync_case>& i) { return std::string(i.param.name); });

// Up to 20 degrees a synchronous satellite keeps its seasons.
TEST(synchronous_orbit, up_to_twenty_degrees_is_geostationary)
{
    for (double incl : {0.05, 5.0, 15.0, 20.0})
        EXPECT_TRUE(facts_of(synchronous(incl, 0.0003, -87.0, 2027)).geostationary) << incl;
    EXPECT_FALSE(facts_of(synchronous(20.5, 0.0003, -87.0, 2027)).geostationary);
}

} // namespace
