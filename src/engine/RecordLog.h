// What a recorder keeps: its newest entries up to a limit and the number recorded in
// all, so an automation run of any length holds a fixed amount, and a reader that
// follows the log by entry number can tell what went before it was read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>

namespace engine {

template <class T> class RecordLog {
public:
    // Enough for every entry of a few dozen whole quizzes.
    static constexpr std::size_t kDefaultLimit = 1000;

    explicit RecordLog(std::size_t limit = kDefaultLimit) : limit_(limit < 1 ? 1 : limit) {}

    void push_back(T entry) {
        entries_.push_back(std::move(entry));
        ++total_;
        if (entries_.size() > limit_) entries_.pop_front();
    }
    // Forgets every entry, the dropped ones included: numbering starts again at 0.
    void clear() {
        entries_.clear();
        total_ = 0;
    }

    // The kept entries, oldest first.
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const T& operator[](std::size_t i) const { return entries_[i]; }
    const T& front() const { return entries_.front(); }
    const T& back() const { return entries_.back(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    std::size_t Limit() const { return limit_; }
    // Entries recorded since the start (or the last clear), and the oldest of them that
    // were let go to stay within the limit.
    std::uint64_t Total() const { return total_; }
    std::uint64_t Dropped() const { return total_ - entries_.size(); }
    // Entry number n (0 is the first ever recorded); null when it was dropped or has
    // not been recorded yet.
    const T* Numbered(std::uint64_t n) const {
        if (n < Dropped() || n >= total_) return nullptr;
        return &entries_[static_cast<std::size_t>(n - Dropped())];
    }

private:
    std::deque<T> entries_;
    std::size_t limit_;
    std::uint64_t total_ = 0;
};

} // namespace engine
