/*
 * Checks the list of anti-aliasing choices built from the sample counts a driver reports, and the
 * lookup of a count in it.
 */
#include "app/MultisampleOptions.h"

#include <gtest/gtest.h>

#include <vector>

using vorna::MultisampleOption;

TEST(MultisampleOptions, NoneFirstThenEachSupportedCountOnce)
{
    // Out of order on purpose: 0 and 1 add nothing beside "None", 32 is left out and the second 4
    // is merged.
    const std::vector<int> reported = {8, 4, 1, 0, 2, 32, 4};
    const std::vector<MultisampleOption> expected = {
        {"None", 0, 1}, {"2 samples", 2, 1}, {"4 samples", 4, 1}, {"8 samples", 8, 1}};
    const auto options = vorna::multisampleOptions(reported);
    EXPECT_EQ(options, expected);
    EXPECT_EQ(vorna::multisampleIndexOf(options, 4), 2);
    EXPECT_EQ(vorna::multisampleIndexOf(options, 16), -1);
}

TEST(MultisampleOptions, ADriverWithoutMultisamplingStillOffersNone)
{
    const std::vector<MultisampleOption> expected = {{"None", 0, 1}};
    EXPECT_EQ(vorna::multisampleOptions({}), expected);
}
