// The outage search for a moving satellite: a whole season of an inclined
// geosynchronous satellite (a circular orbit of one sidereal day inclined
// by 5 deg), the dish following it or fixed at its mean position; the same
// from published mean elements through SDP4, their epoch 20 days or 200
// days before the season; and the ideal fixed satellite through the same
// search.
#include "orbit/field.h"
#include "math/constants.h"
#include "outage/inclined_orbit.h"
#include "outage/moving.h"
#include "outage/orbit_satellite.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

season_query station(const satellite_fn& sat, pointing_kind p)
{
    season_query q;
    q.model = model_kind::precise;
    q.ant_lat = 41.07;
    q.ant_lng = 76.2858;
    q.size = 3.0;
    q.year = 2027;
    q.season = season_half::spring;
    q.days = 0;
    q.satellite = sat;
    q.pointing = p;
    return q;
}

// Mean elements of an inclined satellite near 87 W, days_before the
// spring's reference day.
satellite_fn published(double days_before)
{
    orbit::mean_elements e;
    e.epoch.day = orbit::days_to_new_year(2027) + 79 - static_cast<int>(days_before);
    e.mean_motion = 1.00271;
    e.eccentricity = 0.0003;
    e.inclination = 5.0;
    e.node = 80.0;
    e.arg_perigee = 270.0;
    e.mean_anomaly = 171.5753 - 0.0096 * days_before;
    orbit::satellite s;
    s.catalogue = 99001;
    s.elements = e;
    return satellite_of(s);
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

static void bm_published_elements_season(benchmark::State& bs)
{
    run(bs, station(published(static_cast<double>(bs.range(0))), pointing_kind::track));
}
BENCHMARK(bm_published_elements_season)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);
