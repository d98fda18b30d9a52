// Numbers and printf formats as text. The program never sets the numeric
// locale, so the decimal point is always '.'.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>
#include <vector>

// printf into a std::string.
std::string fmt(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string vfmt(const char* f, va_list ap);
// What "%W.Pf" gives for v (W = width, P = prec), without printf: the same
// digits, correctly rounded, in every locale.
std::string fixed(double v, int width, int prec);

// Text broken into lines of at most `width` bytes, each at the last blank
// that fits (the blanks there dropped); a word longer than a line is cut.
std::vector<std::string> wrap_words(std::string_view text, std::size_t width);

// The fewest decimals, from `least` to `most`, with which fixed() writes v
// so that the text reads back as v exactly (`most` where none does): -5.75
// takes two, 5 takes `least`.
int decimals_of(double v, int least, int most);
