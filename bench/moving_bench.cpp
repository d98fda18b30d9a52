// The outage search for a moving satellite: a whole season of an inclined
// geosynchronous satellite (a circular orbit of one sidereal day inclined
// by 5 deg), the dish following it or fixed at its mean position, and the
// ideal fixed satellite through the same search.
#include "outage/moving.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;

satellite_fn inclined(double lng_deg, double incl_deg, utc_time t_node)
{
    return [=](utc_time t) {
        const double u = 2.0 * pi * (t - t_node) / 86164.0905;
        const double r = 42164.17, i = incl_deg * pi / 180.0;
        const double x = r * std::cos(u), y = r * std::sin(u) * std::cos(i), z = r * std::sin(u) * std::sin(i);
        const double a = -lng_deg * pi / 180.0 - u;
        sat_place p;
        p.km[0] = std::cos(a) * x - std::sin(a) * y;
        p.km[1] = std::sin(a) * x + std::cos(a) * y;
        p.km[2] = z;
        return p;
    };
}

season_query station(const satellite_fn& sat, pointing_kind p)
{
    season_query q;
    q.model = model_kind::precise;
    q.ant_lat = 41.07;
    q.ant_lng = 76.2858;
    q.size = 3.0;
    q.year = 2027;
    q.season = 'S';
    q.days = 0;
    q.satellite = sat;
    q.pointing = p;
    return q;
}

void run(benchmark::State& bs, const season_query& q)
{
    for (auto _ : bs)
        benchmark::DoNotOptimize(moving_season(q));
}

} // namespace

static void bm_inclined_season_track(benchmark::State& bs)
{
    run(bs, station(inclined(87.0, 5.0, 1.8e9), pointing_kind::track));
}
BENCHMARK(bm_inclined_season_track)->Unit(benchmark::kMicrosecond);

static void bm_inclined_season_mean(benchmark::State& bs)
{
    run(bs, station(inclined(87.0, 5.0, 1.8e9), pointing_kind::mean));
}
BENCHMARK(bm_inclined_season_mean)->Unit(benchmark::kMicrosecond);

static void bm_fixed_satellite_season(benchmark::State& bs)
{
    run(bs, station(fixed_satellite(87.0), pointing_kind::track));
}
BENCHMARK(bm_fixed_satellite_season)->Unit(benchmark::kMicrosecond);
