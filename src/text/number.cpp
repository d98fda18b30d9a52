/*
 * Scans by hand to find where a decimal number ends, then has std::from_chars convert exactly that
 * stretch. `end` moves off `s` only when both succeed.
 */
#include "text/number.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
}

double str_to_num(const char* s, const char** end)
{
    if (end != nullptr)
        *end = s;
    if (s == nullptr)
        return 0.0;
    const char* p = s;
    while (is_space(*p))
        ++p;
    bool neg = false;
    // The sign is taken off here because from_chars accepts no leading plus.
    if (*p == '+' || *p == '-')
        neg = (*p++ == '-');
    const char* start = p;
    int digits = 0;
    while (is_digit(*p)) {
        ++p;
        ++digits;
    }
    if (*p == '.') {
        ++p;
        while (is_digit(*p)) {
            ++p;
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        // An exponent counts only with a digit: "2em" reads as 2 and stops at the e.
        if (is_digit(*q)) {
            while (is_digit(*q))
                ++q;
            p = q;
        }
    }
    double v = 0.0;
    auto [stop, ec] = std::from_chars(start, p, v, std::chars_format::general);
    // A value outside a double's range leaves `end` at `s`.
    if (ec != std::errc() || stop != p || !std::isfinite(v))
        return 0.0;
    if (end != nullptr)
        *end = p;
    return neg ? -v : v;
}
