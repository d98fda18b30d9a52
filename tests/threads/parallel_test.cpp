// The shared loop: every index once, whatever the threads, and a failure
// out of it once the threads have stopped.
#include "threads/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <stdexcept>
#include <vector>

TEST(run_parallel, calls_every_index_once)
{
    const struct {
        std::size_t n;
        unsigned threads;
    } cases[] = {{0, 4}, {1, 4}, {3, 8}, {1000, 0}, {1000, 1}, {1000, 7}};
    for (const auto& c : cases) {
        std::vector<std::atomic<int>> calls(c.n);
        run_parallel(c.n, c.threads, [&](std::size_t i) { ++calls[i]; });
        for (std::size_t i = 0; i < c.n; ++i)
            EXPECT_EQ(calls[i].load(), 1) << "n " << c.n << ", threads " << c.threads << ", index " << i;
    }
}

TEST(run_parallel, a_failure_stops_the_loop_and_comes_out)
{
    std::atomic<std::size_t> calls{0};
    std::atomic<bool> thrown{false};
    EXPECT_THROW(run_parallel(100000, 4,
                              [&](std::size_t i) {
                                  ++calls;
                                  if (i == 10) {
                                      thrown = true;
                                      throw std::runtime_error("the model failed");
                                  }
                                  // The later ones wait for the failure and then take
                                  // their time, so that however the threads are
                                  // scheduled none can run through the loop before
                                  // the failure stops it.
                                  if (i > 10) {
                                      while (!thrown)
                                          std::this_thread::yield();
                                      std::this_thread::sleep_for(std::chrono::microseconds(100));
                                  }
                              }),
                 std::runtime_error);
    EXPECT_LT(calls.load(), 1000u);
}
