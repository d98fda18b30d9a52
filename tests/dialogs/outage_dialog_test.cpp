// The outage season dialog: every year and season entry as a user might
// type it, and the table rows it blanks when left without an answer.
#include "dialog.h"

#include <string_view>

namespace {

// The 19 characters include the final blank, so the echo starts in column 20 with nothing added.
const char year_prompt[] = "ENTER year <1992>: ";

// Local to this file through the unnamed namespace; reference_test.cpp has a different struct of
// the same name.
struct season_case {
    const char* name;
    const char* keys;        // typed after O
    const char* start_date;  // the season's first day afterwards, MM/DD/YYYY
    // Stays 0 until a year is accepted, and is set before the season is answered, so it can differ
    // from the year of the season in force.
    int yr;                  // afterwards: the last year accepted
    int bells;
    const char* prompt;      // row 25 afterwards: main_prompt once the dialog is left
};

// The year is cut to a whole number before the range check: 2050.7 passes as 2050, 1949.9 fails as
// 1949. An entry holds ten characters, so in "1992abcdefg" the eleventh rings, and the refused
// entry rings again. A refused season goes back to the year prompt, not the season prompt. After
// "1992\rS\rO1993\r\r" the accepted year is 1993 but the season in force is still spring 1992,
// since only a complete answer replaces it.
const season_case season_cases[] = {
    {"spring", "1992\rS\r", "02/20/1992", 1992, 0, main_prompt},
    {"spring, lower case", "1992\rs\r", "02/20/1992", 1992, 0, main_prompt},
    {"fall", "1992\rF\r", "09/20/1992", 1992, 0, main_prompt},
    {"only the first letter counts", "1992\rfall\r", "09/20/1992", 1992, 0, main_prompt},
    {"Spring", "1992\rSpring\r", "02/20/1992", 1992, 0, main_prompt},
    {"1950 is the first year", "1950\rS\r", "02/20/1950", 1950, 0, main_prompt},
    {"2050 is the last year", "2050\rF\r", "09/20/2050", 2050, 0, main_prompt},
    {"2050.7 is 2050", "2050.7\rS\r", "02/20/2050", 2050, 0, main_prompt},
    {"+1992 is 1992", "+1992\rS\r", "02/20/1992", 1992, 0, main_prompt},
    {"a full entry and one more", "1992abcdefg\r", "", 0, 2, year_prompt},
    {"junk after the year", "1992x\r", "", 0, 1, year_prompt},
    {"a comma in the year", "1,992\r", "", 0, 1, year_prompt},
    {"junk after the season", "1992\rSx\r", "", 1992, 1, year_prompt},
    {"the season prompt shows the year", "1992\r", "", 1992, 0, "ENTER <S>pring or <F>all of 1992 : "},
    {"as typed, four characters", "+1992\r", "", 1992, 0, "ENTER <S>pring or <F>all of +199 : "},
    {"1949", "1949\r", "", 0, 1, year_prompt},
    {"2051", "2051\r", "", 0, 1, year_prompt},
    {"1949.9 is 1949", "1949.9\r", "", 0, 1, year_prompt},
    {"no century is added", "92\r", "", 0, 1, year_prompt},
    {"a year before Christ", "-1992\r", "", 0, 1, year_prompt},
    {"letters", "abc\r", "", 0, 1, year_prompt},
    {"nan", "nan\r", "", 0, 1, year_prompt},
    {"1e400", "1e400\r", "", 0, 1, year_prompt},
    {"ten digits, past any int", "9999999999\r", "", 0, 1, year_prompt},
    {"far below any int", "-1e300\r", "", 0, 1, year_prompt},
    {"X as the season asks for the year again", "1992\rX\r", "", 1992, 1, year_prompt},
    {"a digit as the season", "1992\r1\r", "", 1992, 1, year_prompt},
    {"a refused season, then a good answer", "1992\rX\r1993\rF\r", "09/20/1993", 1993, 1, main_prompt},
    {"a refused year, then a good answer", "1949\r1950\rS\r", "02/20/1950", 1950, 1, main_prompt},
    {"Enter at the year prompt leaves", "\r", "", 0, 0, main_prompt},
    {"Esc at the year prompt leaves", "19\x1b", "", 0, 0, main_prompt},
    {"a leading blank at the year prompt leaves", " 1992\r", "", 0, 0, main_prompt},
    {"Enter at the season prompt leaves", "1992\r\r", "", 1992, 0, main_prompt},
    {"Esc at the season prompt leaves", "1992\rS\x1b", "", 1992, 0, main_prompt},
    {"a leading blank at the season prompt leaves", "1992\r S\r", "", 1992, 0, main_prompt},
    {"leaving keeps the season in force", "1992\rS\rO\r", "02/20/1992", 1992, 0, main_prompt},
    {"so does an unanswered season", "1992\rS\rO1993\r\r", "02/20/1992", 1993, 0, main_prompt},
    {"and a refused year", "1992\rS\rO1949\r\r", "02/20/1992", 1992, 1, main_prompt},
    {"a new season replaces the old", "1992\rF\rO2000\rS\r", "02/20/2000", 2000, 0, main_prompt},
};

class season_entry : public testing::TestWithParam<season_case> {};

TEST_P(season_entry, sets_the_season_only_from_a_complete_answer)
{
    const season_case& c = GetParam();
    session s;
    s.term.type(std::string("O") + c.keys);
    s.run();
    // Stays empty when no season is set, which matches the empty start_date in the table.
    // Otherwise the half gives the month, 2 or 9, and the 20 is fixed in the format: spring 1992
    // gives 02/20/1992.
    char start[16] = {};
    if (s.st.given.period.season != season_half::none)
        std::snprintf(start, sizeof start, "%02d/20/%04d", s.st.given.period.season == season_half::spring ? 2 : 9, s.st.given.period.year);
    EXPECT_STREQ(start, c.start_date) << c.name;
    EXPECT_EQ(s.st.yr, c.yr) << c.name;
    EXPECT_EQ(s.bells(), c.bells) << c.name;
    EXPECT_EQ(s.row(25), padded(c.prompt)) << c.name;
    // Without satellite or antenna there is no table to draw, so rows 1 to 24 must look as they
    // did at start-up, whatever was answered.
    expect_rows(s, start_rows({}), c.name);
    // Compares pointers, not text. It works because the table stores main_prompt itself; a literal
    // with the same words would not match.
    if (c.prompt == main_prompt)
        return;
    const bool season = std::string_view(c.prompt).starts_with("ENTER <S>");
    // The last column in reverse: the colon of the year prompt, or the blank before the year in
    // the season prompt. The column after it must be normal again.
    const int rev = season ? 28 : 18;
    EXPECT_EQ(s.con.scr().attr_at(rev, 25), attr_reverse) << c.name;
    EXPECT_EQ(s.con.scr().attr_at(rev + 1, 25), attr_normal) << c.name;
    EXPECT_EQ(s.con.wherex(), static_cast<int>(std::strlen(c.prompt)) + 1) << c.name
        << ": the echo starts after the prompt";
}

INSTANTIATE_TEST_SUITE_P(entries, season_entry, testing::ValuesIn(season_cases), case_name());

// With every input set and no season yet, the recomputation leaves the table
// rows alone: what is left in them shows whether the dialog blanked them.
struct blank_case {
    const char* name;
    const char* keys;   // typed after O
    bool blanked;
};

// Only leaving the dialog blanks the rows. After a refused season the second Enter answers the
// year prompt and leaves; after the refused 1949 the dialog is still asking, so the rows must be
// untouched.
const blank_case blank_cases[] = {
    {"Enter at the year prompt", "\r", true},
    {"Esc at the year prompt", "\x1b", true},
    {"Enter at the season prompt", "1992\r\r", true},
    {"after a refused season", "1992\rX\r\r", true},
    {"not while a refused year is asked again", "1949\r", false},
};

class season_left : public testing::TestWithParam<blank_case> {};

TEST_P(season_left, blanks_the_table_rows)
{
    const blank_case& c = GetParam();
    session s;
    // Sets every input but the season, and has to come before the junk is written, as it draws the
    // screen.
    s.run({"87", "SAT", "HERE", "41.07", "76.2858", "3"});
    // 77 characters from column 3 reach column 79, so the frame in columns 1 and 80 is not
    // overwritten.
    const std::string junk(77, '#');
    for (int r = 13; r <= 23; ++r) {
        s.con.gotoxy(3, r);
        s.con.cputs(junk);
    }
    s.term.type(std::string("O") + c.keys);
    // Goes on from the screen as it stands, with the junk still in the rows.
    s.resume();
    for (int r = 13; r <= 23; ++r) {
        if (c.blanked) {
            // Checks the 74 columns from 3 to 76 and makes no claim about 77 to 79. The other
            // branch expects all 77 characters of junk.
            EXPECT_EQ(s.row(r, 3, 76), std::string(74, ' ')) << c.name << ", row " << r;
        } else {
            EXPECT_EQ(s.row(r, 3, 79), junk) << c.name << ", row " << r;
        }
    }
    // Blanking must stay inside the frame: both edges of the row are still there.
    EXPECT_EQ(s.row(13, 1, 2), "| ");
    EXPECT_EQ(s.row(13, 80, 80), "|");
}

INSTANTIATE_TEST_SUITE_P(entries, season_left, testing::ValuesIn(blank_cases), case_name());

} // namespace
