#include "reports/season_report.h"

#include "outage/local.h"
#include "outage/moving.h"
#include "outage/orbit_satellite.h"
#include "outage/predict.h"
#include "outage/profile.h"
#include "outage/screen_season.h"
#include "outage/table.h"
#include "text/format.h"
#include "text/json.h"
#include "zone/zone.h"

#include <cmath>
#include <string>

namespace {

// What a report gives of one day, in the station's local time.
struct row_values {
    std::string date, weekday, start, peak, end, duration, offset;
    long seconds;
};

row_values values_of(const local_day& l)
{
    row_values v;
    v.date = iso_date(l.jdn);
    v.weekday = std::string(l.date.s + 11, 3);
    v.peak = clock_text(l.peak);
    if (l.window) {
        v.start = clock_text(l.start);
        v.end = clock_text(l.end);
    }
    v.duration = length_text(l.duration);
    v.seconds = l.duration;
    v.offset = offset_text(l.offset);
    return v;
}

// A number of the CSV: fixed notation, never an exponent; NaN (not
// computed) is empty.
std::string csv_number(double v, int prec)
{
    return std::isnan(v) ? std::string() : fixed(v, 0, prec);
}

// A day's outage angle, or NaN where the sun's noise never reaches the
// threshold and there is none.
double outage_angle(const outage_day& d)
{
    return d.alpha > 0.0 ? d.alpha : NAN;
}

// What the reports add for a satellite of --elements: its orbit, and where
// it stands at each peak.
std::string orbit_csv(const orbit_facts& f)
{
    return std::to_string(f.catalogue) + ',' + iso_utc(f.epoch) + ',' + fixed(f.inclination, 0, 4);
}

// A row's elements: the epoch of the set nearest its peak, and the peak's
// distance from it in days.
struct row_age {
    utc_time epoch;
    double days;
    bool stale() const { return std::fabs(days) > elements_stale_days; }
};
row_age age_of(const orbit::satellite& s, utc_time peak)
{
    const utc_time e = orbit::epoch_nearest(s, peak);
    return {e, (peak - e) / day_s};
}

void add_orbit(json_object& satellite, const options& opt, const orbit_facts& f)
{
    satellite.integer("catalogue", f.catalogue)
        .str("epoch", iso_utc(f.epoch))
        .num("inclination", f.inclination, 4)
        .str("pointing", opt.given.dish.pointing_or_track() == pointing_kind::mean ? "mean" : "track")
        .num("elements_age_days", opt.elements_age_days, 1);
}

std::string csv_report(const season_result& r, const offset_fn& clock, const orbit::satellite* elements)
{
    const bool orbit = elements != nullptr;
    std::string out = "date,weekday,sun_declination,start,peak,end,duration,duration_seconds,"
                      "start_utc,peak_utc,end_utc,least_separation_deg,outage_angle_deg,"
                      "peak_degradation_db,utc_offset";
    out += orbit ? ",catalogue,epoch,inclination,satellite_azimuth,satellite_elevation,stale\n" : "\n";
    for (const outage_day& d : r.days) {
        const local_day l = local_of(d, r.model, clock);
        const row_values v = values_of(l);
        out += v.date + ',' + v.weekday + ',' + fixed(d.sun_dec, 0, 6) + ',' + v.start + ',' + v.peak + ',' +
               v.end + ',' + v.duration + ',' + std::to_string(v.seconds) + ',';
        out += (d.window ? iso_utc(l.start_utc) : "") + ',' + iso_utc(l.peak_utc) + ',' +
               (d.window ? iso_utc(l.end_utc) : "");
        out += ',' + fixed(d.least_sep, 0, 6) + ',' + csv_number(outage_angle(d), 6) + ',' + csv_number(d.peak_db, 2) + ',' +
               v.offset;
        if (orbit) {
            // The facts of the set the row was computed from (of a history, the nearest).
            const row_age age = age_of(*elements, l.peak_utc);
            out += ',' + orbit_csv(facts_of(orbit::set_nearest(*elements, l.peak_utc))) + ',' +
                   csv_number(d.sat_azimuth, 6) + ',' +
                   csv_number(d.sat_elevation, 6) + (age.stale() ? ",yes" : ",");
        }
        out += '\n';
    }
    return out;
}

std::string json_report(const options& opt, const state& st, const season_result& r, const offset_fn& clock)
{
    const bool precise = r.model == model_kind::precise;
    json_object satellite, antenna, model, noise, season, pointing;
    satellite.str("name", opt.given.satellite.name).num("longitude", st.sat_lng(), 6);
    if (st.elements) {
        // Of a history, the set nearest the season.
        const period_inputs& p = opt.given.period;
        const bool season = p.season != season_half::none;
        add_orbit(satellite, opt,
                  facts_of(season ? orbit::set_nearest(*st.elements, mean_day_of(p.year, p.season)) : *st.elements));
        // A history: how many sets, each row saying whose epoch it ran on.
        if (!st.elements->history.empty())
            satellite.integer("history_sets", static_cast<long>(st.elements->history.size()));
    }
    antenna.str("location", opt.given.dish.location)
        .num("latitude", st.ant_lat(), 6)
        .num("longitude", st.ant_lng(), 6)
        .num("height", st.given.dish.height, 1)
        // With a zone the offset is each row's own (utc_offset of the rows).
        // As many decimals as give the hours typed back (-5.75 for 5 h 45 min).
        .num("utc_offset", !st.given.dish.zone.empty() ? NAN : st.utc(), decimals_of(st.utc(), 1, 6))
        .raw("zone", json_string_or_null(st.given.dish.zone))
        .num("size", st.size(), 2)
        .num("beamwidth", r.hpbw, 6);
    model.str("model", precise ? "precise" : "classic")
        .num("frequency_ghz", st.freq(), 3)
        .num("beam_k", st.given.model.beam_k, 2);
    noise.num("tsys_k", st.tsys(), 1)
        .num("feed_loss_db", st.feed_loss(), 2)
        .num("threshold_db", st.threshold() > 0.0 ? st.threshold() : NAN, 2)
        .num("sun_temp_k", st.sun_temp() > 0.0 ? st.sun_temp() : NAN, 0);
    season.str("season", opt.given.period.season == season_half::spring ? "spring" : "fall")
        .integer("year", opt.given.period.year);
    pointing.num("azimuth", r.look.azimuth, 6)
        .num("elevation", r.look.elevation, 6)
        .num("slant_range", r.look.slant_r, 6)
        .num("declination", r.look.dec, 6);

    json_lines rows("    ", "  ", true);
    std::string list = json_lines::open();
    for (const outage_day& d : r.days) {
        const local_day l = local_of(d, r.model, clock);
        const row_values v = values_of(l);
        json_object row;
        row.str("date", v.date)
            .str("weekday", v.weekday)
            .num("sun_declination", d.sun_dec, 6)
            .raw("start", json_string_or_null(v.start))
            .raw("peak", json_string_or_null(v.peak))
            .raw("end", json_string_or_null(v.end))
            .str("duration", v.duration)
            .integer("duration_seconds", v.seconds)
            .raw("start_utc", json_string_or_null(d.window ? iso_utc(l.start_utc) : ""))
            .str("peak_utc", iso_utc(l.peak_utc))
            .raw("end_utc", json_string_or_null(d.window ? iso_utc(l.end_utc) : ""))
            .num("least_separation_deg", d.least_sep, 6)
            .num("outage_angle_deg", outage_angle(d), 6)
            .num("peak_degradation_db", d.peak_db, 2)
            .str("utc_offset", v.offset);
        if (st.elements) {
            const row_age age = age_of(*st.elements, l.peak_utc);
            row.num("satellite_azimuth", d.sat_azimuth, 6)
                .num("satellite_elevation", d.sat_elevation, 6)
                .str("elements_epoch", iso_utc(age.epoch))
                .num("elements_age_days", age.days, 1);
            if (age.stale())
                row.raw("stale", "true");
        }
        list += rows.item(row.text());
    }
    list += rows.close();

    json_block inputs(2);
    inputs.raw("satellite", satellite.text())
        .raw("antenna", antenna.text())
        .members(model)
        .raw("noise", noise.text())
        .members(season);
    json_block out;
    out.raw("inputs", inputs.text()).raw("pointing", pointing.text()).raw("rows", list);
    return out.text() + "\n";
}

// The season holding --profile's day: spring for a day in the first half
// of the year, fall for one in the second.
options profile_season(options opt)
{
    const int y = std::stoi(opt.profile.substr(0, 4)), m = std::stoi(opt.profile.substr(5, 2));
    opt.given.period.year = y;
    opt.given.period.season = m <= 6 ? season_half::spring : season_half::fall;
    return opt;
}

// The --profile CSV of the day of r whose local date is opt.profile.
std::string profile_report(const options& opt, const season_query& q, const season_result& r, const offset_fn& clock)
{
    if (!r.complete || !r.has_table || r.days.empty())
        throw run_ended(refused("--profile: the model gave no days for this dish; check the satellite and antenna "
                                "longitudes and the latitude"));
    const outage_day* day = nullptr;
    std::string first, last;   // the days with a window
    for (const outage_day& d : r.days) {
        const std::string date = iso_date(local_of(d, r.model, clock).jdn);
        if (date == opt.profile)
            day = &d;
        if (d.window) {
            if (first.empty())
                first = date;
            last = date;
        }
    }
    if (day == nullptr) {
        // Every day of the season's rows may be asked for, those on either
        // side of the windows too.
        const std::string from = iso_date(local_of(r.days.front(), r.model, clock).jdn);
        const std::string to = iso_date(local_of(r.days.back(), r.model, clock).jdn);
        std::string why = "--profile: " + opt.profile + " is not a day of the " +
                          (opt.given.period.season == season_half::spring ? "spring" : "fall") + " season's pass at this dish; give a day from " +
                          from + " to " + to;
        why += first.empty() ? std::string(" (that season has no outage window)")
                             : " (those with an outage window: " + first + " to " + last + ")";
        throw run_ended(refused(why));
    }
    std::string out = "utc,local,separation_deg,degradation_db\n";
    for (const profile_point& p : day_profile(r, *day, day_noise(q, r, *day)))
        out += iso_utc(p.t) + ',' + iso_local(p.t, clock(p.t)) + ',' + fixed(p.sep, 0, 6) + ',' +
               fixed(p.db, 0, 3) + '\n';
    return out;
}

} // namespace

void preset(state& st, const options& opt)
{
    // What the options give replaces what the state holds; what they do
    // not give stays as it was.
    const prediction_inputs& g = opt.given;
    prediction_inputs& v = st.given;
    const auto take = [](auto& to, const auto& from) {
        if (from)
            to = from;
    };
    take(v.satellite.longitude, g.satellite.longitude);
    take(v.dish.lat, g.dish.lat);
    take(v.dish.lng, g.dish.lng);
    take(v.dish.size, g.dish.size);
    take(v.dish.utc, g.dish.utc);
    take(v.dish.min_elevation, g.dish.min_elevation);
    take(v.dish.pointing, g.dish.pointing);
    take(v.model.model, g.model.model);
    take(v.model.freq, g.model.freq);
    take(v.noise.tsys, g.noise.tsys);
    take(v.noise.feed_loss, g.noise.feed_loss);
    take(v.noise.threshold, g.noise.threshold);
    take(v.noise.sun_temp, g.noise.sun_temp);
    if (!g.satellite.name.empty())
        v.satellite.name = g.satellite.name;
    if (!g.dish.location.empty())
        v.dish.location = g.dish.location;
    // The state holds only zones the program can hold.
    if (!g.dish.zone.empty())
        v.dish.zone = g.dish.zone.substr(0, zone_name_max);
    v.satellite.elements = g.satellite.elements;
    v.satellite.key = g.satellite.key;
    v.dish.height = g.dish.height;
    v.model.beam_k = g.model.beam_k;
    if (g.period.season != season_half::none) {
        v.period.season = g.period.season;
        v.period.year = g.period.year;
    }
    if (opt.satellite) {
        st.elements = opt.satellite;
        st.element_file = opt.element_file;
        st.given.model.model = model_kind::precise;
    }
}

// The state of the options alone: the inputs the reports and the page
// compute from, with no screen drawn.
state state_of(const options& opt)
{
    state st;
    preset(st, opt);
    return st;
}

// The query of a report: the state's inputs and the season the options
// name, as year and half.
season_query query_for(const options& opt, const state& st)
{
    season_query q = query_of(st);
    q.year = opt.given.period.year;
    q.season = opt.given.period.season;
    return q;
}

// A satellite below the dish's horizon has no outages: refused before
// anything is written or drawn.
void check_horizon(const season_result& r)
{
    // A satellite of --elements that has no position when the season needs one.
    if (!r.error.empty())
        throw run_ended(refused(r.error));
    if (const done up = above_horizon(r); !up)
        throw run_ended(up.error());
}


std::string season_text(const options& opt)
{
    if (opt.out == output::profile) {
        const options o = profile_season(opt);
        const state st = state_of(o);
        season_query q = query_for(o, st);
        if (q.model == model_kind::precise)
            q.days = 0;
        const season_result r = predict_season(q);
        check_horizon(r);
        return profile_report(o, q, r, clock_of(st));
    }
    const report_season s = season_for_report(opt);
    return opt.out == output::csv ? season_csv(opt, s) : season_json(opt, s);
}

std::string season_json(const options& opt, const report_season& s)
{
    return json_report(opt, state_of(opt), s.result, s.clock);
}

std::string season_csv(const options& opt, const report_season& s)
{
    return csv_report(s.result, s.clock, opt.satellite ? &*opt.satellite : nullptr);
}

report_season season_for_report(const options& opt)
{
    const state st = state_of(opt);
    season_query q = query_for(opt, st);
    if (q.model == model_kind::precise)
        q.days = opt.given.period.days;
    report_season s{predict_season(q), clock_of(st), {}};
    check_horizon(s.result);
    return s;
}

report_season season_of_options(const options& opt, sys_date)
{
    report_season s = season_for_report(opt);
    s.page = page_input_of(state_of(opt), opt.given.satellite.name, opt.given.dish.location);
    return s;
}
