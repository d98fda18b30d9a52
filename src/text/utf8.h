// UTF-8 text as code points, and how many terminal cells each one takes.
#pragma once

#include <string>
#include <string_view>

// The code points of UTF-8 text; a byte that begins no well-formed sequence
// (RFC 3629) is U+FFFD, the replacement character.
std::u32string utf8_decode(std::string_view text);
// The UTF-8 of one code point.
std::string utf8_encode(char32_t c);

// The cells a code point takes on a terminal, from the Unicode data of
// libutf8proc: 2 for the wide and fullwidth characters of East Asian scripts
// and for emoji (Unicode Standard Annex #11, East_Asian_Width W and F, with
// the ideograph blocks' unassigned code points), 0 for combining marks and
// zero-width characters, 1 for the rest (controls, and code points beyond
// Unicode, among them).
int cell_width(char32_t c);
