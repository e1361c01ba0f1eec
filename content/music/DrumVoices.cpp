/*
 * Synthesises the drum and effect sounds, one voice object per note event. makeDrumVoice() picks
 * the class and, for the three cymbal sounds, the tone settings. Each voice's render() then adds
 * its samples onto the left and right buffers and returns whether it still has something to play.
 * Envelopes, sweeps and ages live in the members and advance once per frame, so a sound continues
 * unbroken from one render() call to the next. The seed drives the noise, and where a voice has a
 * noise source per side, the second seed is derived from the first.
 */
#include "Envelope.h"
#include "NoiseSource.h"
#include "Oscillator.h"
#include "SampleTime.h"
#include "StateVariableFilter.h"
#include "Voice.h"

#include <array>
#include <cmath>

// Every drum is synthesised from oscillators and noise; no recorded sound is involved.

namespace vorna::music {

namespace {

// Per-sample multiplier of an exponential decay with the given time constant.
float decayPerSample(float seconds) { return std::exp(-1.0f / secondsToSamples(seconds)); }

// Converts the event's length in beats to samples, dropping any fraction.
std::int64_t gateSamples(const NoteEvent& event)
{
    return static_cast<std::int64_t>(event.length * static_cast<double>(samplesPerBeat));
}

// Six detuned square waves at inharmonic ratios: the classic analogue drum machine's cymbal
// metal, which high-pass filtering turns into hats and crashes.
class MetalBank {
public:
    // The figures in `ratios` are frequencies at scale 1. A scale of 1.7 moves the lowest from
    // 205.3 to about 349 Hz and keeps the spacing between them inharmonic.
    explicit MetalBank(float scale)
    {
        constexpr std::array<float, 6> ratios = {205.3f, 304.4f, 369.6f, 522.7f, 540.0f, 800.0f};
        for (std::size_t i = 0; i < ratios.size(); ++i) {
            oscillators_[i] = Oscillator(Waveform::Square, 0.17f * static_cast<float>(i));
            oscillators_[i].setFrequency(ratios[i] * scale);
        }
    }
    float next()
    {
        float sum = 0.0f;
        for (Oscillator& oscillator : oscillators_) {
            sum += oscillator.next();
        }
        // Averaging keeps the bank within the range of a single oscillator, so metalMix means the
        // same however the six waves line up.
        return sum * (1.0f / 6.0f);
    }

private:
    std::array<Oscillator, 6> oscillators_;
};

// A soft-clipped sine with a falling pitch, plus a very short band-passed noise click for the
// beater. Brightness raises only the click, through punch_, while velocity scales both parts.
class KickVoice final : public Voice {
public:
    explicit KickVoice(const NoteEvent& event, std::uint32_t seed)
        : Voice(0), noise_(seed), level_(0.8f * event.velocity), punch_(0.8f + 0.6f * event.brightness)
    {
        click_.setCutoff(3500.0f, 0.9f);
    }

    bool render(float* left, float* right, int frames) override
    {
        for (int i = 0; i < frames; ++i) {
            // Pitch drops from a punchy 160 Hz to a 46 Hz body within a few tens of milliseconds.
            sweep_ *= sweepDecay_;
            // The cubed term dies three times as fast as the linear one, which gives a sharp snap
            // first and a slower fall after it. The sum starts near 461 Hz, is about 103 Hz after
            // 30 ms, when sweep_ is 0.37, and settles at 46 Hz.
            body_.setFrequency(46.0f + 115.0f * sweep_ + 300.0f * sweep_ * sweep_ * sweep_);
            // tail_ is multiplied only once the hold is over, so the decay starts from full level
            // at that point and not from the start of the note.
            const float amplitude = age_ < hold_ ? 1.0f : (tail_ *= tailDecay_);
            clickLevel_ *= clickDecay_;
            const float tone = softClip(2.0f * body_.next() * amplitude) * 0.97f;
            const float sample = level_ * (tone + punch_ * 0.35f * clickLevel_ * click_.process(noise_.next()));
            left[i] += sample;
            right[i] += sample;
            ++age_;
        }
        // The kick ends by age, not by level. At 1.2 s the tail has decayed for 1.17 s, almost
        // seven time constants, and is down to about a thousandth.
        return age_ < end_;
    }

private:
    Oscillator body_{Waveform::Sine};
    NoiseSource noise_;
    StateVariableFilter click_{StateVariableFilter::Mode::BandPass};
    float level_;
    float punch_;
    float sweep_ = 1.0f;
    float sweepDecay_ = decayPerSample(0.03f);
    float tail_ = 1.0f;
    float tailDecay_ = decayPerSample(0.17f);
    float clickLevel_ = 1.0f;
    float clickDecay_ = decayPerSample(0.004f);
    std::int64_t age_ = 0;
    std::int64_t hold_ = static_cast<std::int64_t>(secondsToSamples(0.03f));
    std::int64_t end_ = static_cast<std::int64_t>(secondsToSamples(1.2f));
};

// Two decaying sines form the drum's body, and noise passed through a high-pass and a low-pass in
// series forms the snares. Brightness opens the low-pass from 3500 towards 6000 Hz.
class SnareVoice final : public Voice {
public:
    SnareVoice(const NoteEvent& event, std::uint32_t seed) : Voice(0), noise_(seed), level_(event.velocity)
    {
        low_.setFrequency(185.0f);
        high_.setFrequency(330.0f);
        highPass_.setCutoff(1400.0f);
        lowPass_.setCutoff(3500.0f + 2500.0f * event.brightness);
    }

    bool render(float* left, float* right, int frames) override
    {
        for (int i = 0; i < frames; ++i) {
            tone_ *= toneDecay_;
            rattle_ *= rattleDecay_;
            const float body = (0.6f * low_.next() + 0.4f * high_.next()) * tone_;
            const float snares = lowPass_.process(highPass_.process(noise_.next())) * rattle_;
            const float sample = level_ * (0.55f * body + 0.9f * snares);
            left[i] += sample;
            right[i] += sample;
        }
        // The noise fades with a time constant of 0.14 s against 0.05 s for the body, so when it
        // is inaudible the body is long gone.
        return rattle_ > inaudible;
    }

private:
    Oscillator low_{Waveform::Sine}, high_{Waveform::Sine, 0.3f};
    NoiseSource noise_;
    StateVariableFilter highPass_{StateVariableFilter::Mode::HighPass}, lowPass_{StateVariableFilter::Mode::LowPass};
    float level_;
    float tone_ = 1.0f, toneDecay_ = decayPerSample(0.05f);
    float rattle_ = 1.0f, rattleDecay_ = decayPerSample(0.14f);
};

// Each side has its own noise and a slightly different band centre, which makes the clap wide
// instead of a point in the middle.
class ClapVoice final : public Voice {
public:
    ClapVoice(const NoteEvent& event, std::uint32_t seed)
        : Voice(0), noiseLeft_(seed), noiseRight_(seed * 7919u + 1u), level_(event.velocity)
    {
        bandLeft_.setCutoff(1250.0f, 1.4f);
        bandRight_.setCutoff(1150.0f, 1.4f);
    }

    bool render(float* left, float* right, int frames) override
    {
        const std::int64_t burst = static_cast<std::int64_t>(secondsToSamples(0.011f));
        for (int i = 0; i < frames; ++i) {
            // Three quick slaps, then the room: several hands that never quite land together.
            float amplitude = 0.0f;
            // Each slap falls linearly from 1 towards 0 over 11 ms, then jumps back to 1. tail_
            // stays at 1 through all three, so the room decay starts at close to full level after
            // 33 ms.
            if (age_ < 3 * burst) {
                const float within = static_cast<float>(age_ % burst) / static_cast<float>(burst);
                amplitude = 1.0f - within;
            } else {
                amplitude = (tail_ *= tailDecay_);
            }
            left[i] += level_ * 2.2f * amplitude * bandLeft_.process(noiseLeft_.next());
            right[i] += level_ * 2.2f * amplitude * bandRight_.process(noiseRight_.next());
            ++age_;
        }
        return tail_ > inaudible;
    }

private:
    NoiseSource noiseLeft_, noiseRight_;
    StateVariableFilter bandLeft_{StateVariableFilter::Mode::BandPass}, bandRight_{StateVariableFilter::Mode::BandPass};
    float level_;
    float tail_ = 1.0f, tailDecay_ = decayPerSample(0.09f);
    std::int64_t age_ = 0;
};

// One source panned, not a noise per channel: a hat is a point in the field, and uncorrelated
// noise on both sides reads as hiss spread over the whole stereo image.
struct CymbalTone {
    // Multiplies the frequencies of the MetalBank.
    float metalScale;
    float highPass;  // Hz: sets the colour
    float lowPass;   // Hz at full brightness: the air above stays quiet
    float decay;     // time constant in seconds
    // Weight of the metal against the noise, which is added at full strength before the filters.
    float metalMix;
    float level;
};

// Hats and crashes share this voice and differ only in their CymbalTone. Metal and noise are
// summed, filtered once and then panned, so both sides carry the same signal at different gains.
class CymbalVoice final : public Voice {
public:
    CymbalVoice(const NoteEvent& event, std::uint32_t seed, const CymbalTone& tone)
        : Voice(gateSamples(event)),
          metal_(tone.metalScale),
          noise_(seed),
          pan_(event.pan),
          level_(tone.level * event.velocity),
          metalMix_(tone.metalMix),
          decay_(decayPerSample(tone.decay)),
          choke_(decayPerSample(0.02f))
    {
        high_.setCutoff(tone.highPass, 0.8f);
        // Brightness 0 leaves the cutoff at 60 % of the tone's value and brightness 1 reaches all
        // of it: 5700 to 9500 Hz for the open hat.
        low_.setCutoff(tone.lowPass * (0.6f + 0.4f * event.brightness), 0.7f);
    }

    bool render(float* left, float* right, int frames) override
    {
        for (int i = 0; i < frames; ++i) {
            if (gateCloses()) {
                // Taking the smaller factor means that the end of the gate can speed up the fade
                // but not slow it down. The level carries on from where it was, so the choke makes
                // no step.
                decay_ = std::fmin(decay_, choke_);  // an open hat is choked by the next hit
            }
            envelope_ *= decay_;
            // A linear rise over 1.5 ms keeps the onset from clicking, as envelope_ itself starts
            // at full level.
            attack_ = std::fmin(attack_ + attackStep_, 1.0f);
            const float metal = metalMix_ * metal_.next();
            const float amplitude = level_ * envelope_ * attack_;
            const float sound = amplitude * low_.process(high_.process(metal + noise_.next()));
            left[i] += pan_.left * sound;
            right[i] += pan_.right * sound;
        }
        return envelope_ > inaudible;
    }

private:
    MetalBank metal_;
    NoiseSource noise_;
    StateVariableFilter high_{StateVariableFilter::Mode::HighPass}, low_{StateVariableFilter::Mode::LowPass};
    PanGains pan_;
    float level_;
    float metalMix_;
    float decay_;
    float choke_;
    float envelope_ = 1.0f;
    float attack_ = 0.0f;
    float attackStep_ = 1.0f / secondsToSamples(0.0015f);
};

// A low impact under hits: a sine falling from 70 Hz to 30 Hz plus a rumble of filtered noise.
class BoomVoice final : public Voice {
public:
    BoomVoice(const NoteEvent& event, std::uint32_t seed) : Voice(0), noise_(seed), level_(event.velocity)
    {
        rumble_.setCutoff(180.0f);
    }

    bool render(float* left, float* right, int frames) override
    {
        for (int i = 0; i < frames; ++i) {
            sweep_ *= sweepDecay_;
            // Starts near 75 Hz and has fallen to about 47 Hz after 0.25 s, one time constant of
            // the sweep.
            tone_.setFrequency(30.0f + 45.0f * sweep_);
            envelope_ *= decay_;
            // The 4 ms rise softens the start of the noise and the sine alike.
            attack_ = std::fmin(attack_ + attackStep_, 1.0f);
            const float body = 0.55f * tone_.next() + 0.6f * rumble_.process(noise_.next());
            const float sample = level_ * envelope_ * attack_ * body;
            left[i] += sample;
            right[i] += sample;
        }
        return envelope_ > inaudible;
    }

private:
    Oscillator tone_{Waveform::Sine};
    NoiseSource noise_;
    StateVariableFilter rumble_{StateVariableFilter::Mode::LowPass};
    float level_;
    float sweep_ = 1.0f, sweepDecay_ = decayPerSample(0.25f);
    float envelope_ = 1.0f, decay_ = decayPerSample(0.55f);
    float attack_ = 0.0f, attackStep_ = 1.0f / secondsToSamples(0.004f);
};

// A noise sweep that climbs over its gate and stops dead at the end of it, so it lands exactly
// on the beat that follows: risers before drops, reversed swells before hits.
class RiserVoice final : public Voice {
public:
    // length_ is at least 1 because render() divides by it. The event's note sets where the sweep
    // starts, and brightness sets where it ends, from 1000 to 5000 Hz.
    RiserVoice(const NoteEvent& event, std::uint32_t seed)
        : Voice(gateSamples(event)),
          noiseLeft_(seed),
          noiseRight_(seed + 0x68e31da4u),
          level_(event.velocity),
          length_(static_cast<float>(std::max<std::int64_t>(gateSamples(event), 1))),
          lowHz_(midiToHz(event.note)),
          highHz_(1000.0f + 4000.0f * event.brightness)
    {
    }

    bool render(float* left, float* right, int frames) override
    {
        for (int i = 0; i < frames; ++i) {
            // ended_ is tested first and stays set, so a riser that has stopped remains silent if
            // it is rendered again. The rest of the block is left untouched.
            if (ended_ || gateCloses()) {
                ended_ = true;
                return false;
            }
            const float progress = static_cast<float>(age_) / length_;
            if (age_ % 16 == 0) {
                // Interpolating by powers gives equal musical intervals in equal times: halfway
                // from 250 to 4000 Hz the cutoff is 1000 Hz. Updating every 16 frames spares a
                // pow() and two filter updates on the others.
                const float hertz = lowHz_ * std::pow(highHz_ / lowHz_, progress);
                bandLeft_.setCutoff(hertz, 2.0f);
                bandRight_.setCutoff(hertz * 1.06f, 2.0f);
            }
            // A few milliseconds of fade keep the stop dead without a click.
            const float fade = std::fmin(1.0f, (length_ - static_cast<float>(age_)) / 220.0f);
            // Squaring the progress holds the swell back: at half time the level is a quarter of
            // what it would be at the end, before the fade.
            const float amplitude = level_ * progress * progress * fade * 1.1f;
            left[i] += amplitude * bandLeft_.process(noiseLeft_.next());
            right[i] += amplitude * bandRight_.process(noiseRight_.next());
            ++age_;
        }
        return true;
    }

private:
    NoiseSource noiseLeft_, noiseRight_;
    StateVariableFilter bandLeft_{StateVariableFilter::Mode::BandPass}, bandRight_{StateVariableFilter::Mode::BandPass};
    float level_;
    float length_;
    float lowHz_;
    float highHz_;
    std::int64_t age_ = 0;
    bool ended_ = false;
};

}  // namespace

// Brightness also lengthens the cymbals: over 0 to 1 the time constant runs from 25 to 50 ms for a
// closed hat, 120 to 200 ms for an open one and 0.6 to 1 s for a crash. An instrument that is not
// a drum gives a null pointer, which the caller has to check for.
std::unique_ptr<Voice> makeDrumVoice(const NoteEvent& event, std::uint32_t seed)
{
    switch (event.instrument) {
    case Instrument::Kick:
        return std::make_unique<KickVoice>(event, seed);
    case Instrument::Snare:
        return std::make_unique<SnareVoice>(event, seed);
    case Instrument::Clap:
        return std::make_unique<ClapVoice>(event, seed);
    case Instrument::ClosedHat:
        return std::make_unique<CymbalVoice>(
            event, seed, CymbalTone{1.7f, 6500.0f, 10000.0f, 0.025f + 0.025f * event.brightness, 0.7f, 0.22f});
    case Instrument::OpenHat:
        return std::make_unique<CymbalVoice>(
            event, seed, CymbalTone{1.7f, 6000.0f, 9500.0f, 0.12f + 0.08f * event.brightness, 0.7f, 0.2f});
    case Instrument::Crash:
        return std::make_unique<CymbalVoice>(
            event, seed, CymbalTone{2.3f, 3800.0f, 9000.0f, 0.6f + 0.4f * event.brightness, 0.5f, 0.75f});
    case Instrument::Boom:
        return std::make_unique<BoomVoice>(event, seed);
    case Instrument::Riser:
        return std::make_unique<RiserVoice>(event, seed);
    default:
        return nullptr;
    }
}

}  // namespace vorna::music
