// The real terminal's keys as the PC key codes the program reads.
#include "console/curses_term.h"
#include "console/keyboard.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Checks three pieces of the real terminal: pc_keys, which turns a curses key into PC key codes,
// narrow_glyph, which picks a character for a terminal without UTF-8, and size_notice, which wraps
// the message shown in too small a window. The key and notice tests call their functions directly
// and need no terminal. The glyph test has to start curses first, because the line-drawing
// characters it compares with are filled in at that point.
struct key_case {
    const char* name;
    // Says how to read wch: a curses KEY_ code if true, a character if false. The two ranges
    // overlap, so the number alone would not tell.
    bool is_key;
    unsigned wch;
    // One code for a plain key, 0 and a second code for an extended key, empty for a key that
    // gives nothing.
    std::vector<int> codes;
};

// The function keys are not one run: F1 to F10 are 59 to 68, but F11 goes on at 133. A character
// outside code page 437 is still passed on, as unicode_key plus its code point, while an unmapped
// function key is dropped.
const key_case key_cases[] = {
    {"Enter as CR", false, '\r', {13}},
    {"Ctrl-J is LF, not Enter", false, '\n', {10}},
    {"Ctrl-S, with flow control off", false, 19, {19}},
    {"Ctrl-Q", false, 17, {17}},
    {"keypad Enter", true, KEY_ENTER, {13}},
    {"Esc", false, 27, {27}},
    {"erase as DEL", false, 127, {8}},
    {"erase as ^H", false, 8, {8}},
    {"curses backspace", true, KEY_BACKSPACE, {8}},
    {"letter", false, 'a', {'a'}},
    {"blank", false, ' ', {' '}},
    {"tilde", false, '~', {'~'}},
    {"tab", false, '\t', {9}},
    {"Home", true, KEY_HOME, {0, 71}},
    {"Up", true, KEY_UP, {0, 72}},
    {"PgUp", true, KEY_PPAGE, {0, 73}},
    {"Left", true, KEY_LEFT, {0, 75}},
    {"Right", true, KEY_RIGHT, {0, 77}},
    {"End", true, KEY_END, {0, 79}},
    {"Down", true, KEY_DOWN, {0, 80}},
    {"PgDn", true, KEY_NPAGE, {0, 81}},
    {"Insert", true, KEY_IC, {0, 82}},
    {"Delete", true, KEY_DC, {0, 83}},
    {"F1", true, static_cast<unsigned>(KEY_F(1)), {0, 59}},
    {"F10", true, static_cast<unsigned>(KEY_F(10)), {0, 68}},
    {"F11", true, static_cast<unsigned>(KEY_F(11)), {0, 133}},
    {"F12", true, static_cast<unsigned>(KEY_F(12)), {0, 134}},
    {"e acute", false, 0xE9, {0x82}},
    {"medium shade", false, 0x2592, {0xB1}},
    {"no code page 437 glyph: its code point", false, 0x4E2D, {unicode_key + 0x4E2D}},
    {"unmapped function key", true, static_cast<unsigned>(KEY_F(20)), {}},
};

class key_map : public testing::TestWithParam<key_case> {};

TEST_P(key_map, gives_the_pc_codes)
{
    const key_case& k = GetParam();
    // -1 is no code in the table, so a slot that is counted but not filled shows up in the
    // comparison.
    int out[2] = {-1, -1};
    int n = pc_keys(k.is_key, k.wch, out);
    // Only the first n slots are compared; with n at 0 the vector is empty, as F20 expects.
    EXPECT_EQ(std::vector<int>(out, out + n), k.codes) << k.name;
}

INSTANTIATE_TEST_SUITE_P(keys, key_map, testing::ValuesIn(key_cases));

} // namespace

namespace {

// Without a UTF-8 locale the help footer's shade and arrows still show,
// from the terminal's line-drawing set.
TEST(narrow_glyphs, use_the_line_drawing_set_or_a_question_mark)
{
    // The line-drawing set is known once curses has started on a terminal
    // type; this one writes to nowhere.
    std::FILE* out = std::fopen("/dev/null", "w");
    std::FILE* in = std::fopen("/dev/null", "r");
    ASSERT_TRUE(out && in);
    SCREEN* sp = newterm("vt100", out, in);
    // newterm gives null if the terminal type is unknown, and the ACS_ values below would then not
    // be set.
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(narrow_glyph(0xB1), ACS_CKBOARD);
    EXPECT_EQ(narrow_glyph(0x18), ACS_UARROW);
    EXPECT_EQ(narrow_glyph(0x19), ACS_DARROW);
    EXPECT_EQ(narrow_glyph(0xC4), ACS_HLINE);
    EXPECT_EQ(narrow_glyph('A'), static_cast<unsigned long>('A'));
    // Code 0 shows as a blank, and 0x82, which is neither ASCII nor in the line-drawing set, as a
    // question mark.
    EXPECT_EQ(narrow_glyph(0), static_cast<unsigned long>(' '));
    EXPECT_EQ(narrow_glyph(0x82), static_cast<unsigned long>('?'));
    // Curses is ended and its screen freed before the streams are closed, since the screen uses
    // them until then.
    endwin();
    delscreen(sp);
    std::fclose(out);
    std::fclose(in);
}

} // namespace

namespace {

// The notice of a terminal smaller than 80x25, at the widths it must fit.
struct notice_case {
    int cols, rows;
};

// Each size falls short of 80x25 in at least one direction, and none is narrower than the longest
// word, so no word has to be cut.
const notice_case notice_cases[] = {{20, 10}, {21, 3}, {30, 10}, {45, 24}, {79, 25}, {80, 24}, {200, 5}};

class size_notice_at : public testing::TestWithParam<notice_case> {};

TEST_P(size_notice_at, fits_the_width_and_names_both_sizes_and_ctrl_c)
{
    const notice_case& c = GetParam();
    const std::string size = std::to_string(c.cols) + "x" + std::to_string(c.rows);
    const std::vector<std::string> lines = size_notice(c.cols, c.rows);
    std::string text;
    for (const std::string& l : lines) {
        EXPECT_LE(l.size(), static_cast<std::size_t>(c.cols)) << size << ": " << l;
        EXPECT_FALSE(l.empty() || l.front() == ' ' || l.back() == ' ') << size << ": '" << l << "'";
        // Joined with a single blank, so a blank lost or doubled at a break makes the text differ.
        text += (text.empty() ? "" : " ") + l;
    }
    // Broken only at blanks: the lines joined again are the whole notice.
    EXPECT_EQ(text, "Heliotab needs a terminal of at least 80x25; this one is " + size +
                        ". Enlarge the window to go on, or press Ctrl-C to quit.");
}

INSTANTIATE_TEST_SUITE_P(sizes, size_notice_at, testing::ValuesIn(notice_cases));

// At 30 columns the first line has 28 characters; " at" would make it 31, so the break comes
// there.
TEST(size_notice, fills_each_line_before_it_breaks)
{
    const std::vector<std::string> want = {
        "Heliotab needs a terminal of",
        "at least 80x25; this one is",
        "30x10. Enlarge the window to",
        "go on, or press Ctrl-C to",
        "quit.",
    };
    EXPECT_EQ(size_notice(30, 10), want);
}

// "Heliotab" has 8 letters, so at 4 columns it becomes two full lines.
TEST(size_notice, cuts_a_word_only_when_it_is_wider_than_the_terminal)
{
    const std::vector<std::string> lines = size_notice(4, 2);
    for (const std::string& l : lines)
        EXPECT_LE(l.size(), 4u) << l;
    EXPECT_EQ(lines[0], "Heli");
    EXPECT_EQ(lines[1], "otab");
}

} // namespace
