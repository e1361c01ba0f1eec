/*
 * Checks the canyon scene's layout functions on their own, with no device: the caustics frame for
 * a beat, the placing of wall segments, the scattering and wrapping of plankton, and the camera
 * path. Tables of worked inputs fix the edge cases, and sweeps over beats or particles check that
 * the same rules hold in between. Where random numbers are involved, a copy of the generator
 * replays the draws, so both their number and their order count.
 */
#include "scenes/CanyonScene.h"
#include "scene/CameraPath.h"
#include "scene/RandomGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vorna;

TEST(CanyonCaustics, FrameIndexPlaysTwelveFramesABeatAndLoops)
{
    struct Case {
        float t;
        int frame;
    };
    // The frame is the whole part of 12 t, modulo 64: 5.375 gives 64.5 and wraps to 0, while 55.9
    // gives 670.8, and 670 - 640 = 30.
    const Case cases[] = {{0.0f, 0}, {0.25f, 3}, {5.25f, 63}, {5.3333f, 63}, {5.375f, 0}, {10.75f, 1}, {55.9f, 30}};
    for (const Case& c : cases) {
        EXPECT_EQ(canyon::causticsFrame(c.t), c.frame) << "t = " << c.t;
    }
    // Halfway through each frame, the next twelfth of a beat shows the next frame of the loop.
    for (int k = 0; k < 56 * 12; ++k) {
        // Sampling mid-frame keeps rounding in k / 12 from tipping a sample into the neighbouring
        // frame.
        const float t = (static_cast<float>(k) + 0.5f) / 12.0f;
        const int frame = canyon::causticsFrame(t);
        ASSERT_GE(frame, 0);
        ASSERT_LT(frame, canyon::causticsFrames);
        ASSERT_EQ(frame, k % canyon::causticsFrames) << "t = " << t;
    }
}

TEST(CanyonSegments, OnlyTheNearHalfOfTheLoopIsDrawn)
{
    struct Case {
        int number;
        float t;
        bool drawn;
        float offset;
    };
    // Before wrapping, o = 25 t - 20 number; above 1000 it drops by 2000, and only negative
    // results are drawn. Segment -40 at beat 40 gives 1000 + 800 = 1800, hence -200. The offset in
    // undrawn rows is a filler that is not compared.
    const Case cases[] = {
        {0, 0.0f, false, 0},          // right at the camera end: o = 0 is not drawn
        {1, 0.0f, true, -20.0f},
        {-1, 0.0f, false, 0},         // o = 20, the far half
        {49, 0.0f, true, -980.0f},
        {-50, 0.0f, false, 0},        // o = 1000 stays where it is
        {-40, 40.0f, true, -200.0f},  // o = 1800 wraps to -200
        {-50, 40.0f, false, 0},       // o = 2000 wraps to 0
        {0, 0.02f, false, 0},         // o = 0.5
        {40, 0.02f, true, -799.5f},
    };
    for (const Case& c : cases) {
        for (int side : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "segment " << c.number << " side " << side << " t " << c.t);
            const auto place = canyon::placeSegment(c.number, side, c.t);
            ASSERT_EQ(place.has_value(), c.drawn);
            if (place) {
                EXPECT_NEAR(place->offset, c.offset, 1e-3f);
                // The factor is two pi / 1000, so z swings through one full wave of height 10 over
                // the drawn 1000 units, and the two sides get opposite signs.
                const float z = 10.0f * std::cos(0.006283186f * c.offset);
                EXPECT_NEAR(place->z, side == 0 ? z : -z, 1e-4f);
                // The remainder of a negative odd number is -1, so comparing with 0 sorts even
                // from odd for negative segments too.
                EXPECT_EQ(place->xScale, c.number % 2 == 0 ? 2.0f : -2.0f);
            }
        }
    }
}

TEST(CanyonSegments, DrawnSegmentsCloseUpEdgeToEdgeWithAlternateMirroring)
{
    for (float t = 0.0f; t < 56.0f; t += 0.37f) {
        SCOPED_TRACE(testing::Message() << "t " << t);
        std::vector<canyon::SegmentPlacement> drawn;
        // The loop is 2000 units long and its drawn half 1000, which has room for 50 segments of
        // 20 units.
        for (int number = canyon::firstSegment; number < canyon::firstSegment + canyon::segmentSlots; ++number) {
            if (const auto place = canyon::placeSegment(number, 0, t)) {
                drawn.push_back(*place);
            }
        }
        // One short where a segment sits exactly on the undrawn bound at +1000 or 0.
        ASSERT_GE(drawn.size(), 49u);
        ASSERT_LE(drawn.size(), 50u);
        // Once some segments have wrapped, number order is no longer order along the canyon, so
        // neighbours must be found by offset.
        std::sort(drawn.begin(), drawn.end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
        EXPECT_GE(drawn.front().offset, -1000.0f);
        EXPECT_LT(drawn.back().offset, 0.0f);
        for (std::size_t i = 1; i < drawn.size(); ++i) {
            // Segments are 20 units long: no gap, no overlap, and neighbours mirrored.
            EXPECT_NEAR(drawn[i].offset - drawn[i - 1].offset, 20.0f, 2e-3f);
            // This holds across the wrap as well: the numbers meeting there differ by 99, so one
            // is still even and the other odd.
            EXPECT_EQ(drawn[i].xScale, -drawn[i - 1].xScale);
        }
    }
}

TEST(CanyonPlankton, LeavesThroughOneSideAndComesBackThroughTheOther)
{
    struct Case {
        float in[3];
        float out[3];
    };
    // Each axis moves in steps of 1500 until its bound holds: x = 3100 passes 1600 and 100 and
    // ends at -1400. For z = -600 the step up gives 900, which is above 500, so the step down
    // brings it back to -600.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},                    // on the bounds: untouched
        {{-2000, 1500, 500}, {-2000, 1500, 500}},  // x is never raised, and the upper bounds hold
        {{100, 10, 0}, {-1400, 10, 0}},
        {{3100, -10, 600}, {-1400, 1490, -900}},
        {{-10, 3100, -500}, {-10, 100, -500}},
        {{-10, 1600, -600}, {-10, 100, -600}},  // z below the box: the step overshoots, back to where it was
    };
    for (const Case& c : cases) {
        float x = c.in[0], y = c.in[1], z = c.in[2];
        canyon::wrapPlankton(x, y, z);
        EXPECT_EQ(x, c.out[0]) << c.in[0];
        EXPECT_EQ(y, c.out[1]) << c.in[1];
        EXPECT_EQ(z, c.out[2]) << c.in[2];
    }
}

TEST(CanyonPlankton, ScatterTakesSixDrawsPerParticleInOrder)
{
    for (int count : {1, 3, canyon::planktonCount}) {
        RandomGenerator random;
        // The copy carries the whole state, so reference yields the same numbers that
        // scatterPlankton is about to take.
        RandomGenerator reference = random;
        std::vector<float> homes, velocities;
        canyon::scatterPlankton(random, count, homes, velocities);
        ASSERT_EQ(homes.size(), 4u * count);
        ASSERT_EQ(velocities.size(), 4u * count);

        // Position x, y, z, then three speeds; the last speed drives the drift along the canyon.
        const double x = reference.uniformSigned(), y = reference.uniform(), z = reference.uniformSigned();
        // Declarators in one statement are evaluated left to right, so a, b and c hold draws four,
        // five and six.
        const double a = reference.uniform(), b = reference.uniform(), c = reference.uniform();
        EXPECT_FLOAT_EQ(homes[0], static_cast<float>(x) * 3500.0f);
        EXPECT_FLOAT_EQ(homes[1], static_cast<float>(y) * 1200.0f);
        EXPECT_FLOAT_EQ(homes[2], static_cast<float>(z) * 500.0f);
        // The speeds are stored in the reverse of their draw order, each as base * (3 u + 1): a
        // draw of 0.5 gives 7 * 2.5 = 17.5 along x.
        EXPECT_FLOAT_EQ(velocities[0], 7.0f * (static_cast<float>(c) * 3.0f + 1.0f));
        EXPECT_FLOAT_EQ(velocities[1], 0.875f * (static_cast<float>(b) * 3.0f + 1.0f));
        EXPECT_FLOAT_EQ(velocities[2], 0.875f * (static_cast<float>(a) * 3.0f + 1.0f));

        // The first particle's six draws are already replayed, so the count starts at 6; the next
        // numbers agree only if exactly 6 * count were taken.
        for (int i = 6; i < 6 * count; ++i) {
            reference.next32();
        }
        EXPECT_EQ(random.next32(), reference.next32()) << count << " particles";

        for (int i = 0; i < count; ++i) {
            const float* home = &homes[4 * static_cast<std::size_t>(i)];
            const float* velocity = &velocities[4 * static_cast<std::size_t>(i)];
            EXPECT_GT(home[0], -3500.0f);
            EXPECT_LT(home[0], 3500.0f);
            EXPECT_GE(home[1], 0.0f);
            EXPECT_LT(home[1], 1200.0f);
            EXPECT_EQ(home[3], 1.0f);
            EXPECT_GE(velocity[0], 7.0f);
            EXPECT_LE(velocity[0], 28.0f);
            EXPECT_EQ(velocity[3], 0.0f);
        }
    }
}

TEST(CanyonCamera, PassesThroughItsKeysAndNeverCuts)
{
    CameraPath camera;
    canyon::buildCamera(camera);
    struct Key {
        float t;
        math::Vector3 position;
    };
    const Key keys[] = {{0, {0, -600, -40}},
                        {16, {40, -600, -10}},
                        {24, {30, -585, -20}},
                        {32, {50, -590, -30}},
                        {48, {50, -590, -30}}};
    math::Vector3 previous{};
    math::Vector3 previousAngles{};
    std::size_t next = 0;
    for (int step = 0; step <= 56 * 60; ++step) {
        const float t = static_cast<float>(step) / 60.0f;
        camera.evaluate(t);
        const math::Vector3 p = camera.position();
        const math::Vector3 a = camera.angles();
        // Key times are whole beats, which step / 60 hits exactly (960 / 60 = 16), so plain
        // equality is enough. A key that is missed stops next from advancing, and the check after
        // the loop fails.
        if (next < std::size(keys) && t == keys[next].t) {
            EXPECT_NEAR(p.x, keys[next].position.x, 1e-3f) << "t " << t;
            EXPECT_NEAR(p.y, keys[next].position.y, 1e-3f) << "t " << t;
            EXPECT_NEAR(p.z, keys[next].position.z, 1e-3f) << "t " << t;
            ++next;
        }
        if (step > 0) {
            // A glide: a quarter unit and about half a degree at most per frame at 60 frames a beat.
            const float moved = std::hypot(p.x - previous.x, p.y - previous.y, p.z - previous.z);
            const float turned = std::max({std::fabs(a.x - previousAngles.x), std::fabs(a.y - previousAngles.y),
                                           std::fabs(a.z - previousAngles.z)});
            ASSERT_LT(moved, 0.25f) << "t " << t;
            ASSERT_LT(turned, 0.01f) << "t " << t;
        }
        previous = p;
        previousAngles = a;
    }
    EXPECT_EQ(next, std::size(keys));
}
