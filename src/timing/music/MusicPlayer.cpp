/*
 * Joins a decoded track to an audio output and measures what was last played. The constructor
 * opens them in that order because the output reads the track. After release() the empty output_
 * is what turns the other calls into no-ops.
 */
#include "timing/music/MusicPlayer.h"

#include "platform/audio/AudioOutput.h"
#include "platform/audio/DecodedTrack.h"

namespace vorna {

MusicPlayer::MusicPlayer(const std::vector<std::filesystem::path>& folders) : file_(findMusicFile(folders))
{
    try {
        track_ = std::make_unique<audio::DecodedTrack>(file_);
    } catch (const std::runtime_error& e) {
        // Rethrown as MusicError so that the message gains the --no-music hint.
        throw MusicError(e.what());
    }
    sampleRate_ = track_->sampleRate();
    try {
        output_ = std::make_unique<audio::AudioOutput>(*track_);
    } catch (const std::runtime_error& e) {
        throw MusicError("cannot play '" + file_.string() + "': " + e.what());
    }
}

// The output reads the track, so it must close first.
MusicPlayer::~MusicPlayer()
{
    release();
}

void MusicPlayer::play()
{
    if (output_) {
        // Set before starting, so that the sound begins at this level.
        output_->setVolume(volume);
        output_->play();
    }
}

void MusicPlayer::pause()
{
    if (output_) {
        output_->pause();
    }
}

void MusicPlayer::setPosition(float seconds)
{
    if (output_) {
        // 1.2345 seconds becomes 1234 ms, then frame 54419 at 44100 Hz; multiplying before
        // dividing keeps the part below a second.
        const auto milliseconds = static_cast<std::int64_t>(seconds * 1000.0f);
        output_->seek(milliseconds * sampleRate_ / 1000);
    }
}

std::int64_t MusicPlayer::positionFrames() const
{
    return output_ ? output_->position() : 0;
}

void MusicPlayer::release()
{
    output_.reset();
    track_.reset();
}

float MusicPlayer::spectrumLevel()
{
    if (!output_) {
        return 0.0f;
    }
    output_->latestOutput(window_);
    return level_.measure(window_);
}

}  // namespace vorna
