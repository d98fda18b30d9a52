// Line entry on the command line, and the small command line routines.
#include "console/console.h"
#include "console/keyboard.h"
#include "console/script_term.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Feeds scripted keys to a console and checks the entry they produce, the echoed cells, the cursor
// and the bells. entry_cases goes through get_kybrd, which fills a buffer to a fixed width, and
// edit_cases through read_entry, which returns UTF-8 text without padding. Both queue all their
// keys before reading starts, and done() then has to show that none is left. The remaining tests
// cover dropping waiting keys and the small routines that write to row 25, hide the cursor or
// ring.
struct entry_case {
    const char* name;
    int width;
    // A function rather than a string, so that a case can mix typed text, raw codes and function
    // keys in one chain.
    std::function<void(script_term&)> keys;
    std::string entry;   // what get_kybrd returns
    std::string echo;    // the command line from column 1, as many columns as the width
    int bells;
};

// A key without a character arrives as two codes, 0 and then this number.
const int ext_f1 = 59;

// Each character typed into a full entry rings and is dropped: twelve digits into ten ring twice.
// A backspace then frees the tenth place, so X gives "123456789X". A function key sends two codes
// but rings only once. The echo with \x80\xff is written as two literals because a hex escape
// would otherwise take the digit 2 that follows as part of itself.
const entry_case entry_cases[] = {
    {"Enter at once", 10, [](script_term& t) { t.type("\r"); }, "          ", "          ", 0},
    {"a number", 10, [](script_term& t) { t.type("87.5\r"); }, "87.5      ", "87.5      ", 0},
    {"Esc empties the entry but leaves the echo", 10, [](script_term& t) { t.type("abc\x1b"); },
     "          ", "abc       ", 0},
    {"twelve digits into ten", 10, [](script_term& t) { t.type("123456789012\r"); }, "1234567890",
     "1234567890", 2},
    {"backspace on a full entry, then one more", 10,
     [](script_term& t) { t.type("123456789012\bX\r"); }, "123456789X", "123456789X", 2},
    {"backspace erases on screen", 10, [](script_term& t) { t.type("ab\b\r"); }, "a         ",
     "a         ", 0},
    {"backspace on an empty entry does nothing", 10, [](script_term& t) { t.type("\b\b5\r"); },
     "5         ", "5         ", 0},
    {"a function key on an entry that is not full", 10,
     [](script_term& t) { t.type("1").ext(ext_f1).type("2\r"); }, "12        ", "12        ", 0},
    {"a function key on a full entry rings once", 3,
     [](script_term& t) { t.type("abc").ext(ext_f1).type("\r"); }, "abc", "abc", 1},
    {"control codes are dropped; codes above 127 echo but stay out of this ASCII entry", 10,
     [](script_term& t) { t.type({'1', 9, 1, 31, 128, 255, '2', 13}); }, "12        ", "1\x80\xff" "2      ", 0},
    {"code 127 is stored like a letter", 10, [](script_term& t) { t.type({127, 13}); },
     "\x7f         ", "\x7f         ", 0},
    {"a leading blank is kept", 10, [](script_term& t) { t.type(" 87\r"); }, " 87       ",
     " 87       ", 0},
    {"a control code on a full entry rings", 2, [](script_term& t) { t.type({'a', 'b', 9, 13}); },
     "ab", "ab", 1},
    {"Ctrl-J does not end the entry and is dropped", 10,
     [](script_term& t) { t.type({10, '8', 10, '7', 13}); }, "87        ", "87        ", 0},
    {"Ctrl-J on a full entry is dropped without a bell", 2,
     [](script_term& t) { t.type({'a', 'b', 10, 13}); }, "ab", "ab", 0},
};

class entry : public testing::TestWithParam<entry_case> {};

TEST_P(entry, returns_the_full_width_and_echoes_it)
{
    const entry_case& c = GetParam();
    script_term term;
    console con(term);
    c.keys(term);
    // The echo is read back from column 1 of row 25, so the entry has to start there.
    con.gotoxy(1, 25);
    char buf[64];
    // The filler makes any byte that get_kybrd fails to write visible, whether a padding blank or
    // the terminator.
    std::memset(buf, 'Z', sizeof buf);
    get_kybrd(con, buf, static_cast<std::int16_t>(c.width));
    // The conversion stops at the first zero byte, so this also shows that no terminator comes
    // before the full width. The next check finds it exactly at index width.
    EXPECT_EQ(std::string(buf), c.entry) << c.name;
    EXPECT_EQ(buf[c.width], '\0');
    EXPECT_EQ(con.scr().row_text(25, 1, c.width), c.echo) << c.name;
    EXPECT_EQ(term.bells(), c.bells) << c.name;
    EXPECT_TRUE(term.done()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(keys, entry, testing::ValuesIn(entry_cases));

// The keys that edit an entry, and UTF-8 text through it. The entry
// starts at column 1; `at` is the cursor's column once it ends.
struct edit_case {
    const char* name;
    int width;
    std::function<void(script_term&)> keys;
    std::string text;   // what read_entry returns, UTF-8
    std::string echo;   // the command line from column 1, code page 437 cells
    int at;
    int bells;
};

const int ext_home = 71, ext_left = 75, ext_right = 77, ext_end = 79, ext_del = 83;

// In the case of Right and Left, the first Left reaches column 1 and two more stay there, so x
// goes in before a and the cursor ends at 2. Esc empties the text but leaves the echo and the
// cursor alone. "Peña Ω 中" has 8 characters, which puts the cursor at 9 whatever their bytes. Four
// ñ into a width of 3 ring once and leave the cursor at 4, one past the field.
const edit_case edit_cases[] = {
    {"Left, then a character goes in before the last", 10,
     [](script_term& t) { t.type("ac").ext(ext_left).type("b\r"); }, "abc", "abc       ", 3, 0},
    {"Home, then Delete erases the first", 10,
     [](script_term& t) { t.type("abc").ext(ext_home).ext(ext_del).type("\r"); }, "bc", "bc        ", 1, 0},
    {"End after Home appends again", 10,
     [](script_term& t) { t.type("bc").ext(ext_home).type("a").ext(ext_end).type("d\r"); }, "abcd", "abcd      ", 5,
     0},
    {"Backspace in the middle erases before the cursor", 10,
     [](script_term& t) { t.type("abc").ext(ext_left).type("\b\r"); }, "ac", "ac        ", 2, 0},
    {"Right at the end and Left at the start stay", 10,
     [](script_term& t) { t.type("a").ext(ext_right).ext(ext_left).ext(ext_left).ext(ext_left).type("x\r"); }, "xa",
     "xa        ", 2, 0},
    {"Delete at the end does nothing", 10, [](script_term& t) { t.type("ab").ext(ext_del).type("\r"); }, "ab",
     "ab        ", 3, 0},
    {"a full entry takes no character in the middle", 3,
     [](script_term& t) { t.type("abc").ext(ext_left).type("x\r"); }, "abc", "abc", 3, 1},
    {"a full entry makes room by Delete", 3,
     [](script_term& t) { t.type("abc").ext(ext_home).ext(ext_del).type("x\r"); }, "xbc", "xbc", 2, 0},
    {"Esc empties an edited entry", 10, [](script_term& t) { t.type("ab").ext(ext_left).type("\x1b"); }, "",
     "ab        ", 2, 0},
    {"UTF-8 kept whole, a character without a glyph echoed as a square", 10,
     [](script_term& t) { t.text("Peña Ω 中\r"); }, "Peña Ω 中", "Pe\xa4" "a \xea \xfe  ", 9, 0},
    {"a character is one place for the cursor, whatever its bytes", 10,
     [](script_term& t) { t.text("中文").ext(ext_left).type("\b\r"); }, "文", "\xfe         ", 1, 0},
    {"width counts characters, not bytes", 3, [](script_term& t) { t.text("ñññ").text("ñ\r"); }, "ñññ",
     "\xa4\xa4\xa4", 4, 1},
};

class edit : public testing::TestWithParam<edit_case> {};

TEST_P(edit, moves_inserts_and_erases_where_the_cursor_stands)
{
    const edit_case& c = GetParam();
    script_term term;
    console con(term);
    c.keys(term);
    con.gotoxy(1, 25);
    // Unlike the buffer of get_kybrd, the result carries no trailing blanks, so an emptied entry
    // is an empty string.
    EXPECT_EQ(read_entry(con, c.width), c.text) << c.name;
    // The text is compared as UTF-8 but the cells as code page 437 bytes, so ñ is \xa4 here and a
    // character with no glyph is \xfe.
    EXPECT_EQ(con.scr().row_text(25, 1, c.width), c.echo) << c.name;
    EXPECT_EQ(con.wherex(), c.at) << c.name;
    EXPECT_EQ(term.bells(), c.bells) << c.name;
    EXPECT_TRUE(term.done()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(keys, edit, testing::ValuesIn(edit_cases));

TEST(clr_kybrd, drops_every_waiting_key_and_none_typed_later)
{
    script_term term;
    console con(term);
    // ahead() makes keys that are already waiting, while type() makes one that comes only when the
    // program reads. clr_kybrd has to take a, b and c and stop before d.
    term.ahead("abc").type("d");
    clr_kybrd(con);
    EXPECT_EQ(con.read_key(), 'd');
    clr_kybrd(con);   // nothing waiting: returns at once
    EXPECT_TRUE(term.done());
}

TEST(clr_kybrd, drops_both_codes_of_a_key_without_a_character)
{
    script_term term;
    console con(term);
    term.ahead("x");
    term.ext(72);
    (void)con.read_key();   // x
    // Reading the 0 leaves the second code, 72, waiting. If clr_kybrd did not take it, the next
    // read would see it as the letter H.
    EXPECT_EQ(con.read_key(), 0);
    clr_kybrd(con);
    EXPECT_TRUE(term.done());
}

TEST(command_line, rev_printf_writes_reverse_video_then_sets_normal)
{
    script_term term;
    console con(term);
    con.gotoxy(1, 25);
    // The text must reach the cells as it stands. Taken as a format, its %s would ask for an
    // argument that is not there.
    rev_printf(con, "100%s");
    con.cputs("x");
    EXPECT_EQ(con.scr().row_text(25, 1, 6), "100%sx");
    // Column 5 holds the last character of the prompt and column 6 the x written after it, so the
    // two checks stand on either side of the change of attribute.
    EXPECT_EQ(con.scr().attr_at(5, 25), attr_reverse);
    EXPECT_EQ(con.scr().attr_at(6, 25), attr_normal);
    EXPECT_EQ(con.scr().attr(), attr_normal);
}

TEST(command_line, clr_cmd_line_blanks_row_25_and_homes_the_cursor)
{
    script_term term;
    console con(term);
    con.gotoxy(1, 25);
    rev_printf(con, "prompt");
    // Moves the cursor well away from row 25, so that finding it at (1, 25) afterwards can only be
    // the work of clr_cmd_line.
    con.gotoxy(40, 10);
    clr_cmd_line(con);
    EXPECT_EQ(con.scr().row_text(25), std::string(80, ' '));
    EXPECT_EQ(con.scr().attr_at(1, 25), attr_normal);
    EXPECT_EQ(con.wherex(), 1);
    EXPECT_EQ(con.wherey(), 25);
}

TEST(command_line, the_cursor_hides_and_comes_back_in_its_shape)
{
    script_term term;
    console con(term);
    screen& s = con.scr();
    s.set_shape(0x0B, 0x0C);
    curoff(con);
    // Hiding twice must not lose the shape: one curon has to bring the cursor back with the start
    // and end lines set before the first curoff.
    curoff(con);
    EXPECT_FALSE(s.cursor_visible());
    curon(con);
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_EQ(s.shape_start(), 0x0B);
    EXPECT_EQ(s.shape_end(), 0x0C);
}

TEST(command_line, beep_rings_once_and_writes_nothing)
{
    script_term term;
    console con(term);
    // Column 3 tells a cursor that stayed put from one sent back to column 1.
    con.gotoxy(3, 25);
    beep(con);
    EXPECT_EQ(term.bells(), 1);
    EXPECT_EQ(con.wherex(), 3);
    EXPECT_EQ(con.scr().row_text(25), std::string(80, ' '));
}

} // namespace
