// The schedule of a real station file by the real models: row for row what
// the single-dish reports give for the same dishes and seasons.
#include "outage/classic.h"
#include "outage/classic_days.h"
#include "schedule/schedule.h"
#include "reports/options.h"
#include "command_line/report.h"

#include "outage/local.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

namespace {

// Four dishes: a quoted name that holds a comma, one position in degrees,
// minutes and seconds, two clocks, a blank line; and a fifth whose
// satellite is below its horizon.
const char station[] =
    "dish,satellite,sat_lng,lat,lng,size,utc,freq,height\n"
    "\"Wilkes-Barre, north\",SAT 87W,87,41.07,76.2858,3,5,,\n"
    "Wilkes-Barre DMS,SAT 87W,87,410412,761708.88,2.4,5,11.95,200\n"
    "\n"
    "Denver,G-19,101,39.74,104.99,1.2,7,12,1600\n"
    "Sydney,Opt D3,-156,-33.87,-151.21,9,-10,,\n"
    "Tokyo,SAT 87W,87,35.68,-139.69,3,-9,,\n";

std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> out;
    std::string f;
    std::istringstream in(line);
    while (std::getline(in, f, ','))
        out.push_back(f);
    if (!line.empty() && line.back() == ',')
        out.emplace_back();
    return out;
}

// The six arguments of each dish's single-dish run, typed as in the file.
const std::map<std::string, std::vector<std::string>> typed = {
    {"Wilkes-Barre, north", {"87", "SAT 87W", "X", "41.07", "76.2858", "3"}},
    {"Wilkes-Barre DMS", {"87", "SAT 87W", "X", "410412", "761708.88", "2.4"}},
    {"Denver", {"101", "G-19", "X", "39.74", "104.99", "1.2"}},
    {"Sydney", {"-156", "Opt D3", "X", "-33.87", "-151.21", "9"}},
};

// The window rows of the single-dish CSV report of `d`, as the schedule's
// CSV columns after the names.
std::vector<std::string> report_rows(const dish_row& d, model_kind model, int year, season_half season)
{
    options opt;
    opt.out = output::csv;
    opt.given.dish.utc = d.q.utc;
    opt.given.model.model = model;
    opt.given.model.freq = d.q.freq;
    opt.given.dish.height = d.q.height;
    opt.given.period.year = year;
    opt.given.period.season = season;
    // The dish's arguments as the command line reads them.
    const std::vector<std::string>& words = typed.at(d.dish);
    const in ids[] = {in::sat_lng, in::sat_name, in::location, in::lat, in::lng, in::size};
    std::vector<given_input> pairs;
    for (std::size_t i = 0; i < words.size(); ++i)
        pairs.push_back({ids[i], words[i]});
    opt.given = read_inputs(pairs, input_words::option, opt.given).take();
    std::istringstream in(make_report(opt, {2027, 1, 1}));
    std::vector<std::string> out;
    std::string line;
    std::getline(in, line);   // the header
    while (std::getline(in, line)) {
        std::vector<std::string> f = split(line);
        if (f.size() != 15 || f[3].empty())
            continue;   // a day without a window
        out.push_back(f[0] + ',' + f[3] + ',' + f[4] + ',' + f[5] + ',' + f[7] + ',' + f[14] + ',' + f[8] + ',' +
                      f[9] + ',' + f[10] + ',' + f[11] + ',' + f[13]);
    }
    return out;
}

class station_schedule_of : public testing::TestWithParam<model_kind> {};

TEST_P(station_schedule_of, matches_the_single_dish_reports_row_for_row)
{
    const model_kind model = GetParam();
    station_list st = parse_station(station, "station.csv", zone_check());
    ASSERT_TRUE(st.ok()) << st.message();
    ASSERT_EQ(st.value().size(), 5u);
    schedule_params p;
    p.from = 2026;
    p.to = 2027;
    p.model = model;
    station_schedule s = make_schedule(st.value(), p, predict_season, utc_clock);
    ASSERT_EQ(s.error, "");
    ASSERT_EQ(s.warnings.size(), 1u);
    EXPECT_EQ(s.warnings[0].rfind("line 7: dish Tokyo: satellite SAT 87W is below the horizon", 0), 0u)
        << s.warnings[0];

    // The schedule's own rows, dish by dish, in the CSV's words.
    std::map<std::string, std::vector<std::string>> got;
    std::istringstream csv(schedule_csv(s.rows));
    std::string line;
    std::getline(csv, line);
    for (const schedule_row& r : s.rows) {
        std::getline(csv, line);
        std::vector<std::string> f = split(line);
        ASSERT_GE(f.size(), 14u) << line;
        EXPECT_EQ(f.back(), "") << "no row of the ideal satellite is stale";
        std::string rest;
        for (std::size_t i = f.size() - 12; i + 1 < f.size(); ++i)
            rest += (rest.empty() ? "" : ",") + f[i];
        got[r.dish].push_back(rest);
    }
    EXPECT_EQ(got.count("Tokyo"), 0u);
    for (std::size_t i = 0; i + 1 < s.rows.size(); ++i)
        EXPECT_LE(s.rows[i].start_utc, s.rows[i + 1].start_utc) << i;
    // One length everywhere: the calendar's is the rows'; the precise
    // model's is that of the clock times shown (the classic table's its
    // window's, truncated, as it has always been).
    const auto clock_s = [](const std::string& t) {
        return std::stol(t.substr(0, 2)) * 3600 + std::stol(t.substr(3, 2)) * 60 + std::stol(t.substr(6, 2));
    };
    for (const schedule_row& r : s.rows) {
        EXPECT_EQ(r.window_seconds, static_cast<double>(r.duration_seconds)) << r.dish << " " << r.date;
        if (model == model_kind::precise) {
            EXPECT_EQ((clock_s(r.end) - clock_s(r.start) + 86400) % 86400, r.duration_seconds)
                << r.dish << " " << r.date << " " << r.start << " " << r.end;
        }
    }

    std::size_t total = 0;
    for (const dish_row& d : st.value()) {
        if (d.dish == "Tokyo")
            continue;
        std::vector<std::string> want;
        for (int y : {2026, 2027})
            for (season_half season : {season_half::spring, season_half::fall})
                for (const std::string& r : report_rows(d, model, y, season))
                    want.push_back(r);
        // The schedule orders by start; one dish's windows come in the same
        // order as the seasons' days.
        EXPECT_EQ(got[d.dish], want) << d.dish;
        EXPECT_GE(want.size(), 8u) << d.dish;
        total += want.size();
    }
    EXPECT_EQ(total, s.rows.size());
}

INSTANTIATE_TEST_SUITE_P(models, station_schedule_of, testing::Values(model_kind::precise, model_kind::classic),
                         [](const testing::TestParamInfo<model_kind>& i) {
                             return i.param == model_kind::precise ? "precise" : "classic";
                         });

// A 1 m dish: the classic table's first and last days still have windows
// of some 45 minutes, and the schedule goes on past them to the last day
// with a window, as the precise model's does.
TEST(station_schedule_of_a_small_dish, lists_every_classic_day_with_a_window)
{
    station_list st = parse_station("dish,satellite,sat_lng,lat,lng,size,utc\nSmall,SAT 87W,87,41.07,76.2858,1,5\n",
                                    "station.csv", zone_check());
    ASSERT_TRUE(st.ok()) << st.message();
    schedule_params p;
    p.from = p.to = 2026;
    p.model = model_kind::classic;
    const station_schedule s = make_schedule(st.value(), p, predict_season, utc_clock);
    std::vector<double> peaks;
    for (const schedule_row& r : s.rows)
        peaks.push_back(r.peak_utc);
    std::vector<double> want;
    std::size_t eleven = 0;
    for (season_half season : {season_half::spring, season_half::fall}) {
        season_query q = st.value()[0].q;
        q.model = model_kind::classic;
        q.year = 2026;
        q.season = season;
        for (const outage_day& d : classic_window_season(q).days)
            if (d.window)
                want.push_back(shown_instant(d.peak, model_kind::classic));   // as the rows show it
        eleven += classic_season(q, classic_table(q)).days.size();
    }
    EXPECT_EQ(peaks, want);
    EXPECT_GT(peaks.size(), eleven + 10);
}

// A 0.45 m dish at 1 GHz (a beam some 47 degrees wide): the sun is in it
// on every day of the year, in both models, and each season's days reach
// into the other's and the next years'. The schedule of two years lists
// each of their days once, and none of another year.
TEST(station_schedule_of_a_small_dish, lists_each_day_once_when_the_sun_never_leaves_the_beam)
{
    station_list st = parse_station(
        "dish,satellite,sat_lng,lat,lng,size,freq\nWide,SAT 87W,87,41.07,76.2858,0.45,1\n", "station.csv",
        zone_check());
    ASSERT_TRUE(st.ok()) << st.message();
    for (const model_kind model : {model_kind::classic, model_kind::precise}) {
        schedule_params p;
        p.from = 2026;
        p.to = 2027;
        p.model = model;
        const station_schedule s = make_schedule(st.value(), p, predict_season, utc_clock);
        std::set<std::string> days;
        for (const schedule_row& r : s.rows) {
            EXPECT_TRUE(days.insert(r.date).second) << r.date << " twice";
            EXPECT_TRUE(r.date >= "2026-01-01" && r.date <= "2027-12-31") << r.date;
        }
        EXPECT_GT(days.size(), 500u) << (model == model_kind::classic ? "classic" : "precise");
    }
}

} // namespace
