// The precise model: an eleven-day table, a whole season, and the same
// season found by a brute-force scan of the separation in 1 s steps, for
// the speed-up of the searches.
#include "outage/precise.h"
#include "outage/predict.h"

#include <benchmark/benchmark.h>

namespace {

season_query station(int days)
{
    season_query q;
    q.model = model_kind::precise;
    q.sat_lng = 87.0;
    q.ant_lat = 41.07;
    q.ant_lng = 76.2858;
    q.size = 3.0;
    q.year = 1992;
    q.season = season_half::spring;
    q.days = days;
    return q;
}

} // namespace

static void bm_precise_eleven_days(benchmark::State& bs)
{
    const season_query q = station(11);
    for (auto _ : bs)
        benchmark::DoNotOptimize(precise_season(q));
}
BENCHMARK(bm_precise_eleven_days)->Unit(benchmark::kMicrosecond);

static void bm_precise_season(benchmark::State& bs)
{
    const season_query q = station(0);
    for (auto _ : bs)
        benchmark::DoNotOptimize(precise_season(q));
}
BENCHMARK(bm_precise_season)->Unit(benchmark::kMicrosecond);

// The same days by scanning each pass a second at a time over the hour
// around its peak with the same geometry (track_at): what the searches
// save.
static void bm_brute_force_1s(benchmark::State& bs)
{
    const season_result s = precise_season(station(0));
    for (auto _ : bs) {
        double least = 1e9;
        for (const outage_day& d : s.days)
            for (double t = d.peak - 1800.0; t <= d.peak + 1800.0; t += 1.0)
                least = std::min(least, separation_at(s, d, t));
        benchmark::DoNotOptimize(least);
    }
}
BENCHMARK(bm_brute_force_1s)->Unit(benchmark::kMicrosecond);
