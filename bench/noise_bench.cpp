#include "noise/noise.h"

#include <benchmark/benchmark.h>

// One degradation: the quiet sun at 3.95 GHz through a 3.7 m dish's beam
// (1.44 degrees), the offset sweeping a pass from the centre to 2.5 degrees.
static void bm_degradation(benchmark::State& state)
{
    const double t_sun = quiet_sun_temp(3.95);
    double offset = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(degradation_db(antenna_temp_rise(t_sun, offset, 0.267, 1.436), 130.0, 0.0));
        offset += 0.0007;
        if (offset > 2.5) offset = 0.0;
    }
}
BENCHMARK(bm_degradation);

// The same for a 16 m dish (0.33 degrees): the sun's disc wider than the
// beam.
static void bm_degradation_large_dish(benchmark::State& state)
{
    const double t_sun = quiet_sun_temp(3.95);
    double offset = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(degradation_db(antenna_temp_rise(t_sun, offset, 0.267, 0.332), 130.0, 0.0));
        offset += 0.0003;
        if (offset > 1.0) offset = 0.0;
    }
}
BENCHMARK(bm_degradation_large_dish);

// The direct integral the table is built from and checked against.
static void bm_disc_fraction_exact(benchmark::State& state)
{
    double offset = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(disc_fraction_exact(offset, 0.267, 1.436));
        offset += 0.0007;
        if (offset > 2.5) offset = 0.0;
    }
}
BENCHMARK(bm_disc_fraction_exact);
