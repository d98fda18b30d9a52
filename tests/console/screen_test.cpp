// The screen model: how output lands in the cells and moves the cursor.
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
    s.plain("ab\b\a");
    EXPECT_EQ(s.row_text(5, 10, 12), "ab ");
    EXPECT_EQ(s.wherex(), 11);
    EXPECT_EQ(s.take_bells(), 1);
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
    s.cputs("yzOVERFLOW");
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
    EXPECT_EQ(img[2 * (4 * 80 + 4)], 's');
    EXPECT_EQ(img[2 * (4 * 80 + 4) + 1], attr_reverse);
    s.textattr(attr_normal);
    s.clrscr();
    s.copy_in(img);
    EXPECT_EQ(s.row_text(5, 5, 9), "saved");
    EXPECT_EQ(s.attr_at(9, 5), attr_reverse);
}

TEST(screen, cursor_positions_stay_on_the_screen)
{
    screen s;
    s.gotoxy(0, 99);
    EXPECT_EQ(s.wherex(), 1);
    EXPECT_EQ(s.wherey(), 25);
    s.gotoxy(81, -3);
    EXPECT_EQ(s.wherex(), 80);
    EXPECT_EQ(s.wherey(), 1);
}

} // namespace
