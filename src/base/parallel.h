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
