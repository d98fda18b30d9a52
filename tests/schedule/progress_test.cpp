// The progress bar: only on a terminal, only once a run is long, never
// more than ten times a second, and gone at the end.
#include "schedule/progress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono;

struct step {
    int at_ms;   // the clock when the ticks come, from the start
    int ticks;
};

struct progress_case {
    const char* name;
    bool tty;
    std::vector<step> steps;
    int draws;   // bars drawn
};

void PrintTo(const progress_case& c, std::ostream* os) { *os << c.name; }

const progress_case progress_cases[] = {
    {"not a terminal", false, {{0, 1}, {1500, 1}, {5000, 10}}, 0},
    {"a short run", true, {{0, 5}, {500, 5}, {999, 5}}, 0},
    {"drawn once past a second", true, {{0, 1}, {1000, 1}}, 1},
    {"at most ten times a second", true, {{1000, 3}, {1050, 3}, {1099, 3}, {1100, 1}, {1150, 1}, {1200, 1}}, 3},
    {"a long run", true, {{1000, 1}, {2000, 1}, {3000, 1}, {3001, 1}, {9000, 1}}, 4},
};

class progress_bar : public testing::TestWithParam<progress_case> {};

TEST_P(progress_bar, is_drawn_when_due_and_erased_at_the_end)
{
    const progress_case& c = GetParam();
    const steady_clock::time_point t0{};
    steady_clock::time_point now = t0;
    std::vector<std::string> written;
    {
        progress bar(100, "dish-seasons", c.tty, [&](std::string_view s) { written.emplace_back(s); },
                     [&] { return now; });
        for (const step& s : c.steps) {
            now = t0 + milliseconds(s.at_ms);
            for (int i = 0; i < s.ticks; ++i)
                bar.tick();
        }
        EXPECT_EQ(static_cast<int>(written.size()), c.draws);
        bar.finish();
        bar.tick();   // after the end, nothing more
    }
    ASSERT_EQ(static_cast<int>(written.size()), c.draws == 0 ? 0 : c.draws + 1);
    if (c.draws > 0) {
        // The erasing blanks the widest bar drawn and returns to column 1.
        std::size_t widest = 0;
        for (std::size_t i = 0; i + 1 < written.size(); ++i)
            widest = std::max(widest, written[i].size() - 1);
        EXPECT_EQ(written.back(), "\r" + std::string(widest, ' ') + "\r");
    }
}

INSTANTIATE_TEST_SUITE_P(runs, progress_bar, testing::ValuesIn(progress_cases));

TEST(progress_bar_text, shows_the_share_done_within_79_columns)
{
    EXPECT_EQ(progress::bar_text(0, 2000, "dish-seasons"),
              "\r[------------------------------] 0%  0 of 2000 dish-seasons");
    EXPECT_EQ(progress::bar_text(1000, 2000, "dish-seasons"),
              "\r[###############---------------] 50%  1000 of 2000 dish-seasons");
    EXPECT_EQ(progress::bar_text(2000, 2000, ""), "\r[##############################] 100%  2000 of 2000");
    EXPECT_EQ(progress::bar_text(5, 0, "x"), "\r[##############################] 100%  0 of 0 x");
    EXPECT_LE(progress::bar_text(7, 9, std::string(200, 'w')).size(), 80u);
}

TEST(progress_bar_threads, count_every_tick)
{
    std::vector<std::string> written;
    std::atomic<bool> started{false};   // the run seems to have begun five seconds ago
    progress bar(8 * 10000, "", true, [&](std::string_view s) { written.emplace_back(s); },
                 [&] { return steady_clock::now() + (started.exchange(true) ? seconds(5) : seconds(0)); });
    std::vector<std::thread> pool;
    for (int t = 0; t < 8; ++t)
        pool.emplace_back([&] {
            for (int i = 0; i < 10000; ++i)
                bar.tick();
        });
    for (std::thread& t : pool)
        t.join();
    EXPECT_EQ(bar.done(), 80000u);
    EXPECT_GE(written.size(), 1u);
    EXPECT_LE(written.size(), 200u);
}

} // namespace
