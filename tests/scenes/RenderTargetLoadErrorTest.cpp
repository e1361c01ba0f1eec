/*
 * Asks a real hidden device for render targets beyond its limits and checks that the finale
 * scene's load fails with the expected text. The limits are read from the device, so the test does
 * not depend on particular hardware.
 */
#include "pack/ResourcePack.h"
#include "platform/os/MessageBox.h"
#include "scenes/FinaleScene.h"

#include "HiddenDevice.h"
#include "SceneWorld.h"
#include "ShowPack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace vorna;

// A render target the device refuses: the load error's one line says why, in the device's words.
TEST(RenderTargetLoadError, TheLineSaysWhyTheDeviceRefusedTheTarget)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    os::setMessageBoxMode(os::MessageBoxMode::Console);
    std::string error;
    const std::unique_ptr<gfx::Device> device = test::createHiddenDevice(64, 48, error);
    ASSERT_NE(device, nullptr) << error;

    pack::ResourcePack pack;
    pack.load(test::showPackBytes());

    // With a limit of 16384, for example, the width asked for is 16385; a limit of 8 samples makes
    // it 16.
    const gfx::Capabilities& caps = device->capabilities();
    // Wider than any texture this device can hold; more samples than it has.
    const std::uint32_t wide = caps.maxTextureSize + 1, samples = caps.maxMultisample * 2;
    struct Case {
        std::uint32_t width;
        std::uint32_t samples;
        std::string expected;
    };
    // Each case breaks one limit only, so the message must name that cause and the target it
    // stopped.
    const Case cases[] = {
        {wide, 0,
         "render target \"crossfade\" of " + std::to_string(wide) + "x48 could not be created: a side of " +
             std::to_string(wide) + " pixels is over this device's limit of " + std::to_string(caps.maxTextureSize)},
        {64, samples,
         "render target \"multisampled crossfade\" of 64x48 could not be created: " + std::to_string(samples) +
             " samples are over this device's limit of " + std::to_string(caps.maxMultisample)},
    };
    for (const Case& c : cases) {
        const test::SceneWorld world(*device, pack, c.width, 48);
        SceneContext context = world.context();
        // Must be set before load, which creates the targets from this context.
        context.samples = c.samples;
        FinaleScene scene;
        const LoadResult loaded = scene.load(context);
        // Fatal, because the code and text below have meaning only after a failed load.
        ASSERT_FALSE(loaded.ok()) << c.expected;
        EXPECT_EQ(loaded.code(), LoadError::resourceFailed);
        EXPECT_EQ(loaded.error().describe(), c.expected);
    }
}
