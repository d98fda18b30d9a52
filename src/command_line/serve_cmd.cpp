#include "command_line/serve_cmd.h"

#include "status/exit_status.h"
#include "files/in_file.h"
#include "status/stopped.h"
#include "chart/page.h"
#include "console/clock.h"
#include "outage/orbit_satellite.h"
#include "serve/elements_watch.h"
#include "serve/server.h"
#include "reports/element_file.h"
#include "command_line/modules.h"
#include "reports/options.h"
#include "command_line/report.h"
#include "reports/schedule_run.h"
#include "command_line/serve_config.h"
#include "serve/transit_svg.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <exception>
#include <memory>
#include <unistd.h>
#include <utility>

namespace {

// Options of a --json report of these inputs, read by the one reader in
// the command line's words and checked as the command line checks its
// own; `error` set when they are refused. `schedule` names a station file
// for a schedule's checks; empty for one dish.
parsed read_given(std::span<const given_input> given, const std::string& schedule = {},
                  prediction_inputs start = {})
{
    parsed p;
    p.opt.out = output::json;
    p.opt.out_option = "--json";
    p.opt.schedule = schedule;
    outcome<prediction_inputs> read = read_inputs(given, input_words::option, std::move(start));
    if (!read) {
        p.error = read.message();
        return p;
    }
    p.opt.given = std::move(read).value();
    p.error = refusal_text(check_together(p.opt));
    if (p.error.empty())
        p.error = refusal_text(check_schedule(p.opt));
    return p;
}

// `text` with every `path` in it written as the file's own name: a message
// names no folder of the server's.
std::string without_folder(std::string text, const std::string& path)
{
    const std::string name = file_name_of(path);
    if (path.empty() || name == path)
        return text;
    for (std::size_t at = 0; (at = text.find(path, at)) != std::string::npos; at += name.size())
        text.replace(at, path.size(), name);
    return text;
}

// A part of a name typed on the page: the catalogue number of the one
// satellite of the file whose name holds it (without regard to case); the
// text as it is when it names one already, or none or several hold it.
std::string satellite_by_part(const std::string& key, const orbit::element_file& file)
{
    if (key.empty() || orbit::find_satellite(file, key).ok())
        return key;
    const auto folded = [](std::string t) {
        for (char& ch : t)
            if (ch >= 'A' && ch <= 'Z')
                ch = static_cast<char>(ch - 'A' + 'a');
        return t;
    };
    const std::string part = folded(key);
    const orbit::satellite* found = nullptr;
    for (const orbit::satellite& sat : file.satellites)
        if (folded(sat.name).find(part) != std::string::npos) {
            if (found != nullptr)
                return key;
            found = &sat;
        }
    if (found == nullptr)
        return key;
    const std::string number = std::to_string(found->catalogue);
    const orbit::satellite_lookup by_number = orbit::find_satellite(file, number);
    return by_number && by_number->sat == found ? number : key;
}

// The command line's options of a season's query, checked as a report's
// are, with the satellite of the served element file (none when null)
// taken as --elements takes it; `error` set when they are refused.
parsed season_read(const season_asked& q, elements_watch* elements)
{
    prediction_inputs start;
    if (elements) {
        start.satellite.elements = elements->path();
        // A satellite of the element file is followed as it moves, which
        // the precise model alone does: it is the model when none is asked
        // for.
        start.model.model = model_kind::precise;
    }
    parsed p = read_given(q.given, {}, std::move(start));
    if (p.error.empty() && elements) {
        p.opt.given.satellite.key = q.sat.empty() ? q.sat : satellite_by_part(q.sat, *elements->current().good);
        // Its warnings (old elements) are the file's, not the request's.
        p.opt.element_file = elements->current().good;
        std::FILE* quiet = std::fopen("/dev/null", "w");
        p.error = without_folder(refusal_text(load_elements(p.opt, quiet ? quiet : stderr)), elements->path());
        if (quiet)
            std::fclose(quiet);
    }
    if (p.error.empty())
        p.error = refusal_text(check_complete(p.opt));
    return p;
}

season_answer season_of(const season_asked& q, elements_watch* elements)
{
    season_answer a;
    const parsed p = season_read(q, elements);
    if (!p.error.empty()) {
        a.error = p.error;
        return a;
    }
    try {
        a.json = season_text(p.opt);
    } catch (const run_ended& e) {
        a.error = e.what();
    }
    return a;
}

season_shown season_page_of(const season_asked& q, elements_watch* elements)
{
    season_shown a;
    const parsed p = season_read(q, elements);
    if (!p.error.empty()) {
        a.error = p.error;
        return a;
    }
    report_season s;
    try {
        s = season_of_options(p.opt, system_today());
    } catch (const run_ended& e) {
        a.error = e.what();
        return a;
    }
    a.satellite = p.opt.given.satellite.name;
    a.location = p.opt.given.dish.location;
    a.spring = p.opt.given.period.season == season_half::spring;
    a.year = p.opt.given.period.year;
    a.result = std::move(s.result);
    a.clock = std::move(s.clock);
    std::string why;
    a.elements = s.page.elements;
    if (const outcome<const page_door*> door = pages()) {
        outcome<std::string> chart = (*door)->tracks_svg(s.page);
        if (chart)
            a.chart = std::move(*chart);
        else
            why = chart.message();
    } else {
        why = door.message();
    }
    // The table stands without its chart: the message goes to the log.
    if (!why.empty())
        std::fprintf(stderr, "heliotab serve: %s\n", why.c_str());
    return a;
}

// Thrown where a plan that is good would begin computing.
struct plan_is_good {};

// Why the dish `d` alone cannot be planned from `from` to `to` (the
// schedule's message); empty when it can. Computes nothing.
std::string planning_refusal(const dish_row& d, const std::string& name, int from, int to, const std::string& path,
                             const std::shared_ptr<const orbit::element_file>& file)
{
    const predict_fn stop = [](const season_query&) -> season_result { throw plan_is_good(); };
    try {
        return station_windows({d}, name, from, to, path, stop, [] { throw plan_is_good(); }, file).error;
    } catch (const plan_is_good&) {
        return {};
    }
}

// The station's windows as --schedule FILE --elements makes them with the
// served element file (none when null), each dish-season looking at the
// request's deadline first and the transit search all through; the
// messages name the element file without its folder.
station_planning station_planning_of(const std::shared_ptr<elements_watch>& elements, std::FILE* log)
{
    station_planning p;
    p.windows = [elements, log](const std::vector<dish_row>& rows, const std::string& name, int from, int to,
                                const std::function<void()>& in_time, const step_bar& counted) {
        const predict_fn predict = [in_time](const season_query& q) {
            in_time();
            return predict_season(q);
        };
        const std::string path = elements ? elements->path() : std::string();
        const auto file = elements ? elements->current().good : nullptr;
        station_schedule s = station_windows(rows, name, from, to, path, predict, in_time, file, counted);
        std::vector<std::string> notes;   // of the dishes left out
        if (!s.error.empty() && rows.size() > 1) {
            // A dish that cannot be planned (elements too old, a satellite
            // the file lacks) is left out, with a note, and the others
            // are served: each dish depends on itself alone.
            std::vector<dish_row> kept;
            for (const dish_row& d : rows) {
                if (std::string why = planning_refusal(d, name, from, to, path, file); why.empty())
                    kept.push_back(d);
                else
                    notes.push_back(without_folder(why, path) + "; it is left out");
            }
            if (!kept.empty() && kept.size() < rows.size()) {
                s = station_windows(kept, name, from, to, path, predict, in_time, file, counted);
                if (s.error.empty())
                    s.warnings.insert(s.warnings.begin(), notes.begin(), notes.end());
            }
        }
        s.error = without_folder(s.error, path);
        for (std::string& w : s.warnings)
            w = without_folder(w, path);
        // The log says which dishes are left out: those that cannot be
        // planned, and those whose satellite is below their horizon.
        if (s.error.empty()) {
            static constexpr std::string_view hidden = "; it has no outages in the schedule";
            bool said = false;
            for (const std::string& w : s.warnings) {
                const bool dish_left = w.ends_with("; it is left out") &&
                                       std::find(notes.begin(), notes.end(), w) != notes.end();
                if (dish_left || w.ends_with(hidden)) {
                    std::fprintf(log, "heliotab serve: %s\n", w.c_str());
                    said = true;
                }
            }
            if (said)
                std::fflush(log);
        }
        return s;
    };
    p.refused = [elements](const std::vector<dish_row>& rows, const std::string& name) {
        return elements ? std::string() : station_needs_elements(rows, name);
    };
    if (elements) {
        // A new good reading of the element file makes the windows anew, and
        // a feed whose events it changes takes its time as Last-Modified, so
        // that subscribed calendars follow it; a broken one changes neither.
        p.source_state = [elements] { return std::to_string(elements->current().reading); };
        p.modified = [elements] { return elements->current().mtime; };
    }
    return p;
}

// The sat parameter of the season of a dish whose sat column is `sat`: the
// catalogue number of the geostationary satellite it names (the column as
// it is when the number would not name that one alone); empty when it has
// no season.
std::string season_sat_of(const std::string& sat, elements_watch& elements)
{
    if (sat == "*")
        return {};
    const std::shared_ptr<const orbit::element_file> file = elements.current().good;
    const orbit::satellite_lookup found = orbit::find_satellite(*file, sat);
    if (!found || !facts_of(*found->sat).geostationary)
        return {};
    const std::string number = std::to_string(found->sat->catalogue);
    // The same entry (of a history, the same sets), though each lookup of a
    // history holds its own copy.
    const orbit::satellite_lookup by_number = orbit::find_satellite(*file, number);
    const bool same = by_number && by_number->sat->line == found->sat->line &&
                      by_number->sat->history.size() == found->sat->history.size();
    return same ? number : sat;
}

// The chart of a transit of a dish on a satellite of the file: the
// satellite its sat column names, or for "*" the transit's own; the dish
// tracks it, as the transits are searched.
std::string transit_chart_of(const dish_row& d, const schedule_row& r, const orbit::element_file& file)
{
    const orbit::satellite* sat = nullptr;
    if (d.sat != "*") {
        if (const orbit::satellite_lookup found = orbit::find_satellite(file, d.sat))
            sat = found->sat;
    } else {
        for (const orbit::satellite& s : file.satellites)
            if ((s.name.empty() ? "SAT " + std::to_string(s.catalogue) : s.name) == r.satellite) {
                sat = &s;
                break;
            }
    }
    if (sat == nullptr)
        return {};
    state st;
    st.given.dish.lat = d.q.ant_lat;
    st.given.dish.lng = d.q.ant_lng;
    st.given.dish.size = d.q.size;
    st.given.model.freq = d.q.freq;
    st.given.model.beam_k = d.q.beam_k;
    st.given.dish.height = d.q.height;
    st.given.model.model = model_kind::precise;
    st.elements = *sat;
    st.given.dish.pointing = pointing_kind::track;
    if (d.min_elevation)
        st.given.dish.min_elevation = *d.min_elevation;
    std::string why;
    return transit_svg(st, r, why);
}

// The transits' charts of the served element file's satellites.
std::function<std::string(const dish_row&, const schedule_row&)>
transit_charts_of(const std::shared_ptr<elements_watch>& watch)
{
    return [watch](const dish_row& dish, const schedule_row& r) {
        const std::shared_ptr<const orbit::element_file> file = watch->current().good;
        return transit_chart_of(dish, r, *file);
    };
}

// The doors that only an element file opens: a dish's season by its
// satellite, the file's satellites, and the transits' charts.
void add_element_doors(serve_doors& d, const std::shared_ptr<elements_watch>& watch)
{
    d.season_sat = [watch](const std::string& sat) { return season_sat_of(sat, *watch); };
    d.transit_chart = transit_charts_of(watch);
    d.satellites = [watch] {
        std::vector<std::pair<std::string, std::string>> out;
        // The reading held while it is looked through.
        const std::shared_ptr<const orbit::element_file> file = watch->current().good;
        for (const orbit::satellite& sat : file->satellites)
            out.emplace_back(std::to_string(sat.catalogue), sat.name);
        return out;
    };
}

} // namespace

serve_doors command_line_doors(const std::string& elements, std::FILE* log, const elements_fetching& fetching)
{
    std::shared_ptr<elements_watch> watch;
    const std::string shown = fetch::is_url(elements) ? shown_url(elements) : file_name_of(elements);
    if (!elements.empty()) {
        elements_fetching f = fetching;
        if (f.how.max_bytes == 0)
            f.how.max_bytes = max_input_bytes;
        watch = std::make_shared<elements_watch>(elements, shown, log, f);
    }
    serve_doors d;
    d.season = [watch](const season_asked& q) { return season_of(q, q.elements ? watch.get() : nullptr); };
    d.season_page = [watch](const season_asked& q) {
        return season_page_of(q, q.elements ? watch.get() : nullptr);
    };
    if (watch)
        add_element_doors(d, watch);
    d.elements = elements.empty() ? std::string() : shown;
    if (watch) {
        d.elements_problem = [watch] { return watch->current().problem; };
        d.reread = [watch] { watch->reread(); };
    }
    d.check_years = [](const std::string& from, const std::string& to) {
        const given_input years[] = {{in::from, from}, {in::to, to}};
        return read_given(years, "station").error;
    };
    d.zone = station_zone_check;
    d.clock = dish_zone_clock;
    d.planning = station_planning_of(watch, log);
    d.now = [] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    // The years a request gives by default, for the page, the feed and the
    // API: made for every change of the files, whatever time they take.
    d.planning.kept_years = [now = d.now] { return default_years(now()); };
    return d;
}

int serve_command(int argc, const char* const* argv)
{
    // --config FILE stands for the options its lines give.
    const outcome<std::vector<std::string>> words = expand_config(argc, argv);
    if (!words) {
        std::fprintf(stderr, "heliotab serve: %s\n", words.message().c_str());
        return words.error().status;
    }
    std::vector<const char*> word_ptrs;
    for (const std::string& w : *words)
        word_ptrs.push_back(w.c_str());
    const serve_parsed p = parse_serve(static_cast<int>(word_ptrs.size()), word_ptrs.data());
    if (!p.error.empty()) {
        std::fprintf(stderr, "heliotab serve: %s\n", p.error.c_str());
        return exit_refused;
    }
    if (p.opt.help || p.opt.version) {
        std::fputs(p.opt.help ? serve_usage().c_str() : "heliotab " HELIOTAB_VERSION "\n", stdout);
        if (p.opt.help)
            std::fputs("\n--config FILE gives these options from FILE, one name = value a line\n"
                       "(port = 8080); options after it replace the file's. See man heliotab.\n",
                       stdout);
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::perror("heliotab serve: cannot write to standard output");
            return exit_failed;
        }
        return exit_ok;
    }
    // The server reads its files again when they change: standard input
    // cannot be read again.
    for (const auto& [option, path] : {std::pair<const char*, const std::string&>{"--elements", p.opt.elements},
                                       {"--stations", p.opt.stations}})
        if (path == "-") {
            std::fprintf(stderr,
                         "heliotab serve: %s -: the server reads its file again whenever it changes, which "
                         "standard input cannot be; give the file's path\n",
                         option);
            return exit_refused;
        }
    if (!p.opt.elements.empty() && !fetch::is_url(p.opt.elements)) {
        // Looked at without opening it: the watcher reads it, and judges what it is.
        if (::access(p.opt.elements.c_str(), R_OK) != 0) {
            std::fprintf(stderr, "heliotab serve: --elements %s: cannot read the file: %s; give an element file\n",
                         p.opt.elements.c_str(), std::strerror(errno));
            return exit_refused;
        }
    }
    serve_doors doors;
    try {
        doors = command_line_doors(p.opt.elements, stderr, {p.opt.fetch, p.opt.refresh});
    } catch (const std::exception& e) {
        // Without one good entry at the start: nothing to serve.
        std::fprintf(stderr, "heliotab serve: --elements %s\n", stopped_by(e).c_str());
        return exit_refused;
    }
    return run_server(p.opt, doors, stderr);
}
