/*
 * Reads numbers and dates out of short pieces of text, trims and compares such text, and builds
 * the refusals that callers report. The parsers trim their input, must use up all of it, and write
 * their result only on success. parse_iso_epoch builds on digits, parse_decimal and the ERFA
 * calendar to give a day count from 1970 and a fraction of a day. Nothing is kept between calls.
 */
#include "orbit/field.h"

#include <erfa.h>

#include <charconv>
#include <cmath>

namespace orbit {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// n digits at s[at...] as a number; false when any is not a digit.
bool digits(std::string_view s, std::size_t at, std::size_t n, int& out) {
    // Tested before any character is read, so callers may ask past the end of a short text.
    if (at + n > s.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (!is_digit(s[i])) return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

} // namespace

field_error refuse(std::string_view field, int line, std::string problem) {
    return {std::string(field), line, std::move(problem)};
}

std::string quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// Folds a to z by hand, so the outcome does not depend on the locale, and bytes outside ASCII must
// match exactly.
bool same_text(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

bool parse_decimal(std::string_view s, double& out) {
    s = trim(s);
    bool neg = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    // Check the shape first: from_chars alone would take "inf" and stop
    // early on trailing text.
    std::size_t i = 0, mantissa = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++mantissa;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_digit(s[i])) ++i, ++mantissa;
    }
    // A lone point or a bare exponent such as "e5" has no mantissa digit and is refused here.
    if (mantissa == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        while (i < s.size() && is_digit(s[i])) ++i, ++exp_digits;
        if (exp_digits == 0) return false;
    }
    if (i != s.size()) return false;
    double v = 0.0;
    // The sign is already off because from_chars takes no plus; a value too large for a double,
    // such as 1e999, comes back as an error and is refused.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    out = neg ? -v : v;
    return true;
}

bool parse_integer(std::string_view s, std::int64_t& out) {
    s = trim(s);
    // from_chars reads a minus by itself but does not take a plus.
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty() || s[0] == '+') return false;
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    out = v;
    return true;
}

std::int64_t days_to_new_year(int year) {
    double djm0 = 0.0, djm = 0.0;
    eraCal2jd(year, 1, 1, &djm0, &djm);
    // For the year 2000, MJD 51544 less 40587 gives 10957 days.
    return std::int64_t(djm) - 40587; // MJD of 1970-01-01
}

bool parse_iso_epoch(std::string_view s, utc_epoch& out) {
    s = trim(s);
    if (!s.empty() && (s.back() == 'Z' || s.back() == 'z')) s.remove_suffix(1);
    int year = 0, month = 0, day = 0;
    if (!digits(s, 0, 4, year) || s.size() < 8 || s[4] != '-') return false;
    if (year < 1900 || year > 2100) return false;
    std::size_t at;
    std::int64_t days;
    // A dash at index 7 marks year-month-day, as in 2023-12-04; in the ordinal form of the same
    // day, 2023-338, that index holds the last digit of the day.
    if (s.size() >= 10 && s[7] == '-') {
        if (!digits(s, 5, 2, month) || !digits(s, 8, 2, day)) return false;
        double djm0 = 0.0, djm = 0.0;
        if (eraCal2jd(year, month, day, &djm0, &djm) != 0) return false;
        // eraCal2jd takes 31 February; the day must exist in its month.
        int y2, m2, d2;
        double f2;
        if (eraJd2cal(djm0, djm, &y2, &m2, &d2, &f2) != 0 || d2 != day || m2 != month) return false;
        days = std::int64_t(djm) - 40587;
        at = 10;
    } else {
        if (!digits(s, 5, 3, day)) return false;
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        if (day < 1 || day > (leap ? 366 : 365)) return false;
        // The first of January is day 1, hence the 1 taken off: 2023-338 gives 19358 + 338 - 1 =
        // 19695.
        days = days_to_new_year(year) + day - 1;
        at = 8;
    }
    double seconds = 0.0;
    if (at < s.size()) {
        int hh = 0, mm = 0, ss = 0;
        if (s[at] != 'T' && s[at] != 't' && s[at] != ' ') return false;
        if (!digits(s, at + 1, 2, hh) || s.size() < at + 9 || s[at + 3] != ':' ||
            !digits(s, at + 4, 2, mm) || s[at + 6] != ':' || !digits(s, at + 7, 2, ss))
            return false;
        if (hh > 23 || mm > 59 || ss > 60) return false;
        double fraction = 0.0;
        std::string_view rest = s.substr(at + 9);
        if (!rest.empty()) {
            if (rest[0] != '.' || rest.size() < 2) return false;
            for (char c : rest.substr(1))
                if (!is_digit(c)) return false;
            // Keeps the point and at most 15 digits; the loop above has already checked the ones
            // left out.
            std::string_view digits_part = rest.substr(0, std::min<std::size_t>(rest.size(), 16));
            if (!parse_decimal(digits_part, fraction)) return false;
        }
        seconds = hh * 3600.0 + mm * 60.0 + ss + fraction;
    }
    out.day = days;
    out.frac = seconds / day_s;
    // Rounding gets here too: 23:59:59.999999999999999 sums to 86400 s in a double, and this step
    // keeps the fraction below 1.
    if (out.frac >= 1.0) { // a leap second's 23:59:60 lands on the next day
        out.day += 1;
        out.frac -= 1.0;
    }
    return true;
}

} // namespace orbit
