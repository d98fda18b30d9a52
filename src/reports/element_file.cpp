#include "reports/element_file.h"

#include "astro/calendar.h"
#include "files/in_file.h"
#include "math/constants.h"
#include "orbit/position.h"
#include "orbit/reader.h"
#include "outage/local.h"
#include "outage/moving.h"
#include "outage/orbit_satellite.h"
#include "outage/precise.h"
#include "input/input.h"
#include "text/format.h"

#include <charconv>
#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The warnings of an element file read, on `err`.
void warn_of(const orbit::element_file& file, std::FILE* err)
{
    for (const std::string& w : file.warnings)
        std::fprintf(err, "heliotab: warning: %s\n", w.c_str());
}

// An element file read: kept in `file`, its warnings said on `err`; or
// its refusal.
done take_file(outcome<orbit::element_file> read, std::FILE* err, orbit::element_file& file)
{
    if (!read)
        return refused(read.message());
    file = std::move(*read);
    warn_of(file, err);
    return {};
}

std::string who(const orbit::satellite& s)
{
    std::string w = "satellite " + orbit::satellite_label(s);
    return s.name.empty() ? w : w + " (" + s.name + ")";
}

// An empty or missing SAT_NAME becomes the satellite's name in the file.
void name_from_file(options& opt, const orbit::satellite& sat)
{
    std::string& name = opt.given.satellite.name;
    if (name.empty())
        name = sat.name.empty() ? "SAT " + std::to_string(sat.catalogue) : sat.name;
}

// A dish fixed at the mean position of a satellite that strays from it
// by more than half its half-power beam in a day: a warning on err.
void warn_fixed_dish(const options& opt, const orbit::satellite& sat, utc_time from, std::FILE* err)
{
    const dish_inputs& dish = opt.given.dish;
    if (!dish.lat || !dish.lng || !dish.size)
        return;
    const outcome<double> stray = daily_excursion(satellite_of(sat), *dish.lat, *dish.lng, dish.height, from);
    if (!stray)
        return;
    if (const std::string w =
            fixed_dish_warning(*stray, precise_hpbw(opt.given.model.beam_k, opt.given.model.ghz(), *dish.size));
        !w.empty())
        std::fprintf(err, "heliotab: warning: --pointing mean: %s: %s\n", who(sat).c_str(), w.c_str());
}

} // namespace

std::string fixed_dish_warning(double stray_deg, double hpbw_deg)
{
    if (stray_deg <= hpbw_deg / 2.0)
        return {};
    return "it strays " + fixed(stray_deg, 0, 3) + " degrees a day from its mean position, more than half the "
           "dish's half-power beam (" + fixed(hpbw_deg, 0, 3) + " degrees): the fixed dish loses the satellite "
           "for part of the day; track it (--pointing track)";
}

done read_element_file(const std::string& path, const fetch::settings& how, std::FILE* err,
                       orbit::element_file& file, const std::vector<std::string>& keys)
{
    if (!fetch::is_url(path))
        return read_element_file(path, err, file, keys);
    fetch::settings s = how;
    if (s.max_bytes == 0)
        s.max_bytes = max_input_bytes;
    // The whole transfer's time limit, shortened for tests of a slow server.
    if (const char* limit = std::getenv("HELIOTAB_FETCH_TIMEOUT_MS")) {
        long ms = 0;
        const char* end = limit + std::strlen(limit);
        if (std::from_chars(limit, end, ms).ptr == end && ms > 0)
            s.total_ms = std::min(ms, s.total_ms);
    }
    // The body is read once: as the check of the fetch, and kept.
    bool checked = false;
    const fetch::result got = fetch::fetch_url(path, s, [&](const std::string& body) -> done {
        outcome<orbit::element_file> read = orbit::read_elements(body, path, keys);
        checked = true;
        if (!read)
            return refused("not an element file: " + read.message());
        file = std::move(*read);
        return {};
    });
    if (!got)
        return refused("--elements " + path + ": " + got.message());
    if (!got->warning.empty())
        std::fprintf(err, "heliotab: warning: --elements %s: %s\n", path.c_str(), got->warning.c_str());
    if (got->from != fetch::origin::network || !checked)
        return take_file(orbit::read_elements(got->body, path, keys), err, file);
    warn_of(file, err);   // read already, as the fetch's check of its body
    return {};
}

done read_element_file(const std::string& path, std::FILE* err, orbit::element_file& file,
                       const std::vector<std::string>& keys)
{
    const read_result got = read_bounded(path);
    const std::string name = path == "-" ? "standard input" : path;
    if (!got.ok())
        return refused("--elements " + name + ": cannot read the file: " + got.message() + "; " +
                       read_advice(got.failure, "element file", path));
    return take_file(orbit::read_elements(got.value(), name, keys), err, file);
}

std::string satellite_who(const orbit::satellite& s) { return who(s); }

bool reference_day(const options& opt, double& out)
{
    if (opt.listing() && opt.given.period.from) {
        // A listing's first day, 00:00 UTC.
        const year_or_day& from = *opt.given.period.from;
        int y = from.year, m = 1, d = 1;
        if (from.day.size() == 10) {
            const char* p = from.day.data();
            std::from_chars(p, p + 4, y);
            std::from_chars(p + 5, p + 7, m);
            std::from_chars(p + 8, p + 10, d);
        }
        out = static_cast<double>(days_from_civil(y, m, d)) * day_s;
        return true;
    }
    int year = opt.given.period.year;
    season_half season = opt.given.period.season;
    if (opt.out == output::profile && opt.profile.size() >= 7) {
        year = std::stoi(opt.profile.substr(0, 4));
        season = std::stoi(opt.profile.substr(5, 2)) <= 6 ? season_half::spring : season_half::fall;
    }
    if (year == 0 || (season == season_half::none))
        return false;
    out = mean_day_of(year, season);
    return true;
}

done load_elements(options& opt, std::FILE* err)
{
    // A file read before (the server's) is taken as it is.
    std::shared_ptr<const orbit::element_file> held = opt.element_file;
    std::string why;
    // The interactive program keeps the whole file, for `E` to choose from;
    // the others keep the satellite they name.
    const bool screen = opt.out == output::screen && opt.schedule.empty();
    if (!held) {
        orbit::element_file read;
        std::vector<std::string> keys;
        if (!screen && !opt.given.satellite.key.empty())
            keys.push_back(opt.given.satellite.key);
        if (done r = read_element_file(opt.given.satellite.elements, opt.fetch, err, read, keys); !r)
            return r;
        held = std::make_shared<const orbit::element_file>(std::move(read));
    }
    const orbit::element_file& file = *held;
    if (opt.given.satellite.key.empty())
        return refused("--elements: give the satellite's catalogue number or name as the first argument");
    const orbit::satellite_lookup found = orbit::find_satellite(file, opt.given.satellite.key);
    if (!found)
        return refused(found.message());
    const orbit::satellite& sat = *found->sat;
    const orbit_facts facts = facts_of(sat);
    // The interactive program lists a moving satellite's next transits, and
    // a listing its transits between two days.
    if (!facts.geostationary && !screen && !opt.listing())
        return refused(facts.synchronous
                           ? who(sat) + " is geosynchronous but inclined by " + fixed(facts.inclination, 0, 1) +
                                 " degrees, so the sun meets it in months of its own, not in an equinox season: list "
                                 "its sun transits over dates with --from and --to"
                           : who(sat) + " makes " + fixed(facts.revs_per_day, 0, 4) +
                                 " revolutions a day: it is not geostationary; list its sun transits with --from "
                                 "and --to");
    double ref = facts.epoch;
    const bool has_season = reference_day(opt, ref);
    opt.elements_age_days = has_season ? elements_age_days(sat, ref) : NAN;
    if (has_season) {
        const double age = std::fabs(opt.elements_age_days);
        const char* from = opt.listing() ? " days from the listing's first day " : " days from the season's reference day ";
        const std::string when = who(sat) + ": its elements' epoch " + iso_utc(orbit::epoch_nearest(sat, ref)) + " is " +
                                 fixed(age, 0, 1) + from + iso_utc(ref).substr(0, 10);
        // The interactive program starts all the same and says so in place
        // of the table, as it does for such a satellite picked with S E.
        if (age > elements_refused_days && !screen)
            return refused(when + "; more than two years is refused: give elements from nearer the time");
        // A listing judges each of its rows, and says so itself.
        if (age > elements_stale_days && age <= elements_refused_days && !opt.listing())
            std::fprintf(err, "heliotab: warning: %s; %s\n", when.c_str(),
                         elements_stale_advice_for(opt.elements_age_days, "the season").c_str());
    }
    if (facts.geostationary && opt.given.dish.min_elevation)
        std::fprintf(err,
                     "heliotab: warning: --min-elevation: %s is geostationary and has no transits; the mask is for "
                     "a moving satellite of --elements FILE\n",
                     who(sat).c_str());

    if (!facts.geostationary && opt.listing()) {
        // No longitude stands for it: 0 fills SAT_LNG for the arguments' checks.
        opt.given.satellite.longitude = 0.0;
        name_from_file(opt, sat);
        opt.satellite = sat;
        return {};
    }

    name_from_file(opt, sat);
    if (screen)
        opt.element_file = held;
    if (!facts.geostationary) {
        opt.given.satellite.longitude.reset();   // it keeps no longitude
        opt.satellite = sat;
        return {};
    }

    // The satellite's mean longitude stands for SAT_LNG.
    const outcome<double> west = mean_longitude(satellite_of(sat), ref);
    if (!west)
        return refused(who(sat) + ": no position on " + iso_utc(ref).substr(0, 10) + ": " + west.message());
    // As the screen's field and the reports take it: to four decimals.
    const outcome<input_value> lng = read_input(in::sat_lng, fixed(*west, 0, 4));
    if (!lng)
        return refused(who(sat) + ": " + lng.message());
    opt.given.satellite.longitude = lng->v;
    opt.satellite = sat;
    if (opt.given.dish.pointing == pointing_kind::mean)
        warn_fixed_dish(opt, sat, ref, err);
    return {};
}
