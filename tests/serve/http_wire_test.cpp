// The server's own refusals, made before any route is asked (a method it
// does not answer, a head or body past its limits or its time, a failed
// route): a page
// to a browser or on a page's path, JSON under /api/, the status kept.
#include "serve/http_wire.h"

#include <gtest/gtest.h>

#include <boost/asio/buffer.hpp>

#include <optional>
#include <string>

namespace {

namespace http = boost::beast::http;

// The refusal of `bytes` as the server reads them: the head, then the body.
std::optional<response> refusal_of(const std::string& bytes)
{
    head_parser p;
    p.eager(false);
    boost::beast::error_code ec;
    std::size_t used = p.put(boost::asio::buffer(bytes.data(), bytes.size()), ec);
    if (ec)
        return failed_head(p, ec);
    if (auto a = refused_head(p))
        return a;
    while (!p.is_done() && used < bytes.size()) {
        const std::size_t n = p.put(boost::asio::buffer(bytes.data() + used, bytes.size() - used), ec);
        used += n;
        if (ec && ec != http::error::need_more)
            return failed_body(p, ec);
        if (n == 0)
            break;
        ec = {};
    }
    return std::nullopt;
}

TEST(http_wire, refusals_are_pages_for_a_browser_and_json_for_scripts)
{
    const std::string browser = "Accept: text/html,application/xhtml+xml,*/*;q=0.8\r\n";
    std::string fields;
    for (int i = 0; i < 101; ++i)
        fields += "X-A: 1\r\n";
    const struct {
        std::string bytes;
        int status;
        bool html;
    } cases[] = {
        {"POST / HTTP/1.1\r\nHost: x\r\n" + browser + "\r\n", 405, true},
        {"DELETE /dish/West HTTP/1.1\r\nHost: x\r\n\r\n", 405, true},             // a page's path
        {"PUT /calendar.ics HTTP/1.1\r\nHost: x\r\n" + browser + "\r\n", 405, true},
        {"PUT /calendar.ics HTTP/1.1\r\nHost: x\r\n\r\n", 405, false},
        {"POST /api/windows HTTP/1.1\r\nHost: x\r\n" + browser + "\r\n", 405, false},
        {"GET /dish/" + std::string(9000, 'd') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414, true},
        {"GET /api/windows?dish=" + std::string(9000, 'd') + " HTTP/1.1\r\nHost: x\r\n" + browser + "\r\n", 414,
         false},
        {"GET /?days=3 HTTP/1.1\r\n" + browser + fields + "\r\n", 431, true},
        {"GET /api/stations HTTP/1.1\r\n" + browser + fields + "\r\n", 431, false},
        {"GET /no/such HTTP/1.1\r\n" + browser + "Content-Length: 70000\r\n\r\n" + std::string(70000, 'b'), 413,
         true},
        {"GET /api/season HTTP/1.1\r\n" + browser + "Content-Length: 70000\r\n\r\n" + std::string(70000, 'b'),
         413, false},
        {"GET /dish/West HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n11170\r\n" + std::string(70000, 'b'), 413,
         true},
        {"GET x HTTP/1.1\r\n" + browser + "\r\n", 400, true},
    };
    for (const auto& c : cases) {
        const std::string shown = c.bytes.substr(0, 40);
        const std::optional<response> a = refusal_of(c.bytes);
        ASSERT_TRUE(a) << shown;
        EXPECT_EQ(a->status, c.status) << shown;
        EXPECT_EQ(a->type, c.html ? html_type : json_type) << shown;
        EXPECT_FALSE(a->message.empty()) << shown;
        if (c.html) {
            EXPECT_NE(a->body.find("<h1>Error " + std::to_string(c.status) + "</h1>"), std::string::npos) << a->body;
            EXPECT_NE(a->body.find(a->message.substr(0, 20)), std::string::npos) << a->body;
            EXPECT_NE(a->body.find("<a href=\"/\" id=\"back\">"), std::string::npos) << a->body;
            EXPECT_EQ(a->body.find("--"), std::string::npos) << a->body;
            // On the wire: its status, as a page, under the page's policy.
            const std::string wire = wire_of(*a, false, false);
            EXPECT_EQ(wire.rfind("HTTP/1.1 " + std::to_string(c.status) + " ", 0), 0u) << shown;
            EXPECT_NE(wire.find("Content-Type: text/html"), std::string::npos) << shown;
            EXPECT_NE(wire.find("Content-Security-Policy:"), std::string::npos) << shown;
        } else {
            EXPECT_EQ(a->body.rfind("{\"error\": ", 0), 0u) << a->body;
        }
        if (c.status == 405) {
            ASSERT_FALSE(a->headers.empty()) << shown;
            EXPECT_EQ(a->headers[0].first, "Allow");
        }
    }
}

// A head begun but not whole by the deadline is told so, as a page or as
// JSON by its path (its headers are read only once the head is whole); a
// connection that sent nothing is closed without a word.
TEST(http_wire, a_head_not_whole_in_time_is_408_and_a_quiet_connection_nothing)
{
    const struct {
        std::string bytes;
        bool html;
    } cases[] = {
        {"GET /dish/West HTTP/1.1\r\nHost: x\r\n", true},
        {"GET /api/stations HTTP/1.1\r\nAccept: text/html\r\nX-A", false},
        {"GET /no/such HTTP/1.1\r\nAccept: text/html\r\n", false},
        {"GET /?days=3 HTTP/1.1\r\nAccept: text/html\r\n", true},
        {"GE", false},
    };
    for (const auto& c : cases) {
        head_parser p;
        boost::beast::error_code ec;
        p.put(boost::asio::buffer(c.bytes.data(), c.bytes.size()), ec);
        ASSERT_EQ(ec, http::error::need_more) << c.bytes;
        const std::optional<response> a = failed_head(p, boost::beast::error::timeout);
        ASSERT_TRUE(a) << c.bytes;
        EXPECT_EQ(a->status, 408);
        EXPECT_EQ(a->type, c.html ? html_type : json_type) << c.bytes;
        EXPECT_NE(a->body.find("in time"), std::string::npos) << a->body;
    }
    EXPECT_FALSE(failed_head(head_parser{}, boost::beast::error::timeout));
}

TEST(http_wire, a_failed_route_is_a_page_where_its_refusals_would_be)
{
    request q;
    q.path = "/";
    q.accept = "text/html";
    EXPECT_EQ(failed_answer(q).type, html_type);
    EXPECT_EQ(failed_answer(q).status, 500);
    q.path = "/api/season";
    EXPECT_EQ(failed_answer(q).type, json_type);
}

} // namespace
