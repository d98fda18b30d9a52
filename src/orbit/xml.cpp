#include "orbit/xml.h"

namespace orbit {
namespace {

bool name_start(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}
bool name_char(char c) {
    return name_start(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

struct parser {
    std::string_view s;
    std::size_t at = 0;
    int line = 1;
    std::string error;
    int error_line = 0;

    bool fail(std::string what) {
        if (error.empty()) {
            error = std::move(what);
            error_line = line;
        }
        return false;
    }
    bool starts(std::string_view p) const { return s.substr(at, p.size()) == p; }
    void advance(std::size_t n) {
        for (std::size_t i = 0; i < n && at < s.size(); ++i, ++at)
            if (s[at] == '\n') ++line;
    }
    void skip_space() {
        while (at < s.size() && is_space(s[at])) advance(1);
    }
    // Skips to just past the terminator; false at the end of the text.
    bool skip_past(std::string_view end, const char* what) {
        const std::size_t p = s.find(end, at);
        if (p == std::string_view::npos) return fail(std::string("unterminated ") + what);
        advance(p - at + end.size());
        return true;
    }
    bool read_name(std::string& out) {
        if (at >= s.size() || !name_start(s[at])) return fail("expected an element or attribute name");
        const std::size_t from = at;
        while (at < s.size() && name_char(s[at])) advance(1);
        out.assign(s.substr(from, at - from));
        return true;
    }
    // An entity reference at '&', decoded onto out.
    bool read_entity(std::string& out) {
        static const struct { std::string_view ref; char c; } known[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (const auto& k : known)
            if (starts(k.ref)) {
                out += k.c;
                advance(k.ref.size());
                return true;
            }
        return fail("unknown entity or character reference; only &amp; &lt; &gt; &quot; &apos; are accepted");
    }
    // Comments, processing instructions and white space between elements.
    bool skip_misc(bool allow_doctype_check) {
        for (;;) {
            skip_space();
            if (starts("<!--")) {
                advance(4);
                if (!skip_past("-->", "comment")) return false;
            } else if (starts("<?")) {
                advance(2);
                if (!skip_past("?>", "processing instruction")) return false;
            } else if (allow_doctype_check && starts("<!")) {
                return fail("document type declarations are not accepted");
            } else {
                return true;
            }
        }
    }
    bool read_attributes(bool& empty_element) {
        for (;;) {
            const bool spaced = at < s.size() && is_space(s[at]);
            skip_space();
            if (at >= s.size()) return fail("unterminated start tag");
            if (starts("/>")) {
                advance(2);
                empty_element = true;
                return true;
            }
            if (s[at] == '>') {
                advance(1);
                empty_element = false;
                return true;
            }
            if (!spaced) return fail("expected white space before an attribute");
            std::string name, ignored;
            if (!read_name(name)) return false;
            skip_space();
            if (at >= s.size() || s[at] != '=') return fail("expected = after attribute " + name);
            advance(1);
            skip_space();
            if (at >= s.size() || (s[at] != '"' && s[at] != '\'')) return fail("expected a quoted value for attribute " + name);
            const char q = s[at];
            advance(1);
            while (at < s.size() && s[at] != q) {
                if (s[at] == '<') return fail("'<' inside the value of attribute " + name);
                if (s[at] == '&') {
                    if (!read_entity(ignored)) return false;
                } else {
                    advance(1);
                }
            }
            if (at >= s.size()) return fail("unterminated value of attribute " + name);
            advance(1);
        }
    }
    static std::string local(const std::string& name) {
        const std::size_t colon = name.rfind(':');
        return colon == std::string::npos ? name : name.substr(colon + 1);
    }
    // An element at '<'.
    bool read_element(xml_element& e, int depth) {
        if (depth > xml_max_depth) return fail("elements nested deeper than " + std::to_string(xml_max_depth));
        e.line = line;
        advance(1);
        std::string tag;
        if (!read_name(tag)) return false;
        e.name = local(tag);
        bool empty_element = false;
        if (!read_attributes(empty_element)) return false;
        if (empty_element) return true;
        for (;;) {
            if (at >= s.size()) return fail("element <" + tag + "> is not closed");
            const char c = s[at];
            if (c == '&') {
                if (!read_entity(e.text)) return false;
            } else if (c != '<') {
                e.text += c;
                advance(1);
            } else if (starts("</")) {
                advance(2);
                std::string end;
                if (!read_name(end)) return false;
                if (end != tag) return fail("</" + end + "> closes <" + tag + ">");
                skip_space();
                if (at >= s.size() || s[at] != '>') return fail("expected > to end </" + end);
                advance(1);
                return true;
            } else if (starts("<!--")) {
                advance(4);
                if (!skip_past("-->", "comment")) return false;
            } else if (starts("<![CDATA[")) {
                advance(9);
                const std::size_t p = s.find("]]>", at);
                if (p == std::string_view::npos) return fail("unterminated CDATA section");
                e.text.append(s.substr(at, p - at));
                advance(p - at + 3);
            } else if (starts("<?")) {
                advance(2);
                if (!skip_past("?>", "processing instruction")) return false;
            } else if (starts("<!")) {
                return fail("declarations are not accepted inside elements");
            } else {
                e.children.emplace_back();
                if (!read_element(e.children.back(), depth + 1)) return false;
            }
        }
    }
};

} // namespace

xml_document read_xml(std::string_view text) {
    xml_document doc;
    parser p{text, 0, 1, {}, 0};
    if (p.starts("\xEF\xBB\xBF")) p.advance(3);
    if (p.skip_misc(true)) {
        if (p.at >= text.size() || text[p.at] != '<')
            p.fail("expected the document's root element");
        else if (p.read_element(doc.root, 1) && p.skip_misc(true) && p.at < text.size())
            p.fail("text after the root element");
    }
    doc.error = std::move(p.error);
    doc.error_line = p.error_line;
    return doc;
}

} // namespace orbit
