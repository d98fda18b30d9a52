// What calc_stat leaves alone: with an input not set it blanks exactly the
// pointing fields and the table rows; with no season it draws the pointing
// fields and touches nothing else.
#include "board.h"

#include "screens/table_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The cells calc_stat may write besides the table rows: row 8's fields.
bool pointing_cell(int col, int row)
{
    return row == 8 && ((col >= 11 && col <= 17) || (col >= 30 && col <= 36) || (col >= 52 && col <= 60)
                        || (col >= 68 && col <= 77));
}

struct blank_case {
    const char* name;
    station at;
};

const blank_case blank_cases[] = {
    {"latitude_not_set", {87.0, 0.0, 76.2858, 5.0, 3.0, 2, 1992}},
    {"longitude_not_set", {87.0, 41.07, 0.0, 5.0, 3.0, 2, 1992}},
    {"satellite_not_set", {0.0, 41.07, 76.2858, 5.0, 3.0, 2, 1992}},
    {"size_not_set", {87.0, 41.07, 76.2858, 5.0, 0.0, 9, 1992}},
    {"size_not_set_utc_0_no_season", {87.0, 41.07, 76.2858, 0.0, 0.0, 0, 0}},
    {"nothing_set", {0.0, 0.0, 0.0, 0.0, 0.0, 0, 0}},
};

class incomplete : public testing::TestWithParam<blank_case> {};

TEST_P(incomplete, blanks_the_fields_and_rows_only)
{
    board b(GetParam().at);
    b.fill('x');
    calc_stat(b.st, b.con);
    for (int row = 1; row <= scrn_rows; ++row)
        for (int col = 1; col <= scrn_cols; ++col) {
            const bool blanked = pointing_cell(col, row) || (row >= 13 && row <= 23 && col >= 3 && col <= 76);
            ASSERT_EQ(b.con.scr().char_at(col, row), blanked ? ' ' : 'x') << "(" << col << ", " << row << ")";
        }
}

INSTANTIATE_TEST_SUITE_P(inputs, incomplete, testing::ValuesIn(blank_cases),
                         [](const testing::TestParamInfo<blank_case>& i) { return std::string(i.param.name); });

// A season that is none: the pointing data are drawn, the rows stay.
struct no_table_case {
    const char* name;
    season_half season;
    int year;
};

const no_table_case no_table_cases[] = {
    {"no_season", season_half::none, 0},
    {"no_year", season_half::spring, 0},
    {"no_half", season_half::none, 1992},
};

class no_table : public testing::TestWithParam<no_table_case> {};

TEST_P(no_table, draws_the_pointing_data_only)
{
    board b(reference);
    b.fill('x');
    b.st.given.period.season = GetParam().season;
    b.st.given.period.year = GetParam().year;
    calc_stat(b.st, b.con);
    EXPECT_EQ(b.row(8), std::string(10, 'x') + " 196.07" + std::string(12, 'x') + "  41.28"
                            + std::string(15, 'x') + "  37694.0" + std::string(7, 'x') + " -6.371376"
                            + std::string(3, 'x'));
    for (int row = 1; row <= scrn_rows; ++row) {
        if (row == 8)
            continue;
        ASSERT_EQ(b.row(row), std::string(scrn_cols, 'x')) << "row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(dates, no_table, testing::ValuesIn(no_table_cases),
                         [](const testing::TestParamInfo<no_table_case>& i) { return std::string(i.param.name); });

// The two blanking routines alone, over a drawn table: exactly their columns.
TEST(clearing, clr_sat_data_and_clr_outage_cover_their_columns)
{
    board b(reference);
    b.fill('x');
    clr_sat_data(b.con);
    for (int col = 1; col <= scrn_cols; ++col)
        ASSERT_EQ(b.con.scr().char_at(col, 8), pointing_cell(col, 8) ? ' ' : 'x') << "column " << col;
    clr_outage(b.con);
    for (int row = 13; row <= 23; ++row)
        EXPECT_EQ(b.row(row), "xx" + std::string(74, ' ') + "xxxx") << "row " << row;
    EXPECT_EQ(b.row(12), std::string(scrn_cols, 'x'));
    EXPECT_EQ(b.row(24), std::string(scrn_cols, 'x'));
}

} // namespace

namespace {

// A dish that cannot see its satellite: the notice stands where the table
// would, with the elevation, and no row is drawn; in both models.
class below_horizon_screen : public testing::TestWithParam<model_kind> {};

TEST_P(below_horizon_screen, shows_the_notice_in_place_of_the_table)
{
    board b({-100.0, 41.07, 76.2858, 5.0, 3.0, 2, 1992});
    b.st.given.model.model = GetParam();
    calc_stat(b.st, b.con);
    EXPECT_EQ(b.row(17), "|   The satellite is below the horizon at this dish                            |");
    EXPECT_EQ(b.row(18).substr(0, 16), "|   (elevation -");
    EXPECT_NE(b.row(18).find("): it has no sun outages."), std::string::npos) << b.row(18);
    EXPECT_EQ(b.row(19), "|   Check the satellite's and the antenna's longitudes and the latitude.       |");
    for (int r = 13; r <= 23; ++r)
        if (r < 17 || r > 19) {
            EXPECT_EQ(b.row(r), frame_rows[r - 3]) << "row " << r;
        }
}

INSTANTIATE_TEST_SUITE_P(models, below_horizon_screen, testing::Values(model_kind::classic, model_kind::precise));

} // namespace
