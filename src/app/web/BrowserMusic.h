#pragma once

#include "app/web/BrowserTrack.h"
#include "timing/music/MusicLevel.h"
#include "timing/music/ShowMusic.h"

#include <memory>

namespace vorna {

// The show's music in a page: Web Audio plays it, and the level of what is heard is measured
// from the decoded samples with the program's own analyser, so the picture pulses the same.
class BrowserMusic final : public ShowMusic {
public:
    // `track` is the page's decoded soundtrack; it may arrive after the show started (null
    // until then), and the level stays 0 until it has.
    explicit BrowserMusic(const std::unique_ptr<BrowserTrack>& track) : track_(track) {}
    ~BrowserMusic() override;

    void setPosition(float seconds) override { position_ = seconds; }
    void play() override;
    float spectrumLevel() override;
    void release() override;

private:
    const std::unique_ptr<BrowserTrack>& track_;
    MusicLevel level_;
    float position_ = 0.0f;
    bool released_ = false;
};

}  // namespace vorna
