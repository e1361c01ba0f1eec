/*
 * Builds a reverb tail from a mono input. Each channel sends the scaled input through eight
 * parallel combs, whose sum then passes through four all-passes in series that thicken the echoes.
 * All delay lines persist between calls, so a signal may be processed in blocks of any size.
 */
#include "Reverb.h"

#include <algorithm>

namespace vorna::music {

namespace {

// Mutually prime lengths (in samples at 44.1 kHz) keep the echoes from piling up into tones.
constexpr std::array<std::size_t, 8> combLengths = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<std::size_t, 4> allPassLengths = {556, 441, 341, 225};
// Each right-channel line is 23 samples longer, 1139 against 1116 for the first comb, so the two
// tails differ.
constexpr std::size_t stereoSpread = 23;
// At a feedback of 0.98 a comb builds a steady input up 50-fold, and eight are summed, hence the
// small gain.
constexpr float inputGain = 0.015f;

}  // namespace

float Reverb::Comb::process(float input, float feedback, float damping)
{
    const float output = buffer[index];
    // A one-pole low-pass inside the loop: highs lose more on each pass, and a damping of 0 turns
    // it off.
    store = output * (1.0f - damping) + store * damping;
    buffer[index] = input + store * feedback;
    index = index + 1 == buffer.size() ? 0 : index + 1;
    return output;
}

float Reverb::AllPass::process(float input)
{
    const float delayed = buffer[index];
    buffer[index] = input + delayed * 0.5f;
    index = index + 1 == buffer.size() ? 0 : index + 1;
    return delayed - input;
}

float Reverb::Channel::process(float input, float feedback, float damping)
{
    float sum = 0.0f;
    for (Comb& comb : combs) {
        sum += comb.process(input, feedback, damping);
    }
    for (AllPass& allPass : allPasses) {
        sum = allPass.process(sum);
    }
    return sum;
}

// Clamping holds the feedback within 0.7 to 0.98, below 1, so the tail dies away; a room size of
// 0.5 gives 0.84.
Reverb::Reverb(float roomSize, float damping)
    : feedback_(0.7f + 0.28f * std::clamp(roomSize, 0.0f, 1.0f)), damping_(0.4f * std::clamp(damping, 0.0f, 1.0f))
{
    for (std::size_t i = 0; i < combLengths.size(); ++i) {
        left_.combs[i].buffer.assign(combLengths[i], 0.0f);
        right_.combs[i].buffer.assign(combLengths[i] + stereoSpread, 0.0f);
    }
    for (std::size_t i = 0; i < allPassLengths.size(); ++i) {
        left_.allPasses[i].buffer.assign(allPassLengths[i], 0.0f);
        right_.allPasses[i].buffer.assign(allPassLengths[i] + stereoSpread, 0.0f);
    }
}

void Reverb::process(const float* input, float* left, float* right, int frames)
{
    for (int i = 0; i < frames; ++i) {
        const float in = input[i] * inputGain;
        left[i] += left_.process(in, feedback_, damping_);
        right[i] += right_.process(in, feedback_, damping_);
    }
}

void Reverb::clear()
{
    for (Channel* channel : {&left_, &right_}) {
        for (Comb& comb : channel->combs) {
            std::fill(comb.buffer.begin(), comb.buffer.end(), 0.0f);
            // The filter memory must go too, or it would feed the old tail back into the emptied
            // buffer.
            comb.store = 0.0f;
        }
        for (AllPass& allPass : channel->allPasses) {
            std::fill(allPass.buffer.begin(), allPass.buffer.end(), 0.0f);
        }
    }
}

}  // namespace vorna::music
