// The station file: what it accepts, in every form a spreadsheet or a hand
// may give it, and the message for each way a row can be wrong.
#include "schedule/station_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The zone check handed to the parser. It knows two names, so results do not hang on the machine's
// own time zone data. The refusal text comes back inside the parser's message after the quoted
// cell, as in 'Mars/Olympus': unknown zone.
done known_zones(std::string_view name)
{
    return name == "America/New_York" || name == "Australia/Sydney" ? done() : done(refused("unknown zone"));
}

const std::string head = "dish,satellite,sat_lng,lat,lng,size\n";
const std::string row_a = "A,SAT 87W,87,41.07,76.2858,3\n";

// ---- files that are read ---------------------------------------------------

TEST(station_file, gives_every_default_when_only_the_required_columns_are_there)
{
    station_list s = parse_station(head + "A,SAT 87W,87,41.07,76.2858,3\n", "st.csv", known_zones);
    ASSERT_TRUE(s.ok()) << s.message();
    ASSERT_EQ(s.value().size(), 1u);
    const dish_row& d = s.value()[0];
    EXPECT_EQ(d.dish, "A");
    EXPECT_EQ(d.satellite, "SAT 87W");
    // Lines are counted from 1 with the header included.
    EXPECT_EQ(d.line, 2);
    EXPECT_EQ(d.zone, "");
    EXPECT_DOUBLE_EQ(d.q.sat_lng, 87.0);
    EXPECT_DOUBLE_EQ(d.q.ant_lat, 41.07);
    EXPECT_DOUBLE_EQ(d.q.ant_lng, 76.2858);
    EXPECT_DOUBLE_EQ(d.q.size, 3.0);
    // Compared with a fresh query rather than with typed numbers, so a changed default does not
    // break the test; what is checked is that an absent column leaves its field alone.
    const season_query defaults;
    EXPECT_EQ(d.q.height, defaults.height);
    EXPECT_EQ(d.q.freq, defaults.freq);
    EXPECT_EQ(d.q.beam_k, defaults.beam_k);
    EXPECT_EQ(d.q.utc, defaults.utc);
    EXPECT_EQ(d.q.noise.tsys, defaults.noise.tsys);
    EXPECT_EQ(d.q.noise.feed_loss, defaults.noise.feed_loss);
    EXPECT_EQ(d.q.noise.threshold, defaults.noise.threshold);
    EXPECT_EQ(d.q.year, 0);
}

// A spreadsheet's export: byte order mark, CRLF, the columns in another
// order and capitalised, blank lines (empty, and nothing but commas), a
// quoted name with a comma and a quote in it, degrees-minutes-seconds,
// optional columns given and left empty, blanks around cells, no line end
// at the end of the file.
TEST(station_file, reads_a_spreadsheet_export)
{
    // By physical line: 1 the header, 2 blank, 3 North, 4 only commas, 5 South, 6 blank, 7 Sydney
    // Ka, 8 East. The skipped lines still count, which is why the rows below report 3, 5 and 7. No
    // row fills both zone and utc, since that pair is refused.
    const std::string text =
        "\xEF\xBB\xBF"
        "Size,LAT,lng,sat_lng,dish,satellite,height,freq,zone,utc,k,tsys,feed_loss,threshold\r\n"
        "\r\n"
        "3, 41.07 ,76.2858,87,\"North, \"\"big\"\" one\",SAT 87W,120,3.95,,5,65,90,0.5,3\r\n"
        ",,,,,,,,,,,,,\r\n"
        "1.2,410412,761708.88,-101,South,\"G-19\",,,America/New_York,,,,,0\r\n"
        "\r\n"
        "0.3,-33.9,-151.2,-156,Sydney Ka,Opt D3,,20,Australia/Sydney,,,,,\r\n"
        "20,4104.2,7617.148,87,East,SAT 87W,,,,-0,,,,";
    station_list s = parse_station(text, "st.csv", known_zones);
    ASSERT_TRUE(s.ok()) << s.message();
    ASSERT_EQ(s.value().size(), 4u);

    const dish_row& a = s.value()[0];
    // The comma inside the quotes does not split the field, and each doubled quote becomes one.
    EXPECT_EQ(a.dish, "North, \"big\" one");
    EXPECT_EQ(a.line, 3);
    EXPECT_DOUBLE_EQ(a.q.ant_lat, 41.07);
    EXPECT_DOUBLE_EQ(a.q.height, 120.0);
    EXPECT_DOUBLE_EQ(a.q.freq, 3.95);
    EXPECT_DOUBLE_EQ(a.q.utc, 5.0);
    EXPECT_DOUBLE_EQ(a.q.beam_k, 65.0);
    EXPECT_DOUBLE_EQ(a.q.noise.tsys, 90.0);
    EXPECT_DOUBLE_EQ(a.q.noise.feed_loss, 0.5);
    EXPECT_DOUBLE_EQ(a.q.noise.threshold, 3.0);

    const dish_row& b = s.value()[1];
    EXPECT_EQ(b.line, 5);
    EXPECT_EQ(b.satellite, "G-19");
    // Near, not equal: the value is summed from parts, 41 + 4/60 + 12/3600, and rounding may leave
    // it a hair off 41.07.
    EXPECT_NEAR(b.q.ant_lat, 41.07, 1e-9);     // 41 deg 04 min 12 s
    EXPECT_NEAR(b.q.ant_lng, 76.2858, 1e-9);   // 76 deg 17 min 08.88 s
    EXPECT_DOUBLE_EQ(b.q.sat_lng, -101.0);
    EXPECT_EQ(b.zone, "America/New_York");
    // A typed 0 is kept as 0 and is not the same as an empty cell, which takes the default. It
    // also stands apart from the range: 0.05 is refused below with "0.1 to 30".
    EXPECT_EQ(b.q.noise.threshold, 0.0);

    const dish_row& c = s.value()[2];
    EXPECT_EQ(c.line, 7);
    EXPECT_DOUBLE_EQ(c.q.ant_lat, -33.9);
    EXPECT_DOUBLE_EQ(c.q.size, 0.3);
    EXPECT_DOUBLE_EQ(c.q.freq, 20.0);

    const dish_row& d = s.value()[3];
    EXPECT_NEAR(d.q.ant_lat, 41.07, 1e-9);     // 41 deg 04.2 min
    // 7617.148 is 76 degrees and 17.148 minutes, and 17.148 / 60 = 0.2858.
    EXPECT_NEAR(d.q.ant_lng, 76.2858, 1e-9);
    EXPECT_DOUBLE_EQ(d.q.size, 20.0);
    // The sign bit is looked at because -0.0 == 0.0 holds, so a comparison with 0 would pass
    // either way.
    EXPECT_FALSE(std::signbit(d.q.utc)) << "a typed -0 is 0";
}

TEST(station_file, counts_lines_through_a_quoted_line_break)
{
    // The break makes the name refused; the point is the line it is told on.
    station_list s =
        parse_station(head + "A,S,87,41,76,3\n\"B\nC\",S,87,41,76,3\n", "st.csv", known_zones);
    EXPECT_NE(s.message().find("line 3, column dish"), std::string::npos) << s.message();
    s = parse_station(head + "A,\"S\nT\",87,41,76,3\nA,S,87,91,76,3\n", "st.csv", known_zones);
    EXPECT_NE(s.message().find("line 2, column satellite"), std::string::npos) << s.message();
}

// 0 is a coordinate, and every angle takes a hemisphere letter: the forms
// and the ranges of every other door.
TEST(station_file, takes_zero_hemisphere_letters_and_the_whole_range_of_sizes)
{
    // West and north are positive, so 19.2E becomes -19.2 and S 33.9 becomes -33.9. A minus sign
    // covers the whole packed angle: -3354 is 33 degrees 54 minutes south, -33.9, and 7617.1 is 76
    // + 17.1 / 60 = 76.285. The sizes 0.3 and 35 are the two ends of the range, both accepted.
    const struct {
        const char* cells;   // sat_lng,lat,lng,size
        double sat_lng, lat, lng, size;
    } cases[] = {
        {"0,0,0,0.3", 0.0, 0.0, 0.0, 0.3},
        {"19.2E,40.4N,3.7W,35", -19.2, 40.4, 3.7, 35.0},
        {"W 87,S 33.9,e 151.2,1", 87.0, -33.9, -151.2, 1.0},
        {"87,-3354,7617.1,2", 87.0, -33.9, 76.285, 2.0},
        {"87,4104.2N,761708.88W,3", 87.0, 41.07, 76.2858, 3.0},
    };
    for (const auto& c : cases) {
        station_list s = parse_station(head + "A,S," + c.cells + "\n", "st.csv", known_zones);
        ASSERT_TRUE(s.ok()) << c.cells << ": " << s.message();
        const season_query& q = s.value()[0].q;
        EXPECT_NEAR(q.sat_lng, c.sat_lng, 1e-9) << c.cells;
        EXPECT_NEAR(q.ant_lat, c.lat, 1e-9) << c.cells;
        EXPECT_NEAR(q.ant_lng, c.lng, 1e-9) << c.cells;
        EXPECT_DOUBLE_EQ(q.size, c.size) << c.cells;
        // Matters most for the row of zeros: a position of 0, 0 counts as given and must not be
        // read as no position.
        EXPECT_TRUE(q.located) << c.cells;
    }
}

// A dish's own elevation mask, in the forms and the range of --min-elevation;
// an empty cell, or no column, leaves it to the schedule's.
TEST(station_file, reads_each_dish_s_own_elevation_mask)
{
    // Both ends, 0 and 90, are accepted. An empty cell gives no value rather than 0, because a
    // mask of 0 is a choice of the dish's own and must not fall back to the schedule's.
    const struct {
        const char* cell;
        std::optional<double> mask;
    } cases[] = {
        {"12.5", 12.5}, {"0", 0.0}, {"90", 90.0}, {" 7 ", 7.0}, {"", std::nullopt},
    };
    for (const auto& c : cases) {
        // The header is written Min_Elevation to show that column names match whatever their case.
        station_list s = parse_station(std::string("dish,satellite,sat_lng,lat,lng,size,Min_Elevation\nA,S,87,41,76,3,") +
                                           c.cell + "\n",
                                       "st.csv", known_zones);
        ASSERT_TRUE(s.ok()) << c.cell << ": " << s.message();
        EXPECT_EQ(s.value()[0].min_elevation, c.mask) << c.cell;
    }
    EXPECT_EQ(parse_station(head + row_a, "st.csv", known_zones).value()[0].min_elevation, std::nullopt);
}

// Works as the mask does: blanks around the word are dropped, and an empty cell or an absent
// column gives no value, so a reader can tell "not said" from either kind.
TEST(station_file, reads_each_dish_s_own_pointing)
{
    const struct {
        const char* cell;
        std::optional<pointing_kind> pointing;
    } cases[] = {
        {"mean", pointing_kind::mean}, {"track", pointing_kind::track}, {" mean ", pointing_kind::mean},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        // These rows name the satellite by sat and have no sat_lng column, which is allowed as
        // long as sat is filled.
        station_list s = parse_station(std::string("dish,satellite,lat,lng,size,sat,Pointing\nA,S,41,76,3,99001,") +
                                           c.cell + "\n",
                                       "st.csv", known_zones);
        ASSERT_TRUE(s.ok()) << c.cell << ": " << s.message();
        EXPECT_EQ(s.value()[0].pointing, c.pointing) << c.cell;
    }
    EXPECT_EQ(parse_station(head + row_a, "st.csv", known_zones).value()[0].pointing, std::nullopt);
}

// ---- files that are refused -----------------------------------------------

struct bad_case {
    // Shown by the test runner in place of the text, through PrintTo.
    const char* name;
    std::string text;
    const char* where;   // "line N" or "line N, column C"
    const char* what;    // a part of what the message says is wrong
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of bad_case.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const bad_case& c, std::ostream* os) { *os << c.name; }

const std::string row = "A,SAT 87W,87,41.07,76.2858,3\n";

const bad_case bad_cases[] = {
    {"empty file", "", "line 1", "empty"},
    {"nothing but a byte order mark and blank lines", "\xEF\xBB\xBF\n\r\n,,\n\n", "line 4", "empty"},
    {"a header and no rows", "\n" + head + "\n", "line 2", "no dishes"},
    {"missing required column", "dish,satellite,sat_lng,lat,lng\nA,S,87,41,76\n", "line 1, column size",
     "missing"},
    {"unknown column", "dish,satellite,sat_lng,lat,lng,size,heigth\nA,S,87,41,76,3,100\n",
     "line 1, column 'heigth'", "unknown column"},
    {"column named twice", "dish,satellite,sat_lng,lat,lng,size,lat\nA,S,87,41,76,3,41\n", "line 1, column lat",
     "twice"},
    {"header field without a name", "dish,satellite,,sat_lng,lat,lng,size\n", "line 1", "column 3"},
    {"too few fields", head + row + "B,S,87,41,76\n", "line 3", "5 fields where the header has 6"},
    {"too many fields", head + row + "B,S,87,41,76,3,9\n", "line 3", "7 fields"},
    {"unterminated quote", head + row + "\"B,S,87,41,76,3\nC,S,87,41,76,3\n", "line 3", "not closed"},
    {"text after a closing quote", head + "\"A\"x,S,87,41,76,3\n", "line 2", "after the closing quote"},
    {"duplicate dish", head + row + "\n" + row, "line 4, column dish", "already the dish of line 2"},
    {"empty dish name", head + " ,S,87,41,76,3\n", "line 2, column dish", "empty"},
    {"escape sequence in a name", head + "A,\"\x1b[2J\",87,41,76,3\n", "line 2, column satellite",
     "control character"},
    {"not UTF-8", head + row + "B\xff,S,87,41,76,3\n", "line 3", "UTF-8"},
    {"empty required number", head + "A,S,87,,76,3\n", "line 2, column lat", "empty"},
    {"a letter after the number", head + "A,S,87,41.07x,76,3\n", "line 2, column lat", "not a number"},
    {"a latitude with a longitude's letter", head + "A,S,87,41.07E,76,3\n", "line 2, column lat",
     "names the hemisphere of a longitude"},
    {"a decimal comma", head + "A,S,87,\"41,07\",76,3\n", "line 2, column lat", "not a number"},
    {"nan", head + "A,S,nan,41,76,3\n", "line 2, column sat_lng", "not a number"},
    {"a number too large", head + "A,S,87,41,76,1e400\n", "line 2, column size", "not a number"},
    {"sat_lng above 180", head + "A,S,180.5,41,76,3\n", "line 2, column sat_lng", "out of range"},
    {"sat_lng in degrees and minutes", head + "A,S,8700,41,76,3\n", "line 2, column sat_lng", "out of range"},
    {"latitude above 90", head + "A,S,87,90.5,76,3\n", "line 2, column lat", "-90 to 90"},
    {"latitude with 60 minutes", head + "A,S,87,4160,76,3\n", "line 2, column lat", "minutes or seconds above 59"},
    {"longitude below -180", head + "A,S,87,41,-180.5,3\n", "line 2, column lng", "-180 to 180"},
    {"size below 0.3", head + "A,S,87,41,76,0.29\n", "line 2, column size", "0.3 to 35"},
    {"size above 35", head + "A,S,87,41,76,35.5\n", "line 2, column size", "0.3 to 35"},
    {"height", "dish,satellite,sat_lng,lat,lng,size,height\nA,S,87,41,76,3,9001\n", "line 2, column height",
     "-500 to 9000"},
    {"freq", "dish,satellite,sat_lng,lat,lng,size,freq\nA,S,87,41,76,3,0.9\n", "line 2, column freq",
     "1 to 60"},
    {"k", "dish,satellite,sat_lng,lat,lng,size,k\nA,S,87,41,76,3,49\n", "line 2, column k", "50 to 80"},
    {"utc", "dish,satellite,sat_lng,lat,lng,size,utc\nA,S,87,41,76,3,-12.5\n", "line 2, column utc",
     "-12 to 12"},
    {"tsys", "dish,satellite,sat_lng,lat,lng,size,tsys\nA,S,87,41,76,3,2001\n", "line 2, column tsys",
     "20 to 2000"},
    {"feed_loss", "dish,satellite,sat_lng,lat,lng,size,feed_loss\nA,S,87,41,76,3,-0.1\n",
     "line 2, column feed_loss", "0 to 3"},
    {"threshold between 0 and 0.1", "dish,satellite,sat_lng,lat,lng,size,threshold\nA,S,87,41,76,3,0.05\n",
     "line 2, column threshold", "0.1 to 30"},
    {"min_elevation above 90", "dish,satellite,sat_lng,lat,lng,size,min_elevation\nA,S,87,41,76,3,90.5\n",
     "line 2, column min_elevation", "'90.5' is out of range; give the elevation mask in degrees above the horizon, "
     "from 0 to 90"},
    {"min_elevation below 0", "dish,satellite,sat_lng,lat,lng,size,min_elevation\nA,S,87,41,76,3,-1\n",
     "line 2, column min_elevation", "out of range"},
    {"min_elevation not a number", "dish,satellite,sat_lng,lat,lng,size,min_elevation\nA,S,87,41,76,3,5deg\n",
     "line 2, column min_elevation", "'5deg' is not a number"},
    {"pointing neither track nor mean", "dish,satellite,lat,lng,size,sat,pointing\nA,S,41,76,3,99001,fixed\n",
     "line 2, column pointing", "'fixed'"},
    {"unknown zone", "dish,satellite,sat_lng,lat,lng,size,zone\nA,S,87,41,76,3,Mars/Olympus\n",
     "line 2, column zone", "'Mars/Olympus': unknown zone"},
    {"zone and utc in one row", "dish,satellite,sat_lng,lat,lng,size,zone,utc\nA,S,87,41,76,3,America/New_York,5\n",
     "line 2, column zone", "both"},
    {"neither sat_lng nor sat", "dish,satellite,sat_lng,lat,lng,size,sat\nA,S,,41,76,3,\n",
     "line 2, column sat_lng", "empty"},
    {"no sat_lng column and no sat", "dish,satellite,lat,lng,size,sat\nA,S,41,76,3,\n", "line 2, column sat_lng",
     "empty"},
    {"a line break in sat", "dish,satellite,lat,lng,size,sat\nA,S,41,76,3,\"ISS\n\"\n", "line 2, column sat",
     "control character"},
    // A bad row after good ones fails the whole file.
    {"the last row bad", head + row + "B,S,87,41,76,3\nC,S,87,41,76,36\n", "line 4, column size", "out of range"},
};

// Empty, as it only carries the parameter; each row of the table becomes a test of its own.
class bad_station : public testing::TestWithParam<bad_case> {};

TEST_P(bad_station, is_refused_with_the_file_the_line_the_column_and_what)
{
    const bad_case& c = GetParam();
    station_list s = parse_station(c.text, "stations.csv", known_zones);
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(s.ok());
    // rfind from position 0 can only match at the very start, so a result of 0 means "begins
    // with".
    EXPECT_EQ(s.message().rfind(std::string("stations.csv: ") + c.where + ": ", 0), 0u) << s.message();
    EXPECT_NE(s.message().find(c.what), std::string::npos) << s.message();
    // Bites on the row whose satellite name holds an escape sequence: a message that repeated the
    // cell as it stands would make a terminal obey it.
    EXPECT_EQ(s.message().find('\x1b'), std::string::npos) << "the message shows no control characters";
}

// The tests are numbered by their place in the table, so a row put in the middle shifts the
// numbers of those after it.
INSTANTIATE_TEST_SUITE_P(cases, bad_station, testing::ValuesIn(bad_cases));

TEST(station_file, takes_a_satellite_of_the_element_file_in_place_of_sat_lng)
{
    // With a sat column present, sat_lng may be left out of the header. The cell is kept as text,
    // be it a number, a name or *; only the blanks around it go, not the one inside ISS (ZARYA).
    const station_list s = parse_station("dish,satellite,lat,lng,size,sat\nA,S,41,76,3,25544\nB,S,41,76,3,*\n"
                                         "C,S,41,76,3, ISS (ZARYA) \n",
                                         "st.csv", known_zones);
    ASSERT_TRUE(s.ok()) << s.message();
    ASSERT_EQ(s.value().size(), 3u);
    EXPECT_EQ(s.value()[0].sat, "25544");
    EXPECT_EQ(s.value()[1].sat, "*");
    EXPECT_EQ(s.value()[2].sat, "ISS (ZARYA)");
    const station_list plain = parse_station(head + row, "st.csv", known_zones);
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain.value()[0].sat, "");
}

TEST(station_file, refuses_every_zone_without_a_check)
{
    // known_zones would accept this name, so the refusal can only come from the empty check: a
    // zone nobody can verify is not let through.
    station_list s = parse_station("dish,satellite,sat_lng,lat,lng,size,zone\nA,S,87,41,76,3,America/New_York\n",
                                   "st.csv", zone_check());
    EXPECT_NE(s.message().find("line 2, column zone"), std::string::npos) << s.message();
}

// ---- from a path -----------------------------------------------------------

class station_path : public testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, not a pointer to a literal, because mkdtemp fills in the X's in place.
        // The new name is unique, so runs side by side do not share a folder.
        char tmpl[] = "/tmp/heliotab-station-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    // The file goes first, since rmdir removes only an empty folder. Results are ignored because
    // one test never writes st.csv. A test that writes under another name must have that file
    // removed here too.
    void TearDown() override
    {
        std::remove((dir + "/st.csv").c_str());
        rmdir(dir.c_str());
    }
    std::string dir;
};

TEST_F(station_path, reads_a_file_and_names_it_in_its_messages)
{
    const std::string path = dir + "/st.csv";
    std::ofstream(path) << head << row << "B,S,87,41,76,0.1\n";
    station_list s = read_station(path, known_zones);
    EXPECT_EQ(s.message().rfind(path + ": line 3, column size", 0), 0u) << s.message();
    // Opening again empties the file first, so the bad row is gone.
    std::ofstream(path) << head << row;
    s = read_station(path, known_zones);
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(s.value().size(), 1u);
}

TEST_F(station_path, says_why_a_file_cannot_be_read)
{
    struct {
        std::string path;
        const char* what;
    } cases[] = {
        {dir + "/none.csv", "No such file"},
        {dir, "folder"},
    };
    for (const auto& c : cases) {
        station_list s = read_station(c.path, known_zones);
        // The reason follows the path directly, with no line number, as no line was reached.
        EXPECT_EQ(s.message().rfind(c.path + ": cannot", 0), 0u) << s.message();
        EXPECT_NE(s.message().find(c.what), std::string::npos) << s.message();
    }
}

} // namespace
