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
class DecodedTrack;
}  // namespace audio

// The soundtrack for rendering the show to a video, where time is stepped rather than played:
// the whole file is decoded on opening, the spectrum level is measured at any show time with the
// same window, volume and scale as the live player, and the samples can be muxed into the video.
class OfflineMusic {
public:
    // Finds, opens and decodes the whole soundtrack; throws MusicError like MusicPlayer.
    explicit OfflineMusic(const std::vector<std::filesystem::path>& folders = musicSearchFolders());
    ~OfflineMusic();
    OfflineMusic(const OfflineMusic&) = delete;
    OfflineMusic& operator=(const OfflineMusic&) = delete;

    const std::filesystem::path& file() const { return file_; }
    int sampleRate() const { return sampleRate_; }
    // The decoded file, interleaved stereo, at full scale: the live show plays it at
    // MusicPlayer::volume.
    std::span<const float> samples() const { return samples_; }
    std::int64_t frames() const { return static_cast<std::int64_t>(samples_.size() / 2); }

    // The level the live player reports when the sound has reached `seconds`: the window is the
    // MusicLevel::windowFrames frames just before that point (silence outside the track).
    float spectrumLevelAt(double seconds);

private:
    std::filesystem::path file_;
    std::unique_ptr<audio::DecodedTrack> track_;
    int sampleRate_ = 0;
    std::span<const float> samples_;
    MusicLevel level_;
};

}  // namespace vorna
