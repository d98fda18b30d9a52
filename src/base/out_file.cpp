/*
 * Sends text by one of three routes: a stdio stream, an existing target that is not a regular
 * file, or a temporary file renamed over the target. The third creates, sets the mode, writes,
 * syncs, closes and renames in that order, so the target's name moves only to complete contents. A
 * failure comes back as a sentence built from the failing call's errno and the option's name.
 */
#include "base/out_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes all of `text` to fd, through short writes and interruptions;
// false with errno set on an error.
bool write_all(int fd, std::string_view text)
{
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A return of 0 sets no errno, so EIO gives the caller a cause to report, and leaving
        // avoids looping without progress.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string why(int err) { return std::strerror(err); }

// What to do about a failure, by its cause; `option` named the file.
std::string advice(int err, const std::string& option)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return "free some space there, or give " + option + " a file elsewhere";
    case EACCES:
    case EPERM:
    case EROFS:
        return "give " + option + " a file in a folder you can write to";
    case ENOENT:
    case ENOTDIR:
        return "check the folder of the " + option + " file exists";
    default:
        return "check the disk and the " + option + " file, then run again";
    }
}

std::string failure(const std::string& path, const std::string& what, int err, const std::string& option)
{
    return "cannot write " + path + ": " + what + ": " + why(err) + "; " + advice(err, option);
}

mode_t new_file_mode()
{
    // umask() tells the mask only by replacing it, hence the second call to restore it. A mask of
    // 022 gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string write_in_place(const std::string& path, std::string_view text, const std::string& option)
{
    // No O_CREAT, as the target is known to exist; O_NOCTTY keeps a terminal from becoming the
    // controlling one.
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return failure(path, "cannot open it", errno, option);
    bool ok = write_all(fd, text);
    // Saved before close(), which may overwrite it; a close error counts only if the writing
    // succeeded.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    return ok ? std::string() : failure(path, "writing failed", err, option);
}

} // namespace

std::string write_out(const std::string& path, std::string_view text, std::FILE* std_out, const char* option_name)
{
    const std::string option = option_name;
    if (path.empty() || path == "-") {
        // Cleared so that a failure that sets no errno reads as "write error", not as some older
        // cause.
        errno = 0;
        bool ok = std::fwrite(text.data(), 1, text.size(), std_out) == text.size();
        ok = std::fflush(std_out) == 0 && ok && !std::ferror(std_out);
        if (!ok)
            return "cannot write to standard output: " +
                   (errno != 0 ? why(errno) : std::string("write error")) +
                   "; check where standard output goes, or give " + option + " a file";
        return {};
    }

    struct stat target {};
    const bool exists = ::stat(path.c_str(), &target) == 0;
    if ((exists && S_ISDIR(target.st_mode)) || path.back() == '/')
        return "cannot write " + path + ": it " + (exists ? "is" : "names") + " a folder; give " + option +
               " a file name";
    if (exists && !S_ISREG(target.st_mode))
        return write_in_place(path, text, option);

    // Through a symbolic link the file it leads to is the one replaced.
    std::string real = path;
    if (exists) {
        if (char* r = ::realpath(path.c_str(), nullptr)) {
            real = r;
            std::free(r);
        }
    }
    // "out/a" gives the folder "out", "/a" gives "/" and "a" gives ".". The temporary file shares
    // the target's folder because rename() cannot cross file systems.
    const std::size_t slash = real.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : real.substr(0, slash);
    std::string tmp = (dir == "/" ? std::string() : dir) + "/.heliotab-XXXXXX";
    if (slash == std::string::npos)
        tmp = ".heliotab-XXXXXX";

    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0)
        return failure(path, "cannot make a temporary file in " + dir, errno, option);

    // Takes the error by value, since close() and unlink() may change errno before the message is
    // built.
    auto abandon = [&](const std::string& what, int err) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(tmp.c_str());
        return failure(path, what, err, option);
    };

    // mkostemp() makes the file private to its owner, and fchmod() ignores the umask, so the mode
    // is worked out here.
    const mode_t mode = exists ? (target.st_mode & 0777) : new_file_mode();
    if (::fchmod(fd, mode) != 0)
        return abandon("cannot set the permissions of the temporary file " + tmp, errno);
    if (!write_all(fd, text))
        return abandon("writing the temporary file " + tmp + " failed", errno);
    // Must precede the rename, or a crash could leave the target's name on data not yet on the
    // disk.
    if (::fsync(fd) != 0)
        return abandon("flushing the temporary file " + tmp + " to the disk failed", errno);
    const int c = ::close(fd);
    // Cleared even if close() failed, so that abandon() does not close the same number twice.
    fd = -1;
    if (c != 0)
        return abandon("closing the temporary file " + tmp + " failed", errno);
    if (::rename(tmp.c_str(), real.c_str()) != 0)
        return abandon("cannot rename the temporary file " + tmp + " to it", errno);

    // The rename itself reaches the disk with the folder.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The target is already replaced by now, so a failure here does not change the result.
    if (dfd >= 0) {
        (void)::fsync(dfd);
        ::close(dfd);
    }
    return {};
}
