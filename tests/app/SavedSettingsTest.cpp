/*
 * Follows remembered settings from their text to a launch and back: writing and parsing the text,
 * fitting the values to a screen and the driver's sample counts, and collecting them again from
 * the dialog's result. A text that is rejected as a whole gives the defaults and one problem,
 * while a single bad value falls back alone. The fitting calls append to a problem list that the
 * caller owns, so a list has to be cleared or made anew before its exact content is compared. The
 * later tests chain the stages, through the dialog model in one case and through the command line
 * in the other. Expected mode indexes are positions in the list that screen() returns.
 */
#include "app/SavedSettings.h"
#include "app/SavedSettingsFit.h"
#include "app/SettingsFromOptions.h"
#include "app/SetupDialogModel.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using vorna::DisplayModes;
using vorna::FrameSize;
using vorna::SavedSettings;

namespace {

constexpr std::uint32_t rgb888 = 1;

// The order of the modes matters: index 1 is 800x600, 2 is 1024x768 at 60 Hz and 3 the same size
// at 75 Hz. Those last two differ only in rate, which shows whether a saved rate was used. The
// separate last entry is the desktop's mode.
DisplayModes screen()
{
    return DisplayModes{{{640, 480, 60, rgb888}, {800, 600, 60, rgb888}, {1024, 768, 60, rgb888}, {1024, 768, 75, rgb888}},
                        {1024, 768, 60, rgb888}};
}

// multisampleOptions() puts "none" in front of the driver's counts, so index 0 means no samples
// and index 1 means 4.
const std::vector<int> fourSamples = {4};

// The size, rate and sample count are all offered by screen() and fourSamples, so fitting these
// settings must produce no problem. Changing a value here shifts the indexes expected further
// down.
SavedSettings unusual()
{
    SavedSettings s;
    s.fullscreen = false;
    s.size = FrameSize{1024, 768};
    s.refreshRate = 75;
    s.aspectIndex = 2;
    s.samples = 4;
    s.music = false;
    s.floatTargets = false;
    return s;
}

// Each problem ends in a bar, so one string comparison checks their wording, number and order; no
// problems give an empty string.
std::string joined(const std::vector<std::string>& problems)
{
    std::string text;
    for (const auto& p : problems)
        text += p + "|";
    return text;
}

}  // namespace

TEST(SavedSettings, RoundTripThroughText)
{
    // A field lost in the text would come back as its default, which the first value cannot show;
    // the second is there to reveal it.
    for (const SavedSettings& settings : {SavedSettings{}, unusual()}) {
        const auto parsed = vorna::parseSavedSettings(vorna::formatSavedSettings(settings));
        EXPECT_TRUE(parsed.usable);
        EXPECT_TRUE(parsed.problems.empty()) << joined(parsed.problems);
        EXPECT_EQ(parsed.settings, settings);
    }
}

TEST(SavedSettings, UnknownKeysAndSectionsAreSkipped)
{
    // The [window] section repeats size with another value. The result stays 640x480 only if keys
    // count within their own section; the spaces around the first "=" must be dropped too.
    const auto parsed = vorna::parseSavedSettings("; from a later release\n[setup]\nversion=1\nsize = 640x480\n"
                                                  "gamma=2.2\n[window]\nsize=10x10\nx=4\n");
    EXPECT_TRUE(parsed.usable);
    EXPECT_TRUE(parsed.problems.empty()) << joined(parsed.problems);
    EXPECT_EQ(parsed.settings.size, (FrameSize{640, 480}));
}

TEST(SavedSettings, UntrustworthyFilesGiveTheDefaultsAndSayWhy)
{
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"", "it has no [setup] version, used the defaults"},
        {"\x89PNG\r\n\x1a\n", "line 1 is not key=value, used the defaults"},
        {"[setup]\nversion=1\nsize=640x480\ngarbage\n", "line 4 is not key=value, used the defaults"},
        {"[setup\nversion=1\n", "line 1 is not a [section], used the defaults"},
        {"[setup]\nversion=2\nsize=640x480\n", "it was written by another version of vorna (version=2), used the defaults"},
    };
    for (const auto& c : cases) {
        const auto parsed = vorna::parseSavedSettings(c.text);
        EXPECT_FALSE(parsed.usable) << c.text;
        EXPECT_EQ(parsed.settings, SavedSettings{}) << c.text;
        EXPECT_EQ(joined(parsed.problems), std::string(c.problem) + "|") << c.text;
    }
}

TEST(SavedSettings, ImpossibleValuesFallBackOneByOne)
{
    // 99999x10 breaks the size range at both ends, and msaa=1 falls into the gap between 0 and 2.
    // The problems are expected in the order of the lines.
    const auto parsed = vorna::parseSavedSettings(
        "[setup]\nversion=1\nfullscreen=maybe\nsize=99999x10\naspect=5:4\nmsaa=1\nmusic=false\n");
    EXPECT_TRUE(parsed.usable);
    EXPECT_EQ(joined(parsed.problems), "fullscreen=maybe is not true or false, used the default|"
                                       "size=99999x10 is not WxH, used the default|"
                                       "aspect=5:4 is not 4:3, 16:10 or 16:9, used the default|"
                                       "msaa=1 is not 0 or 2 to 16 samples, used the default|");
    // music comes after the four bad lines, so its value arrives only if parsing goes on past
    // them.
    SavedSettings expected;
    expected.music = false;
    EXPECT_EQ(parsed.settings, expected);
}

TEST(SavedSettingsFit, DialogPreselectsTheSavedModeAndSamples)
{
    std::vector<std::string> problems;
    // The dialog's float target choice has the opposite sense: a saved floatTargets of false must
    // turn up as disableFloatTargets being true.
    const auto choices = vorna::dialogChoicesFrom(unusual(), screen(), vorna::multisampleOptions(fourSamples), problems);
    EXPECT_TRUE(problems.empty()) << joined(problems);
    EXPECT_EQ(choices.resolutionIndex, 3) << "the saved 75 Hz mode";
    EXPECT_EQ(choices.aspectIndex, 2);
    EXPECT_EQ(choices.multisampleIndex, 1);
    EXPECT_FALSE(choices.fullscreen);
    EXPECT_FALSE(choices.music);
    EXPECT_TRUE(choices.disableFloatTargets);

    // Without a rate, both 1024x768 modes fit; the desktop's 60 Hz decides for index 2 over index
    // 3.
    SavedSettings noRate = unusual();
    noRate.refreshRate = 0;  // as a window saves it
    EXPECT_EQ(vorna::dialogChoicesFrom(noRate, screen(), vorna::multisampleOptions(fourSamples), problems).resolutionIndex,
              2)
        << "the mode of that size at the desktop's rate";
}

TEST(SavedSettingsFit, WhatTheScreenOrDriverLacksIsReplacedWithAWarning)
{
    // Neither value is on offer: screen() has no 1920x1080 and the driver list holds only 4. The
    // dialog has to preselect something, so it falls back to mode 1, 800x600, and to no samples.
    SavedSettings saved;
    saved.size = FrameSize{1920, 1080};
    saved.samples = 8;
    std::vector<std::string> problems;
    const auto choices = vorna::dialogChoicesFrom(saved, screen(), vorna::multisampleOptions(fourSamples), problems);
    EXPECT_EQ(choices.resolutionIndex, 1);
    EXPECT_EQ(choices.multisampleIndex, 0);
    EXPECT_EQ(joined(problems), "size=1920x1080 is not a mode of this display, used 800x600 (60Hz)|"
                                "msaa=8 is not offered by the GL driver, used none|");

    // The second call appends to the same list, so the dialog's two problems must go first.
    problems.clear();
    // On the way without a dialog a missing mode leaves the size unset instead of naming a
    // replacement, so that the later resolving step picks the default mode. The warning's wording
    // differs for that reason.
    const auto options =
        vorna::launchDefaultsFrom(saved, screen(), vorna::multisampleOptions(fourSamples), 0, problems);
    EXPECT_FALSE(options.size.has_value());
    EXPECT_EQ(options.msaa, 0);
    EXPECT_EQ(joined(problems),
              "size=1920x1080 is not a full-screen mode of this display, used the default mode|"
              "msaa=8 is not offered by the GL driver, used none|");
}

// A window may have any size the screen and the GL driver take; a larger one is never tried.
TEST(SavedSettingsFit, RememberedWindowsLargerThanTheScreenOrTheDriverAreRefused)
{
    // A glFrameLimit of 0 sets no limit, as the 1000x700 window is kept with it. A window exactly
    // as large as the screen is still allowed. 1024x700 fits the screen but its longer side
    // exceeds 512, so there only the driver's limit can refuse it.
    struct Case {
        FrameSize size;
        int glFrameLimit;
        bool kept;
        const char* problem;
    };
    for (const Case& c :
         {Case{{1000, 700}, 0, true, ""}, Case{{1024, 768}, 8192, true, ""},
          Case{{1920, 1080}, 0, false, "size=1920x1080 is larger than this screen (1024x768), used the default size|"},
          Case{{1024, 700},
               512,
               false,
               "size=1024x700 is larger than the GL driver draws (at most 512 pixels a side), used the default "
               "size|"}}) {
        SCOPED_TRACE(c.problem);
        SavedSettings saved;
        saved.fullscreen = false;
        saved.size = c.size;
        std::vector<std::string> problems;
        const auto options =
            vorna::launchDefaultsFrom(saved, screen(), vorna::multisampleOptions({}), c.glFrameLimit, problems);
        // A refused size must be absent, not clamped. The kept one is wrapped explicitly because
        // the two branches of the conditional need a common type.
        EXPECT_EQ(options.size, c.kept ? std::optional<FrameSize>(c.size) : std::nullopt);
        EXPECT_EQ(joined(problems), c.problem);
    }
}

TEST(SavedSettingsFit, StartInTheDialogRemembersItsChoices)
{
    // floatTargets is not set here, so the last check relies on its default in SetupSettings being
    // true.
    vorna::SetupSettings settings;
    settings.fullscreen = true;
    settings.width = 1024;
    settings.height = 768;
    settings.refreshRate = 75;
    settings.aspectIndex = 1;
    settings.samples = 4;
    settings.music = false;
    const SavedSettings saved = vorna::savedFrom(settings);
    EXPECT_EQ(saved.size, (FrameSize{1024, 768}));
    EXPECT_EQ(saved.refreshRate, 75);
    EXPECT_EQ(saved.aspectIndex, 1);
    EXPECT_EQ(saved.samples, 4);
    EXPECT_FALSE(saved.music);
    EXPECT_TRUE(saved.floatTargets);
}

// Every setting at both ends of its range comes back as it was: through the file's text, and
// through the dialog that preselects it and the Start that remembers it again.
TEST(SavedSettings, EdgesOfEveryRangeRoundTrip)
{
    // 16x16384 and 16384x16 are both listed because a swap of width and height would not show with
    // square sizes. Beside the extremes stand their neighbours, such as rates 1 and 999 next to 0
    // and 1000.
    struct Case {
        FrameSize size;
        int refreshRate;
        int aspectIndex;
        int samples;
        bool fullscreen, music, floatTargets;
    };
    const Case cases[] = {
        {{16, 16}, 0, 0, 0, true, true, true},
        {{16384, 16384}, 1000, 2, 16, false, false, false},
        {{16, 16384}, 1, 1, 2, true, false, true},
        {{16384, 16}, 999, 2, 16, true, true, false},
    };
    const std::vector<int> everyCount = {2, 4, 8, 16};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width) + "x" + std::to_string(c.size.height) + " msaa " +
                     std::to_string(c.samples));
        const SavedSettings saved{.fullscreen = c.fullscreen,
                                  .size = c.size,
                                  .refreshRate = c.refreshRate,
                                  .aspectIndex = c.aspectIndex,
                                  .samples = c.samples,
                                  .music = c.music,
                                  .floatTargets = c.floatTargets};
        const auto parsed = vorna::parseSavedSettings(vorna::formatSavedSettings(saved));
        EXPECT_TRUE(parsed.problems.empty()) << joined(parsed.problems);
        EXPECT_EQ(parsed.settings, saved);

        const auto width = static_cast<std::uint32_t>(c.size.width);
        const auto height = static_cast<std::uint32_t>(c.size.height);
        const auto rate = static_cast<std::uint32_t>(c.refreshRate);
        // The saved size and rate must exist as a mode, or fitting would replace them with a
        // warning. They sit at index 1 behind a different desktop mode, so a fallback to the
        // desktop's size would be noticed.
        const DisplayModes modes{{{640, 480, 60, rgb888}, {width, height, rate, rgb888}}, {640, 480, 60, rgb888}};
        const auto multisample = vorna::multisampleOptions(everyCount);
        std::vector<std::string> problems;
        vorna::SetupDialogModel model(modes, multisample);
        model.choices = vorna::dialogChoicesFrom(parsed.settings, modes, multisample, problems);
        EXPECT_TRUE(problems.empty()) << joined(problems);
        ASSERT_TRUE(model.start());
        // For the windowed case, the second, the rate is copied over before comparing. Its 1000 Hz
        // is therefore checked by the text round trip alone, while the full-screen cases must
        // bring theirs back through the dialog too.
        SavedSettings again = vorna::savedFrom(model.settings());
        // A window has no refresh rate of its own to remember.
        if (!c.fullscreen)
            again.refreshRate = saved.refreshRate;
        EXPECT_EQ(again, saved);
    }
}

// --no-dialog as main() runs it: the command line over the remembered settings, then resolved.
TEST(SavedSettingsFit, RememberedAspectComesOnlyWithTheRememberedSize)
{
    // 800x600 by itself is nearest to 4:3, index 0. Remembering index 1 with it tells a remembered
    // aspect from one derived from the size.
    SavedSettings windowed800x600at16to10;
    windowed800x600at16to10.fullscreen = false;
    windowed800x600at16to10.size = FrameSize{800, 600};
    windowed800x600at16to10.aspectIndex = 1;
    // Fitting drops the 1920x1200 mode and the default 800x600 takes its place. The expected
    // aspect is then 0, derived from that size; a 2 would mean the old aspect outlived its size.
    SavedSettings fullscreenGoneAt16to9 = windowed800x600at16to10;
    fullscreenGoneAt16to9.fullscreen = true;
    fullscreenGoneAt16to9.size = FrameSize{1920, 1200};  // not a mode of screen()
    fullscreenGoneAt16to9.aspectIndex = 2;
    // The arguments are views of string literals, which last for the whole run, so the cases can
    // hold them without owning the text.
    struct Case {
        const char* what;
        SavedSettings saved;
        std::vector<std::string_view> args;
        int aspectIndex;
    };
    // Aspect indexes are 0 for 4:3, 1 for 16:10 and 2 for 16:9. With --size=1280x720 the aspect
    // follows the new size to 2; had the remembered one leaked through, it would be 1. An explicit
    // --aspect beats both.
    const Case cases[] = {
        {"nothing remembered", SavedSettings{}, {"--no-dialog", "--windowed", "--size", "1280x720"}, 2},
        {"remembered size and aspect", windowed800x600at16to10, {"--no-dialog"}, 1},
        {"another size", windowed800x600at16to10, {"--no-dialog", "--size=1280x720"}, 2},
        {"another size and an aspect", windowed800x600at16to10, {"--no-dialog", "--size=1280x720", "--aspect=4:3"}, 0},
        {"the remembered mode is gone", fullscreenGoneAt16to9, {"--no-dialog"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> problems;
        const auto multisample = vorna::multisampleOptions({});
        // The order matters: the fitted settings become the defaults, the arguments are laid over
        // them, and only the merged options are resolved to an aspect. The problems are collected
        // but not compared, as the last case is meant to cause one.
        const auto defaults = vorna::launchDefaultsFrom(c.saved, screen(), multisample, 0, problems);
        const auto parsed = vorna::parseCommandLine(c.args, defaults);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        const auto resolved = vorna::settingsFromOptions(parsed.options, screen(), multisample);
        ASSERT_TRUE(resolved.ok()) << resolved.error;
        EXPECT_EQ(resolved.settings.aspectIndex, c.aspectIndex);
    }
}
