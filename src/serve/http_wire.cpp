#include "serve/http_wire.h"

#include "serve/html.h"
#include "serve/query.h"

#include <boost/beast/http/field.hpp>
#include <boost/beast/http/status.hpp>

#include <boost/asio/error.hpp>
#include <boost/beast/core/error.hpp>

#include <chrono>

namespace http = boost::beast::http;

namespace {

// A refusal as the routes give one: a page with the message and a way back
// to a browser or on a page's path, JSON under /api/ and to a script.
// `path` decoded.
response wire_refusal(int status, const std::string& message, std::string_view path, std::string_view accept)
{
    if (refused_as_page(path, accept))
        return {status, html_type, html_error_page(status, message), {}, message};
    return {status, json_type, json_error_body(message), {}, message};
}

response wire_refusal(int status, const std::string& message, const head_parser& p)
{
    const std::string_view target = p.target;
    return wire_refusal(status, message, path_decoded(target.substr(0, target.find('?'))), p.accept);
}

response malformed(const head_parser& p)
{
    return wire_refusal(400, "the request is malformed; see the pages at /", p);
}

} // namespace

head_parser::head_parser()
{
    header_limit(static_cast<std::uint32_t>(head_limit));
    body_limit(body_bytes_limit);
}

void head_parser::on_request_impl(http::verb v, piece m, piece t, int, error_code& ec)
{
    verb = v;
    method.assign(m.data(), m.size());
    if (t.size() > line_limit) {
        too_large = 414;
        // Enough of it to tell a page's path from the API's.
        target.assign(t.data(), std::min<std::size_t>(t.size(), 256));
        ec = http::error::header_limit;
        return;
    }
    target.assign(t.data(), t.size());
}

void head_parser::on_field_impl(http::field f, piece name, piece value, error_code& ec)
{
    if (++fields_ > field_limit || name.size() + value.size() > line_limit) {
        too_large = 431;
        ec = http::error::header_limit;
        return;
    }
    // The first of each, as a client sends one.
    if (f == http::field::if_none_match && !seen_tag_) {
        if_none_match.assign(value.data(), value.size());
        seen_tag_ = true;
    } else if (f == http::field::if_modified_since && !seen_date_) {
        if_modified_since.assign(value.data(), value.size());
        seen_date_ = true;
    } else if (f == http::field::accept && accept.empty()) {
        accept.assign(value.data(), value.size());
    }
}

std::optional<response> failed_head(const head_parser& p, boost::beast::error_code ec)
{
    namespace error = boost::asio::error;
    // A length past the limit is refused as soon as the head gives it.
    if (ec == http::error::body_limit)
        return failed_body(p, ec);
    if (p.too_large != 0 || ec == http::error::header_limit || ec == http::error::buffer_overflow)
        return wire_refusal(p.too_large == 414 ? 414 : 431, "the request is too large; shorten the query", p);
    // Begun but not sent whole in time (the client stalled, or trickles
    // it): said before the connection closes.
    if (ec == boost::beast::error::timeout && p.got_some())
        return wire_refusal(408, "the request did not arrive whole in time; send it at once", p);
    if (ec == http::error::end_of_stream || ec == boost::beast::error::timeout || ec == error::operation_aborted ||
        ec == error::eof || ec == error::connection_reset || !p.got_some())
        return std::nullopt;
    return malformed(p);
}

std::optional<response> failed_body(const head_parser& p, boost::beast::error_code ec)
{
    if (ec == http::error::body_limit)
        return wire_refusal(413, "the request is too large; no route takes a body", p);
    return std::nullopt;
}

std::optional<response> refused_head(const head_parser& p)
{
    if (p.verb != http::verb::get && p.verb != http::verb::head) {
        response a = wire_refusal(405, "only GET and HEAD are answered; the server changes nothing", p);
        a.headers.push_back({"Allow", "GET, HEAD"});
        return a;
    }
    if (p.target.empty() || p.target[0] != '/')
        return malformed(p);
    return std::nullopt;
}

request request_of(const head_parser& p, int time_limit)
{
    request q;
    q.time_limit = time_limit;
    q.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(time_limit);
    const std::string_view target = p.target;
    const std::size_t mark = target.find('?');
    q.path = path_decoded(target.substr(0, mark));
    // The query read as it is: a value is all that follows the first '=',
    // and the parameters stay in their order.
    if (mark != std::string_view::npos)
        q.params = parse_query(target.substr(mark + 1));
    q.if_none_match = p.if_none_match;
    q.if_modified_since = p.if_modified_since;
    q.accept = p.accept;
    return q;
}

response failed_answer(const request& q)
{
    return wire_refusal(500, "the request could not be answered; see the server's log", q.path, q.accept);
}

std::string wire_of(const response& a, bool head_only, bool keep_alive)
{
    const auto reason = http::obsolete_reason(static_cast<http::status>(a.status));
    std::string out = "HTTP/1.1 " + std::to_string(a.status) + " " + std::string(reason.data(), reason.size()) + "\r\n";
    for (const auto& [k, v] : a.headers)
        out += k + ": " + v + "\r\n";
    out += "X-Content-Type-Options: nosniff\r\n";
    if (a.type == html_type)
        out += "Content-Security-Policy: default-src 'none'; style-src 'unsafe-inline'; img-src data:; "
               "form-action 'self'; frame-ancestors 'none'\r\n";
    if (!a.type.empty())
        out += "Content-Type: " + a.type + "\r\n";
    out += "Content-Length: " + std::to_string(a.body.size()) + "\r\n";
    out += keep_alive ? "Connection: keep-alive\r\nKeep-Alive: timeout=5\r\n" : "Connection: close\r\n";
    out += "\r\n";
    if (!head_only)
        out += a.body;
    return out;
}
