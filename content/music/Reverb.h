#pragma once

#include <array>
#include <vector>

namespace vorna::music {

// A Schroeder-Moorer room (eight damped feedback combs into four all-passes per channel, the
// right channel's delays slightly longer): a dense tail with natural stereo width.
class Reverb {
public:
    // roomSize 0..1 (tail length), damping 0..1 (how fast the highs die).
    Reverb(float roomSize, float damping);

    // Mono in, wet stereo added to left/right.
    void process(const float* input, float* left, float* right, int frames);
    void clear();

private:
    struct Comb {
        std::vector<float> buffer;
        std::size_t index = 0;
        float store = 0.0f;
        float process(float input, float feedback, float damping);
    };
    struct AllPass {
        std::vector<float> buffer;
        std::size_t index = 0;
        float process(float input);
    };
    struct Channel {
        std::array<Comb, 8> combs;
        std::array<AllPass, 4> allPasses;
        float process(float input, float feedback, float damping);
    };
    Channel left_, right_;
    float feedback_;
    float damping_;
};

}  // namespace vorna::music
