#include "timing/music/OfflineMusic.h"

#include "platform/audio/DecodedTrack.h"
#include "timing/music/MusicPlayer.h"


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
    return level_.measureAt(samples_, sampleRate_, seconds, MusicPlayer::volume);
}

}  // namespace vorna
