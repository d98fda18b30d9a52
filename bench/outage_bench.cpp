#include "console/console.h"
#include "console/script_term.h"
#include "screens/table_screen.h"
#include "outage/table.h"
#include "session/state.h"
#include "reference_station.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// The reference station with a 3 m dish; the season alternates between
// the spring and the fall of 1992.
void set_station(state& st)
{
    const state ref = reference_state();
    st.given.satellite.longitude = ref.given.satellite.longitude;
    st.given.dish.lat = ref.given.dish.lat;
    st.given.dish.lng = ref.given.dish.lng;
    st.given.dish.utc = ref.given.dish.utc;
    st.given.dish.size = ref.given.dish.size;
}

} // namespace

// One calc_stat: pointing data and the eleven rows drawn on the screen model.
static void bm_calc_stat(benchmark::State& bs)
{
    script_term term;
    console con{term};
    state st;
    set_station(st);
    int n = 0;
    for (auto _ : bs) {
        st.given.period.season = (++n & 1) ? season_half::spring : season_half::fall;
        st.given.period.year = 1992;
        calc_stat(st, con);
        benchmark::DoNotOptimize(con.scr().char_at(31, 14));
    }
}
BENCHMARK(bm_calc_stat);

// The table alone, nothing formatted or drawn.
static void bm_calc_table(benchmark::State& bs)
{
    int n = 0;
    for (auto _ : bs) {
        const std::int32_t start = civil_to_julian(1992, (++n & 1) ? 2 : 9, 20);
        outage_table t = calc_table(87.0, 41.07, 76.2858, 5.0, 1.75, start);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(bm_calc_table);
