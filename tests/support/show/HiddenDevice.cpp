/*
 * Picks the video driver and message box mode first, then creates an invisible device; neither
 * setting is restored afterwards.
 */
#include "HiddenDevice.h"

#include "platform/os/MessageBox.h"

#include <cstdlib>

namespace vorna::test {

std::unique_ptr<gfx::Device> createHiddenDevice(std::uint32_t width, std::uint32_t height, std::string& error)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    os::setMessageBoxMode(os::MessageBoxMode::Console);
    gfx::DeviceOptions options;
    options.width = width;
    options.height = height;
    options.visible = false;
    return gfx::Device::create(options, error);
}

}  // namespace vorna::test
