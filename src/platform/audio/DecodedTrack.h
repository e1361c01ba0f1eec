#pragma once

#include "platform/audio/Mp3Decoder.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <thread>

namespace vorna::audio {

// A whole MP3 track decoded into memory by a background thread that starts on construction, so
// opening costs only the scan and the first frames can play while the rest is still decoding.
// The buffer is allocated once at its exact length; readers on any thread see a growing prefix:
// every frame before decodedFrames() is final and never moves.
class DecodedTrack {
public:
    // Opens and scans the file (throws std::runtime_error naming it), then starts decoding.
    explicit DecodedTrack(const std::filesystem::path& path);
    // Stops the decoder if it is still running.
    ~DecodedTrack();
    DecodedTrack(const DecodedTrack&) = delete;
    DecodedTrack& operator=(const DecodedTrack&) = delete;

    int sampleRate() const { return sampleRate_; }
    std::int64_t lengthFrames() const { return lengthFrames_; }
    // Frames ready to read; safe on any thread, including a real-time one.
    std::int64_t decodedFrames() const { return decoded_.load(std::memory_order_acquire); }
    // Interleaved stereo; only the first decodedFrames() frames may be read.
    const float* samples() const { return samples_.get(); }

    // Blocks until decoding has ended and returns all samples; throws if the decoder failed
    // part way (the message names the file).
    std::span<const float> waitUntilDecoded();

private:
    void decode(std::stop_token stop);

    std::unique_ptr<Mp3Decoder> decoder_;
    int sampleRate_;
    std::int64_t lengthFrames_;
    std::unique_ptr<float[]> samples_;
    std::atomic<std::int64_t> decoded_{0};
    std::string error_;  // written by the decoder thread only before it ends
    std::jthread thread_;
};

}  // namespace vorna::audio
