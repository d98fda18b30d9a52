// The whole in-process path of a report: the command line read, the screen
// drawn and computed, the text made.
#include "reports/options.h"
#include "command_line/report.h"

#include <benchmark/benchmark.h>

namespace {

const char* const reference[] = {"heliotab", "--utc", "5", "--season", "spring", "--year", "1992",
                                 "--print", "87", "SAT 87W", "Wilkes-Barre", "41.07", "76.2858", "3"};

void report(benchmark::State& state, const char* mode)
{
    const char* argv[std::size(reference)];
    std::copy(std::begin(reference), std::end(reference), argv);
    argv[7] = mode;
    for (auto _ : state) {
        parsed p = parse_options(static_cast<int>(std::size(argv)), argv);
        std::string error = refusal_text(check_complete(p.opt));
        std::string text = make_report(p.opt, {1992, 2, 27});
        benchmark::DoNotOptimize(error);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());   // tables per second
}

} // namespace

BENCHMARK_CAPTURE(report, print, "--print");
BENCHMARK_CAPTURE(report, csv, "--csv");
BENCHMARK_CAPTURE(report, json, "--json");
