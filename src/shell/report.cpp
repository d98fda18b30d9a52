#include "shell/report.h"

#include "console/console.h"
#include "console/cp437.h"
#include "outage/calc_stat.h"
#include "outage/table.h"
#include "shell/heliotab.h"
#include "base/state.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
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

std::string trim(std::string s)
{
    s = rtrim(std::move(s));
    std::size_t k = s.find_first_not_of(' ');
    return k == std::string::npos ? std::string() : s.substr(k);
}

// A screen field as UTF-8 without its padding.
std::string field_text(const screen& s, int row, int from, int to)
{
    return cp437_to_utf8(trim(s.row_text(row, from, to)));
}

std::string two(long long v)
{
    return {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

// YYYY-MM-DD of a day number of the program's years.
std::string iso_date(std::int32_t jd)
{
    civil_date c = julian_to_civil(jd);
    return two(c.year / 100) + two(c.year % 100) + "-" + two(c.month) + "-" + two(c.day);
}

std::string clock_text(double lmt)
{
    return trim(time_field(lmt).s);
}

struct row_values {
    std::string date, weekday, start, peak, end, duration;
    double dec;
    int seconds;
};

row_values values_of(const table_row& r)
{
    row_values v;
    v.date = iso_date(r.solar_day - 1);
    v.weekday = std::string(r.date.s + 11, 3);
    v.dec = r.dec;
    v.peak = clock_text(r.peak_lmt);
    if (r.window) {
        v.start = clock_text(r.strt_lmt);
        v.end = clock_text(r.end_lmt);
    }
    hms h = split_hours(r.dur_lmt);
    v.duration = two(h.mm) + ":" + two(h.ss);
    v.seconds = h.hh * 3600 + h.mm * 60 + h.ss;
    return v;
}

std::string print_report(const screen& s)
{
    std::string out;
    out.reserve(24 * 3 * 81);
    for (int r = 1; r <= 24; ++r) {
        out += cp437_to_utf8(rtrim(s.row_text(r)));
        out += '\n';
    }
    return out;
}

std::string csv_report(const outage_table& t)
{
    std::string out = "date,weekday,sun_declination,start,peak,end,duration,duration_seconds\n";
    for (const table_row& r : t.rows) {
        row_values v = values_of(r);
        out += v.date + ',' + v.weekday + ',' + fixed(v.dec, 0, 6) + ',' + v.start + ',' + v.peak + ',' +
               v.end + ',' + v.duration + ',' + std::to_string(v.seconds) + '\n';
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

std::string json_clock(const std::string& t)
{
    return t.empty() ? "null" : json_string(t);
}

std::string json_report(const options& opt, const state& st, const screen& s, const outage_table& t)
{
    std::string out = "{\n";
    out += "  \"inputs\": {\n";
    out += "    \"satellite\": {\"name\": " + json_string(field_text(s, 4, 21, 54)) +
           fmt(", \"longitude\": %.6f},\n", st.sat_lng);
    out += "    \"antenna\": {\"location\": " + json_string(field_text(s, 5, 21, 50)) +
           fmt(", \"latitude\": %.6f, \"longitude\": %.6f, \"utc_offset\": %.1f, \"size\": %.2f, "
               "\"beamwidth\": %.6f},\n",
               st.ant_lat, st.ant_lng, st.utc, st.size, st.hpbw);
    out += fmt("    \"season\": \"%s\", \"year\": %d, \"start_date\": \"%s\"\n",
               opt.season == 'S' ? "spring" : "fall", opt.year, iso_date(t.start_day).c_str());
    out += "  },\n";
    out += fmt("  \"pointing\": {\"azimuth\": %.6f, \"elevation\": %.6f, \"slant_range\": %.6f, "
               "\"declination\": %.6f},\n",
               t.ant_az, t.ant_elev, t.slant_r, t.ant_dec);
    out += "  \"rows\": [\n";
    for (int i = 0; i < table_rows; ++i) {
        row_values v = values_of(t.rows[i]);
        out += "    {\"date\": \"" + v.date + "\", \"weekday\": \"" + v.weekday +
               "\", \"sun_declination\": " + fixed(v.dec, 0, 6) + ", ";
        out += "\"start\": " + json_clock(v.start) + ", \"peak\": " + json_clock(v.peak) +
               ", \"end\": " + json_clock(v.end);
        out += ", \"duration\": \"" + v.duration + "\", \"duration_seconds\": " +
               std::to_string(v.seconds) + (i + 1 < table_rows ? "},\n" : "}\n");
    }
    out += "  ]\n}\n";
    return out;
}

} // namespace

std::string make_report(const options& opt, sys_date today)
{
    no_term term(today);
    console con(term);
    state st;
    std::vector<const char*> argv{"heliotab"};
    for (const std::string& w : opt.positional)
        argv.push_back(w.c_str());
    start_up(st, con, static_cast<int>(argv.size()), argv.data());
    apply_options(st, con, opt);
    if (opt.out == output::print) {
        calc_stat(st, con);
        return print_report(con.scr());
    }
    outage_table t = calc_table(st.sat_lng, st.ant_lat, st.ant_lng, st.utc, st.hpbw, st.start_date);
    if (opt.out == output::csv)
        return csv_report(t);
    return json_report(opt, st, con.scr(), t);
}

int write_report(const options& opt, sys_date today, std::FILE* out, std::FILE* err)
{
    std::string text = make_report(opt, today);
    errno = 0;
    bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    ok = std::fflush(out) == 0 && ok && !std::ferror(out);
    if (!ok) {
        std::fprintf(err, "heliotab: cannot write the report to standard output: %s\n",
                     errno != 0 ? std::strerror(errno) : "write error");
        return 1;
    }
    return 0;
}
