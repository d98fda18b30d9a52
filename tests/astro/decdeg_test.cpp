/*
 * Checks how decdeg reads one typed number as degrees, degrees and minutes, or degrees, minutes
 * and seconds, choosing by its size. Up to 180 it is plain degrees, then DDMM up to 18000, then
 * DDMMSS up to 1800000. In these cases a positive number that fits no form gives 0, and a finite
 * negative one comes back unchanged.
 */
#include "astro/decdeg.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace {

struct angle_case {
    double typed;
    double deg;
};

void PrintTo(const angle_case& c, std::ostream* os) { *os << c.typed; }

class Decdeg : public ::testing::TestWithParam<angle_case> {};

TEST_P(Decdeg, ReadsTheNotationBySize)
{
    const angle_case& c = GetParam();
    // The tolerance covers expected values cut to seven decimals, such as 2.9833333 for 2 degrees
    // 59 minutes.
    EXPECT_NEAR(decdeg(c.typed), c.deg, 5e-8) << c.typed;
}

// 761708.88 reads as 76 + 17/60 + 8.88/3600 = 76.2858. 181 would be 1 degree 81 minutes, so it
// gives 0.
INSTANTIATE_TEST_SUITE_P(
    Typed, Decdeg,
    ::testing::Values(
        angle_case{41.07, 41.07},        angle_case{4104.2, 41.07},
        angle_case{410412, 41.07},       angle_case{761708.88, 76.2858},
        angle_case{4107.5, 41.125},      angle_case{410412.5, 41.0701389},
        angle_case{200, 2.0},            angle_case{259, 2.9833333},
        angle_case{260, 0.0},            angle_case{181, 0.0},
        angle_case{180, 180.0},          angle_case{180.5, 0.0},
        angle_case{130, 130.0},          angle_case{13000, 130.0},
        angle_case{1300000, 130.0},      angle_case{4160, 0.0},
        angle_case{4159.5, 0.0},         angle_case{415900, 41.9833333},
        angle_case{415930, 0.0},         angle_case{18000, 180.0},
        angle_case{18001, 0.0},          angle_case{20000, 2.0},
        angle_case{1800000, 180.0},      angle_case{1800000.5, 0.0},
        angle_case{0, 0.0},              angle_case{-41.07, -41.07},
        angle_case{-410412, -410412.0},
        // past the ends
        angle_case{-1e308, -1e308},      angle_case{1e308, 0.0},
        angle_case{std::numeric_limits<double>::quiet_NaN(), 0.0},
        angle_case{std::numeric_limits<double>::infinity(), 0.0},
        angle_case{-std::numeric_limits<double>::infinity(), 0.0}));

} // namespace
