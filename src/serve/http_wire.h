// The server's HTTP without its sockets: a request's head read within the
// server's limits, what a head that is refused is answered, the routes'
// request of a good one, and an answer as it goes on the wire. The
// connections of serve/server feed these the bytes they read.
#pragma once

#include "serve/routes.h"

#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/verb.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// How much of a request the server reads.
constexpr std::size_t head_limit = 64 * 1024;          // the request line and every header together
constexpr std::size_t line_limit = 8 * 1024;           // the target, or one header's name and value
constexpr std::size_t field_limit = 100;               // headers
constexpr std::uint64_t body_bytes_limit = 64 * 1024;  // a body, which no route reads

// Reads a request's head, keeping only what the routes use, and refusing a
// head past the limits as it arrives; a body is passed over.
class head_parser : public boost::beast::http::basic_parser<true> {
public:
    head_parser();

    std::string method, target, if_none_match, if_modified_since, accept;
    boost::beast::http::verb verb = boost::beast::http::verb::unknown;
    int too_large = 0;    // the status of a head past a limit (414, 431); 0 when within them
                          // (past the target's limit, `target` holds its start)

private:
    using error_code = boost::beast::error_code;
    using piece = boost::beast::string_view;
    void on_request_impl(boost::beast::http::verb v, piece m, piece t, int, error_code& ec) override;
    void on_response_impl(int, piece, int, error_code&) override {}
    void on_field_impl(boost::beast::http::field f, piece name, piece value, error_code& ec) override;
    void on_header_impl(error_code&) override {}
    void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override {}
    std::size_t on_body_impl(piece body, error_code&) override { return body.size(); }
    void on_chunk_header_impl(std::uint64_t, piece, error_code&) override {}
    std::size_t on_chunk_body_impl(std::uint64_t, piece body, error_code&) override { return body.size(); }
    void on_finish_impl(error_code&) override {}

    std::size_t fields_ = 0;
    bool seen_tag_ = false, seen_date_ = false;
};

// Each refusal below is a page (html_error_page) to a browser or on a
// page's path, as the routes' refusals are (refused_as_page), and JSON
// under /api/; its status is kept.

// The answer to a head that did not arrive whole and good (`ec` set): 414
// or 431 past a limit, 413 when its Content-Length is past the body's, 408
// when begun but not whole by the deadline, 400 when malformed; none when
// the connection merely ended, stayed quiet or was stopped (nothing to
// answer then).
std::optional<response> failed_head(const head_parser& p, boost::beast::error_code ec);

// The answer to a body that did not arrive whole: 413 past the limit; none
// when the connection ended.
std::optional<response> failed_body(const head_parser& p, boost::beast::error_code ec);

// The answer at once to a whole head that is not routed: 405 with Allow
// for a method but GET and HEAD, 400 for a target that is not a path;
// none when the head goes to the routes.
std::optional<response> refused_head(const head_parser& p);

// The routes' request of a head that refused_head lets through, due within
// `time_limit` seconds from now.
request request_of(const head_parser& p, int time_limit);

// The answer of a request whose route failed (threw).
response failed_answer(const request& q);

// An answer as it goes on the wire: the status line, the answer's headers
// and the server's own (no sniffing, the page's content policy), the
// length, then the body (none for a HEAD, the length still the GET's).
// Without `keep_alive` it says the connection closes.
std::string wire_of(const response& a, bool head_only, bool keep_alive);
