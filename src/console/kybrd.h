// The command line (row 25) and line entry from the keyboard.
#pragma once

#include <cstdint>

class console;

constexpr int cmd_row = 25;

// Reads one entry of `width` characters into `buf` (at least width + 1
// bytes), echoing it at the cursor. Enter (CR, 13) ends it; Ctrl-J (LF, 10)
// does not, and is dropped without a bell. Esc empties it and ends it;
// Backspace erases; other control codes are dropped; a key that does not fit
// a full entry rings the bell. The entry always comes back as exactly
// `width` characters, blanks filling it up, and a NUL: a blank first
// character means nothing was entered.
void get_kybrd(console& con, char* buf, std::int16_t width);
// Throws away every key that is already waiting; never waits.
void clr_kybrd(console& con);
void beep(console& con);
// Blanks row 25 in the current attribute and puts the cursor at (1, 25).
void clr_cmd_line(console& con);
// Writes `text` literally in reverse video, then sets normal video.
void rev_printf(console& con, const char* text);
void curon(console& con);
void curoff(console& con);
