#include "orbit/csv.h"

#include "orbit/field.h"

namespace orbit {

bool split_csv_line(std::string_view line, std::vector<std::string>& out) {
    out.clear();
    std::size_t i = 0;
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

std::vector<text_line> lines_of(std::string_view text) {
    std::vector<text_line> out;
    int n = 1;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos) end = text.size();
        std::string_view l = text.substr(from, end - from);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        out.push_back({n++, l});
        from = end + 1;
    }
    return out;
}

} // namespace orbit
