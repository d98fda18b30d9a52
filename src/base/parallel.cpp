/*
 * Shares indices out through one atomic counter that the pool and the calling thread both draw
 * from until it reaches n. The checked form wraps the caller's check so that one throw raises a
 * flag the other bodies see at their next check, then runs on the plain loop.
 */
#include "base/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

void run_parallel(std::size_t n, unsigned threads, const std::function<void(std::size_t)>& body)
{
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    // No more threads than indices: n = 3 with 8 threads gives 3, and n = 0 gives 1, the caller
    // alone.
    const unsigned count = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(n, 1)));
    std::atomic<std::size_t> next{0};
    std::exception_ptr failed;
    std::mutex failed_mutex;
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < n;) {
            try {
                body(i);
            } catch (...) {
                const std::lock_guard lock(failed_mutex);
                if (!failed)
                    failed = std::current_exception();
                // Later draws get n or more and end their loops; bodies already running finish.
                next = n;
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned k = 1; k < count; ++k)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
    if (failed)
        std::rethrow_exception(failed);
}

void run_parallel_checked(std::size_t n, unsigned threads, const std::function<void()>& check,
                          const std::function<void(std::size_t, const std::function<void()>&)>& body)
{
    // Once the check has thrown in one body, the others stop at their next
    // check with this, and what the check threw is the one that comes out.
    struct stopped_elsewhere {};
    std::atomic<bool> stopped{false};
    std::exception_ptr why;
    std::mutex m;
    std::function<void()> each;
    if (check)
        each = [&] {
            if (stopped)
                throw stopped_elsewhere{};
            try {
                check();
            } catch (...) {
                {
                    const std::lock_guard<std::mutex> lock(m);
                    if (!why)
                        why = std::current_exception();
                }
                // Raised only after `why` is set, so whoever sees the flag can rely on `why`.
                stopped = true;
                throw;
            }
        };
    try {
        run_parallel(n, threads, [&](std::size_t i) { body(i, each); });
    } catch (const stopped_elsewhere&) {
        // A body stopped by the flag may record its exception before the one whose check threw, so
        // the real cause is put back here.
        std::rethrow_exception(why);
    }
}
