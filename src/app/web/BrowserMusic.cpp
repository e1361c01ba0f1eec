/*
 * Plays through the page's audio player and measures the level at the position reported as heard.
 * Release is final: afterwards play does nothing, the level is 0 and further releases are ignored.
 */
#include "app/web/BrowserMusic.h"

#include "app/web/BrowserAudio.h"

namespace vorna {

BrowserMusic::~BrowserMusic()
{
    release();
}

void BrowserMusic::play()
{
    if (released_) {
        return;
    }
    vorna_audio_set_volume(volume);
    vorna_audio_play(position_);
}

float BrowserMusic::spectrumLevel()
{
    const double heard = vorna_audio_time();
    if (released_ || !track_ || heard < 0.0) {
        return 0.0f;
    }
    return level_.measureAt(track_->stereo(), track_->sampleRate(), heard, volume);
}

void BrowserMusic::release()
{
    if (!released_) {
        released_ = true;
        vorna_audio_stop();
    }
}

}  // namespace vorna
