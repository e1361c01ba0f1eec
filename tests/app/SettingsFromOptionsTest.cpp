/*
 * Checks how launch options, the display's modes and the offered sample counts are resolved into
 * one set of settings or an error text. Full screen must pick an entry of the mode list, while a
 * window or offline work takes its size as given. Expected mode indexes are positions in the list
 * from screen(), so reordering it changes them.
 */
#include "app/SettingsFromOptions.h"

#include "SettingsPrinting.h"

#include <gtest/gtest.h>

#include <vector>

using vorna::DisplayModes;
using vorna::FrameSize;
using vorna::LaunchOptions;
using vorna::settingsFromOptions;

namespace {

constexpr std::uint32_t rgb888 = 1;

// A desktop at 60 Hz whose modes come sorted, with 1024x768 at both 60 and 75 Hz.
DisplayModes screen()
{
    // The desktop runs 1280x1024 at 60 Hz, yet the list offers that size only at 75 Hz, so a test
    // can ask for a size without a mode at the desktop's rate.
    return DisplayModes{{{640, 480, 60, rgb888},
                         {800, 600, 60, rgb888},
                         {1024, 768, 60, rgb888},
                         {1024, 768, 75, rgb888},
                         {1280, 1024, 75, rgb888}},
                        {1280, 1024, 60, rgb888}};
}

const std::vector<int> fourSamples = {4};

// Leaves the size, aspect and samples unset, so a test sees the defaults for whatever it does not
// set itself.
LaunchOptions noDialog()
{
    LaunchOptions options;
    options.noDialog = true;
    return options;
}

}  // namespace

TEST(SettingsFromOptions, FullScreenDefaultsToTheDialogsDefaultMode)
{
    const auto resolved = settingsFromOptions(noDialog(), screen(), vorna::multisampleOptions(fourSamples));
    ASSERT_TRUE(resolved.ok()) << resolved.error;
    // The default mode is 800x600 at index 1, although the desktop is larger.
    const vorna::SetupSettings expected{.fullscreen = true, .music = true, .vsync = true, .floatTargets = true,
                                        .modeIndex = 1, .aspectIndex = 0, .multisampleIndex = 0, .width = 800,
                                        .height = 600, .refreshRate = 60, .samples = 0};
    EXPECT_EQ(resolved.settings, expected);
}

TEST(SettingsFromOptions, FullScreenSizeMustBeAModePreferringTheDesktopRate)
{
    LaunchOptions options = noDialog();
    options.size = FrameSize{1280, 1024};
    auto resolved = settingsFromOptions(options, screen(), vorna::multisampleOptions({}));
    ASSERT_TRUE(resolved.ok()) << resolved.error;
    EXPECT_EQ(resolved.settings.modeIndex, 4);  // only offered at 75 Hz
    EXPECT_EQ(resolved.settings.refreshRate, 75);
    EXPECT_EQ(resolved.settings.aspectIndex, 0);  // 5:4 is nearest to 4:3

    // Both index 2 and index 3 have this size; the desktop's 60 Hz selects the former.
    options.size = FrameSize{1024, 768};
    resolved = settingsFromOptions(options, screen(), vorna::multisampleOptions({}));
    EXPECT_EQ(resolved.settings.modeIndex, 2);

    options.size = FrameSize{1920, 1080};
    resolved = settingsFromOptions(options, screen(), vorna::multisampleOptions({}));
    // The message lists each size once, so 1024x768 appears a single time despite its two rates.
    EXPECT_EQ(resolved.error, "--size 1920x1080 is not a full-screen mode of this display (it offers 640x480, "
                              "800x600, 1024x768, 1280x1024); add --windowed to use any size");
}

TEST(SettingsFromOptions, WindowedAndOfflineTakeAnySize)
{
    LaunchOptions windowed = noDialog();
    windowed.windowed = true;
    windowed.size = FrameSize{1920, 1080};
    windowed.music = false;
    auto resolved = settingsFromOptions(windowed, screen(), vorna::multisampleOptions({}));
    ASSERT_TRUE(resolved.ok()) << resolved.error;
    EXPECT_FALSE(resolved.settings.fullscreen);
    EXPECT_FALSE(resolved.settings.music);
    // -1 stands for no mode, as a window's size need not be in the list.
    EXPECT_EQ(resolved.settings.modeIndex, -1);
    EXPECT_EQ(resolved.settings.width, 1920);
    EXPECT_EQ(resolved.settings.aspectIndex, 2);

    LaunchOptions offline;
    // The render request is optional and has to be created before its file can be set.
    offline.render.emplace();
    offline.render->file = "out.mp4";
    offline.aspectIndex = 1;
    offline.floatTargets = false;
    // The mode list is empty here because offline work must not depend on a display. The default
    // 1280x720 alone would give aspect 2, so the 1 can only come from the option.
    resolved = settingsFromOptions(offline, DisplayModes{}, vorna::multisampleOptions({}));
    ASSERT_TRUE(resolved.ok()) << resolved.error;
    EXPECT_FALSE(resolved.settings.fullscreen);
    EXPECT_FALSE(resolved.settings.floatTargets);
    EXPECT_EQ(resolved.settings.width, 1280);
    EXPECT_EQ(resolved.settings.height, 720);
    EXPECT_EQ(resolved.settings.aspectIndex, 1);  // an explicit aspect wins over the size
}

TEST(SettingsFromOptions, SamplesMustBeOfferedByTheDriver)
{
    LaunchOptions options = noDialog();
    options.msaa = 4;
    auto resolved = settingsFromOptions(options, screen(), vorna::multisampleOptions(fourSamples));
    ASSERT_TRUE(resolved.ok()) << resolved.error;
    EXPECT_EQ(resolved.settings.samples, 4);
    // The index counts the "none" entry at 0, so 4 samples are at 1; samples and multisampleIndex
    // are not interchangeable.
    EXPECT_EQ(resolved.settings.multisampleIndex, 1);

    options.msaa = 8;
    resolved = settingsFromOptions(options, screen(), vorna::multisampleOptions(fourSamples));
    EXPECT_EQ(resolved.error, "--msaa 8 is not supported by the GL driver (it offers 0, 4)");
}

TEST(SettingsFromOptions, AScreenWithoutModesIsAnErrorNotACrash)
{
    // The same empty list that offline work accepts is an error for full screen, which has no mode
    // to choose.
    const auto resolved = settingsFromOptions(noDialog(), DisplayModes{}, vorna::multisampleOptions({}));
    EXPECT_EQ(resolved.error, "the display offers no modes");
}

TEST(SettingsFromOptions, NearestAspect)
{
    // The ratios need not be exact: 1280x1024 is 1.25 and goes to 4:3 (1.33), 1366x768 is about
    // 1.779 and goes to 16:9 (1.778). 2560x1080, about 2.37, is wider than all three and still
    // gets the widest, index 2.
    const struct {
        int width, height, expected;
    } cases[] = {{800, 600, 0}, {1280, 1024, 0}, {1280, 800, 1}, {1680, 1050, 1}, {1920, 1080, 2}, {1366, 768, 2}, {2560, 1080, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(vorna::nearestAspectIndex(c.width, c.height), c.expected) << c.width << "x" << c.height;
}
