// display_lmt: an hour angle as a local clock time, printed at the cursor.
#include "board.h"

#include "outage/display_lmt.h"
#include "outage/table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct lmt_case {
    const char* name;
    // The raw time is brought into (0, 24] hours by whole days: utc 13.5 gives 12 - 13.5 = -1.5,
    // shown as 22.5, while raw 0, 24 and 48 all read 24:00:00.
    double lha, ant_lng, eqt, utc;
    const char* field;
    // Decimal hours; the field cuts the seconds instead of rounding them, so 13.999999 prints
    // 13:59:59.
    double lmt;
};

// With lha, ant_lng and eqt 0 the raw time is exactly 12 - utc.
const lmt_case lmt_cases[] = {
    {"reference_peak", 12.079217, 76.2858, -12.777602, 5.0, "  13:06:50   ", 13.114012},
    {"satellite_east", -8.218160, 76.2858, -11.787918, 5.0, "  11:44:36   ", 11.743581},
    {"raw_minus_1_5", 0.0, 0.0, 0.0, 13.5, "  22:30:00   ", 22.5},
    {"raw_minus_25_5", 0.0, 0.0, 0.0, 37.5, "  22:30:00   ", 22.5},
    {"raw_25_25", 0.0, 0.0, 0.0, -13.25, "  01:15:00   ", 1.25},
    {"raw_0", 0.0, 0.0, 0.0, 12.0, "  24:00:00   ", 24.0},
    {"raw_24", 0.0, 0.0, 0.0, -12.0, "  24:00:00   ", 24.0},
    {"raw_48", 0.0, 0.0, 0.0, -36.0, "  24:00:00   ", 24.0},
    {"seconds_truncated", 0.0, 0.0, 0.0, 12.0 - 13.999999, "  13:59:59   ", 13.999999},
};

class clock : public testing::TestWithParam<lmt_case> {};

TEST_P(clock, prints_the_field_at_the_cursor)
{
    const lmt_case& c = GetParam();
    // board takes 0.0 as a longitude not given, yet those rows still expect the time of longitude
    // 0.
    board b({0.0, 0.0, c.ant_lng, c.utc, 0.0, 0, 0});
    b.fill('x');
    // calc_stat is not run here, so the test sets the hour angle and eqt itself.
    b.st.lha = c.lha;
    b.st.eqt = c.eqt;
    b.con.gotoxy(44, 15);
    display_lmt(b.st, b.con);
    // The field is 13 columns wide, its blanks overwriting the x's: 43 + 13 + 24 fill the 80, and
    // the cursor moves from 44 to 57.
    EXPECT_EQ(b.row(15), std::string(43, 'x') + c.field + std::string(24, 'x'));
    EXPECT_EQ(b.con.wherex(), 57);
    EXPECT_EQ(b.con.wherey(), 15);
    EXPECT_NEAR(b.st.lmt, c.lmt, 5e-7);
    // Exact equality holds the display to clock_time's own result, with no rounding left in the
    // state.
    EXPECT_EQ(b.st.lmt, clock_time(c.lha, c.ant_lng, c.eqt, c.utc));
    EXPECT_EQ(b.st.hrs, b.st.lmt);
    // Skipping the two leading blanks leaves hh:mm:ss, which the state's whole numbers must
    // reproduce.
    EXPECT_EQ(std::string(c.field).substr(2, 8), fmt("%02d:%02d:%02d", b.st.hh, b.st.mm, b.st.ss));
}

INSTANTIATE_TEST_SUITE_P(times, clock, testing::ValuesIn(lmt_cases),
                         [](const testing::TestParamInfo<lmt_case>& i) { return std::string(i.param.name); });

} // namespace
