// XML for element files (OMM and OEM messages), read by expat into a small
// tree: elements and their text, attributes read past, entities and character
// references (&#65; &#x41;) decoded, comments, CDATA and processing
// instructions as XML has them. Document type declarations (and so
// entities of one's own) are refused: the reader never expands anything
// beyond the text it was given. Nesting is limited to xml_max_depth, so
// hostile input cannot make the tree as deep as it likes.
#pragma once

#include "orbit/field.h"

#include <string>
#include <string_view>
#include <vector>

namespace orbit {

inline constexpr int xml_max_depth = 32;

struct xml_element {
    std::string name;                 // without any namespace prefix ("ndm:omm" is "omm")
    std::string text;                 // the character data directly inside, references decoded
    int line = 0;                     // where its start tag is, from 1
    std::vector<xml_element> children;
};

// The document's root element, or the refusal of the text at its line.
at_line<xml_element> read_xml(std::string_view text);

// The same reading as events, for texts too large to hold as a tree: each
// element's start (its name without prefix, its line, how deep it stands,
// the root at 0) and its end with the character data directly inside it.
// A handler returning false stops the reading with the message it set.
struct xml_events {
    virtual ~xml_events() = default;
    virtual bool open(std::string_view name, int line, int depth) = 0;
    virtual bool close(std::string_view name, std::string_view text, int line, int depth) = 0;
    std::string stop_reason;          // set by a handler that returns false
};

// Done when the text was read; else its refusal at its line.
at_line<void> read_xml_events(std::string_view text, xml_events& events);

} // namespace orbit
