/*
 * Line entry and small screen helpers on top of the console. get_kybrd takes keys one at a time,
 * echoes the accepted ones and leaves a blank-padded buffer; the other functions each wrap a few
 * console or screen calls.
 */
#include "console/kybrd.h"

#include "console/console.h"

namespace {
constexpr int key_bs = 8;
constexpr int key_lf = 10;   // Ctrl-J
constexpr int key_enter = 13;
constexpr int key_esc = 27;
}

void get_kybrd(console& con, char* buf, std::int16_t width)
{
    if (width < 1)
        width = 1;
    int count = 0;
    for (;;) {
        int ch = con.read_key();
        if (ch == key_enter)
            break;
        if (ch == key_lf)   // not Enter, and not worth a bell
            continue;
        if (ch == key_esc) {
            // With the count at 0 the padding loop below blanks the whole buffer, whatever was
            // typed.
            count = 0;
            break;
        }
        if (ch == key_bs) {
            if (count > 0) {
                --count;
                // Steps back, overwrites with a blank and steps back again.
                con.plain("\b \b");
            }
        } else if (ch == 0) {
            if (count == width)
                beep(con);
            // Must be read here, or it would pass for a character: Left's scan code 75 is 'K'.
            con.read_key();   // the scan code of a key without a character
        } else if (count == width) {
            beep(con);
        } else if (ch >= 32 && ch <= 127) {
            char c = static_cast<char>(ch);
            con.plain(std::string_view(&c, 1));
            buf[count++] = c;
        }
    }
    for (int i = count; i < width; ++i)
        buf[i] = ' ';
    buf[width] = '\0';
}

void clr_kybrd(console& con)
{
    while (con.key_waiting())
        con.read_key();
}

void beep(console& con)
{
    con.plain("\a");
}

void clr_cmd_line(console& con)
{
    con.gotoxy(1, cmd_row);
    con.clreol();
}

void rev_printf(console& con, const char* text)
{
    con.textattr(attr_reverse);
    con.cputs(text);
    con.textattr(attr_normal);
}

void curon(console& con)
{
    screen& s = con.scr();
    // Clears only the hiding bit, so the cursor shape survives a curoff and curon pair.
    s.set_shape(s.shape_start() & ~0x20, s.shape_end());
}

void curoff(console& con)
{
    screen& s = con.scr();
    s.set_shape(s.shape_start() | 0x20, s.shape_end());
}
