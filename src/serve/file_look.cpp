/*
 * Takes one stat() of a path; when it fails the defaults stay: ok false, size -1.
 */
#include "serve/file_look.h"

#include <sys/stat.h>

file_look look_of_file(const std::string& path)
{
    file_look l;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        l.ok = true;
        l.mtime = st.st_mtim.tv_sec;
        l.mtime_ns = st.st_mtim.tv_nsec;
        l.size = static_cast<long long>(st.st_size);
    }
    return l;
}
