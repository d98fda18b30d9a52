// One help page with its footer, and the viewer.
#include "screens/help.h"

#include "console/console.h"
#include "console/keyboard.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr int page_bytes = help_lines * help_width;
constexpr int footer_row = help_lines + 1;   // the screen's last row, on every page

// Code page 437: the medium shade block and the arrows down and up.
constexpr char shade = '\xB1';
constexpr char arrow_down = '\x19';
constexpr char arrow_up = '\x18';

// Keys of the viewer, as the codes it compares (the 0 prefix of a key
// without a character code already dropped).
constexpr int key_enter = 13;
constexpr int key_esc = 27;
constexpr int key_home = 71;
constexpr int key_up = 72;
constexpr int key_pgup = 73;
constexpr int key_end = 79;
constexpr int key_down = 80;
constexpr int key_pgdn = 81;
constexpr int key_digit_1 = '1';

// The footer's three pieces: the page count, the keys, the way out.
void footer(console& con, int p, int n)
{
    const std::string keys = std::string("PRESS:") + shade + "<ENTER>" + shade + "<" + arrow_down + ">" +
                             shade + "<Pg Dn>" + shade + "<" + arrow_up + ">" + shade + "<Pg Up>";
    const std::string way_out = std::string(3, shade) + "+++ <Esc> to EXIT +++" + shade;
    con.textattr(attr_reverse);
    con.cprintf("[SCRN# %1d of %1d]%c", p + 1, n + 1, shade);
    con.cputs(keys);
    con.cputs(way_out);
    con.textattr(attr_normal);
}

// Moves to page `to` and draws it, or rings when it is the current one
// already (the ends of the text never wrap).
void turn(console& con, const char* text, int& cur, int to, int n)
{
    if (to == cur) {
        beep(con);
        return;
    }
    cur = to;
    page(con, text, cur, n);
}

} // namespace

void page(console& con, const char* text, int p, int n)
{
    con.clrscr();
    curoff(con);
    const char* first = text + p * page_bytes;
    // Each line on its own row, so that a short line never pulls the rest
    // (and the footer) up a row.
    for (int i = 0; i < help_lines; ++i) {
        const char* line = first + i * help_width;
        con.gotoxy(1, i + 1);
        con.plain(std::string_view(line, strnlen(line, help_width - 1)));
    }
    con.gotoxy(1, footer_row);
    footer(con, p, n);
}

void help(console& con, const char* text, int n)
{
    int cur = 0;
    page(con, text, cur, n);
    for (;;) {
        clr_kybrd(con);
        int ch = con.read_key();
        if (ch == 0)
            ch = con.read_key();
        switch (ch) {
        case key_enter:
        case key_down:
        case key_pgdn:
            turn(con, text, cur, cur < n ? cur + 1 : cur, n);
            break;
        case key_up:
        case key_pgup:
            turn(con, text, cur, cur > 0 ? cur - 1 : cur, n);
            break;
        case key_home:
            turn(con, text, cur, 0, n);
            break;
        case key_end:
            turn(con, text, cur, n, n);
            break;
        case key_esc:
            curon(con);
            return;
        default:
            if (ch >= key_digit_1 && ch <= key_digit_1 + n) {
                cur = ch - key_digit_1;
                page(con, text, cur, n);
            }
            break;
        }
    }
}
