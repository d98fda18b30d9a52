/*
 * Reads orbit ephemeris messages, in keyword or XML form, into one entry per satellite with its
 * segments of earth-fixed states. Both readers collect a segment's metadata and states as views of
 * text, and make_segment checks and converts them when the segment ends. gatherer then joins the
 * segments that name the same object. A fault inside a segment is recorded on its object while
 * reading goes on; a fault in the file's structure refuses the whole text. The views must outlive
 * make_segment, so the text, or the XML reader's own copies, has to stay in place until then.
 */
#include "orbit/oem.h"

#include "orbit/csv.h"
#include "orbit/xml.h"

#include <erfa.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>

namespace orbit {
namespace {

struct key_value {
    std::string_view key, value;
    int line = 0;
};

// One state as written: its epoch and six numbers.
struct raw_state {
    int line = 0;
    std::string_view epoch;
    std::string_view num[6];
};

enum class time_system { utc, tai, tt, gps };

// A segment read, or why not.
struct segment_read {
    std::string id, name;
    int line = 0;
    ephemeris_segment seg;
    double revs_per_day = 0, eccentricity = 0, inclination = 0;
    // Says why while ok is false; make_segment sets ok as its last act, so a half-filled seg is
    // recognisable and gatherer drops it.
    field_error err;
    bool ok = false;
};

std::string upper(std::string_view s) {
    std::string u(trim(s));
    for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// The first match wins when a keyword is repeated, and out is left as it was when there is none.
bool find_value(const std::vector<key_value>& meta, std::string_view key, key_value& out) {
    for (const key_value& kv : meta)
        if (same_text(kv.key, key)) {
            out = kv;
            return true;
        }
    return false;
}

// UTC seconds since 1970 of an epoch written in a time system.
bool utc_of(std::string_view text, time_system ts, double& out) {
    utc_epoch e;
    if (!parse_iso_epoch(text, e)) return false;
    if (ts == time_system::utc) {
        out = epoch_seconds(e);
        return true;
    }
    // The instant travels as a Julian date in two parts, since one double near 2.46 million days
    // resolves only some 40 microseconds. For example, 2020-01-01T00:00:18 GPS becomes 00:00:37
    // TAI and then 00:00:00 UTC.
    double a1 = unix_jd + double(e.day), a2 = e.frac;
    if (ts == time_system::gps) a2 += 19.0 / day_s;       // TAI = GPS + 19 s
    if (ts == time_system::tt) {
        double t1 = 0, t2 = 0;
        if (eraTttai(a1, a2, &t1, &t2) != 0) return false;
        a1 = t1;
        a2 = t2;
    }
    double u1 = 0, u2 = 0;
    if (eraTaiutc(a1, a2, &u1, &u2) < 0) return false;
    out = ((u1 - unix_jd) + u2) * day_s;
    return true;
}

bool refuse_at(segment_read& s, std::string_view field, int line, std::string problem) {
    s.err = {std::string(field), line, std::move(problem)};
    return false;
}

bool read_time(segment_read& s, const std::vector<key_value>& meta, std::string_view key, time_system ts,
               bool required, double& out) {
    key_value kv;
    if (!find_value(meta, key, kv)) {
        if (required) return refuse_at(s, key, s.line, "is missing from the segment's metadata");
        // NAN stands for an optional time that was not given; make_segment tests for it when it
        // sets the useable span.
        out = NAN;
        return true;
    }
    if (!utc_of(kv.value, ts, out))
        return refuse_at(s, key, kv.line, quote(kv.value) + " is not a date and time such as 2027-03-20T00:00:00");
    return true;
}

// The segment of a metadata block and its states.
bool make_segment(const std::vector<key_value>& meta, const std::vector<raw_state>& raw, segment_read& s) {
    key_value kv;
    // The names come before any check, so that a segment refused further down is still booked to
    // the right object.
    if (find_value(meta, "OBJECT_ID", kv)) s.id = std::string(trim(kv.value));
    if (find_value(meta, "OBJECT_NAME", kv)) s.name = std::string(trim(kv.value));
    if (s.id.empty() && s.name.empty())
        return refuse_at(s, "OBJECT_ID", s.line, "is missing, and so is OBJECT_NAME: give either");
    if (find_value(meta, "CENTER_NAME", kv) && upper(kv.value) != "EARTH")
        return refuse_at(s, "CENTER_NAME", kv.line, quote(kv.value) + " is not accepted: only EARTH");
    if (!find_value(meta, "REF_FRAME", kv)) return refuse_at(s, "REF_FRAME", s.line, "is missing from the segment's metadata");
    state_frame frame = state_frame::gcrf;
    const std::string f = upper(kv.value);
    if (f == "EME2000")
        frame = state_frame::eme2000;
    else if (f == "GCRF" || f == "ICRF")
        frame = state_frame::gcrf;
    else if (f == "TEME")
        frame = state_frame::teme;
    else if (f.rfind("ITRF", 0) == 0)
        frame = state_frame::itrf;
    else
        return refuse_at(s, "REF_FRAME", kv.line,
                         quote(kv.value) + " is not accepted: give EME2000, GCRF, ICRF, ITRF (any realisation) or TEME");
    if (!find_value(meta, "TIME_SYSTEM", kv))
        return refuse_at(s, "TIME_SYSTEM", s.line, "is missing from the segment's metadata");
    // UT1 is read as UTC, the same approximation to_earth_fixed makes when it takes the earth
    // rotation angle.
    time_system ts = time_system::utc;
    const std::string tsys = upper(kv.value);
    if (tsys == "UTC" || tsys == "UT1")
        ts = time_system::utc;
    else if (tsys == "TAI")
        ts = time_system::tai;
    else if (tsys == "TT")
        ts = time_system::tt;
    else if (tsys == "GPS")
        ts = time_system::gps;
    else
        return refuse_at(s, "TIME_SYSTEM", kv.line, quote(kv.value) + " is not accepted: give UTC, TAI, TT, GPS or UT1");

    double start = 0, stop = 0, ustart = 0, ustop = 0;
    if (!read_time(s, meta, "START_TIME", ts, true, start) || !read_time(s, meta, "STOP_TIME", ts, true, stop) ||
        !read_time(s, meta, "USEABLE_START_TIME", ts, false, ustart) ||
        !read_time(s, meta, "USEABLE_STOP_TIME", ts, false, ustop))
        return false;
    if (stop < start) return refuse_at(s, "STOP_TIME", s.line, "comes before START_TIME");

    s.seg.method = interpolation::lagrange;
    // Used when the metadata gives no degree: states_used then takes 8 states for Lagrange, or (7
    // + 2) / 2 = 4 for Hermite, whose states count twice through their velocities.
    s.seg.degree = 7;
    if (find_value(meta, "INTERPOLATION", kv)) {
        const std::string m = upper(kv.value);
        if (m == "LAGRANGE")
            s.seg.method = interpolation::lagrange;
        else if (m == "HERMITE")
            s.seg.method = interpolation::hermite;
        else if (m == "LINEAR")
            s.seg.method = interpolation::linear, s.seg.degree = 1;
        else
            return refuse_at(s, "INTERPOLATION", kv.line, quote(kv.value) + " is not accepted: give LAGRANGE, HERMITE or LINEAR");
    }
    if (find_value(meta, "INTERPOLATION_DEGREE", kv)) {
        std::int64_t d = 0;
        if (!parse_integer(kv.value, d) || d < 1 || d > oem_max_degree)
            return refuse_at(s, "INTERPOLATION_DEGREE", kv.line,
                             quote(kv.value) + " is not accepted: give a whole number from 1 to " +
                                 std::to_string(oem_max_degree));
        if (s.seg.method != interpolation::linear) s.seg.degree = int(d);
    }

    // With no states there is no state line to point at, so the refusal then names the segment's
    // own line.
    if (raw.size() < 2) return refuse_at(s, "EPOCH", raw.empty() ? s.line : raw[0].line, "a segment needs two states at least");
    static const char* const names[6] = {"X", "Y", "Z", "X_DOT", "Y_DOT", "Z_DOT"};
    constexpr double slack = 1e-3; // s: the rounding of the times as written
    auto& st = s.seg.states;
    st.reserve(raw.size());
    for (const raw_state& r : raw) {
        ephemeris_state e;
        if (!utc_of(r.epoch, ts, e.t))
            return refuse_at(s, "EPOCH", r.line, quote(r.epoch) + " is not a date and time such as 2027-03-20T00:00:00");
        for (int i = 0; i < 6; ++i) {
            double v = 0;
            if (!parse_decimal(r.num[i], v))
                return refuse_at(s, names[i], r.line, quote(r.num[i]) + " is not a number");
            (i < 3 ? e.r : e.v)[std::size_t(i % 3)] = v;
        }
        const double dist = std::sqrt(e.r[0] * e.r[0] + e.r[1] * e.r[1] + e.r[2] * e.r[2]);
        // The bounds also catch positions given in metres: 42164000 is refused. Past 1e12 the
        // message gives no figure, because an infinite distance, from squares that overflow, has
        // no value as a long.
        if (!(dist >= 6000.0 && dist <= 1e6))
            return refuse_at(s, "X Y Z", r.line,
                             dist > 1e12 ? std::string("the position lies beyond the solar system: accepted 6000 to "
                                                       "1000000 km from the earth's centre")
                                         : "the position lies " + std::to_string(long(dist)) +
                                               " km from the earth's centre: accepted 6000 to 1000000 km");
        const double speed = std::sqrt(e.v[0] * e.v[0] + e.v[1] * e.v[1] + e.v[2] * e.v[2]);
        if (!(speed <= 100.0))
            return refuse_at(s, "X_DOT Y_DOT Z_DOT", r.line,
                             "the velocity is above 100 km/s, faster than anything bound to the earth; velocities "
                             "are in km/s");
        if (e.t < start - slack || e.t > stop + slack)
            return refuse_at(s, "EPOCH", r.line, quote(r.epoch) + " lies outside START_TIME to STOP_TIME");
        // Equal times would make ephemeris_at divide by zero between two states, and unordered
        // ones would break its binary search.
        if (!st.empty() && e.t <= st.back().t)
            return refuse_at(s, "EPOCH", r.line, quote(r.epoch) + " does not come after the state before it");
        st.push_back(e);
    }
    // The useable span is cut to the states themselves, so positions are interpolated and not
    // carried past either end: a span from 00:00 with a first state at 00:10 starts at 00:10.
    s.seg.useable_start = std::max(std::isnan(ustart) ? start : ustart, st.front().t);
    s.seg.useable_stop = std::min(std::isnan(ustop) ? stop : ustop, st.back().t);
    if (s.seg.useable_start > s.seg.useable_stop)
        return refuse_at(s, "USEABLE_START_TIME", s.line, "the useable span holds no time between the states");

    // The orbit's shape from the first state, seen from the stars.
    vec3 v = st[0].v;
    // Earth-fixed velocities lack the earth's turning, and orbit_shape needs inertial ones, so the
    // turning is added, the reverse of what relative_velocity takes off. At x = 42164 km with zero
    // velocity, y gains 3.075 km/s; without this a geostationary satellite would look as if it
    // were falling.
    if (frame == state_frame::itrf) {
        constexpr double w = 2.0 * pi * 1.00273781191135448 / day_s;
        v = {v[0] - w * st[0].r[1], v[1] + w * st[0].r[0], v[2]};
    }
    // Must run before to_earth_fixed, which overwrites the states in place.
    orbit_shape(st[0].r, v, s.revs_per_day, s.eccentricity, s.inclination);
    to_earth_fixed(frame, st);
    s.ok = true;
    return true;
}

// Gathers segments into objects.
struct gatherer {
    // One entry for each object, in the order the objects first appear; a later segment goes to
    // the entry whose key matches.
    std::vector<oem_object> out;

    void add(segment_read&& s) {
        // The id decides where there is one, the name otherwise, both without regard to case.
        // Segments with neither share the empty key and so one broken entry.
        const std::string key = upper(s.id.empty() ? s.name : s.id);
        oem_object* o = nullptr;
        for (auto& x : out)
            if (upper(x.id.empty() ? x.sat.name : x.id) == key) o = &x;
        if (o == nullptr) {
            out.emplace_back();
            o = &out.back();
            o->id = s.id;
            o->sat.name = s.name;
            o->sat.line = s.line;
            std::int64_t n = -1;
            // An id of one to six digits within max_catalogue is taken as a catalogue number:
            // 12345 is stored as such, while 2020-001A gives 0 and is kept as the designator.
            const bool number = !s.id.empty() && std::all_of(s.id.begin(), s.id.end(), [](char c) {
                return c >= '0' && c <= '9';
            }) && s.id.size() <= 6 && parse_integer(s.id, n) && n <= max_catalogue;
            o->sat.catalogue = number ? int(n) : 0;
            state_ephemeris e;
            if (!number) e.designator = s.id;
            auto eph = std::make_shared<ephemeris>();
            eph->revs_per_day = s.revs_per_day;
            eph->eccentricity = s.eccentricity;
            eph->inclination = s.inclination;
            e.states = eph;
            o->sat.elements = std::move(e);
        }
        // The entry is made before this test, so an object whose segments are all refused still
        // appears, with its first reason. Good segments before or after a broken one are kept.
        if (!s.ok) {
            if (o->broken.empty()) {
                o->broken = s.err.field.empty() ? s.err.problem : s.err.field + ": " + s.err.problem;
                o->broken_line = s.err.line;
            }
            return;
        }
        auto& e = std::get<state_ephemeris>(o->sat.elements);
        auto eph = std::const_pointer_cast<ephemeris>(e.states);
        // The shape comes from the first good segment; an entry opened by a broken one holds zeros
        // until then.
        if (eph->segments.empty()) {
            eph->revs_per_day = s.revs_per_day;
            eph->eccentricity = s.eccentricity;
            eph->inclination = s.inclination;
        }
        eph->segments.push_back(std::move(s.seg));
        // Recomputed after each segment, as a later one may start earlier. A start at 129600 s
        // gives day 1 and fraction 0.5; the clamp keeps rounding from making the fraction reach 1.
        const double t0 = ephemeris_start(*eph);
        const double day = std::floor(t0 / day_s);
        e.epoch = {std::int64_t(day), std::clamp(t0 / day_s - day, 0.0, std::nextafter(1.0, 0.0))};
    }
};

std::string_view next_token(std::string_view& s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    const std::string_view tok = s.substr(i, j - i);
    s.remove_prefix(j);
    return tok;
}

bool is_comment(std::string_view l) {
    // The character after the word is checked so that a keyword which merely begins with COMMENT
    // is not skipped.
    return l.substr(0, 7) == "COMMENT" && (l.size() == 7 || l[7] == ' ' || l[7] == '\t');
}

bool split_key_value(std::string_view l, key_value& kv) {
    const std::size_t eq = l.find('=');
    if (eq == std::string_view::npos) return false;
    kv.key = trim(l.substr(0, eq));
    kv.value = trim(l.substr(eq + 1));
    return !kv.key.empty();
}

} // namespace

bool looks_like_oem_kvn(std::string_view text) {
    for (const text_line& l : lines_of(text.substr(0, 1 << 16))) {
        const std::string_view t = trim(l.text);
        if (t.empty() || is_comment(t)) continue;
        key_value kv;
        return split_key_value(t, kv) && same_text(kv.key, "CCSDS_OEM_VERS");
    }
    return false;
}

bool looks_like_oem_xml(std::string_view text) {
    // The root element's name, past the declaration, comments and
    // processing instructions.
    std::size_t at = 0;
    const std::string_view head = text.substr(0, 1 << 16);
    while ((at = head.find('<', at)) != std::string_view::npos) {
        const std::string_view rest = head.substr(at + 1);
        if (rest.empty()) return false;
        if (rest[0] == '?' || rest[0] == '!') {
            ++at;
            continue;
        }
        std::size_t n = 0;
        while (n < rest.size() && rest[n] != ' ' && rest[n] != '>' && rest[n] != '/' && rest[n] != '\t' &&
               rest[n] != '\r' && rest[n] != '\n')
            ++n;
        std::string_view name = rest.substr(0, n);
        // Drops a namespace prefix, so ndm:oem counts as oem.
        if (const std::size_t colon = name.rfind(':'); colon != std::string_view::npos) name.remove_prefix(colon + 1);
        return same_text(name, "oem");
    }
    return false;
}

oem_objects oem_from_kvn(std::string_view text) {
    gatherer g;
    // header runs to the first META_START, meta to META_STOP, and data until the next META_START
    // or the end, with covariance blocks inside data.
    enum { header, meta, data, covariance } mode = header;
    bool version = false;
    std::vector<key_value> kvs;
    std::vector<raw_state> raw;
    raw.reserve(std::min<std::size_t>(text.size() / 60, 1 << 20));
    int meta_line = 0;
    field_error broken;
    // Nothing marks the end of a data block, so this runs on the next META_START and after the
    // last line. It resets the lists and broken, or the next segment would inherit them.
    const auto finish = [&] {
        segment_read s;
        s.line = meta_line;
        if (broken.problem.empty()) {
            make_segment(kvs, raw, s);
        } else {
            // make_segment is bypassed for a broken block, so the names are fetched here for
            // gatherer to find the object.
            key_value kv;
            if (find_value(kvs, "OBJECT_ID", kv)) s.id = std::string(kv.value);
            if (find_value(kvs, "OBJECT_NAME", kv)) s.name = std::string(kv.value);
            s.err = broken;
        }
        g.add(std::move(s));
        kvs.clear();
        raw.clear();
        broken = {};
    };
    for (const text_line& l : lines_of(text)) {
        const std::string_view t = trim(l.text);
        if (t.empty() || is_comment(t)) continue;
        // Tested ahead of the other lines so that the rows of a covariance matrix are not read as
        // states.
        if (mode == covariance) {
            if (t == "COVARIANCE_STOP") mode = data;
            continue;
        }
        if (t == "META_START") {
            if (!version) {
                return refused_at<oem_objects>(l.number, "CCSDS_OEM_VERS must come first");
            }
            // Comes before meta_line changes below, because finish reports the closing segment
            // under its old value.
            if (mode == data) finish();
            if (mode == meta) {
                return refused_at<oem_objects>(l.number, "META_START inside a metadata block: META_STOP is missing before it");
            }
            mode = meta;
            meta_line = l.number;
            continue;
        }
        if (mode == header) {
            key_value kv;
            if (!split_key_value(t, kv)) {
                return refused_at<oem_objects>(l.number, quote(t.substr(0, 40)) + " is not a KEYWORD = value line of the header");
            }
            if (!version && !same_text(kv.key, "CCSDS_OEM_VERS")) {
                return refused_at<oem_objects>(l.number, "CCSDS_OEM_VERS must come first");
            }
            version = true;
            continue;
        }
        if (mode == meta) {
            if (t == "META_STOP") {
                mode = data;
                continue;
            }
            key_value kv;
            if (!split_key_value(t, kv)) {
                return refused_at<oem_objects>(l.number, quote(t.substr(0, 40)) + " is not a KEYWORD = value line; META_STOP may be missing");
            }
            kv.line = l.number;
            kvs.push_back(kv);
            continue;
        }
        if (t == "COVARIANCE_START") {
            mode = covariance;
            continue;
        }
        raw_state r;
        r.line = l.number;
        std::string_view rest = t;
        r.epoch = next_token(rest);
        int n = 0;
        for (; n < 6; ++n) {
            r.num[n] = next_token(rest);
            if (r.num[n].empty()) break;
        }
        // Accelerations may follow; nothing else.
        int extra = 0;
        while (!next_token(rest).empty()) ++extra;
        // Six numbers alone or with three accelerations pass, which is 7 or 10 fields on the line.
        // With 8 fields, extra is 1 and the block is marked broken.
        if (n < 6 || (extra != 0 && extra != 3)) {
            // The segment is broken; the rest of its lines are read past.
            if (broken.problem.empty())
                broken = {"state", l.number, "a state line holds an epoch and 6 numbers (or 9, with accelerations)"};
            continue;
        }
        raw.push_back(r);
    }
    // A text that ends inside a metadata block is refused outright, while one that ends in data or
    // a covariance block still yields its last segment.
    if (mode == meta) return refused_at<oem_objects>(meta_line, "META_STOP is missing");
    if (mode == data || mode == covariance) finish();
    // The version is missing here just when the text holds nothing but blank lines and comments,
    // as the loop returns on any other first line.
    if (!version && g.out.empty()) return refused_at<oem_objects>(1, "holds no CCSDS_OEM_VERS line");
    return std::move(g.out);
}

namespace {

// An OEM's XML read as it streams past: the metadata and states of each
// segment kept, as text, until the segment ends and is made.
struct oem_xml_reader : xml_events {
    gatherer& g;
    explicit oem_xml_reader(gatherer& gg) : g(gg) {}

    std::vector<std::string> path;      // the names of the open elements
    bool body = false;
    int body_line = 0;
    // A deque does not move its elements as it grows at the end, so views into earlier strings
    // stay valid; a vector would move short strings along with their characters.
    std::deque<std::string> held;       // the texts the views below point into
    std::vector<key_value> kvs;
    std::vector<raw_state> raw;
    raw_state state;
    int segment_line = 0;

    std::string_view keep(std::string_view s) { return held.emplace_back(trim(s)); }
    bool under(std::string_view parent, int depth) const {
        return depth >= 1 && same_text(path[std::size_t(depth - 1)], parent);
    }

    bool open(std::string_view name, int line, int depth) override {
        // close leaves path alone, so the names of closed siblings are cut off here.
        path.resize(std::size_t(depth));
        path.emplace_back(name);
        if (depth == 0 && !same_text(name, "oem")) {
            stop_reason = "the root element is <" + std::string(name) + ">; an OEM XML file holds <oem>";
            return false;
        }
        if (depth == 1 && same_text(name, "body")) {
            body = true;
            body_line = line;
        }
        if (depth == 2 && same_text(name, "segment") && under("body", depth)) {
            // The views in kvs and raw go before the strings they point into.
            kvs.clear();
            raw.clear();
            held.clear();
            segment_line = line;
        }
        if (same_text(name, "stateVector") && under("data", depth)) {
            // Starting from an empty state makes a missing number or epoch an empty text, which
            // make_segment refuses.
            state = raw_state{};
            state.line = line;
        }
        return true;
    }

    bool close(std::string_view name, std::string_view text, int line, int depth) override {
        static const char* const names[6] = {"X", "Y", "Z", "X_DOT", "Y_DOT", "Z_DOT"};
        if (under("metadata", depth) && !same_text(name, "COMMENT")) {
            const std::string_view key = keep(name);
            kvs.push_back({key, keep(text), line});
        } else if (under("stateVector", depth)) {
            if (same_text(name, "EPOCH")) state.epoch = keep(text);
            for (int i = 0; i < 6; ++i)
                if (same_text(name, names[i])) state.num[i] = keep(text);
        } else if (same_text(name, "stateVector") && under("data", depth)) {
            raw.push_back(state);
        } else if (depth == 2 && same_text(name, "segment") && under("body", depth)) {
            // Made at the closing tag, while held still owns the texts. The result of make_segment
            // is not needed: gatherer reads ok and err from s.
            segment_read s;
            s.line = segment_line;
            make_segment(kvs, raw, s);
            g.add(std::move(s));
        }
        return true;
    }
};

} // namespace

oem_objects oem_from_xml(std::string_view text) {
    gatherer g;
    oem_xml_reader r(g);
    // Malformed XML refuses the whole text, including segments already gathered, unlike a bad
    // segment, which marks its own object.
    if (const at_line<void> read = read_xml_events(text, r); !read)
        return refused_at<oem_objects>(read.line, "XML: " + read.message());
    if (!r.body) return refused_at<oem_objects>(1, "an OEM XML file holds <oem> with a <body> of <segment> elements");
    if (g.out.empty()) return refused_at<oem_objects>(r.body_line, "no <segment> in the <body>; an OEM holds one or more");
    return std::move(g.out);
}

} // namespace orbit
