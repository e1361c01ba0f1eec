#include "app/GlSampleCounts.h"
#include "app/MultisampleOptions.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using vorna::MultisampleOption;

TEST(MultisampleOptions, NoneFirstThenEachSupportedCountOnce)
{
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

TEST(GlSampleCounts, ReadsTheDriversCounts)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "SDL video is not available here: " << SDL_GetError();
    std::vector<int> counts;
    try {
        counts = vorna::queryGlSampleCounts();
    } catch (const std::exception& error) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no GL 4.5 context here: " << error.what();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // GL 4.5 requires at least four samples for colour buffers.
    ASSERT_FALSE(counts.empty());
    EXPECT_GE(*std::max_element(counts.begin(), counts.end()), 4);
    for (const int count : counts)
        EXPECT_GE(count, 2);
}
