#pragma once

namespace vorna {

// The largest frame side the GL driver renders: the least of its texture, render-buffer and
// viewport limits, read through a short-lived hidden window and GL context (SDL's video
// subsystem must be initialised). 0 when no context can be made, so the caller knows nothing.
int queryGlFrameLimit();

}  // namespace vorna
