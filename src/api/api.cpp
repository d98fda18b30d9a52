#include "api/api.h"

#include "console/clock.h"
#include "input/input.h"
#include "outage/local.h"
#include "outage/orbit_satellite.h"
#include "status/exit_status.h"
#include "reports/element_file.h"
#include "reports/listing.h"
#include "reports/options.h"
#include "reports/season_report.h"
#include "reports/schedule_run.h"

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

// The inputs of a request as the command line's options of `opt` (its
// output and its station file set): each input read once by the table of
// inputs, a refusal naming it as the request names it. With `with_dish`
// the request gives one dish (its satellite, lat, lng and size); without,
// it gives none (a schedule's dishes are its station file's).
void read_request(const request& r, bool with_dish, options& opt)
{
    std::vector<given_input> pairs;
    std::vector<std::pair<const input_desc*, std::string>> settings;
    std::string sat, sat_lng;
    bool elements = false;
    for (const auto& [name, value] : named_of(r))
        elements = elements || (name == "elements" && !value.empty());
    for (const auto& [name, value] : named_of(r)) {
        if (value.empty())
            continue;
        if (name == "sat") {
            sat = value;
            continue;
        }
        const input_desc* d = input_named(name);
        if (d == nullptr || serve_only(*d))
            throw input_error(name + ": no such input; give one of sat_lng, sat, sat_name, location, lat, lng, "
                                     "size, season, year, model, utc, tz, freq, beam_k, height, days, tsys, "
                                     "feed_loss, threshold, sun_temp, pointing, min_elevation, elements, from, to");
        if (d->id == in::sat_lng)
            sat_lng = value;
        if (prediction_input(d->id))
            pairs.push_back({d->id, value});
        else
            settings.emplace_back(d, value);
    }
    // With an element file the satellite is the one it names: sat, or what
    // stands in the first argument's place.
    if (elements) {
        std::erase_if(pairs, [](const given_input& g) { return g.id == in::sat_lng; });
        if (!sat_lng.empty()) {
            // Read all the same, so that a refusal names it.
            const given_input lng[] = {{in::sat_lng, sat_lng}};
            if (const outcome<prediction_inputs> v = read_inputs(lng, input_words::name); !v)
                throw input_error(v.message());
        }
    }
    outcome<prediction_inputs> read = read_inputs(pairs, input_words::name);
    if (!read)
        throw input_error(read.message());
    opt.given = std::move(read).value();
    for (const auto& [d, value] : settings)
        if (const done taken = take_setting(opt, *d, value, input_words::name); !taken)
            throw input_error(taken.message());
    const dish_inputs& dish = opt.given.dish;
    const bool dish_given = opt.given.satellite.longitude || !opt.given.satellite.name.empty() ||
                            !dish.location.empty() || dish.lat || dish.lng || dish.size;
    if (!with_dish) {
        if (dish_given || !sat_lng.empty()) {
            for (const auto& [name, value] : named_of(r))
                if (!value.empty())
                    if (const input_desc* d = input_named(name);
                        d != nullptr && std::find(positional_inputs.begin(), positional_inputs.end(), d->id) !=
                                            positional_inputs.end())
                        throw input_error(name +
                                          ": a schedule takes each dish's values from its station file; leave it out");
        }
        if (!sat.empty())
            throw input_error("sat: a schedule takes each dish's satellite from its station file; leave it out");
        return;
    }
    if (!sat.empty() && !sat_lng.empty())
        throw input_error("sat and sat_lng: give the satellite once, by its longitude or as sat of the elements");
    if (elements)
        opt.given.satellite.key = !sat.empty() ? sat : sat_lng;
    // One dish needs its satellite and its antenna: named as the request names them.
    const bool has[] = {!sat.empty() || !sat_lng.empty(), dish.lat.has_value(), dish.lng.has_value(),
                        dish.size.has_value()};
    const in needed[] = {in::sat_lng, in::lat, in::lng, in::size};
    for (std::size_t i = 0; i < std::size(needed); ++i)
        if (!has[i])
            throw input_error(std::string(needed[i] == in::sat_lng ? "sat_lng (or sat with elements)"
                                                                   : input(needed[i]).name) +
                              ": not given; " + accepted(input(needed[i])));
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

// A memory stream's text, taken when the stream is closed.
class text_stream {
public:
    text_stream() : file_(open_memstream(&buf_, &len_))
    {
        if (file_ == nullptr)
            throw std::runtime_error("heliotab: cannot make a memory stream for the listing");
    }
    text_stream(const text_stream&) = delete;
    text_stream& operator=(const text_stream&) = delete;
    ~text_stream()
    {
        if (file_)
            std::fclose(file_);
        std::free(buf_);
    }
    std::FILE* file() const { return file_; }
    std::string take()
    {
        std::fclose(file_);
        file_ = nullptr;
        return std::string(buf_, len_);
    }

private:
    char* buf_ = nullptr;
    std::size_t len_ = 0;
    std::FILE* file_;
};

template <class Run>
captured capture(Run run)
{
    // Freed whatever the run throws.
    text_stream out, err;
    captured c;
    c.status = run(out.file(), err.file());
    c.out = out.take();
    c.err = err.take();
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

// The options of a request, read and checked as the command line does
// (`stations` the schedule's file, empty for one dish); the element file
// read as --elements reads it, its warnings and those of the options kept
// in `warnings`.
options checked_options(const request& r, const std::string& stations, std::vector<std::string>& warnings)
{
    const bool single_dish = stations.empty();
    options opt;
    opt.out = output::json;
    opt.out_option = "--json";
    opt.schedule = stations;
    read_request(r, single_dish, opt);
    done checked = check_together(opt);
    // As for stations: the command line's standard input is not the caller's.
    if (checked && opt.given.satellite.elements == "-")
        checked = refused(elements_from_stdin);
    if (checked)
        checked = check_schedule(opt);
    if (checked && single_dish && !opt.given.satellite.elements.empty()) {
        const captured c = capture([&](std::FILE*, std::FILE* err) {
            checked = load_elements(opt, err);
            return exit_ok;
        });
        const std::vector<std::string> said = messages(c.err);
        warnings.insert(warnings.end(), said.begin(), said.end());
    }
    if (checked && single_dish)
        checked = check_complete(opt);
    if (!checked)
        throw input_error(checked.message());
    const std::vector<std::string> unused = check_unused(opt);
    warnings.insert(warnings.end(), unused.begin(), unused.end());
    return opt;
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

// A listing's or a schedule's typed run (windows_of, schedule_of), its
// messages kept: its result with the warnings of the options before its
// own; a refusal thrown as the input error it is, a failed write as a
// runtime error.
template <class Typed>
listing listing_of(Typed typed, const options& opt, std::vector<std::string> warnings)
{
    const double now = now_seconds();
    listing_run ran;
    const captured c = capture([&](std::FILE*, std::FILE* err) {
        ran = typed(opt, now, err);
        return ran.status;
    });
    if (c.status == exit_refused)
        throw input_error(refusal_of(c.err));
    if (c.status != exit_ok)
        throw std::runtime_error(refusal_of(c.err));
    const std::vector<std::string> said = messages(c.err);
    warnings.insert(warnings.end(), said.begin(), said.end());
    ran.result.warnings = std::move(warnings);
    return std::move(ran.result);
}


// The run of a listing or a schedule with its text made in memory, and
// the rows of that text.
template <class Run>
listing_run in_memory(Run run, const options& opt, double now, std::FILE* err)
{
    if (!opt.out_file.empty() && opt.out_file != "-")
        throw std::logic_error("a listing made in memory writes no file");
    text_stream out;
    listing_run ran;
    ran.status = run(opt, now, out.file(), err);
    ran.result.json = out.take();
    ran.result.rows = rows_of_json(ran.result.json);
    return ran;
}

} // namespace

season_report season_of(const options& opt)
{
    const report_season rs = season_for_report(opt);
    const season_result& res = rs.result;
    season_report s;
    s.json = season_json(opt, rs);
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
    return s;
}

listing_run windows_of(const options& opt, double now, std::FILE* err)
{
    return in_memory(run_listing, opt, now, err);
}

listing_run schedule_of(const options& opt, double now, std::FILE* err)
{
    return in_memory(run_schedule, opt, now, err);
}

season_report season(const request& r)
{
    std::vector<std::string> warnings;
    const options opt = checked_options(r, {}, warnings);
    try {
        season_report s = season_of(opt);
        s.warnings = std::move(warnings);
        return s;
    } catch (const run_ended& e) {
        if (e.status == exit_refused)
            throw input_error(e.what());
        throw std::runtime_error(e.what());
    }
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
    const options opt = checked_options(r, {}, warnings);
    return listing_of(windows_of, opt, std::move(warnings));
}

listing schedule(const std::string& stations, const request& r)
{
    if (stations.empty())
        throw input_error("stations: give the station file");
    // "-" is the command line's standard input, which a library's caller
    // does not hand over.
    if (stations == "-")
        throw input_error("stations: '-' is standard input on the command line; give the station file's name");
    request dishless;
    dishless.range = r.range;
    dishless.model = r.model;
    dishless.satellite.elements = r.satellite.elements;
    dishless.named = r.named;
    std::vector<std::string> warnings;
    const options opt = checked_options(dishless, stations, warnings);
    return listing_of(schedule_of, opt, std::move(warnings));
}

std::vector<satellite_entry> read_elements(const std::string& path)
{
    if (path.empty())
        throw input_error("elements: give the name of the element file");
    if (path == "-")
        throw input_error(elements_from_stdin);
    orbit::element_file file;
    std::FILE* quiet = std::fopen("/dev/null", "w");
    const done read = read_element_file(path, fetch::settings{}, quiet ? quiet : stderr, file);
    if (quiet)
        std::fclose(quiet);
    if (!read)
        throw input_error(read.message());
    std::vector<satellite_entry> out;
    for (const orbit::satellite& s : file.satellites) {
        const orbit_facts f = facts_of(s);
        out.push_back({s.catalogue, s.name, f.epoch, f.inclination, f.geostationary});
    }
    return out;
}

} // namespace heliotab
