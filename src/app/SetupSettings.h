#pragma once

// The choices the show starts with, filled by the setup dialog or from the command line.

namespace vorna {

struct SetupSettings {
    bool fullscreen = true;
    bool music = true;
    bool vsync = true;
    bool floatTargets = true;
    // Indices into the lists the dialog offered; -1 when the choice came from the command line
    // without a list (offline rendering has no display modes).
    int modeIndex = 0;
    int aspectIndex = 0;  // 0 = 4:3, 1 = 16:10, 2 = 16:9
    int multisampleIndex = 0;

    // The same choices resolved to values, so that the engine never has to index a list.
    int width = 800;
    int height = 600;
    int refreshRate = 0;  // Hz; 0 when unknown or irrelevant (windowed, offline)
    int samples = 0;      // 0 = no multisampling

    bool operator==(const SetupSettings&) const = default;
};

}  // namespace vorna
