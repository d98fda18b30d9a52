/*
 * Builds JSON by appending strings: the raw and members methods place the separators, and take
 * values that are JSON text already. Keys and text pass through json_string. json_lines stores no
 * items, only whether one was given out, so its caller must write open, each item and close in
 * that order.
 */
#include "text/json.h"

#include "text/format.h"
#include "text/utf8.h"

#include <algorithm>
#include <cmath>

std::string json_string(std::string_view s)
{
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    out.reserve(s.size() + 2);
    // Most text is plain ASCII with nothing to escape: written as it is.
    if (std::all_of(s.begin(), s.end(), [](char ch) {
            const auto c = static_cast<unsigned char>(ch);
            return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
        }))
        return out.append(s) + "\"";
    // Decoding first turns malformed bytes into U+FFFD, so they leave by the same escape as a
    // U+FFFD already in the text.
    for (const char32_t c : utf8_decode(s)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else if (c == U'\uFFFD') {
            out += "\\ufffd";
        } else {
            out += utf8_encode(c);
        }
    }
    return out + "\"";
}

std::string json_string_or_null(std::string_view s)
{
    return s.empty() ? std::string("null") : json_string(s);
}

std::string json_number(double v, int prec)
{
    return std::isnan(v) ? std::string("null") : fixed(v, 0, prec);
}

json_object& json_object::raw(std::string_view key, const std::string& value)
{
    if (!members_.empty())
        members_ += ", ";
    members_ += json_string(key);
    members_ += ": ";
    members_ += value;
    return *this;
}

std::string json_object::open(std::string_view key) const
{
    // The key is not added to members_, so the object stays as it was.
    return "{" + members_ + (members_.empty() ? "" : ", ") + json_string(key) + ": ";
}

json_array& json_array::raw(const std::string& value)
{
    if (!items_.empty())
        items_ += ", ";
    items_ += value;
    return *this;
}

std::string json_lines::item(std::string_view json)
{
    // The separator goes before the item, since whether another will follow is not yet known.
    std::string out = first_ ? "\n" : ",\n";
    first_ = false;
    return out.append(indent_).append(json);
}

std::string json_lines::close() const
{
    return first_ && !break_empty_ ? std::string("]") : "\n" + close_indent_ + "]";
}

json_block& json_block::raw(std::string_view key, const std::string& value)
{
    json_object one;
    // Going through a json_object gives the key the same escaping and spacing as on one line.
    return members(one.raw(key, value));
}

json_block& json_block::members(const json_object& o)
{
    lines_ += lines_.empty() ? "\n" : ",\n";
    lines_ += indent_ + "  " + o.members();
    return *this;
}

std::string json_block::text() const { return "{" + lines_ + "\n" + indent_ + "}"; }
