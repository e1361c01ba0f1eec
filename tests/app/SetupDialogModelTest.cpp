/*
 * Drives the setup dialog's model with no window: the tests build it from fixed display modes,
 * call tick() by hand in place of a timer, and read back alpha, settings and outcome. tick()
 * returns false while the dialog stays up and true once a fade-out has passed below zero. Edits to
 * `choices` count only until start(), which records them in the settings. start() or exit() begins
 * the fade-out, and whichever comes first fixes the outcome.
 */
#include "app/SetupDialogModel.h"

#include "SettingsPrinting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using vorna::DisplayModes;
using vorna::SetupDialogModel;
using vorna::SetupOutcome;

namespace {

constexpr std::uint32_t rgb888 = 1;

SetupDialogModel makeModel()
{
    // The desktop mode comes last. Its size matches no listed mode, so only its 75 Hz can favour
    // the third entry over the second.
    DisplayModes modes{{{640, 480, 60, rgb888}, {800, 600, 60, rgb888}, {800, 600, 75, rgb888}}, {1024, 768, 75, rgb888}};
    const std::vector<int> counts = {2, 4};
    return SetupDialogModel(modes, vorna::multisampleOptions(counts));
}

// Counts the tick that returns true as well. The bound of 1000 keeps a model that never finishes
// from hanging the test, and -1 equals none of the expected counts.
int ticksUntilDone(SetupDialogModel& model)
{
    for (int ticks = 1; ticks < 1000; ++ticks) {
        if (model.tick())
            return ticks;
    }
    return -1;
}

// Returns void because ASSERT_ macros need that; a failure leaves this helper, not the calling
// test.
void fadeIn(SetupDialogModel& model, int ticks)
{
    for (int i = 0; i < ticks; ++i)
        ASSERT_FALSE(model.tick());
}

}  // namespace

TEST(SetupDialogModel, ListsAndDefaults)
{
    const SetupDialogModel model = makeModel();
    EXPECT_EQ(model.resolutionLabels(), (std::vector<std::string>{"640x480 (60Hz)", "800x600 (60Hz)", "800x600 (75Hz)"}));
    EXPECT_EQ(model.aspectLabels(), (std::vector<std::string>{"4:3", "16:10", "16:9"}));
    EXPECT_EQ(model.multisampleLabels(), (std::vector<std::string>{"None", "2 samples", "4 samples"}));
    EXPECT_EQ(model.choices.resolutionIndex, 2);  // 800x600 at the desktop's 75 Hz
    EXPECT_EQ(model.choices.aspectIndex, 0);
    EXPECT_EQ(model.choices.multisampleIndex, 0);
    EXPECT_TRUE(model.choices.fullscreen);
    EXPECT_TRUE(model.choices.music);
    EXPECT_FALSE(model.choices.disableFloatTargets);
    EXPECT_EQ(model.alpha(), 0);
    EXPECT_TRUE(model.commandsEnabled());
    EXPECT_FALSE(model.outcome());
}

TEST(SetupDialogModel, FadesInOver51TicksAndStaysOpaque)
{
    SetupDialogModel model = makeModel();
    // At 5 per tick, 50 ticks give 250 and the 51st gives 255, where alpha stays.
    fadeIn(model, 50);
    EXPECT_EQ(model.alpha(), 250);
    fadeIn(model, 1);
    EXPECT_EQ(model.alpha(), 255);
    fadeIn(model, 100);
    EXPECT_EQ(model.alpha(), 255);
    EXPECT_DOUBLE_EQ(model.opacity(), 1.0);
}

TEST(SetupDialogModel, TheFadeInTakesAboutHalfASecond)
{
    SetupDialogModel model = makeModel();
    int ticks = 0;
    while (model.alpha() < 255) {
        ASSERT_FALSE(model.tick());
        ++ticks;
    }
    // With 51 ticks, the bounds accept any tick interval from about 7.9 to 11.7 ms.
    const auto fadeIn = ticks * SetupDialogModel::tickInterval;
    EXPECT_GE(fadeIn, std::chrono::milliseconds(400));
    EXPECT_LE(fadeIn, std::chrono::milliseconds(600));
}

TEST(SetupDialogModel, StartRecordsTheChoicesAndFadesOutIn52Ticks)
{
    SetupDialogModel model = makeModel();
    fadeIn(model, 60);
    model.choices.resolutionIndex = 0;
    model.choices.aspectIndex = 2;
    model.choices.multisampleIndex = 2;
    model.choices.fullscreen = false;
    model.choices.music = false;
    model.choices.disableFloatTargets = true;
    ASSERT_TRUE(model.start());
    EXPECT_FALSE(model.commandsEnabled());
    // Changes after Start do not reach the settings.
    model.choices.resolutionIndex = 1;

    // Windowed, so no refresh rate is asked for: the desktop's applies.
    const vorna::SetupSettings expected{.fullscreen = false, .music = false, .vsync = true, .floatTargets = false,
                                        .modeIndex = 0, .aspectIndex = 2, .multisampleIndex = 2, .width = 640,
                                        .height = 480, .refreshRate = 0, .samples = 4};
    EXPECT_EQ(model.settings(), expected);

    // From 255 at 5 per tick, tick 51 reaches 0 and tick 52 passes below it, which ends the
    // dialog.
    EXPECT_EQ(ticksUntilDone(model), 52);
    EXPECT_EQ(model.outcome(), SetupOutcome::Start);
}

TEST(SetupDialogModel, ExitDuringFadeInFadesOutAtDoubleSpeed)
{
    SetupDialogModel model = makeModel();
    fadeIn(model, 10);
    ASSERT_EQ(model.alpha(), 50);
    model.exit();
    EXPECT_FALSE(model.commandsEnabled());
    EXPECT_EQ(ticksUntilDone(model), 6);  // 40, 30, 20, 10, 0, then below zero
    EXPECT_EQ(model.outcome(), SetupOutcome::Exit);
}

TEST(SetupDialogModel, NothingTurnsAFadeOutAround)
{
    // A second Exit (Escape pressed twice) or a Start during the exit fade must neither make the
    // dialog fade back in nor change the outcome.
    SetupDialogModel exiting = makeModel();
    fadeIn(exiting, 60);
    exiting.exit();
    exiting.exit();
    EXPECT_FALSE(exiting.start());
    // Exit fades by 10 per tick: 25 ticks bring 255 down to 5, and the 26th goes below zero.
    EXPECT_EQ(ticksUntilDone(exiting), 26);
    EXPECT_EQ(exiting.outcome(), SetupOutcome::Exit);

    SetupDialogModel starting = makeModel();
    fadeIn(starting, 60);
    ASSERT_TRUE(starting.start());
    starting.exit();
    // The late exit() does not change the speed either: 52 ticks, not 26.
    EXPECT_EQ(ticksUntilDone(starting), 52);
    EXPECT_EQ(starting.outcome(), SetupOutcome::Start);
}

TEST(SetupDialogModel, EmptyListsOnlyAllowExit)
{
    SetupDialogModel model(DisplayModes{}, {});
    EXPECT_TRUE(model.resolutionLabels().empty());
    EXPECT_FALSE(model.canStart());
    EXPECT_FALSE(model.start());
    EXPECT_FALSE(model.outcome());
    model.exit();
    // Ticks are counted from 1, so this only rules out the -1 of a model that never ends.
    EXPECT_GT(ticksUntilDone(model), 0);
    EXPECT_EQ(model.outcome(), SetupOutcome::Exit);
}

TEST(SetupDialogModel, NoSelectionRefusesStart)
{
    SetupDialogModel model = makeModel();
    model.choices.multisampleIndex = -1;
    EXPECT_FALSE(model.start());
    // The list is "None", 2 and 4 samples, so 3 is one past its end. A refused start leaves the
    // model usable, as the last call shows.
    model.choices.multisampleIndex = 3;
    EXPECT_FALSE(model.start());
    model.choices.multisampleIndex = 1;
    EXPECT_TRUE(model.start());
}
