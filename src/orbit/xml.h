// XML for element files (OMM and OEM messages), read by expat into a small
// tree: elements and their text, attributes kept, entities and character
// references (&#65; &#x41;) decoded, comments, CDATA and processing
// instructions as XML has them. Document type declarations (and so
// entities of one's own) are refused: the reader never expands anything
// beyond the text it was given. Nesting is limited to xml_max_depth, so
// hostile input cannot make the tree as deep as it likes.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orbit {

inline constexpr int xml_max_depth = 32;

struct xml_element {
    std::string name;                 // without any namespace prefix ("ndm:omm" is "omm")
    std::string text;                 // the character data directly inside, references decoded
    int line = 0;                     // where its start tag is, from 1
    std::vector<std::pair<std::string, std::string>> attributes; // name (prefix dropped), value
    std::vector<xml_element> children;
};

struct xml_document {
    xml_element root;
    std::string error;                // empty when the text was read
    int error_line = 0;
};

xml_document read_xml(std::string_view text);

} // namespace orbit
