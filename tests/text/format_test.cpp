// Fixed-point numbers as the screens and reports write them.
#include "text/format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(fixed, writes_rounded_digits_and_no_sign_on_zero)
{
    const struct {
        double v;
        int width, prec;
        const char* text;
    } rows[] = {
        {-6.371376, 10, 6, " -6.371376"},
        {41.28, 0, 2, "41.28"},
        {-1e-9, 10, 6, "  0.000000"},   // rounds to zero: no sign
        {-0.0, 0, 1, "0.0"},
        {-0.00049, 0, 3, "0.000"},
        {-0.0005, 0, 3, "-0.001"},
        {-4e-7, 0, 0, "0"},
        {-1.5, 0, 0, "-2"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(fixed(r.v, r.width, r.prec), r.text) << r.v;
}

// The decimals that give a value back: those of an offset such as 5 h 45 min.
TEST(decimals_of, gives_the_fewest_that_read_back)
{
    const struct {
        double v;
        int want;
    } rows[] = {{5.0, 1}, {-5.75, 2}, {-5.99, 2}, {5.5, 1}, {0.125, 3}, {1.0 / 3.0, 6}, {0.0, 1}};
    for (const auto& r : rows)
        EXPECT_EQ(decimals_of(r.v, 1, 6), r.want) << r.v;
}

// Lines broken at the last blank that fits, a word too long for a line cut.
TEST(wrap_words, breaks_at_blanks)
{
    const struct {
        const char* text;
        std::size_t width;
        std::vector<std::string> lines;
    } rows[] = {
        {"the satellite fails at noon", 13, {"the satellite", "fails at noon"}},
        {"short", 10, {"short"}},
        {"abcdefghij klm", 4, {"abcd", "efgh", "ij", "klm"}},
        {"two  blanks", 4, {"two", "blan", "ks"}},
        {"", 10, {}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(wrap_words(r.text, r.width), r.lines) << r.text;
}

} // namespace
