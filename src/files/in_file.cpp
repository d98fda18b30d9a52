/*
 * Loads a whole file or standard input into a string, or gives back a refusal with its kind.
 * read_bounded judges the type by path, opens, judges what it opened, compares a regular file's
 * size with the limit, then has read_all hold the same limit against the bytes that arrive. A
 * refusal's message is only a clause; its kind goes to read_advice, which says what to do about
 * it. The one piece of shared state is the atomic test limit behind input_limit.
 */
#include "files/in_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 0 means no test limit is set.
std::atomic<std::size_t> test_limit{0};

read_result failed(read_failure f, std::string why)
{
    // refused alone would leave the kind at none, and read_advice would then give only its general
    // line.
    read_result r = refused(std::move(why));
    r.failure = f;
    return r;
}

read_result too_large(std::size_t limit)
{
    return failed(read_failure::too_large, "it holds more than " + size_words(limit) + ", the most heliotab reads");
}

// Why a file of this type is not read; ok() when it is read.
read_result type_refusal(const struct stat& st, bool std_in, int fd)
{
    if (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode))
        return std::string();
    if (S_ISDIR(st.st_mode))
        return failed(read_failure::folder, "it is a folder");
    // Only standard input may be a terminal or a socket. The check by path passes false and -1, so
    // the same terminal named as /dev/tty is refused as a device.
    if (std_in && (S_ISSOCK(st.st_mode) || (S_ISCHR(st.st_mode) && ::isatty(fd))))
        return std::string();
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return failed(read_failure::device, "it is a device, not a file");
    return failed(read_failure::device, "it is not a regular file or a pipe");
}

// Reads fd to its end, at most `limit` bytes; `expected` is a regular
// file's size, to hold the text without growing it.
read_result read_all(int fd, std::size_t limit, std::size_t expected)
{
    std::string text;
    if (expected > 0)
        text.reserve(expected);
    char buf[65536];
    for (;;) {
        // One byte more than the limit allows tells a file at the limit
        // from one beyond it.
        const std::size_t room = limit + 1 - text.size();
        // The text never exceeds the limit here, so room is at least 1 and a read of 0 can only
        // mean the end. With a limit of 100 and 100 bytes held, one more byte is asked for: none
        // means the file fits, one makes 101 and is refused.
        const ssize_t n = ::read(fd, buf, room < sizeof buf ? room : sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            return failed(read_failure::read_error, std::strerror(err));
        }
        if (n == 0)
            return text;
        text.append(buf, static_cast<std::size_t>(n));
        if (text.size() > limit)
            return too_large(limit);
    }
}

} // namespace

std::size_t input_limit()
{
    const std::size_t t = test_limit.load();
    // A test can lower the limit but not raise it: a value at or above max_input_bytes has no
    // effect.
    return t != 0 && t < max_input_bytes ? t : max_input_bytes;
}

void set_input_limit_for_tests(std::size_t bytes) { test_limit.store(bytes); }

std::string size_words(std::size_t bytes)
{
    const char* units[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
    int u = 0;
    // Divides only while nothing is lost: 65536 becomes 64 KiB, while 1536 stays 1536 bytes.
    while (u < 4 && bytes >= 1024 && bytes % 1024 == 0) {
        bytes /= 1024;
        ++u;
    }
    return std::to_string(bytes) + " " + units[u];
}

read_result read_bounded(const std::string& path, std::size_t limit)
{
    const bool std_in = path == "-";
    struct stat st {};
    if (!std_in) {
        // The type is judged before opening: opening a device or a fifo
        // may wait or act.
        if (::stat(path.c_str(), &st) != 0) {
            const int err = errno;
            return failed(read_failure::cannot_open, std::strerror(err));
        }
        if (read_result no = type_refusal(st, false, -1); !no.ok())
            return no;
    }
    const int fd = std_in ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        return failed(read_failure::cannot_open, std::strerror(err));
    }
    // Each return after the open passes through here, so the descriptor is closed once; standard
    // input, which was not opened here, stays open. In the last return read_all has finished
    // before the close, as the argument is evaluated first.
    auto closed = [&](read_result r) {
        if (!std_in)
            ::close(fd);
        return r;
    };
    // Judged again on what was opened: the path may have changed between.
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        return closed(failed(read_failure::read_error, std::strerror(err)));
    }
    if (read_result no = type_refusal(st, std_in, fd); !no.ok())
        return closed(std::move(no));
    std::size_t expected = 0;
    if (S_ISREG(st.st_mode)) {
        if (st.st_size > 0 && static_cast<std::size_t>(st.st_size) > limit)
            return closed(too_large(limit));
        // Only a hint for the reserve: a file that reports size 0 but has content, as under /proc,
        // is still read to its end.
        expected = static_cast<std::size_t>(st.st_size);
    }
    return closed(read_all(fd, limit, expected));
}

std::string read_advice(read_failure f, const std::string& what, const std::string& path, std::size_t limit)
{
    // A path would be no answer for someone who gave "-", so this case comes before the general
    // device advice.
    if (path == "-" && f == read_failure::device)
        return "pipe or redirect the " + what + " into standard input";
    switch (f) {
    case read_failure::folder: return "give the path of the " + what + " in it";
    case read_failure::device: return "give the path of a regular file that holds the " + what;
    case read_failure::too_large: return "give a smaller " + what + ", at most " + size_words(limit);
    case read_failure::read_error: return "check the disk or the file, then run again";
    case read_failure::cannot_open:
    case read_failure::none: break;
    }
    return "give the path of a readable " + what;
}
