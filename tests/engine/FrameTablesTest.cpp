/*
 * Checks the tables and vertices computed on the CPU for the blur, the screen quads and the
 * loading ring. Each function is called directly with fixed sizes and its entries are compared
 * with worked values, so no device is needed. The tests also fix the order of the entries, which
 * whoever draws with them relies on.
 */
#include "engine/BlurTables.h"
#include "engine/LoadingRingGeometry.h"
#include "engine/QuadGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorna;

TEST(BlurTables, WeightsFollowTheBrightenedGaussian)
{
    const BlurTables tables = makeBlurTables(341, 256, 128, 96);
    // The weights mirror around entry 4 and add up to about 1.347 rather than 1, so each blur pass
    // also brightens the picture.
    const float expected[9] = {0.091325f, 0.128537f, 0.164080f, 0.189965f, 0.199471f,
                               0.189965f, 0.164080f, 0.128537f, 0.091325f};
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(tables.weightsH[i], expected[i], 2e-6f) << i;
        EXPECT_EQ(tables.weightsV[i], tables.weightsH[i]);
        EXPECT_FLOAT_EQ(tables.offsetsH[i], static_cast<float>(i - 4) / 128.0f);
        EXPECT_FLOAT_EQ(tables.offsetsV[i], static_cast<float>(i - 4) / 96.0f);
    }
}

TEST(BlurTables, DownSampleTapsFormAFourByFourBoxBetweenTexels)
{
    const BlurTables tables = makeBlurTables(341, 256, 128, 96);
    // Entry (a + 2) * 4 + (b + 2) for a, b in -2..1.
    EXPECT_FLOAT_EQ(tables.downSampleOffsets[0].x, -1.5f / 341.0f);
    EXPECT_FLOAT_EQ(tables.downSampleOffsets[0].y, -1.5f / 256.0f);
    // Entry 1 moves one step in y and entry 4 one step in x: x changes slowest. Entry 15 is a = b
    // = 1, half a texel further at 1.5.
    EXPECT_FLOAT_EQ(tables.downSampleOffsets[1].y, -0.5f / 256.0f);
    EXPECT_FLOAT_EQ(tables.downSampleOffsets[4].x, -0.5f / 341.0f);
    EXPECT_FLOAT_EQ(tables.downSampleOffsets[15].x, 1.5f / 341.0f);
    EXPECT_FLOAT_EQ(tables.downSampleOffsets[15].y, 1.5f / 256.0f);
    EXPECT_EQ(tables.downSampleOffsets[7].z, 0.0f);
}

TEST(QuadGeometry, LetterboxBandFollowsTheAspect)
{
    struct Case {
        int aspectIndex;
        float top;
    };
    // An index of -1 falls back to the band of index 0.
    const Case cases[] = {{0, 0.75f}, {1, 0.9f}, {2, 1.0f}, {-1, 0.75f}};
    for (const Case& c : cases) {
        const QuadVertices quad = letterboxQuad(c.aspectIndex);
        EXPECT_FLOAT_EQ(quad[0].position[1], c.top) << c.aspectIndex;
        EXPECT_FLOAT_EQ(quad[2].position[1], -c.top) << c.aspectIndex;
        EXPECT_EQ(quad[0].position[2], 1.0f);
    }
    const QuadVertices full = fullScreenQuad();
    EXPECT_EQ(full[0].position[0], -1.0f);
    EXPECT_EQ(full[0].position[1], 1.0f);
    EXPECT_EQ(full[2].texCoord[0], 1.0f);
    EXPECT_EQ(full[2].texCoord[1], 1.0f);
}

TEST(LoadingRing, GrowsClockwiseFromTwelveAndCloses)
{
    const auto vertices = makeRingVertices();
    // 273 pairs of an outer (0.4) and an inner (0.37) vertex: 272 segments and the pair that
    // closes the ring.
    ASSERT_EQ(vertices.size(), 546u);
    EXPECT_NEAR(vertices[0].position[0], 0.0f, 1e-6f);
    EXPECT_NEAR(vertices[0].position[1], 0.4f, 1e-6f);
    EXPECT_NEAR(vertices[1].position[1], 0.37f, 1e-6f);
    // Clockwise on screen: the second pair lies to the right of twelve o'clock.
    EXPECT_GT(vertices[2].position[0], 0.0f);
    // The last pair closes the ring onto the first.
    EXPECT_NEAR(vertices[544].position[0], vertices[0].position[0], 1e-5f);
    EXPECT_NEAR(vertices[544].position[1], vertices[0].position[1], 1e-5f);

    const auto indices = makeRingIndices();
    ASSERT_EQ(indices.size(), 546u);
    EXPECT_EQ(indices[545], 545);

    EXPECT_EQ(ringPrimitiveCount(0), 0);
    EXPECT_EQ(ringPrimitiveCount(1), 2);
    EXPECT_EQ(ringPrimitiveCount(272), 544);
    // Steps past 272 are held at 544 triangles, which is all that a strip of 546 vertices has;
    // more would read past the indices.
    EXPECT_EQ(ringPrimitiveCount(299), ringPrimitiveCount(272));
}
