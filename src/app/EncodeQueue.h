#pragma once

#include "platform/video/VideoWriter.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace vorna {

// Hands frames and their sound to a video writer on a thread of its own, so colour conversion
// and encoding of one frame overlap the drawing of the next. At most `depth` frames wait; the
// caller blocks beyond that. A writer error comes back from the next call or from finish().
class EncodeQueue {
public:
    EncodeQueue(video::VideoWriter& writer, std::size_t depth = 2);
    ~EncodeQueue();
    EncodeQueue(const EncodeQueue&) = delete;
    EncodeQueue& operator=(const EncodeQueue&) = delete;

    // Takes the buffers' contents (swapping in spare ones for the caller to refill).
    void push(std::vector<std::uint8_t>& rgba, std::vector<float>& sound);
    // Waits until everything is written, then finishes the file.
    void finish();

private:
    struct Item {
        std::vector<std::uint8_t> rgba;
        std::vector<float> sound;
    };
    void run();
    void rethrow();

    video::VideoWriter& writer_;
    std::size_t depth_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Item> waiting_;
    std::vector<Item> spare_;
    bool closing_ = false;
    bool busy_ = false;
    std::exception_ptr error_;
    std::thread thread_;
};

}  // namespace vorna
