/*
 * Holds the last good reading of an element file and hands it out with the text of the current
 * problem, if there is one. For a local path, current() itself compares the file's look and loads
 * it again on a change. For a URL, a background thread fetches on a timer or when reread() wakes
 * it, and current() only copies the view. A later failure changes the problem text and leaves the
 * satellites alone. The view has its own mutex, separate from the one for the wake flags and the
 * one that keeps refreshes apart.
 */
#include "serve/elements_watch.h"

#include "files/in_file.h"

#include <chrono>
#include <stdexcept>

// Hides everything from the first ? or # on, so that host/a?k=1 shows as host/a?... in messages.
std::string shown_url(const std::string& url)
{
    const std::size_t cut = url.find_first_of("?#");
    return cut == std::string::npos ? url : url.substr(0, cut) + "?...";
}

elements_watch::elements_watch(std::string path, std::string shown, std::FILE* log, elements_fetching fetching)
    : path_(std::move(path)), shown_(std::move(shown)), log_(log), fetching_(std::move(fetching)),
      url_(fetch::is_url(path_))
{
    fetching_.how.stop = [this] { return stop_fetch_.load(); };
    outcome<reading> first = refused(std::string());
    if (url_) {
        std::string warning;
        bool same = false;
        first = fetch_once(warning, same);
        if (first && !warning.empty()) {
            // The URL failed, its cached copy stands in.
            view_.problem = warning;
            say(warning);
        }
        view_.mtime = std::time(nullptr);
    } else {
        // The look is taken before the load, so a file changed during the load differs at the next
        // current() and is read again.
        seen_ = look_of_file(path_);
        first = load();
        view_.mtime = seen_.mtime;
    }
    view_.good = std::move(first).take();
    view_.reading = 1;
    // Started last: the view is filled by now, which is why the writes above need no lock.
    if (url_)
        refresher_ = std::thread([this] { run_refresh(); });
}

elements_watch::~elements_watch()
{
    {
        // Set under the lock the thread waits with, or the wake could fall between its test of the
        // flag and its sleep and be lost.
        std::lock_guard lock(stop_mutex_);
        stopping_ = true;
    }
    stop_fetch_ = true;
    stop_cv_.notify_all();
    if (refresher_.joinable())
        refresher_.join();
}

void elements_watch::say(const std::string& line) const
{
    std::fprintf(log_, "heliotab serve: %s\n", line.c_str());
    std::fflush(log_);
}

outcome<elements_watch::reading> elements_watch::load() const
{
    const read_result got = read_bounded(path_);
    if (!got.ok())
        return refused(shown_ + ": cannot be read: " + got.message() + "; " +
                       (got.failure == read_failure::cannot_open ? "check that the element file is there and readable"
                                                                 : read_advice(got.failure, "element file", path_)));
    outcome<orbit::element_file> read = orbit::read_elements(got.value(), shown_);
    if (!read)
        return read.error();
    auto file = std::make_shared<orbit::element_file>(std::move(*read));
    for (const std::string& w : file->warnings)
        say("warning: " + w);
    return reading(std::move(file));
}

outcome<elements_watch::reading> elements_watch::fetch_once(std::string& warning, bool& same)
{
    std::shared_ptr<orbit::element_file> read;
    const fetch::result r = fetch::fetch_url(path_, fetching_.how, [&](const std::string& body) -> done {
        outcome<orbit::element_file> got = orbit::read_elements(body, shown_);
        if (!got)
            return refused("not an element file: " + got.message());
        read = std::make_shared<orbit::element_file>(std::move(*got));
        return {};
    });
    if (!r)
        return refused(shown_ + ": " + r.message());
    if (!r->warning.empty())
        warning = shown_ + ": " + r->warning;
    // An unchanged body returns the reading now held, and its warnings are not logged again.
    same = r->body == last_body_;
    if (same) {
        std::lock_guard lock(mutex_);
        return reading(view_.good);
    }
    // Only a network body parsed by the callback is used as it is; otherwise the body returned is
    // parsed here.
    if (r->from != fetch::origin::network || !read) {
        outcome<orbit::element_file> got = orbit::read_elements(r->body, shown_);
        if (!got)
            return got.error();
        read = std::make_shared<orbit::element_file>(std::move(*got));
    }
    for (const std::string& w : read->warnings)
        say("warning: " + w);
    // Set only after a successful parse, so a body that fails is not taken for an unchanged one
    // next time.
    last_body_ = r->body;
    return reading(std::move(read));
}

void elements_watch::refresh()
{
    if (!url_)
        return;
    // Held through the whole fetch, while mutex_ is taken only afterwards: a slow download does
    // not hold up current(), and fetch_once locks mutex_ itself, so holding it here would
    // deadlock.
    std::lock_guard one(refresh_mutex_);
    std::string warning;
    bool same = false;
    outcome<reading> fresh = fetch_once(warning, same);
    if (stop_fetch_)
        return;   // the watch is going: nothing to say
    std::lock_guard lock(mutex_);
    if (!fresh) {
        const std::string p = fresh.message() + "; the satellites read before are served until it is mended";
        // A failure that lasts is logged once, not at every refresh.
        if (p != view_.problem)
            say(p);
        view_.problem = p;
        return;
    }
    if (!warning.empty()) {
        // Failed, and the cached copy stood in: the last good reading stays.
        const std::string p = warning + "; the satellites read before are served until it is mended";
        if (p != view_.problem)
            say(p);
        view_.problem = p;
        return;
    }
    if (!view_.problem.empty())
        say(shown_ + ": fetched again, mended");
    view_.problem.clear();
    if (same)
        return;
    view_.good = std::move(fresh).value();
    ++view_.reading;
    view_.mtime = std::time(nullptr);
    const std::size_t n = view_.good->satellites.size();
    say(shown_ + ": fetched again, " + std::to_string(n) + (n == 1 ? " satellite" : " satellites"));
}

void elements_watch::run_refresh()
{
    const auto every = std::chrono::minutes(fetching_.refresh_minutes);
    const auto woken = [this] { return stopping_ || fetch_now_; };
    std::unique_lock lock(stop_mutex_);
    for (;;) {
        // Every `every` minutes, or never but when asked (0).
        if (fetching_.refresh_minutes > 0)
            stop_cv_.wait_for(lock, every, woken);
        else
            stop_cv_.wait(lock, woken);
        if (stopping_)
            return;
        // Cleared before the fetch, so a reread() that comes during it causes another round. The
        // lock is released meanwhile, letting reread() and the destructor set their flags without
        // waiting for the download.
        fetch_now_ = false;
        lock.unlock();
        refresh();
        lock.lock();
    }
}

elements_view elements_watch::current()
{
    std::lock_guard lock(mutex_);
    if (url_)
        return view_;
    const file_look l = look_of_file(path_);
    if (l == seen_)
        return view_;
    // Recorded even when the load then fails, so a broken file is read and logged once per change
    // and not at every call.
    seen_ = l;
    if (outcome<reading> fresh = load()) {
        view_.good = std::move(fresh).value();
        view_.problem.clear();
        ++view_.reading;
        view_.mtime = l.mtime;
        const std::size_t n = view_.good->satellites.size();
        say(shown_ + ": read again, " + std::to_string(n) + (n == 1 ? " satellite" : " satellites"));
    } else {
        view_.problem = fresh.message() + "; the satellites read before are served until it is mended";
        say(view_.problem);
    }
    return view_;
}

void elements_watch::reread()
{
    if (url_) {
        // The background fetches it now.
        {
            std::lock_guard lock(stop_mutex_);
            fetch_now_ = true;
        }
        stop_cv_.notify_all();
        return;
    }
    std::lock_guard lock(mutex_);
    // A look no file has: the next one differs from it.
    seen_ = file_look{false, 0, 0, -2};
}
