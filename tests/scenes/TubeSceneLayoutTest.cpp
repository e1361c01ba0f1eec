#include "RandomDraws.h"
#include "scene/CameraPath.h"
#include "scenes/TubeSceneLayout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorna;

namespace {

constexpr float pi = 3.14159265f;

// How many numbers `random` has handed out since it was `before`.
int drawsSince(const RandomGenerator& before, const RandomGenerator& after)
{
    return static_cast<int>(test::drawsBetween(before, after, 100000));
}

float radius(math::Vector3 p) { return std::hypot(p.x, p.y); }

}  // namespace

TEST(TubeSceneLayout, PipesDrawTwoNumbersPerPointOffTheRingAndOnePerNewRingAngle)
{
    // 100 spiral points and 60 scattered points per pipe take two numbers each; every run on the
    // ring takes one, except a run that continues the previous pipe's last run. Pipe 1 starts
    // inside a run after pipe 0 ended off the ring; pipes 2 and 3 start inside a run that the
    // previous pipe ended in.
    struct Case {
        int pipe;
        bool carried;  // the ring state left by generating pipes 0 .. pipe - 1
        int draws;
    };
    const Case cases[] = {
        {0, false, 330}, {1, true, 331}, {2, true, 330}, {2, false, 331},
        {3, true, 330},  {4, true, 330}, {9, true, 330},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pipe " << c.pipe << (c.carried ? " after the others" : " alone"));
        RandomGenerator random;
        tube::RingRun ring;
        if (c.carried) {
            for (int earlier = 0; earlier < c.pipe; ++earlier) {
                tube::pipePoints(earlier, ring, random);
            }
        }
        const RandomGenerator before = random;
        tube::pipePoints(c.pipe, ring, random);
        EXPECT_EQ(drawsSince(before, random), c.draws);
    }

    RandomGenerator random;
    tube::RingRun ring;
    const RandomGenerator before = random;
    for (int pipe = 0; pipe < tube::pipeCount; ++pipe) {
        tube::pipePoints(pipe, ring, random);
    }
    EXPECT_EQ(drawsSince(before, random), 10 * 320 + 101);
}

TEST(TubeSceneLayout, PipesRunThroughTheBundleTheRingAndTheSpiral)
{
    RandomGenerator random;
    tube::RingRun ring;
    for (int pipe = 0; pipe < tube::pipeCount; ++pipe) {
        SCOPED_TRACE(testing::Message() << "pipe " << pipe);
        const auto points = tube::pipePoints(pipe, ring, random);
        for (int i = 0; i < tube::pointsPerPipe; ++i) {
            const math::Vector3 p = points[static_cast<std::size_t>(i)];
            SCOPED_TRACE(testing::Message() << "point " << i);
            EXPECT_EQ(p.z, static_cast<float>(i) * 200.0f);
            if (i >= 100) {
                const float spiral = std::cos(static_cast<float>(i - 150) * 0.03141593f) * 200.0f + 80.0f;
                const float turn = static_cast<float>(pipe) * 0.55f + static_cast<float>(i) * 1.8f;
                EXPECT_LT(std::abs(p.x - std::cos(turn) * spiral), 70.0f);
                EXPECT_LT(std::abs(p.y - std::sin(turn) * spiral), 70.0f);
            } else if ((pipe + i) % 10 >= 4) {
                EXPECT_LT(std::abs(p.x), 40.0f);
                EXPECT_LT(std::abs(p.y), 40.0f);
            } else {
                EXPECT_NEAR(radius(p), 260.0f, 0.01f);
            }
        }
    }
}

TEST(TubeSceneLayout, RingRunsKeepTheirAngleAcrossPipes)
{
    RandomGenerator random;
    tube::RingRun ring;
    const auto pipe1 = tube::pipePoints(1, ring, random);
    const auto pipe2 = tube::pipePoints(2, ring, random);
    const auto pipe3 = tube::pipePoints(3, ring, random);
    const auto pipe4 = tube::pipePoints(4, ring, random);
    auto angle = [](math::Vector3 p) { return std::atan2(p.y, p.x); };

    // Points 0..2 and 9..12 of pipe 1 are separate runs; within a run the angle holds.
    EXPECT_FLOAT_EQ(angle(pipe1[0]), angle(pipe1[2]));
    EXPECT_NE(angle(pipe1[0]), angle(pipe1[9]));
    // Pipe 1 ends on the ring (point 99); pipe 2 starts on it (points 0, 1) and stays there.
    EXPECT_FLOAT_EQ(angle(pipe2[0]), angle(pipe1[99]));
    EXPECT_FLOAT_EQ(angle(pipe2[1]), angle(pipe1[99]));
    EXPECT_FLOAT_EQ(angle(pipe3[0]), angle(pipe2[99]));
    // Pipe 3 ends on the ring, but pipe 4 starts off it: its first run gets a new angle.
    EXPECT_NEAR(radius(pipe4[6]), 260.0f, 0.01f);
    EXPECT_NE(angle(pipe4[6]), angle(pipe3[99]));
    for (const auto& p : {pipe1[0], pipe2[0], pipe4[6]}) {
        EXPECT_LE(std::abs(angle(p)), pi);
    }
}

TEST(TubeSceneLayout, StarsWrapIntoTheirBox)
{
    struct Case {
        float home, speed, t, depth;
    };
    const Case cases[] = {
        {0.0f, 100.0f, 0.0f, 0.0f},         // at home
        {2000.0f, 100.0f, 5.0f, 1500.0f},   // streaming towards -z
        {-400.0f, 100.0f, 1.0f, -500.0f},   // the near face is still inside
        {-400.0f, 100.0f, 2.0f, 2400.0f},   // one wrap
        {2000.0f, 150.0f, 81.0f, 1850.0f},  // four wraps
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(tube::starDepth(c.home, c.speed, c.t), c.depth) << c.home << " " << c.speed << " " << c.t;
    }
    for (float t = 0.0f; t < 82.0f; t += 0.37f) {
        for (const float speed : {50.0f, 100.0f, 149.9f}) {
            const float z = tube::starDepth(2999.0f - 500.0f, speed, t);
            EXPECT_GE(z, -500.0f);
            EXPECT_LT(z, 2500.0f);
        }
    }
}

TEST(TubeSceneLayout, BarsStandOnARingAndGrowAlongTheAxis)
{
    struct Case {
        int bar;
        float t;
        float angle;  // of the bar's foot about the axis
    };
    // At t = 0: the bar's slot of a seventeenth turn, plus sin(a) * 0.08 + 0.1 for even bars and
    // minus sin(a + 0.5) * 0.08 + 0.1 for odd ones, a = 0.35 * bar.
    const Case cases[] = {
        {0, 0.0f, 0.1f},
        {1, 0.0f, 0.20949f},
        {2, 0.0f, 0.89074f},
    };
    for (const Case& c : cases) {
        const math::Matrix4 m = tube::barMatrix(c.bar, c.t);
        const math::Vector3 foot = math::transformCoord({0, 0, 0}, m);
        EXPECT_NEAR(std::atan2(foot.y, foot.x), c.angle, 1e-4f) << "bar " << c.bar;
    }
    for (const float t : {0.0f, 30.0f, 64.0f}) {
        for (int bar = 0; bar < tube::barCount; ++bar) {
            SCOPED_TRACE(testing::Message() << "bar " << bar << " at " << t);
            const math::Matrix4 m = tube::barMatrix(bar, t);
            const math::Vector3 foot = math::transformCoord({0, 0, 0}, m);
            const math::Vector3 top = math::transformCoord({0, 1, 0}, m);
            const math::Vector3 side = math::transformCoord({1, 0, 0}, m);
            EXPECT_NEAR(radius(foot), 300.0f, 0.01f);
            EXPECT_NEAR(foot.z, 1300.0f, 0.01f);
            EXPECT_NEAR(top.x, foot.x, 0.01f);
            EXPECT_NEAR(top.y, foot.y, 0.01f);
            EXPECT_NEAR(top.z - foot.z, 8.5f * t + 20.0f, 0.01f);
            EXPECT_NEAR(radius(side) - 300.0f, tube::barWidth(t), 0.01f);
        }
    }
    // Over eight beats even bars turn one way by about one radian and odd bars the other way.
    auto footAngle = [](int bar, float t) {
        const math::Vector3 foot = math::transformCoord({0, 0, 0}, tube::barMatrix(bar, t));
        return std::atan2(foot.y, foot.x);
    };
    EXPECT_GT(footAngle(0, 8.0f) - footAngle(0, 0.0f), 0.8f);
    EXPECT_LT(footAngle(1, 8.0f) - footAngle(1, 0.0f), -0.8f);
}

TEST(TubeSceneLayout, TheCameraSeesTheBarsWhileTheyFlash)
{
    CameraPath camera;
    tube::buildCameraPath(camera);
    KeyTrack fov;
    tube::buildFieldOfViewTrack(fov);
    for (float t = 0.0f; t < 64.0f; t += 0.25f) {
        camera.evaluate(t);
        if (!tube::barsShown(t)) {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "t = " << t);
        const math::Matrix4 viewProjection =
            camera.viewMatrix() * math::perspectiveFovLH(fov.evaluate(t).x * 0.01745328f, 4.0f / 3.0f, 0.1f, 10000.0f);
        for (int bar = 0; bar < tube::barCount; ++bar) {
            for (const math::Vector3 end : {math::Vector3{0, 0, 0}, math::Vector3{0, 1, 0}}) {
                const math::Vector4 clip =
                    math::transform({end.x, end.y, end.z, 1.0f}, tube::barMatrix(bar, t) * viewProjection);
                ASSERT_GT(clip.w, 0.1f) << "bar " << bar << " is behind the camera";
                EXPECT_LT(std::abs(clip.x / clip.w), 1.0f) << "bar " << bar;
                EXPECT_LT(std::abs(clip.y / clip.w), 1.0f) << "bar " << bar;
            }
        }
    }
}

TEST(TubeSceneLayout, BarsFlashTwiceAndSwingInWidth)
{
    struct Case {
        float t;
        bool shown;
        float flash;
        float width;
    };
    const Case cases[] = {
        {27.99f, false, 0.0f, 5.0f}, {28.0f, true, 0.0f, 5.0f},   {32.0f, true, 1.0f, 20.0f},
        {35.99f, true, 0.0f, 5.0f},  {36.0f, false, 0.0f, 5.0f},  {59.99f, false, 0.0f, 5.0f},
        {60.0f, true, 0.0f, 5.0f},   {64.0f, true, 1.0f, 20.0f},  {67.99f, true, 0.0f, 5.0f},
        {68.0f, false, 0.0f, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t = " << c.t);
        EXPECT_EQ(tube::barsShown(c.t), c.shown);
        EXPECT_NEAR(tube::barFlash(c.t), c.flash, 1e-4f);
        EXPECT_NEAR(tube::barWidth(c.t), c.width, 1e-3f);
    }
}

TEST(TubeSceneLayout, CameraShakesNearTheEndOnly)
{
    struct Case {
        float t;
        bool shakes;
        float weight;
    };
    const Case cases[] = {
        {57.99f, false, 0.0f}, {58.0f, true, 0.0f}, {64.0f, true, 1.0f},
        {73.99f, true, 0.75f}, {74.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tube::shakes(c.t), c.shakes) << c.t;
        EXPECT_NEAR(tube::shakeWeight(c.t), c.weight, 5e-3f) << c.t;
    }
}

TEST(TubeSceneLayout, FieldOfViewWidensThenHolds)
{
    KeyTrack stateless;
    KeyTrack forward;
    tube::buildFieldOfViewTrack(stateless);
    tube::buildFieldOfViewTrack(forward);
    EXPECT_FLOAT_EQ(stateless.evaluate(0.0f).x, 90.0f);
    EXPECT_FLOAT_EQ(stateless.evaluate(24.0f).x, 97.5f);
    EXPECT_FLOAT_EQ(stateless.evaluate(48.0f).x, 105.0f);
    EXPECT_FLOAT_EQ(stateless.evaluate(63.9f).x, 105.0f);
    // Read frame by frame through the scene's window, the forward reading never drifts from the
    // stateless one.
    float previous = 0.0f;
    for (float t = 0.0f; t < 64.0f; t += 1.0f / 60.0f / 0.48f) {
        const float fov = forward.evaluateForward(t).x;
        EXPECT_FLOAT_EQ(fov, stateless.evaluate(t).x) << t;
        EXPECT_GE(fov, previous);
        previous = fov;
    }
}
