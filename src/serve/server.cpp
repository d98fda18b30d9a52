#include "serve/server.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <memory>
#include <stdexcept>
#include <thread>

const char serve_usage[] =
    "Usage: heliotab serve [--stations FILE] [--elements FILE] [--bind ADDR] [--port N]\n"
    "\n"
    "Serves the outage page, the JSON API and the station's calendar over HTTP.\n"
    "\n"
    "  --stations FILE   the station file (as --schedule takes it), read again when it changes\n"
    "  --elements FILE   orbital elements: the seasons' sat names one of its satellites;\n"
    "                    an http:// or https:// URL is fetched again every --refresh minutes\n"
    "  --refresh MIN     minutes between fetches of an --elements URL, 0 for never (360)\n"
    "  --cache DIR       the folder of fetched copies ($XDG_CACHE_HOME/heliotab)\n"
    "  --netrc FILE      the logins of element sources (~/.netrc)\n"
    "  --cacert FILE     PEM certificates to trust besides the system's\n"
    "  --bind ADDR       the numeric address to listen on (127.0.0.1)\n"
    "  --port N          the port, 1 to 65535 (8080)\n"
    "  --threads N       requests served at once, 1 to 256 (one a core, 4 to 64)\n"
    "  --time-limit S    seconds a request may take, 1 to 600 (10); work past it stops with 503\n"
    "  --exit-after S    stop by itself after S seconds, 1 to 86400 (for tests)\n"
    "\n"
    "Routes: /  /api/season  /api/windows  /api/stations  /calendar.ics  /calendar/DISH.ics\n";

namespace {

bool whole_in(const std::string& v, long lo, long hi, long& out)
{
    const char* end = v.data() + v.size();
    auto [p, ec] = std::from_chars(v.data(), end, out);
    return ec == std::errc() && p == end && !v.empty() && out >= lo && out <= hi;
}

bool numeric_address(const std::string& a)
{
    unsigned char buf[sizeof(in6_addr)];
    return inet_pton(AF_INET, a.c_str(), buf) == 1 || inet_pton(AF_INET6, a.c_str(), buf) == 1;
}

std::string take(serve_options& opt, const std::string& name, const std::string& value)
{
    long n = 0;
    if (name == "--cache" || name == "--netrc" || name == "--cacert") {
        if (value.empty())
            return name + (name == "--cache" ? ": give the folder" : ": give the name of the file");
        (name == "--cache" ? opt.fetch.cache_dir : name == "--netrc" ? opt.fetch.netrc : opt.fetch.cacert) = value;
    } else if (name == "--refresh") {
        if (!whole_in(value, 0, 525600, n))
            return "--refresh: '" + value + "' is refused; give whole minutes from 0 (never) to 525600";
        opt.refresh = static_cast<int>(n);
    } else if (name == "--stations" || name == "--elements") {
        if (value.empty())
            return name + ": give the name of the file";
        (name == "--stations" ? opt.stations : opt.elements) = value;
    } else if (name == "--bind") {
        if (!numeric_address(value))
            return "--bind: '" + value + "' is refused; give a numeric address such as 127.0.0.1 or ::1";
        opt.bind = value;
    } else if (name == "--port") {
        if (!whole_in(value, 1, 65535, n))
            return "--port: '" + value + "' is refused; give a port from 1 to 65535";
        opt.port = static_cast<int>(n);
    } else if (name == "--threads") {
        if (!whole_in(value, 1, 256, n))
            return "--threads: '" + value + "' is refused; give a whole number from 1 to 256";
        opt.threads = static_cast<unsigned>(n);
    } else if (name == "--time-limit") {
        if (!whole_in(value, 1, 600, n))
            return "--time-limit: '" + value + "' is refused; give whole seconds from 1 to 600";
        opt.time_limit = static_cast<int>(n);
    } else if (name == "--exit-after") {
        if (!whole_in(value, 1, 86400, n))
            return "--exit-after: '" + value + "' is refused; give whole seconds from 1 to 86400";
        opt.exit_after = static_cast<int>(n);
    } else {
        return name + ": unknown option; see heliotab serve --help";
    }
    return {};
}

// The workers: a fixed number of threads and a bounded queue of accepted
// connections. When the queue is full the accepting thread waits, and the
// system's backlog holds the rest.
class bounded_pool : public httplib::TaskQueue {
public:
    bounded_pool(unsigned threads, std::size_t queued) : max_queued_(queued)
    {
        for (unsigned i = 0; i < threads; ++i)
            threads_.emplace_back([this] { work(); });
    }

    void enqueue(std::function<void()> fn) override
    {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return jobs_.size() < max_queued_ || stopping_; });
        jobs_.push_back(std::move(fn));
        ready_.notify_one();
    }

    // Runs what is queued, then ends the threads.
    void shutdown() override
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        ready_.notify_all();
        room_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

private:
    void work()
    {
        for (;;) {
            std::function<void()> fn;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
                if (jobs_.empty())
                    return;
                fn = std::move(jobs_.front());
                jobs_.pop_front();
            }
            room_.notify_one();
            fn();
        }
    }

    std::size_t max_queued_;
    std::vector<std::thread> threads_;
    std::deque<std::function<void()>> jobs_;
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    bool stopping_ = false;
};

request request_of(const httplib::Request& r, int time_limit)
{
    request q;
    q.time_limit = time_limit;
    q.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(time_limit);
    q.path = r.path;
    // The query read here, not from the library's map: a value is all that
    // follows the first '=', and the parameters stay in their order.
    if (const std::size_t mark = r.target.find('?'); mark != std::string::npos)
        q.params = parse_query(std::string_view(r.target).substr(mark + 1));
    q.if_none_match = r.get_header_value("If-None-Match");
    q.if_modified_since = r.get_header_value("If-Modified-Since");
    return q;
}

void send(const response& a, httplib::Response& res)
{
    res.status = a.status;
    for (const auto& [k, v] : a.headers)
        res.set_header(k, v);
    res.set_header("X-Content-Type-Options", "nosniff");
    if (a.type == html_type)
        res.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; img-src data:; "
                                                  "form-action 'self'");
    res.set_content(a.body, a.type.c_str());
}

// The server's workers, limits and routes.
void set_up(httplib::Server& svr, unsigned threads, int time_limit, const serve_doors& doors, station_watch* watched,
            std::FILE* log)
{
    svr.new_task_queue = [threads] { return new bounded_pool(threads, 4 * threads); };
    // SO_REUSEADDR alone, for a quick restart on the same port: the
    // library's default also sets SO_REUSEPORT, with which a second server
    // binds a port already in use and shares its connections.
    svr.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    svr.set_read_timeout(5, 0);
    svr.set_write_timeout(5, 0);
    svr.set_keep_alive_timeout(2);
    svr.set_keep_alive_max_count(100);
    svr.set_payload_max_length(64 * 1024);
    // An answer goes out whole at once, not held back for the next.
    svr.set_tcp_nodelay(true);

    auto handle = [&doors, watched, time_limit](const httplib::Request& req, httplib::Response& res) {
        send(answer(request_of(req, time_limit), doors, watched), res);
    };
    svr.Get(".*", handle);
    auto refuse = [](const httplib::Request&, httplib::Response& res) {
        res.status = 405;
        res.set_header("Allow", "GET, HEAD");
        res.set_content(json_error_body("only GET and HEAD are answered; the server changes nothing"), json_type);
    };
    svr.Post(".*", refuse);
    svr.Put(".*", refuse);
    svr.Patch(".*", refuse);
    svr.Delete(".*", refuse);
    svr.Options(".*", refuse);
    svr.set_exception_handler([log](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            std::fprintf(log, "heliotab serve: a request failed: %s\n", e.what());
        } catch (...) {
            std::fprintf(log, "heliotab serve: a request failed\n");
        }
        res.status = 500;
        res.set_content(json_error_body("the request could not be answered; see the server's log"), json_type);
    });
    svr.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty())
            return;
        res.set_content(json_error_body(res.status == 414 || res.status == 413 || res.status == 431
                                            ? "the request is too large; shorten the query"
                                            : "the request is malformed; see the pages at /"),
                        json_type);
    });

}

} // namespace

std::string file_name_of(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

serve_parsed parse_serve(int argc, const char* const* argv)
{
    serve_parsed p;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i] ? argv[i] : "";
        if (word == "--help") {
            p.opt.help = true;
            continue;
        }
        if (word.rfind("--", 0) != 0) {
            p.error = "'" + word + "': serve takes only options; see heliotab serve --help";
            return p;
        }
        std::string name = word, value;
        if (const auto eq = word.find('='); eq != std::string::npos) {
            name = word.substr(0, eq);
            value = word.substr(eq + 1);
        } else if (i + 1 < argc) {
            value = argv[++i] ? argv[i] : "";
        } else {
            p.error = name + ": a value is missing; see heliotab serve --help";
            return p;
        }
        p.error = take(p.opt, name, value);
        if (!p.error.empty())
            return p;
    }
    return p;
}

int run_server(const serve_options& opt, const serve_doors& doors, std::FILE* log)
{
    std::unique_ptr<station_watch> station;
    if (!opt.stations.empty()) {
        try {
            station = std::make_unique<station_watch>(opt.stations, file_name_of(opt.stations), doors.zone, doors.clock,
                                                      log, doors.planning);
        } catch (const std::exception& e) {
            std::fprintf(log, "heliotab serve: %s\n", e.what());
            return 2;
        }
    }

    // The signals are taken by one thread that waits for them; every other
    // thread, the workers among them, is made with them blocked.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    const unsigned threads =
        opt.threads ? opt.threads : std::clamp(std::thread::hardware_concurrency(), 4u, 64u);
    httplib::Server svr;
    set_up(svr, threads, opt.time_limit, doors, station.get(), log);

    if (!svr.bind_to_port(opt.bind.c_str(), opt.port)) {
        std::fprintf(log, "heliotab serve: cannot listen on %s port %d; give another --port or --bind\n",
                     opt.bind.c_str(), opt.port);
        pthread_sigmask(SIG_UNBLOCK, &stop_signals, nullptr);
        return 1;
    }
    const bool v6 = opt.bind.find(':') != std::string::npos;
    std::fprintf(log, "heliotab serve: listening on http://%s%s%s:%d/%s%s\n", v6 ? "[" : "", opt.bind.c_str(),
                 v6 ? "]" : "", opt.port, station ? " with the station file " : "",
                 station ? station->name().c_str() : "");
    std::fflush(log);

    std::atomic<bool> done{false};
    std::thread stopper([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(opt.exit_after);
        const timespec tick{0, 100 * 1000 * 1000};
        while (!done) {
            const int sig = sigtimedwait(&stop_signals, nullptr, &tick);
            if (sig == SIGINT || sig == SIGTERM || (opt.exit_after > 0 && std::chrono::steady_clock::now() >= until)) {
                std::fprintf(log, "heliotab serve: stopping; finishing the requests in flight\n");
                std::fflush(log);
                svr.stop();
                return;
            }
        }
    });
    const bool ok = svr.listen_after_bind();
    done = true;
    stopper.join();
    pthread_sigmask(SIG_UNBLOCK, &stop_signals, nullptr);
    std::fprintf(log, "heliotab serve: stopped\n");
    return ok || !svr.is_running() ? 0 : 1;
}

struct local_server::impl {
    httplib::Server svr;
    int port = -1;
    std::thread thread;
};

local_server::local_server(const serve_doors& doors, station_watch* station, unsigned threads, int time_limit)
    : p_(new impl)
{
    set_up(p_->svr, threads, time_limit, doors, station, stderr);
    p_->port = p_->svr.bind_to_any_port("127.0.0.1");
    if (p_->port < 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    p_->thread = std::thread([this] { p_->svr.listen_after_bind(); });
    while (!p_->svr.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

local_server::~local_server()
{
    p_->svr.stop();
    p_->thread.join();
}

int local_server::port() const
{
    return p_->port;
}
