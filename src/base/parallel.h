// One loop shared out over threads: the station's dish-seasons, the
// satellites' transits.
#pragma once

#include <cstddef>
#include <functional>

// Calls body(i) once for every i from 0 to n - 1, on at most `threads`
// threads (0: one a core), the calling one among them, each taking the next
// index as it becomes free; returns once every call has returned. The order
// of the calls is not fixed: `body` keeps its results by index. An
// exception out of `body` stops the other threads from taking more
// indices, and the first one comes out of run_parallel once all have
// stopped.
void run_parallel(std::size_t n, unsigned threads, const std::function<void(std::size_t)>& body);

// run_parallel for bodies that call a shared check now and then (such as a
// request's time limit), which stops them by throwing: each body is given
// the check to call. Once it has thrown in one body, no index is begun and
// the others stop at their next call of it; what it threw comes out once
// every thread has stopped. An empty check: each body gets an empty one.
void run_parallel_checked(std::size_t n, unsigned threads, const std::function<void()>& check,
                          const std::function<void(std::size_t, const std::function<void()>&)>& body);
