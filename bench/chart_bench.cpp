#include "session/state.h"
#include "chart/chart_page.h"
#include "chart/page.h"
#include "console/console.h"
#include "console/script_term.h"
#include "outage/screen_season.h"
#include "reference_station.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The reference station with a 3 m dish in the spring of 1992.
state station(model_kind m)
{
    return reference_state(m);
}

model_kind model_of(const benchmark::State& bs) { return bs.range(0) == 0 ? model_kind::classic : model_kind::precise; }

} // namespace

// The chart page's cells drawn on the screen model from a season already
// computed: the layout, eleven tracks, the circles and the time axis.
static void bm_draw_chart(benchmark::State& bs)
{
    script_term term;
    console con{term};
    const state st = station(model_of(bs));
    const season_result s = screen_season(st);
    for (auto _ : bs) {
        draw_chart(st, s, con);
        benchmark::DoNotOptimize(con.scr().char_at(42, 12));
    }
}
BENCHMARK(bm_draw_chart)->Arg(0)->Arg(1)->ArgName("precise")->Unit(benchmark::kMicrosecond);

// The same with the season computed first, as the G command does.
static void bm_chart_with_season(benchmark::State& bs)
{
    script_term term;
    console con{term};
    const state st = station(model_of(bs));
    for (auto _ : bs) {
        draw_chart(st, screen_season(st), con);
        benchmark::DoNotOptimize(con.scr().char_at(42, 12));
    }
}
BENCHMARK(bm_chart_with_season)->Arg(0)->Arg(1)->ArgName("precise")->Unit(benchmark::kMicrosecond);

// One printed page, PNG and PDF, into a scratch file.
static void bm_draw_page(benchmark::State& bs)
{
    const page_input in = page_input_of(station(model_of(bs)), "SAT 87W", "Wilkes-Barre");
    const char* tmp = std::getenv("TMPDIR");
    const page_format f = bs.range(1) == 0 ? page_format::png : page_format::pdf;
    const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/heliotab-bench-" +
                             std::to_string(::getpid()) + (f == page_format::png ? ".png" : ".pdf");
    for (auto _ : bs) {
        if (const done drawn = draw_page(in, path, f); !drawn) {
            bs.SkipWithError(drawn.message().c_str());
            break;
        }
    }
    ::unlink(path.c_str());
}
BENCHMARK(bm_draw_page)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->ArgNames({"precise", "pdf"})
    ->Unit(benchmark::kMillisecond);
