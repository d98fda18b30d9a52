// JSON strings: what must be escaped is, UTF-8 passes whole, and bytes
// that are not UTF-8 cannot make the text invalid.
#include "text/json.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Pins the exact text the JSON writers produce by comparing whole strings, so that spacing, member
// order and number format all count. A table of awkward texts drives one parameterized test; the
// remaining tests chain calls on objects, arrays and blocks and read the result from text(), or
// from open() when a value is still to follow.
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

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(texts, json_strings, testing::ValuesIn(string_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(json_object, keeps_the_order_and_fixed_notation)
{
    json_object o;
    // 1e-9 at six decimals rounds to 0.000000, and NAN, which JSON cannot express, becomes null.
    o.num("tiny", 1e-9, 6).num("huge", 1e20, 1).num("none", NAN, 2).integer("n", -3).str("s", "x");
    EXPECT_EQ(o.text(), "{\"tiny\": 0.000000, \"huge\": 100000000000000000000.0, \"none\": null, \"n\": -3, "
                        "\"s\": \"x\"}");
}

// The arrays written item by item: the separators and the closing bracket
// for no item, one and several, in the layouts the files use.
struct lines_case {
    const char* name;
    json_lines lines;
    int items;
    std::string text;
};

TEST(json_lines, separate_the_items_and_close_empty_or_not)
{
    const lines_case cases[] = {
        {"empty", json_lines(), 0, "[]"},
        {"one", json_lines(), 1, "[\n  {\"i\": 0}\n]"},
        {"two", json_lines(), 2, "[\n  {\"i\": 0},\n  {\"i\": 1}\n]"},
        {"empty_broken", json_lines("    ", "  ", true), 0, "[\n  ]"},
        {"two_indented", json_lines("    ", "  ", true), 2, "[\n    {\"i\": 0},\n    {\"i\": 1}\n  ]"},
    };
    // Taken by copy: the cases are const, while the writer must remember whether an item came
    // before to choose between a comma and none.
    for (lines_case c : cases) {
        std::string text = json_lines::open();
        for (int i = 0; i < c.items; ++i)
            text += c.lines.item(json_object().integer("i", i).text());
        text += c.lines.close();
        EXPECT_EQ(text, c.text) << c.name;
    }
}

TEST(json_object, opens_for_a_value_written_after)
{
    EXPECT_EQ(json_object().open("rows"), "{\"rows\": ");
    EXPECT_EQ(json_object().integer("n", 2).open("rows"), "{\"n\": 2, \"rows\": ");
    EXPECT_EQ(json_array().str("a\"").str("b").text(), "[\"a\\\"\", \"b\"]");
}

TEST(json_block, one_member_a_line_nested)
{
    json_block inner(2);
    // Members passed together share one line, unlike those added by raw().
    inner.raw("a", "1").members(json_object().integer("b", 2).integer("c", 3));
    json_block outer;
    outer.raw("inner", inner.text()).raw("d", "[]");
    EXPECT_EQ(outer.text(), "{\n  \"inner\": {\n    \"a\": 1,\n    \"b\": 2, \"c\": 3\n  },\n  \"d\": []\n}");
}

} // namespace
