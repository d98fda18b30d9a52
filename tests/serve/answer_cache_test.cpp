// The kept answers: found only for the windows they were made from, and
// held within their budget.
#include "serve/answer_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

answer_cache::kept body(std::size_t bytes)
{
    return {std::make_shared<const std::string>(bytes, 'x'), "\"tag\""};
}

TEST(answer_cache, finds_an_answer_only_for_its_windows_and_keeps_within_its_budget)
{
    answer_cache cache(100);
    auto first = std::make_shared<const int>(1), second = std::make_shared<const int>(2);
    cache.keep("a", first, body(40));
    EXPECT_EQ(cache.find("a", first).body->size(), 40u);
    EXPECT_EQ(cache.find("a", first).tag, "\"tag\"");
    EXPECT_EQ(cache.find("a", second).body, nullptr) << "windows made since";
    EXPECT_EQ(cache.find("b", first).body, nullptr);

    // Past the budget the least recently used goes; one larger than it all
    // is not kept.
    cache.keep("b", first, body(40));
    cache.find("a", first);
    cache.keep("c", first, body(40));
    EXPECT_NE(cache.find("a", first).body, nullptr);
    EXPECT_EQ(cache.find("b", first).body, nullptr);
    EXPECT_NE(cache.find("c", first).body, nullptr);
    cache.keep("d", first, body(101));
    EXPECT_EQ(cache.find("d", first).body, nullptr);
    EXPECT_EQ(cache.bytes(), 80u);

    // Windows no longer held: their answers are dropped.
    first.reset();
    cache.keep("e", second, body(10));
    EXPECT_EQ(cache.bytes(), 10u);
}

} // namespace
