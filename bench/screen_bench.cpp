// The interactive program with a low satellite: the next eleven transits
// that its table lists (ISS-like, through SGP4, at a 3 m dish at 4 GHz),
// and the whole results area drawn on the screen model from the state.
#include "console/console.h"
#include "console/script_term.h"
#include "orbit/reader.h"
#include "screens/transit_table.h"
#include "session/state.h"
#include "transit/next_transits.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

const char* iss =
    "ISS\n"
    "1 25544U 98067A   27001.50000000  .00001000  00000-0  18000-4 0  9999\n"
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.49815200  1005\n";

state iss_state()
{
    state st;
    const orbit::element_file f = orbit::read_elements(iss, "iss.tle").take();
    st.elements = f.satellites.at(0);
    st.element_file = std::make_shared<const orbit::element_file>(f);
    st.given.model.model = model_kind::precise;
    st.given.dish.lat = 41.07;
    st.given.dish.lng = 76.2858;
    st.given.dish.size = 3.0;
    st.given.period.season = season_half::spring;
    st.given.period.year = 2027;
    return st;
}

void bm_next_eleven_transits(benchmark::State& bs)
{
    const state st = iss_state();
    std::size_t found = 0;
    for (auto _ : bs) {
        const transit_listing l = next_transits(st, 11);
        found = l.transits.size();
        benchmark::DoNotOptimize(found);
    }
    bs.counters["transits"] = static_cast<double>(found);
}
BENCHMARK(bm_next_eleven_transits)->Unit(benchmark::kMillisecond);

void bm_transit_screen(benchmark::State& bs)
{
    state st = iss_state();
    script_term term;
    console con(term);
    for (auto _ : bs)
        show_results(st, con);
}
BENCHMARK(bm_transit_screen)->Unit(benchmark::kMillisecond);

} // namespace
