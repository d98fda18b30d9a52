// The server's speed: a season's JSON and its page answered in process
// (the server's time of a request, no socket), the page of a station of 100 dishes, and
// season requests a second over HTTP on 127.0.0.1 from many clients at
// once, each holding its connection open.
#include "serve/routes.h"
#include "serve/server.h"
#include "command_line/serve_cmd.h"

#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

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

// The page of one dish's season: its table from the result and the tracks
// chart drawn as SVG.
void bm_season_page(benchmark::State& state)
{
    const serve_doors doors = doors_at(1803513600.0);
    request req{"/", season_query, {}, {}};
    if (state.range(0) == 1)
        req.params.push_back({"model", "precise"});
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = answer(req, doors, nullptr).body.size();
    state.counters["page_kb"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(bm_season_page)->Arg(0)->Arg(1)->ArgName("precise")->Unit(benchmark::kMillisecond);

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

// The station's page with its timeline once its windows are made (as on
// every request but the first after the file changes), and the first one,
// which makes them.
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
    // The page's size, and its timeline's: the picture of 100 dishes' next
    // 30 days, from its <svg> to its end.
    const std::string page = answer(req, f.doors, f.watch.get()).body;
    const std::size_t svg = page.find("<svg id=\"timeline\"");
    const std::size_t end = page.find("</svg>", svg);
    state.counters["page_kb"] = static_cast<double>(page.size()) / 1024.0;
    state.counters["timeline_kb"] =
        svg == std::string::npos ? 0.0 : static_cast<double>(end + 6 - svg) / 1024.0;
    std::size_t bars = 0;
    for (std::size_t at = page.find("data-date="); at != std::string::npos; at = page.find("data-date=", at + 1))
        ++bars;
    state.counters["bars"] = static_cast<double>(bars);
}
BENCHMARK(bm_station_page)->Arg(0)->Arg(1)->ArgName("first")->Unit(benchmark::kMillisecond)->UseRealTime();

// The station's calendar of 100 dishes over two years once its windows are
// made and its date known, as on every request that finds nothing changed:
// the date looked up, the calendar's bytes made and hashed for the tag.
void bm_station_feed(benchmark::State& state)
{
    station_fixture f;
    const request req{"/calendar.ics", {{"from", "2027"}, {"to", "2028"}}, {}, {}};
    answer(req, f.doors, f.watch.get());
    for (auto _ : state)
        benchmark::DoNotOptimize(answer(req, f.doors, f.watch.get()));
}
BENCHMARK(bm_station_feed)->Unit(benchmark::kMillisecond)->UseRealTime();

// A client of one kept-alive connection to 127.0.0.1 that asks a path and
// reads the whole answer (its head and Content-Length bytes).
class keep_alive_client {
public:
    explicit keep_alive_client(int port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<unsigned short>(port));
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int yes = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~keep_alive_client()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    keep_alive_client(const keep_alive_client&) = delete;
    keep_alive_client& operator=(const keep_alive_client&) = delete;

    // The status, or 0 when the connection failed.
    int get(const std::string& path)
    {
        if (fd_ < 0)
            return 0;
        const std::string ask = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        if (::send(fd_, ask.data(), ask.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(ask.size()))
            return 0;
        std::size_t end = std::string::npos;
        while ((end = got_.find("\r\n\r\n")) == std::string::npos)
            if (!more())
                return 0;
        const std::size_t at = got_.find("Content-Length: ");
        if (at == std::string::npos || at > end)
            return 0;
        const std::size_t whole = end + 4 + std::stoul(got_.substr(at + 16));
        while (got_.size() < whole)
            if (!more())
                return 0;
        const int status = std::atoi(got_.c_str() + 9);
        got_.erase(0, whole);
        return status;
    }

private:
    bool more()
    {
        char buf[65536];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n <= 0)
            return false;
        got_.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    int fd_ = -1;
    std::string got_;
};

// Season requests over HTTP: one server with a worker a core, and a client
// a core, each on its own kept-alive connection.
void bm_http_seasons(benchmark::State& state)
{
    static const serve_doors doors = doors_at(1803513600.0);
    static std::unique_ptr<local_server> server;
    if (state.thread_index() == 0 && !server)
        server = std::make_unique<local_server>(doors, nullptr, std::thread::hardware_concurrency());
    // The other threads wait for the first to start the server.
    while (!server)
        std::this_thread::yield();
    keep_alive_client client(server->port());
    const std::string path = "/api/season?" + query_string(season_query);
    for (auto _ : state) {
        if (client.get(path) != 200) {
            state.SkipWithError("a request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(bm_http_seasons)->ThreadPerCpu()->UseRealTime()->MinTime(2.0);

} // namespace
