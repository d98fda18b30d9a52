// The transit rows of a schedule, searched a month at a time, against each
// dish's search over the whole run.
#include "schedule/transit_rows.h"

#include "transit/kepler_orbit.h"
#include "noise/noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace kepler_orbits;

dish_clock utc_clocks() { return [](const dish_row&) { return offset_fn([](utc_time) { return 0.0; }); }; }

struct fixture {
    std::vector<satellite_fn> sats;
    std::vector<tracked_dish> dishes;
};

// Two satellites over 70 days (three months' searches), three dishes
// tracking the first and one the second; a dish name given twice.
fixture made(utc_time from, utc_time dies = 1e300)
{
    const orbit_case low{"low", 6778.0, 0.0005, 0.0, 40.0, 41.07, 76.2858, 2.0, 5.0, 17, 70};
    const orbit_case polar{"polar", 7178.0, 0.001, 10.0, 90.0, 41.2, 76.0, 2.0, 0.0, 2, 70};
    fixture f;
    kepler a = orbit_of(low, from), b = orbit_of(polar, from);
    a.dies = dies;
    f.sats = {[a](utc_time t) { return a(t); }, [b](utc_time t) { return b(t); }};
    const char* names[] = {"b", "a", "c", "a"};
    for (int i = 0; i < 4; ++i) {
        tracked_dish d;
        d.dish.dish = names[i];
        d.dish.satellite = i == 3 ? "POLAR" : "LOW";
        d.dish.line = i + 2;
        d.satellite = i == 3 ? 1 : 0;
        d.q = query_of(i == 3 ? polar : low, from);
        d.q.lat += 0.05 * i;
        f.dishes.push_back(d);
    }
    return f;
}

struct want_row {
    std::string dish;
    utc_time start, peak, end;
};

// Every dish's transits of its own search over the whole run, widened by
// the pad, in the schedule's order: by start, then dish name, then the
// dish's place in the list.
std::vector<want_row> each_alone(const fixture& f, double pad)
{
    struct key {
        want_row r;
        std::size_t dish;
    };
    std::vector<key> all;
    for (std::size_t i = 0; i < f.dishes.size(); ++i)
        for (const transit& t : find_transits(f.sats[f.dishes[i].satellite], f.dishes[i].q).transits)
            all.push_back({{f.dishes[i].dish.dish, t.start - pad, t.peak, t.end + pad}, i});
    std::stable_sort(all.begin(), all.end(), [](const key& a, const key& b) {
        if (a.r.start != b.r.start)
            return a.r.start < b.r.start;
        return a.r.dish != b.r.dish ? a.r.dish < b.r.dish : a.dish < b.dish;
    });
    std::vector<want_row> out;
    for (const key& k : all)
        out.push_back(k.r);
    return out;
}

} // namespace

// Month by month, asked for all at once or in two parts, the rows are
// each dish's own transits in the schedule's order; a part gives only the
// rows that start before its end.
TEST(transit_rows, months_give_the_whole_run_in_order)
{
    const utc_time from = utc_of(2027, 3, 1);
    for (double pad : {0.0, 600.0}) {
        SCOPED_TRACE("pad " + std::to_string(pad));
        const fixture f = made(from);
        const std::vector<want_row> want = each_alone(f, pad);
        ASSERT_GT(want.size(), 8u);
        transit_rows rows(f.sats, f.dishes, pad, utc_clocks());
        std::vector<schedule_row> got;
        const utc_time mid = want[want.size() / 2].start + 1.0;
        rows.before(mid, [&](schedule_row&& r) {
            EXPECT_LT(r.start_utc, mid);
            got.push_back(std::move(r));
        });
        EXPECT_EQ(got.size(), static_cast<std::size_t>(std::count_if(
                                  want.begin(), want.end(), [&](const want_row& w) { return w.start < mid; })));
        rows.before(INFINITY, [&](schedule_row&& r) { got.push_back(std::move(r)); });
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].dish, want[i].dish) << i;
            EXPECT_NEAR(got[i].start_utc, want[i].start, 1e-3) << i;
            EXPECT_NEAR(got[i].peak_utc, want[i].peak, 1e-3) << i;
            EXPECT_NEAR(got[i].end_utc, want[i].end, 1e-3) << i;
        }
        EXPECT_TRUE(rows.warnings().empty());
    }
}

// A satellite that fails in the second month ends its dishes' rows there,
// with a warning a dish in the dishes' order; the other satellite goes on.
TEST(transit_rows, a_failure_ends_its_dishes)
{
    const utc_time from = utc_of(2027, 3, 1);
    const utc_time dies = from + 40.5 * day;
    const fixture f = made(from, dies);
    const std::vector<want_row> want = each_alone(f, 0.0);
    transit_rows rows(f.sats, f.dishes, 0.0, utc_clocks());
    std::size_t polar = 0, low = 0;
    rows.before(INFINITY, [&](schedule_row&& r) {
        (r.satellite == "POLAR" ? polar : low) += 1;
        if (r.satellite == "LOW") {
            EXPECT_LT(r.end_utc, dies);
        }
    });
    EXPECT_EQ(polar + low, want.size());
    EXPECT_GT(polar, 0u);
    ASSERT_EQ(rows.warnings().size(), 3u);
    EXPECT_EQ(rows.warnings()[0].rfind("line 2: dish b: satellite LOW: no position from ", 0), 0u);
    EXPECT_EQ(rows.warnings()[2].rfind("line 4: dish c:", 0), 0u);
}
