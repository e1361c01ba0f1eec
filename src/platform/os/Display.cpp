/*
 * Reads the environment on each call; a variable that is set but empty counts as absent.
 */
#include "platform/os/Display.h"

#include <cstdlib>

namespace vorna::os {

namespace {

bool nonEmpty(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

bool displayConfigured() { return nonEmpty("DISPLAY") || nonEmpty("WAYLAND_DISPLAY"); }

}  // namespace vorna::os
