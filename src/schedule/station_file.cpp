/*
 * Turns the CSV text of a station into a list of dishes, or into one refusal that says what is
 * wrong and where. The text is first checked as a whole for UTF-8, then split into one record at a
 * time. The first record that is not blank fixes which field holds which column, and each later
 * one that is not blank becomes a dish. Two tables drive this: one names the columns, the other
 * says where each number is stored. The first fault met ends the parse, and the rows read before
 * it are dropped.
 */
#include "schedule/station_file.h"

#include "files/in_file.h"
#include "input/input.h"

#include <cstring>
#include <iterator>
#include <optional>
#include <unordered_map>

namespace {

struct record {
    std::vector<std::string> fields;
    int line;   // where the record starts
};

// The records of CSV text, one at a time.
class csv_reader {
public:
    // Only a view is kept, so the text must outlive the reader.
    explicit csv_reader(std::string_view text) : t_(text) {}

    // The next record into `r`; false at the end of the text or on an error
    // (then error() says what and where).
    bool next(record& r)
    {
        // Text that ends in a line end gives no extra record: after "a,b\n" the position is
        // already at the end. An error is final, because it is tested before anything more is
        // read.
        if (at_ >= t_.size() || !err_.empty())
            return false;
        r.fields.clear();
        r.line = line_;
        for (;;) {
            std::string f;
            if (!field(f))
                return false;
            r.fields.push_back(std::move(f));
            if (at_ >= t_.size())
                return true;
            // field() stops on a comma, a line end or the end of the text, so what is not a comma
            // here closes the record. A '\r' seen here has its '\n' after it, which is why two
            // bytes are skipped for it.
            char c = t_[at_];
            if (c == ',') {
                ++at_;
                if (at_ >= t_.size()) {   // a last field, empty, at the end of the text
                    r.fields.emplace_back();
                    return true;
                }
                continue;
            }
            // A line end: LF or CRLF.
            at_ += c == '\r' ? 2 : 1;
            ++line_;
            return true;
        }
    }

    const std::string& error() const { return err_; }
    int error_line() const { return err_line_; }

private:
    // k must lie inside the text. A '\r' with no '\n' after it is not a line end and stays in the
    // field as an ordinary byte.
    bool line_end_at(std::size_t k) const
    {
        return t_[k] == '\n' || (t_[k] == '\r' && k + 1 < t_.size() && t_[k + 1] == '\n');
    }

    // One field, unquoted or quoted; stops before the comma or line end
    // that follows it.
    bool field(std::string& f)
    {
        // Blanks are passed with a separate index: a quoted field may have blanks before its
        // quote, while an unquoted one keeps its leading blanks, since at_ has not moved.
        std::size_t k = at_;
        while (k < t_.size() && (t_[k] == ' ' || t_[k] == '\t'))
            ++k;
        if (k < t_.size() && t_[k] == '"')
            return quoted(k, f);
        // A quote further into the field is an ordinary character, since only the first byte after
        // the blanks is tested for one.
        while (at_ < t_.size() && t_[at_] != ',' && !line_end_at(at_))
            f.push_back(t_[at_++]);
        return true;
    }

    // `open` is the index of the opening quote. line_ moves on with each line break inside the
    // field, but at_ is set only once the field has closed properly, to the comma, line end or end
    // of text that follows it.
    bool quoted(std::size_t open, std::string& f)
    {
        const int open_line = line_;
        std::size_t k = open + 1;
        for (;;) {
            if (k >= t_.size()) {
                // The scan has reached the end of the text by now, so the line reported is that of
                // the opening quote, where the mistake can be found.
                err_ = "a quoted field is not closed (no closing \")";
                err_line_ = open_line;
                return false;
            }
            char c = t_[k];
            if (c == '"') {
                // A doubled quote stands for one quote, so the bytes "a""b" give a"b. A quote
                // followed by anything else closes the field.
                if (k + 1 < t_.size() && t_[k + 1] == '"') {
                    f.push_back('"');
                    k += 2;
                    continue;
                }
                ++k;
                break;
            }
            // Counting only '\n' makes a CRLF inside the quotes one line, as it is outside them.
            if (c == '\n')
                ++line_;
            f.push_back(c);
            ++k;
        }
        while (k < t_.size() && (t_[k] == ' ' || t_[k] == '\t'))
            ++k;
        if (k < t_.size() && t_[k] != ',' && !line_end_at(k)) {
            err_ = "text after the closing quote of a field (a quote inside a quoted field is written \"\")";
            err_line_ = line_;
            return false;
        }
        at_ = k;
        return true;
    }

    std::string_view t_;
    std::size_t at_ = 0;
    int line_ = 1;
    std::string err_;
    int err_line_ = 0;
};

// The line of the first byte that is not part of well-formed UTF-8, or 0.
int bad_utf8_line(std::string_view t)
{
    int line = 1;
    std::size_t i = 0;
    while (i < t.size()) {
        unsigned char c = static_cast<unsigned char>(t[i]);
        if (c == '\n')
            ++line;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // n is the number of bytes due after the lead byte. For E2 82 AC, E2 gives n = 2, both 82
        // and AC lie within 80 to BF, and i moves on by 3. ED A0 80 fails at A0, above the 9F set
        // for ED. A lead byte from 80 to C1, or above F4, starts no sequence and is refused at
        // once.
        int n;
        unsigned lo = 0x80, hi = 0xBF;   // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF)
            n = 1;
        else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            if (c == 0xE0) lo = 0xA0;    // overlong
            if (c == 0xED) hi = 0x9F;    // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            if (c == 0xF0) lo = 0x90;    // overlong
            if (c == 0xF4) hi = 0x8F;    // beyond U+10FFFF
        } else
            return line;
        for (int k = 1; k <= n; ++k) {
            // A sequence cut short by the end of the text is malformed too.
            if (i + static_cast<std::size_t>(k) >= t.size())
                return line;
            unsigned char b = static_cast<unsigned char>(t[i + k]);
            unsigned l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
            if (b < l || b > h)
                return line;
        }
        i += static_cast<std::size_t>(n) + 1;
    }
    return 0;
}

// Strips blanks and stray '\r' at both ends but leaves line feeds, which has_control then finds in
// names. Text of nothing but blanks is caught first, because substr from npos would throw.
std::string trim(const std::string& s)
{
    std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return {};
    std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The bytes are read as unsigned, so those of multi-byte UTF-8 characters, 0x80 and above, pass.
// As signed chars they would be negative and count as below 0x20.
bool has_control(std::string_view s)
{
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

// The values index both `columns` and where_. A new one needs its entry at the same place in
// `columns`, and pointing has to stay last because the size check below is counted from it.
enum class col {
    dish, satellite, sat_lng, lat, lng, size, height, freq, zone, utc, k, tsys, feed_loss, threshold, min_elevation,
    sat, pointing
};

struct col_info {
    const char* name;
    col c;
    bool required;
};

// The column of an input: its name is the input table's.
const char* column_of(in id) { return input(id).column; }

// In the enum's order.
const col_info columns[] = {
    {"dish", col::dish, true},
    {column_of(in::sat_name), col::satellite, true},
    {column_of(in::sat_lng), col::sat_lng, true},
    {column_of(in::lat), col::lat, true},
    {column_of(in::lng), col::lng, true},
    {column_of(in::size), col::size, true},
    {column_of(in::height), col::height, false},
    {column_of(in::freq), col::freq, false},
    {column_of(in::tz), col::zone, false},
    {column_of(in::utc), col::utc, false},
    {column_of(in::beam_k), col::k, false},
    {column_of(in::tsys), col::tsys, false},
    {column_of(in::feed_loss), col::feed_loss, false},
    {column_of(in::threshold), col::threshold, false},
    {column_of(in::min_elevation), col::min_elevation, false},
    {"sat", col::sat, false},
    {column_of(in::pointing), col::pointing, false},
};
constexpr std::size_t n_columns = std::size(columns);
static_assert(n_columns == static_cast<std::size_t>(col::pointing) + 1, "one column a col, in its order");

// "dish, satellite, ..., sat": every column's name, for the message that
// refuses an unknown one.
std::string column_list()
{
    std::string l;
    for (const col_info& c : columns)
        l += (l.empty() ? "" : ", ") + std::string(c.name);
    return l;
}

// Changes ASCII letters only. header() compares the result with the names in `columns` exactly, so
// a name there must be in lower case to be matched.
std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The numeric columns: the input each one holds, and where it goes (one
// of the three places).
struct num_column {
    col c;
    in id;
    // One of these three pointers is set in each entry. row() tests the first two and uses the
    // third without a test, so an entry must never leave all of them null.
    double season_query::*field;
    double noise_spec::*noise;
    std::optional<double> dish_row::*own;
};

// row() walks this table in order, so it also decides which of several bad numbers in a row is
// reported.
const num_column num_columns[] = {
    {col::sat_lng, in::sat_lng, &season_query::sat_lng, nullptr, nullptr},
    {col::lat, in::lat, &season_query::ant_lat, nullptr, nullptr},
    {col::lng, in::lng, &season_query::ant_lng, nullptr, nullptr},
    {col::size, in::size, &season_query::size, nullptr, nullptr},
    {col::height, in::height, &season_query::height, nullptr, nullptr},
    {col::freq, in::freq, &season_query::freq, nullptr, nullptr},
    {col::utc, in::utc, &season_query::utc, nullptr, nullptr},
    {col::k, in::beam_k, &season_query::beam_k, nullptr, nullptr},
    {col::tsys, in::tsys, nullptr, &noise_spec::tsys, nullptr},
    {col::feed_loss, in::feed_loss, nullptr, &noise_spec::feed_loss, nullptr},
    {col::threshold, in::threshold, nullptr, &noise_spec::threshold, nullptr},
    {col::min_elevation, in::min_elevation, nullptr, nullptr, &dish_row::min_elevation},
};

// Serves one text: seen_ grows with each row and is not cleared. The file name and the check are
// held as a view and a reference, so both must outlive the parser.
class station_parser {
public:
    station_parser(std::string_view file, const zone_check& check) : file_(file), check_(check) {}

    station_list parse_text(std::string_view text)
    {
        std::vector<dish_row> out;
        // A byte order mark left in place would become part of the first header name, which would
        // then be refused as unknown.
        if (text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        if (int line = bad_utf8_line(text); line != 0)
            return fail(line, "", "not UTF-8 text");
        csv_reader rd(text);
        record r;
        bool have_header = false;
        int last_line = 1;
        while (rd.next(r)) {
            last_line = r.line;
            if (blank_record(r))
                continue;
            if (!have_header) {
                if (done e = header(r); !e)
                    return e.error();
                have_header = true;
                continue;
            }
            dish_row d;
            if (done e = row(r, d); !e)
                return e.error();
            out.push_back(std::move(d));
        }
        // next() returns false for an error as well as at the end. This test comes before the two
        // for emptiness, or an unclosed quote in the header would be reported as an empty file.
        if (!rd.error().empty())
            return fail(rd.error_line(), "", rd.error());
        if (!have_header)
            return fail(last_line, "", "the file is empty: no header row, no dishes");
        if (out.empty())
            return fail(header_line_, "", "no dishes: the file has a header row and nothing under it");
        return out;
    }

private:
    station_list fail(int line, std::string_view column, const std::string& what) const
    {
        return message(line, column, what);
    }

    refusal message(int line, std::string_view column, const std::string& what) const
    {
        std::string m(file_);
        m += ": line " + std::to_string(line);
        if (!column.empty())
            m += ", column " + std::string(column);
        return refused(m + ": " + what);
    }

    static bool blank_record(const record& r)
    {
        for (const std::string& f : r.fields)
            if (!trim(f).empty())
                return false;
        return true;
    }

    // Fills where_ and width_, which cell() and row() rely on, so it must succeed before any row
    // is read. A comma at the end of the header makes one more field with no name, and that is
    // refused.
    done header(const record& r)
    {
        header_line_ = r.line;
        where_.assign(n_columns, -1);
        for (std::size_t i = 0; i < r.fields.size(); ++i) {
            std::string name = trim(r.fields[i]);
            if (name.empty())
                return message(r.line, "", "column " + std::to_string(i + 1) + " of the header has no name");
            std::string key = lower(name);
            const col_info* found = nullptr;
            for (const col_info& c : columns)
                if (key == c.name)
                    found = &c;
            if (found == nullptr)
                return message(r.line, quoted(name), "unknown column (the columns are " + column_list() + ")");
            // A reference into where_: still -1 if the column has not been met, otherwise the
            // field that named it first.
            int& w = where_[static_cast<std::size_t>(found->c)];
            if (w >= 0)
                return message(r.line, found->name, "named twice in the header");
            w = static_cast<int>(i);
        }
        // With a sat column, sat_lng may be left out: its dishes name their satellites.
        const bool by_sat = where_[static_cast<std::size_t>(col::sat)] >= 0;
        for (const col_info& c : columns)
            if (c.required && where_[static_cast<std::size_t>(c.c)] < 0 && !(by_sat && c.c == col::sat_lng))
                return message(r.line, c.name,
                               "missing (the header must name dish, satellite, sat_lng, lat, lng and size)");
        width_ = r.fields.size();
        return {};
    }

    // The trimmed cell of column c in record r; empty when the column is absent.
    std::string cell(const record& r, col c) const
    {
        // The index needs no bounds test here: it came from the header, and row() refuses a record
        // of any other width before it reads a cell.
        int w = where_[static_cast<std::size_t>(c)];
        return w < 0 ? std::string() : trim(r.fields[static_cast<std::size_t>(w)]);
    }

    static const char* name_of(col c) { return columns[static_cast<std::size_t>(c)].name; }

    // Quoted fields may hold line breaks, so a name can arrive here with one inside; it is
    // refused, not altered.
    done name(const record& r, col c, std::string& to) const
    {
        to = cell(r, c);
        if (to.empty())
            return message(r.line, name_of(c), "empty; every dish needs one");
        if (has_control(to))
            return message(r.line, name_of(c), quoted(to) + " holds a control character (a line break or a tab)");
        return {};
    }

    done row(const record& r, dish_row& d)
    {
        // Must come first, as cell() depends on it. With six header columns, an unquoted name such
        // as North, upper splits in two and makes seven fields.
        if (r.fields.size() != width_)
            return message(r.line, "",
                           std::to_string(r.fields.size()) + " fields where the header has " +
                               std::to_string(width_) + " (a name that holds a comma must be in double quotes)");
        d.line = r.line;
        if (done e = name(r, col::dish, d.dish); !e)
            return e;
        if (done e = name(r, col::satellite, d.satellite); !e)
            return e;

        // Read before the numbers, because the loop below needs it to decide whether an empty
        // sat_lng is allowed.
        d.sat = cell(r, col::sat);
        if (has_control(d.sat))
            return message(r.line, "sat", quoted(d.sat) + " holds a control character");
        for (const num_column& n : num_columns) {
            const std::string text = cell(r, n.c);
            if (text.empty()) {
                if (n.c == col::sat_lng && !d.sat.empty())
                    continue;   // the dish's satellite comes from its elements
                // An absent column reads as an empty cell. So when the header has sat but no
                // sat_lng, a row whose sat is empty is refused here.
                if (columns[static_cast<std::size_t>(n.c)].required)
                    return message(r.line, name_of(n.c), "empty; " + accepted(input(n.id)));
                // Nothing is stored, so the default that the new dish_row started with stands.
                continue;
            }
            const input_value v = read_input(n.id, text);
            if (!v.ok())
                return message(r.line, name_of(n.c), v.error);
            // Joined with its earlier value, or the next column in the table would set it back to
            // false.
            d.has_sat_lng = d.has_sat_lng || n.c == col::sat_lng;
            if (n.field != nullptr)
                d.q.*n.field = v.v;
            else if (n.noise != nullptr)
                d.q.noise.*n.noise = v.v;
            else
                d.*n.own = v.v;
        }

        if (const std::string text = cell(r, col::pointing); !text.empty()) {
            const input_value v = read_input(in::pointing, text);
            if (!v.ok())
                return message(r.line, name_of(col::pointing), v.error);
            d.pointing = v.text == "mean" ? pointing_kind::mean : pointing_kind::track;
        }

        d.zone = cell(r, col::zone);
        if (!d.zone.empty()) {
            // The cell's text is tested, not the number, so a utc of 0 written out conflicts with
            // a zone as well.
            if (!cell(r, col::utc).empty())
                return message(r.line, "zone", "this row gives both a zone and utc; give one of them");
            if (has_control(d.zone))
                return message(r.line, "zone", quoted(d.zone) + " holds a control character");
            // Calling an empty std::function would throw, so a missing check becomes a refusal
            // instead.
            const done known = check_ ? check_(d.zone) : done(refused("no time zones are known"));
            if (!known)
                return message(r.line, "zone", quoted(d.zone) + ": " + known.message());
        }

        // On a duplicate, emplace keeps the entry already there, so the message can name the line
        // of the first. Names are compared after trimming but with case: North and north are two
        // dishes.
        auto [it, fresh] = seen_.emplace(d.dish, r.line);
        if (!fresh)
            return message(r.line, "dish",
                           quoted(d.dish) + " is already the dish of line " + std::to_string(it->second) +
                               "; dish names must be unique");
        return {};
    }

    std::string_view file_;
    const zone_check& check_;
    std::vector<int> where_;     // the field index of each column, -1 when absent
    std::size_t width_ = 0;      // fields in the header
    int header_line_ = 1;
    std::unordered_map<std::string, int> seen_;   // dish name to its line
};

} // namespace

station_list parse_station(std::string_view text, std::string_view file, const zone_check& check)
{
    // A new parser for each call, so no dish names or column places carry over from another file.
    return station_parser(file, check).parse_text(text);
}

station_list read_station(const std::string& path, const zone_check& check)
{
    // "-" is standard input, and the messages call it so.
    const std::string name = path == "-" ? "standard input" : path;
    // The path goes in as given, "-" included; `name` is for the messages only.
    const read_result got = read_bounded(path);
    if (!got.ok()) {
        const char* what = got.failure == read_failure::cannot_open ? "cannot open" : "cannot read";
        return refused(name + ": " + what + " the station file: " + got.message() + "; " +
                       read_advice(got.failure, "station file", path));
    }
    return parse_station(got.value(), name, check);
}
