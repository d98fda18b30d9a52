// The precise model against an independent ephemeris, the rules of thumb of
// the outage angle, and the ends of the program's years.
#include "astro/calendar.h"
#include "astro/ephem.h"
#include "outage/classic.h"
#include "outage/local.h"
#include "outage/precise.h"
#include "outage/predict.h"
#include "reference_station.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// "YYYY-MM-DDTHH:MM:SS.ssZ" as UTC seconds since 1970.
double utc_of_iso(const std::string& s)
{
    const int y = std::stoi(s.substr(0, 4)), mo = std::stoi(s.substr(5, 2)), d = std::stoi(s.substr(8, 2));
    return static_cast<double>(days_from_civil(y, mo, d)) * 86400.0 + std::stoi(s.substr(11, 2)) * 3600.0 +
           std::stoi(s.substr(14, 2)) * 60.0 + std::stod(s.substr(17, s.size() - 18));
}

// How close the reference must be met. Measured: peaks, starts and ends
// within 0.015 s (the file's times are to 0.01 s), the separation and the
// declination within 4e-6 degrees, the outage angle within 6e-7 degrees.
constexpr double time_tol_s = 0.05;
constexpr double angle_tol_deg = 1e-5;
constexpr double alpha_tol_deg = 2e-6;

struct ref_day {
    double peak, start, end, least_sep, dec, alpha;
    bool window;
};

struct ref_case {
    season_query q;
    std::vector<ref_day> days;
};

std::map<std::string, ref_case> read_reference()
{
    std::ifstream in(HELIOTAB_SOURCE_DIR "/tests/reference/astropy_days.csv");
    std::map<std::string, ref_case> cases;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, ',');)
            f.push_back(cell);
        f.resize(17);
        ref_case& c = cases[f[0]];
        c.q.model = model_kind::precise;
        c.q.sat_lng = std::stod(f[1]);
        c.q.ant_lat = std::stod(f[2]);
        c.q.ant_lng = std::stod(f[3]);
        c.q.height = std::stod(f[4]);
        c.q.size = std::stod(f[5]);
        c.q.freq = std::stod(f[6]);
        c.q.beam_k = std::stod(f[7]);
        c.q.year = std::stoi(f[8]);
        c.q.season = season_of(f[9]);
        c.q.days = 0;
        ref_day d{};
        d.peak = utc_of_iso(f[10]);
        d.window = !f[11].empty();
        d.start = d.window ? utc_of_iso(f[11]) : d.peak;
        d.end = d.window ? utc_of_iso(f[12]) : d.peak;
        d.least_sep = std::stod(f[13]);
        d.dec = std::stod(f[14]);
        d.alpha = std::stod(f[15]);
        c.days.push_back(d);
    }
    return cases;
}

TEST(precise_model, agrees_with_an_independent_ephemeris)
{
    const auto cases = read_reference();
    ASSERT_GE(cases.size(), 6u) << "the reference days are missing";
    for (const auto& [name, c] : cases) {
        const season_result s = precise_season(c.q);
        ASSERT_TRUE(s.has_table) << name;
        // The same days, with windows on the same ones.
        ASSERT_EQ(s.days.size(), c.days.size()) << name;
        for (std::size_t i = 0; i < c.days.size(); ++i) {
            const outage_day& d = s.days[i];
            const ref_day& r = c.days[i];
            const std::string at = name + " day " + iso_utc(r.peak);
            EXPECT_NEAR(d.peak, r.peak, time_tol_s) << at;
            EXPECT_EQ(d.window, r.window) << at;
            if (d.window && r.window) {
                EXPECT_NEAR(d.start, r.start, time_tol_s) << at;
                EXPECT_NEAR(d.end, r.end, time_tol_s) << at;
            }
            EXPECT_NEAR(d.least_sep, r.least_sep, angle_tol_deg) << at;
            EXPECT_NEAR(d.sun_dec, r.dec, angle_tol_deg) << at;
            EXPECT_NEAR(d.alpha, r.alpha, alpha_tol_deg) << at;
        }
        // The central day is the one of least separation.
        int least = 0;
        for (std::size_t i = 0; i < c.days.size(); ++i)
            if (c.days[i].least_sep < c.days[least].least_sep)
                least = static_cast<int>(i);
        EXPECT_EQ(s.central, least) << name;
    }
}

// The outage angle and the length of the central day against the rules of
// thumb: the sun moves 0.25 deg a minute in hour angle, so the central day
// lasts about 2 alpha / 0.25 minutes.
struct thumb_case {
    double freq, size, alpha, minutes;
};

class rule_of_thumb : public testing::TestWithParam<thumb_case> {};

TEST_P(rule_of_thumb, gives_the_outage_angle_and_the_central_day)
{
    const thumb_case& c = GetParam();
    season_query q;
    q.model = model_kind::precise;
    q.sat_lng = 97.0;
    q.ant_lat = 30.0;
    q.ant_lng = 97.0;
    q.size = c.size;
    q.freq = c.freq;
    q.year = 2027;
    q.season = season_half::spring;
    const season_result s = precise_season(q);
    ASSERT_TRUE(s.has_table);
    const outage_day& d = s.days[static_cast<std::size_t>(s.central)];
    EXPECT_NEAR(d.alpha, c.alpha, 0.05 * c.alpha);
    // On the satellite's meridian the pass runs close to the beam's centre.
    const double half = std::sqrt(d.alpha * d.alpha - d.least_sep * d.least_sep);
    const double full_minutes = (d.end - d.start) / 60.0 * d.alpha / half;
    EXPECT_NEAR(full_minutes, c.minutes, 0.05 * c.minutes);
}

INSTANTIATE_TEST_SUITE_P(bands, rule_of_thumb,
                         testing::Values(thumb_case{3.95, 2.4, 1.37, 11.0}, thumb_case{3.95, 3.7, 0.99, 7.9},
                                         thumb_case{3.95, 9.0, 0.56, 4.5}, thumb_case{11.95, 0.6, 1.73, 13.8},
                                         thumb_case{11.95, 1.2, 1.00, 8.0}, thumb_case{20.0, 0.75, 0.97, 7.7}));

// TT - UTC: the leap-second table inside its years, its first value before
// 1960, its last after its end; never an error.
TEST(time_scales, follow_the_leap_second_table_and_hold_its_ends)
{
    const struct {
        const char* when;
        double tai_utc;
    } cases[] = {
        {"1950-03-01T00:00:00.00Z", 0.9434820},   // 1.4178180 s + (MJD 36934 - 37300) x 0.001296 s
        {"1960-01-01T00:00:00.00Z", 0.9434820},
        {"1992-03-03T18:00:00.00Z", 26.0},
        {"2016-12-31T23:59:59.00Z", 36.0},
        {"2017-01-01T00:00:00.00Z", 37.0},
        {"2050-09-20T00:00:00.00Z", 37.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(tt_minus_utc(utc_of_iso(c.when)), c.tai_utc + 32.184, 1e-6) << c.when;
}

// The first and the last year of the program, both seasons, both
// hemispheres: a whole table of eleven days, the centre in the middle.
TEST(precise_model, tabulates_the_ends_of_the_years)
{
    for (int year : {1950, 2050})
        for (season_half season : {season_half::spring, season_half::fall})
            for (double lat : {41.07, -33.87}) {
                season_query q;
                q.model = model_kind::precise;
                q.sat_lng = 87.0;
                q.ant_lat = lat;
                q.ant_lng = 76.2858;
                q.size = 3.0;
                q.year = year;
                q.season = season;
                const season_result s = precise_season(q);
                ASSERT_EQ(s.days.size(), 11u) << year << season_letter(season) << lat;
                EXPECT_EQ(s.central, 5) << year << season_letter(season) << lat;
                EXPECT_TRUE(s.days[5].window) << year << season_letter(season) << lat;
                for (std::size_t i = 1; i < s.days.size(); ++i)
                    EXPECT_NEAR(s.days[i].peak - s.days[i - 1].peak, 86400.0, 60.0);
            }
}

// At 4 GHz the classic beam is 5.25 / size; other frequencies scale it.
TEST(classic_model, scales_its_beam_with_the_frequency)
{
    EXPECT_EQ(classic_hpbw(3.0, 4.0), 1.75);
    EXPECT_DOUBLE_EQ(classic_hpbw(3.0, 12.0), 1.75 / 3.0);
    season_query q = reference_query();
    q.freq = 12.0;
    const season_result ku = predict_season(q);
    const outage_table t = calc_table(87.0, 41.07, 76.2858, 5.0, 1.75 / 3.0, civil_to_julian(1992, 2, 20));
    ASSERT_EQ(ku.days.size(), 11u);
    for (int i = 0; i < table_rows; ++i) {
        EXPECT_EQ(ku.days[static_cast<std::size_t>(i)].window, t.rows[i].window) << i;
        EXPECT_EQ(ku.days[static_cast<std::size_t>(i)].alpha, 1.75 / 3.0);
    }
}

} // namespace
