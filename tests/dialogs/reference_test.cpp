// The worked example typed through the three dialogs, and the screens that
// follow from it: the reference station's spring and fall tables, the table
// after a refused entry, and the table for the years at and past the ends.
#include "dialog.h"
#include "outage/screen_season.h"

namespace {

// S, A and O as a user types the worked example.
const char example_sat[] = "SNSATCOM F4\rL87\r\r";
const char example_ant[] = "A1Wilkes-Barre\r241.07\r376.2858\r45\r53\r\r";
const char example_season[] = "O1992\rS\r";

// Rows 4 to 23 of the finished screen.
const char* const reference_rows[20] = {
    "| Satellite Name  : SATCOM F4                           Longitude:  87.0       |",
    "| Antenna Location: Wilkes-Barre                     UTC/LOC Diff:   5.0 hr    |",
    "| Antenna Size (m):   3.00 m    Latitude:  41.07000     Longitude:  76.28580   |",
    "|==============================================================================|",
    "| Azimuth: 196.07  Elevation:  41.28  Slant Range:   37694.0  DEC:  -6.371376  |",
    "+------------------------------------------------------------------------------+",
    "+---------------------  Predicted Sun Outage Time Window  ---------------------+",
    "|   DATE   | DAY |    DEC    | Start Time | Peak Time  | End Time   | Duration |",
    "+----------+-----+-----------+------------+------------+------------+----------+",
    "| 02/27/92   THU   -8.328189                 13:06:50                  00:00   |",
    "| 02/28/92   FRI   -7.951011    13:03:15     13:06:39     13:10:02     06:46   |",
    "| 02/29/92   SAT   -7.571907    13:00:43     13:06:27     13:12:10     11:27   |",
    "| 03/01/92   SUN   -7.190988    12:59:16     13:06:14     13:13:12     13:55   |",
    "| 03/02/92   MON   -6.808364    12:58:23     13:06:01     13:13:39     15:15   |",
    "| 03/03/92   TUE   -6.424142    12:57:55     13:05:48     13:13:40     15:44   |",
    "| 03/04/92   WED   -6.038434    12:57:50     13:05:34     13:13:18     15:27   |",
    "| 03/05/92   THU   -5.651346    12:58:09     13:05:19     13:12:30     14:21   |",
    "| 03/06/92   FRI   -5.262986    12:58:59     13:05:05     13:11:10     12:11   |",
    "| 03/07/92   SAT   -4.873463    13:00:45     13:04:49     13:08:54     08:08   |",
    "| 03/08/92   SUN   -4.482882                 13:04:34                  00:00   |",
};

const std::string& ref_row(int r) // r: screen row 4 to 23
{
    static std::vector<std::string> rows(reference_rows, reference_rows + 20);
    return rows[static_cast<std::size_t>(r - 4)];
}

// A session with the satellite and antenna of the worked example typed in,
// then `more`.
void typed(session& s, const std::string& more)
{
    s.term.type(std::string(example_sat) + example_ant + more);
    s.run();
}

TEST(reference, typed_through_the_dialogs_gives_the_reference_screen)
{
    session s;
    typed(s, example_season);
    for (int r = 4; r <= 23; ++r)
        EXPECT_EQ(s.row(r), ref_row(r)) << "row " << r;
    EXPECT_EQ(s.row(25), padded(main_prompt));
    EXPECT_EQ(s.bells(), 0);
    EXPECT_EQ(screen_season(s.st).hpbw, 1.75);
    EXPECT_EQ(s.st.given.period.season, season_half::spring);
    EXPECT_EQ(s.st.given.period.year, 1992);
}

TEST(reference, fall_table_of_the_reference_station)
{
    session s;
    typed(s, "O1992\rF\r");
    const std::string no_time(13, ' ');
    EXPECT_EQ(s.row(13, 3, 16), "10/03/92   SAT");
    EXPECT_EQ(s.row(13, 31, 43), no_time) << "the first row has no window";
    EXPECT_EQ(s.row(13, 44, 56), "  12:41:42   ");
    EXPECT_EQ(s.row(13, 70, 79), "  00:00   ");
    EXPECT_EQ(s.row(19, 3, 28), "10/09/92   FRI   -6.653897") << "the seventh row is the crossing day";
    EXPECT_NE(s.row(19, 31, 43), no_time);
    EXPECT_EQ(s.row(23, 3, 16), "10/13/92   TUE");
    EXPECT_EQ(s.row(23, 57, 69), no_time) << "the last row has no window";
    for (int r = 4; r <= 12; ++r)
        EXPECT_EQ(s.row(r), ref_row(r)) << "row " << r;
}

// What the screen shows after the worked example and these keys: the
// reference table, no table at all, or a table of the year `yy`.
enum class shows { reference, blank, year };

struct season_case {
    const char* name;
    const char* keys;
    shows table;
    const char* yy;   // the year in the dates of a shows::year table
    int bells;
};

const season_case season_cases[] = {
    {"+1992 is 1992", "O+1992\rS\r", shows::reference, "", 0},
    {"Enter at the year prompt redraws the season in force", "O1992\rS\rO\r", shows::reference, "", 0},
    {"so does Enter at the season prompt", "O1992\rS\rO1993\r\r", shows::reference, "", 0},
    {"Enter at the year prompt, no season yet", "O\r", shows::blank, "", 0},
    {"Esc at the season prompt, no season yet", "O1992\r\x1b", shows::blank, "", 0},
    {"1950", "O1950\rS\r", shows::year, "50", 0},
    {"2050", "O2050\rF\r", shows::year, "50", 0},
    {"2050.7", "O2050.7\rS\r", shows::year, "50", 0},
    {"1949", "O1949\r\r", shows::blank, "", 1},
    {"2051", "O2051\r\r", shows::blank, "", 1},
    {"1949.9", "O1949.9\r\r", shows::blank, "", 1},
    {"92", "O92\r\r", shows::blank, "", 1},
    {"X as the season", "O1992\rX\r\r", shows::blank, "", 1},
    {"X, then the spring of 1992", "O1992\rX\r1992\rS\r", shows::reference, "", 1},
};

class season_table : public testing::TestWithParam<season_case> {};

TEST_P(season_table, shows_the_table_of_the_season_in_force)
{
    const season_case& c = GetParam();
    session s;
    typed(s, c.keys);
    EXPECT_EQ(s.bells(), c.bells) << c.name;
    EXPECT_EQ(s.row(25), padded(main_prompt)) << c.name;
    EXPECT_EQ(s.row(8), ref_row(8)) << c.name << ": the pointing data are drawn in any case";
    for (int r = 13; r <= 23; ++r) {
        switch (c.table) {
        case shows::reference:
            EXPECT_EQ(s.row(r), ref_row(r)) << c.name << ", row " << r;
            break;
        case shows::blank:
            EXPECT_EQ(s.row(r), frame_rows[r - 3]) << c.name << ", row " << r;
            break;
        case shows::year:
            EXPECT_EQ(s.row(r, 8, 13), "/" + std::string(c.yy) + "   ") << c.name << ", row " << r;
            EXPECT_NE(s.row(r, 44, 56), std::string(13, ' ')) << c.name << ", row " << r;
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(seasons, season_table, testing::ValuesIn(season_cases), case_name());

// A refused entry rings and changes nothing: every field goes on showing
// the value in use, and the table stays the one computed from them.
struct refused_case {
    const char* name;
    const char* keys;
};

const refused_case refused_cases[] = {
    {"size 0.2", "A50.2\r\r"},
    {"size 2,5", "A52,5\r\r"},
    {"size in letters", "A5abc\r\r"},
    {"latitude 91", "A291\r\r"},
    {"latitude with an east letter", "A240.4E\r\r"},
    {"longitude 3abc", "A33abc\r\r"},
    {"satellite 181", "SL181\r\r"},
    {"satellite 8 7", "SL8 7\r\r"},
    {"time difference 12.5", "A412.5\r\r"},
    {"an unknown zone", "A4Europe/Pariss\r\r"},
    {"tsys 5", "N15\r\r"},
};

class refused_input : public testing::TestWithParam<refused_case> {};

TEST_P(refused_input, keeps_the_reference_screen)
{
    const refused_case& c = GetParam();
    session s;
    typed(s, std::string(example_season) + c.keys);
    EXPECT_EQ(s.bells(), 1) << c.name;
    for (int r = 4; r <= 23; ++r)
        EXPECT_EQ(s.row(r), ref_row(r)) << c.name << ", row " << r;
    expect_in_range(s.st, c.name);
}

INSTANTIATE_TEST_SUITE_P(entries, refused_input, testing::ValuesIn(refused_cases), case_name());

// 0 is a coordinate: a satellite on the Greenwich meridian seen from a dish
// on the equator, typed as numbers or with their letters, gives a table.
TEST(reference, zero_longitudes_and_the_equator_are_computed)
{
    for (const char* keys : {"SL0\r\rA20\r30\r\rO1992\rS\r", "SL0E\r\rA20N\r3W 0\r\rO1992\rS\r"}) {
        session s;
        typed(s, keys);
        EXPECT_EQ(s.row(4, 67, 72), "   0.0") << keys;
        EXPECT_EQ(s.row(6, 42, 51), "   0.00000") << keys;
        EXPECT_EQ(s.row(6, 67, 76), "   0.00000") << keys;
        EXPECT_EQ(s.row(8, 20, 36), "Elevation:  90.00") << keys << ": the satellite overhead";
        EXPECT_NE(s.row(13, 3, 10), "        ") << keys << ": a table";
        EXPECT_EQ(s.bells(), 0) << keys;
    }
}

} // namespace
