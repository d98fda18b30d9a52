/*
 * Splits a line into fields by a single left-to-right scan, and a text into numbered lines by a
 * cursor. The lines are views into the caller's text, which must outlive them, while the fields
 * are copies.
 */
#include "orbit/csv.h"

#include "orbit/field.h"

namespace orbit {

bool split_csv_line(std::string_view line, std::vector<std::string>& out) {
    out.clear();
    std::size_t i = 0;
    // One field a pass, and the end is tested only after a field is stored: "a,b," gives three
    // fields, an empty line one empty field.
    for (;;) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::string field;
        if (i < line.size() && line[i] == '"') {
            ++i;
            for (;;) {
                if (i >= line.size()) return false;
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // After the closing quote only blanks or a CR may precede the comma, so "a"b is
            // refused.
            while (i < line.size() && line[i] != ',') {
                if (line[i] != ' ' && line[i] != '\t' && line[i] != '\r') return false;
                ++i;
            }
        } else {
            const std::size_t from = i;
            while (i < line.size() && line[i] != ',') ++i;
            field = std::string(trim(line.substr(from, i - from)));
        }
        out.push_back(std::move(field));
        if (i >= line.size()) return true;
        ++i; // the comma
    }
}

bool line_cursor::next(text_line& out) {
    if (from_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', from_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view l = text_.substr(from_, end - from_);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    out = {number_++, l};
    // This may pass the end of the text; the test at the top then stops, so a final newline adds
    // no empty line.
    from_ = end + 1;
    return true;
}

bool line_cursor::peek(text_line& out) const {
    // The copy advances in place of this cursor, at the cost of a view and two numbers.
    line_cursor copy = *this;
    return copy.next(out);
}

std::vector<text_line> lines_of(std::string_view text) {
    std::vector<text_line> out;
    line_cursor lines(text);
    for (text_line l{}; lines.next(l);) out.push_back(l);
    return out;
}

} // namespace orbit
