// SGP4/SDP4 against the published verification set: every element set at
// every listed minute, and the error each failing case ends with.
#include "orbit/sgp4.h"
#include "orbit/tle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace orbit;

namespace {

std::string data_path(const char* name) {
    return std::string(HELIOTAB_SOURCE_DIR) + "/tests/orbit/data/" + name;
}

struct verification_case {
    std::string line1, line2;
    double start = 0, stop = 0, step = 0;
};

struct listed_state {
    double t;
    double r[3], v[3];
};

struct listed_block {
    int catalogue;
    std::vector<listed_state> states;
};

std::vector<verification_case> read_cases() {
    std::ifstream in(data_path("SGP4-VER.TLE"));
    std::vector<verification_case> out;
    std::string line, first;
    while (std::getline(in, line)) {
        if (line.rfind("1 ", 0) == 0) first = line;
        if (line.rfind("2 ", 0) != 0) continue;
        verification_case c{first, line};
        std::istringstream rest(line.substr(69));
        rest >> c.start >> c.stop >> c.step;
        out.push_back(c);
    }
    return out;
}

std::vector<listed_block> read_listing() {
    std::ifstream in(data_path("tcppver.out"));
    std::vector<listed_block> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("xx") != std::string::npos) {
            out.push_back({std::stoi(line), {}});
            continue;
        }
        std::istringstream row(line);
        listed_state s{};
        if (row >> s.t >> s.r[0] >> s.r[1] >> s.r[2] >> s.v[0] >> s.v[1] >> s.v[2])
            out.back().states.push_back(s);
    }
    return out;
}

// Where a case ends in an error: the case (catalogue number and start),
// its first failing minute and the code. The listing simply stops there.
struct failure {
    int catalogue;
    double start, at;
    sgp4_error code;
};
const failure failures[] = {
    {22312, 54.2028672, 494.2028672, sgp4_error::eccentricity},
    {28350, 0.0, 1560.0, sgp4_error::eccentricity},
    {28872, 0.0, 55.0, sgp4_error::decayed},
    {29141, 0.0, 440.0, sgp4_error::decayed},
    {33333, 0.0, 25.0, sgp4_error::semi_latus_rectum},
    {33334, 0.0, 0.0, sgp4_error::perturbed_eccentricity},
    {20413, 1844000.0, 1844345.0, sgp4_error::decayed},
};

const failure* failure_of(int catalogue, double start) {
    for (const failure& f : failures)
        if (f.catalogue == catalogue && f.start == start) return &f;
    return nullptr;
}

} // namespace

// Position to 1 cm and velocity to 1e-8 km/s is the precision of the
// listing itself (8 and 9 decimals), so this asks for agreement with the
// published figures to their last digit but one.
TEST(sgp4, verification_set) {
    const auto cases = read_cases();
    const auto blocks = read_listing();
    ASSERT_EQ(cases.size(), 33u);
    ASSERT_EQ(blocks.size(), cases.size());
    int compared = 0;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const auto& c = cases[k];
        const auto& b = blocks[k];
        const from_fields<satellite> read = read_tle_fields(c.line1, c.line2);
        ASSERT_TRUE(read.ok()) << c.line1 << ": " << read.message();
        const satellite& sat = *read;
        ASSERT_EQ(sat.catalogue, b.catalogue);
        const sgp4_model m = sgp4_init(to_sgp4(std::get<mean_elements>(sat.elements)));
        sgp4_carry carry;
        const failure* fail = failure_of(b.catalogue, c.start);
        // The listing gives the epoch first, then start to stop by step,
        // the stop always included (a start at the epoch is not repeated).
        std::vector<double> times{0.0};
        double t = std::fabs(c.start) > 1e-8 ? c.start : c.start + c.step;
        for (;; t += c.step) {
            times.push_back(std::min(t, c.stop));
            if (t >= c.stop) break;
        }
        std::size_t next = 0;
        for (double t : times) {
            const sgp4_state s = sgp4_at(m, t, &carry);
            SCOPED_TRACE(std::to_string(b.catalogue) + " at " + std::to_string(t) + " min");
            if (s.error != sgp4_error::none) {
                ASSERT_NE(fail, nullptr) << "unexpected error " << int(s.error);
                EXPECT_NEAR(t, fail->at, 1e-6);
                EXPECT_EQ(s.error, fail->code);
                fail = nullptr;
                break;
            }
            ASSERT_LT(next, b.states.size()) << "a state past the listing's end";
            const listed_state& want = b.states[next++];
            ASSERT_NEAR(want.t, t, 1e-6);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(s.r[i], want.r[i], 1e-5) << "position " << i;
                EXPECT_NEAR(s.v[i], want.v[i], 1e-8) << "velocity " << i;
            }
            ++compared;
        }
        EXPECT_EQ(fail, nullptr) << b.catalogue << ": the expected error did not come";
        if (b.catalogue == 33334) {
            // Its element set fails at the epoch; the listing repeats the
            // previous case's last state in its place.
            ASSERT_EQ(b.states.size(), 1u);
            const listed_state& prev = blocks[k - 1].states.back();
            for (int i = 0; i < 3; ++i) EXPECT_EQ(b.states[0].r[i], prev.r[i]);
        } else {
            EXPECT_EQ(next, b.states.size()) << b.catalogue << ": listed states not reached";
        }
    }
    EXPECT_EQ(compared, 666);
}
