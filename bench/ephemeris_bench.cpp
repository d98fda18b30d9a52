// Operators' ephemerides: reading a month of states a minute apart, and a
// position interpolated between them, against SGP4's for the same orbit.
#include "orbit/oem_maker.h"

#include "orbit/position.h"
#include "orbit/reader.h"
#include "outage/moving.h"
#include "outage/orbit_satellite.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

oem_test::made_oem month_of(const std::string& frame, bool xml = false)
{
    oem_test::made_oem o;
    o.tle = oem_test::geo_tle;
    o.from = (double(orbit::days_to_new_year(2006)) + 230.0) * day_s;
    o.count = 30 * 1440;   // 43,200 states
    o.frame = frame;
    o.xml = xml;
    return o;
}

const std::string& month_text(const std::string& frame, bool xml = false)
{
    static std::string kvn[3], xmls[3];
    const int i = frame == "TEME" ? 0 : frame == "EME2000" ? 1 : 2;
    std::string& s = xml ? xmls[i] : kvn[i];
    if (s.empty()) s = oem_test::make_oem(month_of(frame, xml));
    return s;
}

} // namespace

// A 30-day ephemeris at 60 s (43,200 state lines, 4.4 MB), read and turned earth-fixed.
static void bm_read_30_day_oem(benchmark::State& state, const char* frame, bool xml)
{
    const std::string& text = month_text(frame, xml);
    for (auto _ : state) {
        const outcome<orbit::element_file> f = orbit::read_elements(text, "bench.oem");
        if (!f) state.SkipWithError(f.message().c_str());
        benchmark::DoNotOptimize(f->satellites.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK_CAPTURE(bm_read_30_day_oem, kvn_teme, "TEME", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_read_30_day_oem, kvn_eme2000, "EME2000", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_read_30_day_oem, xml_eme2000, "EME2000", true)->Unit(benchmark::kMillisecond);

// One position 7 s on from the last, through the month: the ephemeris's
// Lagrange of degree 7 and, for comparison, SGP4/SDP4 from the elements.
static void bm_position(benchmark::State& state, bool ephemeris)
{
    const orbit::element_file f = orbit::read_elements(month_text("TEME"), "bench.oem").take();
    const orbit::satellite sat = ephemeris ? f.satellites.at(0) : oem_test::tle_satellite(oem_test::geo_tle);
    const orbit::satellite_orbit o = orbit::orbit_of(sat);
    const double from = month_of("TEME").from, to = from + 29.9 * day_s;
    double t = from;
    orbit::sgp4_carry carry;
    for (auto _ : state) {
        benchmark::DoNotOptimize(orbit::position_at(o, t, &carry));
        t += 7.0;
        if (t > to) t = from;
    }
}
BENCHMARK_CAPTURE(bm_position, ephemeris, true);
BENCHMARK_CAPTURE(bm_position, elements, false);

// A season from the ephemeris and from the elements it was made from.
static void bm_season(benchmark::State& state, bool ephemeris)
{
    static const orbit::element_file f = [] {
        oem_test::made_oem o = month_of("TEME");
        o.from = mean_day_of(2006, season_half::fall) - 60 * day_s;
        o.count = 120 * 1440;
        return orbit::read_elements(oem_test::make_oem(o), "bench.oem").take();
    }();
    const orbit::satellite sat = ephemeris ? f.satellites.at(0) : oem_test::tle_satellite(oem_test::geo_tle);
    season_query q;
    q.model = model_kind::precise;
    q.ant_lat = 41.07;
    q.ant_lng = 76.2858;
    q.size = 3.0;
    q.freq = 4.0;
    q.year = 2006;
    q.season = season_half::fall;
    q.satellite = satellite_of(sat);
    for (auto _ : state) {
        const season_result s = moving_season(q);
        if (!s.error.empty()) state.SkipWithError(s.error.c_str());
        benchmark::DoNotOptimize(s.days.data());
    }
}
BENCHMARK_CAPTURE(bm_season, ephemeris, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_season, elements, false)->Unit(benchmark::kMillisecond);
