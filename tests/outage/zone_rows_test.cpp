// Rows in the station's time zone: each row's local times in the offset in
// force at its instants, checked against the zones' own rules (the instant
// of each change worked out here from the rule), in both models.
#include "board.h"
#include "screens/table_screen.h"
#include "outage/local.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

struct zone_case {
    const char* zone;
    double sat_lng, lat, lng;
    utc_time change;           // the rule's change inside the table, or 0
    int before, after;         // the offsets either side of it, local minus UTC, minutes
};

// 2027: the US moves on the second Sunday of March (14 March, 02:00 EST =
// 07:00 UTC); New South Wales back on the first Sunday of April (4 April,
// 03:00 AEDT = 16:00 UTC on the 3rd); Chile back on the first Sunday of
// April (at 24:00 of Saturday 3 April, -03 = 03:00 UTC on the 4th). India
// and Nepal keep theirs all year.
constexpr utc_time day_s = 86400.0;
constexpr utc_time mar14_2027 = 20891.0 * day_s;   // days from 1970-01-01
const zone_case zone_cases[] = {
    {"America/New_York", 80.0, 15.0, 80.19, mar14_2027 + 7 * 3600.0, -300, -240},
    {"Australia/Sydney", -156.0, -33.87, -151.21, mar14_2027 + 20 * day_s + 16 * 3600.0, 660, 600},
    {"America/Santiago", 61.0, -33.45, 70.67, mar14_2027 + 21 * day_s + 3 * 3600.0, -180, -240},
    {"Asia/Kolkata", -83.0, 22.57, -88.36, 0.0, 330, 330},
    {"Asia/Kathmandu", -85.0, 27.72, -85.32, 0.0, 345, 345},
};

class zone_rows : public testing::TestWithParam<std::tuple<zone_case, model_kind>> {};

TEST_P(zone_rows, carry_the_offset_in_force_at_their_instants)
{
    const auto& [c, model] = GetParam();
    board b({c.sat_lng, c.lat, c.lng, 0.0, 3.0, 2, 2027});
    b.st.given.dish.zone = c.zone;
    b.st.given.model.model = model;
    calc_stat(b.st, b.con);
    const season_result s = screen_season(b.st);
    const row_span span = screen_rows(s);
    ASSERT_EQ(span.count, 11);
    bool saw_before = false, saw_after = false;
    int first = 0;
    for (int i = 0; i < span.count; ++i) {
        const outage_day& d = s.days[static_cast<std::size_t>(span.first + i)];
        const bool later = c.change != 0.0 && d.peak >= c.change;
        (later ? saw_after : saw_before) = true;
        const int minutes = later ? c.after : c.before;
        if (i == 0)
            first = minutes;
        // The peak on the clock: UTC plus the rule's offset.
        // The classic rows truncate it to the second; the precise ones show
        // the tenth of the UTC columns to the nearest second.
        const double local = shown_instant(d.peak, model) + minutes * 60.0;
        const double whole = model == model_kind::classic ? std::floor(local) : std::floor(local + 0.5);
        const long sod = static_cast<long>(whole - std::floor(whole / day_s) * day_s);
        char want[32];
        std::snprintf(want, sizeof want, "%02d:%02d:%02d", static_cast<int>(sod / 3600),
                      static_cast<int>(sod / 60 % 60), static_cast<int>(sod % 60));
        const std::string row = b.row(13 + i);
        EXPECT_EQ(row.substr(45, 8), want) << c.zone << " row " << i << ": " << row;
        EXPECT_EQ(row[77], minutes != first ? '*' : ' ') << c.zone << " row " << i;
    }
    if (c.change != 0.0) {
        EXPECT_TRUE(saw_before && saw_after) << c.zone << ": the change is not inside the table";
    }
    // Row 5: the first row's offset as UTC minus local, in hours.
    const double hours = -first / 60.0;
    char want[16];
    if (first % 6 == 0)
        std::snprintf(want, sizeof want, "%6.1f hr", hours);
    else
        std::snprintf(want, sizeof want, "%7.2fhr", hours);
    EXPECT_EQ(b.row(5, 67, 75), want) << c.zone;
    // Row 2 names the zone.
    EXPECT_NE(b.row(2).find(c.zone), std::string::npos) << b.row(2);
}

INSTANTIATE_TEST_SUITE_P(zones, zone_rows,
                         testing::Combine(testing::ValuesIn(zone_cases),
                                          testing::Values(model_kind::classic, model_kind::precise)));

// Without a zone nothing changes: row 2 blank, the UTC field as typed.
TEST(zone_rows, none_leaves_the_fixed_offset)
{
    board b(reference);
    calc_stat(b.st, b.con);
    EXPECT_EQ(b.row(2, 1, 68), std::string(68, ' '));
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(b.row(13 + i)[77], ' ');
}

} // namespace
