// The help text and its paged viewer.
#pragma once

class console;

constexpr int hlp_pages = 8;
constexpr int hlp_lines = 24;
constexpr int hlp_width = 81;   // 80 characters and a NUL

// The help text: eight pages of 24 lines of 80 characters (the last line of
// the last page empty).
extern const char calc_hlp[hlp_pages][hlp_lines][hlp_width];

// Draws page `p` (from 0) of `text` (laid out like calc_hlp), line i on row
// i + 1, with its footer in reverse video on row 25 whatever the lines'
// lengths; `n` is the last page index. Hides the cursor.
void page(console& con, const char* text, int p, int n);
// Shows `text` from its first page and turns pages on keys until Esc, then
// shows the cursor again.
void help(console& con, const char* text, int n);
