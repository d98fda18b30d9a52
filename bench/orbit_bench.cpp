#include "orbit/eleven.h"
#include "orbit/position.h"
#include "orbit/reader.h"
#include "orbit/tle.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// A two-line set with the given catalogue number, made whole with its checksums.
std::string tle_of(int catalogue) {
    char num[8];
    std::snprintf(num, sizeof num, "%05d", catalogue);
    std::string l1 = "1 " + std::string(num) + "U 05008A   06176.46683397 -.00000205  00000-0  10000-3 0  219";
    std::string l2 = "2 " + std::string(num) + "   0.0019 286.9433 0000335  13.7918  55.6504  1.00270176  489";
    l1 += char('0' + orbit::tle_checksum(l1));
    l2 += char('0' + orbit::tle_checksum(l2));
    return "SAT " + std::string(num) + "\n" + l1 + "\n" + l2 + "\n";
}

orbit::satellite_orbit orbit_from(const std::string& text) {
    const orbit::element_file f = orbit::read_elements(text, "bench").take();
    return orbit::orbit_of(f.satellites.at(0));
}

// Positions 7 s apart through `days` from the epoch, over and over.
void step_positions(benchmark::State& state, const orbit::satellite_orbit& o, double days) {
    double t = o.epoch;
    for (auto _ : state) {
        benchmark::DoNotOptimize(orbit::position_at(o, t));
        t += 7.0;
        if (t > o.epoch + days * 86400.0) t = o.epoch;
    }
}

} // namespace

// Reading a file of 10,000 named two-line sets (1.7 MB).
static void bm_read_10000_tle(benchmark::State& state) {
    std::string text;
    for (int i = 1; i <= 10000; ++i) text += tle_of(i);
    for (auto _ : state) {
        const outcome<orbit::element_file> f = orbit::read_elements(text, "bench.tle");
        benchmark::DoNotOptimize(f->satellites.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(bm_read_10000_tle)->Unit(benchmark::kMillisecond);

// One earth-fixed position of a low satellite (SGP4), the time moving on.
static void bm_sgp4_near_earth(benchmark::State& state) {
    const orbit::satellite_orbit o = orbit_from(
        "1 06251U 62025E   06176.82412014  .00008885  00000-0  12808-3 0  3985\n"
        "2 06251  58.0579  54.0425 0030035 139.1568 221.1854 15.56387291  6774\n");
    step_positions(state, o, 1.0);
}
BENCHMARK(bm_sgp4_near_earth);

// One earth-fixed position of a geostationary satellite (SDP4 with the
// one-day resonance) a season after its epoch, with and without the
// integrator's carry from the previous call.
static void bm_sgp4_deep_space(benchmark::State& state) {
    const orbit::satellite_orbit o = orbit_from(tle_of(28626));
    const bool carried = state.range(0) != 0;
    orbit::sgp4_carry carry;
    const double from = o.epoch + 80.0 * 86400.0;
    double t = from;
    for (auto _ : state) {
        benchmark::DoNotOptimize(orbit::position_at(o, t, carried ? &carry : nullptr));
        t += 7.0;
        if (t > from + 20.0 * 86400.0) t = from;
    }
}
BENCHMARK(bm_sgp4_deep_space)->Arg(1)->Arg(0);

// One earth-fixed position from the 11-parameter ephemeris.
static void bm_eleven_parameter(benchmark::State& state) {
    const orbit::satellite_orbit o = orbit_from(
        "sat,name,epoch,lm0,lm1,lm2,lonc,lonc1,lons,lons1,latc,latc1,lats,lats1\n"
        "4521,G,2023-12-04T00:00:00Z,302.0058,-0.0096,-0.000629,0.0297,-0.0004,-0.0194,0.0007,0.0378,-0.0018,"
        "-0.0011,0.0015\n");
    step_positions(state, o, 30.0);
}
BENCHMARK(bm_eleven_parameter);
