// The transit search: a year of a low satellite (ISS-like: 400 km, 51.6
// degrees, through SGP4) at one dish, with the count of positions it asks
// for; and a year of a thousand satellites of every kind at one dish on
// every core; and how soon ten years of those stop once a deadline has
// passed.
#include "orbit/position.h"
#include "outage/orbit_satellite.h"
#include "orbit/reader.h"
#include "transit/station_transits.h"
#include "transit/transit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <variant>
#include <string>

namespace {

const char* iss =
    "ISS\n"
    "1 25544U 98067A   27001.50000000  .00001000  00000-0  18000-4 0  9999\n"
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.49815200  1005\n";

transit_query year_at_dish(const orbit::satellite& s)
{
    const auto& e = std::get<orbit::mean_elements>(s.elements);
    transit_query q;
    q.lat = 41.07;
    q.lng = 76.2858;
    q.half_beam_deg = 0.73;       // a 1.2 m dish at 12 GHz: 1.46 deg
    q.min_elevation_deg = 5.0;
    q.from = 1798761600.0;        // 2027-01-01
    q.to = q.from + 365.0 * 86400.0;
    q.max_speed_km_s = orbit_speed_bound(e.mean_motion, e.eccentricity);
    return q;
}

int checksum(const std::string& l)
{
    int s = 0;
    for (char c : l.substr(0, 68))
        s += (c >= '0' && c <= '9') ? c - '0' : (c == '-');
    return s % 10;
}

// A thousand made-up satellites: low ones of many planes, medium ones,
// twelve-hour eccentric ones and geosynchronous ones.
std::string fleet_text()
{
    std::string text;
    for (int k = 0; k < 1000; ++k) {
        double n, e, i;
        switch (k % 4) {
        case 0: n = 14.2 + 0.001 * k; e = 0.001; i = 53.0 + (k % 40); break;
        case 1: n = 15.5 - 0.0005 * k; e = 0.0005; i = 97.5; break;
        case 2: n = (k % 8 == 2) ? 2.006 : 4.5; e = (k % 8 == 2) ? 0.7 : 0.01; i = (k % 8 == 2) ? 63.4 : 55.0; break;
        default: n = 1.0027; e = 0.0002; i = 0.05 * (k % 100); break;
        }
        char l1[80], l2[80];
        std::snprintf(l1, sizeof l1, "1 %05dU 27001A   27001.50000000  .00000000  00000-0  00000-0 0  999", 10000 + k);
        std::snprintf(l2, sizeof l2, "2 %05d %8.4f %8.4f %07d %8.4f %8.4f %11.8f    1", 10000 + k, i,
                      std::fmod(k * 37.1, 360.0), static_cast<int>(e * 1e7), std::fmod(k * 11.3, 360.0),
                      std::fmod(k * 71.9, 360.0), n);
        text += "SAT " + std::to_string(k) + "\n" + l1 + std::to_string(checksum(l1)) + "\n" + l2 +
                std::to_string(checksum(l2)) + "\n";
    }
    return text;
}

} // namespace

static void bm_transit_year_low(benchmark::State& bs)
{
    const orbit::element_file f = orbit::read_elements(iss, "iss.tle").take();
    const orbit::satellite& s = f.satellites.at(0);
    const transit_query q = year_at_dish(s);
    const satellite_fn sat = satellite_of(s);
    long calls = 0, found = 0;
    for (auto _ : bs) {
        calls = 0;
        const transit_listing l = find_transits([&](utc_time t) { ++calls; return sat(t); }, q);
        found = static_cast<long>(l.transits.size());
        benchmark::DoNotOptimize(l);
    }
    bs.counters["positions"] = static_cast<double>(calls);
    bs.counters["transits"] = static_cast<double>(found);
}
BENCHMARK(bm_transit_year_low)->Unit(benchmark::kMillisecond);

// `n` dishes spread over a continent (North America: 25 to 50 degrees
// north, 70 to 125 west), each a 1.2 m dish at 12 GHz above 5 degrees.
std::vector<transit_query> continent(const transit_query& base, int n)
{
    std::vector<transit_query> out;
    for (int i = 0; i < n; ++i) {
        transit_query q = base;
        q.lat = 25.0 + 25.0 * std::fmod(i * 0.618034, 1.0);
        q.lng = 70.0 + 55.0 * std::fmod(i * 0.381966 + 0.5 * (i % 2), 1.0);
        out.push_back(q);
    }
    if (n >= 1)
        out[0] = base;
    return out;
}

// The same year of the low satellite through the shared search, at 1, 10
// and 100 dishes of a continent: the positions it takes, the transits found
// (all dishes), and the time a dish.
static void bm_shared_year_low(benchmark::State& bs)
{
    const orbit::element_file f = orbit::read_elements(iss, "iss.tle").take();
    const orbit::satellite& s = f.satellites.at(0);
    const satellite_fn sat = satellite_of(s);
    long calls = 0, found = 0;
    const int n = static_cast<int>(bs.range(0));
    const satellite_at_dishes at{[&](utc_time t) { ++calls; return sat(t); }, continent(year_at_dish(s), n), {}};
    for (auto _ : bs) {
        calls = 0;
        const std::vector<transit_listing> l = find_transits_at_dishes(at);
        found = 0;
        for (const transit_listing& d : l)
            found += static_cast<long>(d.transits.size());
        benchmark::DoNotOptimize(l);
    }
    bs.counters["positions"] = static_cast<double>(calls);
    bs.counters["transits"] = static_cast<double>(found);
    bs.counters["per_dish_ms"] = benchmark::Counter(n * 1e-3, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
}
BENCHMARK(bm_shared_year_low)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The screen alone of that search: its positions and the candidate time
// it leaves the dishes' own searches, seconds a dish.
static void bm_screen_year_low(benchmark::State& bs)
{
    const orbit::element_file f = orbit::read_elements(iss, "iss.tle").take();
    const orbit::satellite& s = f.satellites.at(0);
    const int n = static_cast<int>(bs.range(0));
    const satellite_at_dishes at{satellite_of(s), continent(year_at_dish(s), n), {}};
    transit_screen screen;
    for (auto _ : bs) {
        screen = screen_transits(at);
        benchmark::DoNotOptimize(screen);
    }
    double spans = 0.0, count = 0.0;
    for (const auto& d : screen.spans)
        for (const time_span& sp : d) {
            spans += sp.to - sp.from;
            ++count;
        }
    bs.counters["positions"] = static_cast<double>(screen.positions);
    bs.counters["candidate_s"] = spans / n;
    bs.counters["candidates"] = count / n;
}
BENCHMARK(bm_screen_year_low)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The fleet's satellites that are not geosynchronous (those have seasons,
// not transits), each with its query of `years` years at the dish.
struct fleet {
    std::vector<satellite_fn> sats;
    std::vector<transit_query> qs;
    explicit fleet(int years)
    {
        const orbit::element_file f = orbit::read_elements(fleet_text(), "fleet.tle").take();
        for (const orbit::satellite& s : f.satellites) {
            if (std::get<orbit::mean_elements>(s.elements).mean_motion < 1.1)
                continue;
            sats.push_back(satellite_of(s));
            qs.push_back(year_at_dish(s));
            qs.back().to = qs.back().from + years * 365.0 * 86400.0;
        }
    }
};

static void bm_transit_year_fleet(benchmark::State& bs)
{
    const fleet fl(1);
    const auto& sats = fl.sats;
    const auto& qs = fl.qs;
    long found = 0;
    for (auto _ : bs) {
        const auto all = find_transits_each(sats, qs);
        found = 0;
        for (const auto& l : all)
            found += static_cast<long>(l.transits.size());
        benchmark::DoNotOptimize(all);
    }
    bs.counters["satellites"] = static_cast<double>(sats.size());
    bs.counters["transits"] = static_cast<double>(found);
}
BENCHMARK(bm_transit_year_fleet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Ten years of the fleet on every core, stopped by a check of the clock
// 200 ms in, as a request's time limit stops it: `late_ms` is the longest
// time from the deadline to the search's return.
static void bm_transit_fleet_stop(benchmark::State& bs)
{
    using clock = std::chrono::steady_clock;
    struct past {};
    const fleet fl(10);
    double late_ms = 0.0;
    for (auto _ : bs) {
        const clock::time_point deadline = clock::now() + std::chrono::milliseconds(200);
        try {
            benchmark::DoNotOptimize(find_transits_each(fl.sats, fl.qs, 0, {}, [deadline] {
                if (clock::now() > deadline)
                    throw past{};
            }));
        } catch (const past&) {
        }
        late_ms = std::max(late_ms, std::chrono::duration<double, std::milli>(clock::now() - deadline).count());
    }
    bs.counters["late_ms"] = late_ms;
}
BENCHMARK(bm_transit_fleet_stop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
