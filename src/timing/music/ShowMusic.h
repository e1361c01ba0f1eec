#pragma once

namespace vorna {

// The soundtrack as the engine drives it: positioned and started at the show's first frame,
// measured every frame for the picture's pulse, stopped for good when the show ends early. The
// program plays it through MusicPlayer; the browser page plays it through Web Audio.
class ShowMusic {
public:
    // The gain the show plays its soundtrack at.
    static constexpr float volume = 0.8f;

    virtual ~ShowMusic() = default;

    // Where the sound starts, in seconds of the track; before play().
    virtual void setPosition(float seconds) = 0;
    virtual void play() = 0;
    // The level of the sound now heard (after volume), as MusicLevel measures it.
    virtual float spectrumLevel() = 0;
    // Stops the sound for good; the level is 0 afterwards.
    virtual void release() = 0;
};

}  // namespace vorna
