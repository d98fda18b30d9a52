// A progress bar for long runs, on standard error: shown only when that is
// a terminal and the run has gone on for more than a second, redrawn at
// most ten times a second, and erased at the end.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

class progress {
public:
    using clock_fn = std::function<std::chrono::steady_clock::time_point()>;
    using write_fn = std::function<void(std::string_view)>;

    // A bar over `total` steps of `what` (e.g. "dish-seasons"). `shown` says
    // whether the bar's stream is a terminal; `write` puts text on it; `now`
    // is the clock. The run starts now.
    progress(std::size_t total, std::string what, bool shown, write_fn write, clock_fn now);

    // The same on standard error, shown when isatty(2), with the steady clock.
    progress(std::size_t total, std::string what);

    ~progress();   // erases the bar, as finish()
    progress(const progress&) = delete;
    progress& operator=(const progress&) = delete;

    // Counts `n` steps done; any thread may call it. Redraws the bar when
    // it is due.
    void tick(std::size_t n = 1);

    // Erases the bar if it was drawn; later ticks draw nothing.
    void finish();

    std::size_t done() const { return done_.load(std::memory_order_relaxed); }

    // The bar's text for `done` of `total` steps: no line end, at most 79
    // columns, begins with a carriage return.
    static std::string bar_text(std::size_t done, std::size_t total, std::string_view what);

private:
    const std::size_t total_;
    const std::string what_;
    const bool shown_;
    const write_fn write_;
    const clock_fn now_;
    const std::chrono::steady_clock::time_point start_;
    std::atomic<std::size_t> done_{0};
    std::atomic<long long> next_draw_;   // steady-clock ticks before which nothing is drawn
    std::mutex draw_;                    // held while drawing
    std::size_t drawn_width_ = 0;        // columns on the line now; 0: nothing shown
    bool finished_ = false;
};
