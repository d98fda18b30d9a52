// Which command lines a station schedule takes: the options that would
// otherwise be ignored without a word are refused, naming the option.
#include "reports/options.h"
#include "reports/schedule_run.h"
#include "file_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

struct line_case {
    std::vector<std::string> words;
    const char* refused;   // the start of the message; null: taken
};

const line_case line_cases[] = {
    // With a schedule
    {{"--csv"}, nullptr},
    {{"--ics", "--pad", "5", "--alarm", "10", "-o", "s.ics", "--model", "classic"}, nullptr},
    {{"--ics", "--alarm", "0"}, nullptr},
    {{"--json", "-o", "-"}, nullptr},
    {{"--csv", "87"}, "--schedule: takes no SAT_LNG ... SIZE arguments ('87' was given)"},
    {{"--csv", "--", "-87"}, "--schedule: takes no SAT_LNG ... SIZE arguments ('-87' was given)"},
    {{"--csv", "--season", "fall", "--year", "2027"}, "--season and --year:"},
    {{"--csv", "--utc", "5"}, "--utc and --tz:"},
    {{"--csv", "--utc", "0"}, "--utc and --tz:"},
    {{"--csv", "--tz", "Europe/Berlin"}, "--utc and --tz:"},
    {{"--csv", "--days", "5"}, "--days:"},
    {{"--csv", "--freq", "4"}, "--freq, --beam-k and --height:"},
    {{"--csv", "--beam-k", "60"}, "--freq, --beam-k and --height:"},
    {{"--csv", "--height", "100"}, "--freq, --beam-k and --height:"},
    {{"--csv", "--tsys", "130"}, "--tsys, --feed-loss, --threshold and --sun-temp:"},
    {{"--csv", "--sun-temp", "10000"}, "--tsys, --feed-loss, --threshold and --sun-temp:"},
    {{"--csv", "--alarm", "10"}, "--alarm: sets the reminders of a calendar; give --ics"},
    {{"--json", "--alarm", "0"}, "--alarm: sets the reminders of a calendar; give --ics"},
};

// What check_schedule says of the command line `argv` followed by `words`.
std::string refusal(std::vector<const char*> argv, const std::vector<std::string>& words)
{
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    const parsed p = parse_options(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(p.error, "");
    return refusal_text(check_schedule(p.opt));
}

void expect_refusal(const std::string& why, const char* refused)
{
    if (refused)
        EXPECT_EQ(why.rfind(refused, 0), 0u) << why;
    else
        EXPECT_EQ(why, "");
}

class schedule_line : public testing::TestWithParam<line_case> {};

TEST_P(schedule_line, is_taken_or_refused_by_name)
{
    const line_case& c = GetParam();
    expect_refusal(refusal({"heliotab", "--schedule", "st.csv", "--from", "2027", "--to", "2028"}, c.words),
                   c.refused);
}

INSTANTIATE_TEST_SUITE_P(with_schedule, schedule_line, testing::ValuesIn(line_cases));

// Without a schedule, the options that only a schedule reads.
const line_case single_cases[] = {
    {{"--csv", "--season", "s", "--year", "2027"}, nullptr},
    {{"--pdf", "page.pdf", "--season", "s", "--year", "2027"}, nullptr},
    {{"--pad", "5"}, "--pad: widens the windows of a listing or a station's schedule"},
    {{"--csv", "--from", "2027", "--to", "2027", "--pad", "5"}, nullptr},
    {{"--alarm", "5"}, "--alarm: sets the reminders of a calendar"},
    {{"--csv", "-o", "x.csv", "--season", "s", "--year", "2027"}, "-o: names the file of a listing"},
    {{"-o", "x.csv"}, "-o: names the file of a listing"},
    {{"--profile", "2027-03-01", "-o", "x.txt"}, "-o: names the file of a listing"},
    {{"--csv", "--from", "2027", "--to", "2027", "-o", "x.csv"}, nullptr},
    {{"--ics", "--from", "2027", "--to", "2027", "--alarm", "5"}, nullptr},
    {{"--csv", "--from", "2027", "--to", "2027", "--alarm", "5"}, "--alarm: sets the reminders of a calendar"},
};

class single_line : public testing::TestWithParam<line_case> {};

TEST_P(single_line, refuses_what_only_a_schedule_reads)
{
    const line_case& c = GetParam();
    expect_refusal(refusal({"heliotab"}, c.words), c.refused);
}

INSTANTIATE_TEST_SUITE_P(without_schedule, single_line, testing::ValuesIn(single_cases));

// A station whose dishes name satellites of an element file.
class station_on_elements : public testing::Test {
protected:
    const std::string sats = HELIOTAB_SOURCE_DIR "/tests/command_line/data/geo_sats.tle";
    // One file a test: ctest runs them side by side.
    std::string path = testing::TempDir() + testing::UnitTest::GetInstance()->current_test_info()->name() + ".csv";

    struct result {
        int status;
        std::string out, err;
    };

    result run(const std::string& station, std::vector<std::string> extra)
    {
        std::ofstream(path) << station;
        std::vector<std::string> words = {"heliotab", "--schedule", path, "--from", "2027", "--to", "2027"};
        words.insert(words.end(), extra.begin(), extra.end());
        std::vector<const char*> argv;
        for (const std::string& w : words)
            argv.push_back(w.c_str());
        const parsed p = parse_options(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(p.error, "");
        EXPECT_EQ(refusal_text(check_schedule(p.opt)), "");
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        result r{run_schedule(p.opt, 1.8e9, out, err), read_back(out), read_back(err)};
        return r;
    }
};

TEST_F(station_on_elements, lists_every_satellite_of_a_star_sorted_in_with_the_longitudes)
{
    const result r = run("dish,satellite,sat_lng,lat,lng,size,freq,sat\n"
                         "Fixed,SAT 87W,87,41.07,76.2858,3,4,\n"
                         "Any,any,,41.07,76.2858,1.2,12,*\n",
                         {"--elements", sats, "--csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::size_t low = 0, inclined = 0, fixed = 0;
    std::string last;
    std::size_t at = r.out.find('\n') + 1;
    for (std::size_t end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = r.out.substr(at, end - at);
        low += line.rfind("Any,LOW ORBITER,", 0) == 0;
        inclined += line.rfind("Any,INCLINED 87W,", 0) == 0;
        fixed += line.rfind("Fixed,SAT 87W,", 0) == 0;
        // start_utc, the ninth field: the rows in order of their starts.
        std::size_t f = 0;
        for (int k = 0; k < 8; ++k)
            f = line.find(',', f) + 1;
        const std::string start = line.substr(f, line.find(',', f) - f);
        EXPECT_LE(last.substr(0, 21), start.substr(0, 21)) << line;
        last = start;
    }
    EXPECT_GT(low, 3u);        // transits, all year
    EXPECT_GT(inclined, 8u);   // both seasons of the inclined satellite
    EXPECT_GT(fixed, 8u);
    // Elements of 2024 for a 2027 run are too old: that satellite of the
    // star is left out, with a warning. Rows more than 30 days from their
    // elements' epoch are marked, and said once a satellite, naming the first.
    EXPECT_NE(r.err.find("dish Any: satellite 99002 (OLD 87W): its elements' epoch 2024-02-29"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("more than two years is refused: give elements from nearer the time; it is left out"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("OLD 87W"), std::string::npos);
    EXPECT_NE(r.err.find("dish Any: satellite LOW ORBITER: rows more than 30 days from their elements' epoch are "
                         "marked stale, the first on 2027-01-"),
              std::string::npos)
        << r.err;
    std::size_t stale = 0, fresh = 0;
    for (std::size_t at = r.out.find('\n') + 1, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = r.out.substr(at, end - at);
        if (line.rfind("Any,LOW ORBITER,", 0) != 0)
            continue;
        // Within 30 days of 11 March 12:00 a row is fresh.
        const std::string peak = line.substr(line.find(",20") + 1, 10);
        const bool near = peak >= "2027-02-10" && peak <= "2027-04-10";
        const bool marked = line.substr(line.rfind(',') + 1) == "yes";
        stale += marked;
        fresh += !marked;
        if (peak != "2027-02-09" && peak != "2027-04-10") {
            EXPECT_EQ(marked, !near) << line;
        }
    }
    EXPECT_GT(stale, 0u);
    EXPECT_GT(fresh, 0u);

    const result ics = run("dish,satellite,lat,lng,size,sat\nC,any,41.07,76.2858,1.2,99003\n",
                           {"--elements", sats, "--ics"});
    ASSERT_EQ(ics.status, 0) << ics.err;
    EXPECT_NE(ics.out.find("SUMMARY:Sun outage: C on LOW ORBITER"), std::string::npos);

    // A pad widens the transits as it does the seasons' windows.
    const std::string one_low = "dish,satellite,lat,lng,size,freq,sat\nC,any,41.07,76.2858,1.2,12,99003\n";
    const result plain = run(one_low, {"--elements", sats, "--csv"});
    const result padded = run(one_low, {"--elements", sats, "--csv", "--pad", "1"});
    ASSERT_EQ(padded.status, 0) << padded.err;
    const auto second_row = [](const std::string& out) {
        const std::size_t a = out.find('\n') + 1;
        return out.substr(a, out.find('\n', a) - a);
    };
    const std::string p = second_row(plain.out), w = second_row(padded.out);
    // duration_seconds, the seventh field: two minutes longer.
    const auto field = [](const std::string& line, int n) {
        std::size_t f = 0;
        for (int k = 0; k < n; ++k)
            f = line.find(',', f) + 1;
        return line.substr(f, line.find(',', f) - f);
    };
    EXPECT_NEAR(std::stod(field(w, 6)) - std::stod(field(p, 6)), 120.0, 0.011) << p << "\n" << w;
    EXPECT_EQ(field(w, 9), field(p, 9));   // the peak stays
}

// Each dish's transits follow its own mask, and a dish without one the
// run's --min-elevation: the same satellite from the same place gives more
// transits under a lower mask, none with the satellite below it.
TEST_F(station_on_elements, gives_each_dish_the_transits_of_its_own_mask)
{
    const result r = run("dish,satellite,lat,lng,size,sat,min_elevation\n"
                         "Low,any,41.07,76.2858,0.6,99003,0\n"
                         "High,any,41.07,76.2858,0.6,99003,40\n"
                         "Run,any,41.07,76.2858,0.6,99003,\n",
                         {"--elements", sats, "--csv", "--min-elevation", "20"});
    ASSERT_EQ(r.status, 0) << r.err;
    const struct {
        const char* dish;
        double mask;
    } dishes[] = {{"Low", 0.0}, {"Run", 20.0}, {"High", 40.0}};
    std::size_t more = std::string::npos;
    for (const auto& d : dishes) {
        std::size_t count = 0;
        double lowest = 90.0;
        std::size_t at = r.out.find('\n') + 1;
        for (std::size_t end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::string line = r.out.substr(at, end - at);
            if (line.rfind(std::string(d.dish) + ",", 0) != 0)
                continue;
            ++count;
            const std::string head = line.substr(0, line.rfind(','));   // before stale
            lowest = std::min(lowest, std::stod(head.substr(head.rfind(',') + 1)));   // elevation_deg
        }
        EXPECT_GT(count, 0u) << d.dish;
        EXPECT_LT(count, more) << d.dish << ": a higher mask, fewer transits";
        EXPECT_GE(lowest, d.mask - 1e-4) << d.dish;
        EXPECT_LT(lowest, d.mask + 10.0) << d.dish << ": the mask cuts where it is, not higher";
        more = count;
    }
}

// The rows of one dish, each without its dish name.
std::vector<std::string> rows_of(const std::string& csv, const std::string& dish)
{
    std::vector<std::string> out;
    std::size_t at = csv.find('\n') + 1;
    for (std::size_t end; (end = csv.find('\n', at)) != std::string::npos; at = end + 1)
        if (csv.compare(at, dish.size() + 1, dish + ",") == 0)
            out.push_back(csv.substr(at + dish.size() + 1, end - at - dish.size() - 1));
    return out;
}

// A dish fixed at the mean position of a 4.5-degree inclined satellite sees
// other windows than one that follows it: the pointing column, else the
// run's --pointing, says which; the fixed 3 m dish is warned that the
// satellite leaves its beam, the wide beam of a 0.3 m dish is not.
TEST_F(station_on_elements, points_each_dish_as_its_row_or_the_run_says)
{
    const std::string station = "dish,satellite,lat,lng,size,sat,pointing\n"
                                "Track,S,41.07,76.2858,3,99001,track\n"
                                "Mean,S,41.07,76.2858,3,99001,mean\n"
                                "Run,S,41.07,76.2858,3,99001,\n"
                                "Wide,S,41.07,76.2858,0.3,99001,mean\n";
    const result track = run(station, {"--elements", sats, "--csv"});
    const result mean = run(station, {"--elements", sats, "--csv", "--pointing", "mean"});
    ASSERT_EQ(track.status, 0) << track.err;
    ASSERT_EQ(mean.status, 0) << mean.err;
    for (const result* r : {&track, &mean}) {
        EXPECT_FALSE(rows_of(r->out, "Track").empty());
        EXPECT_NE(rows_of(r->out, "Track"), rows_of(r->out, "Mean"));
        EXPECT_NE(r->err.find("line 3: dish Mean: satellite 99001 (INCLINED 87W): pointing mean: it strays "),
                  std::string::npos)
            << r->err;
        EXPECT_NE(r->err.find("the fixed dish loses the satellite for part of the day"), std::string::npos);
        EXPECT_EQ(r->err.find("dish Wide: satellite 99001 (INCLINED 87W): pointing"), std::string::npos) << r->err;
    }
    EXPECT_EQ(rows_of(track.out, "Run"), rows_of(track.out, "Track"));
    EXPECT_EQ(rows_of(mean.out, "Run"), rows_of(mean.out, "Mean"));
    EXPECT_EQ(rows_of(mean.out, "Track"), rows_of(track.out, "Track"));
    EXPECT_EQ(track.err.find("dish Run: satellite 99001 (INCLINED 87W): pointing mean"), std::string::npos);
    EXPECT_NE(mean.err.find("dish Run: satellite 99001 (INCLINED 87W): pointing mean"), std::string::npos);
}

// A history's sets are one satellite, whether a row names its number or
// takes every satellite of the file: the same windows, none twice.
TEST_F(station_on_elements, takes_a_history_as_one_satellite)
{
    const std::string history = HELIOTAB_SOURCE_DIR "/tests/command_line/data/history.tle";
    const result r = run("dish,satellite,lat,lng,size,sat\n"
                         "One,S,41.07,76.2858,3,99001\n"
                         "All,S,41.07,76.2858,3,*\n",
                         {"--elements", history, "--csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> one = rows_of(r.out, "One");
    std::vector<std::string> all;
    for (const std::string& row : rows_of(r.out, "All"))
        if (row.rfind("INCLINED 87W,", 0) == 0)
            all.push_back(row);
    EXPECT_GT(one.size(), 8u);
    EXPECT_EQ(all, one);
    EXPECT_EQ(std::set<std::string>(one.begin(), one.end()).size(), one.size());
}

// Four moving satellites, each a history of two sets: a dish on every
// satellite of the file has each one's own windows, those of a dish that
// names it (each history's joined sets are a satellite of their own, and
// one is never taken for another).
TEST_F(station_on_elements, tells_histories_apart)
{
    const std::string histories = HELIOTAB_SOURCE_DIR "/tests/command_line/data/histories.tle";
    auto windows_of = [&](const std::string& sat) {
        const result r = run("dish,satellite,lat,lng,size,sat\nD,S,41.07,76.2858,0.6," + sat + "\n",
                             {"--elements", histories, "--csv"});
        EXPECT_EQ(r.status, 0) << r.err;
        return rows_of(r.out, "D");
    };
    const std::vector<std::string> all = windows_of("*");
    std::set<std::vector<std::string>> seen;
    for (const char* sat : {"99011", "99012", "99013", "99014"}) {
        SCOPED_TRACE(sat);
        const std::vector<std::string> own = windows_of(sat);
        ASSERT_FALSE(own.empty());
        const std::string name = own[0].substr(0, own[0].find(','));
        std::vector<std::string> in_all, times;
        for (const std::string& row : all)
            if (row.rfind(name + ",", 0) == 0)
                in_all.push_back(row);
        EXPECT_EQ(in_all, own);
        for (const std::string& row : own)
            times.push_back(row.substr(row.find(',')));
        EXPECT_TRUE(seen.insert(times).second) << "the windows of another satellite";
    }
}

// A row that gives its satellite twice is taken only when both name the
// same one.
TEST_F(station_on_elements, takes_sat_and_sat_lng_together_only_when_they_agree)
{
    const struct {
        const char* row;
        const char* says;   // empty: taken
    } rows[] = {
        {"A,S,87,41.07,76.2858,3,", ""},
        {"A,S,,41.07,76.2858,3,99001", ""},
        {"A,S,88.2,41.07,76.2858,3,99001", ""},
        {"A,S,19.2,41.07,76.2858,3,99001",
         "line 2: dish A: satellite 99001 (INCLINED 87W) stands at 88.3606 (positive west) on 2027-01-01, and the row's sat_lng is 19.2000"},
        {"A,S,87,41.07,76.2858,3,99003", "line 2: dish A: satellite 99003 (LOW ORBITER) is not geostationary"},
        {"A,S,87,41.07,76.2858,3,*", "line 2: dish A: sat * takes every satellite"},
    };
    for (const auto& c : rows) {
        const result r = run(std::string("dish,satellite,sat_lng,lat,lng,size,sat\n") + c.row + "\n",
                             {"--elements", sats, "--csv"});
        if (*c.says == 0) {
            EXPECT_EQ(r.status, 0) << c.row << ": " << r.err;
            continue;
        }
        EXPECT_EQ(r.status, 2) << c.row;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("give the satellite by sat or by sat_lng, not both"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(station_on_elements, refuses_a_satellite_it_cannot_find_naming_the_line)
{
    const struct {
        std::string station;
        std::vector<std::string> extra;
        const char* says;
    } rows[] = {
        {"dish,satellite,lat,lng,size,sat\nA,S,41,76,3,99003\n", {"--csv"},
         "line 2, column sat: dish A names satellite '99003' of an element file; give the file with --elements"},
        {"dish,satellite,lat,lng,size,sat\nA,S,41,76,3,99003\nB,S,41,76,3,NOBODY\n", {"--elements", sats, "--csv"},
         "line 3, column sat: dish B: "},
        {"dish,satellite,lat,lng,size,sat\nA,S,41,76,3,99003\n", {"--elements", "/nonexistent.tle", "--csv"},
         "cannot read the file"},
        {"dish,satellite,lat,lng,size,sat\nA,S,41,76,3,99002\n", {"--elements", sats, "--csv"},
         "line 2: dish A: satellite 99002 (OLD 87W): its elements' epoch 2024-02-29T06:00:00.0Z is 1036.8 days from "
         "the run's first day 2027-01-01; more than two years is refused"},
    };
    for (const auto& row : rows) {
        const result r = run(row.station, row.extra);
        EXPECT_EQ(r.status, 2) << row.says;
        EXPECT_NE(r.err.find(row.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

} // namespace
