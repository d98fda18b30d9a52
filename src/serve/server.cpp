#include "serve/server.h"

#include "status/exit_status.h"
#include "status/stopped.h"
#include "input/input.h"
#include "serve/http_wire.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <sys/resource.h>

#include <arpa/inet.h>
#include <algorithm>
#include <array>
#include <list>
#include <optional>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <memory>
#include <stdexcept>
#include <thread>

std::string serve_usage()
{
    return "Usage: heliotab serve [--stations FILE] [--elements FILE] [--bind ADDR] [--port N]\n"
           "\n"
           "Serves the outage page, the JSON API and the station's calendar over HTTP.\n"
           "SIGTERM, SIGINT or SIGQUIT stops it; SIGHUP reads its files again at once.\n"
           "\n" +
           input_help(true, true) +
           "  --elements FILE|URL  orbital elements: the seasons' sat names one of its\n"
           "                       satellites; a URL is fetched again every --refresh\n"
           "                       minutes, and at once on SIGHUP\n"
           "  --cache DIR          the folder of fetched copies of a URL\n"
           "  --netrc FILE         the logins of element sources (~/.netrc)\n"
           "  --cacert FILE        PEM certificates to trust besides the system's\n"
           "  --help               this text\n"
           "  --version            the program's name and version\n"
           "\n"
           "Routes: /  /api/season  /api/windows  /api/stations  /calendar.ics  /calendar/DISH.ics\n";
}

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Takes the value of one of serve's options, as the input table reads it.
done take(serve_options& opt, const input_desc& d, const std::string& value)
{
    const input_value v = read_input(d, value);
    if (!v.ok())
        return refused(std::string(d.option) + ": " + v.error);
    const int n = static_cast<int>(v.v);
    switch (d.id) {
    case in::stations:
    case in::elements:
        if (v.text.empty())
            return refused(std::string(d.option) + ": give " + d.give);
        (d.id == in::stations ? opt.stations : opt.elements) = v.text;
        break;
    case in::bind: opt.bind = v.text; break;
    case in::port: opt.port = n; break;
    case in::threads: opt.threads = static_cast<unsigned>(n); break;
    case in::time_limit: opt.time_limit = n; break;
    case in::exit_after: opt.exit_after = n; break;
    case in::refresh: opt.refresh = n; break;
    case in::cache:
    case in::netrc:
    case in::cacert:
        if (v.text.empty())
            return refused(std::string(d.option) + ": give " + d.give);
        (d.id == in::cache ? opt.fetch.cache_dir : d.id == in::netrc ? opt.fetch.netrc : opt.fetch.cacert) = v.text;
        break;
    default: break;
    }
    return {};
}

// The input of one of serve's options: its own, --elements and how a URL
// of it is fetched.
const input_desc* serve_input(const std::string& name)
{
    const input_desc* d = input_of_option(name);
    return d != nullptr && (serve_only(*d) || d->id == in::elements || fetch_input(*d)) ? d : nullptr;
}

// How long the server waits.
constexpr auto head_time = std::chrono::seconds(5);   // for a request's head to arrive whole, or an idle connection
constexpr auto write_time = std::chrono::seconds(10); // for an answer to be taken
constexpr auto drain_time = std::chrono::seconds(2);  // to read what a client still sends after its last answer

// A fixed number of threads that run the jobs given them in their order.
class work_pool {
public:
    explicit work_pool(unsigned threads)
    {
        for (unsigned i = 0; i < threads; ++i)
            threads_.emplace_back([this] { work(); });
    }
    ~work_pool() { join(); }

    void post(std::function<void()> fn)
    {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(fn));
        }
        ready_.notify_one();
    }

    // Runs what is queued, then ends the threads.
    void join()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        ready_.notify_all();
        for (std::thread& t : threads_)
            if (t.joinable())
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
            fn();
        }
    }

    std::vector<std::thread> threads_;
    std::deque<std::function<void()>> jobs_;
    std::mutex mutex_;
    std::condition_variable ready_;
    bool stopping_ = false;
};

class engine;

// One client's connection: its requests read one after the other (those
// sent ahead kept in the buffer), each answered in order. Every step runs
// on the connection's strand.
class session : public std::enable_shared_from_this<session> {
public:
    session(tcp::socket socket, engine& e);
    ~session();
    void start() { read_next(); }
    // Stops waiting for a next request; the one in hand is answered first.
    void stop()
    {
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] {
            if (!self->busy_)
                self->stream_.cancel();
        });
    }

private:
    void read_next();
    void on_head(beast::error_code ec);
    void on_body(beast::error_code ec);
    void dispatch();
    void refuse(const response& a);
    // Sends the answer's head, then its body (none: empty); the
    // connection is kept for a next request when `keep`.
    void send(std::shared_ptr<std::string> head, std::shared_ptr<std::string> body, bool keep);
    void close_gently();
    void drain();

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_{head_limit};
    std::optional<head_parser> parser_;
    engine& engine_;
    bool busy_ = false;
    std::array<char, 4096> scratch_;
    std::size_t drained_ = 0;
    std::list<std::weak_ptr<session>>::iterator place_;
    friend class engine;
};

class engine {
public:
    engine(const serve_doors& doors, station_watch* station, unsigned workers, int time_limit, std::FILE* log)
        : doors_(doors), station_(station), time_limit_(time_limit), log_(log), costly_(std::max(1u, workers)),
          cheap_(2), acceptor_(asio::make_strand(io_))
    {
    }

    // Opens the address for connections; the system's reason when it
    // cannot be.
    done listen(const std::string& address, int port)
    {
        beast::error_code ec;
        const auto addr = asio::ip::make_address(address, ec);
        if (ec)
            return not_opened(ec);
        const tcp::endpoint at(addr, static_cast<unsigned short>(port));
        acceptor_.open(at.protocol(), ec);
        if (!ec)
            acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec)
            acceptor_.bind(at, ec);
        if (!ec)
            acceptor_.listen(asio::socket_base::max_listen_connections, ec);
        if (ec)
            return not_opened(ec);
        port_ = acceptor_.local_endpoint().port();
        return {};
    }
    int port() const { return port_; }

    // Serves on `threads` threads and this one until stop() and the last
    // connection has ended; then the workers finish.
    void run(unsigned threads)
    {
        accept();
        std::vector<std::thread> more;
        for (unsigned i = 1; i < threads; ++i)
            more.emplace_back([this] { io_.run(); });
        io_.run();
        for (std::thread& t : more)
            t.join();
        costly_.join();
        cheap_.join();
    }

    // From any thread: no more connections; each waiting for a request ends.
    void stop()
    {
        asio::post(acceptor_.get_executor(), [this] {
            beast::error_code ignored;
            acceptor_.close(ignored);
        });
        stopping_ = true;
        // Held apart from the list's lock: the last hold of a session may
        // go here, and its end takes the lock to leave the list.
        std::vector<std::shared_ptr<session>> open;
        {
            std::lock_guard lock(mutex_);
            for (const auto& w : sessions_)
                if (auto s = w.lock())
                    open.push_back(std::move(s));
        }
        for (const auto& s : open)
            s->stop();
    }
    bool stopping() const { return stopping_; }

    void add(const std::shared_ptr<session>& s)
    {
        std::lock_guard lock(mutex_);
        s->place_ = sessions_.insert(sessions_.end(), s);
    }
    void remove(std::list<std::weak_ptr<session>>::iterator at)
    {
        std::lock_guard lock(mutex_);
        sessions_.erase(at);
    }

    const serve_doors& doors() const { return doors_; }
    station_watch* station() const { return station_; }
    int time_limit() const { return time_limit_; }
    std::FILE* log() const { return log_; }
    work_pool& pool_for(const request& req) { return costly(req) ? costly_ : cheap_; }

private:
    static refusal not_opened(const beast::error_code& ec) { return {ec.message(), exit_failed}; }

    void accept()
    {
        acceptor_.async_accept(asio::make_strand(io_), [this](beast::error_code ec, tcp::socket socket) {
            if (!acceptor_.is_open())
                return;
            if (ec) {
                // Out of descriptors, say: try again in a moment rather than at once.
                if (ec != asio::error::operation_aborted) {
                    auto t = std::make_shared<asio::steady_timer>(acceptor_.get_executor(),
                                                                  std::chrono::milliseconds(50));
                    t->async_wait([this, t](beast::error_code) { accept(); });
                }
                return;
            }
            if (stopping_)
                return;
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            auto s = std::make_shared<session>(std::move(socket), *this);
            add(s);
            s->start();
            accept();
        });
    }

    const serve_doors& doors_;
    station_watch* station_;
    int time_limit_;
    std::FILE* log_;
    asio::io_context io_;
    work_pool costly_, cheap_;
    tcp::acceptor acceptor_;
    int port_ = -1;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::list<std::weak_ptr<session>> sessions_;
};

session::session(tcp::socket socket, engine& e) : stream_(std::move(socket)), engine_(e) {}

session::~session()
{
    engine_.remove(place_);
}

void session::read_next()
{
    if (engine_.stopping())
        return close_gently();
    parser_.emplace();
    // The whole head within the time, however it is sent: the limit is for
    // the read as a whole, not for each piece of it.
    stream_.expires_after(head_time);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_head(ec); });
}

void session::on_head(beast::error_code ec)
{
    if (ec) {
        if (const std::optional<response> a = failed_head(*parser_, ec))
            return refuse(*a);
        // Gone, idle too long, too slow, or stopped: nothing to answer.
        return close_gently();
    }
    if (const std::optional<response> a = refused_head(*parser_))
        return refuse(*a);
    if (parser_->is_done())
        return dispatch();
    // A body, which no route reads, but which must be passed over.
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_body(ec); });
}

void session::on_body(beast::error_code ec)
{
    if (!ec)
        return dispatch();
    if (const std::optional<response> a = failed_body(*parser_, ec))
        return refuse(*a);
    close_gently();
}

void session::dispatch()
{
    request q = request_of(*parser_, engine_.time_limit());
    const bool head_only = parser_->verb == http::verb::head;
    const bool keep = parser_->keep_alive();
    busy_ = true;
    // The connection's thread is free while a worker computes; the work
    // guard keeps the server's loop going until the answer is sent.
    engine_.pool_for(q).post([self = shared_from_this(), q = std::move(q), head_only, keep,
                              guard = asio::make_work_guard(stream_.get_executor())] {
        response a;
        try {
            a = answer(q, self->engine_.doors(), self->engine_.station());
        } catch (const std::exception& e) {
            std::fprintf(self->engine_.log(), "heliotab serve: a request failed: %s\n", stopped_by(e).c_str());
            a = failed_answer(q);
        } catch (...) {
            std::fprintf(self->engine_.log(), "heliotab serve: a request failed\n");
            a = failed_answer(q);
        }
        const bool stay = keep && !self->engine_.stopping();
        // The body goes as it is, after the head: a large one is not copied.
        auto head = std::make_shared<std::string>(wire_of(a, true, stay));
        auto body = std::make_shared<std::string>(head_only ? std::string() : std::move(a.body));
        asio::post(self->stream_.get_executor(), [self, head, body, stay] { self->send(head, body, stay); });
    });
}

// An answer at once, after which the connection closes: what follows the
// request cannot be read as a next one.
void session::refuse(const response& a)
{
    busy_ = true;
    send(std::make_shared<std::string>(wire_of(a, false, false)), std::make_shared<std::string>(), false);
}

void session::send(std::shared_ptr<std::string> head, std::shared_ptr<std::string> body, bool keep)
{
    stream_.expires_after(write_time);
    const std::array<asio::const_buffer, 2> pieces{asio::buffer(*head), asio::buffer(*body)};
    asio::async_write(stream_, pieces,
                      [self = shared_from_this(), head, body, keep](beast::error_code ec, std::size_t) {
                          self->busy_ = false;
                          if (ec)
                              return self->stream_.close();
                          if (keep)
                              return self->read_next();
                          self->close_gently();
                      });
}

// Ends the sending side, then reads what the client still sends until it
// closes (or a while passes), so that the answer is not lost to a reset.
void session::close_gently()
{
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.expires_after(drain_time);
    drain();
}

void session::drain()
{
    stream_.async_read_some(asio::buffer(scratch_), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
        self->drained_ += n;
        if (ec || self->drained_ > body_bytes_limit)
            return self->stream_.close();
        self->drain();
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
        const std::string word = argv[i] ? argv[i] : "";
        if (word.rfind("--", 0) != 0) {
            p.error = "'" + word + "': serve takes only options; see heliotab serve --help";
            return p;
        }
        std::string name = word, value;
        const auto eq = word.find('=');
        if (eq != std::string::npos) {
            name = word.substr(0, eq);
            value = word.substr(eq + 1);
        }
        const input_desc* d = serve_input(name);
        if (d == nullptr) {
            if ((name == "--help" || name == "--version") && eq != std::string::npos)
                p.error = name + ": takes no value; see heliotab serve --help";
            else if (name == "--help")
                p.opt.help = true;
            else if (name == "--version")
                p.opt.version = true;
            else
                p.error = name + ": unknown option; see heliotab serve --help";
            if (!p.error.empty())
                return p;
            continue;
        }
        if (eq == std::string::npos) {
            if (i + 1 >= argc) {
                p.error = name + ": a value is missing; see heliotab serve --help";
                return p;
            }
            value = argv[++i] ? argv[i] : "";
        }
        if (const done taken = take(p.opt, *d, value); !taken) {
            p.error = taken.message();
            return p;
        }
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
            std::fprintf(log, "heliotab serve: %s\n", stopped_by(e).c_str());
            return exit_refused;
        }
    }

    // Room for many connections: as many descriptors as the system allows.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    // The signals are taken by one thread that waits for them; every other
    // thread, the workers among them, is made with them blocked.
    sigset_t signals;
    sigemptyset(&signals);
    for (int sig : {SIGINT, SIGTERM, SIGQUIT, SIGHUP})
        sigaddset(&signals, sig);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    const unsigned workers =
        opt.threads ? opt.threads : std::clamp(std::thread::hardware_concurrency(), 2u, 65u) - 1;
    engine server(doors, station.get(), workers, opt.time_limit, log);
    if (const done listening = server.listen(opt.bind, opt.port); !listening) {
        std::fprintf(log, "heliotab serve: cannot listen on %s port %d (%s); give another --port or --bind\n",
                     opt.bind.c_str(), opt.port, listening.message().c_str());
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
        return listening.error().status;
    }
    const bool v6 = opt.bind.find(':') != std::string::npos;
    std::string files_served;
    if (station)
        files_served += " with the station file " + station->shown_name();
    if (!doors.elements.empty())
        files_served += (station ? " and the element file " : " with the element file ") + doors.elements;
    std::fprintf(log, "heliotab serve: listening on http://%s%s%s:%d/%s\n", v6 ? "[" : "", opt.bind.c_str(),
                 v6 ? "]" : "", opt.port, files_served.c_str());
    std::fflush(log);

    std::atomic<bool> done{false};
    std::thread waiter([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(opt.exit_after);
        const timespec tick{0, 100 * 1000 * 1000};
        while (!done) {
            const int sig = sigtimedwait(&signals, nullptr, &tick);
            if (sig == SIGHUP) {
                std::fprintf(log, "heliotab serve: SIGHUP: reading the station and element files again\n");
                std::fflush(log);
                if (doors.reread)
                    doors.reread();
                if (station)
                    station->reread();
                continue;
            }
            if (sig == SIGINT || sig == SIGTERM || sig == SIGQUIT ||
                (opt.exit_after > 0 && std::chrono::steady_clock::now() >= until)) {
                std::fprintf(log, "heliotab serve: stopping; finishing the requests in flight\n");
                std::fflush(log);
                server.stop();
                return;
            }
        }
    });
    // The windows the requests give by default are made from the start, and
    // after every change of the files.
    // Once they are made, the station's windows and calendar of those
    // years are written, for the answers to keep.
    if (station)
        station->keep_making([&doors, st = station.get(), limit = opt.time_limit, log] {
            const auto begun = std::chrono::steady_clock::now();
            for (const char* path : {"/api/windows", "/calendar.ics"}) {
                request q;
                q.path = path;
                q.time_limit = limit;
                try {
                    (void)answer(q, doors, st);
                } catch (const std::exception&) {
                    // The request itself will say what is wrong.
                }
            }
            std::fprintf(log, "heliotab serve: %s: the station's windows and calendar are written, %zu MB kept, in %.1f s\n",
                         st->shown_name().c_str(), st->answers().bytes() >> 20,
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count());
            std::fflush(log);
        });
    const unsigned io_threads = std::clamp(std::thread::hardware_concurrency() / 4, 1u, 8u);
    server.run(io_threads);
    done = true;
    waiter.join();
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    std::fprintf(log, "heliotab serve: stopped\n");
    return exit_ok;
}

struct local_server::impl {
    std::unique_ptr<engine> server;
    std::thread thread;
};

local_server::local_server(const serve_doors& doors, station_watch* station, unsigned threads, int time_limit)
    : p_(new impl)
{
    p_->server = std::make_unique<engine>(doors, station, threads, time_limit, stderr);
    if (station)
        station->keep_making();
    if (const done listening = p_->server->listen("127.0.0.1", 0); !listening)
        throw std::runtime_error("cannot listen on 127.0.0.1: " + listening.message());
    p_->thread = std::thread([this] { p_->server->run(2); });
}

local_server::~local_server()
{
    p_->server->stop();
    p_->thread.join();
}

int local_server::port() const
{
    return p_->server->port();
}
