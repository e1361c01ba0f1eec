#include "ShowPack.h"
#include "engine/DemoSystem.h"
#include "scenes/SceneFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vorna;

namespace {

constexpr std::uint32_t width = 160, height = 120;

struct Range {
    int low = 255, high = 0;
};

struct Frame {
    std::vector<std::uint8_t> rgba;
    int luminance(std::uint32_t x, std::uint32_t y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return (rgba[i] * 3 + rgba[i + 1] * 6 + rgba[i + 2]) / 10;
    }
    // The lowest and highest luminance within `radius` pixels of (x, y), clipped to the frame.
    Range range(std::uint32_t x, std::uint32_t y, std::uint32_t radius) const
    {
        Range r;
        for (std::uint32_t v = y > radius ? y - radius : 0; v <= std::min(y + radius, height - 1); ++v) {
            for (std::uint32_t u = x > radius ? x - radius : 0; u <= std::min(x + radius, width - 1); ++u) {
                r.low = std::min(r.low, luminance(u, v));
                r.high = std::max(r.high, luminance(u, v));
            }
        }
        return r;
    }
};

// The second of two frames drawn from `beat` on: a resolve left for a later frame would show the
// first frame's scene in it.
Frame frameAt(float beat, std::uint32_t samples)
{
    os::ManualClock clock;
    DemoSystem system(clock, beat);
    system.setSceneFactory(createScene);
    EngineSettings settings = test::hiddenEngineSettings(width, height);
    settings.samples = samples;
    Frame frame;
    EXPECT_EQ(system.startEngine(settings, test::showPackBytes()), 0) << system.lastError();
    if (system.device() == nullptr) {
        return frame;
    }
    system.frame();
    clock.advanceSeconds(1.0 / 60.0);
    system.frame();
    EXPECT_EQ(system.lastError(), "");
    EXPECT_TRUE(system.device()->readBackBuffer(frame.rgba));
    return frame;
}

}  // namespace

// With four samples the scenes draw into a multisampled target that is resolved before
// post-processing, and the finale draws the two pictures of a crossfade with as many: at beats
// full of hard edges (the cave's pipes, the halo's tubes, the finale's trees) the frame is
// the one drawn without anti-aliasing except along the edges, and there its pixels lie between
// the values around them: the stair steps are blended, not replaced by another picture.
TEST(SceneAntiAliasing, FourSamplesBlendTheEdgesOfTheSameFrame)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    for (const float beat : {282.0f, 381.0f, 440.0f}) {
        SCOPED_TRACE("beat " + std::to_string(beat));
        const Frame plain = frameAt(beat, 0);
        const Frame smooth = frameAt(beat, 4);
        ASSERT_EQ(plain.rgba.size(), std::size_t{width} * height * 4);
        ASSERT_EQ(smooth.rgba.size(), plain.rgba.size());

        std::uint32_t changed = 0, onEdges = 0, between = 0;
        for (std::uint32_t y = 1; y + 1 < height; ++y) {
            for (std::uint32_t x = 1; x + 1 < width; ++x) {
                if (std::abs(smooth.luminance(x, y) - plain.luminance(x, y)) <= 2) {
                    continue;
                }
                ++changed;
                const Range near = plain.range(x, y, 1);
                const int value = smooth.luminance(x, y);
                between += value >= near.low - 2 && value <= near.high + 2 ? 1 : 0;
                // Thin pipes come out as dashes without samples: the gaps lie beside the dashes.
                const Range around = plain.range(x, y, 2);
                onEdges += around.high - around.low >= 16 ? 1 : 0;
            }
        }
        const std::uint32_t inside = (width - 2) * (height - 2);
        EXPECT_GE(changed, inside / 100) << "anti-aliasing left the frame as it was";
        // A frame's worth of motion (a scene resolved a frame late) changes twice as many.
        EXPECT_LE(changed, inside / 8) << "the frame with samples is another picture";
        EXPECT_GE(onEdges, changed * 9 / 10) << "of " << changed << " changed pixels";
        EXPECT_GE(between, changed * 85 / 100) << "of " << changed << " changed pixels";
    }
}
