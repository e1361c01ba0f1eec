#pragma once

namespace vorna::os {

// Whether the environment names a display server (X11 or Wayland). Says nothing about whether
// the server answers: toolkits still have to be able to open it.
bool displayConfigured();

}  // namespace vorna::os
