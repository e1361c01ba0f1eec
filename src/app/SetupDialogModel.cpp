/*
 * Keeps the setup dialog's choices and fade as plain state that timer ticks move forward. start
 * and exit set the outcome and turn the step negative, and tick lowers the opacity until it passes
 * zero. A set outcome_ marks the fade-out and blocks further starts and exits, so the first
 * decision stands.
 */
#include "app/SetupDialogModel.h"

#include <utility>

namespace vorna {

namespace {

bool inRange(int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

}  // namespace

SetupDialogModel::SetupDialogModel(DisplayModes displayModes, std::vector<MultisampleOption> multisample)
    : displayModes_(std::move(displayModes)), multisample_(std::move(multisample)),
      aspectLabels_{"4:3", "16:10", "16:9"}
{
    // Labels keep the order of their source lists, so one index serves for both.
    for (const DisplayMode& mode : displayModes_.modes)
        resolutionLabels_.push_back(modeLabel(mode));
    for (const MultisampleOption& option : multisample_)
        multisampleLabels_.push_back(option.name);
    choices.resolutionIndex = displayModes_.modes.empty() ? -1 : defaultModeIndex(displayModes_.modes, displayModes_.desktop);
    choices.multisampleIndex = multisample_.empty() ? -1 : 0;
}

bool SetupDialogModel::canStart() const
{
    return !outcome_ && inRange(choices.resolutionIndex, resolutionLabels_.size()) &&
           inRange(choices.aspectIndex, aspectLabels_.size()) &&
           inRange(choices.multisampleIndex, multisampleLabels_.size());
}

bool SetupDialogModel::start()
{
    if (!canStart())
        return false;
    // canStart checked the index against the labels, which are as many as the modes.
    const DisplayMode& mode = displayModes_.modes[static_cast<std::size_t>(choices.resolutionIndex)];
    settings_.fullscreen = choices.fullscreen;
    settings_.vsync = true;
    settings_.floatTargets = !choices.disableFloatTargets;
    settings_.music = choices.music;
    settings_.modeIndex = choices.resolutionIndex;
    settings_.aspectIndex = choices.aspectIndex;
    settings_.multisampleIndex = choices.multisampleIndex;
    settings_.width = static_cast<int>(mode.width);
    settings_.height = static_cast<int>(mode.height);
    settings_.refreshRate = choices.fullscreen ? static_cast<int>(mode.refreshRate) : 0;
    settings_.samples = multisample_[static_cast<std::size_t>(choices.multisampleIndex)].samples;
    outcome_ = SetupOutcome::Start;
    // Fades out as fast as the dialog came in, from whatever opacity it has reached.
    step_ = -fadeInStep;
    return true;
}

void SetupDialogModel::exit()
{
    if (outcome_)
        return;
    outcome_ = SetupOutcome::Exit;
    step_ = exitFadeStep;
}

bool SetupDialogModel::tick()
{
    // From 255, a step of -5 reaches 0 on tick 51 and reports done on tick 52; a step of -10 is
    // done on tick 26. While the dialog is open, the step of 5 is still added and clamped back to
    // 255.
    alpha_ += step_;
    if (alpha_ > 255) {
        alpha_ = 255;
    } else if (alpha_ < 0) {
        alpha_ = 0;
        return true;
    }
    return false;
}

}  // namespace vorna
