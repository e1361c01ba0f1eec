/*
 * Keeps the latest stereo frames in a ring of atomic floats that the producer fills without
 * waiting for readers. A write announces its range in claimed_, stores the samples, then publishes
 * them through written_. A reader copies the frames ending at written_ and starts over if claimed_
 * shows that its range may have been overwritten.
 */
#include "platform/audio/SampleRing.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace vorna::audio {

// Asking for 1000 frames gives 1024 and a mask_ of 1023, so `& mask_` wraps a frame number.
SampleRing::SampleRing(std::size_t capacityFrames)
    : mask_(std::bit_ceil(std::max<std::size_t>(capacityFrames, 1)) - 1),
      samples_(std::make_unique<std::atomic<float>[]>((mask_ + 1) * channels))
{
}

void SampleRing::write(std::span<const float> interleaved)
{
    const std::uint64_t frames = interleaved.size() / channels;
    const std::uint64_t start = written_.load(std::memory_order_relaxed);
    claimed_.store(start + frames, std::memory_order_relaxed);
    // Pairs with the acquire fence in latest: a reader that saw one of the new samples also sees
    // the claim.
    std::atomic_thread_fence(std::memory_order_release);
    // Frames that the same write would overwrite again are skipped.
    const std::uint64_t skipped = frames > capacityFrames() ? frames - capacityFrames() : 0;
    for (std::uint64_t i = skipped; i < frames; ++i) {
        const std::size_t slot = static_cast<std::size_t>((start + i) & mask_) * channels;
        for (int c = 0; c < channels; ++c) {
            samples_[slot + c].store(interleaved[i * channels + c], std::memory_order_relaxed);
        }
    }
    written_.store(start + frames, std::memory_order_release);
}

void SampleRing::latest(std::span<float> out) const
{
    const std::uint64_t frames = out.size() / channels;
    if (frames > capacityFrames()) {
        throw std::invalid_argument("SampleRing::latest: more frames asked for than the ring holds");
    }
    for (;;) {
        const std::uint64_t end = written_.load(std::memory_order_acquire);
        const std::uint64_t unwritten = end < frames ? frames - end : 0;
        for (std::uint64_t i = 0; i < frames; ++i) {
            const std::size_t slot = static_cast<std::size_t>((end - frames + i) & mask_) * channels;
            for (int c = 0; c < channels; ++c) {
                out[i * channels + c] = i < unwritten ? 0.0f : samples_[slot + c].load(std::memory_order_relaxed);
            }
        }
        // Unsigned arithmetic keeps this right while fewer than `frames` frames were written.
        std::atomic_thread_fence(std::memory_order_acquire);
        // With capacity 1024, a copy of 256 frames ending at 2000 starts at 1744 and holds until
        // the claim passes 2768.
        if (claimed_.load(std::memory_order_relaxed) - (end - frames) <= capacityFrames()) {
            return;
        }
    }
}

}  // namespace vorna::audio
