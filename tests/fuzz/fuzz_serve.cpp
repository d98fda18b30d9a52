// Sends arbitrary requests to the server's answers and checks what must hold
// whatever is asked: no crash; only the statuses of a read-only server;
// every JSON answer parses and every refusal says why in {"error": ...}
// without naming a folder; no page carries a script, although the station
// and the queries offer names that hold one; a season that is answered is
// a whole report.
//
// The input: the path up to the first line end, then the query
// (name=value pairs joined by '&', taken as they are), then, after a
// second line end, an If-None-Match header. An input whose length is a
// multiple of 7 comes past its time limit: it may be answered 503, and
// then only for the station's windows, saying so. One whose length is odd
// asks as a browser does (Accept: text/html): a refusal is then a page,
// but never under /api/. A page tells no one to type an option (no "--"
// in its text), and the station's timeline has a row a dish. A path that begins with
// '@' is asked, without it, of a server of an element file as well (an
// inclined geostationary satellite, 99001, and a low orbiter, 99003).
//
// An input that begins with '!' is instead the bytes a client sends on one
// connection: each request of it is read as the server reads it (the head
// within its limits, a body passed over), answered, and written as the
// server writes it, until the bytes end or a request is refused. A head
// refused is 400, 405 (with Allow), 413 (a length past the limit, in the
// head or in a chunk), 414 or 431 and ends the bytes' reading; a refusal
// is JSON under /api/ and a page to a browser's Accept anywhere else, as
// the routes' refusals are; every answer on the wire has its status line,
// one header a line and the length of its body, which a HEAD leaves out.
#include "serve/http_wire.h"
#include "serve/routes.h"
#include "command_line/serve_cmd.h"

#include <boost/asio/buffer.hpp>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

[[noreturn]] void broken(const char* what, const std::string& detail = {})
{
    std::fprintf(stderr, "invariant broken: %s %s\n", what, detail.substr(0, 400).c_str());
    std::abort();
}

std::string folder;

const char elements_text[] =
    "INCLINED 87W\n"
    "1 99001U 27001A   27060.25000000  .00000000  00000-0  00000-0 0  9991\n"
    "2 99001   4.5000  80.0000 0003000 270.0000 171.5753  1.00271000   101\n"
    "LOW ORBITER\n"
    "1 99003U 27001A   27070.50000000  .00000000  00000-0  00000-0 0  9992\n"
    "2 99003  51.6000  90.0000 0005000  10.0000 200.0000 15.50000000   104\n";

// The two servers, each with its station: of satellites by their longitude,
// and of an element file, whose station has a dish on the low orbiter.
struct served {
    serve_doors doors;
    std::unique_ptr<station_watch> watch;
};

served serve_of(const std::string& elements, const char* station_text, const char* name)
{
    served s;
    s.doors = command_line_doors(elements);
    s.doors.now = [] { return 1803513600.0; };   // 2027-02-25
    const std::string file = folder + "/" + name;
    std::ofstream(file) << station_text;
    s.watch = std::make_unique<station_watch>(file, name, s.doors.zone, s.doors.clock, stderr, s.doors.planning);
    return s;
}

served& server(bool elements)
{
    static served plain = [] {
        char name[] = "/tmp/heliotab_fuzz_serve_XXXXXX";
        folder = mkdtemp(name);
        std::ofstream(folder + "/sats.tle") << elements_text;
        return serve_of({}, "dish,satellite,sat_lng,lat,lng,size,zone,utc\n"
                            "<script>x</script>,SAT 87W,87,41.07,76.2858,3,America/New_York,\n"
                            "West,Galaxy 15,133,34.05,118.25,4.5,,8\n",
                        "station.csv");
    }();
    static served on_elements = serve_of(folder + "/sats.tle",
                                         "dish,satellite,sat_lng,lat,lng,size,freq,zone,sat\n"
                                         "Fixed,SAT 87W,87,41.07,76.2858,3,4,America/New_York,\n"
                                         "Low <b>,any,,41.07,76.2858,1.2,12,America/New_York,99003\n",
                                         "tracked.csv");
    return elements ? on_elements : plain;
}

// What must hold of any answer of the routes to `req`.
void check_answer(const request& req, const response& r, bool late, std::string_view text)
{
    if (r.status != 200 && r.status != 304 && r.status != 400 && r.status != 404 && !(late && r.status == 503))
        broken("a status of a read-only server:", std::to_string(r.status));
    if (r.status == 503) {
        const bool windows = req.path == "/" || req.path == "/api/windows" || req.path.rfind("/calendar", 0) == 0 ||
                             req.path.rfind("/dish/", 0) == 0;
        if (!windows || r.body.find("limit of 10 s a request") == std::string::npos)
            broken("only the station's windows come past the limit, saying so:", r.body);
    }
    if (r.type == json_type) {
        const auto doc = nlohmann::json::parse(r.body, nullptr, false);
        if (doc.is_discarded())
            broken("JSON that parses:", r.body);
        if (r.status >= 400) {
            if (!doc.contains("error") || !doc["error"].is_string() || doc["error"].get<std::string>().empty())
                broken("a refusal says why:", r.body);
            // A message may quote the request, which may hold anything.
            if (doc["error"].get<std::string>().find(folder) != std::string::npos &&
                text.find(folder) == std::string_view::npos)
                broken("no folder in a message:", r.body);
        } else if (req.path == "/api/season" && !doc.contains("rows")) {
            broken("a season is a whole report:", r.body);
        }
    } else if (r.type == html_type) {
        if (r.body.find("<script") != std::string::npos)
            broken("no script on the page");
        if (req.path.rfind("/api/", 0) == 0)
            broken("an answer under /api/ is JSON:", r.body);
        // The text between tags; a value the request gave may hold
        // anything, and the form gives it back.
        std::string shown;
        bool in_tag = false;
        for (char c : r.body) {
            if (c == '<' || c == '>')
                in_tag = c == '<';
            else if (!in_tag)
                shown.push_back(c);
        }
        if (shown.find("--") != std::string::npos && text.find("--") == std::string_view::npos)
            broken("a page names an option:", shown.substr(shown.find("--") - std::min<std::size_t>(60, shown.find("--")), 120));
        if (const std::size_t at = r.body.find("<svg id=\"timeline\""); at != std::string::npos) {
            std::size_t rows = 0;
            for (std::size_t t = r.body.find("<text class=\"r\"", at); t != std::string::npos;
                 t = r.body.find("<text class=\"r\"", t + 1))
                ++rows;
            if (rows != 2)
                broken("a timeline row a dish:", std::to_string(rows));
        }
    } else if (r.type != calendar_type) {
        broken("a known content type:", r.type);
    }
    // A browser is a client that takes HTML; any other Accept gets JSON.
    if (r.status >= 400 && req.accept.find("text/html") != std::string::npos && req.path.rfind("/api/", 0) != 0 &&
        r.type != html_type)
        broken("a refusal to a browser is a page:", r.body);
    if (r.status == 304 && !r.body.empty())
        broken("a 304 has no body");
}

std::string header_of(const response& r, const char* name)
{
    for (const auto& [k, v] : r.headers)
        if (k == name)
            return v;
    return {};
}

// A feed asked again with nothing read in between is the same feed: the
// same tag and date, and a client holding it, by either, is told so.
void check_feed_kept(request req, const response& r, served& s)
{
    const std::string tag = header_of(r, "ETag"), date = header_of(r, "Last-Modified");
    if (tag.empty() || parse_http_date(date) < 0)
        broken("a feed has a tag and a date:", tag + " " + date);
    req.deadline = std::chrono::steady_clock::time_point::max();
    req.if_none_match.clear();
    const response again = answer(req, s.doors, s.watch.get());
    if (again.status != 200 || header_of(again, "ETag") != tag || header_of(again, "Last-Modified") != date ||
        again.body != r.body)
        broken("a feed asked again is the same:", date + " / " + header_of(again, "Last-Modified"));
    request by_tag = req, by_date = req;
    by_tag.if_none_match = tag;
    by_date.if_modified_since = date;
    if (answer(by_tag, s.doors, s.watch.get()).status != 304 || answer(by_date, s.doors, s.watch.get()).status != 304)
        broken("a feed held, by its tag or its date, is 304");
}

// What must hold of an answer as it goes on the wire.
void check_wire(const response& r, const std::string& wire, bool head_only)
{
    const std::size_t end = wire.find("\r\n\r\n");
    if (wire.rfind("HTTP/1.1 " + std::to_string(r.status) + " ", 0) != 0 || end == std::string::npos)
        broken("a status line and a head:", wire.substr(0, 200));
    const std::string head = wire.substr(0, end + 2);
    for (std::size_t at = head.find("\r\n") + 2; at < head.size();) {
        const std::size_t nl = head.find("\r\n", at);
        const std::string line = head.substr(at, nl - at);
        if (line.find(": ") == std::string::npos || line.find_first_of("\r\n") != std::string::npos)
            broken("one header a line:", line);
        at = nl + 2;
    }
    if (head.find("\r\nContent-Length: " + std::to_string(r.body.size()) + "\r\n") == std::string::npos)
        broken("the body's length:", head);
    if (wire.size() - (end + 4) != (head_only ? 0 : r.body.size()))
        broken("the body, none for a HEAD:", head);
}

// A refusal of the server's own, before the routes: JSON under /api/, a
// page without a script to a browser elsewhere.
void check_refusal(const head_parser& p, const response& a)
{
    const std::string_view target = p.target;
    const std::string path = path_decoded(target.substr(0, target.find('?')));
    const bool api = path.rfind("/api/", 0) == 0;
    if (api && a.type != json_type)
        broken("a refusal under /api/ is JSON:", a.body);
    if (!api && p.accept.find("text/html") != std::string::npos && a.type != html_type)
        broken("a refusal to a browser is a page:", a.body);
    if (a.type == html_type && a.body.find("<script") != std::string::npos)
        broken("no script on a refusal's page");
    if (a.type != html_type && a.type != json_type)
        broken("a refusal is a page or JSON:", a.type);
}

// The bytes of one connection, read and answered as the server does.
void connection(std::string_view bytes, served& s)
{
    namespace http = boost::beast::http;
    for (int asked = 0; asked < 8 && !bytes.empty(); ++asked) {
        head_parser p;
        boost::beast::error_code ec;
        std::size_t used = p.put(boost::asio::buffer(bytes.data(), bytes.size()), ec);
        if (ec == http::error::need_more) {
            // The bytes end within the head: the client is gone.
            ec = {};
            p.put_eof(ec);
            if (!ec)
                broken("a head cut short is not whole");
        }
        if (ec) {
            if (const auto a = failed_head(p, ec)) {
                if (a->status != 400 && a->status != 413 && a->status != 414 && a->status != 431)
                    broken("a failed head is 400, 413, 414 or 431:", std::to_string(a->status));
                check_refusal(p, *a);
                check_wire(*a, wire_of(*a, false, false), false);
            }
            return;
        }
        if (const auto a = refused_head(p)) {
            if (a->status != 405 && a->status != 400)
                broken("a refused head is 400 or 405:", std::to_string(a->status));
            if (a->status == 405 && (a->headers.empty() || a->headers[0].first != "Allow"))
                broken("a 405 says what is allowed");
            if (a->status == 405 && (p.verb == http::verb::get || p.verb == http::verb::head))
                broken("GET and HEAD are allowed");
            check_refusal(p, *a);
            check_wire(*a, wire_of(*a, false, false), false);
            return;
        }
        while (!p.is_done()) {
            if (used >= bytes.size())
                return;   // the bytes end within the body
            const std::size_t n = p.put(boost::asio::buffer(bytes.data() + used, bytes.size() - used), ec);
            used += n;
            if (ec && ec != http::error::need_more) {
                if (const auto a = failed_body(p, ec)) {
                    if (a->status != 413)
                        broken("a body past the limit is 413:", std::to_string(a->status));
                    check_refusal(p, *a);
                }
                return;
            }
            if (n == 0)
                return;   // no more of the body in the bytes
            ec = {};
        }
        bytes.remove_prefix(std::min(used, bytes.size()));
        const request req = request_of(p, 10);
        if (req.path.empty() || p.target[0] != '/')
            broken("a routed request has a path:", p.target);
        const response r = answer(req, s.doors, s.watch.get());
        check_answer(req, r, false, p.target);
        const bool head_only = p.verb == http::verb::head;
        check_wire(r, wire_of(r, head_only, p.keep_alive()), head_only);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!text.empty() && text[0] == '!') {
        connection(text.substr(1), server(false));
        return 0;
    }
    const bool with_elements = !text.empty() && text[0] == '@';
    if (with_elements)
        text.remove_prefix(1);
    served& s = server(with_elements);
    const serve_doors& doors = s.doors;
    station_watch& watch = *s.watch;

    request req;
    const std::size_t nl = text.find('\n');
    req.path = std::string(text.substr(0, nl));
    if (nl != std::string_view::npos) {
        std::string_view rest = text.substr(nl + 1);
        const std::size_t nl2 = rest.find('\n');
        if (nl2 != std::string_view::npos)
            req.if_none_match = std::string(rest.substr(nl2 + 1));
        std::string_view query = rest.substr(0, nl2);
        while (!query.empty()) {
            const std::size_t amp = query.find('&');
            const std::string_view pair = query.substr(0, amp);
            const std::size_t eq = pair.find('=');
            req.params.emplace_back(std::string(pair.substr(0, eq)),
                                    eq == std::string_view::npos ? std::string() : std::string(pair.substr(eq + 1)));
            query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        }
    }

    if (size % 2 == 1)
        req.accept = "text/html,application/xhtml+xml,*/*;q=0.8";
    const bool late = size % 7 == 0;
    if (late) {
        req.deadline = std::chrono::steady_clock::now() - std::chrono::seconds(1);
        req.time_limit = 10;
    }

    const response r = answer(req, doors, &watch);
    check_answer(req, r, late, text);
    if (r.status == 200 && r.type == calendar_type)
        check_feed_kept(req, r, s);
    return 0;
}
