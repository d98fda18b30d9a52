/*
 * Runs expat over a text and turns its callbacks into open and close events, each close carrying
 * the text gathered directly inside that element. A reader passed as expat's user data holds the
 * stack of open elements and the first reason for stopping, which the parse loop turns into a
 * refusal with its line. The tree reader is one consumer of these events: it builds nested
 * elements and gives up the root once the whole text has parsed.
 */
#include "orbit/xml.h"

#include <expat.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace orbit {
namespace {

// Cuts after the last colon. The view points into expat's own string, so on_start copies it into
// `names` before the callback returns.
std::string_view local_name(const char* n) {
    std::string_view s(n);
    const std::size_t colon = s.rfind(':');
    if (colon != std::string_view::npos) s.remove_prefix(colon + 1);
    return s;
}

struct reader {
    XML_Parser parser = nullptr;
    xml_events* events = nullptr;
    // The two vectors grow and shrink together, so the last entry of each belongs to the innermost
    // open element.
    std::vector<std::string> names, texts; // of the elements being read, outermost first
    bool has_root = false;
    std::string stopped;                   // our own reason for stopping expat
    int stopped_line = 0;

    int line() const { return int(XML_GetCurrentLineNumber(parser)); }
    void stop(std::string why) {
        // The first reason and its line are kept, since expat may still deliver some callbacks
        // after being stopped, such as the end of an empty element, and these could stop it again.
        if (stopped.empty()) {
            stopped = std::move(why);
            stopped_line = line();
        }
        XML_StopParser(parser, XML_FALSE);
    }
};

void XMLCALL on_start(void* data, const XML_Char* name, const XML_Char**) {
    auto* r = static_cast<reader*>(data);
    // Tested before the push: with 32 elements open the next start tag is refused, so the deepest
    // element handed to a handler has depth 31.
    if (int(r->names.size()) >= xml_max_depth) {
        r->stop("elements nested deeper than " + std::to_string(xml_max_depth) + " levels");
        return;
    }
    r->has_root = true;
    r->names.emplace_back(local_name(name));
    r->texts.emplace_back();
    // The name is pushed first, so the depth is the count less one, 0 for the root. A handler must
    // set stop_reason before it returns false, as it is read right after the call.
    if (!r->events->open(r->names.back(), r->line(), int(r->names.size()) - 1)) r->stop(r->events->stop_reason);
}

void XMLCALL on_end(void* data, const XML_Char*) {
    auto* r = static_cast<reader*>(data);
    if (r->names.empty()) return;
    // The handler gets views into the top entries, so they are popped after the call, not before.
    // It must copy whatever it wants to keep.
    const bool go = r->events->close(r->names.back(), r->texts.back(), r->line(), int(r->names.size()) - 1);
    r->names.pop_back();
    r->texts.pop_back();
    if (!go) r->stop(r->events->stop_reason);
}

void XMLCALL on_text(void* data, const XML_Char* s, int len) {
    auto* r = static_cast<reader*>(data);
    // Expat may deliver one run of text in several pieces, so they are appended. Text goes to the
    // innermost element: in <a>x<b>y</b>z</a>, b gets "y" and a gets "xz". Outside the root there
    // is no entry to add to.
    if (!r->texts.empty()) r->texts.back().append(s, std::size_t(len));
}

void XMLCALL on_doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    static_cast<reader*>(data)->stop("a document type declaration is not accepted (nor entities of its own)");
}

void XMLCALL on_entity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                       const XML_Char*, const XML_Char*) {
    static_cast<reader*>(data)->stop("entity declarations are not accepted");
}

struct parser_free {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

// The tree of a document, built from its events.
struct tree_builder : xml_events {
    xml_element root;
    // Pointers to the elements from the root down to the innermost open one. They stay valid
    // because a children vector grows only while its owner is innermost, when none of its earlier
    // children is still open.
    std::vector<xml_element*> open_elements;

    bool open(std::string_view name, int line, int) override {
        xml_element* e = nullptr;
        if (open_elements.empty()) {
            e = &root;
        } else {
            open_elements.back()->children.emplace_back();
            e = &open_elements.back()->children.back();
        }
        e->name = std::string(name);
        e->line = line;
        open_elements.push_back(e);
        return true;
    }
    bool close(std::string_view, std::string_view text, int, int) override {
        open_elements.back()->text = std::string(text);
        open_elements.pop_back();
        return true;
    }
};

} // namespace

at_line<void> read_xml_events(std::string_view text, xml_events& events) {
    // XML_Parser is itself a pointer type, so the pointee is named here and the parser is freed on
    // every return path.
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, parser_free> p(XML_ParserCreate(nullptr));
    if (!p) return refused_at<at_line<void>>(0, "out of memory reading XML");
    reader r;
    r.parser = p.get();
    r.events = &events;
    XML_SetUserData(p.get(), &r);
    XML_SetElementHandler(p.get(), on_start, on_end);
    XML_SetCharacterDataHandler(p.get(), on_text);
    XML_SetStartDoctypeDeclHandler(p.get(), on_doctype);
    XML_SetEntityDeclHandler(p.get(), on_entity);
    // Never fetch or read anything the text points at.
    XML_SetParamEntityParsing(p.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    // Expat takes the length as an int, so a large text goes in pieces of at most 1 MiB; 2.5 MiB
    // takes three calls.
    constexpr std::size_t chunk = 1 << 20;
    // The body runs once even for an empty text, so expat gets its final call and reports the
    // missing root element.
    do {
        const std::size_t n = std::min(chunk, text.size());
        const bool last = n == text.size();
        if (XML_Parse(p.get(), text.data(), int(n), last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
            // A stop of our own also makes XML_Parse fail, so its reason is looked at before
            // expat's error.
            if (!r.stopped.empty()) return refused_at<at_line<void>>(r.stopped_line, r.stopped);
            const XML_Error code = XML_GetErrorCode(p.get());
            std::string why = XML_ErrorString(code);
            // Expat gives the same error for a text without elements and for one that ends inside
            // an element; has_root tells them apart.
            if (code == XML_ERROR_NO_ELEMENTS && r.has_root) why += ": an element is not closed";
            return refused_at<at_line<void>>(int(XML_GetCurrentLineNumber(p.get())), std::move(why));
        }
        text.remove_prefix(n);
    } while (!text.empty());
    return {};
}

at_line<xml_element> read_xml(std::string_view text) {
    tree_builder b;
    const at_line<void> read = read_xml_events(text, b);
    // A refusal keeps its line and message, and the partly built tree is dropped with the builder.
    if (!read) return refused_at<at_line<xml_element>>(read.line, read.message());
    return std::move(b.root);
}

} // namespace orbit
