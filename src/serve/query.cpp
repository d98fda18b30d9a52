/*
 * Turns the text of a URL into decoded name and value pairs, checks such pairs as the inputs of a
 * season, and writes pairs back as a query string. A query passes through parse_query first, which
 * splits and decodes but refuses nothing; season_of_query then checks names, lengths and
 * characters. It hands values on as text, so whether "lat" holds a sensible number is not decided
 * here. Both it and the form's fields rest on the table of inputs, read once into season_fields at
 * start-up.
 */
#include "serve/query.h"

#include "input/input.h"

#include <algorithm>

namespace {

// A parameter as the input table describes it: its name, its option (none
// for the six arguments), and its label and help on a page.
query_field from_table(const char* name, int position)
{
    // The name must be in the input table: the result is dereferenced without a test.
    const input_desc& d = *input_named(name);
    const page_text& page = page_of(d.id);
    const std::string hint = page.help;
    const char* label = page.label;
    // Numeric is whatever is not listed here, so a new non-numeric in_form has to be added to this
    // test.
    const bool numeric = d.form != in_form::text && d.form != in_form::zone && d.form != in_form::season &&
                         d.form != in_form::model && d.form != in_form::pointing;
    return {d.name, position < 0 ? d.option : nullptr, position, label, hint, numeric};
}

} // namespace

// Filled before main runs, so the input table must be usable during static initialisation.
const std::vector<query_field> season_fields = {
    from_table("sat_lng", 0),
    from_table("sat_name", 1),
    from_table("location", 2),
    from_table("lat", 3),
    from_table("lng", 4),
    from_table("size", 5),
    from_table("season", -1),
    from_table("year", -1),
    from_table("model", -1),
    from_table("utc", -1),
    from_table("tz", -1),
    from_table("freq", -1),
    from_table("beam_k", -1),
    from_table("height", -1),
    from_table("days", -1),
    from_table("tsys", -1),
    from_table("feed_loss", -1),
    from_table("threshold", -1),
    from_table("sun_temp", -1),
    from_table("pointing", -1),
};

// Shares position 0 with sat_lng, so a test for sat_lng by position must also rule this field out.
const query_field sat_field = {"sat", nullptr, 0, "Satellite",
                               "its catalogue number, its name, or a part of its name that no other has", false};

namespace {

const query_field* field_named(const std::string& name)
{
    // season_of_query recognises sat by this address, so a copy of the field would not do.
    if (name == sat_field.name)
        return &sat_field;
    for (const query_field& f : season_fields)
        if (name == f.name)
            return &f;
    return nullptr;
}

// A control character: C0, DEL, or C1 (U+0080 to U+009F, in UTF-8 the
// bytes C2 80 to C2 9F).
bool has_control(const std::string& v)
{
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Where char is signed, a byte from 0x80 up would be negative and pass for a control below
        // 0x20; the cast prevents that.
        const auto u = static_cast<unsigned char>(v[i]);
        if (u < 0x20 || u == 0x7f)
            return true;
        // C2 85 is refused, while C2 A0 (a no-break space) and C3 A9 (é) pass.
        if (u == 0xc2 && i + 1 < v.size() && static_cast<unsigned char>(v[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(v[i + 1]) <= 0x9f)
            return true;
    }
    return false;
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string decoded(std::string_view text, bool plus_is_space = true)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+' && plus_is_space) {
            out.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 &&
                   hex_digit(text[i + 2]) >= 0) {
            // "%2F" gives 2 * 16 + 15 = 47, a '/'. Output is not decoded again: "%2541" becomes
            // "%41", not "A".
            out.push_back(static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

} // namespace

std::string path_decoded(std::string_view path)
{
    return decoded(path, false);
}

std::string param(const query_params& params, const std::string& name)
{
    for (const auto& [k, v] : params)
        if (k == name)
            return v;
    return {};
}

// Stops at the first error, with the pairs before it still in `given`, so callers test `error`
// first. With an element file and neither sat nor sat_lng given, `elements` is true and `sat`
// empty.
season_asked season_of_query(const query_params& params, bool elements, const std::vector<std::string>& extra)
{
    season_asked q;
    std::vector<std::string> seen;
    bool sat_lng_given = false;
    for (const auto& [name, value] : params) {
        // Comes before empty values are skipped, so "lat=&lat=5" is refused too.
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
            q.error = name + ": given twice; give it once";
            return q;
        }
        seen.push_back(name);
        if (value.size() > max_value_bytes) {
            q.error = name + ": the value is too long; give at most " + std::to_string(max_value_bytes) + " bytes";
            return q;
        }
        if (has_control(value)) {
            q.error = name + ": holds a control character; give plain text";
            return q;
        }
        // Placed after the checks above, so extra parameters also obey the repeat, length and
        // control character rules.
        if (std::find(extra.begin(), extra.end(), name) != extra.end())
            continue;
        const query_field* f = field_named(name);
        if (f == nullptr) {
            q.error = name.size() <= 40 ? "'" + name + "': unknown parameter; see the form at /"
                                        : std::string("an unknown parameter; see the form at /");
            return q;
        }
        // An empty field of the form is a value not given.
        if (value.empty())
            continue;
        // An empty sat was skipped above, so a blank field passes even without an element file.
        if (f == &sat_field && !elements) {
            q.error = "sat: names a satellite of an element file, and the server serves none; give sat_lng, or "
                      "start the server with --elements FILE";
            return q;
        }
        if (f == &sat_field)
            q.sat = value;
        else
            q.given.push_back({input_named(f->name)->id, value});
        sat_lng_given = sat_lng_given || (f != &sat_field && f->position == 0);
        // Tested after each pair, so the order of the two does not matter.
        if (!q.sat.empty() && sat_lng_given) {
            q.error = "sat and sat_lng: give one: sat names a satellite of the element file, sat_lng the ideal "
                      "satellite at a longitude";
            return q;
        }
    }
    // sat_lng alone is the ideal satellite, without the element file.
    q.elements = elements && !sat_lng_given;
    return q;
}

std::string percent_encoded(std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that c >> 4 stays within 0 to 15 as an index into hex.
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            // A space becomes "%20" rather than '+', which path_decoded would leave as a plus.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string query_string(const query_params& params)
{
    std::string out;
    for (const auto& [k, v] : params) {
        if (!out.empty())
            out += '&';
        // Names go out unencoded, so they must hold no '&', '=', '%' or '+'.
        out += k;
        out += '=';
        out += percent_encoded(v);
    }
    return out;
}

query_params parse_query(std::string_view query)
{
    query_params params;
    while (!query.empty()) {
        // Splitting precedes decoding, so an encoded '&' stays in its value: "a=1%262&b" gives a =
        // "1&2" and b empty.
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        if (!pair.empty()) {
            const std::size_t eq = pair.find('=');
            params.emplace_back(decoded(pair.substr(0, eq)),
                                eq == std::string_view::npos ? std::string() : decoded(pair.substr(eq + 1)));
        }
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    }
    return params;
}
