#include "reports/schedule_run.h"

#include "astro/calendar.h"
#include "status/exit_status.h"
#include "files/out_file.h"
#include "status/stopped.h"
#include "input/input.h"
#include "math/constants.h"
#include "noise/noise.h"
#include "outage/moving.h"
#include "outage/orbit_satellite.h"
#include "outage/precise.h"
#include "outage/screen_season.h"
#include "schedule/merge.h"
#include "schedule/progress.h"
#include "schedule/schedule.h"
#include "schedule/station_file.h"
#include "schedule/transit_rows.h"
#include "reports/element_file.h"
#include "text/format.h"
#include "transit/tracking.h"
#include "transit/transit.h"
#include "zone/zone.h"

#include <algorithm>
#include <cmath>
#include "session/state.h"

#include <cstring>
#include <set>
#include <exception>
#include <map>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

// An option given where it has no effect, and what to do instead.
struct misplaced {
    bool given;
    const char* text;
};

done first_given(std::initializer_list<misplaced> list)
{
    for (const misplaced& m : list)
        if (m.given)
            return refused(m.text);
    return {};
}

// The station file's name in messages.
std::string station_name(const options& opt)
{
    return opt.schedule == "-" ? std::string("standard input") : opt.schedule;
}

// Whether `out` is the file `in` by any path (a link, another name): by
// device and inode. Standard input or output is never a file given.
bool same_file(const std::string& in, const std::string& out)
{
    struct stat in_st, out_st;
    return !in.empty() && in != "-" && !out.empty() && out != "-" && ::stat(in.c_str(), &in_st) == 0 &&
           ::stat(out.c_str(), &out_st) == 0 && in_st.st_dev == out_st.st_dev && in_st.st_ino == out_st.st_ino;
}



// A row's sat_lng within this of its satellite's mean longitude names
// the same satellite, degrees.
constexpr double same_longitude_deg = 0.5;

// The dishes of a station as they are predicted: those on a geostationary
// satellite a season at a time (a longitude, or the elements of one that
// keeps near one), the others by their sun transits, one entry a dish and
// satellite.
struct station_plan {
    std::vector<dish_row> seasons;
    std::vector<tracked_dish> moving;
    std::vector<satellite_fn> sats;                       // each satellite of a moving dish, once
    std::map<const orbit::satellite*, std::size_t> sat_at; // where in sats
    // What each entry of seasons and of moving is, for --part: its row of
    // the station file, and the satellite of the element file it is on
    // (none: a dish at a longitude).
    struct unit {
        int line;
        const orbit::satellite* sat;
    };
    std::vector<unit> season_units, moving_units;
    std::vector<std::string> warnings;  // one line each
    std::string error;
    // Each satellite looked up, by the key it was looked up by: a history's
    // sets are joined into a satellite of the lookup's own, which must last
    // as long as the plan, since the plan knows a satellite by its place.
    std::map<std::string, orbit::satellite_lookup> looked_up;
    const orbit::satellite_lookup& lookup(const orbit::element_file& file, const std::string& key)
    {
        const auto at = looked_up.find(key);
        return at != looked_up.end() ? at->second : looked_up.emplace(key, orbit::find_satellite(file, key)).first->second;
    }
    // One copy of each satellite's elements for all its dishes' rows.
    std::map<const orbit::satellite*, std::shared_ptr<const orbit::satellite>> elements;
    std::shared_ptr<const orbit::satellite> elements_of(const orbit::satellite& s)
    {
        std::shared_ptr<const orbit::satellite>& e = elements[&s];
        if (!e)
            e = std::make_shared<const orbit::satellite>(s);
        return e;
    }
};

// The first instant of 1 January of a year, UTC seconds.
utc_time new_year(int year) { return static_cast<double>(days_from_civil(year, 1, 1)) * day_s; }

// Adds the dish `d` on satellite `s` of the element file to the plan.
// Elements more than two years from the run's first day are refused, as is
// a row whose sat_lng is not where its satellite stands: the message is
// returned, and nothing is added. The rows judge their own age
// (age_watch). A dish fixed at the mean position of a satellite that
// strays out of its beam is warned of.
std::string plan_satellite(station_plan& plan, dish_row d, const orbit::satellite& s, const options& opt)
{
    d.satellite = s.name.empty() ? "SAT " + std::to_string(s.catalogue) : s.name;
    const orbit_facts facts = facts_of(s);
    const utc_time first = new_year(opt.from_year());
    const std::string dish = "line " + std::to_string(d.line) + ": dish " + d.dish + ": " + satellite_who(s);
    const double first_age = std::fabs(elements_age_days(s, first));
    if (first_age > elements_refused_days)
        return dish + ": its elements' epoch " + iso_utc(orbit::epoch_nearest(s, first)) + " is " +
               fixed(first_age, 0, 1) + " days from the run's first day " + iso_utc(first).substr(0, 10) +
               "; more than two years is refused: give elements from nearer the time";
    d.elements = plan.elements_of(s);
    d.q.pointing = d.pointing.value_or(opt.given.dish.pointing_or_track());
    if (facts.geostationary) {
        d.q.satellite = satellite_of(s);
        // The mean longitude stands for sat_lng where a model asks for one.
        const outcome<double> mean = mean_longitude(d.q.satellite, first);
        const bool placed = mean.ok();
        const double west = placed ? *mean : d.q.sat_lng;
        if (placed && d.has_sat_lng && std::fabs(std::remainder(west - d.q.sat_lng, 360.0)) > same_longitude_deg)
            return dish + " stands at " + fixed(west, 0, 4) + " (positive west) on " + iso_utc(first).substr(0, 10) +
                   ", and the row's sat_lng is " + fixed(d.q.sat_lng, 0, 4) +
                   ": give the satellite by sat or by sat_lng, not both";
        d.q.sat_lng = west;
        if (d.q.pointing == pointing_kind::mean)
            if (const outcome<double> stray =
                    daily_excursion(d.q.satellite, d.q.ant_lat, d.q.ant_lng, d.q.height, first))
                if (const std::string w = fixed_dish_warning(*stray, precise_hpbw(d.q.beam_k, d.q.freq, d.q.size));
                    !w.empty())
                    plan.warnings.push_back(dish + ": pointing mean: " + w);
        plan.season_units.push_back({d.line, &s});
        plan.seasons.push_back(std::move(d));
        return {};
    }
    if (d.has_sat_lng)
        return dish + " is not geostationary and stands at no longitude, and the row gives sat_lng " +
               fixed(d.q.sat_lng, 0, 4) + ": give the satellite by sat or by sat_lng, not both";
    // The dish's own mask, else the run's.
    const double mask = d.min_elevation.value_or(opt.given.dish.mask());
    transit_query q = tracking_query(d.q, s, mask, first, new_year(opt.to_year() + 1));
    // No transit is looked for where no row would be listed.
    q.to = std::max(q.from, std::min(q.to, age_watch(d.elements, {}).listed_until()));
    const auto [at, added] = plan.sat_at.try_emplace(&s, plan.sats.size());
    if (added)
        plan.sats.push_back(satellite_of(s));
    plan.moving_units.push_back({d.line, &s});
    plan.moving.push_back({std::move(d), at->second, q});
    return {};
}

// The plan of a station file: dishes without a sat as they are; those with
// one through the element file of --elements, which they need.
station_plan plan_station(const options& opt, const station_list& station, const std::string& name,
                          std::FILE* err)
{
    station_plan plan;
    const auto named = std::find_if(station.value().begin(), station.value().end(),
                                    [](const dish_row& d) { return !d.sat.empty(); });
    if (opt.given.satellite.elements.empty()) {
        plan.error = station_needs_elements(station.value(), name);
        if (plan.error.empty())
            for (const dish_row& d : station.value()) {
                plan.season_units.push_back({d.line, nullptr});
                plan.seasons.push_back(d);
            }
        return plan;
    }
    // A file read before (the server's) is taken as it is.
    std::shared_ptr<const orbit::element_file> held = opt.element_file;
    if (!held && named != station.value().end()) {
        // Only the satellites the rows name are kept, unless one takes them all.
        std::vector<std::string> keys;
        for (const dish_row& d : station.value()) {
            if (d.sat == "*") {
                keys.clear();
                break;
            }
            if (!d.sat.empty())
                keys.push_back(d.sat);
        }
        orbit::element_file read;
        if (const done r = read_element_file(opt.given.satellite.elements, opt.fetch, err, read, keys); !r) {
            plan.error = r.message();
            return plan;
        }
        held = std::make_shared<const orbit::element_file>(std::move(read));
    }
    static const orbit::element_file none;
    const orbit::element_file& file = held ? *held : none;
    for (const dish_row& d : station.value()) {
        if (d.sat.empty()) {
            plan.season_units.push_back({d.line, nullptr});
            plan.seasons.push_back(d);
        } else if (d.sat == "*" && d.has_sat_lng) {
            plan.error = name + ": line " + std::to_string(d.line) + ": dish " + d.dish +
                         ": sat * takes every satellite of the element file, and the row gives sat_lng " +
                         fixed(d.q.sat_lng, 0, 4) + ": give the satellite by sat or by sat_lng, not both";
            return plan;
        } else if (d.sat == "*") {
            // A satellite of the file too far from the run is passed over;
            // the sets of a history are one satellite.
            std::set<int> taken;
            for (const orbit::satellite& s : file.satellites) {
                if (s.catalogue != 0 && !taken.insert(s.catalogue).second)
                    continue;
                const orbit::satellite* whole = &s;
                if (s.catalogue != 0)
                    if (const orbit::satellite_lookup& found = plan.lookup(file, std::to_string(s.catalogue)))
                        whole = found->sat;
                if (std::string why = plan_satellite(plan, d, *whole, opt); !why.empty())
                    plan.warnings.push_back(why + "; it is left out");
            }
        } else {
            const orbit::satellite_lookup& found = plan.lookup(file, d.sat);
            if (!found) {
                plan.error = name + ": line " + std::to_string(d.line) + ", column sat: dish " + d.dish + ": " +
                             found.message();
                return plan;
            }
            if (std::string why = plan_satellite(plan, d, *found->sat, opt); !why.empty()) {
                plan.error = name + ": " + why;
                return plan;
            }
        }
    }
    return plan;
}

// Keeps of the plan only piece k of n (from 1): the satellites of the
// element file (in the file's order, the dishes at a longitude before them,
// a row each), or the rows of the station file, shared out in n runs as
// even as they go, each satellite or row wholly in one piece.
void keep_part(station_plan& plan, int k, int n, bool by_dish)
{
    // The satellites all lie in one list, so their addresses keep its order.
    using key = std::tuple<int, int, const orbit::satellite*>;
    auto key_of = [&](const station_plan::unit& u) {
        return by_dish || u.sat == nullptr ? key{0, u.line, nullptr} : key{1, 0, u.sat};
    };
    std::map<key, std::size_t> ids;
    for (const auto* units : {&plan.season_units, &plan.moving_units})
        for (const station_plan::unit& u : *units)
            ids.emplace(key_of(u), 0);
    std::size_t next = 0;
    for (auto& [_, id] : ids)
        id = next++;
    auto kept = [&](const station_plan::unit& u) {
        return static_cast<int>(ids.at(key_of(u)) * static_cast<std::size_t>(n) / ids.size()) == k - 1;
    };
    std::vector<dish_row> seasons;
    for (std::size_t i = 0; i < plan.seasons.size(); ++i)
        if (kept(plan.season_units[i]))
            seasons.push_back(std::move(plan.seasons[i]));
    plan.seasons = std::move(seasons);
    // Split by dish, a satellite's other dishes are kept to be screened
    // with the dishes of the piece, so that these have the transits of
    // the whole run to the last digit; they give no rows.
    std::vector<bool> keep(plan.moving.size());
    std::vector<bool> has(plan.sats.size());
    for (std::size_t i = 0; i < plan.moving.size(); ++i) {
        plan.moving[i].wanted = kept(plan.moving_units[i]);
        if (plan.moving[i].wanted)
            has[plan.moving[i].satellite] = true;
    }
    for (std::size_t i = 0; i < plan.moving.size(); ++i)
        keep[i] = by_dish ? has[plan.moving[i].satellite] : plan.moving[i].wanted;
    // The satellites of the dishes kept, renumbered.
    std::vector<tracked_dish> moving;
    std::vector<satellite_fn> sats;
    std::map<std::size_t, std::size_t> renumbered;
    for (std::size_t i = 0; i < plan.moving.size(); ++i)
        if (keep[i]) {
            tracked_dish d = std::move(plan.moving[i]);
            const auto [at, added] = renumbered.try_emplace(d.satellite, sats.size());
            if (added)
                sats.push_back(plan.sats[d.satellite]);
            d.satellite = at->second;
            moving.push_back(std::move(d));
        }
    plan.moving = std::move(moving);
    plan.sats = std::move(sats);
}

// Gives `sink` every row of the plan in the schedule's order: the seasons'
// windows of `predict` and the transits, merged by start. `transits_check`
// is the transit searches' (find_transits_each). Throws what the sink, the
// model or the check throws; the parameters are checked before.
// The steps of a run of the plan from year `from` to `to`: a dish-season
// each, and a satellite-month each.
std::size_t run_steps(const station_plan& plan, int from, int to)
{
    return plan.seasons.size() * 2 * static_cast<std::size_t>(to - from + 1) +
           transit_steps(plan.sats.size(), new_year(from), new_year(to + 1));
}

schedule_summary stream_plan(const schedule_params& p, const station_plan& plan, const predict_fn& predict,
                             const row_sink& sink, progress* bar, const search_check& transits_check = {})
{
    transit_rows transits(plan.sats, plan.moving, p.pad_minutes * 60.0, dish_zone_clock, bar, transits_check);
    auto transits_before = [&](utc_time t) { transits.write_until(t, sink); };
    schedule_summary s = stream_schedule(plan.seasons, p, predict, dish_zone_clock,
                                         [&](schedule_row&& r) {
                                             transits_before(r.start_utc);
                                             sink(std::move(r));
                                         },
                                         bar).take();
    transits_before(INFINITY);
    std::vector<std::string> transit_warnings = transits.warnings();
    transits.age_warnings(transit_warnings, new_year(p.to + 1));
    s.warnings.insert(s.warnings.begin(), plan.warnings.begin(), plan.warnings.end());
    s.warnings.insert(s.warnings.end(), transit_warnings.begin(), transit_warnings.end());
    return s;
}

// Writes the schedule as it is made: the head, every row, the tail.
// Throws run_ended when the output cannot be written, or what the model
// throws.
schedule_summary write_schedule(const options& opt, const schedule_params& p, const station_plan& plan,
                                double now, out_file& file, progress& bar)
{
    schedule_text text(format_of(opt.out), opt.pad, ics_options{now, opt.alarm}, !opt.given.satellite.elements.empty());
    auto put = [&](const std::string& piece) { write_or_throw(file, piece); };
    put(text.head());
    written_order order(format_of(opt.out), [&](schedule_row&& r) {
        put(text.row(r));
        bar.found();
    });
    schedule_summary s = stream_plan(p, plan, predict_season, [&](schedule_row&& r) { order.add(std::move(r)); }, &bar);
    order.finish();
    put(text.tail());
    return s;
}

} // namespace

done writes_over_input(const options& opt)
{
    const char* door = opt.out == output::pdf ? "--pdf" : opt.out == output::png ? "--png"
                       : opt.out == output::svg ? "--svg" : "-o";
    if (same_file(opt.schedule, opt.out_file))
        return refused(std::string(door) + " " + opt.out_file +
                       ": is the station file itself; give another file to write");
    if (same_file(opt.given.satellite.elements, opt.out_file))
        return refused(std::string(door) + " " + opt.out_file +
                       ": is the element file itself; give another file to write");
    return {};
}

schedule_format format_of(output out)
{
    return out == output::csv ? schedule_format::csv : out == output::json ? schedule_format::json
                                                                          : schedule_format::ics;
}

int write_run(const options& opt, std::FILE* out, std::FILE* err, progress& bar, const std::string& who,
              const std::function<std::vector<std::string>(out_file&)>& write)
{
    const std::string said = who.empty() ? "heliotab: " : "heliotab: " + who + ": ";
    out_file file;
    if (const done opened = file.open(opt.out_file, out); !opened) {
        bar.finish();
        std::fprintf(err, "heliotab: %s\n", opened.message().c_str());
        return exit_failed;
    }
    std::vector<std::string> warnings;
    try {
        warnings = write(file);
    } catch (const run_ended& e) {
        bar.finish();
        // An output not written is the program's to say; a refusal of the
        // model's is said after `who`, as its other failures are.
        std::fprintf(err, "%s%s\n", e.status == exit_failed ? "heliotab: " : said.c_str(), e.what());
        return e.status;
    } catch (const std::exception& e) {
        bar.finish();
        std::fprintf(err, "%s%s\n", said.c_str(), stopped_by(e).c_str());
        return exit_refused;
    }
    bar.complete();
    if (!opt.out_file.empty() && opt.out_file != "-")
        bar.phase("writing " + opt.out_file);
    const done committed = file.commit();
    bar.finish();
    const std::string warned = who.empty() ? "heliotab: warning: " : "heliotab: warning: " + who + ": ";
    for (const std::string& w : warnings)
        std::fprintf(err, "%s%s\n", warned.c_str(), w.c_str());
    if (!committed) {
        std::fprintf(err, "heliotab: %s\n", committed.message().c_str());
        return exit_failed;
    }
    return exit_ok;
}

void write_or_throw(out_file& file, const std::string& piece)
{
    if (const done wrote = file.write(piece); !wrote)
        throw run_ended(not_written(wrote.message()));
}

schedule_params params_of(const options& opt)
{
    schedule_params p;
    p.from = opt.from_year();
    p.to = opt.to_year();
    p.model = opt.given.model.model.value_or(model_kind::precise);
    p.pad_minutes = opt.pad;
    return p;
}

// The clock of a dish: its zone's offsets, or the fixed hours of its utc,
// made as the single-dish reports make theirs.
offset_fn dish_zone_clock(const dish_row& d)
{
    state st;
    st.given.dish.utc = d.q.utc;
    // station_zone_check lets through only names that fit.
    if (d.zone.size() <= zone_name_max)
        st.given.dish.zone = d.zone;
    return clock_of(st);
}

done check_schedule(const options& opt)
{
    if (opt.schedule.empty()) {
        // --pdf, --png and --svg name their own file; -o names only a schedule's.
        const bool file_output = opt.out == output::pdf || opt.out == output::png || opt.out == output::svg;
        const bool listing = opt.listing();
        return first_given({
            {opt.pad != 0.0 && !listing,
             "--pad: widens the windows of a listing or a station's schedule; give --from and --to, or "
             "--schedule FILE"},
            {opt.alarm >= 0 && !(listing && opt.out == output::ics),
             "--alarm: sets the reminders of a calendar; give --ics with --from and --to or --schedule FILE"},
            {!opt.out_file.empty() && !file_output && !listing,
             "-o: names the file of a listing or a station's schedule; give --from and --to, or --schedule FILE"},
            {opt.part_n != 0 || opt.has_part_by,
             "--part and --part-by: split a station's schedule into pieces; give --schedule FILE"},
        });
    }
    const prediction_inputs& g = opt.given;
    if (!opt.positional.empty())
        return refused("--schedule: takes no SAT_LNG ... SIZE arguments ('" + opt.positional[0] +
                       "' was given); the dishes come from the station file");
    return first_given({
        {g.period.season != season_half::none || g.period.year != 0,
         "--season and --year: a schedule holds both seasons of every year from --from to --to"},
        {g.dish.utc || !g.dish.zone.empty(),
         "--utc and --tz: a schedule keeps each dish's clock; give it in the zone or utc column of the station "
         "file"},
        {g.period.days != 0, "--days: a schedule holds every window of each season"},
        {g.model.freq || g.model.beam_k != 70.0 || g.dish.height != 0.0,
         "--freq, --beam-k and --height: a schedule takes them from each dish's freq, k and height columns "
         "of the station file"},
        {g.noise.given(),
         "--tsys, --feed-loss, --threshold and --sun-temp: a schedule takes the receive chain from each "
         "dish's tsys, feed_loss and threshold columns of the station file, with the quiet sun"},
        {opt.alarm >= 0 && opt.out != output::ics, "--alarm: sets the reminders of a calendar; give --ics"},
        {opt.has_part_by && opt.part_n == 0, "--part-by: says how the pieces of --part K/N share out the run; "
                                              "give --part too"},
        {opt.schedule == "-" && opt.given.satellite.elements == "-",
         "--schedule - and --elements -: standard input holds one file, not both; give the other by its path"},
    });
}

std::string station_needs_elements(const std::vector<dish_row>& rows, const std::string& name)
{
    for (const dish_row& d : rows)
        if (!d.sat.empty())
            return name + ": line " + std::to_string(d.line) + ", column sat: dish " + d.dish + " names satellite " +
                   quoted(d.sat) + " of an element file; give the file with --elements FILE";
    return {};
}

station_schedule station_windows(const std::vector<dish_row>& rows, const std::string& name, int from, int to,
                                 const std::string& elements, const predict_fn& predict,
                                 const std::function<void()>& transits_check,
                                 std::shared_ptr<const orbit::element_file> file,
                                 const std::function<progress*(std::size_t steps)>& counted)
{
    options opt;
    opt.given.period.from = year_or_day{from, {}};
    opt.given.period.to = year_or_day{to, {}};
    opt.given.satellite.elements = elements;
    opt.element_file = std::move(file);
    const schedule_params p = params_of(opt);
    station_schedule out;
    if (const done taken = check_schedule_params(p); !taken) {
        out.error = taken.message();
        return out;
    }
    // The element file's own messages (entries skipped) are not the station's.
    std::FILE* quiet = std::fopen("/dev/null", "w");
    const station_plan plan = plan_station(opt, station_list(rows), name, quiet ? quiet : stderr);
    if (quiet)
        std::fclose(quiet);
    if (!plan.error.empty()) {
        out.error = plan.error;
        return out;
    }
    progress* bar = counted ? counted(run_steps(plan, from, to)) : nullptr;
    schedule_summary s =
        stream_plan(p, plan, predict, [&](schedule_row&& r) { out.rows.push_back(std::move(r)); }, bar,
                    transits_check);
    out.warnings = std::move(s.warnings);
    return out;
}

done station_zone_check(std::string_view name)
{
    if (name.size() > zone_name_max)
        return refused("unknown zone");
    const outcome<zone> f = find_zone(name);
    if (f)
        return {};
    // A name the database does not hold, or no database at all.
    return refused(f.message().rfind("unknown", 0) == 0 ? std::string("unknown zone") : f.message());
}

int run_schedule(const options& opt, double now, std::FILE* out, std::FILE* err)
{
    const std::string name = station_name(opt);
    if (const done r = writes_over_input(opt); !r) {
        std::fprintf(err, "heliotab: %s\n", r.message().c_str());
        return r.error().status;
    }
    const station_list station = read_station(opt.schedule, station_zone_check);
    if (!station.ok()) {
        std::fprintf(err, "heliotab: %s\n", station.message().c_str());
        return exit_refused;
    }
    const schedule_params p = params_of(opt);
    if (const done taken = check_schedule_params(p); !taken) {
        std::fprintf(err, "heliotab: %s\n", taken.message().c_str());
        return exit_refused;
    }
    station_plan plan = plan_station(opt, station, name, err);
    if (!plan.error.empty()) {
        std::fprintf(err, "heliotab: %s\n", plan.error.c_str());
        return exit_refused;
    }
    if (opt.part_n != 0)
        keep_part(plan, opt.part_k, opt.part_n, opt.part_by_dish);

    progress bar(run_steps(plan, opt.from_year(), opt.to_year()),
                 plan.moving.empty() ? "dish-seasons" : "dish-seasons and satellite-months", err);
    return write_run(opt, out, err, bar, name,
                     [&](out_file& file) { return write_schedule(opt, p, plan, now, file, bar).warnings; });
}
