// What the server knows of a file it watches without reading it: whether
// it is there, its modification time and its size. A change in any of
// them is a change of the file.
#pragma once

#include <ctime>
#include <string>

struct file_look {
    bool ok = false;       // stat() succeeded
    std::time_t mtime = 0; // UTC seconds since 1970
    long mtime_ns = 0;
    long long size = -1;   // bytes

    bool operator==(const file_look&) const = default;
};

// The look of the file at `path` now.
file_look look_of_file(const std::string& path);
