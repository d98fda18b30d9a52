// The station schedule at the size of a large teleport: 100 dishes over ten
// years, 2000 dish-seasons, by the precise model, from the station file's
// text to the CSV text. Wall time, since the work is spread over the cores;
// the process's peak resident memory is reported with it.
#include "schedule/schedule.h"

#include <benchmark/benchmark.h>

#include <string>
#include <sys/resource.h>
#include <thread>

namespace {

// 100 dishes from 60 S to 65 N, on both sides of Greenwich, each looking at
// a satellite within 50 degrees of its own longitude, 0.6 to 9 m, C and Ku
// band, with their clocks.
std::string station_text()
{
    std::string t = "dish,satellite,sat_lng,lat,lng,size,freq,utc,height\n";
    for (int i = 0; i < 100; ++i) {
        const double lat = -60.0 + 125.0 * ((i * 37) % 100) / 99.0 + 0.01;
        const double lng = -179.0 + 358.0 * ((i * 61) % 100) / 99.0 + 0.01;
        double sat = lng + (((i * 13) % 11) - 5) * 10.0 + 0.5;
        if (sat > 180.0) sat -= 360.0;
        if (sat < -180.0) sat += 360.0;
        const double size = 0.6 + 8.4 * ((i * 7) % 10) / 9.0;
        const double freq = i % 2 == 0 ? 3.95 : 11.95;
        const int utc = static_cast<int>(lng / 15.0);
        t += "dish " + std::to_string(i) + ",sat " + std::to_string(i % 17) + "," + std::to_string(sat) + "," +
             std::to_string(lat) + "," + std::to_string(lng) + "," + std::to_string(size) + "," +
             std::to_string(freq) + "," + std::to_string(utc) + ",100\n";
    }
    return t;
}

double peak_rss_mb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;   // kB on Linux
}

} // namespace

static void bm_station_schedule(benchmark::State& bs)
{
    const std::string text = station_text();
    schedule_params p;
    p.from = 2025;
    p.to = 2034;
    p.model = model_kind::precise;
    p.threads = static_cast<unsigned>(bs.range(0));
    std::size_t rows = 0, warnings = 0;
    for (auto _ : bs) {
        station_list st = parse_station(text, "bench.csv", zone_check());
        if (!st.ok()) {
            bs.SkipWithError(st.message().c_str());
            return;
        }
        // As the program writes it: each row's text as the row is made.
        schedule_text text(schedule_format::csv);
        std::string csv = text.head();
        schedule_summary s = stream_schedule(st.value(), p, predict_season, utc_clock,
                                             [&](schedule_row&& r) { csv += text.row(r); })
                                 .take();
        csv += text.tail();
        benchmark::DoNotOptimize(csv.data());
        rows = s.rows;
        warnings = s.warnings.size();
    }
    bs.counters["windows"] = static_cast<double>(rows);
    bs.counters["below_horizon"] = static_cast<double>(warnings);
    bs.counters["threads"] = p.threads != 0 ? p.threads : std::thread::hardware_concurrency();
    bs.counters["peak_rss_mb"] = peak_rss_mb();
}
// 0: one thread a core; 1: the same work on one thread.
BENCHMARK(bm_station_schedule)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
