#include "platform/audio/AudioOutput.h"

#include "platform/audio/DecodedTrack.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vorna::audio {

namespace {

// About 23 ms at 44.1 kHz: short enough for the music to follow a seek at once.
constexpr Uint16 deviceBufferFrames = 1024;
// Several device buffers, so readers always find a full analysis window that is recent.
constexpr std::size_t historyFrames = 8192;

}  // namespace

AudioOutput::AudioOutput(const DecodedTrack& track) : track_(track), history_(historyFrames)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        throw std::runtime_error(std::string("cannot start SDL audio: ") + SDL_GetError());
    }
    SDL_AudioSpec wanted{};
    wanted.freq = track.sampleRate();
    wanted.format = AUDIO_F32SYS;
    wanted.channels = SampleRing::channels;
    wanted.samples = deviceBufferFrames;
    wanted.callback = &AudioOutput::callback;
    wanted.userdata = this;
    // No allowed changes: SDL converts to whatever the hardware takes, so the callback always
    // sees the track's own format.
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        const std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error("cannot open an audio device: " + reason);
    }
}

AudioOutput::~AudioOutput()
{
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::play()
{
    SDL_PauseAudioDevice(device_, 0);
}

void AudioOutput::pause()
{
    SDL_PauseAudioDevice(device_, 1);
}

void AudioOutput::seek(std::int64_t frame)
{
    position_.store(std::clamp<std::int64_t>(frame, 0, track_.lengthFrames()), std::memory_order_release);
}

void AudioOutput::callback(void* self, std::uint8_t* stream, int bytes)
{
    auto* samples = reinterpret_cast<float*>(stream);
    static_cast<AudioOutput*>(self)->fill({samples, static_cast<std::size_t>(bytes) / sizeof(float)});
}

void AudioOutput::fill(std::span<float> out)
{
    const std::int64_t frames = static_cast<std::int64_t>(out.size() / SampleRing::channels);
    std::int64_t start = position_.load(std::memory_order_acquire);
    const std::int64_t decoded = track_.decodedFrames();
    const float gain = volume_.load(std::memory_order_relaxed);
    const float* source = track_.samples();
    for (std::int64_t i = 0; i < frames; ++i) {
        const std::int64_t frame = start + i;
        for (int c = 0; c < SampleRing::channels; ++c) {
            const std::size_t at = static_cast<std::size_t>(i * SampleRing::channels + c);
            out[at] = frame < decoded ? source[frame * SampleRing::channels + c] * gain : 0.0f;
        }
    }
    history_.write(out);
    // A seek that arrived while copying wins over the advance.
    const std::int64_t next = std::min(start + frames, track_.lengthFrames());
    position_.compare_exchange_strong(start, next, std::memory_order_acq_rel);
}

}  // namespace vorna::audio
