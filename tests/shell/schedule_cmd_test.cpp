// Which command lines a station schedule takes: the options that would
// otherwise be ignored without a word are refused, naming the option.
#include "shell/options.h"
#include "shell/schedule_cmd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Parses a command line with parse_options and hands the options to check_schedule, then compares
// the start of its message with the one expected. Two tables share this case type: one is run
// behind a complete --schedule line, the other behind the program name alone. The helper refusal
// builds and checks the line, and expect_refusal judges the answer.
struct line_case {
    std::vector<std::string> words;
    const char* refused;   // the start of the message; null: taken
};

// Zero values are here because being given is what counts, not the value: "--utc 0" is refused
// like "--utc 5", and "--alarm 0" is refused with --json but taken with --ics.
const line_case line_cases[] = {
    // With a schedule
    {{"--csv"}, nullptr},
    {{"--ics", "--pad", "5", "--alarm", "10", "-o", "s.ics", "--model", "classic"}, nullptr},
    {{"--ics", "--alarm", "0"}, nullptr},
    {{"--json", "-o", "-"}, nullptr},
    {{"--csv", "87"}, "--schedule: takes no SAT_LNG ... SIZE arguments ('87' was given)"},
    {{"--csv", "--", "-87"}, "--schedule: takes no SAT_LNG ... SIZE arguments ('-87' was given)"},
    {{"--csv", "--season", "fall", "--year", "2027"}, "--season and --year:"},
    {{"--csv", "--utc", "5"}, "--utc and --tz:"},
    {{"--csv", "--utc", "0"}, "--utc and --tz:"},
    {{"--csv", "--tz", "Europe/Berlin"}, "--utc and --tz:"},
    {{"--csv", "--days", "5"}, "--days:"},
    {{"--csv", "--freq", "4"}, "--freq, --beam-k and --height:"},
    {{"--csv", "--beam-k", "60"}, "--freq, --beam-k and --height:"},
    {{"--csv", "--height", "100"}, "--freq, --beam-k and --height:"},
    {{"--csv", "--tsys", "130"}, "--tsys, --feed-loss, --threshold and --sun-temp:"},
    {{"--csv", "--sun-temp", "10000"}, "--tsys, --feed-loss, --threshold and --sun-temp:"},
    {{"--csv", "--alarm", "10"}, "--alarm: sets the reminders of a calendar; give --ics"},
    {{"--json", "--alarm", "0"}, "--alarm: sets the reminders of a calendar; give --ics"},
};

// What check_schedule says of the command line `argv` followed by `words`.
std::string refusal(std::vector<const char*> argv, const std::vector<std::string>& words)
{
    // By reference, since argv keeps pointers into these strings.
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    const parsed p = parse_options(static_cast<int>(argv.size()), argv.data());
    // An ASSERT_ macro cannot be used in a function that returns a value. A line that fails to
    // parse is reported here, and the check still runs.
    EXPECT_EQ(p.error, "");
    return check_schedule(p.opt);
}

void expect_refusal(const std::string& why, const char* refused)
{
    // rfind with position 0 can match only at the very start, so this is a prefix test that gives
    // 0 or npos.
    if (refused)
        EXPECT_EQ(why.rfind(refused, 0), 0u) << why;
    else
        EXPECT_EQ(why, "");
}

class schedule_line : public testing::TestWithParam<line_case> {};

TEST_P(schedule_line, is_taken_or_refused_by_name)
{
    const line_case& c = GetParam();
    // The fixed words name the file and both years, so a refusal can come only from the words of
    // the case.
    expect_refusal(refusal({"heliotab", "--schedule", "st.csv", "--from", "2027", "--to", "2028"}, c.words),
                   c.refused);
}

INSTANTIATE_TEST_SUITE_P(with_schedule, schedule_line, testing::ValuesIn(line_cases));

// Without a schedule, the options that only a schedule reads.
const line_case single_cases[] = {
    {{"--csv", "--season", "s", "--year", "2027"}, nullptr},
    {{"--pdf", "page.pdf", "--season", "s", "--year", "2027"}, nullptr},
    {{"--pad", "5"}, "--pad: widens the windows of a station's schedule"},
    {{"--alarm", "5"}, "--alarm: sets the reminders of a calendar"},
    {{"--csv", "-o", "x.csv", "--season", "s", "--year", "2027"}, "-o: names the file of a listing"},
    {{"-o", "x.csv"}, "-o: names the file of a listing"},
    {{"--profile", "2027-03-01", "-o", "x.txt"}, "-o: names the file of a listing"},
    {{"--csv", "--from", "2027", "--to", "2027", "-o", "x.csv"}, nullptr},
    {{"--ics", "--from", "2027", "--to", "2027", "--alarm", "5"}, nullptr},
    {{"--csv", "--from", "2027", "--to", "2027", "--alarm", "5"}, "--alarm: sets the reminders of a calendar"},
};

// Has the same parameter type as schedule_line but is a separate fixture, so each table runs only
// behind its own fixed words.
class single_line : public testing::TestWithParam<line_case> {};

TEST_P(single_line, refuses_what_only_a_schedule_reads)
{
    const line_case& c = GetParam();
    // Nothing but the program name goes in front, so a case that needs a range of years brings
    // --from and --to itself.
    expect_refusal(refusal({"heliotab"}, c.words), c.refused);
}

INSTANTIATE_TEST_SUITE_P(without_schedule, single_line, testing::ValuesIn(single_cases));

} // namespace
