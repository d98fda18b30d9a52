// The transit search against a brute-force scan of the same geometry, for
// satellites on made-up Keplerian orbits (not a propagator of elements:
// what is tested here is the search, not an orbit).
#include "transit/transit.h"

#include "transit/kepler_orbit.h"

#include "astro/ephem.h"
#include "astro/pointing.h"
#include "orbit/sgp4.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace kepler_orbits;

// The same geometry evaluated from first principles, for the scan.
struct scan_geometry {
    transit_query q;
    double st[3], up[3];
    earth_fit fit;

    scan_geometry(const transit_query& query)
        : q(query), fit(query.from - day, query.to + day, 16)
    {
        station_position(wgs84, q.lat, q.lng, q.height_m, st);
        const double phi = q.lat * deg, lam = -q.lng * deg;
        up[0] = std::cos(phi) * std::cos(lam);
        up[1] = std::cos(phi) * std::sin(lam);
        up[2] = std::sin(phi);
    }

    // Separation minus the outage angle, and elevation, degrees.
    void at(const kepler& k, const sun_fix& f, double t, double& excess, double& sep, double& elev) const
    {
        double sun_elev;
        at(k, f, t, excess, sep, elev, sun_elev);
    }
    // And the sun's centre's elevation, degrees.
    void at(const kepler& k, const sun_fix& f, double t, double& excess, double& sep, double& elev,
            double& sun_elev) const
    {
        const sat_place p = k(t);
        double sun[3], d[3], s[3];
        sun_itrs(f, t, sun);
        for (int i = 0; i < 3; ++i) {
            d[i] = p->km[i] - st[i];
            s[i] = sun[i] - st[i];
        }
        const double nd = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const double ns = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
        sep = std::acos(std::clamp((d[0] * s[0] + d[1] * s[1] + d[2] * s[2]) / nd / ns, -1.0, 1.0)) / deg;
        elev = std::asin((d[0] * up[0] + d[1] * up[1] + d[2] * up[2]) / nd) / deg;
        sun_elev = std::asin((s[0] * up[0] + s[1] * up[1] + s[2] * up[2]) / ns) / deg;
        excess = sep - (q.half_beam_deg + sun_radius_deg(f.dist_km));
    }
};

struct scanned {
    double start, peak, end;
};

// Every transit by stepping `step` seconds through the range and bisecting
// each edge of the condition; the peak by a golden search between them.
// The condition: the separation within the outage angle, the satellite at
// or above the mask, and (unless `ignore_sun`) the sun's centre above the
// horizon and the mask.
std::vector<scanned> scan(const kepler& k, const transit_query& q, double step, bool ignore_sun = false)
{
    scan_geometry g(q);
    std::vector<scanned> out;
    sun_fix f = sun_fix_at(q.from, g.fit);
    const double sun_floor = std::max(0.0, q.min_elevation_deg);
    auto holds = [&](double t) {
        double x, s, e, se;
        g.at(k, f, t, x, s, e, se);
        return x <= 0.0 && e >= q.min_elevation_deg && (ignore_sun || se >= sun_floor);
    };
    auto sep_of = [&](double t) {
        double x, s, e;
        g.at(k, f, t, x, s, e);
        return s;
    };
    auto bisect = [&](double out_t, double in_t) {
        for (int i = 0; i < 40; ++i) {
            const double m = 0.5 * (out_t + in_t);
            (holds(m) ? in_t : out_t) = m;
        }
        return in_t;
    };
    const double begin = q.from - 3600, finish = q.to + 3600;
    bool was = false;
    double t_in = 0;
    for (double t = begin; t <= finish; t += step) {
        if (std::abs(t - f.t0) > 1800)
            f = sun_fix_at(t, g.fit);
        double x, s, e;
        g.at(k, f, t, x, s, e);
        // Far from the sun or below the horizon, big steps are safe (no
        // satellite here turns faster than 1.5 degrees a second).
        const double gap = std::max(s - q.half_beam_deg - 8.0, q.min_elevation_deg - 8.0 - e);
        if (!was && gap > 0.0) {
            t += gap / 1.5;
            continue;
        }
        const bool now = holds(t);
        if (now && !was)
            t_in = bisect(t - step, t);
        if (!now && was) {
            const double t_out = bisect(t, t - step);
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
    }
    return out;
}

} // namespace

// Every transit the scan finds, the search finds too, and no other; peaks
// within 0.05 s, edges within 0.1 s. Low, polar, medium and eccentric
// twelve-hour orbits, north and south, narrow and wide beams.
TEST(transit, matches_scan)
{
    const utc_time t0 = utc_of(2027, 3, 1);
    for (const orbit_case& c : scanned_orbits) {
        SCOPED_TRACE(c.name);
        const transit_query q = query_of(c, t0);
        const kepler k = orbit_of(c, t0);
        const transit_listing got = find_transits([&](utc_time t) { return k(t); }, q);
        ASSERT_TRUE(got.error.empty()) << got.error;
        const std::vector<scanned> want = scan(k, q, 0.02);
        ASSERT_EQ(got.transits.size(), want.size());
        EXPECT_GT(want.size(), 0u) << "a case without transits tests nothing";
        for (size_t i = 0; i < want.size(); ++i) {
            const transit& t = got.transits[i];
            EXPECT_NEAR(t.peak, want[i].peak, 0.05);
            EXPECT_NEAR(t.start, want[i].start, 0.1);
            EXPECT_NEAR(t.end, want[i].end, 0.1);
            EXPECT_LE(t.start, t.peak);
            EXPECT_LE(t.peak, t.end);
            EXPECT_LE(t.least_sep, t.alpha + 1e-9);
            EXPECT_GE(t.elevation, c.mask - 1e-6);
        }
    }
}

// A satellite that fails ends its listing with the failure and keeps what
// was found before it.
TEST(transit, failure_ends_listing)
{
    const utc_time t0 = utc_of(2027, 3, 1);
    const orbit_case c{"low", 6778.0, 0.0005, 0.0, 40.0, 41.07, 76.2858, 0.6, 5.0, 17, 3};
    const transit_query q = query_of(c, t0);
    kepler k = orbit_of(c, t0);
    const auto all = find_transits([&](utc_time t) { return k(t); }, q);
    ASSERT_GE(all.transits.size(), 1u);
    k.dies = all.transits[0].end + 600.0;
    const auto cut = find_transits([&](utc_time t) { return k(t); }, q);
    EXPECT_EQ(cut.error, "decayed");
    // When it fails, not when the search next looked.
    EXPECT_GE(cut.error_at, k.dies);
    EXPECT_LT(cut.error_at, k.dies + 0.002);
    ASSERT_EQ(cut.transits.size(), 1u);
    EXPECT_DOUBLE_EQ(cut.transits[0].peak, all.transits[0].peak);
}

// A geostationary satellite seen by the search: its daily crossing agrees
// with the geometry of the precise model (the same station and satellite
// positions), to the degree.
TEST(transit, look_at_geometry)
{
    transit_query q;
    q.lat = 41.07;
    q.lng = 76.2858;
    double geo[3];
    satellite_position(wgs84, 87.0, geo);
    const satellite_fn sat = [&](utc_time) { sat_km p; for (int i = 0; i < 3; ++i) p.km[i] = geo[i]; return sat_place(p); };
    const transit_look l = look_at(sat, q, utc_of(1992, 3, 3) + 18 * 3600 + 5 * 60 + 19).take();
    EXPECT_NEAR(l.azimuth, 196.07, 0.05);
    EXPECT_NEAR(l.elevation, 41.28, 0.1);
    EXPECT_LT(l.sep, 0.3);
}

namespace {

// What a stopping check throws in the tests below.
struct stop_now {};

// Four months of a low satellite, with every position it is asked for counted.
struct counted_orbit {
    orbit_case c{"low", 6778.0, 0.0005, 0.0, 40.0, 41.07, 76.2858, 0.6, 5.0, 17, 200};
    utc_time t0 = utc_of(2027, 3, 1);
    transit_query q = query_of(c, t0);
    kepler k = orbit_of(c, t0);
    std::atomic<long> positions{0};
    satellite_fn sat() { return [this](utc_time t) { ++positions; return k(t); }; }
};

void expect_same(const transit_listing& a, const transit_listing& b)
{
    EXPECT_EQ(a.error, b.error);
    ASSERT_EQ(a.transits.size(), b.transits.size());
    for (std::size_t i = 0; i < a.transits.size(); ++i) {
        const transit &x = a.transits[i], &y = b.transits[i];
        EXPECT_EQ(std::tie(x.start, x.peak, x.end, x.least_sep, x.alpha, x.azimuth, x.elevation, x.masked),
                  std::tie(y.start, y.peak, y.end, y.least_sep, y.alpha, y.azimuth, y.elevation, y.masked));
    }
}

} // namespace

// A check that never stops the search changes nothing, and it is looked at
// before the first position and then at a steady pace all through; one that
// stops it ends the search there, with its own exception.
TEST(transit, check_stops_search)
{
    counted_orbit o;
    const transit_listing plain = find_transits(o.sat(), o.q);
    const long whole = o.positions.exchange(0);
    ASSERT_GE(plain.transits.size(), 2u);

    std::vector<long> at_check;
    const transit_listing checked = find_transits(o.sat(), o.q, {}, [&] { at_check.push_back(o.positions); });
    expect_same(checked, plain);
    ASSERT_FALSE(at_check.empty());
    EXPECT_EQ(at_check.front(), 0);
    long widest = o.positions - at_check.back();
    for (std::size_t i = 1; i < at_check.size(); ++i)
        widest = std::max(widest, at_check[i] - at_check[i - 1]);
    EXPECT_LE(widest, check_every_positions);

    o.positions = 0;
    int checks = 0;
    EXPECT_THROW(find_transits(o.sat(), o.q, {}, [&] { if (++checks == 5) throw stop_now{}; }), stop_now);
    EXPECT_LE(o.positions, 4 * check_every_positions);
    EXPECT_LT(o.positions * 10, whole);
}

// Many satellites on several threads: once the check has stopped one
// search, the others stop at their next check and no satellite is begun;
// what comes out is the check's exception. The check is a passed deadline:
// from its 40th call on it throws every time, so that how long the stopping
// thread takes to tell the others (the machine may be loaded) changes
// neither what the others may do nor what is counted.
TEST(transit, check_stops_every_thread)
{
    constexpr unsigned threads = 4;
    constexpr int stop_at = 40;
    counted_orbit o;
    const std::vector<satellite_fn> sats(12, o.sat());
    const std::vector<transit_query> queries(12, o.q);
    std::atomic<int> checks{0};
    std::atomic<long> at_stop{-1};
    EXPECT_THROW(find_transits_each(sats, queries, threads, {}, [&] {
                     const int n = ++checks;
                     if (n < stop_at)
                         return;
                     if (n == stop_at)
                         at_stop = o.positions.load();
                     throw stop_now{};
                 }),
                 stop_now);
    ASSERT_GE(at_stop, 0);
    // Each other thread asks the check once more at most (a satellite begun
    // after the stop would ask it again)...
    EXPECT_LE(checks - stop_at, static_cast<int>(threads - 1));
    // ...and does no more than the stretch it is in. A thread may pass one
    // check just as the stop is being made, and so do one more stretch than
    // the others.
    EXPECT_LE(o.positions - at_stop, 2 * (threads - 1) * check_every_positions);

    // A check that throws once and then would pass again: the others must
    // still stop, told by the stopping thread, and not finish the satellites
    // they are in. How soon they are told depends on the machine, so the
    // bound is a whole satellite's search, where finishing theirs would be
    // well over two.
    const long whole = [&] {
        counted_orbit one;
        find_transits(one.sat(), one.q);
        return one.positions.load();
    }();
    o.positions = 0;
    checks = 0;
    at_stop = -1;
    EXPECT_THROW(find_transits_each(sats, queries, threads, {}, [&] {
                     if (++checks == stop_at) {
                         at_stop = o.positions.load();
                         throw stop_now{};
                     }
                 }),
                 stop_now);
    ASSERT_GE(at_stop, 0);
    EXPECT_LT(o.positions - at_stop, whole);
}

// The earth hides a sun below the horizon, and the mask is the dish's
// horizon: a low satellite near the setting or rising sun, in a wide beam,
// has a transit only while the sun's centre stands above both, as the scan
// that holds the same rule finds them; the scan that leaves the sun out
// finds transits or parts of them that must not be listed.
TEST(transit, needs_the_sun_above_the_horizon)
{
    const utc_time t0 = utc_of(2027, 3, 1);
    const orbit_case cases[] = {
        {"sunset, no mask", 6778.0, 0.0005, 0.0, 30.0, 41.07, 76.2858, 12.0, 0.0, 23, 2},
        {"sunset, mask 4", 6778.0, 0.0005, 0.0, -50.0, 41.07, 76.2858, 12.0, 4.0, 23, 2},
        {"sunrise, no mask", 6778.0, 0.0005, 0.0, -50.0, 35.68, -139.69, 15.0, 0.0, 21, 2},
    };
    for (const orbit_case& c : cases) {
        SCOPED_TRACE(c.name);
        const transit_query q = query_of(c, t0);
        const kepler k = orbit_of(c, t0);
        const satellite_fn sat = [&](utc_time t) { return k(t); };
        const transit_listing got = find_transits(sat, q);
        ASSERT_TRUE(got.error.empty()) << got.error;
        const std::vector<scanned> want = scan(k, q, 0.02);
        EXPECT_LT(want.size(), scan(k, q, 0.02, true).size()) << "the case hides no transit";
        ASSERT_EQ(got.transits.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            const transit& t = got.transits[i];
            EXPECT_NEAR(t.peak, want[i].peak, 0.05);
            EXPECT_NEAR(t.start, want[i].start, 0.1);
            EXPECT_NEAR(t.end, want[i].end, 0.1);
            for (utc_time at : {t.start, t.peak, t.end})
                EXPECT_GE(look_at(sat, q, at).take().sun_elevation, std::max(0.0, c.mask) - 1e-5);
        }
    }
}
