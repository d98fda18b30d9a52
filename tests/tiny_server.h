// A small HTTP server for tests: one answer a connection, the same for
// every request, on 127.0.0.1 at a port of the system's choice, until
// destroyed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

// Serves a settable reply from one background thread, which takes connections one after another.
// The constructor has the socket listening and the port known before the thread starts, so url()
// can be used at once. The answer can be changed between requests from the test's thread, since
// the setters and serve() share it under m_. Destruction shuts the listening socket down and waits
// for the thread.
class tiny_server {
public:
    explicit tiny_server(std::string path = "/") : path_(std::move(path))
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port asked for is 0 and the system picks a free one; getsockname then
        // writes the real one back into a.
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
        // The thread uses this object's members, so it has to end before they are destroyed.
        thread_.join();
    }
    void answer(int status, std::string body)
    {
        std::lock_guard l(m_);
        status_ = status;
        body_ = std::move(body);
    }
    // The whole answer, as sent: for a server that breaks the rules.
    void answer_raw(std::string raw)
    {
        std::lock_guard l(m_);
        raw_ = std::move(raw);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + path_; }

private:
    void serve()
    {
        while (!stop_) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0)
                return;
            char buf[4096];
            std::string req;
            // The blank line that ends the headers may be split between two reads, so the whole
            // text so far is searched. A request body is not waited for.
            while (req.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::read(c, buf, sizeof buf);
                if (got <= 0)
                    break;
                req.append(buf, static_cast<std::size_t>(got));
            }
            std::string out;
            {
                std::lock_guard l(m_);
                // A raw answer, once set, wins over status and body until it is set to an empty
                // string.
                out = !raw_.empty() ? raw_ : "HTTP/1.1 " + std::to_string(status_) + (status_ == 200 ? " OK" : " Internal Server Error") +
                      "\r\nContent-Length: " + std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
            }
            // write may take only part of the answer, so the rest is sent from where it stopped.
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
    std::string body_, raw_, path_;
    std::thread thread_;
};

