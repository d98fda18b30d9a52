// The bodies of the station's answers, kept for the windows they were made
// from: the windows and the calendars of the years asked for most are
// written once for each change of the files, not once a request (on a
// station of many dishes on many satellites, writing them takes seconds).
// An answer is found only while the windows it was made from are the ones
// a request is served; the least recently used go first past a budget of
// bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>

class answer_cache {
public:
    // A body kept, with its entity tag (empty when it has none).
    struct kept {
        std::shared_ptr<const std::string> body;
        std::string tag;
    };

    explicit answer_cache(std::size_t budget_bytes = default_budget) : budget_(budget_bytes) {}

    // The answer kept under `key` (the route and what it was asked), made
    // from `made`; a null body when none is.
    kept find(const std::string& key, const std::shared_ptr<const void>& made);

    // Keeps `answer` under `key`, made from `made`; a body larger than the
    // whole budget is not kept.
    void keep(const std::string& key, const std::shared_ptr<const void>& made, kept answer);

    // The bytes of the bodies kept.
    std::size_t bytes() const;

    static constexpr std::size_t default_budget = std::size_t{2} << 30;

private:
    struct entry {
        std::string key;
        std::weak_ptr<const void> made;
        const void* made_at = nullptr;
        kept answer;
    };
    mutable std::mutex mutex_;
    std::list<entry> entries_;   // the most recently used first
    std::size_t bytes_ = 0;
    std::size_t budget_;
};
