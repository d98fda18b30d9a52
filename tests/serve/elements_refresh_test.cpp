// An element file served from a URL and fetched again: the same bytes are
// no new reading, new ones are, and a failed or broken fetch keeps the last
// good satellites in service with the reason, logged once, until mended.
#include "file_text.h"
#include "serve/elements_watch.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace {

// One answer a connection, on 127.0.0.1 at a port of the system's choice,
// until destroyed.
class tiny_server {
public:
    tiny_server()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 8);
        socklen_t n = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~tiny_server()
    {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    void answer(int status, std::string body)
    {
        std::lock_guard l(m_);
        status_ = status;
        body_ = std::move(body);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/sats.tle?key=abc"; }

private:
    void serve()
    {
        while (!stop_) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0)
                return;
            char buf[4096];
            std::string req;
            while (req.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::read(c, buf, sizeof buf);
                if (got <= 0)
                    break;
                req.append(buf, static_cast<std::size_t>(got));
            }
            std::string out;
            {
                std::lock_guard l(m_);
                out = "HTTP/1.1 " + std::to_string(status_) + (status_ == 200 ? " OK" : " Internal Server Error") +
                      "\r\nContent-Length: " + std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
            }
            for (std::size_t at = 0; at < out.size();) {
                const ssize_t put = ::write(c, out.data() + at, out.size() - at);
                if (put <= 0)
                    break;
                at += static_cast<std::size_t>(put);
            }
            ::close(c);
        }
    }
    int fd_ = -1, port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex m_;
    int status_ = 200;
    std::string body_;
    std::thread thread_;
};

const std::string one =
    "ONE\n1 99001U 27001A   27060.25000000  .00000000  00000-0  00000-0 0  9991\n"
    "2 99001   4.5000  80.0000 0003000 270.0000 171.5753  1.00271000   101\n";

} // namespace

TEST(elements_refresh, keeps_the_last_good_satellites)
{
    tiny_server server;
    server.answer(200, one);
    const std::filesystem::path cache = std::filesystem::temp_directory_path() / ("heliotab-refresh-" +
                                                                                  std::to_string(::getpid()));
    std::FILE* log = std::tmpfile();
    elements_fetching f;
    f.how.cache_dir = cache.string();
    f.refresh_minutes = 0;
    {
        elements_watch w(server.url(), shown_url(server.url()), log, f);
        EXPECT_EQ(w.current().reading, 1u);
        EXPECT_EQ(w.current().good->satellites.at(0).name, "ONE");

        w.refresh();   // the same bytes
        EXPECT_EQ(w.current().reading, 1u);
        EXPECT_EQ(w.current().problem, "");

        std::string two = one;
        two.replace(0, 3, "TWO");
        server.answer(200, two);
        w.refresh();
        EXPECT_EQ(w.current().reading, 2u);
        EXPECT_EQ(w.current().good->satellites.at(0).name, "TWO");

        struct row { int status; const char* body; const char* says; };
        for (const row r : {row{200, "<html>down for maintenance</html>", "not an element file"},
                            row{500, "", "HTTP 500 Internal Server Error"}}) {
            server.answer(r.status, r.body);
            w.refresh();
            w.refresh();   // logged once
            const elements_view v = w.current();
            EXPECT_EQ(v.reading, 2u) << r.says;
            EXPECT_EQ(v.good->satellites.at(0).name, "TWO");
            EXPECT_NE(v.problem.find(r.says), std::string::npos) << v.problem;
            EXPECT_NE(v.problem.find("served until it is mended"), std::string::npos) << v.problem;
            EXPECT_EQ(v.problem.find("key=abc"), std::string::npos) << v.problem;
        }
        server.answer(200, two);
        w.refresh();
        EXPECT_EQ(w.current().problem, "");
        EXPECT_EQ(w.current().reading, 2u);
    }
    const std::string said = read_back(log);
    EXPECT_NE(said.find("fetched again, 1 satellite"), std::string::npos) << said;
    EXPECT_NE(said.find("fetched again, mended"), std::string::npos) << said;
    std::size_t broken = 0;
    for (std::size_t at = 0; (at = said.find("not an element file", at)) != std::string::npos; ++at)
        ++broken;
    EXPECT_EQ(broken, 1u) << said;
    std::filesystem::remove_all(cache);
}
