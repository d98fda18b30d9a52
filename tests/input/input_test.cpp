// The table of inputs: the forms its parser takes, and one message for a
// refused value at every door.
#include "input/input.h"
#include "schedule/station_file.h"
#include "reports/options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct read_case {
    in id;
    const char* text;
    bool ok;
    double v;
};

const read_case read_cases[] = {
    // hemisphere letters, after or before, in either case, a blank between or not
    {in::lat, "40.4N", true, 40.4},
    {in::lat, "40.4 s", true, -40.4},
    {in::lat, "n40.4", true, 40.4},
    {in::lng, "W 76.2858", true, 76.2858},
    {in::lng, "3.7e", true, -3.7},
    {in::sat_lng, "19.2E", true, -19.2},
    {in::sat_lng, "E 19.2", true, -19.2},
    // degrees and minutes, and seconds, with a letter and with a sign
    {in::lat, "4104.2N", true, 41.07},
    {in::lat, "410412S", true, -41.07},
    {in::lat, "-4104.2", true, -41.07},
    {in::lng, "761708.88", true, 76.2858},
    {in::sat_lng, "8700", false, 0},       // no degrees and minutes for a satellite
    // zero is a coordinate
    {in::sat_lng, "0", true, 0},
    {in::lat, "-0", true, 0},
    {in::lng, "0E", true, 0},
    // letters that contradict the axis, a sign with a letter, letters alone
    {in::lat, "40.4E", false, 0},
    {in::lng, "N3", false, 0},
    {in::sat_lng, "19.2S", false, 0},
    {in::lat, "+40N", false, 0},
    {in::lat, "N", false, 0},
    {in::lat, "N 4 S", false, 0},
    {in::lat, "4N5", false, 0},
    {in::lat, "4160", false, 0},           // sixty minutes
    {in::lat, "90.01", false, 0},
    // numbers fill the text, blanks around them aside
    {in::size, " 3\t", true, 3},
    {in::size, "2,5", false, 0},
    {in::size, "3abc", false, 0},
    {in::size, "7 8", false, 0},
    {in::size, "0x10", false, 0},
    {in::size, "0.3", true, 0.3},
    {in::size, "35", true, 35},
    {in::pad, "1440", true, 1440},
    {in::threshold, "0", true, 0},         // 0: the geometric rule
    {in::threshold, "0.05", false, 0},
    {in::year, "2050.7", true, 2050},
    {in::days, "11.5", false, 0},
};

TEST(input, reads_each_form_of_the_table)
{
    for (const read_case& c : read_cases) {
        const input_value v = read_input(c.id, c.text);
        EXPECT_EQ(v.ok(), c.ok) << input(c.id).name << " '" << c.text << "': " << v.error;
        if (c.ok && v.ok()) {
            EXPECT_NEAR(v.v, c.v, 1e-9) << input(c.id).name << " '" << c.text << "'";
            EXPECT_FALSE(std::signbit(v.v) && v.v == 0.0) << "a typed -0 is 0";
        }
    }
}

// The same refused text gets the same words at the command line, as an
// argument, and in a station file: only the door in front differs.
TEST(input, refuses_a_value_in_the_same_words_at_every_door)
{
    const struct {
        std::size_t arg;      // its place among the positional arguments
        const char* column;
        const char* text;
    } cases[] = {
        {5, "size", "2,5"},
        {5, "size", "40"},
        {3, "lat", "40.4E"},
        {4, "lng", "180.5"},
        {0, "sat_lng", "19.2N"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"87", "S", "L", "41.07", "76.2858", "3"};
        args[c.arg] = c.text;
        std::vector<std::string> cells = args;
        cells.erase(cells.begin() + 1, cells.begin() + 3);
        std::string row = "A,S";
        for (const std::string& cell : cells)
            row += ",\"" + cell + "\"";
        const station_list s =
            parse_station("dish,satellite,sat_lng,lat,lng,size\n" + row + "\n", "st.csv", zone_check());
        const std::string words = read_input(*input_of_column(c.column), c.text).error;
        ASSERT_FALSE(words.empty()) << c.text;
        std::vector<const char*> argv{"heliotab", "--"};
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        EXPECT_EQ(parse_options(static_cast<int>(argv.size()), argv.data()).error,
                  std::string(input_of_column(c.column)->option) + ": " + words);
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.message(), "st.csv: line 2, column " + std::string(c.column) + ": " + words);
    }
    EXPECT_EQ(parse_options(3, std::vector<const char*>{"heliotab", "--freq", "7 8"}.data()).error,
              "--freq: " + read_input(in::freq, "7 8").error);
}

// Every input is there once, by its name, in the order of its enum.
TEST(input, describes_every_input_once_by_name)
{
    for (const input_desc& d : inputs()) {
        EXPECT_EQ(&input(d.id), &d);
        EXPECT_EQ(input_named(d.name), &d);
        EXPECT_EQ(input_of_option(d.option), &d);
    }
}

} // namespace

namespace {

// A message of the command line on a page: every option and argument it
// names becomes its input's label; no option word is left to type.
TEST(input, page_words_name_the_inputs_by_their_labels)
{
    const struct {
        const char* message;
        const char* page;
    } cases[] = {
        {"--season: needs --year YYYY as well", "\u201cSeason\u201d: needs \u201cYear\u201d YYYY as well"},
        {"--beam-k: '90' is out of range", "\u201cBeam factor k\u201d: '90' is out of range"},
        {"LAT: '100' is out of range; give the antenna latitude", "\u201cLatitude\u201d: '100' is out of range; "
                                                                  "give the antenna latitude"},
        {"SAT_LNG and LNG differ", "\u201cSatellite longitude\u201d and \u201cLongitude\u201d differ"},
        // Not an argument's name: a word that holds one, or a lone capital.
        {"LATE or SIZES, A", "LATE or SIZES, A"},
        {"start the server with --stations FILE", "start the server with \u201cStation file\u201d FILE"},
        {"list them with --schedule and --csv, or after --", "list them with schedule and csv, or after "},
        {"an em dash -- here", "an em dash  here"},
    };
    for (const auto& c : cases) {
        const std::string page = page_words(c.message);
        EXPECT_EQ(page, c.page) << c.message;
        EXPECT_EQ(page.find("--"), std::string::npos) << c.message;
    }
    // Every input has a page text, and none names an option.
    for (const input_desc& d : inputs()) {
        EXPECT_NE(std::string(page_of(d.id).label), "") << d.name;
        EXPECT_EQ(std::string(page_of(d.id).help).find("--"), std::string::npos) << d.name;
    }
}

} // namespace
