/*
 * Checks the fixed table of points behind the rock tower: a few known entries, a path that draws
 * inwards as it climbs, and later calls that stay unchanged when a caller alters its points.
 */
#include "scenes/RockSpiral.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorna;

TEST(RockSpiral, HoldsTheLaidOutFloors)
{
    struct Row {
        int index;
        math::Vector3 point;
    };
    const Row rows[] = {
        {0, {167.287f, 0.0f, 0.0f}},
        {1, {165.0135f, -26.1659f, 1.9955f}},
        {2, {158.6779f, -51.6206f, 3.9898f}},
        {339, {-95.0269f, -9.1718f, 604.0543f}},
    };
    const std::vector<math::Vector3> path = rockPath();
    ASSERT_EQ(path.size(), 652u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_NEAR(path[row.index].x, row.point.x, 1e-3);
        EXPECT_NEAR(path[row.index].y, row.point.y, 1e-3);
        EXPECT_NEAR(path[row.index].z, row.point.z, 1e-3);
    }
}

TEST(RockSpiral, NarrowsAndClimbsEveryStepUpToItsTop)
{
    const std::vector<math::Vector3> path = rockPath();
    for (std::size_t i = 1; i < path.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(std::hypot(path[i].x, path[i].y), std::hypot(path[i - 1].x, path[i - 1].y));
        EXPECT_GT(path[i].z, path[i - 1].z);
    }
    // From point 339 at 604.05 the path climbs about 1.5 to point 340.
    EXPECT_NEAR(path[340].z, 605.6f, 0.1f);
    EXPECT_NEAR(path[650].z, 955.3f, 0.1f);
}

TEST(RockSpiral, EveryCallGivesAnUntouchedCopy)
{
    std::vector<math::Vector3> first = rockPath();
    // The finale's tower scales these points by the same 12.5; the scaling stays in the caller's
    // own vector.
    first[5] = first[5] * 12.5f;
    EXPECT_EQ(rockPath()[5], rockPath()[5]);
    EXPECT_NE(rockPath()[5], first[5]);
}
