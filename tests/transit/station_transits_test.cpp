// The transits of a satellite searched at many dishes at once against the
// single search of each dish on its own: the same transits, to a
// millisecond, grazing and masked ones among them.
#include "transit/station_transits.h"

#include "transit/kepler_orbit.h"
#include "outage/orbit_satellite.h"
#include "orbit/reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kepler_orbits;

// Compares the shared search's listings with each dish's own; gives how
// many transits graze the beam (least separation beyond 90% of the outage
// angle) or are cut by the mask, and the count of all.
struct tally {
    std::size_t all = 0, grazing = 0, masked = 0;
};

tally expect_same(const satellite_at_dishes& s)
{
    tally n;
    const std::vector<transit_listing> shared = find_transits_at_dishes(s);
    EXPECT_EQ(shared.size(), s.dishes.size());
    for (std::size_t i = 0; i < s.dishes.size() && i < shared.size(); ++i) {
        SCOPED_TRACE("dish " + std::to_string(i));
        const transit_listing own = find_transits(s.sat, s.dishes[i]);
        EXPECT_EQ(shared[i].error, own.error);
        if (!own.error.empty()) {
            EXPECT_NEAR(shared[i].error_at, own.error_at, 2e-3);
        }
        EXPECT_EQ(shared[i].transits.size(), own.transits.size());
        if (shared[i].transits.size() != own.transits.size())
            continue;
        for (std::size_t k = 0; k < own.transits.size(); ++k) {
            const transit &a = shared[i].transits[k], &b = own.transits[k];
            EXPECT_NEAR(a.start, b.start, 1e-3);
            EXPECT_NEAR(a.peak, b.peak, 1e-3);
            EXPECT_NEAR(a.end, b.end, 1e-3);
            EXPECT_EQ(a.masked, b.masked);
            ++n.all;
            n.grazing += b.least_sep > 0.9 * b.alpha;
            n.masked += b.masked;
        }
    }
    return n;
}

// Dishes strewn about `lat`, `lng`: the first there, the others across the
// transit's path at growing distances (so that some see it graze the
// beam and the far ones miss it), with masks and beams of every kind.
std::vector<transit_query> strewn(const transit_query& base)
{
    const double offsets[] = {0.0, 0.01, 0.02, 0.04, 0.07, 0.1, 0.15, 0.3, 1.0, 4.0, -0.03, -0.06, -12.0};
    const double masks[] = {5.0, 0.0, 20.0, 45.0};
    const double beams[] = {1.0, 0.3, 2.5};
    std::vector<transit_query> out;
    for (std::size_t i = 0; i < std::size(offsets); ++i) {
        transit_query q = base;
        q.lat += offsets[i];
        q.lng -= 0.5 * offsets[i];
        if (i > 0) {
            q.min_elevation_deg = masks[i % std::size(masks)];
            q.half_beam_deg = base.half_beam_deg * beams[i % std::size(beams)];
        }
        out.push_back(q);
    }
    return out;
}

} // namespace

// Low, polar, medium and eccentric orbits at strewn dishes: every dish
// finds what it finds alone.
TEST(station_transits, same_as_each_dish_alone)
{
    const utc_time t0 = utc_of(2027, 3, 1);
    std::vector<orbit_case> cases(std::begin(scanned_orbits), std::end(scanned_orbits));
    cases.push_back({"low, transit at the horizon", 6778.0, 0.0005, 0.0, 40.0, 41.07, 76.2858, 0.6, 0.0, 7, 2});
    tally n;
    for (const orbit_case& c : cases) {
        SCOPED_TRACE(c.name);
        const kepler k = orbit_of(c, t0);
        const tally got = expect_same({[k](utc_time t) { return k(t); }, strewn(query_of(c, t0)), {}});
        n.all += got.all;
        n.grazing += got.grazing;
        n.masked += got.masked;
    }
    EXPECT_GT(n.grazing, 0u) << "no grazing transit: the table does not test them";
    EXPECT_GT(n.masked, 0u) << "no masked transit: the table does not test them";
}

// A low satellite of published elements (SGP4) over a month at dishes
// across a continent, and one that decays in the middle of it.
TEST(station_transits, elements_across_a_continent_and_a_decay)
{
    const orbit::element_file f = orbit::read_elements(
        "ISS\n"
        "1 25544U 98067A   27001.50000000  .00001000  00000-0  18000-4 0  9999\n"
        "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.49815200  1005\n",
        "iss.tle").take();
    ASSERT_EQ(f.satellites.size(), 1u);
    const satellite_fn iss = satellite_of(f.satellites[0]);
    const utc_time from = utc_of(2027, 1, 1);
    std::vector<transit_query> dishes;
    for (int i = 0; i < 12; ++i) {
        transit_query q;
        q.lat = 25.0 + 2.0 * (i % 4);
        q.lng = 70.0 + 9.0 * (i / 4);
        q.half_beam_deg = 0.4 + 0.3 * (i % 3);
        q.min_elevation_deg = 5.0 * (i % 3);
        q.from = from;
        q.to = from + 30.0 * day;
        q.max_speed_km_s = orbit_speed_bound(15.498152, 0.0006703);
        dishes.push_back(q);
    }
    EXPECT_GT(expect_same({iss, dishes, {}}).all, 0u);

    const utc_time dies = from + 11.3 * day;
    const satellite_fn decays = [&](utc_time t) {
        if (t >= dies)
            return sat_place(refused("decayed"));
        return iss(t);
    };
    expect_same({decays, dishes, {}});
}

// A dish with nothing to search (no beam) gets an empty listing and does
// not hold up the others.
TEST(station_transits, a_dish_without_a_beam)
{
    const utc_time t0 = utc_of(2027, 3, 1);
    const orbit_case c{"low", 6778.0, 0.0005, 0.0, 40.0, 41.07, 76.2858, 0.6, 5.0, 17, 3};
    const kepler k = orbit_of(c, t0);
    transit_query none = query_of(c, t0);
    none.half_beam_deg = 0.0;
    const satellite_at_dishes s{[k](utc_time t) { return k(t); }, {none, query_of(c, t0)}, {}};
    const std::vector<transit_listing> got = find_transits_at_dishes(s);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].transits.empty());
    EXPECT_EQ(got[1].transits.size(), find_transits(s.sat, s.dishes[1]).transits.size());
    EXPECT_GT(got[1].transits.size(), 0u);
}
