// Start-up: the banner, the frame, the date, the arguments and the prompt.
#include "outage/screen_season.h"
#include "session.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs a session up to its first prompt and checks what start-up leaves on the screen and in the
// state. Without arguments, all 25 rows, the attributes and the cursor are compared. With
// arguments, each row of args_cases is run and the fields of rows 4 to 6 are matched with the
// values held in the state. Refused arguments go to arguments_of alone, with no session, and have
// to come back as an exception.
TEST(start_up, draws_the_banner_frame_date_and_prompt_cell_by_cell)
{
    session s;
    s.run();
    EXPECT_EQ(s.row(1), padded(banner));
    // The 69 blanks put the ten-character date in columns 70 to 79.
    EXPECT_EQ(s.row(2), padded(std::string(69, ' ') + "02/27/1992"));
    // frame_rows starts at screen row 3, so row 8 is frame_rows[5] and row 24 is frame_rows[21].
    for (int r = 3; r <= 24; ++r)
        EXPECT_EQ(s.row(r), frame_rows[r - 3]) << "row " << r;
    EXPECT_EQ(s.row(25), padded(main_prompt));
    for (int c = 1; c <= 80; ++c) {
        for (int r = 1; r <= 25; ++r) {
            // Reverse video covers columns 1 to 71 of row 25 and no other cell. The check is an
            // ASSERT so that a wrong attribute stops at the first cell instead of reporting up to
            // 2000 of them.
            bool prompt = r == 25 && c <= 71;
            ASSERT_EQ(s.con.scr().attr_at(c, r), prompt ? attr_reverse : attr_normal)
                << "(" << c << ", " << r << ")";
        }
    }
    EXPECT_EQ(s.con.wherex(), 70);
    EXPECT_EQ(s.con.wherey(), 25);
    EXPECT_EQ(s.bells(), 0);
    // Zero is also a legal longitude, so these getters cannot tell "not given" from 0; the
    // argument cases below check has_value() for that.
    EXPECT_EQ(s.st.sat_lng(), 0.0);
    EXPECT_EQ(s.st.size(), 0.0);
    EXPECT_EQ(s.st.given.period.season, season_half::none);
}

// Which fields the arguments fill, and what they leave in the state. Each
// field is read over its whole width, up to the frame label that follows it.
struct args_case {
    const char* name;
    std::vector<std::string> args;
    // North and west are positive, so "19.2E" is -19.2 and "S 33.9" is -33.9. The expected hpbw
    // follows 5.25 / size: 3 gives 1.75, 0.3 gives 17.5 and 35 gives 0.15. It is 0 when no size is
    // given.
    double sat_lng, ant_lat, ant_lng, size, hpbw;
    const char* sat_name;    // (21, 4), 36 columns
    const char* sat_field;   // (67, 4), 13 columns
    const char* location;    // (21, 5), 33 columns
    const char* size_field;  // (21, 6), 12 columns
    const char* lat_field;   // (42, 6), 14 columns
    const char* lng_field;   // (67, 6), 13 columns
};

// An argument of 4104.2 is read as 41 degrees 4.2 minutes, and 41 + 4.2 / 60 is 41.07. In the last
// case 34 characters of the name and 30 of the location survive, so blanks remain between each
// text and the label after it.
const args_case args_cases[] = {
    {"the worked example", {"87", "SATCOM F4", "Wilkes-Barre", "41.07", "76.2858", "3"},
     87.0, 41.07, 76.2858, 3.0, 1.75, "SATCOM F4", "  87.0", "Wilkes-Barre", "  3.00 m", "  41.07000",
     "  76.28580"},
    {"satellite at 0", {"0"}, 0.0, 0, 0, 0, 0, "", "   0.0", "", "", "", ""},
    {"satellite at 19.2 east", {"19.2E"}, -19.2, 0, 0, 0, 0, "", " -19.2", "", "", "", ""},
    {"latitude and longitude 0", {"1", "", "", "0", "0"}, 1.0, 0, 0, 0, 0, "", "   1.0", "", "", "   0.00000",
     "   0.00000"},
    {"south and east by their letters", {"1", "", "", "S 33.9", "151.2e"}, 1.0, -33.9, -151.2, 0, 0, "", "   1.0",
     "", "", " -33.90000", "-151.20000"},
    {"latitude 90, longitude -180", {"1", "", "", "90", "-180"}, 1.0, 90.0, -180.0, 0, 0, "",
     "   1.0", "", "", "  90.00000", "-180.00000"},
    {"latitude -90, longitude 180", {"1", "", "", "-90", "180"}, 1.0, -90.0, 180.0, 0, 0, "",
     "   1.0", "", "", " -90.00000", " 180.00000"},
    {"latitude in degrees and minutes", {"1", "", "", "4104.2"}, 1.0, 41.07, 0, 0, 0, "", "   1.0",
     "", "", "  41.07000", ""},
    {"size 0.3", {"1", "", "", "", "", "0.3"}, 1.0, 0, 0, 0.3, 17.5, "", "   1.0", "", "  0.30 m", "", ""},
    {"size 35", {"1", "", "", "", "", "35"}, 1.0, 0, 0, 35.0, 0.15, "", "   1.0", "", " 35.00 m", "", ""},
    {"size 1", {"1", "", "", "", "", "1"}, 1.0, 0, 0, 1.0, 5.25, "", "   1.0", "", "  1.00 m", "", ""},
    {"size 10", {"1", "", "", "", "", "10"}, 1.0, 0, 0, 10.0, 0.525, "", "   1.0", "", " 10.00 m", "",
     ""},
    {"a long name and location are cut at their fields",
     {"1", "A name of forty-four characters for the frame", "A location that runs on past the field"},
     1.0, 0, 0, 0, 0, "A name of forty-four characters fo", "   1.0", "A location that runs on past t",
     "", "", ""},
};

class arguments : public testing::TestWithParam<args_case> {};

TEST_P(arguments, fill_their_fields_and_the_state)
{
    const args_case& c = GetParam();
    session s;
    s.run(c.args);
    EXPECT_DOUBLE_EQ(s.st.sat_lng(), c.sat_lng);
    // Degrees and minutes are computed, and the sum need not equal the literal 41.07 to the last
    // bit, hence the tolerance.
    EXPECT_NEAR(s.st.ant_lat(), c.ant_lat, 1e-12);
    EXPECT_NEAR(s.st.ant_lng(), c.ant_lng, 1e-12);
    EXPECT_DOUBLE_EQ(s.st.size(), c.size);
    EXPECT_DOUBLE_EQ(screen_season(s.st).hpbw, c.hpbw);
    // A value is given exactly when its field shows it, 0 included.
    EXPECT_EQ(s.st.given.satellite.longitude.has_value(), *c.sat_field != '\0');
    EXPECT_EQ(s.st.given.dish.lat.has_value(), *c.lat_field != '\0');
    EXPECT_EQ(s.st.given.dish.lng.has_value(), *c.lng_field != '\0');
    // The expected text is padded to the whole span, so stray characters after a short value fail
    // as well.
    EXPECT_EQ(s.row(4, 21, 56), padded(c.sat_name, 36));
    EXPECT_EQ(s.row(4, 57, 66), "Longitude:");
    EXPECT_EQ(s.row(4, 67, 79), padded(c.sat_field, 13));
    EXPECT_EQ(s.row(5, 21, 53), padded(c.location, 33));
    // The labels are compared too, since an overlong name or location would overwrite them first.
    EXPECT_EQ(s.row(5, 54, 66), "UTC/LOC Diff:");
    EXPECT_EQ(s.row(6, 21, 32), padded(c.size_field, 12));
    EXPECT_EQ(s.row(6, 42, 55), padded(c.lat_field, 14));
    EXPECT_EQ(s.row(6, 67, 79), padded(c.lng_field, 13));
    for (int r = 4; r <= 6; ++r)
        EXPECT_EQ(s.row(r, 80, 80), "|");
    EXPECT_EQ(s.row(8), frame_rows[5]) << "nothing is computed before the first command";
    EXPECT_EQ(s.bells(), 0);
}

INSTANTIATE_TEST_SUITE_P(cases, arguments, testing::ValuesIn(args_cases));

// A refused argument stops the program before its screen, with the
// table's message, as a report's does; an empty one is an argument not
// given (the fields of the cases above).
TEST(arguments, refused_ones_stop_the_program_before_its_screen)
{
    // The numbers sit just outside the limits: 0.29 and 35.01 around a size of 0.3 to 35, 90.5
    // above the largest latitude. "180.5" fails differently, because it is read as 1 degree 80.5
    // minutes and the minutes are what is wrong.
    const struct {
        std::vector<std::string> args;
        const char* message;   // how the message begins
    } cases[] = {
        {{"500"}, "SAT_LNG: '500' is out of range"},
        {{"8700"}, "SAT_LNG: '8700' is out of range"},
        {{"1e300"}, "SAT_LNG: '1e300' is out of range"},
        {{"1", "", "", "40.4E"}, "LAT: '40.4E' names the hemisphere of a longitude"},
        {{"1", "", "", "90.5"}, "LAT: '90.5' is out of range"},
        {{"1", "", "", "-91"}, "LAT: '-91' is out of range"},
        {{"1", "", "", "", "180.5"}, "LNG: '180.5' has minutes or seconds above 59"},
        {{"1", "", "", "", "", "0.29"}, "SIZE: '0.29' is out of range"},
        {{"1", "", "", "", "", "35.01"}, "SIZE: '35.01' is out of range"},
        {{"1", "", "", "", "", "2,5"}, "SIZE: '2,5' is not a number"},
        {{"1", "", "", "", "", "", "2"}, "7 arguments, from '2' on"},
    };
    for (const auto& c : cases) {
        try {
            arguments_of(c.args);
            // Reached only when arguments_of returns normally, which means that it took an
            // argument it had to refuse.
            ADD_FAILURE() << "taken: " << c.message;
        } catch (const std::invalid_argument& e) {
            // rfind with position 0 can match only at the start, so this tests how the message
            // begins and leaves its ending free.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

} // namespace
