// The command cycle: the command table, the version notice and the quit
// sequence.
#include "session.h"
#include "reports/options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

namespace {

struct stray_case {
    const char* name;
    // A function rather than a string, because the cases feed the terminal through different
    // calls: ext for F1 and Home, type for the rest.
    std::function<void(script_term&)> keys;
};

const stray_case stray_cases[] = {
    {"a letter", [](script_term& t) { t.type("X"); }},
    {"a digit", [](script_term& t) { t.type("5"); }},
    {"F1", [](script_term& t) { t.ext(59); }},
    {"Home", [](script_term& t) { t.ext(71); }},
    {"Tab", [](script_term& t) { t.type({9}); }},
    {"Ctrl-J, which is not Enter", [](script_term& t) { t.type({10}); }},
    {"Ctrl-S", [](script_term& t) { t.type({19}); }},
    {"Ctrl-Q", [](script_term& t) { t.type({17}); }},
    {"a code above 127", [](script_term& t) { t.type({0xE9}); }},
};

class stray_key : public testing::TestWithParam<stray_case> {};

// A key that is no command rings once and shows every key in the prompt's
// place, the rest of the screen untouched; the next command works from
// there and brings the main prompt back.
TEST_P(stray_key, rings_once_and_shows_every_key)
{
    session s;
    s.run();
    // The screen is copied into a separate object before the key is fed, so its rows can still be
    // read as text after the session has gone on and changed its own.
    scrn_image_t img;
    s.con.scr().copy_out(img);
    screen before;
    before.copy_in(img);
    GetParam().keys(s.term);
    s.resume();
    EXPECT_EQ(s.bells(), 1) << GetParam().name;
    // Rows 1 to 24 must match the copy; row 25 is left out because the key line replaces the
    // prompt there.
    for (int r = 1; r < 25; ++r)
        EXPECT_EQ(s.row(r), before.row_text(r)) << "row " << r;
    EXPECT_EQ(s.row(25), padded(key_line));
    for (const char* key : {"<M>", "<N>", "<G>", "<V>"})
        EXPECT_NE(s.row(25).find(key), std::string::npos) << key;
    // Columns count from 1, so the length of the key line is the column of its closing bracket and
    // one less is the blank inside "< >". With a line of 50 characters the cursor stands at 49,
    // and columns 48 to 50 read "< >".
    EXPECT_EQ(s.con.wherex(), static_cast<int>(std::strlen(key_line)) - 1);
    EXPECT_EQ(s.row(25, s.con.wherex() - 1, s.con.wherex() + 1), "< >");
    EXPECT_FALSE(s.quit);

    // A fresh session gets the stray key and then a whole edit: S opens the satellite prompt, N
    // picks the name, X and Enter fill it in, and the last Enter leaves the edit. Column 21 of row
    // 4 is the first cell of the name.
    session t;
    t.run();
    GetParam().keys(t.term);
    t.term.type("SNX\r\r");
    t.resume();
    EXPECT_EQ(t.row(4, 21, 21), "X") << "S works from the key line";
    EXPECT_EQ(t.row(25), padded(main_prompt)) << "and the main prompt is back";
}

INSTANTIATE_TEST_SUITE_P(keys, stray_key, testing::ValuesIn(stray_cases));

// A key typed while the notice shows is the next command, not lost.
struct typed_case {
    // Also the suffix of the generated test name, so it must be unique and hold just letters,
    // digits and underscores.
    const char* name;
    const char* ahead;   // typed during the notice
    const char* next;    // what row 25 then begins with
};

const typed_case typed_cases[] = {
    {"satellite", "S", "EDIT <N>ame, <L>ongitude, <F>requency, or <ENTER>:"},
    {"quit", "q", "SAVE SCREEN TO A FILE?"},
    {"version_again", "V", "EDIT <S>atellite"},
    {"stray_key_rings", "X", "KEYS: S A O I Q"},
};

// GoogleTest finds this overload by argument lookup. Without it a failing case would be shown as
// the raw bytes of the struct, which are pointers.
void PrintTo(const typed_case& c, std::ostream* os) { *os << c.name; }

class version_then : public testing::TestWithParam<typed_case> {};

TEST_P(version_then, a_key_typed_during_the_notice_is_the_next_command)
{
    const typed_case& c = GetParam();
    session s;
    s.term.type("v").ahead(c.ahead);
    s.run();
    const std::string next = c.next;
    EXPECT_EQ(s.row(25).substr(0, next.size()), next);
    // Each notice pauses once and rings once. The first v accounts for one of each; V typed ahead
    // shows the notice again and makes both counts 2, while X adds a bell for a stray key but no
    // pause.
    EXPECT_EQ(s.term.pauses(), c.ahead[0] == 'V' ? 2 : 1);
    EXPECT_EQ(s.bells(), c.ahead[0] == 'V' || c.ahead[0] == 'X' ? 2 : 1);
    EXPECT_TRUE(s.term.done()) << "the key was read";
}

INSTANTIATE_TEST_SUITE_P(keys, version_then, testing::ValuesIn(typed_cases),
                         [](const testing::TestParamInfo<typed_case>& i) { return std::string(i.param.name); });

TEST(version, keys_typed_during_other_commands_are_still_dropped)
{
    // Were the S kept, row 25 would show the satellite edit prompt instead of the main one.
    session s;
    s.term.type("M").ahead("S");
    s.run();
    EXPECT_EQ(s.row(25), padded(main_prompt));
}

TEST(version, notice_names_the_program_and_its_edit_date)
{
    // The notice is on row 25 just while the program pauses, and the main prompt has replaced it
    // by the time the run ends. Overriding pause catches the row at that moment.
    struct notice_term : script_term {
        std::string seen;
        void pause(const screen& s, int) override { seen = s.row_text(25); }
    } term;
    console con(term);
    state st;
    term.type("V");
    // There is no session here to end the run, so the test itself catches the exception that marks
    // the end of the script and goes on to its checks.
    try {
        run(st, con, options{});
    } catch (const script_end&) {
    }
    EXPECT_EQ(term.seen.rfind("HELIOTAB", 0), 0u) << term.seen;
    EXPECT_NE(term.seen.find("Edit DT: 3/12/94"), std::string::npos) << term.seen;
    EXPECT_EQ(con.scr().attr_at(1, 25), attr_reverse);
}

// Every key of the command table, in both cases: what the program asks next.
struct command_case {
    // An int, so that Enter (13) and Esc (27) sit in the same table as the letters.
    int key;
    const char* next;   // what row 25 (or, for the help, its footer) begins with
};

const command_case command_cases[] = {
    {'S', "EDIT <N>ame, <L>ongitude, <F>requency, or <ENTER>:"},
    {'s', "EDIT <N>ame, <L>ongitude, <F>requency, or <ENTER>:"},
    {'A', "EDIT <1> Location, <2> Lat, <3> Lng, <4> UTC/LOC, <5> Size, <6> Mask, <ENTER>:"},
    {'a', "EDIT <1> Location, <2> Lat, <3> Lng, <4> UTC/LOC, <5> Size, <6> Mask, <ENTER>:"},
    {'O', "ENTER year <1992>:"},
    {'o', "ENTER year <1992>:"},
    {'I', "[SCRN# 1 of 8]"},
    {'i', "[SCRN# 1 of 8]"},
    {'Q', "SAVE SCREEN TO A FILE?"},
    {'q', "SAVE SCREEN TO A FILE?"},
    {13, "SAVE SCREEN TO A FILE?"},
    {27, "SAVE SCREEN TO A FILE?"},
    {'V', "EDIT <S>atellite"},
    {'v', "EDIT <S>atellite"},
};

class command_key : public testing::TestWithParam<command_case> {};

TEST_P(command_key, runs_its_command)
{
    const command_case& c = GetParam();
    session s;
    s.term.type({c.key});
    s.run();
    std::string next = c.next;
    EXPECT_EQ(s.row(25).substr(0, next.size()), next) << "key " << c.key;
    // Of the keys in the table, V and v alone ring and pause, for the notice; the others must do
    // neither.
    EXPECT_EQ(s.bells(), c.key == 'V' || c.key == 'v' ? 1 : 0);
    EXPECT_EQ(s.term.pauses(), c.key == 'V' || c.key == 'v' ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(keys, command_key, testing::ValuesIn(command_cases));

struct quit_case {
    const char* keys;
    bool quits;
    int bells;
};

// The first key opens the save question, the second answers it and the third answers the quit
// question. In "Q\x1b\r" Esc passes the save question and Enter counts as a no to quitting, as x
// does in "QNx". A hex escape runs on through every hex digit after it, so "\x1bNY" works because
// N is not one; a letter from A to F there would be swallowed.
const quit_case quit_cases[] = {
    {"QNY", true, 0}, {"qny", true, 0}, {"\rNY", true, 0}, {"\x1bNY", true, 0},
    {"QNN", false, 1}, {"QNx", false, 1}, {"Q\x1b\r", false, 1}, {"qnY", true, 0},
};

class quit_sequence : public testing::TestWithParam<quit_case> {};

TEST_P(quit_sequence, ends_only_on_yes_to_the_quit_question)
{
    const quit_case& c = GetParam();
    session s;
    s.run({"87", "SAT", "HERE"});
    scrn_image_t before;
    // Taken after the first run has stopped at the main prompt with its three inputs drawn, so a
    // refused quit can be compared with it.
    s.con.scr().copy_out(before);
    s.term.type(c.keys);
    s.resume();
    EXPECT_EQ(s.quit, c.quits);
    EXPECT_EQ(s.bells(), c.bells);
    if (c.quits) {
        EXPECT_EQ(s.status, 0);
        for (int r = 1; r <= 25; ++r)
            EXPECT_EQ(s.row(r), std::string(80, ' ')) << "the screen is cleared on the way out";
    } else {
        scrn_image_t after;
        s.con.scr().copy_out(after);
        EXPECT_EQ(before, after) << "back at the main prompt, screen unchanged";
    }
}

INSTANTIATE_TEST_SUITE_P(answers, quit_sequence, testing::ValuesIn(quit_cases));

TEST(quit_sequence, a_function_key_answers_one_question_only)
{
    session s;
    // If one function key were read as two keys, the second would answer the quit question as a
    // no, and the main prompt would be back with a bell.
    s.term.type("Q").ext(59);   // F1 at the save question
    s.run();
    EXPECT_EQ(s.row(25), padded("QUIT PROGRAM?  <Y>es or <N>o:"));
    EXPECT_EQ(s.bells(), 0);
}

TEST(quit_sequence, asks_to_save_then_to_quit)
{
    session s;
    s.term.type("Q");
    s.run();
    EXPECT_EQ(s.row(25), padded("SAVE SCREEN TO A FILE?  <Y>es or <N>o:"));
    // The question is 38 characters long, so reverse video ends at column 38, column 39 is a
    // normal blank and the cursor waits at 40. The quit question below has 29 characters, which
    // puts its cursor at 31 by the same rule.
    EXPECT_EQ(s.con.scr().attr_at(38, 25), attr_reverse);
    EXPECT_EQ(s.con.scr().attr_at(39, 25), attr_normal);
    EXPECT_EQ(s.con.wherex(), 40);
    session t;
    t.term.type("QN");
    t.run();
    EXPECT_EQ(t.row(25), padded("QUIT PROGRAM?  <Y>es or <N>o:"));
    EXPECT_EQ(t.con.wherex(), 31);
}

} // namespace
