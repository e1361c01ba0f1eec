#pragma once

#include <vector>

namespace vorna {

// The multisample counts the GL driver supports for an RGBA8 back buffer, read through a
// short-lived hidden window and GL 4.5 core context (SDL's video subsystem must be
// initialised). Throws std::runtime_error naming the failing step when no context can be made.
std::vector<int> queryGlSampleCounts();

}  // namespace vorna
