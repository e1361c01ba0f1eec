/*
 * Follows the mushroom scene's sparks from their random start to their places on the mesh, and
 * checks the mushroom, gills and sky around them. Draw counts and replay cover the load, using a
 * copy of the generator taken beforehand. The motion tests update the scene at a beat of its
 * 24-beat window and compare positions, matrix rows or drawn ranges with values worked out in the
 * test. The last test measures the star picture's pixels alone and needs no loaded scene.
 */
#include "SceneFixtures.h"
#include "engine/MeshObject.h"
#include "platform/image/ImageDecoder.h"
#include "scenes/MushroomScene.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorna;

namespace {

constexpr float windowStart = 180.0f;

class MushroomSceneTest : public test::LoadedSceneFixture {
protected:
    void loadScene()
    {
        const LoadResult loaded = scene.load(context());
        ASSERT_TRUE(loaded.ok()) << loaded.error().describe();
        scene.setSchedule(windowStart, 204.0f);
    }
    void updateAt(float t) { scene.update(context(), 0.0f, 0.0f, windowStart + t); }

    // Gathers spark i from a flat array of four floats per spark, so i must be below size / 4.
    math::Vector4 spark(const std::vector<float>& values, std::size_t i) const
    {
        return {values[i * 4], values[i * 4 + 1], values[i * 4 + 2], values[i * 4 + 3]};
    }

    MushroomScene scene;
};

// Leaves w out, so only the positions count.
float distance(math::Vector4 a, math::Vector4 b)
{
    return math::length(math::Vector3{a.x - b.x, a.y - b.y, a.z - b.z});
}

}  // namespace

TEST_F(MushroomSceneTest, LoadTakesItsDrawsFromTheSharedGenerator)
{
    const MeshObject* mushroom = world->assets.mesh("mushroom3.X");
    ASSERT_NE(mushroom->firstContainer(), nullptr);
    // Each mesh vertex gets one spark, so the expected draws are worked out from the mesh.
    const auto vertices = static_cast<std::uint64_t>(mushroom->firstContainer()->mesh->vertexCount());
    struct Step {
        const char* what;
        std::uint64_t draws;
    };
    // For 800 vertices this would be 1600 + 5600 + 128 x 304 = 46112 draws.
    const Step steps[] = {
        {"seed and spread of every spark", 2 * vertices},
        {"cloud velocity, start and one unused draw per spark", 7 * vertices},
        {"128 gills: angle, direction, then 100 steps of three", 128 * (4 + 100 * 3)},
    };
    std::uint64_t expected = 0;
    for (const Step& step : steps) {
        expected += step.draws;
    }
    EXPECT_EQ(loadCountingDraws(scene, expected + 64), expected);
    EXPECT_EQ(static_cast<std::uint64_t>(scene.particleCount()), vertices);
    // Spark i leaves its burst 0.0025 i beats early: past vertex 800 some would never be seen
    // flying.
    EXPECT_LE(vertices, 801u);
}

// The draw count alone would not notice two draws swapped: replay the order from a copy of the
// generator (after the particle system's seed and spread) and compare every spark.
TEST_F(MushroomSceneTest, SparkCloudsTakeTheirDrawsInOrder)
{
    RandomGenerator replay = random();
    loadScene();
    const auto n = static_cast<std::size_t>(scene.particleCount());
    ASSERT_GT(n, 0u);
    // The two values per spark are only passed over here, so their order among themselves is not
    // checked.
    for (std::size_t i = 0; i < 2 * n; ++i) {
        replay.next32();
    }
    auto draw = [&replay] { return static_cast<float>(replay.uniformSigned()); };
    for (std::size_t i = 0; i < n; ++i) {
        // Starts as zeros because whole vectors are compared below, so the stored w must be 0 too.
        math::Vector4 velocity{};
        velocity.x = draw() * 80.5f;
        velocity.y = draw() * 80.5f;
        velocity.z = draw() * 80.5f;
        math::Vector4 start{};
        start.x = draw() * 30.0f;
        start.y = draw() * 30.0f;
        // The offset lifts the cloud: a draw of -1 gives 20 and a draw of 1 gives 80.
        start.z = draw() * 30.0f + 50.0f;
        start.w = 1.0f;
        // This seventh draw goes nowhere, but without it each later spark would be compared one
        // number off.
        draw();
        ASSERT_EQ(spark(scene.cloudVelocity(), i), velocity) << "spark " << i;
        ASSERT_EQ(spark(scene.cloudStart(), i), start) << "spark " << i;
    }
}

TEST_F(MushroomSceneTest, SparksFlyOutThenSettleOnTheTurningMushroom)
{
    loadScene();
    const auto n = static_cast<std::size_t>(scene.particleCount());
    // Reads the mushroom's transform at the time of the call, so updateAt must come first for the
    // goal to match the turned mushroom.
    const auto target = [this](std::size_t i) {
        return math::transform(spark(scene.surfacePoints(), i), scene.mushroomTransform());
    };

    updateAt(0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        // No time has passed, so velocity adds nothing and the match must be exact.
        ASSERT_EQ(distance(spark(scene.particlePositions(), i), spark(scene.cloudStart(), i)), 0.0f) << "spark " << i;
    }
    // At t = 6 spark 0 is halfway through its ease: midway between where its cloud has carried it
    // and its vertex. Later sparks are further along.
    updateAt(6.0f);
    const math::Vector4 start = spark(scene.cloudStart(), 0);
    const math::Vector4 velocity = spark(scene.cloudVelocity(), 0);
    // Where the cloud alone would have carried the spark after 6 beats, with no pull towards the
    // mesh.
    const math::Vector4 free{start.x + 6 * velocity.x, start.y + 6 * velocity.y, start.z + 6 * velocity.z, 1};
    const math::Vector4 goal = target(0);
    const math::Vector4 midway{(free.x + goal.x) / 2, (free.y + goal.y) / 2, (free.z + goal.z) / 2, 1};
    EXPECT_LT(distance(spark(scene.particlePositions(), 0), midway), 1e-2f);
    // Without a real gap between the two ends, the midway check would also pass for a spark
    // sitting at either one.
    EXPECT_GT(distance(free, goal), 10.0f);
    EXPECT_LT(mushroom::settleWeight(0, 6.0f), mushroom::settleWeight(n - 1, 6.0f));

    for (float t : {10.0f, 13.0f, 23.5f}) {
        updateAt(t);
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_LT(distance(spark(scene.particlePositions(), i), target(i)), 1e-3f)
                << "spark " << i << " at t " << t;
        }
    }
}

TEST_F(MushroomSceneTest, MushroomBulgesForAQuarterBeatAtBeatEight)
{
    loadScene();
    struct Case {
        float t;
        float width;
    };
    // The width peaks at 1.5 on beat 8 and is back to 1 an eighth of a beat to either side. At
    // 8.0625, halfway down, it is 1 + 0.5 x 0.5 = 1.25.
    const Case cases[] = {{2.0f, 1.0f}, {7.8f, 1.0f}, {7.875f, 1.0f}, {8.0f, 1.5f}, {8.0625f, 1.25f}, {8.2f, 1.0f}};
    for (const Case& c : cases) {
        updateAt(c.t);
        const math::Matrix4& w = scene.mushroomTransform();
        // Rotations keep lengths: the images of the x and z axes measure the width, y the height.
        const auto row = [&w](int r) { return math::length(math::Vector3{w(r, 0), w(r, 1), w(r, 2)}); };
        EXPECT_NEAR(row(0), c.width, 1e-5f) << "t " << c.t;
        EXPECT_NEAR(row(2), c.width, 1e-5f) << "t " << c.t;
        EXPECT_NEAR(row(1), 1.0f, 1e-5f) << "t " << c.t;
    }
}

TEST_F(MushroomSceneTest, GillsGrowFromBeatEightToTheEnd)
{
    loadScene();
    struct Case {
        float t;
        int start;
        int count;
    };
    // 512 points, so 511 segments; segment 0 is never drawn.
    const Case cases[] = {{0.0f, 1, 0}, {8.0f, 1, 0}, {16.0f, 1, 255}, {24.0f, 1, 510}};
    for (const Case& c : cases) {
        updateAt(c.t);
        for (int g : {0, MushroomScene::gillCount - 1}) {
            EXPECT_EQ(scene.gill(g).rangeStart(), c.start) << "t " << c.t;
            EXPECT_EQ(scene.gill(g).rangeCount(), c.count) << "t " << c.t;
        }
    }
}

TEST(MushroomEnvelopes, SparksShrinkAsTheSkinRipplesIn)
{
    struct Case {
        float t;
        float size;
        float ripple;
    };
    // The sizes fit a straight fall from beat 10 to 18: at 12, 5.5 x (1 - 2/8) = 4.125. The ripple
    // fits a cosine ease from 12 to 20: at 14, a quarter in, 8 x (1 - cos 45 degrees) = 2.343.
    const Case cases[] = {{0.0f, 5.5f, 0.0f},         {8.0f, 5.5f, 0.0f},    {12.0f, 4.125f, 0.0f},
                          {14.0f, 2.75f, 2.3431458f}, {16.0f, 1.375f, 8.0f}, {20.0f, 0.0f, 16.0f},
                          {24.0f, 0.0f, 16.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(mushroom::sparkSize(c.t), c.size, 1e-4f) << "t " << c.t;
        EXPECT_NEAR(mushroom::rippleDepth(c.t), c.ripple, 1e-4f) << "t " << c.t;
    }
}

// The sky tiles the star picture several times over and lets it drift, so its opposite edges must
// continue each other: a star cut by one edge goes on at the other.
TEST_F(MushroomSceneTest, StarPictureWrapsAtItsEdges)
{
    const auto bytes = pack.extract("stars-1.jpg");
    ASSERT_TRUE(bytes.has_value());
    std::string error;
    const auto picture = image::decodeImage(*bytes, error);
    ASSERT_TRUE(picture.has_value()) << error;
    const image::MipLevel& level = picture->levels.front();
    const auto brightness = [&level](std::uint32_t x, std::uint32_t y) {
        // Four bytes per pixel, row after row. Widening y first keeps the product from being
        // computed in 32 bits.
        const std::uint8_t* p = &level.data[(std::size_t(y) * level.width + x) * 4];
        return double(p[0]) + p[1] + p[2];
    };
    // Correlation of two lines of pixels, given by their first pixel and step.
    const auto correlation = [&](auto at, std::uint32_t length) {
        double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
        for (std::uint32_t i = 0; i < length; ++i) {
            const auto [a, b] = at(i);
            sa += a, sb += b, saa += a * a, sbb += b * b, sab += a * b;
        }
        const double n = length;
        return (sab - sa * sb / n) / std::sqrt((saa - sa * sa / n) * (sbb - sb * sb / n));
    };
    const std::uint32_t w = level.width, h = level.height;
    const double acrossSides = correlation(
        [&](std::uint32_t y) {
            return std::pair{brightness(w - 1, y), brightness(0, y)};
        },
        h);
    // Two touching columns in the middle show how alike true neighbours are in this picture.
    const double inside = correlation(
        [&](std::uint32_t y) {
            return std::pair{brightness(w / 2 - 1, y), brightness(w / 2, y)};
        },
        h);
    // Columns a quarter of the width apart give the level for pixels that do not touch, the
    // baseline for the checks below.
    const double apart = correlation(
        [&](std::uint32_t y) {
            return std::pair{brightness(w / 4, y), brightness(w / 2, y)};
        },
        h);
    const double acrossTop = correlation(
        [&](std::uint32_t x) {
            return std::pair{brightness(x, h - 1), brightness(x, 0)};
        },
        w);
    // Tests the measure itself: if touching columns did not stand out from distant ones, the two
    // edge checks would say nothing.
    EXPECT_GT(inside, apart + 0.2) << "neighbouring columns should look alike";
    EXPECT_GT(acrossSides, apart + 0.2) << "the right edge does not continue at the left";
    EXPECT_GT(acrossTop, apart + 0.2) << "the bottom edge does not continue at the top";
}
