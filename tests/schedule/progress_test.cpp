// The progress bar: only on a terminal, only once a run is long, never
// more than ten times a second, and gone at the end.
#include "schedule/progress.h"

#include <gtest/gtest.h>

#include <algorithm>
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

struct text_case {
    std::size_t done, total;
    const char* what;
    int columns;
    const char* text;
    const char* more = "";
};

const text_case text_cases[] = {
    {0, 2000, "dish-seasons", 80, "\r[------------------------------] 0%  0 of 2000 dish-seasons"},
    {1000, 2000, "dish-seasons", 80, "\r[###############---------------] 50%  1000 of 2000 dish-seasons"},
    {2000, 2000, "", 80, "\r[##############################] 100%  2000 of 2000"},
    {5, 0, "x", 80, "\r[##############################] 100%  0 of 0 x"},
    {1000, 2000, "dish-seasons", 0, "\r[###############---------------] 50%  1000 of 2000 dish-seasons"},
    // Narrower: the bar shortens, then the words go, then the counts.
    {1000, 2000, "dish-seasons", 60, "\r[#############-------------] 50%  1000 of 2000 dish-seasons"},
    {1000, 2000, "dish-seasons", 40, "\r[#########----------] 50%  1000 of 2000"},
    {1999, 2000, "dish-seasons", 40, "\r[##################-] 99%  1999 of 2000"},
    {1000, 2000, "dish-seasons", 20, "\r[######-------] 50%"},
    {1000, 2000, "dish-seasons", 5, "\r50%"},
    // What follows the counts where it fits, and goes first where not.
    {1000, 2000, "satellite-months", 100,
     "\r[###############---------------] 50%  1000 of 2000 satellite-months, 7 windows, 0:05 left",
     "7 windows, 0:05 left"},
    {1000, 2000, "satellite-months", 80,
     "\r[##########----------] 50%  1000 of 2000 satellite-months, 7 windows, 0:05 left", "7 windows, 0:05 left"},
    {1000, 2000, "satellite-months", 60, "\r[###########-----------] 50%  1000 of 2000 satellite-months",
     "7 windows, 0:05 left"},
};

void PrintTo(const text_case& c, std::ostream* os) { *os << c.done << " of " << c.total << " in " << c.columns; }

class progress_text : public testing::TestWithParam<text_case> {};

TEST_P(progress_text, fits_the_terminal)
{
    const text_case& c = GetParam();
    const std::string s = progress::bar_text(c.done, c.total, c.what, c.columns, c.more);
    EXPECT_EQ(s, c.text);
    EXPECT_LE(s.size() - 1, static_cast<std::size_t>((c.columns > 0 ? c.columns : 80) - 1));
}

INSTANTIATE_TEST_SUITE_P(widths, progress_text, testing::ValuesIn(text_cases));

// The windows found and the time left at the pace so far; neither before
// there is anything to say.
TEST(progress_text, windows_found_and_time_left)
{
    struct more_case {
        std::size_t found;
        bool counted;
        std::size_t done, total;
        double elapsed;
        const char* text;
    } cases[] = {
        {0, false, 0, 100, 5.0, ""},
        {0, true, 0, 100, 5.0, "0 windows"},
        {1, true, 10, 100, 0.05, "1 window"},
        {1234, true, 25, 100, 30.0, "1234 windows, 1:30 left"},
        {0, false, 1, 100, 40.0, "1:06:00 left"},
        {9, true, 100, 100, 30.0, "9 windows"},
    };
    for (const more_case& c : cases)
        EXPECT_EQ(progress::more_text(c.found, c.counted, c.done, c.total, c.elapsed), c.text) << c.text;
}

// A run on a terminal of 40 and of 80 columns, seen as the terminal would
// show it: every line within the width, a full bar once the work is done,
// then the phase of writing, and nothing left at the end.
class progress_on_terminal : public testing::TestWithParam<int> {};

TEST_P(progress_on_terminal, never_wraps_ends_full_and_names_the_writing)
{
    const int columns = GetParam();
    const steady_clock::time_point t0{};
    steady_clock::time_point now = t0;
    std::vector<std::string> written;
    progress bar(2000, "dish-seasons", true, [&](std::string_view s) { written.emplace_back(s); },
                 [&] { return now; }, [&] { return columns; });
    for (int i = 0; i < 2000; ++i) {
        now = t0 + milliseconds(i * 3);
        bar.tick();
    }
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back().find("100%"), std::string::npos) << "the ticks alone stop short of the end";
    bar.complete();
    EXPECT_EQ(written.back().rfind("\r[#", 0), 0u) << written.back();
    EXPECT_NE(written.back().find("#] 100%"), std::string::npos) << written.back();
    bar.phase("writing /srv/calendars/a-long-folder-name/outages-of-the-whole-station.ics");
    EXPECT_EQ(written.back().rfind("\rwriting /srv/", 0), 0u) << written.back();
    bar.finish();
    for (const std::string& line : written) {
        ASSERT_EQ(line.front(), '\r');
        EXPECT_EQ(line.find('\n'), std::string::npos);
        const auto shown = std::count_if(line.begin(), line.end(), [](char c) { return c != '\r'; });
        EXPECT_LE(shown, columns - 1) << line;
    }
    EXPECT_EQ(written.back().find_first_not_of("\r "), std::string::npos) << "erased at the end";
}

INSTANTIATE_TEST_SUITE_P(widths, progress_on_terminal, testing::Values(40, 80));

TEST(progress_bar, short_run_shows_neither_the_full_bar_nor_the_phase)
{
    std::vector<std::string> written;
    const steady_clock::time_point t0{};
    progress bar(10, "x", true, [&](std::string_view s) { written.emplace_back(s); }, [&] { return t0; });
    bar.tick(10);
    bar.complete();
    bar.phase("writing f");
    bar.finish();
    EXPECT_TRUE(written.empty());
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
