#include "api/api.h"

#include "console/clock.h"
#include "input/input.h"
#include "outage/local.h"
#include "outage/orbit_satellite.h"
#include "status/exit_status.h"
#include "command_line/elements_cmd.h"
#include "command_line/listing_cmd.h"
#include "command_line/options.h"
#include "command_line/report.h"
#include "command_line/schedule_cmd.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace heliotab {

const char* version() { return HELIOTAB_VERSION; }

namespace {

constexpr const char* elements_from_stdin =
    "elements: '-' is standard input on the command line; give the element file's name";

// The inputs that the command line takes as its six arguments, by their
// place there.
constexpr std::array<in, 6> positional_inputs = {in::sat_lng, in::sat_name, in::location, in::lat, in::lng, in::size};

// A request as the inputs by name it gives, the fields first and `named`
// after them, a later one replacing an earlier.
std::vector<std::pair<std::string, std::string>> named_of(const request& r)
{
    std::vector<std::pair<std::string, std::string>> v = {
        {"location", r.dish.location},     {"lat", r.dish.lat},
        {"lng", r.dish.lng},               {"size", r.dish.size},
        {"height", r.dish.height},         {"utc", r.dish.utc},
        {"tz", r.dish.tz},                 {"min_elevation", r.dish.min_elevation},
        {"sat_lng", r.satellite.longitude}, {"sat_name", r.satellite.name},
        {"elements", r.satellite.elements}, {"sat", r.satellite.sat},
        {"pointing", r.satellite.pointing}, {"season", r.season.half},
        {"year", r.season.year ? std::to_string(r.season.year) : std::string()},
        {"days", r.season.days},           {"from", r.range.from},
        {"to", r.range.to},                {"model", r.model.model},
        {"freq", r.model.freq},            {"beam_k", r.model.beam_k},
        {"tsys", r.noise.tsys},            {"feed_loss", r.noise.feed_loss},
        {"threshold", r.noise.threshold},  {"sun_temp", r.noise.sun_temp},
    };
    for (const auto& [name, value] : r.named) {
        bool replaced = false;
        for (auto& [n, val] : v)
            if (n == name) {
                val = value;
                replaced = true;
            }
        if (!replaced)
            v.emplace_back(name, value);
    }
    return v;
}

// The command line's words of a request: each input read first by the
// table's rule, so that a refusal names the input as the request named it.
// `output` is the option of the output ("--json"); `extra` words follow it.
std::vector<std::string> words_of(const request& r, const std::vector<std::string>& extra, bool with_dish)
{
    std::vector<std::string> words = extra;
    std::array<std::string, 6> positional;
    std::string sat;
    for (const auto& [name, value] : named_of(r)) {
        if (value.empty())
            continue;
        if (name == "sat") {
            sat = value;
            continue;
        }
        const input_desc* d = input_named(name);
        if (d == nullptr)
            throw input_error(name + ": no such input; give one of sat_lng, sat, sat_name, location, lat, lng, "
                                     "size, season, year, model, utc, tz, freq, beam_k, height, days, tsys, "
                                     "feed_loss, threshold, sun_temp, pointing, min_elevation, elements, from, to");
        // --from and --to take days as well as years: the command line's
        // reading says what is wrong with them.
        if (d->id != in::from && d->id != in::to) {
            const input_value v = read_input(*d, value);
            if (!v.ok())
                throw input_error(name + ": " + v.error);
        }
        bool placed = false;
        for (std::size_t i = 0; i < positional_inputs.size(); ++i)
            if (positional_inputs[i] == d->id) {
                positional[i] = value;
                placed = true;
            }
        if (placed && !with_dish)
            throw input_error(name + ": a schedule takes each dish's values from its station file; leave it out");
        if (placed)
            continue;
        words.push_back(std::string(d->option) + "=" + value);
    }
    if (!sat.empty()) {
        if (!with_dish)
            throw input_error("sat: a schedule takes each dish's satellite from its station file; leave it out");
        if (!positional[0].empty())
            throw input_error("sat and sat_lng: give the satellite once, by its longitude or as sat of the elements");
        positional[0] = sat;
    }
    std::size_t given = 0;
    for (std::size_t i = 0; i < positional.size(); ++i)
        if (!positional[i].empty())
            given = i + 1;
    // One dish needs its satellite and its antenna: named as the request names them.
    if (with_dish)
        for (in id : {in::sat_lng, in::lat, in::lng, in::size}) {
            const std::size_t i = static_cast<std::size_t>(
                std::find(positional_inputs.begin(), positional_inputs.end(), id) - positional_inputs.begin());
            if (positional[i].empty())
                throw input_error(std::string(id == in::sat_lng ? "sat_lng (or sat with elements)" : input(id).name) +
                                  ": not given; " + accepted(input(id)));
        }
    if (given > 0) {
        words.push_back("--");
        words.insert(words.end(), positional.begin(), positional.begin() + static_cast<std::ptrdiff_t>(given));
    }
    return words;
}

double now_seconds()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// What a run that writes to a stream writes, and its messages.
struct captured {
    std::string out, err;
    int status = exit_ok;
};

template <class Run>
captured capture(Run run)
{
    captured c;
    char* out_buf = nullptr;
    char* err_buf = nullptr;
    std::size_t out_len = 0, err_len = 0;
    std::FILE* out = open_memstream(&out_buf, &out_len);
    std::FILE* err = open_memstream(&err_buf, &err_len);
    if (out == nullptr || err == nullptr) {
        if (out)
            std::fclose(out);
        if (err)
            std::fclose(err);
        std::free(out_buf);
        std::free(err_buf);
        throw std::runtime_error("heliotab: cannot make a memory stream for the listing");
    }
    c.status = run(out, err);
    std::fclose(out);
    std::fclose(err);
    c.out.assign(out_buf, out_len);
    c.err.assign(err_buf, err_len);
    std::free(out_buf);
    std::free(err_buf);
    return c;
}

// The lines of what a run said on its standard error, each as it was left
// on a terminal: a line drawn over itself with carriage returns (the
// progress) is its last drawing.
std::vector<std::string> lines_of(const std::string& err)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < err.size()) {
        std::size_t nl = err.find('\n', start);
        if (nl == std::string::npos)
            nl = err.size();
        std::string line = err.substr(start, nl - start);
        start = nl + 1;
        if (const std::size_t cr = line.rfind('\r'); cr != std::string::npos)
            line = line.substr(cr + 1);
        out.push_back(std::move(line));
    }
    return out;
}

constexpr std::string_view program_prefix = "heliotab: ", warning_prefix = "warning: ";

// The lines a run said, each without the program's prefix, its progress
// and its "warning: " left out.
std::vector<std::string> messages(const std::string& err)
{
    std::vector<std::string> out;
    for (std::string& line : lines_of(err)) {
        if (line.rfind(program_prefix, 0) != 0)
            continue;
        line.erase(0, program_prefix.size());
        if (line.rfind(warning_prefix, 0) == 0)
            line.erase(0, warning_prefix.size());
        out.push_back(std::move(line));
    }
    return out;
}

// The message of a refused run: its first line that is no warning.
std::string refusal_of(const std::string& err)
{
    for (const std::string& line : lines_of(err))
        if (line.rfind(program_prefix, 0) == 0 && line.compare(program_prefix.size(), warning_prefix.size(), warning_prefix) != 0)
            return line.substr(program_prefix.size());
    return err.empty() ? std::string("the run failed without a message") : err;
}

// The options of `words`, read and checked as the command line does; the
// element file read as --elements reads it, its warnings and those of the
// options kept in `warnings`.
options checked_options(const std::vector<std::string>& words, bool single_dish, std::vector<std::string>& warnings)
{
    std::vector<const char*> argv{"heliotab"};
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    parsed p = parse_options(static_cast<int>(argv.size()), argv.data());
    // As for stations: the command line's standard input is not the caller's.
    if (p.error.empty() && p.opt.elements == "-")
        p.error = elements_from_stdin;
    if (p.error.empty())
        p.error = check_schedule(p.opt);
    if (p.error.empty() && single_dish && !p.opt.elements.empty()) {
        const captured c = capture([&](std::FILE*, std::FILE* err) {
            p.error = load_elements(p.opt, err);
            return exit_ok;
        });
        const std::vector<std::string> said = messages(c.err);
        warnings.insert(warnings.end(), said.begin(), said.end());
    }
    if (p.error.empty() && single_dish) {
        p.error = check_positional(p.opt.positional);
        if (p.error.empty())
            p.error = check_complete(p.opt);
    }
    if (!p.error.empty())
        throw input_error(p.error);
    warnings.insert(warnings.end(), p.warnings.begin(), p.warnings.end());
    return p.opt;
}

// An ISO UTC text of the JSON ("1992-03-05T17:02:31.0Z") as an instant.
std::optional<instant> instant_of(const nlohmann::json& v)
{
    if (!v.is_string())
        return std::nullopt;
    const std::string s = v.get<std::string>();
    std::tm tm{};
    double seconds = 0;
    if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%lf", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                    &tm.tm_min, &seconds) != 6)
        return std::nullopt;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return static_cast<double>(timegm(&tm)) + seconds;
}

double number_of(const nlohmann::json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_number() ? it->get<double>() : NAN;
}

std::string text_of(const nlohmann::json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The rows of a listing's or a schedule's JSON.
std::vector<row> rows_of_json(const std::string& text)
{
    std::vector<row> rows;
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    const nlohmann::json* list = nullptr;
    if (doc.is_object()) {
        for (const char* key : {"rows", "windows", "transits"})
            if (doc.contains(key) && doc[key].is_array()) {
                list = &doc[key];
                break;
            }
    } else if (doc.is_array()) {
        list = &doc;
    }
    if (list == nullptr)
        return rows;
    for (const nlohmann::json& j : *list) {
        if (!j.is_object())
            continue;
        row r;
        r.date = text_of(j, "date");
        r.start = instant_of(j.value("start_utc", nlohmann::json()));
        r.peak = instant_of(j.value("peak_utc", nlohmann::json()));
        r.end = instant_of(j.value("end_utc", nlohmann::json()));
        r.least_separation = number_of(j, "least_separation_deg");
        r.outage_angle = number_of(j, "outage_angle_deg");
        r.degradation_db = number_of(j, "peak_degradation_db");
        r.dish = text_of(j, "dish");
        r.satellite = text_of(j, "satellite");
        if (r.date.empty() && r.peak)
            r.date = text_of(j, "peak_utc").substr(0, 10);
        rows.push_back(std::move(r));
    }
    return rows;
}

// A listing's or a schedule's run, in process: its JSON, its rows read
// from it and its warnings after those of the options; a refusal thrown
// as the input error it is, a failed write as a runtime error.
template <class Run>
listing listing_of(Run run, const options& opt, std::vector<std::string> warnings)
{
    const double now = now_seconds();
    const captured c = capture([&](std::FILE* out, std::FILE* err) { return run(opt, now, out, err); });
    if (c.status == exit_refused)
        throw input_error(refusal_of(c.err));
    if (c.status != exit_ok)
        throw std::runtime_error(refusal_of(c.err));
    const std::vector<std::string> said = messages(c.err);
    warnings.insert(warnings.end(), said.begin(), said.end());
    return {rows_of_json(c.out), c.out, warnings};
}

} // namespace

season_report season(const request& r)
{
    season_report s;
    const options opt = checked_options(words_of(r, {"--json"}, true), true, s.warnings);
    try {
        s.json = make_report(opt, system_today());
        const report_season rs = season_of_options(opt, system_today());
        const season_result& res = rs.result;
        s.pointing = {res.look.azimuth, res.look.elevation, res.look.slant_r, res.look.dec};
        for (const outage_day& d : res.days) {
            const local_day l = local_of(d, res.model, rs.clock);
            row w;
            w.date = iso_date(l.jdn);
            if (d.window) {
                w.start = l.start_utc;
                w.end = l.end_utc;
            }
            w.peak = l.peak_utc;
            w.least_separation = d.least_sep;
            w.outage_angle = d.alpha > 0.0 ? d.alpha : NAN;
            w.degradation_db = d.peak_db;
            s.rows.push_back(std::move(w));
        }
    } catch (const report_refused& e) {
        throw input_error(e.what());
    }
    return s;
}

listing windows(const request& r)
{
    if (r.range.from.empty() && r.range.to.empty()) {
        bool named = false;
        for (const auto& [name, value] : r.named)
            named = named || ((name == "from" || name == "to") && !value.empty());
        if (!named)
            throw input_error("from and to: a listing needs both (a year YYYY or a day YYYY-MM-DD)");
    }
    std::vector<std::string> warnings;
    const options opt = checked_options(words_of(r, {"--json"}, true), true, warnings);
    return listing_of(run_listing, opt, std::move(warnings));
}

listing schedule(const std::string& stations, const request& r)
{
    if (stations.empty())
        throw input_error("stations: give the station file");
    // "-" is the command line's standard input, which a library's caller
    // does not hand over.
    if (stations == "-")
        throw input_error("stations: '-' is standard input on the command line; give the station file's name");
    std::vector<std::string> extra{"--json", "--schedule=" + stations};
    request dishless;
    dishless.range = r.range;
    dishless.model = r.model;
    dishless.satellite.elements = r.satellite.elements;
    dishless.named = r.named;
    std::vector<std::string> warnings;
    const options opt = checked_options(words_of(dishless, extra, false), false, warnings);
    return listing_of(run_schedule, opt, std::move(warnings));
}

std::vector<satellite_entry> read_elements(const std::string& path)
{
    if (path.empty())
        throw input_error("elements: give the name of the element file");
    if (path == "-")
        throw input_error(elements_from_stdin);
    orbit::element_file file;
    std::FILE* quiet = std::fopen("/dev/null", "w");
    const std::string error = read_element_file(path, fetch::settings{}, quiet ? quiet : stderr, file);
    if (quiet)
        std::fclose(quiet);
    if (!error.empty())
        throw input_error(error);
    std::vector<satellite_entry> out;
    for (const orbit::satellite& s : file.satellites) {
        const orbit_facts f = facts_of(s);
        out.push_back({s.catalogue, s.name, f.epoch, f.inclination, f.geostationary});
    }
    return out;
}

} // namespace heliotab
