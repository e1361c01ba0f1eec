#pragma once

#include "timing/music/MusicFile.h"
#include "timing/music/MusicLevel.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace vorna {

namespace audio {
class Mp3Decoder;
}  // namespace audio

// The soundtrack for rendering the show to a video, where time is stepped rather than played:
// the spectrum level is measured at any show time with the same window, volume and scale as the
// live player, and the samples can be muxed into the video. A render moves forward through the
// track, so only the part around the latest request is kept decoded (the whole track would be
// the largest block of a render's memory); a request before that part decodes from the start
// again, which gives the same samples.
class OfflineMusic {
public:
    // Finds, opens and scans the soundtrack; throws MusicError like MusicPlayer.
    explicit OfflineMusic(const std::vector<std::filesystem::path>& folders = musicSearchFolders());
    ~OfflineMusic();
    OfflineMusic(const OfflineMusic&) = delete;
    OfflineMusic& operator=(const OfflineMusic&) = delete;

    const std::filesystem::path& file() const { return file_; }
    int sampleRate() const { return sampleRate_; }
    // The track's length in frames.
    std::int64_t frames() const { return length_; }

    // Frames `from` to `until` (last excluded) into `out`, interleaved stereo at full scale: the
    // live show plays them at MusicPlayer::volume. Silence outside the track. Throws MusicError
    // when the file cannot be decoded.
    void read(std::int64_t from, std::int64_t until, std::vector<float>& out);

    // The level the live player reports when the sound has reached `seconds`: the window is the
    // MusicLevel::windowFrames frames just before that point (silence outside the track).
    float spectrumLevelAt(double seconds);

private:
    // The decoded frames from `from` on, at least up to `until` where the track has them; they
    // start at frame `from` (clamped to 0).
    std::span<const float> decoded(std::int64_t from, std::int64_t until);
    void restart();

    std::filesystem::path file_;
    std::unique_ptr<audio::Mp3Decoder> decoder_;
    int sampleRate_ = 0;
    std::int64_t length_ = 0;
    std::vector<float> buffer_;  // decoded frames from bufferStart_ on
    std::int64_t bufferStart_ = 0;
    bool ended_ = false;  // the decoder has nothing more to give
    MusicLevel level_;
};

}  // namespace vorna
