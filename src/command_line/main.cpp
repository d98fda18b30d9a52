// heliotab: sun outage predictions for satellite receiving stations.
#include "status/exit_status.h"
#include "status/stopped.h"
#include "console/clock.h"
#include "console/console.h"
#include "console/curses_term.h"
#include "session/state.h"
#include "reports/element_file.h"
#include "command_line/heliotab.h"
#include "command_line/merge_cmd.h"
#include "command_line/modules.h"
#include "reports/options.h"
#include "command_line/report.h"
#include "reports/schedule_run.h"

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

namespace {

int run_program(int argc, char** argv)
{
    // Only the character type follows the user's locale, so that the
    // terminal's glyphs are right; numbers are always read and written with
    // a decimal point.
    std::setlocale(LC_CTYPE, "");
    // A capture to a pipe whose reader has gone, or a report into a closed
    // pipe, is a write error to report, not a reason to die.
    std::signal(SIGPIPE, SIG_IGN);

    if (argc >= 2 && argv[1] && std::string_view(argv[1]) == "serve") {
        const outcome<const serve_door*> door = server();
        if (!door) {
            std::fprintf(stderr, "heliotab serve: %s\n", door.message().c_str());
            return door.error().status;
        }
        return (*door)->serve_command(argc - 1, argv + 1);
    }
    if (argc >= 2 && argv[1] && std::string_view(argv[1]) == "merge")
        return merge_command(argc - 1, argv + 1, stdout, stderr);
    parsed p = parse_options(argc, argv);
    options& opt = p.opt;
    done checked = p.error.empty() ? done() : done(refused(p.error));
    const bool runs = !opt.help && !opt.version;
    if (checked && runs)
        checked = check_schedule(opt);
    if (checked && runs)
        checked = writes_over_input(opt);
    // A schedule reads its element file for the dishes that name satellites in it.
    if (checked && runs && !opt.given.satellite.elements.empty() && opt.schedule.empty())
        checked = load_elements(opt, stderr);
    // A schedule's dishes come from its file: the single-dish checks are not its.
    if (checked && runs && opt.out != output::screen && opt.schedule.empty())
        checked = check_complete(opt);
    if (!checked) {
        std::fprintf(stderr, "heliotab: %s\n", checked.message().c_str());
        return checked.error().status;
    }
    for (const std::string& w : p.warnings)
        std::fprintf(stderr, "heliotab: warning: %s\n", w.c_str());
    if (opt.help || opt.version) {
        std::fputs(opt.help ? usage().c_str() : "heliotab " HELIOTAB_VERSION "\n", stdout);
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::perror("heliotab: cannot write to standard output");
            return exit_failed;
        }
        return exit_ok;
    }
    if (!opt.schedule.empty()) {
        const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        return run_schedule(opt, now, stdout, stderr);
    }
    if (opt.listing()) {
        const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        return write_listing(opt, now, stdout, stderr);
    }
    if (opt.out == output::pdf || opt.out == output::png || opt.out == output::svg)
        return write_page(opt, system_today(), stdout, stderr);
    if (opt.out != output::screen) {
        return write_report(opt, system_today(), stdout, stderr);
    }

    if (!have_terminal()) {
        std::fputs("heliotab: needs an interactive terminal of at least 80x25; "
                   "run it from a terminal window, or use --print, --csv, --json or --pdf\n",
                   stderr);
        return exit_refused;
    }
    try {
        curses_term term;
        console con(term);
        state st;
        int status = run(st, con, opt);
        term.present(con.scr());
        term.finish();
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "heliotab: %s\n", stopped_by(e).c_str());
        return exit_refused;
    }
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run_program(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "heliotab: %s\n", stopped_by(e).c_str());
    } catch (...) {
        std::fputs("heliotab: stopped by an internal error; please report it with the command line\n", stderr);
    }
    return exit_failed;
}
