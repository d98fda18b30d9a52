// A small, strict XML reader, enough for OMM messages: elements and their
// text, attributes read and dropped, the five predefined entities (&amp;
// &lt; &gt; &quot; &apos;), comments, CDATA, the XML declaration and other
// processing instructions. Document type declarations (and so entities of
// one's own) are refused, as are other character references: the reader
// never expands anything beyond the text it was given. Nesting is limited
// to xml_max_depth, so hostile input cannot exhaust the stack.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orbit {

inline constexpr int xml_max_depth = 32;

struct xml_element {
    std::string name;                 // without any namespace prefix ("ndm:omm" is "omm")
    std::string text;                 // the character data directly inside, entities decoded
    int line = 0;                     // where its start tag is, from 1
    std::vector<xml_element> children;
};

struct xml_document {
    xml_element root;
    std::string error;                // empty when the text was read
    int error_line = 0;
};

xml_document read_xml(std::string_view text);

} // namespace orbit
