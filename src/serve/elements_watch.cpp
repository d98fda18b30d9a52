#include "serve/elements_watch.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

elements_watch::elements_watch(std::string path, std::string shown, std::FILE* log)
    : path_(std::move(path)), shown_(std::move(shown)), log_(log)
{
    seen_ = look_of_file(path_);
    std::string problem;
    view_.good = load(problem);
    if (!view_.good)
        throw std::runtime_error(problem);
    view_.reading = 1;
    view_.mtime = seen_.mtime;
}

void elements_watch::say(const std::string& line) const
{
    std::fprintf(log_, "heliotab serve: %s\n", line.c_str());
    std::fflush(log_);
}

std::shared_ptr<const orbit::element_file> elements_watch::load(std::string& problem) const
{
    errno = 0;
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    if (in)
        text << in.rdbuf();
    if (!in || in.bad()) {
        problem = shown_ + ": cannot be read: " + std::strerror(errno != 0 ? errno : ENOENT) +
                  "; check that the element file is there and readable";
        return nullptr;
    }
    auto file = std::make_shared<orbit::element_file>(orbit::read_elements(text.str(), shown_));
    for (const std::string& w : file->warnings)
        say("warning: " + w);
    if (!file->error.empty()) {
        problem = file->error;
        return nullptr;
    }
    return file;
}

elements_view elements_watch::current()
{
    std::lock_guard lock(mutex_);
    const file_look l = look_of_file(path_);
    if (l == seen_)
        return view_;
    seen_ = l;
    std::string problem;
    if (auto fresh = load(problem)) {
        view_.good = std::move(fresh);
        view_.problem.clear();
        ++view_.reading;
        view_.mtime = l.mtime;
        const std::size_t n = view_.good->satellites.size();
        say(shown_ + ": read again, " + std::to_string(n) + (n == 1 ? " satellite" : " satellites"));
    } else {
        view_.problem = problem + "; the satellites read before are served until it is mended";
        say(view_.problem);
    }
    return view_;
}

void elements_watch::reread()
{
    std::lock_guard lock(mutex_);
    // A look no file has: the next one differs from it.
    seen_ = file_look{false, 0, 0, -2};
}
