#include "shell/serve_cmd.h"

#include "chart/page.h"
#include "console/clock.h"
#include "serve/server.h"
#include "shell/options.h"
#include "shell/report.h"
#include "shell/schedule_cmd.h"

#include <chrono>
#include <cstdio>
#include <exception>

namespace {

// The options of these words after the program's name and `first`, as the
// command line reads and checks them; `error` set when they are refused.
parsed read_words(const char* first, const std::vector<std::string>& words)
{
    std::vector<const char*> argv{"heliotab", first};
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    parsed p = parse_options(static_cast<int>(argv.size()), argv.data());
    if (p.error.empty())
        p.error = check_schedule(p.opt);
    return p;
}

// The command line's options of a season's words, checked as a report's
// are; `error` set when they are refused.
parsed season_words_read(const std::vector<std::string>& words)
{
    parsed p = read_words("--json", words);
    if (p.error.empty())
        p.error = check_positional(p.opt.positional);
    if (p.error.empty())
        p.error = check_complete(p.opt);
    return p;
}

season_answer season_of(const std::vector<std::string>& words)
{
    season_answer a;
    const parsed p = season_words_read(words);
    if (!p.error.empty()) {
        a.error = p.error;
        return a;
    }
    try {
        a.json = make_report(p.opt, system_today());
    } catch (const report_refused& e) {
        a.error = e.what();
    }
    return a;
}

season_shown season_page_of(const std::vector<std::string>& words)
{
    season_shown a;
    const parsed p = season_words_read(words);
    if (!p.error.empty()) {
        a.error = p.error;
        return a;
    }
    report_season s;
    try {
        s = season_of_options(p.opt, system_today());
    } catch (const report_refused& e) {
        a.error = e.what();
        return a;
    }
    a.satellite = p.opt.positional[1];
    a.location = p.opt.positional[2];
    a.spring = p.opt.season == 'S';
    a.year = p.opt.year;
    a.result = std::move(s.result);
    a.clock = std::move(s.clock);
    std::string why;
    a.chart = tracks_svg(s.page, why);
    // The table stands without its chart: the message goes to the log.
    if (!why.empty())
        std::fprintf(stderr, "heliotab serve: %s\n", why.c_str());
    return a;
}

} // namespace

serve_doors command_line_doors()
{
    serve_doors d;
    d.season = season_of;
    d.season_page = season_page_of;
    d.check_years = [](const std::string& from, const std::string& to) {
        return read_words("--schedule", {"station", "--from", from, "--to", to, "--json"}).error;
    };
    d.zone = station_zone_check;
    d.clock = dish_zone_clock;
    d.now = [] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    return d;
}

int serve_command(int argc, const char* const* argv)
{
    const serve_parsed p = parse_serve(argc, argv);
    if (!p.error.empty()) {
        std::fprintf(stderr, "heliotab serve: %s\n", p.error.c_str());
        return 2;
    }
    if (p.opt.help) {
        std::fputs(serve_usage, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (!p.opt.elements.empty()) {
        std::fprintf(stderr, "heliotab serve: --elements: not yet; the server serves geostationary dishes of a "
                             "station file (--stations FILE) for now\n");
        return 2;
    }
    const serve_doors doors = command_line_doors();
    return run_server(p.opt, doors, stderr);
}
