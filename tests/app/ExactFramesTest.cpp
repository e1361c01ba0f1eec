#include "Pixels.h"
#include "ShowPack.h"
#include "app/LiveClock.h"
#include "app/LivePlayback.h"
#include "app/stepping/FrameStepper.h"
#include "engine/DemoSystem.h"
#include "scenes/SceneFactory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace vorna;

// Beats where frames draw from the shared generator while they render: the credits flicker in,
// the tube shakes, the greetings' stars drift on frame deltas, the finale crossfades (its trees
// flicker twice a frame). The frame there must be the same reached three ways: after drawing
// the frames before it (a render), stepped from the start without drawing (a screenshot or a
// render that starts later), and by a live seek back from a later frame; with anti-aliasing as
// without.
class ExactFrames : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(ExactFrames, AFrameIsTheSameHoweverTheShowGotThere)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    os::ManualClock wall;
    LiveClock position(wall);
    os::ManualClock frameClock;
    DemoSystem system(frameClock, 0.0f);
    system.setSceneFactory(createScene);
    EngineSettings settings = test::hiddenEngineSettings(96, 64);
    settings.samples = GetParam();
    ASSERT_EQ(system.startEngine(settings, test::showPackBytes()), 0) << system.lastError();
    LivePlayback live(system, frameClock, position, [](const std::string&) {}, [](std::chrono::milliseconds) {});
    FrameStepper& stepper = live.stepper();
    live.begin(0.0f);

    struct Target {
        const char* what;
        float beat;
    };
    struct Reached {
        const char* what;
        std::int64_t frame;
        std::vector<std::uint8_t> pixels;
    };
    std::vector<Reached> reached;
    for (const Target& target : {Target{"credits flicker", 46.0f}, Target{"tube shake", 176.0f},
                                 Target{"greetings stars", 240.0f}, Target{"finale crossfade", 440.0f}}) {
        SCOPED_TRACE(target.what);

        // The live show plays up to 8 beats later, its frames at the wall clock's pace, then Page
        // Up goes back.
        position.set(stepper.frameTime(stepper.framesBefore(target.beat + LivePlayback::skipBeats)) - 30'000'000);
        for (int k = 0; k < 3; ++k) {
            wall.advance(10'000'000);
            live.frame(false);
        }
        live.apply(ShowCommand::SkipBack);
        const std::int64_t frame = stepper.frameAtOrAfter(frameClock.counter());
        EXPECT_NEAR(live.beat(), target.beat, 0.05);
        std::vector<std::uint8_t> sought;
        ASSERT_TRUE(system.device()->readBackBuffer(sought));

        // A render: the frames before it drawn (the earlier ones stepped, as a chunk starts).
        for (std::int64_t k = frame - 4; k <= frame; ++k) {
            stepper.runAt(stepper.frameTime(k), true);
        }
        std::vector<std::uint8_t> drawn;
        ASSERT_TRUE(system.device()->readBackBuffer(drawn));
        EXPECT_EQ(test::differingBytes(drawn, sought), 0u);

        // A screenshot: back to the latest saved frame, then stepped without drawing.
        stepper.leftGrid();
        stepper.runAt(stepper.frameTime(frame), true);
        std::vector<std::uint8_t> stepped;
        ASSERT_TRUE(system.device()->readBackBuffer(stepped));
        EXPECT_EQ(test::differingBytes(drawn, stepped), 0u);
        reached.push_back({target.what, frame, std::move(sought)});
    }

    // Every way above went through a saved state. The show run straight from its start, never
    // going back, must reach the same frames.
    system.restart();
    FrameStepper straight(system, stepper.fps(), [&frameClock](std::int64_t time) { frameClock.set(time); });
    for (const Reached& seek : reached) {
        SCOPED_TRACE(std::string("straight run, ") + seek.what);
        straight.runAt(straight.frameTime(seek.frame), true);
        std::vector<std::uint8_t> pixels;
        ASSERT_TRUE(system.device()->readBackBuffer(pixels));
        EXPECT_EQ(test::differingBytes(pixels, seek.pixels), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, ExactFrames, ::testing::Values(0u, 4u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& param) {
                             return std::to_string(param.param) + "Samples";
                         });
