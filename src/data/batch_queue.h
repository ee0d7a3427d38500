#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

// Batches handed from one thread that makes them to another that takes them; at most
// `Capacity` wait, so the maker waits for the taker rather than filling memory. Either side
// may stop the other: the maker by finishing, the taker by cancelling.
template <typename Batch, std::size_t Capacity = 4>
class BatchQueue {
public:
    // False when the taker has cancelled: the batch is dropped.
    bool push(Batch&& batch) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return waiting_.size() < Capacity || cancelled_; });
        if (cancelled_) return false;
        waiting_.push_back(std::move(batch));
        changed_.notify_all();
        return true;
    }
    // Nothing once the maker has finished and every batch is taken.
    std::optional<Batch> pop() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !waiting_.empty() || finished_; });
        if (waiting_.empty()) return std::nullopt;
        Batch batch = std::move(waiting_.front());
        waiting_.pop_front();
        changed_.notify_all();
        return batch;
    }
    void finish() {
        const std::lock_guard lock(mutex_);
        finished_ = true;
        changed_.notify_all();
    }
    void cancel() {
        const std::lock_guard lock(mutex_);
        cancelled_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Batch> waiting_;
    bool finished_ = false;
    bool cancelled_ = false;
};
