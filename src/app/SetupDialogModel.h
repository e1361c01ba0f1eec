#pragma once

#include "app/DisplayModes.h"
#include "app/MultisampleOptions.h"
#include "app/SetupSettings.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Everything the setup dialog decides, without any toolkit: the texts and default selections of
// its lists, the states of its controls, the fade and what Start and Exit leave behind. The
// toolkit front end (SetupDialog) only mirrors this state on screen and forwards clicks.

namespace vorna {

enum class SetupOutcome { Start, Exit };

class SetupDialogModel {
public:
    static constexpr int fadeInStep = 5;   // opacity units (0..255) per timer tick
    static constexpr int exitFadeStep = -10;
    // The fade is meant to be seen: 51 ticks of this length bring the dialog in over about half
    // a second.
    static constexpr std::chrono::milliseconds tickInterval{10};

    SetupDialogModel(DisplayModes displayModes, std::vector<MultisampleOption> multisample);

    const std::vector<std::string>& resolutionLabels() const { return resolutionLabels_; }
    const std::vector<std::string>& aspectLabels() const { return aspectLabels_; }
    const std::vector<std::string>& multisampleLabels() const { return multisampleLabels_; }

    // Control states; the front end writes them as the user changes them. A list index of -1
    // means nothing is selected.
    struct Choices {
        int resolutionIndex = 0;
        int aspectIndex = 0;
        int multisampleIndex = 0;
        bool fullscreen = true;
        bool music = true;
        bool disableFloatTargets = false;
    };
    Choices choices;

    // Start records the settings and fades out; it is refused (false) when a list has nothing
    // selected or a fade-out is already under way.
    bool start();
    // Exit, Escape and the close box: fade out at double speed. Ignored during a fade-out.
    void exit();

    bool canStart() const;
    // Start, Exit, Fullscreen and Music are disabled once a fade-out begins, so that nothing can
    // turn the fade around.
    bool commandsEnabled() const { return !outcome_; }

    // One timer tick: moves the opacity by the current step. Returns true when the dialog is
    // done (the fade-out has passed zero).
    bool tick();
    int alpha() const { return alpha_; }
    double opacity() const { return alpha_ / 255.0; }
    bool fadingOut() const { return outcome_.has_value(); }

    // The outcome once a fade-out has begun.
    std::optional<SetupOutcome> outcome() const { return outcome_; }
    // The settings recorded by Start.
    const SetupSettings& settings() const { return settings_; }

private:
    DisplayModes displayModes_;
    std::vector<MultisampleOption> multisample_;
    std::vector<std::string> resolutionLabels_;
    std::vector<std::string> aspectLabels_;
    std::vector<std::string> multisampleLabels_;
    int alpha_ = 0;
    int step_ = fadeInStep;
    std::optional<SetupOutcome> outcome_;
    SetupSettings settings_;
};

}  // namespace vorna
