// The transit search: a year of a low satellite (400 km, 51.6 degrees) at
// one dish, on a circular orbit turned with the earth; and how many
// positions of the satellite it asks for, to weigh a propagator's cost.
#include "transit/transit.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;

struct circular {
    double a = 6778.0, incl = 51.6 * pi / 180.0, node = 0.7;
    utc_time epoch = 1798761600.0;  // 2027-01-01

    sat_place operator()(utc_time t) const
    {
        const double n = std::sqrt(398600.8 / (a * a * a));
        const double u = n * (t - epoch);
        const double x1 = a * std::cos(u), y1 = a * std::sin(u);
        const double xi = x1 * std::cos(node) - y1 * std::cos(incl) * std::sin(node);
        const double yi = x1 * std::sin(node) + y1 * std::cos(incl) * std::cos(node);
        const double g = 7.2921150e-5 * (t - epoch);
        sat_place p;
        p.km[0] = std::cos(g) * xi + std::sin(g) * yi;
        p.km[1] = -std::sin(g) * xi + std::cos(g) * yi;
        p.km[2] = y1 * std::sin(incl);
        return p;
    }
};

transit_query year_at_dish()
{
    transit_query q;
    q.lat = 41.07;
    q.lng = 76.2858;
    q.half_beam_deg = 0.6;        // a 1.2 m dish at 12 GHz: 1.46 deg
    q.min_elevation_deg = 5.0;
    q.from = 1798761600.0;
    q.to = q.from + 365.0 * 86400.0;
    q.max_speed_km_s = orbit_speed_bound(15.5, 0.0005);
    return q;
}

} // namespace

static void bm_transit_year_low(benchmark::State& bs)
{
    const transit_query q = year_at_dish();
    const circular c;
    long calls = 0, found = 0;
    for (auto _ : bs) {
        calls = 0;
        const transit_listing l = find_transits([&](utc_time t) { ++calls; return c(t); }, q);
        found = static_cast<long>(l.transits.size());
        benchmark::DoNotOptimize(l);
    }
    bs.counters["positions"] = static_cast<double>(calls);
    bs.counters["transits"] = static_cast<double>(found);
}
BENCHMARK(bm_transit_year_low)->Unit(benchmark::kMillisecond);
