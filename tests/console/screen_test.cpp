// The screen model: how output lands in the cells and moves the cursor.
#include "console/console.h"
#include "console/screen.h"
#include "console/script_term.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Exercises the screen model, a grid of 80 by 25 cells with a character and an attribute each, and
// a cursor counted from 1. Text goes in by cputs, plain or put_utf8 and is read back by row_text,
// row_utf8 and attr_at. The later tests follow wide characters, which span two cells, as they are
// cut at a field's end, half overwritten, saved and cleared. All but the last test work on a bare
// screen; that one needs a console for push_scrn and pop_scrn.
TEST(screen, starts_blank_in_normal_video_with_the_cursor_home)
{
    screen s;
    for (int r = 1; r <= scrn_rows; ++r)
        EXPECT_EQ(s.row_text(r), std::string(80, ' '));
    EXPECT_EQ(s.attr_at(80, 25), attr_normal);
    EXPECT_EQ(s.wherex(), 1);
    EXPECT_EQ(s.wherey(), 1);
    EXPECT_TRUE(s.cursor_visible());
}

TEST(screen, eighty_characters_from_column_one_fill_the_row_and_move_to_the_next)
{
    screen s;
    s.gotoxy(1, 3);
    s.cputs(std::string(80, 'x'));
    EXPECT_EQ(s.row_text(3), std::string(80, 'x'));
    // The wrap happens as column 80 is filled, not when the next character comes.
    EXPECT_EQ(s.wherex(), 1);
    EXPECT_EQ(s.wherey(), 4);
}

TEST(screen, plain_output_keeps_the_cell_attribute_and_attributed_output_sets_it)
{
    screen s;
    s.gotoxy(1, 25);
    s.textattr(attr_reverse);
    s.cputs("AB");
    s.textattr(attr_normal);
    s.gotoxy(1, 25);
    // The current attribute is normal by now, yet the c written by plain stays in reverse because
    // its cell was. The d written by cputs takes the normal attribute.
    s.plain("c");
    s.cputs("d");
    EXPECT_EQ(s.row_text(25, 1, 2), "cd");
    EXPECT_EQ(s.attr_at(1, 25), attr_reverse);
    EXPECT_EQ(s.attr_at(2, 25), attr_normal);
}

TEST(screen, backspace_moves_left_without_erasing_and_the_bell_writes_nothing)
{
    screen s;
    s.gotoxy(10, 5);
    // a and b fill columns 10 and 11 and the cursor stands at 12; the backspace moves it to 11 and
    // leaves b in place. The bell is only counted.
    s.plain("ab\b\a");
    EXPECT_EQ(s.row_text(5, 10, 12), "ab ");
    EXPECT_EQ(s.wherex(), 11);
    EXPECT_EQ(s.take_bells(), 1);
    // take_bells returns the count and clears it, so a second call gives 0.
    EXPECT_EQ(s.take_bells(), 0);
    s.gotoxy(1, 5);
    s.plain("\b");
    EXPECT_EQ(s.wherex(), 1);
}

TEST(screen, nothing_scrolls_and_output_past_the_last_cell_is_dropped)
{
    screen s;
    s.gotoxy(1, 1);
    s.cputs("top");
    s.gotoxy(79, 25);
    // y and z fill the last two cells and the rest is dropped, with the cursor held at column 80
    // instead of wrapping.
    s.cputs("yzOVERFLOW");
    // A line feed on the last row is where a terminal would scroll. Row 1 still reading "top" and
    // row 24 still blank show that nothing moved.
    s.plain("\n\nmore");
    EXPECT_EQ(s.row_text(25, 79, 80), "yz");
    EXPECT_EQ(s.row_text(1, 1, 3), "top");
    EXPECT_EQ(s.row_text(24), std::string(80, ' '));
    EXPECT_EQ(s.wherex(), 80);
    EXPECT_EQ(s.wherey(), 25);
}

TEST(screen, clearing_uses_the_current_attribute)
{
    screen s;
    s.textattr(attr_reverse);
    s.clrscr();
    EXPECT_EQ(s.attr_at(40, 12), attr_reverse);
    s.textattr(attr_normal);
    // clreol starts at the cursor's own column: 75 to 80 turn normal, 74 keeps its reverse video,
    // and the cursor does not move.
    s.gotoxy(75, 12);
    s.clreol();
    EXPECT_EQ(s.attr_at(74, 12), attr_reverse);
    EXPECT_EQ(s.attr_at(75, 12), attr_normal);
    EXPECT_EQ(s.attr_at(80, 12), attr_normal);
    EXPECT_EQ(s.wherex(), 75);
}

TEST(screen, an_image_copied_out_and_in_restores_every_cell)
{
    screen s;
    s.gotoxy(5, 5);
    s.textattr(attr_reverse);
    s.cputs("saved");
    scrn_image_t img;
    s.copy_out(img);
    // A cell takes two bytes, character first and then attribute, row after row from zero. Column
    // 5 of row 5 is cell 4 * 80 + 4 = 324, so its character is at byte 648 and its attribute at
    // 649.
    EXPECT_EQ(img[2 * (4 * 80 + 4)], 's');
    EXPECT_EQ(img[2 * (4 * 80 + 4) + 1], attr_reverse);
    // Clearing in normal video means that the reverse video found at the end can only come from
    // the image.
    s.textattr(attr_normal);
    s.clrscr();
    s.copy_in(img);
    EXPECT_EQ(s.row_text(5, 5, 9), "saved");
    EXPECT_EQ(s.attr_at(9, 5), attr_reverse);
}

TEST(screen, cursor_positions_stay_on_the_screen)
{
    screen s;
    // Each coordinate is limited on its own: 0 becomes 1 and 99 becomes 25.
    s.gotoxy(0, 99);
    EXPECT_EQ(s.wherex(), 1);
    EXPECT_EQ(s.wherey(), 25);
    s.gotoxy(81, -3);
    EXPECT_EQ(s.wherex(), 80);
    EXPECT_EQ(s.wherey(), 1);
}

} // namespace

namespace {

// UTF-8 text into a field of cells: wide characters take two cells, none
// is split at the field's end, and blanks fill the rest.
struct utf8_case {
    const char* name;
    const char* text;
    int width;
    const char* shown;   // the field's cells as UTF-8
};

// In five cells the third wide character would need cells 5 and 6, so it is left out whole and
// cell 5 stays blank. A combining mark takes no cell, and a byte that is not UTF-8 shows as one
// replacement character.
const utf8_case utf8_cases[] = {
    {"code_page_437_letters", "Año Ω", 6, "Año Ω "},
    {"wide_characters", "東京局", 6, "東京局"},
    {"wide_at_the_edge_left_out", "東京局", 5, "東京 "},
    {"mixed", "a東b", 5, "a東b "},
    {"combining_mark_dropped", "e\xCC\x81t\xC3\xA9", 4, "et\xC3\xA9 "},
    {"not_utf8", "a\xFFz", 4, "a\xEF\xBF\xBDz "},
    {"cut_to_the_field", "Wilkes-Barre", 6, "Wilkes"},
};

class utf8_field : public testing::TestWithParam<utf8_case> {};

TEST_P(utf8_field, fills_exactly_its_cells)
{
    const utf8_case& c = GetParam();
    screen s;
    s.gotoxy(10, 3);
    s.put_utf8(c.text, c.width);
    // A field from column 10 ends at 9 + width: a width of 6 covers columns 10 to 15, and column
    // 16 has to stay blank.
    EXPECT_EQ(s.row_utf8(3, 10, 9 + c.width), c.shown);
    EXPECT_EQ(s.row_utf8(3, 9 + c.width + 1, 9 + c.width + 1), " ") << "ran past its field";
    EXPECT_EQ(s.wherex(), 10 + c.width);
}

// googletest takes only letters, digits and underscores in these names, and each must be unique;
// that is why this table's names have no blanks.
INSTANTIATE_TEST_SUITE_P(texts, utf8_field, testing::ValuesIn(utf8_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(utf8_field, writing_over_half_a_wide_character_blanks_it)
{
    screen s;
    s.gotoxy(1, 1);
    s.put_utf8("東京", 4);
    // Column 2 is the right half of the first character, so its left half turns blank while the
    // second stays whole. Later the c lands on the left half of the second one, in column 3, and
    // column 4 turns blank.
    s.gotoxy(2, 1);
    s.cputs("x");
    EXPECT_EQ(s.row_utf8(1, 1, 4), " x京");
    s.gotoxy(1, 1);
    s.cputs("abc");
    EXPECT_EQ(s.row_utf8(1, 1, 4), "abc ");
}

TEST(utf8_field, survives_a_save_and_restore_but_not_a_clear)
{
    script_term t;
    console con(t);
    con.gotoxy(1, 1);
    con.scr().put_utf8("東京", 4);
    push_scrn(con);
    con.clrscr();
    EXPECT_EQ(con.scr().row_utf8(1, 1, 4), "    ");
    pop_scrn(con);
    EXPECT_EQ(con.scr().row_utf8(1, 1, 4), "東京");
}

} // namespace
