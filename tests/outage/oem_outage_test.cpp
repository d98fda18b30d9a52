// An ephemeris made from a two-line set's own SGP4 predicts the outages
// of the set itself: the same days and transits, peaks within 0.05 s,
// edges within 0.1 s, whatever frame its states are written in; and a
// season beyond the ephemeris says so and stops.
#include "orbit/oem_maker.h"

#include "outage/moving.h"
#include "outage/orbit_satellite.h"
#include "outage/precise.h"
#include "transit/tracking.h"
#include "transit/transit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The satellite is left unset here. The first test assigns q.satellite itself before each search,
// and the second hands the query to tracking_query along with its satellite.
season_query dish_query(int year, season_half season)
{
    season_query q;
    q.model = model_kind::precise;
    q.ant_lat = 41.07;
    q.ant_lng = 76.2858;
    q.size = 3.0;
    q.freq = 4.0;
    q.year = year;
    q.season = season;
    return q;
}

orbit::satellite oem_satellite(const oem_test::made_oem& o)
{
    const orbit::element_file f = orbit::read_elements(oem_test::make_oem(o), "made.oem").take();
    // Returned by value, so the satellite outlives the local element file. at(0) throws on an
    // empty list, which fails the test instead of reading past the end.
    return f.satellites.at(0);
}

} // namespace

TEST(oem_outages, a_geostationary_season_as_its_elements_give_it)
{
    const orbit::satellite tle = oem_test::tle_satellite(oem_test::geo_tle);
    season_query q = dish_query(2006, season_half::fall);
    q.satellite = satellite_of(tle);
    // The baseline comes from the same moving_season as the ephemeris runs below, so a difference
    // between them can only come from where the positions are read.
    const season_result want = moving_season(q);
    ASSERT_EQ(want.error, "");
    // Without this an empty or nearly empty season would match just as empty a result, and the
    // loop below would prove nothing.
    ASSERT_GT(want.days.size(), 3u);
    for (const char* frame : {"TEME", "EME2000", "ITRF"}) {
        oem_test::made_oem o;
        o.tle = oem_test::geo_tle;
        o.from = mean_day_of(2006, season_half::fall) - 60 * day_s;
        // States are a minute apart, 1440 a day, so these 172800 run from 60 days before the
        // season's mean day to a minute short of 60 days after it.
        o.count = 120 * 1440;
        o.frame = frame;
        q.satellite = satellite_of(oem_satellite(o));
        const season_result got = moving_season(q);
        ASSERT_EQ(got.error, "") << frame;
        // The sizes must agree before the loop indexes both lists by the same i.
        ASSERT_EQ(got.days.size(), want.days.size()) << frame;
        for (std::size_t i = 0; i < want.days.size(); ++i) {
            const outage_day &a = got.days[i], &b = want.days[i];
            EXPECT_NEAR(a.peak, b.peak, 0.05) << frame << " day " << i;
            EXPECT_EQ(a.window, b.window) << frame << " day " << i;
            EXPECT_NEAR(a.start, b.start, 0.1) << frame << " day " << i;
            EXPECT_NEAR(a.end, b.end, 0.1) << frame << " day " << i;
        }
    }
    // An ephemeris that ends inside the season: no table, and why.
    oem_test::made_oem o;
    o.tle = oem_test::geo_tle;
    o.from = mean_day_of(2006, season_half::fall) - 60 * day_s;
    // Half the length used above: 60 days from 24 July 00:00 puts the last state at 21 September
    // 23:59, one minute before the mean day.
    o.count = 60 * 1440;
    q.satellite = satellite_of(oem_satellite(o));
    const season_result cut = moving_season(q);
    EXPECT_FALSE(cut.has_table);
    // The date is cut after the tens digit, so any day from the 20th to the 29th is accepted.
    EXPECT_NE(cut.error.find("no position at 2006-09-2"), std::string::npos) << cut.error;
    EXPECT_NE(cut.error.find("its ephemeris covers 2006-07-24T00:00:00Z to 2006-09-21T23:59:00Z"), std::string::npos)
        << cut.error;
}

TEST(oem_outages, a_low_orbits_transits_as_its_elements_give_them)
{
    const orbit::satellite tle = oem_test::tle_satellite(oem_test::leo_tle);
    oem_test::made_oem o;
    o.tle = oem_test::leo_tle;
    o.from = (double(orbit::days_to_new_year(2006)) + 176.0) * day_s;
    o.count = 4 * 1440;
    o.id = "6251";
    // The search keeps six hours inside each end of the four-day ephemeris, since a time it does
    // not cover would end in an error. The same query then serves each frame.
    transit_query q = tracking_query(dish_query(2006, season_half::spring), tle, 0.0, o.from + 0.25 * day_s, o.from + 3.75 * day_s);
    q.half_beam_deg = 8.0;   // a wide beam, for transits enough in four days
    const transit_listing want = find_transits(satellite_of(tle), q);
    ASSERT_EQ(want.error, "");
    ASSERT_GT(want.transits.size(), 0u);
    for (const char* frame : {"TEME", "EME2000", "ITRF"}) {
        o.frame = frame;
        const orbit::satellite sat = oem_satellite(o);
        // 15.56 revolutions a day is one in about 92.5 minutes; the tolerance of 0.1 allows
        // roughly 0.6 minutes either way.
        EXPECT_NEAR(facts_of(sat).revs_per_day, 15.56, 0.1);
        const transit_listing got = find_transits(satellite_of(sat), q);
        ASSERT_EQ(got.error, "") << frame;
        ASSERT_EQ(got.transits.size(), want.transits.size()) << frame;
        for (std::size_t i = 0; i < want.transits.size(); ++i) {
            const transit &a = got.transits[i], &b = want.transits[i];
            EXPECT_NEAR(a.peak, b.peak, 0.05) << frame << " transit " << i;
            EXPECT_NEAR(a.start, b.start, 0.1) << frame << " transit " << i;
            EXPECT_NEAR(a.end, b.end, 0.1) << frame << " transit " << i;
        }
    }
}
