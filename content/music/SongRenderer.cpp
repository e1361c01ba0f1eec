#include "SongRenderer.h"

#include "PingPongDelay.h"
#include "Reverb.h"
#include "SampleTime.h"
#include "SidechainDucker.h"
#include "StateVariableFilter.h"
#include "Voice.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace vorna::music {

namespace {

constexpr int blockFrames = 256;
constexpr int busCount = 4;
constexpr std::int64_t silenceFade = 441;  // 10 ms: into a silence, and out of one for notes begun inside

struct BusMix {
    float gain;
    float duckDepth;  // how far the kick pulls the bus down
    float lowCut;     // Hz of the bus's high-pass; 0 for none
};

// Indexed by Routing::Bus. Pads and melody leave everything under 150 Hz to the kick and the
// bass, so the low end stays tight and the chords do not thicken it.
constexpr std::array<BusMix, busCount> busMix = {{
    {1.0f, 0.0f, 0.0f},     // drums
    {0.45f, 0.75f, 0.0f},   // bass: mostly between the kicks anyway
    {1.0f, 0.7f, 150.0f},   // pads: the strong pump
    {1.1f, 0.35f, 150.0f},  // melody
}};
constexpr float reverbReturn = 1.0f;
constexpr float delayReturn = 0.35f;
constexpr float effectsDuckDepth = 0.4f;

struct ActiveVoice {
    std::unique_ptr<Voice> voice;
    Routing routing;
    // A note that starts inside a silence is heard from its end, faded in so it does not click;
    // every other note is heard from its own first sample.
    std::int64_t heardFrom = 0;
    bool fadesIn = false;
};

struct Block {
    std::array<std::array<float, blockFrames>, busCount> left{}, right{};
    std::array<float, blockFrames> reverbSend{}, delaySend{};
    std::array<float, blockFrames> wetLeft{}, wetRight{};
    std::array<float, blockFrames> voiceLeft{}, voiceRight{};

    void clear()
    {
        for (int bus = 0; bus < busCount; ++bus) {
            left[bus].fill(0.0f);
            right[bus].fill(0.0f);
        }
        reverbSend.fill(0.0f);
        delaySend.fill(0.0f);
        wetLeft.fill(0.0f);
        wetRight.fill(0.0f);
    }

    // Renders one voice from `offset` to `frames` into its bus and the effect sends; returns
    // whether it still sounds.
    bool add(ActiveVoice& active, std::int64_t blockStart, int offset, int frames)
    {
        std::fill_n(voiceLeft.begin(), frames, 0.0f);
        std::fill_n(voiceRight.begin(), frames, 0.0f);
        const bool alive = active.voice->render(voiceLeft.data() + offset, voiceRight.data() + offset, frames - offset);
        const std::int64_t quietUntil = active.heardFrom + (active.fadesIn ? silenceFade : 0);
        if (blockStart + offset < quietUntil) {
            for (int i = offset; i < frames; ++i) {
                const std::int64_t into = blockStart + i - active.heardFrom;
                float gain = 1.0f;
                if (into < 0) {
                    gain = 0.0f;
                } else if (active.fadesIn) {
                    gain = std::min(1.0f, static_cast<float>(into) / static_cast<float>(silenceFade));
                }
                voiceLeft[i] *= gain;
                voiceRight[i] *= gain;
            }
        }
        const auto bus = static_cast<std::size_t>(active.routing.bus);
        for (int i = offset; i < frames; ++i) {
            const float mono = 0.5f * (voiceLeft[i] + voiceRight[i]);
            left[bus][i] += voiceLeft[i];
            right[bus][i] += voiceRight[i];
            reverbSend[i] += active.routing.reverbSend * mono;
            delaySend[i] += active.routing.delaySend * mono;
        }
        return alive;
    }
};

// Gain of the output at sample n given the score's silences: 0 inside one, a short fade into it.
// The output does not fade back in after one: everything sounding was cut at its start, so what
// begins on its last sample sets in with its own attack and the hits the silences exist to
// sharpen keep their edge (notes begun inside a silence fade in on their own).
float silenceGain(const std::vector<std::pair<std::int64_t, std::int64_t>>& silences, std::int64_t n)
{
    float gain = 1.0f;
    for (const auto& [from, to] : silences) {
        if (n >= from && n < to) {
            return 0.0f;
        }
        if (n < from && n >= from - silenceFade) {
            gain = std::min(gain, static_cast<float>(from - n) / static_cast<float>(silenceFade));
        }
    }
    return gain;
}

}  // namespace

StereoBuffer SongRenderer::render(const Score& score, const Progress& progress) const
{
    const std::int64_t total = beatToSample(score.lengthBeats);
    StereoBuffer out;
    out.left.assign(static_cast<std::size_t>(total), 0.0f);
    out.right.assign(static_cast<std::size_t>(total), 0.0f);

    struct Start {
        std::int64_t sample;
        std::size_t index;
    };
    std::vector<Start> starts;
    starts.reserve(score.notes.size());
    for (std::size_t i = 0; i < score.notes.size(); ++i) {
        starts.push_back({beatToSample(score.notes[i].beat), i});
    }
    std::stable_sort(starts.begin(), starts.end(), [](const Start& a, const Start& b) { return a.sample < b.sample; });

    std::vector<std::pair<std::int64_t, std::int64_t>> silences;
    std::vector<std::int64_t> cuts;
    for (const Silence& silence : score.silences) {
        silences.emplace_back(beatToSample(silence.from), beatToSample(silence.to));
        cuts.push_back(silences.back().first);
    }
    std::sort(cuts.begin(), cuts.end());

    Reverb reverb(0.82f, 0.5f);
    PingPongDelay delay(beatToSample(0.75), 0.42f);
    SidechainDucker ducker(0.004f, 0.085f);
    // The room returns the middle of the sound only: its lows would muddy the kick and bass, its
    // highs add hiss.
    StateVariableFilter reverbLowCut(StateVariableFilter::Mode::HighPass);
    StateVariableFilter reverbHighCut(StateVariableFilter::Mode::LowPass);
    reverbLowCut.setCutoff(250.0f);
    reverbHighCut.setCutoff(6500.0f);
    std::array<StateVariableFilter, busCount> lowCutLeft, lowCutRight;
    for (std::size_t bus = 0; bus < busCount; ++bus) {
        lowCutLeft[bus] = lowCutRight[bus] = StateVariableFilter(StateVariableFilter::Mode::HighPass);
        lowCutLeft[bus].setCutoff(std::max(busMix[bus].lowCut, 10.0f));
        lowCutRight[bus].setCutoff(std::max(busMix[bus].lowCut, 10.0f));
    }
    StateVariableFilter rumbleLeft(StateVariableFilter::Mode::HighPass);
    StateVariableFilter rumbleRight(StateVariableFilter::Mode::HighPass);
    rumbleLeft.setCutoff(22.0f);
    rumbleRight.setCutoff(22.0f);

    auto block = std::make_unique<Block>();
    std::vector<ActiveVoice> voices;
    std::vector<int> kicks;
    std::size_t nextStart = 0;
    std::size_t nextCut = 0;
    std::int64_t nextReport = 0;
    const std::int64_t reportEvery = std::max<std::int64_t>(total / 50, 1);

    for (std::int64_t blockStart = 0; blockStart < total;) {
        // A silence cuts everything on its first sample, so blocks end there.
        while (nextCut < cuts.size() && cuts[nextCut] < blockStart) {
            ++nextCut;
        }
        if (nextCut < cuts.size() && cuts[nextCut] == blockStart) {
            voices.clear();
            reverb.clear();
            delay.clear();
            reverbLowCut.reset();
            reverbHighCut.reset();
            for (std::size_t bus = 0; bus < busCount; ++bus) {
                lowCutLeft[bus].reset();
                lowCutRight[bus].reset();
            }
            ++nextCut;
        }
        std::int64_t blockEnd = std::min<std::int64_t>(blockStart + blockFrames, total);
        if (nextCut < cuts.size()) {
            blockEnd = std::min(blockEnd, cuts[nextCut]);
        }
        const int frames = static_cast<int>(blockEnd - blockStart);
        block->clear();

        // Voices from earlier blocks first, then the ones starting inside this block, each from
        // its own sample.
        std::erase_if(voices, [&](ActiveVoice& active) { return !block->add(active, blockStart, 0, frames); });
        kicks.clear();
        for (; nextStart < starts.size() && starts[nextStart].sample < blockEnd; ++nextStart) {
            const NoteEvent& event = score.notes[starts[nextStart].index];
            const int offset = static_cast<int>(std::max<std::int64_t>(starts[nextStart].sample - blockStart, 0));
            const auto seed = static_cast<std::uint32_t>(starts[nextStart].index * 2654435761u + 12345u);
            ActiveVoice active{makeVoice(event, seed), routingFor(event.instrument), starts[nextStart].sample};
            for (const auto& [from, to] : silences) {
                if (active.heardFrom >= from && active.heardFrom < to) {
                    active.heardFrom = to;
                    active.fadesIn = true;
                }
            }
            if (event.instrument == Instrument::Kick && !active.fadesIn) {
                kicks.push_back(offset);
            }
            if (block->add(active, blockStart, offset, frames)) {
                voices.push_back(std::move(active));
            }
        }

        for (int i = 0; i < frames; ++i) {
            block->reverbSend[i] = reverbHighCut.process(reverbLowCut.process(block->reverbSend[i]));
        }
        reverb.process(block->reverbSend.data(), block->wetLeft.data(), block->wetRight.data(), frames);
        std::array<float, blockFrames> echoLeft{}, echoRight{};
        delay.process(block->delaySend.data(), echoLeft.data(), echoRight.data(), frames);

        std::sort(kicks.begin(), kicks.end());
        std::size_t nextKick = 0;
        for (int i = 0; i < frames; ++i) {
            while (nextKick < kicks.size() && kicks[nextKick] == i) {
                ducker.trigger();
                ++nextKick;
            }
            const float dip = ducker.next();
            float left = reverbReturn * block->wetLeft[i] + delayReturn * echoLeft[i];
            float right = reverbReturn * block->wetRight[i] + delayReturn * echoRight[i];
            left *= 1.0f - effectsDuckDepth * dip;
            right *= 1.0f - effectsDuckDepth * dip;
            for (std::size_t bus = 0; bus < busCount; ++bus) {
                const float gain = busMix[bus].gain * (1.0f - busMix[bus].duckDepth * dip);
                float busLeft = block->left[bus][i];
                float busRight = block->right[bus][i];
                if (busMix[bus].lowCut > 0.0f) {
                    busLeft = lowCutLeft[bus].process(busLeft);
                    busRight = lowCutRight[bus].process(busRight);
                }
                left += gain * busLeft;
                right += gain * busRight;
            }
            const std::int64_t n = blockStart + i;
            const float gate = silenceGain(silences, n);
            out.left[static_cast<std::size_t>(n)] = gate * rumbleLeft.process(left);
            out.right[static_cast<std::size_t>(n)] = gate * rumbleRight.process(right);
        }

        blockStart = blockEnd;
        if (progress && blockStart >= nextReport) {
            progress(static_cast<double>(blockStart) / static_cast<double>(total));
            nextReport += reportEvery;
        }
    }
    return out;
}

}  // namespace vorna::music
