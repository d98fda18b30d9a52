// JSON text, for every JSON the program writes (the reports, the station
// schedule): members in the order they are added, numbers always in fixed
// notation at the precision the caller gives, never an exponent, and
// strings escaped as RFC 8259 asks, whole however long.
#pragma once

#include <string>
#include <string_view>

// A JSON string of UTF-8 text: '"' and '\' escaped, control characters as
// \u00XX, and a byte that is not part of a well-formed UTF-8 sequence as
// \ufffd (the replacement character), so that the text is always valid.
std::string json_string(std::string_view s);
// The same, or null for empty text.
std::string json_string_or_null(std::string_view s);
// A number in fixed notation with prec decimals (as fixed() writes it);
// null for NaN, which stands for "not computed" or "none".
std::string json_number(double v, int prec);

// One JSON object on one line: {"a": 1, "b": "x"}.
class json_object {
public:
    // A member whose value is JSON text already (a number, a nested object,
    // null).
    json_object& raw(std::string_view key, const std::string& value);
    json_object& str(std::string_view key, std::string_view value) { return raw(key, json_string(value)); }
    json_object& num(std::string_view key, double v, int prec) { return raw(key, json_number(v, prec)); }
    json_object& integer(std::string_view key, long v) { return raw(key, std::to_string(v)); }
    std::string text() const { return "{" + members_ + "}"; }
    // The members alone, without the braces, for an object written over
    // several lines.
    const std::string& members() const { return members_; }

private:
    std::string members_;
};
