#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace vorna::audio {

// The most recent frames of an interleaved stereo stream. One producer (the audio callback)
// writes without locks or allocation; readers on other threads copy out the latest frames and
// retry in the rare case the producer overwrote them during the copy (a sequence lock).
class SampleRing {
public:
    static constexpr int channels = 2;

    // capacityFrames is rounded up to a power of two.
    explicit SampleRing(std::size_t capacityFrames);

    std::size_t capacityFrames() const { return mask_ + 1; }
    std::uint64_t framesWritten() const { return written_.load(std::memory_order_acquire); }

    // Producer only.
    void write(std::span<const float> interleaved);
    // Copies the latest out.size() / 2 frames, oldest first; frames from before the first write
    // read as silence. At most capacityFrames() frames.
    void latest(std::span<float> out) const;

private:
    std::size_t mask_;
    std::unique_ptr<std::atomic<float>[]> samples_;
    // claimed_ moves ahead of the producer's stores, written_ behind them; a reader whose range
    // the claim has passed over may have read overwritten samples.
    std::atomic<std::uint64_t> claimed_{0};
    std::atomic<std::uint64_t> written_{0};
};

}  // namespace vorna::audio
