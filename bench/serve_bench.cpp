// The server's speed: a season's JSON answered in process (the server's
// time of a request, no socket), the page of a station of 100 dishes, and
// season requests a second over HTTP on 127.0.0.1 from many clients at
// once, each holding its connection open.
#include "serve/routes.h"
#include "serve/server.h"
#include "shell/serve_cmd.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

const query_params season_query = {{"sat_lng", "87"},       {"sat_name", "SAT 87W"}, {"location", "Wilkes-Barre"},
                                   {"lat", "41.07"},        {"lng", "76.2858"},      {"size", "3"},
                                   {"season", "spring"},    {"year", "2027"},        {"tz", "America/New_York"}};

serve_doors doors_at(double now)
{
    serve_doors d = command_line_doors();
    d.now = [now] { return now; };
    return d;
}

void bm_season_json(benchmark::State& state)
{
    const serve_doors doors = doors_at(1803513600.0);
    request req{"/api/season", season_query, {}, {}};
    if (state.range(0) == 1)
        req.params.push_back({"model", "precise"});
    for (auto _ : state)
        benchmark::DoNotOptimize(answer(req, doors, nullptr));
}
BENCHMARK(bm_season_json)->Arg(0)->Arg(1)->ArgName("precise")->Unit(benchmark::kMicrosecond);

// 100 dishes on a grid of ten latitudes by ten longitudes, each looking at
// a satellite within 24 degrees of its own longitude, with its own clock.
std::string station_text()
{
    std::string t = "dish,satellite,sat_lng,lat,lng,size,utc\n";
    for (int i = 0; i < 100; ++i) {
        const int lat = -58 + 13 * (i % 10), lng = -140 + 31 * (i / 10), sat = lng + 8 * (i % 7 - 3);
        t += "dish " + std::to_string(i) + ",sat " + std::to_string(i % 17) + "," + std::to_string(sat) + ".5," +
             std::to_string(lat) + ".5," + std::to_string(lng) + ".5,3," + std::to_string(lng / 15) + "\n";
    }
    return t;
}

struct station_fixture {
    std::filesystem::path file;
    serve_doors doors = doors_at(1803513600.0);
    std::unique_ptr<station_watch> watch;

    station_fixture()
    {
        file = std::filesystem::temp_directory_path() / ("heliotab_bench_" + std::to_string(::getpid()) + ".csv");
        std::ofstream(file) << station_text();
        watch = std::make_unique<station_watch>(file.string(), "station.csv", doors.zone, doors.clock, stderr);
    }
    ~station_fixture() { std::filesystem::remove(file); }
};

// The station's page once its windows are made (as on every request but
// the first after the file changes), and the first one, which makes them.
void bm_station_page(benchmark::State& state)
{
    station_fixture f;
    const request req{"/", {}, {}, {}};
    if (state.range(0) == 0)
        answer(req, f.doors, f.watch.get());
    for (auto _ : state) {
        if (state.range(0) == 1) {
            state.PauseTiming();
            f.watch = std::make_unique<station_watch>(f.file.string(), "station.csv", f.doors.zone, f.doors.clock,
                                                      stderr);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(answer(req, f.doors, f.watch.get()));
    }
}
BENCHMARK(bm_station_page)->Arg(0)->Arg(1)->ArgName("first")->Unit(benchmark::kMillisecond)->UseRealTime();

// Season requests over HTTP: one server with a worker a core, and a client
// a core, each on its own kept-alive connection (a kept connection holds
// its worker, so more clients than workers would wait their turn).
void bm_http_seasons(benchmark::State& state)
{
    static const serve_doors doors = doors_at(1803513600.0);
    static std::unique_ptr<local_server> server;
    if (state.thread_index() == 0 && !server)
        server = std::make_unique<local_server>(doors, nullptr, std::thread::hardware_concurrency());
    // The other threads wait for the first to start the server.
    while (!server)
        std::this_thread::yield();
    httplib::Client client("127.0.0.1", server->port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    const std::string path = "/api/season?" + query_string(season_query);
    for (auto _ : state) {
        auto res = client.Get(path.c_str());
        if (!res || res->status != 200) {
            state.SkipWithError("a request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(bm_http_seasons)->ThreadPerCpu()->UseRealTime()->MinTime(2.0);

} // namespace
