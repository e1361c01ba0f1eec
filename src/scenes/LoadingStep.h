#pragma once

#include "engine/DemoSystem.h"

namespace vorna {

// Moves the loading ring on between the long steps of a scene's load; nothing without a running
// show (tests load scenes on their own).
inline void loadingStep()
{
    if (DemoSystem* system = DemoSystem::instance()) {
        system->loadingStep();
    }
}

}  // namespace vorna
