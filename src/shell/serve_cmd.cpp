/*
 * Answers the server's requests by putting their words through the command line's own parser.
 * serve_command parses its arguments, then hands run_server a table of callbacks. A season request
 * goes through read_words, two further checks, make_report and, for a page, page_svg. Refusals
 * come back as text, and an empty text means there was none.
 */
#include "shell/serve_cmd.h"

#include "console/clock.h"
#include "serve/server.h"
#include "shell/options.h"
#include "shell/report.h"
#include "shell/schedule_cmd.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// The options of these words after the program's name and `first`, as the
// command line reads and checks them; `error` set when they are refused.
parsed read_words(const char* first, const std::vector<std::string>& words)
{
    // The pointers borrow the characters of `words`, so they hold only while the caller keeps that
    // vector.
    std::vector<const char*> argv{"heliotab", first};
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    parsed p = parse_options(static_cast<int>(argv.size()), argv.data());
    // Checked only when parsing passed, so the first message is the one kept.
    if (p.error.empty())
        p.error = check_schedule(p.opt);
    return p;
}

// What a page drawn to a memory stream holds, or why it could not be drawn.
std::string page_svg(const options& opt, sys_date today, std::string& error)
{
    // The switch to SVG is made on a copy, so the caller's options stay as parsed.
    options page = opt;
    page.out = output::svg;
    page.out_option = "--svg";
    page.out_file = "-";
    char* text = nullptr;
    char* why = nullptr;
    std::size_t text_size = 0, why_size = 0;
    std::FILE* out = open_memstream(&text, &text_size);
    std::FILE* err = open_memstream(&why, &why_size);
    // Starts as a failure, so a stream that did not open ends like a drawing that failed.
    int status = 1;
    if (out && err)
        status = write_page(page, today, out, err);
    // Closing a memory stream settles its pointer and size, so both are closed before the buffers
    // are read. The buffers outlive the streams and are freed below.
    if (out)
        std::fclose(out);
    if (err)
        std::fclose(err);
    std::string svg = status == 0 && text ? std::string(text, text_size) : std::string();
    // A failure that wrote no message still gets one, because season_of takes an empty text to
    // mean the page was drawn.
    if (status != 0)
        error = why && why_size ? std::string(why, why_size) : std::string("the chart could not be drawn");
    std::free(text);
    std::free(why);
    return svg;
}

season_answer season_of(const std::vector<std::string>& words, bool page)
{
    season_answer a;
    parsed p = read_words("--json", words);
    if (p.error.empty())
        p.error = check_positional(p.opt.positional);
    if (p.error.empty())
        p.error = check_complete(p.opt);
    if (!p.error.empty()) {
        a.error = p.error;
        return a;
    }
    // One reading of the date serves both report and chart, so a request near midnight cannot mix
    // two days.
    const sys_date today = system_today();
    try {
        a.json = make_report(p.opt, today);
    } catch (const report_refused& e) {
        a.error = e.what();
        return a;
    }
    if (page) {
        std::string why;
        a.svg = page_svg(p.opt, today, why);
        // The table stands without its chart: the message goes to the log.
        if (!why.empty())
            std::fprintf(stderr, "%s", why.c_str());
    }
    return a;
}

} // namespace

serve_doors command_line_doors()
{
    serve_doors d;
    d.season = season_of;
    // Only the message is kept: it is empty when the years pass.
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
        // The flush brings a failed write to light here, as status 1.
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
