#include "reports/listing.h"

#include "astro/calendar.h"
#include "status/exit_status.h"
#include "files/out_file.h"
#include "input/input.h"
#include "math/constants.h"
#include "noise/noise.h"
#include "outage/orbit_satellite.h"
#include "outage/precise.h"
#include "outage/predict.h"
#include "outage/screen_season.h"
#include "schedule/progress.h"
#include "schedule/schedule.h"
#include "reports/schedule_run.h"
#include "text/format.h"
#include "text/json.h"
#include "transit/tracking.h"
#include "transit/transit.h"

#include <cmath>

namespace {

constexpr int max_years = 10;

// Year, month and day of a --from or --to: the day given, or the year's
// first (or last) day.
struct civil {
    int y, m, d;
};

civil day_of(const year_or_day& end, bool last)
{
    const std::string& day = end.day;
    if (day.empty())
        return last ? civil{end.year, 12, 31} : civil{end.year, 1, 1};
    return {std::stoi(day.substr(0, 4)), std::stoi(day.substr(5, 2)), std::stoi(day.substr(8, 2))};
}

// The first instant of a local day (midnight, as seconds of a UTC
// calendar), in UTC: the offset taken where that midnight falls.
utc_time midnight_utc(double local_midnight, const offset_fn& clock)
{
    const double guess = local_midnight - clock(local_midnight);
    return local_midnight - clock(guess);
}

double civil_seconds(const civil& c) { return static_cast<double>(days_from_civil(c.y, c.m, c.d)) * day_s; }

std::string text_of(const civil& c)
{
    char t[16];
    std::snprintf(t, sizeof t, "%04d-%02d-%02d", c.y, c.m, c.d);
    return t;
}

// The one dish of the command line as a station's row: its positional
// arguments, the receive chain's options, and the satellite of --elements.
dish_row dish_of(const options& opt)
{
    const prediction_inputs& g = opt.given;
    dish_row d;
    d.dish = g.dish.location;
    d.satellite = g.satellite.name;
    d.zone = g.dish.zone;
    season_query& q = d.q;
    q.sat_lng = g.satellite.longitude.value_or(0.0);
    q.ant_lat = g.dish.lat.value_or(0.0);
    q.ant_lng = g.dish.lng.value_or(0.0);
    q.size = g.dish.size.value_or(0.0);
    q.height = g.dish.height;
    q.freq = g.model.ghz();
    q.beam_k = g.model.beam_k;
    q.utc = g.dish.utc.value_or(0.0);
    q.noise = noise_spec{g.noise.tsys_k(), g.noise.feed_loss_db(), g.noise.threshold_db(), g.noise.sun_temp_k()};
    if (opt.satellite) {
        q.satellite = satellite_of(*opt.satellite);
        q.pointing = g.dish.pointing_or_track();
        d.elements = std::make_shared<const orbit::satellite>(*opt.satellite);
    }
    return d;
}

// Adds `more` to the warnings `to`.
void warnings_after(std::vector<std::string>& to, std::vector<std::string> more)
{
    for (std::string& w : more)
        to.push_back(std::move(w));
}

// Where the rows go: the text of the format, written as it is made.
struct listing_out {
    schedule_text text;
    out_file& file;
    void put(const std::string& piece) { write_or_throw(file, piece); }
};

// The geostationary windows: the schedule of a station of this one dish
// over the listing's years, the rows whose dates fall in the span. A row's
// date is the season's (a peak a few minutes past midnight may stand on
// the row of the date before), so rows are taken by the date they show.
std::vector<std::string> geostationary_rows(const options& opt, const dish_row& dish, const listing_span& span,
                                            listing_out& o, progress& bar)
{
    // The rows are judged by their elements' age here, once they are known
    // to be in the span: the seasons' rows outside it say nothing.
    dish_row seasons = dish;
    seasons.elements.reset();
    age_watch ages(dish.elements, dish.satellite);
    schedule_summary s = stream_schedule(
        {seasons}, params_of(opt), predict_season, dish_zone_clock,
        [&](schedule_row&& r) {
            if (r.date >= span.first_day && r.date <= span.last_day && ages.keep(r))
                o.put(o.text.row(r));
        },
        &bar).take();
    warnings_after(s.warnings, ages.warnings(span.to));
    return s.warnings;
}

// Why a geostationary satellite has no windows at the dish at all (it is
// below the dish's horizon, or its elements give no position for the first
// season), refused before anything is written as the reports refuse it;
// empty when it has some.
std::string geostationary_refusal(const options& opt, const dish_row& dish)
{
    season_query q = dish.q;
    q.model = params_of(opt).model;
    // The ideal satellite's pointing alone says; one of --elements is
    // placed through its first season.
    q.year = opt.satellite ? opt.from_year() : 0;
    q.season = season_half::spring;
    q.days = 0;
    const season_result r = predict_season(q);
    if (!r.error.empty())
        return r.error;
    const done up = above_horizon(r);
    return up ? std::string() : up.message();
}

// The transit search's query of the dish over the span.
transit_query query_of(const options& opt, const dish_row& dish, const listing_span& span)
{
    transit_query q = tracking_query(dish.q, *opt.satellite, opt.given.dish.mask(), span.from, span.to);
    // No transit is looked for where no row would be listed.
    q.to = std::max(q.from, std::min(q.to, age_watch(dish.elements, {}).listed_until()));
    return q;
}

} // namespace

listing_span listing_span_of(const options& opt, const offset_fn& clock)
{
    const offset_fn utc = [](utc_time) { return 0.0; };
    const offset_fn& days = opt.given.dish.zone.empty() && !opt.given.dish.utc ? utc : clock;
    const civil first = day_of(opt.given.period.from.value_or(year_or_day{}), false);
    const civil last = day_of(opt.given.period.to.value_or(year_or_day{}), true);
    listing_span s;
    const double first_s = civil_seconds(first), last_s = civil_seconds(last);
    if (last_s < first_s) {
        s.error = "--to " + text_of(last) + " comes before --from " + text_of(first) +
                  "; give the first day, then the last";
        return s;
    }
    const double limit = civil_seconds({first.y + max_years, first.m, first.d});
    if (last_s + day_s > limit) {
        s.error = "--from " + text_of(first) + " --to " + text_of(last) + ": a listing spans at most " +
                  std::to_string(max_years) + " years; list the rest in another run";
        return s;
    }
    s.from = midnight_utc(first_s, days);
    s.to = midnight_utc(last_s + day_s, days);
    s.first_day = text_of(first);
    s.last_day = text_of(last);
    return s;
}

int run_listing(const options& opt, double now, std::FILE* out, std::FILE* err)
{
    if (const done r = writes_over_input(opt); !r) {
        std::fprintf(err, "heliotab: %s\n", r.message().c_str());
        return r.error().status;
    }
    const dish_row dish = dish_of(opt);
    const offset_fn clock = dish_zone_clock(dish);
    const listing_span span = listing_span_of(opt, clock);
    if (!span.error.empty()) {
        std::fprintf(err, "heliotab: %s\n", span.error.c_str());
        return exit_refused;
    }
    const bool moving = opt.satellite && !facts_of(*opt.satellite).geostationary;
    transit_query q;
    if (moving) {
        q = query_of(opt, dish, span);
        if (const outcome<transit_look> l = look_at(dish.q.satellite, q, span.from); !l) {
            std::fprintf(err, "heliotab: %s: its elements give no position on %s: %s; give elements of the range\n",
                         dish.satellite.c_str(), iso_utc(span.from).substr(0, 10).c_str(), l.message().c_str());
            return exit_refused;
        }
    } else if (const std::string why = geostationary_refusal(opt, dish); !why.empty()) {
        std::fprintf(err, "heliotab: %s\n", why.c_str());
        return exit_refused;
    }

    const std::size_t days = static_cast<std::size_t>(std::lround((span.to - span.from) / day_s));
    progress bar(moving ? days : 2 * static_cast<std::size_t>(opt.to_year() - opt.from_year() + 1), moving ? "days" : "seasons",
                 err);
    return write_run(opt, out, err, bar, "", [&](out_file& file) {
        listing_out o{schedule_text(format_of(opt.out), opt.pad, ics_options{now, opt.alarm}, true), file};
        std::vector<std::string> warnings;
        // The elements' distance from the listing's first day, as the
        // season's report gives it from its reference day.
        json_object lead;
        if (opt.satellite && !std::isnan(opt.elements_age_days))
            lead.num("elements_age_days", opt.elements_age_days, 1);
        o.put(o.text.head(lead));
        if (moving) {
            std::size_t shown = 0;
            const transit_listing l = find_transits(dish.q.satellite, q, [&](double part) {
                const auto now_done = static_cast<std::size_t>(part * static_cast<double>(days));
                if (now_done > shown) {
                    bar.tick(now_done - shown);
                    shown = now_done;
                }
            });
            const sun_noise noise{dish.q.noise, dish.q.freq, 2.0 * q.half_beam_deg, 0.0};
            // --pad widens each transit as it does the seasons' windows.
            age_watch ages(dish.elements, dish.satellite);
            std::size_t listed = 0;
            for (const transit& t : l.transits)
                if (schedule_row r = transit_row(dish.dish, dish.satellite, t, noise, clock, opt.pad * 60.0);
                    ages.keep(r)) {
                    o.put(o.text.row(r));
                    ++listed;
                }
            // An empty listing is an answer, but one that says so: a
            // satellite that never stands above the mask lists nothing.
            if (listed == 0 && l.error.empty())
                warnings.push_back(dish.satellite + ": no sun transits from " + span.first_day + " to " +
                                   span.last_day + " with the satellite above the elevation mask of " +
                                   json_number(q.min_elevation_deg, 1) +
                                   " degrees at this dish; the listing is empty");
            if (!l.error.empty())
                warnings.push_back(dish.satellite + ": no position from " + iso_utc(l.error_at) + " (" + l.error +
                                   "); its transits end there");
            warnings_after(warnings, ages.warnings(span.to));
        } else
            warnings = geostationary_rows(opt, dish, span, o, bar);
        o.put(o.text.tail());
        return warnings;
    });
}
