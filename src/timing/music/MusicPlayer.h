#pragma once

#include "timing/music/MusicFile.h"
#include "timing/music/MusicLevel.h"
#include "timing/music/ShowMusic.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace vorna {

namespace audio {
class AudioOutput;
class DecodedTrack;
}  // namespace audio

// The show's soundtrack, played live. Opening starts decoding the whole file in the background,
// so the engine can load its assets meanwhile; play() starts the sound at the current position.
// All calls come from one thread; the sound is mixed on SDL's audio thread.
class MusicPlayer final : public ShowMusic {
public:
    // Opens musicFileName from the first of `folders` that has it and an audio device, paused at
    // the track's start. Throws MusicError naming the file and the --no-music option.
    explicit MusicPlayer(const std::vector<std::filesystem::path>& folders = musicSearchFolders());
    ~MusicPlayer() override;
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    const std::filesystem::path& file() const { return file_; }

    // Starts the sound at volume 0.8.
    void play() override;
    // Jumps to `seconds`, truncated to whole milliseconds; playing or not.
    void setPosition(float seconds) override;
    // Where the sound is, in frames of the track at sampleRate().
    std::int64_t positionFrames() const;
    int sampleRate() const { return sampleRate_; }
    // Stops the sound for good and frees the track; later calls do nothing and the level is 0.
    void release() override;

    // The level of the samples that most recently went to the device (after volume).
    float spectrumLevel() override;

private:
    std::filesystem::path file_;
    int sampleRate_ = 0;
    std::unique_ptr<audio::DecodedTrack> track_;
    std::unique_ptr<audio::AudioOutput> output_;
    MusicLevel level_;
    std::array<float, 2 * MusicLevel::windowFrames> window_{};
};

}  // namespace vorna
