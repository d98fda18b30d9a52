// Code page 437, the character set of the screen model, and its Unicode
// glyphs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The glyph of a code page 437 byte; 0 shows as a blank.
char32_t cp437_glyph(std::uint8_t b);
// The byte whose glyph is `c` (ASCII maps to itself from 32 to 126), or -1.
int cp437_byte(char32_t c);
// UTF-8 text as code page 437, for showing on the screen: a control
// character, a character without a byte there, and a byte that is not
// UTF-8 become '?'.
std::string utf8_to_cp437(std::string_view text);
// Code page 437 text as UTF-8.
std::string cp437_to_utf8(std::string_view text);
