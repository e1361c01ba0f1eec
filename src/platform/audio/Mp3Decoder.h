#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

struct mpg123_handle_struct;

namespace vorna::audio {

// An MP3 file decoded to interleaved stereo 32-bit float at the file's own sample rate. Mono
// files come out with the channel duplicated. The length is exact: the whole file is scanned on
// opening, and encoder delay and padding recorded by the encoder are trimmed.
// Failures throw std::runtime_error naming the file.
class Mp3Decoder {
public:
    static constexpr int channels = 2;

    explicit Mp3Decoder(const std::filesystem::path& path);
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    int sampleRate() const { return sampleRate_; }
    // In sample frames (one frame = one sample per channel).
    std::int64_t lengthFrames() const { return lengthFrames_; }

    // Decodes the next frames into `out` (interleaved, its size a multiple of two) and returns
    // how many frames it wrote; fewer than fit only at the end of the stream, 0 once it is over.
    std::size_t read(std::span<float> out);
    // Moves the read position to a frame of the track.
    void seek(std::int64_t frame);
    // Decodes everything from the read position to the end.
    std::vector<float> decodeAll();

private:
    [[noreturn]] void fail(const char* what, int code) const;

    struct HandleDeleter {
        void operator()(mpg123_handle_struct* handle) const;
    };

    std::filesystem::path path_;
    std::unique_ptr<mpg123_handle_struct, HandleDeleter> handle_;
    int sampleRate_ = 0;
    std::int64_t lengthFrames_ = 0;
};

}  // namespace vorna::audio
