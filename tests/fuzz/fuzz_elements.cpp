// Reads arbitrary bytes as an element file and checks what must hold
// whatever the file says: no crash and no hang; a refused file gives no
// satellites and a message naming the file and a line; a file that is read
// gives satellites whose fields are all in their ranges, a warning naming
// a line for each skipped entry, and orbits that either give finite
// positions or say why not; every lookup finds a satellite or says why,
// and says the same when the file is read for that key alone. No message
// carries a parser's exception.
#include "orbit/position.h"
#include "orbit/reader.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What refused the lookup, empty when it found the satellite; what it found.
std::string refusal_of(const orbit::satellite_lookup& l) { return l ? std::string() : l.message(); }
const orbit::satellite* sat_of(const orbit::satellite_lookup& l) { return l ? l->sat : nullptr; }

[[noreturn]] void broken(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "invariant broken: %s %s\n", what, detail.c_str());
    std::abort();
}

// "fuzz.elements:LINE: ..." with LINE a positive number.
bool names_a_line(const std::string& m) {
    const std::string head = "fuzz.elements:";
    if (m.rfind(head, 0) != 0) return false;
    std::size_t i = head.size(), digits = 0;
    while (i < m.size() && m[i] >= '0' && m[i] <= '9') ++i, ++digits;
    return digits > 0 && m[head.size()] != '0' && i + 1 < m.size() && m[i] == ':' && m[i + 1] == ' ';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const outcome<orbit::element_file> f = orbit::read_elements(text, "fuzz.elements");
    // (Unless the file holds those words itself: messages quote what they refuse.)
    if (!f && f.message().find("json.exception") != std::string::npos &&
        text.find("json.exception") == std::string_view::npos)
        broken("a parser's exception in the message:", f.message());
    if (!f) {
        if (!names_a_line(f.message())) broken("the message names the file and the line:", f.message());
        return 0;
    }
    if (f->satellites.empty()) broken("a file that is read has satellites");
    if (f->warnings.size() != f->skipped.size()) broken("one warning a skipped entry");
    for (const std::string& w : f->warnings)
        if (!names_a_line(w)) broken("the warning names the file and the line:", w);
    int propagated = 0;
    for (const orbit::satellite& s : f->satellites) {
        if (!orbit::within_ranges(s)) broken("fields within their ranges, satellite", std::to_string(s.catalogue));
        if (s.line < 1) broken("the entry's line is known");
        for (const std::string& key : {std::to_string(s.catalogue), s.name}) {
            const orbit::satellite_lookup l = orbit::find_satellite(*f, key);
            if (sat_of(l) == nullptr && refusal_of(l).empty()) broken("a lookup finds or says why:", key);
            if (propagated <= 4) {
                const outcome<orbit::element_file> kept = orbit::read_elements(text, "fuzz.elements", {key});
                if (!kept) broken("read for its key, a file that is read whole is refused:", kept.message());
                const orbit::satellite_lookup k = orbit::find_satellite(*kept, key);
                if (kept->warnings != f->warnings || refusal_of(k) != refusal_of(l) ||
                    (sat_of(k) == nullptr) != (sat_of(l) == nullptr) ||
                    (sat_of(k) && (sat_of(k)->line != sat_of(l)->line || sat_of(k)->history.size() != sat_of(l)->history.size())))
                    broken("read for its key, a file answers as it does whole:", key);
            }
            if (sat_of(l) == nullptr) continue;
            // A history: sets of one number, in epoch order, the newest standing for them.
            const std::vector<orbit::satellite>& h = sat_of(l)->history;
            if (!h.empty() && (h.size() < 2 || orbit::epoch_of(h.back()) != orbit::epoch_of(*sat_of(l))))
                broken("a history holds its sets, the newest standing for it:", key);
            for (std::size_t i = 0; i < h.size(); ++i) {
                if (h[i].catalogue != sat_of(l)->catalogue || !h[i].history.empty())
                    broken("a history's sets are of its number, each alone:", key);
                if (i > 0 && orbit::epoch_of(h[i - 1]) > orbit::epoch_of(h[i]))
                    broken("a history's sets in epoch order:", key);
            }
            for (double days : {-400.0, 0.0, 17.3, 9000.0}) {
                const double t = orbit::epoch_of(*sat_of(l)) + days * 86400.0;
                const double near = orbit::epoch_nearest(*sat_of(l), t);
                for (const orbit::satellite& set : h)
                    if (std::fabs(orbit::epoch_of(set) - t) < std::fabs(near - t))
                        broken("the set taken is the nearest:", key);
            }
        }
        if (++propagated > 4) continue;
        const orbit::satellite_orbit o = orbit::orbit_of(s);
        orbit::sgp4_carry carry;
        for (double days : {0.0, 0.37, -1.0, 30.0, 400.0}) {
            const orbit::satellite_fix fix = orbit::position_at(o, o.epoch + days * 86400.0, &carry);
            if (fix.ok() && !(std::isfinite(fix.r[0]) && std::isfinite(fix.r[1]) && std::isfinite(fix.r[2])))
                broken("a position is finite or an error, satellite", std::to_string(s.catalogue));
        }
    }
    return 0;
}
