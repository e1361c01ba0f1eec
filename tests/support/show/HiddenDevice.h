#pragma once

#include "platform/gfx/Device.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vorna::test {

// A device without a visible window, on the off-screen video driver unless the caller chose
// another; load failures go to standard error instead of waiting for a click. Null with `error`
// when no device could be made.
std::unique_ptr<gfx::Device> createHiddenDevice(std::uint32_t width, std::uint32_t height, std::string& error);

}  // namespace vorna::test
