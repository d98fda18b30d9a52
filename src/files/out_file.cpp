#include "files/out_file.h"

#include <atomic>
#include <cerrno>
#include <csignal>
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

// The temporary files being written, for the signals that stop the program
// to remove: a path is stored before the handler may look at it, and the
// handler only unlinks and re-raises, which is safe in a signal handler.
constexpr int temp_slots = 8;
constexpr std::size_t temp_room = 4096;
char temp_paths[temp_slots][temp_room];
std::atomic<int> temp_state[temp_slots];   // 0 free, 1 being filled, 2 a file to remove
const int stop_signals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void remove_temporaries(int sig)
{
    for (int i = 0; i < temp_slots; ++i)
        if (temp_state[i].load() == 2)
            ::unlink(temp_paths[i]);
    // Stopped by the signal as if it had not been caught: the status the
    // caller sees (a shell's 128 + the signal) is the usual one.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);
}

// Catches the stopping signals that would otherwise end the program with
// their default action; one that is ignored (nohup), or that the program
// handles itself, is left so.
void catch_stop_signals()
{
    static std::atomic<bool> done{false};
    if (done.exchange(true))
        return;
    for (int sig : stop_signals) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL)
            continue;
        struct sigaction act {};
        act.sa_handler = remove_temporaries;
        ::sigemptyset(&act.sa_mask);
        for (int s : stop_signals)
            ::sigaddset(&act.sa_mask, s);
        ::sigaction(sig, &act, nullptr);
    }
}

// The stopping signals held back while a temporary file comes or goes, so
// that the handler never sees one half made.
class signals_held {
public:
    signals_held()
    {
        sigset_t set;
        ::sigemptyset(&set);
        for (int s : stop_signals)
            ::sigaddset(&set, s);
        ::pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~signals_held() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    signals_held(const signals_held&) = delete;
    signals_held& operator=(const signals_held&) = delete;
private:
    sigset_t old_;
};

// Stores a temporary file's path for the handler; the slot, or -1 when
// none is free or the path is too long to store whole.
int remember_temporary(const std::string& path)
{
    if (path.size() >= temp_room)
        return -1;
    for (int i = 0; i < temp_slots; ++i) {
        int free_slot = 0;
        if (temp_state[i].compare_exchange_strong(free_slot, 1)) {
            std::memcpy(temp_paths[i], path.c_str(), path.size() + 1);
            temp_state[i].store(2);
            return i;
        }
    }
    return -1;
}

void forget_temporary(int slot)
{
    if (slot >= 0)
        temp_state[slot].store(0);
}

mode_t new_file_mode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

out_file::~out_file()
{
    if (!committed_ && fd_ >= 0 && !in_place_) {
        ::close(fd_);
        const signals_held held;
        ::unlink(tmp_.c_str());
        forget_temporary(slot_);
    } else if (fd_ >= 0)
        ::close(fd_);
}

done out_file::fail(std::string line)
{
    failed_ = std::move(line);
    return not_written(failed_);
}

done out_file::give_up(const std::string& what, int err)
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!in_place_ && !tmp_.empty()) {
        const signals_held held;
        ::unlink(tmp_.c_str());
        forget_temporary(slot_);
        slot_ = -1;
    }
    fd_ = -1;
    held_.clear();
    return fail(failure(path_, what, err, option_));
}

done out_file::open(const std::string& path, std::FILE* std_out, const char* option_name)
{
    path_ = path;
    option_ = option_name;
    if (path.empty() || path == "-") {
        std_out_ = std_out;
        return {};
    }

    struct stat target {};
    const bool exists = ::stat(path.c_str(), &target) == 0;
    if ((exists && S_ISDIR(target.st_mode)) || path.back() == '/')
        return fail("cannot write " + path + ": it " + (exists ? "is" : "names") + " a folder; give " + option_ +
                    " a file name");
    if (exists && !S_ISREG(target.st_mode)) {
        in_place_ = true;
        fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        return fd_ < 0 ? give_up("cannot open it", errno) : done();
    }

    // Through a symbolic link the file it leads to is the one replaced.
    real_ = path;
    if (exists) {
        if (char* r = ::realpath(path.c_str(), nullptr)) {
            real_ = r;
            std::free(r);
        }
    }
    const std::size_t slash = real_.rfind('/');
    dir_ = slash == std::string::npos ? "." : slash == 0 ? "/" : real_.substr(0, slash);
    tmp_ = slash == std::string::npos ? ".heliotab-XXXXXX" : (dir_ == "/" ? std::string() : dir_) + "/.heliotab-XXXXXX";
    catch_stop_signals();
    {
        const signals_held held;
        fd_ = ::mkostemp(tmp_.data(), O_CLOEXEC);
        if (fd_ >= 0)
            slot_ = remember_temporary(tmp_);
    }
    if (fd_ < 0) {
        const int err = errno;
        tmp_.clear();
        return give_up("cannot make a temporary file in " + dir_, err);
    }
    const mode_t mode = exists ? (target.st_mode & 0777) : new_file_mode();
    if (::fchmod(fd_, mode) != 0)
        return give_up("cannot set the permissions of the temporary file " + tmp_, errno);
    return {};
}

done out_file::flush_held()
{
    if (held_.empty() || fd_ < 0)
        return {};
    const bool ok = write_all(fd_, held_);
    held_.clear();
    if (!ok)
        return give_up(in_place_ ? std::string("writing failed") : "writing the temporary file " + tmp_ + " failed",
                       errno);
    return {};
}

done out_file::write(std::string_view text)
{
    if (!failed_.empty())
        return not_written(failed_);
    if (std_out_ != nullptr) {
        errno = 0;
        if (std::fwrite(text.data(), 1, text.size(), std_out_) != text.size() || std::ferror(std_out_))
            return fail("cannot write to standard output: " + (errno != 0 ? why(errno) : std::string("write error")) +
                        "; check where standard output goes, or give " + option_ + " a file");
        return {};
    }
    constexpr std::size_t piece = 1 << 16;
    held_.append(text);
    return held_.size() >= piece ? flush_held() : done();
}

done out_file::commit()
{
    if (!failed_.empty())
        return not_written(failed_);
    if (std_out_ != nullptr) {
        errno = 0;
        if (std::fflush(std_out_) != 0 || std::ferror(std_out_))
            return fail("cannot write to standard output: " + (errno != 0 ? why(errno) : std::string("write error")) +
                        "; check where standard output goes, or give " + option_ + " a file");
        committed_ = true;
        return {};
    }
    if (done d = flush_held(); !d)
        return d;
    if (in_place_) {
        const int c = ::close(fd_);
        fd_ = -1;
        if (c != 0)
            return give_up("writing failed", errno);
        committed_ = true;
        return {};
    }
    if (::fsync(fd_) != 0)
        return give_up("flushing the temporary file " + tmp_ + " to the disk failed", errno);
    const int c = ::close(fd_);
    fd_ = -1;
    if (c != 0)
        return give_up("closing the temporary file " + tmp_ + " failed", errno);
    {
        const signals_held held;
        if (::rename(tmp_.c_str(), real_.c_str()) != 0)
            return give_up("cannot rename the temporary file " + tmp_ + " to it", errno);
        forget_temporary(slot_);
        slot_ = -1;
    }
    committed_ = true;

    // The rename itself reaches the disk with the folder.
    int dfd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        (void)::fsync(dfd);
        ::close(dfd);
    }
    return {};
}

done write_out(const std::string& path, std::string_view text, std::FILE* std_out, const char* option)
{
    out_file f;
    if (done d = f.open(path, std_out, option); !d)
        return d;
    if (done d = f.write(text); !d)
        return d;
    return f.commit();
}
