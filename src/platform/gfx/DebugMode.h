#pragma once

// VORNA_GL_DEBUG=1 in the environment asks every context for GL debug output, and the layers
// above for the checks that report their misuse on standard error.

namespace vorna::gfx {

bool debugRequestedByEnvironment();

}  // namespace vorna::gfx
