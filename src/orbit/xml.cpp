#include "orbit/xml.h"

#include <expat.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace orbit {
namespace {

std::string local_name(const char* n) {
    std::string_view s(n);
    const std::size_t colon = s.rfind(':');
    if (colon != std::string_view::npos) s.remove_prefix(colon + 1);
    return std::string(s);
}

struct builder {
    XML_Parser parser = nullptr;
    xml_document doc;
    std::vector<xml_element*> open; // the elements being read, outermost first
    bool has_root = false;
    std::string stopped;            // our own reason for stopping expat
    int stopped_line = 0;

    int line() const { return int(XML_GetCurrentLineNumber(parser)); }
    void stop(std::string why) {
        if (stopped.empty()) {
            stopped = std::move(why);
            stopped_line = line();
        }
        XML_StopParser(parser, XML_FALSE);
    }
};

void XMLCALL on_start(void* data, const XML_Char* name, const XML_Char** atts) {
    auto* b = static_cast<builder*>(data);
    if (int(b->open.size()) >= xml_max_depth) {
        b->stop("elements nested deeper than " + std::to_string(xml_max_depth) + " levels");
        return;
    }
    xml_element* e = nullptr;
    if (b->open.empty()) {
        b->has_root = true;
        e = &b->doc.root;
    } else {
        b->open.back()->children.emplace_back();
        e = &b->open.back()->children.back();
    }
    e->name = local_name(name);
    e->line = b->line();
    for (int i = 0; atts[i] && atts[i + 1]; i += 2) e->attributes.emplace_back(local_name(atts[i]), atts[i + 1]);
    b->open.push_back(e);
}

void XMLCALL on_end(void* data, const XML_Char*) {
    auto* b = static_cast<builder*>(data);
    if (!b->open.empty()) b->open.pop_back();
}

void XMLCALL on_text(void* data, const XML_Char* s, int len) {
    auto* b = static_cast<builder*>(data);
    if (!b->open.empty()) b->open.back()->text.append(s, std::size_t(len));
}

void XMLCALL on_doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    static_cast<builder*>(data)->stop("a document type declaration is not accepted (nor entities of its own)");
}

void XMLCALL on_entity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                       const XML_Char*, const XML_Char*) {
    static_cast<builder*>(data)->stop("entity declarations are not accepted");
}

struct parser_free {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

} // namespace

xml_document read_xml(std::string_view text) {
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, parser_free> p(XML_ParserCreate(nullptr));
    builder b;
    if (!p) {
        b.doc.error = "out of memory reading XML";
        return std::move(b.doc);
    }
    b.parser = p.get();
    XML_SetUserData(p.get(), &b);
    XML_SetElementHandler(p.get(), on_start, on_end);
    XML_SetCharacterDataHandler(p.get(), on_text);
    XML_SetStartDoctypeDeclHandler(p.get(), on_doctype);
    XML_SetEntityDeclHandler(p.get(), on_entity);
    // Never fetch or read anything the text points at.
    XML_SetParamEntityParsing(p.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    bool ok = true;
    constexpr std::size_t chunk = 1 << 20;
    do {
        const std::size_t n = std::min(chunk, text.size());
        const bool last = n == text.size();
        if (XML_Parse(p.get(), text.data(), int(n), last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
            ok = false;
            break;
        }
        text.remove_prefix(n);
    } while (!text.empty());

    if (!ok) {
        if (!b.stopped.empty()) {
            b.doc.error = b.stopped;
            b.doc.error_line = b.stopped_line;
        } else {
            const XML_Error code = XML_GetErrorCode(p.get());
            b.doc.error = XML_ErrorString(code);
            if (code == XML_ERROR_NO_ELEMENTS && b.has_root) b.doc.error += ": an element is not closed";
            b.doc.error_line = int(XML_GetCurrentLineNumber(p.get()));
        }
        b.doc.root = {};
    }
    return std::move(b.doc);
}

} // namespace orbit
