/*
 * Keeps the date last given for each feed, under one mutex, and moves it only when the hash of the
 * feed's events differs.
 */
#include "serve/feed_dates.h"

#include <algorithm>

std::time_t feed_dates::date(const feed_key& key, const std::shared_ptr<const void>& made,
                             const std::function<std::uint64_t()>& events, std::time_t modified, std::time_t now)
{
    std::lock_guard lock(mutex_);
    ++uses_;
    if (auto it = feeds_.find(key); it != feeds_.end()) {
        seen& s = it->second;
        s.used = uses_;
        // The same windows, still held: the same events.
        if (s.made.lock() == made)
            return s.date;
        s.made = made;
        if (const std::uint64_t e = events(); e != s.events) {
            s.events = e;
            // With 100 kept, modified 90 and now 95, max(95, 101) gives 101: the date strictly
            // rises.
            s.date = modified > s.date ? modified : std::max(now, s.date + 1);
        }
        return s.date;
    }
    // Erasing before the emplace keeps the map within `kept`.
    if (feeds_.size() >= kept) {
        const auto oldest = std::min_element(feeds_.begin(), feeds_.end(), [](const auto& a, const auto& b) {
            return a.second.used < b.second.used;
        });
        feeds_.erase(oldest);
    }
    feeds_.emplace(key, seen{made, events(), modified, uses_});
    return modified;
}
