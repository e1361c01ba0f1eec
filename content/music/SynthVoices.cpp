#include "Envelope.h"
#include "NoiseSource.h"
#include "Oscillator.h"
#include "SampleTime.h"
#include "StateVariableFilter.h"
#include "Voice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vorna::music {

namespace {

constexpr int controlInterval = 16;  // samples between filter and pitch updates

std::int64_t gateSamples(const NoteEvent& event)
{
    return static_cast<std::int64_t>(event.length * static_cast<double>(samplesPerBeat));
}

float randomPhase(NoiseSource& noise) { return 0.5f * (noise.next() + 1.0f); }

// A stack of detuned saw waves spread across the stereo field: the wide, chorused sound of
// trance pads, leads and stabs. Each saw has its own pitch offset (semitones) and position.
class SawStack {
public:
    SawStack(float note, int count, float detune, float width, NoiseSource& noise)
    {
        for (int i = 0; i < count; ++i) {
            const float spread =
                count == 1 ? 0.0f : 2.0f * static_cast<float>(i) / static_cast<float>(count - 1) - 1.0f;
            Oscillator oscillator(Waveform::Saw, randomPhase(noise));
            oscillator.setFrequency(midiToHz(note + detune * spread));
            voices_.push_back({oscillator, PanGains(width * spread), spread * detune});
        }
        gain_ = 1.0f / std::sqrt(static_cast<float>(count));
        note_ = note;
    }

    // Shifts the whole stack by `bend` semitones (vibrato).
    void bend(float bend)
    {
        for (Part& part : voices_) {
            part.oscillator.setFrequency(midiToHz(note_ + part.offset + bend));
        }
    }

    void next(float& left, float& right)
    {
        left = right = 0.0f;
        for (Part& part : voices_) {
            const float value = part.oscillator.next();
            left += part.pan.left * value;
            right += part.pan.right * value;
        }
        left *= gain_;
        right *= gain_;
    }

private:
    struct Part {
        Oscillator oscillator;
        PanGains pan;
        float offset;
    };
    std::vector<Part> voices_;
    float gain_ = 1.0f;
    float note_ = 60.0f;
};

// The shared shape of the melodic voices: saw stack -> stereo low-pass whose cutoff follows a
// filter envelope -> amplitude envelope.
struct SynthPatch {
    int saws;
    float detune;     // semitones at the outer saws
    float width;      // stereo spread of the saws
    float attack, decay, sustain, release;  // amplitude envelope
    float filterDecay;  // time constant of the filter envelope
    float baseCutoff;   // Hz, with the filter envelope closed
    float envelopeCutoff;  // Hz added at full brightness with the envelope open
    float sustainCutoff;   // Hz added at full brightness that stays open while the note holds
    float resonance;
    float vibrato;      // semitones of vibrato that fades in
    float level;
};

// Position in the bar (0..1) of a note's first sample, so a filter swing stays locked to the bar
// whenever the note starts.
float barPhase(const NoteEvent& event) { return static_cast<float>(std::fmod(event.beat, 4.0) / 4.0); }

// The bar-locked swing of brightness, -1..1, `seconds` into a note.
float swing(float startPhase, float seconds)
{
    constexpr float barsPerSecond = 125.0f / 60.0f / 4.0f;
    return std::sin(2.0f * 3.14159265f * (startPhase + barsPerSecond * seconds));
}

class StackVoice final : public Voice {
public:
    StackVoice(const NoteEvent& event, std::uint32_t seed, const SynthPatch& patch)
        : Voice(gateSamples(event)),
          noise_(seed),
          stack_(event.note, patch.saws, patch.detune, patch.width, noise_),
          amplitude_(patch.attack, patch.decay, patch.sustain, patch.release),
          filterEnvelope_(0.001f, patch.filterDecay, 0.0f, patch.filterDecay),
          patch_(patch),
          pan_(event.pan),
          level_(patch.level * event.velocity),
          brightness_(event.brightness),
          wobble_(event.wobble),
          startPhase_(barPhase(event))
    {
    }

    bool render(float* left, float* right, int frames) override
    {
        for (int i = 0; i < frames; ++i) {
            releaseWhenGateCloses(amplitude_);
            const float sweep = filterEnvelope_.next();
            if (age_ % controlInterval == 0) {
                const float seconds = static_cast<float>(age_) / static_cast<float>(sampleRate);
                const float moved = std::clamp(brightness_ + 0.3f * wobble_ * swing(startPhase_, seconds), 0.0f, 1.0f);
                const float bright = moved * moved;
                const float cutoff =
                    patch_.baseCutoff + bright * (patch_.sustainCutoff + patch_.envelopeCutoff * sweep);
                filterLeft_.setCutoff(cutoff, patch_.resonance);
                filterRight_.setCutoff(cutoff, patch_.resonance);
                if (patch_.vibrato > 0.0f) {
                    const float depth = patch_.vibrato * std::fmin(seconds / 0.4f, 1.0f);
                    stack_.bend(depth * std::sin(2.0f * 3.14159265f * 5.2f * seconds));
                }
            }
            float dryLeft = 0.0f, dryRight = 0.0f;
            stack_.next(dryLeft, dryRight);
            const float amplitude = level_ * amplitude_.next();
            left[i] += pan_.left * amplitude * filterLeft_.process(dryLeft);
            right[i] += pan_.right * amplitude * filterRight_.process(dryRight);
            ++age_;
        }
        return !amplitude_.finished();
    }

private:
    NoiseSource noise_;
    SawStack stack_;
    Envelope amplitude_;
    Envelope filterEnvelope_;
    SynthPatch patch_;
    StateVariableFilter filterLeft_, filterRight_;
    PanGains pan_;
    float level_;
    float brightness_;
    float wobble_;
    float startPhase_;
    std::int64_t age_ = 0;
};

// The pitched riser of a build: a wide saw chord gliding two octaves up over its gate, its filter
// opening and its level growing, cut dead at the end of the gate like the noise riser.
class SweepVoice final : public Voice {
public:
    SweepVoice(const NoteEvent& event, std::uint32_t seed)
        : Voice(gateSamples(event)),
          noise_(seed),
          stack_(event.note, 3, 0.15f, 0.8f, noise_),
          length_(static_cast<float>(std::max<std::int64_t>(gateSamples(event), 1))),
          level_(0.14f * event.velocity)
    {}

    bool render(float* left, float* right, int frames) override
    {
        for (int i = 0; i < frames; ++i) {
            if (ended_ || gateCloses()) {
                ended_ = true;
                return false;
            }
            const float progress = static_cast<float>(age_) / length_;
            if (age_ % controlInterval == 0) {
                stack_.bend(24.0f * progress * progress);
                const float cutoff = 400.0f + 5000.0f * progress * progress;
                filterLeft_.setCutoff(cutoff, 1.2f);
                filterRight_.setCutoff(cutoff, 1.2f);
            }
            float dryLeft = 0.0f, dryRight = 0.0f;
            stack_.next(dryLeft, dryRight);
            const float fade = std::fmin(1.0f, (length_ - static_cast<float>(age_)) / 220.0f);
            const float amplitude = level_ * progress * fade;
            left[i] += amplitude * filterLeft_.process(dryLeft);
            right[i] += amplitude * filterRight_.process(dryRight);
            ++age_;
        }
        return true;
    }

private:
    NoiseSource noise_;
    SawStack stack_;
    StateVariableFilter filterLeft_, filterRight_;
    float length_;
    float level_;
    std::int64_t age_ = 0;
    bool ended_ = false;
};

// Mono bass: a saw with a square one octave below, a resonant low-pass that snaps shut after
// each note, and gentle saturation that helps it cut through on small speakers.
class BassVoice final : public Voice {
public:
    BassVoice(const NoteEvent& event, std::uint32_t seed)
        : Voice(gateSamples(event)),
          amplitude_(0.003f, 0.4f, 0.75f, 0.04f),
          filterEnvelope_(0.001f, 0.09f, 0.0f, 0.09f),
          level_(event.velocity),
          brightness_(event.brightness),
          wobble_(event.wobble),
          startPhase_(barPhase(event))
    {
        NoiseSource noise(seed);
        saw_ = Oscillator(Waveform::Saw, randomPhase(noise));
        sub_ = Oscillator(Waveform::Square, randomPhase(noise));
        saw_.setFrequency(midiToHz(event.note));
        sub_.setFrequency(midiToHz(event.note - 12.0f));
        body_.setCutoff(midiToHz(event.note) * 2.0f);
    }

    bool render(float* left, float* right, int frames) override
    {
        for (int i = 0; i < frames; ++i) {
            releaseWhenGateCloses(amplitude_);
            const float sweep = filterEnvelope_.next();
            if (age_ % controlInterval == 0) {
                const float seconds = static_cast<float>(age_) / static_cast<float>(sampleRate);
                const float moved = std::clamp(brightness_ + 0.3f * wobble_ * swing(startPhase_, seconds), 0.0f, 1.0f);
                filter_.setCutoff(140.0f + moved * (400.0f + 2600.0f * sweep), 1.3f);
            }
            const float raw = 0.6f * saw_.next() + 0.25f * body_.process(sub_.next());
            const float sample = level_ * amplitude_.next() * softClip(1.8f * filter_.process(raw)) * 0.8f;
            left[i] += sample;
            right[i] += sample;
            ++age_;
        }
        return !amplitude_.finished();
    }

private:
    Oscillator saw_, sub_;
    Envelope amplitude_;
    Envelope filterEnvelope_;
    StateVariableFilter filter_, body_;
    float level_;
    float brightness_;
    float wobble_;
    float startPhase_;
    std::int64_t age_ = 0;
};

// Pads: slow, wide and mellow. Plucks: a bright snap that closes within a tenth of a second.
// Lead: held notes with vibrato. Stabs: the widest, brightest chords for hits and accents.
constexpr SynthPatch padPatch = {.saws = 5,
                                 .detune = 0.16f,
                                 .width = 0.9f,
                                 .attack = 0.35f,
                                 .decay = 1.5f,
                                 .sustain = 0.8f,
                                 .release = 0.45f,
                                 .filterDecay = 2.0f,
                                 .baseCutoff = 350.0f,
                                 .envelopeCutoff = 1500.0f,
                                 .sustainCutoff = 2600.0f,
                                 .resonance = 0.8f,
                                 .vibrato = 0.0f,
                                 .level = 0.22f};
constexpr SynthPatch pluckPatch = {.saws = 3,
                                   .detune = 0.08f,
                                   .width = 0.5f,
                                   .attack = 0.002f,
                                   .decay = 0.22f,
                                   .sustain = 0.0f,
                                   .release = 0.12f,
                                   .filterDecay = 0.09f,
                                   .baseCutoff = 300.0f,
                                   .envelopeCutoff = 5000.0f,
                                   .sustainCutoff = 500.0f,
                                   .resonance = 1.6f,
                                   .vibrato = 0.0f,
                                   .level = 0.35f};
constexpr SynthPatch leadPatch = {.saws = 3, .detune = 0.1f, .width = 0.45f,
                                  .attack = 0.012f, .decay = 0.5f, .sustain = 0.7f, .release = 0.2f,
                                  .filterDecay = 0.3f, .baseCutoff = 900.0f, .envelopeCutoff = 3000.0f,
                                  .sustainCutoff = 2800.0f, .resonance = 1.1f, .vibrato = 0.18f, .level = 0.26f};
constexpr SynthPatch stabPatch = {.saws = 5, .detune = 0.2f, .width = 1.0f,
                                  .attack = 0.002f, .decay = 0.3f, .sustain = 0.25f, .release = 0.18f,
                                  .filterDecay = 0.14f, .baseCutoff = 500.0f, .envelopeCutoff = 8000.0f,
                                  .sustainCutoff = 1500.0f, .resonance = 1.0f, .vibrato = 0.0f, .level = 0.3f};

}  // namespace

std::unique_ptr<Voice> makeSynthVoice(const NoteEvent& event, std::uint32_t seed)
{
    switch (event.instrument) {
    case Instrument::Bass:
        return std::make_unique<BassVoice>(event, seed);
    case Instrument::Pad:
        return std::make_unique<StackVoice>(event, seed, padPatch);
    case Instrument::Pluck:
        return std::make_unique<StackVoice>(event, seed, pluckPatch);
    case Instrument::Lead:
        return std::make_unique<StackVoice>(event, seed, leadPatch);
    case Instrument::Stab:
        return std::make_unique<StackVoice>(event, seed, stabPatch);
    case Instrument::Sweep: return std::make_unique<SweepVoice>(event, seed);
    default:
        return nullptr;
    }
}

}  // namespace vorna::music
