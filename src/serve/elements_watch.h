// The element file that the server serves. A file on disk is read again
// when it changes: its size or its modification time differs from the last
// look, which every use of it takes (a stat, some microseconds). A URL is
// fetched again in the background every `refresh` minutes (fetch/fetch.h:
// conditional, through the cache). A file that has become unreadable, a
// fetch that fails, or either holding no good entry, leaves the satellites
// read before in service, with the reason beside them; the reason is logged
// once for each change, and so are the entries skipped. A fetch that
// brings the same bytes again is no new reading: what is made from the
// elements (the calendar feeds among them) stays as it is.
#pragma once

#include "status/outcome.h"

#include "fetch/fetch.h"
#include "orbit/reader.h"
#include "serve/file_look.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// What a request sees of the element file.
struct elements_view {
    std::shared_ptr<const orbit::element_file> good;  // the last good reading; never null
    std::string problem;         // why the file on disk (or the URL) is not served; empty when it is
    std::uint64_t reading = 0;   // counts the good readings: it changes whenever `good` does
    std::time_t mtime = 0;       // when the file of `good` was modified (fetched, for a URL), UTC seconds since 1970
};

// How a URL is fetched and how often.
struct elements_fetching {
    fetch::settings how;
    int refresh_minutes = 360;   // 0: fetched at the start, and again only when reread() asks
};

class elements_watch {
public:
    // Reads the file at `path` (or fetches the URL); its messages name it
    // `shown` (the file's own name, never its folder; a URL without its
    // query); `log` receives each problem and each skipped entry as a line.
    // Throws std::runtime_error with the message when the first reading
    // fails: there is nothing to serve.
    elements_watch(std::string path, std::string shown, std::FILE* log, elements_fetching fetching = {});
    ~elements_watch();
    elements_watch(const elements_watch&) = delete;
    elements_watch& operator=(const elements_watch&) = delete;

    // The element file as of now.
    elements_view current();

    // Makes the next current() read the file again, changed or not; a URL
    // is fetched again at once, in the background.
    void reread();

    const std::string& path() const { return path_; }

    // Fetches the URL again now, as the background does every refresh
    // minutes (for tests); nothing for a file.
    void refresh();

private:
    using reading = std::shared_ptr<const orbit::element_file>;
    // Reads the file: the satellites, or why they cannot be read.
    outcome<reading> load() const;
    // Fetches the URL: the satellites, or why they cannot be fetched;
    // `same` when the bytes are those of the last good reading.
    outcome<reading> fetch_once(std::string& warning, bool& same);
    void say(const std::string& line) const;
    void run_refresh();

    std::string path_, shown_;
    std::FILE* log_;
    elements_fetching fetching_;
    bool url_ = false;
    std::mutex refresh_mutex_;   // one fetch at a time
    std::string last_body_;      // of the last good fetch
    std::mutex mutex_;
    file_look seen_;
    elements_view view_;
    std::mutex stop_mutex_;
    std::condition_variable stop_cv_;
    bool stopping_ = false;
    bool fetch_now_ = false;     // reread() asks for a fetch before its time
    std::atomic<bool> stop_fetch_{false};  // ends a fetch in flight when the watch goes
    std::thread refresher_;
};

// How a URL is named in messages and pages: without its query and
// fragment, which may hold a key.
std::string shown_url(const std::string& url);
