// SGP4/SDP4 against an independent propagator run as a black box (Python's
// sgp4 package): element sets drawn at random over near-earth, deep-space,
// half-day and one-day resonant, low and retrograde orbits, at times up to
// a season either side of the epoch. The published verification set holds
// 33 satellites; this reaches the corners between them.
#include "orbit/sgp4.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace orbit;

namespace {

// With no precision given, to_chars writes the shortest text that reads back as the same double,
// so the rounding of printed digits adds no difference between the two propagators. It writes no
// terminating zero, hence the string built from the pointer range.
std::string number(double v) {
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

constexpr double deg = M_PI / 180.0;
constexpr double rev_per_day = 2.0 * M_PI / 1440.0;

} // namespace

TEST(sgp4, independent_propagator) {
    std::mt19937_64 rng(20061);
    // Keeps the top 53 bits of each draw and divides by 2^53, a fraction from 0 up to but not
    // including 1. The library's own distributions may differ between implementations; this one
    // gives the same sets from the same seed.
    auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * double(rng() >> 11) / double(1ull << 53); };
    // Mean motion bands (rev/day): geostationary, near it, half-day,
    // other deep space, low orbits.
    const double bands[][2] = {{0.99, 1.01}, {0.9, 1.2}, {1.95, 2.05}, {2.5, 6.3}, {11.0, 16.0}};
    const double times[] = {0.0, 1.0, -90.0, 300.0, 1440.0, 5000.0, 43200.0, 129600.0, -129600.0};
    std::vector<sgp4_elements> sets;
    for (int i = 0; i < 250; ++i) {
        sgp4_elements e;
        const auto& b = bands[i % 5];
        e.epoch_days1950 = uniform(18000.0, 27000.0);
        // Every seventh set has no drag. The number is drawn and then multiplied away, so the
        // draws that follow stay in step.
        e.bstar = uniform(-2e-4, 5e-4) * (i % 7 == 0 ? 0.0 : 1.0);
        e.eccentricity = i % 3 == 0 ? uniform(0.0, 0.002) : uniform(0.0, b[0] > 1.9 && b[0] < 2.1 ? 0.75 : 0.3);
        e.arg_perigee = uniform(0.0, 360.0) * deg;
        e.inclination = (i % 4 == 0 ? uniform(0.0, 12.0) : uniform(0.0, 180.0)) * deg; // a quarter below 0.2 rad
        e.mean_anomaly = uniform(0.0, 360.0) * deg;
        e.mean_motion = uniform(b[0], b[1]) * rev_per_day;
        e.node = uniform(0.0, 360.0) * deg;
        sets.push_back(e);
    }
    // mkstemp writes the chosen name over the X's, so this has to be a writable array.
    char in_name[] = "/tmp/heliotab_oracle_in_XXXXXX";
    const int fd = mkstemp(in_name);
    ASSERT_GE(fd, 0);
    close(fd);
    const std::string out_name = std::string(in_name) + ".out";
    {
        // The stream lives only inside this block: leaving it flushes and closes the file before
        // the command reads it.
        std::ofstream in(in_name);
        for (const sgp4_elements& e : sets) {
            for (double v : {e.epoch_days1950, e.bstar, e.eccentricity, e.arg_perigee, e.inclination, e.mean_anomaly,
                             e.mean_motion, e.node})
                in << number(v) << ' ';
            for (double t : times) in << number(t) << ' ';
            in << '\n';
        }
    }
    const char* python = ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    const std::string cmd = std::string(python) + " '" + HELIOTAB_SOURCE_DIR + "/tests/orbit/data/sgp4_oracle.py' < " +
                            in_name + " > " + out_name;
    const int rc = std::system(cmd.c_str());
    std::ifstream out(out_name);
    std::vector<std::string> rows;
    for (std::string l; std::getline(out, l);) rows.push_back(l);
    // Both files go before the assertions, since a failing ASSERT leaves the test at once and
    // would leave them behind.
    std::remove(in_name);
    std::remove(out_name.c_str());
    ASSERT_EQ(rc, 0) << cmd;
    ASSERT_EQ(rows.size(), sets.size());
    int compared = 0;
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const sgp4_model m = sgp4_init(sets[k]);
        // One carry serves all the times of a set, and a new one starts with the next set.
        sgp4_carry carry;
        std::istringstream row(rows[k]);
        for (double t : times) {
            int code;
            double r[3], v[3];
            ASSERT_TRUE(row >> code >> r[0] >> r[1] >> r[2] >> v[0] >> v[1] >> v[2]);
            const sgp4_state s = sgp4_at(m, t, &carry);
            SCOPED_TRACE("set " + std::to_string(k) + " at " + std::to_string(t) + " min");
            EXPECT_EQ(int(s.error), code);
            // The error codes must agree first; a state is compared and counted only when both
            // sides report success.
            if (code != 0 || s.error != sgp4_error::none) continue;
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(s.r[i], r[i], 1e-5);
                EXPECT_NEAR(s.v[i], v[i], 1e-8);
            }
            ++compared;
        }
    }
    // 250 sets at 9 times make 2250 pairs. The floor keeps the test from passing when most of them
    // end in errors.
    EXPECT_GT(compared, 1500);
}
