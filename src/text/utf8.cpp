/*
 * Converts between UTF-8 and code points, and sizes a code point in terminal cells. The decoder
 * checks each sequence as it reads and steps one byte past a failure, so it keeps moving forward;
 * the encoder only splits its value into six-bit groups. cell_width asks utf8proc for the category
 * first, and for the width only when the code point is neither a control nor unassigned.
 */
#include "text/utf8.h"

#include <utf8proc.h>

namespace {

// Code points that are not assigned yet but, where a character is given
// one, are wide (the ideograph blocks and planes); a terminal keeps their
// place for them.
bool wide_when_assigned(char32_t c)
{
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x2FFFD) || (c >= 0x30000 && c <= 0x3FFFD);
}

} // namespace

std::u32string utf8_decode(std::string_view s)
{
    std::u32string out;
    out.reserve(s.size());
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = at(i);
        // Stays 0 for a byte that cannot lead a sequence: 0x80 to 0xC1, and 0xF5 upwards.
        std::size_t n = 0;
        char32_t cp = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c < 0x80) {
            out += c;
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF) {
            n = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 3;
            cp = c & 0x0F;
            // After 0xE0 a lower second byte would be an overlong form; after 0xED a higher one
            // would be a surrogate.
            lo = c == 0xE0 ? 0xA0 : 0x80;
            hi = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 4;
            cp = c & 0x07;
            // Likewise 0xF0 bars overlong forms and 0xF4 bars values past U+10FFFF.
            lo = c == 0xF0 ? 0x90 : 0x80;
            hi = c == 0xF4 ? 0x8F : 0xBF;
        }
        // The length is tested before the second byte is read, so a sequence cut short by the end
        // of the text is not read past it.
        bool ok = n != 0 && i + n <= s.size() && at(i + 1) >= lo && at(i + 1) <= hi;
        for (std::size_t k = 1; ok && k < n; ++k) {
            ok = at(i + k) >= 0x80 && at(i + k) <= 0xBF;
            // For E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (at(i + k) & 0x3F);
        }
        if (!ok) {
            out += U'\uFFFD';
            // Only one byte is dropped, and the next is tried as a start: E2 82 41 gives two
            // U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out += cp;
        i += n;
    }
    return out;
}

std::string utf8_encode(char32_t c)
{
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

int cell_width(char32_t c)
{
    // Tested before the cast, since a large value could turn negative in the signed type.
    if (c > 0x10FFFF)
        return 1;
    const auto cp = static_cast<utf8proc_int32_t>(c);
    switch (utf8proc_category(cp)) {
    case UTF8PROC_CATEGORY_CC:
        return 1;   // a control shows as one glyph
    case UTF8PROC_CATEGORY_CN:
        return wide_when_assigned(c) ? 2 : 1;
    default:
        return utf8proc_charwidth(cp);
    }
}
