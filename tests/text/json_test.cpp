// JSON strings: what must be escaped is, UTF-8 passes whole, and bytes
// that are not UTF-8 cannot make the text invalid.
#include "text/json.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct string_case {
    const char* name;
    std::string text, json;
};

const string_case string_cases[] = {
    {"quotes_and_backslash", "a \"b\" \\c", "\"a \\\"b\\\" \\\\c\""},
    {"controls", std::string("tab\there\n\x01", 10), "\"tab\\u0009here\\u000a\\u0001\""},
    {"utf8_whole", "Zürich Ω 東京 🛰", "\"Zürich Ω 東京 🛰\""},
    {"stray_continuation", "a\x80z", "\"a\\ufffdz\""},
    {"cut_sequence", "\xE6\x9D", "\"\\ufffd\\ufffd\""},
    {"overlong_slash", "\xC0\xAF", "\"\\ufffd\\ufffd\""},
    {"surrogate", "\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
    {"beyond_unicode", "\xF4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
};

class json_strings : public testing::TestWithParam<string_case> {};

TEST_P(json_strings, escape_and_keep_the_text_valid)
{
    EXPECT_EQ(json_string(GetParam().text), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(texts, json_strings, testing::ValuesIn(string_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(json_object, keeps_the_order_and_fixed_notation)
{
    json_object o;
    o.num("tiny", 1e-9, 6).num("huge", 1e20, 1).num("none", NAN, 2).integer("n", -3).str("s", "x");
    EXPECT_EQ(o.text(), "{\"tiny\": 0.000000, \"huge\": 100000000000000000000.0, \"none\": null, \"n\": -3, "
                        "\"s\": \"x\"}");
}

} // namespace
