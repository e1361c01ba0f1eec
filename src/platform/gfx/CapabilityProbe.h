#pragma once

#include "platform/gfx/Capabilities.h"

#include <optional>
#include <string>

namespace vorna::gfx {

// What a device made now would be able to do, for choices offered before there is one (the
// setup dialog's anti-aliasing list). Measured exactly as a device measures itself, on a context
// of the same kind over a small window that is never shown; nothing of it outlives the call.
// Empty with `error` saying why when no context can be made.
std::optional<Capabilities> probeCapabilities(std::string& error);

}  // namespace vorna::gfx
