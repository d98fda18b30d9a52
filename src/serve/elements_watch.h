// The element file that the server serves, read again when it changes on
// disk: its size or its modification time differs from the last look,
// which every use of it takes (a stat, some microseconds). A file that has
// become unreadable, or holds no good entry, leaves the satellites read
// before in service, with the reason beside them; the reason is logged
// once for each change of the file, and so are the entries skipped.
#pragma once

#include "orbit/reader.h"
#include "serve/file_look.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

// What a request sees of the element file.
struct elements_view {
    std::shared_ptr<const orbit::element_file> good;  // the last good reading; never null
    std::string problem;         // why the file on disk is not served; empty when it is
    std::uint64_t reading = 0;   // counts the good readings: it changes whenever `good` does
    std::time_t mtime = 0;       // when the file of `good` was modified, UTC seconds since 1970
};

class elements_watch {
public:
    // Reads the file at `path`; its messages name it `shown` (the file's own
    // name, never its folder); `log` receives each problem and each skipped
    // entry as a line. Throws std::runtime_error with the message when the
    // first reading fails: there is nothing to serve.
    elements_watch(std::string path, std::string shown, std::FILE* log);

    // The element file as of now.
    elements_view current();

    // Makes the next current() read the file again, changed or not.
    void reread();

    const std::string& path() const { return path_; }

private:
    // Reads the file: the satellites, or null with the reason.
    std::shared_ptr<const orbit::element_file> load(std::string& problem) const;
    void say(const std::string& line) const;

    std::string path_, shown_;
    std::FILE* log_;
    std::mutex mutex_;
    file_look seen_;
    elements_view view_;
};
