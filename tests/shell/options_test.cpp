// The command line's options, and what the reports need of the arguments.
#include "session.h"
#include "shell/options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Runs command lines through parse_options and compares the options, or the error text, with
// tables of cases. A second group hands positional words to check_positional and check_complete,
// which judge whether a report can be computed from them. The last test drives the whole program
// on a scripted terminal and reads the screen it leaves. Each table feeds one parameterised test,
// so a new case is a new table entry. parse is the common way in: it puts the program name before
// the words, as a real argv has it.
parsed parse(std::vector<std::string> words)
{
    // The name fills argv[0], so the words under test begin at argv[1]; an empty word list still
    // gives a count of 1.
    std::vector<const char*> argv{"heliotab"};
    // The loop takes each word by reference because argv keeps only the pointer from c_str(). A
    // copy would die at the end of its pass and leave argv pointing at freed characters.
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    // No null pointer closes this argv as one closes main's, so the count alone marks its end:
    // {"--utc"} arrives with a count of 2, and the missing value has to be noticed from that.
    return parse_options(static_cast<int>(argv.size()), argv.data());
}

// A line that must be read without error, with the value expected in each option checked; an
// option the line leaves out is expected at its default.
struct good_case {
    std::vector<std::string> words;
    // Stays output::screen unless one of the output options is read as an option.
    output out;
    // Tells a given zero from no option at all: "--utc -0" expects true with 0.0, the empty line
    // false with 0.0.
    bool has_utc;
    // UTC minus local time in hours, within -12 to 12, so a zone behind UTC has a positive value.
    double utc;
    // One capital letter whatever the spelling: "spring" gives 'S', "FALL" and "F" give 'F'; 0
    // means not given.
    char season;
    // A whole year, or 0 when not given; a fraction is dropped, so 2050.7 is expected as 2050 and
    // stays within the upper limit.
    int year;
    // The words left after the options, in their order and as typed; the "--" that ends the
    // options is not among them.
    std::vector<std::string> positional;
};

// Option reading ends at the first positional word or at "--": {"-87.5", "--print"} leaves the
// output at screen and keeps "--print" as a word. A dash before a number does not make an option,
// which lets western and southern coordinates be typed plainly. The last entry gives options that
// good_case has no fields for, so it checks that they are accepted and that their values, such as
// page.png, do not slip into the positional words.
const good_case good_cases[] = {
    {{}, output::screen, false, 0.0, 0, 0, {}},
    {{"87", "SAT"}, output::screen, false, 0.0, 0, 0, {"87", "SAT"}},
    {{"--utc", "5", "--season", "spring", "--year", "1992", "--print", "87"}, output::print, true, 5.0,
     'S', 1992, {"87"}},
    {{"--utc=-12", "--season=F", "--year=2050.7", "--csv"}, output::csv, true, -12.0, 'F', 2050, {}},
    {{"--season", "FALL", "--year", "1950", "--json"}, output::json, false, 0.0, 'F', 1950, {}},
    {{"--utc", "-0"}, output::screen, true, 0.0, 0, 0, {}},
    {{"-87.5", "--print"}, output::screen, false, 0.0, 0, 0, {"-87.5", "--print"}},
    {{"--print", "--", "--utc", "x"}, output::print, false, 0.0, 0, 0, {"--utc", "x"}},
    {{"--print", "-156", "S", "L", "-33.87", "-151.21"}, output::print, false, 0.0, 0, 0,
     {"-156", "S", "L", "-33.87", "-151.21"}},
    {{"--model", "precise", "--freq", "11.7", "--beam-k", "65", "--height", "2000", "--days", "11", "--png",
      "page.png", "87"},
     output::png, false, 0.0, 0, 0, {"87"}},
};

// Each table has a fixture of its own, since a TEST_P body runs for every table instantiated on
// its fixture.
class good_line : public testing::TestWithParam<good_case> {};

// Parses the words of one case and compares the fields one by one, so a failure names the option
// that differs.
TEST_P(good_line, is_read)
{
    const good_case& c = GetParam();
    parsed p = parse(c.words);
    // An assertion, not an expectation: once a line is refused its options say nothing useful, so
    // this case stops here while the others still run.
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.opt.out, c.out);
    EXPECT_EQ(p.opt.has_utc, c.has_utc);
    EXPECT_DOUBLE_EQ(p.opt.utc, c.utc);
    // EXPECT_DOUBLE_EQ holds -0.0 and 0.0 to be equal, so the sign bit is compared separately. For
    // "--utc -0" it must be clear, for "--utc=-12" it must be set.
    EXPECT_EQ(std::signbit(p.opt.utc), std::signbit(c.utc)) << "-0 is stored as 0";
    EXPECT_EQ(p.opt.season, c.season);
    EXPECT_EQ(p.opt.year, c.year);
    EXPECT_EQ(p.opt.positional, c.positional);
}

// Test names end in the index of the entry, counted from 0: lines/good_line.is_read/2 is the line
// that begins with "--utc 5". An entry inserted in the middle shifts the numbers after it.
INSTANTIATE_TEST_SUITE_P(lines, good_line, testing::ValuesIn(good_cases));

// A line and the whole error text it must give, option name and hint included.
struct bad_case {
    std::vector<std::string> words;
    // Null marks a line that must pass without an error, as "-x" does.
    const char* error;   // what the one line on standard error says
};

// Numbers are tried just outside their limits, such as 19 and 2001 for a range of 20 to 2000. The
// nan entries matter because every ordered comparison with nan is false: a check for "below the
// low or above the high limit" alone would let it through. 1e400 is too large for a double, yet
// its message must still quote the text as typed. Where two options clash over the file name, the
// message has a fixed order: "-o b.svg --svg a.svg" is reported as "--svg and -o".
const bad_case bad_cases[] = {
    {{"--frobnicate"}, "--frobnicate: unknown option; see heliotab --help"},
    {{"-x"}, nullptr},   // one dash: a positional word, not an option
    {{"--utc"}, "--utc: a value is missing; see heliotab --help"},
    {{"--year"}, "--year: a value is missing; see heliotab --help"},
    {{"--utc", "12.5"}, "--utc: '12.5' is refused; give UTC minus local time in hours, from -12 to 12"},
    {{"--utc", "-13"}, "--utc: '-13' is refused; give UTC minus local time in hours, from -12 to 12"},
    {{"--utc", "5h"}, "--utc: '5h' is refused; give UTC minus local time in hours, from -12 to 12"},
    {{"--utc", "nan"}, "--utc: 'nan' is refused; give UTC minus local time in hours, from -12 to 12"},
    {{"--year", "1949.9", "--season", "s"}, "--year: '1949.9' is refused; give a year from 1950 to 2050"},
    {{"--year", "92", "--season", "s"}, "--year: '92' is refused; give a year from 1950 to 2050"},
    {{"--year", "2051", "--season", "s"}, "--year: '2051' is refused; give a year from 1950 to 2050"},
    {{"--season", "winter", "--year", "1992"}, "--season: 'winter' is refused; give spring or fall (or s or f)"},
    {{"--season", "spring"}, "--season: needs --year YYYY as well"},
    {{"--year", "1992"}, "--year: needs --season spring or --season fall as well"},
    {{"--print=yes"}, "--print: takes no value; see heliotab --help"},
    {{"--print", "--csv"}, "--print and --csv: give one output at a time"},
    {{"--json", "--png", "x.png"}, "--json and --png: give one output at a time"},
    {{"--model", "exact"}, "--model: 'exact' is refused; give classic or precise"},
    {{"--freq", "0.5"}, "--freq: '0.5' is refused; give the receive frequency in GHz, from 1 to 60"},
    {{"--freq", "61"}, "--freq: '61' is refused; give the receive frequency in GHz, from 1 to 60"},
    {{"--freq", "nan"}, "--freq: 'nan' is refused; give the receive frequency in GHz, from 1 to 60"},
    {{"--freq", "inf"}, "--freq: 'inf' is refused; give the receive frequency in GHz, from 1 to 60"},
    {{"--freq", ""}, "--freq: '' is refused; give the receive frequency in GHz, from 1 to 60"},
    {{"--freq", "12GHz"}, "--freq: '12GHz' is refused; give the receive frequency in GHz, from 1 to 60"},
    {{"--beam-k", "49.9"}, "--beam-k: '49.9' is refused; give the beamwidth factor k, from 50 to 80"},
    {{"--beam-k", "80.1"}, "--beam-k: '80.1' is refused; give the beamwidth factor k, from 50 to 80"},
    {{"--height", "-501"},
     "--height: '-501' is refused; give the antenna's height above the WGS84 ellipsoid in metres, from -500 to 9000"},
    {{"--height", "9001"},
     "--height: '9001' is refused; give the antenna's height above the WGS84 ellipsoid in metres, from -500 to 9000"},
    {{"--days", "11.5"}, "--days: '11.5' is refused; give a whole number of days, from 1 to 99"},
    {{"--days", "0"}, "--days: '0' is refused; give a whole number of days, from 1 to 99"},
    {{"--tsys", "19"}, "--tsys: '19' is refused; give the clear-sky system noise temperature in K, from 20 to 2000"},
    {{"--tsys", "2001"}, "--tsys: '2001' is refused; give the clear-sky system noise temperature in K, from 20 to 2000"},
    {{"--feed-loss", "-0.1"}, "--feed-loss: '-0.1' is refused; give the feed loss in dB, from 0 to 3"},
    {{"--feed-loss", "3.1"}, "--feed-loss: '3.1' is refused; give the feed loss in dB, from 0 to 3"},
    {{"--threshold", "0.09"}, "--threshold: '0.09' is refused; give the degradation that makes an outage in dB, from 0.1 to 30"},
    {{"--threshold", "31"}, "--threshold: '31' is refused; give the degradation that makes an outage in dB, from 0.1 to 30"},
    {{"--threshold", "nan"}, "--threshold: 'nan' is refused; give the degradation that makes an outage in dB, from 0.1 to 30"},
    {{"--sun-temp", "999"}, "--sun-temp: '999' is refused; give the sun's brightness temperature in K, from 1000 to 10000000"},
    {{"--sun-temp", "1e400"}, "--sun-temp: '1e400' is refused; give the sun's brightness temperature in K, from 1000 to 10000000"},
    {{"--sun-temp", "hot"}, "--sun-temp: 'hot' is refused; give the sun's brightness temperature in K, from 1000 to 10000000"},
    {{"--tsys", ""}, "--tsys: '' is refused; give the clear-sky system noise temperature in K, from 20 to 2000"},
    {{"--tsys", "nan"}, "--tsys: 'nan' is refused; give the clear-sky system noise temperature in K, from 20 to 2000"},
    {{"--tsys", "inf"}, "--tsys: 'inf' is refused; give the clear-sky system noise temperature in K, from 20 to 2000"},
    {{"--tsys", "-inf"}, "--tsys: '-inf' is refused; give the clear-sky system noise temperature in K, from 20 to 2000"},
    {{"--tsys", "abc"}, "--tsys: 'abc' is refused; give the clear-sky system noise temperature in K, from 20 to 2000"},
    {{"--feed-loss", ""}, "--feed-loss: '' is refused; give the feed loss in dB, from 0 to 3"},
    {{"--feed-loss", "nan"}, "--feed-loss: 'nan' is refused; give the feed loss in dB, from 0 to 3"},
    {{"--feed-loss", "inf"}, "--feed-loss: 'inf' is refused; give the feed loss in dB, from 0 to 3"},
    {{"--feed-loss", "-inf"}, "--feed-loss: '-inf' is refused; give the feed loss in dB, from 0 to 3"},
    {{"--feed-loss", "abc"}, "--feed-loss: 'abc' is refused; give the feed loss in dB, from 0 to 3"},
    {{"--threshold", ""}, "--threshold: '' is refused; give the degradation that makes an outage in dB, from 0.1 to 30"},
    {{"--threshold", "inf"}, "--threshold: 'inf' is refused; give the degradation that makes an outage in dB, from 0.1 to 30"},
    {{"--threshold", "-inf"}, "--threshold: '-inf' is refused; give the degradation that makes an outage in dB, from 0.1 to 30"},
    {{"--threshold", "abc"}, "--threshold: 'abc' is refused; give the degradation that makes an outage in dB, from 0.1 to 30"},
    {{"--sun-temp", ""}, "--sun-temp: '' is refused; give the sun's brightness temperature in K, from 1000 to 10000000"},
    {{"--sun-temp", "nan"}, "--sun-temp: 'nan' is refused; give the sun's brightness temperature in K, from 1000 to 10000000"},
    {{"--sun-temp", "inf"}, "--sun-temp: 'inf' is refused; give the sun's brightness temperature in K, from 1000 to 10000000"},
    {{"--sun-temp", "-inf"}, "--sun-temp: '-inf' is refused; give the sun's brightness temperature in K, from 1000 to 10000000"},
    {{"--sun-temp", "abc"}, "--sun-temp: 'abc' is refused; give the sun's brightness temperature in K, from 1000 to 10000000"},
    {{"--profile", "2027-02-30"}, "--profile: '2027-02-30' is refused; give the day as YYYY-MM-DD, from 1950 to 2050"},
    {{"--profile", ""}, "--profile: '' is refused; give the day as YYYY-MM-DD, from 1950 to 2050"},
    {{"--profile", "nan"}, "--profile: 'nan' is refused; give the day as YYYY-MM-DD, from 1950 to 2050"},
    {{"--profile", "inf"}, "--profile: 'inf' is refused; give the day as YYYY-MM-DD, from 1950 to 2050"},
    {{"--profile", "tomorrow"}, "--profile: 'tomorrow' is refused; give the day as YYYY-MM-DD, from 1950 to 2050"},
    {{"--profile", "1949-12-31"}, "--profile: '1949-12-31' is refused; give the day as YYYY-MM-DD, from 1950 to 2050"},
    {{"--profile", "2051-01-01"}, "--profile: '2051-01-01' is refused; give the day as YYYY-MM-DD, from 1950 to 2050"},
    {{"--profile", "2026-3-04"}, "--profile: '2026-3-04' is refused; give the day as YYYY-MM-DD, from 1950 to 2050"},
    {{"--profile", "2026-03-04x"}, "--profile: '2026-03-04x' is refused; give the day as YYYY-MM-DD, from 1950 to 2050"},
    {{"--profile", "2026-03-04", "--season", "s", "--year", "2026"},
     "--profile: the day sets the season; leave out --season and --year"},
    {{"--pdf", "a.pdf", "-o", "b.pdf"}, "--pdf and -o: give the file once, as --pdf FILE"},
    {{"-o", "b.svg", "--svg", "a.svg"}, "--svg and -o: give the file once, as --svg FILE"},
    {{"-o", "a.csv", "-o", "b.csv"}, "-o: given twice; give the file once"},
    {{"--ics"}, "--ics: writes a station's calendar; give --schedule FILE --from YEAR --to YEAR"},
};

class bad_line : public testing::TestWithParam<bad_case> {};

// Compares the message in full, so a change of wording in the option reader has to be made in the
// table too.
TEST_P(bad_line, names_the_option_the_value_and_what_is_accepted)
{
    const bad_case& c = GetParam();
    // Null is replaced by an empty string first, because comparing a std::string with a null
    // character pointer is undefined.
    EXPECT_EQ(parse(c.words).error, c.error ? c.error : "");
}

INSTANTIATE_TEST_SUITE_P(lines, bad_line, testing::ValuesIn(bad_cases));

// Positional words in the order SAT_LNG, satellite name, location name, LAT, LNG, SIZE, and the
// first complaint expected about them.
struct report_args_case {
    std::vector<std::string> positional;
    // Only whether this is null counts: any text sets spring 1992, and null leaves season and year
    // unset.
    const char* season;   // "spring" or null
    // Empty when the arguments are enough for a report.
    std::string error;
};

// Empty names are accepted, but a missing number is not. When several are missing, the first in
// argument order is reported: no words at all gives the satellite longitude, three words give the
// latitude. The second entry's 4104.2 and 761708.88 pass although 91 is refused as a latitude;
// taken as degrees, minutes and seconds they equal the 41.07 and 76.2858 of the first entry.
const report_args_case report_args_cases[] = {
    {{"87", "SAT", "LOC", "41.07", "76.2858", "3"}, "spring", ""},
    {{"87", "", "", "4104.2", "761708.88", "3"}, "spring", ""},
    {{"87", "SAT", "LOC", "91", "76.2858", "3"}, "spring",
     "latitude (LAT): '91' is refused; give degrees from -90 to 90, positive north, not 0"},
    {{"87", "SAT", "LOC", "0", "76.2858", "3"}, "spring",
     "latitude (LAT): '0' is refused; give degrees from -90 to 90, positive north, not 0"},
    {{"8700", "SAT", "LOC", "41.07", "76.2858", "3"}, "spring",
     "satellite longitude (SAT_LNG): '8700' is refused; give decimal degrees from -180 to 180, positive west, not 0"},
    {{"87", "SAT", "LOC", "41.07", "180.5", "3"}, "spring",
     "longitude (LNG): '180.5' is refused; give degrees from -180 to 180, positive west, not 0"},
    {{"87", "SAT", "LOC", "41.07", "76.2858", "10.01"}, "spring",
     "dish size (SIZE): '10.01' is refused; give the diameter in metres, from 1 to 10"},
    {{"87", "SAT", "LOC", "41.07", "76.2858", "3m"}, "spring",
     "dish size (SIZE): '3m' is refused; give the diameter in metres, from 1 to 10"},
    {{"87", "SAT", "LOC"}, "spring", "latitude is not set; give it as the fourth argument (LAT)"},
    {{}, "spring", "satellite longitude is not set; give it as the first argument (SAT_LNG)"},
    {{"87", "SAT", "LOC", "41.07", "76.2858"}, "spring",
     "dish size is not set; give it as the sixth argument (SIZE)"},
    {{"87", "SAT", "LOC", "41.07", "76.2858", "3"}, nullptr,
     "season is not set; give --season spring|fall and --year YYYY"},
};

class report_args : public testing::TestWithParam<report_args_case> {};

// Fills the options by hand, without parse, so the two checks are tested apart from the reading of
// the command line.
TEST_P(report_args, are_checked_as_the_dialogs_check_them)
{
    const report_args_case& c = GetParam();
    options opt;
    opt.positional = c.positional;
    // Season and year are set together, as the command line refuses either one without the other.
    if (c.season) {
        opt.season = 'S';
        opt.year = 1992;
    }
    // The completeness check runs only if this one finds nothing, so a refused value is reported
    // before anything that is missing.
    std::string error = check_positional(opt.positional);
    if (error.empty())
        error = check_complete(opt);
    EXPECT_EQ(error, c.error);
}

INSTANTIATE_TEST_SUITE_P(arguments, report_args, testing::ValuesIn(report_args_cases));

// Without options the first screen waits for a command; with any, it is
// computed at once.
TEST(interactive_options, compute_the_first_screen_at_once)
{
    // The options stand before "87", because the first positional word ends the reading of options
    // and would turn the rest into arguments.
    parsed p = parse({"--utc", "5", "--season", "s", "--year", "1992", "87", "SAT", "LOC", "41.07",
                      "76.2858", "3"});
    ASSERT_EQ(p.error, "");
    // No keys are put in the script, so the program goes on until it first asks for one;
    // script_end then brings control back here with the screen as it stood.
    session s;
    try {
        // This is the program's own run, not session::run, which puts "--" before its arguments
        // and so could not pass options on.
        run(s.st, s.con, p.opt);
    } catch (const script_end&) {
    }
    // Columns count from 1 and both ends are included: 67 to 75 gives nine characters.
    EXPECT_EQ(s.row(5, 67, 75), "   5.0 hr");
    EXPECT_EQ(s.row(8, 11, 17), " 196.07");
    EXPECT_EQ(s.row(13, 3, 79),
              "02/27/92   THU   -8.328189                 13:06:50                  00:00   ");
    // Compares the characters; EXPECT_EQ on C strings would compare addresses.
    EXPECT_STREQ(s.st.start_date, "02/20/1992");

    // A new session has its own state and terminal, so nothing computed above can show up on this
    // screen.
    session plain;
    try {
        // The parsed temporary lives until the whole call has returned, so its opt stays valid
        // while the program runs.
        run(plain.st, plain.con, parse({"87", "SAT", "LOC", "41.07", "76.2858", "3"}).opt);
    } catch (const script_end&) {
    }
    // The same row held 196.07 above; here all 80 columns must equal the frame's own text, which
    // shows that nothing was computed.
    EXPECT_EQ(plain.row(8), frame_rows[5]);
}

} // namespace
