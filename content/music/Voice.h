#pragma once

#include "Envelope.h"
#include "Score.h"

#include <cstdint>
#include <memory>

namespace vorna::music {

// Level below which a decaying voice stops: -60 dB under its peak disappears in the mix.
inline constexpr float inaudible = 1e-3f;

// Smooth saturation, close to tanh for |x| < 3 and flat at +-1 beyond, at a fraction of the cost.
inline float softClip(float x)
{
    if (x > 3.0f) {
        return 1.0f;
    }
    if (x < -3.0f) {
        return -1.0f;
    }
    return x * (27.0f + x * x) / (27.0f + 9.0f * x * x);
}

// Mixer routing of a sounding voice: which bus it feeds and how much goes to the effects.
struct Routing {
    enum class Bus { Drums, Bass, Pads, Melody };
    Bus bus = Bus::Drums;
    float reverbSend = 0.0f;
    float delaySend = 0.0f;
};

// One sounding note. The renderer starts it on its exact sample and calls render() for each
// block until it reports that it has fallen silent.
class Voice {
public:
    explicit Voice(std::int64_t gateSamples) : gate_(gateSamples) {}
    virtual ~Voice() = default;
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // Adds `frames` samples to both channels; returns false once the voice is silent for good.
    virtual bool render(float* left, float* right, int frames) = 0;

protected:
    // True on exactly one sample: the one on which the note's gate closes.
    bool gateCloses() { return gate_-- == 0; }
    void releaseWhenGateCloses(Envelope& envelope)
    {
        if (gateCloses()) {
            envelope.release();
        }
    }

private:
    std::int64_t gate_;
};

// Equal-power panning: the sum of both powers is the same everywhere across the field.
struct PanGains {
    explicit PanGains(float pan);
    float left;
    float right;
};

// seed decorrelates the noise and oscillator phases of otherwise identical notes.
std::unique_ptr<Voice> makeVoice(const NoteEvent& event, std::uint32_t seed);
std::unique_ptr<Voice> makeDrumVoice(const NoteEvent& event, std::uint32_t seed);
std::unique_ptr<Voice> makeSynthVoice(const NoteEvent& event, std::uint32_t seed);
Routing routingFor(Instrument instrument);

}  // namespace vorna::music
