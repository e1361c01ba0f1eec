/*
 * Checks how display modes are filtered, sorted, preselected and labelled, using hand-made lists,
 * and then what enumeration returns on the machine running the test. Only that last test needs SDL
 * video, and it is skipped where video cannot start.
 */
#include "app/DisplayModes.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

using vorna::DisplayMode;

namespace {

constexpr std::uint32_t rgb888 = 1;
constexpr std::uint32_t rgb565 = 2;

}  // namespace

TEST(DisplayModes, KeepsTheDesktopFormatSortedByRefreshThenSize)
{
    const DisplayMode desktop{1024, 768, 60, rgb888};
    const std::vector<DisplayMode> reported = {
        {1024, 768, 75, rgb888}, {800, 600, 75, rgb888}, {640, 480, 60, rgb565}, {1024, 768, 60, rgb888},
        {800, 600, 60, rgb888},  {800, 480, 60, rgb888}, {800, 600, 60, rgb888},
    };
    // The 640x480 mode goes because its format is not the desktop's. Refresh rate sorts before
    // size, so 800x600 at 75 Hz comes after 1024x768 at 60 Hz. The mode reported twice stays
    // twice.
    const std::vector<DisplayMode> expected = {
        {800, 480, 60, rgb888},  {800, 600, 60, rgb888}, {800, 600, 60, rgb888},
        {1024, 768, 60, rgb888}, {800, 600, 75, rgb888}, {1024, 768, 75, rgb888},
    };
    EXPECT_EQ(vorna::filterAndSortModes(reported, desktop), expected);
}

TEST(DisplayModes, DefaultIsThe800x600ModeAtTheDesktopRefreshRate)
{
    // Index 0 is the fallback: in the second case 800x600 exists only at 60 Hz under a 75 Hz
    // desktop, in the third its format differs, and in the last the list is empty.
    const struct {
        DisplayMode desktop;
        std::vector<DisplayMode> modes;  // already sorted
        int expected;
    } cases[] = {
        {{1024, 768, 60, rgb888}, {{640, 480, 60, rgb888}, {800, 600, 60, rgb888}, {800, 600, 75, rgb888}}, 1},
        {{1024, 768, 75, rgb888}, {{640, 480, 60, rgb888}, {800, 600, 60, rgb888}, {1024, 768, 75, rgb888}}, 0},
        {{1024, 768, 60, rgb565}, {{640, 480, 60, rgb888}, {800, 600, 60, rgb888}}, 0},
        {{1024, 768, 60, rgb888}, {}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vorna::defaultModeIndex(c.modes, c.desktop), c.expected);
}

TEST(DisplayModes, LabelShowsSizeAndRefreshRate)
{
    EXPECT_EQ(vorna::modeLabel({1280, 720, 75, rgb888}), "1280x720 (75Hz)");
    // A refresh rate of 0 leaves the rate out of the label.
    EXPECT_EQ(vorna::modeLabel({1280, 720, 0, rgb888}), "1280x720");
}

TEST(DisplayModes, EnumerationNeverReturnsAnEmptyList)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "SDL video is not available here: " << SDL_GetError();
    const vorna::DisplayModes found = vorna::enumerateDisplayModes();
    // Shut down before the checks, since a failing ASSERT returns from the test at once.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ASSERT_FALSE(found.modes.empty());
    for (const DisplayMode& mode : found.modes) {
        EXPECT_EQ(mode.format, found.desktop.format);
        EXPECT_GT(mode.width, 0u);
        EXPECT_GT(mode.height, 0u);
    }
}
