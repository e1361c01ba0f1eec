#include "drawables/PathRange.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace {

struct RangeCase {
    std::uint32_t countAlongPath;
    float start, length;
    int expectedStart, expectedCount;
};

class PathRangeRule : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PathRangeRule, ChoosesTheDrawnSegments)
{
    const RangeCase& c = GetParam();
    PathRange range(c.countAlongPath);
    range.setVisibleRange(c.start, c.length);
    EXPECT_EQ(range.rangeStart(), c.expectedStart);
    EXPECT_EQ(range.rangeCount(), c.expectedCount);
}

// Ten rings make nine segments; segment 0 is never drawn.
INSTANTIATE_TEST_SUITE_P(Cases, PathRangeRule,
                         ::testing::Values(RangeCase{10, 0.0f, 1.0f, 1, 8},     // everything drawable
                                           RangeCase{10, 0.0f, 0.0f, 1, 0},     // nothing
                                           RangeCase{10, 1.0f, 0.5f, 9, 0},     // start at the end
                                           RangeCase{10, 0.5f, 0.25f, 4, 2},    // truncated toward zero
                                           RangeCase{10, 0.5f, 1.0f, 4, 5},     // cut at the last segment
                                           RangeCase{10, 0.95f, 0.1f, 8, 0},    // 0.9 segments round down
                                           RangeCase{10, 0.12f, 0.1f, 1, 0},    // 1.08 and 0.9
                                           RangeCase{10, -0.5f, 0.3f, 1, 2},    // start before the path
                                           RangeCase{10, 0.5f, -0.5f, 4, 0},    // negative length
                                           RangeCase{10, 0.1f, 0.8f, 1, 7},     // one less than all
                                           RangeCase{2049, 0.0f, 1.0f, 1, 2047},
                                           RangeCase{1, 0.0f, 1.0f, 0, 0},      // no segment at all
                                           RangeCase{2, 0.3f, 1.0f, 1, 0}));

}  // namespace
