#pragma once

#include <filesystem>
#include <span>
#include <vector>

// Test audio made on the spot, so no recording has to live in the repository.
namespace vorna::testing {

// Interleaved stereo float PCM: a sine per channel (amplitude 0 gives silence).
struct Tone {
    double hertz = 0.0;
    float amplitude = 0.0f;
};
std::vector<float> stereoTones(int sampleRate, std::size_t frames, Tone left, Tone right);

// Encodes interleaved stereo (or mono) float PCM as an MP3 file at 192 kbit/s with an encoder
// info tag, from which decoders learn the exact length.
void writeMp3(const std::filesystem::path& file, std::span<const float> samples, int sampleRate, int channels = 2);

// A fresh folder that is removed with everything in it when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace vorna::testing
