// The station schedule from hand-made seasons: which days it keeps, how it
// widens and orders them, local times across a change of clock, the
// warnings, and the three files.
#include "schedule/schedule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>
#include <stdexcept>
#include <tuple>

namespace {

constexpr double day = 86400.0;

// 1 January of `year`, 00:00 UTC, for the years of these tests.
double new_year(int year)
{
    double t = 0.0;
    for (int y = 1970; y < year; ++y)
        t += (y % 4 == 0 ? 366 : 365) * day;
    return t;
}

dish_row dish(const char* name, double lng, double utc = 0.0)
{
    dish_row d;
    d.dish = name;
    d.satellite = "SAT 87W";
    d.q.sat_lng = 87.0;
    d.q.ant_lat = 41.0;
    d.q.ant_lng = lng;
    d.q.size = 3.0;
    d.q.utc = utc;
    return d;
}

// A season of five days: the first and the last without a window. Each
// day's peak comes at noon UTC plus 240 s a degree of the antenna's
// longitude, from 1 March or 20 September; windows last 2 x 300 s.
season_result fake_season(const season_query& q)
{
    season_result r;
    r.model = q.model;
    r.complete = true;
    r.has_table = true;
    r.look.elevation = q.ant_lat > 80.0 ? -5.0 : 40.0;
    const double first = new_year(q.year) + (q.season == season_half::spring ? 59 : 262) * day + 43200.0 + q.ant_lng * 240.0;
    for (int i = 0; i < 5; ++i) {
        outage_day d;
        d.peak = first + i * day;
        d.window = i > 0 && i < 4;
        d.start = d.window ? d.peak - 300.0 : d.peak;
        d.end = d.window ? d.peak + 300.0 : d.peak;
        d.least_sep = 0.1 * i;
        d.peak_db = i == 2 ? NAN : 10.0 + i;
        r.days.push_back(d);
    }
    return r;
}

schedule_params years(int from, int to, unsigned threads = 0)
{
    schedule_params p;
    p.from = from;
    p.to = to;
    p.threads = threads;
    return p;
}

TEST(schedule, keeps_the_window_days_of_both_seasons_in_the_order_they_start)
{
    // C and A share their instants: A comes first, whatever the file says.
    const std::vector<dish_row> dishes = {dish("C", 20.0), dish("B", 10.0), dish("A", 20.0)};
    station_schedule s = make_schedule(dishes, years(2001, 2002), fake_season, utc_clock);
    ASSERT_EQ(s.error, "");
    EXPECT_TRUE(s.warnings.empty());
    ASSERT_EQ(s.rows.size(), 3u * 2 * 2 * 3);   // dishes, years, seasons, window days
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        const int season = static_cast<int>(i / 9);   // 2001 S, 2001 F, 2002 S, 2002 F
        const int nth = static_cast<int>(i % 9);
        EXPECT_EQ(s.rows[i].dish, std::string(1, "BAC"[nth % 3])) << i;
        const int year = 2001 + season / 2;
        const double peak = new_year(year) + ((season % 2 == 0 ? 59 : 262) + 1 + nth / 3) * day + 43200.0 +
                            (nth % 3 == 0 ? 10.0 : 20.0) * 240.0;
        EXPECT_DOUBLE_EQ(s.rows[i].peak_utc, peak) << i;
    }
    EXPECT_EQ(s.rows[0].date, "2001-03-02");
    EXPECT_EQ(s.rows[0].start, "12:35:00");
    EXPECT_EQ(s.rows[0].peak, "12:40:00");
    EXPECT_EQ(s.rows[0].end, "12:45:00");
    EXPECT_EQ(s.rows[0].duration_seconds, 600);
    EXPECT_EQ(s.rows[0].utc_offset, "+00:00");
}

TEST(schedule, asks_the_model_for_every_dish_year_and_season_with_every_day)
{
    std::mutex m;
    std::multiset<std::tuple<double, int, season_half, int, model_kind>> asked;
    auto record = [&](const season_query& q) {
        std::lock_guard<std::mutex> lock(m);
        asked.insert({q.ant_lng, q.year, q.season, q.days, q.model});
        return fake_season(q);
    };
    schedule_params p = years(1999, 2000);
    p.model = model_kind::classic;
    (void)make_schedule({dish("A", 10.0), dish("B", 20.0)}, p, record, utc_clock);
    std::multiset<std::tuple<double, int, season_half, int, model_kind>> want;
    for (double lng : {10.0, 20.0})
        for (int y : {1999, 2000})
            for (season_half season : {season_half::spring, season_half::fall})
                want.insert({lng, y, season, 0, model_kind::classic});
    EXPECT_EQ(asked, want);
}

TEST(schedule, is_the_same_on_any_number_of_threads)
{
    std::vector<dish_row> dishes;
    const char* names[] = {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "d8", "d9"};
    for (int i = 0; i < 10; ++i)
        dishes.push_back(dish(names[i], 5.0 * (i % 4) + 1.0));
    const std::string one = schedule_csv(make_schedule(dishes, years(2000, 2004, 1), fake_season, utc_clock).rows);
    for (unsigned n : {2u, 7u, 64u})
        EXPECT_EQ(schedule_csv(make_schedule(dishes, years(2000, 2004, n), fake_season, utc_clock).rows), one) << n;
}

TEST(schedule, widens_every_window_by_the_pad)
{
    schedule_params p = years(2001, 2001);
    p.pad_minutes = 10.0;
    station_schedule s = make_schedule({dish("A", 10.0, 5.0)}, p, fake_season, utc_clock);
    ASSERT_EQ(s.rows.size(), 6u);
    const schedule_row& r = s.rows[0];
    EXPECT_DOUBLE_EQ(r.start_utc, r.peak_utc - 900.0);
    EXPECT_DOUBLE_EQ(r.end_utc, r.peak_utc + 900.0);
    EXPECT_EQ(r.start, "07:25:00");   // five hours behind UTC
    EXPECT_EQ(r.end, "07:55:00");
    EXPECT_EQ(r.duration_seconds, 1800);
    EXPECT_DOUBLE_EQ(r.window_seconds, 600.0);
    EXPECT_EQ(r.utc_offset, "-05:00");
}

// A clock put forward an hour in the middle of a window: each time has its
// own instant's offset, the row the peak's.
TEST(schedule, gives_each_local_time_the_offset_of_its_instant)
{
    const double change = new_year(2001) + 61 * day + 43200.0 + 2400.0 - 100.0;   // in B's second window
    auto clock = [&](const dish_row&) -> offset_fn {
        return [change](utc_time t) { return t < change ? -18000.0 : -14400.0; };
    };
    station_schedule s = make_schedule({dish("B", 10.0)}, years(2001, 2001), fake_season, clock);
    ASSERT_GE(s.rows.size(), 3u);
    EXPECT_EQ(s.rows[0].peak, "07:40:00");
    EXPECT_EQ(s.rows[0].utc_offset, "-05:00");
    EXPECT_EQ(s.rows[1].start, "07:35:00");
    EXPECT_EQ(s.rows[1].peak, "08:40:00");
    EXPECT_EQ(s.rows[1].end, "08:45:00");
    EXPECT_EQ(s.rows[1].utc_offset, "-04:00");
    EXPECT_EQ(s.rows[1].duration_seconds, 600) << "the true length, not the clocks' difference";
    EXPECT_EQ(s.rows[2].peak, "08:40:00");
}

TEST(schedule, warns_of_a_satellite_below_the_horizon_and_goes_on)
{
    dish_row low = dish("Low", 10.0);
    low.q.ant_lat = 85.0;   // the fake model puts the satellite below this one's horizon
    low.line = 7;
    station_schedule s = make_schedule({dish("A", 10.0), low, dish("Z", 20.0)}, years(2001, 2001), fake_season,
                                       utc_clock);
    ASSERT_EQ(s.warnings.size(), 1u);
    EXPECT_EQ(s.warnings[0], "line 7: dish Low: satellite SAT 87W is below the horizon (elevation -5.00 degrees); "
                             "it has no outages in the schedule");
    std::set<std::string> named;
    for (const schedule_row& r : s.rows)
        named.insert(r.dish);
    EXPECT_EQ(named, (std::set<std::string>{"A", "Z"}));
}

TEST(schedule, passes_on_a_failure_of_the_model_once_every_thread_is_done)
{
    std::atomic<int> calls{0};
    auto failing = [&](const season_query& q) {
        ++calls;
        if (q.year == 2003 && q.season == season_half::fall)
            throw std::runtime_error("model failed");
        return fake_season(q);
    };
    EXPECT_THROW(make_schedule({dish("A", 1.0), dish("B", 2.0)}, years(2000, 2005, 4), failing, utc_clock),
                 std::runtime_error);
    EXPECT_EQ(calls.load(), 2 * 6 * 2);
}

TEST(schedule, refuses_years_and_pads_out_of_range)
{
    struct {
        int from, to;
        double pad;
    } cases[] = {{1949, 2000, 0}, {2000, 2051, 0}, {2001, 2000, 0}, {2000, 2000, -1}, {2000, 2000, NAN}};
    for (const auto& c : cases) {
        schedule_params p = years(c.from, c.to);
        p.pad_minutes = c.pad;
        int calls = 0;
        station_schedule s = make_schedule({dish("A", 1.0)}, p,
                                           [&](const season_query& q) { ++calls; return fake_season(q); },
                                           utc_clock);
        EXPECT_NE(s.error, "") << c.from << " " << c.to << " " << c.pad;
        EXPECT_EQ(calls, 0);
    }
}

// ---- written as they are made ---------------------------------------------

TEST(schedule_stream, gives_rows_on_before_the_last_years_are_computed)
{
    std::atomic<int> latest{0};   // the latest year the model was asked for
    auto model = [&](const season_query& q) {
        int y = latest.load();
        while (q.year > y && !latest.compare_exchange_weak(y, q.year)) {
        }
        return fake_season(q);
    };
    int asked_at_first_row = 0;
    std::size_t rows = 0;
    const outcome<schedule_summary> s = stream_schedule({dish("A", 10.0)}, years(1970, 2050, 1), model, utc_clock,
                                                        [&](schedule_row&&) {
                                                            if (rows++ == 0)
                                                                asked_at_first_row = latest.load();
                                                        });
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(s->rows, rows);
    EXPECT_EQ(rows, 81u * 2 * 3);
    EXPECT_LT(asked_at_first_row, 2000) << "the first rows waited for the whole run";
}

TEST(schedule_stream, ends_when_the_sink_fails)
{
    int calls = 0;
    auto model = [&](const season_query& q) {
        ++calls;
        return fake_season(q);
    };
    EXPECT_THROW(stream_schedule({dish("A", 10.0)}, years(1970, 2050, 1), model, utc_clock,
                                 [](schedule_row&&) { throw std::runtime_error("disk full"); }),
                 std::runtime_error);
    EXPECT_LT(calls, 81 * 2);
}

// Seasons whose windows begin months before their year, in both seasons:
// the rows of one year come after rows of the next. Computed a few years
// at a time, the order is that of the whole run computed at once.
season_result early_season(const season_query& q)
{
    season_result r = fake_season(q);
    const double early = (q.season == season_half::spring ? 200.0 : 300.0) * day;
    for (outage_day& d : r.days) {
        d.peak -= early;
        d.start -= early;
        d.end -= early;
    }
    return r;
}

TEST(schedule_stream, keeps_the_order_where_seasons_reach_into_the_year_before)
{
    std::vector<dish_row> dishes;
    const char* names[] = {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7"};
    for (int i = 0; i < 8; ++i)
        dishes.push_back(dish(names[i], 3.0 * i - 9.0));
    const station_schedule blocks = make_schedule(dishes, years(1990, 2010, 1), early_season, utc_clock);
    const station_schedule whole = make_schedule(dishes, years(1990, 2010, 64), early_season, utc_clock);
    // The first year's seasons have their windows in 1989, before the years asked.
    ASSERT_EQ(blocks.rows.size(), 8u * (21 * 2 * 3 - 2 * 3));
    EXPECT_EQ(schedule_csv(blocks.rows), schedule_csv(whole.rows));
    for (std::size_t i = 0; i + 1 < blocks.rows.size(); ++i)
        ASSERT_LE(blocks.rows[i].start_utc, blocks.rows[i + 1].start_utc) << i;
    EXPECT_EQ(blocks.rows.front().date.substr(0, 4), "1990");
}

// A beam the sun never leaves: every season has windows on each of some
// 800 days around a central day a year before its own, as the precise model
// may give them, so that each day has a window in several seasons. Each day
// is listed once and none outside the years; in order, computed a year at a
// time or at once.
season_result everlasting_season(const season_query& q)
{
    season_result r;
    r.model = q.model;
    r.complete = r.has_table = true;
    r.look.elevation = 40.0;
    const double centre = new_year(q.year) + (q.season == season_half::spring ? 25 : 230) * day - 800 * day;
    for (int i = -400; i <= 400; ++i) {
        outage_day d;
        d.peak = centre + i * day + q.ant_lng * 240.0;
        d.window = true;
        d.start = d.peak - 600.0;
        d.end = d.peak + 600.0;
        r.days.push_back(d);
    }
    return r;
}

TEST(schedule_stream, keeps_the_order_of_seasons_with_a_window_every_day)
{
    const std::vector<dish_row> dishes = {dish("A", 10.0), dish("B", 20.0)};
    const station_schedule blocks = make_schedule(dishes, years(1975, 1990, 1), everlasting_season, utc_clock);
    const station_schedule whole = make_schedule(dishes, years(1975, 1990, 64), everlasting_season, utc_clock);
    ASSERT_FALSE(blocks.rows.empty());
    EXPECT_EQ(schedule_csv(blocks.rows), schedule_csv(whole.rows));
    std::set<std::pair<std::string, std::string>> days;
    for (const schedule_row& r : blocks.rows) {
        EXPECT_TRUE(days.insert({r.dish, r.date}).second) << r.dish << " " << r.date << " twice";
        EXPECT_TRUE(r.date >= "1975" && r.date < "1991") << r.date;
    }
    // Every day from the first of the years to the last the seasons reach,
    // each dish's once: some 14 and a half years of them.
    EXPECT_EQ(blocks.rows.front().date, "1975-01-01");
    EXPECT_EQ(days.size() % 2, 0u);
    EXPECT_GT(days.size(), 2u * 14 * 365);
    EXPECT_LT(days.size(), 2u * 16 * 366);
}

// A model whose windows come 15 years before their season cannot be put in
// order once earlier rows are written: the run fails rather than write
// the file out of order.
TEST(schedule_stream, refuses_a_window_before_rows_already_written)
{
    auto stray = [](const season_query& q) {
        season_result r = fake_season(q);
        if (q.year == 2040)
            for (outage_day& d : r.days) {
                d.peak -= 15 * 365 * day;
                d.start -= 15 * 365 * day;
                d.end -= 15 * 365 * day;
            }
        return r;
    };
    EXPECT_THROW(stream_schedule({dish("A", 10.0)}, years(2000, 2050, 1), stray, utc_clock, [](schedule_row&&) {}),
                 std::logic_error);
}

// ---- the files ---------------------------------------------------------------

std::vector<schedule_row> two_rows()
{
    schedule_row a;
    a.dish = "North, \"big\" one";
    a.satellite = "SAT 87W";
    a.date = "1992-02-28";
    a.start = "13:03:15";
    a.peak = "13:06:39";
    a.end = "13:10:02";
    a.utc_offset = "-05:00";
    a.start_utc = 699300195.04;
    a.peak_utc = 699300399.0;
    a.end_utc = 699300601.96;
    a.duration_seconds = 407;
    a.window_seconds = 406.92;
    a.least_sep = 0.0000001;
    a.peak_db = 0.000001;
    schedule_row b = a;
    b.dish = "B";
    b.peak_db = NAN;
    b.least_sep = 1.25;
    return {a, b};
}

TEST(schedule_files, csv_quotes_names_and_leaves_an_unknown_degradation_empty)
{
    EXPECT_EQ(schedule_csv(two_rows()),
              "dish,satellite,date,start,peak,end,duration_seconds,utc_offset,start_utc,peak_utc,end_utc,"
              "least_separation_deg,peak_degradation_db,stale\n"
              "\"North, \"\"big\"\" one\",SAT 87W,1992-02-28,13:03:15,13:06:39,13:10:02,407,-05:00,"
              "1992-02-28T18:03:15.0Z,1992-02-28T18:06:39.0Z,1992-02-28T18:10:02.0Z,0.000000,0.00,\n"
              "B,SAT 87W,1992-02-28,13:03:15,13:06:39,13:10:02,407,-05:00,"
              "1992-02-28T18:03:15.0Z,1992-02-28T18:06:39.0Z,1992-02-28T18:10:02.0Z,1.250000,,\n");
}

// A row of elements says how old they are: in the JSON always, as a mark
// in the CSV and a word in the calendar's description beyond 30 days.
TEST(schedule_files, mark_rows_far_from_their_elements_epoch)
{
    const struct {
        double age;           // days; NaN: the ideal satellite
        const char* csv_end;  // the CSV row's end
        const char* json;     // in the JSON row; empty: no element fields
        const char* ics;      // in the calendar's description; empty: no word
    } cases[] = {
        {NAN, "0.00,\n", "", ""},
        {12.5, "0.00,\n", "\"elements_epoch\": \"1992-02-16T06:06:39.0Z\", \"elements_age_days\": 12.5}", ""},
        {-30.0, "0.00,\n", "\"elements_age_days\": -30.0}", ""},
        {45.0, "0.00,yes\n", "\"elements_age_days\": 45.0, \"stale\": true}",
         "STALE: the satellite's elements date from 45 days before the outage"},
        {-40.4, "0.00,yes\n", "\"elements_age_days\": -40.4, \"stale\": true}",
         "STALE: the satellite's elements date from 40 days after the outage"},
    };
    for (const auto& c : cases) {
        schedule_row r = two_rows()[0];
        r.elements_age_days = c.age;
        r.elements_epoch = r.peak_utc - c.age * 86400.0;
        const std::string csv = schedule_csv({r});
        EXPECT_EQ(csv.substr(csv.size() - std::strlen(c.csv_end)), c.csv_end) << c.age;
        const std::string json = schedule_json({r});
        if (*c.json)
            EXPECT_NE(json.find(c.json), std::string::npos) << json;
        else
            EXPECT_EQ(json.find("elements_"), std::string::npos) << json;
        std::string ics = schedule_ics({r}, 0.0, ics_options{});
        for (std::size_t at; (at = ics.find("\r\n ")) != std::string::npos;)
            ics.erase(at, 3);   // unfolded
        if (*c.ics)
            EXPECT_NE(ics.find(c.ics), std::string::npos) << ics;
        else
            EXPECT_EQ(ics.find("STALE"), std::string::npos) << ics;
    }
}

TEST(schedule_files, json_has_fixed_numbers_and_null_for_an_unknown_degradation)
{
    EXPECT_EQ(schedule_json(two_rows()),
              "{\"windows\": [\n"
              "  {\"dish\": \"North, \\\"big\\\" one\", \"satellite\": \"SAT 87W\", \"date\": \"1992-02-28\", "
              "\"start\": \"13:03:15\", \"peak\": \"13:06:39\", \"end\": \"13:10:02\", \"duration_seconds\": 407, "
              "\"utc_offset\": \"-05:00\", \"start_utc\": \"1992-02-28T18:03:15.0Z\", "
              "\"peak_utc\": \"1992-02-28T18:06:39.0Z\", \"end_utc\": \"1992-02-28T18:10:02.0Z\", "
              "\"least_separation_deg\": 0.000000, \"peak_degradation_db\": 0.00},\n"
              "  {\"dish\": \"B\", \"satellite\": \"SAT 87W\", \"date\": \"1992-02-28\", "
              "\"start\": \"13:03:15\", \"peak\": \"13:06:39\", \"end\": \"13:10:02\", \"duration_seconds\": 407, "
              "\"utc_offset\": \"-05:00\", \"start_utc\": \"1992-02-28T18:03:15.0Z\", "
              "\"peak_utc\": \"1992-02-28T18:06:39.0Z\", \"end_utc\": \"1992-02-28T18:10:02.0Z\", "
              "\"least_separation_deg\": 1.250000, \"peak_degradation_db\": null}\n"
              "]}\n");
    EXPECT_EQ(schedule_json({}), "{\"windows\": []}\n");
}

TEST(schedule_files, calendar_has_an_event_a_row_with_the_rows_times)
{
    ics_options opt;
    opt.stamp = 699300000.0;
    const std::string ics = schedule_ics(two_rows(), 0.0, opt);
    std::size_t events = 0;
    for (std::size_t at = 0; (at = ics.find("BEGIN:VEVENT\r\n", at)) != std::string::npos; ++at)
        ++events;
    EXPECT_EQ(events, 2u);
    EXPECT_NE(ics.find("DTSTART:19920228T180315Z\r\nDTEND:19920228T181002Z\r\n"), std::string::npos) << ics;
    EXPECT_NE(ics.find("Outage 6 min 47 s"), std::string::npos) << ics;
}

} // namespace
