/*
 * Stores answers in one list kept in order of use: a hit moves its entry to the front, and
 * eviction takes from the back. One mutex covers the list and its byte count, and an entry refers
 * only weakly to its windows, so keeping an answer does not keep them alive.
 */
#include "serve/answer_cache.h"

answer_cache::kept answer_cache::find(const std::string& key, const std::shared_ptr<const void>& made)
{
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->key != key)
            continue;
        // The same windows still held: not others made since at the same place.
        if (it->made_at != made.get() || it->made.lock() != made)
            return {};
        entries_.splice(entries_.begin(), entries_, it);
        return it->answer;
    }
    return {};
}

void answer_cache::keep(const std::string& key, const std::shared_ptr<const void>& made, kept answer)
{
    // A null body is turned away too, since the byte accounting reads the size of every entry's
    // body.
    if (!answer.body || answer.body->size() > budget_)
        return;
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->key == key) {
            bytes_ -= it->answer.body->size();
            entries_.erase(it);
            break;
        }
    // Answers of windows no longer held go first, then the least used.
    for (auto it = entries_.begin(); it != entries_.end();)
        if (it->made.expired()) {
            bytes_ -= it->answer.body->size();
            it = entries_.erase(it);
        } else {
            ++it;
        }
    // With a budget of 100, 70 bytes held and a body of 40, entries go until at most 60 remain.
    while (!entries_.empty() && bytes_ + answer.body->size() > budget_) {
        bytes_ -= entries_.back().answer.body->size();
        entries_.pop_back();
    }
    bytes_ += answer.body->size();
    entries_.push_front({key, made, made.get(), std::move(answer)});
}

std::size_t answer_cache::bytes() const
{
    std::lock_guard lock(mutex_);
    return bytes_;
}
