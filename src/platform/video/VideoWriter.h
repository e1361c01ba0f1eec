#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

// Writes an MP4 file: H.264 video from RGBA frames at a fixed frame rate, and optionally AAC
// audio from interleaved float stereo samples. Frames and samples may arrive in any mix; the
// muxer interleaves them by time. Write audio alongside the frames (not all at the end), or
// the muxer holds every frame in memory until the audio catches up.

namespace vorna::video {

class VideoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct VideoFormat {
    int width = 0;   // even, as H.264 in 4:2:0 needs
    int height = 0;  // even
    int fps = 60;
    bool audio = true;
    int sampleRate = 44100;  // of the samples given to writeAudio
    // Every decoded frame equals the converted input (H.264 at quantiser 0, libx264 only), so
    // files rendered in pieces can be compared exactly with one rendered whole.
    bool lossless = false;
    // libx264's constant rate factor (0 best to 51 smallest) and speed preset ("ultrafast" to
    // "placebo"); absent, 18 and "superfast". Other H.264 encoders take neither.
    std::optional<int> crf{};
    std::optional<std::string> preset{};
};

class VideoWriter {
public:
    // Opens the file and the encoders. Throws VideoError naming the file and what failed.
    VideoWriter(const std::filesystem::path& file, const VideoFormat& format);
    // Without finish() the file stays incomplete (no index) but all resources are released.
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // width * height * 4 bytes, rows top first, no padding.
    void writeFrame(std::span<const std::uint8_t> rgba);
    // Interleaved left/right samples in -1..1; any count.
    void writeAudio(std::span<const float> stereo);
    // Flushes the encoders and completes the file. Nothing may be written afterwards.
    void finish();

    std::int64_t framesWritten() const;
    // The encoder chosen for the video ("libx264" where available).
    const char* videoEncoderName() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vorna::video
