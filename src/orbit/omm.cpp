/*
 * Reads OMM text in CSV, XML or JSON into flat records of key, value and line, and turns one such
 * record into a satellite. The three readers differ in how they find the messages, but leave
 * ranges and units to satellite_from_omm, so the formats share one set of checks. Trouble inside
 * one CSV row or JSON message is noted in that record's broken text and reading goes on; trouble
 * with the shape of the file refuses it whole. CSV and JSON can hand each record to a sink as it
 * is completed, which leaves the returned list empty.
 */
#include "orbit/omm.h"

#include "orbit/csv.h"
#include "orbit/xml.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace orbit {

// ---- fields to a satellite ----

namespace {

// Gives the first match in file order, or null. The pointer goes into r.fields, so it holds only
// while the record is unchanged.
const omm_field* find(const omm_record& r, std::string_view key) {
    for (const omm_field& f : r.fields)
        if (same_text(f.key, key)) return &f;
    return nullptr;
}

// A number field, required or not, within [lo, hi] (hi excluded when
// open_top), described in `accepted` for the message; 0 when it is left
// out.
struct number_field {
    const char* key;
    bool required;
    double lo, hi;
    bool open_top;
    const char* accepted;
    // Where satellite_from_omm stores the value once number() has accepted it; number() itself
    // writes nothing.
    double mean_elements::*to;
};

from_fields<double> number(const omm_record& r, const number_field& n) {
    const omm_field* f = find(r, n.key);
    // A blank value counts as left out. A missing field has no line of its own, so that refusal
    // points at the start of the message, while a bad value points at its own line.
    if (f == nullptr || trim(f->value).empty()) {
        if (n.required) return refuse(n.key, r.line, "is missing; every message needs it");
        return 0.0;
    }
    double v = 0.0;
    if (!parse_decimal(f->value, v))
        return refuse(n.key, f->line, quote(f->value) + " is not a decimal number (such as .1845686 or -.22483E-4)");
    // The lower bound is accepted. The upper one depends on open_top: an inclination of 180
    // passes, a node of 360 is refused.
    if (v < n.lo || v > n.hi || (n.open_top && v >= n.hi))
        return refuse(n.key, f->line, quote(f->value) + " is out of range; accepted: " + n.accepted);
    return v;
}

// A whole number field from 0 to hi; 0 when it is left out.
from_fields<std::int64_t> whole(const omm_record& r, std::string_view key, std::int64_t hi) {
    const omm_field* f = find(r, key);
    std::int64_t v = 0;
    if (f == nullptr || trim(f->value).empty()) return v;
    // The bound also protects the callers, which narrow some of the results to int.
    if (!parse_integer(f->value, v) || v < 0 || v > hi)
        return refuse(key, f->line, quote(f->value) + " is not a whole number from 0 to " + std::to_string(hi));
    return v;
}

// A metadata field, when given, must say what the propagator needs:
// `want`, or `also` where the standard spells it two ways.
from_fields<void> metadata(const omm_record& r, std::string_view key, std::string_view want, std::string_view also) {
    // Left out or blank passes, so a message that says nothing about its frame or time system is
    // taken to be in the supported one.
    const omm_field* f = find(r, key);
    if (f == nullptr) return {};
    const std::string_view v = trim(f->value);
    if (v.empty() || same_text(v, want) || (!also.empty() && same_text(v, also))) return {};
    return refuse(key, f->line, quote(f->value) + " is not supported; accepted: " + std::string(want) +
                                  " (SGP4 mean elements about the EARTH in TEME, epochs in UTC)");
}

} // namespace

// Checks run in order and the first failure is returned: metadata, repeated keys, epoch, ranged
// numbers, whole numbers, classification. The result is built from locals, so a refusal leaves
// nothing half filled. r.broken is not looked at here, so callers must check it first: a broken
// CSV row has no fields and would be refused for its EPOCH instead.
from_fields<satellite> satellite_from_omm(const omm_record& r) {
    static const char* const meta[][3] = {{"CENTER_NAME", "EARTH", ""},
                                          {"REF_FRAME", "TEME", ""},
                                          {"TIME_SYSTEM", "UTC", ""},
                                          {"MEAN_ELEMENT_THEORY", "SGP4", "SGP/SGP4"}};
    for (const auto& m : meta)
        if (const from_fields<void> given = metadata(r, m[0], m[1], m[2]); !given) return given.why;
    // Keys this reader does not use (COMMENT, USER_DEFINED ...) may repeat.
    static const char* const read_keys[] = {
        "CENTER_NAME", "REF_FRAME", "TIME_SYSTEM", "MEAN_ELEMENT_THEORY", "OBJECT_NAME", "OBJECT_ID",
        "NORAD_CAT_ID", "EPOCH", "MEAN_MOTION", "ECCENTRICITY", "INCLINATION", "RA_OF_ASC_NODE",
        "ARG_OF_PERICENTER", "MEAN_ANOMALY", "EPHEMERIS_TYPE", "CLASSIFICATION_TYPE", "ELEMENT_SET_NO",
        "REV_AT_EPOCH", "BSTAR", "MEAN_MOTION_DOT", "MEAN_MOTION_DDOT"};
    // find() returns the first match, so without this pass a second, different value would be
    // ignored silently. A key added to the checks below belongs in read_keys too.
    for (const char* key : read_keys) {
        const omm_field* first = nullptr;
        for (const omm_field& f : r.fields) {
            if (!same_text(f.key, key)) continue;
            if (first != nullptr) return refuse(f.key, f.line, "is given twice in one message");
            first = &f;
        }
    }
    mean_elements e;
    const omm_field* epoch = find(r, "EPOCH");
    if (epoch == nullptr) return refuse("EPOCH", r.line, "is missing; every message needs it");
    if (!parse_iso_epoch(epoch->value, e.epoch))
        return refuse("EPOCH", epoch->line, quote(epoch->value) + " is not an ISO 8601 UTC instant such as 2024-03-01T12:00:00.000 (years 1900-2100)");
    static const number_field numbers[] = {
        {"MEAN_MOTION", true, 0.0, max_mean_motion, true, "above 0 and below 20 revolutions a day", &mean_elements::mean_motion},
        {"ECCENTRICITY", true, 0.0, 1.0, true, "0 to below 1", &mean_elements::eccentricity},
        {"INCLINATION", true, 0.0, 180.0, false, "0 to 180 degrees", &mean_elements::inclination},
        {"RA_OF_ASC_NODE", true, 0.0, 360.0, true, "0 to below 360 degrees", &mean_elements::node},
        {"ARG_OF_PERICENTER", true, 0.0, 360.0, true, "0 to below 360 degrees", &mean_elements::arg_perigee},
        {"MEAN_ANOMALY", true, 0.0, 360.0, true, "0 to below 360 degrees", &mean_elements::mean_anomaly},
        {"BSTAR", false, -1e30, 1e30, false, "a finite number", &mean_elements::bstar},
        {"MEAN_MOTION_DOT", false, -1e30, 1e30, false, "a finite number", &mean_elements::ndot},
        {"MEAN_MOTION_DDOT", false, -1e30, 1e30, false, "a finite number", &mean_elements::nddot},
    };
    for (const number_field& n : numbers) {
        const from_fields<double> v = number(r, n);
        if (!v) return v.why;
        // n.to is a pointer to member, so each row of the table names the element it fills.
        e.*n.to = *v;
    }
    // The table's lower bound lets 0 through, as it is inclusive, so exactly 0 is refused here.
    // find() cannot give null at this point: the field is required and number() has just read it.
    if (e.mean_motion <= 0.0)
        return refuse("MEAN_MOTION", find(r, "MEAN_MOTION")->line, "must be above 0 revolutions a day");
    const from_fields<std::int64_t> type = whole(r, "EPHEMERIS_TYPE", 9);
    if (!type) return type.why;
    e.ephemeris_type = int(*type);
    const from_fields<std::int64_t> set_no = whole(r, "ELEMENT_SET_NO", 9999);
    if (!set_no) return set_no.why;
    e.element_set_no = int(*set_no);
    const from_fields<std::int64_t> rev = whole(r, "REV_AT_EPOCH", 99999999);
    if (!rev) return rev.why;
    e.rev_at_epoch = *rev;
    // Left out, the catalogue number is 0 and the message is still accepted.
    const from_fields<std::int64_t> number_id = whole(r, "NORAD_CAT_ID", max_catalogue);
    if (!number_id) return number_id.why;
    satellite out;
    out.catalogue = int(*number_id);
    if (const omm_field* c = find(r, "CLASSIFICATION_TYPE"); c && !trim(c->value).empty()) {
        const std::string_view t = trim(c->value);
        // One capital letter exactly; a lower-case u is refused. When the field is left out or
        // blank, the classification keeps the default of mean_elements.
        if (t.size() != 1 || (t[0] != 'U' && t[0] != 'C' && t[0] != 'S'))
            return refuse("CLASSIFICATION_TYPE", c->line, quote(c->value) + " is not U, C or S");
        e.classification = t[0];
    }
    // Taken over trimmed, with no check of its form.
    if (const omm_field* id = find(r, "OBJECT_ID")) e.designator = std::string(trim(id->value));
    const omm_field* name = find(r, "OBJECT_NAME");
    out.name = name ? std::string(trim(name->value)) : std::string();
    out.line = r.line;
    out.elements = std::move(e);
    return out;
}

namespace {

// The messages read so far, and the refusal of the file once there is one.
struct omm_reading {
    std::vector<omm_record> records;
    std::string error;
    int error_line = 0;

    // Callable on an expiring object only, since it moves the contents out. An error wins over
    // records already read, which are then dropped.
    omm_records result() && {
        if (!error.empty()) return refused_at<omm_records>(error_line, std::move(error));
        return std::move(records);
    }
};

} // namespace

// ---- CSV ----

omm_records omm_from_csv(std::string_view text, const omm_sink& sink) {
    // Each line is split by itself, so a quoted field cannot run on to the next line. The first
    // line that is not blank is the header, and its names become the keys of every later row.
    omm_reading out;
    std::vector<std::string> header, row;
    bool have_header = false;
    line_cursor lines(text);
    for (text_line l{}; lines.next(l);) {
        if (trim(l.text).empty()) continue;
        if (!have_header) {
            if (!split_csv_line(l.text, header)) {
                // Without a header no row can be given keys, so this refuses the file, whereas a
                // bad row further down spoils only its own record.
                return refused_at<omm_records>(l.number, "the header row has an unclosed quote");
            }
            have_header = true;
            continue;
        }
        omm_record r;
        r.line = l.number;
        if (!split_csv_line(l.text, row)) {
            r.broken = "a quoted field is not closed on its line";
        } else if (row.size() != header.size()) {
            // Values are matched to names by position, so a row of another length gets no fields
            // at all rather than shifted ones.
            r.broken = "holds " + std::to_string(row.size()) + " fields but the header names " +
                       std::to_string(header.size());
        } else {
            for (std::size_t i = 0; i < row.size(); ++i) r.fields.push_back({header[i], row[i], l.number});
        }
        // Set on sound rows too; it has a meaning only when r.broken is not empty.
        r.broken_line = l.number;
        if (sink) sink(std::move(r));
        else out.records.push_back(std::move(r));
    }
    return std::move(out).result();
}

// ---- XML ----

namespace {

// The leaf elements under e (metadata, meanElements, tleParameters ...).
void leaves(const xml_element& e, omm_record& r) {
    // Flattens the tree: section names are dropped and the leaves keep document order, so EPOCH
    // inside meanElements becomes plain field EPOCH. A key found in two sections therefore shows
    // up as a repeat in satellite_from_omm.
    for (const xml_element& c : e.children) {
        if (c.children.empty())
            r.fields.push_back({c.name, std::string(trim(c.text)), c.line});
        else
            leaves(c, r);
    }
}

// Finds messages at any depth, under whatever wrapper elements there are. It does not look for
// further messages inside one; leaves() folds everything below into that record.
void collect(const xml_element& e, std::vector<omm_record>& out) {
    if (same_text(e.name, "omm")) {
        omm_record r;
        r.line = e.line;
        leaves(e, r);
        out.push_back(std::move(r));
        return;
    }
    for (const xml_element& c : e.children) collect(c, out);
}

} // namespace

omm_records omm_from_xml(std::string_view text) {
    const at_line<xml_element> root = read_xml(text);
    if (!root) return refused_at<omm_records>(root.line, "XML: " + root.message());
    std::vector<omm_record> out;
    collect(*root, out);
    if (out.empty())
        return refused_at<omm_records>(root->line, "no <omm> element; an OMM XML file holds one or more <omm> messages");
    return out;
}

// ---- JSON ----

namespace {

// Where each object and each key of a JSON text starts (the parser itself
// does not tell): asked in the order the parser meets them, which is the
// text's, it walks the text once and holds nothing.
class json_lines {
public:
    // Keeps a view, so the text must outlive this object. For {"A": "b:c", then "B": 1} on a
    // second line, next_object() gives 1, next_key() gives 1 for A, and the next call steps over
    // the string "b:c", which a comma follows, and gives 2 for B.
    explicit json_lines(std::string_view s) : s_(s) {}
    // The line of the next '{', of the next string followed by ':'; 0 past the end.
    int next_object() { return next(false); }
    int next_key() { return next(true); }

private:
    // Both questions move one shared cursor. Skipping a '{' or a key that was not asked for would
    // put later answers out of step, so omm_sax must ask at every object and every key.
    int next(bool key) {
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == '\n') {
                ++line_;
                ++i_;
            } else if (c == '{') {
                ++i_;
                if (!key) return line_;
            } else if (c == '"') {
                // Strings are stepped over whole, so a brace or colon inside one is not taken for
                // structure.
                const int at = line_;
                for (++i_; i_ < s_.size() && s_[i_] != '"'; ++i_) {
                    // Skips the escaped character as well, so \" does not end the string.
                    if (s_[i_] == '\\') ++i_;
                    else if (s_[i_] == '\n') ++line_;
                }
                ++i_;
                // Looks ahead with j and leaves i_ where it is, so that line breaks before the
                // colon are still counted by the main loop.
                std::size_t j = i_;
                while (j < s_.size() && (s_[j] == ' ' || s_[j] == '\t' || s_[j] == '\r' || s_[j] == '\n')) ++j;
                if (key && j < s_.size() && s_[j] == ':') return at;
            } else {
                ++i_;
            }
        }
        return 0;
    }

    std::string_view s_;
    std::size_t i_ = 0;
    int line_ = 1;
};

// One more than the line breaks before pos; a break at pos itself belongs to the line it ends.
int line_at(std::string_view s, std::size_t pos) {
    int line = 1;
    for (std::size_t i = 0; i < pos && i < s.size(); ++i) line += s[i] == '\n';
    return line;
}

// Builds one record per message object: the top-level object, or each
// object of a top-level array. Nested values inside a message break it.
class omm_sax : public nlohmann::json_sax<nlohmann::json> {
public:
    // The text, the result and the sink are referred to, not owned, and must outlive the parse. An
    // empty sink means the records pile up in out.
    omm_sax(std::string_view text, omm_reading& out, const omm_sink& sink)
        : text_(text), lines_(text), out_(out), sink_(sink) {}

    bool null() override { return value(nullptr, "null"); }
    bool boolean(bool b) override { return value(nullptr, b ? "true" : "false"); }
    bool number_integer(number_integer_t v) override { return value(std::to_string(v).c_str(), nullptr); }
    bool number_unsigned(number_unsigned_t v) override { return value(std::to_string(v).c_str(), nullptr); }
    // Passes on the digits as written, not the parsed double, so bare 15.5 and quoted "15.5" reach
    // the decimal parser as the same text.
    bool number_float(number_float_t, const string_t& raw) override { return value(raw.c_str(), nullptr); }
    bool string(string_t& s) override { return value(s.c_str(), nullptr); }
    bool binary(binary_t&) override { return value(nullptr, "binary"); }
    bool start_object(std::size_t) override {
        // Asked for nested objects too, although their line goes unused, to keep lines_ in step
        // with the parser.
        const int line = lines_.next_object();
        started_ = true;
        ++depth_;
        if (depth_ == message_depth()) {
            omm_record r;
            r.line = line;
            out_.records.push_back(std::move(r));
        } else {
            nested("an object");
        }
        return true;
    }
    bool end_object() override {
        // Compares the depth before leaving the object. In a top-level array a message closes at
        // depth 2, which then drops to 1; a nested object closes at 3 and is passed over. Broken
        // records go to the sink as well.
        if (depth_-- == message_depth() && sink_) {
            sink_(std::move(out_.records.back()));
            out_.records.pop_back();
        }
        return true;
    }
    bool start_array(std::size_t) override {
        // An array that opens the text is the list of messages, and setting array_top_ moves the
        // message depth from 1 to 2 before any object is met. Later arrays either break the
        // message they are in or, directly inside the list, refuse the file.
        if (depth_ == 0 && !started_) {
            started_ = true;
            array_top_ = true;
            ++depth_;
            return true;
        }
        ++depth_;
        if (depth_ > message_depth()) nested("an array");
        else return top("an array inside the top-level array");
        return true;
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool key(string_t& k) override {
        key_ = k;
        key_line_ = lines_.next_key();
        return true;
    }
    // Said in the file's terms, never the parser's: where, and what to give.
    bool parse_error(std::size_t pos, const std::string&, const nlohmann::detail::exception& ex) override {
        // The parser's wording is the one sign that tells a cut-off text from a malformed one, so
        // this test depends on the phrase the JSON library uses.
        if (std::string_view(ex.what()).find("end of input") != std::string_view::npos) {
            // The text ends inside an object or an array.
            const std::size_t last = text_.find_last_not_of(" \t\r\n");
            out_.error_line = line_at(text_, last == std::string_view::npos ? 0 : last);
            out_.error = "JSON: the text is cut short at line " + std::to_string(out_.error_line) +
                         " (an object or array is not closed); give the whole file";
            return false;
        }
        // pos counts the characters read, so the last one read is at pos - 1. With a break at
        // index 1 and the bad character at index 4, pos is 5, at is 4 and the column is 4 - 1 = 3.
        const std::size_t at = pos > 0 ? std::min(pos - 1, text_.size()) : 0;
        out_.error_line = line_at(text_, at);
        const std::size_t line_start = text_.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t column = line_start == std::string_view::npos || at == 0 ? at + 1 : at - line_start;
        out_.error = "JSON: not valid at column " + std::to_string(column) +
                     "; give OMM JSON: an object of fields, or an array of such objects";
        return false;
    }

private:
    // 1 for a lone object, 2 for objects in an array. A smaller depth is outside any message, a
    // larger one is inside a nested value.
    int message_depth() const { return array_top_ ? 2 : 1; }
    bool top(const char* what) {
        out_.error = std::string("JSON: found ") + what + "; expected an OMM object or an array of them";
        out_.error_line = line_at(text_, 0);
        return false;
    }
    void nested(const char* what) {
        omm_record& r = out_.records.back();
        // Keeps the first problem only. That also keeps the right name: key_ still holds the
        // message's own field when the nested value opens, and changes to inner keys after that.
        if (r.broken.empty()) {
            r.broken = "field " + key_ + " holds " + what + "; OMM fields are strings or numbers";
            r.broken_line = key_line_;
        }
    }
    bool value(const char* text, const char* refused) {
        // Outside any message there is no record to mark, so the file is refused; returning false
        // stops the parser.
        if (depth_ == 0 || (array_top_ && depth_ == 1)) return top("a bare value");
        if (depth_ > message_depth()) return true; // inside a nested value, already marked
        omm_record& r = out_.records.back();
        if (refused != nullptr) {
            // A null does not break the message. If the field is a required one,
            // satellite_from_omm reports it as missing.
            if (std::string_view(refused) != "null" && r.broken.empty()) {
                r.broken = "field " + key_ + " holds " + refused + "; OMM fields are strings or numbers";
                r.broken_line = key_line_;
            }
            return true; // null: the field is left out
        }
        r.fields.push_back({key_, text, key_line_});
        return true;
    }

    std::string_view text_;
    json_lines lines_;
    omm_reading& out_;
    const omm_sink& sink_;
    int depth_ = 0;
    bool started_ = false, array_top_ = false;
    // The last key met and its line; value() and nested() rely on key() having run just before
    // them.
    std::string key_;
    int key_line_ = 0;
};

} // namespace

// With a sink, messages completed before a syntax error have already been handed over when the
// refusal is returned, so a caller must be ready to discard them. An empty array gives an empty
// list, not an error.
omm_records omm_from_json(std::string_view text, const omm_sink& sink) {
    omm_reading out;
    omm_sax sax(text, out, sink);
    const bool ok = nlohmann::json::sax_parse(text, &sax);
    // Keeps the more exact message when a handler has set one.
    if (!ok && out.error.empty()) out.error = "JSON: the text cannot be read";
    return std::move(out).result();
}

} // namespace orbit
