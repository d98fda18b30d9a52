// The outage table as calc_stat draws it: row 8's pointing data and rows 13
// to 23, each compared character by character with the table it must show.
#include "board.h"

#include "astro/calendar.h"
#include "astro/pointing.h"
#include "astro/sun.h"
#include "screens/table_screen.h"
#include "outage/table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

const char ref_row8[] = "| Azimuth: 196.07  Elevation:  41.28  Slant Range:   37694.0  DEC:  -6.371376  |";
const char east_row8[] = "| Azimuth: 168.99  Elevation:  41.95  Slant Range:   37643.7  DEC:  -6.379923  |";
const char south_row8[] = "| Azimuth:   8.55  Elevation:  50.30  Slant Range:   37071.8  DEC:   5.492584  |";

struct table_case {
    const char* name;
    station at;
    const char* row8;
    const char* rows[table_rows];   // the 77 characters from column 3
};

const table_case table_cases[] = {
    // the reference table
    {"spring_1992", reference, ref_row8,
     {
      "02/27/92   THU   -8.328189                 13:06:50                  00:00   ",
      "02/28/92   FRI   -7.951011    13:03:15     13:06:39     13:10:02     06:46   ",
      "02/29/92   SAT   -7.571907    13:00:43     13:06:27     13:12:10     11:27   ",
      "03/01/92   SUN   -7.190988    12:59:16     13:06:14     13:13:12     13:55   ",
      "03/02/92   MON   -6.808364    12:58:23     13:06:01     13:13:39     15:15   ",
      "03/03/92   TUE   -6.424142    12:57:55     13:05:48     13:13:40     15:44   ",
      "03/04/92   WED   -6.038434    12:57:50     13:05:34     13:13:18     15:27   ",
      "03/05/92   THU   -5.651346    12:58:09     13:05:19     13:12:30     14:21   ",
      "03/06/92   FRI   -5.262986    12:58:59     13:05:05     13:11:10     12:11   ",
      "03/07/92   SAT   -4.873463    13:00:45     13:04:49     13:08:54     08:08   ",
      "03/08/92   SUN   -4.482882                 13:04:34                  00:00   ",
     }},
    // the crossing 20 days on: 10/09/92 is the first row below the antenna's declination
    {"fall_1992", {87.0, 41.07, 76.2858, 5.0, 3.0, 9, 1992}, ref_row8,
     {
      "10/03/92   SAT   -4.358805                 12:41:42                  00:00   ",
      "10/04/92   SUN   -4.744084    12:38:29     12:41:23     12:44:17     05:47   ",
      "10/05/92   MON   -5.128393    12:35:32     12:41:05     12:46:37     11:05   ",
      "10/06/92   TUE   -5.511630    12:33:54     12:40:46     12:47:38     13:43   ",
      "10/07/92   WED   -5.893694    12:32:53     12:40:28     12:48:03     15:09   ",
      "10/08/92   THU   -6.274484    12:32:19     12:40:11     12:48:03     15:43   ",
      "10/09/92   FRI   -6.653897    12:32:07     12:39:54     12:47:40     15:32   ",
      "10/10/92   SAT   -7.031830    12:32:20     12:39:38     12:46:55     14:35   ",
      "10/11/92   SUN   -7.408181    12:33:01     12:39:22     12:45:42     12:41   ",
      "10/12/92   MON   -7.782844    12:34:27     12:39:06     12:43:46     09:18   ",
      "10/13/92   TUE   -8.155717                 12:38:51                  00:00   ",
     }},
    // a wide beam: a window on every row
    {"dish_1m", {87.0, 41.07, 76.2858, 5.0, 1.0, 2, 1992}, ref_row8,
     {
      "02/27/92   THU   -8.328189    12:44:53     13:06:50     13:28:44     43:50   ",
      "02/28/92   FRI   -7.951011    12:44:05     13:06:39     13:29:09     45:03   ",
      "02/29/92   SAT   -7.571907    12:43:25     13:06:27     13:29:25     46:00   ",
      "03/01/92   SUN   -7.190988    12:42:52     13:06:14     13:29:33     46:40   ",
      "03/02/92   MON   -6.808364    12:42:27     13:06:01     13:29:32     47:05   ",
      "03/03/92   TUE   -6.424142    12:42:08     13:05:48     13:29:23     47:14   ",
      "03/04/92   WED   -6.038434    12:41:57     13:05:34     13:29:07     47:09   ",
      "03/05/92   THU   -5.651346    12:41:53     13:05:19     13:28:42     46:48   ",
      "03/06/92   FRI   -5.262986    12:41:57     13:05:05     13:28:08     46:11   ",
      "03/07/92   SAT   -4.873463    12:42:09     13:04:49     13:27:26     45:17   ",
      "03/08/92   SUN   -4.482882    12:42:29     13:04:34     13:26:35     44:05   ",
     }},
    // a narrow beam: three windows
    {"dish_10m", {87.0, 41.07, 76.2858, 5.0, 10.0, 2, 1992}, ref_row8,
     {
      "02/27/92   THU   -8.328189                 13:06:50                  00:00   ",
      "02/28/92   FRI   -7.951011                 13:06:39                  00:00   ",
      "02/29/92   SAT   -7.571907                 13:06:27                  00:00   ",
      "03/01/92   SUN   -7.190988                 13:06:14                  00:00   ",
      "03/02/92   MON   -6.808364    13:04:43     13:06:01     13:07:20     02:37   ",
      "03/03/92   TUE   -6.424142    13:03:27     13:05:48     13:08:09     04:42   ",
      "03/04/92   WED   -6.038434    13:03:44     13:05:34     13:07:23     03:39   ",
      "03/05/92   THU   -5.651346                 13:05:19                  00:00   ",
      "03/06/92   FRI   -5.262986                 13:05:05                  00:00   ",
      "03/07/92   SAT   -4.873463                 13:04:49                  00:00   ",
      "03/08/92   SUN   -4.482882                 13:04:34                  00:00   ",
     }},
    // negative hour angles
    {"satellite_east", {69.0, 41.07, 76.2858, 5.0, 3.0, 2, 1992}, east_row8,
     {
      "02/27/92   THU   -8.328189                 11:45:39                  00:00   ",
      "02/28/92   FRI   -7.951011    11:41:59     11:45:27     11:48:56     06:56   ",
      "02/29/92   SAT   -7.571907    11:39:29     11:45:15     11:51:02     11:33   ",
      "03/01/92   SUN   -7.190988    11:38:04     11:45:03     11:52:02     13:58   ",
      "03/02/92   MON   -6.808364    11:37:11     11:44:50     11:52:29     15:17   ",
      "03/03/92   TUE   -6.424142    11:36:43     11:44:36     11:52:30     15:46   ",
      "03/04/92   WED   -6.038434    11:36:38     11:44:22     11:52:07     15:28   ",
      "03/05/92   THU   -5.651346    11:36:58     11:44:08     11:51:19     14:20   ",
      "03/06/92   FRI   -5.262986    11:37:49     11:43:53     11:49:58     12:08   ",
      "03/07/92   SAT   -4.873463    11:39:37     11:43:38     11:47:39     08:01   ",
      "03/08/92   SUN   -4.482882                 11:43:22                  00:00   ",
     }},
    // times in UTC
    {"utc_0", {87.0, 41.07, 76.2858, 0.0, 3.0, 2, 1992}, ref_row8,
     {
      "02/27/92   THU   -8.328189                 18:06:50                  00:00   ",
      "02/28/92   FRI   -7.951011    18:03:15     18:06:39     18:10:02     06:46   ",
      "02/29/92   SAT   -7.571907    18:00:43     18:06:27     18:12:10     11:27   ",
      "03/01/92   SUN   -7.190988    17:59:16     18:06:14     18:13:12     13:55   ",
      "03/02/92   MON   -6.808364    17:58:23     18:06:01     18:13:39     15:15   ",
      "03/03/92   TUE   -6.424142    17:57:55     18:05:48     18:13:40     15:44   ",
      "03/04/92   WED   -6.038434    17:57:50     18:05:34     18:13:18     15:27   ",
      "03/05/92   THU   -5.651346    17:58:09     18:05:19     18:12:30     14:21   ",
      "03/06/92   FRI   -5.262986    17:58:59     18:05:05     18:11:10     12:11   ",
      "03/07/92   SAT   -4.873463    18:00:45     18:04:49     18:08:54     08:08   ",
      "03/08/92   SUN   -4.482882                 18:04:34                  00:00   ",
     }},
    // peaks just after midnight (18:05 UTC): the local dates of the peaks,
    // and the windows that start before midnight keep their true length
    {"across_midnight", {87.0, 41.07, 76.2858, -6.0, 3.0, 2, 1992}, ref_row8,
     {
      "02/28/92   FRI   -8.328189                 00:06:50                  00:00   ",
      "02/29/92   SAT   -7.951011    00:03:15     00:06:39     00:10:02     06:46   ",
      "03/01/92   SUN   -7.571907    00:00:43     00:06:27     00:12:10     11:27   ",
      "03/02/92   MON   -7.190988    23:59:16     00:06:14     00:13:12     13:55   ",
      "03/03/92   TUE   -6.808364    23:58:23     00:06:01     00:13:39     15:15   ",
      "03/04/92   WED   -6.424142    23:57:55     00:05:48     00:13:40     15:44   ",
      "03/05/92   THU   -6.038434    23:57:50     00:05:34     00:13:18     15:27   ",
      "03/06/92   FRI   -5.651346    23:58:09     00:05:19     00:12:30     14:21   ",
      "03/07/92   SAT   -5.262986    23:58:59     00:05:05     00:11:10     12:11   ",
      "03/08/92   SUN   -4.873463    00:00:45     00:04:49     00:08:54     08:08   ",
      "03/09/92   MON   -4.482882                 00:04:34                  00:00   ",
     }},
    // the crossing lies before the start date; peaks in the UTC morning
    // fall on the date of the sun they were computed from
    {"south_fall_2027", {-156.0, -33.87, -151.21, -10.0, 3.0, 9, 2027}, south_row8,
     {
      "09/03/27   FRI    7.708166                 11:32:50                  00:00   ",
      "09/04/27   SAT    7.341367                 11:32:29                  00:00   ",
      "09/05/27   SUN    6.972585    11:27:52     11:32:08     11:36:25     08:32   ",
      "09/06/27   MON    6.601910    11:25:36     11:31:47     11:37:59     12:22   ",
      "09/07/27   TUE    6.229432    11:24:11     11:31:26     11:38:41     14:30   ",
      "09/08/27   WED    5.855242    11:23:15     11:31:05     11:38:54     15:38   ",
      "09/09/27   THU    5.479428    11:22:43     11:30:43     11:38:43     15:59   ",
      "09/10/27   FRI    5.102083    11:22:33     11:30:21     11:38:09     15:35   ",
      "09/11/27   SAT    4.723296    11:22:48     11:29:59     11:37:10     14:22   ",
      "09/12/27   SUN    4.343158    11:23:35     11:29:37     11:35:39     12:03   ",
      "09/13/27   MON    3.961761    11:25:22     11:29:15     11:33:07     07:45   ",
     }},
    // the crossing 43 days on
    {"south_spring_2027", {-156.0, -33.87, -151.21, -10.0, 3.0, 2, 2027}, south_row8,
     {
      "03/29/27   MON    3.203702                 11:38:28                  00:00   ",
      "03/30/27   TUE    3.593261                 11:38:09                  00:00   ",
      "03/31/27   WED    3.981690    11:33:48     11:37:50     11:41:53     08:04   ",
      "04/01/27   THU    4.368894    11:31:24     11:37:32     11:43:40     12:15   ",
      "04/02/27   FRI    4.754773    11:29:58     11:37:13     11:44:28     14:30   ",
      "04/03/27   SAT    5.139233    11:29:05     11:36:55     11:44:45     15:39   ",
      "04/04/27   SUN    5.522175    11:28:37     11:36:36     11:44:36     15:59   ",
      "04/05/27   MON    5.903505    11:28:32     11:36:18     11:44:05     15:32   ",
      "04/06/27   TUE    6.283125    11:28:52     11:36:00     11:43:08     14:16   ",
      "04/07/27   WED    6.660941    11:29:45     11:35:42     11:41:39     11:54   ",
      "04/08/27   THU    7.036855    11:31:39     11:35:25     11:39:10     07:31   ",
     }},
};

class drawn_table : public testing::TestWithParam<table_case> {};

TEST_P(drawn_table, shows_every_character)
{
    const table_case& c = GetParam();
    board b(c.at);
    calc_stat(b.st, b.con);
    EXPECT_EQ(b.row(8), c.row8);
    for (int i = 0; i < table_rows; ++i) {
        EXPECT_EQ(b.row(13 + i), std::string("| ") + c.rows[i] + "|") << "row " << 13 + i;
        EXPECT_EQ(b.con.scr().attr_at(3, 13 + i), attr_normal);
    }
}

INSTANTIATE_TEST_SUITE_P(seasons, drawn_table, testing::ValuesIn(table_cases),
                         [](const testing::TestParamInfo<table_case>& i) { return std::string(i.param.name); });

// A latitude at which the antenna's declination is exactly the sun's on the
// start date (diff 0), with the antenna at 40 W and the satellite at 45 W:
// found by bisection, then by trying the neighbouring doubles.
bool exact_latitude(double target, double& lat)
{
    auto f = [&](double x) { return sat_stats(x, 40.0, 45.0, 4) - target; };
    double lo = -20.0, hi = -0.5;   // f(lo) > 0 > f(hi)
    for (int k = 0; k < 200; ++k) {
        const double m = (lo + hi) / 2;
        (f(m) > 0.0 ? lo : hi) = m;
    }
    for (int k = 0; k < 4000; ++k) {
        for (double x : {lo, hi})
            if (f(x) == 0.0) {
                lat = x;
                return true;
            }
        lo = std::nextafter(lo, -90.0);
        hi = std::nextafter(hi, 90.0);
    }
    return false;
}

// The one way to have no crossing either way: the sun on the start date
// stands exactly at the antenna's declination. (Every geostationary
// satellite lies within 9 degrees of the equator as seen from the earth,
// while the sun passes from about -11 to +11 degrees in the 60 days after
// 20 February and from about +20 to -19 degrees between the 59 days before
// and the 60 after 20 September, so any other antenna finds its crossing.)
// The table then starts 34 days after the start date.
TEST(no_crossing, starts_34_days_on)
{
    const std::int32_t start = civil_to_julian(2027, 9, 20);
    double lat = 0.0;
    ASSERT_TRUE(exact_latitude(sun_stats(start, 6), lat));
    board b({45.0, lat, 40.0, 0.0, 3.0, 9, 2027});
    calc_stat(b.st, b.con);
    const outage_table t = calc_table(45.0, lat, 40.0, 0.0, 1.75, start);
    ASSERT_EQ(t.ant_dec, sun_stats(start, 6));
    EXPECT_EQ(t.rows[0].solar_day, start + 34);
    const char* dates[table_rows] = {"10/23/27   SAT", "10/24/27   SUN", "10/25/27   MON", "10/26/27   TUE",
                                     "10/27/27   WED", "10/28/27   THU", "10/29/27   FRI", "10/30/27   SAT",
                                     "10/31/27   SUN", "11/01/27   MON", "11/02/27   TUE"};
    for (int i = 0; i < table_rows; ++i) {
        EXPECT_EQ(b.row(13 + i, 3, 16), dates[i]);
        EXPECT_EQ(b.row(13 + i, 31, 43), std::string(13, ' ')) << "no window on row " << 13 + i;
    }
}

// Inputs too small to multiply (their product is below the smallest
// double) are still set: each one is tested on its own.
TEST(completeness, tiny_inputs_count_as_set)
{
    const outage_table t = calc_table(87.0, 1e-200, 1e-200, 5.0, 1.75, civil_to_julian(1992, 2, 20));
    EXPECT_TRUE(t.complete);
    EXPECT_TRUE(t.has_table);
}

} // namespace
