// Comma-separated rows as element files write them: one record a line, a
// header row first, fields optionally in double quotes ("" is a quote).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orbit {

// The fields of one line, blanks around unquoted fields removed. False when
// a quoted field is not closed on its line.
bool split_csv_line(std::string_view line, std::vector<std::string>& out);

// The text's lines with their numbers from 1 (CR LF and LF endings).
struct text_line {
    int number;
    std::string_view text;
};
std::vector<text_line> lines_of(std::string_view text);

// The same lines one at a time, without a list of them all.
class line_cursor {
public:
    explicit line_cursor(std::string_view text) : text_(text) {}
    // The next line; false at the end.
    bool next(text_line& out);
    // The next line without moving past it.
    bool peek(text_line& out) const;
private:
    std::string_view text_;
    std::size_t from_ = 0;
    int number_ = 1;
};

} // namespace orbit
