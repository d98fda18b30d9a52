/*
 * Computes a season with nobody at the terminal and renders it as text (the 24-line screen, CSV,
 * JSON or one day's profile) or hands it on to be drawn as a page. make_report and write_page both
 * begin with an unattended, whose constructor fills the state that the query, the clock and the
 * page input are then taken from. The formatters only build strings, so write_report has the
 * complete text before it writes a byte. A report_refused thrown on the way becomes a message on
 * err and exit status 2.
 */
#include "shell/report.h"

#include "chart/page.h"
#include "console/console.h"
#include "text/cp437.h"
#include "outage/calc_stat.h"
#include "outage/local.h"
#include "outage/orbit_satellite.h"
#include "outage/predict.h"
#include "outage/profile.h"
#include "outage/table.h"
#include "shell/heliotab.h"
#include "session/state.h"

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
    // The date is handed in, so code that asks this terminal for today gets the caller's day and
    // not the system clock's.
    explicit no_term(sys_date d) : date_(d) {}
    void present(const screen&) override {}
    bool key_waiting() override { return false; }
    // write_report does not catch logic_error, so a prompt reached by mistake ends the run instead
    // of waiting for a key.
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

std::string trim(std::string s)
{
    s = rtrim(std::move(s));
    std::size_t k = s.find_first_not_of(' ');
    // After rtrim, npos can only mean an empty string, so a field of nothing but spaces comes back
    // empty.
    return k == std::string::npos ? std::string() : s.substr(k);
}

// A screen field as UTF-8 without its padding.
std::string field_text(const screen& s, int row, int from, int to)
{
    return cp437_to_utf8(trim(s.row_text(row, from, to)));
}

// What a report gives of one day, in the station's local time.
struct row_values {
    // start and end stay empty on a day without an outage window; the CSV then shows a blank and
    // json_clock writes null.
    std::string date, weekday, start, peak, end, duration, offset;
    long seconds;
};

row_values values_of(const local_day& l)
{
    row_values v;
    v.date = iso_date(l.jdn);
    // The weekday is the three characters at offset 11 of the date text, so this depends on that
    // text's layout.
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

// A number of the reports: fixed notation, never an exponent; NaN (not
// computed) is empty in CSV and null in JSON.
std::string csv_number(double v, int prec)
{
    return std::isnan(v) ? std::string() : fixed(v, 0, prec);
}

std::string json_number(double v, int prec)
{
    return std::isnan(v) ? std::string("null") : fixed(v, 0, prec);
}

std::string print_report(const screen& s)
{
    std::string out;
    // 24 * 3 * 81 = 5832 bytes: 24 lines of 80 characters and a newline, at three bytes each, the
    // most a CP437 character needs in UTF-8. It only spares regrowth; longer text would still fit.
    out.reserve(24 * 3 * 81);
    for (int r = 1; r <= 24; ++r) {
        // Padding is cut from the right only, so columns keep their place, and a blank row still
        // yields an empty line.
        out += cp437_to_utf8(rtrim(s.row_text(r)));
        out += '\n';
    }
    return out;
}

// What the reports add for a satellite of --elements: its orbit, and where
// it stands at each peak.
std::string orbit_csv(const orbit_facts& f)
{
    // Three columns, in the order of the header's catalogue, epoch and inclination; csv_report
    // adds the two satellite angles after them.
    return std::to_string(f.catalogue) + ',' + iso_utc(f.epoch) + ',' + fixed(f.inclination, 0, 4);
}

std::string orbit_json(const options& opt, const orbit_facts& f)
{
    // Opens with a comma because json_report places it inside the satellite object, right after
    // the longitude.
    return ", \"catalogue\": " + std::to_string(f.catalogue) + ", \"epoch\": \"" + iso_utc(f.epoch) +
           "\", \"inclination\": " + fixed(f.inclination, 0, 4) + ", \"pointing\": \"" +
           (opt.pointing == pointing_kind::mean ? "mean" : "track") +
           "\", \"elements_age_days\": " + json_number(opt.elements_age_days, 1);
}

// A null orbit means no elements. The header and the rows test the same pointer, so both have 15
// columns without an orbit and 20 with one; a new column has to be added to both, in the same
// position.
std::string csv_report(const season_result& r, const offset_fn& clock, const orbit_facts* orbit)
{
    std::string out = "date,weekday,sun_declination,start,peak,end,duration,duration_seconds,"
                      "start_utc,peak_utc,end_utc,least_separation_deg,outage_angle_deg,"
                      "peak_degradation_db,utc_offset";
    out += orbit ? ",catalogue,epoch,inclination,satellite_azimuth,satellite_elevation\n" : "\n";
    for (const outage_day& d : r.days) {
        const row_values v = values_of(local_of(d, r.model, clock));
        out += v.date + ',' + v.weekday + ',' + fixed(d.sun_dec, 0, 6) + ',' + v.start + ',' + v.peak + ',' +
               v.end + ',' + v.duration + ',' + std::to_string(v.seconds) + ',';
        // Without a window the start and end are blank but their commas remain, so the later
        // columns do not shift.
        out += (d.window ? iso_utc(d.start) : "") + ',' + iso_utc(d.peak) + ',' + (d.window ? iso_utc(d.end) : "");
        out += ',' + fixed(d.least_sep, 0, 6) + ',' + fixed(d.alpha, 0, 6) + ',' + csv_number(d.peak_db, 2) + ',' +
               v.offset;
        if (orbit)
            out += ',' + orbit_csv(*orbit) + ',' + csv_number(d.sat_azimuth, 6) + ',' + csv_number(d.sat_elevation, 6);
        out += '\n';
    }
    return out;
}

std::string json_string(const std::string& s)
{
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\')
            out += {'\\', static_cast<char>(c)};
        else if (c < 0x20)
            out += fmt("\\u%04x", c);
        else
            out.push_back(static_cast<char>(c));
    }
    return out + "\"";
}

// Turns the empty text of a missing time into null, for local and UTC times alike.
std::string json_clock(const std::string& t)
{
    return t.empty() ? "null" : json_string(t);
}

std::string json_report(const options& opt, const state& st, const screen& s, const season_result& r,
                        const offset_fn& clock)
{
    const bool precise = r.model == model_kind::precise;
    std::string out = "{\n";
    out += "  \"inputs\": {\n";
    // The satellite name here and the location below are read back from rows 4 and 5 of the
    // screen, not from the options, so the screen must already be filled in and these column
    // ranges must follow its layout.
    out += "    \"satellite\": {\"name\": " + json_string(field_text(s, 4, 21, 54)) +
           ", \"longitude\": " + fixed(st.sat_lng, 0, 6) +
           (st.elements ? orbit_json(opt, facts_of(*st.elements)) : std::string()) + "},\n";
    out += "    \"antenna\": {\"location\": " + json_string(field_text(s, 5, 21, 50)) +
           ", \"latitude\": " + fixed(st.ant_lat, 0, 6) + ", \"longitude\": " + fixed(st.ant_lng, 0, 6) +
           ", \"height\": " + fixed(st.height, 0, 1) + ", \"utc_offset\": " + fixed(st.utc, 0, 1) +
           ", \"zone\": " + (st.zone[0] ? json_string(st.zone) : std::string("null")) +
           ", \"size\": " + fixed(st.size, 0, 2) + ", \"beamwidth\": " + fixed(r.hpbw, 0, 6) + "},\n";
    out += std::string("    \"model\": \"") + (precise ? "precise" : "classic") + "\", \"frequency_ghz\": " +
           fixed(st.freq, 0, 3) + ", \"beam_k\": " + fixed(st.beam_k, 0, 2) + ",\n";
    out += "    \"noise\": {\"tsys_k\": " + fixed(st.tsys, 0, 1) + ", \"feed_loss_db\": " + fixed(st.feed_loss, 0, 2) +
           ", \"threshold_db\": " + (st.threshold > 0.0 ? fixed(st.threshold, 0, 2) : std::string("null")) +
           ", \"sun_temp_k\": " + (st.sun_temp > 0.0 ? fixed(st.sun_temp, 0, 0) : std::string("null")) + "},\n";
    // Whatever is not 'S' is written as fall, so the season must be set before this is reached.
    out += std::string("    \"season\": \"") + (opt.season == 'S' ? "spring" : "fall") +
           "\", \"year\": " + std::to_string(opt.year) + "\n";
    out += "  },\n";
    out += "  \"pointing\": {\"azimuth\": " + fixed(r.look.azimuth, 0, 6) + ", \"elevation\": " +
           fixed(r.look.elevation, 0, 6) + ", \"slant_range\": " + fixed(r.look.slant_r, 0, 6) +
           ", \"declination\": " + fixed(r.look.dec, 0, 6) + "},\n";
    out += "  \"rows\": [\n";
    for (std::size_t i = 0; i < r.days.size(); ++i) {
        const outage_day& d = r.days[i];
        const row_values v = values_of(local_of(d, r.model, clock));
        out += "    {\"date\": \"" + v.date + "\", \"weekday\": \"" + v.weekday +
               "\", \"sun_declination\": " + fixed(d.sun_dec, 0, 6) + ", ";
        out += "\"start\": " + json_clock(v.start) + ", \"peak\": " + json_clock(v.peak) +
               ", \"end\": " + json_clock(v.end);
        out += ", \"duration\": \"" + v.duration + "\", \"duration_seconds\": " + std::to_string(v.seconds);
        out += ", \"start_utc\": " + json_clock(d.window ? iso_utc(d.start) : "") + ", \"peak_utc\": " +
               json_clock(iso_utc(d.peak)) + ", \"end_utc\": " + json_clock(d.window ? iso_utc(d.end) : "");
        out += ", \"least_separation_deg\": " + fixed(d.least_sep, 0, 6) + ", \"outage_angle_deg\": " +
               fixed(d.alpha, 0, 6) + ", \"peak_degradation_db\": " + json_number(d.peak_db, 2) +
               ", \"utc_offset\": \"" + v.offset + "\"";
        if (st.elements)
            out += ", \"satellite_azimuth\": " + json_number(d.sat_azimuth, 6) + ", \"satellite_elevation\": " +
                   json_number(d.sat_elevation, 6);
        // JSON allows no comma after the last element, hence the loop by index. With no days the
        // rows array is simply empty.
        out += i + 1 < r.days.size() ? "},\n" : "}\n";
    }
    out += "  ]\n}\n";
    return out;
}

// The season holding --profile's day: spring for a day in the first half
// of the year, fall for one in the second.
options profile_season(options opt)
{
    // Reads the year from characters 0 to 3 and the month from 5 and 6, so the text must already
    // have the form YYYY-MM-DD; stoi throws on anything without digits. 2024-03-05 gives 2024 and
    // month 3, hence 'S'; 2024-10-09 gives month 10, hence 'F'.
    const int y = std::stoi(opt.profile.substr(0, 4)), m = std::stoi(opt.profile.substr(5, 2));
    opt.year = y;
    opt.season = m <= 6 ? 'S' : 'F';
    return opt;
}

// The --profile CSV of the day of r whose local date is opt.profile.
std::string profile_report(const options& opt, const season_query& q, const season_result& r, const offset_fn& clock)
{
    // An empty day list is refused here too, so the search below has at least one day to look at.
    if (!r.complete || !r.has_table || r.days.empty())
        throw report_refused("--profile: the satellite is below the horizon at this dish; check the satellite "
                             "and antenna longitudes and the latitude");
    // Points into r.days, which stays unchanged for as long as the pointer is used.
    const outage_day* day = nullptr;
    std::string first, last;
    for (const outage_day& d : r.days) {
        const std::string date = iso_date(local_of(d, r.model, clock).jdn);
        // Compared as text, on the local date rather than the UTC one. A day without a window can
        // match as well and gets its profile.
        if (date == opt.profile)
            day = &d;
        // Collects the first and last dates with a window, in list order, for the refusal below to
        // suggest; both stay empty when no day has one.
        if (d.window) {
            if (first.empty())
                first = date;
            last = date;
        }
    }
    if (day == nullptr) {
        std::string why = "--profile: " + opt.profile + " is not a day of the " +
                          (opt.season == 'S' ? "spring" : "fall") + " season's pass at this dish; ";
        why += first.empty() ? std::string("that season has no outage window")
                             : "give a day from " + first + " to " + last;
        throw report_refused(why);
    }
    std::string out = "utc,local,separation_deg,degradation_db\n";
    // The clock is asked again for every point, so a change of UTC offset during the day shows in
    // the local column.
    for (const profile_point& p : day_profile(r, *day, day_noise(q, r, *day)))
        out += iso_utc(p.t) + ',' + iso_local(p.t, clock(p.t)) + ',' + fixed(p.sep, 0, 6) + ',' +
               fixed(p.db, 0, 3) + '\n';
    return out;
}

// The program started on the options with nobody at the terminal: the
// state and the first screen, before any season is computed.
struct unattended {
    // Must stay declared before con: members are initialised in declaration order and con is built
    // from term.
    no_term term;
    console con{term};
    state st;

    unattended(const options& opt, sys_date today) : term(today)
    {
        // Rebuilds a command line for start_up, with the program's name in front of the positional
        // words. The pointers refer to strings owned by opt, and no null pointer closes the list,
        // so the count is its only bound.
        std::vector<const char*> argv{"heliotab"};
        for (const std::string& w : opt.positional)
            argv.push_back(w.c_str());
        start_up(st, con, static_cast<int>(argv.size()), argv.data());
        // Comes after start_up, so the options are applied to a state the positional words have
        // already filled.
        apply_options(st, con, opt);
    }
};

// A satellite of --elements that has no position when the season needs
// one: the report is refused with the reason.
void refuse_failed(const state& st)
{
    if (!st.elements)
        return;
    // A trial run whose table is dropped and only its error looked at. The print and page paths
    // need it because they never see a season_result of their own; the other reports check theirs
    // in make_report.
    const season_result r = predict_season(query_of(st));
    if (!r.error.empty())
        throw report_refused(r.error);
}

page_format format_of(output out)
{
    // Any output other than pdf and png maps to svg.
    return out == output::pdf ? page_format::pdf : out == output::png ? page_format::png : page_format::svg;
}

} // namespace

std::string make_report(const options& opt, sys_date today)
{
    // A profile names a day and not a season, so the season is derived from it before the state is
    // set up.
    unattended run(opt.out == output::profile ? profile_season(opt) : opt, today);
    state& st = run.st;
    console& con = run.con;
    if (opt.out == output::print) {
        refuse_failed(st);
        // The table is read back from the console's screen, so calc_stat has to run before
        // print_report.
        calc_stat(st, con);
        return print_report(con.scr());
    }
    season_query q = query_of(st);
    if (q.model == model_kind::precise)
        q.days = opt.out == output::profile ? 0 : opt.days;
    const season_result r = predict_season(q);
    if (!r.error.empty())
        throw report_refused(r.error);
    const offset_fn clock = clock_of(st);
    // Derived a second time because opt itself is const and still lacks the season that the
    // refusal text names.
    if (opt.out == output::profile)
        return profile_report(profile_season(opt), q, r, clock);
    if (opt.out == output::csv) {
        // A local that outlives the call, so csv_report can take its address; the null pointer is
        // what tells it to leave the orbit columns out.
        const orbit_facts facts = st.elements ? facts_of(*st.elements) : orbit_facts{};
        return csv_report(r, clock, st.elements ? &facts : nullptr);
    }
    return json_report(opt, st, con.scr(), r, clock);
}

int write_report(const options& opt, sys_date today, std::FILE* out, std::FILE* err)
{
    std::string text;
    try {
        text = make_report(opt, today);
    } catch (const report_refused& e) {
        std::fprintf(err, "heliotab: %s\n", e.what());
        return 2;
    }
    // Cleared so that an older error is not reported as the cause; if it is still 0 after a
    // failure, the message says "write error".
    errno = 0;
    bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fflush stands first in the condition so that it runs even after a short fwrite; with
    // buffered output a full disk may show only here.
    ok = std::fflush(out) == 0 && ok && !std::ferror(out);
    if (!ok) {
        std::fprintf(err, "heliotab: cannot write the report to standard output: %s\n",
                     errno != 0 ? std::strerror(errno) : "write error");
        return 1;
    }
    return 0;
}

int write_page(const options& opt, sys_date today, std::FILE* out, std::FILE* err)
{
    const page_format f = format_of(opt.out);
    const bool to_out = opt.out_file == "-";
    // PDF and PNG are binary and would garble a terminal, while SVG is text and may go there.
    // Tested before unattended is built, so a refusal costs no computing.
    if (to_out && f != page_format::svg && ::isatty(::fileno(out))) {
        std::fprintf(err, "heliotab: %s -: will not write a %s to a terminal; redirect standard output\n",
                     opt.out_option.c_str(), f == page_format::pdf ? "PDF" : "PNG");
        return 2;
    }
    unattended run(opt, today);
    try {
        refuse_failed(run.st);
    } catch (const report_refused& e) {
        std::fprintf(err, "heliotab: %s\n", e.what());
        return 2;
    }
    // Indexes the satellite name and the location directly, so at least three positional words
    // must be present.
    const page_input in = page_input_of(run.st, opt.positional[1], opt.positional[2]);
    std::string error;
    // The status of draw_page becomes the exit status as it is, and its error text is printed only
    // when that is not 0.
    const int status = draw_page(in, opt.out_file, f, error, out);
    if (status != 0)
        std::fprintf(err, "heliotab: %s\n", error.c_str());
    return status;
}
