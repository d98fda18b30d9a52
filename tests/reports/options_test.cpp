// The command line's options, and what the reports need of the arguments.
#include "session.h"
#include "input/input.h"
#include "reports/options.h"
#include "command_line/report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Runs a command line through parse_options as main would, and hands back the result unjudged, so
// each test asserts on the error, the options or the warnings it cares about. The words are taken
// by value: the strings live in this call's own vector for as long as the pointers into them are
// used.
parsed parse(std::vector<std::string> words)
{
    // The first slot is the program's name and must not count as an argument: the row of
    // good_cases with no words at all expects no positional arguments.
    std::vector<const char*> argv{"heliotab"};
    // The loop variable must stay a reference. c_str() points into the string it is called on, so
    // a copy made for each turn would be gone before parse_options reads its pointer.
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    // No null pointer closes this list, as one closes the argv of main, so the count is what marks
    // its end.
    return parse_options(static_cast<int>(argv.size()), argv.data());
}

// One command line that must be accepted, and what must be read from it. Options without a field
// here, such as --model, --pad or -o, are checked for being accepted, not for the value they
// store.
struct good_case {
    std::vector<std::string> words;
    // An option that names a file does not have to choose the output: --png page.png gives
    // output::png, but -o x.csv by itself leaves output::screen.
    output out;
    // Tells a line without --utc from one that gives 0, which the number alone could not do, since
    // the test reads an unset offset as 0.0.
    bool has_utc;
    // Must be 0.0 in a row whose has_utc is false, because the test falls back to that value.
    double utc;
    season_half season;
    // A year loses its fraction: --year=2050.7 is kept as 2050. The value is 0 where no --year was
    // given.
    int year;
    // What is left once the options are taken. A -- before the first argument is dropped and makes
    // the rest arguments, so --print -- 87 --utc leaves 87 and --utc; a -- after the first
    // argument is kept as one, as in -87.5 -- x.
    std::vector<std::string> positional;
};

// The rows sit on the edges of the grammar. A dash followed by a digit is a number, so -156 is an
// argument and not an option, and a lone dash is an argument too. An unknown option is kept as an
// argument once one has been read, as in 87 --frobnicate, though bad_cases refuses it in first
// place. --threshold and --sun-temp take 0 although their ranges start at 0.1 and 1000, and --pad
// takes its upper end, 1440.
const good_case good_cases[] = {
    {{}, output::screen, false, 0.0, season_half::none, 0, {}},
    {{"87", "SAT"}, output::screen, false, 0.0, season_half::none, 0, {"87", "SAT"}},
    {{"--utc", "5", "--season", "spring", "--year", "1992", "--print", "87"}, output::print, true, 5.0,
     season_half::spring, 1992, {"87"}},
    {{"--utc=-12", "--season=F", "--year=2050.7", "--csv"}, output::csv, true, -12.0, season_half::fall, 2050, {}},
    {{"--season", "FALL", "--year", "1950", "--json"}, output::json, false, 0.0, season_half::fall, 1950, {}},
    {{"--utc", "-0"}, output::screen, true, 0.0, season_half::none, 0, {}},
    {{"-87.5", "--", "x"}, output::screen, false, 0.0, season_half::none, 0, {"-87.5", "--", "x"}},
    {{"87", "--frobnicate"}, output::screen, false, 0.0, season_half::none, 0, {"87", "--frobnicate"}},
    {{"--print", "--", "87", "--utc"}, output::print, false, 0.0, season_half::none, 0, {"87", "--utc"}},
    {{"--print", "-156", "S", "L", "-33.87", "-151.21"}, output::print, false, 0.0, season_half::none, 0,
     {"-156", "S", "L", "-33.87", "-151.21"}},
    {{"--model", "precise", "--freq", "11.7", "--beam-k", "65", "--height", "2000", "--days", "11", "--png",
      "page.png", "87"},
     output::png, false, 0.0, season_half::none, 0, {"87"}},
    {{"--threshold", "0", "--sun-temp", "0", "--pad", "1440", "-o", "x.csv"}, output::screen, false, 0.0, season_half::none, 0, {}},
    {{"--print", "87", "-"}, output::print, false, 0.0, season_half::none, 0, {"87", "-"}},
    // The screen lists a moving satellite's transits by the mask.
    {{"--min-elevation", "12.5"}, output::screen, false, 0.0, season_half::none, 0, {}},
};

// Empty because it needs no set-up of its own: it ties the tests, the table of rows and the type
// that GetParam returns together under one name. The other parameterised suites below are built
// the same way.
class good_line : public testing::TestWithParam<good_case> {};

// Runs once for each row of good_cases.
TEST_P(good_line, is_read)
{
    const good_case& c = GetParam();
    parsed p = parse(c.words);
    // Stops here on a refusal, since the options of a refused line say nothing worth comparing and
    // would bury the message under further failures.
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.opt.out, c.out);
    const prediction_inputs& g = p.opt.given;
    EXPECT_EQ(g.dish.utc.has_value(), c.has_utc);
    // The fallback of 0.0 lets rows with and without an offset share one check; the line above has
    // already settled whether one was set.
    EXPECT_DOUBLE_EQ(g.dish.utc.value_or(0.0), c.utc);
    // -0.0 and 0.0 compare equal, so the check above cannot see the difference. The sign bit can:
    // the row --utc -0 expects it clear, while --utc=-12 expects it set.
    EXPECT_EQ(std::signbit(g.dish.utc.value_or(0.0)), std::signbit(c.utc)) << "-0 is stored as 0";
    EXPECT_EQ(g.period.season, c.season);
    EXPECT_EQ(g.period.year, c.year);
    // Compares the whole list, so an argument too many, one missing or two in the wrong order all
    // fail.
    EXPECT_EQ(p.opt.positional, c.positional);
}

// Tests are numbered by their place in the table, from 0: the row with --utc=-12 is
// lines/good_line.is_read/3. A row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(lines, good_line, testing::ValuesIn(good_cases));

// One command line and the exact text of its refusal.
struct bad_case {
    std::vector<std::string> words;
    // Null stands for a line that must be read without an error, as the last row is.
    const char* error;   // what the one line on standard error says
};

// Messages are compared in full, so a change to a range or to the wording of an option's hint has
// to be made here as well. The rows also fix which refusal is given: 2026-3-04 is not a day at
// all, while 1949-12-31 is a day out of range. 1e400 is too large for a double and counts as not a
// number, not as out of range. With -o and --svg together the message names --svg first, though -o
// came first on the line.
const bad_case bad_cases[] = {
    {{"--frobnicate"}, "--frobnicate: unknown option; see heliotab --help"},
    {{"-x"}, "-x: unknown option; see heliotab --help"},   // a dash and a letter: an option
    {{"--print", "87", "SAT", "87W", "LOC", "41", "76", "3"},
     "7 arguments, from '3' on, where at most 6 are taken (SAT_LNG SAT_NAME LOCATION LAT LNG SIZE); a name "
     "with blanks goes in quotes"},
    {{"-87.5", "--print"}, "--print: an option after the arguments; options stand before them (put it before "
                           "SAT_LNG), or give -- before an argument that begins with a dash"},
    {{"--print", "19.2E", "ASTRA", "Madrid", "40.4N", "3.7W", "1.2", "--season", "f", "--year", "2027"},
     "--season: an option after the arguments; options stand before them (put it before SAT_LNG), or give -- "
     "before an argument that begins with a dash"},
    {{"--pad", "1441"}, "--pad: '1441' is out of range; give the minutes to add on either side, from 0 to 1440"},
    {{"--alarm", "5.5"}, "--alarm: '5.5' is not a whole number; give whole minutes before the start, from 0 to 1440"},
    {{"--utc"}, "--utc: a value is missing; see heliotab --help"},
    {{"--year"}, "--year: a value is missing; see heliotab --help"},
    {{"--utc", "12.5"}, "--utc: '12.5' is out of range; give UTC minus local time in hours, from -12 to 12"},
    {{"--utc", "-13"}, "--utc: '-13' is out of range; give UTC minus local time in hours, from -12 to 12"},
    {{"--utc", "5h"}, "--utc: '5h' is not a number; give UTC minus local time in hours, from -12 to 12"},
    {{"--utc", "nan"}, "--utc: 'nan' is not a number; give UTC minus local time in hours, from -12 to 12"},
    {{"--year", "1949.9", "--season", "s"}, "--year: '1949.9' is out of range; give a year, from 1950 to 2050"},
    {{"--year", "92", "--season", "s"}, "--year: '92' is out of range; give a year, from 1950 to 2050"},
    {{"--year", "2051", "--season", "s"}, "--year: '2051' is out of range; give a year, from 1950 to 2050"},
    {{"--season", "winter", "--year", "1992"}, "--season: 'winter' is refused; give spring or fall (or s or f)"},
    {{"--season", "spring"}, "--season: needs --year YYYY as well"},
    {{"--year", "1992"}, "--year: needs --season spring or --season fall as well"},
    {{"--print=yes"}, "--print: takes no value; see heliotab --help"},
    {{"--offline=yes"}, "--offline: takes no value; see heliotab --help"},
    {{"--cache", ""}, "--cache: give the folder to keep fetched element files in"},
    {{"--cacert"}, "--cacert: a value is missing; see heliotab --help"},
    {{"--print", "--csv"}, "--print and --csv: give one output at a time"},
    {{"--json", "--png", "x.png"}, "--json and --png: give one output at a time"},
    {{"--model", "exact"}, "--model: 'exact' is refused; give classic or precise"},
    {{"--freq", "0.5"}, "--freq: '0.5' is out of range; give the receive frequency in GHz, from 1 to 60"},
    {{"--freq", "61"}, "--freq: '61' is out of range; give the receive frequency in GHz, from 1 to 60"},
    {{"--freq", "nan"}, "--freq: 'nan' is not a number; give the receive frequency in GHz, from 1 to 60"},
    {{"--freq", "inf"}, "--freq: 'inf' is not a number; give the receive frequency in GHz, from 1 to 60"},
    {{"--freq", ""}, "--freq: '' is not a number; give the receive frequency in GHz, from 1 to 60"},
    {{"--freq", "12GHz"}, "--freq: '12GHz' is not a number; give the receive frequency in GHz, from 1 to 60"},
    {{"--beam-k", "49.9"}, "--beam-k: '49.9' is out of range; give the beamwidth factor k, from 50 to 80"},
    {{"--beam-k", "80.1"}, "--beam-k: '80.1' is out of range; give the beamwidth factor k, from 50 to 80"},
    {{"--height", "-501"},
     "--height: '-501' is out of range; give the antenna's height above the WGS84 ellipsoid in metres, from -500 to 9000"},
    {{"--height", "9001"},
     "--height: '9001' is out of range; give the antenna's height above the WGS84 ellipsoid in metres, from -500 to 9000"},
    {{"--days", "11.5"}, "--days: '11.5' is not a whole number; give a whole number of days, from 1 to 99"},
    {{"--days", "0"}, "--days: '0' is out of range; give a whole number of days, from 1 to 99"},
    {{"--tsys", "19"}, "--tsys: '19' is out of range; give the clear-sky system noise temperature in K, from 20 to 2000"},
    {{"--tsys", "2001"}, "--tsys: '2001' is out of range; give the clear-sky system noise temperature in K, from 20 to 2000"},
    {{"--feed-loss", "-0.1"}, "--feed-loss: '-0.1' is out of range; give the feed loss in dB, from 0 to 3"},
    {{"--feed-loss", "3.1"}, "--feed-loss: '3.1' is out of range; give the feed loss in dB, from 0 to 3"},
    {{"--threshold", "0.09"}, "--threshold: '0.09' is out of range; give the degradation that makes an outage in dB, from 0.1 to 30, or 0 for the geometric rule"},
    {{"--threshold", "31"}, "--threshold: '31' is out of range; give the degradation that makes an outage in dB, from 0.1 to 30, or 0 for the geometric rule"},
    {{"--threshold", "nan"}, "--threshold: 'nan' is not a number; give the degradation that makes an outage in dB, from 0.1 to 30, or 0 for the geometric rule"},
    {{"--sun-temp", "999"}, "--sun-temp: '999' is out of range; give the sun's brightness temperature in K, from 1000 to 10000000, or 0 for the quiet sun"},
    {{"--sun-temp", "1e400"}, "--sun-temp: '1e400' is not a number; give the sun's brightness temperature in K, from 1000 to 10000000, or 0 for the quiet sun"},
    {{"--sun-temp", "hot"}, "--sun-temp: 'hot' is not a number; give the sun's brightness temperature in K, from 1000 to 10000000, or 0 for the quiet sun"},
    {{"--tsys", ""}, "--tsys: '' is not a number; give the clear-sky system noise temperature in K, from 20 to 2000"},
    {{"--tsys", "nan"}, "--tsys: 'nan' is not a number; give the clear-sky system noise temperature in K, from 20 to 2000"},
    {{"--tsys", "inf"}, "--tsys: 'inf' is not a number; give the clear-sky system noise temperature in K, from 20 to 2000"},
    {{"--tsys", "-inf"}, "--tsys: '-inf' is not a number; give the clear-sky system noise temperature in K, from 20 to 2000"},
    {{"--tsys", "abc"}, "--tsys: 'abc' is not a number; give the clear-sky system noise temperature in K, from 20 to 2000"},
    {{"--feed-loss", ""}, "--feed-loss: '' is not a number; give the feed loss in dB, from 0 to 3"},
    {{"--feed-loss", "nan"}, "--feed-loss: 'nan' is not a number; give the feed loss in dB, from 0 to 3"},
    {{"--feed-loss", "inf"}, "--feed-loss: 'inf' is not a number; give the feed loss in dB, from 0 to 3"},
    {{"--feed-loss", "-inf"}, "--feed-loss: '-inf' is not a number; give the feed loss in dB, from 0 to 3"},
    {{"--feed-loss", "abc"}, "--feed-loss: 'abc' is not a number; give the feed loss in dB, from 0 to 3"},
    {{"--threshold", ""}, "--threshold: '' is not a number; give the degradation that makes an outage in dB, from 0.1 to 30, or 0 for the geometric rule"},
    {{"--threshold", "inf"}, "--threshold: 'inf' is not a number; give the degradation that makes an outage in dB, from 0.1 to 30, or 0 for the geometric rule"},
    {{"--threshold", "-inf"}, "--threshold: '-inf' is not a number; give the degradation that makes an outage in dB, from 0.1 to 30, or 0 for the geometric rule"},
    {{"--threshold", "abc"}, "--threshold: 'abc' is not a number; give the degradation that makes an outage in dB, from 0.1 to 30, or 0 for the geometric rule"},
    {{"--sun-temp", ""}, "--sun-temp: '' is not a number; give the sun's brightness temperature in K, from 1000 to 10000000, or 0 for the quiet sun"},
    {{"--sun-temp", "nan"}, "--sun-temp: 'nan' is not a number; give the sun's brightness temperature in K, from 1000 to 10000000, or 0 for the quiet sun"},
    {{"--sun-temp", "inf"}, "--sun-temp: 'inf' is not a number; give the sun's brightness temperature in K, from 1000 to 10000000, or 0 for the quiet sun"},
    {{"--sun-temp", "-inf"}, "--sun-temp: '-inf' is not a number; give the sun's brightness temperature in K, from 1000 to 10000000, or 0 for the quiet sun"},
    {{"--sun-temp", "abc"}, "--sun-temp: 'abc' is not a number; give the sun's brightness temperature in K, from 1000 to 10000000, or 0 for the quiet sun"},
    {{"--profile", "2027-02-30"}, "--profile: '2027-02-30' is not a day; give the day as YYYY-MM-DD, from 1950 to 2050"},
    {{"--profile", ""}, "--profile: '' is not a day; give the day as YYYY-MM-DD, from 1950 to 2050"},
    {{"--profile", "nan"}, "--profile: 'nan' is not a day; give the day as YYYY-MM-DD, from 1950 to 2050"},
    {{"--profile", "inf"}, "--profile: 'inf' is not a day; give the day as YYYY-MM-DD, from 1950 to 2050"},
    {{"--profile", "tomorrow"}, "--profile: 'tomorrow' is not a day; give the day as YYYY-MM-DD, from 1950 to 2050"},
    {{"--profile", "1949-12-31"}, "--profile: '1949-12-31' is out of range; give the day as YYYY-MM-DD, from 1950 to 2050"},
    {{"--profile", "2051-01-01"}, "--profile: '2051-01-01' is out of range; give the day as YYYY-MM-DD, from 1950 to 2050"},
    {{"--profile", "2026-3-04"}, "--profile: '2026-3-04' is not a day; give the day as YYYY-MM-DD, from 1950 to 2050"},
    {{"--profile", "2026-03-04x"}, "--profile: '2026-03-04x' is not a day; give the day as YYYY-MM-DD, from 1950 to 2050"},
    {{"--profile", "2026-03-04", "--season", "s", "--year", "2026"},
     "--profile: the day sets the season; leave out --season and --year"},
    {{"--pdf", "a.pdf", "-o", "b.pdf"}, "--pdf and -o: give the file once, as --pdf FILE"},
    {{"-o", "b.svg", "--svg", "a.svg"}, "--svg and -o: give the file once, as --svg FILE"},
    {{"-o", "a.csv", "-o", "b.csv"}, "-o: given twice; give the file once"},
    {{"--ics"}, "--ics: writes a calendar; give --from and --to (with --schedule FILE for a station)"},
    {{"--csv", "--from", "2027"}, "--from: a listing needs both --from and --to (a year YYYY or a day YYYY-MM-DD)"},
    {{"--csv", "--to", "2027-03-01"}, "--to: a listing needs both --from and --to (a year YYYY or a day YYYY-MM-DD)"},
    {{"--print", "--from", "2027", "--to", "2027"}, "--from and --to: list the windows with --csv, --json or --ics"},
    {{"--csv", "--from", "2027", "--to", "2027", "--days", "3"}, "--days: a listing holds every window from --from to --to"},
    {{"--csv", "--from", "2027-02-30", "--to", "2027"}, "--from: '2027-02-30' is not a day; give a year YYYY or a day YYYY-MM-DD, from 1950 to 2050"},
    {{"--csv", "--from", "2027", "--to", "2051-01-01"}, "--to: '2051-01-01' is out of range; give a year YYYY or a day YYYY-MM-DD, from 1950 to 2050"},
    {{"--csv", "--min-elevation", "5"}, "--min-elevation: the mask of transits on the screen, in a listing (give --from and --to) or in a schedule; --csv has none"},
    {{"--print", "--min-elevation", "0"}, "--min-elevation: the mask of transits on the screen, in a listing (give --from and --to) or in a schedule; --print has none"},
    {{"--profile", "2027-03-01", "--min-elevation", "5"}, "--min-elevation: the mask of transits on the screen, in a listing (give --from and --to) or in a schedule; --profile has none"},
    {{"--min-elevation", "90.1"}, "--min-elevation: '90.1' is out of range; give the elevation mask in degrees above the horizon, from 0 to 90"},
    {{"--csv", "--from", "2027", "--to", "2027", "--min-elevation", "91"}, "--min-elevation: '91' is out of range; give the elevation mask in degrees above the horizon, from 0 to 90"},
    {{"--csv", "--from", "2027", "--to", "2027", "--min-elevation", "-1"}, "--min-elevation: '-1' is out of range; give the elevation mask in degrees above the horizon, from 0 to 90"},
    {{"--schedule", "st.csv", "--csv", "--from", "2027-03-01", "--to", "2027"}, "--schedule: --from and --to take whole years (2027-03-01 was given)"},
    // The arguments are read as the options are, for the screen too: a
    // refused one is never left unset in silence.
    {{"87", "SAT", "LOC", "91"}, "LAT: '91' is out of range; give the antenna latitude in degrees from -90 to 90, a bare number positive north (41.07, or 4104.2 and 410412 as degrees, minutes and seconds), or with N or S (41.07N)"},
    {{"--elements", "sats.tle", "ISS", "SAT", "LOC", "41", "76", "0.1"}, "SIZE: '0.1' is out of range; give the dish diameter in metres, from 0.3 to 35"},
    {{"abc"}, "SAT_LNG: 'abc' is not a number; give the satellite longitude in decimal degrees from -180 to 180, a bare number positive west, or with E or W (19.2E)"},
    // A schedule's arguments are its own refusal (check_schedule), unread.
    {{"--schedule", "st.csv", "--csv", "--from", "2027", "--to", "2027", "abc"}, nullptr},
};

class bad_line : public testing::TestWithParam<bad_case> {};

// Runs once for each row of bad_cases.
TEST_P(bad_line, names_the_option_the_value_and_what_is_accepted)
{
    const bad_case& c = GetParam();
    // The null must be turned into an empty text before the comparison, because comparing a string
    // with a null character pointer is undefined.
    EXPECT_EQ(parse(c.words).error, c.error ? c.error : "");
}

INSTANTIATE_TEST_SUITE_P(lines, bad_line, testing::ValuesIn(bad_cases));

// The arguments of one report and the refusal they must meet, whether it comes from reading them
// or from the check that nothing is missing.
struct report_args_case {
    // In the order SAT_LNG, SAT_NAME, LOCATION, LAT, LNG, SIZE. A shorter list leaves the last
    // ones unset.
    std::vector<std::string> positional;
    const char* season;   // "spring" or null
    // Empty when the report can be made. It is a string, not a character pointer as in bad_case,
    // because most refusals are put together from two pieces.
    std::string error;
};

// These endings are shared by the rows below. They must stay above report_args_cases: objects in
// one source file are initialised in the order they are defined, and the table reads these strings
// while it is being built.
const std::string lat_give = "give the antenna latitude in degrees from -90 to 90, a bare number positive north (41.07, or 4104.2 and 410412 as degrees, minutes and seconds), or with N or S (41.07N)";
// The three forms in the text are one angle: 7617.1 is 76 degrees 17.1 minutes, or 76.285, and
// 761709 is 76 degrees 17 minutes 9 seconds, or 76.2858.
const std::string lng_give = "give the antenna longitude in degrees from -180 to 180, a bare number positive west (76.2858, or 7617.1 and 761709 as degrees, minutes and seconds), or with E or W (3.7W)";
// Unlike the antenna's angles, this one has no packed form of degrees and minutes, so 8700 is
// refused as out of range and not read as 87 degrees.
const std::string sat_give = "give the satellite longitude in decimal degrees from -180 to 180, a bare number positive west, or with E or W (19.2E)";
// Both ends belong to the range: the rows accept 0.3 and 35 and refuse 35.01.
const std::string size_give = "give the dish diameter in metres, from 0.3 to 35";

// The second row is the first one's place in packed form: 4104.2 is 41 + 4.2/60 = 41.07, and
// 761708.88 is 76 + 17/60 + 8.88/3600 = 76.2858. Its empty names are accepted. Where several
// things are missing the first is named: no arguments at all gives the satellite longitude, and
// three arguments give the latitude, though longitude and size are missing too. The season is
// asked for when the six arguments are complete.
const report_args_case report_args_cases[] = {
    {{"87", "SAT", "LOC", "41.07", "76.2858", "3"}, "spring", ""},
    {{"87", "", "", "4104.2", "761708.88", "3"}, "spring", ""},
    // 0 is a coordinate; hemisphere letters on every angle; the widest dishes
    {{"0", "SAT", "LOC", "0", "0", "0.3"}, "spring", ""},
    {{"19.2E", "ASTRA", "Madrid", "40.4N", "3.7W", "35"}, "spring", ""},
    {{"W 87", "SAT", "LOC", "4104.2n", "e 7617.1", "3"}, "spring", ""},
    {{"87", "SAT", "LOC", "91", "76.2858", "3"}, "spring", "LAT: '91' is out of range; " + lat_give},
    {{"87", "SAT", "LOC", "40.4E", "76.2858", "3"}, "spring",
     "LAT: '40.4E' names the hemisphere of a longitude (E), not of a latitude; " + lat_give},
    {{"87", "SAT", "LOC", "41.07", "41.07N", "3"}, "spring",
     "LNG: '41.07N' names the hemisphere of a latitude (N), not of a longitude; " + lng_give},
    {{"87", "SAT", "LOC", "-41.07S", "76.2858", "3"}, "spring",
     "LAT: '-41.07S' has a sign and a hemisphere letter; give one of them; " + lat_give},
    {{"8700", "SAT", "LOC", "41.07", "76.2858", "3"}, "spring", "SAT_LNG: '8700' is out of range; " + sat_give},
    {{"87", "SAT", "LOC", "41.07", "180.5", "3"}, "spring",
     "LNG: '180.5' has minutes or seconds above 59, or is too large; " + lng_give},
    {{"87", "SAT", "LOC", "41.07", "76.2858", "35.01"}, "spring", "SIZE: '35.01' is out of range; " + size_give},
    {{"87", "SAT", "LOC", "41.07", "76.2858", "3m"}, "spring", "SIZE: '3m' is not a number; " + size_give},
    {{"87", "SAT", "LOC", "41.07", "76.2858", "2,5"}, "spring", "SIZE: '2,5' is not a number; " + size_give},
    {{"87", "SAT", "LOC", "41.07", "76.2858", "7 8"}, "spring", "SIZE: '7 8' is not a number; " + size_give},
    {{"87", "SAT", "LOC"}, "spring", "latitude is not set; give it as the fourth argument (LAT)"},
    {{}, "spring", "satellite longitude is not set; give it as the first argument (SAT_LNG)"},
    {{"87", "SAT", "LOC", "41.07", "76.2858"}, "spring",
     "dish size is not set; give it as the sixth argument (SIZE)"},
    {{"87", "SAT", "LOC", "41.07", "76.2858", "3"}, nullptr,
     "season is not set; give --season spring|fall and --year YYYY"},
};

class report_args : public testing::TestWithParam<report_args_case> {};

// Runs once for each row of report_args_cases, joining the two stages at which a report can be
// refused.
TEST_P(report_args, are_checked_as_the_dialogs_check_them)
{
    const report_args_case& c = GetParam();
    // --print asks for a report, where the season has to be given; on the screen it may be left
    // out, as good_cases shows.
    std::vector<std::string> words{"--print"};
    // What counts is whether the field is null: the words added are fixed, so another season
    // written in a row would have no effect.
    if (c.season)
        words.insert(words.end(), {"--season", "spring", "--year", "1992"});
    // Ends the options, so that whatever a row's first argument begins with, it is read as an
    // argument. The marker itself is not counted among them.
    words.push_back("--");
    words.insert(words.end(), c.positional.begin(), c.positional.end());
    const parsed p = parse(words);
    // A bad value, such as a latitude of 91, is refused while the line is read, and that error is
    // the one compared. Where reading succeeds, check_complete looks for what is not set, and its
    // refusal as text is compared, empty if there is none.
    EXPECT_EQ(p.error.empty() ? refusal_text(check_complete(p.opt)) : p.error, c.error);
}

INSTANTIATE_TEST_SUITE_P(arguments, report_args, testing::ValuesIn(report_args_cases));

// A command line that is accepted, and everything it must be warned about.
struct warning_case {
    std::vector<std::string> words;
    // The whole list is compared, so the number and order of the warnings count: --height comes
    // before --beam-k in the row that gives both. An empty list means that nothing may be said.
    std::vector<std::string> warnings;
};

// Options that are understood but change nothing in the run are warned
// about by name; the run goes on.
const warning_case warning_cases[] = {
    {{"--days", "11", "--csv"},
     {"--days: the classic model always tabulates eleven days; --days is for --model precise"}},
    {{"--model", "precise", "--days", "11", "--print"},
     {"--days: only --csv and --json list N days; --print shows the screen's eleven"}},
    {{"--model", "precise", "--days", "5"},
     {"--days: only --csv and --json list N days; the screen shows its eleven"}},
    {{"--model", "precise", "--days", "11", "--csv"}, {}},
    {{"--height", "100", "--beam-k", "60", "--json"},
     {"--height: the classic model takes no height; it is for --model precise",
      "--beam-k: the classic model has its own beam; --beam-k is for --model precise"}},
    {{"--height", "100"}, {}},   // on the screen M may switch to the precise model
    {{"--model", "precise", "--height", "100", "--json"}, {}},
    // A listing is the precise model's unless --model says otherwise.
    {{"--height", "100", "--beam-k", "60", "--csv", "--from", "2027", "--to", "2027"}, {}},
    {{"--model", "classic", "--height", "100", "--csv", "--from", "2027", "--to", "2027"},
     {"--height: the classic model takes no height; it is for --model precise"}},
    // The classic windows are the beam's alone.
    {{"--threshold", "3", "--csv"},
     {"--threshold: the classic model's windows are its beam's, whatever the sun's noise; --threshold is for "
      "--model precise"}},
    {{"--model", "precise", "--threshold", "3", "--csv"}, {}},
    {{"--threshold", "3"}, {}},   // on the screen M may switch to the precise model
    // Only a satellite of an element file can move.
    {{"--min-elevation", "10"},
     {"--min-elevation: a satellite at a longitude is geostationary and has no transits; the mask is for a moving "
      "satellite of --elements FILE"}},
    {{"--min-elevation", "10", "--csv", "--from", "2027", "--to", "2027"},
     {"--min-elevation: a satellite at a longitude is geostationary and has no transits; the mask is for a moving "
      "satellite of --elements FILE"}},
    {{"--min-elevation", "10", "--elements", "sats.tle"}, {}},
};

class warning_line : public testing::TestWithParam<warning_case> {};

// Runs once for each row of warning_cases.
TEST_P(warning_line, names_the_option_that_does_not_apply)
{
    const parsed p = parse(GetParam().words);
    // A warning must not turn into a refusal. The check does not stop the test, so a wrong list of
    // warnings is still shown beside an unexpected error.
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.warnings, GetParam().warnings);
}

INSTANTIATE_TEST_SUITE_P(lines, warning_line, testing::ValuesIn(warning_cases));

// --help is built from the input table: every option is there, each line
// fits the terminal, and the sign of a bare longitude is said.
TEST(usage, lists_every_input_within_80_columns)
{
    const std::string text = usage();
    // The two blanks before and the one after pin the option to the start of an entry and to its
    // full name, so neither a mention within a sentence nor a longer option with the same
    // beginning will do. Inputs marked serve_only are held to the opposite: they must not be
    // listed.
    for (const input_desc& d : inputs())
        if (!serve_only(d))
            EXPECT_NE(text.find(std::string("  ") + d.option + " "), std::string::npos) << d.option;
        else
            EXPECT_EQ(text.find(std::string("  ") + d.option + " "), std::string::npos) << d.option;
    // Where the line being measured starts.
    std::size_t from = 0;
    // The newline is not counted: with a line starting at 0, a newline at 80 passes and one at 81
    // fails. Text after the last newline is not measured.
    for (std::size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
        EXPECT_LE(nl - from, 80u) << text.substr(from, nl - from);
    // The sign is easy to get wrong, since many maps and programs count east as positive.
    EXPECT_NE(text.find("a bare longitude is positive west"), std::string::npos);
    EXPECT_NE(text.find("dish diameter in metres, 0.3 to 35"), std::string::npos);
}

// A report takes the hemisphere letters and the zero coordinates of its
// arguments as the dialogs do, and tabulates the season with them.
TEST(report_arguments, take_hemisphere_letters_and_zero)
{
    // West and north are positive on the page, so 19.2E is shown as -19.2 and S 0.22 as -0.22000.
    // The packed 7830.5 is 78 + 30.5/60 = 78.50833. The blanks in the expected texts are part of
    // the fixed column widths, 6 for the satellite and 10 for each antenna angle.
    const struct {
        std::vector<std::string> args;
        const char* sat;   // row 4 from column 67, the satellite's longitude
        const char* lat;   // row 6 from column 42
        const char* lng;   // row 6 from column 67
    } cases[] = {
        {{"19.2E", "ASTRA", "Madrid", "40.4N", "3.7W", "0.6"}, " -19.2", "  40.40000", "   3.70000"},
        {{"0", "AMOS", "Null Island", "0", "0", "35"}, "   0.0", "   0.00000", "   0.00000"},
        {{"W 30", "HISPASAT", "Quito", "S 0.22", "7830.5", "2.4"}, "  30.0", "  -0.22000", "  78.50833"},
    };
    for (const auto& c : cases) {
        // The options go first because an option after the first argument is refused.
        std::vector<std::string> words = {"--season", "spring", "--year", "2026", "--print"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        const parsed p = parse(words);
        ASSERT_EQ(p.error, "") << c.sat;
        const std::string text = make_report(p.opt, {2026, 1, 1});
        // The report cut into lines, with empty ones kept, so that screen row n is always rows[n -
        // 1]. A last piece without a newline would be left out.
        std::vector<std::string> rows;
        for (std::size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
            rows.push_back(text.substr(at, nl - at));
        // Must stop the test when it fails: the checks below index up to rows[12].
        ASSERT_GE(rows.size(), 13u);
        // Rows and columns are counted from 1 on the screen and from 0 here, so row 4 from column
        // 67 is rows[3] from 66. A line shorter than that start makes substr throw, which fails
        // the test.
        EXPECT_EQ(rows[3].substr(66, 6), c.sat);
        EXPECT_EQ(rows[5].substr(41, 10), c.lat);
        EXPECT_EQ(rows[5].substr(66, 10), c.lng);
        // Row 13 is the first line of the table, and its date, month first, starts in column 3.
        // February or March shows that the table is the spring one asked for.
        EXPECT_TRUE(rows[12].substr(2, 3) == "02/" || rows[12].substr(2, 3) == "03/") << "a spring table: " << rows[12];
    }
}

// With --elements the first argument names the satellite in the file, and
// stands for no longitude until the file is read.
TEST(arguments, name_a_satellite_of_the_element_file)
{
    // The name has a blank and brackets but is one word here, as it would be in quotes on a
    // command line. Without --elements the same argument would be refused as not a number, as abc
    // is in bad_cases.
    const parsed p = parse({"--elements", "sats.tle", "ISS (ZARYA)", "", "LOC", "41.07", "76.2858", "3"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.opt.given.satellite.key, "ISS (ZARYA)");
    // Unset and not 0, since 0 is a real longitude.
    EXPECT_FALSE(p.opt.given.satellite.longitude);
    EXPECT_EQ(p.opt.given.dish.location, "LOC");
    // An unset size falls back to 0.0 and fails the comparison, where reading an empty optional
    // directly would be an error of its own.
    EXPECT_DOUBLE_EQ(p.opt.given.dish.size.value_or(0.0), 3.0);
}

// Without options the first screen waits for a command; with any, it is
// computed at once.
TEST(interactive_options, compute_the_first_screen_at_once)
{
    parsed p = parse({"--utc", "5", "--season", "s", "--year", "1992", "87", "SAT", "LOC", "41.07",
                      "76.2858", "3"});
    ASSERT_EQ(p.error, "");
    // A session brings its own state and console, so the two runs in this test share nothing.
    session s;
    // The run may be left through script_end. That is no failure here: what is tested is the
    // screen and the state it leaves behind.
    try {
        run(s.st, s.con, p.opt);
    } catch (const script_end&) {
    }
    // Row, then first and last column, both included: 67 to 75 are the nine characters of the
    // expected text, blanks and all.
    EXPECT_EQ(s.row(5, 67, 75), "   5.0 hr");
    EXPECT_EQ(s.row(8, 11, 17), " 196.07");
    // The first line of the season's table. The test types no command, so the table can only come
    // from the options on the line.
    EXPECT_EQ(s.row(13, 3, 79),
              "02/27/92   THU   -8.328189                 13:06:50                  00:00   ");
    // The options must also stay in the state after the run, not just serve to draw the first
    // screen.
    EXPECT_EQ(s.st.given.period.season, season_half::spring);
    EXPECT_EQ(s.st.given.period.year, 1992);

    // The same dish without options, in a fresh session so that nothing of the first screen can
    // linger.
    session plain;
    try {
        // The parsed options are a temporary, which lives until the call to run is over.
        run(plain.st, plain.con, parse({"87", "SAT", "LOC", "41.07", "76.2858", "3"}).opt);
    } catch (const script_end&) {
    }
    // Row 8 is the one that held a computed value above; here the whole of it must still be the
    // plain frame's text.
    EXPECT_EQ(plain.row(8), frame_rows[5]);
}

} // namespace
