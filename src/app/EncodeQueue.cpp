/*
 * Runs a video writer on a worker thread fed through a bounded queue. push() swaps the caller's
 * buffers into an item; run() writes it with the mutex released, then keeps the item as a spare so
 * that its allocations are reused. One mutex guards the queue, flags and stored error, and one
 * condition variable wakes both sides. The destructor discards waiting frames, so finish() has to
 * come first if they are to be written.
 */
#include "app/EncodeQueue.h"

#include <utility>

namespace vorna {

// The thread starts here and run() uses the other members at once, so thread_ must stay the last
// one declared.
EncodeQueue::EncodeQueue(video::VideoWriter& writer, std::size_t depth)
    : writer_(writer), depth_(depth), thread_([this] { run(); })
{
}

EncodeQueue::~EncodeQueue()
{
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        waiting_.clear();
    }
    changed_.notify_all();
    thread_.join();
}

void EncodeQueue::rethrow()
{
    // Taking the error out reports each failure once. The caller must hold the mutex.
    if (error_) {
        std::rethrow_exception(std::exchange(error_, nullptr));
    }
}

void EncodeQueue::push(std::vector<std::uint8_t>& rgba, std::vector<float>& sound)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_.size() < depth_ || error_; });
    // Throws before the swaps, so the caller's buffers are untouched after an error.
    rethrow();
    Item item;
    if (!spare_.empty()) {
        item = std::move(spare_.back());
        spare_.pop_back();
    }
    std::swap(item.rgba, rgba);
    std::swap(item.sound, sound);
    waiting_.push_back(std::move(item));
    changed_.notify_all();
}

void EncodeQueue::finish()
{
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: an item leaves it before being written, and busy_ covers that
    // gap.
    changed_.wait(lock, [this] { return (waiting_.empty() && !busy_) || error_; });
    rethrow();
    writer_.finish();
}

void EncodeQueue::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return closing_ || !waiting_.empty(); });
        if (closing_) {
            return;
        }
        Item item = std::move(waiting_.front());
        waiting_.pop_front();
        busy_ = true;
        lock.unlock();
        try {
            writer_.writeFrame(item.rgba);
            if (!item.sound.empty()) {
                writer_.writeAudio(item.sound);
            }
        } catch (...) {
            lock.lock();
            error_ = std::current_exception();
            waiting_.clear();
            busy_ = false;
            changed_.notify_all();
            continue;
        }
        lock.lock();
        busy_ = false;
        spare_.push_back(std::move(item));
        changed_.notify_all();
    }
}

}  // namespace vorna
