// The outage search for a satellite that moves: the ideal fixed satellite
// as the fixed satellite's model finds it, and inclined geosynchronous
// satellites against a brute-force search with the same positions.
#include "astro/ephem.h"
#include "astro/pointing.h"
#include "outage/local.h"
#include "math/constants.h"
#include "outage/inclined_orbit.h"
#include "outage/moving.h"
#include "outage/orbit_satellite.h"
#include "orbit/field.h"
#include "orbit/position.h"
#include "outage/precise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

season_query station_query(double lat, double lng, double size, double freq, int year, season_half season, int days)
{
    season_query q;
    q.model = model_kind::precise;
    q.ant_lat = lat;
    q.ant_lng = lng;
    q.size = size;
    q.freq = freq;
    q.year = year;
    q.season = season;
    q.days = days;
    return q;
}

// The ideal fixed satellite through the moving search gives the fixed
// satellite's own model: the same days, the same windows, the same peaks.
TEST(moving_search, finds_the_fixed_satellites_days)
{
    struct row {
        double sat_lng, lat, lng, size, freq;
        int year;
        season_half season;
        int days;
    } rows[] = {
        {87.0, 41.07, 76.2858, 3.0, 4.0, 1992, season_half::spring, 11},
        {87.0, 41.07, 76.2858, 3.0, 4.0, 1992, season_half::spring, 0},
        {87.0, 41.07, 76.2858, 3.0, 4.0, 1992, season_half::spring, 6},
        {61.0, -33.4489, 70.6693, 2.4, 3.95, 2023, season_half::fall, 0},
        {-128.0, 35.6762, -139.65, 1.2, 12.5, 2024, season_half::fall, 0},
        {0.8, 69.6492, -18.9553, 2.4, 11.7, 1998, season_half::fall, 0},
        {-156.0, -33.8688, -151.209, 1.8, 12.25, 2050, season_half::spring, 11},
    };
    for (const row& c : rows) {
        season_query q = station_query(c.lat, c.lng, c.size, c.freq, c.year, c.season, c.days);
        q.sat_lng = c.sat_lng;
        const season_result want = precise_season(q);
        for (pointing_kind p : {pointing_kind::track, pointing_kind::mean}) {
            season_query mq = q;
            mq.satellite = fixed_satellite(c.sat_lng);
            mq.pointing = p;
            const season_result s = predict_season(mq);
            const std::string at = std::to_string(c.lat) + " " + (c.season == season_half::spring ? "S" : "F") + std::to_string(c.year) +
                                   (p == pointing_kind::track ? " track" : " mean");
            ASSERT_TRUE(s.error.empty()) << at << ": " << s.error;
            ASSERT_TRUE(s.has_table) << at;
            ASSERT_EQ(s.days.size(), want.days.size()) << at;
            EXPECT_EQ(s.central, want.central) << at;
            EXPECT_NEAR(s.look.azimuth, want.look.azimuth, 1e-9) << at;
            EXPECT_NEAR(s.look.elevation, want.look.elevation, 1e-9) << at;
            for (std::size_t i = 0; i < s.days.size(); ++i) {
                const outage_day &d = s.days[i], &w = want.days[i];
                EXPECT_NEAR(d.peak, w.peak, 0.005) << at << " day " << iso_utc(w.peak);
                EXPECT_EQ(d.window, w.window) << at << " day " << iso_utc(w.peak);
                EXPECT_NEAR(d.start, w.start, 0.005) << at << " day " << iso_utc(w.peak);
                EXPECT_NEAR(d.end, w.end, 0.005) << at << " day " << iso_utc(w.peak);
                EXPECT_NEAR(d.least_sep, w.least_sep, 1e-5) << at << " day " << iso_utc(w.peak);
                EXPECT_NEAR(d.sat_azimuth, want.look.azimuth, 1e-9) << at << " day " << iso_utc(w.peak);
                EXPECT_NEAR(d.sat_elevation, want.look.elevation, 1e-9) << at << " day " << iso_utc(w.peak);
            }
        }
    }
}

// A brute-force search of the same geometry: the separation a step apart
// over the season's months with a rough sun, to find the passes; then with
// the real sun at every second around each pass, its least value found by
// halving on the sign of its slope, and each edge by halving on the sign of
// separation - alpha.
struct brute_day {
    double peak, start, end, least;
    bool window;
};

double sep_at(const double station[3], const satellite_fn& dish, const sun_fix& f, double t)
{
    const sat_place p = dish(t);
    const sky_offset o = sky_offset_toward(station, p->km, f, t);
    return std::hypot(o.x, o.y);
}

std::vector<brute_day> brute_force(const double station[3], const satellite_fn& dish, double hpbw, utc_time from,
                                   utc_time to, double step = 60.0)
{
    auto rough = [&](double t) {
        double u[3], q[3];
        rough_sun_itrs(t, u);
        const sat_place p = dish(t);
        for (int i = 0; i < 3; ++i)
            q[i] = p->km[i] - station[i];
        const double c = (u[0] * q[0] + u[1] * q[1] + u[2] * q[2]) / std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
        return std::acos(std::clamp(c, -1.0, 1.0)) / rad_per_deg;
    };
    const earth_fit exact(0.0, 0.0, 2);   // no fit: the earth's state itself
    std::vector<brute_day> out;
    double before = rough(from - step), now = rough(from);
    for (double t = from; t < to; t += step) {
        const double next = rough(t + step);
        if (!(now <= before && now < next && now < 6.0)) {
            before = now;
            now = next;
            continue;
        }
        before = now;
        now = next;
        const sun_fix f = sun_fix_at(t, exact);
        auto sep = [&](double x) { return sep_at(station, dish, f, x); };
        double best = t;
        for (double x = t - 3.0 * step; x <= t + 3.0 * step; x += 1.0)
            if (sep(x) < sep(best))
                best = x;
        double lo = best - 1.0, hi = best + 1.0;
        while (hi - lo > 1e-4) {
            const double mid = 0.5 * (lo + hi);
            (sep(mid + 1e-3) > sep(mid - 1e-3) ? hi : lo) = mid;
        }
        brute_day d{};
        d.peak = 0.5 * (lo + hi);
        d.least = sep(d.peak);
        const double alpha = hpbw / 2.0 + sun_radius_deg(f.dist_km);
        d.window = d.least <= alpha;
        d.start = d.end = d.peak;
        if (d.window)
            for (int side : {-1, 1}) {
                double in = d.peak, x = d.peak;
                while (sep(x) <= alpha) {
                    in = x;
                    x += side;
                }
                double a = in, b = x;
                while (std::fabs(b - a) > 1e-4) {
                    const double mid = 0.5 * (a + b);
                    (sep(mid) <= alpha ? a : b) = mid;
                }
                (side < 0 ? d.start : d.end) = 0.5 * (a + b);
            }
        out.push_back(d);
    }
    return out;
}

struct inclined_case {
    const char* name;
    double sat_lng, incl, phase;   // phase: of the node crossing, in sidereal days after the reference day
    double lat, lng, size, freq;
    int year;
    season_half season;
};

// The season of q with sat, the dish following it and fixed at its mean,
// against the brute-force search (stepping `step` seconds) of the same
// positions: the same days, peaks within 1 s, starts and ends within 2 s.
void agrees_with_brute_force(const season_query& q, const satellite_fn& sat, const std::string& name, double step)
{
    const utc_time ref = mean_day_of(q.year, q.season);
    double station[3];
    station_position(wgs84, q.ant_lat, q.ant_lng, q.height, station);
    // The mean position, from many more samples than the search takes.
    double mean[3] = {};
    for (int k = 0; k < 1000; ++k)
        for (int i = 0; i < 3; ++i)
            mean[i] += sat(ref + sidereal_day * (k + 0.5) / 1000.0)->km[i] / 1000.0;
    const satellite_fn fixed_at_mean = [&](utc_time) {
        sat_km p;
        std::copy(mean, mean + 3, p.km);
        return sat_place(p);
    };
    const double hpbw = precise_hpbw(q.beam_k, q.freq, q.size);
    for (pointing_kind p : {pointing_kind::track, pointing_kind::mean}) {
        const std::string at = name + (p == pointing_kind::track ? " track" : " mean");
        season_query mq = q;
        mq.satellite = sat;
        mq.pointing = p;
        const season_result s = moving_season(mq);
        ASSERT_TRUE(s.error.empty()) << at << ": " << s.error;
        if (p == pointing_kind::mean) {
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(s.satellite[i], mean[i], 0.01) << at;   // km
        }
        const satellite_fn& dish = p == pointing_kind::track ? sat : fixed_at_mean;
        const std::vector<brute_day> truth =
            brute_force(station, dish, hpbw, ref - 60 * 86400.0, ref + 60 * 86400.0, step);
        std::vector<const brute_day*> windows;
        for (const brute_day& b : truth)
            if (b.window)
                windows.push_back(&b);
        ASSERT_FALSE(windows.empty()) << at;
        // The days with a window, and one without on either side.
        ASSERT_EQ(s.days.size(), windows.size() + 2) << at;
        EXPECT_FALSE(s.days.front().window || s.days.back().window) << at;
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const outage_day& d = s.days[i + 1];
            const brute_day& b = *windows[i];
            const std::string day = at + " day " + iso_utc(b.peak);
            ASSERT_TRUE(d.window) << day;
            EXPECT_NEAR(d.peak, b.peak, 1.0) << day;
            EXPECT_NEAR(d.start, b.start, 2.0) << day;
            EXPECT_NEAR(d.end, b.end, 2.0) << day;
            // The satellite's own place at the peak, whichever way the dish points.
            const pointing_data seen = pointing_toward(q.ant_lat, q.ant_lng, q.height, sat(d.peak)->km);
            EXPECT_NEAR(d.sat_azimuth, seen.azimuth, 1e-6) << day;
            EXPECT_NEAR(d.sat_elevation, seen.elevation, 1e-6) << day;
            // The pictures' geometry follows the satellite as the search did.
            EXPECT_NEAR(separation_at(s, d, d.peak), d.least_sep, 1e-6) << day;
            EXPECT_NEAR(separation_at(s, d, d.start), d.alpha, 1e-5) << day;
        }
        int least = 0;
        for (std::size_t i = 0; i < s.days.size(); ++i)
            if (s.days[i].least_sep < s.days[static_cast<std::size_t>(least)].least_sep)
                least = static_cast<int>(i);
        EXPECT_EQ(s.central, least) << at;
    }
}

class inclined_satellite : public testing::TestWithParam<inclined_case> {};

TEST_P(inclined_satellite, agrees_with_a_brute_force_search)
{
    const inclined_case& c = GetParam();
    const season_query q = station_query(c.lat, c.lng, c.size, c.freq, c.year, c.season, 0);
    const utc_time ref = mean_day_of(c.year, c.season);
    agrees_with_brute_force(q, inclined(c.sat_lng, c.incl, ref + c.phase * sidereal_day), c.name, 60.0);
}

INSTANTIATE_TEST_SUITE_P(
    stations, inclined_satellite,
    testing::Values(inclined_case{"pennsylvania_i0", 87.0, 0.0, 0.0, 41.07, 76.2858, 3.0, 4.0, 2027, season_half::spring},
                    inclined_case{"pennsylvania_i3", 87.0, 3.0, 0.1, 41.07, 76.2858, 3.0, 4.0, 2027, season_half::spring},
                    inclined_case{"pennsylvania_i6", 87.0, 6.0, 0.6, 41.07, 76.2858, 3.0, 4.0, 2027, season_half::fall},
                    inclined_case{"santiago_i5", 61.0, 5.0, 0.35, -33.4489, 70.6693, 2.4, 3.95, 2023, season_half::fall},
                    inclined_case{"tokyo_i2", -128.0, 2.0, 0.8, 35.6762, -139.65, 1.2, 12.5, 2024, season_half::fall},
                    inclined_case{"sydney_i6", -156.0, 6.0, 0.25, -33.8688, -151.209, 1.8, 12.25, 2040, season_half::spring},
                    inclined_case{"signy_i4", 61.0, 4.0, 0.5, -60.7083, 45.595, 7.3, 3.95, 2030, season_half::spring}),
    [](const testing::TestParamInfo<inclined_case>& i) { return std::string(i.param.name); });

orbit::satellite published(int catalogue, double inclination, double node, double anomaly, std::int64_t epoch_day)
{
    orbit::mean_elements e;
    e.epoch.day = epoch_day;
    e.epoch.frac = 0.25;
    e.mean_motion = 1.00271;
    e.eccentricity = 0.0003;
    e.inclination = inclination;
    e.node = node;
    e.arg_perigee = 270.0;
    e.mean_anomaly = anomaly;
    orbit::satellite sat;
    sat.catalogue = catalogue;
    sat.elements = e;
    return sat;
}

// Two satellites asked in turn, forward and back in time, each resuming
// its own deep-space integration: the positions the propagator gives when
// integrating afresh, to the bit.
TEST(elements_satellite, places_each_satellite_as_if_asked_alone)
{
    const std::int64_t day = orbit::days_to_new_year(2027);
    const orbit::satellite a = published(1, 5.0, 80.0, 171.0, day), b = published(2, 1.0, 200.0, 10.0, day + 40);
    const satellite_fn fa = satellite_of(a), fb = satellite_of(b);
    for (double days : {150.0, 151.5, 90.0, 300.0, 299.0, 10.0}) {
        const utc_time t = (static_cast<double>(day) + days) * 86400.0;
        for (const auto& [f, sat] : {std::pair{&fa, &a}, std::pair{&fb, &b}}) {
            const sat_place got = (*f)(t);
            const orbit::satellite_fix alone = orbit::position_at(orbit::orbit_of(*sat), t);
            ASSERT_TRUE(got.ok()) << got.message();
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(got->km[i], alone.r[static_cast<std::size_t>(i)]) << sat->catalogue << " at day " << days;
        }
    }
}

// A history of three sets, asked back and forth in time: each instant is
// placed by the set whose epoch is nearest, to the bit, and its deep-space
// integration resumes per set.
TEST(elements_satellite, places_a_history_by_the_nearest_set)
{
    const std::int64_t day = orbit::days_to_new_year(2027);
    const orbit::satellite a = published(7, 5.0, 80.0, 171.0, day), b = published(7, 5.1, 80.5, 20.0, day + 100),
                           c = published(7, 5.2, 81.0, 300.0, day + 200);
    const orbit::satellite h = orbit::history_of({&b, &c, &a});
    const satellite_fn f = satellite_of(h);
    const struct {
        double days;
        const orbit::satellite* set;
    } at[] = {{-30.0, &a}, {50.2, &a}, {50.3, &b}, {300.0, &c}, {149.0, &b}, {151.0, &c}, {10.0, &a}, {100.0, &b}};
    for (const auto& c2 : at) {
        const utc_time t = (static_cast<double>(day) + c2.days) * 86400.0;
        const sat_place got = f(t);
        const orbit::satellite_fix alone = orbit::position_at(orbit::orbit_of(*c2.set), t);
        ASSERT_TRUE(got.ok()) << got.message();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(got->km[i], alone.r[static_cast<std::size_t>(i)]) << "day " << c2.days;
        EXPECT_DOUBLE_EQ(elements_age_days(h, t), c2.days - (orbit::epoch_of(*c2.set) / 86400.0 - static_cast<double>(day)));
    }
}

// Satellites of published mean elements, placed by SGP4/SDP4 as the
// program places them: station-kept and inclined, elements a few weeks
// from the season, each over the longitude of its name (above the
// station's horizon) at its epoch.
TEST(elements_satellite, agrees_with_a_brute_force_search)
{
    const struct {
        const char* name;
        double inclination, node, anomaly;
        double lat, lng;
        season_half season;
    } rows[] = {
        {"kept_87w", 0.05, 80.0, 171.5753, 41.07, 76.2858, season_half::spring},
        {"inclined_87w", 5.5, 80.0, 171.5753, 41.07, 76.2858, season_half::spring},
        {"inclined_61w_south", 3.0, 250.0, 215.834, -33.4489, 70.6693, season_half::fall},
    };
    for (const auto& r : rows) {
        const orbit::satellite sat =
            published(99001, r.inclination, r.node, r.anomaly, orbit::days_to_new_year(2027) + (r.season == season_half::spring ? 59 : 250));
        const season_query q = station_query(r.lat, r.lng, 3.0, 4.0, 2027, r.season, 0);
        agrees_with_brute_force(q, satellite_of(sat), r.name, 120.0);
    }
}

// A satellite without a position (a decayed orbit, failing elements, a
// position that is not a number) is a message naming the instant and the
// cause, and no table; nothing is made up.
TEST(moving_search, says_when_the_satellite_fails)
{
    const season_query q = station_query(41.07, 76.2858, 3.0, 4.0, 2027, season_half::spring, 0);
    const utc_time cut = mean_day_of(2027, season_half::spring) - 10 * 86400.0;
    const satellite_fn decays = [&](utc_time t) {
        if (t > cut)
            return sat_place(refused("decayed"));
        return inclined(87.0, 4.0, 0.0)(t);
    };
    const satellite_fn lost = [&](utc_time t) {
        sat_place p = inclined(87.0, 4.0, 0.0)(t);
        if (t > cut)
            p->km[2] = NAN;
        return p;
    };
    const struct {
        const satellite_fn* sat;
        const char* cause;
    } rows[] = {{&decays, "decayed"}, {&lost, "not a finite number"}};
    for (const auto& row : rows)
        for (pointing_kind p : {pointing_kind::track, pointing_kind::mean}) {
            season_query mq = q;
            mq.satellite = *row.sat;
            mq.pointing = p;
            const season_result got = moving_season(mq);
            EXPECT_NE(got.error.find(row.cause), std::string::npos) << got.error;
            EXPECT_NE(got.error.find("2027-03-"), std::string::npos) << got.error;
            EXPECT_FALSE(got.has_table) << got.error;
            EXPECT_TRUE(got.days.empty()) << got.error;
        }
}

} // namespace
