// The credits' layout and motion, checked without a device: each layout takes its numbers from
// the generator in its order and count (every later scene's layout depends on both), and the
// per-frame rules give what the scene shows.

#include "RandomDraws.h"
#include "scene/RandomGenerator.h"
#include "scenes/CreditsLayout.h"
#include "scenes/LandscapeTrees.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

using namespace vorna;

namespace {

constexpr float pi = 3.1415927f;

// Matrices here act on row vectors, so the translation sits in row 3, and rows 0 to 2 are where
// the local axes go, each as long as the scale along it.
math::Vector3 origin(const math::Matrix4& m) { return {m(3, 0), m(3, 1), m(3, 2)}; }
math::Vector3 axis(const math::Matrix4& m, int row) { return {m(row, 0), m(row, 1), m(row, 2)}; }

// Angle of box k's centre about the ring's axis.
float ringAngle(int k, float t)
{
    const math::Vector3 c = origin(credits::boxWorld(k, t));
    return std::atan2(c.y - credits::rockOffset.y, c.x - credits::rockOffset.x);
}

float angleBetween(float from, float to) { return std::remainder(to - from, 2.0f * pi); }

}  // namespace

TEST(CreditsEnvelopeTest, FlickersInHoldsAndBrightensBeforeItEnds)
{
    constexpr float end = 43.0f;
    struct Case {
        float beforeEnd;
        int draws;      // taken from the generator for this frame
        float diffuse;  // checked when no draw decides it
    };
    const Case cases[] = {
        {14.01f, 0, 0.0f},                    // not yet up
        {12.0f, 2, 0.0f},                     // flickering: random
        {10.3f, 2, 0.0f},                     // still flickering 3.7 beats in
        {10.2f, 0, 0.6f},                     // holding
        {6.01f, 0, 0.6f},  {5.0f, 0, 0.76f},  // brightening
        {3.0f, 0, 0.9f},                      // as bright as it gets
        {0.001f, 0, 0.9f},
    };
    for (const Case& c : cases) {
        RandomGenerator random;
        // The copy is taken before the call, so it can replay the very draws the light is about to
        // take.
        RandomGenerator expected = random;
        const credits::CreditLight light = credits::creditLight(end - c.beforeEnd, end, random);
        if (c.draws == 2) {
            // The flicker's ceiling grows by 0.4 per beat and the result is capped at the hold's
            // level: with 12 beats left it is 0.4 * 2 = 0.8, so a draw of 0.5 gives 0.4, and a
            // draw of 0.9 is cut from 0.72 to 0.6.
            const float a = 0.4f * (14.0f - c.beforeEnd);
            EXPECT_FLOAT_EQ(light.diffuse, std::min(static_cast<float>(expected.uniform()) * a, 0.6f)) << c.beforeEnd;
            EXPECT_FLOAT_EQ(light.flash, static_cast<float>(expected.uniform())) << c.beforeEnd;
        } else {
            EXPECT_NEAR(light.diffuse, c.diffuse, 1e-5f) << c.beforeEnd;
            EXPECT_EQ(light.flash, 0.0f) << c.beforeEnd;
        }
        // Equal next values mean both generators stand at the same place: two draws on for a
        // flickering frame, none for a held one.
        EXPECT_EQ(random.next32(), expected.next32()) << "draws at " << c.beforeEnd;
    }
}

TEST(CreditsEnvelopeTest, TheFlickerNeverOutshinesTheHold)
{
    RandomGenerator random;
    float brightest = 0.0f;
    // Beats 29 to 32.75 are 14 to 10.25 before the end, the flickering stretch. One generator runs
    // through all the steps, so each sees fresh numbers.
    for (float t = 29.0f; t < 32.75f; t += 0.01f) {
        brightest = std::max(brightest, credits::creditLight(t, 43.0f, random).diffuse);
    }
    EXPECT_LE(brightest, 0.6f);
    // Without this lower bound a light that stayed dark would pass too.
    EXPECT_GT(brightest, 0.5f);
}

TEST(CreditsBoxRingTest, BoxesStandOnARingAroundTheTowerAndRiseByTwentyFivePerBeat)
{
    for (float t : {68.5f, 72.0f, 75.9f}) {
        for (int k = 0; k < credits::boxCount; ++k) {
            const math::Matrix4 m = credits::boxWorld(k, t);
            const math::Vector3 c = origin(m);
            EXPECT_NEAR(std::hypot(c.x - credits::rockOffset.x, c.y - credits::rockOffset.y), 700.0f, 0.05f) << k;
            EXPECT_NEAR(c.z, credits::rockOffset.z, 0.01f) << k;
            // The box's long axis is the world's vertical.
            const math::Vector3 up = axis(m, 1);
            // Row 1 carries the height as its length: at beat 72 that is 4 * 25 + 70 = 170.
            EXPECT_NEAR(up.z, (t - 68.0f) * 25.0f + 70.0f, 0.01f) << k;
            EXPECT_NEAR(std::hypot(up.x, up.y), 0.0f, 0.01f) << k;
            // Still mirrored through the axis: the width runs back towards the tower.
            const math::Vector3 across = axis(m, 0);
            // The factor is negative at all three times, for example -72 * 0.6 + 5 = -38.2 at beat
            // 72. The length shows only 38.2, so the next check finds the sign: a negative dot
            // product with the outward direction.
            EXPECT_NEAR(math::length(across), std::fabs((t - 144.0f) * 0.6f + 5.0f), 0.01f) << k;
            EXPECT_LT(across.x * (c.x - credits::rockOffset.x) + across.y * (c.y - credits::rockOffset.y), 0.0f) << k;
        }
    }
}

TEST(CreditsBoxRingTest, NeighboursTurnInOppositeSenses)
{
    for (int k = 0; k < credits::boxCount; ++k) {
        // The sign is right only while the turn over these two beats stays under half a circle,
        // because angleBetween reports the shorter way round.
        const float turned = angleBetween(ringAngle(k, 70.0f), ringAngle(k, 72.0f));
        if (k % 2 == 0) {
            EXPECT_GT(turned, 0.1f) << k;
        } else {
            EXPECT_LT(turned, -0.1f) << k;
        }
    }
    // Seventeen places 2 pi / 17 apart, before each box's own turn.
    EXPECT_NEAR(angleBetween(ringAngle(0, 70.0f), ringAngle(2, 70.0f)),
                2 * 0.36959913f + (std::sin(0.7f + 70.0f) - std::sin(70.0f)) * 0.08f, 1e-4f);
}

TEST(CreditsRockTowerTest, GrowsTenRocksPerBeatUpToThreeHundredForty)
{
    struct Case {
        float t;
        int rocks;
    };
    // One rock stands from beat -7 and another joins every tenth of a beat: at 0.55 that is 75
    // whole tenths plus the first rock, 76. The last of the 340 arrives 339 tenths on, at 26.9.
    const Case cases[] = {
        {-7.5f, 0},   {-7.0f, 1},    {-6.05f, 10}, {0.0f, 71},   {0.55f, 76},
        {10.0f, 171}, {26.85f, 339}, {26.9f, 340}, {40.0f, 340},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(credits::visibleRocks(c.t), c.rocks) << c.t;
    }
    // Both t and t + 1 stay between -7 and 26.9, where neither the empty start nor the full tower
    // bends the rate.
    for (float t = -5.0f; t < 25.0f; t += 0.37f) {
        EXPECT_EQ(credits::visibleRocks(t + 1.0f) - credits::visibleRocks(t), 10) << t;
    }
}

TEST(CreditsLayoutTest, EachLayoutTakesItsNumberOfDrawsSpareOnesIncluded)
{
    // The attractors need placed trees, which come from a generator of their own so that their
    // draws stay out of the counts.
    RandomGenerator treeRandom;
    const credits::Trees trees = credits::placeTrees(treeRandom);
    struct Case {
        const char* what;
        std::function<void(RandomGenerator&)> layout;
        std::int64_t draws;
    };
    const Case cases[] = {
        {"trees: an angle per slot, spare slots too", [](RandomGenerator& r) { credits::placeTrees(r); },
         credits::treeSlots},
        {"ground: three per particle", [](RandomGenerator& r) { credits::groundCentres(r); },
         3 * credits::groundParticles},
        {"attractors: eight per particle, four never shown",
         [&](RandomGenerator& r) { credits::placeAttractors(trees, r); }, 8 * credits::attractorParticles},
        {"tubes: two per point",
         [](RandomGenerator& r) {
             std::array<SplinePath, 2> tracks;
             credits::layTubeTracks(tracks, r);
         },
         2 * 2 * credits::tubePoints},
        {"clouds: ten per cloud, one spare", [](RandomGenerator& r) { credits::scatterClouds(r); },
         10 * credits::cloudParticles},
        {"orbit: eight per spark", [](RandomGenerator& r) { credits::scatterOrbit(r); }, 8 * credits::orbitParticles},
    };
    for (const Case& c : cases) {
        RandomGenerator random;
        const RandomGenerator before = random;
        c.layout(random);
        EXPECT_EQ(test::drawsBetween(before, random, 100000), c.draws) << c.what;
    }
}

TEST(CreditsLayoutTest, TreesTurnByTheirDrawsOnTheirFeetAndStartTwoBeatsApart)
{
    RandomGenerator random;
    RandomGenerator twin = random;
    const credits::Trees trees = credits::placeTrees(random);
    // The loop runs over all slots, spare ones included, because a spare slot's draw moves the
    // generator on just like a tree's.
    for (int slot = 0; slot < credits::treeSlots; ++slot) {
        EXPECT_FLOAT_EQ(trees.angles[slot], static_cast<float>(twin.uniformSigned()) * 3.14159265f) << slot;
    }
    for (int k = 0; k < credits::treeCount; ++k) {
        const math::Matrix4& world = trees.worlds[k];
        // Scaled by five, standing upright on the foot the landscape has for it.
        EXPECT_NEAR(world(3, 0), landscape::treeFeet[k][0], 1e-3f) << k;
        EXPECT_NEAR(world(3, 1), landscape::treeFeet[k][1], 1e-3f) << k;
        // The table's heights grow upwards and world up is -z, hence the sign.
        EXPECT_NEAR(world(3, 2), -landscape::treeFeet[k][2], 1e-3f) << k;
        // Turning keeps a row's length, so this reads the scale whatever angle was drawn.
        EXPECT_NEAR(math::length(math::Vector3{world(2, 0), world(2, 1), world(2, 2)}), 5.0f, 1e-4f) << k;
        EXPECT_EQ(trees.grow[k].y, 2.0f * static_cast<float>(k) + 8.0f) << k;
    }
}

TEST(CreditsLayoutTest, TubesRunFromCreditToCreditBelowThem)
{
    RandomGenerator random;
    std::array<SplinePath, 2> tracks;
    credits::layTubeTracks(tracks, random);
    for (int m = 0; m < 2; ++m) {
        ASSERT_EQ(tracks[m].pointCount(), credits::tubePoints);
        // No jitter where the sag is zero: the ends hang right below their credits.
        const math::Vector3 start = tracks[m].evaluate(0.0f);
        EXPECT_NEAR(start.x, credits::creditPlaces[m].x, 1e-2f) << m;
        EXPECT_NEAR(start.y, credits::creditPlaces[m].y, 1e-2f) << m;
        EXPECT_NEAR(start.z, credits::creditPlaces[m].z + 4940.0f, 1e-2f) << m;
        const math::Vector3 middle = tracks[m].evaluate(0.5f);
        // The sag goes towards smaller z: halfway along, the curve lies more than 90 short of the
        // mean z of its two ends.
        EXPECT_LT(middle.z, (credits::creditPlaces[m].z + credits::creditPlaces[m + 1].z) / 2 + 4940.0f - 90.0f) << m;
    }
}

TEST(CreditsLayoutTest, CloudsSettleAfterTheCreditsAndSparksCircleTheTower)
{
    RandomGenerator random;
    credits::Particles clouds = credits::scatterClouds(random);
    credits::Particles orbit = credits::scatterOrbit(random);
    float earlyLargest = 0.0f;
    float lateLargest = 0.0f;
    for (float t : {10.0f, 30.0f, 59.0f}) {
        credits::moveClouds(clouds, t);
        earlyLargest = std::max(earlyLargest, *std::max_element(clouds.size.begin(), clouds.size.end()));
    }
    for (float t : {61.0f, 70.0f}) {
        credits::moveClouds(clouds, t);
        lateLargest = std::max(lateLargest, *std::max_element(clouds.size.begin(), clouds.size.end()));
        for (float fade : clouds.fade) {
            // The fade may overshoot 0 to 1 by a tenth at either end; the 1e-5 only absorbs
            // rounding.
            EXPECT_GE(fade, -0.1f - 1e-5f);
            EXPECT_LE(fade, 1.1f + 1e-5f);
        }
    }
    EXPECT_GT(earlyLargest, 1500.0f);
    EXPECT_LE(lateLargest, 800.0f);

    credits::moveOrbit(orbit, 20.0f);
    for (std::size_t j = 0; j < orbit.size.size(); ++j) {
        // The centres hold four floats per particle, x, y and z first, hence the stride. These
        // limits bound a box around the tower, not the circle itself.
        EXPECT_LE(std::fabs(orbit.centres[j * 4] - credits::rockOffset.x), 1750.0f) << j;
        EXPECT_LE(std::fabs(orbit.centres[j * 4 + 1] - credits::rockOffset.y), 1750.0f) << j;
        EXPECT_LE(std::fabs(orbit.centres[j * 4 + 2] - credits::rockOffset.z), 12000.0f) << j;
    }
}
