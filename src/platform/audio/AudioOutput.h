#pragma once

#include "platform/audio/SampleRing.h"

#include <atomic>
#include <cstdint>
#include <span>

namespace vorna::audio {

class DecodedTrack;

// Plays a decoded track on the default audio device through SDL. The device callback runs on
// SDL's audio thread: it copies from the track, scales by the volume, advances the play position
// and records what it output for analysis, sharing only atomics with the rest of the program (no
// allocation, no locks). Frames the decoder has not reached yet play as silence but still count,
// so the music keeps its place against the show's clock.
class AudioOutput {
public:
    // Opens the device paused at the track's rate. Throws std::runtime_error with SDL's reason.
    explicit AudioOutput(const DecodedTrack& track);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    void play();
    void pause();

    void setVolume(float volume) { volume_.store(volume, std::memory_order_relaxed); }
    float volume() const { return volume_.load(std::memory_order_relaxed); }

    // The track frame the device takes next; clamped to the track.
    void seek(std::int64_t frame);
    std::int64_t position() const { return position_.load(std::memory_order_acquire); }

    // The latest frames handed to the device, after volume, interleaved stereo, oldest first.
    void latestOutput(std::span<float> out) const { history_.latest(out); }

private:
    static void callback(void* self, std::uint8_t* stream, int bytes);
    void fill(std::span<float> out);

    const DecodedTrack& track_;
    std::atomic<float> volume_{1.0f};
    std::atomic<std::int64_t> position_{0};
    SampleRing history_;
    std::uint32_t device_ = 0;
};

}  // namespace vorna::audio
