// The command line (row 25) and line entry from the keyboard.
#pragma once

#include <cstdint>
#include <string>

class console;

constexpr int cmd_row = 25;

// A key code at or above this is a character that has no code page 437
// byte: U+(code - unicode_key). Codes 32 to 255 are code page 437 bytes.
constexpr int unicode_key = 0x100;
// The key code that a terminal delivers for the character c (32 and up).
int char_key(char32_t c);

// Reads one entry of at most `width` characters, echoing it from the
// cursor, and gives it as UTF-8 text. Keys:
//   a character     goes in at the cursor; on a full entry it rings the bell
//   Left, Right     move the cursor one character
//   Home, End       move it to the start and the end
//   Backspace       erases the character before the cursor
//   Delete          erases the character under it
//   Enter (CR, 13)  ends the entry; Ctrl-J (LF, 10) does not, and is
//                   dropped without a bell
//   Esc             empties the entry and ends it (the echo stays)
// Other control codes and keys without a character are dropped (ringing the
// bell on a full entry). A character without a code page 437 byte is echoed
// as a small square, one cell; the text keeps it whole.
std::string read_entry(console& con, int width);

// The entry of read_entry as `width` bytes into `buf` (at least width + 1
// bytes): its ASCII characters (32 to 127; others are dropped), blanks
// filling it up, and a NUL; a blank first character means nothing was
// entered.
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
