// When each calendar feed last changed. A feed is made anew whenever what
// it is made from is read again (the station file, the element file, a
// fetch of the element URL), and most of those readings give the same
// events: its date, the Last-Modified and the DTSTAMP of its events, is
// kept through them, and moves only when the events do, so that a
// subscribed calendar has nothing to download for a reading that changed
// nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// Which feed: the dish (empty: the station's) and its years.
struct feed_key {
    std::string dish;
    int from = 0, to = 0;
    auto operator<=>(const feed_key&) const = default;
};

class feed_dates {
public:
    // The date of feed `key`, made from the windows `made`, whose events
    // (made without a date) hash to `events()`. The first time, `modified`:
    // when what it is made from was last modified. Then the date kept while
    // the events are the same (the same windows are, and events() is not
    // called again for them); when they differ, `modified` again, or,
    // should that not be later than the date kept (a file put back with an
    // older time), the later of `now` and a second past the date kept: a
    // client holding the old date must not be told the new events are not
    // newer.
    std::time_t date(const feed_key& key, const std::shared_ptr<const void>& made,
                     const std::function<std::uint64_t()>& events, std::time_t modified, std::time_t now);

    // How many feeds are remembered at most; past that the one used least
    // recently is forgotten (and starts again from `modified`).
    static constexpr std::size_t kept = 512;

private:
    struct seen {
        std::weak_ptr<const void> made;
        std::uint64_t events = 0;
        std::time_t date = 0;
        std::uint64_t used = 0;
    };
    std::mutex mutex_;
    std::map<feed_key, seen> feeds_;
    std::uint64_t uses_ = 0;
};
