#include "orbit/tle.h"

#include <cmath>

namespace orbit {
namespace {

// Columns from..to, 1-based and inclusive.
std::string_view cols(std::string_view s, std::size_t from, std::size_t to) {
    // Columns 3 to 7 become substr(2, 5). substr throws when the start lies past the end and
    // quietly shortens a field that runs over it, so callers check the line length first.
    return s.substr(from - 1, to - from + 1);
}

// The assumed-point form: sign, five digits, exponent sign and digit.
bool read_assumed_point(std::string_view s, double& out) {
    if (s.size() != 8) return false;
    const char sign = s[0];
    if (sign != ' ' && sign != '+' && sign != '-') return false;
    std::string_view mant = trim(s.substr(1, 5));
    if (mant.empty()) return false;
    for (char c : mant)
        if (c < '0' || c > '9') return false;
    const char esign = s[6];
    if (esign != ' ' && esign != '+' && esign != '-') return false;
    if (s[7] < '0' || s[7] > '9') return false;
    // Rebuilds the number as ordinary decimal text: "-11606-4" becomes "0.11606e-4", and the sign
    // is applied afterwards, giving -0.000011606. A blank exponent sign counts as plus. On a
    // refusal `out` is left untouched.
    std::string text = "0.";
    text += mant;
    text += 'e';
    text += esign == '-' ? '-' : '+';
    text += s[7];
    double v = 0.0;
    if (!parse_decimal(text, v)) return false;
    out = sign == '-' ? -v : v;
    return true;
}

// An angle in degrees within [0, hi] (hi included only for inclination).
bool read_angle(std::string_view text, double& out, double hi, bool hi_included) {
    if (!parse_decimal(text, out)) return false;
    // An azimuth-like angle of 360 is refused since it equals 0, while an inclination of 180 is a
    // value of its own. NaN fails the first comparison. `out` may already hold the rejected value,
    // so callers must not use it after false.
    return out >= 0.0 && (hi_included ? out <= hi : out < hi);
}

// An optional whole number field: blank reads as 0.
bool read_optional_int(std::string_view text, std::int64_t& out) {
    if (trim(text).empty()) {
        // The caller reuses one variable for two fields, so a blank must overwrite it; otherwise
        // the element set number would inherit the ephemeris type.
        out = 0;
        return true;
    }
    return parse_integer(text, out) && out >= 0;
}

} // namespace

int tle_checksum(std::string_view line) {
    int sum = 0;
    // Stops before column 69 so that the checksum digit is not added to itself. Letters, blanks,
    // points and plus signs add nothing: "1 -5" gives 1 + 1 + 5 = 7. A shorter line sums what it
    // has.
    for (std::size_t i = 0; i < 68 && i < line.size(); ++i) {
        const char c = line[i];
        if (c >= '0' && c <= '9') sum += c - '0';
        else if (c == '-') sum += 1;
    }
    return sum % 10;
}

int read_catalogue(std::string_view five) {
    if (five.size() != 5) return -1;
    int lead;
    const char c = five[0];
    if (c >= '0' && c <= '9') lead = c - '0';
    else if (c == ' ') lead = 0;
    else if (c >= 'A' && c <= 'Z' && c != 'I' && c != 'O')
        lead = 10 + (c - 'A') - (c > 'I') - (c > 'O');
    else
        return -1;
    std::string_view rest = five.substr(1);
    // Leading blanks are accepted in old files ("  123"), not inner ones.
    std::size_t i = 0;
    // After a letter or a digit from 1 to 9, a blank is not skipped here and fails the digit test
    // below, so "A 123" gives -1.
    if (lead == 0)
        while (i < rest.size() && rest[i] == ' ') ++i;
    // Five blanks are no number at all, rather than satellite 0.
    if (i == rest.size() && c == ' ') return -1;
    int v = 0;
    for (; i < rest.size(); ++i) {
        if (rest[i] < '0' || rest[i] > '9') return -1;
        v = v * 10 + (rest[i] - '0');
    }
    return lead * 10000 + v;
}

from_fields<satellite> read_tle_fields(std::string_view l1, std::string_view l2) {
    // Both lengths are settled before any indexing, because the direct accesses and cols() below
    // rely on 69 characters.
    if (l1.size() < 69) return refuse("line 1", 0, "is " + std::to_string(l1.size()) + " characters long; a two-line element line has 69");
    if (l2.size() < 69) return refuse("line 2", 1, "is " + std::to_string(l2.size()) + " characters long; a two-line element line has 69");
    if (l1[0] != '1' || l1[1] != ' ') return refuse("line number", 0, "should be \"1 \" at columns 1-2");
    if (l2[0] != '2' || l2[1] != ' ') return refuse("line number", 1, "should be \"2 \" at columns 1-2");

    const int cat1 = read_catalogue(cols(l1, 3, 7));
    if (cat1 < 0)
        return refuse("catalogue number", 0, quote(cols(l1, 3, 7)) + " is not a catalogue number (5 digits, or a letter A-Z without I and O and 4 digits)");
    const int cat2 = read_catalogue(cols(l2, 3, 7));
    if (cat2 != cat1)
        return refuse("catalogue number", 1, quote(cols(l2, 3, 7)) + " differs from line 1's " + quote(cols(l1, 3, 7)) + "; both lines must name the same satellite");

    mean_elements e;
    e.classification = l1[7] == ' ' ? 'U' : l1[7];
    if (e.classification != 'U' && e.classification != 'C' && e.classification != 'S')
        return refuse("classification", 0, quote(cols(l1, 8, 8)) + " is not U, C or S");
    e.designator = std::string(trim(cols(l1, 10, 17)));

    std::int64_t yy = 0;
    std::string_view ytext = cols(l1, 19, 20);
    // Both characters must be digits, so " 5" or "+5" is refused whatever parse_integer would
    // accept.
    if (ytext[0] < '0' || ytext[0] > '9' || ytext[1] < '0' || ytext[1] > '9' || !parse_integer(ytext, yy))
        return refuse("epoch year", 0, quote(ytext) + " is not a two-digit year (57-99 for 1957-1999, 00-56 for 2000-2056)");
    // 98 becomes 1998 and 24 becomes 2024.
    const int year = int(yy < 57 ? 2000 + yy : 1900 + yy);
    double doy = 0.0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The upper bound is one past the last day, as the fraction runs through that day: 366.5 is
    // accepted in a leap year and refused otherwise. Written as a negated range, the test also
    // refuses NaN.
    if (!parse_decimal(cols(l1, 21, 32), doy) || !(doy >= 1.0 && doy < (leap ? 367.0 : 366.0)))
        return refuse("epoch day", 0, quote(cols(l1, 21, 32)) + " is not a day of the year with its fraction (1.0 to " + (leap ? "366.99...)" : "365.99...)"));
    const double whole = std::floor(doy);
    // Day 1 is 1 January itself, hence the -1: a day of year 1.5 gives the new year's day number
    // and a fraction of 0.5.
    e.epoch.day = days_to_new_year(year) + std::int64_t(whole) - 1;
    e.epoch.frac = doy - whole;

    // The two derivatives are stored as the line writes them; the divisions by 2 and 6 in the
    // format are not undone.
    if (!parse_decimal(cols(l1, 34, 43), e.ndot))
        return refuse("first derivative of mean motion", 0, quote(cols(l1, 34, 43)) + " is not a number such as \" .00000023\" or \"-.00000084\"");
    if (!read_assumed_point(cols(l1, 45, 52), e.nddot))
        return refuse("second derivative of mean motion", 0, quote(cols(l1, 45, 52)) + " is not in the form \" 12345-5\" (0.12345e-5)");
    if (!read_assumed_point(cols(l1, 54, 61), e.bstar))
        return refuse("B* drag term", 0, quote(cols(l1, 54, 61)) + " is not in the form \" 12345-5\" (0.12345e-5)");
    std::int64_t v = 0;
    if (!read_optional_int(cols(l1, 63, 63), v))
        return refuse("ephemeris type", 0, quote(cols(l1, 63, 63)) + " is not a digit");
    e.ephemeris_type = int(v);
    if (!read_optional_int(cols(l1, 65, 68), v))
        return refuse("element set number", 0, quote(cols(l1, 65, 68)) + " is not a number of up to 4 digits");
    e.element_set_no = int(v);

    if (!read_angle(cols(l2, 9, 16), e.inclination, 180.0, true))
        return refuse("inclination", 1, quote(cols(l2, 9, 16)) + " is not an angle from 0 to 180 degrees");
    if (!read_angle(cols(l2, 18, 25), e.node, 360.0, false))
        return refuse("right ascension of the ascending node", 1, quote(cols(l2, 18, 25)) + " is not an angle from 0 to 360 degrees");
    std::string_view etext = cols(l2, 27, 33);
    // Seven characters left after trimming rules out blanks at the ends, and the loop rules out
    // inner blanks, signs and points. The value is therefore at least 0 and below 1 without a
    // range check.
    bool ecc_ok = trim(etext).size() == 7;
    for (char c : etext) ecc_ok = ecc_ok && c >= '0' && c <= '9';
    if (!ecc_ok || !parse_decimal("0." + std::string(etext), e.eccentricity))
        return refuse("eccentricity", 1, quote(etext) + " is not seven digits with an assumed leading point (\"0001765\" = 0.0001765)");
    if (!read_angle(cols(l2, 35, 42), e.arg_perigee, 360.0, false))
        return refuse("argument of perigee", 1, quote(cols(l2, 35, 42)) + " is not an angle from 0 to 360 degrees");
    if (!read_angle(cols(l2, 44, 51), e.mean_anomaly, 360.0, false))
        return refuse("mean anomaly", 1, quote(cols(l2, 44, 51)) + " is not an angle from 0 to 360 degrees");
    // Zero is refused along with negative values, so an accepted set has a positive mean motion;
    // the negated form refuses NaN as well.
    if (!parse_decimal(cols(l2, 53, 63), e.mean_motion) || !(e.mean_motion > 0.0 && e.mean_motion < max_mean_motion))
        return refuse("mean motion", 1, quote(cols(l2, 53, 63)) + " is not a mean motion above 0 and below 20 revolutions a day");
    if (!read_optional_int(cols(l2, 64, 68), e.rev_at_epoch))
        return refuse("revolution number", 1, quote(cols(l2, 64, 68)) + " is not a number of up to 5 digits");

    satellite out;
    out.catalogue = cat1;
    out.elements = std::move(e);
    return out;
}

from_fields<satellite> read_tle(std::string_view l1, std::string_view l2) {
    for (int i = 0; i < 2; ++i) {
        std::string_view l = i == 0 ? l1 : l2;
        if (l.size() != 69)
            return refuse(i == 0 ? "line 1" : "line 2", i, "is " + std::to_string(l.size()) + " characters long; a two-line element line has 69");
        // The digit test comes before the subtraction so that a letter or blank in column 69
        // counts as a mismatch.
        if (l[68] < '0' || l[68] > '9' || l[68] - '0' != tle_checksum(l))
            return refuse("checksum", i, "column 69 holds " + quote(l.substr(68, 1)) + " but the line's digits give " + std::to_string(tle_checksum(l)) + "; the line is damaged or altered");
    }
    return read_tle_fields(l1, l2);
}

} // namespace orbit
