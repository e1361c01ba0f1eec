#include "timing/music/OfflineMusic.h"

#include "platform/audio/DecodedTrack.h"
#include "timing/music/MusicPlayer.h"

#include <cmath>

namespace vorna {

OfflineMusic::OfflineMusic(const std::vector<std::filesystem::path>& folders) : file_(findMusicFile(folders))
{
    try {
        track_ = std::make_unique<audio::DecodedTrack>(file_);
        samples_ = track_->waitUntilDecoded();
    } catch (const std::runtime_error& e) {
        throw MusicError(e.what());
    }
    sampleRate_ = track_->sampleRate();
}

OfflineMusic::~OfflineMusic() = default;

float OfflineMusic::spectrumLevelAt(double seconds)
{
    const auto end = static_cast<std::int64_t>(std::floor(seconds * sampleRate_));
    const auto start = end - static_cast<std::int64_t>(MusicLevel::windowFrames);
    for (std::size_t i = 0; i < MusicLevel::windowFrames; ++i) {
        const std::int64_t frame = start + static_cast<std::int64_t>(i);
        const bool inside = frame >= 0 && frame < frames();
        for (std::size_t c = 0; c < 2; ++c) {
            window_[2 * i + c] = inside ? samples_[static_cast<std::size_t>(frame) * 2 + c] * MusicPlayer::volume : 0.0f;
        }
    }
    return level_.measure(window_);
}

}  // namespace vorna
