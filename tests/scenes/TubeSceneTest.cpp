#include "RandomDraws.h"
#include "ShowPack.h"
#include "engine/DemoSystem.h"
#include "scene/RandomGenerator.h"
#include "scenes/TubeScene.h"
#include "scenes/TubeSceneLayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace vorna;

namespace {

constexpr float windowStart = 116.0f;
constexpr double secondsPerBeat = 0.48;

// How many numbers the generator has handed out since it was `before`.
int drawsSince(const RandomGenerator& before, const RandomGenerator& now)
{
    return static_cast<int>(test::drawsBetween(before, now, 100000));
}

// The tube scene, watched while it loads: what it draws from the shared generator and how many
// loading-ring steps it takes.
class WatchedTube final : public Scene {
public:
    explicit WatchedTube(const DemoSystem& system) : system_(system) {}

    LoadResult load(const SceneContext& context) override
    {
        const RandomGenerator before = context.random;
        atLoad = before;
        const int stepsBefore = system_.loadingSteps();
        LoadResult result = tube.load(context);
        loadDraws = drawsSince(before, context.random);
        loadSteps = system_.loadingSteps() - stepsBefore;
        return result;
    }
    int setSchedule(float start, float end) override { return tube.setSchedule(start, end); }
    bool isActive(float time) override { return tube.isActive(time); }
    void update(const SceneContext& context, float ds, float db, float time) override
    {
        tube.update(context, ds, db, time);
    }
    void render(const SceneContext& context, float ds, float db, float time) override
    {
        tube.render(context, ds, db, time);
    }

    const DemoSystem& system_;
    TubeScene tube;
    RandomGenerator atLoad;
    int loadDraws = -1;
    int loadSteps = -1;
};

class TubeSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        system = std::make_unique<DemoSystem>(clock, windowStart);
        system->setSceneFactory([this](timeline::SceneId id) -> std::unique_ptr<Scene> {
            if (id != timeline::SceneId::Tube) {
                return nullptr;
            }
            auto scene = std::make_unique<WatchedTube>(*system);
            watched = scene.get();
            return scene;
        });
        ASSERT_EQ(system->startEngine(test::hiddenEngineSettings(160, 120), test::showPackBytes()), 0)
            << system->lastError();
        ASSERT_NE(watched, nullptr);
        // The clock's origin is the first frame's reading: scene time 0.
        system->frame(false);
    }

    // Runs one frame at scene time t; how many numbers it drew from the shared generator.
    int frameAt(float t, bool draw)
    {
        clock.set(static_cast<std::int64_t>(t * secondsPerBeat * 1e9));
        const RandomGenerator before = system->randomGenerator();
        system->frame(draw);
        return drawsSince(before, system->randomGenerator());
    }

    os::ManualClock clock;
    std::unique_ptr<DemoSystem> system;
    WatchedTube* watched = nullptr;
};

}  // namespace

TEST_F(TubeSceneTest, LoadDrawsItsLayoutAndStepsTheLoadingRing)
{
    struct Step {
        const char* what;
        int draws;
    };
    const Step steps[] = {
        {"seed and spread of every star sprite", 2 * TubeScene::starCount},
        {"x, y, z and speed of every star", 4 * TubeScene::starCount},
        {"a colour per pipe", tube::pipeCount},
        {"two per pipe point off the ring", tube::pipeCount * 160 * 2},
        {"one per run on the ring that does not continue the previous pipe's", 101},
    };
    int draws = 0;
    for (const Step& step : steps) {
        draws += step.draws;
    }
    EXPECT_EQ(watched->loadDraws, draws);

    // Twenty of its own (a path and a pipe for each of ten pipes), one per effect, one per new
    // texture and two per new mesh.
    const int effects = 6;    // pipes, tube, border, sky, particles, bars
    const int textures = 6;   // sky swirl and gradient, star, tube pattern, vignette, sky base
    const int meshes = 2;     // bar, tube layer
    EXPECT_EQ(watched->loadSteps, 20 + effects + textures + 2 * meshes);
}

// The draw count alone would not notice two draws swapped: replay every star's position and
// speed from the generator as it stood when the scene began loading, after the sprites' seed
// and spread, and follow the stars some way down the tube.
TEST_F(TubeSceneTest, StarsTakeTheirDrawsInOrder)
{
    RandomGenerator replay = watched->atLoad;
    for (int i = 0; i < 2 * TubeScene::starCount; ++i) {
        replay.next32();
    }
    frameAt(20.0f, false);
    const float t = system->currentBeat() - windowStart;
    const std::vector<float>& stars = watched->tube.starCentres();
    for (std::size_t i = 0; i < static_cast<std::size_t>(TubeScene::starCount); ++i) {
        const float x = static_cast<float>(replay.uniformSigned()) * 500.0f;
        const float y = static_cast<float>(replay.uniformSigned()) * 500.0f;
        const float z = static_cast<float>(replay.uniform()) * 3500.0f - 500.0f;
        const float speed = static_cast<float>(replay.uniformSigned()) * 50.0f + 100.0f;
        ASSERT_EQ(stars[i * 4], x) << "star " << i;
        ASSERT_EQ(stars[i * 4 + 1], y) << "star " << i;
        ASSERT_EQ(stars[i * 4 + 2], tube::starDepth(z, speed, t)) << "star " << i;
    }
}

TEST_F(TubeSceneTest, StarsStreamInTheirBoxAndTheFieldOfViewFollowsTheClock)
{
    const std::vector<float> home = watched->tube.starCentres();
    for (const float t : {0.0f, 20.0f, 47.5f, 63.9f}) {
        SCOPED_TRACE(testing::Message() << "t = " << t);
        frameAt(t, true);
        const std::vector<float>& stars = watched->tube.starCentres();
        ASSERT_EQ(stars.size(), home.size());
        for (std::size_t i = 0; i < stars.size(); i += 4) {
            EXPECT_EQ(stars[i], home[i]);
            EXPECT_EQ(stars[i + 1], home[i + 1]);
            // Stars start anywhere up to 3000 deep; a wrapped one lands before 2500.
            EXPECT_GE(stars[i + 2], -500.0f);
            EXPECT_LT(stars[i + 2], 3000.0f);
        }
        KeyTrack fov;
        tube::buildFieldOfViewTrack(fov);
        EXPECT_FLOAT_EQ(watched->tube.fieldOfView(), fov.evaluate(system->currentBeat() - windowStart).x);
    }
}

TEST_F(TubeSceneTest, OnlyShakingFramesDrawForTheShakeWhetherDrawnOrNot)
{
    // Every frame draws the film grain; a shaking frame adds three numbers for the camera.
    const int calm = frameAt(50.0f, false);
    EXPECT_EQ(frameAt(57.9f, true), calm);
    EXPECT_EQ(frameAt(58.05f, false), calm + 3);
    EXPECT_EQ(frameAt(60.0f, true), calm + 3);
    EXPECT_EQ(frameAt(63.9f, false), calm + 3);
}
