/*
 * Checks the finale's layout rules as plain numbers, without a scene or a device. Placement is
 * tied to the random generator: a load step must take a fixed count of draws in a fixed order,
 * which the tests check by replaying the draws on a twin with the same state. The per-frame rules
 * depend on time or on a few positions: leaf fades, the crossfades between sub-scenes, the drawing
 * order of leaf clouds and the manta's flight. The last test ties the rock tower to the points of
 * the rock spiral.
 */
#include "scenes/FinaleLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace vorna;
using namespace vorna::finale;

namespace {

// How many values `step` takes from a generator: it is run on one generator, and the next value
// must match a twin generator advanced by exactly that many.
bool takesExactly(const std::function<void(RandomGenerator&)>& step, int draws)
{
    RandomGenerator used;
    RandomGenerator twin;
    used.seed(77);
    twin.seed(77);
    step(used);
    for (int i = 0; i < draws; ++i) {
        twin.next32();
    }
    // Comparing two values in a row keeps a chance match of one number from passing; && runs left
    // to right, so the second pair is read only after the first has matched.
    return used.next32() == twin.next32() && used.next32() == twin.next32();
}

math::Vector3 translationOf(const math::Matrix4& m) { return {m(3, 0), m(3, 1), m(3, 2)}; }

}  // namespace

TEST(FinaleLayout, LoadStepsTakeTheirNumberOfRandomDraws)
{
    Leaves leaves;
    const struct {
        const char* step;
        std::function<void(RandomGenerator&)> run;
        int draws;
    } steps[] = {
        // Twelve angles, then per tree a discarded value and the two growth timings.
        {"tree placement", [](RandomGenerator& r) { placeTrees(r); }, 12 + 12 * 3},
        // Ten per leaf.
        {"one tree's leaves", [&](RandomGenerator& r) { layoutLeaves({}, r, leaves); }, 10 * leavesPerSystem},
    };
    for (const auto& s : steps) {
        EXPECT_TRUE(takesExactly(s.run, s.draws)) << s.step;
        EXPECT_FALSE(takesExactly(s.run, s.draws + 1)) << s.step;
    }
}

TEST(FinaleLayout, TreesStandOnTheirTableRowsWithTheirDrawsInOrder)
{
    RandomGenerator random;
    random.seed(5);
    RandomGenerator replay;
    replay.seed(5);
    const Trees trees = placeTrees(random);

    for (int i = 0; i < treeCount; ++i) {
        EXPECT_FLOAT_EQ(trees.angle[i], static_cast<float>(replay.uniformSigned()) * 3.14159265f);
    }
    // This needs a second loop, because placeTrees draws all twelve angles before the first tree's
    // timings; one merged loop would read the wrong numbers.
    for (int i = 0; i < treeCount; ++i) {
        replay.uniformSigned();
        EXPECT_FLOAT_EQ(trees.grow[i].x, static_cast<float>(replay.uniform()) * 30.0f);
        EXPECT_FLOAT_EQ(trees.grow[i].y, static_cast<float>(replay.uniform()) * 20.0f);
    }
    // Row 3 (-5181.0977, -2374.6750, -631.7023): stored axis-exchanged, stood at (x0, y0, -z0).
    EXPECT_EQ(trees.positions[3], (math::Vector3{-5181.0977f, 631.7023f, -2374.6750f}));
    const math::Vector3 foot = translationOf(trees.world[3]);
    EXPECT_FLOAT_EQ(foot.x, -5181.0977f);
    EXPECT_FLOAT_EQ(foot.y, -2374.6750f);
    EXPECT_FLOAT_EQ(foot.z, 631.7023f);
    // Scaled by five and stood up: the mesh's +y points to world up (-z).
    EXPECT_NEAR(trees.world[3](1, 2), -5.0f, 1e-4f);
}

// The count would not notice two of a leaf's ten draws swapped: replay them from a twin generator.
TEST(FinaleLayout, LeavesTakeTheirTenDrawsInOrder)
{
    RandomGenerator random;
    random.seed(9);
    RandomGenerator replay = random;
    const math::Vector3 base{-1000, 2000, 600};
    Leaves leaves;
    layoutLeaves(base, random, leaves);
    const float pi = 3.14159265f;
    for (std::size_t j = 0; j < static_cast<std::size_t>(leavesPerSystem); ++j) {
        SCOPED_TRACE(testing::Message() << "leaf " << j);
        // A box 700 wide around the tree, 1100 deep and centred 1200 below it.
        const float x = base.x + signedDraw(replay) * 350.0f;
        const float y = base.y + signedDraw(replay) * 350.0f;
        const float z = base.z - 1200.0f + signedDraw(replay) * 550.0f;
        ASSERT_EQ(leaves.centres[j * 4], x);
        ASSERT_EQ(leaves.centres[j * 4 + 1], y);
        ASSERT_EQ(leaves.centres[j * 4 + 2], z);
        ASSERT_EQ(leaves.size[j], (unitDraw(replay) + 1.0f) * 500.0f);
        const float fade = unitDraw(replay);
        ASSERT_EQ(leaves.fade[j], fade);
        // paramA keeps the drawn fade, since animateLeaves later overwrites fade.
        ASSERT_EQ(leaves.paramA[j], fade);
        ASSERT_FLOAT_EQ(leaves.fadePhase[j], signedDraw(replay) * pi);
        ASSERT_FLOAT_EQ(leaves.fadeRate[j], signedDraw(replay) * 0.3f + 0.1f);
        ASSERT_FLOAT_EQ(leaves.sizePhase[j], signedDraw(replay) * pi);
        ASSERT_FLOAT_EQ(leaves.sizeRate[j], signedDraw(replay) * 0.3f + 0.1f);
        ASSERT_FLOAT_EQ(leaves.spare[j], unitDraw(replay) * 100.0f);
    }
    EXPECT_EQ(random.next32(), replay.next32());
}

TEST(FinaleLayout, LeavesScatterBelowTheirTreeAndFadeInFromBeatEightToTwentyFour)
{
    RandomGenerator random;
    Leaves leaves;
    const math::Vector3 base{-1000, 2000, 600};
    layoutLeaves(base, random, leaves);
    for (int j = 0; j < leavesPerSystem; ++j) {
        EXPECT_LE(std::fabs(leaves.centres[j * 4] - base.x), 350.0f);
        EXPECT_LE(std::fabs(leaves.centres[j * 4 + 1] - base.y), 350.0f);
        EXPECT_LE(std::fabs(leaves.centres[j * 4 + 2] - (base.z - 1200.0f)), 550.0f);
        EXPECT_EQ(leaves.fade[j], leaves.paramA[j]);
    }
    // The fade is scaled by a ramp from 0 at beat 8 to 1 at beat 24. The full range is 0.3 to 0.9,
    // so beat 16, half way, halves it to 0.15 to 0.45.
    const struct {
        float t;
        float lowFade, highFade;
    } cases[] = {
        {0.0f, 0.0f, 0.0f}, {8.0f, 0.0f, 0.0f}, {16.0f, 0.15f, 0.45f}, {24.0f, 0.3f, 0.9f}, {90.0f, 0.3f, 0.9f}};
    for (const auto& c : cases) {
        // The same leaves go through all the times in turn, so fade must come back at beat 16
        // after being 0 at beat 8; a frame cannot build on the last one's fade.
        animateLeaves(leaves, c.t);
        for (int j = 0; j < leavesPerSystem; ++j) {
            ASSERT_GE(leaves.fade[j], c.lowFade - 1e-5f) << "t = " << c.t;
            ASSERT_LE(leaves.fade[j], c.highFade + 1e-5f) << "t = " << c.t;
            ASSERT_GE(leaves.size[j], 90.0f);
            ASSERT_LE(leaves.size[j], 210.0f);
        }
    }
}

TEST(FinaleLayout, SubScenesFollowEachOtherWithEightBeatCrossfades)
{
    // A "to" of -1 means that one sub-scene is shown alone, with a blend of 0. Crossfades start at
    // 28, 44, 60, 76 and 92; when one ends, its target becomes "from", as at beat 36.
    const struct {
        float t;
        int from, to;
        float blend;
    } cases[] = {
        {0.0f, 0, -1, 0.0f},   {27.99f, 0, -1, 0.0f}, {28.0f, 0, 1, 0.0f},  {32.0f, 0, 1, 0.5f},
        {36.0f, 1, -1, 0.0f},  {43.9f, 1, -1, 0.0f},  {44.0f, 1, 2, 0.0f},  {50.0f, 1, 2, 0.8535534f},
        {52.0f, 2, -1, 0.0f},  {60.0f, 2, 3, 0.0f},   {68.0f, 3, -1, 0.0f}, {76.0f, 3, 4, 0.0f},
        {84.0f, 4, -1, 0.0f},  {92.0f, 4, 5, 0.0f},   {99.99f, 4, 5, 1.0f}, {100.0f, 5, -1, 0.0f},
        {126.0f, 5, -1, 0.0f},
    };
    for (const auto& c : cases) {
        const Frame frame = frameAt(c.t);
        EXPECT_EQ(frame.from, c.from) << "t = " << c.t;
        EXPECT_EQ(frame.to, c.to) << "t = " << c.t;
        EXPECT_NEAR(frame.blend, c.blend, 1e-5f) << "t = " << c.t;
    }
}

TEST(FinaleLayout, CrossfadeRisesSmoothlyOverEightBeats)
{
    EXPECT_FLOAT_EQ(crossfadeFactor(28.0f, 28.0f), 0.0f);
    // The curve is half a cosine wave: two of eight beats in, it gives 0.5 - 0.5 * cos(pi / 4) =
    // 0.1464466, and six beats in 0.8535534, the blend expected at beat 50 above.
    EXPECT_NEAR(crossfadeFactor(30.0f, 28.0f), 0.1464466f, 1e-6f);
    EXPECT_NEAR(crossfadeFactor(36.0f, 28.0f), 1.0f, 1e-6f);
    float previous = 0.0f;
    // Starts one step after 28, where the factor is still 0 and could not exceed previous.
    for (float t = 28.125f; t < 36.0f; t += 0.125f) {
        const float a = crossfadeFactor(t, 28.0f);
        EXPECT_GT(a, previous);
        previous = a;
    }
}

TEST(FinaleLayout, LeafCloudsDrawByAscendingKeyAndTiesKeepTheLowerIndexFirst)
{
    std::vector<LeafOrder> order;
    const float keys[] = {5, 2, 7, 2, 0.5f, 7, 2, 9, 1, 5};
    for (int k = 0; k < 10; ++k) {
        order.push_back({k, keys[k]});
    }
    sortLeafOrder(order);
    // Systems 1, 3 and 6 share key 2 and must come out in that order, which a sort on the key
    // alone would not promise.
    const int expected[] = {4, 8, 1, 3, 6, 0, 9, 2, 5, 7};
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(order[k].system, expected[k]) << "place " << k;
    }
    // The key measures across the ground from the eye (at minus the camera position) and takes
    // the cloud's own height.
    EXPECT_FLOAT_EQ(leafKey({3, 4, 12}, {-3, -4, 1000}), 12.0f);
    // Here the eye stands at (-3, -4) and the cloud's height is 0: sqrt(9 + 16) = 5. In the check
    // above the eye shares the cloud's ground point, which leaves just the height, 12.
    EXPECT_FLOAT_EQ(leafKey({0, 0, 0}, {3, 4, 0}), 5.0f);
}

TEST(FinaleLayout, MantaLeavesItsTrackForTheDiagonalAtBeatEighty)
{
    const math::Vector3 track{100, 200, 300};
    const math::Matrix4 before = mantaWorld(79.99f, track);
    EXPECT_EQ(translationOf(before), track);
    EXPECT_FLOAT_EQ(before(0, 0), 14.0f);

    const math::Matrix4 at = mantaWorld(80.0f, track);
    EXPECT_FLOAT_EQ(at(0, 0), 40.0f);
    EXPECT_EQ(translationOf(at), (math::Vector3{-1749, -2242, 0}));
    // The flight covers 50 units per beat on both x and y: 17 beats after 80, x is -1749 - 850 =
    // -2599.
    EXPECT_EQ(translationOf(mantaWorld(97.0f, track)), (math::Vector3{-2599, -3092, 0}));
    EXPECT_EQ(translationOf(mantaWorld(98.0f, track)), (math::Vector3{-2649, -3142, 0}));
}

TEST(FinaleLayout, RockTowerHasAllItsInstancesNarrowingUpwards)
{
    const std::vector<math::Matrix4> rocks = rockWorlds();
    ASSERT_EQ(rocks.size(), static_cast<std::size_t>(rockCount));
    // The foot: the first table point scaled by 12.5, moved to the tower's place.
    const math::Vector3 foot = translationOf(rocks[0]);
    EXPECT_NEAR(foot.x, 167.287f * 12.5f - 3692.0f, 0.01f);
    EXPECT_NEAR(foot.y, 2109.0f, 0.01f);
    EXPECT_NEAR(foot.z, -299.0f + 1050.0f, 0.01f);
    // The top: table point 339 scaled, its height turned upwards (world up is -z).
    const math::Vector3 top = translationOf(rocks[339]);
    EXPECT_NEAR(top.x, -95.0269f * 12.5f - 3692.0f, 0.05f);
    // The height is stretched by 1.35 on top of the scale: 751 - 1.35 * 7550.68 = about -9442, far
    // above the foot at 751.
    EXPECT_NEAR(top.z, -299.0f - 1.35f * 604.0543f * 12.5f + 1050.0f, 0.1f);
    // Rocks shrink from 100 to 32.2 units; the scaling's length survives the turns.
    auto scaleOf = [](const math::Matrix4& m) { return std::hypot(m(0, 0), m(0, 1), m(0, 2)); };
    EXPECT_NEAR(scaleOf(rocks[0]), 100.0f, 1e-3f);
    // The size drops by 67.8 over 339 steps, 0.2 for each step on average.
    EXPECT_NEAR(scaleOf(rocks[339]), 32.2f, 1e-3f);
}
