#include "astro/pointing.h"
#include "astro/sun.h"

#include <benchmark/benchmark.h>

#include <cstdint>

// One call of sun_stats, the day stepping through 1950 to 2050.
static void bm_sun_stats(benchmark::State& state)
{
    std::int32_t jd = 2433283;
    int data = 6;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sun_stats(jd, data));
        if (++jd > 2470172) jd = 2433283;
        data = data == 6 ? 7 : 6;
    }
}
BENCHMARK(bm_sun_stats);

// One call of sat_stats, the satellite moving along the arc.
static void bm_sat_stats(benchmark::State& state)
{
    double sat_lng = 60.0;
    int data = 5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sat_stats(41.07, 76.2858, sat_lng, data));
        sat_lng += 0.013;
        if (sat_lng > 95.0) sat_lng = 60.0;
        data = data == 5 ? 4 : 5;
    }
}
BENCHMARK(bm_sat_stats);
