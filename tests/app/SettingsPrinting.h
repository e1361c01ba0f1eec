#pragma once

#include "app/SetupSettings.h"

#include <ostream>

namespace vorna {

// Lets test failures show settings field by field.
inline void PrintTo(const SetupSettings& s, std::ostream* out)
{
    *out << "{fullscreen " << s.fullscreen << ", music " << s.music << ", vsync " << s.vsync << ", floatTargets "
         << s.floatTargets << ", modeIndex " << s.modeIndex << ", aspectIndex " << s.aspectIndex
         << ", multisampleIndex " << s.multisampleIndex << ", " << s.width << "x" << s.height << " at "
         << s.refreshRate << " Hz, samples " << s.samples << "}";
}

}  // namespace vorna
