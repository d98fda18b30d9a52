// Reads arbitrary bytes as a station file and checks what must hold
// whatever the file says: no crash; a file that is read gives rows whose
// values are all in their ranges and whose dish names are unique; a file
// that is refused is refused with a message that names the line.
#include "input/input.h"
#include "schedule/station_file.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace {

// Aborting is how a broken rule reaches the fuzzer, which reports the crash along with the input
// that caused it. As this never returns, each check below may rely on the ones before it.
[[noreturn]] void broken(const char* what, const std::string& detail = {})
{
    std::fprintf(stderr, "invariant broken: %s %s\n", what, detail.c_str());
    std::abort();
}

// Both ends count as in range; NaN and the infinities fail.
bool within(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// A fixed pair of zones keeps the result the same on every machine and leaves both answers within
// reach. An empty name is refused here, so callers test for that first.
done known(std::string_view name)
{
    return name == "America/New_York" || name == "UTC" ? done() : done(refused("unknown zone"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The bytes have no terminating zero and may hold zeros, so the length has to go with the
    // pointer.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const station_list s = parse_station(text, "fuzz.csv", known);
    if (!s.ok()) {
        // rfind from position 0 can match only at the start, so this is a prefix test.
        if (s.message().rfind("fuzz.csv: line ", 0) != 0)
            broken("the message names the file and the line:", s.message());
        return 0;
    }
    // A header with no rows under it must therefore be refused, not read as an empty list.
    if (s->empty())
        broken("a file that is read has rows");
    std::set<std::string> names;
    for (const dish_row& d : *s) {
        const season_query& q = d.q;
        if (d.dish.empty() || d.satellite.empty())
            broken("names not empty");
        if (!names.insert(d.dish).second)
            broken("dish names unique:", d.dish);
        // The unsigned type matters: where char is signed, a UTF-8 byte such as 0xC3 would be
        // negative and count as below 0x20.
        for (const std::string* n : {&d.dish, &d.satellite, &d.zone, &d.sat})
            for (unsigned char c : *n)
                if (c < 0x20 || c == 0x7F)
                    broken("no control characters in names");
        if (!d.sat.empty() && (d.sat.front() == ' ' || d.sat.back() == ' '))
            broken("a sat trimmed");
        // 0 is a coordinate; a read row is always located.
        if (!within(q.sat_lng, -180, 180) || !q.located)
            broken("sat_lng in range");
        if (!within(q.ant_lat, -90, 90))
            broken("lat in range");
        if (!within(q.ant_lng, -180, 180))
            broken("lng in range");
        // These bounds come from the table of inputs and follow it; the ranges written as numbers
        // here must be changed by hand with the parser.
        if (!within(q.size, input(in::size).lo, input(in::size).hi))
            broken("size in range");
        // -0.0 == 0.0 holds, so only the sign bit tells them apart. East is negative, so "0E"
        // could become -0 by negation.
        const auto minus_zero = [](double v) { return v == 0.0 && std::signbit(v); };
        if (minus_zero(q.sat_lng) || minus_zero(q.ant_lat) || minus_zero(q.ant_lng))
            broken("a zero angle is +0, whatever sign or letter it was typed with");
        if (!within(q.height, -500, 9000))
            broken("height in range");
        if (!within(q.freq, 1, 60))
            broken("freq in range");
        if (!within(q.beam_k, 50, 80))
            broken("k in range");
        if (!within(q.utc, -12, 12) || (!d.zone.empty() && q.utc != 0.0))
            broken("utc in range, and 0 with a zone");
        if (!d.zone.empty() && !known(d.zone).ok())
            broken("only known zones");
        if (!within(q.noise.tsys, 20, 2000))
            broken("tsys in range");
        if (!within(q.noise.feed_loss, 0, 3))
            broken("feed_loss in range");
        // 0 lies outside the range but is allowed, as the choice of the geometric rule; 0.05 is
        // neither.
        if (!(q.noise.threshold == 0.0 || within(q.noise.threshold, 0.1, 30)))
            broken("threshold in range");
        if (d.min_elevation && !within(*d.min_elevation, 0, 90))
            broken("min_elevation in range");
        // Lines count from 1 and the header takes the first.
        if (d.line < 2)
            broken("rows come after the header");
        // The flag is needed because a sat_lng of 0 is a real position and can't mean "not given".
        if (d.sat.empty() && !d.has_sat_lng)
            broken("a row without sat gives sat_lng");
        if (d.elements)
            broken("the file names satellites; it does not look them up");
        if (d.pointing && *d.pointing != pointing_kind::track && *d.pointing != pointing_kind::mean)
            broken("pointing is track or mean");
    }
    return 0;
}
