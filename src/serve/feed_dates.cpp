#include "serve/feed_dates.h"

#include <algorithm>

std::time_t feed_dates::date(const feed_key& key, std::uint64_t events, std::time_t modified, std::time_t now)
{
    std::lock_guard lock(mutex_);
    ++uses_;
    if (auto it = feeds_.find(key); it != feeds_.end()) {
        seen& s = it->second;
        s.used = uses_;
        if (s.events != events) {
            s.events = events;
            s.date = modified > s.date ? modified : std::max(now, s.date + 1);
        }
        return s.date;
    }
    if (feeds_.size() >= kept) {
        const auto oldest = std::min_element(feeds_.begin(), feeds_.end(), [](const auto& a, const auto& b) {
            return a.second.used < b.second.used;
        });
        feeds_.erase(oldest);
    }
    feeds_.emplace(key, seen{events, modified, uses_});
    return modified;
}
