// A progress bar for long runs, on standard error: shown only when that is
// a terminal and the run has gone on for more than a second, redrawn at
// most ten times a second, never wider than the terminal, full when the
// work is done, then the phase that follows (the file being written), and
// erased at the end.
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
    using width_fn = std::function<int()>;   // the terminal's columns now; <= 0: not known

    // A bar over `total` steps of `what` (e.g. "dish-seasons"). `shown` says
    // whether the bar's stream is a terminal; `write` puts text on it; `now`
    // is the clock; `width` the terminal's width (none, or not known: 80).
    // The run starts now.
    progress(std::size_t total, std::string what, bool shown, write_fn write, clock_fn now, width_fn width = {});

    // The same on a stream: shown when it is a terminal, as wide as that
    // terminal, with the steady clock.
    progress(std::size_t total, std::string what, std::FILE* stream);

    ~progress();   // erases the bar, as finish()
    progress(const progress&) = delete;
    progress& operator=(const progress&) = delete;

    // Counts `n` steps done; any thread may call it. Redraws the bar when
    // it is due.
    void tick(std::size_t n = 1);

    // The work is done: every step counts, and the full bar is drawn at
    // once if a bar is showing or the run has gone on for a second.
    void complete();

    // Puts `text` (e.g. "writing out.csv") in the bar's place, under the
    // same rule as complete(); it stays until the next phase or the end.
    void phase(std::string_view text);

    // Erases the bar if it was drawn; later ticks draw nothing.
    void finish();

    // Counts `n` more of what the run finds (rows written), shown after the
    // counts as "N windows"; any thread may call it.
    void found(std::size_t n = 1);

    std::size_t done() const { return done_.load(std::memory_order_relaxed); }

    // The bar's text for `done` of `total` steps on a terminal `columns`
    // wide: no line end, begins with a carriage return, then at most
    // columns - 1 columns (the last is left alone, so that the terminal
    // never wraps the line). Where the whole does not fit, the bar is
    // shortened, then `what` left out, then the counts.
    // `more`, when not empty, follows the counts where there is room (the
    // windows found, the time left).
    static std::string bar_text(std::size_t done, std::size_t total, std::string_view what, int columns = 80,
                                std::string_view more = {});

    // What follows the counts: the windows found (once any were counted)
    // and, a tenth of a second into the run with a step done, the time
    // left at the pace so far ("1234 windows, 2:05 left").
    static std::string more_text(std::size_t found, bool counted, std::size_t done, std::size_t total,
                                 double elapsed_s);

private:
    bool due_now();                            // shown and past the first second, or drawn already
    void draw(std::string s);                  // s begins with '\r'; blanks what it leaves of the last
    std::string more_now();                    // more_text of now
    int columns() const;

    const std::size_t total_;
    const std::string what_;
    const bool shown_;
    const write_fn write_;
    const clock_fn now_;
    const width_fn width_;
    const std::chrono::steady_clock::time_point start_;
    std::atomic<std::size_t> done_{0};
    std::atomic<std::size_t> found_{0};
    std::atomic<bool> counts_found_{false};
    std::atomic<long long> next_draw_;   // steady-clock ticks before which nothing is drawn
    std::mutex draw_;                    // held while drawing
    std::size_t drawn_width_ = 0;        // columns on the line now; 0: nothing shown
    bool finished_ = false;
};
