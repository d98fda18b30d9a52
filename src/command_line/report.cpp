#include "command_line/report.h"

#include "api/api.h"
#include "chart/page.h"
#include "command_line/heliotab.h"
#include "command_line/modules.h"
#include "console/console.h"
#include "files/out_file.h"
#include "outage/predict.h"
#include "reports/listing.h"
#include "reports/season_report.h"
#include "screens/table_screen.h"
#include "screens/transit_table.h"
#include "session/state.h"
#include "status/exit_status.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace {

// A terminal with nobody at it: the report never reads a key.
class no_term : public terminal {
public:
    explicit no_term(sys_date d) : date_(d) {}
    void present(const screen&) override {}
    bool key_waiting() override { return false; }
    int read_key(const screen&) override { throw std::logic_error("a report reads no keys"); }
    void bell() override {}
    sys_date today() override { return date_; }
    void pause(const screen&, int) override {}

private:
    sys_date date_;
};

std::string rtrim(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

std::string print_report(const screen& s)
{
    std::string out;
    out.reserve(24 * 3 * 81);
    for (int r = 1; r <= 24; ++r) {
        out += rtrim(s.row_utf8(r));
        out += '\n';
    }
    return out;
}

// The program started on the options with nobody at the terminal: the
// state and the first screen, before any season is computed. Only --print
// draws it.
struct unattended {
    no_term term;
    console con{term};
    state st;

    unattended(const options& opt, sys_date today) : term(today) { start_up(st, con, opt); }
};

page_format format_of(output out)
{
    return out == output::pdf ? page_format::pdf : out == output::png ? page_format::png : page_format::svg;
}

} // namespace

std::string make_report(const options& opt, sys_date today)
{
    // The season's JSON is the library's; the CSV and the profile are made
    // from what the library does not give (each day's sun and clock, a
    // day's pass).
    if (opt.out == output::json)
        return heliotab::season_of(opt).json;
    if (opt.out != output::print)
        return season_text(opt);
    const state st = state_of(opt);
    // The screen computes the season itself: only the pointing is wanted
    // here, before anything is drawn; a satellite of --elements may fail
    // within the season itself.
    season_query q = query_for(opt, st);
    if (!st.elements)
        q.year = 0;
    check_horizon(predict_season(q));
    unattended run(opt, today);
    // The results as the program shows them, the elements' border among them.
    show_results(run.st, run.con);
    return print_report(run.con.scr());
}

int write_report(const options& opt, sys_date today, std::FILE* out, std::FILE* err)
{
    std::string text;
    try {
        text = make_report(opt, today);
    } catch (const run_ended& e) {
        std::fprintf(err, "heliotab: %s\n", e.what());
        return e.status;
    }
    errno = 0;
    bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    ok = std::fflush(out) == 0 && ok && !std::ferror(out);
    if (!ok) {
        std::fprintf(err, "heliotab: cannot write the report to standard output: %s\n",
                     errno != 0 ? std::strerror(errno) : "write error");
        return exit_failed;
    }
    return exit_ok;
}

int write_page(const options& opt, sys_date, std::FILE* out, std::FILE* err)
{
    const page_format f = format_of(opt.out);
    const bool to_out = opt.out_file == "-";
    if (to_out && f != page_format::svg && ::isatty(::fileno(out))) {
        std::fprintf(err, "heliotab: %s -: will not write a %s to a terminal; redirect standard output\n",
                     opt.out_option.c_str(), f == page_format::pdf ? "PDF" : "PNG");
        return exit_refused;
    }
    const state st = state_of(opt);
    try {
        check_horizon(predict_season(query_for(opt, st)));
    } catch (const run_ended& e) {
        std::fprintf(err, "heliotab: %s\n", e.what());
        return e.status;
    }
    const page_input in = page_input_of(st, opt.given.satellite.name, opt.given.dish.location);
    const outcome<const page_door*> door = pages();
    if (!door) {
        std::fprintf(err, "heliotab: %s\n", door.message().c_str());
        return door.error().status;
    }
    const done drawn = (*door)->draw_page(in, opt.out_file, f, out);
    if (!drawn) {
        std::fprintf(err, "heliotab: %s\n", drawn.message().c_str());
        return drawn.error().status;
    }
    return exit_ok;
}

int write_listing(const options& opt, double now, std::FILE* out, std::FILE* err)
{
    // The listing's JSON is the library's, made whole and then written;
    // its CSV and calendar, and any listing to -o FILE, are written as they
    // are made.
    if (opt.out != output::json || (!opt.out_file.empty() && opt.out_file != "-"))
        return run_listing(opt, now, out, err);
    const heliotab::listing_run ran = heliotab::windows_of(opt, now, err);
    // What was made before a run ended is written, as a streamed one
    // would have been.
    if (ran.result.json.empty())
        return ran.status;
    if (const done wrote = write_out({}, ran.result.json, out); !wrote) {
        std::fprintf(err, "heliotab: %s\n", wrote.message().c_str());
        return ran.status != exit_ok ? ran.status : wrote.error().status;
    }
    return ran.status;
}
