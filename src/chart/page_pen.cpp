#include "chart/page_pen.h"

#include "text/format.h"

#include <cmath>
#include <cstddef>
#include <string>

// UTF-8 as it can be shown: a byte that does not begin or continue a
// well-formed character, and a control character, become '?'.
std::string page_shown(const std::string& s)
{
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        int len = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3
                                                            : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= n;
        for (int k = 1; ok && k < len; ++k)
            ok = (p[i + static_cast<std::size_t>(k)] & 0xC0) == 0x80;
        if (ok && len >= 3) {
            // No overlong forms, surrogates or code points past U+10FFFF.
            const unsigned char d = p[i + 1];
            ok = !(c == 0xE0 && d < 0xA0) && !(c == 0xED && d > 0x9F) && !(c == 0xF0 && d < 0x90) &&
                 !(c == 0xF4 && d > 0x8F);
        }
        if (!ok) {
            out += '?';
            ++i;
            continue;
        }
        if (len == 1 && (c < 0x20 || c == 0x7F))
            out += '?';
        else
            out.append(s, i, static_cast<std::size_t>(len));
        i += static_cast<std::size_t>(len);
    }
    return out;
}

std::string deg_text(double v, int prec) { return fixed(v, 0, prec) + "\u00B0"; }

// A longitude or latitude with its hemisphere: positive west or north.
std::string hemi_text(double v, int prec, const char* plus, const char* minus)
{
    return fixed(std::fabs(v), 0, prec) + "\u00B0 " + (v < 0.0 ? minus : plus);
}

// A number as an axis shows it: as many decimals as the step needs, and a
// true minus sign.
std::string axis_num(double v, double step)
{
    int prec = 0;
    while (prec < 4 && std::fabs(step * std::pow(10.0, prec) - std::round(step * std::pow(10.0, prec))) > 1e-6)
        ++prec;
    if (std::fabs(v) < step * 1e-6)
        v = 0.0;
    std::string t = fixed(std::fabs(v), 0, prec);
    return v < 0.0 ? "\u2212" + t : t;
}

// The first step of 1, 2, 2.5 or 5 times a power of ten that is at least v.
double nice_step(double v)
{
    if (!(v > 0.0) || !std::isfinite(v))
        return 1.0;
    const double p = std::pow(10.0, std::floor(std::log10(v)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (m * p >= v * (1.0 - 1e-9))
            return m * p;
    }
    return 10.0 * p;
}
