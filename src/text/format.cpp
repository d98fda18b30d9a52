/*
 * Turns numbers into text and breaks text into lines. fmt forwards to vfmt, which prints into a
 * bounded stack buffer. fixed uses std::to_chars and turns to fmt only when its own buffer is too
 * small, and decimals_of calls fixed with growing precision.
 */
#include "text/format.h"

#include <string_view>
#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

// The longest text one format gives: four whole 80x25 screens, more than any
// line, field or page the program formats; longer output is cut there.
constexpr std::size_t most_chars = 8000;

} // namespace

std::string vfmt(const char* f, va_list ap)
{
    char buf[most_chars];
    int n = std::vsnprintf(buf, sizeof buf, f, ap);
    if (n < 0)
        return {};
    // vsnprintf returns the length of the uncut text: for 9000 the first 7999 characters are kept,
    // the last byte being the terminator.
    return std::string(buf, static_cast<std::size_t>(n) < sizeof buf ? static_cast<std::size_t>(n) : sizeof buf - 1);
}

std::string fmt(const char* f, ...)
{
    va_list ap;
    va_start(ap, f);
    std::string s = vfmt(f, ap);
    va_end(ap);
    return s;
}

std::string fixed(double v, int width, int prec)
{
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, prec);
    if (ec != std::errc())
        return fmt("%*.*f", width, prec, v);
    std::size_t n = static_cast<std::size_t>(end - buf);
    // A value that rounds to zero is written without a sign: -0.0000001 to
    // six places is 0.000000, not -0.000000.
    const char* from = buf;
    // Digits other than zero, or the letters of -inf, keep the sign.
    if (buf[0] == '-' && std::string_view(buf + 1, n - 1).find_first_not_of("0.") == std::string_view::npos) {
        ++from;
        --n;
    }
    std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
    std::string out(n < w ? w - n : 0, ' ');
    out.append(from, n);
    return out;
}

int decimals_of(double v, int least, int most)
{
    // From 0, -5.75 gives "-6" and "-5.8", which read back differently, then "-5.75", so 2. `most`
    // is returned untried.
    for (int p = least; p < most; ++p) {
        const std::string t = fixed(v, 0, p);
        double back = 0.0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), back);
        if (ec == std::errc() && end == t.data() + t.size() && back == v)
            return p;
    }
    return most;
}

std::vector<std::string> wrap_words(std::string_view text, std::size_t width)
{
    std::vector<std::string> lines;
    // A zero width would take nothing each round and loop forever.
    if (width == 0)
        return lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t n = std::min(width, text.size() - at);
        if (at + n < text.size()) {
            // The search includes the position just past the width, so a word that fills the line
            // is not cut: "ab cd" at width 2 gives "ab" and "cd".
            const std::size_t blank = text.rfind(' ', at + n);
            if (blank != std::string_view::npos && blank > at)
                n = blank - at;
        }
        std::size_t kept = n;
        while (kept > 0 && text[at + kept - 1] == ' ')
            --kept;
        lines.emplace_back(text.substr(at, kept));
        at += n;
        while (at < text.size() && text[at] == ' ')
            ++at;
    }
    return lines;
}
