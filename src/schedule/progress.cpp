#include "schedule/progress.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

using namespace std::chrono;

constexpr auto first_after = seconds(1);
constexpr auto every = milliseconds(100);

long long ticks_of(steady_clock::time_point t) { return t.time_since_epoch().count(); }

} // namespace

progress::progress(std::size_t total, std::string what, bool shown, write_fn write, clock_fn now)
    : total_(total), what_(std::move(what)), shown_(shown), write_(std::move(write)), now_(std::move(now)),
      start_(now_()), next_draw_(ticks_of(start_ + first_after))
{
}

progress::progress(std::size_t total, std::string what)
    : progress(
          total, std::move(what), ::isatty(STDERR_FILENO) == 1,
          [](std::string_view s) {
              std::fwrite(s.data(), 1, s.size(), stderr);
              std::fflush(stderr);
          },
          [] { return steady_clock::now(); })
{
}

progress::~progress() { finish(); }

std::string progress::bar_text(std::size_t done, std::size_t total, std::string_view what)
{
    constexpr std::size_t cells = 30;
    if (done > total)
        done = total;
    const std::size_t full = total == 0 ? cells : done * cells / total;
    const std::size_t pct = total == 0 ? 100 : done * 100 / total;
    std::string s = "\r[";
    s.append(full, '#');
    s.append(cells - full, '-');
    s += "] " + std::to_string(pct) + "%  " + std::to_string(done) + " of " + std::to_string(total);
    if (!what.empty())
        s += " " + std::string(what);
    if (s.size() > 80)   // the carriage return and 79 columns
        s.resize(80);
    return s;
}

void progress::tick(std::size_t n)
{
    done_.fetch_add(n, std::memory_order_relaxed);
    if (!shown_)
        return;
    const long long now = ticks_of(now_());
    long long due = next_draw_.load(std::memory_order_relaxed);
    if (now < due)
        return;
    // One thread draws; the others go back to work.
    if (!next_draw_.compare_exchange_strong(due, now + duration_cast<steady_clock::duration>(every).count()))
        return;
    std::unique_lock<std::mutex> lock(draw_, std::try_to_lock);
    if (!lock.owns_lock() || finished_)
        return;
    std::string s = bar_text(done_.load(std::memory_order_relaxed), total_, what_);
    const std::size_t width = s.size() - 1;
    if (width < drawn_width_)
        s.append(drawn_width_ - width, ' ');
    drawn_width_ = std::max(drawn_width_, width);
    write_(s);
}

void progress::finish()
{
    std::lock_guard<std::mutex> lock(draw_);
    if (finished_)
        return;
    finished_ = true;
    if (drawn_width_ > 0)
        write_("\r" + std::string(drawn_width_, ' ') + "\r");
}
