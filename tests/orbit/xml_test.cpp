// The XML reader: what it takes and what it refuses, with the line.
#include "orbit/xml.h"

#include <gtest/gtest.h>

#include <string>

using namespace orbit;

// One document carries a byte order mark, a declaration, comments outside and inside elements,
// both quote styles and a trailing processing instruction, so a reader that drops support for one
// of them fails here.
TEST(xml, accepted_forms) {
    const at_line<xml_element> d = read_xml(
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- c -->\n<ndm:omm a='1 > 0' b=\"&quot;\">\n"
        "  <N>A &amp; B &lt;&gt; &apos;x&apos;<!-- gone --><![CDATA[ <raw> ]]>&#65;&#x42;&#xE9;</N><E/>\n</ndm:omm>\n<?pi?>\n");
    ASSERT_TRUE(d.ok()) << d.message();
    // The prefix goes: ndm:omm is matched as plain omm.
    EXPECT_EQ(d->name, "omm");
    ASSERT_EQ(d->children.size(), 2u);
    // The text around the comment and the CDATA section joins into one string, with the CDATA's
    // own blanks kept; &#xE9; arrives as the two UTF-8 bytes C3 A9.
    EXPECT_EQ(d->children[0].text, "A & B <> 'x' <raw> AB\xC3\xA9");
    EXPECT_EQ(d->children[0].line, 4);
    EXPECT_EQ(d->children[1].name, "E");
}

TEST(xml, refusals) {
    struct row { std::string text; int line; const char* says; };
    const row rows[] = {
        {"<a>\n<b>&#0;</b></a>", 2, "reference to invalid character"},
        {"<a>\n<b>&bogus;</b></a>", 2, "undefined entity"},
        {"<!DOCTYPE a>\n<a/>", 1, "document type"},
        {"<!DOCTYPE a [\n<!ENTITY e \"eeeeeeeeee\">]>\n<a>&e;</a>", 1, "document type"},
        {"<a>\n<!DOCTYPE b></a>", 2, "not well-formed"},
        {"<a>\n</b>", 2, "mismatched tag"},
        {"<a>\n<b>", 2, "no element found"},
        {"<a x=1/>", 1, "not well-formed"},
        {"<a x='<'/>", 1, "not well-formed"},
        {"<a/><b/>", 1, "junk after document element"},
        {"text", 1, "syntax error"},
        {"<a><!-- never closed", 1, "unclosed token"},
        {std::string(40, '\n') + std::string(xml_max_depth + 1, '<') , 41, ""},
        {[] { std::string s; for (int i = 0; i <= xml_max_depth; ++i) s += "<a>"; return s; }(), 1, "nested deeper"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text.substr(0, 60));
        const at_line<xml_element> d = read_xml(r.text);
        ASSERT_FALSE(d.ok());
        // An empty says is found in every string, so this check alone makes the '<' row demand a
        // message.
        EXPECT_NE(d.message(), "");
        EXPECT_NE(d.message().find(r.says), std::string::npos) << d.message();
        EXPECT_EQ(d.line, r.line);
    }
}
