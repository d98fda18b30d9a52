/*
 * Turns the text of an element file into satellites and looks satellites up in the result.
 * read_elements strips a byte-order mark, detects the format and runs the matching reader, which
 * passes good entries to a shared collector's accept and broken ones to its skip. Once the reader
 * is done, and unless it refused the file, the collector's finish decides whether a file without
 * one good entry is refused. find_satellite later matches a key with the same key_names test the
 * collector used to decide what to keep, which is why reading with keys does not change its answer
 * for them.
 */
#include "orbit/reader.h"

#include "orbit/csv.h"
#include "orbit/eleven.h"
#include "orbit/oem.h"
#include "orbit/omm.h"
#include "orbit/tle.h"

#include <algorithm>

namespace orbit {
namespace {

// A mark left in front would hide the leading '<' or '{' that detect_format tests. Text shorter
// than three bytes is fine, as substr shortens its count to what is there.
std::string_view without_bom(std::string_view s) {
    if (s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
    return s;
}

std::string_view first_line(std::string_view s) {
    s = trim(s);
    return s.substr(0, s.find('\n'));
}

std::string accepted_formats() {
    return "give two-line elements (with or without name lines), OMM as CSV (with its header row), XML or JSON, "
           "the 11-parameter CSV with the header " +
           std::string(eleven_header) + ", or an ephemeris as CCSDS OEM (KVN or XML)";
}

bool is_tle_line(std::string_view l, char number) {
    return l.size() >= 2 && l[0] == number && l[1] == ' ';
}

// The catalogue number a key names, or -1 when it is not a number.
int key_number(std::string_view key);

// Whether a key names an entry of this number and name.
// A key names a satellite by its number, or by its name or (an ephemeris's
// object without a catalogue number) its id.
bool key_names(std::string_view key, int number, int catalogue, std::string_view name,
               std::string_view designator = {}) {
    // A key that reads as a number is compared with catalogue numbers alone, so it does not match
    // a satellite whose name happens to be those digits. Empty names and ids are ruled out before
    // comparing, so an empty key cannot match an unnamed entry. The key must arrive trimmed.
    return number >= 0 ? catalogue == number
                       : (!name.empty() && same_text(trim(name), key)) ||
                             (!designator.empty() && same_text(designator, key));
}

// The id of an ephemeris's object when it is not a catalogue number.
std::string_view designator_of(const satellite& s) {
    // The view points into the satellite's own string, so it is good only while that satellite
    // stays in place.
    const auto* e = std::get_if<state_ephemeris>(&s.elements);
    return e ? std::string_view(e->designator) : std::string_view();
}

// Collects entries and turns broken ones into skips or the file's error.
struct collector {
    // Key numbers are worked out once here rather than for each entry of a big file. The file and
    // the keys are held by reference and must outlive the collector.
    collector(element_file& file, const std::vector<std::string>& k) : f(file), keys(k), key_numbers(numbers_of(k)) {}

    element_file& f;
    const std::vector<std::string>& keys;
    int entries = 0;
    // The refusal used when no entry was good: place and reason of the first broken one, without
    // the "(entry skipped)" that its warning carries.
    std::string first_error;
    std::string error;   // the file refused as a whole
    // Parallel to keys: element i is the number key i stands for, or -1 when that key is to be
    // compared as a name.
    std::vector<int> key_numbers;

    static std::vector<int> numbers_of(const std::vector<std::string>& keys) {
        std::vector<int> out;
        for (const std::string& k : keys) out.push_back(key_number(trim(k)));
        return out;
    }
    bool kept(int catalogue, std::string_view name, std::string_view designator = {}) const {
        if (keys.empty()) return true;
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (key_names(trim(keys[i]), key_numbers[i], catalogue, name, designator)) return true;
        return false;
    }
    // Counts before filtering, so good_entries includes satellites that no key names, and finish
    // does not refuse a good file merely because the keys match nothing in it.
    void accept(satellite&& s) {
        ++entries;
        ++f.good_entries;
        // kept looks at the name and id through views into s, so it must finish before s is moved
        // away.
        if (kept(s.catalogue, s.name, designator_of(s))) f.satellites.push_back(std::move(s));
    }
    void skip(int line, int catalogue, std::string name, const std::string& field, const std::string& problem) {
        ++entries;
        std::string reason = field.empty() ? problem : field + ": " + problem;
        const std::string where = f.name + ":" + std::to_string(line) + ": ";
        if (first_error.empty()) first_error = where + reason;
        f.warnings.push_back(where + reason + " (entry skipped)");
        if (kept(catalogue, name)) f.skipped.push_back({line, catalogue, std::move(name), std::move(reason)});
    }
    void finish() {
        // With one good entry among three the two broken ones stay warnings. With three broken
        // ones the first becomes the refusal, and with no entries at all the message says the file
        // holds no satellite.
        if (f.good_entries == 0) {
            error = entries == 0 ? f.name + ":1: holds no satellite (" + format_name(f.format) + ")" : first_error;
        }
    }
};

void read_tle_file(std::string_view text, collector& c) {
    line_cursor lines(text);
    std::string pending_name;
    int name_line = 0;
    for (text_line line{}; lines.next(line);) {
        // Only trailing blanks are dropped. Leading ones must stay, because fields are taken by
        // column, as the catalogue number is below.
        std::string_view l = line.text;
        while (!l.empty() && (l.back() == ' ' || l.back() == '\t')) l.remove_suffix(1);
        if (trim(l).empty()) continue;
        if (is_tle_line(l, '1')) {
            const int at = line.number;
            std::string name = std::move(pending_name);
            const int entry_line = name_line ? name_line : at;
            // A moved-from string has an unspecified value, so it is cleared outright; otherwise
            // this name could turn up on a following set that has none.
            pending_name.clear();
            name_line = 0;
            // Columns 3 to 7 hold the catalogue number. It is read before the pair is checked, so
            // that a skipped entry can still be found by its number.
            const int catalogue = l.size() >= 7 ? read_catalogue(l.substr(2, 5)) : -1;
            text_line second{};
            if (!lines.peek(second) || !is_tle_line(second.text, '2')) {
                c.skip(at, catalogue, name, "line 2", "is missing: a line starting \"2 \" must follow line 1");
                continue;
            }
            lines.next(second);
            std::string_view l2 = second.text;
            while (!l2.empty() && (l2.back() == ' ' || l2.back() == '\t')) l2.remove_suffix(1);
            from_fields<satellite> read = read_tle(l, l2);
            if (!read) {
                c.skip(at + read.why.line, catalogue, name, read.why.field, read.why.problem);
                continue;
            }
            satellite s = std::move(*read);
            s.name = std::move(name);
            s.line = entry_line;
            c.accept(std::move(s));
            continue;
        }
        if (is_tle_line(l, '2')) {
            c.skip(line.number, l.size() >= 7 ? read_catalogue(l.substr(2, 5)) : -1, std::move(pending_name),
                   "line 1", "is missing: line 2 must follow a line starting \"1 \"");
            pending_name.clear();
            name_line = 0;
            continue;
        }
        // A name line, "0 " in front in the three-line form.
        std::string_view name = trim(l);
        if (name.size() >= 2 && name[0] == '0' && name[1] == ' ') name = trim(name.substr(2));
        pending_name = std::string(name);
        name_line = line.number;
    }
}

// One OMM message: a satellite, or a skipped entry.
void take_omm(const omm_record& r, collector& c) {
    // Name and number are picked out before the message is judged, so that a skipped entry can be
    // found by either. A number that does not parse or is out of range leaves -1.
    std::string name;
    int catalogue = -1;
    for (const omm_field& f : r.fields) {
        std::int64_t n = 0;
        if (same_text(f.key, "OBJECT_NAME")) name = std::string(trim(f.value));
        if (same_text(f.key, "NORAD_CAT_ID") && parse_integer(f.value, n) && n >= 0 && n <= max_catalogue)
            catalogue = int(n);
    }
    if (!r.broken.empty()) {
        c.skip(r.broken_line ? r.broken_line : r.line, catalogue, name, "", r.broken);
        return;
    }
    from_fields<satellite> read = satellite_from_omm(r);
    if (!read) {
        c.skip(read.why.line ? read.why.line : r.line, catalogue, name, read.why.field, read.why.problem);
        return;
    }
    c.accept(std::move(*read));
}

// The messages of the file (none when they were taken as they were
// read), or its error.
void read_omm(const omm_records& recs, collector& c) {
    // With a sink, earlier messages may already be in the collector when the refusal comes.
    // Setting the error makes read_elements drop them with the rest.
    if (!recs) {
        c.error = c.f.name + ":" + std::to_string(recs.line) + ": " + recs.message();
        return;
    }
    for (const omm_record& r : *recs) take_omm(r, c);
}

void read_oem(const oem_objects& objs, collector& c) {
    if (!objs) {
        c.error = c.f.name + ":" + std::to_string(objs.line) + ": " + objs.message();
        return;
    }
    for (const oem_object& o : *objs) {
        if (!o.broken.empty()) {
            c.skip(o.broken_line ? o.broken_line : o.sat.line, o.sat.catalogue, o.sat.name, "", o.broken);
            continue;
        }
        satellite s = o.sat;
        c.accept(std::move(s));
    }
}

void read_eleven(std::string_view text, collector& c) {
    bool header = true;
    std::vector<std::string> row;
    line_cursor lines(text);
    for (text_line l{}; lines.next(l);) {
        if (trim(l.text).empty()) continue;
        // The first line that is not blank was matched against the header by detect_format, so it
        // is passed over without another check.
        if (header) {
            header = false;
            continue;
        }
        if (!split_csv_line(l.text, row)) {
            c.skip(l.number, -1, "", "row", "a quoted field is not closed on its line");
            continue;
        }
        from_fields<satellite> read = satellite_from_eleven(row, l.number);
        if (!read) {
            std::int64_t n = -1;
            // The tests run left to right, so an empty row is not indexed and n is compared only
            // after it parsed. A first column of "abc" gives -1.
            const int catalogue = !row.empty() && parse_integer(row[0], n) && n >= 0 && n <= max_catalogue ? int(n) : -1;
            c.skip(l.number, catalogue, row.size() > 1 ? std::string(trim(row[1])) : "", read.why.field,
                   read.why.problem);
            continue;
        }
        c.accept(std::move(*read));
    }
}

bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char ch : s)
        if (ch < '0' || ch > '9') return false;
    return true;
}

int key_number(std::string_view key) {
    if (all_digits(key)) {
        std::int64_t n = 0;
        // The length limit keeps the value below 1000000 before it is narrowed to int. A longer
        // run of digits, such as "1234567", gives -1 and is then compared as a name.
        return key.size() <= 6 && parse_integer(key, n) && n <= max_catalogue ? int(n) : -1;
    }
    return key.size() == 5 && all_digits(key.substr(1)) ? read_catalogue(key) : -1;
}

} // namespace

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a format is added.
const char* format_name(element_format f) {
    switch (f) {
    case element_format::tle: return "two-line elements";
    case element_format::omm_csv: return "OMM CSV";
    case element_format::omm_xml: return "OMM XML";
    case element_format::omm_json: return "OMM JSON";
    case element_format::eleven_csv: return "11-parameter CSV";
    case element_format::oem_kvn: return "OEM KVN";
    case element_format::oem_xml: return "OEM XML";
    case element_format::unknown: break;
    }
    return "unknown format";
}

element_format detect_format(std::string_view text) {
    const std::string_view t = trim(without_bom(text));
    if (t.empty()) return element_format::unknown;
    // The order of tests matters: any text starting with '<' that is not an OEM goes to the OMM
    // reader, and the OEM test on KVN text comes before the header and two-line tests.
    if (t[0] == '<') return looks_like_oem_xml(t) ? element_format::oem_xml : element_format::omm_xml;
    if (looks_like_oem_kvn(t)) return element_format::oem_kvn;
    if (t[0] == '{' || t[0] == '[') return element_format::omm_json;
    const std::string_view head = first_line(t);
    if (head.find(',') != std::string_view::npos) {
        std::vector<std::string> fields;
        if (split_csv_line(head, fields)) {
            if (is_eleven_header(fields)) return element_format::eleven_csv;
            bool epoch = false, motion = false;
            // Both columns must be there, in any order and among any others.
            for (const auto& f : fields) {
                epoch = epoch || same_text(trim(f), "EPOCH");
                motion = motion || same_text(trim(f), "MEAN_MOTION");
            }
            if (epoch && motion) return element_format::omm_csv;
        }
        return element_format::unknown;
    }
    line_cursor lines(t);
    for (text_line l{}; lines.next(l);)
        if (is_tle_line(l.text, '1') || is_tle_line(l.text, '2')) return element_format::tle;
    return element_format::unknown;
}

outcome<element_file> read_elements(std::string_view text, std::string_view file_name,
                                    const std::vector<std::string>& keys) {
    element_file f;
    f.name = std::string(file_name);
    text = without_bom(text);
    f.format = detect_format(text);
    collector c{f, keys};
    // CSV and JSON messages reach take_omm through this as they are read, XML ones through
    // read_omm's loop afterwards. It refers to c and so is good only within this call.
    const omm_sink take = [&](omm_record&& r) { take_omm(r, c); };
    switch (f.format) {
    case element_format::unknown:
        return refused(f.name + (trim(text).empty() ? ":1: the file is empty" : ":1: not an element file") + "; " +
                       accepted_formats());
    case element_format::tle: read_tle_file(text, c); break;
    case element_format::omm_csv: read_omm(omm_from_csv(text, take), c); break;
    case element_format::omm_xml: read_omm(omm_from_xml(text), c); break;
    case element_format::omm_json: read_omm(omm_from_json(text, take), c); break;
    case element_format::eleven_csv: read_eleven(text, c); break;
    case element_format::oem_kvn: read_oem(oem_from_kvn(text), c); break;
    case element_format::oem_xml: read_oem(oem_from_xml(text), c); break;
    }
    // An error set by a reader refuses the whole file and must not be replaced by finish's verdict
    // on the entries seen before it.
    if (c.error.empty()) c.finish();
    if (!c.error.empty()) return refused(c.error);
    return f;
}

satellite_lookup find_satellite(const element_file& f, std::string_view key) {
    key = trim(key);
    if (key.empty()) return refused(f.name + ": no satellite given; give a catalogue number or a whole name from the file");
    const int number = key_number(key);
    std::vector<const satellite*> found;
    for (const satellite& s : f.satellites)
        if (key_names(key, number, s.catalogue, s.name, designator_of(s))) found.push_back(&s);
    // The pointer leads into f.satellites, so the file must outlive the lookup and its list must
    // not change meanwhile.
    if (found.size() == 1) return found_satellite{found[0], {}};
    // Sets of one numbered satellite are its history; a name shared by
    // different satellites stays ambiguous.
    if (found.size() > 1 && found[0]->catalogue != 0 &&
        std::all_of(found.begin(), found.end(), [&](const satellite* s) { return s->catalogue == found[0]->catalogue; })) {
        // The joined satellite exists only here, so the lookup shares its ownership to keep sat
        // valid. Number 0 is excluded above because objects without a number share it.
        auto held = std::make_shared<const satellite>(history_of(found));
        return found_satellite{held.get(), held};
    }
    const std::string what = number >= 0 ? "number " + std::to_string(number) : "name " + quote(key);
    if (found.size() > 1) {
        std::string list;
        for (const satellite* s : found)
            list += (list.empty() ? "" : ", ") + std::to_string(s->catalogue) + " (line " + std::to_string(s->line) + ")";
        return refused(f.name + ": the " + what + " is ambiguous: it matches " + list +
                       "; give the catalogue number instead");
    }
    // Reached only when no good entry matches, so a broken set does not hide a good one of the
    // same satellite.
    for (const skipped_entry& s : f.skipped)
        if (key_names(key, number, s.catalogue, s.name))
            return refused(f.name + ":" + std::to_string(s.line) + ": the satellite with the " + what +
                           " was skipped: " + s.reason);
    // good_entries still counts satellites the keys filtered out; the larger of the two also
    // covers a file object whose list was filled without raising the counter.
    return refused(f.name + ": no satellite with the " + what + " among its " +
                   std::to_string(std::max(f.good_entries, f.satellites.size())) +
                   "; give a catalogue number or a whole name from the file");
}

} // namespace orbit
