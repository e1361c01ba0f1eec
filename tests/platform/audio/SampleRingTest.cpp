/*
 * Checks that SampleRing hands back the newest frames in order, first from one thread and then
 * while another thread writes. ramp numbers the frames, so a lost, repeated or swapped one breaks
 * the sequence visibly. Numbering starts at 1 because 0 stands for silence that was never written.
 */
#include "platform/audio/SampleRing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using vorna::audio::SampleRing;

namespace {

// Frames n, n+1, ... as (n, -n) pairs, so order and channels are both visible.
std::vector<float> ramp(std::size_t first, std::size_t frames)
{
    std::vector<float> samples(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        samples[2 * i] = static_cast<float>(first + i);
        samples[2 * i + 1] = -static_cast<float>(first + i);
    }
    return samples;
}

}  // namespace

TEST(SampleRing, LatestFramesComeOldestFirstAcrossTheWrap)
{
    SampleRing ring(1000);
    // The requested 1000 frames are rounded up to a power of two.
    ASSERT_EQ(ring.capacityFrames(), 1024u);
    std::vector<float> out(2 * 8, 99.0f);
    ring.latest(out);
    EXPECT_EQ(out, std::vector<float>(16, 0.0f)) << "nothing written yet reads as silence";

    ring.write(ramp(1, 3));
    ring.latest(out);
    // Only three frames exist, so they sit at the end and the five before them read as silence.
    EXPECT_EQ(out, (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, -1, 2, -2, 3, -3}));

    ring.write(ramp(4, 1000));
    ring.write(ramp(1004, 500));
    std::vector<float> all(2 * 1024);
    ring.latest(all);
    // Frames 1 to 1503 are written by now; the ring holds the last 1024 of them, 480 to 1503.
    EXPECT_EQ(all, ramp(1504 - 1024, 1024));
    EXPECT_EQ(ring.framesWritten(), 1503u);

    // A write longer than the ring keeps its own last frames.
    ring.write(ramp(5000, 3000));
    ring.latest(all);
    EXPECT_EQ(all, ramp(8000 - 1024, 1024));
}

TEST(SampleRing, ReadersNeverSeeTornWindows)
{
    SampleRing ring(512);
    std::atomic<bool> done{false};
    std::thread producer([&] {
        std::size_t next = 1;
        for (int chunk = 0; chunk < 20000; ++chunk) {
            // Sizes vary from 1 to 480, always below the capacity of 512. Frame numbers stay under
            // 9.6 million, which a float still holds exactly.
            const std::size_t frames = 1 + static_cast<std::size_t>(chunk * 7919) % 480;
            ring.write(ramp(next, frames));
            next += frames;
        }
        done = true;
    });
    std::vector<float> window(2 * 256);
    int reads = 0;
    // Reads at least once, even if the producer finishes before the loop begins.
    while (!done || reads == 0) {
        ring.latest(window);
        ++reads;
        for (std::size_t i = 1; i < 256; ++i) {
            if (window[2 * (i - 1)] == 0.0f) {
                continue;  // before the first write
            }
            ASSERT_EQ(window[2 * i], window[2 * (i - 1)] + 1.0f) << "read " << reads << ", frame " << i;
            ASSERT_EQ(window[2 * i + 1], -window[2 * i]);
        }
    }
    producer.join();
}
