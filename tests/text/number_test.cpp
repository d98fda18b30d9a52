// Typed text to number, as the arguments and every dialog read it.
#include "text/number.h"

#include <gtest/gtest.h>


namespace {

// Checks the conversion of typed text over a table: leading blanks are skipped, the decimal number
// at the front is read and whatever follows it is ignored. Text that starts with no number, or
// with one too large for a double, gives 0.
struct number_case {
    const char* text;
    double value;
};

// An exponent without digits is left unread, so 1e+ gives 1.
const number_case number_cases[] = {
    {"87W", 87.0},       {" 87", 87.0},       {"-87.5", -87.5},   {"1e2", 100.0},
    {"nan", 0.0},        {"inf", 0.0},        {"-infinity", 0.0}, {"0x10", 0.0},
    {"1e400", 0.0},      {"-1e400", 0.0},     {"", 0.0},          {"+5", 5.0},
    {"  \t-0.25xyz", -0.25}, {".5", 0.5},     {"5.", 5.0},        {"1e", 1.0},
    {"1e+", 1.0},        {"2E-1", 0.2},       {"--5", 0.0},       {"+-5", 0.0},
    {"-", 0.0},          {".", 0.0},          {"4104.2   ", 4104.2}, {"1,5", 1.0},
    {"1e-400", 0.0},     {"0000000000000000000000001", 1.0},
};

class number : public testing::TestWithParam<number_case> {};

TEST_P(number, reads_the_leading_decimal_number)
{
    EXPECT_DOUBLE_EQ(str_to_num(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(texts, number, testing::ValuesIn(number_cases));

} // namespace
