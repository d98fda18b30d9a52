#include "command_line/report.h"

#include "status/exit_status.h"
#include "chart/page.h"
#include "console/console.h"
#include "outage/local.h"
#include "outage/moving.h"
#include "outage/orbit_satellite.h"
#include "outage/predict.h"
#include "outage/profile.h"
#include "outage/table.h"
#include "screens/table_screen.h"
#include "screens/transit_table.h"
#include "session/state.h"
#include "command_line/heliotab.h"
#include "command_line/modules.h"
#include "text/json.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <unistd.h>
#include <vector>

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
        .str("pointing", opt.pointing == pointing_kind::mean ? "mean" : "track")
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
    auto word = [&](std::size_t i) { return opt.positional.size() > i ? opt.positional[i] : std::string(); };
    json_object satellite, antenna, model, noise, season, pointing;
    satellite.str("name", word(1)).num("longitude", st.sat_lng, 6);
    if (st.elements) {
        // Of a history, the set nearest the season.
        const bool season = opt.season != season_half::none;
        add_orbit(satellite, opt,
                  facts_of(season ? orbit::set_nearest(*st.elements, mean_day_of(opt.year, opt.season)) : *st.elements));
        // A history: how many sets, each row saying whose epoch it ran on.
        if (!st.elements->history.empty())
            satellite.integer("history_sets", static_cast<long>(st.elements->history.size()));
    }
    antenna.str("location", word(2))
        .num("latitude", st.ant_lat, 6)
        .num("longitude", st.ant_lng, 6)
        .num("height", st.height, 1)
        // With a zone the offset is each row's own (utc_offset of the rows).
        // As many decimals as give the hours typed back (-5.75 for 5 h 45 min).
        .num("utc_offset", !st.zone.empty() ? NAN : st.utc, decimals_of(st.utc, 1, 6))
        .raw("zone", json_string_or_null(st.zone))
        .num("size", st.size, 2)
        .num("beamwidth", r.hpbw, 6);
    model.str("model", precise ? "precise" : "classic").num("frequency_ghz", st.freq, 3).num("beam_k", st.beam_k, 2);
    noise.num("tsys_k", st.tsys, 1)
        .num("feed_loss_db", st.feed_loss, 2)
        .num("threshold_db", st.threshold > 0.0 ? st.threshold : NAN, 2)
        .num("sun_temp_k", st.sun_temp > 0.0 ? st.sun_temp : NAN, 0);
    season.str("season", opt.season == season_half::spring ? "spring" : "fall").integer("year", opt.year);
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
    opt.year = y;
    opt.season = m <= 6 ? season_half::spring : season_half::fall;
    return opt;
}

// The --profile CSV of the day of r whose local date is opt.profile.
std::string profile_report(const options& opt, const season_query& q, const season_result& r, const offset_fn& clock)
{
    if (!r.complete || !r.has_table || r.days.empty())
        throw report_refused("--profile: the model gave no days for this dish; check the satellite and antenna "
                             "longitudes and the latitude");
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
                          (opt.season == season_half::spring ? "spring" : "fall") + " season's pass at this dish; give a day from " +
                          from + " to " + to;
        why += first.empty() ? std::string(" (that season has no outage window)")
                             : " (those with an outage window: " + first + " to " + last + ")";
        throw report_refused(why);
    }
    std::string out = "utc,local,separation_deg,degradation_db\n";
    for (const profile_point& p : day_profile(r, *day, day_noise(q, r, *day)))
        out += iso_utc(p.t) + ',' + iso_local(p.t, clock(p.t)) + ',' + fixed(p.sep, 0, 6) + ',' +
               fixed(p.db, 0, 3) + '\n';
    return out;
}

// The program started on the options with nobody at the terminal: the
// state and the first screen, before any season is computed. Only --print
// draws it.
struct unattended {
    no_term term;
    console con{term};
    state st;

    unattended(const options& opt, sys_date today) : term(today)
    {
        std::vector<const char*> argv{"heliotab"};
        for (const std::string& w : opt.positional)
            argv.push_back(w.c_str());
        start_up(st, con, static_cast<int>(argv.size()), argv.data());
        apply_options(st, con, opt);
    }
};

// The state of the options alone: the inputs the reports and the page
// compute from, with no screen drawn.
state state_of(const options& opt)
{
    state st;
    for (std::size_t i = 0; i < opt.positional.size() && i < 6; ++i)
        set_argument(st, static_cast<int>(i) + 1, opt.positional[i].c_str());
    preset(st, opt);
    return st;
}

// The query of a report: the state's inputs and the season the options
// name, as year and half.
season_query query_for(const options& opt, const state& st)
{
    season_query q = query_of(st);
    q.year = opt.year;
    q.season = opt.season;
    return q;
}

// A satellite below the dish's horizon has no outages: refused before
// anything is written or drawn.
void check_horizon(const season_result& r)
{
    // A satellite of --elements that has no position when the season needs one.
    if (!r.error.empty())
        throw report_refused(r.error);
    if (const done up = above_horizon(r); !up)
        throw report_refused(up.message());
}

page_format format_of(output out)
{
    return out == output::pdf ? page_format::pdf : out == output::png ? page_format::png : page_format::svg;
}

} // namespace

std::string make_report(const options& opt, sys_date today)
{
    const options o = opt.out == output::profile ? profile_season(opt) : opt;
    const state st = state_of(o);
    season_query q = query_for(o, st);
    if (q.model == model_kind::precise && opt.out != output::print)
        q.days = opt.out == output::profile ? 0 : opt.days;
    if (opt.out == output::print) {
        // The screen computes the season itself: only the pointing is
        // wanted here, before anything is drawn.
        season_query pointing = q;
        pointing.year = 0;
        // A satellite of --elements may fail within the season itself.
        check_horizon(predict_season(st.elements ? q : pointing));
        unattended run(opt, today);
        // The results as the program shows them, the elements' border among them.
        show_results(run.st, run.con);
        return print_report(run.con.scr());
    }
    const season_result r = predict_season(q);
    check_horizon(r);
    const offset_fn clock = clock_of(st);
    if (opt.out == output::profile)
        return profile_report(o, q, r, clock);
    if (opt.out == output::csv) {
        return csv_report(r, clock, st.elements ? &*st.elements : nullptr);
    }
    return json_report(opt, st, r, clock);
}

int write_report(const options& opt, sys_date today, std::FILE* out, std::FILE* err)
{
    std::string text;
    try {
        text = make_report(opt, today);
    } catch (const report_refused& e) {
        std::fprintf(err, "heliotab: %s\n", e.what());
        return exit_refused;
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
    } catch (const report_refused& e) {
        std::fprintf(err, "heliotab: %s\n", e.what());
        return exit_refused;
    }
    const page_input in = page_input_of(st, opt.positional[1], opt.positional[2]);
    std::string error;
    const page_door* door = pages(error);
    const done drawn = door ? door->draw_page(in, opt.out_file, f, out) : done(not_written(error));
    if (!drawn) {
        std::fprintf(err, "heliotab: %s\n", drawn.message().c_str());
        return drawn.error().status;
    }
    return exit_ok;
}

report_season season_of_options(const options& opt, sys_date)
{
    const state st = state_of(opt);
    season_query q = query_for(opt, st);
    if (q.model == model_kind::precise)
        q.days = opt.days;
    report_season s{predict_season(q), clock_of(st), {}};
    check_horizon(s.result);
    s.page = page_input_of(st, opt.positional[1], opt.positional[2]);
    return s;
}
