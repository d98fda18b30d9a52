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
    // The object up to the value of a last member `key`, for a value (a
    // json_lines array) written after, piece by piece; the caller closes
    // the object with "}".
    std::string open(std::string_view key) const;
    bool empty() const { return members_.empty(); }

private:
    std::string members_;
};

// One JSON array on one line: ["a", "b"].
class json_array {
public:
    json_array& raw(const std::string& value);
    json_array& str(std::string_view value) { return raw(json_string(value)); }
    std::string text() const { return "[" + items_ + "]"; }
    bool empty() const { return items_.empty(); }

private:
    std::string items_;
};

// A JSON array written item by item as the items are made, each item on a
// line of its own at `indent`:
//   [
//     {...},
//     {...}
//   ]
// with the closing bracket at `close_indent`. An empty array is "[]", or,
// with `break_empty`, the bracket still on a line of its own.
class json_lines {
public:
    explicit json_lines(std::string_view indent = "  ", std::string_view close_indent = "", bool break_empty = false)
        : indent_(indent), close_indent_(close_indent), break_empty_(break_empty)
    {
    }
    static std::string open() { return "["; }
    // The text of one more item (JSON text already).
    std::string item(std::string_view json);
    std::string close() const;
    bool empty() const { return first_; }

private:
    std::string indent_, close_indent_;
    bool break_empty_;
    bool first_ = true;
};

// A JSON object over several lines, a member a line at `indent` + 2, its
// closing brace at `indent`.
class json_block {
public:
    explicit json_block(int indent = 0) : indent_(static_cast<std::size_t>(indent), ' ') {}
    json_block& raw(std::string_view key, const std::string& value);
    // The members of a one-line object, together on one line of this one.
    json_block& members(const json_object& o);
    std::string text() const;

private:
    std::string indent_;
    std::string lines_;
};
