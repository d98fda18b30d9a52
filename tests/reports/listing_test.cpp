// The listing of one dish's windows between two days: its span, its
// refusals, a geostationary satellite's rows against the schedule's, and a
// low orbiter's transits in CSV, JSON and a calendar.
#include "outage/predict.h"
#include "schedule/schedule.h"
#include "reports/element_file.h"
#include "reports/listing.h"
#include "reports/options.h"
#include "reports/schedule_run.h"
#include "file_text.h"
#include "reference_station.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string sats = HELIOTAB_SOURCE_DIR "/tests/command_line/data/geo_sats.tle";
const std::vector<std::string> dish = {"Wilkes-Barre", "41.07", "76.2858", "1.2"};

struct run_result {
    int status = -1;
    std::string out, err;
};

// The program's way to the listing: the command line read and checked,
// the elements loaded, then the listing.
run_result listing(std::vector<std::string> words)
{
    words.insert(words.begin(), "heliotab");
    std::vector<const char*> argv;
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    parsed p = parse_options(static_cast<int>(argv.size()), argv.data());
    run_result r;
    std::string why = p.error.empty() ? refusal_text(check_schedule(p.opt)) : p.error;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    if (why.empty() && !p.opt.given.satellite.elements.empty())
        why = refusal_text(load_elements(p.opt, err));
    if (why.empty())
        why = refusal_text(check_complete(p.opt));
    r.status = why.empty() ? run_listing(p.opt, 1.8e9, out, err) : 2;
    r.out = read_back(out);
    r.err = read_back(err) + why;
    return r;
}

std::vector<std::string> low(std::vector<std::string> extra)
{
    std::vector<std::string> w = {"--elements", sats, "--freq", "12"};
    w.insert(w.end(), extra.begin(), extra.end());
    w.insert(w.end(), {"99003", ""});
    w.insert(w.end(), dish.begin(), dish.end());
    return w;
}

std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> f;
    std::stringstream in(line);
    for (std::string x; std::getline(in, x, ',');)
        f.push_back(x);
    return f;
}

std::vector<std::vector<std::string>> csv_rows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::stringstream in(text);
    std::string line;
    std::getline(in, line);   // the header
    while (std::getline(in, line))
        rows.push_back(fields(line));
    return rows;
}

std::string iso(utc_time t)
{
    const std::time_t s = static_cast<std::time_t>(t);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&s));
    return text;
}

TEST(listing_span, covers_the_days_given_in_the_dish_clock)
{
    const struct {
        std::vector<std::string> words;
        const char* from;
        const char* to;
    } rows[] = {
        {{"--from", "2027", "--to", "2027"}, "2027-01-01T00:00:00Z", "2028-01-01T00:00:00Z"},
        {{"--from", "2027-03-01", "--to", "2027-03-01"}, "2027-03-01T00:00:00Z", "2027-03-02T00:00:00Z"},
        {{"--from", "2027-03-01", "--to", "2028"}, "2027-03-01T00:00:00Z", "2029-01-01T00:00:00Z"},
        {{"--from", "2027-03-01", "--to", "2037-02-28"}, "2027-03-01T00:00:00Z", "2037-03-01T00:00:00Z"},
        {{"--utc", "5", "--from", "2027-01-10", "--to", "2027-01-10"}, "2027-01-10T05:00:00Z", "2027-01-11T05:00:00Z"},
        // The zone's days: EST in January, EDT from 14 March (a 23-hour day).
        {{"--tz", "America/New_York", "--from", "2027-03-14", "--to", "2027-03-14"}, "2027-03-14T05:00:00Z",
         "2027-03-15T04:00:00Z"},
    };
    for (const auto& row : rows) {
        std::vector<const char*> argv = {"heliotab", "--csv"};
        for (const std::string& w : row.words)
            argv.push_back(w.c_str());
        const parsed p = parse_options(static_cast<int>(argv.size()), argv.data());
        ASSERT_EQ(p.error, "");
        dish_row d;
        d.zone = p.opt.given.dish.zone;
        d.q.utc = p.opt.given.dish.utc.value_or(0.0);
        const listing_span s = listing_span_of(p.opt, dish_zone_clock(d));
        ASSERT_EQ(s.error, "") << row.from;
        EXPECT_EQ(iso(s.from), row.from);
        EXPECT_EQ(iso(s.to), row.to);
    }
}

TEST(listing, refuses_bad_ranges_with_status_2_and_writes_nothing)
{
    const struct {
        std::vector<std::string> words;
        const char* says;
    } rows[] = {
        {{"--from", "2027-03-02", "--to", "2027-03-01"}, "--to 2027-03-01 comes before --from 2027-03-02"},
        {{"--from", "2028", "--to", "2027"}, "--to 2027-12-31 comes before --from 2028-01-01"},
        {{"--from", "2027", "--to", "2037"}, "a listing spans at most 10 years"},
        {{"--from", "2027-03-01", "--to", "2037-03-01"}, "a listing spans at most 10 years"},
        {{"--from", "2027", "--to", "2027", "--min-elevation", "90.5"}, "--min-elevation: '90.5' is out of range"},
        {{"--from", "2027", "--to", "2027", "--season", "s", "--year", "2027"}, "--season and --year: a listing"},
    };
    for (const auto& row : rows) {
        std::vector<std::string> words = {"--csv"};
        words.insert(words.end(), row.words.begin(), row.words.end());
        const run_result r = listing(low(words));
        EXPECT_EQ(r.status, 2) << row.says;
        EXPECT_NE(r.err.find(row.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << row.says;
    }
}

// A geostationary satellite below the dish's horizon has no windows: the
// listing is refused as the reports are, in either model and format, and
// not given as an empty listing.
TEST(listing, refuses_a_satellite_below_the_horizon)
{
    for (const char* model : {"classic", "precise"})
        for (const char* format : {"--csv", "--json", "--ics"}) {
            const run_result r = listing({format, "--model", model, "--from", "2027", "--to", "2027", "-100",
                                          "FAR SIDE", "X", "41.07", "76.2858", "3"});
            EXPECT_EQ(r.status, 2) << model << format;
            EXPECT_NE(r.err.find("the satellite is below the horizon at this dish (elevation -53."),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(r.out, "") << model << format;
        }
}

// Near local midnight a season's rows are dated from its central day, so a
// peak a few minutes past midnight may stand on the row of the date
// before: a listing of one day gives the row dated that day, and only it.
TEST(listing, of_one_day_holds_the_row_of_that_date)
{
    const struct {
        const char* model;
        const char* utc;
        const char* day;
    } rows[] = {
        {"classic", "-5.9", "2026-02-27"}, {"classic", "-5.9", "2026-03-03"},
        {"precise", "-5.91", "2026-02-28"}, {"precise", "-5.91", "2026-03-04"},
    };
    for (const auto& r : rows) {
        const run_result got = listing({"--csv", "--model", r.model, "--utc", r.utc, "--from", r.day, "--to", r.day,
                                        "87", "S", "WB", "41.07", "76.2858", "1"});
        ASSERT_EQ(got.status, 0) << got.err;
        const auto found = csv_rows(got.out);
        ASSERT_EQ(found.size(), 1u) << r.model << " " << r.day << "\n" << got.out;
        EXPECT_EQ(found[0][2], r.day) << r.model;
    }
}

TEST(listing, of_a_geostationary_dish_holds_the_schedules_rows)
{
    const std::vector<std::string> args = {"87", "SAT 87W", "Wilkes-Barre", "41.07", "76.2858", "3"};
    std::vector<std::string> words = {"--csv", "--from", "2027", "--to", "2028"};
    words.insert(words.end(), args.begin(), args.end());
    const run_result r = listing(words);
    ASSERT_EQ(r.status, 0) << r.err;

    dish_row d;
    d.dish = "Wilkes-Barre";
    d.satellite = "SAT 87W";
    const season_query ref = reference_query();
    d.q.sat_lng = ref.sat_lng;
    d.q.ant_lat = ref.ant_lat;
    d.q.ant_lng = ref.ant_lng;
    d.q.size = ref.size;
    schedule_params p;
    p.from = 2027;
    p.to = 2028;
    const station_schedule s = make_schedule({d}, p, predict_season, dish_zone_clock);
    const auto got = csv_rows(r.out);
    const auto want = csv_rows(schedule_csv(s.rows));
    ASSERT_EQ(got.size(), want.size());
    ASSERT_GT(got.size(), 20u);
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].size(), want[i].size() + 3);
        EXPECT_EQ(std::vector<std::string>(got[i].begin(), got[i].begin() + 13), want[i]) << i;
    }
}

TEST(listing, of_geostationary_elements_gives_the_moving_satellites_seasons)
{
    const run_result r = listing({"--csv", "--from", "2027", "--to", "2027", "--elements", sats, "99001", "",
                                  "Wilkes-Barre", "41.07", "76.2858", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = csv_rows(r.out);
    ASSERT_GT(rows.size(), 10u);
    const std::regex tenths(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\dZ)");
    for (const auto& f : rows) {
        EXPECT_EQ(f[1], "INCLINED 87W");
        EXPECT_TRUE(std::regex_match(f[9], tenths)) << f[9];   // a season's window keeps its precision
    }
}

// A value of a fine row's instant, "2027-04-11T21:12:13.27Z", as seconds of its day.
double seconds_of(const std::string& iso_text)
{
    return std::stod(iso_text.substr(11, 2)) * 3600 + std::stod(iso_text.substr(14, 2)) * 60 +
           std::stod(iso_text.substr(17));
}

TEST(listing, of_a_low_orbiter_gives_its_transits_to_the_hundredth)
{
    const run_result r = listing(low({"--csv", "--from", "2027-03-01", "--to", "2027-12-31"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "dish,satellite,date,start,peak,end,duration_seconds,utc_offset,start_utc,peak_utc,end_utc,"
              "least_separation_deg,peak_degradation_db,outage_angle_deg,azimuth_deg,elevation_deg,stale");
    const auto rows = csv_rows(r.out);
    ASSERT_GE(rows.size(), 5u);
    const std::regex instant(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d\dZ)");
    const std::regex local(R"(\d\d:\d\d:\d\d\.\d\d)");
    for (const auto& f : rows) {
        ASSERT_EQ(f.size(), 17u);
        EXPECT_EQ(f[1], "LOW ORBITER");
        for (int i : {8, 9, 10})
            EXPECT_TRUE(std::regex_match(f[static_cast<std::size_t>(i)], instant)) << f[static_cast<std::size_t>(i)];
        for (int i : {3, 4, 5})
            EXPECT_TRUE(std::regex_match(f[static_cast<std::size_t>(i)], local)) << f[static_cast<std::size_t>(i)];
        const double start = seconds_of(f[8]), peak = seconds_of(f[9]), end = seconds_of(f[10]);
        EXPECT_LE(start, peak);
        EXPECT_LE(peak, end);
        EXPECT_NEAR(std::stod(f[6]), end - start, 0.011);
        EXPECT_LT(std::stod(f[6]), 60.0);   // a low orbiter crosses the sun in seconds
        EXPECT_LE(std::stod(f[11]), std::stod(f[13]));
        EXPECT_GE(std::stod(f[15]), 5.0);
        EXPECT_EQ(f[2], f[9].substr(0, 10));
        EXPECT_EQ(f[7], "+00:00");
    }

    // A higher mask keeps only the transits above it.
    const run_result high = listing(low({"--csv", "--from", "2027-03-01", "--to", "2027-12-31", "--min-elevation", "20"}));
    ASSERT_EQ(high.status, 0) << high.err;
    std::size_t above = 0;
    for (const auto& f : rows)
        above += std::stod(f[15]) >= 20.0;
    EXPECT_EQ(csv_rows(high.out).size(), above);
    EXPECT_LT(above, rows.size());
    EXPECT_EQ(high.err.find("no sun transits"), std::string::npos) << high.err;

    // A mask the satellite never clears lists nothing, and says so.
    const run_result none = listing(low({"--csv", "--from", "2027-03-01", "--to", "2027-03-31", "--min-elevation", "89.9"}));
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_TRUE(csv_rows(none.out).empty());
    EXPECT_NE(none.err.find("no sun transits from 2027-03-01 to 2027-03-31 with the satellite above the elevation "
                            "mask of 89.9 degrees at this dish; the listing is empty"),
              std::string::npos)
        << none.err;

    // --pad widens every transit by as much on both sides, its peak kept.
    const auto padded = csv_rows(listing(low({"--csv", "--pad", "1", "--from", "2027-03-01", "--to", "2027-12-31"})).out);
    ASSERT_EQ(padded.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_NEAR(std::stod(padded[i][6]) - std::stod(rows[i][6]), 120.0, 1.0) << i;
        EXPECT_EQ(padded[i][9], rows[i][9]) << i;
    }

    // The same transits as JSON and as calendar events naming the satellite.
    const run_result json = listing(low({"--json", "--from", "2027-03-01", "--to", "2027-12-31"}));
    ASSERT_EQ(json.status, 0) << json.err;
    const auto doc = nlohmann::json::parse(json.out);
    ASSERT_EQ(doc.at("windows").size(), rows.size());
    // The elements' epoch, 11 March 12:00, from the listing's first day.
    EXPECT_NEAR(doc.at("elements_age_days").get<double>(), -10.5, 1e-9);
    const auto& w = doc["windows"][0];
    EXPECT_EQ(w.at("peak_utc").get<std::string>(), rows[0][9]);
    EXPECT_NEAR(w.at("duration_seconds").get<double>(), std::stod(rows[0][6]), 1e-9);
    for (const char* key : {"outage_angle_deg", "azimuth_deg", "elevation_deg", "peak_degradation_db"})
        EXPECT_TRUE(w.at(key).is_number()) << key;

    const run_result ics = listing(low({"--ics", "--from", "2027-03-01", "--to", "2027-12-31"}));
    ASSERT_EQ(ics.status, 0) << ics.err;
    std::size_t events = 0;
    for (std::size_t at = 0; (at = ics.out.find("BEGIN:VEVENT", at)) != std::string::npos; ++at)
        ++events;
    EXPECT_EQ(events, rows.size());
    EXPECT_NE(ics.out.find("LOW ORBITER"), std::string::npos);
    // Each event covers its transit: it starts in the second the transit
    // starts in (the one before where the hundredths round up to .00).
    std::size_t k = 0;
    for (std::size_t at = 0; (at = ics.out.find("DTSTART:", at)) != std::string::npos; ++at, ++k) {
        ASSERT_LT(k, rows.size());
        const std::string start = rows[k][8];   // start_utc, 2027-03-02T13:35:00.73Z
        const std::string ics_start = ics.out.substr(at + 8, 16);   // 20270302T133500Z
        const auto second_of_day = [](const std::string& hh, const std::string& mm, const std::string& ss) {
            return std::stoi(hh) * 3600 + std::stoi(mm) * 60 + std::stoi(ss);
        };
        const int shown = second_of_day(start.substr(11, 2), start.substr(14, 2), start.substr(17, 2));
        const int event = second_of_day(ics_start.substr(9, 2), ics_start.substr(11, 2), ics_start.substr(13, 2));
        EXPECT_TRUE(event == shown || (event == shown - 1 && start.substr(20, 2) == "00")) << start << " " << ics_start;
    }
}

// A listing that runs on past its elements: every row says how old its
// elements are and is marked stale beyond 30 days; none comes more than
// two years after the epoch, and the listing says where and why it stops.
TEST(listing, judges_each_row_by_the_age_of_its_elements)
{
    const double epoch = 1804766400.0;   // 2027-03-11T12:00:00Z
    for (const char* sat : {"99003", "99001"}) {
        std::vector<std::string> words = {"--elements", sats, "--freq", "12", "--json", "--from", "2027-03-01",
                                          "--to", "2030-12-31", sat, ""};
        words.insert(words.end(), dish.begin(), dish.end());
        const run_result r = listing(words);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto doc = nlohmann::json::parse(r.out);
        const auto& rows = doc.at("windows");
        ASSERT_GT(rows.size(), 4u) << sat;
        const double own_epoch = std::string(sat) == "99003" ? epoch : 1803880800.0;   // 1 March 06:00
        std::string first_stale;
        for (const auto& w : rows) {
            const double age = w.at("elements_age_days").get<double>();
            EXPECT_EQ(w.at("elements_epoch").get<std::string>(), iso(own_epoch).substr(0, 19) + ".0Z");
            EXPECT_LE(age, 2 * 365.25) << sat;
            EXPECT_EQ(w.contains("stale"), std::fabs(age) > 30.0) << sat << " " << age;
            if (w.contains("stale") && first_stale.empty())
                first_stale = w.at("peak_utc").get<std::string>().substr(0, 10);
        }
        EXPECT_LT(rows.back().at("peak_utc").get<std::string>(), "2029-03-12") << sat;
        EXPECT_GT(rows.back().at("peak_utc").get<std::string>(), "2028-09") << sat;
        ASSERT_FALSE(first_stale.empty());
        EXPECT_NE(r.err.find("marked stale, the first on " + first_stale), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("give newer elements"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(std::string("no rows after ") + (own_epoch == epoch ? "2029-03-11" : "2029-02-28")), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("more than two years from the elements' epoch"), std::string::npos) << r.err;
    }
    // Rows before their elements' epoch want elements from nearer them, not newer ones.
    const run_result early = listing(low({"--csv", "--from", "2027-01-01", "--to", "2027-01-31"}));
    ASSERT_EQ(early.status, 0) << early.err;
    EXPECT_NE(early.err.find("before the epoch"), std::string::npos) << early.err;
    EXPECT_NE(early.err.find("give elements from nearer the dates listed"), std::string::npos) << early.err;
    EXPECT_EQ(early.err.find("newer elements"), std::string::npos) << early.err;
    // Within 30 days of the epoch no row is marked, and nothing is said.
    const run_result fresh = listing(low({"--csv", "--from", "2027-03-01", "--to", "2027-04-05"}));
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    for (const auto& f : csv_rows(fresh.out))
        EXPECT_EQ(f.size(), 16u) << "an empty stale cell";
    EXPECT_EQ(fresh.err.find("stale"), std::string::npos) << fresh.err;
    // Nor of a geostationary satellite's spring, whatever its fall would be.
    std::vector<std::string> spring = {"--elements", sats, "--csv", "--from", "2027-02-01", "--to", "2027-04-05",
                                       "99001", ""};
    spring.insert(spring.end(), dish.begin(), dish.end());
    const run_result geo = listing(spring);
    ASSERT_EQ(geo.status, 0) << geo.err;
    EXPECT_GT(csv_rows(geo.out).size(), 3u);
    EXPECT_EQ(geo.err.find("stale"), std::string::npos) << geo.err;
    EXPECT_EQ(geo.err.find("no rows after"), std::string::npos) << geo.err;
}

// A listing of a history runs each row on the set whose epoch is nearest
// its peak, and says which; the same rows as the listings of each set alone.
TEST(listing, of_a_history_takes_for_each_row_the_nearest_set)
{
    const std::string history = HELIOTAB_SOURCE_DIR "/tests/command_line/data/history.tle";
    std::vector<std::string> words = {"--elements", history, "--json", "--from", "2027", "--to", "2027", "99001", ""};
    words.insert(words.end(), dish.begin(), dish.end());
    const run_result r = listing(words);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = nlohmann::json::parse(r.out).at("windows");
    std::set<std::string> epochs;
    for (const auto& w : rows) {
        const std::string peak = w.at("peak_utc").get<std::string>();
        const std::string want = peak < "2027-07-17" ? "2027-03-01T06:00:00.0Z" : "2027-09-01T06:00:00.0Z";
        EXPECT_EQ(w.at("elements_epoch").get<std::string>(), want) << peak;
        const double age = w.at("elements_age_days").get<double>();
        EXPECT_LE(std::fabs(age), 32.0) << peak;
        EXPECT_EQ(w.contains("stale"), std::fabs(age) > 30.0) << peak;
        epochs.insert(w.at("elements_epoch").get<std::string>());
    }
    EXPECT_EQ(epochs.size(), 2u);
}

TEST(listing, holds_a_transit_when_its_peak_falls_in_the_range_and_in_the_zones_days)
{
    const auto all = csv_rows(listing(low({"--csv", "--from", "2027-03-01", "--to", "2027-12-31"})).out);
    ASSERT_FALSE(all.empty());
    const auto& t = all[0];   // 2027-04-11, 21:12 UTC: 17:12 in New York, the same day
    const std::string day = t[9].substr(0, 10);
    EXPECT_EQ(csv_rows(listing(low({"--csv", "--from", day, "--to", day})).out).size(), 1u);

    // The UTC day after holds it in New York's days only when that zone's
    // day of the peak is the next one: here it is not.
    const auto ny = csv_rows(listing(low({"--csv", "--tz", "America/New_York", "--from", day, "--to", day})).out);
    ASSERT_EQ(ny.size(), 1u);
    EXPECT_EQ(ny[0][7], "-04:00");
    EXPECT_EQ(ny[0][9], t[9]);
    EXPECT_NEAR(seconds_of(ny[0][9]) - 4 * 3600.0,
                std::stod(ny[0][4].substr(0, 2)) * 3600 + std::stod(ny[0][4].substr(3, 2)) * 60 +
                    std::stod(ny[0][4].substr(6)),
                0.011);
}

} // namespace
