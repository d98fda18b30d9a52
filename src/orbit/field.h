// Reading the fields of element files: strict, locale-free numbers and
// ISO 8601 epochs. A field is read whole; anything that is not part of the
// number is a refusal, not a silent stop.
#pragma once

#include "math/constants.h"
#include "status/outcome.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace orbit {

// What a reader of a text gives: its value, or its refusal and the line of
// the text that refusal is about (from 1), for the file's messages to name.
template <class T>
struct at_line : outcome<T> {
    using outcome<T>::outcome;
    int line = 0;
};

// A refusal of result type R (an at_line) about `line`.
template <class R>
R refused_at(int line, std::string why)
{
    R r = refused(std::move(why));
    r.line = line;
    return r;
}

// The text without leading and trailing blanks (space, tab, CR, LF).
std::string_view trim(std::string_view s);

// A decimal number filling all of s (blanks around it allowed): an optional
// sign, digits with an optional point (".1845686" and "5." are numbers), an
// optional exponent ("-.22483E-4"). No "nan", "inf" or hexadecimal; the
// result is finite. False when s is not such a number.
bool parse_decimal(std::string_view s, double& out);

// A whole number filling all of s (blanks around it allowed), optional sign.
bool parse_integer(std::string_view s, std::int64_t& out);

// An instant in UTC split into whole days since 1970-01-01 and the fraction
// of the day, [0, 1).
struct utc_epoch {
    std::int64_t day = 0;
    double frac = 0.0;
};

// An ISO 8601 UTC date-time: YYYY-MM-DDThh:mm:ss[.f...] or the ordinal
// form YYYY-DDDThh:mm:ss[.f...], an optional trailing Z; the time may be
// left out (midnight). Years 1900 to 2100. False when s is not one.
bool parse_iso_epoch(std::string_view s, utc_epoch& out);

// Days from 1970-01-01 to the first of January of a year.
std::int64_t days_to_new_year(int year);

// UTC seconds since 1970 of an epoch (the program's instants).
inline double epoch_seconds(const utc_epoch& e) { return (double(e.day) + e.frac) * day_s; }

// What is wrong with one field: its name, its line (for two-line sets 0
// or 1, which of the two; elsewhere the file's line), and a sentence saying
// what was found and what is accepted.
struct field_error {
    std::string field;
    int line = 0;
    std::string problem;
};

// The refusal of one field, for `return refuse(...)`.
field_error refuse(std::string_view field, int line, std::string problem);

// A value read from the fields of an entry, or the field that refuses it:
// the refusal says "FIELD: problem", and `why` keeps the parts, for the
// file's reader to place the entry and give its reason.
template <class T>
struct from_fields : outcome<T> {
    using outcome<T>::outcome;
    from_fields(field_error e)
        : outcome<T>(refused(e.field.empty() ? e.problem : e.field + ": " + e.problem)), why(std::move(e))
    {
    }
    field_error why;
};

// The text in double quotes, for messages.
std::string quote(std::string_view s);

// Case-insensitive equality of ASCII text.
bool same_text(std::string_view a, std::string_view b);

} // namespace orbit
